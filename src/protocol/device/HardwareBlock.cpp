#include "device/HardwareBlock.h"

namespace hardwareblock
{
std::optional<int> takenSingleValue (int index, int high, int low) noexcept
{
    if (index < 0 || index >= kSingleValues)
        return std::nullopt;

    const auto& single = singleValues[(size_t) index];
    const int value = (high & 0x7F) * 128 + (low & 0x7F);
    if (! single.hasControl || value < single.acceptMinimum || value > single.acceptMaximum)
        return std::nullopt;
    return value;
}

KeyRecord takenKeyRecord (const KeyRecord& held, int curveAndMinimumWord, int maximumAndGainWord) noexcept
{
    KeyRecord key = held;
    const int curve = (curveAndMinimumWord >> 8) & 0xFF;
    if (curve < 6)
        key.curve = curve;
    key.minimum = curveAndMinimumWord & 0x7F;
    const int maximum = (maximumAndGainWord >> 8) & 0x7F;
    key.maximum = maximum >= key.minimum ? maximum : 127;
    const int gain = maximumAndGainWord & 0x7F;
    if (gain <= 99)
        key.gain = gain;
    return key;
}

int keyField (const KeyRecord& key, int part) noexcept
{
    switch (part)
    {
        case 0: return key.curve;
        case 1: return key.minimum;
        case 2: return key.maximum;
        case 3: return key.gain;
        default: return 0;
    }
}
} // namespace hardwareblock
