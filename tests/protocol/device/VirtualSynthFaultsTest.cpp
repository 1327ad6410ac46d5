// The virtual synthesizer's single-answer faults, on the wire: the fault
// matrix and the sequence tests only mean something if each fault does what
// its name says, once, and only to the answer it was given to.

#include "support/VirtualSynth.h"

#include "device/SysExMessages.h"

#include <gtest/gtest.h>

// A name of its own: the tests of this folder are compiled as one unit.
namespace virtual_synth_faults
{
using tolvek::test::VirtualSynth;
using Bytes = VirtualSynth::Bytes;
using Fault = VirtualSynth::Fault;
using Request = VirtualSynth::Request;

struct Wire : MidiInputReceiver
{
    std::vector<Bytes> messages;
    void midiReceived (const uint8_t* bytes, int length) override { messages.emplace_back (bytes, bytes + length); }
};

class VirtualSynthFaults : public ::testing::Test
{
protected:
    VirtualSynth synth;
    Wire wire;
    std::unique_ptr<MidiOutputPort> out;
    std::unique_ptr<MidiInputPort> in;

    void SetUp() override
    {
        synth.fillWithTestContent();
        out = synth.openOutput (0);
        in = synth.openInput (0, wire);
        in->start();
    }

    /** Everything the synthesizer sends in answer to the request. */
    std::vector<Bytes> answersTo (const Bytes& request)
    {
        wire.messages.clear();
        out->sendMessageNow (request.data(), (int) request.size());
        return wire.messages;
    }
};

const Bytes macroRequest = VirtualSynth::frame ({ 0x03, 0x12, 0x15 });

static Bytes categoryRequest (int index) { return VirtualSynth::frame ({ 0x03, 0x15, index, 0x18 + index }); }

TEST_F (VirtualSynthFaults, EachFaultChangesTheAnswerAsNamed)
{
    const auto good = VirtualSynth::macroDump (synth.macro);
    ASSERT_EQ (answersTo (macroRequest), std::vector<Bytes> { good });

    auto withoutByte = good;
    withoutByte.erase (withoutByte.end() - 2);
    auto withZero = good;
    withZero.insert (withZero.end() - 1, 0x00);
    auto offByOne = good;
    offByOne[good.size() - 2] = (uint8_t) ((offByOne[good.size() - 2] + 1) & 0x7F);

    struct Case
    {
        Fault fault;
        std::vector<Bytes> expected; // at once
    };
    const Case cases[] = {
        { Fault::silent, {} },
        { Fault::refused, {} },
        { Fault::repeated, { good, good } },
        { Fault::corruptChecksum, { offByOne } },
        { Fault::truncated, { withoutByte } },
        { Fault::lengthened, { withZero } },
        { Fault::misfit, { VirtualSynth::hardwareDump (synth.macro) } },
        { Fault::unasked, { VirtualSynth::patchDump (synth.patchInSlot (7)), good } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (VirtualSynth::faultName (c.fault));
        synth.injectFault (Request::macro, 0, c.fault);
        EXPECT_EQ (answersTo (macroRequest), c.expected);
        EXPECT_EQ (answersTo (macroRequest), std::vector<Bytes> { good }) << "the fault lasts for one answer only";
    }

    // Late: held back until released, then as it was.
    synth.injectFault (Request::macro, 0, Fault::late);
    EXPECT_TRUE (answersTo (macroRequest).empty());
    EXPECT_EQ (synth.heldCount(), 1);
    wire.messages.clear();
    synth.releaseHeld();
    EXPECT_EQ (wire.messages, std::vector<Bytes> { good });

    // The device answers in order: whatever it sends next goes out after the late answer.
    synth.injectFault (Request::macro, 0, Fault::late);
    synth.global[10] = 66;
    EXPECT_TRUE (answersTo (macroRequest).empty());
    EXPECT_EQ (answersTo (VirtualSynth::frame ({ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 })),
               (std::vector<Bytes> { good, VirtualSynth::globalDump (synth.global) }));
    EXPECT_EQ (synth.heldCount(), 0);

    // Vanish: the device is gone from the port lists and answers nothing.
    synth.injectFault (Request::macro, 0, Fault::vanish);
    EXPECT_TRUE (answersTo (macroRequest).empty());
    EXPECT_TRUE (synth.getOutputNames().isEmpty());
}

TEST_F (VirtualSynthFaults, AFaultFallsOnItsOwnArgumentOrOnAnyWithMinusOne)
{
    const auto category1 = answersTo (categoryRequest (1));
    const auto category2 = answersTo (categoryRequest (2));
    ASSERT_EQ (category1.size(), 1u);

    synth.injectFault (Request::category, 2, Fault::silent);
    EXPECT_EQ (answersTo (categoryRequest (1)), category1);
    EXPECT_TRUE (answersTo (categoryRequest (2)).empty());
    EXPECT_EQ (answersTo (categoryRequest (2)), category2);

    synth.injectFault (Request::category, -1, Fault::silent);
    EXPECT_TRUE (answersTo (categoryRequest (1)).empty());
    EXPECT_EQ (answersTo (categoryRequest (2)), category2);

    synth.injectFault (Request::category, 2, Fault::silent);
    synth.clearFaults();
    EXPECT_EQ (answersTo (categoryRequest (2)), category2);
}

TEST_F (VirtualSynthFaults, TheNextRequestLostIsARequestOnceAndNeverAChange)
{
    synth.loseNextRequest();

    // A value change is taken, and the request still to come is not.
    const auto change = sysex::buildMacroChange (21, 33);
    answersTo (change);
    EXPECT_EQ (synth.macro[21], 33);
    EXPECT_TRUE (synth.losesNextRequest());

    EXPECT_TRUE (answersTo (macroRequest).empty()) << "the request was answered";
    EXPECT_FALSE (synth.losesNextRequest());
    EXPECT_EQ (answersTo (macroRequest), std::vector<Bytes> { VirtualSynth::macroDump (synth.macro) }) << "more than one was lost";
}

} // namespace virtual_synth_faults
