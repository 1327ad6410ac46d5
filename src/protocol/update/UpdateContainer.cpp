#include "update/UpdateContainer.h"

#include <algorithm>
#include <cstring>

namespace update_container
{
namespace
{
struct HalfSums
{
    uint32_t even = 0; // the bytes at even offsets
    uint32_t odd = 0;
};

uint32_t laneTotal (uint64_t lanes) noexcept
{
    return (uint32_t) ((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
}

/** The bytes of a step, eight words as plain members: under the
    sanitizers every index into an array is a checked comparison. */
struct Step
{
    uint64_t a, b, c, d, e, f, g, h;
};

/** Both sums come from these two, 64 bytes a step in 16-bit lanes of
    64-bit words: a megabyte byte by byte cost most of an update's check
    under the sanitizers, where each step's comparisons cost more than its
    sums. A lane takes at most 8 * 255 a step, so the lanes are added up
    every 32 steps, before one can overflow. Unsigned wrapping keeps the
    totals right modulo 65536 for any length. */
HalfSums halfSums (const uint8_t* bytes, size_t length) noexcept
{
    constexpr uint64_t kM = 0x00FF00FF00FF00FFull; // every other byte
    constexpr size_t kStepsPerFold = 32;
    const uint16_t one = 1;
    uint8_t firstByte = 0;
    std::memcpy (&firstByte, &one, 1);
    const bool littleEndian = firstByte == 1;

    HalfSums r;
    size_t i = 0;
    while (length - i >= sizeof (Step))
    {
        const size_t steps = std::min ((length - i) / sizeof (Step), kStepsPerFold);
        uint64_t low = 0, high = 0; // the bytes in the low and in the high half of each 16-bit lane
        for (size_t n = 0; n < steps; ++n, i += sizeof (Step))
        {
            Step w;
            std::memcpy (&w, bytes + i, sizeof (Step));
            low += (w.a & kM) + (w.b & kM) + (w.c & kM) + (w.d & kM) + (w.e & kM) + (w.f & kM) + (w.g & kM) + (w.h & kM);
            high += ((w.a >> 8) & kM) + ((w.b >> 8) & kM) + ((w.c >> 8) & kM) + ((w.d >> 8) & kM) + ((w.e >> 8) & kM)
                    + ((w.f >> 8) & kM) + ((w.g >> 8) & kM) + ((w.h >> 8) & kM);
        }
        // Little-endian words hold the byte at an even offset in the low half.
        r.even += laneTotal (littleEndian ? low : high);
        r.odd += laneTotal (littleEndian ? high : low);
    }
    for (; i < length; ++i)
        ((i & 1) == 0 ? r.even : r.odd) += bytes[i];
    return r;
}
} // namespace

uint16_t wordSum (const uint8_t* bytes, size_t length) noexcept
{
    const auto h = halfSums (bytes, length);
    return (uint16_t) (h.even + (h.odd << 8));
}

uint16_t byteSum (const uint8_t* bytes, size_t length) noexcept
{
    const auto h = halfSums (bytes, length);
    return (uint16_t) (h.even + h.odd);
}

Sums sums (const uint8_t* bytes, size_t length) noexcept
{
    const auto h = halfSums (bytes, length);
    return { (uint16_t) (h.even + h.odd), (uint16_t) (h.even + (h.odd << 8)) };
}

std::optional<int> readResourceDataVersion (const uint8_t* header) noexcept
{
    if (std::memcmp (header, "TolVek", 6) != 0)
        return std::nullopt;
    return (int) header[8] | ((int) header[9] << 8);
}

std::optional<int> readFirmware1Version (const uint8_t* trailer) noexcept
{
    if (std::memcmp (trailer, "APPV", 4) != 0)
        return std::nullopt;
    return ((int) trailer[4] << 8) | (int) trailer[5];
}

std::optional<int> readFirmware2Version (const uint8_t* trailer) noexcept
{
    if (std::memcmp (trailer, "QEL828", 6) != 0)
        return std::nullopt;
    return (int) trailer[6] | ((int) trailer[7] << 8);
}
} // namespace update_container
