/*
 * Checks the System Exclusive builders, readers and classifier byte by byte against hand-written
 * messages and against each other. msg puts the six-byte synthesizer frame before a body, so a
 * body's first byte sits at position 6; loaderReply does the same for the loader's four-byte
 * frame. Builder results are compared as hex strings so that a failure prints both messages whole.
 * Checksums are recomputed with sumOf over the data bytes plus a constant; in the cases traced
 * below, that constant equals the sum of the header bytes from position 6 up to the data. The
 * classifier test walks one table, kindCases, and cuts, lengthens, unterminates and corrupts each
 * message, expecting classify's flaw and the matching reader (wrapped by readerOf) to agree.
 */
#include "device/SysExMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <type_traits>

using namespace sysex;

namespace
{
// Each int is narrowed to a byte, so the body must already hold values 0..255, and the caller
// writes the closing F7 itself.
Bytes msg (std::initializer_list<int> body)
{
    // These are positions 0 to 5, so body byte k lands at 6 + k; that is why the tests below look
    // for the command at 6 and for data from 9 or 10.
    Bytes out { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00 };
    for (int b : body)
        out.push_back ((uint8_t) b);
    return out;
}

// Adds the bytes in the half-open range [from, to) as plain ints, without the 7-bit mask; callers
// add the header constant and mask with 0x7F themselves. E.g. sumOf (m, 10, 60) covers the 25
// two-byte global values at positions 10 to 59.
int sumOf (const Bytes& b, int from, int to)
{
    return std::accumulate (b.begin() + from, b.begin() + to, 0);
}

// Text comparison shows both messages as space-separated hex in a failure; toHexString writes
// lowercase digits, hence expected strings like "01 02 7f 7f" below.
juce::String hex (const Bytes& b)
{
    return juce::String::toHexString (b.data(), (int) b.size());
}

//==============================================================================
struct FixedCase
{
    const char* name;
    Bytes built;
    Bytes expected;
};

// Worked splits: parameter 150 = 300 sends both numbers as 7-bit halves, 150 = 1·128 + 22 as 01 16
// and 300 = 2·128 + 44 as 02 2C. For pseudo-parameter 225 the value 200 keeps only its low half
// 0x48 (200 & 0x7F), and the high byte stays 00. Category requests end in 0x18 plus the index:
// 0x1D for 5, 0x18 for 0, 0x37 for 31.
TEST (SysExBuilders, FixedMessagesAreByteExact)
{
    // globalClockValue (true, 1) goes out as high byte 02 and low byte 01. A patch name fills ten
    // characters padded with blanks, so "Bass" is followed by six 0x20 bytes and the message is 21
    // bytes long.
    const FixedCase cases[] = {
        { "version request", buildVersionRequest(), msg ({ 0x00, 0x00, 0xF7 }) },
        { "serial request", buildSerialRequest(), msg ({ 0x74, 0x01, 0x00, 0xF7 }) },
        { "global request", buildRequestGlobal(), msg ({ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }) },
        { "MIDI CC request", buildRequestMidiCc(), msg ({ 0x01, 0x00, 0x16, 0x00, 0x00, 0x00, 0x00, 0xF7 }) },
        { "hardware request 3", buildRequestHardware (3), msg ({ 0x01, 0x16, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF7 }) },
        { "current patch request", buildRequestCurrentPatch(), msg ({ 0x01, 0x00, 0x01, 0x00, 0xF7 }) },
        { "patch request C 008", buildRequestPatch (2, 7), msg ({ 0x01, 0x01, 0x02, 0x07, 0xF7 }) },
        { "init patch request", buildRequestPatch (4, 0), msg ({ 0x01, 0x01, 0x04, 0x00, 0xF7 }) },
        { "macro request", buildRequestMacro(), msg ({ 0x03, 0x12, 0x15, 0xF7 }) },
        { "category request 5", buildRequestCategory (5), msg ({ 0x03, 0x15, 0x05, 0x1D, 0xF7 }) },
        { "category request 0", buildRequestCategory (0), msg ({ 0x03, 0x15, 0x00, 0x18, 0xF7 }) },
        { "category request 31 wraps its checksum", buildRequestCategory (31), msg ({ 0x03, 0x15, 0x1F, 0x37, 0xF7 }) },
        { "parameter 30 = 64", buildParamChange (30, 64), msg ({ 0x02, 0x09, 0x00, 0x1E, 0x00, 0x40, 0x00, 0xF7 }) },
        { "parameter 150 = 300", buildParamChange (150, 300), msg ({ 0x02, 0x09, 0x01, 0x16, 0x02, 0x2C, 0x00, 0xF7 }) },
        { "pseudo-parameter 225 keeps VH 0", buildParamChange (225, 200), msg ({ 0x02, 0x09, 0x01, 0x61, 0x00, 0x48, 0x00, 0xF7 }) },
        { "global 5 = 300", buildGlobalChange (5, 300), msg ({ 0x02, 0x08, 0x00, 0x05, 0x02, 0x2C, 0x00, 0xF7 }) },
        { "global 20, clock running, receive on", buildGlobalChange (20, globalClockValue (true, 1)),
          msg ({ 0x02, 0x08, 0x00, 0x14, 0x02, 0x01, 0x00, 0xF7 }) },
        { "macro 63 = 127", buildMacroChange (63, 127), msg ({ 0x02, 0x15, 0x00, 0x3F, 0x00, 0x7F, 0x00, 0xF7 }) },
        { "hardware 3 = 200", buildHardwareChange (3, 200), msg ({ 0x02, 0x16, 0x00, 0x03, 0x01, 0x48, 0x00, 0xF7 }) },
        { "hardware commit", buildHardwareCommit(), msg ({ 0x02, 0x16, 0x00, 0x7F, 0x00, 0x7F, 0x00, 0xF7 }) },
        { "hardware key 16", buildHardwareKey (16, 2, 10, 120, 64),
          msg ({ 0x02, 0x16, 0x00, 0x10, 0x02, 0x0A, 0x78, 0x40, 0x00, 0xF7 }) },
        { "CC map slot 3 = 74", buildCcMapChange (3, 74), msg ({ 0x02, 0x19, 0x00, 0x03, 0x00, 0x4A, 0x00, 0xF7 }) },
        { "factory reset", buildFactoryReset(), msg ({ 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }) },
        { "real wave sensitivity", buildRealWaveSense (0x55), msg ({ 0x7C, 0x55, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }) },
        { "key stream start", buildKeyStream (true), msg ({ 0x76, 0x01, 0x00, 0x00, 0xF7 }) },
        { "key stream stop", buildKeyStream (false), msg ({ 0x76, 0x00, 0x00, 0x00, 0xF7 }) },
        { "patch name", buildPatchName (1, 5, "Bass"),
          msg ({ 0x02, 0x05, 0x01, 0x05, 'B', 'a', 's', 's', ' ', ' ', ' ', ' ', ' ', ' ', 0xF7 }) },
    };

    // One EXPECT_EQ per row, so one wrong builder does not hide the others; the row's name is
    // streamed into the failure.
    for (const auto& c : cases)
        EXPECT_EQ (hex (c.built), hex (c.expected)) << c.name;
}

// Pins total lengths, F0 and F7 included. E.g. the global dump's 62 bytes are ten header bytes, 25
// values of two bytes each, a checksum and F7.
TEST (SysExBuilders, LengthsMatchTheMessageSet)
{
    // The arrays are zero-filled by {}; only their sizes matter to the builders here.
    const std::array<int, kGlobalValues> global {};
    const std::array<int, kMacroValues> macro {};
    const std::array<int, kTouchCurveValues> curve {};
    const std::array<int, kCcSlots> cc {};
    const std::array<uint8_t, kPatchBytes> patch {};

    EXPECT_EQ (buildVersionRequest().size(), 9u);
    EXPECT_EQ (buildSerialRequest().size(), 10u);
    EXPECT_EQ (buildRequestGlobal().size(), 14u);
    EXPECT_EQ (buildRequestCurrentPatch().size(), 11u);
    EXPECT_EQ (buildHardwareKey (20, 0, 0, 0, 0).size(), 16u);
    EXPECT_EQ (buildPatchName (0, 0, "x").size(), 21u);
    // Patch store, dump and saved messages are all 200 bytes: ten bytes before the 188 patch
    // bytes, then checksum and F7.
    EXPECT_EQ (buildPatchStore (0, 0, patch.data()).size(), 200u);
    EXPECT_EQ (buildGlobalDump (global).size(), 62u);
    // The editor's macro dump has a fourth header byte (02 00 12 00) that the device form lacks,
    // hence 76 against 75. The touch curve's editor form carries two more header bytes (02 00 14
    // 00 index 00, data from 12) than the device form (index at 9, data from 10).
    EXPECT_EQ (buildMacroDump (macro, DumpForm::editor).size(), 76u);
    EXPECT_EQ (buildMacroDump (macro, DumpForm::device).size(), 75u);
    EXPECT_EQ (buildHardwareDump (macro).size(), 75u);
    EXPECT_EQ (buildTouchCurveDump (0, curve, DumpForm::editor).size(), 270u);
    EXPECT_EQ (buildTouchCurveDump (0, curve, DumpForm::device).size(), 268u);
    EXPECT_EQ (buildMidiCcDump (cc).size(), 28u);
    EXPECT_EQ (buildPatchDump (patch.data()).size(), 200u);
    EXPECT_EQ (buildPatchSaved (patch.data()).size(), 200u);
    // An all-zero serial still yields the full 16-byte reply, against the request's 10 bytes.
    EXPECT_EQ (buildSerialReply ({}).size(), 16u);
}

//==============================================================================
TEST (SysExBuilders, PatchStoreChecksumCoversBankNumberAndBody)
{
    // 188 bytes that add up to 1000 besides the record's slot: five 127s,
    // one 45, a blank name. The record names slot 127/127, which the store
    // replaces with the slot it writes.
    std::array<uint8_t, kPatchBytes> patch {};
    // The five 127s at positions 0, 1, 4, 5 and 6, the 45 at 7 and ten blanks (10 · 32 = 320) give
    // 635 + 45 + 320 = 1000.
    for (int i : { 0, 1, 4, 5, 6 })
        patch[(size_t) i] = 127;
    patch[7] = 45;
    // Positions 2 and 3 hold the record's own slot. The builder overwrites them in the message
    // (m[12], m[13]) with the bank and number it is given, so they are left out of the 1000.
    patch[2] = patch[3] = 127;
    for (int i = 178; i < 188; ++i)
        patch[(size_t) i] = ' ';

    // The store header is 02 01 bank number: 02 + 01 is the 3 in the checksum. Bank and number
    // count twice, once in the header and once in the replaced slot bytes: (3 + 1 + 5 + 1000 + 1 +
    // 5) & 0x7F = 1015 & 127 = 119.
    const auto m = buildPatchStore (1, 5, patch.data());
    ASSERT_EQ (m.size(), 200u);
    EXPECT_EQ (m[6], 0x02);
    EXPECT_EQ (m[7], 0x01);
    EXPECT_EQ (m[8], 0x01);
    EXPECT_EQ (m[9], 0x05);
    EXPECT_EQ (m[10 + 2], 0x01);
    EXPECT_EQ (m[10 + 3], 0x05);
    // The body runs from 10 to 197, so the checksum sits at 198 and F7 at 199.
    EXPECT_EQ (m[198], (3 + 1 + 5 + 1000 + 1 + 5) & 0x7F);
    EXPECT_EQ (m[199], 0xF7);

    // Bank 4, number 0 (the bank of the init patch request above) follows the same path: (3 + 4 +
    // 0 + 1000 + 4 + 0) & 0x7F = 1011 & 127 = 115.
    const auto init = buildPatchStore (4, 0, patch.data());
    EXPECT_EQ (init[8], 0x04);
    EXPECT_EQ (init[10 + 2], 0x04);
    EXPECT_EQ (init[10 + 3], 0x00);
    EXPECT_EQ (init[198], (3 + 4 + 1000 + 4) & 0x7F);
}

// Each global value goes out high byte then low byte at 10 + 2k and 11 + 2k. k * 37 reaches 24 ·
// 37 = 888 = 6·128 + 120, so high bytes are not all zero.
TEST (SysExBuilders, GlobalDumpSplitsValuesAndSumsFromTwo)
{
    std::array<int, kGlobalValues> values {};
    for (int k = 0; k < kGlobalValues; ++k)
        values[(size_t) k] = k * 37;
    // 240 = 1·128 + 112 travels as 01 70; index 20 is overwritten with the clock value, checked by
    // hand below.
    values[11] = 240;
    values[20] = globalClockValue (true, 1);

    const auto m = buildGlobalDump (values);
    ASSERT_EQ (m.size(), 62u);
    EXPECT_EQ (hex (Bytes (m.begin() + 6, m.begin() + 10)), "02 00 00 00");
    for (int k = 0; k < kGlobalValues; ++k)
    {
        EXPECT_EQ (m[(size_t) (10 + 2 * k)], (values[(size_t) k] >> 7) & 0x7F) << k;
        EXPECT_EQ (m[(size_t) (11 + 2 * k)], values[(size_t) k] & 0x7F) << k;
    }
    EXPECT_EQ (m[50], 0x02); // index 20: clock running in the high byte
    EXPECT_EQ (m[51], 0x01); // receive clock in the low byte
    // The header 02 00 00 00 sums to 2, so the checksum is (2 + sum of positions 10 to 59) & 0x7F,
    // written at 60 just before F7.
    EXPECT_EQ (m[60], (2 + sumOf (m, 10, 60)) & 0x7F);
    EXPECT_EQ (m[61], 0xF7);
}

TEST (SysExBuilders, MacroDumpFormsDiffer)
{
    std::array<int, kMacroValues> values {};
    for (int i = 0; i < kMacroValues; ++i)
        values[(size_t) i] = (i * 5) & 0x7F;

    // Editor form: header 02 00 12 00 (sum 0x14), 64 values at 10..73, checksum at 74.
    const auto editor = buildMacroDump (values, DumpForm::editor);
    EXPECT_EQ (hex (Bytes (editor.begin() + 6, editor.begin() + 10)), "02 00 12 00");
    EXPECT_EQ (editor[10], values[0]);
    EXPECT_EQ (editor[73], values[63]);
    EXPECT_EQ (editor[74], (0x14 + sumOf (editor, 10, 74)) & 0x7F);

    // The device form drops the fourth header byte, so its values move to 9..72 and its checksum
    // to 73, with the same base 0x14.
    const auto device = buildMacroDump (values, DumpForm::device);
    EXPECT_EQ (device[9], values[0]);
    EXPECT_EQ (device[72], values[63]);
    EXPECT_EQ (device[73], (0x14 + sumOf (device, 9, 73)) & 0x7F);

    // The hardware dump is the device form with 0x13 instead of 0x12 at position 8, so its
    // checksum base rises by one to 0x15.
    const auto hw = buildHardwareDump (values);
    EXPECT_EQ (hw[8], 0x13);
    EXPECT_EQ (hw[73], (0x15 + sumOf (hw, 9, 73)) & 0x7F);
}

TEST (SysExBuilders, TouchCurveTravelsReversed)
{
    std::array<int, kTouchCurveValues> rising {};
    // Over 256 entries j / 2 climbs 0, 0, 1, 1, ... 127, 127.
    for (int j = 0; j < kTouchCurveValues; ++j)
        rising[(size_t) j] = j / 2; // 0 .. 127

    // Editor header 02 00 14 00 03 00 sums to 0x16 plus the curve index. Values are written from
    // the last entry back, so position 12 carries rising[255] = 127 and position 267 carries
    // rising[0] = 0.
    const auto editor = buildTouchCurveDump (3, rising, DumpForm::editor);
    EXPECT_EQ (hex (Bytes (editor.begin() + 6, editor.begin() + 12)), "02 00 14 00 03 00");
    EXPECT_EQ (editor[12], 127); // the 127 end first
    EXPECT_EQ (editor[267], 0);
    EXPECT_EQ (editor[268], (0x16 + 3 + sumOf (editor, 12, 268)) & 0x7F);
    EXPECT_EQ (editor[269], 0xF7);

    // The device form puts the index alone at 9, the reversed values at 10..265 and the checksum
    // at 266, with the same base 0x16 + 3.
    const auto device = buildTouchCurveDump (3, rising, DumpForm::device);
    EXPECT_EQ (device[9], 3);
    EXPECT_EQ (device[10], 127);
    EXPECT_EQ (device[265], 0);
    EXPECT_EQ (device[266], (0x16 + 3 + sumOf (device, 10, 266)) & 0x7F);
}

TEST (SysExBuilders, CategoryDumpForms)
{
    // Named, no members: 28 bytes ending 7F 7F cs F7.
    const auto empty = buildCategoryDump (2, "Leads", {});
    // Named layout: header 02 00 15 index, a 14-byte name field at 10..23 padded with zero bytes,
    // a 7F 7F end marker at 24..25, checksum, F7.
    ASSERT_EQ (empty.size(), 28u);
    EXPECT_EQ (hex (Bytes (empty.begin() + 6, empty.begin() + 10)), "02 00 15 02");
    EXPECT_EQ (juce::String ((const char*) empty.data() + 10, 5), "Leads");
    EXPECT_EQ (empty[15], 0x00); // zero-padded name
    EXPECT_EQ (empty[24], 0x7F);
    EXPECT_EQ (empty[25], 0x7F);
    // 0x17 is 02 + 00 + 15, and the index 2 is added as it appears in the header.
    EXPECT_EQ (empty[26], (0x17 + 2 + sumOf (empty, 10, 26)) & 0x7F);
    EXPECT_EQ (empty[27], 0xF7);

    // Three members, the list ended early by -1 in the codes.
    const auto three = buildCategoryDump (0, "Pads", { 0x0005, 0x017F, 0x0300, -1, 0x0101 });
    // Each member takes two bytes, bank (code >> 8) then number (code & 0xFF), so 0x017F gives 01
    // 7F. The -1 in fourth place ends the list, so 0x0101 is never written; three members add 6
    // bytes.
    ASSERT_EQ (three.size(), 28u + 6u);
    EXPECT_EQ (hex (Bytes (three.begin() + 24, three.end())),
               hex ({ 0x00, 0x05, 0x01, 0x7F, 0x03, 0x00, 0x7F, 0x7F, (uint8_t) ((0x17 + sumOf (three, 10, 32)) & 0x7F), 0xF7 }));

    // 64 members: 154 bytes, no end marker.
    std::vector<int32_t> full;
    // Seventy codes that cycle banks 0..3; only 64 fit. A full list leaves no room for the end
    // marker: 24 + 64·2 = 152, then checksum and F7.
    for (int i = 0; i < 70; ++i)
        full.push_back ((i % 4) << 8 | i);
    const auto m64 = buildCategoryDump (31, "Full", full);
    ASSERT_EQ (m64.size(), 154u);
    // Member 63 starts at 24 + 2·63 = 150; 63 % 4 = 3 gives bank 3.
    EXPECT_EQ (m64[150], 0x03); // member 63: bank 3, number 63
    EXPECT_EQ (m64[151], 63);
    EXPECT_EQ (m64[152], (0x17 + 31 + sumOf (m64, 10, 152)) & 0x7F);
    EXPECT_EQ (m64[153], 0xF7);

    // A code that names no patch ends the list like -1: written, it would
    // come back as another patch.
    for (int32_t stray : { 0x0180, 0x0400, 0x7FFF })
    {
        // 0x0180 has number 0x80 with bit 7 set, 0x0400 names bank 4, and 0x7FFF has both. Each
        // one cuts the list after 0x0102, so the trailing 0x0001 is dropped and the message is 30
        // bytes.
        const auto cut = buildCategoryDump (4, "Keys", { 0x0102, stray, 0x0001 });
        ASSERT_EQ (cut.size(), 28u + 2u) << stray;
        EXPECT_EQ (hex (Bytes (cut.begin() + 24, cut.begin() + 28)), "01 02 7f 7f") << stray;
    }

    // Unnamed: 14 bytes.
    const auto unnamed = buildCategoryDump (7, {}, { 0x0001 });
    // An empty name drops both the name field and the member list, even though 0x0001 is passed:
    // header, two zero bytes, checksum 0x17 + 7 = 0x1E, F7.
    EXPECT_EQ (hex (unnamed), hex (msg ({ 0x02, 0x00, 0x15, 0x07, 0x00, 0x00, 0x1E, 0xF7 })));
}

TEST (SysExBuilders, MidiCcDumpSumsFromEighteenHex)
{
    std::array<int, kCcSlots> cc {};
    for (int i = 0; i < kCcSlots; ++i)
        cc[(size_t) i] = 100 + i;
    const auto m = buildMidiCcDump (cc);
    // The header 02 00 16 00 sums to 0x18; 16 controller numbers sit at 10..25 and the checksum at
    // 26.
    EXPECT_EQ (m[8], 0x16);
    EXPECT_EQ (m[10], 100);
    EXPECT_EQ (m[25], 115);
    EXPECT_EQ (m[26], (0x18 + sumOf (m, 10, 26)) & 0x7F);
}

//==============================================================================
// No data byte of a sent message may have bit 7 set: inside System
// Exclusive such a byte ends the message on the wire.
TEST (SysExBuilders, EveryDataByteIsSevenBitWhateverTheInput)
{
    // Every input is past 7 bits or negative: 0xFFFF globals, 200 macros, 255 curve points, -1
    // controllers, 0xE9 patch bytes. The index arguments (200, 255, 300) also run past their
    // ranges.
    std::array<int, kGlobalValues> global {};
    global.fill (0xFFFF);
    std::array<int, kMacroValues> macro {};
    macro.fill (200);
    std::array<int, kTouchCurveValues> curve {};
    curve.fill (255);
    std::array<int, kCcSlots> cc {};
    cc.fill (-1);
    std::array<int32_t, kPatchBytes> patch {};
    patch.fill (0xE9);

    // The patch name and category strings carry multi-byte UTF-8 characters, so the name paths
    // meet bytes above 0x7F as well.
    const std::vector<std::pair<const char*, Bytes>> built = {
        { "hardware request", buildRequestHardware (200) },
        { "patch request", buildRequestPatch (255, 255) },
        { "category request", buildRequestCategory (200) },
        { "param", buildParamChange (0xFFFF, 0xFFFF) },
        { "pseudo param", buildParamChange (226, 0xFF) },
        { "global", buildGlobalChange (255, 0x7FFFF) },
        { "macro", buildMacroChange (-1, -1) },
        { "hardware", buildHardwareChange (300, 70000) },
        { "hardware key", buildHardwareKey (200, 255, 255, 255, 255) },
        { "cc map", buildCcMapChange (255, 300) },
        { "patch name", buildPatchName (200, 200, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x80\x94 long name"))) },
        { "patch store", buildPatchStore (255, 255, patch.data()) },
        { "global dump", buildGlobalDump (global) },
        { "macro dump", buildMacroDump (macro) },
        { "touch curve", buildTouchCurveDump (200, curve) },
        { "category", buildCategoryDump (200, juce::String (juce::CharPointer_UTF8 ("\xc3\x84rger")), { 0x7FFF, 0x0480 }) },
        { "cc dump", buildMidiCcDump (cc) },
        { "real wave", buildRealWaveSense (0xFF) },
    };

    for (const auto& [name, m] : built)
    {
        // ASSERT ends the whole test at the first message shorter than 8, because the checks below
        // assume a frame around at least one data byte.
        ASSERT_GE (m.size(), 8u) << name;
        EXPECT_EQ (m.front(), 0xF0) << name;
        EXPECT_EQ (m.back(), 0xF7) << name;
        // i runs from 1 to size − 2, skipping the F0 and F7 checked just above.
        for (size_t i = 1; i + 1 < m.size(); ++i)
            EXPECT_LT (m[i], 0x80) << name << " byte " << i;
    }
}

TEST (SysExBuilders, NameCharactersOutsidePrintableAsciiBecomeBlanks)
{
    // The text is taken by characters, not bytes. é becomes one blank and so does the tab, then
    // ten characters are kept: "Caf", two blanks, "X~ 01"; the tilde counts as printable.
    const auto name = buildPatchName (0, 0, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9\tX~ 0123456789")));
    EXPECT_EQ (juce::String ((const char*) name.data() + 10, 10), "Caf  X~ 01"); // é and the tab as blanks

    std::array<int32_t, kPatchBytes> patch {};
    // Parameter bytes before 178 are masked with 0x7F, so 200 turns into 72. Bytes in the name
    // area 178..187 that are not printable become blanks instead.
    patch[0] = 200; // an out-of-range parameter is masked, not blanked
    // Read byte by byte: 0xE9, 0x01 and 0x7F each become a blank, which gives "Str ngs  !".
    const char* text = "Str\xe9ngs\x01\x7f!";
    for (int i = 0; i < 10; ++i)
        patch[(size_t) (178 + i)] = (uint8_t) text[i];
    const auto store = buildPatchStore (0, 0, patch.data());
    EXPECT_EQ (store[10], 200 & 0x7F);
    EXPECT_EQ (juce::String ((const char*) store.data() + 10 + 178, 10), "Str ngs  !");

    // Ä and the trailing DEL both become blanks, giving " rger " across the six characters read
    // from position 10.
    const auto category = buildCategoryDump (1, juce::String (juce::CharPointer_UTF8 ("\xc3\x84rger\x7f")), {});
    EXPECT_EQ (juce::String ((const char*) category.data() + 10, 6), " rger ");
}

//==============================================================================
TEST (SysExReaders, SerialReplyRestoresBitSeven)
{
    // The flag byte at position 8 is 0x60. Bit 6 marks the reply valid, and bit 5 here puts bit 7
    // back onto the first serial byte, so 01 comes back as 81.
    const auto reply = msg ({ 0x74, 0x01, 0x60, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7 });
    const auto serial = parseSerialReply (reply.data(), (int) reply.size());
    ASSERT_TRUE (serial.has_value());
    EXPECT_EQ (hex (Bytes (serial->begin(), serial->end())), "81 02 03 04 05 06");

    // The flag without bit 6, or byte 7 other than 01, is no valid serial.
    const auto invalid = msg ({ 0x74, 0x01, 0x20, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7 });
    // 0x20 lacks bit 6, so nothing is read; otherItem differs only in byte 7 (02).
    EXPECT_FALSE (parseSerialReply (invalid.data(), (int) invalid.size()).has_value());
    const auto otherItem = msg ({ 0x74, 0x02, 0x60, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7 });
    EXPECT_FALSE (parseSerialReply (otherItem.data(), (int) otherItem.size()).has_value());

    // Round trip through the device's form.
    const std::array<uint8_t, 6> original { 0xFF, 0x00, 0x80, 0x7F, 0x12, 0xA5 };
    // The builder moves bit 7 of FF, 80 and A5 into the flag byte and the reader restores it, so
    // all six bytes compare equal again.
    const auto built = buildSerialReply (original);
    EXPECT_EQ (parseSerialReply (built.data(), (int) built.size()), original);
}

TEST (SysExReaders, VersionAndSingleValues)
{
    const auto version = buildVersionReply (0x0109, 0x0203, 0x0000);
    const auto words = parseVersionReply (version.data(), (int) version.size());
    ASSERT_TRUE (words.has_value());
    EXPECT_EQ (words->v1, 0x0109);
    EXPECT_EQ (words->v2, 0x0203);
    EXPECT_EQ (words->v3, 0);

    // parseIndexValue reads both the global change (02 08) and the parameter change (02 09). 300
    // comes back from 02 2C, and 1000 = 7·128 + 104 from its two halves.
    const auto global = buildGlobalChange (5, 300);
    const auto iv = parseIndexValue (global.data(), (int) global.size());
    ASSERT_TRUE (iv.has_value());
    EXPECT_EQ (iv->index, 5);
    EXPECT_EQ (iv->value, 300);

    const auto param = buildParamChange (170, 1000);
    EXPECT_EQ (parseIndexValue (param.data(), (int) param.size())->index, 170);
    EXPECT_EQ (parseIndexValue (param.data(), (int) param.size())->value, 1000);

    // Hardware words combine raw bytes with a factor of 256, not 128: word1 = 2·256 + 10 from
    // positions 10 and 11, word2 = 120·256 + 64 from 12 and 13.
    const auto key = buildHardwareKey (16, 2, 10, 120, 64);
    const auto hw = parseHardwareChange (key.data(), (int) key.size());
    ASSERT_TRUE (hw.has_value());
    EXPECT_EQ (hw->index, 16);
    EXPECT_EQ (hw->word1(), 2 * 256 + 10);
    EXPECT_EQ (hw->word2(), 120 * 256 + 64);

    // A plain hardware value leaves its two bytes uncombined: 200 reads back as 01 and 48.
    const auto value = buildHardwareChange (3, 200);
    const auto hv = parseHardwareChange (value.data(), (int) value.size());
    EXPECT_EQ (hv->b10, 0x01);
    EXPECT_EQ (hv->b11, 0x48);

    const auto level = buildKeyLevel (60, 1000);
    const auto kl = parseKeyLevel (level.data(), (int) level.size());
    ASSERT_TRUE (kl.has_value());
    EXPECT_EQ (kl->note, 60);
    EXPECT_EQ (kl->level, 1000);
}

TEST (SysExReaders, DumpsRoundTripInBothForms)
{
    std::array<int, kMacroValues> macro {};
    for (int i = 0; i < kMacroValues; ++i)
        macro[(size_t) i] = (i * 7) & 0x7F;
    // Each form is read with the form it was built in, because the value offset differs by one
    // between them.
    for (auto form : { DumpForm::editor, DumpForm::device })
    {
        const auto m = buildMacroDump (macro, form);
        const auto read = parseMacroDump (m.data(), (int) m.size(), form);
        ASSERT_TRUE (read.has_value());
        EXPECT_TRUE (read->checksumOk);
        EXPECT_EQ (read->values, macro);
    }
    const auto hw = buildHardwareDump (macro);
    EXPECT_TRUE (parseHardwareDump (hw.data(), (int) hw.size())->checksumOk);
    // The hardware dump has the same layout but type byte 0x13 instead of 0x12, so parseMacroDump
    // returns nothing rather than misreading it.
    EXPECT_FALSE (parseMacroDump (hw.data(), (int) hw.size()).has_value()); // another type

    std::array<int, kTouchCurveValues> curve {};
    for (int j = 0; j < kTouchCurveValues; ++j)
        curve[(size_t) j] = (j * 3) & 0x7F;
    for (auto form : { DumpForm::editor, DumpForm::device })
    {
        const auto m = buildTouchCurveDump (4, curve, form);
        const auto read = parseTouchCurveDump (m.data(), (int) m.size(), form);
        ASSERT_TRUE (read.has_value());
        EXPECT_TRUE (read->checksumOk);
        EXPECT_EQ (read->curve, 4);
        EXPECT_EQ (read->values, curve);
    }

    std::array<int, kCcSlots> cc {};
    for (int i = 0; i < kCcSlots; ++i)
        cc[(size_t) i] = i + 1;
    const auto ccDump = buildMidiCcDump (cc);
    EXPECT_EQ (parseMidiCcDump (ccDump.data(), (int) ccDump.size())->controllers, cc);

    std::array<uint8_t, kPatchBytes> patch {};
    // Bytes before 178 stay within 7 bits; the name area holds the letters 'A' to 'J'.
    for (int i = 0; i < kPatchBytes; ++i)
        patch[(size_t) i] = (uint8_t) (i < 178 ? i & 0x7F : 'A' + (i - 178));
    const auto dump = buildPatchDump (patch.data());
    const auto pd = parsePatchDump (dump.data(), (int) dump.size());
    ASSERT_TRUE (pd.has_value());
    EXPECT_TRUE (pd->checksumOk);
    EXPECT_EQ (pd->parameters, patch);

    const auto saved = buildPatchSaved (patch.data());
    // The saved form's checksum is 7 plus the plain sum of all 188 patch bytes, with no slot bytes
    // replaced.
    EXPECT_EQ (saved[198], (7 + std::accumulate (patch.begin(), patch.end(), 0)) & 0x7F);
    EXPECT_TRUE (parsePatchSaved (saved.data(), (int) saved.size())->checksumOk);

    // Bank 3 and number 127 are read back from the header, not from the record's slot bytes.
    const auto store = buildPatchStore (3, 127, patch.data());
    const auto ps = parsePatchStore (store.data(), (int) store.size());
    EXPECT_EQ (ps->bank, 3);
    EXPECT_EQ (ps->number, 127);
    EXPECT_TRUE (ps->checksumOk);

    const auto category = buildCategoryDump (9, "Bells", { 0x0001, 0x0302 });
    const auto cd = parseCategoryDump (category.data(), (int) category.size());
    ASSERT_TRUE (cd.has_value());
    EXPECT_EQ (cd->index, 9);
    EXPECT_FALSE (cd->unnamed);
    EXPECT_EQ (cd->name, "Bells");
    EXPECT_EQ (cd->members, (std::vector<int32_t> { 0x0001, 0x0302 }));
    EXPECT_TRUE (cd->checksumOk);
    const auto unnamed = buildCategoryDump (9, {}, {});
    EXPECT_TRUE (parseCategoryDump (unnamed.data(), (int) unnamed.size())->unnamed);

    // A number byte with bit 7 set is no patch number: the members end there.
    auto odd = buildCategoryDump (9, "Bells", { 0x0001, 0x0302, 0x0203 });
    // The second member occupies 26..27, so position 27 is its number byte. 0x85 has bit 7 set,
    // and reading stops after 0x0001 although 0x0203 still follows.
    odd[27] = 0x85;
    EXPECT_EQ (parseCategoryDump (odd.data(), (int) odd.size())->members, (std::vector<int32_t> { 0x0001 }));
}

TEST (SysExReaders, WrongChecksumsAreReported)
{
    std::array<int, kMacroValues> macro {};
    auto m = buildMacroDump (macro, DumpForm::device);
    // Position 20 lies among the device form's values (9..72). The reader still returns the dump,
    // with checksumOk false rather than nothing.
    m[20] = 5;
    EXPECT_FALSE (parseMacroDump (m.data(), (int) m.size())->checksumOk);

    std::array<uint8_t, kPatchBytes> patch {};
    auto p = buildPatchDump (patch.data());
    p[198] ^= 1;
    EXPECT_FALSE (parsePatchDump (p.data(), (int) p.size())->checksumOk);

    std::array<int, kGlobalValues> global {};
    auto g = buildGlobalDump (global);
    // Position 12 is the high byte of global value 1.
    g[12] = 1;
    EXPECT_FALSE (parseGlobalDump (g.data(), (int) g.size())->checksumOk);
}

TEST (SysExReaders, ShortGlobalDumpGivesTheValuesBeforeItsChecksum)
{
    std::array<int, kGlobalValues> global {};
    for (int k = 0; k < kGlobalValues; ++k)
        global[(size_t) k] = k + 1;

    // Values k + 1 run 1..25, so any value that went missing or was shifted shows.
    const auto full = buildGlobalDump (global);
    const auto all = parseGlobalDump (full.data(), (int) full.size());
    ASSERT_TRUE (all.has_value());
    EXPECT_EQ (all->valueCount, 25);
    EXPECT_TRUE (all->checksumOk);
    EXPECT_EQ (all->values, global);

    // 23 values: F7 at position 57, checksum at 56.
    Bytes shortForm (full.begin(), full.begin() + 56);
    shortForm.push_back (checksum (shortForm.data(), 10, 56, 2));
    shortForm.push_back (0xF7);
    const auto part = parseGlobalDump (shortForm.data(), (int) shortForm.size());
    ASSERT_TRUE (part.has_value());
    EXPECT_TRUE (part->checksumOk);
    EXPECT_EQ (part->valueCount, 23);
    // values[22] is the last one sent; values[23] was never sent and stays zero.
    EXPECT_EQ (part->values[22], 23);
    EXPECT_EQ (part->values[23], 0);
}

TEST (SysExReaders, AcknowledgementsAndRefusals)
{
    struct Case { Bytes m; bool accepted; int item; int type; int level; };
    // 7E marks acceptance and 7F refusal; item and type follow. For item 0x17 the byte after the
    // type, 0x55, is read as the level. Rows for item 0x01 carry 00 as the type.
    const Case cases[] = {
        { msg ({ 0x7E, 0x00, 0x12, 0xF7 }), true, 0x00, 0x12, 0 },
        { msg ({ 0x7E, 0x01, 0x00, 0xF7 }), true, 0x01, 0, 0 },
        { msg ({ 0x7E, 0x17, 0x00, 0x55, 0xF7 }), true, 0x17, 0, 0x55 },
        { msg ({ 0x7F, 0x00, 0x01, 0xF7 }), false, 0x00, 0x01, 0 },
        { msg ({ 0x7F, 0x01, 0x00, 0xF7 }), false, 0x01, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto r = parseAckOrNak (c.m.data(), (int) c.m.size());
        ASSERT_TRUE (r.has_value()) << hex (c.m);
        EXPECT_EQ (r->accepted, c.accepted);
        EXPECT_EQ (r->item, c.item);
        EXPECT_EQ (r->type, c.type);
        EXPECT_EQ (r->level, c.level);
    }
    // buildNak given only an item writes 00 as the type.
    EXPECT_EQ (hex (buildAck (0x00, 0x15)), hex (msg ({ 0x7E, 0x00, 0x15, 0xF7 })));
    EXPECT_EQ (hex (buildNak (0x01)), hex (msg ({ 0x7F, 0x01, 0x00, 0xF7 })));
}

TEST (SysExReaders, TruncatedMessagesGiveNothing)
{
    std::array<uint8_t, kPatchBytes> patch {};
    const auto dump = buildPatchDump (patch.data());
    // Each reader gets less than its whole message: 198 of the patch dump's 200 bytes lose
    // checksum and F7; a 9-byte version request falls short of a reply; 12 of the serial reply's
    // 16; 200 of the touch curve's 268.
    EXPECT_FALSE (parsePatchDump (dump.data(), 198).has_value());
    EXPECT_FALSE (parseVersionReply (buildVersionRequest().data(), 9).has_value());
    const auto serial = buildSerialReply ({});
    EXPECT_FALSE (parseSerialReply (serial.data(), 12).has_value());
    std::array<int, kTouchCurveValues> curve {};
    const auto touch = buildTouchCurveDump (0, curve, DumpForm::device);
    EXPECT_FALSE (parseTouchCurveDump (touch.data(), 200).has_value());
    std::array<int, kGlobalValues> global {};
    const auto g = buildGlobalDump (global);
    EXPECT_FALSE (parseGlobalDump (g.data(), 40).has_value()); // no F7 and no byte 100
}

TEST (SysExReaders, ClassifyByCommandAndItem)
{
    struct Case { Bytes m; MessageKind kind; };
    std::array<uint8_t, kPatchBytes> patch {};
    // Both a built version reply and a hand-made 15-byte one classify as versionReply. Command 02
    // with 33 in the second place and the unknown command 45 both fall to unknown; only the kind
    // is checked here.
    const Case cases[] = {
        { buildVersionRequest(), MessageKind::versionRequest },
        { buildVersionReply (1, 2, 3), MessageKind::versionReply },
        { msg ({ 0x00, 0x05, 0, 1, 0, 2, 0, 3, 0xF7 }), MessageKind::versionReply },
        { buildPatchDump (patch.data()), MessageKind::dataDump },
        { buildParamChange (1, 2), MessageKind::paramChange },
        { buildKeyLevel (60, 3), MessageKind::keyLevel },
        { buildPatchSaved (patch.data()), MessageKind::patchSaved },
        { buildKeepAlive(), MessageKind::keepAlive },
        { buildAck (0x17, 3), MessageKind::ack },
        { buildNak (0x00, 1), MessageKind::nak },
        { msg ({ 0x02, 0x33, 0x00, 0xF7 }), MessageKind::unknown },
        { msg ({ 0x45, 0x00, 0xF7 }), MessageKind::unknown },
    };
    for (const auto& c : cases)
        EXPECT_EQ (classify (c.m.data(), (int) c.m.size()).kind, c.kind) << hex (c.m);
}

//==============================================================================
// The classifier and the readers: one decision on what a message is and
// whether it is well formed.

/** A reader run on a message: nothing, or whether its checksum held. */
using Reader = std::function<std::optional<bool> (const Bytes&)>;

// Turns a reader of any result type into one shape: nullopt when it read nothing, checksumOk for
// the six result types listed below, and true for every other result. This lets one table hold all
// the readers.
template <typename Parse>
Reader readerOf (Parse parse)
{
    return [parse] (const Bytes& m) -> std::optional<bool>
    {
        const auto read = parse (m.data(), (int) m.size());
        if (! read)
            return std::nullopt;
        // if constexpr picks a branch per instantiation. For a type without checksumOk the first
        // return is discarded, so the member access is only compiled for the listed types.
        if constexpr (std::is_same_v<std::decay_t<decltype (*read)>, PatchData> || std::is_same_v<std::decay_t<decltype (*read)>, BlockDump>
                      || std::is_same_v<std::decay_t<decltype (*read)>, TouchCurveDump> || std::is_same_v<std::decay_t<decltype (*read)>, CategoryDump>
                      || std::is_same_v<std::decay_t<decltype (*read)>, MidiCcDump> || std::is_same_v<std::decay_t<decltype (*read)>, GlobalDump>)
            return read->checksumOk;
        else
            return true;
    };
}

struct KindCase
{
    const char* name;
    Bytes message;
    MessageKind kind;
    int dumpType;       // -1 for no dump
    int minimum;        // 0: the length is exact; -1: one of several (14, 28 to 154 even); else the least length taken
    bool summed;        // carries a checksum
    // The reader must read the same form the message was built in; the lambdas in kindCases fix
    // the form for macro and curve dumps.
    Reader read;
    // The sender's form handed to classify. Device by default, editor for messages the editor
    // writes (store, name, editor-form dumps); the serial request below shows the same bytes
    // judged differently under each form.
    DumpForm writer = DumpForm::device;
};

// One well-formed message per kind, with non-zero contents so shifted bytes would show. The three
// category rows cover the 14-byte unnamed form, a short list and a full 64-member list, so the
// variable length is tried at both ends.
std::vector<KindCase> kindCases()
{
    std::array<uint8_t, kPatchBytes> patch {};
    for (int i = 0; i < kPatchBytes; ++i)
        patch[(size_t) i] = (uint8_t) (i < 178 ? (i * 5) & 0x7F : 'a' + (i - 178));
    std::array<int, kMacroValues> block {};
    for (int i = 0; i < kMacroValues; ++i)
        block[(size_t) i] = (i * 3) & 0x7F;
    std::array<int, kTouchCurveValues> curve {};
    for (int j = 0; j < kTouchCurveValues; ++j)
        curve[(size_t) j] = j / 2;
    std::array<int, kCcSlots> cc {};
    for (int s = 0; s < kCcSlots; ++s)
        cc[(size_t) s] = 20 + s;
    std::vector<int32_t> full;
    for (int m = 0; m < kCategoryMaxMembers; ++m)
        full.push_back ((m % 4) << 8 | m);

    const auto macroEditor = [] (const uint8_t* b, int n) { return parseMacroDump (b, n, DumpForm::editor); };
    const auto macroDevice = [] (const uint8_t* b, int n) { return parseMacroDump (b, n, DumpForm::device); };
    const auto curveEditor = [] (const uint8_t* b, int n) { return parseTouchCurveDump (b, n, DumpForm::editor); };
    const auto curveDevice = [] (const uint8_t* b, int n) { return parseTouchCurveDump (b, n, DumpForm::device); };
    // Least lengths in the table: 15 for the version reply, 13 for value changes and key levels, 9
    // or 10 for acknowledgements, 11 for the level report. Rows with 0 or -1 must match a length
    // exactly.
    const auto serial = std::array<uint8_t, 6> { 0x81, 0x02, 0x03, 0x04, 0x05, 0xF6 };

    return {
        { "version reply", buildVersionReply (0x0109, 2, 3), MessageKind::versionReply, -1, 15, false, readerOf (parseVersionReply) },
        { "serial reply", buildSerialReply (serial), MessageKind::serial, -1, 0, false, readerOf (parseSerialReply) },
        { "global change", buildGlobalChange (11, 120), MessageKind::globalChange, -1, 13, false, readerOf (parseIndexValue) },
        { "parameter change", buildParamChange (172, 2), MessageKind::paramChange, -1, 13, false, readerOf (parseIndexValue) },
        { "macro change", buildMacroChange (40, 300), MessageKind::macroChange, -1, 13, false, readerOf (parseIndexValue) },
        { "hardware value", buildHardwareChange (3, 200), MessageKind::hardwareChange, -1, 13, false, readerOf (parseHardwareChange) },
        { "hardware key", buildHardwareKey (20, 1, 2, 3, 4), MessageKind::hardwareChange, -1, 13, false, readerOf (parseHardwareChange) },
        { "key level", buildKeyLevel (61, 900), MessageKind::keyLevel, -1, 13, false, readerOf (parseKeyLevel) },
        { "patch saved", buildPatchSaved (patch.data()), MessageKind::patchSaved, -1, 0, true, readerOf (parsePatchSaved) },
        { "acknowledged dump", buildAck (0x00, DUMP_MACRO), MessageKind::ack, -1, 10, false, readerOf (parseAckOrNak) },
        { "acknowledged store", buildAck (0x01), MessageKind::ack, -1, 9, false, readerOf (parseAckOrNak) },
        { "level report", buildAck (0x17, 0x55), MessageKind::ack, -1, 11, false, readerOf (parseAckOrNak) },
        { "refused dump", buildNak (0x00, DUMP_CATEGORY), MessageKind::nak, -1, 10, false, readerOf (parseAckOrNak) },
        { "refused store", buildNak (0x01), MessageKind::nak, -1, 9, false, readerOf (parseAckOrNak) },
        { "patch dump", buildPatchDump (patch.data()), MessageKind::dataDump, DUMP_PATCH, 0, true, readerOf (parsePatchDump) },
        { "patch store", buildPatchStore (2, 9, patch.data()), MessageKind::patchStore, -1, 0, true, readerOf (parsePatchStore), DumpForm::editor },
        { "patch name", buildPatchName (2, 9, "Glass"), MessageKind::patchName, -1, 0, false, readerOf (parsePatchName), DumpForm::editor },
        { "macro dump, device", buildMacroDump (block, DumpForm::device), MessageKind::dataDump, DUMP_MACRO, 0, true, readerOf (macroDevice) },
        { "macro dump, editor", buildMacroDump (block, DumpForm::editor), MessageKind::dataDump, DUMP_MACRO, 0, true, readerOf (macroEditor), DumpForm::editor },
        { "hardware dump", buildHardwareDump (block), MessageKind::dataDump, DUMP_HARDWARE, 0, true, readerOf (parseHardwareDump) },
        { "touch curve, device", buildTouchCurveDump (3, curve, DumpForm::device), MessageKind::dataDump, DUMP_TOUCH_CURVE, 0, true, readerOf (curveDevice) },
        { "touch curve, editor", buildTouchCurveDump (3, curve, DumpForm::editor), MessageKind::dataDump, DUMP_TOUCH_CURVE, 0, true, readerOf (curveEditor), DumpForm::editor },
        { "MIDI CC dump", buildMidiCcDump (cc), MessageKind::dataDump, DUMP_MIDI_CC, 0, true, readerOf (parseMidiCcDump) },
        { "category, unnamed", buildCategoryDump (7, {}, {}), MessageKind::dataDump, DUMP_CATEGORY, -1, true, readerOf (parseCategoryDump) },
        { "category, two members", buildCategoryDump (7, "Keys", { 0x0001, 0x0305 }), MessageKind::dataDump, DUMP_CATEGORY, -1, true, readerOf (parseCategoryDump) },
        { "category, 64 members", buildCategoryDump (7, "Full", full), MessageKind::dataDump, DUMP_CATEGORY, -1, true, readerOf (parseCategoryDump) },
    };
}

/** A message with its byte before the F7 (the checksum, where there is one) changed. */
Bytes withBadChecksum (Bytes m)
{
    // Flipping bit 0 keeps the byte 7-bit, so only the checksum, and not the framing, goes wrong.
    m[m.size() - 2] ^= 0x01;
    return m;
}

TEST (SysExClassifier, EveryKindWellFormedAndMalformedAndItsReaderAgrees)
{
    for (const auto& c : kindCases())
    {
        SCOPED_TRACE (c.name);
        // Cut and lengthened copies go through the same writer form as the original, so only the
        // length changes between them.
        const auto classify_ = [&c] (const Bytes& m) { return classify (m.data(), (int) m.size(), c.writer); };

        const auto good = classify_ (c.message);
        EXPECT_EQ (good.frame, Frame::synth);
        EXPECT_EQ (good.kind, c.kind);
        EXPECT_EQ (good.dumpType, c.dumpType);
        EXPECT_EQ (good.flaw, Flaw::none) << hex (c.message);
        EXPECT_EQ (c.read (c.message), std::optional<bool> (true));

        // Too short: one byte cut before the F7, or below the least length.
        Bytes cut = c.message;
        // Exact and variable lengths lose the byte before F7 and keep the F7. Least-length rows
        // are cut to minimum − 1 bytes, which drops the F7 as well, yet the expected flaw is still
        // tooShort, not noEnd.
        if (c.minimum <= 0)
            cut.erase (cut.end() - 2);
        else
            cut.resize ((size_t) c.minimum - 1);
        // A wrong length does not change the kind the classifier reports.
        EXPECT_EQ (classify_ (cut).kind, c.kind) << hex (cut);
        // For category dumps, a length inside 14..154 that the form does not allow is wrongLength;
        // e.g. the two-member dump of 32 bytes, cut to 31. Outside that span the given flaw is
        // expected, so the unnamed 14-byte dump cut to 13 is tooShort.
        const auto between = [&c] (size_t length, Flaw outside) { return c.minimum < 0 && length >= 14 && length <= 154 ? Flaw::wrongLength : outside; };
        EXPECT_EQ (classify_ (cut).flaw, between (cut.size(), Flaw::tooShort)) << hex (cut);
        EXPECT_FALSE (c.read (cut).has_value()) << hex (cut);

        // One byte more before the F7: too long where the length is exact;
        // taken where only a least length holds (the device may send more).
        Bytes more = c.message;
        // The inserted zero keeps every byte 7-bit. For the full category at 154 bytes, the new
        // length 155 is past the span and counts as tooLong.
        more.insert (more.end() - 1, 0x00);
        if (c.minimum <= 0)
        {
            EXPECT_EQ (classify_ (more).flaw, between (more.size(), Flaw::tooLong)) << hex (more);
            EXPECT_FALSE (c.read (more).has_value());
        }
        else
        {
            EXPECT_EQ (classify_ (more).flaw, Flaw::none) << hex (more);
            EXPECT_TRUE (c.read (more).has_value());
        }

        // The right length without its F7.
        Bytes open = c.message;
        // The length stays right, but the last byte is no longer F7.
        open.back() = 0x00;
        EXPECT_EQ (classify_ (open).flaw, Flaw::noEnd) << hex (open);
        EXPECT_FALSE (c.read (open).has_value());

        // A wrong checksum is a flaw the readers read and report.
        if (c.summed)
        {
            const auto bad = withBadChecksum (c.message);
            EXPECT_EQ (classify_ (bad).flaw, Flaw::badChecksum);
            // The reader still returns a dump here, with its checksum reported false.
            EXPECT_EQ (c.read (bad), std::optional<bool> (false));
        }
    }
}

TEST (SysExClassifier, GlobalDumpEndsAtItsFirstF7AndNowhereElse)
{
    std::array<int, kGlobalValues> global {};
    for (int k = 0; k < kGlobalValues; ++k)
        global[(size_t) k] = 3 * k + 1;
    const auto full = buildGlobalDump (global);

    // The short form the device sends: 23 values, F7 at 57.
    Bytes shortForm (full.begin(), full.begin() + 56);
    // The same 58-byte short form as in the reader test, with its checksum at 56 and F7 at 57.
    shortForm.push_back (checksum (shortForm.data(), 10, 56, 2));
    shortForm.push_back (0xF7);

    // A long message without F7 at 57..100: once taken by the reader with a
    // checksum at 100, now refused like everywhere else.
    Bytes noEnd (full.begin(), full.end() - 2);
    while (noEnd.size() < 120)
        noEnd.push_back (0x01);
    // The first F7 stays at 61 and two more bytes follow it.
    Bytes afterEnd = full;
    afterEnd.insert (afterEnd.end(), { 0x10, 0xF7 });
    // F7 at position 40, before the earliest place a global dump may end.
    Bytes cut (full.begin(), full.begin() + 40);
    cut.push_back (0xF7);

    struct Case { const char* name; Bytes m; Flaw flaw; int values; };
    const Case cases[] = {
        { "all 25 values", full, Flaw::none, 25 },
        { "23 values", shortForm, Flaw::none, 23 },
        { "wrong checksum", withBadChecksum (full), Flaw::badChecksum, 25 },
        { "long, without F7", noEnd, Flaw::noEnd, -1 },
        { "bytes after the F7", afterEnd, Flaw::tooLong, -1 },
        { "F7 before position 57", cut, Flaw::tooShort, -1 },
    };
    for (const auto& c : cases)
    {
        const auto classified = classify (c.m.data(), (int) c.m.size());
        EXPECT_EQ (classified.kind, MessageKind::dataDump) << c.name;
        EXPECT_EQ (classified.dumpType, DUMP_GLOBAL) << c.name;
        EXPECT_EQ (classified.flaw, c.flaw) << c.name;
        const auto read = parseGlobalDump (c.m.data(), (int) c.m.size());
        // The reader returns nothing on every length or end flaw, but still reads a dump whose
        // only flaw is its checksum.
        EXPECT_EQ (read.has_value(), c.values >= 0) << c.name;
        if (read)
        {
            EXPECT_EQ (read->valueCount, c.values) << c.name;
            EXPECT_EQ (read->checksumOk, c.flaw == Flaw::none) << c.name;
        }
    }
}

TEST (SysExClassifier, FramesRangesAndIndexes)
{
    // Whose message it is.
    struct FrameCase { const char* name; Bytes m; Frame frame; };
    // Bytes 1..3 must match the synthesizer's; byte 4 picks synthesizer (21, with 00 at 5) or
    // loader (7B, 7D, any byte at 5). Seven bytes are too few for any frame.
    const FrameCase frames[] = {
        { "keep-alive", buildKeepAlive(), Frame::synth },
        { "loader 7B, any device byte", { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x05, 0x00, 0xF7 }, Frame::loader },
        { "loader 7D", { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x00, 0x00, 0xF7 }, Frame::loader },
        { "device byte 01", { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x01, 0x77, 0xF7 }, Frame::none },
        { "other maker", { 0xF0, 0x00, 0x21, 0x54, 0x21, 0x00, 0x77, 0xF7 }, Frame::none },
        { "seven bytes", { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0xF7 }, Frame::none },
        { "no F0", { 0xF1, 0x00, 0x20, 0x54, 0x21, 0x00, 0x77, 0xF7 }, Frame::none },
    };
    for (const auto& c : frames)
    {
        const auto classified = classify (c.m.data(), (int) c.m.size());
        EXPECT_EQ (classified.frame, c.frame) << c.name;
        if (c.frame != Frame::synth)
        {
            EXPECT_EQ (classified.kind, MessageKind::unknown) << c.name;
        }
    }
    // A null pointer gives no frame, whatever length is passed.
    EXPECT_EQ (classify (nullptr, 20).frame, Frame::none);

    // A serial flag without bit 6 is out of range; the editor's request is
    // the short form of the same command.
    auto flagless = buildSerialReply ({});
    // Clearing bit 6 of the flag is reported as out of range by the classifier, and the reader
    // returns nothing.
    flagless[8] = 0x20;
    EXPECT_EQ (classify (flagless.data(), (int) flagless.size()).flaw, Flaw::outOfRange);
    EXPECT_FALSE (parseSerialReply (flagless.data(), (int) flagless.size()).has_value());
    const auto request = buildSerialRequest();
    // The 10-byte serial request is well formed when the editor is the sender, but too short for a
    // device reply, which needs 16.
    EXPECT_EQ (classify (request.data(), (int) request.size(), DumpForm::editor).flaw, Flaw::none);
    EXPECT_EQ (classify (request.data(), (int) request.size()).flaw, Flaw::tooShort);

    // A dump of a type the set does not have.
    const auto odd = msg ({ 0x02, 0x00, 0x33, 0x00, 0x00, 0xF7 });
    // The command and type are still recognised as a dump; only the type 0x33 is out of range.
    EXPECT_EQ (classify (odd.data(), (int) odd.size()).kind, MessageKind::dataDump);
    EXPECT_EQ (classify (odd.data(), (int) odd.size()).flaw, Flaw::outOfRange);

    // The index a curve or category dump names is there even when the dump is cut.
    std::array<int, kTouchCurveValues> curve {};
    auto touch = buildTouchCurveDump (4, curve, DumpForm::device);
    // Ten bytes removed from the middle leave the index at 9 untouched and the length at 258.
    touch.erase (touch.begin() + 100, touch.begin() + 110);
    EXPECT_EQ (classify (touch.data(), (int) touch.size()).index, 4);
    EXPECT_EQ (classify (touch.data(), (int) touch.size()).flaw, Flaw::tooShort);
    const auto editorTouch = buildTouchCurveDump (2, curve, DumpForm::editor);
    // In the editor form the index sits at 10 (02 00 14 00 index 00), so the form has to be passed
    // for it to be found.
    EXPECT_EQ (classify (editorTouch.data(), (int) editorTouch.size(), DumpForm::editor).index, 2);
    auto category = buildCategoryDump (12, "Pads", { 0x0102 });
    // A one-member dump is 30 bytes; removing position 26 leaves 29, an odd length inside 14..154,
    // hence wrongLength.
    category.erase (category.begin() + 26);
    EXPECT_EQ (classify (category.data(), (int) category.size()).index, 12);
    EXPECT_EQ (classify (category.data(), (int) category.size()).flaw, Flaw::wrongLength);
    // Twelve bytes are below the 14 of the shortest category dump, so the flaw is tooShort rather
    // than wrongLength.
    const auto cutCategory = msg ({ 0x02, 0x00, 0x15, 0x0C, 0x00, 0xF7 });
    EXPECT_EQ (classify (cutCategory.data(), (int) cutCategory.size()).flaw, Flaw::tooShort);

    // A hardware key's two last fields are read only when they come before the F7.
    const auto key = buildHardwareKey (30, 1, 2, 3, 4);
    // The value message has 00 at 12 and F7 at 13, so no key fields are read and b13 stays 0.
    EXPECT_TRUE (parseHardwareChange (key.data(), (int) key.size())->keyFields);
    const auto value = buildHardwareChange (30, 5);
    EXPECT_FALSE (parseHardwareChange (value.data(), (int) value.size())->keyFields);
    EXPECT_EQ (parseHardwareChange (value.data(), (int) value.size())->b13, 0);
}
} // namespace

namespace
{
// Frame for loader replies: F0 and the three maker bytes, then the body (command at 4, part byte
// at 5, kind at 6). Padding with 0x01 makes the message padTo bytes with its F7; when padTo is 0
// or shorter than the body, no padding is added.
Bytes loaderReply (std::initializer_list<int> body, int padTo = 0)
{
    Bytes m { 0xF0, 0x00, 0x20, 0x54 };
    for (int b : body)
        m.push_back ((uint8_t) b);
    // The loop stops at padTo − 1 bytes so that the F7 makes the total exactly padTo; 0x01 keeps
    // the padding 7-bit.
    while ((int) m.size() < padTo - 1)
        m.push_back (0x01);
    m.push_back (0xF7);
    return m;
}
} // namespace

TEST (SysExClassifier, LoaderRepliesByKindAndLength)
{
    struct Case
    {
        const char* name;
        Bytes m;
        LoaderKind kind;
        Flaw flaw;
        int index;
    };
    // For 7B, the byte at 6 picks the kind (01 ready, 09 sum, 07 chunk ack, 03 next) and the byte
    // at 5 is the index. For 7D, the byte at 5 picks it (00 step, 09 or 0B ready, 01 data) and the
    // index stays -1. The steps the editor itself sends (7B … 06, 7D 04) classify as none.
    const Case cases[] = {
        { "READY, 12 bytes", loaderReply ({ 0x7B, 0x01, 0x01, 0, 0, 0, 0 }), LoaderKind::partReady, Flaw::none, 1 },
        { "READY cut to 9 bytes", loaderReply ({ 0x7B, 0x01, 0x01, 0, 0 }), LoaderKind::partReady, Flaw::tooShort, 1 },
        { "SUM, 12 bytes", loaderReply ({ 0x7B, 0x00, 0x09, 1, 1, 2, 0 }), LoaderKind::partSum, Flaw::none, 0 },
        { "SUM cut to 11 bytes", loaderReply ({ 0x7B, 0x00, 0x09, 1, 1, 2 }), LoaderKind::partSum, Flaw::tooShort, 0 },
        { "chunk ACK, 9 bytes", loaderReply ({ 0x7B, 0x01, 0x07, 0 }), LoaderKind::partChunkAck, Flaw::none, 1 },
        { "chunk ACK cut to 8 bytes", loaderReply ({ 0x7B, 0x01, 0x07 }), LoaderKind::partChunkAck, Flaw::tooShort, 1 },
        { "NEXT", loaderReply ({ 0x7B, 0x00, 0x03 }), LoaderKind::partNext, Flaw::none, 0 },
        { "part step the editor sends", loaderReply ({ 0x7B, 0x00, 0x06, 1, 2 }), LoaderKind::none, Flaw::none, -1 },
        { "flash STEP", loaderReply ({ 0x7D, 0x00, 0x00 }), LoaderKind::flashStep, Flaw::none, -1 },
        { "flash READY 09", loaderReply ({ 0x7D, 0x09, 0x00 }), LoaderKind::flashReady, Flaw::none, -1 },
        { "flash READY 0B", loaderReply ({ 0x7D, 0x0B, 0x00 }), LoaderKind::flashReady, Flaw::none, -1 },
        { "DATA, no data", loaderReply ({ 0x7D, 0x01, 0x00 }), LoaderKind::flashData, Flaw::none, -1 },
        { "DATA at its limit", loaderReply ({ 0x7D, 0x01, 0x00 }, kMaxReadBackMessage), LoaderKind::flashData, Flaw::none, -1 },
        { "DATA past its limit", loaderReply ({ 0x7D, 0x01, 0x00 }, kMaxReadBackMessage + 1), LoaderKind::flashData, Flaw::tooLong, -1 },
        { "flash command the editor sends", loaderReply ({ 0x7D, 0x04, 0, 0x18, 0, 0 }), LoaderKind::none, Flaw::none, -1 },
        { "synthesizer message", buildKeepAlive(), LoaderKind::none, Flaw::none, -1 },
    };
    for (const auto& c : cases)
    {
        const auto classified = classify (c.m.data(), (int) c.m.size());
        EXPECT_EQ (classified.loaderKind, c.kind) << c.name;
        EXPECT_EQ (classified.flaw, c.flaw) << c.name;
        EXPECT_EQ (classified.index, c.index) << c.name;
        // A loader reply never also gets a synthesizer kind.
        if (c.kind != LoaderKind::none)
        {
            EXPECT_EQ (classified.kind, MessageKind::unknown) << c.name;
        }
    }

    // A 12-byte sum whose last byte is not F7 is noEnd, not tooShort, because its length is right.
    auto noEnd = loaderReply ({ 0x7B, 0x00, 0x09, 1, 1, 2, 0 });
    noEnd.back() = 0x00;
    EXPECT_EQ (classify (noEnd.data(), (int) noEnd.size()).flaw, Flaw::noEnd);
}

TEST (SysExReaders, LoaderRepliesAreReadOnlyWhenWhole)
{
    // The sum of a part: (v7 + 128 (v8 & 1)) + 256 (v9 + 128 (v10 & 1)).
    const auto sum = loaderReply ({ 0x7B, 0x01, 0x09, 0x7F, 0x01, 0x12, 0x00 });
    // Positions 7..10 hold 7F 01 12 00: (0x7F + 128·1) + 256·(0x12 + 128·0) = 255 + 4608 = 4863.
    EXPECT_EQ (parsePartSum (sum.data(), (int) sum.size()), 0xFF + 256 * 0x12);
    // Even one byte short, the sum is not read.
    EXPECT_FALSE (parsePartSum (sum.data(), (int) sum.size() - 1).has_value());

    const auto ready = loaderReply ({ 0x7B, 0x01, 0x01, 1, 2, 3, 4 });
    EXPECT_EQ (parsePartReady (ready.data(), (int) ready.size()), (std::array<int, 4> { 1, 2, 3, 4 }));
    const auto shortReady = loaderReply ({ 0x7B, 0x01, 0x01, 1, 2 });
    EXPECT_FALSE (parsePartReady (shortReady.data(), (int) shortReady.size()).has_value());

    const auto refused = loaderReply ({ 0x7B, 0x00, 0x07, 0x02 });
    const auto failedStep = loaderReply ({ 0x7D, 0x00, 0x01 });
    // The status is read at 7 for a 7B refusal (02) and at 6 for a 7D step (01); a sum reply
    // carries no status.
    EXPECT_EQ (parseLoaderStatus (refused.data(), (int) refused.size()), 2);
    EXPECT_EQ (parseLoaderStatus (failedStep.data(), (int) failedStep.size()), 1);
    EXPECT_FALSE (parseLoaderStatus (sum.data(), (int) sum.size()).has_value());

    // 0x80 0x01 0xFF travel as 00 01 7F and their top bits 101; a full group
    // of seven 0xFF bytes as seven 7F and 7F, a last 0x80 as 00 and 01.
    const auto three = loaderReply ({ 0x7D, 0x01, 0x00, 0x00, 0x01, 0x7F, 0x05 });
    EXPECT_EQ (parseReadBack (three.data(), (int) three.size()), (Bytes { 0x80, 0x01, 0xFF }));
    // The eighth byte, 7F, sets all seven top bits. The trailing 00 01 forms a group of one byte
    // whose top bit is set, giving 0x80.
    const auto group = loaderReply ({ 0x7D, 0x01, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x01 });
    EXPECT_EQ (parseReadBack (group.data(), (int) group.size()), (Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80 }));

    // At its limit a reply unpacks to exactly one block; past it, to nothing.
    const auto full = loaderReply ({ 0x7D, 0x01, 0x00 }, kMaxReadBackMessage);
    // A reply of kMaxReadBackMessage bytes unpacks to exactly kReadBackBytes; one more padding
    // byte and the reader returns nothing.
    EXPECT_EQ (parseReadBack (full.data(), (int) full.size())->size(), (size_t) kReadBackBytes);
    const auto over = loaderReply ({ 0x7D, 0x01, 0x00 }, kMaxReadBackMessage + 1);
    EXPECT_FALSE (parseReadBack (over.data(), (int) over.size()).has_value());
}
