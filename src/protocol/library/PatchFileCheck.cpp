/*
 * Checks .syx patch files made of 200-byte records. isValidRecord tests a record's framing, its
 * seven-bit bytes and its checksum. checkPatchFile counts consecutive valid records from the start
 * and classifies the count. It also takes the offered destination from the first record.
 */
#include "library/PatchFileCheck.h"

#include "common/FileOpen.h"
#include "device/PatchRecord.h"

namespace patchfile
{
namespace
{
constexpr int kChecksumFirst = 6;
constexpr int kChecksumIndex = kRecordSize - 2;
constexpr int kEndIndex = kRecordSize - 1;
// The record's own bank and number lie at their parameter positions counted from byte 10.
constexpr int kOwnBankIndex = 10 + P_BANK;
constexpr int kOwnNumberIndex = 10 + P_PATCH;
} // namespace

bool isValidRecord (const uint8_t* record) noexcept
{
    if (record == nullptr)
        return false;
    if (record[0] != 0xF0 || record[1] != 0x00 || record[2] != 0x20 || record[3] != 0x54)
        return false;
    if (record[kEndIndex] != 0xF7)
        return false;

    // A byte with bit 7 set cannot travel inside System Exclusive; the
    // seven-bit sum would not notice it.
    unsigned sum = 0;
    // One pass rejects any byte with bit 7 set across bytes 1 to 198, and sums bytes 6 to 197.
    for (int i = 1; i <= kChecksumIndex; ++i)
    {
        if ((record[i] & 0x80) != 0)
            return false;
        if (i >= kChecksumFirst && i < kChecksumIndex)
            sum += record[i];
    }
    // For example, a sum of 300 needs a checksum byte of 300 & 0x7F = 44.
    return record[kChecksumIndex] == (sum & 0x7F);
}

CheckResult checkPatchFile (const uint8_t* bytes, size_t size) noexcept
{
    CheckResult result;
    if (bytes == nullptr)
        return result;

    // A trailing partial record is ignored. Because the cap is 513, a file with 513 valid records
    // counts as wrong.
    const size_t records = std::min (size / (size_t) kRecordSize, (size_t) kMaxCheckedRecords);
    while ((size_t) result.validRecords < records
           && isValidRecord (bytes + (size_t) result.validRecords * kRecordSize))
        ++result.validRecords;

    switch (result.validRecords)
    {
        case kAllPatchesRecords: result.kind = kindAllPatches; break;
        case kBankRecords: result.kind = kindBank; break;
        case 1: result.kind = kindSinglePatch; break;
        // For example, 2 valid records, or a bank file whose record 50 is bad (50 valid), is
        // wrong.
        default: result.kind = kindWrong; break;
    }

    if (result.validRecords > 0)
    {
        const int ownBank = bytes[kOwnBankIndex];
        const int ownNumber = bytes[kOwnNumberIndex];
        // A bank or number outside the store falls back to A001, that is, bank 0 and number 0.
        const bool hasItem = ownBank < kNumBanks && ownNumber < kPatchesPerBank;
        result.bank = hasItem ? ownBank : 0;
        result.number = hasItem ? ownNumber : 0;
    }
    return result;
}

std::optional<std::vector<uint8_t>> readPatchFileHead (const juce::String& path)
{
    return readFileHead (path, kMaxCheckedBytes);
}
} // namespace patchfile
