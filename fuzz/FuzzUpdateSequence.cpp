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
// input and the steps of a script are bounded.

#include "support/LoaderBench.h"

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

/** The containers, written once: each input reads its row's file. The
    editor's update data is made once too and copied for each input. */
struct Containers
{
    ScratchFolder scratch;
    std::vector<juce::File> files;
    const UpdateSequence::BuiltInData builtIn = LoaderBench::withTargets();

    Containers()
    {
        for (const auto& row : kRows)
        {
            const auto bytes = UpdateContainerGenerator (row.size).bytes();
            files.push_back (scratch.write ("update-" + juce::String::toHexString ((juce::int64) row.size) + ".bin", bytes.data(), bytes.size()));
        }
    }
};

Containers* containers = nullptr;

void destroyContainers()
{
    delete containers;
    containers = nullptr;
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
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    containers = new Containers();
    std::atexit (destroyContainers);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider in (data, size);
    const auto rowIndex = in.ConsumeIntegralInRange<size_t> (0, std::size (kRows) - 1);
    const auto& row = kRows[rowIndex];

    LoaderBench b { containers->builtIn };
    if (row.onLoaderPorts)
    {
        b.synth.setLoaderPortName (in.ConsumeBool() ? "QELHK-FMIDI" : "QELHK S-Update");
        b.synth.startInFlashLoader();
    }
    b.synth.loader.readBackPiece = in.PickValueInArray ({ 1024, 700, 4096, 1 });
    b.synth.loader.readyValues[0] = in.ConsumeIntegralInRange (0, 1);
    b.connect();
    b.update->startUpdateFromFile();
    if (! b.target.choose (containers->files[rowIndex]) || ! b.target.answer (true))
        return 0;

    Sent sent;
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
    return 0;
}
