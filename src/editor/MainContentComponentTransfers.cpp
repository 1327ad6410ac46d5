// Writing to the synthesizer: the editor's names for the patch, init-patch
// and category transfers that TransferEngine runs, and where each transfer
// takes its start (the file dialog's choice, the category manager).

#include "editor/MainContentComponent.h"

#include "library/category_manage.h"
#include "library/patchSelector.h"

#include <algorithm>

//==============================================================================
// Patch transfers

void MainContentComponent::savePatchesToDevice()
{
    // 0: the selector's current patch; 1: its bank from number 0; 2: everything.
    const int scope = juce::jlimit (0, 2, fileDialogChoice);
    const int bank = scope == 2 ? 0 : (patchSelectorPanel->getCurrentBank() & 3);
    const int number = scope == 0 ? (patchSelectorPanel->getCurrentPatch() & 0x7F) : 0;

    // Only a save that can start keeps the edits first; a refused start
    // lists why and leaves the store as it was.
    const auto failureRow = TransferEngine::patchFailureRow (scope, bank);
    if (! mayRunPatchWork (PatchWork::store, failureRow, scope, bank, number))
        return;
    // A bank or all patches go as the editor holds them when the pages
    // show no patch of their slot; the current patch alone would not be
    // the slot's.
    if (scope == 0 && ! mayKeepThePagesAsTheirSlot (failureRow))
        return;
    if (pagesShown.standForTheirSlot())
        keepEditsForDeviceSave();
    startPatchTransfer (scope, bank, number);
}

bool MainContentComponent::startPatchTransfer (int scope, int bank, int number)
{
    return transfers.startPatchTransfer (scope, bank, number);
}

//==============================================================================
// Category transfers

void MainContentComponent::startCategoryTransfer (const int32_t* list, int count)
{
    transfers.startCategoryTransfer (list, count);
}

void MainContentComponent::sendAllCategories()
{
    std::array<int32_t, sysex::kCategories> list {};
    const int count = juce::jmin (sysex::kCategories, categoryManager->getNumCategories());
    for (int i = 0; i < count; ++i)
        list[(size_t) i] = i;
    // With none in use slot 0 goes out unnamed, which empties the device's list.
    startCategoryTransfer (list.data(), juce::jmax (1, count));
}

void MainContentComponent::sendChangedCategories()
{
    // The categories changed since the manager opened, with those an
    // earlier send did not bring to the device, in increasing order.
    const auto& changed = categoryManager->getChangedCategories();
    std::vector<int32_t> list = transfers.unsentCategories();
    for (size_t i = 0; i < changed.size() && changed[i] >= 0 && changed[i] < sysex::kCategories; ++i)
        list.push_back (changed[i]);
    std::sort (list.begin(), list.end());
    list.erase (std::unique (list.begin(), list.end()), list.end());
    if (! list.empty())
        startCategoryTransfer (list.data(), (int) list.size());
}
