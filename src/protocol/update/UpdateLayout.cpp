/*
 * Holds the fixed table of container sizes and maps a part to its offset and length inside a
 * container. The parts lie back to back, so each start is the sum of the sizes before it. find
 * picks a row by exact total size.
 */
#include "update/UpdateLayout.h"

namespace
{
constexpr int64_t R0 = 0;
constexpr int64_t RS = 0x8000;   // small resource data
constexpr int64_t RM = 0x100000; // middle
constexpr int64_t RL = UpdateLayout::kLargeResourceDataSize;
constexpr int64_t F1 = UpdateLayout::kFirmware1Size;
constexpr int64_t F2S = UpdateLayout::kSmallFirmware2Size;
constexpr int64_t F2L = UpdateLayout::kLargeFirmware2Size;

// Each row's part sizes add up to its container size, for example 0x8000 + 0x1E000 = 0x26000, and
// its part bits name exactly the parts with a nonzero size. The last three values are the progress
// fractions of the marks.
constexpr UpdateLayout kRows[update_layout::kRowCount] = {
    { 0x8000, 0x01, RS, 0, 0, false, 1.0, 1.0, 1.0 },
    { 0x1E000, 0x02, R0, F1, 0, false, 0.0, 1.0, 1.0 },
    { 0x26000, 0x03, RS, F1, 0, false, 0.2, 1.0, 1.0 },
    { 0xE0000, 0x04, R0, 0, F2S, true, 0.0, 0.0, 0.19 },
    { 0xE8000, 0x05, RS, 0, F2S, true, 0.18, 0.18, 0.34 },
    { 0xFE000, 0x06, R0, F1, F2S, true, 0.0, 0.45, 0.55 },
    { 0x100000, 0x01, RM, 0, 0, false, 1.0, 1.0, 1.0 },
    { 0x106000, 0x07, RS, F1, F2S, true, 0.11, 0.55, 0.64 },
    { 0x11E000, 0x03, RM, F1, 0, false, 0.85, 1.0, 1.0 },
    { 0x1FE000, 0x07, RM, F1, F2S, true, 0.9, 0.92, 0.96 },
    { 0x800000, 0x01, RL, 0, 0, false, 1.0, 1.0, 1.0 },
    { 0x81E000, 0x03, RL, F1, 0, false, 0.99, 1.0, 1.0 },
    { 0x8E0000, 0x05, RL, 0, F2S, true, 0.98, 0.98, 0.984 },
    { 0x8FE000, 0x07, RL, F1, F2S, true, 0.96, 0.97, 0.976 },
    { 0x8000000, 0x04, R0, 0, F2L, false, 0.0, 0.0, 0.01 },
    { 0x8008000, 0x05, RS, 0, F2L, false, 0.01, 0.01, 0.02 },
    { 0x801E000, 0x06, R0, F1, F2L, false, 0.0, 0.01, 0.02 },
    { 0x8026000, 0x07, RS, F1, F2L, false, 0.01, 0.02, 0.03 },
    { 0x8800000, 0x05, RL, 0, F2L, false, 0.32, 0.32, 0.33 },
    { 0x881E000, 0x07, RL, F1, F2L, false, 0.32, 0.33, 0.46 },
};
} // namespace

int64_t UpdateLayout::partStart (UpdatePart part) const noexcept
{
    switch (part)
    {
        // Resource data, when present, always comes first.
        case PART_RESOURCE_DATA: return 0;
        case PART_FIRMWARE_1: return firmware1Start();
        case PART_FIRMWARE_2: return firmware2Start();
    }
    // A value outside the enum gives start 0.
    return 0;
}

int64_t UpdateLayout::partSize (UpdatePart part) const noexcept
{
    switch (part)
    {
        case PART_RESOURCE_DATA: return resourceDataSize;
        case PART_FIRMWARE_1: return firmware1Size;
        case PART_FIRMWARE_2: return firmware2Size;
    }
    // A value outside the enum gives size 0.
    return 0;
}

namespace update_layout
{
const UpdateLayout* rows() noexcept
{
    return kRows;
}

const UpdateLayout* find (int64_t containerSize) noexcept
{
    // A linear search over the 20 rows; no two rows share a size, so the first match is the only
    // one.
    for (const auto& row : kRows)
        if (row.containerSize == containerSize)
            return &row;
    return nullptr;
}
} // namespace update_layout
