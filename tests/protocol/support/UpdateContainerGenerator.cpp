/*
 * Builds each container in its constructor by writing the identification bytes of each present
 * part into a sparse map of overrides, then a compensation word per part, all over a pattern
 * computed from offset and seed. Reads lay the overrides over that pattern, so no container is
 * stored whole. Because compensate measures a part through read, the identifications must go in
 * first or the sum would miss them. The static helpers make flash-test blocks and the built-in
 * data that pairs them with the test sum targets.
 */
#include "support/UpdateContainerGenerator.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
/** The compensation word sits at this even offset inside each part, clear
    of the header and the trailer. */
constexpr int64_t kCompensationOffset = 0x20;
constexpr UpdatePart kAllParts[] = { PART_RESOURCE_DATA, PART_FIRMWARE_1, PART_FIRMWARE_2 };
} // namespace

UpdateContainerGenerator::UpdateContainerGenerator (int64_t size, Options o) : options (o)
{
    // The row gives every part's start, size and trailer offset; a size not in the table throws
    // instead of leaving the pointer null.
    rowOfTable = update_layout::find (size);
    if (rowOfTable == nullptr)
        throw std::invalid_argument ("not a size of the size table");

    const auto& l = *rowOfTable;
    // Spoiling flips bit 0x20 of a part's first identification letter, so 'T' becomes 't' while
    // the rest stays as is.
    const auto spoil = [this] (UpdatePart part, char c) { return (options.brokenIds & part) != 0 ? (char) (c ^ 0x20) : c; };

    if (l.resourceDataSize > 0)
    {
        // The resource data version follows its eight letters low byte first; firmware 1 below
        // stores its version high byte first, firmware 2 low byte first.
        uint8_t header[10] = { (uint8_t) spoil (PART_RESOURCE_DATA, 'T'), 'o', 'l', 'V', 'e', 'k', '2', '5',
                               (uint8_t) (options.resourceDataVersion & 0xFF), (uint8_t) ((options.resourceDataVersion >> 8) & 0xFF) };
        put (0, header, 10);
    }
    if (l.firmware1Size > 0)
    {
        uint8_t trailer[8] = { (uint8_t) spoil (PART_FIRMWARE_1, 'A'), 'P', 'P', 'V',
                               (uint8_t) ((options.firmware1Version >> 8) & 0xFF), (uint8_t) (options.firmware1Version & 0xFF), 0, 0 };
        put (l.firmware1TrailerOffset(), trailer, 8);
    }
    if (l.firmware2Size > 0)
    {
        uint8_t trailer[8] = { (uint8_t) spoil (PART_FIRMWARE_2, 'Q'), 'E', 'L', '8', '2', '8',
                               (uint8_t) (options.firmware2Version & 0xFF), (uint8_t) ((options.firmware2Version >> 8) & 0xFF) };
        put (l.firmware2TrailerOffset(), trailer, 8);
    }

    // A part flagged in brokenSums aims at its target plus one, so its word sum misses by exactly
    // one.
    for (auto part : kAllParts)
        if (l.partSize (part) > 0)
            compensate (part, (uint16_t) (options.targets.targetFor (part, l.partSize (part))
                                          + ((options.brokenSums & part) != 0 ? 1 : 0)));
}

uint8_t UpdateContainerGenerator::patternAt (int64_t offset) const noexcept
{
    // Each byte depends only on offset and seed, so read can produce any range in any order and
    // equal seeds give equal containers.
    auto x = (uint64_t) offset * 0x9E3779B97F4A7C15ull + options.seed * 0xD1B54A32D192ED03ull;
    x ^= x >> 29;
    return (uint8_t) (x >> 24);
}

uint8_t UpdateContainerGenerator::byteAt (int64_t offset) const
{
    const auto it = overrides.find (offset);
    return it != overrides.end() ? it->second : patternAt (offset);
}

void UpdateContainerGenerator::put (int64_t offset, const void* data, int length)
{
    for (int i = 0; i < length; ++i)
        overrides[offset + i] = static_cast<const uint8_t*> (data)[i];
}

void UpdateContainerGenerator::compensate (UpdatePart part, uint16_t target)
{
    // The word is zeroed first so the measured sum leaves it out; calling this again on the same
    // part still gives a correct word.
    const auto start = rowOfTable->partStart (part);
    const auto at = start + kCompensationOffset;
    uint8_t zero[2] = { 0, 0 };
    put (at, zero, 2);

    // Sums the part in 64 KiB pieces, so large parts are never held in memory at once.
    std::vector<uint8_t> block (1 << 16);
    uint16_t sum = 0;
    for (int64_t done = 0, size = rowOfTable->partSize (part); done < size;)
    {
        const auto n = std::min<int64_t> ((int64_t) block.size(), size - done);
        read (start + done, block.data(), n);
        sum = (uint16_t) (sum + update_container::wordSum (block.data(), (size_t) n));
        done += n;
    }
    // For example, a sum of 0x1234 against target 0x5A3C gives the word 0x4808, and 0x1234 +
    // 0x4808 = 0x5A3C modulo 0x10000.
    const auto word = (uint16_t) (target - sum);
    uint8_t bytes[2] = { (uint8_t) (word & 0xFF), (uint8_t) (word >> 8) };
    put (at, bytes, 2);
}

void UpdateContainerGenerator::read (int64_t offset, uint8_t* destination, int64_t length) const
{
    if (offset < 0 || length < 0 || offset + length > size())
        throw std::out_of_range ("read past the container");
    for (int64_t i = 0; i < length; ++i)
        destination[i] = patternAt (offset + i);
    // lower_bound starts at the first override inside the range, so only those overrides are
    // visited.
    for (auto it = overrides.lower_bound (offset); it != overrides.end() && it->first < offset + length; ++it)
        destination[it->first - offset] = it->second;
}

std::vector<uint8_t> UpdateContainerGenerator::bytes() const
{
    std::vector<uint8_t> all ((size_t) size());
    read (0, all.data(), size());
    return all;
}

uint16_t UpdateContainerGenerator::partByteSum (UpdatePart part) const
{
    const auto size = rowOfTable->partSize (part);
    std::vector<uint8_t> data ((size_t) size);
    read (rowOfTable->partStart (part), data.data(), size);
    // Unlike compensate, this holds the whole part in memory and adds single bytes, not words.
    return update_container::byteSum (data.data(), data.size());
}

std::vector<uint8_t> UpdateContainerGenerator::flashTestBlock (const char* chipName, uint32_t seed)
{
    std::vector<uint8_t> block (4096);
    // A linear congruential sequence from the seed, keeping each state's top byte.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : block)
    {
        x = x * 1664525u + 1013904223u;
        b = (uint8_t) (x >> 24);
    }
    // The mark and the name overwrite the pattern at bytes 24 and 40; the name's copy is capped at
    // 16 bytes, its zero included.
    std::memcpy (block.data() + 24, "QEL828", 6);
    // The name ends with its zero byte, as a string the device reads.
    std::memcpy (block.data() + 40, chipName, std::min<size_t> (std::strlen (chipName) + 1, 16));
    return block;
}

UpdateSequence::BuiltInData UpdateContainerGenerator::syntheticBuiltInData()
{
    UpdateSequence::BuiltInData data;
    data.sumTargets = testSumTargets();
    for (auto* chip : { "S29GL01G_S", "S29GL256P", "S29GL512P", "MX68GL01G" })
        data.flashTestBlocks.push_back (flashTestBlock (chip));
    return data;
}
