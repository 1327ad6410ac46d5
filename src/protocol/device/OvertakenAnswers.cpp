#include "device/OvertakenAnswers.h"

#include "device/TouchCurves.h"

#include <algorithm>

std::optional<OvertakenAnswers::Values> OvertakenAnswers::touchCurve (int curve) noexcept
{
    if (! juce::isPositiveAndBelow (curve, touchcurves::kCurves))
        return std::nullopt;
    return (Values) ((int) Values::touchCurve0 + curve);
}

int OvertakenAnswers::sizeOf (Values values) noexcept
{
    switch (values)
    {
        case Values::macro: return sysex::kMacroValues;
        case Values::global: return sysex::kGlobalValues;
        case Values::midiCc: return sysex::kCcSlots;
        case Values::hardwareValues: return sysex::kHardwareKeyLast + 1;
        case Values::currentPatch: return sysex::kPatchBytes;
        default: return sysex::kTouchCurveValues;
    }
}

int OvertakenAnswers::hardwareWord (const sysex::HardwareChange& change) noexcept
{
    const int first = change.b10 << 7 | change.b11;
    return change.keyFields ? (first << 14 | change.b12 << 7 | change.b13) : first;
}

std::optional<OvertakenAnswers::Change> OvertakenAnswers::changeIn (const uint8_t* bytes, int length)
{
    const auto message = sysex::classify (bytes, length, sysex::DumpForm::editor);
    if (! message.readable())
        return std::nullopt;

    Change change;
    const auto single = [&] (Values values, int mask) -> std::optional<Change> {
        const auto iv = sysex::parseIndexValue (bytes, length);
        if (! iv || ! juce::isPositiveAndBelow (iv->index, sizeOf (values)))
            return std::nullopt;
        change.values = values;
        change.set.emplace_back (iv->index, iv->value & mask);
        return change;
    };
    const auto whole = [&] (Values values, const auto& all) -> std::optional<Change> {
        change.values = values;
        for (int k = 0; k < (int) all.size(); ++k)
            change.set.emplace_back (k, all[(size_t) k]);
        return change;
    };

    // Each value as the device keeps and answers it: the dumps carry seven
    // bits of a macro value, a MIDI CC slot and a patch value, fourteen of
    // a global value.
    switch (message.kind)
    {
        case sysex::MessageKind::macroChange: return single (Values::macro, 0x7F);
        case sysex::MessageKind::globalChange: return single (Values::global, 0x3FFF);
        case sysex::MessageKind::ccMapChange: return single (Values::midiCc, 0x7F);
        case sysex::MessageKind::paramChange: return single (Values::currentPatch, 0x7F);
        case sysex::MessageKind::hardwareChange:
        {
            // The commit (index 127) stores the values, it changes none.
            const auto hardware = sysex::parseHardwareChange (bytes, length);
            if (! hardware || hardware->index > sysex::kHardwareKeyLast)
                return std::nullopt;
            change.values = Values::hardwareValues;
            change.set.emplace_back (hardware->index, hardwareWord (*hardware));
            return change;
        }
        case sysex::MessageKind::dataDump:
            switch (message.dumpType)
            {
                case sysex::DUMP_MACRO:
                    if (const auto dump = sysex::parseMacroDump (bytes, length, sysex::DumpForm::editor))
                        return whole (Values::macro, dump->values);
                    return std::nullopt;
                case sysex::DUMP_GLOBAL:
                    if (const auto dump = sysex::parseGlobalDump (bytes, length); dump && dump->valueCount == sysex::kGlobalValues)
                        return whole (Values::global, dump->values);
                    return std::nullopt;
                case sysex::DUMP_MIDI_CC:
                    if (const auto dump = sysex::parseMidiCcDump (bytes, length))
                        return whole (Values::midiCc, dump->controllers);
                    return std::nullopt;
                case sysex::DUMP_TOUCH_CURVE:
                {
                    const auto dump = sysex::parseTouchCurveDump (bytes, length, sysex::DumpForm::editor);
                    const auto values = dump ? touchCurve (dump->curve) : std::nullopt;
                    if (! values)
                        return std::nullopt;
                    return whole (*values, dump->values);
                }
                default: return std::nullopt;
            }
        default: return std::nullopt;
    }
}

void OvertakenAnswers::requestSent (Values values) noexcept
{
    auto& block = of (values);
    ++block.requestsOut;
    ++block.askedAfterChange;
}

void OvertakenAnswers::messageSent (const uint8_t* bytes, int length)
{
    const auto change = changeIn (bytes, length);
    if (! change)
        return;

    // With no request out, every answer still to come is asked for later
    // and holds the change.
    auto& block = of (change->values);
    if (block.requestsOut == 0)
        return;

    for (const auto& [index, value] : change->set)
        keep (block, change->values, index, value);
    block.askedAfterChange = 0;
    block.disagreements = 0;
}

void OvertakenAnswers::keep (Block& block, Values values, int index, int value)
{
    if (block.kept.empty())
        block.kept.resize ((size_t) sizeOf (values));
    block.kept[(size_t) index] = value;
}

bool OvertakenAnswers::holdsKept (const Block& block, const int* answer, int size) const noexcept
{
    for (int k = 0; k < (int) block.kept.size() && k < size; ++k)
        if (block.kept[(size_t) k] && *block.kept[(size_t) k] != answer[k])
            return false;
    return true;
}

OvertakenAnswers::Verdict OvertakenAnswers::answerArrived (Values values, const int* answer)
{
    auto& block = of (values);
    // The device answers in order: the oldest request out is the one answered.
    const bool askedAfterChange = block.requestsOut > 0 && block.askedAfterChange == block.requestsOut;
    block.requestsOut = std::max (0, block.requestsOut - 1);
    block.askedAfterChange = std::min (block.askedAfterChange, block.requestsOut);

    auto verdict = Verdict::apply;
    if (answer != nullptr && ! holdsKept (block, answer, sizeOf (values)))
    {
        if (askedAfterChange && ++block.disagreements >= asksBeforeTheDeviceWins)
        {
            // The device keeps values of its own: they are what it holds now.
            for (int k = 0; k < (int) block.kept.size(); ++k)
                if (block.kept[(size_t) k])
                    block.kept[(size_t) k] = answer[k];
        }
        else
        {
            verdict = block.askedAfterChange > 0 ? Verdict::wait : Verdict::askAgain;
        }
    }

    // Once an answer holds them and nothing else was asked, no answer from
    // before what was sent is to come. A rejected answer keeps them: a
    // copy of it may yet come as the answer to its repeat.
    if (verdict == Verdict::apply && answer != nullptr && block.requestsOut == 0)
        forget (values);
    return verdict;
}

void OvertakenAnswers::forget (Values values) noexcept
{
    of (values) = {};
}

bool OvertakenAnswers::agrees (Values values, int index, int value) const noexcept
{
    const auto& block = of (values);
    const auto& kept = block.kept;
    return block.requestsOut == 0 || ! juce::isPositiveAndBelow (index, (int) kept.size()) || ! kept[(size_t) index]
           || *kept[(size_t) index] == value;
}

int OvertakenAnswers::requestsOut (Values values) const noexcept
{
    return of (values).requestsOut;
}

bool OvertakenAnswers::keepsChanges (Values values) const noexcept
{
    const auto& kept = of (values).kept;
    return std::any_of (kept.begin(), kept.end(), [] (const auto& value) { return value.has_value(); });
}

void OvertakenAnswers::forgetAll() noexcept
{
    blocks.fill ({});
}
