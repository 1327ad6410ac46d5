/*
 * Keeps answers from the device from undoing changes the editor sent after asking for them.
 * Requests and sent changes draw serials from one counter, so their order can be compared.
 * requestSent records each request with its deadline, and messageSent keeps each changed value
 * with its serial while a request for those values is out. answerArrived marks the oldest waiting
 * request as answered; then judge compares the answer with the kept values and returns apply, wait
 * or askAgain, or ended closes the arrival without judging. A block's kept values are forgotten
 * once no request for its values is out.
 */
#include "device/OvertakenAnswers.h"

#include "device/PatchRecord.h"
#include "device/TouchCurves.h"

#include <algorithm>

// The curve number is added to touchCurve0, so curve 2 gives the enumerator two past it; any curve
// outside 0..kCurves-1 gives nothing.
std::optional<OvertakenAnswers::Values> OvertakenAnswers::touchCurve (int curve) noexcept
{
    if (! juce::isPositiveAndBelow (curve, touchcurves::kCurves))
        return std::nullopt;
    return (Values) ((int) Values::touchCurve0 + curve);
}

// Gives the number of values a block holds, which is both the size of its kept array and the index
// bound for a single change; version, category and patch hold none, and every other enumerator
// (the touch curves) holds kTouchCurveValues.
int OvertakenAnswers::sizeOf (Values values) noexcept
{
    switch (values)
    {
        case Values::macro: return sysex::kMacroValues;
        case Values::global: return sysex::kGlobalValues;
        case Values::midiCc: return sysex::kCcSlots;
        case Values::hardwareValues: return sysex::kHardwareKeyLast + 1;
        case Values::currentPatch: return sysex::kPatchBytes;
        case Values::version:
        case Values::category:
        case Values::patch: return 0;
        default: return sysex::kTouchCurveValues;
    }
}

// Joins 7-bit fields: b10=1 and b11=0 give 128, and with keyFields, b12 and b13 follow, so with
// both zero the result becomes 128 << 14.
int OvertakenAnswers::hardwareWord (const sysex::HardwareChange& change) noexcept
{
    const int first = change.b10 << 7 | change.b11;
    return change.keyFields ? (first << 14 | change.b12 << 7 | change.b13) : first;
}

// Reads an outgoing editor message as the block it sets and each index with its value; returns
// nothing when the message sets no tracked values or fails to parse.
std::optional<OvertakenAnswers::Change> OvertakenAnswers::changeIn (const uint8_t* bytes, int length)
{
    const auto message = sysex::classify (bytes, length, sysex::DumpForm::editor);
    if (! message.readable())
        return std::nullopt;

    Change change;
    // A one-value change must have an index within the block's size, otherwise the message is
    // ignored.
    const auto single = [&] (Values values, int mask) -> std::optional<Change> {
        const auto iv = sysex::parseIndexValue (bytes, length);
        if (! iv || ! juce::isPositiveAndBelow (iv->index, sizeOf (values)))
            return std::nullopt;
        change.values = values;
        change.set.emplace_back (iv->index, iv->value & mask);
        return change;
    };
    // A dump sets every value of the block, so index k takes the dump's k-th entry.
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
        case sysex::MessageKind::patchName:
        {
            // It names the patch being played, whichever slot it gives; the
            // device keeps the ten bytes as they come.
            if (! sysex::parsePatchName (bytes, length))
                return std::nullopt;
            change.values = Values::currentPatch;
            // The name characters come from byte 10 on and go to consecutive patch indices from
            // P_NAME_0.
            for (int k = 0; k < kNameLength; ++k)
                change.set.emplace_back (P_NAME_0 + k, bytes[10 + k] & 0x7F);
            return change;
        }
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
                    // A global dump counts only when it carries every global value, because whole
                    // fills each index of the array it is given.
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
                    // The dump's curve number picks the block, and a curve out of range drops the
                    // dump.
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

// Lost requests are dropped first, so a block they freed starts clean before the new request
// counts. lostAt is when the answer stops being awaited: a request sent at 1000 ms with 500 ms is
// lost after 1500.
void OvertakenAnswers::requestSent (Values values, int64_t nowMs, int lostAfterMs)
{
    dropLost (nowMs, 0);
    out.push_back ({ nextSerial++, values, nowMs + lostAfterMs, false });
}

void OvertakenAnswers::messageSent (const uint8_t* bytes, int length, int64_t nowMs)
{
    const auto change = changeIn (bytes, length);
    if (! change)
        return;

    dropLost (nowMs, 0);
    // With no request out, every answer still to come is asked for later
    // and holds the change.
    if (requestsOut (change->values) == 0)
        return;

    // The kept array is sized on first use, one optional per value, so every index changeIn allows
    // fits.
    auto& block = of (change->values);
    if (block.kept.empty())
        block.kept.resize ((size_t) sizeOf (change->values));
    // The whole change shares one serial from the same counter as requests, which lets judge tell
    // whether a request went out before or after it.
    const auto serial = nextSerial++;
    for (const auto& [index, value] : change->set)
        block.kept[(size_t) index] = Kept { value, serial };
    // hasRequestOutAfter compares against this in judge.
    block.lastChange = serial;
    // The device is asked afresh whether it takes the change.
    block.disagreements = 0;
}

OvertakenAnswers::Arrival OvertakenAnswers::answerArrived (Values values, int64_t nowMs)
{
    Arrival arrival;
    arrival.values = values;
    // The device answers in order: the oldest request of the values still
    // waiting is the one answered, and whatever was asked before it is lost.
    const auto answered = std::find_if (out.begin(), out.end(), [&] (const Request& r) {
        // A request that has already arrived, or is past its lostAt, is skipped; with no match the
        // Arrival keeps its default request.
        return r.values == values && ! r.arrived && nowMs <= r.lostAt;
    });
    if (answered != out.end())
    {
        answered->arrived = true;
        arrival.request = answered->serial;
    }
    // Passing the answered serial also drops every waiting request older than it.
    dropLost (nowMs, arrival.request);
    return arrival;
}

// answer must hold one value per kept entry of the block, compared index by index.
OvertakenAnswers::Verdict OvertakenAnswers::judge (const Arrival& arrival, const int* answer, bool awaited)
{
    const auto values = arrival.values;
    auto& block = of (values);
    // A request dropped meanwhile (the device restarted) answers nothing.
    const uint64_t request = endRequest (arrival.request) ? arrival.request : 0;

    // lacksChange: some kept value differs from the answer; lacksOlderChangeOnly stays true while
    // every difference comes from a change made before the request.
    bool lacksChange = false, lacksOlderChangeOnly = true;
    for (int k = 0; k < (int) block.kept.size(); ++k)
    {
        const auto& kept = block.kept[(size_t) k];
        if (! kept || kept->value == answer[k])
            continue;
        lacksChange = true;
        // Sent after the request went out: the answer was made before it.
        if (request == 0 || kept->serial > request)
            lacksOlderChangeOnly = false;
    }

    auto verdict = Verdict::apply;
    if (lacksChange)
    {
        // Once asksBeforeTheDeviceWins answers have differed only in changes older than their
        // requests, the kept values take the answer's values and the verdict stays apply.
        if (request != 0 && lacksOlderChangeOnly && ++block.disagreements >= asksBeforeTheDeviceWins)
        {
            // The device keeps values of its own: they are what it holds now.
            for (int k = 0; k < (int) block.kept.size(); ++k)
                if (block.kept[(size_t) k])
                    block.kept[(size_t) k]->value = answer[k];
        }
        else if (request != 0 && awaited && ! hasRequestOutAfter (values, block.lastChange))
        {
            verdict = Verdict::askAgain;
        }
        else
        {
            // A newer request is out, or the answer was not awaited: the caller holds off.
            verdict = Verdict::wait;
        }
    }

    // The load asks again at once; otherwise, with nothing out, no answer
    // from before what was sent is to come.
    if (verdict != Verdict::askAgain)
        forgetIfNoneOut (values);
    return verdict;
}

// Closes an arrival without judging it: its request leaves the list, and the block is forgotten if
// none of its requests remain out.
void OvertakenAnswers::ended (const Arrival& arrival)
{
    endRequest (arrival.request);
    forgetIfNoneOut (arrival.values);
}

// True unless a change is kept at that index with a different value; indices outside the kept
// array, and an empty block, always agree.
bool OvertakenAnswers::agrees (Values values, int index, int value) const noexcept
{
    const auto& kept = of (values).kept;
    return ! juce::isPositiveAndBelow (index, (int) kept.size()) || ! kept[(size_t) index] || kept[(size_t) index]->value == value;
}

// Counts requests that have arrived but await their verdict as well as those still waiting.
int OvertakenAnswers::requestsOut (Values values) const noexcept
{
    return (int) std::count_if (out.begin(), out.end(), [values] (const Request& r) { return r.values == values; });
}

bool OvertakenAnswers::keepsChanges (Values values) const noexcept
{
    const auto& kept = of (values).kept;
    return std::any_of (kept.begin(), kept.end(), [] (const auto& value) { return value.has_value(); });
}

// Serials keep counting, so anything recorded afterwards stays above everything before.
void OvertakenAnswers::forgetAll() noexcept
{
    out.clear();
    blocks.fill ({});
}

bool OvertakenAnswers::hasRequestOutAfter (Values values, uint64_t serial) const noexcept
{
    return std::any_of (out.begin(), out.end(), [&] (const Request& r) { return r.values == values && r.serial > serial; });
}

// Serial 0 stands for no request; the result is true only when a request was removed.
bool OvertakenAnswers::endRequest (uint64_t serial)
{
    const auto request = std::find_if (out.begin(), out.end(), [serial] (const Request& r) { return r.serial == serial; });
    if (serial == 0 || request == out.end())
        return false;
    out.erase (request);
    return true;
}

// A waiting request is lost when its deadline has passed or a younger one was answered first: with
// requests 3 and 5 waiting and 5 answered, 3 is dropped.
void OvertakenAnswers::dropLost (int64_t nowMs, uint64_t answeredSerial)
{
    // An answer whose verdict is still to come keeps its request.
    std::array<bool, numValues> dropped {};
    out.erase (std::remove_if (out.begin(), out.end(),
                               [&] (const Request& r) {
                                   const bool lost = ! r.arrived && (r.serial < answeredSerial || nowMs > r.lostAt);
                                   if (lost)
                                       dropped[(size_t) r.values] = true;
                                   return lost;
                               }),
               out.end());
    // Each block that lost a request is cleared if none of its requests remain out.
    for (int v = 0; v < numValues; ++v)
        if (dropped[(size_t) v])
            forgetIfNoneOut ((Values) v);
}

// Assigning a fresh block resets kept, lastChange and disagreements together.
void OvertakenAnswers::forgetIfNoneOut (Values values) noexcept
{
    if (requestsOut (values) == 0)
        of (values) = {};
}
