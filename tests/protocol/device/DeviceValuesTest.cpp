/*
 * Checks the devicevalues conversions that turn raw device numbers into what the pages show.
 * Global values are read two ways, from a single change and from a dump, and each lands in at most
 * one of four optional fields of GlobalValue. Table-driven cases compare all four fields, so a
 * value landing in an extra field fails too. Further tests cover controller numbers, hardware and
 * key values, level and serial texts, the firmware version text, and the flag a serial reply needs
 * before it is taken.
 */
#include "device/DeviceValues.h"

#include "device/SysExMessages.h"

#include <gtest/gtest.h>

using namespace devicevalues;

namespace
{
// One input pair and the fields it should fill. nullopt means the field must stay empty.
struct GlobalCase
{
    int index, value;
    std::optional<int> tempo;
    std::optional<bool> clockRunning;
    std::optional<int> parameter;
    std::optional<int> routingBits;
};

// The trace names the path and the input pair, so a failing row can be told apart within the loop.
void expectGlobal (const GlobalValue& v, const GlobalCase& c, const char* path)
{
    SCOPED_TRACE (juce::String (path) + " " + juce::String (c.index) + " = " + juce::String (c.value));
    EXPECT_EQ (v.tempo, c.tempo);
    EXPECT_EQ (v.clockRunning, c.clockRunning);
    EXPECT_EQ (v.parameter, c.parameter);
    EXPECT_EQ (v.routingBits, c.routingBits);
}

TEST (DeviceValues, GlobalChangesGoWhereThePagesShowThem)
{
    // A short alias that keeps the case rows on one line.
    const std::nullopt_t none = std::nullopt;
    // The tempo rows show the taken range is 40 to 240 inclusive, and that 39 and 241 fill
    // nothing. Index 25 fills nothing at all.
    const GlobalCase cases[] = {
        { 0, 900, none, none, 900, none },
        { 19, 3, none, none, 3, none },
        { 11, 40, 40, none, none, none },      // tempo range ends
        { 11, 240, 240, none, none, none },
        { 11, 39, none, none, none, none },
        { 11, 241, none, none, none, none },
        { 20, 0x0100, none, true, 0, none },   // running, receive-clock off
        { 20, 0x0005, none, false, 1, none },  // stopped, receive-clock on
        { 21, 1, none, none, 1, none },        // mod mode and the DIN input to the engine, as they come
        { 22, 0, none, none, 0, none },
        { 23, 0x0080, none, none, 1, none },   // any bit is on
        { 23, 0, none, none, 0, none },
        { 24, 0x0185, none, none, none, 0x05 },
        { 25, 7, none, none, none, none },
    };
    for (const auto& c : cases)
        expectGlobal (fromGlobalChange (c.index, c.value), c, "change");
}

// A dump packs some values differently from a change. Index 23 with 0x00FF keeps seven bits, 0x7F,
// where a change turns any set bit into 1. Index 0 takes 1023 but not 1024.
TEST (DeviceValues, GlobalDumpValuesTakeTheirOwnLayout)
{
    const std::nullopt_t none = std::nullopt;
    const GlobalCase cases[] = {
        { 0, 1023, none, none, 1023, none },
        { 0, 1024, none, none, none, none },
        { 5, 0x0105, none, none, 0x05, none },   // seven bits
        { 11, 120, 120, none, none, none },
        { 11, 300, none, none, none, none },
        { 20, 0x0100, none, true, 0, none },     // running is bit 1 of the high part
        { 20, 0x0081, none, false, 1, none },    // bit 0 alone is not
        { 21, 0x0081, none, none, 1, none },
        { 23, 0x00FF, none, none, 0x7F, none },
        { 24, 0x0185, none, none, none, 0x05 },
    };
    for (const auto& c : cases)
        expectGlobal (fromGlobalDump (c.index, c.value), c, "dump");
}

TEST (DeviceValues, ControllerNumbersHardwareValuesAndTexts)
{
    struct CcCase { int controller; std::optional<int> shown; };
    // Controllers 0 and 6 show as 1, 7 to 119 show as themselves, and 120 and above show nothing.
    for (const auto& c : { CcCase { 0, 1 }, CcCase { 6, 1 }, CcCase { 7, 7 }, CcCase { 119, 119 }, CcCase { 120, std::nullopt },
                           CcCase { 127, std::nullopt } })
        EXPECT_EQ (shownCcNumber (c.controller), c.shown) << c.controller;

    sysex::HardwareChange value;
    value.index = 15;
    value.b10 = 3;
    value.b11 = 4;
    // Index 15 shows the plain pair b10 and b11.
    ASSERT_TRUE (shownHardwareValue (value).has_value());
    EXPECT_EQ (shownHardwareValue (value)->first, 3);
    EXPECT_EQ (shownHardwareValue (value)->second, 4);

    sysex::HardwareChange key = value;
    key.index = 40;
    key.b12 = 5;
    key.b13 = 6;
    EXPECT_FALSE (shownHardwareValue (key).has_value()); // a key without its last two fields
    key.keyFields = true;
    ASSERT_TRUE (shownHardwareValue (key).has_value());
    // With keyFields set, index 40 joins the byte pairs: 3 * 256 + 4 = 772 and 5 * 256 + 6 = 1286.
    EXPECT_EQ (shownHardwareValue (key)->first, 3 * 256 + 4);
    EXPECT_EQ (shownHardwareValue (key)->second, 5 * 256 + 6);
    // Index 41 shows nothing, even with keyFields set.
    key.index = 41;
    EXPECT_FALSE (shownHardwareValue (key).has_value());

    EXPECT_TRUE (isWhiteKey (60));
    EXPECT_FALSE (isWhiteKey (61));
    EXPECT_TRUE (isWhiteKey (71));
    EXPECT_EQ (keyLevelText (1000), "7.8");
    EXPECT_EQ (levelPercent (127), 100);
    // 0xFF is cut to its low seven bits, 127, which gives 100.
    EXPECT_EQ (levelPercent (0xFF), 100); // seven bits
    EXPECT_EQ (levelPercent (64), 50);
    EXPECT_EQ (serialNumberText ({ 0x81, 0x02, 0x03, 0x04, 0x05, 0xF6 }), juce::String ("T810203040" "5f6"));
    // Every byte after the first is written as two lowercase hex digits, so 0x0A becomes "0a" and
    // each zero becomes "00".
    EXPECT_EQ (serialNumberText ({ 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A }), juce::String ("T1000000000a"));
}

TEST (DeviceValues, TheVersionShowsTheFirstWordWholeAndTheLowBytesOfTheOthers)
{
    struct Case
    {
        int first, second, third;
        const char* text;
    };
    // The first word is written whole in lowercase hex. The second and third show only their low
    // byte as two digits, so 0x7F0C gives "0c".
    const Case cases[] = {
        { 0x0102, 0x0003, 0x0004, "1.02.03.04" },
        { 0x0A0B, 0x7F0C, 0x0001, "a.0b.0c.01" }, // high bytes of the second and third words do not show
        { 0, 0, 0, "0.00.00.00" },
        { 0x7F7F, 0x7F7F, 0x7F7F, "7f.7f.7f.7f" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (firmwareVersionText (c.first, c.second, c.third), c.text) << c.text;
}

TEST (DeviceValues, ASerialReplyShowsOnlyWithItsMark)
{
    struct Case
    {
        uint8_t flag;
        std::array<uint8_t, 6> bytes;
        // In the second row the six bytes are 0x7F, yet the expected text is all "f". The text
        // comes from what parseSerialReply returns, not from the raw bytes.
        const char* text; // nullptr: the reply is not taken
    };
    const Case cases[] = {
        { 0x40, { 0x01, 0, 0, 0, 0, 0 }, "T10000000000" },
        { 0x7F, { 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F }, "Tffffffffffff" },
        { 0x3F, { 0x01, 0, 0, 0, 0, 0 }, nullptr }, // without bit 6 of its flag byte
    };
    for (const auto& c : cases)
    {
        // A reply built by hand: the header, fixed command bytes and then the flag byte, with the
        // six data bytes and 0xF7 added below.
        std::vector<uint8_t> reply { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x74, 0x01, c.flag };
        reply.insert (reply.end(), c.bytes.begin(), c.bytes.end());
        reply.push_back (0xF7);
        const auto serial = sysex::parseSerialReply (reply.data(), (int) reply.size());
        // Bit 6 of the flag, 0x40, decides whether a reply is taken. The ASSERT keeps serial from
        // being read when it is empty.
        ASSERT_EQ (serial.has_value(), c.text != nullptr) << (int) c.flag;
        if (serial)
        {
            EXPECT_EQ (serialNumberText (*serial), c.text);
        }
    }
}
} // namespace
