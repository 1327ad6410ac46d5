/*
 * Turns the global, expert and macro settings into the SysEx bytes of a file by joining the
 * messages the sysex builders produce. It reads such files back by testing fixed offsets,
 * checksums and seven-bit bytes before copying anything out. Each reader takes a raw buffer and
 * its size. The global and macro readers return nothing on any failed test, while the expert
 * reader keeps each message that passes, as long as enough of them do. writeFile is where the
 * bytes reach the disk.
 */
#include "library/SettingsFileFormat.h"

#include "common/AtomicFileWriter.h"
#include "device/SysExMessages.h"


namespace settingsfile
{
namespace
{
constexpr uint8_t kStart = 0xF0, kEnd = 0xF7;
constexpr uint8_t kHardwareItem = 0x16, kTouchCurveType = 0x14;
constexpr uint8_t kData = sysex::CMD_DATA, kDataDump = sysex::ITEM_DATA_DUMP, kMacroType = sysex::DUMP_MACRO;

// True when every byte in [from, to) is below 0x80. An empty range passes.
bool sevenBit (const uint8_t* bytes, size_t from, size_t to) noexcept
{
    for (size_t i = from; i < to; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

// Checksum over [from, to) with a start value of 0. Each reader compares it with the byte at index
// to.
uint8_t checksumOf (const uint8_t* bytes, size_t from, size_t to) noexcept
{
    return sysex::checksum (bytes, (int) from, (int) to, 0);
}

void append (Bytes& out, const sysex::Bytes& message)
{
    out.insert (out.end(), message.begin(), message.end());
}
} // namespace

//==============================================================================
Bytes buildGlobalFile (const std::array<int, kGlobalValues>& values, const std::array<int, kCcSlots>& ccNumbers)
{
    Bytes out;
    out.reserve (kGlobalFileSize);
    append (out, sysex::buildGlobalDump (values));
    append (out, sysex::buildMidiCcDump (ccNumbers));
    return out;
}

std::optional<GlobalFile> readGlobalFile (const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || (size != kGlobalFileSize && size != kShortGlobalFileSize))
        return std::nullopt;

    // The full form carries kGlobalValues two-byte values and the short form one value fewer,
    // which moves every later offset back by two.
    const size_t n = size == kGlobalFileSize ? (size_t) kGlobalValues : (size_t) kShortGlobalValues;
    // Values start at byte 10, two bytes each, and the checksum follows them. With 25 values the
    // checksum sits at 60 and the CC dump starts at 62; in the short form these are 58 and 60.
    const size_t globalChecksumAt = 2 * n + 10;
    const size_t ccStart = 2 * n + 12;         // F0 of the MIDI CC dump
    const size_t ccValuesAt = ccStart + 10;
    const size_t ccChecksumAt = ccValuesAt + kCcSlots;

    // Bytes 6..8 must read 02 00 00.
    if (bytes[6] != 0x02 || bytes[7] != 0x00 || bytes[8] != 0x00)
        return std::nullopt;
    // Each checksum covers its own message from that message's byte 6 up to the checksum byte.
    if (bytes[globalChecksumAt] != checksumOf (bytes, 6, globalChecksumAt))
        return std::nullopt;
    if (bytes[ccChecksumAt] != checksumOf (bytes, ccStart + 6, ccChecksumAt))
        return std::nullopt;
    if (! sevenBit (bytes, 10, globalChecksumAt) || ! sevenBit (bytes, ccValuesAt, ccChecksumAt))
        return std::nullopt;

    // high and low are stored apart; GlobalFile::value joins them as high * 128 + low.
    GlobalFile file;
    file.valueCount = (int) n;
    for (size_t i = 0; i < n; ++i)
    {
        file.high[i] = bytes[10 + 2 * i];
        file.low[i] = bytes[11 + 2 * i];
    }
    for (size_t k = 0; k < (size_t) kCcSlots; ++k)
        file.ccNumbers[k] = bytes[ccValuesAt + k];
    return file;
}

//==============================================================================
Bytes buildExpertFile (const std::array<int, kHardwareValues>& values, const std::array<KeyRecord, kKeyRecords>& keys,
                       const std::array<std::array<int, kCurveValues>, kCurves>& curves)
{
    Bytes out;
    out.reserve (kExpertFileSize);

    // Every single value as two bytes, whatever its size: the timing values
    // reach 400.
    for (int i = 0; i < kHardwareValues; ++i)
        append (out, sysex::buildHardwareChange (i, values[(size_t) i]));
    for (int k = 0; k < kKeyRecords; ++k)
    {
        const auto& key = keys[(size_t) k];
        // Key messages take consecutive indexes from kFirstKeyIndex, one per record.
        append (out, sysex::buildHardwareKey (kFirstKeyIndex + k, key.curve, key.minimum, key.maximum, key.gain));
    }
    for (int c = 0; c < kCurves; ++c)
        append (out, sysex::buildTouchCurveDump (c, curves[(size_t) c], sysex::DumpForm::editor));
    return out;
}

std::optional<ExpertFile> readExpertFile (const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size != kExpertFileSize)
        return std::nullopt;

    ExpertFile file;
    // Counts the messages that pass. A failing message leaves its optional empty and reading goes
    // on.
    int expertMessages = 0;
    for (size_t i = 0; i < (size_t) kHardwareValues; ++i)
    {
        const uint8_t* m = bytes + i * kValueMessageSize;
        // Single-value test: F0 first, the hardware item 0x16 at 7, the message's own index at 9,
        // F7 at 13, and seven-bit value bytes at 10 and 11.
        if (m[0] == kStart && m[7] == kHardwareItem && m[9] == i && m[13] == kEnd && sevenBit (m, 10, 12))
        {
            file.values[i] = ExpertFile::HighLow { m[10], m[11] };
            ++expertMessages;
        }
    }

    for (size_t k = 0; k < (size_t) kKeyRecords; ++k)
    {
        const uint8_t* m = bytes + kKeyMessagesOffset + k * kKeyMessageSize;
        if (m[0] == kStart && m[7] == kHardwareItem && m[9] == kFirstKeyIndex + k && m[15] == kEnd
            && m[10] <= 5 && sevenBit (m, 11, 14))
        {
            // Bytes 10..13 are packed into two words: curve << 8 | minimum and maximum << 8 |
            // gain.
            file.keys[k] = ExpertFile::KeyWords { m[10] << 8 | m[11], m[12] << 8 | m[13] };
            ++expertMessages;
        }
    }

    for (size_t c = 0; c < (size_t) kCurves; ++c)
    {
        const uint8_t* m = bytes + kCurveDumpsOffset + c * kCurveDumpSize;
        // Values start at 12, the checksum follows the last value, and F7 comes after that. With
        // 256 values this puts the checksum at 268 and the F7 at 269.
        constexpr size_t valuesAt = 12, checksumAt = valuesAt + kCurveValues;
        if (m[0] == kStart && m[8] == kTouchCurveType && m[10] == c && m[checksumAt + 1] == kEnd
            && sevenBit (m, valuesAt, checksumAt) && m[checksumAt] == checksumOf (m, 6, checksumAt))
        {
            std::array<uint8_t, kCurveValues> values {};
            std::copy (m + valuesAt, m + checksumAt, values.begin());
            file.curves[c] = values;
            ++expertMessages;
        }
    }
    // With 46 messages, at least 24 must pass.
    if (expertMessages < kLeastExpertMessages)
        return std::nullopt;
    return file;
}

//==============================================================================
Bytes buildMacroFile (const std::array<int, kMacroValues>& values)
{
    return sysex::buildMacroDump (values, sysex::DumpForm::editor);
}

std::optional<std::array<int, kMacroValues>> readMacroFile (const uint8_t* bytes, size_t size)
{
    // With 64 values, they sit at 10..73 and the checksum at 74.
    constexpr size_t valuesAt = 10, checksumAt = valuesAt + kMacroValues;
    if (bytes == nullptr || size != kMacroFileSize)
        return std::nullopt;
    // A patch or another dump can carry a right checksum at 74 by chance.
    if (bytes[0] != kStart || bytes[6] != kData || bytes[7] != kDataDump || bytes[8] != kMacroType)
        return std::nullopt;
    // The checksum covers bytes 6 up to 74, and every value byte must also be seven-bit.
    if (bytes[checksumAt] != checksumOf (bytes, 6, checksumAt) || ! sevenBit (bytes, valuesAt, checksumAt))
        return std::nullopt;

    std::array<int, kMacroValues> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = bytes[valuesAt + i];
    return values;
}

//==============================================================================
bool writeFile (const juce::String& path, const Bytes& bytes)
{
    // An empty path fails before anything is written.
    return path.isNotEmpty() && AtomicFileWriter::replaceWithBytes (juce::File (path), bytes.data(), bytes.size());
}
} // namespace settingsfile
