// What the window's "Refresh" and a port scan start: the ports closed and
// looked for again, and the load-all sequence once both are open.

#include "editor/MainContentComponent.h"

#include "device/MidiPortService.h"
#include "device/TimerIds.h"

namespace
{
constexpr int kPortScanMs = 2000;
}

bool MainContentComponent::loadAllRefusedWhileHeld()
{
    // A "Refresh" or a port scan queued before an update took the link
    // would close the loader's ports under it and load into the loader.
    if (! deviceLink.isHeld())
        return false;
    addReport ("Load all fail! An update is running.");
    return true;
}

void MainContentComponent::refreshPorts()
{
    if (loadAllRefusedWhileHeld())
        return;
    stopKeyStream();
    // The keys' note-offs go out while the output they sound on is open.
    allNotesOff();
    deviceLink.closeOutput();
    closeInput();
    setConnectedPicture (false);
    startTimer (TIMER_PORT_SCAN, kPortScanMs);
    // The poll's look would find the device the scan is about to find and
    // start a second load: it waits until the scan is done, and goes on
    // only if the scan finds nothing.
    if (deviceLink.isWatchingForSilence())
        startTimer (TIMER_WATCHDOG, juce::jmax (getTimerInterval (TIMER_WATCHDOG), kPortScanMs + 1000));
}

void MainContentComponent::loadAllAfterPortScan()
{
    if (loadAllRefusedWhileHeld())
        return;
    openDeviceInput();
    scheduleLoadAll ("Load all start 2..");
}
