#pragma once

#include "device/SysExMessages.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/** The account of the load's requests out, and the one rule that keeps the
    pages and the device alike while a load waits.

    Every request the load sends is noted in the order it went out, with
    when. The device answers in order, so an answer is matched to the
    oldest request it can answer that is still out when it arrives, never
    by what it carries: a patch dump answers the request for the current
    patch or for a slot, whichever went out first. The requests of any kind
    sent before the one answered are lost: their answers will not come. A
    message the device may also send on its own (a patch dump, when a patch
    is picked on the synthesizer) proves nothing about other requests, so it
    loses none. A request is lost as well once it is older than its step's
    whole patience. A request answered ends only itself; another of the same
    kind (a step's repeat) stays out until its own answer comes or it is
    lost.

    While a request for some values is out, every value of them that the
    editor sends is kept (the latest per value, as the answer carries it,
    and where it went in the order). An answer that holds every kept value
    is applied. One that lacks a kept value is not, however it comes (late,
    repeated, after its step gave up):
    - while a later request of its kind is out, the answer may be that
      one's, so it is held: if that request brings no answer of its own by
      its step's time-out, the held answer was its, and every request before
      it is lost (heldAnswerOwner); so it is, too, once the device answers
      a request of another kind sent after that one (takeOwnedHeldAnswer).
      The account holds it whole, with how to judge it again;
    - one that lacks a value sent after its request holds values from
      before the change: the load asks again;
    - one that lacks only values sent before its request means the device
      keeps another value: after a few such asks it has the last word, and
      the kept values take the device's. For the current patch the first
      such answer has it: the synthesizer replaces its whole patch when one
      is picked on it.
    Nothing the user changes is ever refused for a load.

    What is kept for some values is forgotten once none of their requests
    is out any more (answered or lost): no answer from before a change can
    come then, so a value the device sends is shown and nothing later pays
    for it. Plain bookkeeping on the message thread; the load sequence owns
    it and asks it for each verdict. */
class RequestsOutAccount
{
public:
    /** What one request asks for. The blocks, curves, hardware values and
        current patch carry values the user changes; the version, serial
        number, category and patch (a slot, or the init patch) requests
        carry none and only place their answers in the order. */
    enum class Kind
    {
        macro,
        global,
        midiCc,
        touchCurve0,
        touchCurve1,
        touchCurve2,
        touchCurve3,
        touchCurve4,
        hardwareValues,
        currentPatch, // the patch the device plays
        version,
        serial,
        category,
        patch,
        endOfKinds, // not a kind: the number of them
    };
    static constexpr int numKinds = (int) Kind::endOfKinds;

    /** How many answers asked for after the last change may lack it before
        the device has the last word on the values. */
    static constexpr int asksBeforeTheDeviceWins = 3;
    /** How many answers to requests sent after the change may lack it, the
        last of them having the last word: asksBeforeTheDeviceWins, and for
        the current patch only the first. */
    static int answersForTheLastWord (Kind kind) noexcept;

    /** Touch curve 0..4; nothing for any other number. */
    static std::optional<Kind> touchCurve (int curve) noexcept;

    /** The kind of values a macro, global, MIDI CC or touch-curve dump
        carries, in either direction; nothing for any other message. */
    static std::optional<Kind> kindOfDump (const sysex::Classification& message) noexcept;

    /** How many values an answer of the kind holds (0: none kept). */
    static int sizeOf (Kind kind) noexcept;

    /** A hardware value (0..15: its two bytes) or key record (16..40: its
        four fields) as one number, as the device sends and takes it. */
    static int hardwareWord (const sysex::HardwareChange& change) noexcept;

    /** What a message the editor sends changes on the device, each value
        as an answer carries it: a single macro, global, MIDI CC, hardware
        or patch value (the commit changes none), the name of the patch
        being played, or a macro, global, MIDI CC or touch-curve dump.
        Nothing for any other message. */
    struct Change
    {
        Kind kind = Kind::macro;
        std::vector<std::pair<int, int>> set; // index, value
    };
    static std::optional<Change> changeIn (const uint8_t* bytes, int length);

    /** A request of the kind went out at nowMs; unanswered, it is taken as
        lost once lostAfterMs have passed. A patch request names its slot
        (bank * 128 + number, or initPatchSlot); no other request does. */
    void requestSent (Kind kind, int64_t nowMs, int lostAfterMs, int slot = noSlot);
    static constexpr int noSlot = -1;
    static constexpr int initPatchSlot = 4 * 128;
    /** Of the kind's requests out, all but the newest `newest` are lost
        (those whose answer arrived still wait for their verdict):
        for a request no step waits for, which a silent device would
        otherwise leave out for ever. */
    void loseAllButNewest (Kind kind, int newest);
    /** A message went out: what it changes is kept while requests for
        those values are out. */
    void messageSent (const uint8_t* bytes, int length, int64_t nowMs);

    /** An answer arrived: the request it answers, settled in the order of
        arrival, and ended later (endWithVerdict() or endWithoutVerdict()). */
    class Arrival
    {
    public:
        Arrival() = default;
        /** The kind of the request it answers (or of its values, unasked). */
        Kind kind() const noexcept { return kindAnswered; }
        /** Whether it answers a request out (else it came on its own, or
            as a copy). */
        bool answersARequest() const noexcept { return requestSerial != 0; }

    private:
        friend class RequestsOutAccount;
        Arrival (Kind k, uint64_t r, uint64_t a) : kindAnswered (k), requestSerial (r), arrivalNumber (a) {}
        Kind kindAnswered = Kind::macro;
        uint64_t requestSerial = 0; // 0: it answers no request out
        uint64_t arrivalNumber = 0;
    };
    /** An answer only a request brings: whatever was asked before the
        request it answers is lost. */
    Arrival answerArrived (Kind kind, int64_t nowMs);
    /** What a patch dump is, by the patch requests out. */
    enum class PatchDump
    {
        slotAwaited,  // the answer to the slot a patch load awaits: stored
        lateAnswer,   // the answer to an earlier request of a slot no longer awaited
        currentPatch, // the answer to the request for the current patch
        misfit,       // names no slot asked for while a slot is awaited: ends the oldest slot request
        picked,       // names no slot asked for, none awaited: picked on the synthesizer
        surplus,      // the init patch, asked for by no request out
        spoiled,      // unreadable: it ends the oldest patch request, whatever it asks
    };
    struct PatchArrival
    {
        Arrival arrival;
        PatchDump is;
    };
    /** A patch dump naming a slot (bank * 128 + number, or initPatchSlot;
        nothing when spoiled), while a patch load awaits `awaited` (or
        none). It answers the oldest patch request out it can answer: a
        slot's request only by a dump of that slot, the init patch's only by
        the init patch, the current patch's by any other. The patch requests
        sent before that one are lost; since the device also sends a dump on
        its own, requests of other kinds are not. */
    PatchArrival patchDumpArrived (std::optional<int> named, std::optional<int> awaited, int64_t nowMs);
    /** A message the device sends only on its own, judged as the values of
        the kind: it answers no request. */
    static Arrival unasked (Kind kind) noexcept { return { kind, 0, 0 }; }

    /** What to do with an answer. */
    enum class Verdict
    {
        apply,    // it holds every change (or the device has the last word)
        askAgain, // it lacks a change, and no request sent after it is out
        wait,     // it lacks a change; the answer to a later request is still to come
    };
    /** How to judge a held answer again, as the answer to the request it
        turns out to answer. */
    using JudgeAgain = std::function<void (const Arrival& owner)>;
    /** Ends the request the answer arrived for, with the verdict on what
        it holds: `answer` holds sizeOf (kind) values in the order of the
        block (a hardware answer: hardwareWord of each index; -1 for one it
        lacks). askAgain is only given when `awaited` (the load asks at
        once); otherwise such an answer is only not applied. An awaited
        answer that waits for a later request of its kind is held, with
        `judgeAgain` (see heldAnswerOwner); one that lacks only older
        changes counts towards the device's last word; what is kept is
        forgotten once none of the kind's requests is out.
        `changedSinceArrival`: the pages changed some of the values after
        the answer arrived, and the change may not have gone out yet (a
        control notifies from the message queue): the answer lacks a change
        made after its request and after every request out, as one sent
        now would be, so it is not applied. */
    Verdict endWithVerdict (const Arrival& arrival, const int* answer, bool awaited, JudgeAgain judgeAgain = {},
                            bool changedSinceArrival = false);
    /** The answer that arrived ends its request and holds nothing to judge
        (it came spoiled, or its kind carries no values). */
    void endWithoutVerdict (const Arrival& arrival);

    /** A held answer whose request is known: the arrival as that request's
        answer, and how to judge it again (empty when it was held with
        none). */
    struct HeldAnswer
    {
        Arrival arrival;
        JudgeAgain judgeAgain;
    };
    /** The step waiting for the kind timed out. If an answer of the kind is
        held and no answer of the kind arrived after it, the newest request
        of the kind brought no answer of its own: the held answer was its.
        It is handed back as that request's, to judge again; every request
        sent before it is lost. Nothing when no answer is held. */
    std::optional<HeldAnswer> heldAnswerOwner (Kind kind, int64_t nowMs);
    /** A held answer whose request became known before its step's
        time-out, when the device answered a later request of another kind
        (in the order of the kinds, one a call): handed back and lost as
        heldAnswerOwner does. Nothing when none is known. */
    std::optional<HeldAnswer> takeOwnedHeldAnswer (int64_t nowMs);

    /** Whether one value the device sends may be shown: not when it
        contradicts what the editor sent while an answer from before that
        may still come (it may be such an answer's). */
    bool agrees (Kind kind, int index, int value) const noexcept;

    /** Requests of the kind that are out (answered ones not yet judged
        among them). */
    int requestsOut (Kind kind) const noexcept;
    /** Whether a value of them is kept. */
    bool keepsChanges (Kind kind) const noexcept;
    /** Whether a request of the kind may still bring its answer: out, its
        answer not arrived, and not yet past its time. */
    bool awaits (Kind kind, int64_t nowMs) const noexcept;

    /** The device was restarted: nothing asked before answers now, and
        nothing sent before is known. */
    void forgetAll() noexcept;

private:
    struct Request
    {
        uint64_t serial = 0;
        Kind kind = Kind::macro;
        int slot = noSlot; // a patch request's
        int64_t lostAt = 0;
        bool arrived = false; // its answer arrived and waits for its verdict

        bool inTime (int64_t nowMs) const noexcept { return nowMs <= lostAt; }
        /** Its answer may still come and has not arrived. */
        bool open (int64_t nowMs) const noexcept { return ! arrived && inTime (nowMs); }
    };
    struct Kept
    {
        int value = 0;
        uint64_t serial = 0; // where it went in the order of requests
    };
    struct Values
    {
        std::vector<std::optional<Kept>> kept; // empty: nothing kept
        uint64_t lastChange = 0;
        int disagreements = 0;
        uint64_t lastArrival = 0; // the arrival number of the kind's last answer
    };
    /** An answer held for a later request of its kind: the last answer of
        its kind to arrive, so at most one a kind. */
    struct Held
    {
        uint64_t arrivalNumber = 0;
        uint64_t owner = 0; // the request it answers, once known before the time-out
        JudgeAgain judgeAgain;
    };

    std::deque<Request> out; // in the order sent
    std::array<Values, numKinds> values {};
    std::map<Kind, Held> held;
    uint64_t nextSerial = 1;
    uint64_t nextArrival = 1;

    Values& of (Kind kind) noexcept { return values[(size_t) kind]; }
    const Values& of (Kind kind) const noexcept { return values[(size_t) kind]; }
    Arrival arrive (std::deque<Request>::iterator answered, Kind kind);
    bool hasRequestOutAfter (Kind kind, uint64_t serial) const noexcept;
    /** A held answer answers the newest request of its kind sent before
        `before`, if that one is still out and not answered. */
    void claim (Kind kind, Held& answer, uint64_t before);
    /** The held answer of the kind, once its request is known: handed back,
        and the requests sent before that one are lost. */
    std::optional<HeldAnswer> takeHeld (Kind kind, int64_t nowMs);
    /** Takes out the request; false for 0 or one no longer out. */
    bool endRequest (uint64_t serial);
    /** Requests never answered: those sent before `serial` (the one an
        answer came for; only the patch requests among them for a patch
        dump) and those past their time. */
    void dropLost (int64_t nowMs, uint64_t answeredSerial, bool patchRequestsOnly = false);
    void forgetIfNoneOut (Kind kind) noexcept;
};
