#pragma once

#include "device/SysExMessages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/** Which of the device's answers carry values from before a change of the
    same values: the one rule that keeps the pages and the device alike
    while a load waits.

    An answer is judged by what it holds, not by how many answers came.
    While a request for some values is out, every value of them that the
    editor sends is kept (the latest per value, as the answer carries it).
    An answer that holds every kept value is applied; one that lacks a kept
    value holds values from before a change, whenever it was asked for and
    however often it comes (late, repeated, after its step gave up).
    Nothing the user changes is ever refused for a load.

    The counts of requests out only say where a rejected answer stands: the
    device answers in order, so answers are taken as answering the oldest
    requests first. A rejected answer asks again only when no request sent
    after the last change is out; and an answer that lacks a kept value
    although it answers a request sent after the change (the device keeps
    another value) has the last word after a few asks: the kept values
    then take the device's.

    The kept values and counts are forgotten once a load took an answer of
    the values, or an answer holding them came and no request is out: a
    lost answer costs no later load. A load that gave up forgets nothing,
    since the answers it asked for may yet come, late. Plain bookkeeping on the message thread; the
    load sequence owns it. */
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
        currentPatch, // the patch the device plays
    };
    static constexpr int numValues = 10;

    /** Answers asked for after the last change that still lack it before
        the device has the last word. */
    static constexpr int asksBeforeTheDeviceWins = 3;

    /** Touch curve 0..4; nothing for any other number. */
    static std::optional<Values> touchCurve (int curve) noexcept;

    /** How many values an answer of the values holds. */
    static int sizeOf (Values values) noexcept;

    /** A hardware value (0..15: its two bytes) or key record (16..40: its
        four fields) as one number, as the device sends and takes it. */
    static int hardwareWord (const sysex::HardwareChange& change) noexcept;

    /** What a message the editor sends changes on the device, each value
        as an answer carries it: a single macro, global, MIDI CC, hardware
        or patch value (the commit changes none), or a macro, global, MIDI
        CC or touch-curve dump. Nothing for any other message. */
    struct Change
    {
        Values values = Values::macro;
        std::vector<std::pair<int, int>> set; // index, value
    };
    static std::optional<Change> changeIn (const uint8_t* bytes, int length);

    /** A request for the values went out. */
    void requestSent (Values values) noexcept;
    /** A message went out: what it changes is kept while requests for
        those values are out. */
    void messageSent (const uint8_t* bytes, int length);

    /** What to do with an answer. */
    enum class Verdict
    {
        apply,    // it holds every change (or the device has the last word)
        askAgain, // it lacks a change, and no request sent after it is out
        wait,     // it lacks a change; the answer to a later request is still to come
    };
    /** An answer of the values arrived, awaited or not: it ends one request.
        `answer` holds sizeOf (values) values in the order of the block (a
        hardware answer: hardwareWord of each index); nullptr for an answer
        too spoiled to read, which only ends its request. */
    Verdict answerArrived (Values values, const int* answer);

    /** Whether one value the device sends may be shown: not when it
        contradicts what the editor sent while an answer from before that
        may still come (it may be such an answer's). */
    bool agrees (Values values, int index, int value) const noexcept;

    /** Requests of the values that are out, as counted. */
    int requestsOut (Values values) const noexcept;
    /** Whether a value of them is kept. */
    bool keepsChanges (Values values) const noexcept;

    /** A load took an answer of the values: what else was asked for them
        is answered or lost, and nothing sent before is to be checked. */
    void forget (Values values) noexcept;
    /** The device was restarted: nothing asked before answers now, and
        nothing sent before is known. */
    void forgetAll() noexcept;

private:
    struct Block
    {
        int requestsOut = 0;
        int askedAfterChange = 0; // of requestsOut, the last ones sent
        int disagreements = 0;
        std::vector<std::optional<int>> kept; // empty: nothing kept
    };
    std::array<Block, numValues> blocks {};

    Block& of (Values values) noexcept { return blocks[(size_t) values]; }
    const Block& of (Values values) const noexcept { return blocks[(size_t) values]; }
    bool holdsKept (const Block& block, const int* answer, int size) const noexcept;
    void keep (Block& block, Values values, int index, int value);
};
