#include "editor/EditorSequenceHost.h"

#include "editor/MainContentComponent.h"
#include "device/DeviceValues.h"
#include "device/PatchName.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"
#include "widgets/CMidiEventTableList.h"

#include <algorithm>

//==============================================================================
// The link

bool EditorSequenceHost::isDeviceConnected() const
{
    return editor.isDeviceConnected();
}

juce::String EditorSequenceHost::deviceWorkRefusal (const juce::String& failureRow, bool loadRuns) const
{
    return editor.deviceWorkRefusal (failureRow, loadRuns);
}

bool EditorSequenceHost::openPorts (PortRole role)
{
    editor.closeBothPorts();
    editor.openDeviceOutput (role);
    editor.openDeviceInput (role);
    const auto both = role == PortRole::synthesizer ? DeviceLink::synthConnected : DeviceLink::loaderConnected;
    return editor.deviceLink.portState() == both;
}

uint8_t EditorSequenceHost::portState() const
{
    return editor.deviceLink.portState();
}

juce::String EditorSequenceHost::portName() const
{
    return editor.deviceLink.portName();
}

void EditorSequenceHost::sendSysEx (const std::vector<uint8_t>& message)
{
    editor.sendSysEx (message);
}

void EditorSequenceHost::sendUnlisted (const std::vector<uint8_t>& message)
{
    editor.deviceLink.sendAsHolder (message.data(), (int) message.size());
}

void EditorSequenceHost::startTimer (int timerId, int milliseconds)
{
    editor.startTimer (timerId, milliseconds);
}

void EditorSequenceHost::stopTimer (int timerId)
{
    editor.stopTimer (timerId);
}

bool EditorSequenceHost::isTimerRunning (int timerId) const
{
    return editor.isTimerRunning (timerId);
}

void EditorSequenceHost::startReconnection (int milliseconds)
{
    editor.getDeviceLink().startReconnection (milliseconds);
}

void EditorSequenceHost::loadAllGaveUp (int milliseconds)
{
    editor.loadAllGaveUp (milliseconds);
}

int64_t EditorSequenceHost::nowMs() const
{
    return editor.nowMs();
}

void EditorSequenceHost::addReport (const juce::String& text)
{
    editor.addReport (text);
}

void EditorSequenceHost::callAfterQueuedMessages (std::function<void()> call)
{
    juce::Component::SafePointer<MainContentComponent> alive (&editor);
    juce::MessageManager::callAsync ([alive, call = std::move (call)] {
        if (alive != nullptr)
            call();
    });
}

void EditorSequenceHost::holdLink (bool hold)
{
    if (hold)
        editor.deviceLink.hold();
    else
        editor.deviceLink.release();
}

bool EditorSequenceHost::isLinkHeld() const
{
    return editor.deviceLink.isHeld();
}

//==============================================================================
// The load and the device

void EditorSequenceHost::loadAllStarting()
{
    // What the device says from here on answers this load.
    editor.deviceSpokeSinceLoadAll = false;
    // One sequence at a time: a transfer started since the connection
    // attempt ends before the load replaces what it sends from.
    editor.transfers.abandonTransfers();

    // Whatever started it, this load brings what a reset left on the device.
    if (editor.reloadAfterResetOwed())
        editor.resetReload = MainContentComponent::ResetReload::loading;

    if (editor.categoryManager->isVisible())
    {
        editor.categoryManager->setVisible (false);
        editor.patchSelectorPanel->setVisible (true);
        editor.refreshCategoryFilter();
    }

    if (editor.patchSelectorPanel->isFilterEnabled())
        editor.patchSelectorPanel->setFilterEnabled (false);

    // Nothing is chosen until the device's current patch is shown.
    editor.patchSelectorPanel->holdChoosing (true);
}

void EditorSequenceHost::versionRequested()
{
    editor.globalPage->getSerialNumberValue().setText ("---", juce::dontSendNotification);
}

void EditorSequenceHost::showVersion (const sysex::VersionWords& words)
{
    editor.globalPage->setFirmwareVersion (words.v1, words.v2, words.v3);
}

void EditorSequenceHost::showSerialNumber (const std::array<uint8_t, 6>& serial)
{
    editor.globalPage->getSerialNumberValue().setText (devicevalues::serialNumberText (serial), juce::dontSendNotification);
}

//==============================================================================
// Settings blocks

void EditorSequenceHost::globalValuesLoaded (const sysex::GlobalDump& dump)
{
    for (int k = 0; k < dump.valueCount; ++k)
        editor.applyGlobalValue (k, devicevalues::fromGlobalDump (k, dump.values[(size_t) k]));
    // A short answer leaves values on the page that are not the device's.
    if (dump.valueCount >= sysex::kGlobalValues)
        editor.held.take (HeldContent::Block::global);
}

void EditorSequenceHost::midiCcLoaded (const std::array<int, sysex::kCcSlots>& controllers)
{
    for (int slot = 0; slot < sysex::kCcSlots; ++slot)
        if (const auto controller = devicevalues::shownCcNumber (controllers[(size_t) slot]))
            editor.globalPage->setCcNumber (slot, *controller);
    editor.held.take (HeldContent::Block::midiCc);
}

void EditorSequenceHost::macroValuesLoaded (const std::array<int, sysex::kMacroValues>& values)
{
    editor.applyMacroValues (values);
    editor.held.take (HeldContent::Block::macro);
}

void EditorSequenceHost::touchCurveLoaded (int curve, const std::array<int, sysex::kTouchCurveValues>& values)
{
    editor.expertPage->setTouchCurve (curve, values);
    editor.held.take (HeldContent::touchCurve (curve));
}

void EditorSequenceHost::hardwareValueLoaded (int index, int first, int second)
{
    editor.expertPage->setHardwareValue (index, first, second);
}

void EditorSequenceHost::hardwareBlockLoaded()
{
    editor.held.take (HeldContent::Block::hardware);
}

//==============================================================================
// Categories

void EditorSequenceHost::categoryLoadStarting()
{
    editor.categoryManager->keepCategoriesForLoad();
    editor.categoryManager->clearCategoryCombo();
}

void EditorSequenceHost::categoryLoaded (int index, const juce::String& name, const std::vector<int32_t>& members)
{
    auto& manager = *editor.categoryManager;
    if (index >= manager.getNumCategories())
        manager.addCategory();

    // The pages take at most 64 member codes, the rest -1.
    std::array<int32_t, category_manage::maxMembers> codes;
    codes.fill (-1);
    std::copy_n (members.begin(), std::min (members.size(), codes.size()), codes.begin());
    manager.setCategoryMembers (index, codes.data());

    if (manager.getNumCategories() > index)
        manager.setCategoryName (index, name);
}

void EditorSequenceHost::categoryLoadFinished (int selectedCategory)
{
    editor.categoryManager->forgetKeptCategories();
    editor.categoryManager->selectCategory (selectedCategory);
    // The manager holds the device's categories: nothing is owed to it.
    editor.transfers.forgetUnsentCategories();
    editor.held.takeCategories();
}

void EditorSequenceHost::categoryLoadFailed()
{
    editor.categoryManager->restoreKeptCategories();
}

void EditorSequenceHost::categoriesChanged()
{
    editor.refreshCategoryFilter();
}

//==============================================================================
// Patches

void EditorSequenceHost::completePatchStore()
{
    if (! editor.isStoreComplete())
        editor.fillStoreFromFactoryBank();
}

void EditorSequenceHost::storePatch (int bank, int number, const uint8_t* parameters)
{
    editor.storePatchBytes (bank, number, parameters);
}

void EditorSequenceHost::storeInitPatch (const uint8_t* parameters)
{
    std::copy (parameters, parameters + MainContentComponent::patchSize, editor.initPatch.begin());

    // The load-all's last step before the device's current patch.
    if (editor.resetReload == MainContentComponent::ResetReload::loading && editor.loadSequence.state().loadAllActive)
        editor.resetReload = MainContentComponent::ResetReload::awaitingCurrentPatch;
}

void EditorSequenceHost::editLoadedPatch (int bank, int number)
{
    // The loaded patch replaces the edit buffer, and with it a rename that
    // was never saved, as a patch-file load does.
    editor.unmarkModified (bank, number);
    editor.makeCurrent (bank, number);
}

void EditorSequenceHost::showLoadedPatch (int bank, int number)
{
    editor.showStoredPatchName (bank, number);
    editor.patchSelectorPanel->selectPatch (bank, number);
}

void EditorSequenceHost::bankLoaded (int bank)
{
    auto& selector = *editor.patchSelectorPanel;
    editor.updateAllPatchNames();
    selector.setControlsEnabled (true);
    if (editor.currentBank == bank)
    {
        editor.selectPatch (editor.currentBank, editor.currentProgram);
        // The list keeps its view: the filter's members while the filter is on.
        editor.showInSelector (editor.currentBank, editor.currentProgram);
    }
}

void EditorSequenceHost::allPatchesLoaded (bool duringLoadAll)
{
    auto& selector = *editor.patchSelectorPanel;
    if (duringLoadAll)
    {
        // Choosing stays held until the device's current patch is shown.
        editor.updateAllPatchNames();
        selector.setControlsEnabled (true);
        selector.fillPatchCombo (0);
        selector.selectPatch (0, 0);
        return;
    }

    editor.selectPatch (editor.currentBank, editor.currentProgram);
    editor.updateAllPatchNames();
    selector.setControlsEnabled (true);
    editor.showInSelector (editor.currentBank, editor.currentProgram);
}

void EditorSequenceHost::patchSlotsMissing()
{
    // Nothing more to do: loadAllEnded, told just before, named every slot
    // as it now is (those never loaded as such) and left the selector on,
    // as after a failure in any step.
}

void EditorSequenceHost::patchLoadFailed (int)
{
    // Each slot that came before the failure keeps the device's patch: the
    // three name tables and the list in view show its name.
    editor.updateAllPatchNames();
}

std::vector<int64_t> EditorSequenceHost::valuesShown (RequestsOutAccount::Kind kind) const
{
    using Kind = RequestsOutAccount::Kind;
    std::vector<int64_t> shown;
    switch (kind)
    {
        case Kind::macro:
            for (int index = 0; index < sysex::kMacroValues; ++index)
                shown.push_back (editor.macroPage->getValue (index));
            break;
        case Kind::global:
            for (const int value : editor.globalDumpValues())
                shown.push_back (value);
            break;
        case Kind::midiCc:
            for (int slot = 0; slot < sysex::kCcSlots; ++slot)
                shown.push_back (editor.globalPage->getCcNumber (slot));
            for (int column = 0; column < GlobalPageModel::ccColumns; ++column)
                shown.push_back (editor.globalPage->getCcListChoice (column));
            break;
        case Kind::touchCurve0:
        case Kind::touchCurve1:
        case Kind::touchCurve2:
        case Kind::touchCurve3:
        case Kind::touchCurve4:
            for (const int value : editor.expertPage->getTouchCurveForDevice ((int) kind - (int) Kind::touchCurve0))
                shown.push_back (value);
            break;
        case Kind::hardwareValues: return editor.expertPage->hardwareValuesShown();
        case Kind::currentPatch: return editor.patchShownInControls();
        case Kind::version:
        case Kind::serial:
        case Kind::category:
        case Kind::patch:
        case Kind::endOfKinds: break;
    }
    return shown;
}

void EditorSequenceHost::devicePatchChosen (int bank, int number)
{
    // The device's current patch is now its slot's: every table shows the
    // name it carries. A rename the device took comes back in it while the
    // device's own slot still lacks it: the rename stays unsaved, marked. A
    // patch without it drops the rename, as any patch the device shows does.
    const int32_t* slot = editor.patchStore.getRawDataPointer() + patchStoreIndex (bank, number);
    const auto typed = patchname::encode (editor.savedName);
    const bool renameTaken = editor.nameEdited && (editor.savedBank & 3) == bank && (editor.savedProgram & 0x7F) == number
                             && std::equal (typed.begin(), typed.end(), slot + P_NAME_0);

    editor.showStoredPatchName (bank, number);
    editor.showPatchChosenOnDevice (bank, number, bank);
    if (editor.resetReload == MainContentComponent::ResetReload::awaitingCurrentPatch)
        editor.resetReload = MainContentComponent::ResetReload::none;

    if (renameTaken)
    {
        editor.nameEdited = true;
        editor.markPatchModified();
    }
}

void EditorSequenceHost::devicePatchHoldsUsersChange()
{
    editor.markPatchModified();
}

void EditorSequenceHost::loadAllEnded (bool currentPatchShown)
{
    editor.patchSelectorPanel->holdChoosing (false);

    // Whichever step it ended in, the selector offers what the editor
    // holds, and names the slots that hold nothing as such.
    if (! currentPatchShown)
    {
        editor.updateAllPatchNames();
        editor.patchSelectorPanel->setControlsEnabled (true);
    }

    // A reload that ends without the device's current patch is still owed:
    // the next load-all is it, and until then nothing from before the reset
    // goes to the device. No load runs meanwhile.
    using ResetReload = MainContentComponent::ResetReload;
    if (! currentPatchShown && (editor.resetReload == ResetReload::loading || editor.resetReload == ResetReload::awaitingCurrentPatch))
        editor.resetReload = ResetReload::owed;
}

bool EditorSequenceHost::transferRunning() const
{
    return editor.transfers.isTransferring();
}

//==============================================================================
// Transfers

std::vector<uint8_t> EditorSequenceHost::patchStoreMessage (int bank, int number) const
{
    return editor.patchStoreMessage (bank, number);
}

bool EditorSequenceHost::holdsPatch (int bank, int number) const
{
    return editor.holdsPatch (bank, number);
}

bool EditorSequenceHost::holdsCategories() const
{
    return editor.held.holdsCategories();
}

void EditorSequenceHost::sendCategoryStore (int index)
{
    editor.sendCategoryDump (index);
}

bool EditorSequenceHost::loadRunning() const
{
    return editor.patchLoadRuns();
}

void EditorSequenceHost::levelReported (int level)
{
    editor.showLevelReport (level);
}

void EditorSequenceHost::initPatchStoreEnded (bool kept)
{
    editor.initPatchStoreEnded (kept);
}
