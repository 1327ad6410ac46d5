// The firmware update without a display, against the virtual synthesizer
// and its loaders. Each input starts an update of a small container and is a
// script: the device's answers handed over a few at a time, replies made up
// or taken from the loaders' set, faults of single answers, answers held and
// released, timers fired, the device gone and back. Whatever happens: no
// chunk goes past its part, nothing is written into the skipped sector, no
// read-back reply unpacks beyond its block's room, no byte inside a System
// Exclusive message has bit 7 set, and every end stops timers 13 to 15.
//
// An input runs a stretch of an update, not all of it: a flash block costs
// milliseconds under the sanitizers, so the bytes the editor may send per
// input and the steps of a script are bounded. An input whose first byte is
// 0xFF starts where a firmware-2 update without faults stands at a late
// point (around the skipped sector, the last blocks or the read-back) and
// its script starts there.
//
// Getting there costs about a whole update, so it is done once per way of
// starting (row, loader port, READY) when the target starts: the six
// faultless updates run to their ends under every check of a script, and
// the bench is kept (LoaderBench::snapshot) where the late points stop and
// every few answers of the read-back. A late input starts its update alike,
// so that the update's own container and check are as they were, puts the
// bench back from the last snapshot before its point and runs the few
// answers left to it as before: it stands where running all the way would
// have left it, for a few milliseconds.
//
// One bench serves every input: the virtual synthesizer is put back to a
// fresh one, the link closed with its timers stopped and the update's state
// cleared at the end of each input, so each starts alike and what it made
// is freed within it. The containers are read from memory.

#include "support/LoaderBench.h"
#include "update/LoaderMessages.h"
#include "update/MemoryUpdateSource.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using namespace tolvek::test;
using Request = VirtualSynth::Request;
using Fault = VirtualSynth::Fault;

namespace
{
/** What runs while no input does (the late runs when the target starts):
    a failed check then says where, as there is no input to keep. */
std::string startingWhat;

void require (bool condition);

struct Row
{
    int64_t size;
    bool onLoaderPorts;
};
const Row kRows[] = { { 0x8000, false }, { 0xE0000, true }, { 0xE8000, false } };

const Request kKinds[] = { Request::partOpen, Request::partStart, Request::partChunk, Request::partFinish,
                           Request::loaderEnter, Request::flashTest, Request::testCheck, Request::erase,
                           Request::flashWrite, Request::readBack };

const int kTimers[] = { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS };

constexpr int kMaxSteps = 24;
// Two flash blocks, or some two hundred part-loader chunks.
constexpr size_t kMaxSentBytes = 10000;
// Answers of the read-back between two snapshots of a late run.
constexpr size_t kReadBackSnapshotEvery = 16;

/** Where a faultless update stood at each look of the late run, in order:
    what tells whether a late point is reached. */
struct LatePlace
{
    int running, part, verifyPhase, step;
    int64_t position;
};

/** A faultless firmware-2 update run once to its end: where it stood after
    each answer or timer, and the bench kept at some of those looks. */
struct LateRun
{
    std::vector<LatePlace> places;
    std::map<size_t, std::unique_ptr<LoaderBench::Snapshot>> snapshots; // by look
};

/** How a late input starts its update: its row (1 or 2), the loader's port
    on row 1 (0 "QELHK-FMIDI", 1 "QELHK S-Update") and READY's first value. */
constexpr size_t lateRunIndex (size_t row, int updatePort, int ready)
{
    return (row - 1) * 4 + (size_t) (updatePort * 2 + ready);
}

/** What every input shares: the containers in memory, a fresh virtual
    synthesizer to copy back after each input, the bench and the late runs. */
struct Fixture
{
    std::vector<std::vector<uint8_t>> containers;
    std::vector<juce::File> files; // names only: the update reads the bytes above
    const VirtualSynth freshSynth;
    LoaderBench bench { LoaderBench::withTargets() };
    std::array<LateRun, 8> lateRuns; // by lateRunIndex; row 2 has no loader port

    Fixture()
    {
        for (const auto& row : kRows)
        {
            containers.push_back (UpdateContainerGenerator (row.size).bytes());
            files.push_back (bench.scratch.folder.getChildFile ("update-" + juce::String::toHexString ((juce::int64) row.size) + ".bin"));
        }
        bench.update->setFileOpener ([this] (const juce::File& file) -> std::unique_ptr<UpdateSource> {
            for (size_t i = 0; i < files.size(); ++i)
                if (file == files[i])
                    return std::make_unique<MemoryUpdateSource> (containers[i].data(), (int64_t) containers[i].size());
            return nullptr;
        });
    }
};

Fixture* fixture = nullptr;

void require (bool condition)
{
    if (condition)
        return;
    if (! startingWhat.empty())
    {
        std::fprintf (stderr, "fuzz_update_sequence: a check failed while %s\n", startingWhat.c_str());
        if (fixture != nullptr)
            for (const auto& v : fixture->bench.synth.loader.violations)
                std::fprintf (stderr, "  the loader saw %s\n", v.c_str());
    }
    std::abort();
}

void destroyFixture()
{
    delete fixture;
    fixture = nullptr;
}

std::vector<uint8_t> loaderReply (FuzzedDataProvider& in)
{
    std::vector<uint8_t> m { 0xF0, 0x00, 0x20, 0x54 };
    const bool part = in.ConsumeBool();
    m.push_back (part ? 0x7B : 0x7D);
    if (part)
    {
        m.push_back ((uint8_t) in.ConsumeIntegralInRange (0, 2));
        m.push_back ((uint8_t) in.PickValueInArray ({ 1, 3, 7, 9, 2 }));
    }
    else
    {
        m.push_back ((uint8_t) in.PickValueInArray ({ 0, 1, 9, 11, 4 }));
    }
    const auto body = in.ConsumeBytes<uint8_t> (in.ConsumeIntegralInRange<size_t> (0, in.ConsumeBool() ? 8 : 4800));
    for (auto b : body)
        m.push_back ((uint8_t) (b & 0x7F));
    m.push_back (0xF7);
    return m;
}

/** What the editor sent so far: how many messages were checked, and their bytes. */
struct Sent
{
    size_t checked = 0;
    size_t bytes = 0;

    bool withinBudget() const { return bytes < kMaxSentBytes; }
};

/** Checks what the editor sent since the last look: framed, no byte inside with bit 7 set. */
void checkSent (LoaderBench& b, Sent& sent)
{
    for (; sent.checked < b.synth.allSent.size(); ++sent.checked)
    {
        const auto& m = b.synth.allSent[sent.checked];
        sent.bytes += m.size();
        if (m.empty() || m.front() != 0xF0)
            continue;
        require (m.back() == 0xF7);
        const auto* inside = m.data();
        for (size_t i = 1, end = m.size() - 1; i < end; ++i)
            require ((inside[i] & 0x80) == 0);
    }
}

/** Hands on up to n queued answers while the editor has not sent too much. */
void deliver (LoaderBench& b, Sent& sent, int n)
{
    for (; n > 0 && sent.withinBudget() && b.deliverOne(); --n)
        checkSent (b, sent);
}

void checkInvariants (LoaderBench& b, Sent& sent)
{
    const auto& s = b.update->state();
    if (s.loaderPart == 1)
        require (s.transferPosition <= s.resourceDataSize);
    if (s.loaderPart == 0)
        require (s.transferPosition <= s.resourceDataSize + s.firmware1Size);
    require (s.readBackCount >= 0 && s.readBackCount < 4096);
    for (const auto& v : b.synth.loader.violations)
        require (v.find ("skipped sector") == std::string::npos && v.find ("past the part") == std::string::npos);
    checkSent (b, sent);
    if (s.updateRunning == 0)
        require (! b.anyUpdateTimerRunning());
}

/** Ends what the input left open or running (an end like any other: it
    stops timers 13 to 15), then puts the bench back as it was made. */
void resetBench (LoaderBench& b, Sent& sent)
{
    while (b.target.choose (juce::File()) || b.target.answer (false))
    {
    }
    b.update->failUpdate();
    require (! b.update->isBusy());
    checkInvariants (b, sent);

    b.link.closeBoth();
    for (int id = DeviceLink::firstTimerId; id <= DeviceLink::lastTimerId; ++id)
        b.link.stopTimer (id);
    b.link.release();
    b.synth = fixture->freshSynth;
    b.target = RecordingUpdate();
    b.update->state() = UpdateSequence::State();
    b.queue.clear();
    b.reports.clear();
    b.timersFired = 0;
}

/** Where a late input's script starts: writing the given block, or reading
    back from the given byte of firmware 2. */
struct LatePoint
{
    bool readBack;
    int64_t position;
};

LatePlace placeOf (const UpdateSequence::State& s)
{
    return { s.updateRunning, s.loaderPart, s.verifyPhase, s.loaderStep, s.transferPosition };
}

bool reached (const LatePlace& s, const LatePoint& p)
{
    if (s.part != 2)
        return false;
    if (p.readBack)
        return s.verifyPhase == 1 && s.position >= p.position;
    return s.verifyPhase == 1 || (s.step == loader::LDR_WRITE_BLOCK && s.position >= p.position);
}

/** Runs the update as a faultless device answers it until the late point,
    checking all the way. */
void runTo (LoaderBench& b, Sent& sent, const LatePoint& p)
{
    while (b.update->state().updateRunning != 0 && ! reached (placeOf (b.update->state()), p))
    {
        if (! b.deliverOne() && ! b.fireDueTimer (false))
            break;
        checkInvariants (b, sent);
    }
}

/** The late points of blocks a script may start at (those of the read-back
    lie anywhere in it). */
std::vector<LatePoint> blockPoints()
{
    std::vector<LatePoint> points;
    for (int64_t block = 150; block <= 191; ++block)
        if (block <= 160 || block >= 180)
            points.push_back ({ false, 4096 * block });
    return points;
}

/** Runs the update that was just started to its end as a faultless device
    answers it, under the checks of runTo(), and keeps where it stood after
    each answer or timer; the bench is kept where a block's late point is
    first reached and at every few answers of the read-back. */
void recordLateRun (LoaderBench& b, Sent& sent, LateRun& run)
{
    auto points = blockPoints();
    size_t readBackLooks = 0;
    auto look = [&] {
        const auto place = placeOf (b.update->state());
        const auto index = run.places.size();
        run.places.push_back (place);
        bool keep = false;
        for (auto it = points.begin(); it != points.end();)
        {
            if (place.running != 0 && reached (place, *it))
            {
                keep = true;
                it = points.erase (it);
            }
            else
            {
                ++it;
            }
        }
        if (place.running != 0 && place.part == 2 && place.verifyPhase == 1 && readBackLooks++ % kReadBackSnapshotEvery == 0)
            keep = true;
        if (keep)
        {
            auto kept = b.snapshot();
            require (kept != nullptr);
            run.snapshots[index] = std::move (kept);
        }
        // What was sent was checked; the logs need not grow with the whole update.
        b.synth.allSent.clear();
        b.synth.clearReceived();
        sent.checked = 0;
    };

    checkInvariants (b, sent);
    look();
    while (b.update->state().updateRunning != 0)
    {
        if (! b.deliverOne() && ! b.fireDueTimer (false))
            break;
        checkInvariants (b, sent);
        look();
    }
    // A faultless update of firmware 2 writes and reads it all back.
    require (b.target.events.contains ("ended finished"));
}

/** Brings the bench to where runTo() would, from the last snapshot before
    the point of a late run; false when the run has none (runTo() then goes
    the whole way). */
bool restoreLate (LoaderBench& b, Sent& sent, const LateRun& run, const LatePoint& p)
{
    // runTo() would stop at the first look that ends the update or reaches the point.
    size_t stop = 0;
    while (stop + 1 < run.places.size() && run.places[stop].running != 0 && ! reached (run.places[stop], p))
        ++stop;
    auto kept = run.snapshots.upper_bound (stop);
    if (run.places.empty() || kept == run.snapshots.begin())
        return false;
    --kept;
    // What the start sent is checked before it is replaced.
    checkInvariants (b, sent);
    require (b.restore (*kept->second));
    sent.checked = 0;
    return true;
}

/** The input's script from where the update stands; a late one's run, if
    any, brings it to its late point first. */
void run (LoaderBench& b, Sent& sent, FuzzedDataProvider& in, const LateRun* late)
{
    if (late != nullptr)
    {
        // Around the skipped sector (block 160), the last blocks, or the read-back.
        const auto where = in.ConsumeIntegralInRange (0, 2);
        const LatePoint p = where == 0   ? LatePoint { false, 4096 * in.ConsumeIntegralInRange<int64_t> (150, 160) }
                            : where == 1 ? LatePoint { false, 4096 * in.ConsumeIntegralInRange<int64_t> (180, 191) }
                                         : LatePoint { true, in.ConsumeIntegralInRange<int64_t> (0, UpdateLayout::kSmallFirmware2Size - 1) };
        const auto piece = b.synth.loader.readBackPiece;
        b.synth.loader.readBackPiece = 1024;
        restoreLate (b, sent, *late, p);
        runTo (b, sent, p);
        b.synth.loader.readBackPiece = piece;
        // The script's budget counts from here.
        sent.bytes = 0;
    }

    for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0 && sent.withinBudget(); ++step)
    {
        switch (in.ConsumeIntegralInRange (0, 9))
        {
            case 0:
            case 1:
            case 2:
                deliver (b, sent, in.ConsumeIntegralInRange (1, 16));
                break;
            case 3:
            {
                const auto m = loaderReply (in);
                b.link.sysExReceived (m.data(), (int) m.size());
                break;
            }
            case 4:
            {
                const auto m = in.ConsumeBytes<uint8_t> (in.ConsumeIntegralInRange<size_t> (0, 64));
                if (! m.empty())
                    b.link.sysExReceived (m.data(), (int) m.size());
                break;
            }
            case 5:
                b.link.timerCallback (in.PickValueInArray (kTimers));
                b.synth.releaseHeld (in.ConsumeIntegralInRange (-1, 2));
                break;
            case 6:
                b.synth.injectFault (in.PickValueInArray (kKinds), in.ConsumeIntegralInRange (-1, 300),
                                     in.PickValueInArray (VirtualSynth::loaderFaults));
                break;
            case 7:
                b.synth.holdReplies (in.ConsumeBool());
                b.synth.releaseHeld (in.ConsumeIntegralInRange (-1, 4));
                break;
            case 8:
                if (in.ConsumeBool())
                    b.synth.vanish();
                else
                    b.synth.reappear();
                break;
            default:
                b.fireDueTimer (false);
                break;
        }
        checkInvariants (b, sent);
    }
    // Whatever is left runs on a bounded while.
    b.synth.holdReplies (false);
    b.synth.reappear();
    for (int round = 0; round < 2; ++round)
    {
        deliver (b, sent, 64);
        checkInvariants (b, sent);
        if (! b.fireDueTimer (false))
            break;
    }
    checkInvariants (b, sent);
}

/** Starts the update of a row on the bench as it was made: the device in
    its flash loader on the given port for a row on the loader's ports, the
    read-back piece and READY's first value; true once it runs. */
bool startUpdate (LoaderBench& b, size_t rowIndex, int updatePort, int piece, int ready)
{
    if (kRows[rowIndex].onLoaderPorts)
    {
        b.synth.setLoaderPortName (updatePort != 0 ? "QELHK S-Update" : "QELHK-FMIDI");
        b.synth.startInFlashLoader();
    }
    b.synth.loader.readBackPiece = piece;
    b.synth.loader.readyValues[0] = ready;
    b.connect();
    b.update->startUpdateFromFile();
    return b.target.choose (fixture->files[rowIndex]) && b.target.answer (true);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture = new Fixture();
    std::atexit (destroyFixture);

    // The late runs, once each: every way a late input starts its update.
    auto& b = fixture->bench;
    for (size_t row = 1; row < std::size (kRows); ++row)
        for (int updatePort = 0; updatePort <= (kRows[row].onLoaderPorts ? 1 : 0); ++updatePort)
            for (int ready = 0; ready <= 1; ++ready)
            {
                startingWhat = "firmware 2 was written and read back without faults for the late inputs (container 0x"
                               + juce::String::toHexString ((juce::int64) kRows[row].size).toStdString() + ", port "
                               + std::to_string (updatePort) + ", READY " + std::to_string (ready) + ")";
                Sent sent;
                require (startUpdate (b, row, updatePort, 1024, ready));
                recordLateRun (b, sent, fixture->lateRuns[lateRunIndex (row, updatePort, ready)]);
                resetBench (b, sent);
            }
    startingWhat.clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const bool late = size > 0 && data[0] == 0xFF;
    FuzzedDataProvider in (data + (late ? 1 : 0), size - (late ? 1 : 0));
    // A late input updates firmware 2: one of the rows that hold it.
    const auto rowIndex = late ? in.ConsumeIntegralInRange<size_t> (1, std::size (kRows) - 1)
                               : in.ConsumeIntegralInRange<size_t> (0, std::size (kRows) - 1);
    const int updatePort = kRows[rowIndex].onLoaderPorts && ! in.ConsumeBool() ? 1 : 0;
    const int piece = in.PickValueInArray ({ 1024, 700, 4096, 1 });
    const int ready = in.ConsumeIntegralInRange (0, 1);

    auto& b = fixture->bench;
    Sent sent;
    if (startUpdate (b, rowIndex, updatePort, piece, ready))
        run (b, sent, in, late ? &fixture->lateRuns[lateRunIndex (rowIndex, updatePort, ready)] : nullptr);
    resetBench (b, sent);
    return 0;
}

