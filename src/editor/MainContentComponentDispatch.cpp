// The message dispatcher: every CCustomMessage posted to the main component
// is handled here, on the message thread, in the order of posting.

#include "editor/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "widgets/CMidiEventTableList.h"

#include <array>

// Unpacks each posted CCustomMessage into a code and three parameters, then routes it by code.
// Incoming channel messages go to handleChannelMessage, which rebuilds a MIDI status byte for the
// monitor and plays notes onto the on-screen keyboard. Every other message is first dropped if
// postedBeforeThePatchShown says so. What survives is switched to a handler that sends a sysex
// message, starts a load, save or reset, or answers a dialog. MSG_PATCH_SHOWN only counts down
// patchShownMarksAhead.
void MainContentComponent::handleMessage (const juce::Message& message)
{
    // Messages of any other class are ignored without effect.
    const auto* m = dynamic_cast<const CCustomMessage*> (&message);
    if (m == nullptr)
        return;

    const int code = m->code;
    const int p1 = m->p1;
    const int p2 = m->p2;
    const int p3 = m->p3;

    // The channel codes must stay contiguous from MSG_IN_NOTE_OFF to MSG_IN_PITCH_BEND, because
    // handleChannelMessage derives the status nibble from the offset. They return before the
    // stale-report check, so they are shown even if posted before the current patch.
    if (code >= MSG_IN_NOTE_OFF && code <= MSG_IN_PITCH_BEND)
    {
        handleChannelMessage (code, p1, p2, p3);
        return;
    }

    // A report on the patch shown before changes nothing of the one shown now.
    if (postedBeforeThePatchShown (code))
        return;

    switch (code)
    {
        case MSG_PATCH_PARAM:
            handlePatchParameter (p1, p2, p3);
            break;

        case MSG_PATCH_SHOWN:
            // jmax keeps the count at zero when more shown marks arrive than were counted ahead.
            patchShownMarksAhead = juce::jmax (0, patchShownMarksAhead - 1);
            break;

        case MSG_CLEAR_MODIFIED: clearModifiedMark(); break;

        case MSG_SELECT_PATCH:
            // The masks keep the bank in 0..3 and the program in 0..127, whatever the sender put
            // in.
            handleSelectPatchMessage (p1 & 3, p2 & 0x7F);
            break;

        case MSG_GLOBAL_PARAM: sendGlobalParameter (p1, p2); break;
        case MSG_CLOCK_RUN: sendClockRun (p1, p2); break;

        case MSG_RATE_MODES:
            handleRateModes (p2 != 0, p3 != 0);
            break;

        case MSG_SEND_CURRENT_PATCH: sendWholePatch(); break;

        // The device link classifies each message once and hands it, with
        // its length, to the subscriber of its kind.
        case MSG_SYNTH_SYSEX:
        case MSG_LOADER_SYSEX:
            // The length is clamped to 0..kMessageDataSize so a wrong p1 cannot read past m->data.
            // p2 is passed only for synthesizer sysex; loader messages get 0.
            deviceLink.sysExReceived (m->data, juce::jlimit (0, kMessageDataSize, p1), code == MSG_SYNTH_SYSEX ? (uint32_t) p2 : 0u);
            break;

        case MSG_START_LOAD_ALL: loadAllAfterPortScan(); break;
        case MSG_REFRESH_PORTS: refreshPorts(); break;

        case MSG_INPUT_PORT_CHANGED: openChosenInput(); break;
        case MSG_OUTPUT_PORT_CHANGED: openChosenOutput(); break;

        case MSG_MACRO_VALUE:
            sendSysEx (sysex::buildMacroChange (p1, p2));
            break;

        case MSG_HARDWARE_VALUE:
        case MSG_KEY_RESET:
            // An index below kHardwareKeyFirst is a plain hardware value, sent only for
            // MSG_HARDWARE_VALUE; a key reset with such an index matches neither branch and sends
            // nothing. An index from kHardwareKeyFirst to kHardwareKeyLast sends a key record,
            // marked as a reset for MSG_KEY_RESET. Negative indices send nothing.
            if (juce::isPositiveAndBelow (p1, sysex::kHardwareKeyFirst) && code == MSG_HARDWARE_VALUE)
                sendSysEx (sysex::buildHardwareChange (p1, p2));
            else if (p1 >= sysex::kHardwareKeyFirst && p1 <= sysex::kHardwareKeyLast)
                sendKeyRecord (p1, p2, p3, code == MSG_KEY_RESET);
            break;

        case MSG_HARDWARE_COMMIT: sendSysEx (sysex::buildHardwareCommit()); break;

        case MSG_LOAD_HARDWARE: loadHardwareFromDevice(); break;

        case MSG_SEND_TOUCH_CURVE:
            if (! juce::isPositiveAndBelow (p1, tabGlobal::numCurves))
                break;
            // A curve reset to its default is the user's whole curve.
            if (p2 != 0)
                held.take (HeldContent::touchCurve (p1));
            // The dump goes out for every valid curve, whether or not p2 asked for the reset.
            sendSysEx (sysex::buildTouchCurveDump (p1, expertPage->getTouchCurveForDevice (p1)));
            break;

        case MSG_LOAD_GLOBAL: loadGlobalFromDevice(); break;

        // A page's own save: its block goes to the synthesizer only, and
        // not while the pages hold the blocks from before a factory reset.
        case MSG_SEND_GLOBAL:
            if (maySaveBlock ("Dump Global fail.", { HeldContent::Block::global }))
                sendGlobalDump();
            break;
        case MSG_SEND_MIDI_CC_MAP:
            if (maySaveBlock ("Dump MIDI CC fail.", { HeldContent::Block::midiCc }))
                sendMidiCcDump();
            break;
        case MSG_SEND_MACRO:
            if (maySaveBlock ("Dump MACRO fail.", { HeldContent::Block::macro }))
                sendMacroDump();
            break;
        case MSG_SAVE_HARDWARE:
            // The hardware save names the hardware block and curves 0 to 4 together, so the whole
            // save is refused if any one of them is refused.
            if (maySaveBlock ("Dump Hardware fail.", { HeldContent::Block::hardware, HeldContent::touchCurve (0), HeldContent::touchCurve (1),
                                                    HeldContent::touchCurve (2), HeldContent::touchCurve (3), HeldContent::touchCurve (4) }))
                expertPage->sendAllToDevice();
            break;
        case MSG_SAVE_TOUCH_CURVE:
            // The index is checked first; the && skips maySaveBlock for a curve that does not
            // exist.
            if (juce::isPositiveAndBelow (p1, tabGlobal::numCurves) && maySaveBlock ("Dump Touch curve fail.", { HeldContent::touchCurve (p1) }))
                sendSysEx (sysex::buildTouchCurveDump (p1, expertPage->getTouchCurveForDevice (p1)));
            break;

        case MSG_RESET_GLOBAL: resetGlobalSettings(); break;

        case MSG_UPDATE_FROM_FILE: startUpdateFromFile(); break;
        case MSG_UPDATE_BUILT_IN: startBuiltInUpdate(); break;

        case MSG_FACTORY_RESET: askForFactoryReset(); break;

        case MSG_REAL_WAVE_SENSE:
            sendSysEx (sysex::buildRealWaveSense (p1));
            break;

        case MSG_SAVE_GLOBAL_FILE: askForSettingsFileToSave (true); break;
        case MSG_SAVE_EXPERT_FILE: askForSettingsFileToSave (false); break;

        case MSG_OPEN_GLOBAL_FILE: loadGlobalFile(); break;
        case MSG_OPEN_EXPERT_FILE: loadExpertFile(); break;
        case MSG_SAVE_MACRO_FILE: saveMacroFile(); break;
        case MSG_OPEN_MACRO_FILE: loadMacroFile(); break;

        case MSG_LOAD_MACRO: loadSequence.loadMacro(); break;

        case MSG_MODIFIED_FLAG:
        case MSG_CATEGORY_FILTER:
            // Both codes send the parameter change with its value cut to 7 bits. Only a
            // category-filter message also updates the patch selector panel, for the pseudo
            // category or switch parameter.
            sendSysEx (sysex::buildParamChange (p1, p2 & 127));
            if (code == MSG_CATEGORY_FILTER && p1 == kPseudoFilterCategory)
                patchSelectorPanel->filterCategoryChosen (*categoryManager);
            else if (code == MSG_CATEGORY_FILTER && p1 == kPseudoFilterSwitch)
                patchSelectorPanel->filterSwitched (*categoryManager);
            break;

        case MSG_TOGGLE_CATEGORY_MANAGER: handleToggleCategoryManager(); break;

        case MSG_CATEGORY_LIST_CHANGED:
            categoryManager->storeCurrentMembers();
            categoryManager->refreshAllPatchesList();
            break;

        case MSG_SEND_CATEGORIES: sendAllCategories(); break;
        case MSG_LOAD_CATEGORIES: loadCategoriesFromDevice(); break;

        case MSG_PATCH_RENAMED: handlePatchRenamed(); break;

        case MSG_SAVE_PATCH_DIALOG: askToSavePatch(); break;

        case MSG_CC_MAP_ENTRY:
            sendSysEx (sysex::buildCcMapChange (p1 & 127, p2));
            break;

        case MSG_UPDATE_PANEL_CLOSED:
            // The controls come back and the first tab is shown before the reconnection starts.
            setControlsEnabled (true);
            pageTabs->setCurrentTabIndex (0);
            // The device restarts after an update: it is loaded again,
            // whether or not it was silent before.
            awaitingSilentDevice = false;
            deviceLink.startReconnection (2000);
            break;

        case MSG_SAVE_INIT_PATCH: saveEditsAsInitPatch(); break;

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
    // p1 is a 1-based channel: channel 1 gives index 0 and channel 16 gives 15, while 0 wraps to
    // 15 through the mask.
    const int channelIndex = (p1 - 1) & 15;
    // For example, an offset of 1 from MSG_IN_NOTE_OFF on channel 3 gives 0x80 + 0x10 + 2 = 0x92.
    const int status = 0x80 + ((code - MSG_IN_NOTE_OFF) << 4) + channelIndex;

    // Program change and channel pressure carry one data byte. Pitch bend splits the 14-bit p2
    // into a low and a high 7-bit byte: 8192 gives 0 and 64.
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
            // Velocity is scaled from 0..127 to 0..1 for the keyboard state.
            keyboardState.noteOff (shownChannel, p2 & 127, (float) p3 / 127.0f);
            break;

        case MSG_IN_NOTE_ON:
        {
            const auto* arpeggiator = boundToggle (P_ARP_ENABLE);
            const bool arpeggiatorOn = arpeggiator != nullptr && arpeggiator->getToggleState();
            // While the arpeggiator toggle is on, played notes are not drawn on the keyboard. A
            // missing toggle counts as off.
            if (! arpeggiatorOn)
                keyboardState.noteOn (shownChannel, p2 & 127, (float) p3 / 127.0f);

            if (pageTabs->getCurrentTabIndex() == expertTabIndex)
                expertPage->markPlayedNote (p2 & 255, p3 & 255);
            break;
        }

        case MSG_IN_CONTROLLER:
            handleIncomingController (p1, p2, p3);
            break;

        case MSG_IN_PROGRAM_CHANGE:
            // The program and p3 go on unmasked; p3 is reinterpreted as unsigned.
            handleProgramChange (p2, (uint32_t) p3);
            break;

        default:
            break;
    }
}

