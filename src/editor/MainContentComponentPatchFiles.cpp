// Patch files: the export and the load of the file dialog, and what the
// patch files reach of the editor through their host interface.

#include "editor/MainContentComponent.h"

#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/voice/tabArgOsc.h"

void MainContentComponent::exportPatchesToFile (int choice)
{
    patchFiles.exportPatches (choice);
}

void MainContentComponent::loadPatchesFromFile (const juce::String& path, int fileKind, int bank, int number)
{
    patchFiles.loadPatches (path, fileKind, bank, number, fileDialogChoice);
}

const int32_t* MainContentComponent::readEditBuffer() const
{
    // Pages that show no patch of their slot are not exported as it: the
    // export takes the slot as the editor holds it.
    if (! pagesShown.standForTheirSlot() && isStoreComplete())
        return patchStore.getRawDataPointer() + patchStoreIndex (currentBank, currentProgram);
    return editBuffer.data();
}

//==============================================================================
void MainContentComponent::nameSlot (int bank, int number, const juce::String& name)
{
    patchSelectorPanel->setPatchName (bank, number, name);
    nameSlotBesideSelector (bank, number, name);
}

void MainContentComponent::nameSlotBesideSelector (int bank, int number, const juce::String& name)
{
    categoryManager->setPatchName (bank, number, name);
    fileDialog->setPatchName (bank, number, name);
}

void MainContentComponent::showBankFilePath (const juce::String& path)
{
    fileNameLabel->setText (path, juce::dontSendNotification);
}

void MainContentComponent::enableSelector()
{
    patchSelectorPanel->setControlsEnabled (true);
}

void MainContentComponent::unmarkModified (int bank, int number)
{
    patchSelectorPanel->setModified (bank, number, false);
}

void MainContentComponent::makeCurrent (int bank, int number)
{
    // The loaded patch replaces the edit buffer, and with it a new name
    // that was never saved.
    nameEdited = false;
    selectPatch (bank, number);
}

void MainContentComponent::showInSelector (int bank, int number)
{
    // The list in view is refilled with the new names: the filter's members
    // while the filter is on, else the bank.
    if (patchSelectorPanel->isFilterEnabled())
        patchSelectorPanel->fillFilteredPatchCombo();
    else
        patchSelectorPanel->fillPatchCombo (bank);
    patchSelectorPanel->selectPatch (bank, number);
}

void MainContentComponent::refreshWavePictures()
{
    oscPage->refreshWavePictures();
}

void MainContentComponent::startStore (int scope, int bank, int number)
{
    startPatchTransfer (scope, bank, number);
}
