#include "device/DeviceValues.h"

namespace devicevalues
{
namespace
{
constexpr int kTempoIndex = 11;
constexpr int kClockIndex = 20;
constexpr int kLastGlobalParameter = 19; // of the single changes; a dump gives values up to 23
constexpr int kSwitchIndex = 23;
constexpr int kRoutingIndex = 24;
constexpr int kLastDumpParameter = 23;
constexpr int kMaxFirstValue = 1023;

std::optional<int> tempoOf (int value) noexcept
{
    return value >= 40 && value <= 240 ? std::optional<int> (value) : std::nullopt;
}
} // namespace

GlobalValue fromGlobalChange (int index, int value) noexcept
{
    const int high = value >> 7;
    const int low = value & 0x7F;

    GlobalValue v;
    if (index == kTempoIndex)
        v.tempo = tempoOf (value);
    else if (index == kClockIndex)
    {
        // Clock-running state in the high bits, the receive-clock switch in the low ones.
        v.clockRunning = high != 0;
        v.parameter = low != 0 ? 1 : 0;
    }
    else if (index == kSwitchIndex)
        v.parameter = value != 0 ? 1 : 0;
    else if (index == kRoutingIndex)
        v.routingBits = low;
    else if (index >= 0 && index <= kLastGlobalParameter)
        v.parameter = value;
    return v;
}

GlobalValue fromGlobalDump (int k, int value) noexcept
{
    const int low = value & 0x7F;

    GlobalValue v;
    if (k == 0)
    {
        if (value <= kMaxFirstValue)
            v.parameter = value;
    }
    else if (k == kTempoIndex)
        v.tempo = tempoOf (value);
    else if (k > 0 && k <= kLastDumpParameter)
    {
        if (k == kClockIndex)
            v.clockRunning = ((value >> 7) & 0x02) != 0;
        v.parameter = low;
    }
    else if (k == kRoutingIndex)
        v.routingBits = low;
    return v;
}

std::optional<int> shownCcNumber (int controller) noexcept
{
    if (controller < 0 || controller > 119)
        return std::nullopt;
    return controller == 0 || controller == 6 ? 1 : controller;
}

std::optional<HardwareValue> shownHardwareValue (const sysex::HardwareChange& change) noexcept
{
    if (change.index < sysex::kHardwareKeyFirst)
        return HardwareValue { change.index, change.b10, change.b11 };
    if (change.index <= sysex::kHardwareKeyLast && change.keyFields)
        return HardwareValue { change.index, change.word1(), change.word2() };
    return std::nullopt;
}

bool isWhiteKey (int note) noexcept
{
    static constexpr bool white[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
    return white[((note % 12) + 12) % 12];
}

juce::String keyLevelText (int level)
{
    return juce::String::formatted ("%2.1f", level / 128.0);
}

int levelPercent (int level) noexcept
{
    return (level & 0x7F) * 100 / 127;
}

juce::String serialNumberText (const std::array<uint8_t, 6>& serial)
{
    juce::String text ("T");
    text << juce::String::formatted ("%x", serial[0]);
    for (size_t i = 1; i < serial.size(); ++i)
        text << juce::String::formatted ("%02x", serial[i]);
    return text;
}
} // namespace devicevalues
