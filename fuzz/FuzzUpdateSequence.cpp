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
// 0xFF runs a firmware-2 update without faults up to a late point (around
// the skipped sector, the last blocks or the read-back) and its script
// starts there; such an input costs about a whole update, so its seeds
// are kept apart (corpus/update_sequence_late); the fuzz script runs each once.
//
// One bench serves every input: the virtual synthesizer is put back to a
// fresh one, the link closed with its timers stopped and the update's state
// cleared at the end of each input, so each starts alike and what it made
// is freed within it. The containers are read from memory.

#include "support/LoaderBench.h"
#include "update/LoaderMessages.h"
#include "update/MemoryUpdateSource.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

using namespace tolvek::test;
using Request = VirtualSynth::Request;
using Fault = VirtualSynth::Fault;

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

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

/** What every input shares: the containers in memory, a fresh virtual
    synthesizer to copy back after each input, and the bench. */
struct Fixture
{
    std::vector<std::vector<uint8_t>> containers;
    std::vector<juce::File> files; // names only: the update reads the bytes above
    const VirtualSynth freshSynth;
    LoaderBench bench { LoaderBench::withTargets() };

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

bool reached (const UpdateSequence::State& s, const LatePoint& p)
{
    if (s.loaderPart != 2)
        return false;
    if (p.readBack)
        return s.verifyPhase == 1 && s.transferPosition >= p.position;
    return s.verifyPhase == 1 || (s.loaderStep == loader::LDR_WRITE_BLOCK && s.transferPosition >= p.position);
}

/** Runs the update as a faultless device answers it until the late point,
    checking all the way. */
void runTo (LoaderBench& b, Sent& sent, const LatePoint& p)
{
    while (b.update->state().updateRunning != 0 && ! reached (b.update->state(), p))
    {
        if (! b.deliverOne() && ! b.fireDueTimer (false))
            break;
        checkInvariants (b, sent);
    }
}

/** The input's script from where the update stands. */
void run (LoaderBench& b, Sent& sent, FuzzedDataProvider& in, bool late)
{
    if (late)
    {
        // Around the skipped sector (block 160), the last blocks, or the read-back.
        const auto where = in.ConsumeIntegralInRange (0, 2);
        const LatePoint p = where == 0   ? LatePoint { false, 4096 * in.ConsumeIntegralInRange<int64_t> (150, 160) }
                            : where == 1 ? LatePoint { false, 4096 * in.ConsumeIntegralInRange<int64_t> (180, 191) }
                                         : LatePoint { true, in.ConsumeIntegralInRange<int64_t> (0, UpdateLayout::kSmallFirmware2Size - 1) };
        const auto piece = b.synth.loader.readBackPiece;
        b.synth.loader.readBackPiece = 1024;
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
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture = new Fixture();
    std::atexit (destroyFixture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const bool late = size > 0 && data[0] == 0xFF;
    FuzzedDataProvider in (data + (late ? 1 : 0), size - (late ? 1 : 0));
    // A late input updates firmware 2: one of the rows that hold it.
    const auto rowIndex = late ? in.ConsumeIntegralInRange<size_t> (1, std::size (kRows) - 1)
                               : in.ConsumeIntegralInRange<size_t> (0, std::size (kRows) - 1);
    const auto& row = kRows[rowIndex];

    auto& b = fixture->bench;
    Sent sent;
    if (row.onLoaderPorts)
    {
        b.synth.setLoaderPortName (in.ConsumeBool() ? "QELHK-FMIDI" : "QELHK S-Update");
        b.synth.startInFlashLoader();
    }
    b.synth.loader.readBackPiece = in.PickValueInArray ({ 1024, 700, 4096, 1 });
    b.synth.loader.readyValues[0] = in.ConsumeIntegralInRange (0, 1);
    b.connect();
    b.update->startUpdateFromFile();
    if (b.target.choose (fixture->files[rowIndex]) && b.target.answer (true))
        run (b, sent, in, late);
    resetBench (b, sent);
    return 0;
}

