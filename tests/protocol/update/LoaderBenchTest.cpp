// The update's bench kept and put back (LoaderBench::snapshot and restore):
// a bench restored where another stood goes on exactly as that one does, so
// that the update's fuzz target can start its late inputs from kept benches.

#include "support/GeneratedUpdateSource.h"
#include "support/LoaderBench.h"
#include "update/LoaderMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tolvek::test;

namespace
{
using Bytes = std::vector<uint8_t>;

/** Starts a firmware-2 update from the same file name on any bench, as the
    fuzz target does: on the loader's ports (0xE0000) or from the
    synthesizer (0xE8000, the part loader first). */
struct SameStart
{
    // Shared by both benches of a test, so the original and the restored bench read one and the
    // same generated container.
    std::shared_ptr<const UpdateContainerGenerator> container;
    bool onLoaderPorts;

    // Returns true only if the target both chose the file and answered the prompt with yes; a
    // false start fails the test's ASSERT.
    bool operator() (LoaderBench& b) const
    {
        // Without this branch the synthesizer starts normally and the update has to go through the
        // part loader first.
        if (onLoaderPorts)
        {
            b.synth.setLoaderPortName ("QELHK S-Update");
            b.synth.startInFlashLoader();
        }
        auto source = container;
        // The opener ignores the file it is given and reads the shared generator, so the fixed
        // path below never has to exist, yet every bench sees the same file name, which restore
        // checks.
        b.update->setFileOpener ([source] (const juce::File&) { return std::make_unique<GeneratedUpdateSource> (source); });
        b.connect();
        b.update->startUpdateFromFile();
        return b.target.choose (juce::File ("/nowhere/update.bin")) && b.target.answer (true);
    }
};

/** One answer handed on, or else the due timer fired: the fuzz target's way to let a faultless update go on. */
bool step (LoaderBench& b)
{
    // Short-circuits: a timer is fired only when no answer was waiting. False means neither
    // happened, so the bench has stalled.
    return b.deliverOne() || b.fireDueTimer (false);
}

// Renders each received request as "kind arg" so that two benches' request lists compare with
// EXPECT_EQ and print readably when they differ.
std::vector<std::string> requestsOf (const VirtualSynth& synth)
{
    std::vector<std::string> r;
    for (const auto& m : synth.received)
        r.push_back (std::to_string ((int) m.kind) + " " + std::to_string (m.arg));
    return r;
}

// Steps both benches in lockstep until the original stops, capped at 100000 steps, then requires a
// finished update and the same events, progress, reports, traffic, flash and state on both.
void expectSameRun (LoaderBench& original, LoaderBench& restored, const char* where)
{
    SCOPED_TRACE (where);
    int steps = 0;
    for (bool more = true; more && steps < 100000; ++steps)
    {
        const bool a = step (original);
        const bool b = step (restored);
        ASSERT_EQ (a, b) << "after " << steps << " steps";
        // Only the original's state ends the loop; a restored bench that ends earlier or later
        // shows up as a mismatched step result or in the comparisons below.
        more = a && original.update->state().updateRunning != 0;
    }
    EXPECT_TRUE (original.target.events.contains ("ended finished"));
    EXPECT_EQ (restored.target.events, original.target.events);
    EXPECT_EQ (restored.target.progress, original.target.progress);
    EXPECT_EQ (restored.reports, original.reports);
    EXPECT_EQ (restored.synth.allSent, original.synth.allSent);
    EXPECT_EQ (requestsOf (restored.synth), requestsOf (original.synth));
    EXPECT_EQ (restored.synth.loader.erasedSectors, original.synth.loader.erasedSectors);
    EXPECT_EQ (restored.synth.loader.blocksWritten, original.synth.loader.blocksWritten);
    EXPECT_EQ (restored.synth.loader.violations, original.synth.loader.violations);
    // Samples one byte per 4096-byte block, at offset 17, instead of comparing the whole flash.
    for (int64_t at = 0; at < UpdateLayout::kSmallFirmware2Size; at += 4096)
        ASSERT_EQ (restored.synth.loader.flashByte (at + 17), original.synth.loader.flashByte (at + 17)) << at;
    EXPECT_EQ (restored.update->state().transferPosition, original.update->state().transferPosition);
    EXPECT_EQ (restored.update->state().progressValue, original.update->state().progressValue);
    EXPECT_EQ (restored.link.portState(), original.link.portState());
    // After the end both benches must be idle: no update timer left running and the link not held.
    EXPECT_FALSE (restored.anyUpdateTimerRunning());
    EXPECT_FALSE (restored.link.isHeld());
}
} // namespace

TEST (LoaderBench, ARestoredBenchGoesOnAsTheOneItWasKeptFrom)
{
    struct Case
    {
        const char* where;
        bool onLoaderPorts;
        // The point in the original's run at which its bench is kept.
        std::function<bool (const UpdateSequence::State&)> reached;
    };
    const Case cases[] = {
        { "writing block 100, on the loader's ports", true,
          [] (const UpdateSequence::State& s) { return s.loaderPart == 2 && s.loaderStep == loader::LDR_WRITE_BLOCK && s.transferPosition >= 100 * 4096; } },
        { "writing block 100, after the part loader", false,
          [] (const UpdateSequence::State& s) { return s.loaderPart == 2 && s.loaderStep == loader::LDR_WRITE_BLOCK && s.transferPosition >= 100 * 4096; } },
        { "reading back, after the skipped sector", false,
          [] (const UpdateSequence::State& s) { return s.verifyPhase == 1 && s.transferPosition >= 0xC1000 + 700; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        // The container's base follows the start: 0xE0000 on the loader's ports, 0xE8000 when the
        // part loader comes first.
        const SameStart start { std::make_shared<const UpdateContainerGenerator> (c.onLoaderPorts ? 0xE0000 : 0xE8000), c.onLoaderPorts };
        LoaderBench original;
        ASSERT_TRUE (start (original));
        // Fails rather than spinning if the original stalls before it reaches the case's point.
        while (! c.reached (original.update->state()))
            ASSERT_TRUE (step (original));
        const auto kept = original.snapshot();
        // From here both benches' logs must hold only what follows the snapshot, so the original's
        // are emptied to match the fresh bench's.
        original.synth.allSent.clear();
        original.synth.clearReceived();

        LoaderBench restored;
        // A few timers fired on this bench's clock first: the time left to a deadline is what counts.
        restored.link.startTimer (TIMER_LOADER_STEP, 5000);
        restored.link.timerCallback (TIMER_LOADER_STEP);
        // Restore is given a bench already started the same way; test three shows it refuses one
        // that was not.
        ASSERT_TRUE (start (restored));
        ASSERT_TRUE (restored.restore (*kept));
        // Right after the restore the link is connected to the loader and the loader-step timer is
        // running again.
        EXPECT_EQ (restored.link.portState(), DeviceLink::loaderConnected);
        EXPECT_TRUE (restored.link.isTimerRunning (TIMER_LOADER_STEP));
        EXPECT_TRUE (restored.synth.allSent.empty()) << "the logs start empty";
        expectSameRun (original, restored, "faultless to the end");
    }
}

TEST (LoaderBench, AFaultAfterTheRestoreEndsItAsItEndsTheOriginal)
{
    const SameStart start { std::make_shared<const UpdateContainerGenerator> (0xE0000), true };
    LoaderBench original;
    ASSERT_TRUE (start (original));
    // Keeps the bench at the start of reading back, so the injected fault hits the verification.
    while (original.update->state().verifyPhase != 1)
        ASSERT_TRUE (step (original));
    const auto kept = original.snapshot();
    original.synth.allSent.clear();
    original.synth.clearReceived();
    LoaderBench restored;
    ASSERT_TRUE (start (restored));
    ASSERT_TRUE (restored.restore (*kept));

    // The same read-back fault goes into both benches, so both should fail at the same step.
    for (auto* b : { &original, &restored })
        b->synth.injectFault (VirtualSynth::Request::readBack, -1, VirtualSynth::Fault::wrongByte);
    // At most 100 steps. Each pair of step results must match while the original is still running.
    for (int i = 0; i < 100 && original.update->state().updateRunning != 0; ++i)
        ASSERT_EQ (step (original), step (restored));
    EXPECT_TRUE (original.target.events.contains ("ended failed"));
    EXPECT_EQ (restored.target.events, original.target.events);
    EXPECT_EQ (restored.reports, original.reports);
    EXPECT_FALSE (restored.anyUpdateTimerRunning());
}

TEST (LoaderBench, ARestoreRefusesAnUpdateStartedOtherwise)
{
    const SameStart start { std::make_shared<const UpdateContainerGenerator> (0xE0000), true };
    LoaderBench original;
    ASSERT_TRUE (start (original));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (step (original));
    const auto kept = original.snapshot();

    // A fresh bench with no update started has nothing to restore into.
    LoaderBench notStarted;
    EXPECT_FALSE (notStarted.restore (*kept));

    LoaderBench otherFile;
    otherFile.synth.setLoaderPortName ("QELHK S-Update");
    otherFile.synth.startInFlashLoader();
    otherFile.connect();
    otherFile.update->startUpdateFromFile();
    // The container has the same base as the kept one, but writeContainer gives it a different
    // file name than the one the kept bench used.
    ASSERT_TRUE (otherFile.target.choose (otherFile.writeContainer (UpdateContainerGenerator (0xE0000))));
    ASSERT_TRUE (otherFile.target.answer (true));
    EXPECT_FALSE (otherFile.restore (*kept)) << "another file name: its container may differ";
}

TEST (VirtualLoaderCopy, ACopySharesTheFlashUntilOneSideWritesIt)
{
    // The flash loader's write protocol in short: erase sector 0, address 0, one block.
    const auto flashCommand = [] (std::initializer_list<int> body) {
        // The same five leading bytes that the flash loader's messages carry in the message tests.
        Bytes m { 0xF0, 0x00, 0x20, 0x54, 0x7D };
        for (int b : body)
            m.push_back ((uint8_t) b);
        m.push_back (0xF7);
        return m;
    };
    const auto blockOf = [&] (uint8_t value) {
        const Bytes block (4096, value);
        return loader::buildLoaderCommand (loader::LDR_WRITE_BLOCK, block.data(), (int) block.size());
    };
    VirtualLoader original;
    original.flashMessage (flashCommand ({ 0x04, 0, 0, 0, 0 }), false);
    original.flashMessage (flashCommand ({ 0x02, 0, 0, 0, 0, 0 }), false);
    // Lands at address 0, so flash byte 10 below is inside this block.
    original.flashMessage (blockOf (0x5A), false);
    ASSERT_EQ (original.flashByte (10), 0x5A);
    ASSERT_TRUE (original.violations.empty());

    // From here the copy must keep its own view of the flash, whatever the original writes.
    VirtualLoader copy = original;
    EXPECT_EQ (copy.flashByte (10), 0x5A);

    // Written again without an erase, bits only go from 1 to 0, on the
    // original's block alone.
    original.flashMessage (flashCommand ({ 0x02, 0, 0, 0, 0, 0 }), false);
    original.flashMessage (blockOf (0x0F), false);
    // Without an erase the new byte is ANDed with the old one: 0x5A & 0x0F = 0x0A.
    EXPECT_EQ (original.flashByte (10), 0x0A);
    EXPECT_EQ (copy.flashByte (10), 0x5A) << "the copy's block stays as it was";

    // Erasing first lets the copy write 0x33 cleanly, with no violation, while the original keeps
    // its 0x0A.
    copy.flashMessage (flashCommand ({ 0x04, 0, 0, 0, 0 }), false);
    copy.flashMessage (flashCommand ({ 0x02, 0, 0, 0, 0, 0 }), false);
    copy.flashMessage (blockOf (0x33), false);
    EXPECT_EQ (copy.flashByte (10), 0x33);
    EXPECT_EQ (original.flashByte (10), 0x0A);
    EXPECT_TRUE (copy.violations.empty());
}
