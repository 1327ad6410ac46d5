/*
 * Runs whole updates through LoaderBench, whose VirtualSynth holds a part loader and a flash
 * loader, and checks what the loaders end up holding. Each test places the device (synthesizer
 * ports, no firmware-1 version, or one of two flash-loader port names) and starts a generated
 * container. It then either runs the update to its end or steps it by delivering queued replies
 * and firing due timers. The tests cover every layout row, sector erasing, address and block
 * traffic, read-back piece sizes, and part-loader retries and time-outs. They also cover the
 * device's sums, the progress marks and injected faults. After each end they require the update
 * timers stopped, the link released and no loader rule broken.
 */
#include "device/SysExMessages.h"
#include "support/LoaderBench.h"
#include "update/LoaderMessages.h"

#include <gtest/gtest.h>

using namespace tolvek::test;
using Request = VirtualSynth::Request;
using Fault = VirtualSynth::Fault;

namespace
{
using Bytes = std::vector<uint8_t>;

// Builds a whole SysEx message: 0xF0, the fixed three-byte ID, the inner bytes each cut to 8 bits,
// then 0xF7. This lets expected requests and fake replies be written by their inner bytes alone.
Bytes frame (std::initializer_list<int> inner)
{
    Bytes m { 0xF0, 0x00, 0x20, 0x54 };
    for (int b : inner)
        m.push_back ((uint8_t) b);
    m.push_back (0xF7);
    return m;
}

enum class Start
{
    synthesizer, // the synthesizer's ports; the device's firmware 1 decides AUTO or FIRMWARE1
    firmware1,   // the synthesizer's ports, a device without a firmware-1 version: FIRMWARE1
    fmidi,       // the loader's ports from the start: FLASH
    // Like fmidi, this starts in the flash loader, but under the other port name, which changes
    // the size of the last read-back piece of each block.
    sUpdate,
};

// Called before b.start, so the update sees the device in this state. Setting deviceFirmware1 to 0
// stands for a device without a firmware-1 version; for the two loader starts, the port is named
// and the synth starts in its flash loader.
void place (LoaderBench& b, Start start)
{
    if (start == Start::firmware1)
        b.target.deviceFirmware1 = 0;
    if (start == Start::fmidi || start == Start::sUpdate)
    {
        b.synth.setLoaderPortName (start == Start::fmidi ? "QELHK-FMIDI" : "QELHK S-Update");
        b.synth.startInFlashLoader();
    }
}

// These are the end conditions shared by every run: no update running, timers 13 to 15 stopped,
// the link not held, no virtual-loader rule broken, and no malformed message sent.
void expectEndedCleanly (LoaderBench& b)
{
    EXPECT_EQ (b.update->state().updateRunning, 0);
    EXPECT_FALSE (b.anyUpdateTimerRunning()) << "timers 13 to 15 stop at every end";
    EXPECT_FALSE (b.link.isHeld());
    EXPECT_TRUE (b.synth.loader.violations.empty()) << b.synth.loader.violations.front();
    EXPECT_TRUE (b.synth.malformedSent().empty());
}

//==============================================================================
TEST (UpdateRun, EveryRowRunsToItsEndThroughBothLoaders)
{
    struct Case
    {
        int64_t size;
        Start start;
        uint8_t partsSent;
        int erases;
    };
    // Each case gives the size, the start, the parts the loaders must hold, and the sectors
    // erased. 0x106000 = 0x8000 + 0x1E000 + 0xE0000 sends 0x07, 0xE8000 = 0x8000 + 0xE0000 sends
    // 0x05, and 0xFE000 without firmware 1's version sends 0x06. Every case with a 0xE0000
    // firmware 2 erases 6 sectors, and 0x8000 alone erases none.
    const Case cases[] = {
        { 0x1FE000, Start::synthesizer, 0x07, 6 },
        { 0x106000, Start::synthesizer, 0x07, 6 },
        { 0xFE000, Start::firmware1, 0x06, 6 },
        { 0xE0000, Start::fmidi, 0x04, 6 },
        { 0xE0000, Start::sUpdate, 0x04, 6 },
        { 0xE8000, Start::synthesizer, 0x05, 6 },
        { 0x8000, Start::synthesizer, 0x01, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.size).toStdString() + " start " + std::to_string ((int) c.start));
        LoaderBench b;
        place (b, c.start);
        const UpdateContainerGenerator container (c.size);
        // ASSERT rather than EXPECT, so a start that is refused or an update that never ends stops
        // the case before the checks on its results.
        ASSERT_TRUE (b.start (container));
        ASSERT_TRUE (b.runUntilEnded());

        EXPECT_TRUE (b.target.events.contains ("ended finished")) << b.target.events.joinIntoString ("|");
        EXPECT_TRUE (b.target.events.contains ("message Update finished, please restart device!\n\nClick [Ok] to restart Editor"));
        ASSERT_FALSE (b.target.progress.empty());
        // The bar must end at exactly 1.0, not just close to it.
        EXPECT_EQ (b.target.progress.back(), 1.0);
        EXPECT_TRUE (LoaderBench::holdsContainer (b.synth.loader, container, c.partsSent));
        EXPECT_EQ ((int) b.synth.loader.erasedSectors.size(), c.erases);
        EXPECT_EQ (b.synth.countReceived (Request::loaderEnter) > 0, (c.partsSent & PART_FIRMWARE_2) != 0)
            << "no flash stage without firmware 2";
        expectEndedCleanly (b);
    }
}

TEST (UpdateRun, ALargeFirmware2IsErasedSectorBySectorUpToTheEnd)
{
    LoaderBench b;
    place (b, Start::fmidi);
    const UpdateContainerGenerator container (0x8000000);
    ASSERT_TRUE (b.start (container));
    ASSERT_TRUE (b.runUntilEnded());

    EXPECT_TRUE (b.target.events.contains ("ended finished"));
    const auto& erased = b.synth.loader.erasedSectors;
    // 1023 sectors is 0 to 0x3FF0000 in 0x10000 steps (1024) minus the skipped 0x50000. The blocks
    // written leave out the 0x20000 bytes of that one sector: (0x8000000 − 0x20000) / 4096.
    ASSERT_EQ (erased.size(), 1023u);
    EXPECT_EQ (erased.front(), 0);
    EXPECT_EQ (erased.back(), 0x3FF0000);
    EXPECT_EQ (std::count (erased.begin(), erased.end(), 0x50000), 0);
    EXPECT_EQ (b.synth.loader.blocksWritten, (0x8000000 - 0x20000) / 4096);
    EXPECT_TRUE (LoaderBench::holdsContainer (b.synth.loader, container, PART_FIRMWARE_2));
    expectEndedCleanly (b);
}

TEST (UpdateRun, TheFlashTrafficOfASmallFirmware2)
{
    for (auto start : { Start::fmidi, Start::sUpdate })
    {
        LoaderBench b;
        place (b, start);
        // With read-back pieces of 1024 bytes, each 4096-byte block comes back in four requests.
        b.synth.loader.readBackPiece = 1024;
        ASSERT_TRUE (b.start (UpdateContainerGenerator (0xE0000)));
        ASSERT_TRUE (b.runUntilEnded());
        ASSERT_TRUE (b.target.events.contains ("ended finished"));

        // These are the six sectors of a 0xE0000 firmware 2; 0x50000 is left out, as in the large
        // case.
        EXPECT_EQ (b.synth.loader.erasedSectors, (std::vector<int64_t> { 0, 0x10000, 0x20000, 0x30000, 0x40000, 0x60000 }));

        // Addresses and the blocks written after each, in order.
        std::vector<std::string> traffic;
        int blocks = 0;
        for (const auto& r : b.synth.received)
        {
            if (r.kind == Request::flashWrite)
                ++blocks;
            // A read-back request 12 bytes long carries an address too, so it opens a new entry
            // like setAddress.
            const bool setsAddress = r.kind == Request::setAddress || (r.kind == Request::readBack && r.bytes.size() == 12);
            if (! setsAddress)
                continue;
            if (blocks > 0)
                traffic.push_back (std::to_string (blocks) + " blocks");
            blocks = 0;
            const auto& m = r.bytes;
            // m[6] to m[9] are four 7-bit groups, highest first, joined into a 28-bit address;
            // m[10] is the flag printed after it. The first entry with flag 1 ends the list, so
            // only the write traffic and the read-back's first address are kept.
            const int64_t word = ((int64_t) m[6] << 21) | (m[7] << 14) | (m[8] << 7) | m[9];
            traffic.push_back (juce::String::formatted ("(%x, %d)", (int) word, (int) m[10]).toStdString());
            if (m[10] == 1)
                break;
        }
        // 160 blocks end where the skipped sector 0x50000 begins, so the next address jumps to
        // 0x60000. The 32 blocks after it fill that last sector, 192 blocks in all.
        EXPECT_EQ (traffic, (std::vector<std::string> { "(0, 0)", "160 blocks", "(60000, 0)", "32 blocks", "(0, 1)" }));

        // Read back: 0xC0000 bytes compared, 192 blocks in four pieces each;
        // the 4 more bytes of each block on "QELHK-FMIDI" would differ.
        EXPECT_EQ (b.synth.countReceived (Request::readBack), 192 * 4);
        // The position still counts the whole 0xE0000 part, although only 0xC0000 bytes are
        // compared.
        EXPECT_EQ (b.update->state().transferPosition, 0xE0000);
    }
}

TEST (UpdateRun, OnQelhkFmidiABlocksPiecesCompareExactly4096Bytes)
{
    for (auto start : { Start::fmidi, Start::sUpdate })
    {
        LoaderBench b;
        place (b, start);
        ASSERT_TRUE (b.start (UpdateContainerGenerator (0xE0000), false));
        // Up to the read-back, then piece by piece.
        while (b.update->state().verifyPhase == 0 && b.deliverOne())
        {
        }
        ASSERT_EQ (b.update->state().verifyPhase, 1);
        std::vector<int> pieces, positions;
        while (b.update->state().transferPosition < 4096 && ! b.queue.empty())
        {
            // The piece at the queue's head is parsed before it is delivered, only to record its
            // size.
            const auto data = sysex::parseReadBack (b.queue.front().data(), (int) b.queue.front().size());
            ASSERT_TRUE (data.has_value());
            pieces.push_back ((int) data->size());
            b.deliverOne();
            positions.push_back ((int) b.update->state().transferPosition);
        }
        // With Start::fmidi the fourth piece is 1028 bytes. Even so, the positions advance in
        // steps of 1024 to 4096, so the 4 extra bytes never count, and readBackCount is back at 0
        // once the block's pieces are in.
        if (start == Start::fmidi)
            EXPECT_EQ (pieces, (std::vector<int> { 1024, 1024, 1024, 1028 }));
        else
            EXPECT_EQ (pieces, (std::vector<int> { 1024, 1024, 1024, 1024 }));
        EXPECT_EQ (positions, (std::vector<int> { 1024, 2048, 3072, 4096 }));
        EXPECT_EQ (b.update->state().readBackCount, 0);
        b.deliver();
        EXPECT_TRUE (b.target.events.contains ("ended finished"));
    }
}

TEST (UpdateRun, APieceBeyondItsBlocksRoomEndsTheUpdate)
{
    LoaderBench b;
    place (b, Start::fmidi);
    ASSERT_TRUE (b.start (UpdateContainerGenerator (0xE0000), false));
    while (b.update->state().verifyPhase == 0 && b.deliverOne())
    {
    }
    ASSERT_TRUE (b.deliverOne()); // 1024 bytes of block 0
    // Emptying the queue means no real reply follows the hand-made piece.
    b.queue.clear();
    // 3077 bytes more would make 4101, one past the block and its 4 bytes.
    Bytes piece { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x01, 0x00 };
    // The 3077 bytes are packed into SysEx data bytes and follow the same prefix as a read-back
    // reply.
    const auto packed = loader::pack7in8 (std::vector<uint8_t> (3077, 0x11).data(), 3077);
    piece.insert (piece.end(), packed.begin(), packed.end());
    piece.push_back (0xF7);
    b.link.sysExReceived (piece.data(), (int) piece.size());
    // The report names 0x400, the 1024 bytes already taken from block 0, where the oversized piece
    // began.
    EXPECT_EQ (b.reports, juce::StringArray ("Check error! addr:  00000400 read data too long"));
    EXPECT_TRUE (b.target.events.contains ("ended failed"));
    expectEndedCleanly (b);
}

//==============================================================================
TEST (UpdatePartLoader, ARefusedChunkIsRepeatedAfter10ms)
{
    LoaderBench b;
    // chunkArg (1, 3) picks chunk index 3 of part 1, the resource data. So 4 chunks of 32 bytes
    // are out, position 128, when the refusal arms the 10 ms timer.
    b.synth.injectFault (Request::partChunk, VirtualLoader::chunkArg (1, 3), Fault::corruptChecksum); // status 00 becomes 01
    ASSERT_TRUE (b.start (UpdateContainerGenerator (0x26000)));
    EXPECT_EQ (b.link.getTimerInterval (TIMER_LOADER_STEP), 10);
    EXPECT_EQ (b.update->state().transferPosition, 4 * 32);

    b.synth.clearReceived();
    // When the due timer fires, it first sends the resume request, then further data; only those
    // first two sends are checked.
    b.fireDueTimer();
    ASSERT_GE (b.synth.received.size(), 2u);
    EXPECT_EQ (b.synth.received[0].kind, Request::partResume);
    EXPECT_EQ (b.synth.received[0].bytes, frame ({ 0x7B, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00 }));
    ASSERT_TRUE (b.runUntilEnded());
    EXPECT_TRUE (b.target.events.contains ("ended finished"));
}

TEST (UpdatePartLoader, AResourceTimeOutResumesAtItsBoundary)
{
    LoaderBench b;
    // The chunk at resource offset 0x2000 (index 0x100) gets no answer. It was already counted,
    // hence position 0x2020, and the 4000 ms time-out is armed.
    b.synth.injectFault (Request::partChunk, VirtualLoader::chunkArg (1, 0x2000 / 32), Fault::silent);
    const UpdateContainerGenerator container (0x26000);
    ASSERT_TRUE (b.start (container));
    ASSERT_EQ (b.update->state().transferPosition, 0x2020);
    EXPECT_EQ (b.link.getTimerInterval (TIMER_LOADER_STEP), 4000);

    b.synth.clearReceived();
    b.link.timerCallback (TIMER_LOADER_STEP);
    ASSERT_GE (b.synth.received.size(), 2u);
    EXPECT_EQ (b.synth.received[0].bytes, frame ({ 0x7B, 0x01, 0x0C, 0x00, 0x40, 0x00, 0x00 }));
    std::vector<uint8_t> chunk (32);
    container.read (0x2000, chunk.data(), 32);
    // After the resume request, the same 32 bytes from offset 0x2000 go out again as step 6, so
    // the resource data restarts from 0x2000, not from the failed chunk's end.
    EXPECT_EQ (b.synth.received[1].bytes, loader::buildPartCommand (1, 6, chunk.data(), 32));
    EXPECT_EQ (b.update->state().loaderStep, 6);
    ASSERT_TRUE (b.runUntilEnded());
    EXPECT_TRUE (LoaderBench::holdsContainer (b.synth.loader, container, 0x03));
}

TEST (UpdatePartLoader, AFirmware1TimeOutStartsFirmware1Again)
{
    LoaderBench b;
    // Part 0 is firmware 1. Losing its chunk 5 does not resume: the timer restarts firmware 1 with
    // a start request, and the position falls back to 0x8000, where firmware 1 begins after the
    // resource data.
    b.synth.injectFault (Request::partChunk, VirtualLoader::chunkArg (0, 5), Fault::silent);
    const UpdateContainerGenerator container (0x26000);
    ASSERT_TRUE (b.start (container));
    ASSERT_EQ (b.update->state().loaderPart, 0);
    b.synth.clearReceived();
    b.link.timerCallback (TIMER_LOADER_STEP);
    ASSERT_FALSE (b.synth.received.empty());
    EXPECT_EQ (b.synth.received[0].bytes, frame ({ 0x7B, 0x00, 0x02 }));
    EXPECT_EQ (b.update->state().transferPosition, 0x8000);
    ASSERT_TRUE (b.runUntilEnded());
    EXPECT_TRUE (LoaderBench::holdsContainer (b.synth.loader, container, 0x03));
}

TEST (UpdatePartLoader, AFinishTimeOutRepeatsOnceThenFails)
{
    for (int part : { 1, 0 })
    {
        SCOPED_TRACE (part);
        LoaderBench b;
        // Two silences cover the first finish and its single repeat, so the second time-out is the
        // one that ends the update.
        b.synth.staySilentOn (Request::partFinish, part, 2);
        ASSERT_TRUE (b.start (UpdateContainerGenerator (0x26000)));
        ASSERT_EQ (b.update->state().loaderPart, part);
        ASSERT_EQ (b.update->state().loaderStep, 8);
        // The resource data's finish waits 90000 ms and firmware 1's 10000 ms; the repeat keeps
        // the same wait.
        const int wait = part == 1 ? 90000 : 10000;
        EXPECT_EQ (b.link.getTimerInterval (TIMER_LOADER_STEP), wait);

        b.synth.clearReceived();
        b.link.timerCallback (TIMER_LOADER_STEP);
        ASSERT_EQ (b.synth.received.size(), 1u);
        EXPECT_EQ (b.synth.received[0].bytes, part == 1 ? frame ({ 0x7B, 0x01, 0x08, 0x00, 0x00, 0x02, 0x00 })
                                                        : frame ({ 0x7B, 0x00, 0x08, 0x00, 0x40, 0x07, 0x00 }));
        EXPECT_EQ (b.link.getTimerInterval (TIMER_LOADER_STEP), wait);

        b.link.timerCallback (TIMER_LOADER_STEP);
        EXPECT_TRUE (b.target.events.contains ("ended failed"));
        EXPECT_TRUE (b.target.events.contains ("message Update failed! please try again!"));
        expectEndedCleanly (b);
    }
}

TEST (UpdatePartLoader, RepliesThatAreNotTheNextStepAreIgnoredAndTheTimeOutStays)
{
    LoaderBench b;
    // One silent chunk keeps the transfer waiting, so the replies below arrive while a real answer
    // is still due.
    b.synth.staySilentOn (Request::partChunk, VirtualLoader::chunkArg (1, 2), 1);
    ASSERT_TRUE (b.start (UpdateContainerGenerator (0x26000)));
    b.link.startTimer (TIMER_LOADER_STEP, 3999); // to see that nothing restarts it
    const auto position = b.update->state().transferPosition;
    b.synth.clearReceived();
    for (const auto& reply : { frame ({ 0x7B, 0x01, 0x03 }),                         // NEXT again
                               frame ({ 0x7B, 0x01, 0x09, 0x01, 0x00, 0x01, 0x00 }), // a sum too early
                               frame ({ 0x7B, 0x00, 0x07, 0x00 }),                   // the other part's ACK
                               frame ({ 0x7B, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00 }), // READY for part 0
                               frame ({ 0x7B, 0x01, 0x07, 0x00, 0x00 }),             // an oversized ACK
                               frame ({ 0x7D, 0x00, 0x00 }) })                       // the flash loader
        b.link.sysExReceived (reply.data(), (int) reply.size());
    // None of these counts as the awaited answer: nothing is sent, the position stays put, and the
    // hand-set 3999 ms interval survives.
    EXPECT_TRUE (b.synth.received.empty());
    EXPECT_EQ (b.update->state().transferPosition, position);
    EXPECT_EQ (b.link.getTimerInterval (TIMER_LOADER_STEP), 3999);
}

//==============================================================================
TEST (UpdateSums, TheDevicesSumAndWhatPasses)
{
    const auto sum = frame ({ 0x7B, 0x01, 0x09, 0x4D, 0x01, 0x2B, 0x01 });
    EXPECT_EQ (sysex::parsePartSum (sum.data(), (int) sum.size()), 0xABCD);

    // The resource data's sum passes as it is, 0x7F80 higher, and wrapped
    // past 0xFFFF; firmware 1's only as it is.
    struct Case
    {
        int resourceOffset, firmware1Offset;
        bool wrapping; // the resource data's own sum is 0x8080 or more
        // finished tells whether the run must end finished with these offsets on the device's
        // sums.
        bool finished;
    };
    for (const auto& c : { Case { 0, 0, false, true }, Case { 0x7F80, 0, false, true }, Case { 0x7F80, 0, true, true },
                           Case { 0, 0x7F80, false, false }, Case { 0x7F81, 0, false, false } })
    {
        SCOPED_TRACE (std::to_string (c.resourceOffset) + " " + std::to_string (c.firmware1Offset) + (c.wrapping ? " wrapping" : ""));
        UpdateContainerGenerator::Options options;
        // This looks for a seed from 1 to 199 whose resource byte sum is on the wanted side of
        // 0x8080. 0x8080 + 0x7F80 = 0x10000, so from there on the raised sum wraps past 0xFFFF.
        for (options.seed = 1; options.seed < 200; ++options.seed)
            if ((UpdateContainerGenerator (0x26000, options).partByteSum (PART_RESOURCE_DATA) >= 0x8080) == c.wrapping)
                break;
        const UpdateContainerGenerator container (0x26000, options);
        LoaderBench b;
        // The first offset goes to firmware 1's sum and the second to the resource data's.
        b.synth.loader.sumOffsets = { c.firmware1Offset, c.resourceOffset };
        ASSERT_TRUE (b.start (container));
        ASSERT_TRUE (b.runUntilEnded());
        EXPECT_EQ (b.target.events.contains ("ended finished"), c.finished);
        if (c.firmware1Offset != 0)
        {
            const int need = container.partByteSum (PART_FIRMWARE_1);
            // The report shows the device's sum, need plus the offset cut to 16 bits, then the
            // needed sum, each as four hex digits.
            const int s = (need + c.firmware1Offset) & 0xFFFF;
            EXPECT_EQ (b.reports, juce::StringArray ("Firmware 1 checksum: " + juce::String::formatted ("%04x", s)
                                                     + " error! Update failed! need:" + juce::String::formatted ("%04x", need)));
        }
        // 0x7F81 is one more than the allowed offset. The resource sum is refused and no second
        // part is started.
        if (c.resourceOffset == 0x7F81)
        {
            EXPECT_TRUE (b.reports[0].startsWith ("Resource data checksum: "));
            EXPECT_EQ (b.synth.countReceived (Request::partStart), 1) << "no part after a refused sum";
        }
        expectEndedCleanly (b);
    }
}

//==============================================================================
TEST (UpdateProgress, ThePartsAndTheFlashMoveTheBarAsTheirMarksSay)
{
    // Progress values come from floating-point sums, so each mark counts as shown when some value
    // lies within 1e-7 of it.
    const auto shows = [] (const std::vector<double>& progress, double value) {
        return std::any_of (progress.begin(), progress.end(), [value] (double p) { return std::abs (p - value) < 1.0e-7; });
    };
    {
        LoaderBench b; // 0x106000: marks 0.11, 0.55, 0.64
        ASSERT_TRUE (b.start (UpdateContainerGenerator (0x106000)));
        // Fires timers until the loader moves to part 2 or the update stops, so p ends just before
        // the flash stage.
        while (b.update->state().loaderPart != 2 && b.update->state().updateRunning != 0)
            b.fireDueTimer();
        const auto& p = b.target.progress;
        EXPECT_EQ (p.front(), 0.0);
        EXPECT_TRUE (shows (p, 0.012375));
        EXPECT_TRUE (shows (p, 0.11));
        EXPECT_TRUE (shows (p, 0.1246));
        EXPECT_DOUBLE_EQ (p.back(), 0.55) << "shown before the enter command";
        const auto fw1 = std::find_if (p.begin(), p.end(), [] (double v) { return std::abs (v - 0.11) < 1e-9; });
        // Only the values before the first 0.11 are checked for order, since the ordering rule
        // here holds for the resource data alone.
        EXPECT_TRUE (std::is_sorted (p.begin(), fw1)) << "the resource data's bar only grows";
    }
    {
        LoaderBench b; // 0xE0000: flash mark 0.19
        place (b, Start::fmidi);
        ASSERT_TRUE (b.start (UpdateContainerGenerator (0xE0000)));
        ASSERT_TRUE (b.runUntilEnded());
        const auto& p = b.target.progress;
        EXPECT_TRUE (shows (p, 0.19 + 0.81 * 0.2 * (0x20000 / (double) 0xE0000)));
        EXPECT_TRUE (shows (p, 0.3548928571));
        EXPECT_TRUE (shows (p, 0.6774464286));
        // In the flash-only run the whole bar never goes back, and it ends at exactly 1.0.
        EXPECT_TRUE (std::is_sorted (p.begin(), p.end()));
        EXPECT_EQ (p.back(), 1.0);
    }
}

//==============================================================================
struct FaultCase
{
    std::string name;
    int64_t size;
    Start start;
    std::function<void (LoaderBench&)> plan;
    bool finished;
    const char* report = nullptr; // a monitor row the end brings
};

void runFaultCase (const FaultCase& c)
{
    SCOPED_TRACE (c.name);
    LoaderBench b;
    place (b, c.start);
    // The plan runs before start, so injected faults and device settings are in place for the
    // first request.
    if (c.plan)
        c.plan (b);
    const UpdateContainerGenerator container (c.size);
    ASSERT_TRUE (b.start (container));
    ASSERT_TRUE (b.runUntilEnded()) << "the update ends";
    EXPECT_EQ (b.target.events.contains ("ended finished"), c.finished) << b.target.events.joinIntoString ("|");
    // The failure message must appear exactly when the run did not finish, not as well as "ended
    // finished".
    EXPECT_EQ (b.target.events.contains ("message Update failed! please try again!"), ! c.finished);
    if (c.finished)
    {
        // updateParts is read after the end, so only the parts the update chose must be held.
        EXPECT_TRUE (LoaderBench::holdsContainer (b.synth.loader, container, b.update->state().updateParts));
    }
    if (c.report != nullptr)
    {
        EXPECT_TRUE (b.reports.contains (c.report)) << b.reports.joinIntoString ("|");
    }
    expectEndedCleanly (b);

    // After the end nothing fires any more.
    const auto sent = b.synth.allSent.size();
    const auto events = b.target.events.size();
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        b.link.timerCallback (id);
    b.deliver();
    EXPECT_EQ (b.synth.allSent.size(), sent);
    EXPECT_EQ (b.target.events.size(), events);
}

TEST (UpdateFaults, EachStepDroppedOrRepeatedAndTheReplyTheSequenceMustNotTrust)
{
    // The lambda captures by value, so each plan keeps its own kind, arg and fault after the loop
    // variables are gone.
    const auto inject = [] (Request kind, int arg, Fault fault) {
        return [=] (LoaderBench& b) { b.synth.injectFault (kind, arg, fault); };
    };
    // One resource chunk (index 7) and one firmware-1 chunk (index 9) carry the chunk faults.
    const int resourceChunk = VirtualLoader::chunkArg (1, 7), firmware1Chunk = VirtualLoader::chunkArg (0, 9);
    std::vector<FaultCase> cases;
    // Each of the three faults hits each of the 7 part-loader steps (0x26000 from the synthesizer)
    // and each of the 6 flash-loader steps (0xE0000 from Start::fmidi), 39 runs in all. Every
    // part-loader run must finish.
    for (auto fault : { Fault::silent, Fault::repeated, Fault::late })
    {
        const std::string f = VirtualSynth::faultName (fault);
        for (auto [kind, arg, name] : { std::tuple { Request::partOpen, 1, "open" }, { Request::partStart, 1, "start resource" },
                                        { Request::partChunk, resourceChunk, "resource chunk" }, { Request::partFinish, 1, "resource finish" },
                                        { Request::partStart, 0, "start firmware 1" }, { Request::partChunk, firmware1Chunk, "firmware-1 chunk" },
                                        { Request::partFinish, 0, "firmware-1 finish" } })
            cases.push_back ({ std::string (name) + " " + f, 0x26000, Start::synthesizer, inject (kind, arg, fault), true });
        for (auto [kind, arg, name] : { std::tuple { Request::loaderEnter, -1, "enter" }, { Request::flashTest, 0, "flash test" },
                                        { Request::testCheck, 0, "test check" }, { Request::erase, 3, "erase" },
                                        { Request::flashWrite, 70, "write" }, { Request::readBack, 100, "read back" } })
            // A piece read back twice or late stands where the next was due:
            // it differs, and the update fails rather than pass unchecked data.
            cases.push_back ({ std::string (name) + " " + f, 0xE0000, Start::fmidi, inject (kind, arg, fault),
                               kind != Request::readBack || fault == Fault::silent });
    }
    for (const auto& c : cases)
        runFaultCase (c);
}

TEST (UpdateFaults, StrayShortOversizedAndWrongReplies)
{
    const auto inject = [] (Request kind, int arg, Fault fault) {
        return [=] (LoaderBench& b) { b.synth.injectFault (kind, arg, fault); };
    };
    UpdateContainerGenerator::Options noFirmware1;
    // Stray, short, oversized and misfit replies must all be survived. Wrong sums or bytes, ports
    // still missing after 1000 listings, four erase time-outs, all four flash tests failing and a
    // vanished device must end failed. Only the four failing tests bring the monitor row.
    const FaultCase cases[] = {
        { "stray READY in chunks", 0x26000, Start::synthesizer, inject (Request::partChunk, VirtualLoader::chunkArg (1, 4), Fault::unasked), true },
        { "STEP 0 in read-back", 0xE0000, Start::fmidi, inject (Request::readBack, 5, Fault::unasked), true },
        { "DATA in write", 0xE0000, Start::fmidi, inject (Request::flashWrite, 5, Fault::unasked), true },
        { "short ACK", 0x26000, Start::synthesizer, inject (Request::partChunk, VirtualLoader::chunkArg (0, 2), Fault::truncated), true },
        { "oversized ACK", 0x26000, Start::synthesizer, inject (Request::partChunk, VirtualLoader::chunkArg (1, 2), Fault::lengthened), true },
        { "oversized sum", 0x26000, Start::synthesizer, inject (Request::partFinish, 1, Fault::lengthened), true },
        { "oversized step reply", 0xE0000, Start::sUpdate, inject (Request::erase, 2, Fault::lengthened), true },
        { "misfit chunk answer", 0x26000, Start::synthesizer, inject (Request::partChunk, VirtualLoader::chunkArg (1, 9), Fault::misfit), true },
        { "misfit erase answer", 0xE0000, Start::fmidi, inject (Request::erase, 1, Fault::misfit), true },
        { "a wrong resource sum", 0x26000, Start::synthesizer, inject (Request::partFinish, 1, Fault::wrongSum), false },
        { "a wrong read-back byte", 0xE0000, Start::fmidi, inject (Request::readBack, 0, Fault::wrongByte), false },
        { "a wrong byte at 0x12345", 0xE0000, Start::fmidi, [] (LoaderBench& b) { b.synth.loader.misreadAt (0x12345); }, false },
        { "tests 0-2 failing and 3 passing", 0xE0000, Start::fmidi, [] (LoaderBench& b) { b.synth.loader.flashChip = "MX68GL01G"; }, true },
        { "all four tests failing", 0xE0000, Start::fmidi, [] (LoaderBench& b) { b.synth.loader.flashChip = "none"; }, false, "Flash test failed!" },
        { "loader ports never appearing", 0x106000, Start::synthesizer, [] (LoaderBench& b) { b.synth.listingsWhileRestarting = 1000; }, false },
        { "loader ports after a few searches", 0x106000, Start::synthesizer, [] (LoaderBench& b) { b.synth.listingsWhileRestarting = 5; }, true },
        { "four erase time-outs across sectors", 0xE0000, Start::fmidi,
          [] (LoaderBench& b) {
              // One silence on each of sectors 0 to 3 adds up to four time-outs across different
              // sectors, and the update fails.
              for (int sector : { 0, 1, 2, 3 })
                  b.synth.staySilentOn (Request::erase, sector, 1);
          },
          false },
        { "a device gone in the write", 0xE0000, Start::fmidi, inject (Request::flashWrite, 40, Fault::vanish), false },
    };
    for (const auto& c : cases)
        runFaultCase (c);
}

TEST (UpdateFaults, ARewindLostWithTheDeviceSendsTheAddressAgainWithItsFirstBlock)
{
    // A block's answer waits in the input while its write times out. The
    // rewind's address and erase are lost with the device, which comes back
    // with its loader where it was; the waiting answer is then taken for the
    // erase's. Without the address again, every following block would land
    // where the loader's own count points: far enough on, in the skipped sector.
    LoaderBench b;
    place (b, Start::fmidi);
    const UpdateContainerGenerator container (0xE0000);
    ASSERT_TRUE (b.start (container, false));
    const auto& s = b.update->state();
    // Steps until block writing is under way past position 0x52000, with a block's answer still
    // queued.
    while (! (s.loaderStep == loader::LDR_WRITE_BLOCK && s.verifyPhase == 0 && s.transferPosition >= 0x52000))
        ASSERT_TRUE (b.deliverOne() || b.fireDueTimer()) << "the write gets under way";
    ASSERT_FALSE (b.queue.empty()) << "the last block's answer waits";

    // While the synth is gone, the timer's rewind requests are lost; it then comes back with its
    // loader as it was.
    b.synth.vanish();
    b.link.timerCallback (TIMER_LOADER_STEP); // the rewind to the sector's start, lost
    b.synth.reappear();
    const auto sentBefore = b.synth.allSent.size();
    ASSERT_TRUE (b.deliverOne());

    // The waiting answer sends the sector's address, then its first block.
    ASSERT_GE (b.synth.allSent.size(), sentBefore + 2);
    // Read as in the traffic test, m[7] = 0x08 gives 8 << 14 = 0x20000, the start of the sector
    // being written, with flag 0.
    EXPECT_EQ (b.synth.allSent[sentBefore], frame ({ 0x7D, 0x02, 0x00, 0x08, 0x00, 0x00, 0x00 }));
    EXPECT_EQ (b.synth.allSent[sentBefore + 1][5], 0x01);

    ASSERT_TRUE (b.runUntilEnded());
    // No broken rule may mention a skipped sector: every block after the waiting answer must land
    // in the rewound sector.
    for (const auto& v : b.synth.loader.violations)
        EXPECT_EQ (v.find ("skipped sector"), std::string::npos) << v;
    // The sector's first blocks went again over the same bytes, so what was
    // written is still right, and the read-back passes it.
    EXPECT_TRUE (b.target.events.contains ("ended finished"));
    EXPECT_TRUE (LoaderBench::holdsContainer (b.synth.loader, container, b.update->state().updateParts));
}

TEST (UpdateFaults, TheWrongByteAt0x12345IsReportedWithBothBytes)
{
    LoaderBench b;
    place (b, Start::fmidi);
    // The byte at firmware 2 offset 0x12345 reads back with bit 0x10 flipped. If it should be
    // 0x3A, it reads as 0x2A.
    b.synth.loader.misreadAt (0x12345, 0x10);
    const UpdateContainerGenerator container (0xE0000);
    ASSERT_TRUE (b.start (container));
    ASSERT_TRUE (b.runUntilEnded());
    // The expected byte is taken from the container at firmware 2's start plus 0x12345, since the
    // report's address counts from that part's start.
    const int should = container.byteAt (container.layout().firmware2Start() + 0x12345);
    EXPECT_EQ (b.reports, juce::StringArray (juce::String::formatted ("Check error! addr:  00012345 read data:  0x%02x should be:  0x%02x ",
                                                                      should ^ 0x10, should)));
    EXPECT_FALSE (b.target.events.contains ("ended finished"));
}

TEST (UpdateFaults, TheFlashTestTriesEachBlockInTurn)
{
    LoaderBench b;
    place (b, Start::fmidi);
    b.synth.loader.flashChip = "MX68GL01G";
    ASSERT_TRUE (b.start (UpdateContainerGenerator (0xE0000)));
    ASSERT_TRUE (b.runUntilEnded());
    // With this chip, the loader tries the four tests in this order and only the fourth passes.
    EXPECT_EQ (b.synth.loader.testedChips, (std::vector<std::string> { "S29GL01G_S", "S29GL256P", "S29GL512P", "MX68GL01G" }));
    // Erasing starts after the fourth test check.
    int checks = 0;
    // Counts the test checks sent before the first erase; erasing must wait for all four.
    for (const auto& r : b.synth.received)
    {
        if (r.kind == Request::testCheck)
            ++checks;
        if (r.kind == Request::erase)
        {
            EXPECT_EQ (checks, 4);
            break;
        }
    }
}

TEST (UpdateFaults, AZeroReadySkipsToTheNextValidPart)
{
    struct Case
    {
        int64_t size;
        uint8_t brokenSums;
        uint8_t sent;
    };
    // 0x106000 with firmware 1 broken: the resource data and firmware 2 stay, AUTO.
    for (const auto& c : { Case { 0x106000, 0, 0x06 }, Case { 0x106000, PART_FIRMWARE_1, 0x04 }, Case { 0x8000, 0, 0x00 } })
    {
        SCOPED_TRACE (std::to_string (c.size) + " " + std::to_string (c.brokenSums));
        UpdateContainerGenerator::Options options;
        options.brokenSums = c.brokenSums;
        const UpdateContainerGenerator container (c.size, options);
        LoaderBench b;
        // Every READY answer is 0, so the resource data is skipped each time, while firmware 1 and
        // 2 still go out when valid.
        b.synth.loader.readyValues = { 0, 0, 0, 0 };
        // The page words are copied before start, so the resource version can be compared after
        // the end.
        const auto before = b.target.pageWords;
        ASSERT_TRUE (b.start (container));
        ASSERT_TRUE (b.runUntilEnded());
        EXPECT_TRUE (b.target.events.contains ("ended finished"));
        EXPECT_TRUE (b.synth.loader.partData (1).empty()) << "no resource data is sent";
        EXPECT_TRUE (LoaderBench::holdsContainer (b.synth.loader, container, c.sent));
        // The resource data was not sent, so its version word keeps the device's value.
        EXPECT_EQ (b.target.pageWords[2], before[2]) << "the resource data keeps the device's version";
        expectEndedCleanly (b);
    }
}
} // namespace
