// The requests a load has out at the device, as the editor accounts for
// them: a repeat whose answer is still on its way when its step has ended,
// requests a device switched off never answered, an answer spoiled, the
// current patch the load-all asks for last. Once things settle, the pages
// show what the device holds, a change the device took is on both, and no
// load lists a failure that did not happen or an answer it did not take.

#include "device/RequestsOutFixture.h"

namespace
{
using namespace tolvek::test;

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

        // Switched off: the watchdog reconnects, and the load-all gives up
        // at the MACRO step; then the editor waits for the device's word.
        synth.switchOff();
        bool changed = false;
        for (int i = 0; i < 1000 && countReports ("Load all waits for Tolvek to answer ...") == 0; ++i)
        {
            if (c.changedWhileOff && ! changed && access->macroPending())
            {
                typeBox1Minimum (33);
                changed = true;
            }
            if (! fireNextDue())
                break;
        }
        ASSERT_EQ (countReports ("Load all fail!"), 1);
        ASSERT_EQ (countReports ("Load version fail! Ignore"), 1) << "it gave up at the MACRO step";
        ASSERT_EQ (changed, c.changedWhileOff);

        synth.switchOn();
        if (! c.changedWhileOff)
        {
            typeBox1Minimum (33);
            ASSERT_EQ (synth.macro[21], 33);
        }
        synth.clearReceived();
        clearTheMonitor();
        synth.sendKeepAlive();
        pump();
        runTheNextLoadAll();
        ASSERT_EQ (countReports ("Load all start ..."), 1) << reports().joinIntoString (" | ");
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

    EXPECT_EQ (countLog ("hw 5"), 1 + RequestsOutAccount::asksBeforeTheDeviceWins) << "the old answer, then the asks";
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
    expectAChangeWithNothingOutCostsTheNextMacroLoadNothing (40);
}

//==============================================================================
TEST_F (RequestsOut, APatchPickedOnTheDeviceLongAfterALostCurrentPatchIsShownWithoutAsking)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();
    ASSERT_NE (synth.patches[2][10][P_GLIDE_TIME], 108);

    ASSERT_NO_FATAL_FAILURE (turnTheGlideKnobWhileTheCurrentPatchIsAwaited (PatchAnswer::lost));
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

        ASSERT_NO_FATAL_FAILURE (turnTheGlideKnobWhileTheCurrentPatchIsAwaited (answer));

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
