// The requests a load has out at the device, as the editor accounts for
// them: a repeat whose answer is still on its way when its step has ended,
// requests a device switched off never answered, an answer spoiled, the
// current patch the load-all asks for last. Once things settle, the pages
// show what the device holds, a change the device took is on both, and no
// load lists a failure that did not happen or an answer it did not take.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "library/patchSelector.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/macros/MacroSetup.h"
#include "pages/macros/tabMacro.h"

namespace
{
using namespace tolvek::test;

class RequestsOut : public DeviceLinkTest
{
protected:
    using Fault = VirtualSynth::Fault;

    ScratchFolder files;

    /** Each case on an editor and a device of its own: what one case left
        out must not answer into the next. */
    void startAfresh()
    {
        DeviceLinkTest::TearDown();
        synth = VirtualSynth();
        DeviceLinkTest::SetUp();
    }

    tabMacro& macroPage() { return editor->getMacroPage(); }
    tabGlobal& expertPage() { return editor->getExpertPage(); }
    juce::Slider& noiseFloor() { return expertpage::child<juce::Slider> (expertPage(), "noiseFloorSlider"); }

    /** Box 1's minimum is macro value 21; its maximum is set high above. */
    void typeBox1Minimum (int value)
    {
        macroPage().getBox (1).getMinimumLabel().setText (juce::String (value), juce::sendNotificationSync);
        pump();
    }

    void setNoiseFloor (int value)
    {
        noiseFloor().setValue (value, juce::sendNotificationSync);
        pump();
    }

    /** The device holds other values than the tests change them to. */
    void giveTheDeviceOldValues()
    {
        synth.macro[21] = 17;
        synth.macro[22] = 100;
        synth.hardwareValues[2] = { 0, 5 };
        synth.patches[0][0][P_GLIDE_TIME] = 3;
    }

    void handle (int code)
    {
        editor->handleMessage (CCustomMessage (code));
        pump();
    }

    /** A page's button that opens a chooser, answered with the file. */
    void runChooser (int code, const juce::File& answer)
    {
        dialogs.fileAnswers.push_back (answer);
        editor->postMessage (new CCustomMessage (code));
        pump();
    }

    /** Starts the page's load (its message), or the load-all sequence (0),
        with the device's answers held, and lets them out one at a time
        until (kind, arg) has been asked for: its answer is the first held. */
    void holdFrom (int load, Request kind, int arg)
    {
        synth.holdReplies (true);
        if (load != 0)
            editor->handleMessage (CCustomMessage (load));
        else
            editor->timerCallback (TIMER_LOAD_ALL_START);
        int ahead = 0;
        for (int i = 0; i < 5000 && askedFor (kind, arg) == 0; ++i)
        {
            synth.releaseHeld (1);
            ahead = synth.heldCount();
            drainMessages (1);
        }
        ASSERT_EQ (askedFor (kind, arg), 1) << "the load never asked for the answer";
        // What the device answered before it was asked (the serial number
        // after the version) goes out first.
        synth.releaseHeld (ahead);
        pump();
    }

    /** The rows listed that are among the texts, in their order. */
    juce::StringArray rowsAmong (const juce::StringArray& texts)
    {
        juce::StringArray rows;
        for (const auto& row : reports())
            if (texts.contains (row))
                rows.add (row);
        return rows;
    }

    void clearTheMonitor() { editor->getMonitor().clearEvents(); }

    /** The device, switched on again, is heard from before anything is due. */
    void switchTheDeviceOn()
    {
        synth.switchOn();
        synth.sendKeepAlive();
        pump();
    }

    /** Lets time pass until the watchdog has reconnected and the load-all
        it started has ended. */
    void runTheNextLoadAll()
    {
        const int started = countReports ("Load all start ...");
        for (int i = 0; i < 400; ++i)
        {
            if (countReports ("Load all start ...") > started && ! editor->isTimerRunning (TIMER_LOAD_ALL_START) && loadEnded())
                return;
            if (! fireNextDue())
                return;
        }
    }

    /** The load-all sequence, started and run to its end. */
    void loadAll()
    {
        editor->timerCallback (TIMER_LOAD_ALL_START);
        pump();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
    }

    /** Three load-alls more, each asking for every block once and listing
        no failure, the pages showing what the device holds: nothing lost or
        answered before costs them a request. */
    void expectThreePlainLoadAlls()
    {
        for (int round = 1; round <= 3; ++round)
        {
            SCOPED_TRACE ("load-all " + std::to_string (round) + " after");
            synth.clearReceived();
            clearTheMonitor();
            ASSERT_NO_FATAL_FAILURE (loadAll());
            for (const char* request : { "version", "macro", "global", "midicc", "hw 0", "hw 1", "hw 2", "hw 3", "hw 4", "hw 5", "current" })
                EXPECT_EQ (countLog (request), 1) << request;
            for (const char* row : { "Load MACRO OK.", "Load Global data OK.", "Load MIDI CC OK.", "Load HARDWARE OK.",
                                     "Load all patches OK.", "Change patch OK." })
                EXPECT_EQ (countReports (row), 1) << row;
            EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
            EXPECT_EQ (macroPage().getValue (21), synth.macro[21]);
            EXPECT_EQ (expertPage().getHardwareValue (2, 0), synth.hardwareValues[2][1]);
        }
    }

    /** The edit buffer, the patch selector and the device agree on the patch
        the device plays: its slot, its values and its name. */
    void expectTheDevicesCurrentPatchShown()
    {
        EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), synth.currentBank);
        EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), synth.currentNumber);
        const auto& buffer = access->editBuffer();
        int differing = 0;
        for (int k = 0; k < VirtualSynth::patchBytes; ++k)
            if (buffer[(size_t) k] != synth.editBuffer[(size_t) k])
                ++differing;
        EXPECT_EQ (differing, 0) << "edit buffer: glide " << buffer[P_GLIDE_TIME] << ", name " << nameIn (buffer)
                                 << "; device: glide " << (int) synth.editBuffer[P_GLIDE_TIME] << ", name "
                                 << nameIn (synth.editBuffer);
    }

    template <typename Buffer>
    static std::string nameIn (const Buffer& buffer)
    {
        std::string name;
        for (int k = P_NAME_0; k <= P_NAME_9; ++k)
            name += (char) buffer[(size_t) k];
        return name;
    }

    /** How the answer to the load-all's current-patch request comes, the
        knob having been turned after it was asked for. */
    enum class PatchAnswer
    {
        onItsWay,   // sent before the knob's value arrived, handed over after it
        inTheQueue, // in the editor's message queue already while the knob turns
        repeated,   // on its way, and sent twice
        late,       // a while after, before the next thing the device sends
        lost,       // never
    };

    static const char* patchAnswerName (PatchAnswer answer)
    {
        switch (answer)
        {
            case PatchAnswer::onItsWay: return "answer on its way";
            case PatchAnswer::inTheQueue: return "answer in the queue";
            case PatchAnswer::repeated: return "answer repeated";
            case PatchAnswer::late: return "answer late";
            case PatchAnswer::lost: return "answer lost";
        }
        return "";
    }

    static constexpr PatchAnswer allPatchAnswers[] = { PatchAnswer::onItsWay, PatchAnswer::inTheQueue, PatchAnswer::repeated,
                                                       PatchAnswer::late, PatchAnswer::lost };

    /** The load-all runs up to its last request, the current patch; the
        change is made while that is out, and the answer comes as it says. */
    void changeWhileTheCurrentPatchIsAwaited (PatchAnswer answer, const std::function<void()>& make)
    {
        if (answer == PatchAnswer::repeated)
            synth.injectFault (Request::currentPatch, -1, Fault::repeated);
        else if (answer == PatchAnswer::late)
            synth.injectFault (Request::currentPatch, -1, Fault::late);
        else if (answer == PatchAnswer::lost)
            synth.injectFault (Request::currentPatch, -1, Fault::silent);
        holdFrom (0, Request::currentPatch, 0);
        if (answer == PatchAnswer::inTheQueue)
        {
            synth.holdReplies (false);
            synth.releaseHeld();
        }
        make();
        pump();

        synth.holdReplies (false);
        if (answer == PatchAnswer::onItsWay || answer == PatchAnswer::repeated)
            synth.releaseHeld();
        pump();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        // The late answer goes out before what the device sends next.
        if (answer == PatchAnswer::late)
        {
            synth.sendKeepAlive();
            pump();
        }
        EXPECT_FALSE (synth.hasFaultsLeft()) << "the fault fell on no answer";
        synth.clearFaults();
    }

    void turnTheGlideKnob (int value) { editor->postMessage (new CCustomMessage (MSG_PATCH_PARAM, P_GLIDE_TIME, value)); }
};

//==============================================================================
/** A value changed on "MACRO" or "EXPERT MODE", by its control or a settings
    file, and the load and request whose answer carries it. */
struct RepeatedBlock
{
    const char* name;
    int load; // the page's own load
    VirtualSynth::Request kind;
    int arg; // the request that carries the value: the hardware values are the last of their load
    int timerId;
    const char* failRow; // listed when the step's time-out asks again
    const char* okRow;
    std::function<void()> prepare; // before the load, with the page showing the device
    std::function<void()> change;
    std::function<int()> shown, held;
    int value;
};

class RequestsOutRepeats : public RequestsOut
{
protected:
    juce::File expertFile;

    std::vector<RepeatedBlock> blocks()
    {
        const auto macroShown = [this] { return macroPage().getValue (21); };
        const auto macroHeld = [this] { return synth.macro[21]; };
        const auto noiseShown = [this] { return expertPage().getHardwareValue (2, 0); };
        const auto noiseHeld = [this] { return synth.hardwareValues[2][1]; };
        return {
            { "MACRO: 33 typed into box 1's Min", MSG_LOAD_MACRO, Request::macro, 0, TIMER_MACRO, "Load MACRO fail",
              "Load MACRO OK.", nullptr, [this] { typeBox1Minimum (33); }, macroShown, macroHeld, 33 },
            { "EXPERT MODE: the noise floor set to 40", MSG_LOAD_HARDWARE, Request::hardware, 5, TIMER_HARDWARE,
              "Load HARDWARE fail!", "Load HARDWARE OK.", nullptr, [this] { setNoiseFloor (40); }, noiseShown, noiseHeld, 40 },
            { "EXPERT MODE: a settings file with the noise floor at 40", MSG_LOAD_HARDWARE, Request::hardware, 5,
              TIMER_HARDWARE, "Load HARDWARE fail!", "Load HARDWARE OK.",
              [this] {
                  // The file holds what the device holds, but for the noise floor.
                  const int before = expertPage().getHardwareValue (2, 0);
                  expertPage().setHardwareValue (2, 0, 40);
                  expertFile = files.folder.getChildFile ("expert.syx");
                  runChooser (MSG_SAVE_EXPERT_FILE, expertFile);
                  expertPage().setHardwareValue (2, 0, before);
                  ASSERT_TRUE (expertFile.existsAsFile());
                  synth.clearReceived();
              },
              [this] { runChooser (MSG_OPEN_EXPERT_FILE, expertFile); }, noiseShown, noiseHeld, 40 },
        };
    }
};

TEST_F (RequestsOutRepeats, ARepeatStillOnItsWayWhenItsStepEndedBringsNoOldValueBack)
{
    for (const auto& c : blocks())
        for (bool loadAll : { false, true })
        {
            SCOPED_TRACE (std::string (c.name) + (loadAll ? ", during the load-all" : ", during the page's load"));
            startAfresh();
            giveTheDeviceOldValues();
            connectLoadedAndQuiet();
            if (c.prepare)
                c.prepare();
            ASSERT_NE (c.shown(), c.value);

            // The device is slow: the step's time-out asks again before the
            // first answer comes; both answers are on their way.
            holdFrom (loadAll ? 0 : c.load, c.kind, c.arg);
            fire (c.timerId);
            ASSERT_EQ (askedFor (c.kind, c.arg), 2);

            // The first answer ends the step.
            synth.releaseHeldAnswer();
            pump();
            EXPECT_EQ (rowsAmong ({ c.failRow, c.okRow }).joinIntoString (" | "), juce::String (c.failRow) + " | " + c.okRow)
                << "the step's time-out, then the answer that ended it";

            c.change();
            EXPECT_EQ (c.held(), c.value) << "the change never reached the device";

            // The repeat's answer, from before the change, comes after it.
            synth.releaseHeldAnswer();
            pump();
            synth.holdReplies (false);
            synth.releaseHeld();
            pump();
            runLoadToItsEnd (300);
            ASSERT_TRUE (loadEnded());

            EXPECT_EQ (c.shown(), c.value) << "the repeat's old answer came back onto the page";
            EXPECT_EQ (c.held(), c.value);
            EXPECT_EQ (countReports (c.okRow), 1) << reports().joinIntoString (" | ");
            if (loadAll)
            {
                EXPECT_EQ (countReports ("Load all patches OK."), 1);
                EXPECT_EQ (countReports ("Load all fail!"), 0);
            }
            expectThreePlainLoadAlls();
        }
}

TEST_F (RequestsOut, LoadPressedAgainBeforeTheOldRepeatsAnswerCameShowsTheNewAnswerOnce)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();

    holdFrom (MSG_LOAD_MACRO, Request::macro, 0);
    fire (TIMER_MACRO);
    synth.releaseHeldAnswer(); // the first answer, late: the step ends
    pump();
    ASSERT_EQ (countReports ("Load MACRO OK."), 1);
    typeBox1Minimum (33);
    ASSERT_EQ (synth.macro[21], 33);

    // "Load from Tolvek" again; the repeat's old answer comes first.
    clearTheMonitor();
    macroPage().getLoadFromDeviceButton().triggerClick();
    pump();
    ASSERT_EQ (synth.countReceived (Request::macro), 3) << "the new load asked";
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());

    EXPECT_EQ (macroPage().getValue (21), 33) << "the repeat's old answer was taken for the new load's";
    EXPECT_EQ (synth.macro[21], 33);
    EXPECT_EQ (countReports ("Load MACRO OK."), 1);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
}

TEST_F (RequestsOut, AChangeAsksADeviceThatKeptAnotherValueAfresh)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();

    holdFrom (MSG_LOAD_MACRO, Request::macro, 0);
    typeBox1Minimum (33);
    synth.macro[21] = 20; // the device takes the change its own way
    // The old answer, then two that keep 20: each is asked for again.
    for (int i = 0; i < 3; ++i)
    {
        synth.releaseHeldAnswer();
        pump();
    }
    ASSERT_EQ (synth.countReceived (Request::macro), 4);
    const auto keptAnswer = VirtualSynth::macroDump (synth.macro);

    // A new change, which the device takes: the answer still held was asked
    // for before it, and a copy of it comes late, after the next request.
    typeBox1Minimum (40);
    ASSERT_EQ (synth.macro[21], 40);
    synth.releaseHeldAnswer();
    pump();
    ASSERT_EQ (synth.countReceived (Request::macro), 5);
    synth.sendAheadOfHeld (keptAnswer);
    pump();
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());

    EXPECT_EQ (macroPage().getValue (21), 40) << "the device's old value had the last word over the new change";
    EXPECT_EQ (synth.macro[21], 40);
    EXPECT_EQ (countReports ("Load MACRO OK."), 1);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    expectThreePlainLoadAlls();
}

//==============================================================================
TEST_F (RequestsOut, ALoadAllOnceTheDeviceIsBackSucceedsAndShowsWhatTheDeviceHolds)
{
    struct Case
    {
        const char* name;
        bool changedWhileOff;
        int macroAsksAtMost;
    };
    for (const auto& c : { Case { "box 1's Min typed while the device was off", true, 3 },
                           Case { "box 1's Min typed once the device was back", false, 1 } })
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();

        // Switched off: the watchdog reconnects and each load-all gives up
        // at the MACRO step.
        synth.switchOff();
        bool changed = false;
        for (int i = 0; i < 1000 && countReports ("Load all fail!") < 3; ++i)
        {
            if (c.changedWhileOff && ! changed && access->macroPending())
            {
                typeBox1Minimum (33);
                changed = true;
            }
            if (! fireNextDue())
                break;
        }
        ASSERT_EQ (countReports ("Load all fail!"), 3);
        ASSERT_EQ (countReports ("Load version fail! Ignore"), 3) << "each gave up at the MACRO step";
        ASSERT_EQ (changed, c.changedWhileOff);

        synth.switchOn();
        if (! c.changedWhileOff)
        {
            typeBox1Minimum (33);
            ASSERT_EQ (synth.macro[21], 33);
        }
        synth.clearReceived();
        clearTheMonitor();
        runTheNextLoadAll();
        ASSERT_EQ (countReports ("Load all start ..."), 1);
        ASSERT_TRUE (loadEnded());

        EXPECT_EQ (countReports ("Load MACRO fail"), 0);
        EXPECT_EQ (countReports ("Load all fail!"), 0);
        EXPECT_EQ (countReports ("Load all patches OK."), 1);
        EXPECT_LE (synth.countReceived (Request::macro), c.macroAsksAtMost);
        EXPECT_EQ (synth.macro[21], c.changedWhileOff ? 17 : 33);
        EXPECT_EQ (macroPage().getValue (21), synth.macro[21]) << "the page and the device disagree";
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        expectThreePlainLoadAlls();
    }
}

/** The device goes off while the hardware load asks for the values, the
    noise floor is set to 40 (the device never takes it), and the load gives
    up. */
class RequestsOutHardwareGaveUp : public RequestsOut
{
protected:
    void hardwareLoadGivesUpWithTheNoiseFloorChanged()
    {
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();
        holdFrom (MSG_LOAD_HARDWARE, Request::hardware, 5);
        synth.switchOff();
        setNoiseFloor (40);
        for (int i = 0; i < 20 && ! loadEnded(); ++i)
            fire (TIMER_HARDWARE);
        ASSERT_TRUE (loadEnded());
        ASSERT_EQ (countReports ("Load HARDWARE fail!"), 6);
        ASSERT_EQ (synth.hardwareValues[2][1], 5);
        synth.holdReplies (false);
    }
};

TEST_F (RequestsOutHardwareGaveUp, TheNextLoadOfADeviceKeepingAnotherValueEndsWithoutATimeOut)
{
    ASSERT_NO_FATAL_FAILURE (hardwareLoadGivesUpWithTheNoiseFloorChanged());
    switchTheDeviceOn();
    synth.hardwareValues[2] = { 0, 7 }; // neither the old value nor the change

    synth.clearReceived();
    clearTheMonitor();
    handle (MSG_LOAD_HARDWARE);
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());

    EXPECT_EQ (countReports ("Load HARDWARE OK."), 1);
    EXPECT_EQ (countReports ("Load HARDWARE fail!"), 0) << "a time-out";
    EXPECT_LE (countLog ("hw 5"), 3);
    EXPECT_EQ (expertPage().getHardwareValue (2, 0), synth.hardwareValues[2][1]) << "the page and the device disagree";
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    expectThreePlainLoadAlls();
}

TEST_F (RequestsOut, ADeviceThatKeepsAnotherValueHasTheLastWordAfterAFewAsks)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();
    holdFrom (MSG_LOAD_HARDWARE, Request::hardware, 5);
    setNoiseFloor (40);
    synth.hardwareValues[2] = { 0, 7 }; // the device takes the change its own way

    // One answer at a time, however often the load asks: a device that
    // never has the last word keeps the load asking.
    for (int i = 0; i < 20 && ! loadEnded() && synth.heldCount() > 0; ++i)
    {
        synth.releaseHeldAnswer();
        pump();
    }
    ASSERT_TRUE (loadEnded()) << "the load still asks after " << countLog ("hw 5") << " requests";

    EXPECT_EQ (countLog ("hw 5"), 1 + OvertakenAnswers::asksBeforeTheDeviceWins) << "the old answer, then the asks";
    EXPECT_EQ (expertPage().getHardwareValue (2, 0), 7) << "the page and the device disagree";
    EXPECT_EQ (countReports ("Load HARDWARE OK."), 1);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    synth.holdReplies (false);
    expectThreePlainLoadAlls();
}

TEST_F (RequestsOutHardwareGaveUp, AValueTurnedOnTheDeviceLongAfterIsShownAndALaterChangeStays)
{
    ASSERT_NO_FATAL_FAILURE (hardwareLoadGivesUpWithTheNoiseFloorChanged());
    switchTheDeviceOn();
    letTimePass (21000); // every request the load sent is past its patience
    ASSERT_TRUE (loadEnded());

    // Turned on the synthesizer, which sends the value unasked.
    synth.hardwareValues[2] = { 0, 45 };
    synth.sendUnasked (VirtualSynth::hardwareValue (2, 0, 45));
    pump();
    EXPECT_EQ (expertPage().getHardwareValue (2, 0), 45) << "the value the device sent was held back";

    setNoiseFloor (50);
    ASSERT_EQ (synth.hardwareValues[2][1], 50);
    clearTheMonitor();
    handle (MSG_LOAD_HARDWARE);
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());
    EXPECT_EQ (expertPage().getHardwareValue (2, 0), 50);
    EXPECT_EQ (synth.hardwareValues[2][1], 50);
    EXPECT_EQ (countReports ("Load HARDWARE OK."), 1);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
}

TEST_F (RequestsOut, AChangeKeptForARequestThatEndedSpoiledCostsNoLaterLoad)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();

    // The page's load asks; box 1's Min is typed; the answer, from before,
    // comes with a bad checksum.
    synth.injectFault (Request::macro, -1, Fault::corruptChecksum);
    holdFrom (MSG_LOAD_MACRO, Request::macro, 0);
    typeBox1Minimum (33);
    ASSERT_EQ (synth.macro[21], 33);
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());

    // A change with nothing out, then a load.
    typeBox1Minimum (40);
    ASSERT_EQ (synth.macro[21], 40);
    synth.clearReceived();
    clearTheMonitor();
    handle (MSG_LOAD_MACRO);
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());

    EXPECT_EQ (synth.countReceived (Request::macro), 1) << "the load asked again for the answer it had";
    EXPECT_EQ (macroPage().getValue (21), 40);
    EXPECT_EQ (countReports ("Load MACRO OK."), 1);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
}

//==============================================================================
TEST_F (RequestsOut, APatchPickedOnTheDeviceLongAfterALostCurrentPatchIsShownWithoutAsking)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();
    ASSERT_NE (synth.patches[2][10][P_GLIDE_TIME], 108);

    changeWhileTheCurrentPatchIsAwaited (PatchAnswer::lost, [this] { turnTheGlideKnob (108); });
    ASSERT_EQ (synth.editBuffer[P_GLIDE_TIME], 108);
    letTimePass (20000);

    synth.clearReceived();
    clearTheMonitor();
    synth.choosePatchOnDevice (2, 10);
    pump();
    runLoadToItsEnd();

    EXPECT_EQ (synth.countReceived (Request::currentPatch), 0) << "the chosen patch was asked for";
    EXPECT_EQ (countReports ("Change patch OK."), 1);
    expectTheDevicesCurrentPatchShown();
}

TEST_F (RequestsOut, EveryLoadAllAfterAKnobTurnedWhileItsCurrentPatchWasAwaitedShowsTheDevicesPatchOnce)
{
    for (auto answer : allPatchAnswers)
    {
        SCOPED_TRACE (patchAnswerName (answer));
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();

        changeWhileTheCurrentPatchIsAwaited (answer, [this] { turnTheGlideKnob (108); });
        ASSERT_EQ (synth.editBuffer[P_GLIDE_TIME], 108) << "the knob's value never reached the device";

        // Two load-alls with the same current patch, then one after another
        // patch was picked on the device.
        for (int round = 1; round <= 3; ++round)
        {
            SCOPED_TRACE ("load-all " + std::to_string (round));
            if (round == 3)
            {
                synth.choosePatchOnDevice (2, 10);
                pump();
            }
            clearTheMonitor();
            ASSERT_NO_FATAL_FAILURE (loadAll());
            EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
            EXPECT_EQ (countReports ("Load all patches OK."), 1);
            expectTheDevicesCurrentPatchShown();
        }
    }
}

TEST_F (RequestsOut, APatchRenamedWhileTheCurrentPatchIsAwaitedKeepsItsNewName)
{
    for (auto answer : allPatchAnswers)
    {
        SCOPED_TRACE (patchAnswerName (answer));
        startAfresh();
        connectLoadedAndQuiet();

        changeWhileTheCurrentPatchIsAwaited (answer, [this] {
            editor->getPatchSelector().setCurrentName ("Renamed");
            editor->handleMessage (CCustomMessage (MSG_PATCH_RENAMED));
        });
        ASSERT_EQ (synth.countReceived (Request::patchName), 1);
        EXPECT_EQ (nameIn (synth.editBuffer), "Renamed   ") << "the device never took the name";
        EXPECT_EQ (nameIn (access->editBuffer()), "Renamed   ") << "the old name came back into the edit buffer";

        // And the next load-all shows it from the device.
        clearTheMonitor();
        ASSERT_NO_FATAL_FAILURE (loadAll());
        EXPECT_EQ (countReports ("Change patch OK."), 1);
        expectTheDevicesCurrentPatchShown();
        EXPECT_EQ (nameIn (access->editBuffer()), "Renamed   ");
    }
}
} // namespace
