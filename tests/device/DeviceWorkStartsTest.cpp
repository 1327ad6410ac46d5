// Work on the synthesizer that starts while it is not there to work with:
// no synthesizer (the editor opens the computer's first output instead),
// or "Refresh" before its port scan (the ports closed, their bits still
// set), and the "EXPERT MODE" page's resets also before a factory reset's
// reload. Each start lists its one row at once and sends nothing, to the
// synthesizer or to any other port; a reset still resets what the page
// shows.

#include "device/PagesOnTheSynthFixture.h"

#include "device/TouchCurves.h"
#include "library/category_manage.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"

#include <functional>
#include <stdexcept>

namespace
{
using namespace tolvek::test;

class DeviceWorkStarts : public PagesOnTheSynth
{
protected:
    struct Start
    {
        const char* name;
        std::function<void()> press;
        const char* failureRow;
        bool alwaysSends = true; // a scanner or timing reset sends only the values it changes
    };

    std::vector<Start> loads()
    {
        return {
            { "Load from Tolvek on MACRO", [this] { click (editor->getMacroPage().getLoadFromDeviceButton()); }, "Load MACRO fail!" },
            { "Load from Tolvek on GLOBAL", [this] { click (globalPageButton ("Load from Tolvek")); }, "Load GLOBAL fail!" },
            { "Load from Tolvek on EXPERT MODE", [this] { click (expertPageButton ("loadFromDeviceButton")); }, "Load HARDWARE fail!" },
            { "the category manager's load", [this] { click (editor->getCategoryManager().getLoadButton()); }, "Load CATEGORY fail!" },
            { "the patch dialog's load", [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 0, 0); },
              "Load patch fail!" },
        };
    }

    std::vector<Start> resets()
    {
        return {
            { "the curve's Reset", [this] { click (expertPageButton ("resetCurveButton")); }, "Dump Touch curve fail." },
            { "Reset All", [this] { click (expertPageButton ("resetEverythingButton")); }, "Dump Hardware fail." },
            { "the key's Reset", [this] { click (expertPageButton ("resetKeyButton")); }, "Dump Hardware fail." },
            { "the keys' Reset All", [this] { click (expertPageButton ("resetAllKeysButton")); }, "Dump Hardware fail." },
            { "the scanner's Reset", [this] { click (expertPageButton ("resetScannerButton")); }, "Dump Hardware fail.", false },
            { "the timing's Reset", [this] { click (expertPageButton ("resetTimingButton")); }, "Dump Hardware fail.", false },
        };
    }

    /** Every curve of the page away from its default, so that a reset shows. */
    void bendEveryCurve()
    {
        auto& page = editor->getExpertPage();
        for (int curve = 0; curve < tabGlobal::numCurves; ++curve)
        {
            std::array<int, tabGlobal::curveLength> values {};
            for (int x = 0; x < tabGlobal::curveLength; ++x)
                values[(size_t) x] = (x / 3 + 5 * curve) & 0x7F;
            page.setTouchCurve (curve, values);
        }
    }

    bool curveIsItsDefault (int curve)
    {
        const auto& shown = editor->getExpertPage().getTouchCurve (curve);
        const auto defaults = touchcurves::defaultCurve (curve);
        return defaults && std::equal (shown.begin(), shown.end(), defaults->begin());
    }

    /** Each start lists its row with the reason at once, and nothing of it
        reaches the synthesizer or another port. */
    void expectEachRefused (const std::vector<Start>& starts, const juce::String& reason)
    {
        for (const auto& start : starts)
        {
            SCOPED_TRACE (start.name);
            editor->getMonitor().clearEvents();
            synth.clearReceived();
            synth.sentElsewhere.clear();

            start.press();

            EXPECT_EQ (reports(), juce::StringArray (juce::String (start.failureRow) + " " + reason));
            EXPECT_TRUE (synth.received.empty()) << synth.requestLog().size() << " requests or stores reached the synthesizer";
            EXPECT_TRUE (synth.sentElsewhere.empty()) << synth.sentElsewhere.size() << " messages reached another port";
        }
    }

    void resetWithYes()
    {
        dialogs.okCancelAnswers.push_back (true);
        handle (MSG_FACTORY_RESET);
        ASSERT_EQ (synth.factoryResets, 1);
    }
};

TEST_F (DeviceWorkStarts, WithNoSynthEachLoadIsRefusedAtOnceAndNothingReachesTheOtherPortOpen)
{
    ASSERT_NO_FATAL_FAILURE (startWithoutTheSynth());
    expectEachRefused (loads(), "Device not connected.");

    // No load runs to a time-out later.
    editor->getMonitor().clearEvents();
    letTimePass (20000);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    EXPECT_TRUE (synth.sentElsewhere.empty());
}

TEST_F (DeviceWorkStarts, BetweenRefreshAndItsScanEachLoadIsRefusedAndTheScanLoadsAsEver)
{
    connectLoadedAndQuiet();
    handle (MSG_REFRESH_PORTS, -1);
    ASSERT_EQ (editor->getPortState(), 3) << "the scan has not counted the ports closed yet";
    expectEachRefused (loads(), "Device not connected.");

    editor->getMonitor().clearEvents();
    fire (TIMER_PORT_SCAN);
    fire (TIMER_LOAD_ALL_START);
    runLoadToItsEnd (300);
    EXPECT_TRUE (reports().contains ("Change patch OK.")) << reports().joinIntoString (" | ");
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");

    // The loads go out again once the device is there.
    for (const auto& load : loads())
    {
        SCOPED_TRACE (load.name);
        editor->getMonitor().clearEvents();
        synth.clearReceived();
        load.press();
        runLoadToItsEnd (300);
        EXPECT_FALSE (synth.received.empty());
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
}

// The page's resets write what the device holds: with no synthesizer, and
// after a factory reset until the reload has shown the device's content,
// each is refused with one row; the page shows the reset all the same.
TEST_F (DeviceWorkStarts, AnExpertResetRefusedResetsThePageAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE (startWithoutTheSynth());
    bendEveryCurve();
    expectEachRefused (resets(), "Device not connected.");
    for (int curve = 0; curve < tabGlobal::numCurves; ++curve)
        EXPECT_TRUE (curveIsItsDefault (curve)) << "curve " << curve;

    // Back again and loaded: each reset goes out.
    synth.reappear();
    connectLoadedAndQuiet();
    for (const auto& reset : resets())
    {
        SCOPED_TRACE (reset.name);
        bendEveryCurve();
        editor->getMonitor().clearEvents();
        synth.clearReceived();
        reset.press();
        if (reset.alwaysSends)
        {
            EXPECT_GT (synth.countReceived (Request::touchCurveStore) + synth.countReceived (Request::singleValue), 0);
        }
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
    EXPECT_TRUE (synth.sentElsewhere.empty());

    // A factory reset: until the reload the page holds curves from before it.
    synth.restartsOnReset = true;
    resetWithYes();
    bendEveryCurve();
    expectEachRefused (resets(), "A load is running.");
    EXPECT_TRUE (curveIsItsDefault (editor->getExpertPage().getShownCurve()));
}
} // namespace
