// Every save to the synthesizer that starts ends with its rows: an OK for
// each part the device took, or the part's failure with its reason. A save
// clicked in the second between a load-all's give-up and the reconnection
// it set up meets a device that stays silent: "Device lost" ends each part
// still out, before the next load starts, and an answer coming late, inside
// that load, lists nothing more.

#include "device/PagesOnTheSynthFixture.h"

#include <functional>

namespace
{
using namespace tolvek::test;

class SavesEndWithTheirRows : public PagesOnTheSynth
{
protected:
    struct Save
    {
        const char* name;
        std::function<void()> press;
        juce::StringArray parts; // the head of each part's row, in the order the parts go out
    };

    std::vector<Save> saves()
    {
        return {
            { "GLOBAL's Save to Tolvek", [this] { click (globalPageButton ("Save to Tolvek")); }, { "Dump MIDI CC", "Dump Global" } },
            { "EXPERT MODE's Save to Tolvek", [this] { click (expertPageButton ("saveToDeviceButton")); },
              { "Dump Touch curve", "Dump Touch curve", "Dump Touch curve", "Dump Touch curve", "Dump Touch curve",
                "Dump Hardware" } },
            // One category at a time: the first is out when the device is lost.
            { "the category manager's Save+Write", [this] { handle (MSG_SEND_CATEGORIES); }, { "Dump CATEGORY" } },
        };
    }

    static juce::StringArray rowsOf (const Save& save, const juce::String& ending)
    {
        juce::StringArray rows;
        for (const auto& head : save.parts)
            rows.add (head + ending);
        return rows;
    }

    /** The rows listed that end a part of a save: "Dump ... OK." or "Dump ... fail...". */
    juce::StringArray partRows()
    {
        juce::StringArray rows;
        for (const auto& row : reports())
            if (row.startsWith ("Dump "))
                rows.add (row);
        return rows;
    }

    /** The settings blocks and the categories loaded whole, then every
        request for A-019 lost: the load-all gives up there and the
        reconnection is due a second later. */
    void loadGivenUpInThePatchStep()
    {
        synth.fillWithTestContent (4);
        synth.choosePatchOnDevice (0, 0);
        synth.staySilentOn (Request::patch, 18, 6);
        connect();
        runLoadToItsEnd (300);
        ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        ASSERT_TRUE (editor->getDeviceLink().isReconnectionDue());
        ASSERT_EQ (editor->getTimerInterval (TIMER_WATCHDOG), 1000);
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    /** Where a row stands in the monitor; -1 when it is not there. */
    int rowIndex (const juce::String& row) { return reports().indexOf (row); }

    void startAfresh()
    {
        access.reset();
        editor.reset();
        drainMessages (2);
        synth = VirtualSynth();
        DeviceLinkTest::SetUp();
    }
};

//==============================================================================
// Clicked in the second after the give-up, the device switched off (or its
// answers held back as late) before the save: each part ends with "Device
// lost" once the reconnection is due, before the next load starts. The
// late answers, let out inside that load, list nothing. Control: the same
// save earlier in the second with the device answering lists its OK rows.
TEST_F (SavesEndWithTheirRows, ASaveClickedInTheSecondAfterAGiveUpEndsWithItsRowsBeforeTheNextLoad)
{
    for (const auto& save : saves())
        for (const int after : { 100, 900 })
            for (const bool late : { false, true })
            {
                SCOPED_TRACE (juce::String (save.name) + ", " + juce::String (after) + " ms after the give-up, the device "
                              + (late ? "answering late" : "switched off"));
                startAfresh();
                ASSERT_NO_FATAL_FAILURE (loadGivenUpInThePatchStep());
                letTimePass (after);
                ASSERT_TRUE (editor->getDeviceLink().isReconnectionDue());
                if (late)
                    synth.holdReplies (true);
                else
                    synth.switchOff();

                const auto sentBefore = synth.allSent.size();
                save.press();
                ASSERT_GT (synth.allSent.size(), sentBefore) << "the save did not go out";
                EXPECT_TRUE (partRows().isEmpty()) << partRows().joinIntoString (" | ");

                // The reconnection is due: the device is lost and the ports close.
                letTimePass (1000 - after);
                ASSERT_EQ (countReports ("Device lost, try to connect again..."), 1) << reports().joinIntoString (" | ");
                EXPECT_EQ (partRows().joinIntoString (" | "), rowsOf (save, " fail. Device lost.").joinIntoString (" | "));
                EXPECT_LT (rowIndex ("Device lost, try to connect again..."), rowIndex (partRows()[0]));

                // The next load: the device answers again, its late answers first.
                synth.switchOn();
                fire (TIMER_CONNECT_POLL);
                ASSERT_EQ (countReports ("Load all start ..."), 1);
                fire (TIMER_LOAD_ALL_START);
                synth.holdReplies (false);
                synth.releaseHeld();
                pump();
                runLoadToItsEnd (300);
                EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
                EXPECT_EQ (partRows().joinIntoString (" | "), rowsOf (save, " fail. Device lost.").joinIntoString (" | "))
                    << "a part's row inside the next load";
                EXPECT_LT (rowIndex (partRows()[partRows().size() - 1]), rowIndex ("Load all start ..."));
            }
}

TEST_F (SavesEndWithTheirRows, ASaveTheDeviceAnswersListsAnOkForEachPart)
{
    for (const auto& save : saves())
    {
        SCOPED_TRACE (juce::String (save.name) + ", early in the second after the give-up");
        startAfresh();
        ASSERT_NO_FATAL_FAILURE (loadGivenUpInThePatchStep());
        letTimePass (100);
        save.press();
        // The category send goes on store by store with the device's answers.
        runTransferToItsEnd();
        EXPECT_TRUE (editor->getDeviceLink().isReconnectionDue());
        EXPECT_EQ (partRows().joinIntoString (" | "), rowsOf (save, " OK.").joinIntoString (" | "));
        letTimePass (1000);
        EXPECT_EQ (partRows().joinIntoString (" | "), rowsOf (save, " OK.").joinIntoString (" | "));
    }

    for (const auto& save : saves())
    {
        SCOPED_TRACE (juce::String (save.name) + ", after a whole load");
        startAfresh();
        synth.fillWithTestContent (4);
        connectLoadedAndQuiet();
        save.press();
        runTransferToItsEnd();
        EXPECT_EQ (partRows().joinIntoString (" | "), rowsOf (save, " OK.").joinIntoString (" | "));
    }
}

// A save whose answers are still on their way when "Refresh" starts the
// next load ends before that load, for want of an answer; the answers let
// out inside the load list nothing.
TEST_F (SavesEndWithTheirRows, ASaveStillOutWhenRefreshStartsTheNextLoadEndsBeforeIt)
{
    synth.fillWithTestContent (4);
    connectLoadedAndQuiet();
    synth.holdReplies (true);
    click (globalPageButton ("Save to Tolvek"));
    handle (MSG_REFRESH_PORTS, -1);
    fire (TIMER_PORT_SCAN);
    EXPECT_EQ (partRows().joinIntoString (" | "), "Dump MIDI CC fail. No answer. | Dump Global fail. No answer.");
    EXPECT_LT (rowIndex ("Dump Global fail. No answer."), rowIndex ("Load all start 2.."));

    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    fire (TIMER_LOAD_ALL_START);
    runLoadToItsEnd (300);
    EXPECT_EQ (countReports ("Change patch OK."), 1);
    EXPECT_EQ (partRows().joinIntoString (" | "), "Dump MIDI CC fail. No answer. | Dump Global fail. No answer.");
}
} // namespace
