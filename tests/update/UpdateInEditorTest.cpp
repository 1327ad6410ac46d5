/*
 * Tests the firmware update as the editor runs it. A fixture gives the editor synthetic built-in
 * data, namely sum targets and a flash test block for each of four chip names, places it on loader
 * or synthesizer port names, writes generated update containers and chooses them through the fake
 * file dialog. Tests drive the update with posted messages, dialog answers and timer callbacks
 * called by hand, then check the ports opened, the bytes sent on each port, the update panel and
 * whether the window is enabled. The last test runs a whole update on the virtual synthesizer
 * until it stops, restarts the synthesizer, and expects the watchdog and connection poll to find
 * its ports again.
 */
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "pages/global/allOther.h"
#include "support/EditorFixture.h"
#include "support/EditorClock.h"
#include "support/UpdateContainerGenerator.h"
#include "support/VirtualSynth.h"
#include "update/UpdateMessage.h"
#include "widgets/CMidiEventTableList.h"

#include <gtest/gtest.h>

using namespace tolvek::test;

namespace
{
using Bytes = std::vector<uint8_t>;

/** The editor with synthetic update data, its timers run by hand. */
class UpdateInEditor : public EditorFixture
{
protected:
    // SetUp fills this and points updateData at it. No editor exists yet; each test builds one
    // through a make helper.
    UpdateSequence::BuiltInData data;

    void SetUp() override
    {
        data.sumTargets = UpdateContainerGenerator::testSumTargets();
        // One flash test block for each of the four chip names, in the order listed.
        for (auto* chip : { "S29GL01G_S", "S29GL256P", "S29GL512P", "MX68GL01G" })
            data.flashTestBlocks.push_back (UpdateContainerGenerator::flashTestBlock (chip));
        updateData = &data;
    }

    void makeEditorOnLoaderPorts (const char* name)
    {
        ports.outputNames = { "Some Synth", name };
        ports.inputNames = { "Some Synth", name };
        makeEditor();
        // From here on, timers fire only when the test calls timerCallback.
        editor->runTimersByHand();
    }

    juce::File writeContainer (int64_t size)
    {
        // The generated container of the given size is written into the text bank folder, and its
        // file is returned.
        const auto bytes = UpdateContainerGenerator (size).bytes();
        return textBanks.write ("update.bin", bytes.data(), bytes.size());
    }

    /** "Manual update" with this file, up to the question. */
    void chooseUpdateFile (const juce::File& file)
    {
        // The answer is queued before the message that opens the dialog. Draining stops with the
        // question or alert open, unanswered.
        dialogs.fileAnswers.push_back (file);
        editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        drainMessages();
    }

    /** The synthesizer's ports found by the connection poll; its load is not started. */
    void makeEditorOnSynthesizer()
    {
        ports.outputNames = { "TolVek MIDI 1" };
        ports.inputNames = { "TolVek MIDI 1" };
        makeEditor();
        editor->runTimersByHand();
        // One connection poll is run by hand. If it does not reach port state 3, the assertion
        // ends the test.
        editor->timerCallback (TIMER_CONNECT_POLL);
        drainMessages();
        ASSERT_EQ (editor->getPortState(), 3);
    }

    // Joins the bytes of every message sent on the named port, in the order sent, so a test can
    // compare a port's whole traffic with one array.
    Bytes sentOn (const juce::String& port) const
    {
        Bytes all;
        for (const auto& m : ports.sent)
            if (m.port == port)
                all.insert (all.end(), m.bytes.begin(), m.bytes.end());
        return all;
    }
};

TEST_F (UpdateInEditor, WithoutAnImageUpdateFirmwareOnlySaysSo)
{
    updateData = nullptr; // the build's own data: this build carries no image
    makeEditorOnLoaderPorts ("QELHK-FMIDI");
    drainMessages();
    // Opens counted before the request, so any port opened by it would show as a difference.
    const int opened = ports.outputsOpened + ports.inputsOpened;

    editor->postMessage (new CCustomMessage (MSG_UPDATE_BUILT_IN));
    drainMessages();

    ASSERT_EQ (dialogs.count ("alert"), 1);
    EXPECT_EQ (dialogs.last ("alert")->title, "Error");
    EXPECT_EQ (dialogs.last ("alert")->message,
               "This editor carries no firmware image. Use \"Manual update\" with an update file.");
    EXPECT_EQ (dialogs.last ("alert")->button, "OK");
    EXPECT_EQ (ports.outputsOpened + ports.inputsOpened, opened) << "no port is touched";
    EXPECT_TRUE (ports.sent.empty());
    EXPECT_TRUE (editor->getPageTabs().isEnabled());
}

TEST_F (UpdateInEditor, TheLoadersUpdatePortIsNamedOnThePageAndEnteredOnYes)
{
    makeEditorOnLoaderPorts ("QELHK S-Update");
    chooseUpdateFile (writeContainer (0xE0000));

    // Only choosing the file already sets port state 12 and names the update port on the page and
    // in the output list, before any answer.
    EXPECT_EQ (editor->getPortState(), 12);
    EXPECT_EQ (editor->getGlobalPage().getProductNameValue().getText(), "QELHK S-Update");
    EXPECT_EQ (editor->getOutputList().getText(), "QELHK S-Update");
    ASSERT_EQ (dialogs.count ("okcancel"), 1);
    const auto* question = dialogs.last ("okcancel");
    EXPECT_EQ (question->title, "Update");
    EXPECT_EQ (question->button, "Yes");
    EXPECT_EQ (question->button2, "No");
    EXPECT_EQ (question->textColour, juce::Colour (0xffefefef));
    EXPECT_TRUE (ports.sent.empty()) << "nothing before Yes";

    dialogs.answerOkCancel (true);
    drainMessages();
    // Yes sends exactly this one message on the update port. The window is disabled, and both
    // loader timers are running.
    EXPECT_EQ (sentOn ("QELHK S-Update"), (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x0A, 0x01, 0x01, 0xF7 }));
    EXPECT_FALSE (editor->getPageTabs().isEnabled());
    EXPECT_TRUE (editor->isTimerRunning (TIMER_LOADER_PORTS));
    EXPECT_TRUE (editor->isTimerRunning (TIMER_UPDATE_PROGRESS));
}

TEST_F (UpdateInEditor, StartedWhileThePollWaitsTheLoaderPortsStay)
{
    makeEditorOnLoaderPorts ("QELHK-FMIDI");
    ASSERT_TRUE (editor->isTimerRunning (TIMER_CONNECT_POLL));
    chooseUpdateFile (writeContainer (0xE0000));
    ASSERT_EQ (editor->getPortState(), 12);

    // While the question is open, a poll and a watchdog change neither the ports nor the monitor.
    const auto rows = editor->getMonitor().getNumRows();
    editor->timerCallback (TIMER_CONNECT_POLL);
    editor->timerCallback (TIMER_WATCHDOG);
    drainMessages();
    EXPECT_EQ (editor->getPortState(), 12) << "the question is open: nothing replaces the loader's ports";
    EXPECT_EQ (editor->getMonitor().getNumRows(), rows);

    dialogs.answerOkCancel (true);
    drainMessages();
    editor->timerCallback (TIMER_CONNECT_POLL);
    editor->timerCallback (TIMER_WATCHDOG);
    drainMessages();
    EXPECT_EQ (editor->getPortState(), 12);
    // Even with both timers called again after Yes, a single message has gone out in all.
    EXPECT_EQ (ports.sentBytes().size(), 1u) << "only the loader's enter command went out";
}

TEST_F (UpdateInEditor, AFailureShowsThePanelAndOkGivesTheWindowBack)
{
    makeEditorOnLoaderPorts ("QELHK-FMIDI");
    chooseUpdateFile (writeContainer (0xE0000));
    dialogs.answerOkCancel (true);
    drainMessages();
    // A tab other than the first is selected, so the check after OK shows the window returns to
    // tab 0.
    editor->getPageTabs().setCurrentTabIndex (4);

    // The loader never answers its enter command: the search has its deadline.
    for (int cycle = 0; cycle < 16 && editor->isTimerRunning (TIMER_LOADER_PORTS); ++cycle)
        editor->timerCallback (TIMER_LOADER_PORTS);
    drainMessages();
    auto& panel = editor->getUpdatePanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessageLabel().getText(), "Update failed! please try again!");
    EXPECT_TRUE (panel.getButton().isVisible());
    EXPECT_EQ (panel.getButton().getButtonText(), "OK");
    // After the failure, none of the update's three timers is still running.
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        EXPECT_FALSE (editor->isTimerRunning (id));

    panel.getButton().triggerClick();
    drainMessages();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (editor->getPageTabs().isEnabled());
    EXPECT_EQ (editor->getPageTabs().getCurrentTabIndex(), 0);
    // Giving the window back also restarts the watchdog at its 2000 interval.
    EXPECT_EQ (editor->getTimerInterval (TIMER_WATCHDOG), 2000);
}

TEST_F (UpdateInEditor, NoLoaderPortLeavesTheOutputClosed)
{
    // A name with " 2" after it is not taken as the loader's port, so the check alerts and leaves
    // port state 0.
    makeEditorOnLoaderPorts ("QELHK-FMIDI 2");
    drainMessages();
    const int opened = ports.outputsOpened;
    chooseUpdateFile (writeContainer (0xE0000));

    ASSERT_EQ (dialogs.count ("alert"), 1);
    EXPECT_EQ (dialogs.last ("alert")->message, "Tolvek is not connected!");
    EXPECT_EQ (editor->getPortState(), 0);
    drainMessages();
    EXPECT_EQ (ports.outputsOpened, opened) << "no other port stands in for the loader's";

    dialogs.dismissAlert();
    // Dismissing the alert restarts the watchdog at 2000.
    EXPECT_EQ (editor->getTimerInterval (TIMER_WATCHDOG), 2000);
}

TEST_F (UpdateInEditor, TheManagersChangedCategoryIsStoredBeforeTheLoaderStarts)
{
    makeEditorOnSynthesizer();
    MainContentComponentTestAccess (*editor).holdTheDevicesCategories();
    editor->postMessage (new CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER));
    drainMessages();
    ASSERT_TRUE (editor->getCategoryManager().isVisible());
    // The manager's change to category 2 is still pending when the update is asked for.
    editor->getCategoryManager().setCategoryName (2, "Leads");

    chooseUpdateFile (writeContainer (0x26000));
    ASSERT_EQ (dialogs.count ("okcancel"), 1);
    // Cleared so that only traffic after Yes is counted.
    ports.clearSent();
    dialogs.answerOkCancel (true);
    drainMessages();

    EXPECT_FALSE (editor->getCategoryManager().isVisible());
    auto sent = ports.sentBytes();
    // Yes first closes the manager and sends one store message; its byte 9 carries the changed
    // category's index, 2.
    ASSERT_EQ (sent.size(), 1u) << "the category's store alone";
    EXPECT_EQ (sent[0][8], 0x15);
    EXPECT_EQ (sent[0][9], 2);

    // The device's reply to the store lets the update go on to its first loader message.
    ports.deliver ({ 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x7E, 0x00, 0x15, 0xF7 });
    drainMessages();
    sent = ports.sentBytes();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[1], (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x00, 0x02, 0xF7 })) << "then the part loader, on firmware 1";
    EXPECT_TRUE (editor->isTimerRunning (TIMER_LOADER_STEP));
}

TEST_F (UpdateInEditor, LoaderMessagesStayOutOfTheMonitorAndAFinishedUpdateIsWhatTheDeviceRuns)
{
    makeEditorOnSynthesizer();
    chooseUpdateFile (writeContainer (0x1FE000));
    EXPECT_EQ (editor->getMonitor().getNumRows(), 0) << "the check starts on an empty monitor and found nothing";
    dialogs.answerOkCancel (true);
    drainMessages();
    ASSERT_EQ (sentOn ("TolVek MIDI 1"), (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x00, 0x02, 0xF7 }))
        << "no version reply yet: the part loader starts with firmware 1";
    EXPECT_EQ (editor->getMonitor().getNumRows(), 0);

    // Called directly, so the panel's finished state is checked without running the loader.
    editor->getUpdateSequence().finishUpdate();
    auto& panel = editor->getUpdatePanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessageLabel().getText(), "Update finished, please restart device!\n\nClick [Ok] to restart Editor");
    EXPECT_EQ (panel.getButton().getButtonText(), "OK");
    EXPECT_TRUE (panel.getButton().isVisible());
    EXPECT_EQ (panel.getPercentLabel().getText(), "100.00%");
    // Firmware 2 and firmware 1 went out; the resource data was not sent and keeps the device's word.
    EXPECT_EQ (editor->getGlobalPage().getFirmwareVersionWords(), (std::array<int, 3> { 0x0163, 0x0058, 0 }));

    panel.getButton().triggerClick();
    drainMessages();
    EXPECT_TRUE (editor->getPageTabs().isEnabled());

    // The device now runs firmware 1: the next update opens the part loader on the resource data.
    ports.clearSent();
    chooseUpdateFile (writeContainer (0x26000));
    dialogs.answerOkCancel (true);
    drainMessages();
    EXPECT_EQ (sentOn ("TolVek MIDI 1"), (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x7B, 0x01, 0x00, 0xF7 }));
}

TEST_F (UpdateInEditor, TheChecksClearShowsTheEmptyMonitorWithoutWaitingForARow)
{
    makeEditorOnSynthesizer();
    auto& monitor = editor->getMonitor();
    auto& table = monitor.getTable();
    auto& view = *table.getViewport();
    // 2000 rows are added and flushed to the table, so its content is taller than the viewport and
    // has been scrolled.
    for (int i = 0; i < 2000; ++i)
        monitor.addReport ("row " + juce::String (i));
    monitor.timerCallback();
    ASSERT_GT (view.getViewedComponent()->getHeight(), view.getViewHeight()) << "more rows than the table shows";

    chooseUpdateFile (writeContainer (0x1FE000));
    ASSERT_EQ (dialogs.count ("okcancel"), 1) << "the check passed and asks";

    // As the list box lays it out, with no row added since.
    EXPECT_EQ (monitor.getNumRows(), 0);
    // The cleared layout is already in place, with no refresh pending and no scroll range left.
    EXPECT_FALSE (monitor.isRefreshPending());
    EXPECT_EQ (view.getViewedComponent()->getHeight(), 0);
    EXPECT_EQ (view.getViewPositionY(), 0);
    EXPECT_EQ (view.getVerticalScrollBar().getRangeLimit().getLength(), 0.0);
}

/** A whole update in the editor, on the virtual synthesizer: firmware 1
    through the part loader, then firmware 2 through the flash loader, for
    which the synthesizer restarts. */
TEST (UpdateInEditorOnTheSynth, AnUpdateRunsToItsEndAndTheWatchdogFindsTheSynthesizerAgain)
{
    VirtualSynth synth;
    FakeDialogService dialogs;
    UpdateSequence::BuiltInData data;
    data.sumTargets = UpdateContainerGenerator::testSumTargets();
    for (auto* chip : { "S29GL01G_S", "S29GL256P", "S29GL512P", "MX68GL01G" })
        data.flashTestBlocks.push_back (UpdateContainerGenerator::flashTestBlock (chip));
    ScratchFolder scratch;
    // One container size, used for both the file written and the flash check after the run.
    const UpdateContainerGenerator container (0xFE000);
    const auto bytes = container.bytes();
    {
        // The editor lives in this block, so it is destroyed before the final drain handles
        // whatever its teardown posted.
        MainContentComponent editor (EditorServices { synth, dialogs, &data });
        editor.runTimersByHand();
        editor.timerCallback (TIMER_CONNECT_POLL);
        drainMessages (2);
        ASSERT_EQ (editor.getPortState(), 3);

        dialogs.fileAnswers.push_back (scratch.write ("update.bin", bytes.data(), bytes.size()));
        editor.postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        drainMessages (2);
        ASSERT_TRUE (dialogs.answerOkCancel (true));
        auto& update = editor.getUpdateSequence();
        // The same drain-or-fire loop as the other file: it stops when the update ends, when
        // nothing moves, or after 200000 passes.
        for (int i = 0; i < 200000 && update.state().updateRunning != 0; ++i)
        {
            const auto sent = synth.allSent.size();
            drainMessagesWithoutWaiting (1);
            if (synth.allSent.size() == sent && ! fireNextDueTimer (editor, synth))
                break;
        }
        ASSERT_EQ (update.state().updateRunning, 0);

        auto& panel = editor.getUpdatePanel();
        EXPECT_EQ (panel.getMessageLabel().getText(), "Update finished, please restart device!\n\nClick [Ok] to restart Editor");
        EXPECT_EQ (panel.getButton().getButtonText(), "OK");
        EXPECT_TRUE (synth.loader.violations.empty());
        // The loader kept 0x1E000 bytes as part data, and flash holds the next 0xA0000 bytes of
        // the container.
        EXPECT_EQ (synth.loader.partData (0).size(), (size_t) 0x1E000);
        EXPECT_TRUE (synth.loader.flashHolds (0, bytes.data() + 0x1E000, 0xA0000));
        // Still disabled: only the panel's OK gives the window back.
        EXPECT_FALSE (editor.getPageTabs().isEnabled());

        // After the end the update's timers do nothing.
        const auto sent = synth.allSent.size();
        // Calling each update timer after the end sends nothing and leaves the finished text as it
        // was.
        for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
            editor.timerCallback (id);
        drainMessages (2);
        EXPECT_EQ (synth.allSent.size(), sent);
        EXPECT_EQ (panel.getMessageLabel().getText(), "Update finished, please restart device!\n\nClick [Ok] to restart Editor");

        // The user restarts the device and closes the panel.
        synth.restartAsSynthesizer();
        panel.getButton().triggerClick();
        drainMessages (2);
        EXPECT_FALSE (panel.isVisible());
        EXPECT_TRUE (editor.getPageTabs().isEnabled());
        ASSERT_EQ (editor.getTimerInterval (TIMER_WATCHDOG), 2000);
        // The watchdog and then the connection poll must bring the ports back to state 3.
        editor.timerCallback (TIMER_WATCHDOG);
        drainMessages (2);
        editor.timerCallback (TIMER_CONNECT_POLL);
        drainMessages (2);
        EXPECT_EQ (editor.getPortState(), 3) << "the synthesizer's ports are found again";
    }
    // Handles messages posted while the editor was destroyed.
    drainMessages (2);
}
} // namespace
