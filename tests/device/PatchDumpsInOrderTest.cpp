// The device's patch dumps while other requests are out: the answer to the
// load-all's current-patch request beside a patch load the user starts, a
// patch picked on the synthesizer while a MACRO load or a repeated
// current-patch request waits, and the hardware dump the device sends
// unasked. Each dump is taken for the request it answers, in the order the
// requests went out, and nothing the device sends unasked makes a request
// count as lost; once no request of some values is out, nothing is kept for
// them and what the device sends is shown at once.

#include "device/RequestsOutFixture.h"

namespace
{
using namespace tolvek::test;

class PatchDumpsInOrder : public RequestsOut
{
protected:
    /** The load-all runs to its current-patch request, and the glide knob
        turns while it is out; `meanwhile` runs before the answer from
        before the knob comes. That answer has the current patch asked for
        again, and the device gets to that request only when the test says
        so (answerTheCurrentPatchNow): whatever the device does before is
        in the answer. */
    void askTheCurrentPatchAgainAfterTheKnob (const std::function<void()>& meanwhile)
    {
        holdFrom (0, Request::currentPatch, 0);
        turnTheGlideKnob (108);
        pump();
        ASSERT_EQ (synth.editBuffer[P_GLIDE_TIME], 108) << "the knob's value never reached the device";
        if (meanwhile)
            meanwhile();

        synth.staySilent (Request::currentPatch, 1);
        ASSERT_EQ (synth.releaseHeldAnswer(), 1);
        pump();
        ASSERT_EQ (askedFor (Request::currentPatch, 0), 2) << "the answer from before the knob was taken";
    }

    /** The device answers the current-patch request asked for again: with
        the patch it plays now, ahead of what it holds for later requests. */
    void answerTheCurrentPatchNow()
    {
        synth.sendAheadOfHeld (VirtualSynth::patchDump (synth.editBuffer));
        pump();
    }

    /** Another patch is picked on the synthesizer before it gets to the
        requests whose answers it holds: the dump goes out ahead of them. */
    void pickOnTheDeviceAheadOfHeld (int bank, int number)
    {
        synth.currentBank = bank;
        synth.currentNumber = number;
        synth.editBuffer = synth.patches[(size_t) bank][(size_t) number];
        synth.sendAheadOfHeld (VirtualSynth::patchDump (synth.editBuffer));
        pump();
    }


    /** How many of the slots from `first` on differ from the device's. */
    int slotsDifferingFromTheDevice (int first, int count)
    {
        const auto& store = editor->getPatchStore();
        int differing = 0;
        for (int slot = first; slot < first + count; ++slot)
            for (int k = 0; k < VirtualSynth::patchBytes; ++k)
                if (store[(size_t) (slot * VirtualSynth::patchBytes + k)] != synth.patchInSlot (slot)[(size_t) k])
                {
                    ++differing;
                    break;
                }
        return differing;
    }

    int storedGlide (int slot) { return editor->getPatchStore()[(size_t) (slot * VirtualSynth::patchBytes + P_GLIDE_TIME)]; }
};

//==============================================================================
TEST_F (PatchDumpsInOrder, APatchLoadStartedWhileTheCurrentPatchIsAwaitedTakesEachDumpForItsOwnRequest)
{
    struct LoadScope
    {
        const char* name;
        int scope;
        int slots; // from slot 0/0
        const char* loadRow;
    };
    for (const auto& c : { LoadScope { "the selector's patch 0/0", 0, 1, "Load patch OK." },
                           LoadScope { "its bank", 1, 128, "Load bank patches OK." },
                           LoadScope { "all patches", 2, 512, "Load all patches OK." } })
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        giveTheDeviceOldValues(); // slot 0/0 holds glide 3
        connectLoadedAndQuiet();  // 0/0 is the current patch
        synth.editBuffer[P_GLIDE_TIME] = 99; // turned on the synthesizer, not saved

        // The load-all's last request, the current patch, is out when the
        // user starts the load; the slot's request follows it.
        holdFrom (0, Request::currentPatch, 0);
        clearTheMonitor();
        synth.clearReceived();
        ASSERT_NO_FATAL_FAILURE (loadPatchesFromTheDialog (c.scope));
        ASSERT_EQ (askedFor (Request::patch, 0), 1) << "the load never asked for slot 0/0";
        ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());

        EXPECT_EQ (slotsDifferingFromTheDevice (0, c.slots), 0) << "slot 0/0 holds glide " << storedGlide (0);
        EXPECT_EQ (storedGlide (0), 3) << "the current patch was taken for the slot's answer";
        EXPECT_EQ (rowsAmong ({ "Change patch OK.", c.loadRow }).joinIntoString (" | "),
                   juce::String ("Change patch OK. | ") + c.loadRow);
        // A single patch loaded becomes the one edited, and goes to the device.
        if (c.scope == 0)
        {
            EXPECT_EQ (synth.editBuffer[P_GLIDE_TIME], 3) << "the loaded patch never went to the device";
        }
        expectTheDevicesCurrentPatchShown();
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        expectThreePlainLoadAlls();
        expectTheDevicesCurrentPatchShown();
    }
}

//==============================================================================
TEST_F (PatchDumpsInOrder, APatchPickedOnTheDeviceBeforeItAnswersAMacroLoadCostsThatLoadNothing)
{
    struct Pick
    {
        const char* name;
        bool picked;
    };
    for (const auto& c : { Pick { "nothing picked", false }, Pick { "2/10 picked before the device got to the macro request", true } })
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();

        // The MACRO page's load asks, and box 1's Min is typed, while the
        // load-all's current patch is awaited after the knob turned; its
        // repeat goes out after the macro request.
        ASSERT_NO_FATAL_FAILURE (askTheCurrentPatchAgainAfterTheKnob ([this] {
            clearTheMonitor();
            macroPage().getLoadFromDeviceButton().triggerClick();
            pump();
            ASSERT_EQ (askedFor (Request::macro, 0), 2) << "the page's load never asked";
            typeBox1Minimum (33);
            ASSERT_EQ (synth.macro[21], 33);
        }));

        if (c.picked)
            pickOnTheDeviceAheadOfHeld (2, 10);
        // The macro answer from before the typing, then the current patch.
        ASSERT_EQ (synth.releaseHeldAnswer(), 1);
        pump();
        answerTheCurrentPatchNow();
        ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());

        EXPECT_EQ (macroPage().getValue (21), 33) << "the old macro answer was shown";
        EXPECT_EQ (synth.macro[21], 33);
        EXPECT_EQ (countReports ("Load MACRO OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        EXPECT_LE (askedFor (Request::currentPatch, 0), 2) << "the load-all's request and the one after the knob";
        if (! c.picked)
        {
            EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        }
        expectTheDevicesCurrentPatchShown();
        expectThreePlainLoadAlls();
        expectTheDevicesCurrentPatchShown();
    }
}

TEST_F (PatchDumpsInOrder, APatchPickedWhileTheCurrentPatchIsAskedAgainIsShownWithoutAskingMore)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();
    ASSERT_NO_FATAL_FAILURE (askTheCurrentPatchAgainAfterTheKnob (nullptr));

    pickOnTheDeviceAheadOfHeld (2, 10);
    EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), 2) << "the picked patch is not shown";
    EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), 10);
    EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], synth.editBuffer[P_GLIDE_TIME]);

    answerTheCurrentPatchNow();
    ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
    EXPECT_EQ (askedFor (Request::currentPatch, 0), 2) << "the current patch was asked for again";
    expectTheDevicesCurrentPatchShown();
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    expectThreePlainLoadAlls();
    expectTheDevicesCurrentPatchShown();
}

TEST_F (PatchDumpsInOrder, AnUnaskedHardwareDumpFromBeforeATypedMacroValueIsNotShown)
{
    struct Arrival
    {
        const char* name;
        bool aheadOfTheAnswer;
    };
    for (const auto& c : { Arrival { "before the macro answer", true }, Arrival { "after the macro answer", false } })
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();
        const auto before = synth.macro;

        holdFrom (MSG_LOAD_MACRO, Request::macro, 0);
        clearTheMonitor();
        typeBox1Minimum (33);
        ASSERT_EQ (synth.macro[21], 33);

        const auto dump = VirtualSynth::hardwareDump (before);
        if (c.aheadOfTheAnswer)
        {
            synth.sendAheadOfHeld (dump);
            pump();
        }
        else
        {
            // The answer from before the typing asks again; the dump comes
            // while that request is out.
            synth.sendUnasked (dump);
            ASSERT_EQ (synth.releaseHeldAnswer(), 1);
            pump();
            ASSERT_EQ (askedFor (Request::macro, 0), 2);
            ASSERT_EQ (synth.releaseHeldAnswer(), 1);
            pump();
        }
        EXPECT_EQ (macroPage().getValue (21), 33) << "the dump's old value was shown";

        ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
        EXPECT_EQ (macroPage().getValue (21), 33);
        EXPECT_EQ (synth.macro[21], 33);
        EXPECT_EQ (countReports ("Load MACRO OK."), 1);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
}

//==============================================================================
TEST_F (PatchDumpsInOrder, APatchPickedOnTheDeviceOnceTheLoadEndedIsShownAtOnce)
{
    for (auto answer : allPatchAnswers)
    {
        if (answer == PatchAnswer::lost)
            continue;
        SCOPED_TRACE (patchAnswerName (answer));
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();
        ASSERT_NO_FATAL_FAILURE (turnTheGlideKnobWhileTheCurrentPatchIsAwaited (answer));

        // No time passes.
        synth.clearReceived();
        clearTheMonitor();
        synth.choosePatchOnDevice (2, 10);
        pump();

        EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (synth.countReceived (Request::currentPatch), 0) << "the picked patch was asked for";
        expectTheDevicesCurrentPatchShown();
    }
}

TEST_F (PatchDumpsInOrder, AMacroValueTypedWithNothingOutIsShownByTheNextLoadAskingOnce)
{
    giveTheDeviceOldValues();
    connectLoadedAndQuiet();

    // Typed while the page's load waits: the answer from before is asked
    // for again, and the next one applied.
    holdFrom (MSG_LOAD_MACRO, Request::macro, 0);
    typeBox1Minimum (33);
    ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
    ASSERT_EQ (askedFor (Request::macro, 0), 2);
    ASSERT_EQ (macroPage().getValue (21), 33);

    // A change with nothing out, then a load.
    expectAChangeWithNothingOutCostsTheNextMacroLoadNothing (40);
}
} // namespace
