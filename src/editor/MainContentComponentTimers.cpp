// The timers of the device link. Every id is stopped when it fires; only an
// explicit call starts it again. Answers, not timers, move a sequence on: a
// timer that fires repeats its step or gives it up, in the sequence that
// owns the id.

#include "editor/MainContentComponent.h"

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

void MainContentComponent::startTimer (int timerID, int intervalInMilliseconds)
{
    if (timersByHand)
        handTimers[timerID] = intervalInMilliseconds;
    else
        juce::MultiTimer::startTimer (timerID, intervalInMilliseconds);
}

void MainContentComponent::stopTimer (int timerID)
{
    if (timersByHand)
        handTimers.erase (timerID);
    else
        juce::MultiTimer::stopTimer (timerID);
}

bool MainContentComponent::isTimerRunning (int timerID) const
{
    return timersByHand ? handTimers.count (timerID) != 0 : juce::MultiTimer::isTimerRunning (timerID);
}

int MainContentComponent::getTimerInterval (int timerID) const
{
    if (! timersByHand)
        return juce::MultiTimer::getTimerInterval (timerID);
    const auto it = handTimers.find (timerID);
    return it != handTimers.end() ? it->second : 0;
}

void MainContentComponent::runTimersByHand()
{
    // Whatever already runs carries on as a timer run by hand.
    for (int id = TIMER_PORT_SCAN; id <= TIMER_WATCHDOG; ++id)
    {
        if (juce::MultiTimer::isTimerRunning (id))
        {
            handTimers[id] = juce::MultiTimer::getTimerInterval (id);
            juce::MultiTimer::stopTimer (id);
        }
    }
    timersByHand = true;
}
