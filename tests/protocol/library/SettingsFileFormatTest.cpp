// The global, expert and macro settings files as bytes: what is written,
// and what the readers take and refuse.

#include "library/SettingsFileFormat.h"

#include "device/SysExMessages.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace settingsfile;

// Gives every value a number below 100, then sets a few values that need both bytes of their pair.
std::array<int, kGlobalValues> sampleGlobalValues()
{
    std::array<int, kGlobalValues> values {};
    for (int k = 0; k < kGlobalValues; ++k)
        values[(size_t) k] = (k * 7) % 100;
    values[0] = 1000;           // two bytes: 07 68
    values[11] = 133;           // the tempo
    values[20] = (2 << 7) | 1;  // clock running, receive clock on
    values[24] = 2 | 4 | 16;
    return values;
}

std::array<int, kCcSlots> sampleCcNumbers()
{
    // Slots 1 to 5 and 7 to 17, as the CC map offers them.
    std::array<int, kCcSlots> numbers {};
    for (int k = 0; k < kCcSlots; ++k)
        numbers[(size_t) k] = k < 5 ? k + 1 : k + 2;
    return numbers;
}

Bytes sampleGlobalFile()
{
    return buildGlobalFile (sampleGlobalValues(), sampleCcNumbers());
}

/** The older form: a GLOBAL dump of 24 values, then the same CC dump. */
Bytes shortGlobalFile (const Bytes& full)
{
    // Bytes 0 to 57 are the header and the first 24 value pairs, and the checksum and F7 then
    // follow at 58 and 59, 60 bytes in all.
    Bytes out (full.begin(), full.begin() + 58);
    out.push_back (0); // checksum, below
    out.push_back (0xF7);
    // The checksum covers bytes 6 to 57, from the header's last four bytes through the last value
    // byte.
    out[58] = (uint8_t) ((std::accumulate (out.begin() + 6, out.begin() + 58, 0)) & 0x7F);
    // The CC dump begins at 62 in the full file, so it is appended whole and lands at 60 in the
    // short one.
    out.insert (out.end(), full.begin() + 62, full.end());
    return out;
}

std::optional<GlobalFile> readGlobal (const Bytes& bytes)
{
    return readGlobalFile (bytes.data(), bytes.size());
}

//==============================================================================
TEST (GlobalSettingsFile, HoldsTheGlobalDumpAndTheCcDumpBackToBack)
{
    const auto bytes = sampleGlobalFile();
    ASSERT_EQ (bytes.size(), kGlobalFileSize);
    // After the ten header bytes, value k sits as a high byte and a low byte at 10 + 2k, so value
    // 20 is at 50 and 51.
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 10), (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x00, 0x00 }));
    // 1000 is 7 * 128 + 104, so the high byte is 0x07 and the low byte 0x68.
    EXPECT_EQ (bytes[10], 0x07);
    EXPECT_EQ (bytes[11], 0x68);
    EXPECT_EQ (bytes[50], 0x02) << "the clock running";
    EXPECT_EQ (bytes[51], 0x01);
    // 25 value pairs end at 59, the checksum is at 60 and F7 at 61, so the CC dump begins at 62.
    EXPECT_EQ (bytes[61], 0xF7);
    EXPECT_EQ (Bytes (bytes.begin() + 62, bytes.begin() + 72), (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x16, 0x00 }));
    // The CC numbers fill bytes 72 to 87, one byte per slot, so slot 5 holds 7.
    EXPECT_EQ (bytes[72], 1);
    EXPECT_EQ (bytes[77], 7);
    // The CC checksum is 171 & 0x7F = 0x2B. Header bytes 6 to 9 of the CC dump add 0x02 + 0x16 =
    // 24, numbers 1 to 5 add 15, and 7 to 17 add 132.
    EXPECT_EQ (bytes[88], 0x2B);
    EXPECT_EQ (bytes[89], 0xF7);

    const auto file = readGlobal (bytes);
    ASSERT_TRUE (file.has_value());
    EXPECT_EQ (file->valueCount, 25);
    for (int k = 0; k < kGlobalValues; ++k)
        EXPECT_EQ (file->value (k), sampleGlobalValues()[(size_t) k]) << k;
    // The reader keeps each value's two bytes apart, and value (20) joins them as 2 * 128 + 1 =
    // 257.
    EXPECT_EQ (file->high[20], 2);
    EXPECT_EQ (file->low[20], 1);
    EXPECT_EQ (file->ccNumbers, sampleCcNumbers());
}

TEST (GlobalSettingsFile, TheShortFormCarriesTwentyFourValuesAndTheSameCcDump)
{
    const auto bytes = shortGlobalFile (sampleGlobalFile());
    ASSERT_EQ (bytes.size(), kShortGlobalFileSize);
    const auto file = readGlobal (bytes);
    ASSERT_TRUE (file.has_value());
    // The reader tells the two forms apart by size: 88 bytes hold 24 values and 90 bytes hold 25.
    EXPECT_EQ (file->valueCount, 24);
    EXPECT_EQ (file->value (23), sampleGlobalValues()[23]);
    EXPECT_EQ (file->ccNumbers, sampleCcNumbers()) << "taken from 70 to 85";
}

TEST (GlobalSettingsFile, OnlyExactSizesWithRightHeaderChecksumsAndSevenBitValuesAreTaken)
{
    const auto good = sampleGlobalFile();

    // Only 88 and 90 bytes are taken. 0 bytes and sizes one off either side are refused, with any
    // added bytes padded as F7.
    for (size_t size : { (size_t) 0, (size_t) 87, (size_t) 89, (size_t) 91 })
    {
        auto bytes = good;
        bytes.resize (size, 0xF7);
        EXPECT_FALSE (readGlobal (bytes).has_value()) << size << " bytes";
    }

    // Bytes 6 to 59 are the header or lie under the checksum; the F0 and F7
    // are not examined.
    for (size_t at = 6; at <= 59; ++at)
    {
        auto bytes = good;
        ++bytes[at];
        EXPECT_FALSE (readGlobal (bytes).has_value()) << "byte " << at;
    }
    for (size_t at : { (size_t) 0, (size_t) 61 })
    {
        auto bytes = good;
        bytes[at] = 0x55;
        EXPECT_TRUE (readGlobal (bytes).has_value()) << "byte " << at;
    }
    // In the CC dump, the first number, the last number and the checksum are guarded as well.
    for (size_t at : { (size_t) 72, (size_t) 87, (size_t) 88 })
    {
        auto bytes = good;
        ++bytes[at];
        EXPECT_FALSE (readGlobal (bytes).has_value()) << "byte " << at;
    }

    // 0x80 adds what 0x00 adds to a seven-bit checksum: only the value
    // check catches it.
    for (size_t at : { (size_t) 13, (size_t) 80 })
    {
        auto bytes = good;
        // Makes sure that adding 0x80 really sets bit 7 rather than carrying out of the byte.
        ASSERT_LT (bytes[at], 0x80);
        bytes[at] = (uint8_t) (bytes[at] + 0x80);
        EXPECT_FALSE (readGlobal (bytes).has_value()) << "byte " << at;
    }
    // A null pointer is refused even when the size is right.
    EXPECT_FALSE (readGlobalFile (nullptr, kGlobalFileSize).has_value());
}

//==============================================================================
std::array<int, kHardwareValues> sampleHardwareValues()
{
    // Value i is i + 1 except for four values: 300 needs both bytes (2 * 128 + 44), and value 15
    // checks that a zero is carried.
    std::array<int, kHardwareValues> values {};
    for (int i = 0; i < kHardwareValues; ++i)
        values[(size_t) i] = i + 1;
    values[3] = 60;
    values[4] = 300;
    values[5] = 30;
    values[15] = 0;
    return values;
}

std::array<KeyRecord, kKeyRecords> sampleKeys()
{
    std::array<KeyRecord, kKeyRecords> keys {};
    for (int k = 0; k < kKeyRecords; ++k)
        keys[(size_t) k] = { k % 6, k, 127 - k, k * 3 };
    return keys;
}

std::array<std::array<int, kCurveValues>, kCurves> sampleCurves()
{
    std::array<std::array<int, kCurveValues>, kCurves> curves {};
    for (int c = 0; c < kCurves; ++c)
        for (int j = 0; j < kCurveValues; ++j)
            curves[(size_t) c][(size_t) j] = (j / 2 + c * 9) & 0x7F;
    return curves;
}

Bytes sampleExpertFile()
{
    return buildExpertFile (sampleHardwareValues(), sampleKeys(), sampleCurves());
}

std::optional<ExpertFile> readExpert (const Bytes& bytes)
{
    return readExpertFile (bytes.data(), bytes.size());
}

TEST (ExpertSettingsFile, HoldsValuesKeysAndReversedCurvesAtTheirPlaces)
{
    const auto bytes = sampleExpertFile();
    // 16 value messages of 14 bytes make 224. 25 key messages of 16 bytes from 224 end at 624. 5
    // curve dumps of 270 bytes from 624 make 624 + 1350 = 1974.
    ASSERT_EQ (bytes.size(), 1974u);

    const Bytes value4 (bytes.begin() + 56, bytes.begin() + 70);
    // Value message 4 carries its index at byte 9 and 300 as high 0x02, low 0x2C at bytes 10 and
    // 11.
    EXPECT_EQ (value4, (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x16, 0x00, 0x04, 0x02, 0x2C, 0x00, 0xF7 }));
    // Byte 11 of each value message is its low byte, so values 3, 5 and 15 can be read there
    // directly.
    EXPECT_EQ (bytes[14 * 3 + 11], 60);
    EXPECT_EQ (bytes[14 * 5 + 11], 30);
    EXPECT_EQ (bytes[14 * 15 + 11], 0);

    const Bytes key2 (bytes.begin() + 224 + 32, bytes.begin() + 224 + 48);
    // Key message 2 names itself 18, that is 16 + 2, and then carries curve, minimum, maximum and
    // gain at bytes 10 to 13.
    EXPECT_EQ (key2, (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x16, 0x00, 18, 2, 2, 125, 6, 0x00, 0xF7 }));

    for (int k = 0; k < kCurves; ++k)
    {
        const auto* dump = bytes.data() + 624 + 270 * k;
        // A curve dump carries type 0x14 at byte 8 and the curve number at byte 10. Its 256 values
        // follow from byte 12 in reverse order.
        EXPECT_EQ (Bytes (dump + 6, dump + 12), (Bytes { 0x02, 0x00, 0x14, 0x00, (uint8_t) k, 0x00 })) << k;
        EXPECT_EQ (dump[12], sampleCurves()[(size_t) k][255]) << "position 255 first";
        EXPECT_EQ (dump[267], sampleCurves()[(size_t) k][0]);
        const int sum = std::accumulate (dump + 12, dump + 268, 0);
        // The checksum takes in bytes 6 to 267, where the header bytes add 0x02 + 0x14 + k = 0x16
        // + k.
        EXPECT_EQ (dump[268], (0x16 + k + sum) & 0x7F) << k;
        EXPECT_EQ (dump[269], 0xF7);
    }

    const auto file = readExpert (bytes);
    ASSERT_TRUE (file.has_value());
    ASSERT_TRUE (file->values[4].has_value());
    EXPECT_EQ (file->values[4]->high, 2);
    EXPECT_EQ (file->values[4]->low, 44);
    ASSERT_TRUE (file->keys[2].has_value());
    // The reader packs a key as curve << 8 | minimum and maximum << 8 | gain.
    EXPECT_EQ (file->keys[2]->curveAndMinimum, 2 << 8 | 2);
    EXPECT_EQ (file->keys[2]->maximumAndGain, 125 << 8 | 6);
    ASSERT_TRUE (file->curves[4].has_value());
    // The read curve keeps the file's order, so its first value is position 255 of the built
    // curve.
    EXPECT_EQ ((*file->curves[4])[0], sampleCurves()[4][255]);
}

TEST (ExpertSettingsFile, AMessageThatFailsItsTestIsLeftOutAndTheRestTaken)
{
    struct Case
    {
        const char* name;
        size_t at;
        uint8_t newByte;
        int missingValue, missingKey, missingCurve; // -1: none of that kind
    };
    // These are the offsets of the third key message and of the second curve dump.
    const size_t key2 = 224 + 32, curve1 = 624 + 270;
    const Case cases[] = {
        { "value 7 without F0", 14 * 7, 0xF1, 7, -1, -1 },
        { "value 7 of another kind", 14 * 7 + 7, 0x15, 7, -1, -1 },
        { "value 7 with another index", 14 * 7 + 9, 8, 7, -1, -1 },
        { "value 7 without F7", 14 * 7 + 13, 0x00, 7, -1, -1 },
        { "value 7 with an eight-bit byte", 14 * 7 + 11, 0x88, 7, -1, -1 },
        { "third key with another index", key2 + 9, 19, -1, 2, -1 },
        { "third key without F7", key2 + 15, 0x7F, -1, 2, -1 },
        { "third key with curve 6", key2 + 10, 6, -1, 2, -1 },
        { "third key with a maximum of 0x80", key2 + 12, 0x80, -1, 2, -1 },
        { "third key with a gain of 0xFF", key2 + 13, 0xFF, -1, 2, -1 },
        { "curve 1 of another type", curve1 + 8, 0x13, -1, -1, 1 },
        { "curve 1 with another number", curve1 + 10, 2, -1, -1, 1 },
        { "curve 1 with a wrong checksum", curve1 + 268, 0x7F, -1, -1, 1 },
        { "curve 1 without F7", curve1 + 269, 0x00, -1, -1, 1 },
        { "curve 1 with an eight-bit value", curve1 + 100, 0xC0, -1, -1, 1 },
    };
    for (const auto& c : cases)
    {
        auto bytes = sampleExpertFile();
        // Makes sure each case really changes its byte.
        ASSERT_NE (bytes[c.at], c.newByte) << c.name;
        bytes[c.at] = c.newByte;
        // A broken message leaves only its own slot empty, and the file is still taken.
        const auto file = readExpert (bytes);
        ASSERT_TRUE (file.has_value()) << c.name;
        for (int i = 0; i < kHardwareValues; ++i)
            EXPECT_EQ (file->values[(size_t) i].has_value(), i != c.missingValue) << c.name << ", value " << i;
        for (int k = 0; k < kKeyRecords; ++k)
            EXPECT_EQ (file->keys[(size_t) k].has_value(), k != c.missingKey) << c.name << ", key " << k;
        for (int k = 0; k < kCurves; ++k)
            EXPECT_EQ (file->curves[(size_t) k].has_value(), k != c.missingCurve) << c.name << ", curve " << k;
    }
}

TEST (ExpertSettingsFile, AFileOfAnotherSizeIsRefusedWhole)
{
    auto bytes = sampleExpertFile();
    // One byte short, one byte too many, or no bytes at all: each refuses the whole file.
    for (size_t size : { (size_t) 1973, (size_t) 1975, (size_t) 0 })
    {
        auto resized = bytes;
        resized.resize (size, 0xF7);
        EXPECT_FALSE (readExpert (resized).has_value()) << size;
    }
}

TEST (ExpertSettingsFile, AFileWithFewerThanHalfItsMessagesOfTheExpertKindIsRefused)
{
    // Where each of the 46 messages starts, the single values first.
    std::vector<size_t> starts;
    for (size_t i = 0; i < (size_t) kHardwareValues; ++i)
        starts.push_back (i * kValueMessageSize);
    for (size_t k = 0; k < (size_t) kKeyRecords; ++k)
        starts.push_back (kKeyMessagesOffset + k * kKeyMessageSize);
    for (size_t c = 0; c < (size_t) kCurves; ++c)
        starts.push_back (kCurveDumpsOffset + c * kCurveDumpSize);
    ASSERT_EQ (starts.size(), 46u);

    // Zeroing the F0 of the first count messages spoils those messages and leaves the rest good.
    const auto withoutF0 = [&starts] (size_t count) {
        auto bytes = sampleExpertFile();
        for (size_t m = 0; m < count; ++m)
            bytes[starts[m]] = 0x00;
        return bytes;
    };

    // Patch-store messages back to back, as a patch file holds them.
    Bytes patches;
    std::array<uint8_t, sysex::kPatchBytes> parameters {};
    for (int n = 0; n < 10; ++n)
    {
        for (size_t k = 0; k < parameters.size(); ++k)
            parameters[k] = (uint8_t) ((n * 13 + (int) k) & 0x7F);
        const auto record = sysex::buildPatchStore (0, n, parameters.data());
        patches.insert (patches.end(), record.begin(), record.end());
    }
    // The run is cut or padded with zeros to the expert file size, so only its contents can refuse
    // it.
    patches.resize (kExpertFileSize);

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool taken;
    };
    // 22 spoiled messages leave 24 good ones and the file is taken. 23 spoiled leave 23 and the
    // file is refused, so exactly half is not enough.
    const Case cases[] = {
        { "1974 zero bytes", Bytes (kExpertFileSize, 0x00), false },
        { "patch-store messages", patches, false },
        { "every message without its F0", withoutF0 (46), false },
        { "23 of 46 expert messages", withoutF0 (23), false },
        { "24 of 46 expert messages", withoutF0 (22), true },
        { "45 of 46 expert messages", withoutF0 (1), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readExpert (c.bytes).has_value(), c.taken) << c.name;
}

//==============================================================================
TEST (MacroSettingsFile, IsOneMacroDumpTakenOnlyWhenItsChecksumAndValuesHold)
{
    std::array<int, kMacroValues> zeros {};
    Bytes expected { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x12, 0x00 };
    expected.resize (74, 0x00);
    expected.push_back (0x14);
    expected.push_back (0xF7);
    // With all values zero the dump is ten header bytes, 64 zero value bytes, a checksum of 0x02 +
    // 0x12 = 0x14 over the header's last four bytes, and F7.
    EXPECT_EQ (buildMacroFile (zeros), expected);

    std::array<int, kMacroValues> values {};
    for (int i = 0; i < kMacroValues; ++i)
        values[(size_t) i] = (i * 5) & 0x7F;
    auto bytes = buildMacroFile (values);
    ASSERT_EQ (bytes.size(), 76u);
    const auto read = readMacroFile (bytes.data(), bytes.size());
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (*read, values);

    auto noF7 = bytes;
    noF7[75] = 0x00;
    EXPECT_TRUE (readMacroFile (noF7.data(), noF7.size()).has_value()) << "F7 is not examined";

    // A message of another kind, its checksum right for its bytes.
    struct HeaderCase
    {
        const char* name;
        size_t at;
        uint8_t newByte;
    };
    const HeaderCase headers[] = {
        { "no F0", 0, 0x00 },
        { "another command", 6, 0x03 },
        { "a patch store", 7, 0x01 },
        { "a hardware dump", 8, 0x13 },
        { "a global dump", 8, 0x00 },
    };
    for (const auto& h : headers)
    {
        auto other = bytes;
        other[h.at] = h.newByte;
        // The checksum is recomputed over bytes 6 to 73, so only the changed header byte can
        // refuse the dump. Unlike in the global file, a missing F0 is caught here.
        other[74] = (uint8_t) (std::accumulate (other.begin() + 6, other.begin() + 74, 0) & 0x7F);
        EXPECT_FALSE (readMacroFile (other.data(), other.size()).has_value()) << h.name;
    }

    auto wrongChecksum = bytes;
    ++wrongChecksum[74];
    EXPECT_FALSE (readMacroFile (wrongChecksum.data(), wrongChecksum.size()).has_value());

    auto eightBit = bytes;
    // Bit 7 leaves a seven-bit checksum unchanged, so only the value check refuses this byte.
    eightBit[10] = (uint8_t) (eightBit[10] | 0x80);
    EXPECT_FALSE (readMacroFile (eightBit.data(), eightBit.size()).has_value());

    // 77 bytes, or only the first 75, are refused, since the macro file must be exactly 76.
    bytes.push_back (0);
    EXPECT_FALSE (readMacroFile (bytes.data(), bytes.size()).has_value());
    EXPECT_FALSE (readMacroFile (bytes.data(), 75).has_value());
}
} // namespace
