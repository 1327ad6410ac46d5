// A patch picked on the synthesizer that a change on the pages overtook is
// asked for again as the device's current patch. That request ends as every
// request does: it is timed and repeated, and a device that never answers it
// ends the pick's wait with a row. Nothing of the pick is stored or marked
// later: saved on the instrument and picked again, the slot is the device's.

#include "device/LoadedFromTheSynthFixture.h"

#include "device/PatchRecord.h"
#include "device/TimerIds.h"

#include <string>
#include <utility>

namespace
{
using namespace tolvek::test;

class OvertakenPickAnswer : public LoadedFromTheSynth
{
protected:
    static constexpr int bank = 1, number = 5; // B-006
    static constexpr int pickedGlide = 63, turnedGlide = 77;

    void SetUp() override
    {
        LoadedFromTheSynth::SetUp();
        auto& patch = synth.patches[(size_t) bank][(size_t) number];
        patch[P_GLIDE_TIME] = (uint8_t) pickedGlide;
        access->patchStore().set (patchStoreIndex (bank, number) + P_GLIDE_TIME, pickedGlide);
    }

    void settle() { pumpUntilQuiet (synth); }

    int glideShown() { return (int) access->boundSlider (P_GLIDE_TIME)->getValue(); }
    int editorsGlide() { return editor->getPatchStore()[patchStoreIndex (bank, number) + P_GLIDE_TIME]; }
    int devicesGlide() { return synth.patches[(size_t) bank][(size_t) number][P_GLIDE_TIME]; }

    /** B-006 is picked on the synthesizer; the glide knob turned right
        behind it (its report queued behind the pick's dump) when asked. */
    void pickAndTurn (bool turn)
    {
        synth.choosePatchOnDevice (bank, number);
        if (turn)
            access->boundSlider (P_GLIDE_TIME)->setValue (turnedGlide, juce::sendNotificationSync);
        settle();
    }

    /** The user saves the device's sound into B-006 on the instrument and
        picks B-006 again: the editor shows and holds what the device holds,
        with no mark. */
    void expectTheSavedPickShownAsTheDeviceHoldsIt (int glide)
    {
        editor->getMonitor().clearEvents();
        synth.savePatchOnDeviceInto (bank, number);
        settle();
        synth.choosePatchOnDevice (bank, number);
        settle();

        EXPECT_EQ (devicesGlide(), glide);
        EXPECT_EQ (editorsGlide(), devicesGlide()) << "the editor's B-006 is not the device's";
        EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], devicesGlide());
        EXPECT_EQ (glideShown(), devicesGlide());
        EXPECT_EQ (access->currentBank(), bank);
        EXPECT_EQ (access->currentProgram(), number);
        EXPECT_FALSE (access->patchModified()) << "marked modified with no change";
        EXPECT_FALSE (editor->getPatchSelector().isModified());
        EXPECT_EQ (countReports ("Change patch OK."), 1);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
};

TEST_F (OvertakenPickAnswer, TheSecondAnswerLostForGoodEndsThePicksWaitWithARowAndLeavesNothingBehind)
{
    synth.staySilent (Request::currentPatch); // every time
    pickAndTurn (true);
    ASSERT_EQ (countLog ("current"), 1) << "the pick a change overtook is not asked for again";

    letTimePass (30000);

    EXPECT_EQ (countLog ("current"), 1 + LoadSequence::maxRetries) << "the request is not repeated";
    EXPECT_EQ (countReports ("Load current patch fail! retry..."), LoadSequence::maxRetries);
    EXPECT_EQ (countReports ("Load current patch fail!"), 1) << "nothing says the pick's wait ended";
    EXPECT_FALSE (editor->isTimerRunning (TIMER_CURRENT_PATCH));
    EXPECT_EQ (editorsGlide(), pickedGlide);

    synth.clearFaults();
    expectTheSavedPickShownAsTheDeviceHoldsIt (turnedGlide);
}

// Once the wait has ended, a request left out is no longer waited for: a
// change on the pages and then a patch picked on the synthesizer is the
// device's own pick, shown as it comes, and nothing is asked again.
TEST_F (OvertakenPickAnswer, APickAfterTheWaitEndedIsTheDevicesOwn)
{
    synth.staySilent (Request::currentPatch);
    pickAndTurn (true);
    letTimePass (20000);
    ASSERT_EQ (countReports ("Load current patch fail!"), 1);
    synth.clearFaults();
    const int asked = countLog ("current");

    access->boundSlider (P_GLIDE_TIME)->setValue (90, juce::sendNotificationSync);
    settle();
    ASSERT_EQ (synth.editBuffer[P_GLIDE_TIME], 90);
    editor->getMonitor().clearEvents();
    synth.choosePatchOnDevice (0, 3);
    settle();

    EXPECT_EQ (countLog ("current"), asked) << "the pick was taken for the answer to a request given up";
    EXPECT_EQ (access->currentBank(), 0);
    EXPECT_EQ (access->currentProgram(), 3);
    EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], synth.patches[0][3][P_GLIDE_TIME]);
    EXPECT_EQ (editor->getPatchStore()[patchStoreIndex (0, 3) + P_GLIDE_TIME], synth.patches[0][3][P_GLIDE_TIME]);
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (countReports ("Change patch OK."), 1);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
}

// The controls: no change beside the pick, the second answer arriving, and
// the second answer lost once, then repeated and answered.
TEST_F (OvertakenPickAnswer, ThePickUnchangedOrItsSecondAnswerComingLeavesTheSlotTheDevices)
{
    struct Case
    {
        const char* name;
        bool turn;
        int answersLost;
        int glide;
    };
    const Case cases[] = { { "no change", false, 0, pickedGlide },
                           { "the second answer arriving", true, 0, turnedGlide },
                           { "the second answer lost once, then repeated and answered", true, 1, turnedGlide } };

    bool first = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (! std::exchange (first, false))
        {
            TearDown();
            synth.clearFaults();
            SetUp();
        }
        if (c.answersLost > 0)
            synth.staySilent (Request::currentPatch, c.answersLost);
        pickAndTurn (c.turn);
        letTimePass (30000);

        EXPECT_EQ (countLog ("current"), c.turn ? 1 + c.answersLost : 0);
        EXPECT_EQ (countReports ("Load current patch fail! retry..."), c.answersLost);
        EXPECT_EQ (glideShown(), c.glide);
        EXPECT_EQ (synth.editBuffer[P_GLIDE_TIME], c.glide);
        EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], c.glide);
        EXPECT_EQ (access->patchModified(), c.turn) << "the user's change is marked, and only it";
        EXPECT_EQ (editorsGlide(), pickedGlide) << "the slot keeps the patch as the device keeps it";
        EXPECT_FALSE (editor->isTimerRunning (TIMER_CURRENT_PATCH));

        expectTheSavedPickShownAsTheDeviceHoldsIt (c.glide);
    }
}
} // namespace
