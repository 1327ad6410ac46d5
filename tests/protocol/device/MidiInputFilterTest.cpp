/*
 * Checks two input gates: isSynthPortName, which picks the synthesizer's ports by name, and
 * filterIncomingMidi, which turns raw incoming bytes into a record or a null pointer. System
 * exclusive from the synthesizer or the loader passes as a record that copies the whole message
 * into data, with its length in p1. Channel messages become records whose fields hold the decoded
 * channel and data bytes. Other system messages, truncated messages and a null buffer are dropped.
 * Every passing record is expected to leave text null.
 */
#include "device/MidiInputFilter.h"

#include "common/MessageCodes.h"
#include "device/SysExMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// By these cases, a name is taken only when it begins with the synthesizer's name, spelled with
// exactly one of the two casings shown, and ends in 1. A lowercase or all-caps spelling, a prefix
// before the name, a different port number, or a missing number is refused.
TEST (SynthPortName, TakesOnlyTheSynthesizersPorts)
{
    struct Case { const char* name; bool taken; };
    const Case cases[] = {
        { "TolVek MIDI 1", true },
        { "Tolvek MIDI 1", true },
        { "Tolvek 1", true },
        { "Tolvek Port 11", true },
        { "Tolvek 2", false },
        { "tolvek 1", false },   // small first letter
        { "TOLVEK 1", false },
        { "TolVEK 1", false },
        { "My Tolvek 1", false },
        { "TolVek MIDI", false },
        { "Tolvek", false },
        { "", false },
        { "Other MIDI 1", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isSynthPortName (c.name), c.taken) << c.name;
}

// Expected code and the three parameters of the record a channel message should produce.
struct Expected
{
    int32_t code;
    int32_t p1, p2, p3;
};

// Builds a message exactly length bytes long: the six-byte header with the given model and device
// bytes, filler bytes, then F7. Each filler byte is its index masked to seven bits, so none looks
// like a status byte. For example, sysex (8) is the header, 0x06 and F7.
std::vector<uint8_t> sysex (int length, uint8_t model = 0x21, uint8_t device = 0x00)
{
    std::vector<uint8_t> m { 0xF0, 0x00, 0x20, 0x54, model, device };
    while ((int) m.size() < length - 1)
        m.push_back ((uint8_t) (m.size() & 0x7F));
    m.push_back (0xF7);
    return m;
}

// Only the header 00 20 54 with model 21 and device 00, or the loader models 7B and 7D, passes.
// For the loader, only the steps and lengths listed here pass. Messages below 8 bytes or above
// 8192 bytes are dropped.
TEST (IncomingMidiFilter, SystemExclusiveOfTheSynthesizerAndTheLoaderPasses)
{
    struct Case { const char* name; std::vector<uint8_t> bytes; int32_t code; };
    const Case cases[] = {
        { "keep-alive, 8 bytes", { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x77, 0xF7 }, MSG_SYNTH_SYSEX },
        { "device byte 01", { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x01, 0x77, 0xF7 }, 0 },
        { "loader 7B NEXT, part byte not tested", { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x05, 0x03, 0xF7 }, MSG_LOADER_SYSEX },
        { "loader 7B READY, 12 bytes", { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x01, 0x01, 0, 0, 0, 0, 0xF7 }, MSG_LOADER_SYSEX },
        { "loader 7B READY cut to 9 bytes", { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x01, 0x01, 0, 0xF7 }, 0 },
        { "loader 7B SUM cut to 11 bytes", { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x00, 0x09, 1, 2, 3, 0xF7 }, 0 },
        { "loader 7B, a step only the editor sends", { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x01, 0x00, 0xF7 }, 0 },
        { "loader 7D STEP", { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x00, 0x00, 0xF7 }, MSG_LOADER_SYSEX },
        { "loader 7D, a command only the editor sends", { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x02, 0x00, 0xF7 }, 0 },
        { "other model", { 0xF0, 0x00, 0x20, 0x54, 0x22, 0x00, 0x00, 0xF7 }, 0 },
        { "other maker", { 0xF0, 0x00, 0x21, 0x54, 0x21, 0x00, 0x00, 0xF7 }, 0 },
        { "7 bytes", { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0xF7 }, 0 },
        { "8192 bytes", sysex (8192), MSG_SYNTH_SYSEX },
        { "8193 bytes", sysex (8193), 0 },
    };

    for (const auto& c : cases)
    {
        const auto record = filterIncomingMidi (c.bytes.data(), (int) c.bytes.size());
        // A code of 0 marks a message that must be dropped.
        if (c.code == 0)
        {
            EXPECT_EQ (record, nullptr) << c.name;
            continue;
        }
        ASSERT_NE (record, nullptr) << c.name;
        EXPECT_EQ (record->code, c.code) << c.name;
        // p1 carries the full length, F7 included, so the reader knows how many bytes of data are
        // valid.
        EXPECT_EQ (record->p1, (int) c.bytes.size()) << c.name;
        EXPECT_EQ (record->p2, 0);
        EXPECT_EQ (record->p3, 0);
        // The 8192-byte case requires data to hold at least that many bytes.
        EXPECT_TRUE (std::equal (c.bytes.begin(), c.bytes.end(), record->data)) << c.name;
        EXPECT_EQ (record->text, nullptr);
    }
}

// p1 is the channel nibble plus one, so 0x9F gives 16. A note on with velocity 0 becomes a note
// off, as the first case shows. Pitch bend puts the first data byte plus 128 times the second in
// p2: 0x00, 0x40 gives 8192, and 0x7F, 0x7F gives 16383. Two-byte messages leave p3 at 0.
TEST (IncomingMidiFilter, ChannelMessagesBecomeRecords)
{
    struct Case { const char* name; std::vector<uint8_t> bytes; Expected expected; };
    const Case cases[] = {
        { "note on with velocity 0 is a note off", { 0x93, 0x3C, 0x00 }, { MSG_IN_NOTE_OFF, 4, 60, 0 } },
        { "note off keeps its velocity", { 0x80, 0x3C, 0x40 }, { MSG_IN_NOTE_OFF, 1, 60, 64 } },
        { "note on", { 0x9F, 0x3C, 0x64 }, { MSG_IN_NOTE_ON, 16, 60, 100 } },
        { "polyphonic pressure", { 0xA1, 0x30, 0x20 }, { MSG_IN_POLY_PRESSURE, 2, 48, 32 } },
        { "control change", { 0xB2, 0x07, 0x64 }, { MSG_IN_CONTROLLER, 3, 7, 100 } },
        { "program change", { 0xC5, 0x10 }, { MSG_IN_PROGRAM_CHANGE, 6, 16, 0 } },
        { "channel pressure", { 0xD0, 0x50 }, { MSG_IN_CHANNEL_PRESSURE, 1, 80, 0 } },
        { "pitch bend centre", { 0xE0, 0x00, 0x40 }, { MSG_IN_PITCH_BEND, 1, 8192, 0 } },
        { "pitch bend top", { 0xEF, 0x7F, 0x7F }, { MSG_IN_PITCH_BEND, 16, 16383, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto record = filterIncomingMidi (c.bytes.data(), (int) c.bytes.size());
        ASSERT_NE (record, nullptr) << c.name;
        EXPECT_EQ (record->code, c.expected.code) << c.name;
        EXPECT_EQ (record->p1, c.expected.p1) << c.name;
        EXPECT_EQ (record->p2, c.expected.p2) << c.name;
        EXPECT_EQ (record->p3, c.expected.p3) << c.name;
        // Channel records carry no raw bytes; the first data byte stays zero.
        EXPECT_EQ (record->data[0], 0) << c.name;
        EXPECT_EQ (record->text, nullptr);
    }
}

// Clock, active sensing, start, song position, time code, song select, a stray F7, and a note on
// missing its velocity all give no record. A null buffer with a nonzero length gives no record
// either.
TEST (IncomingMidiFilter, SystemMessagesOtherThanSystemExclusiveAreDropped)
{
    const std::vector<std::vector<uint8_t>> dropped = {
        { 0xF8 }, { 0xFE }, { 0xFA }, { 0xF2, 0x10, 0x20 }, { 0xF1, 0x10 }, { 0xF3, 0x01 }, { 0xF7 },
        { 0x90, 0x3C }, // cut short
    };
    for (const auto& m : dropped)
        EXPECT_EQ (filterIncomingMidi (m.data(), (int) m.size()), nullptr) << (int) m[0];
    EXPECT_EQ (filterIncomingMidi (nullptr, 3), nullptr);
}
// Each message here is broken in a different way, yet the classifier still calls it a synthesizer
// frame, so the filter must pass it unchanged.
TEST (IncomingMidiFilter, TheSynthesizersMessagesPassWhateverTheirFlaw)
{
    // The filter takes the frame from the classifier and nothing else: a
    // malformed reply must reach the replies, which repeat the request or
    // say what went wrong.
    std::array<uint8_t, sysex::kPatchBytes> patch {};
    auto badChecksum = sysex::buildPatchDump (patch.data());
    // Flipping the low bit of one byte in the dump makes its checksum no longer match.
    badChecksum[198] ^= 1;
    auto cut = sysex::buildMidiCcDump ({});
    // Removes the byte before the closing F7, leaving the dump one byte short.
    cut.erase (cut.end() - 2);
    auto open = sysex::buildKeyLevel (60, 100);
    // Overwrites the closing F7, so the message has no end marker.
    open.back() = 0x00;
    const auto shortSaved = sysex (12); // a patch-saved message of 12 bytes

    for (const auto& m : { badChecksum, cut, open, sysex::buildKeepAlive(), shortSaved })
    {
        // The filter's verdict must follow the classifier's frame, so that frame is checked first.
        const auto classified = sysex::classify (m.data(), (int) m.size());
        EXPECT_EQ (classified.frame, sysex::Frame::synth);
        const auto record = filterIncomingMidi (m.data(), (int) m.size());
        ASSERT_NE (record, nullptr) << juce::String::toHexString (m.data(), (int) m.size());
        EXPECT_EQ (record->code, MSG_SYNTH_SYSEX);
        EXPECT_EQ (record->p1, (int) m.size());
    }
}
} // namespace
