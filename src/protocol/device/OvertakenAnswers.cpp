#include "device/OvertakenAnswers.h"

#include "device/TouchCurves.h"

#include <algorithm>

std::optional<OvertakenAnswers::Values> OvertakenAnswers::touchCurve (int curve) noexcept
{
    if (! juce::isPositiveAndBelow (curve, touchcurves::kCurves))
        return std::nullopt;
    return (Values) ((int) Values::touchCurve0 + curve);
}

std::optional<OvertakenAnswers::Values> OvertakenAnswers::changedBy (const uint8_t* bytes, int length) noexcept
{
    const auto message = sysex::classify (bytes, length, sysex::DumpForm::editor);
    if (! message.readable())
        return std::nullopt;

    switch (message.kind)
    {
        case sysex::MessageKind::macroChange: return Values::macro;
        case sysex::MessageKind::globalChange: return Values::global;
        case sysex::MessageKind::ccMapChange: return Values::midiCc;
        case sysex::MessageKind::hardwareChange:
        {
            // The commit (index 127) stores the values, it changes none.
            const auto change = sysex::parseHardwareChange (bytes, length);
            if (change && change->index <= sysex::kHardwareKeyLast)
                return Values::hardwareValues;
            return std::nullopt;
        }
        case sysex::MessageKind::dataDump:
            switch (message.dumpType)
            {
                case sysex::DUMP_MACRO: return Values::macro;
                case sysex::DUMP_GLOBAL: return Values::global;
                case sysex::DUMP_MIDI_CC: return Values::midiCc;
                case sysex::DUMP_TOUCH_CURVE: return touchCurve (message.index);
                default: return std::nullopt;
            }
        default: return std::nullopt;
    }
}

void OvertakenAnswers::requestSent (Values values) noexcept
{
    ++of (values).requestsOut;
}

void OvertakenAnswers::changeSent (Values values) noexcept
{
    auto& count = of (values);
    count.overtaken = count.requestsOut;
}

int OvertakenAnswers::overtakenToCome (Values values) const noexcept
{
    return of (values).overtaken;
}

bool OvertakenAnswers::answerArrived (Values values) noexcept
{
    auto& count = of (values);
    count.requestsOut = std::max (0, count.requestsOut - 1);
    if (count.overtaken == 0)
        return true;
    --count.overtaken;
    return false;
}

void OvertakenAnswers::forget (Values values) noexcept
{
    of (values) = {};
}

void OvertakenAnswers::forgetAll() noexcept
{
    counts.fill ({});
}
