/*
 * Takes keyboard-hardware values from the device or a file, checking them against the single-value
 * table or merging them into a held key record, and gives each key's note name.
 */
#include "device/HardwareBlock.h"

namespace hardwareblock
{
std::optional<int> takenSingleValue (int index, int high, int low) noexcept
{
    if (index < 0 || index >= kSingleValues)
        return std::nullopt;

    const auto& single = singleValues[(size_t) index];
    // A wide value joins both halves as high*128 + low, so high 3 and low 16 give 400; a narrow
    // value ignores the high half.
    const int value = (single.wide ? (high & 0x7F) * 128 : 0) + (low & 0x7F);
    if (! single.hasControl || value < single.acceptMinimum || value > single.acceptMaximum)
        return std::nullopt;
    return value;
}

KeyRecord takenKeyRecord (const KeyRecord& held, int curveAndMinimumWord, int maximumAndGainWord) noexcept
{
    // Starting from the held record means a curve of 6 or more, or a gain above 100, leaves that
    // field as it was.
    KeyRecord key = held;
    const int curve = (curveAndMinimumWord >> 8) & 0xFF;
    if (curve < kCurveCount)
        key.curve = curve;
    key.minimum = curveAndMinimumWord & 0x7F;
    const int maximum = (maximumAndGainWord >> 8) & 0x7F;
    // The minimum is set first because the maximum is tested against it: minimum 5 and maximum 3
    // give a maximum of 127.
    key.maximum = maximum >= key.minimum ? maximum : 127;
    const int gain = maximumAndGainWord & 0x7F;
    if (gain <= kHighestGain)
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

const char* keyNoteName (int key) noexcept
{
    static constexpr const char* names[kKeys] = { "C2", "C#2", "D2", "Eb2", "E2", "F2", "F#2", "G2", "G#2",
                                                  "A2", "Bb2", "B2", "C3", "C#3", "D3", "Eb3", "E3", "F3",
                                                  "F#3", "G3", "G#3", "A3", "Bb3", "B3", "C4" };
    return key >= 0 && key < kKeys ? names[key] : "";
}
} // namespace hardwareblock
