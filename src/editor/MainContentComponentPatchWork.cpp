// Whether work that selects a patch or stores one may run now: one answer
// for the step buttons and the lists, the saves, the patch files and the
// exports, so that none of them goes ahead where another is refused.

#include "editor/MainContentComponent.h"

juce::String MainContentComponent::patchWorkRefusal (PatchWork work, const juce::String& failureRow, int scope, int bank, int number) const
{
    // The device's slots: the transfers' own refusal, whose load is the
    // one counted below (EditorSequenceHost::loadRunning).
    if (work == PatchWork::store)
        return transfers.patchTransferRefusal (scope, bank, number);

    // An update holds the link: what is selected or stored would meet the
    // firmware loader, or a device about to restart.
    if (deviceLink.isHeld())
        return failureRow + " An update is running.";

    // Until the load-all has shown the device's current patch the pages
    // hold a placeholder: it is neither sent nor saved, and a patch shown
    // meanwhile would send the slot over the device's unsaved sound. A
    // load of patches or categories alone writes into the slots a save
    // or a file would take, but leaves a choice free. After a factory reset
    // the store holds what the device no longer has, until the reload.
    if (work == PatchWork::select ? reloadAfterResetRuns() || loadSequence.loadAllRunning() : patchLoadRuns())
        return failureRow + " A load is running.";

    // Without a device the editor's slot still takes the patch.
    if (work == PatchWork::keepAndStoreIfThere && deviceLink.isSynthReachable())
        return transfers.patchTransferRefusal (scope, bank);
    return {};
}

bool MainContentComponent::mayRunPatchWork (PatchWork work, const juce::String& failureRow, int scope, int bank, int number)
{
    return listsNoRefusal (patchWorkRefusal (work, failureRow, scope, bank, number));
}

bool MainContentComponent::isStoreHeldUp() const
{
    return patchWorkRefusal (PatchWork::keepAndStoreIfThere, TransferEngine::patchFailureRow (0, 0)).isNotEmpty();
}
