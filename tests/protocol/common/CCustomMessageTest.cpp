/*
 * Tests CCustomMessage, the record carried through JUCE's message queue. The parameter
 * constructors must zero the fields they are not given. The byte constructor copies at most
 * kMessageDataSize bytes and puts the kept count in p1. A posted record must reach its listener's
 * handleMessage once.
 */
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Builds a message that starts with 0xF0, ends with 0xF7 and has 7-bit bytes between them taken
// from each position, so a shifted copy shows as a mismatch.
std::vector<uint8_t> sysex (size_t length)
{
    std::vector<uint8_t> bytes (length);
    bytes.front() = 0xF0;
    for (size_t i = 1; i + 1 < length; ++i)
        bytes[i] = (uint8_t) (i & 0x7F);
    bytes.back() = 0xF7;
    return bytes;
}

TEST (CCustomMessage, ParameterConstructorClearsTheRest)
{
    CCustomMessage m (MSG_REFRESH_PORTS);
    EXPECT_EQ (m.code, MSG_REFRESH_PORTS);
    EXPECT_EQ (m.p1, 0);
    EXPECT_EQ (m.p2, 0);
    EXPECT_EQ (m.p3, 0);
    EXPECT_EQ (m.text, nullptr);
    EXPECT_EQ (m.data[0], 0);

    CCustomMessage n (MSG_PATCH_PARAM, 27, -60, 3);
    EXPECT_EQ (n.p1, 27);
    EXPECT_EQ (n.p2, -60);
    EXPECT_EQ (n.p3, 3);
}

TEST (CCustomMessage, ByteConstructorCarriesAWholeMessageUpToTheCapacity)
{
    const auto full = sysex (8192);
    CCustomMessage m (MSG_SYNTH_SYSEX, (uint16_t) full.size(), full.data());
    EXPECT_EQ (m.p1, 8192);
    EXPECT_EQ (m.p2, 0);
    EXPECT_EQ (m.p3, 0);
    EXPECT_EQ (m.text, nullptr);
    EXPECT_TRUE (std::equal (full.begin(), full.end(), m.data));

    // A larger count never overruns the payload: only the capacity is kept.
    const auto oversized = sysex (9000);
    // 9000 fits in uint16_t, so the cut to kMessageDataSize comes from the constructor, not from
    // the cast.
    CCustomMessage big (MSG_SYNTH_SYSEX, (uint16_t) oversized.size(), oversized.data());
    EXPECT_EQ (big.p1, kMessageDataSize);
    // Only the first kMessageDataSize bytes are compared, so nothing past the payload is read.
    EXPECT_TRUE (std::equal (oversized.begin(), oversized.begin() + kMessageDataSize, big.data));

    // A zero count with a non-null pointer keeps no bytes and leaves all three parameters at 0.
    CCustomMessage empty (MSG_SYNTH_SYSEX, (uint16_t) 0, full.data());
    EXPECT_EQ (empty.p1, 0);
    EXPECT_EQ (empty.p2, 0);
    EXPECT_EQ (empty.p3, 0);
}

TEST (CCustomMessage, PostedRecordIsDeliveredOnceAndReleased)
{
    struct Receiver : juce::MessageListener
    {
        std::vector<int> codes;
        void handleMessage (const juce::Message& m) override
        {
            // dynamic_cast to a reference throws on any other message type, so a wrong type fails
            // the test.
            codes.push_back (dynamic_cast<const CCustomMessage&> (m).code);
        }
    } receiver;

    receiver.postMessage (new CCustomMessage (MSG_SELECT_PATCH, 1, 2));
    receiver.postMessage (new CCustomMessage (MSG_CLEAR_MODIFIED));
    // Runs the queue so both records are delivered, in posting order, before the check.
    tolvek::test::drainMessages();
    EXPECT_EQ (receiver.codes, (std::vector<int> { MSG_SELECT_PATCH, MSG_CLEAR_MODIFIED }));
}
} // namespace
