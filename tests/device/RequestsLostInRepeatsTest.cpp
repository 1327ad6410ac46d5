// Requests a load loses among its own repeats while a change the device
// does not keep is out: each lost request costs its step one time-out and
// one failure row, the answers that follow end the load once the device
// has the last word, and a load the device answers never gives up. Right
// after a load that gave up, the next one lists no failure at all.

#include "device/RequestsOutFixture.h"

#include "device/MidiCcMap.h"
#include "device/SysExMessages.h"
#include "device/TouchCurves.h"
#include "pages/global/allOther.h"

namespace
{
using namespace tolvek::test;

/** A value a page changes while the request whose answer carries it is
    out, on that page's own load. */
struct LostRequestsChange
{
    const char* name;
    int load;
    int timerId;
    VirtualSynth::Request kind;
    int arg; // the hardware request n; 0 for a block
    sysex::Bytes request;
    const char* failRow;
    const char* okRow;
    const char* otherOkRow; // the block asked for beside it, answered at its first answer; nullptr for none
    const char* otherRequest;
    /** Requests of the block lost, and repeated at their time-outs, before
        the one the change goes out beside. */
    int lostBefore;
    /** Requests after the lost ones: the one answered, then those asked
        until the device has the last word; just the one answered when the
        lost request out with the change was known lost already (an answer
        to a later request had come), so the change overtook nothing. */
    int asksAfterTheLost;
    std::function<void()> change, keepAnother;
    std::function<bool()> deviceHoldsTheChange, pageShowsTheDevice;
};

/** A page's load that gave up with the device off, a change typed while it
    was off, and the load pressed again as soon as the device is back. */
struct GaveUpLoad
{
    const char* name;
    int load;
    std::vector<int> steps;
    VirtualSynth::Request kind; // the block with the change
    std::vector<const char*> okRows;
    std::function<void()> change;
    std::function<int()> shown, held;
    int changedTo;
};

/** How the device ends up without the change. */
enum class LostChange
{
    deviceOff,   // switched off when the change went out, on again before the answered request
    keepsAnother // it took the change, then holds another value
};

class RequestsLostInRepeats : public RequestsOut
{
protected:
    static constexpr int touchedCurve = 3;

    allOther& globalPage() { return editor->getGlobalPage(); }

    static std::array<int, 256> wireOrder (const touchcurves::Curve& curve)
    {
        std::array<int, 256> wire {};
        for (int x = 0; x < 256; ++x)
            wire[(size_t) (255 - x)] = curve[(size_t) x];
        return wire;
    }

    /** The device holds other values than the changes set, and the pages
        show them once connected. */
    void giveTheDeviceItsValues()
    {
        giveTheDeviceOldValues();
        synth.global[10] = 70;
        synth.ccMap[1] = 60;
        synth.curves[(size_t) touchedCurve].fill (5);
    }

    std::vector<LostRequestsChange> changes()
    {
        const auto curveReset = wireOrder (*touchcurves::defaultCurve (touchedCurve));
        constexpr int asks = RequestsOutAccount::asksBeforeTheDeviceWins;
        const auto typeTranspose = [this] {
            globalPage().setGlobalParameter (10, 66, true);
            pump();
        };
        const auto setCcSlot = [this] {
            globalPage().setCcMapEntry (1, *ccmap::itemOfController (40));
            pump();
        };
        const auto transposeShown = [this] { return globalPage().getGlobalParameter (10) == synth.global[10]; };
        const auto ccSlotShown = [this] { return globalPage().getCcNumber (1) == synth.ccMap[1]; };
        return {
            { "MACRO: 33 typed into box 1's Min", MSG_LOAD_MACRO, TIMER_MACRO, Request::macro, 0, sysex::buildRequestMacro(),
              "Load MACRO fail", "Load MACRO OK.", nullptr, nullptr, 0, asks, [this] { typeBox1Minimum (33); },
              [this] { synth.macro[21] = 20; }, [this] { return synth.macro[21] == 33; },
              [this] { return macroPage().getValue (21) == synth.macro[21]; } },
            { "GLOBAL: Transpose set to 66", MSG_LOAD_GLOBAL, TIMER_GLOBAL, Request::global, 0, sysex::buildRequestGlobal(),
              "Load GLOBAL fail!", "Load Global data OK.", "Load MIDI CC OK.", "midicc", 0, asks, typeTranspose,
              [this] { synth.global[10] = 71; }, [this] { return synth.global[10] == 66; }, transposeShown },
            // The global block is asked for after the MIDI CC map and
            // answered at once: its answer shows the map's first request lost.
            { "GLOBAL: MIDI CC map slot 1 set to 40 while the map's first repeat is out", MSG_LOAD_GLOBAL, TIMER_MIDI_CC,
              Request::midiCc, 0, sysex::buildRequestMidiCc(), "Load MIDI CC fail!", "Load MIDI CC OK.",
              "Load Global data OK.", "global", 1, asks, setCcSlot, [this] { synth.ccMap[1] = 61; },
              [this] { return synth.ccMap[1] == 40; }, ccSlotShown },
            { "GLOBAL: MIDI CC map slot 1 set to 40 while the map's first request, known lost, is out", MSG_LOAD_GLOBAL,
              TIMER_MIDI_CC, Request::midiCc, 0, sysex::buildRequestMidiCc(), "Load MIDI CC fail!", "Load MIDI CC OK.",
              "Load Global data OK.", "global", 0, 1, setCcSlot, [this] { synth.ccMap[1] = 61; },
              [this] { return synth.ccMap[1] == 40; }, ccSlotShown },
            { "EXPERT MODE: the noise floor set to 40 while the hardware values are asked for", MSG_LOAD_HARDWARE,
              TIMER_HARDWARE, Request::hardware, 5, sysex::buildRequestHardware (5), "Load HARDWARE fail!",
              "Load HARDWARE OK.", nullptr, nullptr, 0, asks, [this] { setNoiseFloor (40); },
              [this] { synth.hardwareValues[2] = { 0, 7 }; }, [this] { return synth.hardwareValues[2][1] == 40; },
              [this] { return expertPage().getHardwareValue (2, 0) == synth.hardwareValues[2][1]; } },
            { "EXPERT MODE: touch curve 3 reset while it is asked for", MSG_LOAD_HARDWARE, TIMER_HARDWARE,
              Request::hardware, touchedCurve, sysex::buildRequestHardware (touchedCurve), "Load HARDWARE fail!",
              "Load HARDWARE OK.", nullptr, nullptr, 0, asks,
              [this] {
                  expertPage().resetCurrentCurve (touchedCurve);
                  pump();
              },
              [this] { synth.curves[(size_t) touchedCurve].fill (7); },
              [this, curveReset] { return synth.curves[(size_t) touchedCurve] == curveReset; },
              [this] { return wireOrder (expertPage().getTouchCurve (touchedCurve)) == synth.curves[(size_t) touchedCurve]; } },
        };
    }

    /** How often the editor sent the request, whether the device was on to
        read it or not. */
    int sentOut (const sysex::Bytes& request)
    {
        return (int) std::count (synth.allSent.begin(), synth.allSent.end(), request);
    }

    /** The page's load asks and the device loses that request (and the
        repeats the case sends before the change); the change goes out
        while a lost request is out, and the device ends up without it; the
        step's time-outs send lost - 1 repeats more, each lost too. */
    void loseRequestsAroundAChange (const LostRequestsChange& c, LostChange how, int lost)
    {
        const int silentArg = c.kind == Request::hardware ? c.arg : -1;
        synth.staySilentOn (c.kind, silentArg, c.lostBefore + (how == LostChange::keepsAnother ? lost : 1));
        handle (c.load);
        ASSERT_EQ (askedFor (c.kind, c.arg), 1) << "the load never asked for the changed values";
        for (int repeat = 1; repeat <= c.lostBefore; ++repeat)
        {
            ASSERT_TRUE (editor->isTimerRunning (c.timerId));
            fire (c.timerId);
        }
        ASSERT_TRUE (editor->isTimerRunning (c.timerId));

        if (how == LostChange::deviceOff)
            synth.switchOff();
        c.change();
        if (how == LostChange::keepsAnother)
        {
            ASSERT_TRUE (c.deviceHoldsTheChange()) << "the change never reached the device";
            c.keepAnother();
        }
        ASSERT_FALSE (c.deviceHoldsTheChange());

        for (int repeat = 2; repeat <= lost; ++repeat)
        {
            ASSERT_TRUE (editor->isTimerRunning (c.timerId));
            fire (c.timerId);
        }
        if (how == LostChange::deviceOff)
            switchTheDeviceOn();
    }

    /** The running step whose time-out comes first; 0 when none runs. */
    int dueStep()
    {
        int due = 0;
        for (int id : { TIMER_MACRO, TIMER_GLOBAL, TIMER_MIDI_CC, TIMER_HARDWARE })
            if (editor->isTimerRunning (id) && (due == 0 || editor->getTimerDeadline (id) < editor->getTimerDeadline (due)))
                due = id;
        return due;
    }

    /** The device answers every request at once: an answer goes out as
        soon as it is asked for, and time passes (the step's time-out
        fires) only while none is on its way. One answer at a time, with a
        bound, so that a load asking for ever fails instead of hanging. */
    void answerAtOnceUntilTheLoadEnds()
    {
        synth.holdReplies (true);
        for (int i = 0; i < 40 && ! loadEnded(); ++i)
        {
            if (synth.heldCount() > 0)
            {
                synth.releaseHeldAnswer();
                pump();
                continue;
            }
            const int due = dueStep();
            if (due == 0)
                break;
            fire (due);
        }
        // A load that still asks is left with its answer held: let out, it
        // would be answered and ask again without end.
        if (loadEnded())
        {
            synth.holdReplies (false);
            synth.releaseHeld();
            pump();
        }
    }

    static juce::String rowsTimes (const char* row, int times)
    {
        juce::StringArray rows;
        for (int i = 0; i < times; ++i)
            rows.add (row);
        return rows.joinIntoString (" | ");
    }

    /** One case on an editor and a device of their own; a case that fails
        fatally ends alone. */
    void loseRequestsThenAnswerAtOnce (const LostRequestsChange& c, LostChange how, int lost)
    {
        startAfresh();
        giveTheDeviceItsValues();
        connectLoadedAndQuiet();
        synth.allSent.clear();
        ASSERT_TRUE (c.pageShowsTheDevice());
        ASSERT_FALSE (c.deviceHoldsTheChange());

        ASSERT_NO_FATAL_FAILURE (loseRequestsAroundAChange (c, how, lost));
        answerAtOnceUntilTheLoadEnds();
        ASSERT_TRUE (loadEnded()) << "the load still asks after " << sentOut (c.request) << " requests";

        EXPECT_EQ (failureRows().joinIntoString (" | "), rowsTimes (c.failRow, c.lostBefore + lost))
            << "one time-out for each request lost, and no give-up";
        EXPECT_EQ (countReports (c.okRow), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (sentOut (c.request), c.lostBefore + lost + c.asksAfterTheLost)
            << "the lost requests, the one answered, then the asks until the device has the last word";
        if (c.otherOkRow != nullptr)
        {
            EXPECT_EQ (countReports (c.otherOkRow), 1);
            EXPECT_EQ (countLog (c.otherRequest), 1) << "the block without a change was asked for again";
        }
        EXPECT_TRUE (c.pageShowsTheDevice()) << "the page and the device disagree";

        expectThreePlainLoadAlls();
        EXPECT_TRUE (c.pageShowsTheDevice()) << "the page and the device disagree after the load-alls";
    }

    void loadRightAfterAGiveUp (const GaveUpLoad& c)
    {
        startAfresh();
        giveTheDeviceItsValues();
        connectLoadedAndQuiet();

        // Off before the load asks: every request and the change are lost,
        // and the load gives up.
        synth.switchOff();
        handle (c.load);
        c.change();
        for (int i = 0; i < 40 && ! loadEnded(); ++i)
            for (int step : c.steps)
                if (editor->isTimerRunning (step))
                    fire (step);
        ASSERT_TRUE (loadEnded());
        ASSERT_EQ (failureRows().size(), 6 * (int) c.steps.size()) << "the load did not give up";
        ASSERT_NE (c.held(), c.changedTo);

        switchTheDeviceOn();
        synth.clearReceived();
        clearTheMonitor();
        handle (c.load);
        answerAtOnceUntilTheLoadEnds();
        ASSERT_TRUE (loadEnded()) << "the load still asks after " << synth.countReceived (c.kind) << " requests";

        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        for (const char* row : c.okRows)
            EXPECT_EQ (countReports (row), 1) << row;
        EXPECT_LE (synth.countReceived (c.kind), RequestsOutAccount::asksBeforeTheDeviceWins);
        EXPECT_EQ (c.shown(), c.held()) << "the page and the device disagree";
        expectThreePlainLoadAlls();
        EXPECT_EQ (c.shown(), c.held()) << "the page and the device disagree after the load-alls";
    }
};

TEST_F (RequestsLostInRepeats, EachRequestLostCostsOneTimeOutAndTheLoadEndsOnTheDevicesValue)
{
    for (const auto& c : changes())
        for (auto how : { LostChange::deviceOff, LostChange::keepsAnother })
            for (int lost = 1; lost <= 3; ++lost)
            {
                SCOPED_TRACE (std::string (c.name)
                              + (how == LostChange::deviceOff ? ", the device off when the change went out, "
                                                              : ", the device keeping another value, ")
                              + std::to_string (lost) + " request(s) lost");
                loseRequestsThenAnswerAtOnce (c, how, lost);
            }
}

TEST_F (RequestsLostInRepeats, ALoadPressedRightAfterOneThatGaveUpListsNoFailure)
{
    const std::vector<GaveUpLoad> loads {
        { "MACRO: 33 typed into box 1's Min", MSG_LOAD_MACRO, { TIMER_MACRO }, Request::macro, { "Load MACRO OK." },
          [this] { typeBox1Minimum (33); }, [this] { return macroPage().getValue (21); }, [this] { return synth.macro[21]; },
          33 },
        { "GLOBAL: Transpose set to 66", MSG_LOAD_GLOBAL, { TIMER_GLOBAL, TIMER_MIDI_CC }, Request::global,
          { "Load Global data OK.", "Load MIDI CC OK." },
          [this] {
              globalPage().setGlobalParameter (10, 66, true);
              pump();
          },
          [this] { return globalPage().getGlobalParameter (10); }, [this] { return synth.global[10]; }, 66 },
    };
    for (const auto& c : loads)
    {
        SCOPED_TRACE (c.name);
        loadRightAfterAGiveUp (c);
    }
}
} // namespace
