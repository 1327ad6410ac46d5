// A firmware update and the device work around it: what runs when the user
// answers "Yes" ends with its failure row before the loader's first message,
// and while the update holds the link nothing else reaches the device.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "support/UpdateContainerGenerator.h"
#include "update/UpdateMessage.h"
#include "update/UpdateTexts.h"

#include <algorithm>
#include <cctype>
#include <functional>

using namespace tolvek::test;

namespace
{
// Tells whether a request the virtual synthesizer received belongs to the update's loaders.
// othersAfterTheLoaderStarted uses it both to find the first loader request and to flag every
// later request that is not one, so a loader request kind missing from this list would be reported
// as foreign traffic.
bool isLoaderRequest (VirtualSynth::Request kind)
{
    using R = VirtualSynth::Request;
    return kind == R::partOpen || kind == R::partStart || kind == R::partChunk || kind == R::partFinish
           || kind == R::loaderEnter || kind == R::flashTest || kind == R::testCheck || kind == R::erase
           || kind == R::flashWrite || kind == R::readBack;
}

// Device-link fixture whose editor is rebuilt to carry synthetic update data. Its helpers start an
// update from a file, run it until it stops, and list what reached the device beside the loader.
class UpdateHoldsTheLink : public DeviceLinkTest
{
protected:
    // Passed by address to the editor built in SetUp.
    UpdateSequence::BuiltInData data = UpdateContainerGenerator::syntheticBuiltInData();
    ScratchFolder scratch;

    // The base setup runs first, so synth, dialogs and the first editor exist before the editor is
    // replaced.
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
        // The editor again, now carrying the update data.
        access.reset();
        editor.reset();
        // Messages still queued are handled here, before the new editor exists.
        drainMessages (2);
        editor = std::make_unique<MainContentComponent> (EditorServices { synth, dialogs, &data });
        // With timers run by hand, a timer only fires when the test calls it, so each step of the
        // update is driven explicitly.
        editor->runTimersByHand();
        editor->setTextBankFolder (textBanks.folder);
        access = std::make_unique<MainContentComponentTestAccess> (*editor);
        drainMessages (2);
    }

    // Delivers the message straight to the editor rather than posting it, then pumps so whatever
    // it triggered has settled before the test checks.
    void handle (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        editor->handleMessage (CCustomMessage (code, p1, p2, p3));
        pump();
    }

    /** "Manual update" with the smallest container of the part loader, and "Yes". */
    void startUpdate()
    {
        // The file is written and queued as the dialog's answer before the message that opens the
        // dialog, so the dialog finds it waiting.
        const auto bytes = UpdateContainerGenerator (0x26000).bytes();
        dialogs.fileAnswers.push_back (scratch.write ("update.bin", bytes.data(), bytes.size()));
        editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        drainMessages (2);
        // Fails the test if no OK/Cancel question is open; answering true is the "Yes".
        ASSERT_TRUE (dialogs.answerOkCancel (true));
    }

    bool updateRunning() { return editor->getUpdateSequence().state().updateRunning != 0; }

    void runUpdateToItsEnd()
    {
        // Each pass drains one round of messages. If nothing new went to the synth and no timer
        // was due, the update cannot move on, so the loop stops early; 200000 passes cap a run
        // that never ends.
        for (int i = 0; i < 200000 && updateRunning(); ++i)
        {
            const auto sent = synth.allSent.size();
            drainMessagesWithoutWaiting (1);
            if (synth.allSent.size() == sent && ! fireNextDueTimer (*editor, synth))
                break;
        }
    }

    /** What the device received from the first loader message on that was not the loader's. */
    std::vector<std::string> othersAfterTheLoaderStarted() const
    {
        std::vector<std::string> others;
        bool started = false;
        // The log is read by the same index as received, and "?" stands in where it is shorter.
        const auto log = synth.requestLog();
        for (size_t i = 0; i < synth.received.size(); ++i)
        {
            // started latches at the first loader request and stays true, so anything received
            // earlier is never counted.
            started = started || isLoaderRequest (synth.received[i].kind);
            if (started && ! isLoaderRequest (synth.received[i].kind))
                others.push_back (i < log.size() ? log[i] : "?");
        }
        return others;
    }
};

/** Device work that waits on a silent answer when the update starts. */
struct Waiting
{
    const char* name;
    // The request the synth leaves unanswered, so the work stays pending when the update starts.
    VirtualSynth::Request silentOn;
    int code;       // what starts it (0: a save of all patches)
    const char* row; // the row it lists when it gives up
};

// One row per kind of pending work. The patch save has code 0 and is started directly rather than
// by a message.
const Waiting kWaiting[] = {
    { "a save of all patches", VirtualSynth::Request::patchStore, 0, "Dump patch fail!" },
    { "GLOBAL Load from Tolvek", VirtualSynth::Request::global, MSG_LOAD_GLOBAL, "Load GLOBAL fail!" },
    { "EXPERT MODE Load from Tolvek", VirtualSynth::Request::hardware, MSG_LOAD_HARDWARE, "Load HARDWARE fail!" },
    { "MACRO load", VirtualSynth::Request::macro, MSG_LOAD_MACRO, "Load MACRO fail" },
    { "the load-all at its categories", VirtualSynth::Request::category, MSG_REFRESH_PORTS, "Load all fail!" },
};

// Keeps only letters and digits of the case name, as test names require; for example "GLOBAL Load
// from Tolvek" becomes "GLOBALLoadfromTolvek".
std::string caseName (const ::testing::TestParamInfo<Waiting>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c != 0; ++c)
        if (std::isalnum ((unsigned char) *c))
            name += *c;
    return name;
}

class UpdateStartsBesideWork : public UpdateHoldsTheLink,
                               public ::testing::WithParamInterface<Waiting>
{
};

TEST_P (UpdateStartsBesideWork, WhatWaitsOnTheDeviceEndsWithItsFailureRowBeforeTheLoaderStarts)
{
    const auto& c = GetParam();
    connectLoadedAndQuiet();
    // Silence is set before the work starts, so its first request is never answered.
    synth.staySilent (c.silentOn);
    if (c.code == 0)
    {
        ASSERT_TRUE (editor->startPatchTransfer (2, 0, 0));
    }
    else
    {
        // The port refresh gets -1 as its first parameter. Firing the port scan and load-all start
        // timers then carries the load-all on to its category requests, where the silence holds
        // it.
        handle (c.code, c.code == MSG_REFRESH_PORTS ? -1 : 0);
        if (c.code == MSG_REFRESH_PORTS)
        {
            fire (TIMER_PORT_SCAN);
            fire (TIMER_LOAD_ALL_START);
        }
    }
    // Precondition: some device work must be pending before the update is asked for.
    ASSERT_TRUE (access->loadAllActive() || access->patchDumpActive() || access->globalPending()
                 || access->hardwarePending() || access->macroPending());

    startUpdate();
    // Listed at once, not after a time-out the update would outlast.
    EXPECT_EQ (countReports (c.row), 1);
    EXPECT_FALSE (access->loadAllActive()) << "a load cut short is over";
    EXPECT_TRUE (updateRunning());
    // Either loader request kind shows that the loader has begun.
    EXPECT_GT (synth.countReceived (Request::partStart) + synth.countReceived (Request::partOpen), 0) << "the loader started";

    runUpdateToItsEnd();
    EXPECT_FALSE (updateRunning());
    EXPECT_EQ (countReports (c.row), 1) << "ended once";
    const auto others = othersAfterTheLoaderStarted();
    // The streamed message is only built when the expectation fails, so front() is only reached
    // when others is not empty.
    EXPECT_TRUE (others.empty()) << others.front();
    EXPECT_EQ (editor->getUpdatePanel().getMessageLabel().getText(), update_texts::finished);

    // Once the user closes the panel, no load is taken for a running one.
    editor->getUpdatePanel().getButton().triggerClick();
    pump();
    handle (MSG_LOAD_GLOBAL);
    EXPECT_EQ (countReports ("Load GLOBAL fail! A load is running."), 0);
}

INSTANTIATE_TEST_SUITE_P (EachKind, UpdateStartsBesideWork, ::testing::ValuesIn (kWaiting),
                          caseName);

TEST_F (UpdateHoldsTheLink, WhileItHoldsTheLinkNothingElseReachesTheDeviceAndEveryStartSaysSo)
{
    connectLoadedAndQuiet();
    // The global file is saved before the update, so MSG_OPEN_GLOBAL_FILE later has a real file to
    // open.
    const auto globalFile = scratch.folder.getChildFile ("global.syx");
    dialogs.fileAnswers.push_back (globalFile);
    handle (MSG_SAVE_GLOBAL_FILE);
    ASSERT_TRUE (globalFile.existsAsFile());

    // The loader waits for its first answer while the queued work comes.
    synth.holdReplies (true);
    startUpdate();
    ASSERT_TRUE (updateRunning());
    // The update holds the link. Clearing the monitor here means every row counted later is a
    // refusal made while it is held.
    ASSERT_TRUE (editor->getDeviceLink().isHeld());
    editor->getMonitor().clearEvents();
    const auto ports = editor->getPortState();

    // Fourteen starts of device work, plus a note on and off. Each must be refused, and none may
    // send anything.
    handle (MSG_REFRESH_PORTS, -1);
    handle (MSG_START_LOAD_ALL);
    handle (MSG_LOAD_GLOBAL);
    handle (MSG_LOAD_HARDWARE);
    handle (MSG_LOAD_MACRO);
    handle (MSG_LOAD_CATEGORIES);
    handle (MSG_SEND_CATEGORIES);
    handle (MSG_SEND_MIDI_CC_MAP);
    handle (MSG_SEND_GLOBAL);
    handle (MSG_SEND_MACRO);
    handle (MSG_SAVE_HARDWARE);
    handle (MSG_SAVE_TOUCH_CURVE, 2);
    handle (MSG_GLOBAL_PARAM, 2, 5);
    dialogs.fileAnswers.push_back (globalFile);
    handle (MSG_OPEN_GLOBAL_FILE);
    editor->getKeyboardState().noteOn (editor->getKeyboard().getMidiChannel(), 60, 0.5f);
    editor->getKeyboardState().noteOff (editor->getKeyboard().getMidiChannel(), 60, 0.0f);
    pump();

    EXPECT_EQ (editor->getPortState(), ports) << "the loader's ports stay as they are";
    EXPECT_TRUE (othersAfterTheLoaderStarted().empty()) << othersAfterTheLoaderStarted().front();
    // The refresh and the load-all each add "Load all fail!". The global parameter change and the
    // notes add no row, so 14 starts give 13 rows.
    EXPECT_EQ (reports(), juce::StringArray ({ "Load all fail! An update is running.", "Load all fail! An update is running.",
                                               "Load GLOBAL fail! An update is running.", "Load HARDWARE fail! An update is running.",
                                               "Load MACRO fail! An update is running.", "Load CATEGORY fail! An update is running.",
                                               "Dump CATEGORY fail. An update is running.", "Dump MIDI CC fail. An update is running.",
                                               "Dump Global fail. An update is running.", "Dump MACRO fail. An update is running.",
                                               "Dump Hardware fail. An update is running.", "Dump Touch curve fail. An update is running.",
                                               "Load file fail! An update is running." }));
    // One row per refusal, with no further rows.
    EXPECT_EQ (editor->getMonitor().getNumRows(), reports().size()) << "nothing listed as sent";

    // A file dialog's answer that comes meanwhile leaves the window to the update.
    handle (MSG_FILE_DIALOG_CANCEL);
    EXPECT_FALSE (editor->getPageTabs().isEnabled());
    EXPECT_FALSE (editor->getKeyboard().isEnabled());

    // Replies flow again and the held ones are delivered, so the loader can finish.
    synth.holdReplies (false);
    synth.releaseHeld();
    runUpdateToItsEnd();
    EXPECT_EQ (editor->getUpdatePanel().getMessageLabel().getText(), update_texts::finished);
    EXPECT_TRUE (othersAfterTheLoaderStarted().empty()) << othersAfterTheLoaderStarted().front();
    // Even after the update finishes, the dialog answer leaves the window disabled; only the
    // panel's button enables it.
    handle (MSG_FILE_DIALOG_CANCEL);
    EXPECT_FALSE (editor->getPageTabs().isEnabled()) << "until the panel's \"OK\"";
    editor->getUpdatePanel().getButton().triggerClick();
    pump();
    EXPECT_TRUE (editor->getPageTabs().isEnabled());
}

class WatchdogBesidePageLoad : public UpdateHoldsTheLink,
                               public ::testing::WithParamInterface<Waiting>
{
};

TEST_P (WatchdogBesidePageLoad, TheReconnectionEndsThePagesLoadWithItsRowBeforeTheNewLoad)
{
    const auto& c = GetParam();
    connectLoadedAndQuiet();
    // Present, but silent to the page's request: the watchdog comes due first.
    synth.staySilent (c.silentOn, 1);
    handle (c.code);
    // The watchdog fires while the page's request is unanswered, then the connection poll
    // reconnects. The page's failure row must come before the new load's "Load all start ..."; if
    // that row is missing, indexOf gives -1 and the ordering check fails too.
    fire (TIMER_WATCHDOG);
    fire (TIMER_CONNECT_POLL);
    const auto rows = reports();
    const auto failed = rows.indexOf (c.row);
    EXPECT_GE (failed, 0) << rows.joinIntoString (" | ");
    EXPECT_LT (failed, rows.indexOf ("Load all start ...")) << rows.joinIntoString (" | ");
    // Running the new load to its end must not add a second failure row.
    fire (TIMER_LOAD_ALL_START);
    runLoadToItsEnd();
    EXPECT_EQ (countReports (c.row), 1);
    EXPECT_EQ (countReports ("Load all patches OK."), 1);
}

// Only the three page loads (global, hardware, macro) are used here; the patch save and the
// load-all are left out.
INSTANTIATE_TEST_SUITE_P (EachPage, WatchdogBesidePageLoad, ::testing::Values (kWaiting[1], kWaiting[2], kWaiting[3]),
                          caseName);
} // namespace
