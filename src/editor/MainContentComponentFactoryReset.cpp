// The device's factory reset: asked for, refused beside other work on the
// device, and followed by the load-all once the device speaks again. Until
// that load shows the device's current patch, the editor holds content the
// device no longer has, and nothing of it is saved or sent.

#include "editor/MainContentComponent.h"

#include "common/DialogService.h"
#include "device/SysExMessages.h"

bool MainContentComponent::deviceLoadRuns() const
{
    const auto& load = loadSequence.state();
    return patchLoadRuns() || load.versionPending || load.macroPending || load.globalPending || load.midiCcPending
           || load.hardwarePending;
}

juce::String MainContentComponent::factoryResetRefusal() const
{
    // What runs would go on against a device that no longer holds what it
    // asked for or wrote: a load would show a mix of both contents, a
    // transfer would write the content from before over the reset one.
    if (const auto refusal = deviceWorkRefusal ("Factory reset fail.", deviceLoadRuns()); refusal.isNotEmpty())
        return refusal;
    if (transfers.isTransferring())
        return "Factory reset fail. A transfer is running.";
    return {};
}

void MainContentComponent::askForFactoryReset()
{
    if (! listsNoRefusal (factoryResetRefusal()))
        return;

    juce::Component::SafePointer<MainContentComponent> self (this);
    dialogService.showOkCancel (TRANS ("Factory reset"), TRANS ("Do you really want to factory reset?"),
                                TRANS ("Yes"), TRANS ("No"), [self] (bool yes) {
                                    if (self != nullptr && yes)
                                        self->factoryResetConfirmed();
                                });
}

void MainContentComponent::factoryResetConfirmed()
{
    // The question waits for its answer while the editor goes on: work
    // started meanwhile refuses the reset as well.
    if (! listsNoRefusal (factoryResetRefusal()))
        return;

    sendSysEx (sysex::buildFactoryReset());
    addReport ("Factory reset sent.");
    resetReload = ResetReload::awaitingDevice;
    // The device holds no categories now: what the manager could not send
    // before must not go out at its next close.
    transfers.forgetUnsentCategories();
}

juce::String MainContentComponent::deviceWorkRefusal (const juce::String& failureRow, bool loadRuns) const
{
    // An update holds the link: what went out would meet the firmware
    // loader, or a device about to restart.
    if (deviceLink.isHeld())
        return failureRow + " An update is running.";
    // No device (the output open is then some other port of the
    // computer's), or "Refresh" closed the ports before its scan.
    if (! deviceLink.isSynthReachable())
        return failureRow + " Device not connected.";
    // A factory reset's reload runs until it has shown the device's current
    // patch; until some load-all does, the editor holds content the device
    // no longer has.
    if (loadRuns || reloadAfterResetRuns())
        return failureRow + " A load is running.";
    if (reloadAfterResetOwed())
        return failureRow + " " + TransferEngine::notReloadedSinceReset;
    return {};
}

void MainContentComponent::resetReloadCannotStart()
{
    // The device went away before it spoke again: no load will run until
    // it is back, so none may be said to run meanwhile.
    if (resetReload != ResetReload::awaitingDevice)
        return;
    addReport ("Factory reset reload fail. Device lost.");
    resetReload = ResetReload::owed;
}

void MainContentComponent::deviceAnswersAfterReset()
{
    // A device that restarts after its reset is silent meanwhile: the load
    // waits for it rather than spending its repeats on it.
    if (resetReload == ResetReload::awaitingDevice && scheduleLoadAll ("Load all start ..."))
        resetReload = ResetReload::loading;
}
