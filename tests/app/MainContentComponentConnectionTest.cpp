// "Refresh" and the port scan after it: the ports close, are looked for
// again, and the load-all sequence starts once both are open.

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/DeviceLinkTestFixture.h"

using namespace tolvek::test;

namespace
{
class PortRefresh : public DeviceLinkTest
{
protected:
    void post (int code)
    {
        editor->postMessage (new CCustomMessage (code));
        pump();
    }
};

TEST_F (PortRefresh, ClosesThePortsAndTheScanStartsTheLoadAgain)
{
    connect();
    runLoadToItsEnd();
    ASSERT_TRUE (loadEnded());

    post (MSG_REFRESH_PORTS);
    EXPECT_FALSE (access->hasSynthInput());
    EXPECT_TRUE (timerAt (TIMER_PORT_SCAN, 2000));

    // The scan opens the output and posts the start; the input follows and
    // the load starts a moment later.
    synth.clearReceived();
    fire (TIMER_PORT_SCAN);
    EXPECT_EQ (editor->getPortState(), 3);
    EXPECT_EQ (countReports ("Load all start 2.."), 1);
    EXPECT_TRUE (timerAt (TIMER_LOAD_ALL_START, 200));
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_TRUE (synth.received.empty()) << "nothing is asked before the start";

    fire (TIMER_LOAD_ALL_START);
    EXPECT_FALSE (synth.received.empty());
    runLoadToItsEnd();
    EXPECT_TRUE (loadEnded());
    EXPECT_TRUE (storeHoldsTheDevicesPatches());
}

TEST_F (PortRefresh, WithoutTheDeviceTheScanStartsNothing)
{
    connect();
    runLoadToItsEnd();
    post (MSG_REFRESH_PORTS);

    synth.vanish();
    synth.clearReceived();
    const int reportsBefore = reports().size();
    fire (TIMER_PORT_SCAN);
    EXPECT_NE (editor->getPortState(), 3);
    EXPECT_FALSE (editor->isTimerRunning (TIMER_LOAD_ALL_START));
    EXPECT_EQ (reports().size(), reportsBefore);
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_TRUE (synth.received.empty());
}
} // namespace
