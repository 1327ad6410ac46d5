#pragma once

#include "device/SysExMessages.h"

#include <array>
#include <deque>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/** The account of the load's requests out, and which of the device's
    answers carry values from before a change of the same values: the one
    rule that keeps the pages and the device alike while a load waits.

    Every request the load sends is noted in the order it went out, with
    when. The device answers in order, so an answer is taken as the answer
    to the oldest request of its values still out when it arrives, and the
    requests of any values sent before that one are lost: their answers
    will not come. A request is lost as well once it is older than its
    step's whole patience. A request answered ends only itself; another of
    the same values (a step's repeat) stays out until its own answer comes
    or it is lost.

    While a request for some values is out, every value of them that the
    editor sends is kept (the latest per value, as the answer carries it,
    and when it went). An answer that holds every kept value is applied.
    One that lacks a value sent after the request it answers holds values
    from before the change, however it comes (late, repeated, after its
    step gave up): it is not applied, and the load asks again unless a
    request sent after the last change is out. One that lacks only values
    sent before its request means the device keeps another value: after a
    few such asks it has the last word, and the kept values take the
    device's. Nothing the user changes is ever refused for a load.

    What is kept for some values is forgotten once none of their requests
    is out any more (answered or lost): no answer from before a change can
    come then, so a value the device sends is shown and nothing later pays
    for it. Plain bookkeeping on the message thread; the load sequence owns
    it and asks it for each verdict. */
class OvertakenAnswers
{
public:
    /** The values one request asks for; the last three carry none that the
        user changes, and only place their requests in the order. */
    enum class Values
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
        category,
        patch, // a slot, or the init patch
    };
    static constexpr int numValues = 13;

    /** Answers asked for after the last change that still lack it before
        the device has the last word. */
    static constexpr int asksBeforeTheDeviceWins = 3;

    /** Touch curve 0..4; nothing for any other number. */
    static std::optional<Values> touchCurve (int curve) noexcept;

    /** How many values an answer of the values holds (0: none kept). */
    static int sizeOf (Values values) noexcept;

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
        Values values = Values::macro;
        std::vector<std::pair<int, int>> set; // index, value
    };
    static std::optional<Change> changeIn (const uint8_t* bytes, int length);

    /** A request for the values went out at nowMs; unanswered, it is taken
        as lost once lostAfterMs have passed. */
    void requestSent (Values values, int64_t nowMs, int lostAfterMs);
    /** A message went out: what it changes is kept while requests for
        those values are out. */
    void messageSent (const uint8_t* bytes, int length, int64_t nowMs);

    /** An answer of the values arrived: the request it answers, settled
        in the order of arrival, and judged later (judge() or ended()). */
    class Arrival
    {
    public:
        Arrival() = default;

    private:
        friend class OvertakenAnswers;
        Values values = Values::macro;
        uint64_t request = 0; // 0: it answers no request out
    };
    Arrival answerArrived (Values values, int64_t nowMs);

    /** What to do with an answer. */
    enum class Verdict
    {
        apply,    // it holds every change (or the device has the last word)
        askAgain, // it lacks a change, and no request sent after it is out
        wait,     // it lacks a change; the answer to a later request is still to come
    };
    /** Judges the answer that arrived: `answer` holds sizeOf (values)
        values in the order of the block (a hardware answer: hardwareWord
        of each index; -1 for one it lacks). Its request ends. askAgain is
        only given when `awaited` (the load asks at once); otherwise such
        an answer is only not applied. */
    Verdict judge (const Arrival& arrival, const int* answer, bool awaited);
    /** The answer that arrived ends its request and holds nothing to judge
        (it came spoiled, or its values are none the user changes). */
    void ended (const Arrival& arrival);

    /** Whether one value the device sends may be shown: not when it
        contradicts what the editor sent while an answer from before that
        may still come (it may be such an answer's). */
    bool agrees (Values values, int index, int value) const noexcept;

    /** Requests of the values that are out (answered ones not yet judged
        among them). */
    int requestsOut (Values values) const noexcept;
    /** Whether a value of them is kept. */
    bool keepsChanges (Values values) const noexcept;

    /** The device was restarted: nothing asked before answers now, and
        nothing sent before is known. */
    void forgetAll() noexcept;

private:
    struct Request
    {
        uint64_t serial = 0;
        Values values = Values::macro;
        int64_t lostAt = 0;
        bool arrived = false; // its answer arrived and waits for its verdict
    };
    struct Kept
    {
        int value = 0;
        uint64_t serial = 0; // where it went in the order of requests
    };
    struct Block
    {
        std::vector<std::optional<Kept>> kept; // empty: nothing kept
        uint64_t lastChange = 0;
        int disagreements = 0;
    };

    std::deque<Request> out; // in the order sent
    std::array<Block, numValues> blocks {};
    uint64_t nextSerial = 1;

    Block& of (Values values) noexcept { return blocks[(size_t) values]; }
    const Block& of (Values values) const noexcept { return blocks[(size_t) values]; }
    bool hasRequestOutAfter (Values values, uint64_t serial) const noexcept;
    /** Takes out the request; false for 0 or one no longer out. */
    bool endRequest (uint64_t serial);
    /** Requests never answered: those sent before `serial` (the one an
        answer came for) and those past their time. */
    void dropLost (int64_t nowMs, uint64_t answeredSerial);
    void forgetIfNoneOut (Values values) noexcept;
};
