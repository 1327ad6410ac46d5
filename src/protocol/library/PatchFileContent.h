#pragma once

#include "device/PatchRecord.h"
#include "library/PatchFileCheck.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/** The content of a patch file: building the records of an export and taking
    the patches out of a checked file. Plain functions over bytes and values,
    no components. */
namespace patchfile
{
using PatchBytes = std::array<uint8_t, kPatchSize>;

/** The bytes of a file of the given kind (all patches, the current patch,
    the current bank), one patch-store record per slot. Every slot comes from
    the store, except the current one, which comes from the edit buffer.
    Empty for any other kind or a store that is not complete. */
std::vector<uint8_t> buildPatchFile (int kind, const int32_t* store, int storeSize, const int32_t* editBuffer,
                                     int currentBank, int currentProgram);

/** The 188 parameter bytes of each record of a file, in file order, when
    the file passes the check as the expected kind (1, 128 or 512 records);
    nothing otherwise. Whatever follows the counted records is ignored, as
    the check ignores it. */
std::optional<std::vector<PatchBytes>> readPatchRecords (const uint8_t* bytes, size_t size, int expectedKind);

/** The number of records a file of a kind holds, 0 for no kind. */
int recordsOfKind (int kind) noexcept;
} // namespace patchfile
