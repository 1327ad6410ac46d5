// A synthesizer switched off behind ports that stay open (as behind a DIN
// interface): its load-all runs, waits out its repeats and gives up. The
// editor then loads it again only once it speaks, "Refresh" is pressed or
// its ports go away and come back; meanwhile no load holds the editor's own
// work back. A device that spoke in the load that gave up is connected
// again within its second, as before.

#include "device/RequestsOutFixture.h"

#include "common/MessageCodes.h"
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

    int loadAllStarts() { return countReports ("Load all start ...") + countReports ("Load all start 2.."); }

    /** The ports open to the switched-off synthesizer and its load-all runs
        until it gives up. */
    void openToTheSilentSynthAndLetItsLoadGiveUp()
    {
        synth.switchOff();
        fire (TIMER_CONNECT_POLL);
        ASSERT_EQ (editor->getPortState(), 3);
        for (int i = 0; i < 60 && countReports ("Load all fail!") == 0; ++i)
            letTimePass (1000);
        ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        ASSERT_EQ (countReports ("Load all waits for Tolvek to answer ..."), 1);
        ASSERT_FALSE (access->loadAllActive());
        clearTheMonitor();
    }

    /** A file and "Save Patch" into the editor only, and a choice: each is
        taken, with no failure row. */
    void expectTheEditorsOwnWorkTaken (int seed)
    {
        clearTheMonitor();
        loadFile (singlePatchFile (seed), 2, 1, seed);
        EXPECT_EQ (editorSlotName (1, seed), "File " + juce::String (seed));
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "File " + juce::String (seed));

        savePatchIntoTheEditor (2, seed, "Kept " + juce::String (seed));
        EXPECT_EQ (editorSlotName (2, seed), "Kept " + juce::String (seed));
        EXPECT_EQ (editorSlot (256 + seed)[P_GLIDE_TIME], editorSlot (128 + seed)[P_GLIDE_TIME]);

        select (1, seed);
        EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), 1) << "the choice was not taken";
        select (2, seed);
        EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), 2) << "the choice was not taken";
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "Kept " + juce::String (seed));
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
};

TEST_F (SilentSynthesizer, AfterItsLoadGivesUpNoLoadTakesTheEditorAwayUntilItSpeaks)
{
    openToTheSilentSynthAndLetItsLoadGiveUp();

    int passed = 0;
    for (const int seconds : { 5, 20, 45, 80 })
    {
        SCOPED_TRACE (juce::String (seconds) + " s after the give-up");
        letTimePass ((seconds - std::exchange (passed, seconds)) * 1000);
        EXPECT_FALSE (access->loadAllActive());
        EXPECT_EQ (loadAllStarts(), 0) << "a load-all ran again for a device that said nothing";
        EXPECT_EQ (countReports ("Device lost, try to connect again..."), 0);
        expectTheEditorsOwnWorkTaken (10 + seconds);
    }

    // Its first word starts the load at once, and what the load brings
    // replaces what was done meanwhile.
    clearTheMonitor();
    switchTheDeviceOn();
    EXPECT_EQ (loadAllStarts(), 1);
    for (int i = 0; i < 400 && countReports ("Change patch OK.") == 0; ++i)
        ASSERT_TRUE (fireNextDue());
    EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    EXPECT_TRUE (storeHoldsTheDevicesPatches());
    expectTheDevicesCurrentPatchShown();
}

TEST_F (SilentSynthesizer, RefreshOrItsPortsComingBackEndTheWaitWithoutAWordFromIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        { "\"Refresh\"", [this] {
             synth.switchOn();
             handle (MSG_REFRESH_PORTS, -1);
             fire (TIMER_PORT_SCAN);
             pump();
         } },
        { "the ports gone and back", [this] {
             synth.vanish();
             letTimePass (14000); // the watch for silence closes the ports; the poll finds none
             ASSERT_NE (editor->getPortState(), 3);
             synth.switchOn();
             synth.reappear();
             fire (TIMER_CONNECT_POLL);
         } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        synth.fillWithTestContent (4);
        openToTheSilentSynthAndLetItsLoadGiveUp();
        clearTheMonitor();

        c.end();
        EXPECT_EQ (loadAllStarts(), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (synth.countReceived (Request::version), 0) << "asked before the load's start";
        fire (TIMER_LOAD_ALL_START);
        EXPECT_EQ (synth.countReceived (Request::version), 1);
        runLoadToItsEnd (400);
        EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (storeHoldsTheDevicesPatches());
    }
}

// A device that answered its load-all and then fell silent is connected
// again within a second of that load's end; the load that finds it silent
// throughout is the one after which the editor waits.
TEST_F (SilentSynthesizer, ADeviceThatSpokeInTheLoadThatGaveUpIsConnectedAgainWithinItsSecond)
{
    fire (TIMER_CONNECT_POLL);
    ASSERT_EQ (editor->getPortState(), 3);
    synth.holdReplies (true);
    fire (TIMER_LOAD_ALL_START);
    synth.releaseHeld (1);
    pump();
    ASSERT_EQ (synth.countReceived (Request::macro), 1) << "the version was not answered";
    synth.switchOff();
    synth.holdReplies (false);

    for (int i = 0; i < 60 && countReports ("Load all fail!") == 0; ++i)
        letTimePass (1000);
    ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
    letTimePass (1500);
    EXPECT_EQ (loadAllStarts(), 2) << reports().joinIntoString (" | ");
    EXPECT_EQ (countReports ("Load all waits for Tolvek to answer ..."), 0);

    for (int i = 0; i < 60 && countReports ("Load all fail!") == 1; ++i)
        letTimePass (1000);
    ASSERT_EQ (countReports ("Load all fail!"), 2);
    EXPECT_EQ (countReports ("Load all waits for Tolvek to answer ..."), 1);
    clearTheMonitor();
    letTimePass (60000);
    EXPECT_EQ (loadAllStarts(), 0) << reports().joinIntoString (" | ");
}
} // namespace
