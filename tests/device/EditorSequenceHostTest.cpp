// The editor as the device sequences see it: what their sends, timers and
// deferred calls do in the real main component.

#include "device/DeviceLinkTestFixture.h"

#include "device/SysExMessages.h"

using namespace tolvek::test;

namespace
{
// Counts only the monitor rows that came from the given source, so a test can compare what was
// sent (MONITOR_OUT) without rows from received messages upsetting the count; an empty monitor
// gives 0.
int monitorRowsFrom (CMidiEventTableList& monitor, int source)
{
    int n = 0;
    for (int row = 0; row < monitor.getNumRows(); ++row)
        n += monitor.getEventSource (row) == source ? 1 : 0;
    return n;
}
} // namespace

// Lets each test reach the editor through the interface the device sequences use, taken from the
// test access object rather than from the editor directly.
class EditorAsSequenceHost : public DeviceLinkTest
{
protected:
    DeviceSequenceHost& host() { return access->sequenceHost(); }
};

TEST_F (EditorAsSequenceHost, AListedSendShowsInTheMonitorAndAnUnlistedOneDoesNotBothReachTheDevice)
{
    // Firing the connection poll is what opens the synthesizer's ports here; the next test fires
    // nothing and finds no device connected.
    fire (TIMER_CONNECT_POLL);
    ASSERT_TRUE (host().isDeviceConnected());
    auto& monitor = editor->getMonitor();
    // Sent rows are counted before the sends, so the checks below depend only on what these two
    // calls add.
    const int sentRows = monitorRowsFrom (monitor, MONITOR_OUT);

    host().sendSysEx (sysex::buildKeyStream (true));
    EXPECT_EQ (monitorRowsFrom (monitor, MONITOR_OUT), sentRows + 1);
    // The unlisted send must still reach the device, but the sent-row count stays at the one row
    // added by the listed send.
    host().sendUnlisted (sysex::buildKeyStream (false));
    EXPECT_EQ (monitorRowsFrom (monitor, MONITOR_OUT), sentRows + 1);

    // Both messages arrive, in order: the last is the "off" stream, which is why the synthesizer
    // ends with its key stream off.
    ASSERT_EQ (synth.countReceived (Request::keyStream), 2);
    EXPECT_EQ (synth.received.back().bytes, sysex::buildKeyStream (false));
    EXPECT_FALSE (synth.keyStreamOn);
}

TEST_F (EditorAsSequenceHost, WithoutAnOutputNothingIsSentAndNothingListed)
{
    // No poll has been fired, so there is no open output.
    ASSERT_FALSE (host().isDeviceConnected());
    const int rows = editor->getMonitor().getNumRows();

    host().sendSysEx (sysex::buildKeyStream (true));
    host().sendUnlisted (sysex::buildKeyStream (true));
    // An empty message is neither sent nor listed either.
    host().sendUnlisted ({});

    EXPECT_TRUE (synth.received.empty());
    EXPECT_EQ (editor->getMonitor().getNumRows(), rows);
}

TEST_F (EditorAsSequenceHost, TimersAreTheEditorsOwnIds)
{
    // The host starts the editor's own timer under the same id and interval, so stopping it
    // through either side shows on both.
    host().startTimer (TIMER_LOADER_STEP, 4000);
    EXPECT_TRUE (timerAt (TIMER_LOADER_STEP, 4000));
    EXPECT_TRUE (host().isTimerRunning (TIMER_LOADER_STEP));

    host().stopTimer (TIMER_LOADER_STEP);
    EXPECT_FALSE (editor->isTimerRunning (TIMER_LOADER_STEP));
    EXPECT_FALSE (host().isTimerRunning (TIMER_LOADER_STEP));
}

TEST_F (EditorAsSequenceHost, ADeferredCallRunsAfterTheMessagesAlreadyQueuedAndNeverAfterTheEditorIsGone)
{
    std::vector<std::string> order;
    // Posted before the deferred call; draining two messages must run them in the order they were
    // queued.
    juce::MessageManager::callAsync ([&order] { order.push_back ("queued before"); });
    host().callAfterQueuedMessages ([&order] { order.push_back ("deferred"); });
    drainMessages (2);
    EXPECT_EQ (order, (std::vector<std::string> { "queued before", "deferred" }));

    bool ran = false;
    host().callAfterQueuedMessages ([&ran] { ran = true; });
    // Both the access object and the editor are gone before the queue is drained, and the deferred
    // call must then not run.
    access.reset();
    editor.reset();
    drainMessages (2);
    EXPECT_FALSE (ran);
}

TEST_F (EditorAsSequenceHost, WhileASequenceHoldsTheLinkTheWatchdogAndThePollTouchNoPortAndListNothing)
{
    connectLoadedAndQuiet();
    auto& link = editor->getDeviceLink();
    // While the link is held, firing the watchdog or the poll must only stop that timer: no port
    // is closed or searched and no row is listed.
    link.hold();

    synth.vanish(); // what a device restarting into its loader looks like
    for (int id : { TIMER_WATCHDOG, TIMER_CONNECT_POLL })
    {
        // Started at 1000 ms first, so the check after firing shows whether the handler left the
        // timer stopped or restarted it.
        editor->startTimer (id, 1000);
        fire (id);
        EXPECT_FALSE (editor->isTimerRunning (id)) << "stopped, not started again";
    }
    EXPECT_EQ (editor->getPortState(), DeviceLink::synthConnected) << "no port closed or looked for";
    EXPECT_EQ (editor->getMonitor().getNumRows(), 0);
    EXPECT_FALSE (editor->isTimerRunning (TIMER_WATCHDOG));

    // Released, the watchdog finds the device gone and the poll looks for it.
    link.release();
    // Once released, the same gone device is noticed at once: one lost row, the port state drops
    // to 0 and the poll is scheduled at 1000 ms.
    fire (TIMER_WATCHDOG);
    EXPECT_EQ (reports(), juce::StringArray ("Device lost, try to connect again..."));
    EXPECT_EQ (editor->getPortState(), 0);
    EXPECT_TRUE (timerAt (TIMER_CONNECT_POLL, 1000));
}

TEST_F (EditorAsSequenceHost, PortsOpenByRoleAndTheLoaderPortsCarryTheirBitsAndName)
{
    // Two extra ports on both sides; opening by the loader role must pick the update port, show it
    // in both lists and count as no device connected, while the synthesizer role then reopens the
    // synthesizer's own port.
    synth.otherOutputs = { "QELHK-FMIDI 2", "QELHK S-Update" };
    synth.otherInputs = { "QELHK-FMIDI 2", "QELHK S-Update" };
    ASSERT_TRUE (host().openPorts (PortRole::loader));
    EXPECT_EQ (host().portState(), DeviceLink::loaderConnected);
    EXPECT_EQ (host().portName(), "QELHK S-Update");
    EXPECT_EQ (editor->getOutputList().getText(), "QELHK S-Update");
    EXPECT_EQ (editor->getInputList().getText(), "QELHK S-Update");
    EXPECT_FALSE (host().isDeviceConnected());

    ASSERT_TRUE (host().openPorts (PortRole::synthesizer));
    EXPECT_EQ (host().portState(), DeviceLink::synthConnected);
    EXPECT_EQ (host().portName(), VirtualSynth::portName());
    EXPECT_TRUE (host().isDeviceConnected());
}
