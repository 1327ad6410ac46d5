// Closing the window while a firmware update runs: the close waits for the
// update's end, so the device is never left inside its loader half-written.
// A failed update keeps the window open: the user has to read that the
// device holds a half-written firmware.

#include "editor/MainContentComponent.h"

#include "common/DialogService.h"

#include <utility>

bool MainContentComponent::mayCloseNow (std::function<void()> closeLater)
{
    if (updateSequence->state().updateRunning == 0)
        return true;

    closeAfterUpdate = std::move (closeLater);

    // A second request while the box is still open adds no second box.
    if (! closeBoxOpen)
    {
        closeBoxOpen = true;
        juce::Component::SafePointer<MainContentComponent> self (this);
        dialogService.showAlert (TRANS ("Warning"), TRANS ("Update in progress! The window closes when the update has finished. "
                                                        "If the update fails, it stays open."),
                                 TRANS ("OK"), [self] {
                                     if (self != nullptr)
                                         self->closeBoxOpen = false;
                                 });
    }
    return false;
}

void MainContentComponent::closeIfAskedDuringUpdate (bool finished)
{
    if (closeAfterUpdate == nullptr)
        return;

    // After a failure the panel says so; the request is dropped and the
    // user closes the window once they have read it.
    if (! finished)
    {
        closeAfterUpdate = nullptr;
        return;
    }

    // The update's end runs to its close first; the window goes after it.
    juce::MessageManager::callAsync (std::exchange (closeAfterUpdate, nullptr));
}
