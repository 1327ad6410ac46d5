// Every start of a load-all (the connection poll, "Refresh", an update's
// end, a load-all that gave up) with the poll's look for a device that was
// not there running (early, midway and late in it) or not, the load then
// running through at once or waiting for a request lost once: a device
// that answers is never listed as lost, one load-all runs whole after the
// start (a give-up's reconnection lists the loss it is), and nothing else
// fails. The table prints its case count and every violation.

#include "device/RequestsOutFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

#include <iostream>

using namespace tolvek::test;

namespace
{
class ReconnectionMatrix : public RequestsOut
{
protected:
    enum class Start
    {
        poll,
        refresh,
        updateEnd,
        giveUp
    };

    static const char* nameOf (Start start)
    {
        switch (start)
        {
            case Start::poll: return "the poll";
            case Start::refresh: return "\"Refresh\"";
            case Start::updateEnd: return "an update's end";
            case Start::giveUp: return "a give-up";
        }
        return "";
    }

    std::vector<std::string> violations;
    int cases = 0;
    std::string caseName;

    void violation (const std::string& what) { violations.push_back (caseName + ": " + what + " (rows: " + reports().joinIntoString (" | ").toStdString() + ")"); }

    /** A new editor; with the look, started without the synthesizer, which
        is plugged in `into` ms into the look of the first poll; without,
        the synthesizer there from the start, and loaded unless the poll is
        what starts its load. */
    bool prepare (Start how, bool look, int into)
    {
        startAfresh();
        synth.fillWithTestContent (4);
        if (! look && how == Start::poll)
            return true;
        if (look)
        {
            synth.vanish();
            fire (TIMER_CONNECT_POLL);
            synth.reappear();
            letTimePass (into);
            if (! editor->isTimerRunning (TIMER_WATCHDOG) || editor->getPortState() == 3)
                return false;
        }
        else
        {
            connectLoadedAndQuiet();
            if (! loadEnded() || countReports ("Change patch OK.") != 0)
                return false;
        }
        clearTheMonitor();
        return true;
    }

    void start (Start how, bool look)
    {
        switch (how)
        {
            case Start::poll: break; // it comes by itself
            case Start::refresh: handle (MSG_REFRESH_PORTS, -1); break;
            case Start::updateEnd:
                // The update gave the synthesizer's ports up for the loader's.
                editor->getDeviceLink().closeBoth();
                handle (MSG_UPDATE_PANEL_CLOSED);
                break;
            case Start::giveUp:
                // The next load gives up at its MACRO block.
                synth.staySilent (Request::macro, 6);
                if (! look)
                    handle (MSG_REFRESH_PORTS, -1);
                break;
        }
    }

    void check (Start how)
    {
        letTimePass (40000);
        const bool gaveUp = how == Start::giveUp;
        const int starts = countReports ("Load all start ...") + countReports ("Load all start 2..");
        if (countReports ("Device lost, try to connect again...") != (gaveUp ? 1 : 0))
            violation (std::to_string (countReports ("Device lost, try to connect again...")) + " rows of a device lost");
        if (starts != (gaveUp ? 2 : 1))
            violation (std::to_string (starts) + " load-alls started");
        if (countReports ("Load all fail!") != (gaveUp ? 1 : 0))
            violation (std::to_string (countReports ("Load all fail!")) + " load-alls failed");
        if (countReports ("Change patch OK.") != 1)
            violation ("the device's current patch shown " + std::to_string (countReports ("Change patch OK.")) + " times");
        if (editor->getPortState() != 3 || ! loadEnded())
            violation ("not connected and loaded at the end");
        else if (! storeHoldsTheDevicesPatches())
            violation ("the editor does not hold the device's patches");
    }
};

TEST_F (ReconnectionMatrix, EveryStartOfALoadAllWithThePollsLookRunningOrNotListsNoAnsweringDeviceAsLost)
{
    for (const auto how : { Start::poll, Start::refresh, Start::updateEnd, Start::giveUp })
    {
        for (const bool look : { true, false })
        {
            for (const int into : look ? std::vector<int> { 0, 1500, 2900 } : std::vector<int> { 0 })
            {
                for (const bool lostOnce : { false, true })
                {
                    caseName = std::string (nameOf (how)) + (look ? ", the look " + std::to_string (into) + " ms in" : ", no look")
                               + (lostOnce ? ", a request lost once" : "");
                    ++cases;
                    if (! prepare (how, look, into))
                    {
                        violation ("could not be set up");
                        continue;
                    }
                    if (lostOnce)
                        synth.staySilent (Request::global, 1);
                    start (how, look);
                    check (how);
                }
            }
        }
    }

    for (const auto& v : violations)
        std::cout << "  " << v << "\n";
    std::cout << "fault matrix: " << cases << " cases (every start of a load-all, the poll's look running or not), "
              << violations.size() << " violations" << std::endl;
    EXPECT_TRUE (violations.empty());
}
} // namespace
