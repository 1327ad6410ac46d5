// What the synthesizer reports that only shows on the pages: key levels,
// level reports, the clock and routing settings, and played notes marked on
// the touch curve of the "EXPERT MODE" page.

#include "device/PatchEditorFixture.h"

#include "device/SysExMessages.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "widgets/CMidiEventTableList.h"

namespace
{
using namespace tolvek::test;

class DeviceLevelsAndNotes : public PatchEditorFixture
{
protected:
    void receive (const std::vector<uint8_t>& bytes)
    {
        ports.deliver (bytes);
        drainMessages();
    }

    tabGlobal& expert() { return editor->getExpertPage(); }
};

TEST_F (DeviceLevelsAndNotes, KeyLevelsShowOnTheWhiteOrBlackLabelOnlyWithAdvancedSettings)
{
    receive (sysex::buildKeyLevel (60, 640));
    EXPECT_EQ (expert().getWhiteKeyLevelLabel().getText(), " ") << "advanced settings are off";

    expert().getShowSettingsButton().triggerClick();
    drainMessages();
    ASSERT_TRUE (expert().isAdvancedShown());
    struct Case { int note; int level; const char* white; const char* black; };
    const Case cases[] = {
        { 60, 640, "5.0", " " },   // C: white
        { 61, 192, "5.0", "1.5" }, // C#: black
        { 71, 64, "0.5", "1.5" },  // B: white
        { 66, 0, "0.5", "1.5" },   // a level of 0 changes nothing
    };
    for (const auto& c : cases)
    {
        receive (sysex::buildKeyLevel (c.note, c.level));
        EXPECT_EQ (expert().getWhiteKeyLevelLabel().getText(), c.white) << "note " << c.note;
        EXPECT_EQ (expert().getBlackKeyLevelLabel().getText(), c.black) << "note " << c.note;
    }
    // What the editor sends (a stop for levels the page does not want) is listed; the levels are not.
    auto& monitor = editor->getMonitor();
    for (int row = 0; row < monitor.getNumRows(); ++row)
        EXPECT_NE (monitor.getEventSource (row), MONITOR_IN) << "key levels are not listed";
}

TEST_F (DeviceLevelsAndNotes, LevelReportShowsTheMeterAsAPercentage)
{
    auto& meter = editor->getGlobalPage().getLevelMeter();
    EXPECT_FALSE (meter.isVisible());

    receive (sysex::buildAck (0x17, 127));
    EXPECT_TRUE (meter.isVisible());
    EXPECT_EQ (meter.getValue(), 100.0);

    receive (sysex::buildAck (0x17, 64));
    EXPECT_EQ (meter.getValue(), 50.0); // 64 * 100 / 127 in integers
    EXPECT_TRUE (sent().empty());
}

TEST_F (DeviceLevelsAndNotes, ClockAndRoutingReachTheAuxPageWithoutBeingSentBack)
{
    auto& aux = editor->getAuxPage();

    receive (sysex::buildGlobalChange (20, (2 << 7) | 1)); // clock running, receive clock on
    EXPECT_TRUE (aux.isClockRunning());
    EXPECT_EQ (editor->getGlobalPage().getGlobalParameter (20), 1);

    receive (sysex::buildGlobalChange (24, 1 | 4 | 16));
    EXPECT_EQ (aux.getRoutingBits(), 1 | 4 | 16);

    std::array<int, sysex::kGlobalValues> values {};
    values[11] = 100;
    values[20] = 0;     // clock stopped
    values[24] = 2;
    editor->loadGlobalFromDevice(); // a dump is taken when it was asked for
    receive (sysex::buildGlobalDump (values));
    EXPECT_FALSE (aux.isClockRunning());
    EXPECT_EQ (aux.getRoutingBits(), 2);

    // The switches are set silently: neither setting goes back to the device.
    // (The tempo does: its slider posts its own change, as a user's would.)
    for (const auto& bytes : sent())
        if (bytes.size() > 9 && bytes[6] == 0x02 && bytes[7] == 0x08)
        {
            EXPECT_EQ (bytes[9], 11) << "global " << (int) bytes[9] << " was sent back";
        }
}

TEST_F (DeviceLevelsAndNotes, ANotePlayedOnTheDeviceMarksItsVelocityOnTheShownCurve)
{
    // A straight curve 0..127 over x 0..254: value v is first reached at x = 2v.
    std::vector<uint8_t> deviceOrder (256);
    for (int x = 0; x < 256; ++x)
        deviceOrder[(size_t) (255 - x)] = (uint8_t) std::min (127, x / 2);
    expert().setTouchCurve (0, deviceOrder.data());

    editor->getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
    receive ({ 0x90, 60, 50 });

    const auto* points = expert().getCurveEdit().getCurve();
    ASSERT_NE (points, nullptr);
    // x 100 lies within reach of the points at 96 and 104: one is selected, none added.
    EXPECT_EQ (points->size(), 33);
    const auto& selected = points->points[(size_t) points->selected];
    EXPECT_LE (std::abs (selected.x - 100), CurvePointList::pickDistance);
    EXPECT_EQ (expert().getVelocityLevelLabel().getText(), "50");

    // On another tab the page is left alone.
    editor->getPageTabs().setCurrentTabIndex (0);
    receive ({ 0x90, 62, 90 });
    EXPECT_EQ (expert().getVelocityLevelLabel().getText(), "50");
}

TEST (ExpertPageCurves, EditorShowsTheCurveAndKeepsEditsWhenAnotherIsChosen)
{
    tabGlobal page (nullptr);
    std::vector<uint8_t> deviceOrder (256);
    for (int x = 0; x < 256; ++x)
        deviceOrder[(size_t) (255 - x)] = (uint8_t) (x / 4);
    page.setTouchCurve (0, deviceOrder.data());

    // A curve received for the shown curve reloads the editor's 33 points.
    const auto* points = page.getCurveEdit().getCurve();
    ASSERT_NE (points, nullptr);
    ASSERT_EQ (points->size(), 33);
    EXPECT_EQ (points->points[1].x, 8);
    EXPECT_EQ (points->points[1].y, 2);
    EXPECT_EQ (points->points[32].x, 255);
    EXPECT_EQ (points->points[32].y, 63);
    EXPECT_EQ (points->selected, 0);

    // An edit survives switching curves.
    auto* list = page.getCurveEdit().getCurve();
    list->selected = 12; // the point at x 96
    list->moveSelected (96, 120);
    page.selectTouchCurve (3);
    EXPECT_EQ (page.getShownCurve(), 3);
    EXPECT_EQ (page.getTouchCurve (0)[96], 120);
    EXPECT_EQ (page.getCurveEdit().getCurve()->points[12].y, 12) << "curve 3 (\"Hard 2\") is shown now";

    page.selectTouchCurve (7); // no such curve
    EXPECT_EQ (page.getShownCurve(), 3);
}
} // namespace
