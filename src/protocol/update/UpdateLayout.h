#pragma once

#include <cstdint>

/** The parts an update container can hold, as bits of its part set. */
enum UpdatePart : uint8_t
{
    PART_RESOURCE_DATA = 0x01,
    PART_FIRMWARE_1 = 0x02,
    PART_FIRMWARE_2 = 0x04,
};

/** How the device is reached and where the transfer starts. */
enum UpdateMode
{
    UPDATE_MODE_FIRMWARE1 = 0, // the part loader starts with firmware 1
    UPDATE_MODE_AUTO = 1,      // the first part present decides
    UPDATE_MODE_FLASH = 2,     // firmware 2 alone, through the flash loader
};

/** One row of the size table: a container has no header of its own, so its
    total size alone says which parts it holds (always in the order resource
    data, firmware 1, firmware 2, without gaps), where the firmware-2 trailer
    lies and the progress marks of the update. */
struct UpdateLayout
{
    int64_t containerSize;
    uint8_t parts;
    int64_t resourceDataSize;
    int64_t firmware1Size;
    int64_t firmware2Size;
    bool firmware2Small;      // 0xE0000 bytes of firmware 2, else 0x8000000
    double resourceDoneMark;  // the resource data is through
    double firmware1DoneMark; // firmware 1 is through; the flash-loader stage begins
    double flashStartMark;    // the flash erase begins

    int64_t firmware1Start() const noexcept { return resourceDataSize; }
    int64_t firmware2Start() const noexcept { return resourceDataSize + firmware1Size; }
    int64_t partStart (UpdatePart part) const noexcept;
    int64_t partSize (UpdatePart part) const noexcept;

    /** Where each part's identification lies, from the container's start. */
    int64_t firmware1TrailerOffset() const noexcept { return firmware1Start() + kFirmware1Size - 16; }
    int64_t firmware2TrailerOffset() const noexcept { return firmware2Start() + firmware2Size - 16; }

    static constexpr int64_t kFirmware1Size = 0x1E000;
    static constexpr int64_t kSmallFirmware2Size = 0xE0000;
    static constexpr int64_t kLargeFirmware2Size = 0x8000000;
    static constexpr int64_t kLargeResourceDataSize = 0x800000;
    static constexpr int64_t kBuiltInImageSize = 0x1FE000;
};

namespace update_layout
{
constexpr int kRowCount = 20;

/** The size table's rows, smallest container first. */
const UpdateLayout* rows() noexcept;

/** The row of a container of this total size, or nullptr: any size not in
    the table is refused. */
const UpdateLayout* find (int64_t containerSize) noexcept;
} // namespace update_layout
