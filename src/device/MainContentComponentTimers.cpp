// The timers of the device link. Every id is stopped when it fires; only an
// explicit call starts it again. Answers, not timers, move a sequence on: a
// timer that fires repeats its step or gives it up, in the sequence that
// owns the id.

#include "app/MainContentComponent.h"

#include "device/TimerIds.h"

void MainContentComponent::timerCallback (int timerID)
{
    stopTimer (timerID);

    switch (timerID)
    {
        case TIMER_PORT_SCAN: portScan(); break;
        case TIMER_LOAD_ALL_START: startLoadAll(); break;
        case TIMER_CONNECT_POLL: connectionPoll(); break;
        case TIMER_WATCHDOG: deviceLost(); break;

        case TIMER_VERSION:
        case TIMER_MACRO:
        case TIMER_GLOBAL:
        case TIMER_HARDWARE:
        case TIMER_PATCH:
        case TIMER_CATEGORY:
        case TIMER_MIDI_CC:
            loadSequence.stepTimedOut (timerID);
            break;

        case TIMER_PATCH_STORE:
        case TIMER_CATEGORY_STORE:
            transfers.storeTimedOut (timerID);
            break;

        default: break;
    }
}
