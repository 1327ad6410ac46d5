// How the load-all ends when the device's current patch, its last answer,
// is not shown: whatever ends it (the current patch's patience, a
// reconnection abandoning it, an update, a step giving up before), it lists
// one failure row, tells its target that it ended without the patch, and
// no longer counts as running. A current patch that arrives before its
// time-out is judged first and ends it as shown.

#include "support/DeviceSequenceTestHost.h"

#include "device/TimerIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace tolvek::test;

namespace
{
using Request = VirtualSynth::Request;

TEST (LoadAllEnd, EachEndWithoutTheCurrentPatchListsOneRowAndEndsTheLoad)
{
    struct Case
    {
        const char* name;
        Request silent;
        std::function<void (DeviceSequenceTestHost&)> end;
        const char* row;
    };
    const Case cases[] = {
        { "its patience runs out", Request::currentPatch,
          [] (DeviceSequenceTestHost& h) {
              ASSERT_EQ (h.timers.count (TIMER_CURRENT_PATCH), 1u) << "the current patch waits under no time-out";
              h.fireTimer (TIMER_CURRENT_PATCH);
          },
          "Load current patch fail!" },
        { "a reconnection abandons it", Request::currentPatch, [] (DeviceSequenceTestHost& h) { h.load.abandonPendingRequests(); },
          "Load current patch fail!" },
        { "an update takes the device", Request::currentPatch, [] (DeviceSequenceTestHost& h) { h.load.endForUpdate(); },
          "Load current patch fail!" },
        { "the macro step gives up", Request::macro,
          [] (DeviceSequenceTestHost& h) {
              for (int i = 0; i <= LoadSequence::maxRetries; ++i)
              {
                  h.fireTimer (TIMER_MACRO);
                  h.deliver();
              }
          },
          "Load all fail!" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualSynth synth;
        synth.staySilent (c.silent);
        DeviceSequenceTestHost h { synth };
        h.load.start();
        h.deliver();
        ASSERT_TRUE (h.load.loadAllRunning());
        h.reports.clear();

        c.end (h);
        h.deliver();
        EXPECT_EQ (h.countReports (c.row), 1) << h.reports.joinIntoString (" | ");
        EXPECT_EQ (h.countReports ("Load current patch fail!") + h.countReports ("Load all fail!"), 1)
            << h.reports.joinIntoString (" | ");
        EXPECT_TRUE (h.events.contains ("load-all ended without the current patch")) << h.events.joinIntoString (" | ");
        EXPECT_FALSE (h.load.loadAllRunning());
        EXPECT_FALSE (h.load.loadRunning());
        EXPECT_EQ (h.timers.count (TIMER_CURRENT_PATCH), 0u);

        // Nothing ends twice: a later abandon, or the next load's start, lists nothing more.
        h.reports.clear();
        h.load.abandonPendingRequests();
        EXPECT_TRUE (h.reports.isEmpty()) << h.reports.joinIntoString (" | ");
    }
}

TEST (LoadAllEnd, ACurrentPatchThatArrivedBeforeItsTimeOutIsShownNotFailed)
{
    VirtualSynth synth;
    DeviceSequenceTestHost h { synth };
    synth.holdReplies (true);
    h.load.start();
    h.releaseUntilAsked ("current");
    ASSERT_EQ (synth.countReceived (Request::currentPatch), 1);

    // The answer is handled, its verdict still queued, when the time-out fires.
    synth.holdReplies (false);
    synth.releaseHeld();
    h.fireTimer (TIMER_CURRENT_PATCH);
    h.deliver();
    EXPECT_EQ (h.countReports ("Change patch OK."), 1) << h.reports.joinIntoString (" | ");
    EXPECT_EQ (h.countReports ("Load current patch fail!"), 0) << h.reports.joinIntoString (" | ");
    EXPECT_TRUE (h.events.contains ("load-all ended"));
    EXPECT_FALSE (h.events.contains ("load-all ended without the current patch"));
    EXPECT_FALSE (h.load.loadAllRunning());
}
} // namespace

namespace
{
/** The turns of a whole load-all on a device that answers at once (each
    message the device sends and each call the sequence defers is one), but
    most of those of its 512 patches, each alike: one in 97 of them. */
std::vector<int> turnsOfAWholeLoadAll()
{
    VirtualSynth synth;
    DeviceSequenceTestHost h { synth };
    h.load.start();
    std::vector<int> turns;
    for (int turn = 0;; ++turn)
    {
        const int patchesAsked = synth.countReceived (VirtualSynth::Request::patch);
        const bool taken = patchesAsked < 3 || patchesAsked > 510 || turn % 97 == 0;
        if (h.deliverOne() == DeviceSequenceTestHost::Delivered::nothing)
            return turns; // the load is over
        if (taken)
            turns.push_back (turn);
    }
}

TEST (LoadAllEnd, AnAbandonInAnyTurnListsOneRowAndAsksNothingMore)
{
    struct Abandon
    {
        const char* name;
        std::function<void (DeviceSequenceTestHost&)> abandon;
    };
    const Abandon abandons[] = {
        { "a reconnection abandons it", [] (DeviceSequenceTestHost& h) { h.load.abandonPendingRequests(); } },
        { "an update takes the device", [] (DeviceSequenceTestHost& h) { h.load.endForUpdate(); } },
    };

    const auto turns = turnsOfAWholeLoadAll();
    ASSERT_GT (turns.back(), 600) << "the load-all runs its steps";
    for (const auto& a : abandons)
    {
        for (const int turn : turns)
        {
            SCOPED_TRACE (std::string (a.name) + " after turn " + std::to_string (turn));
            VirtualSynth synth;
            DeviceSequenceTestHost h { synth };
            h.load.start();
            for (int t = 0; t < turn; ++t)
                ASSERT_NE (h.deliverOne(), DeviceSequenceTestHost::Delivered::nothing);
            ASSERT_TRUE (h.load.loadAllRunning());
            h.reports.clear();
            h.events.clear();

            a.abandon (h);
            const auto requestsBefore = synth.requestLog();
            h.deliver();

            EXPECT_EQ (h.countReports ("Load all fail!") + h.countReports ("Load current patch fail!"), 1)
                << h.reports.joinIntoString (" | ");
            EXPECT_EQ (synth.requestLog(), requestsBefore) << "the abandoned load asked on";
            EXPECT_EQ (std::count (h.events.begin(), h.events.end(), "load-all ended without the current patch"), 1)
                << h.events.joinIntoString (" | ");
            EXPECT_FALSE (h.load.loadAllRunning());
            for (const int timerId : { TIMER_VERSION, TIMER_MACRO, TIMER_GLOBAL, TIMER_MIDI_CC, TIMER_HARDWARE, TIMER_CATEGORY,
                                       TIMER_PATCH, TIMER_CURRENT_PATCH })
                EXPECT_EQ (h.timers.count (timerId), 0u) << "timer " << timerId << " would ask on";
            if (::testing::Test::HasFailure())
                return;
        }
    }
}
} // namespace
