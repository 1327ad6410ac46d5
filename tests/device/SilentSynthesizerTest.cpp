// A synthesizer switched off behind ports that stay open: the load-all runs,
// waits out its repeats, gives up and runs again a second later, on and on.
// None of it takes the editor away: as long as the device has said nothing
// since its ports opened, a patch file and "Save Patch" into the editor only
// are taken, in the middle of a load-all too. Once the device speaks, its
// load holds them back again, and what it brings replaces what was done
// meanwhile.

#include "device/RequestsOutFixture.h"

#include "support/PatchFileBytes.h"

namespace
{
using namespace tolvek::test;

class SilentSynthesizer : public RequestsOut
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    juce::File singlePatchFile (int seed)
    {
        const auto bytes = patchRecord (0, 0, patchWith (seed, "File " + juce::String (seed)));
        return files.write ("single" + juce::String (seed) + ".syx", bytes.data(), bytes.size());
    }

    juce::String editorSlotName (int bank, int number) { return patchNameFromValues (editorSlot (bank * 128 + number)).trimEnd(); }

    /** "Save Patch" into the slot, to the editor only, under the name. */
    void savePatchIntoTheEditor (int bank, int number, const juce::String& name)
    {
        handle (MSG_SAVE_PATCH_DIALOG);
        editor->getFileDialog().getNameLabel().setText (name, juce::dontSendNotification);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 2, bank << 8 | number);
    }

    /** Lets the hand clock move on to `ms` after the ports opened. */
    void letTimePassTo (int64_t ms) { letTimePass ((int) (ms - (editor->getDeviceLink().getHandClock() - portsOpenedAt))); }

    int64_t portsOpenedAt = 0;
};

TEST_F (SilentSynthesizer, TheEditorsOwnWorkIsTakenWhileTheDeviceHasSaidNothing)
{
    synth.switchOff();
    fire (TIMER_CONNECT_POLL);
    ASSERT_EQ (editor->getPortState(), 3);
    portsOpenedAt = editor->getDeviceLink().getHandClock();

    int seed = 40, givenUp = 0;
    for (const int at : { 5000, 15000, 40000 })
    {
        SCOPED_TRACE (juce::String (at) + " ms after the ports opened");
        letTimePassTo (at);
        ASSERT_TRUE (access->loadAllActive()) << "no load-all runs then";
        givenUp += countReports ("Load all fail!");
        clearTheMonitor();

        loadFile (singlePatchFile (seed), 2, 1, at / 1000);
        EXPECT_EQ (editorSlotName (1, at / 1000), "File " + juce::String (seed));
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "File " + juce::String (seed)) << "not on the pages";

        savePatchIntoTheEditor (2, at / 1000, "Kept " + juce::String (seed));
        EXPECT_EQ (editorSlotName (2, at / 1000), "Kept " + juce::String (seed));
        EXPECT_EQ (editorSlot (256 + at / 1000)[P_GLIDE_TIME], editorSlot (128 + at / 1000)[P_GLIDE_TIME]);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        ++seed;
    }
    EXPECT_EQ (givenUp, 1) << "the load-all did not give up once, and run again";

    // The synthesizer answers again: from its first word the load holds the
    // editor's work back, and its load (the one running, or the
    // reconnection's) brings the device's content over what was done.
    switchTheDeviceOn();
    ASSERT_TRUE (access->loadAllActive() || editor->getDeviceLink().isReconnectionDue());
    if (access->loadAllActive())
    {
        clearTheMonitor();
        loadFile (singlePatchFile (60), 2, 1, 60);
        EXPECT_EQ (reports().joinIntoString (" | "), "Load file fail! A load is running.");
        EXPECT_TRUE (choosingIsOff());
    }
    clearTheMonitor();
    for (int i = 0; i < 400 && countReports ("Change patch OK.") == 0; ++i)
        ASSERT_TRUE (fireNextDue());
    EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_EQ (countReports ("Load all fail!"), 0) << reports().joinIntoString (" | ");
    EXPECT_TRUE (storeHoldsTheDevicesPatches());
    expectTheDevicesCurrentPatchShown();
    EXPECT_FALSE (choosingIsOff());
}
} // namespace
