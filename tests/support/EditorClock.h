#pragma once

#include "editor/MainContentComponent.h"
#include "device/TimerIds.h"
#include "support/MainContentComponentTestAccess.h"
#include "support/MessagePump.h"
#include "support/VirtualSynth.h"

namespace tolvek::test
{
/** The running timer whose deadline on the editor's hand clock comes first;
    0 when no timer runs. Every id of the device link, 1 to 17; among timers
    due at once the load's steps go first, then the stores, the watchdog
    and the poll. */
inline int nextDueTimer (MainContentComponent& editor)
{
    int due = 0;
    for (int id : { TIMER_LOAD_ALL_START, TIMER_VERSION, TIMER_MACRO, TIMER_GLOBAL, TIMER_HARDWARE, TIMER_PATCH,
                    TIMER_CATEGORY, TIMER_MIDI_CC, TIMER_CURRENT_PATCH, TIMER_PATCH_STORE, TIMER_CATEGORY_STORE, TIMER_WATCHDOG,
                    TIMER_CONNECT_POLL, TIMER_PORT_SCAN, TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        if (editor.isTimerRunning (id) && (due == 0 || editor.getTimerDeadline (id) < editor.getTimerDeadline (due)))
            due = id;
    return due;
}

/** Lets time pass for an editor on a virtual synthesizer: fires the running
    timer whose deadline on the editor's hand clock comes first, then lets
    an answer held back as late go out right after the editor's repeat, so
    that the two arrive together. False when no timer runs. The caller
    delivers what follows. */
inline bool fireNextDueTimer (MainContentComponent& editor, VirtualSynth& synth)
{
    const int due = nextDueTimer (editor);
    if (due == 0)
        return false;
    editor.timerCallback (due);
    synth.releaseHeld();
    return true;
}

/** The hand clock moves only when a timer fires: a timer of the tests' own,
    under no id of the link's, lets time pass where no other is due. */
constexpr int kTimeTimer = DeviceLink::lastTimerId + 1;

/** Lets the time pass on the editor's hand clock, with the device keeping
    the link alive while it is switched on (the watchdog's deadline moves on
    with each keep-alive): the timers due meanwhile fire in turn, then the
    tests' own timer marks the end. `deliver` hands over what each step
    brings. */
template <typename Deliver>
void letTimePass (MainContentComponent& editor, VirtualSynth& synth, int milliseconds, Deliver&& deliver)
{
    auto& link = editor.getDeviceLink();
    const auto until = link.getHandClock() + milliseconds;
    const auto moveTo = [&editor, &link] (int64_t when) {
        if (when <= link.getHandClock())
            return;
        editor.startTimer (kTimeTimer, (int) (when - link.getHandClock()));
        editor.timerCallback (kTimeTimer);
    };
    for (int i = 0; i < 100; ++i)
    {
        const int due = nextDueTimer (editor);
        if (due == 0 || editor.getTimerDeadline (due) > until)
            break;
        const auto deadline = editor.getTimerDeadline (due);
        if (due == TIMER_WATCHDOG && synth.isSwitchedOn())
        {
            moveTo (deadline);
            synth.sendKeepAlive();
            deliver();
            if (editor.getTimerDeadline (TIMER_WATCHDOG) != deadline)
                continue;
        }
        editor.timerCallback (due);
        deliver();
    }
    moveTo (until);
}

/** Delivers what the editor and the virtual synthesizer hand each other, a
    round at a time and without waiting for the clock, until the editor has
    sent nothing for three rounds (or the bound is hit). */
inline void pumpUntilQuiet (VirtualSynth& synth, int rounds = 5000)
{
    int quiet = 0;
    size_t last = synth.allSent.size();
    for (int i = 0; i < rounds && quiet < 3; ++i)
    {
        drainMessagesWithoutWaiting (1);
        quiet = synth.allSent.size() == last ? quiet + 1 : 0;
        last = synth.allSent.size();
    }
}

/** No step of the load-all sequence is active or waits for an answer. */
inline bool isLoadEnded (MainContentComponentTestAccess& access)
{
    return ! access.loadAllActive() && ! access.versionPending() && ! access.macroPending()
           && ! access.globalPending() && ! access.midiCcPending() && ! access.hardwarePending()
           && ! access.categoryPending() && ! access.patchRequestPending();
}

/** No patch or category transfer is under way. */
inline bool isTransferEnded (MainContentComponentTestAccess& access)
{
    return ! access.patchDumpActive() && ! access.categorySendActive();
}
} // namespace tolvek::test
