// Which answers lack a change: what each message the editor sends changes,
// and the verdict on each answer by what it holds.

#include "device/RequestsOutAccount.h"

#include "device/PatchRecord.h"
#include "device/SysExMessages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
using Kind = RequestsOutAccount::Kind;
using Verdict = RequestsOutAccount::Verdict;

TEST (RequestsOutAccount, EachMessageChangesTheValuesAsTheAnswerCarriesThem)
{
    struct Case
    {
        const char* name;
        sysex::Bytes message;
        std::optional<Kind> changed;
        int index = 0, value = 0, count = 0;
    };
    std::array<int, 256> curve {};
    curve[3] = 99;
    std::array<int, 64> macro {};
    macro[63] = 17;
    std::array<int, 25> global {};
    global[20] = 300;
    const Case cases[] = {
        { "a macro value", sysex::buildMacroChange (21, 33), Kind::macro, 21, 33, 1 },
        { "the macro dump", sysex::buildMacroDump (macro), Kind::macro, 63, 17, 64 },
        { "a global value, fourteen bits", sysex::buildGlobalChange (20, sysex::globalClockValue (true, 1)), Kind::global,
          20, sysex::globalClockValue (true, 1), 1 },
        { "the global dump", sysex::buildGlobalDump (global), Kind::global, 20, 300, 25 },
        { "a MIDI CC slot", sysex::buildCcMapChange (1, 40), Kind::midiCc, 1, 40, 1 },
        { "the MIDI CC dump", sysex::buildMidiCcDump ({}), Kind::midiCc, 15, 0, 16 },
        { "a hardware value, both bytes", sysex::buildHardwareChange (4, 300), Kind::hardwareValues, 4, 300, 1 },
        { "a key record, four fields", sysex::buildHardwareKey (40, 1, 2, 3, 4), Kind::hardwareValues, 40,
          ((1 * 128 + 2) * 128 + 3) * 128 + 4, 1 },
        { "touch curve 0", sysex::buildTouchCurveDump (0, curve), Kind::touchCurve0, 3, 99, 256 },
        { "touch curve 4", sysex::buildTouchCurveDump (4, curve), Kind::touchCurve4, 3, 99, 256 },
        { "a patch value", sysex::buildParamChange (40, 3), Kind::currentPatch, 40, 3, 1 },
        { "the name of the patch played", sysex::buildPatchName (1, 4, "AB"), Kind::currentPatch, P_NAME_1, 'B', 10 },
        // Stores what the device holds, changes none of it.
        { "the hardware commit", sysex::buildHardwareCommit(), std::nullopt },
        { "a pseudo parameter", sysex::buildParamChange (225, 1), std::nullopt },
        { "a macro value past the block", sysex::buildMacroChange (64, 1), std::nullopt },
        { "a request", sysex::buildRequestHardware (5), std::nullopt },
        { "the macro request", sysex::buildRequestMacro(), std::nullopt },
        { "a patch store", sysex::buildPatchStore (0, 0, std::array<uint8_t, 188> {}.data()), std::nullopt },
        { "the key stream", sysex::buildKeyStream (true), std::nullopt },
        { "a cut-off macro value", sysex::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x15 }, std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto change = RequestsOutAccount::changeIn (c.message.data(), (int) c.message.size());
        ASSERT_EQ (change.has_value(), c.changed.has_value()) << c.name;
        if (! change)
            continue;
        EXPECT_EQ (change->kind, *c.changed) << c.name;
        EXPECT_EQ ((int) change->set.size(), c.count) << c.name;
        const auto it = std::find_if (change->set.begin(), change->set.end(), [&] (const auto& v) { return v.first == c.index; });
        ASSERT_NE (it, change->set.end()) << c.name;
        EXPECT_EQ (it->second, c.value) << c.name;
    }
    EXPECT_EQ (RequestsOutAccount::touchCurve (5), std::nullopt);
    EXPECT_EQ (RequestsOutAccount::touchCurve (-1), std::nullopt);
}

// One event a word: r a request for global value 0 went out, cN a change
// of it to N went out, aN an answer holding N came and was judged as the
// step awaiting it judges it, mN the same with the value changed on the
// pages since it came, not sent yet (nN not awaited), uN not awaited (verdict: + applied,
// ? asks again, w not applied, waiting for a later answer), x a spoiled
// answer came, v a version request went out, V its answer came, tN N ms
// passed, T the step's time-out fired (the verdict on the answer held for
// its last request, judged again as that one's; - when none is held). A
// global request waits 18 s at most, a version request 6 s.
std::string verdictsOf (const char* events)
{
    RequestsOutAccount answers;
    std::array<int, sysex::kGlobalValues> answer {};
    const auto verdictChar = [] (Verdict v) { return v == Verdict::apply ? '+' : v == Verdict::askAgain ? '?' : 'w'; };
    std::string verdicts;
    int64_t now = 0;
    std::istringstream in (events);
    for (std::string e; in >> e;)
    {
        const int n = e.size() > 1 ? std::stoi (e.substr (1)) : 0;
        switch (e[0])
        {
            case 'r': answers.requestSent (Kind::global, now, 18000); break;
            case 'v': answers.requestSent (Kind::version, now, 6000); break;
            case 'V': answers.endWithoutVerdict (answers.answerArrived (Kind::version, now)); break;
            case 't': now += n; break;
            case 'T':
            {
                const auto owner = answers.heldAnswerOwner (Kind::global, now);
                verdicts += owner ? verdictChar (answers.endWithVerdict (owner->arrival, answer.data(), true)) : '-';
                break;
            }
            case 'x': answers.endWithoutVerdict (answers.answerArrived (Kind::global, now)); break;
            case 'c':
            {
                const auto m = sysex::buildGlobalChange (0, n);
                answers.messageSent (m.data(), (int) m.size(), now);
                break;
            }
            default:
            {
                answer[0] = n;
                const bool changedSince = e[0] == 'm' || e[0] == 'n';
                verdicts += verdictChar (answers.endWithVerdict (answers.answerArrived (Kind::global, now), answer.data(),
                                                                 e[0] == 'a' || e[0] == 'm', {}, changedSince));
                break;
            }
        }
    }
    return verdicts;
}

TEST (RequestsOutAccount, AnAnswerIsAppliedOnlyWhenItHoldsWhatWasSentWhileItWasAskedFor)
{
    struct Case
    {
        const char* name;
        const char* events;
        const char* verdicts;
    };
    const Case cases[] = {
        { "nothing changed", "r a1 r a1", "++" },
        { "a change before the request", "c5 r a5", "+" },
        { "a change after the answer", "r a1 c5", "+" },
        { "a change on the answer's way", "r c5 a1 r a5", "?+" },
        { "the change twice, back to the old value", "r c5 c1 a1", "+" },
        { "the first answer lost, the repeat's holds it", "r c5 r a5", "+" },
        // A request sent after the change is out: no third one.
        { "two answers from before the change", "r r c5 a1 r a1 a5", "?w+" },
        { "an answer from before the change, repeated", "r c5 a1 r a1 r a5", "??+" },
        { "late answers of a step that gave up", "r r r c5 r a1 a1 a1 a5", "www+" },
        { "a lost answer, then a change and a load", "r r a1 c5 r a5", "++" },
        { "a spoiled answer ends its request", "r c5 x r a5", "+" },
        // The device keeps a value of its own: it has the last word.
        { "the device keeps another value", "r c5 a1 r a7 r a7 r a7", "???+" },
        { "then its value is kept", "r c5 a1 r a7 r a7 r a7 r a1", "???++" },
        { "a change asks the device afresh", "r c5 a1 r a7 r a7 r c6 a7 r a7 r a7 r a7", "??????+" },
        // Taking one answer ends that request alone.
        { "a slow device's repeat still on its way", "r t3000 r a1 c5 u1", "+w" },
        { "a slow device's repeat, then a load", "r t3000 r a1 c5 r a1 a5", "+w+" },
        { "a late answer within the step's patience", "r c5 t10000 r a1 a5", "w+" },
        // Requests never answered stop counting.
        { "past the step's patience", "r r r c5 t20000 r a1", "+" },
        { "an answer to a later request", "r r c5 t3000 v V r a1", "+" },
        { "an old version request does not end the later ones", "v t1000 v r c5 V a1 r a5", "?+" },
        // A request lost within the step's own repeats: the answer held for
        // the repeat is its, once the repeat brings none of its own.
        { "one request lost, the device keeping another value", "r c5 r a1 T r a1 r a1", "w??+" },
        { "two requests lost", "r c5 r r a1 T r a1 r a1", "w??+" },
        { "one lost, the device taking the change later", "r c5 r a1 T r a5", "w?+" },
        { "the repeat's own answer came: nothing held", "r c5 r a1 a5 T", "w+-" },
        { "a spoiled answer after the held one", "r c5 r a1 x T", "w-" },
        { "a time-out with nothing held", "r c5 T", "-" },
        { "an unawaited answer is not held", "r c5 r u1 T", "w-" },
        // Slower than the time-out: the old answer is taken for the repeat's,
        // which then answers the request asked again.
        { "a device slower than the step's time-out", "r c5 r a1 T r a5 u5", "w?++" },
        // The pages changed the value after the answer came, and its control
        // sends it only after the verdict: asked again, held for no request.
        { "a change shown before the verdict, sent after it", "r m1 r c5 a1 r a5", "??+" },
        { "asked again, not held for a later request", "r r c5 m1 r a1 a5", "?w+" },
        { "a change shown that never goes out", "r m1 r a1", "?+" },
        { "the device asked afresh", "r c5 a1 r a7 r m7 r a7 r a7 r a7", "?????+" },
        { "an unawaited answer is only not applied", "r n1 r a1", "w+" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (verdictsOf (c.events), c.verdicts) << c.name;
}

TEST (RequestsOutAccount, ChangesAreKeptOnlyWhileTheirValuesAreAskedFor)
{
    RequestsOutAccount answers;
    const auto change = sysex::buildHardwareChange (2, 40);
    const int noiseFloor40 = 40, noiseFloor5 = 5;

    // No request out: every answer to come holds it.
    answers.messageSent (change.data(), (int) change.size(), 0);
    EXPECT_FALSE (answers.keepsChanges (Kind::hardwareValues));

    answers.requestSent (Kind::hardwareValues, 0, 18000);
    answers.messageSent (change.data(), (int) change.size(), 0);
    EXPECT_TRUE (answers.keepsChanges (Kind::hardwareValues));
    EXPECT_FALSE (answers.keepsChanges (Kind::touchCurve2)) << "each request's values alone";
    // A value from before the change is not shown while its answer may come.
    EXPECT_FALSE (answers.agrees (Kind::hardwareValues, 2, noiseFloor5));
    EXPECT_TRUE (answers.agrees (Kind::hardwareValues, 2, noiseFloor40));
    EXPECT_TRUE (answers.agrees (Kind::hardwareValues, 3, noiseFloor5));

    std::array<int, 41> answer {};
    answer[2] = noiseFloor40;
    EXPECT_EQ (answers.endWithVerdict (answers.answerArrived (Kind::hardwareValues, 0), answer.data(), true), Verdict::apply);
    EXPECT_EQ (answers.requestsOut (Kind::hardwareValues), 0);
    EXPECT_FALSE (answers.keepsChanges (Kind::hardwareValues)) << "nothing asked before is to come";
    EXPECT_TRUE (answers.agrees (Kind::hardwareValues, 2, noiseFloor5)) << "the device's own value";

    // A request never answered stops hiding what the device sends.
    answers.requestSent (Kind::hardwareValues, 1000, 18000);
    answers.messageSent (change.data(), (int) change.size(), 1000);
    answers.messageSent (change.data(), (int) change.size(), 19001);
    EXPECT_EQ (answers.requestsOut (Kind::hardwareValues), 0);
    EXPECT_TRUE (answers.agrees (Kind::hardwareValues, 2, noiseFloor5));

    answers.requestSent (Kind::macro, 0, 18000);
    const auto macro = sysex::buildMacroChange (1, 2);
    answers.messageSent (macro.data(), (int) macro.size(), 0);
    answers.forgetAll();
    EXPECT_EQ (answers.requestsOut (Kind::macro), 0);
    EXPECT_FALSE (answers.keepsChanges (Kind::macro));
}

TEST (RequestsOutAccount, AHeldAnswerIsTheLastRequestsOnceTheDeviceAnswersALaterOneOfAnotherKind)
{
    // The GLOBAL page asks for both blocks at once; both requests are lost,
    // a global value changes, both steps ask again.
    RequestsOutAccount answers;
    std::array<int, sysex::kGlobalValues> global {};
    std::array<int, sysex::kCcSlots> midiCc {};
    const auto change = sysex::buildGlobalChange (0, 5);
    answers.requestSent (Kind::midiCc, 0, 18000);
    answers.requestSent (Kind::global, 0, 18000);
    answers.messageSent (change.data(), (int) change.size(), 0);
    answers.requestSent (Kind::global, 3000, 18000);
    // Each answer comes with how to judge it again; only the held one's is kept.
    std::string judgedAgain;
    const auto judgeAgainAs = [&judgedAgain] (const char* which) {
        return [&judgedAgain, which] (const RequestsOutAccount::Arrival&) { judgedAgain += which; };
    };
    EXPECT_EQ (answers.endWithVerdict (answers.answerArrived (Kind::global, 3000), global.data(), true, judgeAgainAs ("global")),
               Verdict::wait);
    EXPECT_FALSE (answers.takeOwnedHeldAnswer (3000).has_value());

    // The MIDI CC map's repeat went out after the global one and is answered.
    answers.requestSent (Kind::midiCc, 3000, 18000);
    EXPECT_EQ (answers.endWithVerdict (answers.answerArrived (Kind::midiCc, 3000), midiCc.data(), true, judgeAgainAs ("MIDI CC")),
               Verdict::apply);
    EXPECT_EQ (answers.requestsOut (Kind::global), 1) << "the global repeat was answered, not lost";
    const auto owned = answers.takeOwnedHeldAnswer (3000);
    ASSERT_TRUE (owned.has_value());
    EXPECT_EQ (owned->arrival.kind(), Kind::global);
    ASSERT_TRUE (owned->judgeAgain);
    owned->judgeAgain (owned->arrival);
    EXPECT_EQ (judgedAgain, "global") << "the held answer is not the one judged again";
    EXPECT_EQ (answers.endWithVerdict (owned->arrival, global.data(), true), Verdict::askAgain) << "the device lacks the change";
    EXPECT_FALSE (answers.takeOwnedHeldAnswer (3000).has_value());
    EXPECT_FALSE (answers.heldAnswerOwner (Kind::global, 3000).has_value());
}

TEST (RequestsOutAccount, APatchDumpAnswersTheOldestPatchRequestItCanAnswerAndLosesThePatchRequestsBefore)
{
    // Requests: a slot (bank * 128 + number), or these.
    constexpr int current = -2, macro = -3, init = RequestsOutAccount::initPatchSlot;
    struct Case
    {
        const char* name;
        std::vector<int> requests;
        std::optional<int> awaited;
        std::vector<int> dumps; // the slot each names
        const char* matched;    // s awaited slot, l late answer, c current patch, m misfit, p picked, u surplus
        int patchRequestsLeft, macroRequestsLeft;
    };
    const Case cases[] = {
        { "the current patch asked for first", { current, 5 }, 5, { 5, 5 }, "cs", 0, 0 },
        { "the slot asked for first", { 5, current }, 5, { 5, 7 }, "sc", 0, 0 },
        { "sent on its own", {}, std::nullopt, { 7 }, "p", 0, 0 },
        { "a pick loses no request of another kind", { macro, current }, std::nullopt, { 7, 7 }, "cp", 0, 1 },
        { "a slot's request lost: its repeat stays out...", { 5, 5 }, 5, { 5 }, "s", 1, 0 },
        { "...until the next slot's answer", { 5, 5, 6 }, 6, { 6 }, "s", 0, 0 },
        { "the next slot's answer loses a request lost before", { 5, 5, 6 }, 6, { 5, 6 }, "ls", 0, 0 },
        { "the init patch's request lost, then the current patch", { init, init, current }, init, { init, 7 }, "sc", 0, 0 },
        { "a dump of no slot asked for answers the current patch's", { 5, 9, current }, std::nullopt, { 7 }, "c", 0, 0 },
        { "another slot while one is awaited", { 5 }, 5, { 6 }, "m", 0, 0 },
        { "the awaited slot after a misfit ended its request", { 5 }, 5, { 6, 5 }, "ms", 0, 0 },
        { "an init patch nobody asked for", { macro }, std::nullopt, { init }, "u", 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RequestsOutAccount answers;
        for (const int r : c.requests)
            answers.requestSent (r == current ? Kind::currentPatch : r == macro ? Kind::macro : Kind::patch, 0, 18000,
                                 r >= 0 ? r : RequestsOutAccount::noSlot);
        std::string matched;
        for (const int slot : c.dumps)
        {
            const auto [arrival, is] = answers.patchDumpArrived (slot, c.awaited, 0);
            switch (is)
            {
                case RequestsOutAccount::PatchDump::slotAwaited: matched += 's'; break;
                case RequestsOutAccount::PatchDump::lateAnswer: matched += 'l'; break;
                case RequestsOutAccount::PatchDump::currentPatch: matched += 'c'; break;
                case RequestsOutAccount::PatchDump::misfit: matched += 'm'; break;
                case RequestsOutAccount::PatchDump::picked: matched += 'p'; break;
                case RequestsOutAccount::PatchDump::surplus: matched += 'u'; break;
                case RequestsOutAccount::PatchDump::spoiled: matched += '!'; break;
            }
            answers.endWithoutVerdict (arrival);
        }
        EXPECT_EQ (matched, c.matched);
        EXPECT_EQ (answers.requestsOut (Kind::patch) + answers.requestsOut (Kind::currentPatch), c.patchRequestsLeft);
        EXPECT_EQ (answers.requestsOut (Kind::macro), c.macroRequestsLeft);
    }
}

TEST (RequestsOutAccount, TheDevicesCurrentPatchHasTheLastWordAtTheFirstAnswerAskedForAfterTheChange)
{
    RequestsOutAccount answers;
    std::array<int, sysex::kPatchBytes> before {}, picked {};
    picked[40] = 9;
    const auto knob = sysex::buildParamChange (40, 3);

    answers.requestSent (Kind::currentPatch, 0, 18000);
    answers.messageSent (knob.data(), (int) knob.size(), 0);
    EXPECT_EQ (answers.endWithVerdict (answers.patchDumpArrived (7, std::nullopt, 0).arrival, before.data(), true), Verdict::askAgain);
    answers.requestSent (Kind::currentPatch, 0, 18000);
    // Another patch was picked on the synthesizer: the knob went with the old one.
    EXPECT_EQ (answers.endWithVerdict (answers.patchDumpArrived (7, std::nullopt, 0).arrival, picked.data(), true), Verdict::apply);
    EXPECT_FALSE (answers.keepsChanges (Kind::currentPatch));
    EXPECT_EQ (RequestsOutAccount::answersForTheLastWord (Kind::currentPatch), 1);
    EXPECT_EQ (RequestsOutAccount::answersForTheLastWord (Kind::macro), RequestsOutAccount::asksBeforeTheDeviceWins);
}

TEST (RequestsOutAccount, AnAnswerArrivedBeforeARequestAnswersNoneOfItsOwn)
{
    // The device answered twice, back to back, before the editor's repeat
    // went out: the copy answers nothing and is judged by what it holds.
    RequestsOutAccount answers;
    std::array<int, sysex::kPatchBytes> old {}, renamed {};
    renamed[P_NAME_0] = 'R';
    for (int k = 1; k < kNameLength; ++k)
        renamed[(size_t) (P_NAME_0 + k)] = ' ';
    answers.requestSent (Kind::currentPatch, 0, 18000);
    const auto name = sysex::buildPatchName (1, 4, "R");
    answers.messageSent (name.data(), (int) name.size(), 0);
    const auto first = answers.answerArrived (Kind::currentPatch, 0);
    const auto copy = answers.answerArrived (Kind::currentPatch, 0);
    EXPECT_EQ (answers.endWithVerdict (first, old.data(), true), Verdict::askAgain);
    answers.requestSent (Kind::currentPatch, 0, 18000);
    EXPECT_EQ (answers.endWithVerdict (copy, old.data(), true), Verdict::wait);
    EXPECT_EQ (answers.endWithVerdict (answers.answerArrived (Kind::currentPatch, 0), renamed.data(), true), Verdict::apply);
    EXPECT_EQ (answers.requestsOut (Kind::currentPatch), 0);
}
} // namespace
