#pragma once

#include "update/UpdateLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>

/** Plain readers over the bytes of an update container's parts: the two
    sums and the identification of each part with its version word. */
namespace update_container
{
/** The sum modulo 65536 of the 16-bit little-endian words of the bytes
    (byte 2i plus 256 times byte 2i+1); a last odd byte counts alone. */
uint16_t wordSum (const uint8_t* bytes, size_t length) noexcept;

/** The sum modulo 65536 of the bytes. */
uint16_t byteSum (const uint8_t* bytes, size_t length) noexcept;

struct Sums
{
    uint16_t byteSum = 0;
    uint16_t wordSum = 0;
};

/** Both sums in one pass over the bytes. */
Sums sums (const uint8_t* bytes, size_t length) noexcept;

constexpr int kResourceHeaderBytes = 10;
constexpr int kTrailerBytes = 8;

/** The resource data's header, its first 10 bytes: "TolVek" in bytes 0-5,
    the version in bytes 8-9 (little-endian); nothing when the name differs. */
std::optional<int> readResourceDataVersion (const uint8_t* header) noexcept;

/** Firmware 1's trailer, the first 8 of its last 16 bytes: "APPV" in bytes
    0-3, the version in bytes 4-5 (big-endian). */
std::optional<int> readFirmware1Version (const uint8_t* trailer) noexcept;

/** Firmware 2's trailer, the first 8 of its last 16 bytes: "QEL828" in bytes
    0-5, the version in bytes 6-7 (little-endian). */
std::optional<int> readFirmware2Version (const uint8_t* trailer) noexcept;

/** The 16-bit word sums a valid part has: one value for resource data of
    0x8000 and 0x100000 bytes and for both firmware parts, one of its own for
    resource data of 0x800000 bytes. They belong with the device's firmware
    and reach the editor as build-time data. */
struct SumTargets
{
    uint16_t shared = 0;
    uint16_t largeResourceData = 0;

    uint16_t targetFor (UpdatePart part, int64_t partSize) const noexcept
    {
        return part == PART_RESOURCE_DATA && partSize == UpdateLayout::kLargeResourceDataSize
                   ? largeResourceData
                   : shared;
    }
};
} // namespace update_container
