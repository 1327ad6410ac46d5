// The editor as the device sequences see it: what their sends, timers and
// deferred calls do in the real main component.

#include "device/DeviceLinkTestFixture.h"

#include "device/SysExMessages.h"

using namespace tolvek::test;

namespace
{
int monitorRowsFrom (CMidiEventTableList& monitor, int source)
{
    int n = 0;
    for (int row = 0; row < monitor.getNumRows(); ++row)
        n += monitor.getEventSource (row) == source ? 1 : 0;
    return n;
}
} // namespace

class EditorAsSequenceHost : public DeviceLinkTest
{
protected:
    DeviceSequenceHost& host() { return access->sequenceHost(); }
};

TEST_F (EditorAsSequenceHost, AListedSendShowsInTheMonitorAndAnUnlistedOneDoesNotBothReachTheDevice)
{
    fire (TIMER_CONNECT_POLL);
    ASSERT_TRUE (host().isDeviceConnected());
    auto& monitor = editor->getMonitor();
    const int sentRows = monitorRowsFrom (monitor, MONITOR_OUT);

    host().sendSysEx (sysex::buildKeyStream (true));
    EXPECT_EQ (monitorRowsFrom (monitor, MONITOR_OUT), sentRows + 1);
    host().sendUnlisted (sysex::buildKeyStream (false));
    EXPECT_EQ (monitorRowsFrom (monitor, MONITOR_OUT), sentRows + 1);

    ASSERT_EQ (synth.countReceived (Request::keyStream), 2);
    EXPECT_EQ (synth.received.back().bytes, sysex::buildKeyStream (false));
    EXPECT_FALSE (synth.keyStreamOn);
}

TEST_F (EditorAsSequenceHost, WithoutAnOutputNothingIsSentAndNothingListed)
{
    ASSERT_FALSE (host().isDeviceConnected());
    const int rows = editor->getMonitor().getNumRows();

    host().sendSysEx (sysex::buildKeyStream (true));
    host().sendUnlisted (sysex::buildKeyStream (true));
    host().sendUnlisted ({});

    EXPECT_TRUE (synth.received.empty());
    EXPECT_EQ (editor->getMonitor().getNumRows(), rows);
}

TEST_F (EditorAsSequenceHost, TimersAreTheEditorsOwnIds)
{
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
    juce::MessageManager::callAsync ([&order] { order.push_back ("queued before"); });
    host().callAfterQueuedMessages ([&order] { order.push_back ("deferred"); });
    drainMessages (2);
    EXPECT_EQ (order, (std::vector<std::string> { "queued before", "deferred" }));

    bool ran = false;
    host().callAfterQueuedMessages ([&ran] { ran = true; });
    access.reset();
    editor.reset();
    drainMessages (2);
    EXPECT_FALSE (ran);
}
