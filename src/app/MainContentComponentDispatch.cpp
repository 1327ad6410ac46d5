// The message dispatcher: every CCustomMessage posted to the main component
// is handled here, on the message thread, in the order of posting.

#include "app/MainContentComponent.h"

#include "app/DialogService.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/MidiPortService.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/PatchFileCheck.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/voice/tabArgOsc.h"
#include "widgets/CMidiEventTableList.h"

#include <array>

namespace
{
// Index of the expert tab; an incoming note-on marks the touch curve only while this tab is in
// view.
constexpr int expertTabIndex = 5;
} // namespace

void MainContentComponent::handleMessage (const juce::Message& message)
{
    // Posted messages of any other type are dropped without effect.
    const auto* m = dynamic_cast<const CCustomMessage*> (&message);
    if (m == nullptr)
        return;

    const int code = m->code;
    const int p1 = m->p1;
    const int p2 = m->p2;
    const int p3 = m->p3;

    // The incoming channel codes form one range from note-off to pitch bend, and
    // handleChannelMessage derives the status byte from a code's offset in it.
    if (code >= MSG_IN_NOTE_OFF && code <= MSG_IN_PITCH_BEND)
    {
        handleChannelMessage (code, p1, p2, p3);
        return;
    }

    switch (code)
    {
        case MSG_PATCH_PARAM:
            handlePatchParameter (p1, p2, p3);
            break;

        case MSG_CLEAR_MODIFIED:
            patchSelectorPanel->setShowModified (true, false);
            patchModified = false;
            patchSelectorPanel->setModified (currentBank, currentProgram, false);
            break;

        case MSG_SELECT_PATCH:
            // Bank is masked to 0–3 and number to 0–127, so the values stay in the store's range.
            // A bank of 5, for example, becomes 1.
            handleSelectPatchMessage (p1 & 3, p2 & 0x7F);
            break;

        case MSG_VERSION_RECEIVED:
            deviceVersion = { p2, p3, p1 };
            globalPage->setFirmwareVersion (p1, p2, p3);
            addReport ("Get versions.");
            loadSequence.stepAnswered (TIMER_VERSION); // the load's next step, with its time-out
            break;

        case MSG_GLOBAL_PARAM:
        {
            int value = p2;
            // Global parameter 11 also shows in the tempo label. Parameter 20 has the clock's run
            // state folded in by globalClockValue before it is sent.
            if (p1 == 11)
                tempoLabel->setText (juce::String (p2), juce::dontSendNotification);
            if (p1 == 20)
                value = sysex::globalClockValue (auxPage->isClockRunning(), p2);
            sendSysEx (sysex::buildGlobalChange (p1, value));
            break;
        }

        case MSG_CLOCK_RUN:
            // Puts p2's seven bits above the seven low bits of global parameter 20. With p2 = 1
            // and the parameter at 5, the value is (1 << 7) | 5 = 133.
            sendSysEx (sysex::buildGlobalChange (p1, ((p2 & 127) << 7) | (globalPage->getGlobalParameter (20) & 127)));
            break;

        case MSG_RATE_MODES:
            // A nonzero p2 also marks the patch modified.
            handleRateModes (p2 != 0);
            break;

        case MSG_SYNTH_SYSEX:
        {
            // The whole message, whatever its length: the monitor lists
            // every byte of it. The zeroed rest keeps the readers of short
            // forms within the copy.
            std::array<uint8_t, kMessageDataSize> scratch {};
            // p1 carries the length. The clamp keeps the copy inside both buffers, and a negative
            // p1 copies nothing.
            const int length = juce::jlimit (0, kMessageDataSize, p1);
            std::memcpy (scratch.data(), m->data, (size_t) length);
            handleDeviceReply (length, scratch.data());
            break;
        }

        case MSG_LOADER_SYSEX:
        {
            std::array<uint8_t, kMessageDataSize> scratch {};
            const int length = juce::jlimit (0, kMessageDataSize, p1);
            std::memcpy (scratch.data(), m->data, (size_t) length);
            // Byte 4 decides which reader gets the reply. A reply shorter than five bytes reads a
            // zero there and goes to handleLoaderReply.
            if (scratch[4] == 0x7B)
                handlePartReply (scratch.data());
            else
                handleLoaderReply (scratch.data(), length);
            break;
        }

        case MSG_START_LOAD_ALL:
            openSynthInput();
            patchDumpActive = false;
            loadAllActive = false;
            patchRequestPending = false;
            // Without a connection the flags stay cleared, and no load starts.
            if (isDeviceConnected())
            {
                addReport ("Load all start 2..");
                // The load begins 200 ms later, from the timer, and not inside this handler.
                startTimer (TIMER_LOAD_ALL_START, 200);
                setConnectedPicture (true);
            }
            break;

        case MSG_REFRESH_PORTS:
            // Both ports are closed at once; a scan runs 2000 ms later on TIMER_PORT_SCAN.
            synthOutput.reset();
            closeInput();
            setConnectedPicture (false);
            allNotesOff();
            startTimer (TIMER_PORT_SCAN, 2000);
            break;

        case MSG_INPUT_PORT_CHANGED: openChosenInput(); break;
        case MSG_OUTPUT_PORT_CHANGED: openChosenOutput(); break;

        case MSG_MACRO_VALUE:
            sendSysEx (sysex::buildMacroChange (p1, p2));
            break;

        case MSG_HARDWARE_VALUE:
            // Keys below kHardwareKeyFirst send one value. Keys from kHardwareKeyFirst to
            // kHardwareKeyLast split p2 and p3 into high and low seven-bit fields, so p2 = 0x0305
            // gives 3 and 5. Any other key sends nothing.
            if (juce::isPositiveAndBelow (p1, sysex::kHardwareKeyFirst))
                sendSysEx (sysex::buildHardwareChange (p1, p2));
            else if (p1 >= sysex::kHardwareKeyFirst && p1 <= sysex::kHardwareKeyLast)
                sendSysEx (sysex::buildHardwareKey (p1, (p2 >> 8) & 127, p2 & 127, (p3 >> 8) & 127, p3 & 127));
            break;

        case MSG_HARDWARE_COMMIT:
            sendSysEx (sysex::buildHardwareCommit());
            break;

        case MSG_LOAD_HARDWARE: loadHardwareFromDevice(); break;

        case MSG_SEND_TOUCH_CURVE:
            // A curve index outside 0..numCurves-1 sends nothing; each point is cut to seven bits
            // for the SysEx data.
            if (juce::isPositiveAndBelow (p1, tabGlobal::numCurves))
            {
                const auto& curve = expertPage->getTouchCurve (p1);
                std::array<int, sysex::kTouchCurveValues> values {};
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = curve[i] & 127;
                sendSysEx (sysex::buildTouchCurveDump (p1, values));
            }
            break;

        case MSG_LOAD_GLOBAL: loadGlobalFromDevice(); break;

        case MSG_SEND_GLOBAL: sendGlobalDump(); break;
        case MSG_SEND_MIDI_CC_MAP: sendMidiCcDump(); break;
        case MSG_SEND_MACRO: sendMacroDump(); break;

        case MSG_RESET_GLOBAL:
            // The tempo goes back to 120 with a synchronous notification, so its listeners run
            // before the global defaults load.
            auxPage->setTempo (120, juce::sendNotificationSync);
            globalPage->loadGlobalDefaults();
            globalPage->resetCcMap();
            break;

        case MSG_UPDATE_FROM_FILE: startUpdateFromFile(); break;
        case MSG_UPDATE_BUILT_IN: startBuiltInUpdate(); break;

        case MSG_FACTORY_RESET:
        {
            // The SafePointer turns null if the component is deleted while the box is open, and
            // the answer is then ignored. "No" sends nothing either.
            juce::Component::SafePointer<MainContentComponent> self (this);
            dialogService.showOkCancel (TRANS ("Factory reset"), TRANS ("Do you really want to factory reset?"),
                                        TRANS ("Yes"), TRANS ("No"), [self] (bool yes) {
                                            if (self == nullptr || ! yes)
                                                return;
                                            self->sendSysEx (sysex::buildFactoryReset());
                                        });
            break;
        }

        case MSG_REAL_WAVE_SENSE:
            sendSysEx (sysex::buildRealWaveSense (p1));
            break;

        case MSG_SAVE_GLOBAL_FILE:
        case MSG_SAVE_EXPERT_FILE:
        {
            // Both codes share one chooser; only the title and the saving method differ.
            const bool global = code == MSG_SAVE_GLOBAL_FILE;
            juce::Component::SafePointer<MainContentComponent> self (this);
            dialogService.chooseFileToSave (global ? TRANS ("save Global parameters to file...")
                                                   : TRANS ("save SETUP parameters to file..."),
                                            juce::File(), "*.syx", [self, global] (const juce::File& file) {
                                                // An empty file means the user cancelled, and
                                                // nothing is saved.
                                                if (self == nullptr || file == juce::File())
                                                    return;
                                                if (global)
                                                    self->saveGlobalFile (file.getFullPathName());
                                                else
                                                    self->saveExpertFile (file.getFullPathName());
                                            });
            break;
        }

        case MSG_OPEN_GLOBAL_FILE: loadGlobalFile(); break;
        case MSG_OPEN_EXPERT_FILE: loadExpertFile(); break;
        case MSG_SAVE_MACRO_FILE: saveMacroFile(); break;
        case MSG_OPEN_MACRO_FILE: loadMacroFile(); break;

        case MSG_LOAD_MACRO:
            macroPending = true;
            sendSysEx (sysex::buildRequestMacro());
            break;

        case MSG_MODIFIED_FLAG:
        case MSG_CATEGORY_FILTER:
            // Both codes send the change first. Only the filter pseudo-parameters then refresh the
            // patch selector.
            sendSysEx (sysex::buildParamChange (p1, p2 & 127));
            if (code == MSG_CATEGORY_FILTER && p1 == kPseudoFilterCategory)
            {
                copyFilterCategoryMembers();
                if (patchSelectorPanel->isFilterEnabled())
                {
                    patchSelectorPanel->fillFilteredPatchCombo();
                    // The member in view is chosen again, which reloads it.
                    patchSelectorPanel->selectCurrentInFilter (juce::sendNotificationSync);
                    patchSelectorPanel->refreshPatchLabels();
                }
                patchSelectorPanel->updateNavigationButtons();
            }
            else if (code == MSG_CATEGORY_FILTER && p1 == kPseudoFilterSwitch)
            {
                refreshCategoryFilter();
                patchSelectorPanel->refreshPatchLabels();
                patchSelectorPanel->updateNavigationButtons();
            }
            break;

        case MSG_TOGGLE_CATEGORY_MANAGER: handleToggleCategoryManager(); break;

        case MSG_CATEGORY_LIST_CHANGED:
            // The manager's current member list is stored before its overview list is refreshed
            // from it.
            categoryManager->storeCurrentMembers();
            categoryManager->refreshAllPatchesList();
            break;

        case MSG_SEND_CATEGORIES: sendAllCategories(); break;
        case MSG_LOAD_CATEGORIES: loadCategoriesFromDevice(); break;

        case MSG_PATCH_RENAMED:
        {
            // Bank, program and name are captured so a later cancelled selection can restore the
            // stored name.
            nameEdited = true;
            savedBank = currentBank;
            savedProgram = currentProgram;
            savedName = patchSelectorPanel->currentName;

            // What is stored is what travels: seven-bit name bytes.
            const char* utf8 = savedName.toRawUTF8();
            const auto byteCount = std::strlen (utf8);
            juce::String wireName;
            // The stored name always has kNameLength bytes: shorter names are padded with spaces
            // (32) and longer ones are cut. UTF-8 is read byte by byte, so a character of two
            // bytes becomes two name bytes, each passed through nameByte.
            for (int j = 0; j < kNameLength; ++j)
            {
                const auto byte = (size_t) j < byteCount ? (uint8_t) utf8[j] : (uint8_t) 32;
                const auto stored = sysex::nameByte ((juce::juce_wchar) byte);
                editBuffer[(size_t) (P_NAME_0 + j)] = stored;
                // The sent name is built from the same stored bytes, so the device and the edit
                // buffer agree.
                wireName += juce::String::charToString ((juce::juce_wchar) stored);
            }
            sendSysEx (sysex::buildPatchName (currentBank, currentProgram, wireName));
            patchModified = true;
            break;
        }

        case MSG_SAVE_PATCH_DIALOG: askToSavePatch(); break;

        case MSG_CC_MAP_ENTRY:
            sendSysEx (sysex::buildCcMapChange (p1 & 127, p2));
            break;

        case MSG_UPDATE_PANEL_CLOSED:
            // The update panel has closed: controls come back, the first tab is shown, and the
            // watchdog restarts after 2000 ms.
            setControlsEnabled (true);
            pageTabs->setCurrentTabIndex (0);
            startTimer (TIMER_WATCHDOG, 2000);
            break;

        case MSG_SAVE_INIT_PATCH:
            // Only each value's low byte is kept. Bank 4 lies outside the four banks 0–3 of the
            // store.
            for (int p = 0; p < patchSize; ++p)
                initPatch[(size_t) p] = (uint8_t) (editBuffer[(size_t) p] & 0xFF);
            initPatch[P_BANK] = 4;
            initPatch[P_PATCH] = 0;
            // Through the transfer's own start: it checks the connection and
            // gives the store a time-out.
            startPatchTransfer (0, 4, 0);
            break;

        case MSG_FILE_DIALOG_CANCEL: handleFileDialogCancel(); break;
        case MSG_FILE_DIALOG_EXECUTE: handleFileDialogExecute (p1, p2, p3); break;
        case MSG_FILE_DIALOG_OPEN_FILE: fileDialog->openPatchFile(); break;

        case MSG_REVERT_PARAM: revertParameter (p1); break;

        default:
            break;
    }
}

//==============================================================================
void MainContentComponent::handleChannelMessage (int code, int p1, int p2, int p3)
{
    // Channels 1–16 become 0–15. A p1 of 0 wraps to 15.
    const int channelIndex = (p1 - 1) & 15;
    // The high nibble comes from the code's offset past MSG_IN_NOTE_OFF. The code one after it, on
    // channel 3, gives 0x80 + 0x10 + 2 = 0x92.
    const int status = 0x80 + ((code - MSG_IN_NOTE_OFF) << 4) + channelIndex;

    // Program change and channel pressure carry one data byte. Pitch bend splits p2's 14 bits into
    // low and high parts, so 8192 gives 0 and 64.
    if (code == MSG_IN_PROGRAM_CHANGE || code == MSG_IN_CHANNEL_PRESSURE)
        monitor->addEvent (MONITOR_IN, juce::MidiMessage (status, p2 & 127, 0.0));
    else if (code == MSG_IN_PITCH_BEND)
        monitor->addEvent (MONITOR_IN, juce::MidiMessage (status, p2 & 127, (p2 >> 7) & 127, 0.0));
    else
        monitor->addEvent (MONITOR_IN, juce::MidiMessage (status, p2 & 127, p3 & 127, 0.0));

    // Incoming notes show on a channel other than the keyboard's own, so the
    // keyboard's listener does not send them back.
    const int shownChannel = (keyboard->getMidiChannel() & 15) + 1;

    switch (code)
    {
        case MSG_IN_NOTE_OFF:
            keyboardState.noteOff (shownChannel, p2 & 127, (float) p3 / 127.0f);
            break;

        case MSG_IN_NOTE_ON:
        {
            // With no bound arpeggiator toggle the arpeggiator counts as off. While it is on,
            // incoming notes are not shown on the keyboard.
            const auto* arpeggiator = boundToggle (P_ARP_ENABLE);
            const bool arpeggiatorOn = arpeggiator != nullptr && arpeggiator->getToggleState();
            if (! arpeggiatorOn)
                keyboardState.noteOn (shownChannel, p2 & 127, (float) p3 / 127.0f);

            // Velocities are marked only while the expert tab is in view.
            if (pageTabs->getCurrentTabIndex() == expertTabIndex)
                markVelocityOnCurve (p2 & 255, p3 & 255);
            break;
        }

        case MSG_IN_CONTROLLER:
            handleIncomingController (p1, p2, p3);
            break;

        case MSG_IN_PROGRAM_CHANGE:
            handleProgramChange (p2);
            break;

        default:
            break;
    }
}

void MainContentComponent::handleRateModes (bool markModified)
{
    // The LFO rate modes and the tempo-sync bit share one seven-bit value, and the delay time is
    // clamped to 0–127. Only the sync bits are sent here; the delay time is only stored.
    editBuffer[P_TEMPO_SYNC_BITS] = (oscPage->getLfoRateModes() | auxPage->getTempoSyncBit()) & 127;
    editBuffer[P_FX3_SPEED_TIME_L] = juce::jlimit (0, 127, auxPage->getDelayTime());
    if (markModified)
        markPatchModified();

    sendSysEx (sysex::buildParamChange (P_TEMPO_SYNC_BITS, editBuffer[P_TEMPO_SYNC_BITS]));
}

void MainContentComponent::handleSelectPatchMessage (int bank, int number)
{
    // A modified patch must be saved or discarded before another patch is selected.
    const bool modified = isPatchModified();

    // The patch already being edited keeps its edits and asks nothing.
    if (modified && bank == currentBank && number == currentProgram)
        return;

    // Records the target even when selecting at once; only the flag says whether a choice is still
    // waiting.
    selectionPending = modified;
    pendingBank = bank;
    pendingProgram = number;

    // The save question resolves later: handleFileDialogCancel completes the selection when the
    // user declines.
    if (modified)
        askToSavePatch();
    else
        selectPatch (bank, number);
}

void MainContentComponent::handleFileDialogCancel()
{
    // Controls are re-enabled on every cancel, with or without a pending selection.
    setControlsEnabled (true);

    if (! selectionPending)
        return;

    selectionPending = false;
    // A rename not saved is undone: the selector's stored name is put back in the selector, the
    // manager and the file dialog.
    if (nameEdited)
    {
        nameEdited = false;
        const auto name = patchSelectorPanel->patchNames[(size_t) (currentBank & 3)][(size_t) (currentProgram & 0x7F)];
        patchSelectorPanel->setModified (currentBank, currentProgram, false);
        patchSelectorPanel->setPatchName (currentBank, currentProgram, name);
        categoryManager->setPatchName (currentBank, currentProgram, name);
        fileDialog->setPatchName (currentBank, currentProgram, name);
    }
    // The edits are dropped and the waiting selection goes ahead.
    selectPatch (pendingBank, pendingProgram);
}

void MainContentComponent::handleFileDialogExecute (int mode, int choice, int slot)
{
    // The dialog sends 0xFF for a list without a selection.
    const int patchIndex = slot & 0xFF;
    const int bankIndex = (slot >> 8) & 0xFF;
    const bool hasBank = bankIndex < numBanks;
    const bool hasSlot = hasBank && patchIndex < patchesPerBank;

    switch (mode)
    {
        // Mode 0 exports; the other modes store the dialog's choice before acting.
        case 0: exportPatchesToFile (choice); break;
        case 1:
        {
            // Nothing to load, or no destination where the file needs one:
            // the dialog stays open for another choice.
            const int kind = fileDialog->getFileKind();
            // A wrong file, a bank file without a bank, or a single patch without a slot returns
            // early and leaves the dialog open.
            if (kind == patchfile::kindWrong || (kind == patchfile::kindBank && ! hasBank)
                || (kind == patchfile::kindSinglePatch && ! hasSlot))
                return;
            fileDialogChoice = choice;
            // The masks keep an unselected 0xFF in range (3 and 127) for file kinds that do not
            // use it.
            loadPatchesFromFile (fileDialog->getFilePathLabel().getText(), kind, bankIndex & 3, patchIndex & 0x7F);
            break;
        }
        case 2: fileDialogChoice = choice; loadPatchesFromDevice(); break;
        case 3: fileDialogChoice = choice; savePatchesToDevice(); break;
        case 4:
            // Saving one patch needs both a bank and a patch; otherwise the dialog stays open.
            if (! hasSlot)
                return;
            fileDialogChoice = choice;
            saveSinglePatch (bankIndex, patchIndex);
            break;
        default: return; // the dialog stays open
    }

    // Reached only after a mode was handled; every early return leaves the dialog and the controls
    // as they were.
    fileDialog->setVisible (false);
    setControlsEnabled (true);
}

void MainContentComponent::handleToggleCategoryManager()
{
    // Opening: the selector hides, the manager shows the selector's category, and a snapshot is
    // taken so that closing can find the changes.
    if (! categoryManager->isVisible())
    {
        patchSelectorPanel->setVisible (false);
        categoryManager->toFront (false);
        categoryManager->selectCategory (patchSelectorPanel->getCategoryCombo().getSelectedItemIndex());
        categoryManager->setVisible (true);
        categoryManager->snapshotCategories();
        return;
    }

    // Closing: the filter is rebuilt from the manager, and only the categories changed since the
    // snapshot are sent.
    categoryManager->setVisible (false);
    patchSelectorPanel->setVisible (true);
    refreshCategoryFilter();
    patchSelectorPanel->refreshPatchLabels();
    categoryManager->findChangedCategories();
    sendChangedCategories();
}

void MainContentComponent::markVelocityOnCurve (int note, int velocity)
{
    expertPage->showKeyParameters (note);
    // A velocity of 0 only updates the key's parameters and marks no point.
    if (velocity == 0)
        return;

    // The point of the shown curve where this velocity is first reached.
    const auto& curve = expertPage->getTouchCurve (expertPage->getShownCurve());
    // Linear scan for the first point at or above the velocity. For a curve 0, 10, 20 and velocity
    // 15, x is 2. If no point reaches it, x ends at the curve's size.
    int x = 0;
    while (x < (int) curve.size() && curve[(size_t) x] < velocity)
        ++x;

    expertPage->getCurveEdit().insertOrSelectPoint (x, velocity);
    expertPage->getVelocityLevelLabel().setText (juce::String (velocity), juce::dontSendNotification);
}

//==============================================================================
// The patch selector's category filter, fed from the category manager.

void MainContentComponent::copyFilterCategoryMembers()
{
    const int n = categoryManager->getNumCategories();
    const int c = patchSelectorPanel->getSelectedCategory();
    // With no categories, or a selection out of range, the selector's members are left unchanged.
    if (n == 0 || c < 0 || c >= n)
        return;

    const auto codes = categoryManager->getCategoryMembers (c);
    patchSelectorPanel->setCategoryMembers (c, codes.data(), (int) codes.size());
}

void MainContentComponent::refreshCategoryFilter()
{
    auto& selector = *patchSelectorPanel;
    auto& categories = selector.getCategoryCombo();
    // Taken before clear(), which removes the selection.
    const int remembered = categories.getSelectedItemIndex();
    categories.clear (juce::dontSendNotification);

    const int n = categoryManager->getNumCategories();
    // Item IDs start at 1, since a ComboBox reserves ID 0 for "no item".
    for (int i = 0; i < n; ++i)
        categories.addItem (categoryManager->getCategoryName (i), i + 1);
    // With no categories the list stays empty and the filter is left as it was. Otherwise an index
    // past the new count falls back to 0, so 7 with five categories selects the first.
    if (n == 0)
        return;

    // A list that had no selection gets none.
    if (remembered >= 0)
        selector.selectCategory (remembered < n ? remembered : 0);
    copyFilterCategoryMembers();

    if (! selector.isFilterEnabled())
        return;

    selector.fillFilteredPatchCombo();
    // Unlike the filter-category message, this reselects the current patch without a notification.
    selector.selectCurrentInFilter (juce::dontSendNotification);
}
