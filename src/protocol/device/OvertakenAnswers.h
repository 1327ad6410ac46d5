#pragma once

#include "device/SysExMessages.h"

#include <array>
#include <cstdint>
#include <optional>

/** Which of the device's answers carry values from before a change of the
    same values: the one rule that keeps the pages and the device alike
    while a load waits.

    The device answers in order. An answer can therefore hold old values
    only for a change that went out after its request, and a change
    conflicts with nothing but a request for the same values that is out
    and not yet answered. Every request out when a change goes out is
    marked: that many of the answers still to come are overtaken. The load
    does not apply an overtaken answer; while its step waits it asks for
    the values again, and that answer, asked for after the change, holds
    it. Nothing the user changes is ever refused for a load.

    Requests are counted until an answer of their values arrives, awaited
    or not (a late answer after a repeat ends its request too), and
    forgotten when their step gives up or the load is abandoned. A request
    whose answer was lost still counts until then: a change meanwhile costs
    one answer more, never a stale value on a page. Plain bookkeeping on
    the message thread; the load sequence owns it. */
class OvertakenAnswers
{
public:
    /** The values one request asks for. */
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
    };
    static constexpr int numValues = 9;

    /** Touch curve 0..4; nothing for any other number. */
    static std::optional<Values> touchCurve (int curve) noexcept;

    /** Which values a message the editor sends changes on the device: a
        single macro, global, MIDI CC or hardware value (the commit changes
        none), or a macro, global, MIDI CC or touch-curve dump. Nothing for
        any other message. */
    static std::optional<Values> changedBy (const uint8_t* bytes, int length) noexcept;

    /** A request for the values went out. */
    void requestSent (Values values) noexcept;
    /** A change of the values went out: every answer to a request out now
        holds the old values. */
    void changeSent (Values values) noexcept;
    /** The answers still to come that hold values from before a change. */
    int overtakenToCome (Values values) const noexcept;
    /** An answer of the values arrived, awaited or not, whole or spoiled:
        false when it is overtaken (it answers a request that went out
        before a change of them). */
    bool answerArrived (Values values) noexcept;
    /** The values' step gave up: no answer is expected any more. */
    void forget (Values values) noexcept;
    void forgetAll() noexcept;

private:
    struct Count
    {
        int requestsOut = 0;
        int overtaken = 0; // of requestsOut, the first ones to be answered
    };
    std::array<Count, numValues> counts {};

    Count& of (Values values) noexcept { return counts[(size_t) values]; }
    const Count& of (Values values) const noexcept { return counts[(size_t) values]; }
};
