/*
 * Checks a value against the global settings table before the page takes it, and checks the tempo
 * against its own 40..240 range.
 */
#include "device/GlobalBlock.h"

#include <algorithm>

namespace globalblock
{
std::optional<int> takenValue (int index, int value) noexcept
{
    if (index < 0 || index >= kPageValues)
        return std::nullopt;

    const auto& setting = settings[(size_t) index];
    switch (setting.accepts)
    {
        case Accepts::range:
            if (value < setting.minimum || value > setting.maximum)
                return std::nullopt;
            return value;
        // Clamped settings never refuse a value: 70 for the octave (60..68) becomes 68.
        case Accepts::clamped: return std::clamp (value, setting.minimum, setting.maximum);
        case Accepts::onOff: return value != 0 ? 1 : 0;
        case Accepts::clock: return (value & 0x7F) != 0 ? 1 : 0;
        // The tempo's index (11) reaches this case and falls through to nothing.
        case Accepts::never: break;
    }
    return std::nullopt;
}

std::optional<int> takenTempo (int bpm) noexcept
{
    if (bpm < kTempoMinimum || bpm > kTempoMaximum)
        return std::nullopt;
    return bpm;
}
} // namespace globalblock
