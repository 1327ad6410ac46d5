#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

/** The check of a patch file (".syx": one, 128 or 512 patch-store messages
    of 200 bytes back to back) that the file dialog runs on a chosen file and
    that the loader relies on. Plain functions over bytes. */
namespace patchfile
{
/** What a file holds, as the dialog reports it in its file kind. */
enum Kind : int
{
    kindWrong = -1,
    kindAllPatches = 0,
    kindSinglePatch = 1,
    kindBank = 2,
};

constexpr int kRecordSize = 200;
constexpr int kAllPatchesRecords = 512;
constexpr int kBankRecords = 128;

/** The check never looks past this many records: one more than the largest
    file, enough to tell that a file is too long. */
constexpr int kMaxCheckedRecords = kAllPatchesRecords + 1;
constexpr size_t kMaxCheckedBytes = (size_t) kMaxCheckedRecords * kRecordSize;

/** True for 200 bytes that form a valid record: F0 00 20 54 first, bytes 1
    to 198 seven-bit, byte 199 F7, and byte 198 the low seven bits of the sum
    of bytes 6 to 197. Bytes 4 to 9 are not examined otherwise, so dumps in
    the device's own form count as well. */
bool isValidRecord (const uint8_t* record) noexcept;

struct CheckResult
{
    int kind = kindWrong;
    int validRecords = 0; // counted from the start, at most kMaxCheckedRecords
    int bank = 0;         // destination offered for a bank or single-patch file:
    int number = 0;       // the first record's own bank and number (A001 when it has none)
};

/** Counts the valid records from the start of the bytes up to the first
    invalid or incomplete one and classifies the count: exactly 512 all
    patches, 128 a bank, 1 a single patch, anything else wrong. */
CheckResult checkPatchFile (const uint8_t* bytes, size_t size) noexcept;

/** The first kMaxCheckedBytes of a file (all of a shorter one), read with
    readFileHead; nothing when the file cannot be opened or is no regular
    file. */
std::optional<std::vector<uint8_t>> readPatchFileHead (const juce::String& path);
} // namespace patchfile
