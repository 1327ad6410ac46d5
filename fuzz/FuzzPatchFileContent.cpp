// libFuzzer target: taking the patches out of a file for a load, and
// writing them back, over arbitrary bytes.

#include "library/PatchFileContent.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const int kind = patchfile::checkPatchFile (data, size).kind;

    for (int expected : { patchfile::kindAllPatches, patchfile::kindSinglePatch, patchfile::kindBank })
    {
        const auto patches = patchfile::readPatchRecords (data, size, expected);
        if (patches.has_value() != (expected == kind))
            __builtin_trap();
        if (! patches)
            continue;
        if ((int) patches->size() != patchfile::recordsOfKind (expected))
            __builtin_trap();

        // What a load puts into the store never has bit 7 set, and exporting
        // it again gives a file of the same kind.
        std::vector<int32_t> store ((size_t) kPatchStoreSize, 0);
        for (size_t n = 0; n < patches->size(); ++n)
            for (int k = 0; k < kPatchSize; ++k)
            {
                const auto byte = (*patches)[n][(size_t) k];
                if ((byte & 0x80) != 0)
                    __builtin_trap();
                store[n * kPatchSize + (size_t) k] = byte;
            }

        const auto file = patchfile::buildPatchFile (expected, store.data(), kPatchStoreSize, store.data(), 0, 0);
        if (patchfile::checkPatchFile (file.data(), file.size()).kind != expected)
            __builtin_trap();
    }
    return 0;
}
