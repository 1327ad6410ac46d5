// The patch selector's requests: choosing a patch, renaming it, and the
// category filter fed from the category manager.

#include "editor/MainContentComponent.h"

#include "device/PatchName.h"
#include "device/SysExMessages.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"

void MainContentComponent::handleSelectPatchMessage (int bank, int number)
{
    // A choice queued before the selector went off: nothing is shown or
    // sent, and the selector shows the patch being edited again.
    if (! mayRunPatchWork (PatchWork::select, "Change patch fail!"))
    {
        patchSelectorPanel->selectPatch (currentBank, currentProgram);
        return;
    }

    // A slot that holds no patch has nothing to show or to send.
    if (! held.patches().holds (bank & 3, number & 0x7F))
    {
        addReport ("Change patch fail! " + HeldPatchSlots::describe ({ (bank & 3) * patchesPerBank + (number & 0x7F) }) + " not loaded.");
        patchSelectorPanel->selectPatch (currentBank, currentProgram);
        return;
    }

    // The values the pages started with are no patch: changed, they are
    // not offered for saving at a choice ("Save Patch" still takes them).
    const bool modified = pagesShown.kind() != PagesShown::Kind::startValues && isPatchModified();

    // The patch already being edited keeps its edits and asks nothing.
    if (modified && bank == currentBank && number == currentProgram)
        return;

    selectionPending = modified;
    pendingBank = bank;
    pendingProgram = number;

    if (modified)
        askToSavePatch();
    else
        selectPatch (bank, number);
}

void MainContentComponent::handlePatchRenamed()
{
    nameEdited = true;
    savedBank = currentBank;
    savedProgram = currentProgram;
    savedName = patchSelectorPanel->getCurrentName();

    // What is stored is what travels: seven-bit name bytes.
    const auto stored = patchname::encode (savedName);
    std::copy (stored.begin(), stored.end(), editBuffer.begin() + P_NAME_0);
    sendSysEx (sysex::buildPatchName (currentBank, currentProgram, patchname::toText (stored)));
    patchModified = true;
    pagesShown.edited();
}

void MainContentComponent::clearModifiedMark()
{
    patchSelectorPanel->setShowModified (true, false);
    patchModified = false;
    patchSelectorPanel->setModified (currentBank, currentProgram, false);
}

void MainContentComponent::handleToggleCategoryManager()
{
    if (! categoryManager->isVisible())
    {
        patchSelectorPanel->setVisible (false);
        categoryManager->toFront (false);
        categoryManager->selectCategory (patchSelectorPanel->getCategoryCombo().getSelectedItemIndex());
        categoryManager->setVisible (true);
        categoryManager->snapshotCategories();
        return;
    }

    categoryManager->setVisible (false);
    patchSelectorPanel->setVisible (true);
    refreshCategoryFilter();
    patchSelectorPanel->refreshPatchLabels();
    categoryManager->findChangedCategories();
    sendChangedCategories();
}

void MainContentComponent::copyFilterCategoryMembers()
{
    patchSelectorPanel->takeCategoryMembers (*categoryManager);
}

void MainContentComponent::refreshCategoryFilter()
{
    patchSelectorPanel->refreshCategoryFilter (*categoryManager);
}
