// The save and load dialog's answers: a choice carried out, or the dialog
// closed without one.

#include "editor/MainContentComponent.h"

#include "library/PatchFileCheck.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "update/UpdateMessage.h"

void MainContentComponent::handleFileDialogCancel()
{
    if (! updateOwnsTheWindow())
        setControlsEnabled (true);

    if (! selectionPending)
        return;

    // A load-all may have started while the question was open: the choice
    // is refused as any other, and the edited patch stays current.
    if (! mayRunPatchWork (PatchWork::select, "Change patch fail!"))
    {
        keepEditedPatchAfterRefusedSave();
        return;
    }

    selectionPending = false;
    if (nameEdited)
    {
        nameEdited = false;
        const auto name = patchSelectorPanel->getPatchName (currentBank, currentProgram);
        patchSelectorPanel->setModified (currentBank, currentProgram, false);
        nameSlot (currentBank, currentProgram, name);
    }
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
        case saveLoadFileDialog::exportToFile:
            // A load from the device fills the store slot by slot: the file
            // would mix the device's patches with the ones they replace.
            if (mayRunPatchWork (PatchWork::keep, PatchFiles::exportFailureRow (choice)))
                exportPatchesToFile (choice);
            break;
        case saveLoadFileDialog::loadFromFile:
        {
            // Nothing to load, or no destination where the file needs one:
            // the dialog stays open for another choice.
            const int kind = fileDialog->getFileKind();
            if (kind == patchfile::kindWrong || (kind == patchfile::kindBank && ! hasBank)
                || (kind == patchfile::kindSinglePatch && ! hasSlot))
                return;
            // A load from the device fills the store slot by slot: the file
            // would stay only in the slots the load has passed.
            if (! mayRunPatchWork (choice == 1 ? PatchWork::keepAndStoreIfThere : PatchWork::keep, "Load file fail!"))
                break;
            fileDialogChoice = choice;
            loadPatchesFromFile (fileDialog->getFilePathLabel().getText(), kind, bankIndex & 3, patchIndex & 0x7F);
            break;
        }
        case saveLoadFileDialog::loadFromDevice: fileDialogChoice = choice; loadPatchesFromDevice(); break;
        case saveLoadFileDialog::saveToDevice: fileDialogChoice = choice; savePatchesToDevice(); break;
        case saveLoadFileDialog::savePatchToSlot:
            if (! hasSlot)
                return;
            fileDialogChoice = choice;
            saveSinglePatch (bankIndex, patchIndex);
            break;
        default: return; // the dialog stays open
    }

    fileDialog->setVisible (false);
    if (! updateOwnsTheWindow())
        setControlsEnabled (true);
}

bool MainContentComponent::updateOwnsTheWindow() const
{
    // From "Yes" to the panel's "OK" the window's controls stay off.
    return updateSequence->state().updateRunning != 0 || updatePanel->isVisible();
}
