// The stand-in synthesizer itself: that it answers in the wire format, so
// that the end-to-end tests built on it mean something.

#include "support/VirtualSynth.h"

#include "device/SysExMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace tolvek::test;

namespace
{
using Bytes = VirtualSynth::Bytes;
/** Records what the synthesizer delivers to the editor's input. */
struct Recorder : MidiInputReceiver
{
    std::vector<Bytes> messages;
    // Keeps a copy of every message the synthesizer delivers, in arrival order.
    void midiReceived (const uint8_t* bytes, int length) override { messages.emplace_back (bytes, bytes + length); }
};

// The framed message ends in F7; builders that extend a body pop that last byte first and push it
// back at the end.
Bytes msg (std::initializer_list<int> body)
{
    return VirtualSynth::frame (body);
}

// Sums bytes [from, to) onto base and keeps 7 bits; base 3 with bytes 1 and 5 gives 9.
int checksumOf (const Bytes& m, int base, int from, int to)
{
    int s = base;
    for (int i = from; i < to; ++i)
        s += m[(size_t) i];
    return s & 0x7F;
}

class VirtualSynthTest : public ::testing::Test
{
protected:
    VirtualSynth synth;
    Recorder recorder;
    std::unique_ptr<MidiOutputPort> out;
    std::unique_ptr<MidiInputPort> in;

    void SetUp() override
    {
        // The synthesizer must offer exactly one output port before port 0 is opened both ways.
        ASSERT_EQ (synth.getOutputNames(), juce::StringArray ("TolVek MIDI 1"));
        out = synth.openOutput (0);
        in = synth.openInput (0, recorder);
        in->start();
    }

    // Answers reach the recorder through the input opened in SetUp, before send returns.
    void send (const Bytes& m) { out->sendMessageNow (m.data(), (int) m.size()); }

    // Returns only the last message of the answer, or an empty Bytes when nothing came, so a
    // multi-message answer shows only its final part.
    Bytes ask (const Bytes& m)
    {
        recorder.messages.clear();
        send (m);
        return recorder.messages.empty() ? Bytes {} : recorder.messages.back();
    }
};

TEST_F (VirtualSynthTest, AnswersEveryRequestInTheDeviceLayouts)
{
    struct Case
    {
        const char* what;
        Bytes request;
        size_t length;
        // The checksum byte sits just before F7, at index length - 2.
        int checksumBase, from; // checksum before F7 over [from, length - 2); base -1: none
    };
    const Case cases[] = {
        { "macro", msg ({ 0x03, 0x12, 0x15 }), 75, 0x14, 9 },
        { "global", msg ({ 0x01, 0x00, 0x00, 0, 0, 0, 0 }), 62, 2, 10 },
        { "midi cc", msg ({ 0x01, 0x00, 0x16, 0, 0, 0, 0 }), 28, 0x18, 10 },
        { "curve 3", msg ({ 0x01, 0x16, 3, 0, 0, 0, 0 }), 268, 0x16 + 3, 10 },
        { "patch 2/7", msg ({ 0x01, 0x01, 2, 7 }), 200, 3, 10 },
        { "init patch", msg ({ 0x01, 0x01, 4, 0 }), 200, 3, 10 },
        { "current", msg ({ 0x01, 0x00, 0x01, 0x00 }), 200, 3, 10 },
        { "category 2 (3 members)", msg ({ 0x03, 0x15, 2, 0x1A }), 28 + 2 * 3, 0x17 + 2, 10 },
        { "category 9 (unnamed)", msg ({ 0x03, 0x15, 9, 0x21 }), 14, 0x17 + 9, 10 },
        { "version", msg ({ 0x00, 0x00 }), 15, -1, 0 },
        { "serial", msg ({ 0x74, 0x01, 0x00 }), 16, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto reply = ask (c.request);
        ASSERT_EQ (reply.size(), c.length);
        EXPECT_EQ (reply.front(), 0xF0);
        EXPECT_EQ (reply.back(), 0xF7);
        // Every byte between F0 and F7 must be a 7-bit data byte.
        EXPECT_TRUE (std::all_of (reply.begin() + 1, reply.end() - 1, [] (uint8_t b) { return b < 0x80; }));
        if (c.checksumBase >= 0)
        {
            EXPECT_EQ (reply[c.length - 2], checksumOf (reply, c.checksumBase, c.from, (int) c.length - 2));
        }
    }

    // The patch dump carries its slot; the init patch bank 4.
    EXPECT_EQ (ask (msg ({ 0x01, 0x01, 2, 7 }))[10 + 2], 2);
    EXPECT_EQ (ask (msg ({ 0x01, 0x01, 2, 7 }))[10 + 3], 7);
    EXPECT_EQ (ask (msg ({ 0x01, 0x01, 4, 0 }))[10 + 2], 4);

    // The hardware values come as 16 value messages and 25 key records, the last index 40.
    recorder.messages.clear();
    // Index 16 is the first key record, after the 16 value messages.
    send (msg ({ 0x01, 0x16, 5, 0, 0, 0, 0 }));
    ASSERT_EQ (recorder.messages.size(), 41u);
    EXPECT_EQ (recorder.messages[0].size(), 14u);
    EXPECT_EQ (recorder.messages[16].size(), 16u);
    EXPECT_EQ (recorder.messages.back()[9], 40);

    // Each request is logged once, in order; the last four entries come from the three patch asks
    // after the loop and the hardware request.
    const std::vector<std::string> expected { "macro", "global", "midicc", "hw 3", "patch 2 7", "init", "current",
                                              "cat 2", "cat 9", "version", "serial", "patch 2 7", "patch 2 7", "init", "hw 5" };
    EXPECT_EQ (synth.requestLog(), expected);
}

TEST_F (VirtualSynthTest, SerialReplyCarriesTheHighBitsInItsFlagByte)
{
    // Bytes 0 and 5 have their high bit set.
    synth.serial = { 0x81, 0x02, 0x03, 0x04, 0x05, 0x86 };
    const auto reply = ask (msg ({ 0x74, 0x01, 0x00 }));
    ASSERT_EQ (reply.size(), 16u);
    // Each serial byte goes out with its high bit cleared, and the high bit shows up in the flag
    // byte: 0x81 becomes 0x01 with flag bit 0x01, 0x86 becomes 0x06 with flag bit 0x20, on top of
    // 0x40.
    EXPECT_EQ (reply[8], 0x40 | 0x20 | 0x01);
    EXPECT_EQ (reply[9], 0x01);
    EXPECT_EQ (reply[14], 0x06);
}

TEST_F (VirtualSynthTest, StoresAcknowledgesAndRefusesPatchStores)
{
    Bytes store = msg ({ 0x02, 0x01, 1, 5 });
    store.pop_back();
    // The checksum starts at 3 plus bank 1 plus number 5, then adds each data byte.
    int s = 3 + 1 + 5;
    for (int k = 0; k < 188; ++k)
    {
        store.push_back ((uint8_t) (k & 0x7F));
        s += k & 0x7F;
    }
    store.push_back ((uint8_t) (s & 0x7F));
    store.push_back (0xF7);
    // 200 = 10 header bytes + 188 data bytes + checksum + F7, so store[10 + k] is data byte k.
    ASSERT_EQ (store.size(), 200u);

    synth.refuseStores (1, VirtualSynth::Refusal::longForm);
    EXPECT_EQ (ask (store), msg ({ 0x7F, 0x00, 0x01 }));
    synth.refuseStores (1, VirtualSynth::Refusal::shortForm);
    EXPECT_EQ (ask (store), msg ({ 0x7F, 0x01 }));
    // Both refusals left the slot as it was filled: (37 + 25 + 100) & 0x7F = 162 & 127 = 34.
    EXPECT_EQ (synth.patches[1][5][100], (1 * 37 + 5 * 5 + 100) & 0x7F); // not stored yet

    // With the refusals used up, the store is taken and acknowledged in the long form; data byte
    // 100 was written as 100.
    EXPECT_EQ (ask (store), msg ({ 0x7E, 0x00, 0x01 }));
    EXPECT_EQ (synth.patches[1][5][100], 100);
    synth.storeAck = VirtualSynth::StoreAck::shortForm;
    EXPECT_EQ (ask (store), msg ({ 0x7E, 0x01 }));

    // A store with a wrong checksum is refused and not kept.
    store[198] ^= 1;
    // store[110] is data byte 100, so keeping this store would change the slot; the short refusal
    // and the unchanged 100 show it was not kept.
    store[110] = 1;
    EXPECT_EQ (ask (store), msg ({ 0x7F, 0x01 }));
    EXPECT_EQ (synth.patches[1][5][100], 100);
}

// A patch saved on the panel into another slot: that slot takes what the
// device plays, naming itself, and the device says so unasked.
TEST_F (VirtualSynthTest, SavesThePatchItPlaysIntoAnotherSlotAndSaysSo)
{
    synth.fillWithTestContent();
    synth.choosePatchOnDevice (0, 0);
    synth.editBuffer[100] = 99;
    recorder.messages.clear();
    // The saved slot takes the patch in play, including the edit at byte 100, with bytes 2 and 3
    // set to its new bank and number; the patch in play moves to bank 1, number 59, and patchSaved
    // is sent without being asked for.
    synth.savePatchOnDeviceInto (1, 59);

    auto saved = synth.patches[0][0];
    saved[100] = 99;
    saved[2] = 1;
    saved[3] = 59;
    EXPECT_EQ (synth.patches[1][59], saved);
    EXPECT_EQ (synth.patches[0][0][100], (0 * 37 + 0 * 5 + 100) & 0x7F) << "the slot it played changed";
    EXPECT_EQ (synth.currentBank, 1);
    EXPECT_EQ (synth.currentNumber, 59);
    EXPECT_EQ (recorder.messages, std::vector<Bytes> { VirtualSynth::patchSaved (saved) });
}

TEST_F (VirtualSynthTest, AppliesSingleValuesAndAcknowledgesSettingsDumps)
{
    send (msg ({ 0x02, 0x08, 0x00, 0x05, 0x02, 0x2C, 0x00 }));
    // Two 7-bit bytes make one value: 0x02 * 128 + 0x2C = 256 + 44 = 300.
    EXPECT_EQ (synth.global[5], 300);
    send (msg ({ 0x02, 0x15, 0x00, 0x10, 0x00, 0x33, 0x00 }));
    EXPECT_EQ (synth.macro[16], 0x33);
    send (msg ({ 0x02, 0x16, 0x00, 0x10, 0x02, 0x0A, 0x78, 0x40, 0x00 }));
    EXPECT_EQ (synth.keyRecords[0].curve, 2);
    EXPECT_EQ (synth.keyRecords[0].gain, 64);
    send (msg ({ 0x02, 0x19, 0x00, 0x03, 0x00, 0x4A, 0x00 }));
    EXPECT_EQ (synth.ccMap[3], 0x4A);
    send (msg ({ 0x02, 0x09, 0x00, 0x1E, 0x00, 0x40, 0x00 }));
    EXPECT_EQ (synth.editBuffer[30], 0x40);
    // The name bytes fill the edit buffer from byte 178 to its end.
    send (msg ({ 0x02, 0x05, 0x00, 0x00, 'N', 'e', 'w', ' ', 'P', 'a', 'd', ' ', ' ', ' ' }));
    EXPECT_EQ (std::string (synth.editBuffer.begin() + 178, synth.editBuffer.end()), "New Pad   ");
    EXPECT_EQ (ask (msg ({ 0x02, 0x16, 0x00, 0x7F, 0x00, 0x7F, 0x00 })), msg ({ 0x7E, 0x00, 0x13 }));
    EXPECT_TRUE (synth.hardwareCommitted);

    // The device's own dump of a block, sent back in the editor's form of the macro dump.
    Bytes macro = msg ({ 0x02, 0x00, 0x12, 0x00 });
    macro.pop_back();
    // The same checksum base as the macro reply, over the 64 values 0..63.
    int s = 0x14;
    for (int k = 0; k < 64; ++k)
    {
        macro.push_back ((uint8_t) k);
        s += k;
    }
    macro.push_back ((uint8_t) (s & 0x7F));
    macro.push_back (0xF7);
    EXPECT_EQ (ask (macro), msg ({ 0x7E, 0x00, 0x12 }));
    EXPECT_EQ (synth.macro[63], 63);

    // One category store is refused, so the first send is refused and the second is kept.
    synth.refuseCategories (1);
    const auto category = VirtualSynth::categoryDump (3, { "Pads", { 0x0105 } });
    EXPECT_EQ (ask (category), msg ({ 0x7F, 0x00, 0x15 }));
    EXPECT_EQ (ask (category), msg ({ 0x7E, 0x00, 0x15 }));
    EXPECT_EQ (synth.categories[3].name, "Pads");
    EXPECT_EQ (synth.categories[3].members, std::vector<int> ({ 0x0105 }));
}

// The editor's builders against the synthesizer's own reading of them: each
// settings dump in the editor's form is stored and acknowledged with its
// type; one with a broken checksum is refused with that type and not kept.
TEST_F (VirtualSynthTest, TakesTheEditorsSettingsDumps)
{
    std::array<int, 25> global {};
    std::array<int, 64> macro {};
    std::array<int, 256> curve {}, curveOnDevice {};
    std::array<int, 16> cc {};
    for (int k = 0; k < 25; ++k)
        global[(size_t) k] = 1000 + k;
    for (int k = 0; k < 64; ++k)
        macro[(size_t) k] = (k * 11) & 0x7F;
    for (int j = 0; j < 256; ++j)
    {
        curve[(size_t) j] = j / 2;
        // The device holds the curve reversed, so curve index j lands at 255 - j.
        curveOnDevice[(size_t) (255 - j)] = j / 2; // the device keeps it reversed
    }
    for (int s = 0; s < 16; ++s)
        cc[(size_t) s] = 30 + s;

    struct Case { const char* what; Bytes dump; int type; std::function<bool()> stored; };
    const Case cases[] = {
        { "global", sysex::buildGlobalDump (global), 0x00, [&] { return synth.global == global; } },
        { "macro", sysex::buildMacroDump (macro, sysex::DumpForm::editor), 0x12, [&] { return synth.macro == macro; } },
        { "touch curve 2", sysex::buildTouchCurveDump (2, curve, sysex::DumpForm::editor), 0x14,
          [&] { return synth.curves[2] == curveOnDevice; } },
        { "MIDI CC", sysex::buildMidiCcDump (cc), 0x16, [&] { return synth.ccMap == cc; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The broken copy goes first: if the intact dump were sent first, stored() would already
        // be true and could not show that the broken one was not kept.
        auto broken = c.dump;
        VirtualSynth::corrupt (broken);
        EXPECT_EQ (ask (broken), msg ({ 0x7F, 0x00, c.type }));
        EXPECT_FALSE (c.stored());

        EXPECT_EQ (ask (c.dump), msg ({ 0x7E, 0x00, c.type }));
        EXPECT_TRUE (c.stored());
    }
}

TEST_F (VirtualSynthTest, MisbehavesOnRequest)
{
    const auto macroRequest = msg ({ 0x03, 0x12, 0x15 });

    // Two unanswered requests, and then the third gets the full 75-byte answer.
    synth.staySilent (VirtualSynth::Request::macro, 2);
    EXPECT_TRUE (ask (macroRequest).empty());
    EXPECT_TRUE (ask (macroRequest).empty());
    EXPECT_EQ (ask (macroRequest).size(), 75u);

    // Only the next answer carries a wrong checksum; the one after it is correct again.
    synth.corruptNext (VirtualSynth::Request::macro);
    auto bad = ask (macroRequest);
    EXPECT_NE (bad[73], checksumOf (bad, 0x14, 9, 73));
    auto good = ask (macroRequest);
    EXPECT_EQ (good[73], checksumOf (good, 0x14, 9, 73));

    synth.holdReplies (true);
    EXPECT_TRUE (ask (macroRequest).empty());
    EXPECT_EQ (synth.heldCount(), 1);
    synth.holdReplies (false);
    synth.releaseHeld();
    EXPECT_EQ (recorder.messages.size(), 1u);

    // A vanished device leaves the port list and answers nothing until it reappears.
    synth.vanish();
    EXPECT_TRUE (synth.getOutputNames().isEmpty());
    EXPECT_TRUE (ask (macroRequest).empty());
    synth.reappear();
    EXPECT_EQ (ask (macroRequest).size(), 75u);
}

TEST_F (VirtualSynthTest, HeldAnswersAreReleasedWholeOneAnswerAtATime)
{
    const auto macroRequest = msg ({ 0x03, 0x12, 0x15 });
    synth.holdReplies (true);
    send (msg ({ 0x01, 0x16, 5, 0, 0, 0, 0 })); // the 41 hardware values
    synth.sendKeepAlive();
    send (macroRequest);
    send (macroRequest); // the same request again is another answer
    send (msg ({ 0x01, 0x16, 5, 0, 0, 0, 0 }));
    // 41 hardware values, one keep-alive, two macro dumps, 41 more values.
    ASSERT_EQ (synth.heldCount(), 41 + 1 + 1 + 1 + 41);
    EXPECT_TRUE (recorder.messages.empty());

    // A message sent ahead of what is held goes alone and leaves the queue as it was.
    synth.holdReplies (false);
    // Goes out at once and leaves the held queue untouched.
    synth.sendAheadOfHeld (VirtualSynth::keepAlive());
    ASSERT_EQ (recorder.messages, std::vector<Bytes> { VirtualSynth::keepAlive() });
    EXPECT_EQ (synth.heldCount(), 41 + 1 + 1 + 1 + 41);
    recorder.messages.clear();

    struct Step
    {
        const char* what;
        std::function<int()> release;
        int sent;
        size_t lastSize; // of the last message that went
    };
    // releaseHeldAnswer sends one whole answer and returns its message count; releaseHeld (1)
    // sends single messages, so it can split an answer, and only the rest of it follows. In the
    // last step nothing goes, so lastSize checks the message already delivered.
    const Step steps[] = {
        { "the hardware values", [&] { return synth.releaseHeldAnswer(); }, 41, 16 },
        { "the keep-alive", [&] { return synth.releaseHeldAnswer(); }, 1, msg ({ 0x77, 0x00 }).size() },
        { "the first macro dump", [&] { return synth.releaseHeldAnswer(); }, 1, 75 },
        { "one message still goes alone", [&] { synth.releaseHeld (1); return 1; }, 1, 75 },
        { "one hardware value", [&] { synth.releaseHeld (1); return 1; }, 1, 14 },
        { "the rest of that answer", [&] { return synth.releaseHeldAnswer(); }, 40, 16 },
        { "nothing is left", [&] { return synth.releaseHeldAnswer(); }, 0, 16 },
    };
    size_t delivered = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        EXPECT_EQ (step.release(), step.sent);
        delivered += (size_t) step.sent;
        ASSERT_EQ (recorder.messages.size(), delivered);
        EXPECT_EQ (recorder.messages.back().size(), step.lastSize);
    }
    EXPECT_EQ (recorder.messages[40][9], 40) << "the hardware values end with index 40";
    EXPECT_EQ (synth.heldCount(), 0);
}

TEST_F (VirtualSynthTest, DeferredAnswersWaitOnTheWireUntilHandedOver)
{
    const auto macroRequest = msg ({ 0x03, 0x12, 0x15 });
    const auto versionRequest = msg ({ 0x00, 0x00 });
    // Answers stay queued until deliverDeferred hands them over.
    synth.deferDelivery (true);

    EXPECT_TRUE (ask (macroRequest).empty());
    synth.sendKeepAlive();
    EXPECT_EQ (synth.deferredCount(), 2);
    EXPECT_TRUE (recorder.messages.empty());

    // Handed over in order; what is asked meanwhile waits for the next call.
    struct AskOnReceipt : MidiInputReceiver
    {
        std::function<void()> onReceipt;
        std::vector<Bytes> messages;
        void midiReceived (const uint8_t* bytes, int length) override
        {
            messages.emplace_back (bytes, bytes + length);
            if (onReceipt)
                std::exchange (onReceipt, nullptr)();
        }
    } asker;
    in->stop();
    in = synth.openInput (0, asker);
    in->start();
    // The asker sends a version request on the first message it receives, so a new answer is
    // queued during the delivery.
    asker.onReceipt = [&] { send (versionRequest); };
    // Only the two queued before the call are handed over; the version reply queued meanwhile
    // waits for the next call.
    EXPECT_EQ (synth.deliverDeferred(), 2);
    ASSERT_EQ (asker.messages.size(), 2u);
    EXPECT_EQ (asker.messages[0].size(), 75u);
    EXPECT_EQ (asker.messages[1], msg ({ 0x77, 0x00 }));
    EXPECT_EQ (synth.deferredCount(), 1);
    EXPECT_EQ (synth.deliverDeferred(), 1);
    ASSERT_EQ (asker.messages.size(), 3u);
    EXPECT_EQ (asker.messages[2].size(), 15u) << "the version reply";

    // A device that vanishes loses what was on the wire; without deferring, answers go at once again.
    send (macroRequest);
    // Vanishing drops the deferred macro answer.
    synth.vanish();
    synth.reappear();
    EXPECT_EQ (synth.deferredCount(), 0);
    synth.deferDelivery (false);
    send (macroRequest);
    // Three earlier messages plus the macro answer, delivered at once now that deferring is off.
    EXPECT_EQ (asker.messages.size(), 4u);
}

TEST_F (VirtualSynthTest, ACopyTakesTheDevicesStateButNotItsPorts)
{
    synth.patches[1][2][20] = 99;
    synth.holdReplies (true);
    synth.sendKeepAlive();
    synth.loader.readBackPiece = 700;
    // The copy takes patches, held answers and loader state, but not the input opened on the
    // original, so its releases reach no recorder.
    VirtualSynth copy (synth);
    EXPECT_EQ (copy.patches[1][2][20], 99);
    EXPECT_EQ (copy.heldCount(), 1);
    EXPECT_EQ (copy.loader.readBackPiece, 700);
    copy.releaseHeld();
    EXPECT_TRUE (recorder.messages.empty()) << "the input opened on the original is not the copy's";

    // Assigned another's state, a device keeps its own open input.
    VirtualSynth other;
    other.holdReplies (true);
    other.sendKeepAlive();
    // Assignment takes the other device's state, including its held keep-alive, while synth keeps
    // its own input, so the release reaches the recorder.
    synth = other;
    EXPECT_EQ (synth.patches[1][2][20], other.patches[1][2][20]);
    synth.releaseHeld();
    ASSERT_EQ (recorder.messages.size(), 1u);
    EXPECT_EQ (recorder.messages[0], msg ({ 0x77, 0x00 }));
}
} // namespace
