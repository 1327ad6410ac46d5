// Saving the patch being edited: into a slot chosen in the file dialog, and
// into its own slot before the patches go to the device.

#include "editor/MainContentComponent.h"

#include "device/SysExMessages.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"

#include <utility>

void MainContentComponent::keepEditsForDeviceSave()
{
    if (! isStoreComplete())
        fillStoreFromFactoryBank();

    const bool renamed = nameEdited;
    const int renamedBank = savedBank & 3;
    const int renamedProgram = savedProgram & 0x7F;
    if (renamed)
    {
        nameEdited = false;
        patchSelectorPanel->setModified (renamedBank, renamedProgram, false);
    }

    int32_t* slot = patchStore.getRawDataPointer() + patchStoreIndex (currentBank, currentProgram);
    std::copy (editBuffer.begin(), editBuffer.end(), slot);
    slot[P_BANK] = currentBank & 3;
    slot[P_PATCH] = currentProgram & 0x7F;
    held.patches().take (currentBank & 3, currentProgram & 0x7F);
    pagesShown.keptInTheirSlot (slot);

    patchModified = false;
    patchSelectorPanel->setModified (currentBank, currentProgram, false);

    // The tables take the names as the store now holds them, so they show
    // what goes to the device.
    showStoredPatchName (currentBank, currentProgram);
    if (renamed && (renamedBank != currentBank || renamedProgram != currentProgram))
        showStoredPatchName (renamedBank, renamedProgram);
}

bool MainContentComponent::mayPutThePagesIntoANamedSlot (const juce::String& failureRow)
{
    // What the user made on the pages is his to put anywhere; only the
    // values they started with, untouched, are no patch of anybody's.
    const auto refusal = pagesShown.namedSaveRefusal();
    if (refusal.isEmpty())
        return true;
    addReport (failureRow + refusal);
    return false;
}

bool MainContentComponent::mayKeepThePagesAsTheirSlot (const juce::String& failureRow)
{
    const auto refusal = pagesShown.implicitSaveRefusal();
    if (refusal.isEmpty())
        return true;
    addReport (failureRow + refusal);
    return false;
}

void MainContentComponent::keepEditedPatchAfterRefusedSave()
{
    // Asked for by choosing another patch: the edited patch stays current
    // with its edits, and the selector shows it again.
    selectionPending = false;
    patchSelectorPanel->selectPatch (currentBank, currentProgram);
    if (nameEdited && (savedBank & 3) == currentBank && (savedProgram & 0x7F) == currentProgram)
        patchSelectorPanel->keepRename (savedName);
}

void MainContentComponent::saveSinglePatch (int bank, int number)
{
    bank &= 3;
    number &= 0x7F;

    // All or nothing: a refused save changes neither the slot nor the
    // device. With no device the slot still takes the patch; a load writes
    // into the slots and shows what it brings, so not even the editor's
    // copy is saved then: it could be a placeholder.
    const bool toDevice = fileDialogChoice == 1;
    const juce::String failureRow = toDevice ? "Dump patch fail!" : "Save patch fail!";
    if (! mayRunPatchWork (toDevice ? PatchWork::keepAndStoreIfThere : PatchWork::keep, failureRow, 0, bank)
        || ! mayPutThePagesIntoANamedSlot (failureRow))
    {
        keepEditedPatchAfterRefusedSave();
        return;
    }

    if (! isStoreComplete())
        fillStoreFromFactoryBank();
    int32_t* slot = patchStore.getRawDataPointer() + patchStoreIndex (bank, number);

    // Ten characters, blank-padded; whatever is not printable ASCII (the
    // offered name may come from a stored one) becomes a blank.
    // A name still being typed counts as typed.
    const auto name = fileDialog->getNameLabel().getText (true);
    const int nameLength = name.length();
    for (int j = 0; j < kNameLength; ++j)
        slot[P_NAME_0 + j] = sysex::nameByte (j < nameLength ? name[j] : (juce::juce_wchar) ' ');

    if (nameEdited && (savedBank & 3) == bank && (savedProgram & 0x7F) == number)
    {
        savedName = patchNameFromValues (slot);
        nameEdited = false;
        patchSelectorPanel->setModified (bank, number, false);
    }

    std::copy (editBuffer.begin(), editBuffer.begin() + P_NAME_0, slot);
    slot[P_BANK] = bank;
    slot[P_PATCH] = number;
    held.patches().take (bank, number); // the user's patch now lives there
    showStoredPatchName (bank, number);

    if (bank == currentBank && number == currentProgram)
    {
        patchModified = false;
        patchSelectorPanel->setModified (bank, number, false);
    }

    if (fileDialogChoice == 1)
        startStore (0, bank, number);

    // The edit buffer is replaced below either way: a new name it carried for
    // another slot now lives in the chosen one, and the other slot keeps its own.
    nameEdited = false;

    if (selectionPending)
    {
        selectionPending = false;
        selectPatch (pendingBank, pendingProgram);
        refreshWavePictures();
        return;
    }

    patchSelectorPanel->setModified (bank, number, false);
    patchSelectorPanel->selectPatch (bank, number);
    selectPatch (bank, number);
    refreshWavePictures();
}

void MainContentComponent::saveEditsAsInitPatch()
{
    // Only a save that can start may replace the init patch, and only
    // once the device keeps it.
    const auto failureRow = TransferEngine::patchFailureRow (0, kInitPatchBank);
    if (! mayRunPatchWork (PatchWork::store, failureRow, 0, kInitPatchBank) || ! mayKeepThePagesAsTheirSlot (failureRow))
        return;

    // The editor's init patch stays the one the device holds until the
    // device keeps this one: "INIT  SOUND" and the init patch picked on the
    // synthesizer never bring a patch it refused.
    std::array<uint8_t, patchSize> patch {};
    for (int p = 0; p < patchSize; ++p)
        patch[(size_t) p] = (uint8_t) (editBuffer[(size_t) p] & 0xFF);
    patch[P_BANK] = kInitPatchBank;
    patch[P_PATCH] = 0;
    // Through the transfer's own start: it gives the store a time-out, and
    // takes the store it sends from initPatchToStore. Refused, it leaves
    // that of a running init-patch save as it was.
    auto running = std::exchange (initPatchToStore, patch);
    if (! startPatchTransfer (0, kInitPatchBank, 0))
        initPatchToStore = std::move (running);
}

void MainContentComponent::initPatchStoreEnded (bool kept)
{
    if (kept && initPatchToStore)
        initPatch = *initPatchToStore;
    initPatchToStore.reset();
}
