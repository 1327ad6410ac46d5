/*
 * Builds an export as patch-store records placed back to back, and takes the parameter bytes out
 * of a file that passes the patch-file check. Both directions get their record count from
 * recordsOfKind, so a kind it does not know yields an empty file or nothing.
 */
#include "library/PatchFileContent.h"

#include "device/SysExMessages.h"

namespace patchfile
{
namespace
{
// Offset of a record's parameter bytes. readPatchRecords copies kPatchSize bytes from here in each
// record of kRecordSize bytes.
constexpr int kDataOffset = 10;
} // namespace

int recordsOfKind (int kind) noexcept
{
    switch (kind)
    {
        case kindAllPatches: return kAllPatchesRecords;
        case kindBank: return kBankRecords;
        case kindSinglePatch: return 1;
        default: return 0;
    }
}

std::vector<uint8_t> buildPatchFile (int kind, const int32_t* store, int storeSize, const int32_t* editBuffer,
                                     int currentBank, int currentProgram)
{
    const int records = recordsOfKind (kind);
    if (records == 0 || store == nullptr || editBuffer == nullptr || storeSize != kPatchStoreSize)
        return {};

    const int current = patchStoreIndex (currentBank, currentProgram);
    // A bank export starts at the current bank, masked to 0..3. A whole-store export starts at
    // bank 0.
    const int firstBank = kind == kindAllPatches ? 0 : (currentBank & 3);
    // Only a single-patch export starts at the current program. For the other kinds numbering
    // starts at 0, so a bank export walks its bank's numbers in order.
    const int firstNumber = kind == kindSinglePatch ? (currentProgram & 0x7F) : 0;

    std::vector<uint8_t> bytes;
    bytes.reserve ((size_t) records * kRecordSize);
    for (int n = 0; n < records; ++n)
    {
        // The slot is found by counting patches from the first one. With 128 patches a bank, an
        // all-patches export at n = 130 gives bank 1, number 2.
        const int bank = firstBank + (firstNumber + n) / kPatchesPerBank;
        const int number = (firstNumber + n) % kPatchesPerBank;
        const int slot = patchStoreIndex (bank, number);

        // The current patch goes out as edited, read straight from the edit
        // buffer: the store is only read.
        const auto record = sysex::buildPatchStore (bank, number, slot == current ? editBuffer : store + slot);
        bytes.insert (bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

std::optional<std::vector<PatchBytes>> readPatchRecords (const uint8_t* bytes, size_t size, int expectedKind)
{
    const int records = recordsOfKind (expectedKind);
    if (records == 0 || bytes == nullptr)
        return std::nullopt;

    // The very check the dialog ran: the file may have changed since.
    if (checkPatchFile (bytes, size).kind != expectedKind)
        return std::nullopt;

    std::vector<PatchBytes> patches ((size_t) records);
    for (int n = 0; n < records; ++n)
    {
        // Record n starts n * kRecordSize bytes into the file. Its parameters start kDataOffset
        // bytes after that.
        const uint8_t* data = bytes + (size_t) n * kRecordSize + kDataOffset;
        std::copy (data, data + kPatchSize, patches[(size_t) n].begin());
    }
    return patches;
}
} // namespace patchfile
