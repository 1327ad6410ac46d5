#include "pages/global/GlobalPageModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

#include <cmath>

namespace
{
constexpr int kTempoIndex = 11;
constexpr int kClockIndex = 20;
constexpr int kRoutingIndex = 24;
constexpr int kShift = 64; // the octave and transpose knobs show value - 64

/** How a setting is held and what its control takes. */
struct Setting
{
    GlobalPageModel::Holder holder;
    int minimum, maximum; // the list's or slider's values; the knob's shown range
    int atStart;
};

using H = GlobalPageModel::Holder;

// clang-format off
constexpr Setting settings[GlobalPageModel::numSettings] = {
    // holder        values      at start
    { H::slider,      0, 1023,   511 }, //  0 Master Tune (511 = 440.00 Hz)
    { H::list,        0, 16,     0 },   //  1 Midi in ch (16 = ALL)
    { H::list,        0, 15,     0 },   //  2 Midi out ch
    { H::toggle,      0, 1,      1 },   //  3 Local
    { H::list,        0, 1,      1 },   //  4 Patch Change
    { H::toggle,      0, 1,      1 },   //  5 Wave Display
    { H::list,        0, 2,      1 },   //  6 Default View
    { H::list,        0, 4,      3 },   //  7 Display Time
    { H::list,        0, 1,      1 },   //  8 Sustain Mode
    { H::shiftKnob,   -4, 4,     64 },  //  9 Global Octave, -4..+4 plus 64
    { H::shiftKnob,   -12, 12,   64 },  // 10 Global Transpose, -12..+12 plus 64
    { H::none,        0, 0,      0 },   // 11 the "AUX" page's tempo
    { H::toggle,      0, 1,      0 },   // 12 DIN MIDI Out
    { H::list,        0, 127,    0 },   // 13 Power Off, minutes
    { H::toggle,      0, 1,      0 },   // 14 Global touch curve
    { H::list,        0, 5,      2 },   // 15 Touch curve
    { H::slider,      1, 127,    127 }, // 16 Fixed Value
    { H::list,        0, 1,      1 },   // 17 AT curve
    { H::list,        0, 2,      1 },   // 18 AT type
    { H::list,        0, 1,      1 },   // 19 AT First Value
    { H::clockToggle, 0, 1,      0 },   // 20 Receive clock
    { H::list,        0, 1,      1 },   // 21 Mod mode
    { H::toggle,      0, 1,      0 },   // 22 DIN MIDI In to Engine
    { H::toggle,      0, 1,      1 },   // 23 Audio Interface
    { H::none,        0, 0,      0 },   // 24 the "AUX" page's routing
};

constexpr std::array<GlobalPageModel::Step, 22> defaults { {
    { 0, 511 }, { 1, 16 }, { 2, 0 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 6, 1 }, { 7, 1 }, { 8, 1 }, { 9, 64 },
    { 10, 64 }, { 22, 1 }, { 12, 0 }, { 13, 0 }, { 14, 0 }, { 15, 2 }, { 16, 127 }, { 17, 0 }, { 18, 1 },
    { 19, 1 }, { 20, 0 }, { 21, 1 },
} };
// clang-format on

const Setting* settingAt (int index) noexcept
{
    return juce::isPositiveAndBelow (index, GlobalPageModel::numSettings) ? &settings[index] : nullptr;
}
} // namespace

GlobalPageModel::GlobalPageModel (juce::MessageListener* listener) noexcept : mainListener (listener) {}

void GlobalPageModel::post (int code, int p1, int p2) const
{
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, 0));
}

void GlobalPageModel::postSetting (int index, int value) const
{
    post (MSG_GLOBAL_PARAM, index, value);
}

GlobalPageModel::Holder GlobalPageModel::holderOf (int index) noexcept
{
    const auto* setting = settingAt (index);
    return setting != nullptr ? setting->holder : Holder::none;
}

std::optional<int> GlobalPageModel::controlValueFor (int index, int value) noexcept
{
    const auto* setting = settingAt (index);
    if (setting == nullptr)
        return std::nullopt;

    switch (setting->holder)
    {
        case Holder::none: return std::nullopt;
        case Holder::list:
            if (value < setting->minimum || value > setting->maximum)
                return std::nullopt;
            return value + 1;
        case Holder::toggle: return value != 0 ? 1 : 0;
        case Holder::clockToggle: return (value & 0x7F) != 0 ? 1 : 0;
        case Holder::slider:
            if (value < setting->minimum || value > setting->maximum)
                return std::nullopt;
            return value;
        case Holder::shiftKnob:
            // Far-off values must not wrap around on the way to the knob,
            // which brings them into its range.
            return (int) juce::jlimit<juce::int64> (setting->minimum, setting->maximum, (juce::int64) value - kShift);
    }
    return std::nullopt;
}

int GlobalPageModel::settingValueOf (int index, double shown) noexcept
{
    const auto* setting = settingAt (index);
    if (setting == nullptr)
        return 0;

    const int whole = (int) std::trunc (shown);
    switch (setting->holder)
    {
        case Holder::none: return 0;
        case Holder::list: return whole - 1;
        case Holder::toggle:
        case Holder::clockToggle: return whole != 0 ? 1 : 0;
        case Holder::slider: return whole;
        case Holder::shiftKnob: return (int) std::trunc (shown + kShift);
    }
    return 0;
}

std::optional<int> GlobalPageModel::atStartValue (int index) noexcept
{
    const auto* setting = settingAt (index);
    if (setting == nullptr || setting->holder == Holder::none)
        return std::nullopt;
    return setting->atStart;
}

const std::array<GlobalPageModel::Step, 22>& GlobalPageModel::defaultSteps() noexcept
{
    return defaults;
}

std::array<int, GlobalPageModel::numSettings> GlobalPageModel::dumpValues (const std::function<int (int)>& pageValue,
                                                                          const AuxValues& aux)
{
    std::array<int, numSettings> values {};
    for (int k = 0; k < numSettings; ++k)
        values[(size_t) k] = holderOf (k) == Holder::none ? 0 : pageValue (k);

    values[kTempoIndex] = aux.tempo;
    values[kClockIndex] = sysex::globalClockValue (aux.clockRunning, values[kClockIndex]);
    values[kRoutingIndex] = aux.routingBits & 0x7F;
    return values;
}

sysex::Bytes GlobalPageModel::settingChange (int index, int value, bool clockRunning)
{
    if (index == kClockIndex)
        value = sysex::globalClockValue (clockRunning, value);
    return sysex::buildGlobalChange (index, value);
}

sysex::Bytes GlobalPageModel::clockRunChange (int index, int running, int receiveClock)
{
    return sysex::buildGlobalChange (index, ((running & 0x7F) << 7) | (receiveClock & 0x7F));
}
