// The load sequence on its own, driven against the virtual synthesizer
// through its host interface: no editor, no window. Timers are fired by hand.

#include "support/DeviceSequenceTestHost.h"

#include "device/TimerIds.h"
#include "support/LoadRequestLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tolvek::test;

namespace
{
// True only when the load-all flag and every per-step pending flag are clear. After a load ends,
// gives up or is abandoned, this is how a test checks that no step still waits on an answer. It
// reads no timer and no request count; the tests check those on their own.
bool noStepWaits (const LoadSequence::State& s)
{
    return ! s.loadAllActive && ! s.versionPending && ! s.macroPending && ! s.globalPending && ! s.midiCcPending
           && ! s.hardwarePending && ! s.categoryPending && ! s.patchRequestPending;
}
} // namespace

// Each TEST_F gets a fresh synthesizer and a host driving the load sequence against it. Tests that
// loop over cases build their own device and host inside the loop, so no case inherits answers,
// faults or counts from the one before.
class LoadSequenceOnSynth : public ::testing::Test
{
protected:
    VirtualSynth synth;
    // Built from synth. Members are initialised in declaration order, so synth must stay declared
    // above host.
    DeviceSequenceTestHost host { synth };

    /** Starts the load-all sequence and lets the device answer. */
    void loadAll()
    {
        host.load.start();
        // Runs the queued device messages and deferred calls until none are left. The synthesizer
        // answers at once unless told to hold, so this one call carries the whole chain of steps
        // through to its end.
        host.deliver();
    }

    // Checks what a finished load-all must hold. It compares all 512 slots (bank × 128 + number,
    // banks 0 to 3), the init patch, and exactly four categories by name and members against the
    // synthesizer.
    void expectEverythingLoaded()
    {
        // ASSERT stops this helper at the first wrong slot, so one fault does not list hundreds of
        // failures. It returns only from the helper, and the calling test goes on.
        for (int slot = 0; slot < 512; ++slot)
            ASSERT_EQ (host.store[(size_t) slot], synth.patchInSlot (slot)) << "slot " << slot;
        EXPECT_EQ (host.initPatch, synth.initPatch);
        ASSERT_EQ (host.categories.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (host.categories[i].name, juce::String (synth.categories[i].name));
            // The synthesizer's members are copied into a std::vector<int32_t>, so both sides
            // compare as the same type.
            EXPECT_EQ (host.categories[i].members, std::vector<int32_t> (synth.categories[i].members.begin(),
                                                                         synth.categories[i].members.end()));
        }
    }
};

TEST_F (LoadSequenceOnSynth, AWholeLoadAsksForEachBlockOnceInOrderAndTakesEveryAnswer)
{
    // The host starts with one category of its own. The event log then shows it kept while the
    // load runs and replaced by the device's four once the categories are loaded.
    host.categories = { { "Mine", { 0x0001 } } };
    loadAll();

    // The exact order of every request the load-all sent, each block once. A repeat or a skipped
    // step makes the log differ.
    EXPECT_EQ (synth.requestLog(), wholeLoadRequestLog (4));
    expectEverythingLoaded();
    EXPECT_TRUE (noStepWaits (host.load.state()));
    // Each step's time-out must be cancelled when its answer is taken. One left behind would fire
    // later and ask a finished step again.
    EXPECT_TRUE (host.timers.empty()) << "a time-out outlived its answered step";

    // The device's current patch, asked for last, is shown as one it chose,
    // and with it the load-all ends.
    EXPECT_EQ (host.events.joinIntoString (" | "), "load all | version asked | categories kept | categories loaded, 0 selected"
                                                   " | categories shown | all patches, load all | init patch | device chose 0 0"
                                                   " | load-all ended");
    // Every block's row is the sequence's own.
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Get versions. | Load MACRO OK. | Load Global data OK. | Load MIDI CC OK."
                                                    " | Load HARDWARE OK. | Load CATEGORY OK! | Start to load all patches:"
                                                    " | Load all patches OK. | Load init patch OK. | Change patch OK.");
}

// Three timings of the serial number's answer. In time, both held answers are released together.
// Late, the macro request is already out when it comes. After a lost version, only the serial's
// answer is held.
TEST_F (LoadSequenceOnSynth, TheSerialNumberTakesItsPlaceInTheOrderOfTheAnswers)
{
    // The serial request is counted as out like every other and ended by
    // its answer, in time or late; a version request it answers after is
    // lost at once, not at its time-out.
    using K = RequestsOutAccount::Kind;
    struct Case
    {
        const char* name;
        bool versionLost;
        // When set, the version's answer is released alone and the load's next request goes out
        // before the serial's answer is let through.
        bool serialLate; // held until the next step's request went out
    };
    for (const auto& c : { Case { "in its place", false, false }, Case { "late", false, true }, Case { "after a lost version", true, false } })
    {
        SCOPED_TRACE (c.name);
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        // The version request goes unanswered once. The load then waits on its time-out, while the
        // serial request beside it is still answered.
        if (c.versionLost)
            device.staySilentOn (VirtualSynth::Request::version, -1, 1);
        // With replies held, the device records each request but keeps its answer until a release
        // call. That lets the test choose the order in which answers arrive.
        device.holdReplies (true);
        h.load.start();
        h.deliver();
        // start sends the version and serial requests together, and each is counted as out until
        // something ends it.
        EXPECT_EQ (h.load.requestsOut().requestsOut (K::version), 1);
        EXPECT_EQ (h.load.requestsOut().requestsOut (K::serial), 1) << "not counted as out";

        if (c.serialLate)
        {
            // Releases the first held answer only, the version's. The sequence then asks for the
            // macro block while the serial request is still out.
            device.releaseHeldAnswer(); // the version only: the load asks for the macro block
            h.deliver();
            EXPECT_EQ (h.load.requestsOut().requestsOut (K::macro), 1);
            EXPECT_EQ (h.load.requestsOut().requestsOut (K::serial), 1);
            device.releaseHeldAnswer();
        }
        else
        {
            // Releases the answers held at this point: two when both were answered, one when the
            // version was silenced.
            device.releaseHeld (c.versionLost ? 1 : 2); // the answers to the two requests, at once
        }
        h.deliver();
        ASSERT_TRUE (h.serialNumber.has_value());
        EXPECT_EQ (*h.serialNumber, device.serial);
        EXPECT_EQ (h.load.requestsOut().requestsOut (K::serial), 0) << "its answer did not end it";
        // In the lost-version case no version answer ever came. The serial's answer, arriving
        // after it, is what drops the version from the count here, before its time-out fires.
        EXPECT_EQ (h.load.requestsOut().requestsOut (K::version), 0) << "a version request answered or lost before it is still out";

        device.holdReplies (false);
        device.releaseHeld();
        h.deliver();
        // The lost version still leaves the load-all waiting on its step. Firing its timer asks
        // again, and that answer lets the rest of the load run to the init patch.
        if (c.versionLost)
        {
            h.fireTimer (TIMER_VERSION);
            h.deliver();
        }
        EXPECT_TRUE (noStepWaits (h.load.state()));
        EXPECT_TRUE (h.reports.contains ("Load init patch OK.")) << h.reports.joinIntoString (" | ");
        EXPECT_EQ (h.countReports ("fail"), 0) << h.reports.joinIntoString (" | ");
        EXPECT_EQ (h.load.requestsOut().requestsOut (K::serial), 0);
    }
}

TEST_F (LoadSequenceOnSynth, ASerialNumberLaterThanAWholeLoadTakesNoLaterRequestsAnswer)
{
    // The device is slow, not gone: the serial number and the macro block
    // come only after the load gave up and the next one asked again. The
    // old serial number answers its own request, so the macro requests
    // still out keep their place, and none of their old answers, from
    // before the change, is shown.
    synth.fillWithTestContent();
    synth.macro[21] = 17;
    synth.holdReplies (true);
    host.load.start();
    host.deliver();
    // The version's answer lets the load ask for the macro block. That answer and every later one
    // stay held, so the device looks slow rather than gone.
    synth.releaseHeldAnswer(); // the version only: the load asks for the macro block
    host.deliver();
    ASSERT_TRUE (host.load.state().macroPending);
    // Six firings: each of the first five asks for the macro block again, and the sixth ends the
    // load-all with its failure row. The six macro answers all stay held.
    for (int i = 0; i < 6; ++i)
    {
        host.fireTimer (TIMER_MACRO);
        host.deliver();
    }
    ASSERT_EQ (host.reports.strings.getLast(), "Load all fail!");

    // The change reaches the device after all six old macro answers were produced, so none of them
    // carries 33.
    host.sendSysEx (sysex::buildMacroChange (21, 33));
    host.reports.clear();
    // The next load asks anew while the old serial and macro answers are still held. Releasing
    // everything at once then mixes old answers with the new load's.
    host.load.start();
    host.deliver();
    synth.holdReplies (false);
    synth.releaseHeld();
    host.deliver();

    EXPECT_EQ (host.macroValues[21], 33) << "an answer from before the change was applied";
    EXPECT_EQ (host.countReports ("Load MACRO OK."), 1) << host.reports.joinIntoString (" | ");
    EXPECT_TRUE (host.reports.contains ("Load init patch OK.")) << host.reports.joinIntoString (" | ");
    ASSERT_TRUE (host.serialNumber.has_value());
    EXPECT_EQ (*host.serialNumber, synth.serial);
    // The old serial answer ended its own request, so nothing of the serial kind stays counted as
    // out after the mix.
    EXPECT_EQ (host.load.requestsOut().requestsOut (RequestsOutAccount::Kind::serial), 0);
}

// Silences version, serial and macro. Each load-all then ends at its version step after six
// requests, each sent with a serial request beside it.
TEST_F (LoadSequenceOnSynth, ASilentDeviceLeavesNoPileOfSerialRequestsBehind)
{
    // Three load-alls ask in vain, each with six version requests and a
    // serial request beside each; the device then answers the next load.
    for (auto kind : { VirtualSynth::Request::version, VirtualSynth::Request::serial, VirtualSynth::Request::macro })
        synth.staySilent (kind);
    for (int load = 0; load < 3; ++load)
    {
        host.load.start();
        host.deliver();
        // By the time the macro timer fires, the load has already ended at the version. These
        // firings only show that nothing left over asks again.
        for (int timer : { TIMER_VERSION, TIMER_MACRO })
            for (int i = 0; i < 6; ++i)
            {
                host.fireTimer (timer);
                host.deliver();
            }
        ASSERT_EQ (host.reports.strings.getLast(), "Load all fail!");
        // The serial count stays within one load's requests: the six of a given-up load are not
        // carried into the next. Without that, the count would grow by six with each silent load.
        EXPECT_LE (host.load.requestsOut().requestsOut (RequestsOutAccount::Kind::serial), LoadSequence::maxRetries + 1)
            << "after load " << load + 1;
    }
    // 18 = three load-alls × six serial requests, one beside each version request.
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::serial), 18);

    // With the faults cleared the same host loads to its end. A serial number is taken and no
    // serial request stays counted, so the three failed loads left nothing behind.
    synth.clearFaults();
    host.reports.clear();
    host.load.start();
    host.deliver();
    EXPECT_TRUE (host.reports.contains ("Load init patch OK.")) << host.reports.joinIntoString (" | ");
    ASSERT_TRUE (host.serialNumber.has_value());
    EXPECT_EQ (host.load.requestsOut().requestsOut (RequestsOutAccount::Kind::serial), 0);
}

// Each case spoils one answer within the load-all, then fires that step's timer until the load
// ends. Every repeat must ask the same request again and list the case's row.
TEST_F (LoadSequenceOnSynth, ARequestWithoutAGoodAnswerIsAskedAgainWhenItsTimerFires)
{
    struct Case
    {
        const char* name;
        std::function<void (VirtualSynth&)> spoil;
        int timerId;
        // The time-out the step's timer is expected to be set to. The tests expect 2000 ms for a
        // silent patch or later category, 500 ms after a corrupt answer, and 3000 ms for the first
        // category.
        int timeoutMs;
        const char* report; // listed before each repeat
        std::string request;
    };
    const Case cases[] = {
        { "silent patch", [] (VirtualSynth& s) { s.staySilentOn (VirtualSynth::Request::patch, 1 * 128 + 5, 2); },
          TIMER_PATCH, 2000, "Load fail! retry...", "patch 1 5" },
        { "corrupt patch", [] (VirtualSynth& s) { s.injectFault (VirtualSynth::Request::patch, 1 * 128 + 5, VirtualSynth::Fault::corruptChecksum); },
          TIMER_PATCH, 500, "Load fail! retry...", "patch 1 5" },
        { "silent category", [] (VirtualSynth& s) { s.staySilentOn (VirtualSynth::Request::category, 2, 2); },
          TIMER_CATEGORY, 2000, "Load CATEGORY fail!", "cat 2" },
        { "silent first category", [] (VirtualSynth& s) { s.staySilentOn (VirtualSynth::Request::category, 0, 1); },
          TIMER_CATEGORY, 3000, "Load CATEGORY fail!", "cat 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        c.spoil (device);

        h.load.start();
        h.deliver();

        int repeats = 0;
        // Fires while the load-all still runs, capped at five. The cap ends the loop if the load
        // never finishes; the checks below then fail instead of the test hanging.
        for (; h.load.state().loadAllActive && repeats < 5; ++repeats)
        {
            ASSERT_EQ (h.timers.count (c.timerId), 1u);
            EXPECT_EQ (h.timers.at (c.timerId), c.timeoutMs);
            h.fireTimer (c.timerId);
            h.deliver();
        }

        const auto log = device.requestLog();
        const auto asked = std::count (log.begin(), log.end(), c.request);
        // The request counts once when first sent and once for each repeat. Example: silent twice
        // gives two repeats and three requests.
        EXPECT_EQ (asked, repeats + 1);
        EXPECT_EQ (h.countReports (c.report), repeats);
        EXPECT_GE (repeats, 1);
        EXPECT_TRUE (h.reports.contains ("Load init patch OK."));
        EXPECT_TRUE (noStepWaits (h.load.state()));
        // The spoiled slot ends up with the device's patch, so the repeat's answer was stored
        // where it was asked for.
        EXPECT_EQ (h.store[1 * 128 + 5], device.patchInSlot (1 * 128 + 5));
        EXPECT_EQ (h.categories.size(), 4u);
        EXPECT_TRUE (h.timers.empty());
    }
}

TEST_F (LoadSequenceOnSynth, AStepThatNeverAnswersEndsTheLoadAfterFiveRepeatsAndHandsOverToTheWatchdog)
{
    // Two categories of the host's own. They must be back in place once the failed load gives up.
    host.categories = { { "Kept", { 0x0102 } }, { "Also kept", {} } };
    synth.staySilent (VirtualSynth::Request::category);

    host.load.start();
    host.deliver();
    // Six firings of a silent step: five repeats, each listing its category row, then the load-all
    // gives up. That matches the six requests and five rows checked below.
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE (host.load.state().categoryPending);
        host.fireTimer (TIMER_CATEGORY);
        host.deliver();
    }

    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::category), 6);
    EXPECT_EQ (host.countReports ("Load CATEGORY fail!"), 5);
    EXPECT_EQ (host.reports.strings.getLast(), "Load all fail!");
    EXPECT_TRUE (noStepWaits (host.load.state()));
    // After giving up, only the watchdog's timer is left, at 1000 ms. Every step timer is gone.
    EXPECT_EQ (host.timers, (std::map<int, int> { { TIMER_WATCHDOG, 1000 } }));
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::patch), 0);

    // What the manager held before the load is back.
    ASSERT_EQ (host.categories.size(), 2u);
    EXPECT_EQ (host.categories[0].name, "Kept");
    EXPECT_TRUE (host.events.contains ("categories restored"));
    // Patches were never asked for, so the pages are not told any slots are missing.
    EXPECT_FALSE (host.events.contains ("slots missing"));
}

// The faulty answer puts an unasked patch where patch 0 7 is awaited. Every slot still matches the
// device afterwards, so the unasked dump was not stored in slot 7 and that slot's own answer was
// still taken.
TEST_F (LoadSequenceOnSynth, AnUnaskedPatchDuringTheLoadIsNotStoredInTheSlotAskedFor)
{
    host.load.start();
    // The user picks a patch on the device while patch 0 7 is awaited.
    synth.injectFault (VirtualSynth::Request::patch, 7, VirtualSynth::Fault::unasked);
    host.deliver();

    expectEverythingLoaded();
    EXPECT_TRUE (noStepWaits (host.load.state()));
}

TEST_F (LoadSequenceOnSynth, LoadsOfOnePatchOrOneBankEndWithoutTheRestOfTheSequence)
{
    // A first argument of 0 loads one patch, here bank 2, patch 9. A first argument of 1 loads a
    // whole bank: bank 3 gives 128 requests, numbers 0 to 127.
    host.load.loadPatches (0, 2, 9);
    host.deliver();
    host.load.loadPatches (1, 3, 0);
    host.deliver();

    std::vector<std::string> expected { "patch 2 9" };
    for (int n = 0; n < 128; ++n)
        expected.push_back ("patch 3 " + std::to_string (n));
    EXPECT_EQ (synth.requestLog(), expected);
    EXPECT_EQ (host.store[2 * 128 + 9], synth.patchInSlot (2 * 128 + 9));
    EXPECT_EQ (host.store[3 * 128 + 127], synth.patchInSlot (3 * 128 + 127));
    // A single patch is also put in the edit buffer and shown; a bank only reports its number.
    // Neither runs the other load-all steps.
    EXPECT_EQ (host.events.joinIntoString (" | "), "store completed | edit 2 9 | show 2 9 | store completed | bank 3");
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Load patch OK. | Load bank patches OK.");
    EXPECT_TRUE (host.timers.empty());

    // With the host not connected, the load is refused at once with its row and sends nothing. The
    // request log keeps its length.
    host.connected = false;
    host.load.loadPatches (2, 0, 0);
    EXPECT_EQ (host.reports.strings.getLast(), "Load patch fail! Device not connected.");
    EXPECT_EQ (synth.requestLog().size(), expected.size());
}

TEST_F (LoadSequenceOnSynth, ASpoiledBlockIsAskedForAgainDuringTheLoadButEndsALoadAPageAskedFor)
{
    // Asked for alone (the "MACRO" page): the spoiled answer is the end of it.
    synth.corruptNext (VirtualSynth::Request::macro);
    // A page's macro load takes a spoiled answer as its end: no repeat and no timer, after one
    // request.
    host.load.loadMacro();
    host.deliver();
    EXPECT_FALSE (host.load.isWaiting (TIMER_MACRO));
    EXPECT_TRUE (host.timers.empty());
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::macro), 1);

    // During the load-all sequence the step waits on, under the short time-out.
    synth.corruptNext (VirtualSynth::Request::macro);
    host.load.start();
    host.deliver();
    // Within the load-all, the same spoiled answer keeps the step waiting under a 500 ms time-out,
    // and the global step is not asked for yet.
    EXPECT_TRUE (host.load.isWaiting (TIMER_MACRO));
    EXPECT_EQ (host.timers, (std::map<int, int> { { TIMER_MACRO, 500 } }));
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::global), 0);

    host.fireTimer (TIMER_MACRO);
    host.deliver();
    // Three macro requests in all: one from the page's load, and the load-all's first and its
    // repeat.
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::macro), 3);
    expectEverythingLoaded();
    EXPECT_TRUE (noStepWaits (host.load.state()));
}

TEST_F (LoadSequenceOnSynth, TheHardwareAloneIsTimedFromItsFirstRequestAndASilentDeviceEndsInItsFailureRow)
{
    synth.fillWithTestContent();
    host.load.loadHardware();
    host.deliver();
    // A hardware load asks for touch curves 0 to 4 as hw 0 to hw 4, then the values as hw 5, one
    // after another.
    EXPECT_EQ (synth.requestLog(), (std::vector<std::string> { "hw 0", "hw 1", "hw 2", "hw 3", "hw 4", "hw 5" }));
    EXPECT_EQ (host.reports, juce::StringArray ("Load HARDWARE OK."));
    EXPECT_EQ (host.loaded.joinIntoString (" | "), "touch curve 0 | touch curve 1 | touch curve 2 | touch curve 3 | touch curve 4");
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_TRUE (host.timers.empty());

    // Silent from the first request on: asked five times more, then given up alone.
    synth.clearReceived();
    host.reports.clear();
    synth.staySilent (VirtualSynth::Request::hardware);
    host.load.loadHardware();
    host.deliver();
    // Each of the six firings finds the timer reset to 3000 ms. The device is silent from hw 0, so
    // hw 0 is asked six times and each firing lists a failure row.
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_EQ (host.timers, (std::map<int, int> { { TIMER_HARDWARE, 3000 } })) << i;
        host.fireTimer (TIMER_HARDWARE);
        host.deliver();
    }
    EXPECT_EQ (synth.requestLog(), std::vector<std::string> (6, "hw 0"));
    EXPECT_EQ (host.countReports ("Load HARDWARE fail!"), 6);
    EXPECT_EQ (host.reports.size(), 6);
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_TRUE (host.timers.empty()) << "no reconnection: the device is there";

    // A curve that stays away half-way ends alike, after its own repeats.
    synth.clearFaults();
    host.reports.clear();
    // Curve 3 stays silent six times, so its repeats run out mid-load. The loop fires until the
    // step stops waiting, and no OK row is listed.
    synth.staySilentOn (VirtualSynth::Request::hardware, 3, 6);
    host.load.loadHardware();
    host.deliver();
    while (host.load.isWaiting (TIMER_HARDWARE))
    {
        host.fireTimer (TIMER_HARDWARE);
        host.deliver();
    }
    EXPECT_EQ (host.countReports ("Load HARDWARE fail!"), 6);
    EXPECT_EQ (host.countReports ("Load HARDWARE OK."), 0);
    EXPECT_TRUE (host.timers.empty());
}

TEST_F (LoadSequenceOnSynth, TheMacroBlockAPageAsksForIsTimedAndALostAnswerNeitherLocksTheLoadNorReconnects)
{
    // One answer lost: asked again after the step's time-out, and taken.
    synth.fillWithTestContent();
    // Silent for one macro request only. The 3000 ms time-out asks again, listing "Load MACRO
    // fail" (no exclamation mark), and the second answer is taken.
    synth.staySilent (VirtualSynth::Request::macro, 1);
    host.load.loadMacro();
    host.deliver();
    EXPECT_EQ (host.timers, (std::map<int, int> { { TIMER_MACRO, 3000 } }));
    host.fireTimer (TIMER_MACRO);
    host.deliver();
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::macro), 2);
    EXPECT_EQ (host.reports, juce::StringArray ({ "Load MACRO fail", "Load MACRO OK." }));
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_TRUE (host.timers.empty());

    // A silent device: five repeats, then the load gives up alone.
    synth.clearReceived();
    host.reports.clear();
    synth.staySilent (VirtualSynth::Request::macro);
    host.load.loadMacro();
    host.deliver();
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_EQ (host.timers, (std::map<int, int> { { TIMER_MACRO, 3000 } })) << i;
        host.fireTimer (TIMER_MACRO);
        host.deliver();
    }
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::macro), 6);
    EXPECT_EQ (host.reports, juce::StringArray ({ "Load MACRO fail", "Load MACRO fail", "Load MACRO fail", "Load MACRO fail",
                                                  "Load MACRO fail", "Load MACRO fail" }));
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_TRUE (host.timers.empty()) << "no reconnection: the device is there";

    // The next press is not refused as beside a running load, and it counts its repeats afresh.
    synth.clearFaults();
    host.reports.clear();
    // Five silent answers, one fewer than a give-up takes. The load ends OK only if the repeat
    // count started at zero with this press, not where the last load left it.
    synth.staySilent (VirtualSynth::Request::macro, 5);
    host.load.loadMacro();
    host.deliver();
    // Loops while the step waits and its timer is set, so the loop ends once the answer is taken.
    while (host.load.isWaiting (TIMER_MACRO) && host.timers.count (TIMER_MACRO) != 0)
    {
        host.fireTimer (TIMER_MACRO);
        host.deliver();
    }
    EXPECT_EQ (host.reports.strings.getLast(), "Load MACRO OK.");
    EXPECT_EQ (host.countReports ("Load MACRO fail"), 5);
}

TEST_F (LoadSequenceOnSynth, TheGlobalBlocksAPageAsksForAreTimedAndASilentDeviceIsReportedWithoutReconnecting)
{
    // Both go out at once, the map first, each under its own time-out.
    synth.staySilent (VirtualSynth::Request::midiCc);
    synth.staySilent (VirtualSynth::Request::global);
    host.load.loadGlobal();
    host.deliver();
    EXPECT_EQ (synth.requestLog(), (std::vector<std::string> { "midicc", "global" }));
    EXPECT_EQ (host.timers, (std::map<int, int> { { TIMER_MIDI_CC, 3000 }, { TIMER_GLOBAL, 3000 } }));

    // Each step repeats five times on its own count, then gives up with its row.
    for (int round = 0; round < 6; ++round)
    {
        // Both timers fire each round before one deliver, so the two steps repeat side by side and
        // each counts its own repeats. Each lists six rows, and no load-all failure is listed.
        for (int timer : { TIMER_MIDI_CC, TIMER_GLOBAL })
        {
            ASSERT_TRUE (host.load.isWaiting (timer)) << round;
            host.fireTimer (timer);
        }
        host.deliver();
    }
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::midiCc), 6);
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::global), 6);
    EXPECT_EQ (host.countReports ("Load MIDI CC fail!"), 6);
    EXPECT_EQ (host.countReports ("Load GLOBAL fail!"), 6);
    EXPECT_FALSE (host.reports.contains ("Load all fail!"));
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_TRUE (host.timers.empty()) << "nothing reconnects";
}

TEST_F (LoadSequenceOnSynth, ASpoiledGlobalBlockIsAskedForAgainAndAWholeOneEndsItsTimeOut)
{
    // A spoiled global answer lists "Global data error." and is asked again after 500 ms. The MIDI
    // CC map before it was already taken.
    synth.corruptNext (VirtualSynth::Request::global);
    host.load.loadGlobal();
    host.deliver();
    EXPECT_TRUE (host.reports.contains ("Load MIDI CC OK."));
    EXPECT_TRUE (host.reports.contains ("Global data error."));
    EXPECT_EQ (host.timers, (std::map<int, int> { { TIMER_GLOBAL, 500 } }));

    host.fireTimer (TIMER_GLOBAL);
    host.deliver();
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::global), 2);
    EXPECT_TRUE (host.reports.contains ("Load Global data OK."));
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_TRUE (host.timers.empty());
    // The page's global load ends with its block and does not go on to hardware as the load-all
    // would.
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::hardware), 0) << "the rest of the load does not follow";
}

TEST_F (LoadSequenceOnSynth, AnAnswerAChangeOvertookIsNotAppliedAndItsValuesAreAskedForAgain)
{
    struct Case
    {
        const char* name;
        std::function<void()> start;
        // Once this request appears in the log, the device's answer to it is held. The change then
        // goes out while that answer is on its way.
        std::string awaited; // the request whose answer is on its way when the change goes out
        sysex::Bytes change;
        std::function<bool()> loadedTheChange;
        const char* row;
    };
    // Touch curve values 0, 0, 1, 1, 2…: each entry is half its index, rounded down. It is a curve
    // the test can compare in full.
    std::array<int, sysex::kTouchCurveValues> ramp {};
    for (int x = 0; x < sysex::kTouchCurveValues; ++x)
        ramp[(size_t) x] = x / 2;
    const Case cases[] = {
        { "the page's macro load", [this] { host.load.loadMacro(); }, "macro", sysex::buildMacroChange (21, 33),
          [this] { return host.macroValues[21] == 33; }, "Load MACRO OK." },
        { "the load-all's macro step", [this] { host.load.start(); }, "macro", sysex::buildMacroChange (21, 33),
          [this] { return host.macroValues[21] == 33; }, "Load MACRO OK." },
        { "the page's global load, its MIDI CC map", [this] { host.load.loadGlobal(); }, "midicc", sysex::buildCcMapChange (1, 40),
          [this] { return host.ccMap[1] == 40; }, "Load MIDI CC OK." },
        { "the load-all's global step", [this] { host.load.start(); }, "global", sysex::buildGlobalChange (10, 66),
          [this] { return host.globalValues[10] == 66; }, "Load Global data OK." },
        { "the page's hardware load, touch curve 2", [this] { host.load.loadHardware(); }, "hw 2",
          sysex::buildTouchCurveDump (2, ramp), [&] { return host.touchCurves[2] == ramp; }, "Load HARDWARE OK." },
        { "the page's hardware load, its values", [this] { host.load.loadHardware(); }, "hw 5",
          sysex::buildHardwareChange (2, 40), [this] { return synth.hardwareValues[2][1] == 40; }, "Load HARDWARE OK." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        synth.fillWithTestContent();
        synth.clearReceived();
        host.reports.clear();
        // Cleared so the hw 5 case can count how often key 2's value reached the host in this case
        // alone.
        host.hardwareValues.clear();

        synth.holdReplies (true);
        c.start();
        const auto asked = [&] {
            const auto log = synth.requestLog();
            return std::count (log.begin(), log.end(), c.awaited);
        };
        // Releases held answers until the awaited request has gone out; that request's own answer
        // stays held.
        host.releaseUntilAsked (c.awaited, 100);
        ASSERT_EQ (asked(), 1);
        ASSERT_GT (synth.heldCount(), 0);
        // The change is sent while the answer to the awaited request still holds the old values.
        host.sendSysEx (c.change);
        synth.holdReplies (false);
        synth.releaseHeld();
        host.deliver();

        // The overtaken answer is not applied, and the values are asked for a second time. The
        // second answer carries the change.
        EXPECT_EQ (asked(), 2) << "the values were not asked for again";
        EXPECT_TRUE (c.loadedTheChange());
        EXPECT_EQ (host.countReports (c.row), 1) << host.reports.joinIntoString (" | ");
        EXPECT_FALSE (host.reports.joinIntoString (" | ").contains ("fail"));
        EXPECT_TRUE (noStepWaits (host.load.state()));
        EXPECT_TRUE (host.timers.empty());
        if (c.awaited == "hw 5")
        {
            // Key 2's value must reach the host once, from the repeat's answer. A second count
            // would mean the overtaken answer's noise floor was shown too.
            EXPECT_EQ (std::count (host.hardwareValues.begin(), host.hardwareValues.end(), 2), 1)
                << "the overtaken answer's noise floor was shown";
        }
    }
}

TEST_F (LoadSequenceOnSynth, AChangeThePagesShowBeforeTheVerdictCountsThoughItGoesOutAfterIt)
{
    // The answer is handled; a turn later the page shows the user's change,
    // whose control reports it from the queue after the verdict.
    struct Case
    {
        const char* name;
        std::function<void()> start;
        std::string awaited;
        std::function<void()> show;
        sysex::Bytes change;
        std::function<bool()> shownAndHeld;
        const char* row;
    };
    std::array<int, sysex::kTouchCurveValues> ramp {};
    for (int x = 0; x < sysex::kTouchCurveValues; ++x)
        ramp[(size_t) x] = x / 2;
    const auto noiseFloor40 = sysex::buildHardwareChange (2, 40);
    // The pair the page shows for a noise floor of 40, parsed from the same message that sends the
    // change. It is used both to set and to check what key 2 shows.
    const auto shown40 = *devicevalues::shownHardwareValue (*sysex::parseHardwareChange (noiseFloor40.data(), (int) noiseFloor40.size()));
    const Case cases[] = {
        { "the page's macro load", [this] { host.load.loadMacro(); }, "macro", [this] { host.macroValues[21] = 33; },
          sysex::buildMacroChange (21, 33), [this] { return host.macroValues[21] == 33 && synth.macro[21] == 33; }, "Load MACRO OK." },
        { "the load-all's macro step", [this] { host.load.start(); }, "macro", [this] { host.macroValues[21] = 33; },
          sysex::buildMacroChange (21, 33), [this] { return host.macroValues[21] == 33 && synth.macro[21] == 33; }, "Load MACRO OK." },
        { "the page's global load, its global block", [this] { host.load.loadGlobal(); }, "global", [this] { host.globalValues[10] = 66; },
          sysex::buildGlobalChange (10, 66), [this] { return host.globalValues[10] == 66 && synth.global[10] == 66; },
          "Load Global data OK." },
        { "the page's hardware load, touch curve 2", [this] { host.load.loadHardware(); }, "hw 2",
          [&] { host.touchCurves[2] = ramp; }, sysex::buildTouchCurveDump (2, ramp), [&] { return host.touchCurves[2] == ramp; },
          "Load HARDWARE OK." },
        { "the page's hardware load, its values", [this] { host.load.loadHardware(); }, "hw 5",
          [&] { host.hardwareShown[2] = { shown40.first, shown40.second }; }, noiseFloor40,
          [&] { return host.hardwareShown[2] == std::pair<int, int> { shown40.first, shown40.second } && synth.hardwareValues[2][1] == 40; },
          "Load HARDWARE OK." },
        { "the load-all's current patch", [this] { host.load.start(); }, "current", [this] { host.shownPatch[P_GLIDE_TIME] = 108; },
          sysex::buildParamChange (P_GLIDE_TIME, 108),
          [this] { return host.shownPatch[P_GLIDE_TIME] == 108 && synth.editBuffer[P_GLIDE_TIME] == 108; }, "Change patch OK." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        synth.fillWithTestContent();
        synth.clearReceived();
        host.reports.clear();
        host.macroValues = {};
        host.globalValues = {};
        host.touchCurves.clear();
        host.hardwareShown.clear();
        host.shownPatch = {};

        synth.holdReplies (true);
        c.start();
        const auto asked = [&] {
            const auto log = synth.requestLog();
            return std::count (log.begin(), log.end(), c.awaited);
        };
        host.releaseUntilAsked (c.awaited);
        ASSERT_EQ (asked(), 1);
        synth.holdReplies (false);
        synth.releaseHeld();
        // Nested deferred calls: the verdict on the answer comes first, two turns later the page
        // shows the change, and a turn after that the change goes out. A change shown before the
        // verdict, though sent after it, must still win.
        host.callAfterQueuedMessages ([&] {
            host.callAfterQueuedMessages ([&] {
                c.show();
                host.callAfterQueuedMessages ([&] { host.sendSysEx (c.change); });
            });
        });
        host.deliver();

        EXPECT_TRUE (c.shownAndHeld()) << "the answer from before the change was applied over it";
        // Three requests: the first, one more at the verdict since the page showed a change, and
        // one more once the change went out.
        EXPECT_EQ (asked(), 3) << "asked again at the verdict, and again once the change went out";
        EXPECT_EQ (host.countReports (c.row), 1) << host.reports.joinIntoString (" | ");
        EXPECT_FALSE (host.reports.joinIntoString (" | ").contains ("fail"));
        EXPECT_TRUE (noStepWaits (host.load.state()));
    }
}

TEST_F (LoadSequenceOnSynth, AChangeOvertakesOnlyWhatIsOutAndLostAnswersCostTheNextLoadNothing)
{
    // Not asked for yet, or answered already: nothing is asked twice.
    synth.fillWithTestContent();
    // A change made before the load asks, and one after its answer was taken, overtake nothing.
    // Each block is asked for once, and the second change (34) is not loaded.
    host.sendSysEx (sysex::buildMacroChange (21, 33));
    host.load.loadMacro();
    host.deliver();
    host.sendSysEx (sysex::buildMacroChange (21, 34));
    host.load.loadGlobal();
    host.deliver();
    EXPECT_EQ (synth.requestLog(), (std::vector<std::string> { "macro", "midicc", "global" }));
    EXPECT_EQ (host.macroValues[21], 33);

    // A silent device: the change beside the given-up step costs the next load nothing.
    synth.clearReceived();
    host.reports.clear();
    // Silent for six requests, so this load gives up. The change sent during it must not cost the
    // next load an extra request: the seventh request is answered and shows 35.
    synth.staySilent (VirtualSynth::Request::macro, 6);
    host.load.loadMacro();
    host.deliver();
    host.sendSysEx (sysex::buildMacroChange (21, 35));
    for (int i = 0; i < 6; ++i)
    {
        host.fireTimer (TIMER_MACRO);
        host.deliver();
    }
    ASSERT_TRUE (noStepWaits (host.load.state()));
    host.load.loadMacro();
    host.deliver();
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::macro), 7);
    EXPECT_EQ (host.macroValues[21], 35);
    EXPECT_EQ (host.reports.strings.getLast(), "Load MACRO OK.");
}

TEST_F (LoadSequenceOnSynth, AnAnswerWithoutTheChangeIsNeverAppliedHoweverItComes)
{
    // The device sends the old macro block twice, or late after the page's
    // load gave up, and a change of it went out after it was asked for.
    struct Case
    {
        const char* name;
        bool repeated;
        bool gaveUp;
        int asked; // macro requests in all
    };
    // Repeated: the device sends the old block twice, so the first answer after the change asks
    // once more, two requests in all. Late: six held answers from the given-up load plus the next
    // load's request, seven in all.
    for (const auto& c : { Case { "repeated", true, false, 2 }, Case { "late after the load gave up", false, true, 7 } })
    {
        SCOPED_TRACE (c.name);
        synth.fillWithTestContent();
        synth.macro[21] = 17;
        synth.clearReceived();
        host.reports.clear();
        host.macroValues = {};

        // Without release every answer stays held, so all the old macro blocks arrive only after
        // the change, and the new load's answer comes last.
        if (c.repeated)
            synth.injectFault (VirtualSynth::Request::macro, -1, VirtualSynth::Fault::repeated);
        synth.holdReplies (true);
        host.load.loadMacro();
        host.deliver();
        if (c.gaveUp)
        {
            for (int i = 0; i < 6; ++i)
            {
                host.fireTimer (TIMER_MACRO);
                host.deliver();
            }
            ASSERT_TRUE (noStepWaits (host.load.state()));
        }
        host.sendSysEx (sysex::buildMacroChange (21, 33));
        if (c.gaveUp)
            host.load.loadMacro();
        synth.holdReplies (false);
        synth.releaseHeld();
        host.deliver();

        EXPECT_EQ (synth.countReceived (VirtualSynth::Request::macro), c.asked);
        EXPECT_EQ (host.macroValues[21], 33) << "an answer from before the change was applied";
        EXPECT_EQ (host.countReports ("Load MACRO OK."), 1);
        EXPECT_TRUE (noStepWaits (host.load.state()));
    }
}

TEST_F (LoadSequenceOnSynth, AValueTheDeviceSendsUnaskedIsShownOnceTheLoadHasItsAnswer)
{
    // The hardware values' first answer is lost; the repeat's ends the load.
    synth.fillWithTestContent();
    // Only the first values request (hw 5) goes unanswered. The timer's repeat ends the hardware
    // load with one OK row.
    synth.staySilentOn (VirtualSynth::Request::hardware, 5, 1);
    host.load.loadHardware();
    host.deliver();
    host.fireTimer (TIMER_HARDWARE);
    host.deliver();
    ASSERT_EQ (host.countReports ("Load HARDWARE OK."), 1);

    // A change, then the device reports the value changed on it.
    host.sendSysEx (sysex::buildHardwareChange (2, 40));
    host.hardwareShown.clear();
    // Sent by the device after the change and after the load's answer. It is shown as it stands,
    // since no load is waiting to judge it.
    synth.sendUnasked (VirtualSynth::hardwareValue (2, 0, 45));
    host.deliver();
    EXPECT_EQ (host.hardwareShown[2], (std::pair<int, int> { 0, 45 }));
}

/** Holds the device's answers from the hardware values' request on, once
    the hardware load has asked for them. */
void holdFromTheHardwareValues (VirtualSynth& synth, DeviceSequenceTestHost& host)
{
    synth.holdReplies (true);
    host.load.loadHardware();
    for (int i = 0; i < 200 && synth.requestLog().back() != "hw 5"; ++i)
    {
        synth.releaseHeld (1);
        host.deliver();
    }
    ASSERT_EQ (synth.requestLog().back(), "hw 5");
}

TEST_F (LoadSequenceOnSynth, AnOldHardwareAnswerCutShortShowsNothingOfTheChangeItLacks)
{
    synth.fillWithTestContent();
    holdFromTheHardwareValues (synth, host);
    host.sendSysEx (sysex::buildHardwareChange (2, 40));
    // The old answer, its last key record without its key fields.
    synth.dropHeld();
    synth.holdReplies (false);
    for (int k = 0; k < 16; ++k)
        synth.sendUnasked (VirtualSynth::hardwareValue (k, 0, k == 2 ? 5 : 1));
    for (int k = 16; k < sysex::kHardwareKeyLast; ++k)
        synth.sendUnasked (VirtualSynth::hardwareKey (k, synth.keyRecords[(size_t) (k - 16)]));
    synth.sendUnasked (VirtualSynth::hardwareValue (sysex::kHardwareKeyLast, 0, 0));
    host.deliver();
    // A cut-short old answer shows nothing of key 2, even though it carries a value for it.
    EXPECT_EQ (host.hardwareShown.count (2), 0u) << "the old noise floor was shown";

    // Its time-out asks again, and that answer holds the change.
    host.fireTimer (TIMER_HARDWARE);
    host.deliver();
    EXPECT_EQ (host.hardwareShown[2], (std::pair<int, int> { 0, 40 }));
    EXPECT_EQ (host.countReports ("Load HARDWARE OK."), 1);
    EXPECT_TRUE (noStepWaits (host.load.state()));
}

TEST_F (LoadSequenceOnSynth, ADeviceThatKeepsAnotherValueHasTheLastWordAfterThreeAsks)
{
    synth.fillWithTestContent();
    synth.hardwareValues[2] = { 0, 5 };
    holdFromTheHardwareValues (synth, host);
    host.sendSysEx (sysex::buildHardwareChange (2, 40));
    // The device stores 7 rather than the 40 sent. Each answer then disagrees with the change, and
    // only the ask limit ends the load.
    synth.hardwareValues[2] = { 0, 7 }; // the device takes the change its own way
    // One answer at a time: a device that never had the last word would
    // keep the load asking for ever.
    for (int i = 0; i < 20 && synth.heldCount() > 0; ++i)
    {
        synth.releaseHeldAnswer();
        host.deliver();
    }
    ASSERT_FALSE (host.load.isWaiting (TIMER_HARDWARE)) << "still asking after " << synth.countReceived (VirtualSynth::Request::hardware)
                                                        << " requests";

    // 9 = five curve requests, the first values request, and three more asks. After those the
    // device's 7 is shown.
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::hardware), 5 + 1 + 3) << "the five curves, then the values";
    EXPECT_EQ (host.hardwareShown[2], (std::pair<int, int> { 0, 7 }));
    EXPECT_EQ (host.countReports ("Load HARDWARE OK."), 1);
    EXPECT_TRUE (noStepWaits (host.load.state()));
}

TEST_F (LoadSequenceOnSynth, RequestsLostWithinAStepsOwnRepeatsCostOneTimeOutEachAndTheLoadEnds)
{
    // The MACRO page's load: the first requests go unanswered, box 1's Min
    // changes while the first is out, and the device does not end up with
    // the change (it was off, or keeps another value); from then on it
    // answers each request at once.
    for (int lost = 1; lost <= 3; ++lost)
        for (int kept : { 17, 20 })
        {
            SCOPED_TRACE (std::to_string (lost) + " lost, the device holding " + std::to_string (kept));
            VirtualSynth device;
            DeviceSequenceTestHost h { device };
            device.fillWithTestContent();
            // The first one to three macro requests go unanswered. The change goes out while the
            // first is still out, and the device then holds 17 or 20 rather than 33.
            device.staySilent (VirtualSynth::Request::macro, lost);
            device.holdReplies (true);
            h.load.loadMacro();
            h.deliver();
            h.sendSysEx (sysex::buildMacroChange (21, 33));
            device.macro[21] = kept;

            // Answers one at a time, time-outs only while none is on its way.
            for (int i = 0; i < 30 && h.load.isWaiting (TIMER_MACRO); ++i)
            {
                if (device.heldCount() > 0)
                    device.releaseHeldAnswer();
                else
                    h.fireTimer (TIMER_MACRO);
                h.deliver();
            }
            ASSERT_FALSE (h.load.isWaiting (TIMER_MACRO)) << "still waiting after " << device.countReceived (VirtualSynth::Request::macro)
                                                          << " requests";
            EXPECT_EQ (h.countReports ("Load MACRO fail"), lost) << h.reports.joinIntoString (" | ");
            EXPECT_EQ (h.countReports ("Load MACRO OK."), 1);
            // Each lost request costs one repeat. After that the device is asked the ask limit's
            // number of times before its value is taken over the change.
            EXPECT_EQ (device.countReceived (VirtualSynth::Request::macro), lost + RequestsOutAccount::asksBeforeTheDeviceWins)
                << "the lost ones, then the device asked until it had the last word";
            EXPECT_EQ (h.macroValues[21], kept);
            EXPECT_TRUE (h.timers.empty());
        }
}

TEST_F (LoadSequenceOnSynth, AnAnswerForAnotherSlotOrCategoryEndsTheRequestItAnswers)
{
    // The device answers in order: a dump of the neighbour in the place of
    // the one asked for ends that request, so no later answer is matched
    // to it, one request behind.
    struct Case
    {
        const char* name;
        VirtualSynth::Request kind;
        int arg;
        std::function<void (LoadSequence&)> start;
        RequestsOutAccount::Kind account;
    };
    const Case cases[] = {
        { "a patch", VirtualSynth::Request::patch, 5, [] (LoadSequence& l) { l.loadPatches (0, 0, 5); }, RequestsOutAccount::Kind::patch },
        { "a category", VirtualSynth::Request::category, 0, [] (LoadSequence& l) { l.loadCategories (0); },
          RequestsOutAccount::Kind::category },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        device.fillWithTestContent();
        device.injectFault (c.kind, c.arg, VirtualSynth::Fault::misfit);
        c.start (h.load);
        h.deliver();
        // Fires whichever timer is left, up to ten times. A misfit answer must still end its
        // request, so nothing loads afterwards and no request stays counted.
        for (int i = 0; i < 10 && ! h.timers.empty(); ++i)
        {
            h.fireTimer (h.timers.begin()->first);
            h.deliver();
        }
        EXPECT_FALSE (h.load.isLoading());
        EXPECT_EQ (h.load.requestsOut().requestsOut (c.account), 0) << "a request the device answered still counts as out";
    }
}

TEST_F (LoadSequenceOnSynth, APatchDumpAnswersTheOlderOfTheCurrentPatchsAndASlotsRequests)
{
    // The device plays slot 0/0 with an edit not saved on it; a load of
    // that slot starts while the request for the current patch is out.
    synth.fillWithTestContent();
    synth.choosePatchOnDevice (0, 0);
    host.deliver();
    // An unsaved edit in the device's edit buffer. Only the current patch's answer carries 99; the
    // stored slot 0 0 does not.
    synth.editBuffer[P_GLIDE_TIME] = 99;
    synth.holdReplies (true);
    // Both requests go out before any answer. The first patch dump back answers the older one, the
    // current patch, and the second answers slot 0 0.
    host.load.requestCurrentPatch();
    host.load.loadPatches (0, 0, 0);
    host.reports.clear();
    synth.holdReplies (false);
    synth.releaseHeld();
    host.deliver();

    EXPECT_EQ (host.reports, juce::StringArray ({ "Change patch OK.", "Load patch OK." }));
    // Slot 0 0 holds the saved patch, not the edit buffer's 99, so the slot's answer was not
    // swapped with the current patch's.
    EXPECT_EQ (host.store[0], synth.patches[0][0]) << "the slot took the current patch's answer";
    EXPECT_NE (synth.patches[0][0][P_GLIDE_TIME], 99);
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_EQ (host.load.requestsOut().requestsOut (RequestsOutAccount::Kind::patch), 0);
    EXPECT_EQ (host.load.requestsOut().requestsOut (RequestsOutAccount::Kind::currentPatch), 0);
}

TEST_F (LoadSequenceOnSynth, APatchRequestLostOnceCostsItsRepeatAndTheNextPatchDumpsAreTakenForTheirOwn)
{
    // The device plays 2/10 with an unsaved edit and leaves one patch
    // request unanswered: the step's time-out asks again, and every later
    // dump is taken for its own request, the current patch's too.
    struct Case
    {
        const char* name;
        // -1 runs the load-all; otherwise it is loadPatches' first argument, 0 for one patch and 1
        // for a bank.
        int scope; // -1: the load-all
        int lostSlot;
    };
    // Lost slots are bank × 128 + number; 4 × 128 is bank 4, the init patch.
    for (const auto& c : { Case { "the load-all at 1/5", -1, 1 * 128 + 5 }, Case { "the load-all at the init patch", -1, 4 * 128 },
                           Case { "the patch 0/0 alone", 0, 0 }, Case { "bank 0 at 0/5", 1, 5 } })
    {
        SCOPED_TRACE (c.name);
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        device.fillWithTestContent();
        device.choosePatchOnDevice (2, 10);
        h.deliver();
        device.editBuffer[P_GLIDE_TIME] = 99;
        h.reports.clear();

        device.staySilentOn (VirtualSynth::Request::patch, c.lostSlot, 1);
        if (c.scope < 0)
            h.load.start();
        else
            h.load.loadPatches (c.scope, 0, 0);
        h.deliver();
        // The lost request must leave a patch timer waiting; firing it asks again.
        ASSERT_TRUE (h.timers.count (TIMER_PATCH)) << "the lost request's step does not wait";
        h.fireTimer (TIMER_PATCH);
        h.deliver();
        EXPECT_FALSE (h.load.isLoading());
        EXPECT_EQ (h.countReports ("Load fail! retry..."), 1);

        if (c.scope < 0)
        {
            EXPECT_EQ (h.countReports ("Change patch OK."), 1) << "the current patch was not shown: " << h.reports.joinIntoString (" | ");
            // The current patch, asked for last, is stored in its slot 2 10 with the unsaved 99,
            // so that dump was matched to the current patch's request.
            EXPECT_EQ (h.store[(size_t) (2 * 128 + 10)][P_GLIDE_TIME], 99);
        }
        else
        {
            // A patch picked on the synthesizer at once is shown.
            h.reports.clear();
            // Outside the load-all no current patch is asked for. A pick on the device afterwards
            // must still be shown, so no patch request stays counted as out.
            device.choosePatchOnDevice (3, 1);
            h.deliver();
            EXPECT_EQ (h.countReports ("Change patch OK."), 1) << "the pick was not shown: " << h.reports.joinIntoString (" | ");
        }
        EXPECT_EQ (h.load.requestsOut().requestsOut (RequestsOutAccount::Kind::currentPatch), 0);
    }
}

TEST_F (LoadSequenceOnSynth, TheCurrentPatchAskedForAfterAPatchValueChangedIsTheOneShown)
{
    synth.fillWithTestContent();
    synth.choosePatchOnDevice (1, 3);
    host.deliver();
    synth.editBuffer[P_GLIDE_TIME] = 3;

    // The load-all's last request is out when the patch value goes out.
    synth.holdReplies (true);
    host.load.start();
    host.releaseUntilAsked ("current");
    ASSERT_EQ (synth.countReceived (VirtualSynth::Request::currentPatch), 1);
    host.reports.clear();
    // A patch value changes while the request for the current patch is out. Its old answer is not
    // shown; it is asked for again, and the slot takes 108.
    host.sendSysEx (sysex::buildParamChange (P_GLIDE_TIME, 108));
    synth.holdReplies (false);
    synth.releaseHeld();
    host.deliver();

    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::currentPatch), 2);
    EXPECT_EQ (host.store[(size_t) (1 * 128 + 3)][P_GLIDE_TIME], 108) << "the old current patch was shown";
    EXPECT_EQ (host.countReports ("Change patch OK."), 1);
}

// The current patch is judged a few turns of the message loop after it
// came. Until that verdict the pages hold no patch of the device's yet: the
// load-all counts as running, and what selects or stores a patch waits.
TEST_F (LoadSequenceOnSynth, TheLoadAllRunsOnFromItsCurrentPatchsArrivalToItsVerdict)
{
    synth.fillWithTestContent();
    synth.holdReplies (true);
    host.load.start();
    host.releaseUntilAsked ("current");
    ASSERT_EQ (synth.countReceived (VirtualSynth::Request::currentPatch), 1);
    ASSERT_EQ (synth.heldCount(), 1) << "the current patch's answer";
    EXPECT_TRUE (host.load.loadAllRunning()) << "asked for";

    synth.holdReplies (false);
    synth.releaseHeld();
    // The held answer arrives as one message. The verdict on it comes only later, from a deferred
    // call.
    ASSERT_EQ (host.deliverOne(), DeviceSequenceTestHost::Delivered::message);

    int turns = 0;
    while (! host.events.contains ("device chose 0 0"))
    {
        SCOPED_TRACE ("turn " + std::to_string (turns) + " after the arrival");
        EXPECT_TRUE (host.load.loadAllRunning());
        EXPECT_TRUE (host.load.loadRunning());
        EXPECT_FALSE (host.events.contains ("load-all ended")) << "choosing released before the verdict";
        // Until the verdict, a patch transfer is refused as beside a running load.
        EXPECT_EQ (host.transfers.patchTransferRefusal (0, 1), "Dump patch fail! A load is running.");
        ASSERT_EQ (host.deliverOne(), DeviceSequenceTestHost::Delivered::call) << "no verdict came";
        ++turns;
    }
    // At least two deferred calls run before the device's pick is shown. The load-all stays
    // running through each of them.
    EXPECT_GE (turns, 2) << "the verdict waits behind the messages queued";

    EXPECT_FALSE (host.load.loadAllRunning());
    EXPECT_FALSE (host.load.loadRunning());
    EXPECT_EQ (host.events.strings.getLast(), "load-all ended");
    EXPECT_TRUE (host.transfers.patchTransferRefusal (0, 1).isEmpty());
}

// Bank 4 names the init patch, whatever number the dump carries: asked for
// by the load-all it is taken as the init patch, sent unasked it is neither
// stored nor shown.
TEST_F (LoadSequenceOnSynth, ABank4DumpIsTheInitPatchWhateverItsNumber)
{
    for (const int number : { 0, 5 })
    {
        SCOPED_TRACE ("numbered " + std::to_string (number));
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        // Byte 3 of the init patch's dump is set to 0 or 5. Either way it is taken as the init
        // patch, asked for once, and neither slot 0 nor slot 5 is overwritten.
        device.initPatch[3] = (uint8_t) number;

        h.load.start();
        h.deliver();
        EXPECT_EQ (h.initPatch, device.initPatch);
        EXPECT_EQ (h.countReports ("Load init patch OK."), 1);
        const auto log = device.requestLog();
        EXPECT_EQ (std::count (log.begin(), log.end(), "init"), 1) << "asked for again";
        EXPECT_EQ (h.store[(size_t) number], device.patchInSlot (number)) << "stored as a patch";
        EXPECT_TRUE (h.events.contains ("load-all ended"));

        const auto store = h.store;
        const auto events = h.events.size();
        // The same dump sent again unasked leaves the store and the events as they were.
        device.sendUnasked (VirtualSynth::patchDump (device.initPatch));
        h.deliver();
        EXPECT_EQ (h.store, store);
        EXPECT_EQ (h.events.size(), events);
    }
}

/** A load a page or the file dialog starts alone. */
struct PageLoad
{
    const char* name;
    std::function<void (LoadSequence&)> start;
    VirtualSynth::Request request; // its first request
    const char* failureRow;
};

// Refusals add " A load is running." or " An update is running." to these rows. The macro's
// refusal row keeps its exclamation mark, unlike the macro page's repeat row "Load MACRO fail".
const PageLoad kPageLoads[] = {
    { "global", [] (LoadSequence& l) { l.loadGlobal(); }, VirtualSynth::Request::global, "Load GLOBAL fail!" },
    { "hardware", [] (LoadSequence& l) { l.loadHardware(); }, VirtualSynth::Request::hardware, "Load HARDWARE fail!" },
    { "macro", [] (LoadSequence& l) { l.loadMacro(); }, VirtualSynth::Request::macro, "Load MACRO fail!" },
    { "categories", [] (LoadSequence& l) { l.loadCategories (0); }, VirtualSynth::Request::category, "Load CATEGORY fail!" },
    { "all patches", [] (LoadSequence& l) { l.loadPatches (2, 0, 0); }, VirtualSynth::Request::patch, "Load patch fail!" },
};

TEST_F (LoadSequenceOnSynth, APageLoadBesideTheLoadAllSequenceOrItselfIsRefusedWithItsRowAndOneChainRuns)
{
    for (const auto& load : kPageLoads)
    {
        SCOPED_TRACE (load.name);
        VirtualSynth device;
        device.fillWithTestContent();
        DeviceSequenceTestHost h { device };

        // Beside the load-all sequence, whichever step it is at.
        h.load.start();
        // Called before the queued version request is delivered, so the load-all is already
        // counted as running, and the page load is refused with its row.
        load.start (h.load);
        EXPECT_EQ (h.reports.strings.getLast(), juce::String (load.failureRow) + " A load is running.");
        h.deliver();
        // These are one load-all's own counts. Any second chain of requests would raise them.
        EXPECT_EQ (device.countReceived (VirtualSynth::Request::hardware), 6) << "one chain of requests";
        EXPECT_EQ (device.countReceived (VirtualSynth::Request::patch), 513) << "one chain of requests";
        EXPECT_EQ (h.countReports ("Start to load all patches:"), 1);
        EXPECT_TRUE (noStepWaits (h.load.state()));

        // Beside itself: the first waits for its answer, the second asks nothing.
        device.clearReceived();
        h.reports.clear();
        // Silent on the page load's first request, so the first start keeps waiting. A second
        // start beside it asks nothing and is refused.
        device.staySilent (load.request);
        load.start (h.load);
        const auto asked = device.countReceived (load.request);
        EXPECT_EQ (asked, 1);
        load.start (h.load);
        EXPECT_EQ (h.reports.strings.getLast(), juce::String (load.failureRow) + " A load is running.");
        EXPECT_EQ (device.countReceived (load.request), asked);
    }
}

TEST_F (LoadSequenceOnSynth, AbandonedLoadsEndWithTheRowsOfTheirGivingUpAndLeaveNoStateBehind)
{
    synth.fillWithTestContent();
    struct Case
    {
        const char* name;
        std::function<void (LoadSequence&)> start;
        VirtualSynth::Request silentOn;
        juce::StringArray rows;
        const char* event; // what the pages were told, or nullptr
    };
    const Case cases[] = {
        { "the load-all at the version", [] (LoadSequence& l) { l.start(); }, VirtualSynth::Request::version, { "Load all fail!" }, nullptr },
        { "the load-all at the categories", [] (LoadSequence& l) { l.start(); }, VirtualSynth::Request::category, { "Load all fail!" }, "categories restored" },
        { "the load-all at the patches", [] (LoadSequence& l) { l.start(); }, VirtualSynth::Request::patch, { "Load all fail!" }, "slots missing" },
        { "global", [] (LoadSequence& l) { l.loadGlobal(); }, VirtualSynth::Request::global, { "Load GLOBAL fail!" }, nullptr },
        { "global and MIDI CC", [] (LoadSequence& l) { l.loadGlobal(); }, VirtualSynth::Request::midiCc, { "Load GLOBAL fail!", "Load MIDI CC fail!" }, nullptr },
        { "hardware", [] (LoadSequence& l) { l.loadHardware(); }, VirtualSynth::Request::hardware, { "Load HARDWARE fail!" }, nullptr },
        { "macro", [] (LoadSequence& l) { l.loadMacro(); }, VirtualSynth::Request::macro, { "Load MACRO fail" }, nullptr },
        { "categories", [] (LoadSequence& l) { l.loadCategories (0); }, VirtualSynth::Request::category, { "Load CATEGORY fail!" }, "categories restored" },
        { "a bank", [] (LoadSequence& l) { l.loadPatches (1, 2, 0); }, VirtualSynth::Request::patch, { "Load bank patches fail!" }, "patch load failed 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        synth.clearFaults();
        synth.staySilent (c.silentOn);
        // The global page asks the MIDI CC map first. Silencing only the map would still leave the
        // global block answered, so both are silenced and both rows are expected.
        if (c.silentOn == VirtualSynth::Request::midiCc)
            synth.staySilent (VirtualSynth::Request::global);
        c.start (host.load);
        host.deliver();
        ASSERT_FALSE (noStepWaits (host.load.state()));
        host.reports.clear();
        host.events.clear();

        // Each abandoned load lists the rows of its giving up. Where the pages held something,
        // they are told: categories restored, slots missing, or the failed bank.
        host.load.abandonPendingRequests();
        EXPECT_EQ (host.reports.joinIntoString (" | "), c.rows.joinIntoString (" | "));
        if (c.event != nullptr)
            EXPECT_TRUE (host.events.contains (c.event)) << host.events.joinIntoString (" | ");
        EXPECT_TRUE (noStepWaits (host.load.state()));
        EXPECT_FALSE (host.load.isLoading());
        EXPECT_TRUE (host.timers.empty()) << "nothing reconnects and no step waits on";

        // Nothing is left to end a second time, and the next load may start.
        host.reports.clear();
        // A second abandon lists nothing. A global load right after runs to its OK row, so no
        // state of the abandoned load stands in its way.
        host.load.abandonPendingRequests();
        EXPECT_TRUE (host.reports.isEmpty());
        synth.clearFaults();
        host.load.loadGlobal();
        host.deliver();
        EXPECT_TRUE (host.reports.contains ("Load Global data OK."));
    }
}

TEST_F (LoadSequenceOnSynth, WhileTheLinkIsHeldNoLoadStartsAndEachSaysSoInItsRow)
{
    // While the link is held, the load-all and each page load are refused with their row and " An
    // update is running.". No request is sent and no event reaches the pages.
    host.link.hold();
    host.load.start();
    for (const auto& load : kPageLoads)
        load.start (host.load);
    host.deliver();
    EXPECT_EQ (host.reports, juce::StringArray ({ "Load all fail! An update is running.", "Load GLOBAL fail! An update is running.",
                                                  "Load HARDWARE fail! An update is running.", "Load MACRO fail! An update is running.",
                                                  "Load CATEGORY fail! An update is running.", "Load patch fail! An update is running." }));
    EXPECT_TRUE (synth.received.empty());
    EXPECT_TRUE (noStepWaits (host.load.state()));
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (" | ");
}

TEST_F (LoadSequenceOnSynth, TheGlobalBlocksAreNotAskedForBesideTheLoadAllSequence)
{
    // start only queues the version request. The global load is still refused, and the load-all
    // asks for each global block once.
    host.load.start(); // the version request waits in the queue
    host.load.loadGlobal();
    EXPECT_EQ (host.reports.strings.getLast(), "Load GLOBAL fail! A load is running.");
    host.deliver();
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::global), 1);
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::midiCc), 1);
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::hardware), 6) << "one chain of requests";
    expectEverythingLoaded();
}

TEST_F (LoadSequenceOnSynth, AnInitPatchNobodyAskedForIsNeitherStoredNorShownButAPatchChosenOnTheDeviceIs)
{
    loadAll();
    const auto store = host.store;
    const auto events = host.events.size();
    const auto reports = host.reports.size();

    // Its bank byte (4) masked to a bank would land it in slot 0 0.
    auto init = synth.initPatch;
    // The bank byte 4 with number 0 is sent unasked. It changes neither store, events nor reports,
    // so it never lands in slot 0 0.
    init[2] = 4;
    init[3] = 0;
    synth.sendUnasked (VirtualSynth::patchDump (init));
    host.deliver();
    EXPECT_EQ (host.store, store);
    EXPECT_EQ (host.events.size(), events);
    EXPECT_EQ (host.reports.size(), reports);

    // A pick on the device after the load is shown, stored in slot 2 5, and listed as a patch
    // change.
    synth.choosePatchOnDevice (2, 5);
    host.deliver();
    EXPECT_EQ (host.events.strings.getLast(), "device chose 2 5");
    EXPECT_EQ (host.reports.strings.getLast(), "Change patch OK.");
    EXPECT_EQ (host.store[2 * 128 + 5], synth.patchInSlot (2 * 128 + 5));
}

namespace
{
/** An answer the load asks for: how it is asked for, its request, the rows
    a whole and a spoiled answer list and what a whole one hands over, and
    the same answer sent unasked with the row it lists then. */
struct AnswerCase
{
    const char* name;
    int timerId;
    VirtualSynth::Request request;
    std::function<void (LoadSequence&, bool duringLoadAll)> ask;
    // When null, a spoiled answer must list no row at all.
    const char* goodRow;  // nullptr: no row of its own
    const char* errorRow; // nullptr: no row of its own
    const char* handedOver; // the first of DeviceSequenceTestHost::loaded or events
    // Builds, from the synthesizer's content, the same message the device would send as an answer.
    std::function<VirtualSynth::Bytes (VirtualSynth&)> unasked;
    const char* unaskedRow; // nullptr: nothing at all
};

// Sets the load-all flag directly, so one step behaves as it would within or outside the load-all.
// It resets the hardware index so a hardware step asks for touch curve 0, then sends the step's
// timed request.
void askAsLoadStep (LoadSequence& load, int timerId, bool duringLoadAll)
{
    load.state().loadAllActive = duringLoadAll;
    load.state().hardwareRequestIndex = 0;
    load.sendTimedRequest (timerId);
}

std::vector<AnswerCase> answerCases()
{
    using R = VirtualSynth::Request;
    // Makes each case's ask for its timer id. The id is captured by value, since the lambda
    // outlives this call.
    auto step = [] (int timerId) {
        return [timerId] (LoadSequence& load, bool duringLoadAll) { askAsLoadStep (load, timerId, duringLoadAll); };
    };
    return {
        { "macro", TIMER_MACRO, R::macro, step (TIMER_MACRO), "Load MACRO OK.", "MACRO data error.", "macro values",
          [] (VirtualSynth& s) { return VirtualSynth::macroDump (s.macro); }, nullptr },
        { "global", TIMER_GLOBAL, R::global, step (TIMER_GLOBAL), "Load Global data OK.", "Global data error.", "global values",
          [] (VirtualSynth& s) { return VirtualSynth::globalDump (s.global); }, nullptr },
        { "MIDI CC", TIMER_MIDI_CC, R::midiCc, step (TIMER_MIDI_CC), "Load MIDI CC OK.", "MIDI CC data error.", "MIDI CC map",
          [] (VirtualSynth& s) { return VirtualSynth::midiCcDump (s.ccMap); }, nullptr },
        { "touch curve 0", TIMER_HARDWARE, R::hardware, step (TIMER_HARDWARE), "Load HARDWARE OK.", nullptr, "touch curve 0",
          [] (VirtualSynth& s) { return VirtualSynth::touchCurveDump (0, s.curves[0]); }, nullptr },
        { "category 0", TIMER_CATEGORY, R::category, [] (LoadSequence& load, bool) { load.loadCategories (0); },
          "Load CATEGORY OK!", nullptr, "categories loaded, 0 selected",
          [] (VirtualSynth& s) { return VirtualSynth::categoryDump (0, s.categories[0]); }, nullptr },
        { "patch 1 5", TIMER_PATCH, R::patch, [] (LoadSequence& load, bool) { load.loadPatches (0, 1, 5); },
          "Load patch OK.", nullptr, "show 1 5",
          [] (VirtualSynth& s) { return VirtualSynth::patchDump (s.patches[1][5]); }, "Change patch OK." },
    };
}
} // namespace

TEST (LoadAnswers, EachAnswerAwaitedAndWholeOrSpoiledOrUnasked)
{
    for (const auto& c : answerCases())
    {
        for (const juce::String answer : { "whole", "wrong checksum", "unasked" })
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + answer);
            VirtualSynth synth;
            synth.fillWithTestContent();
            DeviceSequenceTestHost h (synth);

            // An unasked answer hands nothing over, sets no timer and sends no request. Only the
            // patch dump lists a row, as a patch chosen on the device.
            if (answer == "unasked")
            {
                synth.sendUnasked (c.unasked (synth));
                h.deliver();
                EXPECT_TRUE (h.loaded.isEmpty());
                EXPECT_EQ (h.reports, c.unaskedRow != nullptr ? juce::StringArray (c.unaskedRow) : juce::StringArray());
                EXPECT_TRUE (h.timers.empty());
                EXPECT_TRUE (synth.received.empty());
                continue;
            }

            // A spoiled block is asked for again only during the load-all
            // sequence; a whole one there would go on to the next block.
            const bool spoiled = answer == "wrong checksum";
            if (spoiled)
                synth.corruptNext (c.request);
            // Spoiled answers are asked within the load-all, so their step waits under the 500 ms
            // time-out. Whole ones are asked outside it, so the step ends without going on to the
            // next block.
            c.ask (h.load, spoiled);
            h.deliver();

            if (spoiled)
            {
                EXPECT_TRUE (h.loaded.isEmpty());
                EXPECT_EQ (h.reports, c.errorRow != nullptr ? juce::StringArray (c.errorRow) : juce::StringArray());
                EXPECT_TRUE (h.load.isWaiting (c.timerId));
                EXPECT_EQ (h.timers, (std::map<int, int> { { c.timerId, 500 } })) << "asked again after the short time-out";
                EXPECT_EQ (synth.countReceived (c.request), 1);
                continue;
            }

            // Some answers hand their values to the host's loaded list and others only raise an
            // event. Whichever one has entries is searched.
            const auto& handed = h.loaded.isEmpty() ? h.events : h.loaded;
            EXPECT_TRUE (handed.contains (c.handedOver)) << handed.joinIntoString (" | ");
            EXPECT_EQ (h.countReports (c.goodRow), 1);
            if (c.errorRow != nullptr)
            {
                EXPECT_EQ (h.countReports (c.errorRow), 0);
            }
            EXPECT_FALSE (h.load.isWaiting (c.timerId));
        }
    }
}

TEST (LoadAnswers, TheValuesOfAWholeLoadReachTheTargetAsTheDeviceHoldsThem)
{
    VirtualSynth synth;
    synth.fillWithTestContent();
    // Two values set apart from the test content. The host's macro values and MIDI CC map must
    // then match the device's exactly, these two included.
    synth.macro[3] = 77;
    synth.ccMap[15] = 42;
    DeviceSequenceTestHost h (synth);
    h.load.start();
    h.deliver();

    // The version's text, "major.minor.patch" taken from the device's three version numbers, comes
    // first. The macro, global and MIDI CC blocks and touch curves 0 to 4 follow in the load's own
    // order.
    EXPECT_EQ (h.loaded.joinIntoString (" | "), "version " + juce::String (synth.version[0]) + "."
                                                    + juce::String (synth.version[1]) + "." + juce::String (synth.version[2])
                                                    + " | macro values | global values | MIDI CC map | touch curve 0 | touch curve 1"
                                                      " | touch curve 2 | touch curve 3 | touch curve 4");
    EXPECT_EQ (h.macroValues, synth.macro);
    EXPECT_EQ (h.globalValues, synth.global);
    EXPECT_EQ (h.ccMap, synth.ccMap);
    EXPECT_EQ (h.countReports ("Get versions."), 1);
}
