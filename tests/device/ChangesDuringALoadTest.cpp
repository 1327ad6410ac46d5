// What the user changes on "MACRO", "GLOBAL" and "EXPERT MODE" while a
// load waits for the answer that carries those values, and on a voice page
// while the load-all's last answer, the current patch, is out: the change
// goes out, the device takes it, and the page ends showing it, however the
// answer asked for before the change comes. Nothing is refused and no row
// is listed.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/MidiCcMap.h"
#include "device/PatchRecord.h"
#include "device/TouchCurves.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/MacroSetup.h"
#include "pages/macros/tabMacro.h"

namespace
{
using namespace tolvek::test;
using Fault = VirtualSynth::Fault;

class ChangesDuringALoad : public DeviceLinkTest
{
protected:
    /** How the answer asked for before the change reaches the editor. */
    enum class Answer
    {
        onItsWay,   // sent before the change arrived, handed over after it
        inTheQueue, // in the editor's message queue already while the change is made
        repeated,   // on its way, and sent twice
        late,       // after the step's repeat
        lost,       // never; the repeat's answer comes
    };

    static const char* answerName (Answer answer)
    {
        switch (answer)
        {
            case Answer::onItsWay: return "answer on its way";
            case Answer::inTheQueue: return "answer in the queue";
            case Answer::repeated: return "answer repeated";
            case Answer::late: return "answer late";
            case Answer::lost: return "answer lost";
        }
        return "";
    }

    /** Starts the page's load (its message), or the load-all sequence (0),
        and lets the device answer until it has been asked for (kind, arg);
        that answer is then held back, as the answer says. */
    void waitFor (int load, Request kind, int arg, Answer answer)
    {
        if (answer == Answer::late)
            synth.injectFault (kind, arg, Fault::late);
        else if (answer == Answer::lost)
            synth.injectFault (kind, arg, Fault::silent);
        else if (answer == Answer::repeated)
            synth.injectFault (kind, arg, Fault::repeated);
        synth.holdReplies (true);
        if (load != 0)
            editor->handleMessage (CCustomMessage (load));
        else
            editor->timerCallback (TIMER_LOAD_ALL_START);
        // One answer at a time: once the request has gone out, its answer
        // is the one held.
        for (int i = 0; i < 5000 && askedFor (kind, arg) == 0; ++i)
        {
            synth.releaseHeld (1);
            drainMessages (1);
        }
        ASSERT_EQ (askedFor (kind, arg), 1) << "the load never asked for the answer";
    }

    /** The answer on its way arrives now; a late one when the device next
        sends something, which is its answer to the repeat. Time passes
        until the load has ended. */
    /** The user's change; an answer in the queue reaches the editor's input,
        which posts it, just before the change is made. */
    void change (Answer answer, const std::function<void()>& make)
    {
        if (answer == Answer::inTheQueue)
        {
            synth.holdReplies (false);
            synth.releaseHeld();
        }
        make();
        pump();
    }

    void finishTheLoad (Answer answer)
    {
        synth.holdReplies (false);
        if (answer == Answer::onItsWay || answer == Answer::repeated)
            synth.releaseHeld();
        pump();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        EXPECT_FALSE (synth.hasFaultsLeft()) << "the fault fell on no answer";
    }

    void handle (int code)
    {
        editor->handleMessage (CCustomMessage (code));
        pump();
    }

    tabMacro& macroPage() { return editor->getMacroPage(); }
    allOther& globalPage() { return editor->getGlobalPage(); }
    tabGlobal& expertPage() { return editor->getExpertPage(); }

    /** The page's curve n in the device's order. */
    std::array<int, 256> deviceOrder (int n)
    {
        const auto& curve = expertPage().getTouchCurve (n);
        std::array<int, 256> wire {};
        for (int x = 0; x < 256; ++x)
            wire[(size_t) (255 - x)] = curve[(size_t) x];
        return wire;
    }
};

/** A single value changed on a page, and the load and answer that carry it. */
struct SingleValueChange
{
    const char* name;
    int load; // the page's own load
    VirtualSynth::Request kind; // the request whose answer carries the value
    std::function<void()> change;
    std::function<int()> shown, held;
    int value;
    const char* loadRow;
};

class SingleValueChanges : public ChangesDuringALoad
{
protected:
    /** The device holds other values than the change sets, and so does the page. */
    void giveTheDeviceOldValues()
    {
        synth.macro[21] = 17;
        synth.macro[22] = 100; // box 1's maximum, above what is typed
        synth.macro[24] = 2; // box 2 has a destination, so its mode can change
        synth.macro[27] = 1;
        synth.global[10] = 70;
        synth.ccMap[1] = 60;
        synth.hardwareValues[2] = { 0, 5 };
    }

    /** The rows that say something failed, but for the repeat rows of a
        load whose answer was lost, which are the load's own. */
    juce::StringArray unexpectedFailures()
    {
        auto failures = failureRows();
        failures.removeString ("Load MACRO fail");
        failures.removeString ("Load GLOBAL fail!");
        failures.removeString ("Load MIDI CC fail!");
        failures.removeString ("Load HARDWARE fail!");
        return failures;
    }

    std::vector<SingleValueChange> changes()
    {
        return {
        { "MACRO: 33 typed into box 1's Min label", MSG_LOAD_MACRO, Request::macro,
          [this] { macroPage().getBox (1).getMinimumLabel().setText ("33", juce::sendNotificationSync); },
          [this] { return macroPage().getValue (21); }, [this] { return synth.macro[21]; }, 33, "Load MACRO OK." },
        { "MACRO: box 2's mode toggled", MSG_LOAD_MACRO, Request::macro,
          [this] { macroPage().getBox (2).getModeToggle().triggerClick(); }, [this] { return macroPage().getValue (27); },
          [this] { return synth.macro[27]; }, 0, "Load MACRO OK." },
        { "GLOBAL: Transpose set to 66", MSG_LOAD_GLOBAL, Request::global,
          [this] { globalPage().setGlobalParameter (10, 66, true); }, [this] { return globalPage().getGlobalParameter (10); },
          [this] { return synth.global[10]; }, 66, "Load Global data OK." },
        { "GLOBAL: MIDI CC map slot 1 set to 40", MSG_LOAD_GLOBAL, Request::midiCc,
          [this] { globalPage().setCcMapEntry (1, *ccmap::itemOfController (40)); },
          [this] { return globalPage().getCcNumber (1); }, [this] { return synth.ccMap[1]; }, 40, "Load MIDI CC OK." },
            { "EXPERT MODE: the noise floor set to 40", MSG_LOAD_HARDWARE, Request::hardware,
              [this] { expertpage::child<juce::Slider> (expertPage(), "noiseFloorSlider").setValue (40, juce::sendNotificationSync); },
              [this] { return expertPage().getHardwareValue (2, 0); }, [this] { return synth.hardwareValues[2][1]; }, 40,
              "Load HARDWARE OK." },
        };
    }

    /** The request of the change's block that carries the value: the
        hardware values are the last of their load. */
    static int argOf (const SingleValueChange& c) { return c.kind == Request::hardware ? 5 : 0; }
};

TEST_F (SingleValueChanges, AValueChangedBeforeItsAnswerCameStaysOnThePageAndTheDevice)
{
    for (const auto& c : changes())
        for (bool loadAll : { false, true })
            for (auto answer : { Answer::onItsWay, Answer::inTheQueue, Answer::repeated, Answer::late, Answer::lost })
            {
                SCOPED_TRACE (std::string (c.name) + (loadAll ? ", during the load-all, " : ", during the page's load, ")
                              + answerName (answer));
                giveTheDeviceOldValues();
                connectLoadedAndQuiet();
                ASSERT_NE (c.shown(), c.value);

                waitFor (loadAll ? 0 : c.load, c.kind, argOf (c), answer);
                change (answer, c.change);
                EXPECT_EQ (c.held(), c.value) << "the change never reached the device";
                finishTheLoad (answer);

                EXPECT_EQ (c.shown(), c.value) << "the answer from before the change came back onto the page";
                EXPECT_EQ (c.held(), c.value);
                EXPECT_EQ (countReports (c.loadRow), 1);
                if (loadAll)
                    EXPECT_EQ (countReports ("Load all patches OK."), 1);
                EXPECT_TRUE (unexpectedFailures().isEmpty()) << unexpectedFailures().joinIntoString (" | ");
                synth.clearFaults();
            }
}

TEST_F (SingleValueChanges, LateAnswersOfAPageLoadThatGaveUpDoNotOverwriteALaterChange)
{
    for (const auto& c : changes())
    {
        SCOPED_TRACE (c.name);
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();

        // The device holds every answer from the value's request on until
        // the page's load gives up.
        waitFor (c.load, c.kind, argOf (c), Answer::onItsWay);
        for (int i = 0; i < 20 && ! loadEnded(); ++i)
            for (int timerId : { TIMER_MACRO, TIMER_GLOBAL, TIMER_MIDI_CC, TIMER_HARDWARE })
                if (editor->isTimerRunning (timerId))
                    fire (timerId);
        ASSERT_TRUE (loadEnded());
        ASSERT_EQ (askedFor (c.kind, argOf (c)), 6);

        c.change();
        pump();
        EXPECT_EQ (c.held(), c.value) << "the change never reached the device";

        // The next load of the page meets the old answers first.
        handle (c.load);
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        runLoadToItsEnd();
        ASSERT_TRUE (loadEnded());

        EXPECT_EQ (c.shown(), c.value) << "a late answer from before the change came back onto the page";
        EXPECT_EQ (c.held(), c.value);
        EXPECT_EQ (countReports (c.loadRow), 1);
    }
}

TEST_F (SingleValueChanges, ALostAnswerCostsNoLaterLoad)
{
    for (const auto& c : changes())
    {
        SCOPED_TRACE (c.name);
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();

        // The answer is lost; the step's repeat is answered.
        synth.injectFault (c.kind, argOf (c), Fault::silent);
        handle (c.load);
        runLoadToItsEnd();
        ASSERT_TRUE (loadEnded());
        ASSERT_EQ (countReports (c.loadRow), 1);

        c.change();
        pump();
        synth.clearReceived();
        editor->getMonitor().clearEvents();
        handle (c.load);
        runLoadToItsEnd();
        ASSERT_TRUE (loadEnded());

        EXPECT_EQ (c.shown(), c.value);
        EXPECT_EQ (c.held(), c.value);
        const auto log = synth.requestLog();
        for (const auto& request : log)
            EXPECT_EQ (std::count (log.begin(), log.end(), request), 1) << request << " was asked for again";
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
}

TEST_F (ChangesDuringALoad, ATouchCurveSentBesideTheHardwareLoadGoesOutWhetherItsAnswerCameOrNot)
{
    // The page's load has had curves 0 to 2 and waits for curve 3. Each
    // curve is reset as "Reset All" does it, without showing it: a curve
    // shown in the editor is rendered from its points when the page
    // switches curves, which the key records of the load may do.
    struct Case
    {
        const char* name;
        int curve;
    };
    for (const auto& c : { Case { "curve 0, answered before", 0 }, Case { "curve 3, awaited", 3 },
                           Case { "curve 4, not asked for yet", 4 } })
    {
        for (auto answer : { Answer::onItsWay, Answer::inTheQueue })
        {
            SCOPED_TRACE (std::string (c.name) + ", " + answerName (answer));
            connectLoadedAndQuiet();
            for (auto& value : synth.curves[(size_t) c.curve])
                value = 5;

            waitFor (MSG_LOAD_HARDWARE, Request::hardware, 3, answer);
            change (answer, [&] { expertPage().resetCurrentCurve (c.curve); });
            EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 1) << "the curve never went out";
            finishTheLoad (answer);

            EXPECT_EQ (expertPage().getTouchCurve (c.curve), *touchcurves::defaultCurve (c.curve));
            EXPECT_EQ (deviceOrder (c.curve), synth.curves[(size_t) c.curve]) << "the page and the device disagree";
            EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
            EXPECT_EQ (countReports ("Load HARDWARE OK."), 1);
        }
    }
}

TEST_F (ChangesDuringALoad, ADragWhileTheHardwareValuesAreAwaitedListsNothingAndEndsOnTheDevice)
{
    connectLoadedAndQuiet();
    synth.hardwareValues[2] = { 0, 5 };
    auto& noiseFloor = expertpage::child<juce::Slider> (expertPage(), "noiseFloorSlider");

    waitFor (MSG_LOAD_HARDWARE, Request::hardware, 5, Answer::onItsWay);
    // Part of the answer has come when the drag starts.
    synth.releaseHeld (10);
    pump();
    for (int step = 1; step <= 20; ++step)
    {
        noiseFloor.setValue (20 + step, juce::sendNotificationSync);
        pump();
    }
    EXPECT_EQ (synth.hardwareValues[2][1], 40);
    finishTheLoad (Answer::onItsWay);

    EXPECT_EQ ((int) noiseFloor.getValue(), 40) << "the answer from before the drag came back onto the page";
    EXPECT_EQ (expertPage().getHardwareValue (2, 0), 40);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    EXPECT_EQ (countReports ("Load HARDWARE OK."), 1);
    // The values were asked for once more, after the drag.
    EXPECT_EQ (askedFor (Request::hardware, 5), 2);
}

TEST_F (ChangesDuringALoad, ALoadWithoutAChangeAsksForNothingTwice)
{
    // The values a load shows must not count as the user's changes: an
    // echo would make the load ask again for ever.
    for (int load : { MSG_LOAD_MACRO, MSG_LOAD_GLOBAL, MSG_LOAD_HARDWARE })
    {
        connectLoadedAndQuiet();
        synth.macro[21] = 44;
        synth.global[10] = 71;
        synth.global[11] = 99; // the tempo, which the "AUX" page takes
        synth.ccMap[1] = 61;
        synth.hardwareValues[2] = { 0, 9 };
        handle (load);
        runLoadToItsEnd();
        ASSERT_TRUE (loadEnded());
        const auto log = synth.requestLog();
        for (const auto& request : log)
            EXPECT_EQ (std::count (log.begin(), log.end(), request), 1) << request;
    }
    synth.clearReceived();
    editor->timerCallback (TIMER_LOAD_ALL_START);
    pump();
    runLoadToItsEnd();
    EXPECT_EQ (synth.countReceived (Request::macro), 1);
    EXPECT_EQ (synth.countReceived (Request::global), 1);
    EXPECT_EQ (synth.countReceived (Request::hardware), 6);
}
TEST_F (ChangesDuringALoad, AKnobTurnedWhileTheLoadAllAsksForTheCurrentPatchStaysOnTheKnobAndTheDevice)
{
    for (auto answer : { Answer::onItsWay, Answer::inTheQueue, Answer::repeated, Answer::lost })
    {
        SCOPED_TRACE (answerName (answer));
        synth.patches[0][0][P_GLIDE_TIME] = 3;
        connectLoadedAndQuiet();
        ASSERT_EQ (access->editBuffer()[P_GLIDE_TIME], 3);

        // The load-all has asked for the device's current patch, its last request.
        if (answer == Answer::repeated)
            synth.injectFault (Request::currentPatch, -1, Fault::repeated);
        else if (answer == Answer::lost)
            synth.injectFault (Request::currentPatch, -1, Fault::silent);
        synth.holdReplies (true);
        editor->timerCallback (TIMER_LOAD_ALL_START);
        for (int i = 0; i < 5000 && synth.countReceived (Request::currentPatch) == 0; ++i)
        {
            synth.releaseHeld (1);
            drainMessages (1);
        }
        ASSERT_EQ (synth.countReceived (Request::currentPatch), 1);

        change (answer, [this] { editor->postMessage (new CCustomMessage (MSG_PATCH_PARAM, P_GLIDE_TIME, 108)); });
        EXPECT_EQ (synth.editBuffer[P_GLIDE_TIME], 108) << "the knob's value never reached the device";
        finishTheLoad (answer);

        EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], 108) << "the old current patch came back into the edit buffer";
        EXPECT_EQ (countReports ("Load all patches OK."), 1);
        // Listed once for the answer taken; a lost one lists nothing.
        EXPECT_EQ (countReports ("Change patch OK."), answer == Answer::lost ? 0 : 1) << reports().joinIntoString (" | ");

        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        synth.clearFaults();
    }
}

TEST_F (ChangesDuringALoad, ARequestAlreadyOutAfterTheChangeIsNotAskedForAgain)
{
    synth.macro[21] = 17;
    synth.macro[22] = 100; // box 1's maximum, above what is typed
    connectLoadedAndQuiet();

    // Two requests before the change: the first repeated after its time-out.
    synth.holdReplies (true);
    handle (MSG_LOAD_MACRO);
    fire (TIMER_MACRO);
    ASSERT_EQ (synth.countReceived (Request::macro), 2);
    change (Answer::onItsWay, [this] { macroPage().getBox (1).getMinimumLabel().setText ("33", juce::sendNotificationSync); });

    // The first old answer asks once more; the second waits for that one.
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());
    EXPECT_EQ (synth.countReceived (Request::macro), 3);
    EXPECT_EQ (macroPage().getValue (21), 33);
    EXPECT_EQ (countReports ("Load MACRO OK."), 1);
}
} // namespace
