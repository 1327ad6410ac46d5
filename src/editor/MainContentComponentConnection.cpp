// What the window's "Refresh" and a port scan start: the ports closed and
// looked for again, and the load-all sequence once both are open.

#include "editor/MainContentComponent.h"

#include "device/MidiPortService.h"
#include "device/TimerIds.h"

void MainContentComponent::refreshPorts()
{
    synthOutput.reset();
    closeInput();
    setConnectedPicture (false);
    allNotesOff();
    startTimer (TIMER_PORT_SCAN, 2000);
}

void MainContentComponent::loadAllAfterPortScan()
{
    openSynthInput();
    scheduleLoadAll ("Load all start 2..");
}
