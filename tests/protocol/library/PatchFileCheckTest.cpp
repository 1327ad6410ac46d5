/*
 * Tests how patchfile judges a run of 200-byte patch-store records. The helpers build records with
 * sysex::buildPatchStore, join them into runs, and overwrite single bytes while keeping each
 * record's checksum right, so every case fails only on the byte it sets out to break.
 * checkPatchFile counts valid records from the head and names the file's kind from that count.
 * isValidRecord judges a single record. readPatchFileHead reads at most kMaxCheckedBytes of a file
 * and refuses a FIFO or a folder.
 */
#include "library/PatchFileCheck.h"

#include "device/SysExMessages.h"
#include "support/TextBankFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using Bytes = std::vector<uint8_t>;

// Declared ahead because record() calls it before its definition.
Bytes withByte (Bytes bytes, size_t index, uint8_t value);

/** A patch-store record of slot (bank, number) whose own bank and number
    (parameters 2 and 3) are ownBank and ownNumber: a file written elsewhere
    may hold one that names another slot than its head, which the editor's
    own stores never do. */
Bytes record (int bank, int number, int ownBank = -1, int ownNumber = -1)
{
    std::array<uint8_t, kPatchSize> parameters {};
    for (int p = 0; p < kPatchSize; ++p)
        parameters[(size_t) p] = (uint8_t) ((p * 7 + number + bank) & 0x7F);
    auto bytes = sysex::buildPatchStore (bank, number, parameters.data());
    // Parameters start at byte 10 of a record, so the record's own bank and number sit at 10 +
    // P_BANK and 10 + P_PATCH. A negative argument keeps the slot's own value.
    bytes = withByte (bytes, 10 + P_BANK, (uint8_t) (ownBank < 0 ? bank : ownBank));
    return withByte (bytes, 10 + P_PATCH, (uint8_t) (ownNumber < 0 ? number : ownNumber));
}

Bytes records (int count, int ownBank = -1, int ownNumber = -1)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i)
    {
        // Record i goes to slot ((i / 128) & 3, i % 128): i = 300 gives bank 2, number 44, and
        // from 512 on the banks start over at 0. Only the first record takes the given own bank
        // and number, because the destination is read from it.
        const auto r = record ((i / 128) & 3, i % 128, i == 0 ? ownBank : -1, i == 0 ? ownNumber : -1);
        bytes.insert (bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** Changes one byte and keeps the checksum right, so only the change itself can fail the record. */
Bytes withByte (Bytes bytes, size_t index, uint8_t value)
{
    bytes[index] = value;
    // The record holding index starts at a multiple of 200. Its checksum at offset 198 is the low
    // seven bits of the sum of offsets 6 to 197, so index 25500 recomputes byte 25598 from bytes
    // 25406 to 25597.
    const size_t start = index - index % 200;
    unsigned sum = 0;
    for (size_t i = start + 6; i < start + 198; ++i)
        sum += bytes[i];
    // A write to the checksum byte itself is left as given, which is how cases build a wrong
    // checksum or one with bit 7 set.
    if (index % 200 != 198)
        bytes[start + 198] = (uint8_t) (sum & 0x7F);
    return bytes;
}

TEST (PatchFileCheck, KindsByCountOfValidRecords)
{
    const auto one = records (1);
    const Bytes shortOne (one.begin(), one.end() - 1);
    Bytes badFirstChecksum = records (1);
    // Flipping the low bit makes the checksum wrong for bytes that are otherwise good.
    badFirstChecksum[198] ^= 0x01;

    struct Case { const char* name; Bytes bytes; int kind; int valid; };
    // Only 512, 128 and 1 valid records name a kind, and bytes after them that form no valid
    // record are ignored. Counting stops at the first invalid record, so a bad first record gives
    // 0 whatever follows, and the count never goes past 513.
    const Case cases[] = {
        { "512 and junk", records (512) + Bytes (77, 0xAA), patchfile::kindAllPatches, 512 },
        { "exactly 512", records (512), patchfile::kindAllPatches, 512 },
        { "128 and a damaged one", records (128) + withByte (record (0, 0), 198, 0x00) , patchfile::kindBank, 128 },
        { "one and a short rest", records (1) + Bytes (199, 0x00), patchfile::kindSinglePatch, 1 },
        { "one and an invalid record", records (1) + withByte (record (0, 1), 2, 0x21), patchfile::kindSinglePatch, 1 },
        { "empty", {}, patchfile::kindWrong, 0 },
        { "shorter than a record", shortOne, patchfile::kindWrong, 0 },
        { "bad first checksum", badFirstChecksum + records (127), patchfile::kindWrong, 0 },
        { "2", records (2), patchfile::kindWrong, 2 },
        { "127", records (127), patchfile::kindWrong, 127 },
        { "129", records (129), patchfile::kindWrong, 129 },
        { "513", records (513), patchfile::kindWrong, 513 },
        { "no further than 513", records (520), patchfile::kindWrong, 513 },
    };
    for (const auto& c : cases)
    {
        const auto result = patchfile::checkPatchFile (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (result.kind, c.kind) << c.name;
        EXPECT_EQ (result.validRecords, c.valid) << c.name;
    }
}

TEST (PatchFileCheck, WhatMakesARecordValid)
{
    // A checksum that stays right, so each row tests only the byte it changes.
    struct Case { const char* name; size_t index; uint8_t value; bool valid; };
    // Bytes 4, 5, 7 and 8 may take other values and the record stays valid. A missing start byte,
    // another manufacturer byte, bit 7 set anywhere, or a last byte other than F7 each fail it.
    const Case cases[] = {
        { "model byte of another device", 4, 0x7B, true },
        { "byte 5 not 00", 5, 0x01, true },
        { "device dump command", 7, 0x00, true },
        { "bank byte 9", 8, 0x09, true },
        { "manufacturer", 2, 0x21, false },
        { "no start byte", 0, 0x00, false },
        { "bit 7 in the header", 5, 0x80, false },
        { "bit 7 in the data", 60, 0x81, false },
        { "bit 7 in the checksum", 198, 0x80, false },
        { "last byte not F7", 199, 0xF0, false },
    };
    for (const auto& c : cases)
    {
        // Each case starts from record (1, 4), and withByte recomputes its checksum unless the
        // case writes offset 198.
        const auto bytes = withByte (record (1, 4), c.index, c.value);
        EXPECT_EQ (patchfile::isValidRecord (bytes.data()), c.valid) << c.name;
    }
    EXPECT_FALSE (patchfile::isValidRecord (nullptr));
}

TEST (PatchFileCheck, AByteThatCannotTravelEndsTheCount)
{
    const auto bank = records (128);
    // Byte 100 of record 127 gets bit 7, so the count stops at 127 and the file no longer holds a
    // bank's 128.
    const auto high = withByte (bank, 127 * 200 + 100, 0x90);
    EXPECT_EQ (patchfile::checkPatchFile (high.data(), high.size()).validRecords, 127);
    // Offset 199 lies outside the checksum, so only the missing F7 fails the last record.
    const auto noEnd = withByte (bank, 127 * 200 + 199, 0x00);
    EXPECT_EQ (patchfile::checkPatchFile (noEnd.data(), noEnd.size()).validRecords, 127);
}

TEST (PatchFileCheck, TheDestinationIsTheFirstRecordsOwnSlot)
{
    struct Case { const char* name; Bytes bytes; int bank, number; };
    // The destination is the bank and number held in the first record's parameters, not the slot
    // it was built for. An own bank of 4 or 127 gives bank 0, number 0.
    const Case cases[] = {
        { "single patch B005", records (1, 1, 4), 1, 4 },
        { "bank C", records (128, 2, 9), 2, 9 },
        { "own bank 4, the init patch", records (1, 4, 9), 0, 0 },
        { "own bank 127", records (128, 127, 3), 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto result = patchfile::checkPatchFile (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (result.bank, c.bank) << c.name;
        EXPECT_EQ (result.number, c.number) << c.name;
    }
}

TEST (PatchFileCheck, ReadsTheHeadOfAFileOrNothing)
{
    tolvek::test::ScratchFolder scratch;
    // 600 records run past kMaxCheckedBytes, so the head must stop at exactly that size and match
    // the file's first bytes. The name is passed as UTF-8.
    const auto longFile = records (600);
    const auto file = scratch.write (juce::CharPointer_UTF8 ("long b\xc3\xa4nk.syx"), longFile.data(), longFile.size());

    const auto head = patchfile::readPatchFileHead (file.getFullPathName());
    ASSERT_TRUE (head.has_value());
    EXPECT_EQ (head->size(), patchfile::kMaxCheckedBytes);
    EXPECT_TRUE (std::equal (head->begin(), head->end(), longFile.begin()));

    // A missing file gives no value, while an empty one gives an empty vector, so a file with
    // nothing in it is not a failure.
    EXPECT_FALSE (patchfile::readPatchFileHead (scratch.folder.getChildFile ("missing.syx").getFullPathName()));
    const auto empty = scratch.write ("empty.syx", "");
    EXPECT_EQ (patchfile::readPatchFileHead (empty.getFullPathName()), Bytes());

    // A chosen FIFO is not opened: that would wait for a writer.
    const auto fifo = scratch.folder.getChildFile ("pipe.syx");
    // mkfifo is POSIX, and the test stops if the pipe cannot be made.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (patchfile::readPatchFileHead (fifo.getFullPathName()));
    // A folder is refused just like the pipe.
    EXPECT_FALSE (patchfile::readPatchFileHead (scratch.folder.getFullPathName()));
}
} // namespace
