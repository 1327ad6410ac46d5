#pragma once

#include "device/PatchRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tolvek::test
{
using PatchBytes = std::array<uint8_t, kPatchSize>;

/** A patch of recognisable values, each in its parameter's range, with a
    printable name ("Seed n" unless one is given). */
inline PatchBytes patchWith (int seed, const juce::String& name = {})
{
    PatchBytes p {};
    for (int k = 0; k < kPatchSize; ++k)
    {
        const auto range = parameterRange (k);
        p[(size_t) k] = (uint8_t) (range.minimum + (seed * 7 + k * 3) % (range.maximum - range.minimum + 1));
    }
    // Switches the pages show as toggles hold 0 or 127.
    p[P_ARP_ENABLE] = (uint8_t) (seed % 2 == 0 ? 0 : 127);
    p[P_ARP_LATCH] = (uint8_t) (seed % 3 == 0 ? 127 : 0);

    const auto text = (name.isEmpty() ? "Seed " + juce::String (seed) : name).paddedRight (' ', kNameLength);
    for (int j = 0; j < kNameLength; ++j)
        p[(size_t) (P_NAME_0 + j)] = (uint8_t) text[j];
    return p;
}

inline std::vector<PatchBytes> patchesFrom (int count, int seed)
{
    std::vector<PatchBytes> patches;
    for (int n = 0; n < count; ++n)
        patches.push_back (patchWith (seed + n));
    return patches;
}

/** One patch-store record, written here from the file layout rather than
    with the editor's builder: F0 00 20 54 21 00 02 01, bank, number, the
    188 bytes, the checksum of bytes 6 to 197, F7. */
inline std::vector<uint8_t> patchRecord (int bank, int number, const PatchBytes& patch)
{
    std::vector<uint8_t> r { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x01, (uint8_t) bank, (uint8_t) number };
    r.insert (r.end(), patch.begin(), patch.end());
    unsigned sum = 0;
    for (size_t i = 6; i < r.size(); ++i)
        sum += r[i];
    r.push_back ((uint8_t) (sum & 0x7F));
    r.push_back (0xF7);
    return r;
}

/** Records back to back, record n naming bank firstBank + n / 128 and number n % 128. */
inline std::vector<uint8_t> patchFileOf (const std::vector<PatchBytes>& patches, int firstBank = 0)
{
    std::vector<uint8_t> bytes;
    bytes.reserve (patches.size() * 200);
    for (size_t n = 0; n < patches.size(); ++n)
    {
        const auto record = patchRecord (firstBank + (int) n / 128, (int) n % 128, patches[n]);
        bytes.insert (bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

inline std::vector<uint8_t> bytesOfFile (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}
} // namespace tolvek::test
