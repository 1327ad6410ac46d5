// libFuzzer target: the patch-file check over arbitrary bytes.

#include "library/PatchFileCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto result = patchfile::checkPatchFile (data, size);

    // Counted records must fit in the input; the cast to size_t comes after the negative check, so
    // it cannot wrap.
    if (result.validRecords < 0 || result.validRecords > patchfile::kMaxCheckedRecords
        || (size_t) result.validRecords * patchfile::kRecordSize > size)
        __builtin_trap();
    if (result.bank < 0 || result.bank > 3 || result.number < 0 || result.number > 127)
        __builtin_trap();
    // Any recognised kind must claim 1, 128 or 512 records.
    if (result.kind != patchfile::kindWrong && result.validRecords != 1 && result.validRecords != 128
        && result.validRecords != 512)
        __builtin_trap();

    // Its result is unused: the sanitizers watch the call's reads of one record.
    if (size >= (size_t) patchfile::kRecordSize)
        patchfile::isValidRecord (data);
    return 0;
}
