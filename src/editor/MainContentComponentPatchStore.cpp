// The patch store, the edit buffer and the init patch: selecting a patch into
// the edit buffer, the modified mark, asking to save, storing a patch that
// came from the device, and the patch names.

#include "editor/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "pages/modulation/ModulationRouter.h"

void MainContentComponent::selectPatch (int bank, int number)
{
    const bool loadInitPatch = (bank & kSelectInitPatch) != 0;
    const int slotBank = loadInitPatch ? (bank & 15) : (bank & 3);
    const int slotNumber = number & 0x7F;

    // A slot that holds no patch has nothing to show or send; the paths
    // that choose refuse it with their row before coming here.
    if (! loadInitPatch && ! held.patches().holds (slotBank, slotNumber))
        return;

    ++patchesMadeCurrent;

    // A slot is read only from a complete store.
    if (! loadInitPatch && ! isStoreComplete())
        fillStoreFromFactoryBank();

    // What the pages posted before this patch is shown reports on the patch
    // before: handled after this mark, it changes nothing of this one. The
    // echoes of this pass come after the mark.
    ++patchShownMarksAhead;
    postMessage (new CCustomMessage (MSG_PATCH_SHOWN));

    const bool wasModified = patchModified;
    patchSelectorPanel->setShowModified (false, false);

    modPage->resetLinks();
    for (int k = 0; k < ModulationRouter::numNodes; ++k)
        if (auto* node = modPage->getNode (k))
            node->rebuildDestinations (sendOnSelect);

    if (loadInitPatch)
    {
        for (int p = 0; p < P_NAME_0; ++p)
            editBuffer[(size_t) p] = initPatch[(size_t) p];
        editBuffer[P_BANK] = slotBank;
        editBuffer[P_PATCH] = slotNumber;
    }
    else
    {
        if (sendOnSelect)
        {
            sendSysEx (sysex::buildParamChange (P_BANK, slotBank));
            sendSysEx (sysex::buildParamChange (P_PATCH, slotNumber));
        }

        const int base = patchStoreIndex (slotBank, slotNumber);
        for (int p = 0; p < patchSize; ++p)
            editBuffer[(size_t) p] = patchStore[base + p];
    }

    showPatchInControls();
    {
        // The init sound is the user's own patch for the slot.
        const int32_t* slot = held.patches().holds (slotBank, slotNumber) && isStoreComplete()
                                  ? patchStore.getRawDataPointer() + patchStoreIndex (slotBank, slotNumber)
                                  : nullptr;
        if (loadInitPatch)
            pagesShown.usersPatchShown (slot);
        else
            pagesShown.slotShown (slot);
    }

    auxPage->refresh (8);
    auxPage->updateArpModeControls();
    globalPage->updateWavePicture();
    cancelLaterNotifications();

    if (sendOnSelect)
    {
        // The device may hold anything (a patch picked on it, changes it
        // missed): every value of the patch goes out, once, after what the
        // pass posted.
        ++wholePatchSendsDue;
        postMessage (new CCustomMessage (MSG_SEND_CURRENT_PATCH));
    }

    if (! loadInitPatch)
    {
        currentBank = slotBank;
        currentProgram = slotNumber;
        if (sendOnSelect)
        {
            // Handled after the echoes, whose modified marks it clears.
            postMessage (new CCustomMessage (MSG_CLEAR_MODIFIED));
            return;
        }
    }

    patchSelectorPanel->setShowModified (true, patchModified != wasModified);
    if (loadInitPatch)
        showNameOfPatchShown();
}

bool MainContentComponent::holdsPatch (int bank, int number) const
{
    if (held.patches().holds (bank, number))
        return true;
    return pagesShown.standForTheirSlot() && bank == currentBank && number == currentProgram;
}

void MainContentComponent::patchesTaken (int bank, int number, int count)
{
    held.patches().take (bank, number, count);
}

bool MainContentComponent::isPatchModified()
{
    if (isStoreComplete())
        return patchModified;

    patchModified = false;
    patchSelectorPanel->setModified (currentBank, currentProgram, false);
    return false;
}

void MainContentComponent::askToSavePatch()
{
    setControlsEnabled (false);

    const auto name = nameEdited ? savedName : nameOfPatchShown();

    fileDialog->setMode (saveLoadFileDialog::savePatchToSlot);
    fileDialog->offerSlot (currentBank, currentProgram, name); // ignores a slot outside the banks
    fileDialog->setVisible (true);
}

void MainContentComponent::updateAllPatchNames()
{
    if (! isStoreComplete())
        return;

    patchSelector::PatchNameTable names;
    for (int bank = 0; bank < numBanks; ++bank)
        for (int number = 0; number < patchesPerBank; ++number)
            names[(size_t) bank][(size_t) number] = storedPatchName (bank, number);

    // The selector takes them at once; it refreshes its list once, not per slot.
    patchSelectorPanel->setAllPatchNames (names);
    for (int bank = 0; bank < numBanks; ++bank)
        for (int number = 0; number < patchesPerBank; ++number)
            nameSlotBesideSelector (bank, number, names[(size_t) bank][(size_t) number]);
    // The name box showed the slot's name too.
    showNameOfPatchShown();
}

void MainContentComponent::storePatchBytes (int bank, int number, const uint8_t* parameters)
{
    if (! isStoreComplete())
        fillStoreFromFactoryBank();

    const int offset = patchStoreIndex (bank, number);
    for (int k = 0; k < patchSize; ++k)
        patchStore.set (offset + k, parameters[k]);
    held.patches().take (bank, number);

    // Judged by what the pages show: the same patch stored again under
    // them leaves them the slot's, another one does not.
    if (bank == currentBank && number == currentProgram)
        pagesShown.slotStored (patchStore.getRawDataPointer() + offset, editBuffer.data());
}

void MainContentComponent::dropStandIns()
{
    const bool pagesOnAStandIn = held.patches().holdsStandIn (currentBank, currentProgram);
    if (held.patches().dropStandIns() == 0)
        return;
    if (pagesOnAStandIn)
        pagesShown.standInDropped();
    updateAllPatchNames();
}

juce::String MainContentComponent::storedPatchName (int bank, int number) const
{
    if (! held.patches().holds (bank, number))
        return HeldPatchSlots::notLoadedName();
    return patchNameFromValues (patchStore.getRawDataPointer() + patchStoreIndex (bank, number));
}

bool MainContentComponent::pagesShowAPatchTheSlotLacks() const
{
    return pagesShown.standForTheirSlot() && ! held.patches().holds (currentBank, currentProgram);
}

juce::String MainContentComponent::nameOfPatchShown() const
{
    // A slot that holds no patch has no name: the patch on the pages goes
    // by its own.
    if (pagesShowAPatchTheSlotLacks())
        return patchNameFromValues (editBuffer.data());
    return storedPatchName (currentBank, currentProgram);
}

void MainContentComponent::showNameOfPatchShown()
{
    // The slot's name is what the lists show: the name box says so unless
    // the pages show a patch the slot does not hold.
    if (pagesShowAPatchTheSlotLacks())
        patchSelectorPanel->keepRename (nameOfPatchShown());
}

void MainContentComponent::showStoredPatchName (int bank, int number)
{
    nameSlot (bank, number, storedPatchName (bank, number));
}
