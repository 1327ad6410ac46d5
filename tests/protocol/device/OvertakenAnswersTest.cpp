// Which answers a change overtakes: the messages that change values on the
// device, and the count of requests out and answers to come.

#include "device/OvertakenAnswers.h"

#include "device/SysExMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Values = OvertakenAnswers::Values;

// changedBy names the block of device values that a message overwrites. Messages that only store,
// request, set a patch parameter or stream keys, and a truncated macro value, give nullopt. A
// clock global value and a single key record still count for their blocks.
TEST (OvertakenAnswers, OnlyMessagesThatChangeABlocksValuesOnTheDeviceCount)
{
    struct Case
    {
        const char* name;
        sysex::Bytes message;
        std::optional<Values> changed;
    };
    // The curve contents do not matter; only the curve index picks the block.
    std::array<int, 256> curve {};
    const Case cases[] = {
        { "a macro value", sysex::buildMacroChange (21, 33), Values::macro },
        { "the macro dump", sysex::buildMacroDump ({}), Values::macro },
        { "a global value", sysex::buildGlobalChange (10, 66), Values::global },
        { "the clock's global value", sysex::buildGlobalChange (20, sysex::globalClockValue (true, 1)), Values::global },
        { "the global dump", sysex::buildGlobalDump ({}), Values::global },
        { "a MIDI CC slot", sysex::buildCcMapChange (1, 40), Values::midiCc },
        { "the MIDI CC dump", sysex::buildMidiCcDump ({}), Values::midiCc },
        { "a hardware value", sysex::buildHardwareChange (2, 40), Values::hardwareValues },
        { "a key record", sysex::buildHardwareKey (40, 1, 2, 3, 4), Values::hardwareValues },
        { "touch curve 0", sysex::buildTouchCurveDump (0, curve), Values::touchCurve0 },
        { "touch curve 4", sysex::buildTouchCurveDump (4, curve), Values::touchCurve4 },
        // Stores what the device holds, changes none of it.
        { "the hardware commit", sysex::buildHardwareCommit(), std::nullopt },
        { "a patch parameter", sysex::buildParamChange (40, 3), std::nullopt },
        { "a request", sysex::buildRequestHardware (5), std::nullopt },
        { "the macro request", sysex::buildRequestMacro(), std::nullopt },
        { "a patch store", sysex::buildPatchStore (0, 0, std::array<uint8_t, 188> {}.data()), std::nullopt },
        { "the key stream", sysex::buildKeyStream (true), std::nullopt },
        { "a cut-off macro value", sysex::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x15 }, std::nullopt },
    };
    // changedBy reads only the bytes passed in, so the truncated macro message is judged by its
    // own length.
    for (const auto& c : cases)
        EXPECT_EQ (OvertakenAnswers::changedBy (c.message.data(), (int) c.message.size()), c.changed) << c.name;
    // Curve indexes outside the set that has its own Values, such as 5 and -1, give none.
    EXPECT_EQ (OvertakenAnswers::touchCurve (5), std::nullopt);
    EXPECT_EQ (OvertakenAnswers::touchCurve (-1), std::nullopt);
}

// Each case is replayed on the global block. Trace of "rcara": one request is out when the change
// goes out, so the next answer is overtaken ('-'). The following request then gets a fresh answer
// ('+'). In "rrcarara" two requests were out at the change, so the first two answers are
// overtaken, and the third is fresh.
TEST (OvertakenAnswers, AChangeOvertakesTheAnswersToTheRequestsOutWhenItWentOut)
{
    // One event a character: r a request went out, c a change, a an answer
    // came (its verdict: + fresh, - overtaken), f the step gave up.
    struct Case
    {
        const char* name;
        const char* events;
        const char* verdicts;
    };
    const Case cases[] = {
        { "nothing changed", "rara", "++" },
        { "a change before the request", "cra", "+" },
        { "a change after the answer", "rac", "+" },
        { "a change on the answer's way", "rcara", "-+" },
        // The first answer late or lost: nothing tells which answer comes
        // first, so the repeat's is taken as overtaken when the first is lost.
        { "a repeat after the change", "rcrara", "-+" },
        { "a repeat before the change: both answers", "rrcarara", "--+" },
        { "a late answer after its step ended", "rraca", "+-" },
        { "the step gave up", "rcfra", "+" },
        { "many changes, one answer", "rcccara", "-+" },
        { "an answer nobody asked for", "aca", "++" },
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh object, so counts from one case cannot carry into the
        // next.
        OvertakenAnswers answers;
        std::string verdicts;
        for (const char* e = c.events; *e != 0; ++e)
        {
            switch (*e)
            {
                case 'r': answers.requestSent (Values::global); break;
                case 'c': answers.changeSent (Values::global); break;
                case 'a': verdicts += answers.answerArrived (Values::global) ? '+' : '-'; break;
                // forget drops the block's pending count: in "rcfra" the answer after the new
                // request is fresh.
                case 'f': answers.forget (Values::global); break;
                default: FAIL() << *e;
            }
        }
        EXPECT_EQ (verdicts, c.verdicts) << c.name;
    }
}

// Counts are kept per block: a change to curve 2 leaves curve 3's answer fresh, and forgetAll
// clears every block.
TEST (OvertakenAnswers, EachValuesCountAlone)
{
    OvertakenAnswers answers;
    answers.requestSent (Values::touchCurve2);
    answers.requestSent (Values::touchCurve3);
    answers.changeSent (Values::touchCurve2);
    // The one request out for curve 2 when it changed leaves exactly one overtaken answer to come.
    EXPECT_EQ (answers.overtakenToCome (Values::touchCurve2), 1);
    EXPECT_EQ (answers.overtakenToCome (Values::touchCurve3), 0);
    EXPECT_TRUE (answers.answerArrived (Values::touchCurve3));
    EXPECT_FALSE (answers.answerArrived (Values::touchCurve2));

    answers.requestSent (Values::macro);
    answers.changeSent (Values::macro);
    answers.forgetAll();
    EXPECT_EQ (answers.overtakenToCome (Values::macro), 0);
    EXPECT_TRUE (answers.answerArrived (Values::macro));
}
} // namespace
