// Which watchdog is a reconnection due is said where it is started: a
// load-all that gave up and an update's end reconnect whatever the device
// sends meanwhile. The connection poll's look for a device that was not
// there is no reconnection: a load started while it runs ("Refresh" just
// after the synthesizer is plugged in) ends it, so a device that answers
// is never listed as lost and one load-all runs.

#include "device/RequestsOutFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

using namespace tolvek::test;

namespace
{
class ReconnectionDue : public RequestsOut
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    /** A new editor started with no synthesizer: its first poll finds
        nothing and the look for it runs; then the synthesizer is plugged
        in, and `ms` of that look pass. */
    void plugInWhileThePollLooks (int ms)
    {
        startAfresh();
        synth.fillWithTestContent (4);
        synth.vanish();
        fire (TIMER_CONNECT_POLL);
        ASSERT_NE (editor->getPortState(), 3);
        ASSERT_TRUE (timerAt (TIMER_WATCHDOG, 3000));
        synth.reappear();
        letTimePass (ms);
        ASSERT_TRUE (editor->isTimerRunning (TIMER_WATCHDOG)) << "the look ended before the test acted";
        clearTheMonitor();
    }

    int loadAllStarts() { return countReports ("Load all start ...") + countReports ("Load all start 2.."); }

    /** Twenty seconds later, with the device answering and sending its
        keep-alives: one load-all ran whole, and nothing was lost; a request
        lost once costs its retry row only. */
    void expectOneWholeLoadAndNoLoss (bool lostOnce = false)
    {
        letTimePass (20000);
        const auto rows = reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Device lost, try to connect again..."), 0) << rows;
        EXPECT_EQ (loadAllStarts(), 1) << rows;
        EXPECT_EQ (countReports ("Change patch OK."), 1) << rows;
        EXPECT_EQ (failureRows().joinIntoString (" | "), lostOnce ? "Load MACRO fail" : "") << rows;
        EXPECT_EQ (editor->getPortState(), 3);
        EXPECT_TRUE (storeHoldsTheDevicesPatches());
    }
};

//==============================================================================
// "Refresh" early, midway and late in the poll's look, the load running
// through at once or waiting for a request lost once; as control the same
// "Refresh" with the synthesizer there from the start.
TEST_F (ReconnectionDue, RefreshWhileThePollLooksRunsOneLoadAndListsNoLoss)
{
    for (const bool lostOnce : { false, true })
    {
        for (const int into : { 0, 1500, 2900 })
        {
            SCOPED_TRACE (juce::String ("\"Refresh\" ") + juce::String (into) + " ms into the look"
                          + (lostOnce ? ", the MACRO request lost once" : ""));
            ASSERT_NO_FATAL_FAILURE (plugInWhileThePollLooks (into));
            if (lostOnce)
                synth.staySilent (Request::macro, 1);
            handle (MSG_REFRESH_PORTS, -1);
            expectOneWholeLoadAndNoLoss (lostOnce);
        }
    }

    SCOPED_TRACE ("control: the synthesizer there from the start");
    startAfresh();
    synth.fillWithTestContent (4);
    ASSERT_NO_FATAL_FAILURE (connectLoadedAndQuiet());
    synth.staySilent (Request::macro, 1);
    handle (MSG_REFRESH_PORTS, -1);
    expectOneWholeLoadAndNoLoss (true);
}

// The poll itself finding the synthesizer starts the load as before: the
// look it started last is over, and nothing is lost on the way.
TEST_F (ReconnectionDue, ThePollFindingThePluggedInSynthesizerRunsOneLoad)
{
    ASSERT_NO_FATAL_FAILURE (plugInWhileThePollLooks (0));
    expectOneWholeLoadAndNoLoss();
}

// An update's end (the update panel closed) reconnects within its two
// seconds whatever the device sends: a keep-alive does not put it off, nor
// do keep-alives every two seconds after it.
TEST_F (ReconnectionDue, AnUpdatesEndReconnectsWhateverTheDeviceSends)
{
    ASSERT_NO_FATAL_FAILURE (connectLoadedAndQuiet());
    handle (MSG_UPDATE_PANEL_CLOSED);
    ASSERT_TRUE (timerAt (TIMER_WATCHDOG, 2000));
    const auto due = editor->getTimerDeadline (TIMER_WATCHDOG);
    synth.sendKeepAlive();
    pump();
    EXPECT_TRUE (editor->isTimerRunning (TIMER_WATCHDOG));
    EXPECT_EQ (editor->getTimerDeadline (TIMER_WATCHDOG), due) << "a keep-alive put the reconnection off";

    for (int k = 0; k < 2; ++k)
    {
        letTimePass (1500);
        synth.sendKeepAlive();
        pump();
    }
    EXPECT_EQ (countReports ("Load all start ..."), 1) << reports().joinIntoString (" | ");
    fire (TIMER_LOAD_ALL_START);
    runLoadToItsEnd (600);
    EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_TRUE (storeHoldsTheDevicesPatches());

    // Loaded again, the watchdog watches the device's silence: keep-alives put it off.
    synth.sendKeepAlive();
    pump();
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, DeviceLink::watchdogMs));
}
} // namespace
