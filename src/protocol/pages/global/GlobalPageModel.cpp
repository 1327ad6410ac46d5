#include "pages/global/GlobalPageModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/GlobalBlock.h"

#include <cmath>

namespace
{
using namespace globalblock;
using H = GlobalPageModel::Holder;

constexpr int kShift = 64; // the octave and transpose knobs show value - 64

// clang-format off
/** The kind of control that holds each index on the page. */
constexpr std::array<H, kValues> holders { {
    H::slider,    H::list,      H::list,   H::toggle,      //  0 Master Tune, 1 Midi in, 2 Midi out, 3 Local
    H::list,      H::toggle,    H::list,   H::list,        //  4 Patch Change, 5 Wave Display, 6 Default View, 7 Display Time
    H::list,      H::shiftKnob, H::shiftKnob, H::none,     //  8 Sustain Mode, 9 Octave, 10 Transpose, 11 tempo
    H::toggle,    H::list,      H::toggle, H::list,        // 12 DIN MIDI Out, 13 Power Off, 14 Global touch curve, 15 Touch curve
    H::slider,    H::list,      H::list,   H::list,        // 16 Fixed Value, 17 AT curve, 18 AT type, 19 AT First Value
    H::clockToggle, H::list,    H::toggle, H::toggle,      // 20 Receive clock, 21 Mod mode, 22 DIN MIDI In, 23 Audio Interface
    H::none,                                               // 24 routing
} };
// clang-format on

const std::array<GlobalPageModel::Step, 22> defaults = [] {
    std::array<GlobalPageModel::Step, 22> steps {};
    for (size_t k = 0; k < steps.size(); ++k)
        steps[k] = { defaultsOrder[k], settings[(size_t) defaultsOrder[k]].defaultValue.value_or (0) };
    return steps;
}();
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
    return juce::isPositiveAndBelow (index, kPageValues) ? holders[(size_t) index] : Holder::none;
}

std::optional<int> GlobalPageModel::controlValueFor (int index, int value) noexcept
{
    const auto taken = takenValue (index, value);
    if (! taken)
        return std::nullopt;

    switch (holderOf (index))
    {
        case Holder::none: return std::nullopt;
        case Holder::list: return *taken + 1;
        case Holder::toggle:
        case Holder::clockToggle:
        case Holder::slider: return *taken;
        case Holder::shiftKnob: return *taken - kShift;
    }
    return std::nullopt;
}

int GlobalPageModel::settingValueOf (int index, double shown) noexcept
{
    const int whole = (int) std::trunc (shown);
    switch (holderOf (index))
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
    if (holderOf (index) == Holder::none)
        return std::nullopt;
    return settings[(size_t) index].atStart;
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

    values[GB_TEMPO] = aux.tempo;
    values[GB_CLOCK] = ((aux.clockRunning ? kClockRunningBit : 0) << 7) | (values[GB_CLOCK] & 0x7F);
    values[GB_AUDIO_ROUTING] = aux.routingBits & 0x7F;
    return values;
}

sysex::Bytes GlobalPageModel::settingChange (int index, int value, bool clockRunning)
{
    if (index == GB_CLOCK)
        value = ((clockRunning ? kClockRunningBit : 0) << 7) | (value & 0x7F);
    return sysex::buildGlobalChange (index, value);
}

sysex::Bytes GlobalPageModel::clockRunChange (int index, int running, int receiveClock)
{
    return sysex::buildGlobalChange (index, ((running & 0x7F) << 7) | (receiveClock & 0x7F));
}
