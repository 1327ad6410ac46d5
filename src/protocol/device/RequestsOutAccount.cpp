#include "device/RequestsOutAccount.h"

#include "device/PatchRecord.h"
#include "device/TouchCurves.h"

#include <algorithm>

std::optional<RequestsOutAccount::Kind> RequestsOutAccount::touchCurve (int curve) noexcept
{
    if (! juce::isPositiveAndBelow (curve, touchcurves::kCurves))
        return std::nullopt;
    return (Kind) ((int) Kind::touchCurve0 + curve);
}

std::optional<RequestsOutAccount::Kind> RequestsOutAccount::kindOfDump (const sysex::Classification& message) noexcept
{
    if (message.kind != sysex::MessageKind::dataDump)
        return std::nullopt;
    switch (message.dumpType)
    {
        case sysex::DUMP_GLOBAL: return Kind::global;
        case sysex::DUMP_MIDI_CC: return Kind::midiCc;
        case sysex::DUMP_MACRO: return Kind::macro;
        case sysex::DUMP_TOUCH_CURVE: return touchCurve (message.index);
        default: return std::nullopt;
    }
}

int RequestsOutAccount::answersForTheLastWord (Kind kind) noexcept
{
    // A patch picked on the synthesizer replaces the whole current patch:
    // what was changed on the one before is gone with it.
    return kind == Kind::currentPatch ? 1 : asksBeforeTheDeviceWins;
}

int RequestsOutAccount::sizeOf (Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::macro: return sysex::kMacroValues;
        case Kind::global: return sysex::kGlobalValues;
        case Kind::midiCc: return sysex::kCcSlots;
        case Kind::hardwareValues: return sysex::kHardwareKeyLast + 1;
        case Kind::currentPatch: return sysex::kPatchBytes;
        case Kind::version:
        case Kind::serial:
        case Kind::category:
        case Kind::patch: return 0;
        default: return sysex::kTouchCurveValues;
    }
}

int RequestsOutAccount::hardwareWord (const sysex::HardwareChange& change) noexcept
{
    const int first = change.b10 << 7 | change.b11;
    return change.keyFields ? (first << 14 | change.b12 << 7 | change.b13) : first;
}

std::optional<RequestsOutAccount::Change> RequestsOutAccount::changeIn (const uint8_t* bytes, int length)
{
    const auto message = sysex::classify (bytes, length, sysex::DumpForm::editor);
    if (! message.readable())
        return std::nullopt;

    Change change;
    const auto single = [&] (Kind kind, int mask) -> std::optional<Change> {
        const auto iv = sysex::parseIndexValue (bytes, length);
        if (! iv || ! juce::isPositiveAndBelow (iv->index, sizeOf (kind)))
            return std::nullopt;
        change.kind = kind;
        change.set.emplace_back (iv->index, iv->value & mask);
        return change;
    };
    const auto whole = [&] (Kind kind, const auto& all) -> std::optional<Change> {
        change.kind = kind;
        for (int k = 0; k < (int) all.size(); ++k)
            change.set.emplace_back (k, all[(size_t) k]);
        return change;
    };

    // Each value as the device keeps and answers it: the dumps carry seven
    // bits of a macro value, a MIDI CC slot and a patch value, fourteen of
    // a global value.
    switch (message.kind)
    {
        case sysex::MessageKind::macroChange: return single (Kind::macro, 0x7F);
        case sysex::MessageKind::globalChange: return single (Kind::global, 0x3FFF);
        case sysex::MessageKind::ccMapChange: return single (Kind::midiCc, 0x7F);
        case sysex::MessageKind::paramChange: return single (Kind::currentPatch, 0x7F);
        case sysex::MessageKind::patchName:
        {
            // It names the patch being played, whichever slot it gives; the
            // device keeps the ten bytes as they come.
            if (! sysex::parsePatchName (bytes, length))
                return std::nullopt;
            change.kind = Kind::currentPatch;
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
            change.kind = Kind::hardwareValues;
            change.set.emplace_back (hardware->index, hardwareWord (*hardware));
            return change;
        }
        case sysex::MessageKind::dataDump:
        {
            const auto kind = kindOfDump (message);
            if (! kind)
                return std::nullopt;
            if (*kind == Kind::macro)
            {
                if (const auto dump = sysex::parseMacroDump (bytes, length, sysex::DumpForm::editor))
                    return whole (Kind::macro, dump->values);
            }
            else if (*kind == Kind::global)
            {
                if (const auto dump = sysex::parseGlobalDump (bytes, length); dump && dump->valueCount == sysex::kGlobalValues)
                    return whole (Kind::global, dump->values);
            }
            else if (*kind == Kind::midiCc)
            {
                if (const auto dump = sysex::parseMidiCcDump (bytes, length))
                    return whole (Kind::midiCc, dump->controllers);
            }
            else if (const auto dump = sysex::parseTouchCurveDump (bytes, length, sysex::DumpForm::editor))
            {
                return whole (*kind, dump->values);
            }
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

void RequestsOutAccount::requestSent (Kind kind, int64_t nowMs, int lostAfterMs, int slot)
{
    dropLost (nowMs, 0);
    out.push_back ({ nextSerial++, kind, slot, nowMs + lostAfterMs, false });
}

void RequestsOutAccount::loseAllButNewest (Kind kind, int newest)
{
    int seen = 0;
    for (auto r = out.rbegin(); r != out.rend();)
    {
        // One whose answer arrived waits for its verdict, as in dropLost.
        if (r->kind == kind && ++seen > newest && ! r->arrived)
            r = decltype (r) (out.erase (std::next (r).base()));
        else
            ++r;
    }
    forgetIfNoneOut (kind);
}

void RequestsOutAccount::messageSent (const uint8_t* bytes, int length, int64_t nowMs)
{
    const auto change = changeIn (bytes, length);
    if (! change)
        return;

    dropLost (nowMs, 0);
    // With no request out, every answer still to come is asked for later
    // and holds the change.
    if (requestsOut (change->kind) == 0)
        return;

    auto& block = of (change->kind);
    if (block.kept.empty())
        block.kept.resize ((size_t) sizeOf (change->kind));
    const auto serial = nextSerial++;
    for (const auto& [index, value] : change->set)
        block.kept[(size_t) index] = Kept { value, serial };
    block.lastChange = serial;
    // The device is asked afresh whether it takes the change.
    block.disagreements = 0;
}

RequestsOutAccount::Arrival RequestsOutAccount::arrive (std::deque<Request>::iterator answered, Kind kind)
{
    const auto number = nextArrival++;
    if (answered != out.end())
    {
        answered->arrived = true;
        kind = answered->kind;
    }
    of (kind).lastArrival = number;
    // A held answer is its kind's last: once another came, the request it
    // answers can no longer be told.
    held.erase (kind);
    return { kind, answered != out.end() ? answered->serial : 0, number };
}

RequestsOutAccount::Arrival RequestsOutAccount::answerArrived (Kind kind, int64_t nowMs)
{
    // The device answers in order: the oldest request of the kind still
    // waiting is the one answered, and whatever was asked before it is lost.
    const auto answered = std::find_if (out.begin(), out.end(), [&] (const Request& r) { return r.kind == kind && r.open (nowMs); });
    const auto arrival = arrive (answered, kind);
    // A held answer whose kind's last request went out before this one was
    // that request's: the device answered it before this.
    for (auto& [heldKind, answer] : held)
        claim (heldKind, answer, arrival.requestSerial);
    dropLost (nowMs, arrival.requestSerial);
    return arrival;
}

void RequestsOutAccount::claim (Kind kind, Held& answer, uint64_t before)
{
    if (answer.owner != 0)
        return;
    const auto newest = std::find_if (out.rbegin(), out.rend(), [&] (const Request& r) { return r.kind == kind && r.serial < before; });
    if (newest != out.rend() && ! newest->arrived)
    {
        newest->arrived = true;
        answer.owner = newest->serial;
    }
}

RequestsOutAccount::PatchArrival RequestsOutAccount::patchDumpArrived (std::optional<int> named, std::optional<int> awaited,
                                                                        int64_t nowMs)
{
    const auto oldestOpen = [&] (auto&& canAnswer) {
        return std::find_if (out.begin(), out.end(), [&] (const Request& r) { return r.open (nowMs) && canAnswer (r); });
    };

    // Unreadable, it names no slot: it answers the oldest patch request.
    if (! named)
    {
        const auto answered = oldestOpen ([] (const Request& r) { return r.kind == Kind::currentPatch || r.kind == Kind::patch; });
        const auto arrival = arrive (answered, Kind::currentPatch);
        dropLost (nowMs, 0);
        return { arrival, PatchDump::spoiled };
    }

    // The device answers in order: the oldest request this dump can be the
    // answer to is the one answered, and the patch requests before it are
    // lost. The device plays a patch of the four banks, never the init patch.
    const bool initPatch = *named == initPatchSlot;
    const auto answered = oldestOpen ([&] (const Request& r) {
        return (r.kind == Kind::currentPatch && ! initPatch) || (r.kind == Kind::patch && r.slot == *named);
    });
    if (answered != out.end())
    {
        const auto arrival = arrive (answered, answered->kind);
        dropLost (nowMs, arrival.requestSerial, true);
        if (arrival.kind() == Kind::currentPatch)
            return { arrival, PatchDump::currentPatch };
        return { arrival, named == awaited ? PatchDump::slotAwaited : PatchDump::lateAnswer };
    }

    dropLost (nowMs, 0);
    // The awaited slot's request was ended by a dump before it (a copy, or
    // a misfit): this one is still that slot's patch.
    if (awaited && *named == *awaited)
        return { arrive (out.end(), Kind::patch), PatchDump::slotAwaited };
    // Another slot in the place of the one awaited: the device answered the
    // oldest slot request with it. A patch picked on the synthesizer now
    // cannot be told from it.
    if (awaited)
        return { arrive (oldestOpen ([] (const Request& r) { return r.kind == Kind::patch; }), Kind::patch), PatchDump::misfit };
    return { arrive (out.end(), Kind::currentPatch), initPatch ? PatchDump::surplus : PatchDump::picked };
}

RequestsOutAccount::Verdict RequestsOutAccount::endWithVerdict (const Arrival& arrival, const int* answer, bool awaited,
                                                                JudgeAgain judgeAgain, bool changedSinceArrival)
{
    const auto kind = arrival.kindAnswered;
    auto& block = of (kind);
    // A request dropped meanwhile (the device restarted) answers nothing.
    const uint64_t request = endRequest (arrival.requestSerial) ? arrival.requestSerial : 0;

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

    // A change the pages made since it arrived is newer than every request
    // out: none of their answers is known to hold it, and the device is
    // asked afresh whether it takes it.
    if (changedSinceArrival)
    {
        lacksChange = true;
        lacksOlderChangeOnly = false;
        block.disagreements = 0;
    }

    auto verdict = Verdict::apply;
    if (lacksChange)
    {
        if (request == 0)
        {
            // It answers nothing (a copy, or sent on its own): not applied.
            verdict = Verdict::wait;
        }
        else if (! changedSinceArrival && hasRequestOutAfter (kind, std::max (request, block.lastChange)))
        {
            // A request sent after the change is out, and its answer may be
            // this one: the device may have lost the request matched to it.
            verdict = Verdict::wait;
            if (awaited && block.lastArrival == arrival.arrivalNumber)
                held[kind] = Held { arrival.arrivalNumber, 0, std::move (judgeAgain) };
        }
        else if (lacksOlderChangeOnly && ++block.disagreements >= answersForTheLastWord (kind))
        {
            // The device keeps values of its own: they are what it holds now.
            for (int k = 0; k < (int) block.kept.size(); ++k)
                if (block.kept[(size_t) k])
                    block.kept[(size_t) k]->value = answer[k];
        }
        else
        {
            verdict = awaited ? Verdict::askAgain : Verdict::wait;
        }
    }

    // The load asks again at once; otherwise, with nothing out, no answer
    // from before what was sent is to come.
    if (verdict != Verdict::askAgain)
        forgetIfNoneOut (kind);
    return verdict;
}

void RequestsOutAccount::endWithoutVerdict (const Arrival& arrival)
{
    endRequest (arrival.requestSerial);
    forgetIfNoneOut (arrival.kindAnswered);
}

std::optional<RequestsOutAccount::HeldAnswer> RequestsOutAccount::heldAnswerOwner (Kind kind, int64_t nowMs)
{
    // The newest request of the kind brought no answer of its own, unless
    // the one it answers is known already.
    const auto answer = held.find (kind);
    if (answer == held.end())
        return std::nullopt;
    claim (kind, answer->second, nextSerial);
    return takeHeld (kind, nowMs);
}

std::optional<RequestsOutAccount::HeldAnswer> RequestsOutAccount::takeOwnedHeldAnswer (int64_t nowMs)
{
    const auto owned = std::find_if (held.begin(), held.end(), [] (const auto& answer) { return answer.second.owner != 0; });
    if (owned == held.end())
        return std::nullopt;
    return takeHeld (owned->first, nowMs);
}

std::optional<RequestsOutAccount::HeldAnswer> RequestsOutAccount::takeHeld (Kind kind, int64_t nowMs)
{
    const auto answer = held.find (kind);
    if (answer == held.end())
        return std::nullopt;
    auto taken = std::move (answer->second);
    held.erase (answer);
    if (taken.owner == 0)
        return std::nullopt;
    dropLost (nowMs, taken.owner);
    return HeldAnswer { Arrival { kind, taken.owner, taken.arrivalNumber }, std::move (taken.judgeAgain) };
}

bool RequestsOutAccount::agrees (Kind kind, int index, int value) const noexcept
{
    const auto& kept = of (kind).kept;
    return ! juce::isPositiveAndBelow (index, (int) kept.size()) || ! kept[(size_t) index] || kept[(size_t) index]->value == value;
}

int RequestsOutAccount::requestsOut (Kind kind) const noexcept
{
    return (int) std::count_if (out.begin(), out.end(), [kind] (const Request& r) { return r.kind == kind; });
}

bool RequestsOutAccount::keepsChanges (Kind kind) const noexcept
{
    const auto& kept = of (kind).kept;
    return std::any_of (kept.begin(), kept.end(), [] (const auto& value) { return value.has_value(); });
}

bool RequestsOutAccount::awaits (Kind kind, int64_t nowMs) const noexcept
{
    return std::any_of (out.begin(), out.end(), [kind, nowMs] (const Request& r) { return r.kind == kind && r.open (nowMs); });
}

void RequestsOutAccount::forgetAll() noexcept
{
    out.clear();
    values.fill ({});
    held.clear();
}

bool RequestsOutAccount::hasRequestOutAfter (Kind kind, uint64_t serial) const noexcept
{
    return std::any_of (out.begin(), out.end(), [&] (const Request& r) { return r.kind == kind && r.serial > serial; });
}

bool RequestsOutAccount::endRequest (uint64_t serial)
{
    const auto request = std::find_if (out.begin(), out.end(), [serial] (const Request& r) { return r.serial == serial; });
    if (serial == 0 || request == out.end())
        return false;
    out.erase (request);
    return true;
}

void RequestsOutAccount::dropLost (int64_t nowMs, uint64_t answeredSerial, bool patchRequestsOnly)
{
    // An answer whose verdict is still to come keeps its request.
    std::array<bool, numKinds> dropped {};
    out.erase (std::remove_if (out.begin(), out.end(),
                               [&] (const Request& r) {
                                   const bool answeredAfter = r.serial < answeredSerial
                                                              && (! patchRequestsOnly || r.kind == Kind::patch || r.kind == Kind::currentPatch);
                                   const bool lost = ! r.arrived && (answeredAfter || ! r.inTime (nowMs));
                                   if (lost)
                                       dropped[(size_t) r.kind] = true;
                                   return lost;
                               }),
               out.end());
    for (int k = 0; k < numKinds; ++k)
        if (dropped[(size_t) k])
            forgetIfNoneOut ((Kind) k);
}

void RequestsOutAccount::forgetIfNoneOut (Kind kind) noexcept
{
    if (requestsOut (kind) == 0)
    {
        // Nothing asked before is to come: no change is kept, and no answer
        // held (the device keeps its count of asks too).
        of (kind).kept.clear();
        of (kind).lastChange = 0;
        of (kind).disagreements = 0;
        held.erase (kind);
    }
}
