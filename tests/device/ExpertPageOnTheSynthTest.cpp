// The "EXPERT MODE" page in the editor, against the virtual synthesizer:
// its gate switches the key-level stream, played notes reach it only while
// it is in front, what its sends put on the wire, and its values, records
// and curves through the synthesizer and back.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"

#include <functional>

namespace
{
using namespace tolvek::test;

// Fixture for the expert page: helpers to show its settings, press its named buttons and compare
// its whole content, plus the virtual synthesizer's reversed curve order.
class ExpertPageOnTheSynth : public DeviceLinkTest
{
protected:
    tabGlobal& expertPage() { return editor->getExpertPage(); }

    void toggleSettings()
    {
        // The click's effect arrives as posted messages, so the queue is drained before the test
        // looks at what follows.
        expertPage().getShowSettingsButton().triggerClick();
        drainMessages();
    }

    // Counts only key-stream requests, so keep-alives and other traffic do not change the result.
    int keyStreamMessages() { return synth.countReceived (Request::keyStream); }

    void click (const std::string& name)
    {
        // The child is looked up by its component name; pumping afterwards lets any send it starts
        // reach the synthesizer.
        expertpage::child<juce::Button> (expertPage(), name).triggerClick();
        pump();
    }

    // Hardware values and curves together, so a whole page can be compared in one step.
    std::pair<std::vector<int>, std::vector<tabGlobal::Curve>> pageContent() { return expertpage::content (expertPage()); }

    /** The last message the synthesizer received. */
    const VirtualSynth::Bytes& lastReceived() { return synth.received.back().bytes; }

    /** A curve in x order that bends between the editor's points, which
        sample it every 8 steps, put on the device (which keeps it reversed). */
    void giveTheDeviceBendingCurves()
    {
        // The device's index 255 - x holds the value for x: x / 2 + c, capped at 127, with 3 added
        // at x % 8 == 4, midway between the editor's points. For c = 0, x = 4 gives 5 at index
        // 251; for c = 4, x = 255 gives 131, capped to 127 at index 0. A curve rebuilt from the
        // points alone would lose these bumps.
        for (int c = 0; c < 5; ++c)
            for (int x = 0; x < 256; ++x)
                synth.curves[(size_t) c][(size_t) (255 - x)] = std::min (127, x / 2 + (x % 8 == 4 ? 3 : 0) + c);
    }

    /** The page's curve in the device's order. */
    std::array<int, 256> deviceOrder (const tabGlobal::Curve& curve)
    {
        // Reverses the page's curve: x = 0 lands at wire[255], x = 255 at wire[0], matching how
        // the device stores it.
        std::array<int, 256> wire {};
        for (int x = 0; x < 256; ++x)
            wire[(size_t) (255 - x)] = curve[(size_t) x];
        return wire;
    }
};

TEST_F (ExpertPageOnTheSynth, ShowSettingsStartsTheKeyStreamAtTheNextSynthesizerMessageAndHideStopsIt)
{
    connectLoadedAndQuiet();
    editor->getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
    synth.sendKeepAlive();
    pump();
    // With the settings hidden, a synthesizer message on the expert tab starts no key stream.
    EXPECT_EQ (keyStreamMessages(), 0) << "the settings are hidden";

    toggleSettings();
    // Showing the settings only marks the stream as wanted; the start goes out with the next
    // message from the synthesizer.
    EXPECT_EQ (keyStreamMessages(), 0) << "the page itself sends nothing";
    synth.sendKeepAlive();
    pump();
    ASSERT_EQ (keyStreamMessages(), 1);
    // The start message carries 0x01 after the 0x76 command; the stop below carries 0x00 in the
    // same place.
    EXPECT_EQ (synth.received.back().bytes,
               (VirtualSynth::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x76, 0x01, 0x00, 0x00, 0xF7 }));
    EXPECT_TRUE (synth.keyStreamOn);

    synth.sendKeepAlive();
    pump();
    // Another message while the stream runs must not send a second start.
    EXPECT_EQ (keyStreamMessages(), 1) << "a running stream is not started again";

    toggleSettings();
    synth.sendKeepAlive();
    pump();
    ASSERT_EQ (keyStreamMessages(), 2);
    EXPECT_EQ (synth.received.back().bytes,
               (VirtualSynth::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x76, 0x00, 0x00, 0x00, 0xF7 }));
    EXPECT_FALSE (synth.keyStreamOn);
}

TEST_F (ExpertPageOnTheSynth, ANoteOnWhileAnotherTabIsInFrontLeavesThePageAlone)
{
    connectLoadedAndQuiet();
    toggleSettings();
    // Tab 0 is in front, so the note below must change neither the velocity label nor the curve
    // points or their selection.
    editor->getPageTabs().setCurrentTabIndex (0);
    const auto* points = expertPage().getCurveEdit().getCurve();
    ASSERT_NE (points, nullptr);
    const auto before = points->points;

    synth.sendUnasked ({ 0x90, 60, 50 });
    pump();
    EXPECT_EQ (expertPage().getVelocityLevelLabel().getText(), " ");
    EXPECT_EQ (points->points, before);
    EXPECT_EQ (points->selected, 0);

    editor->getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
    synth.sendUnasked ({ 0x90, 60, 50 });
    pump();
    // The same note with the expert tab in front shows its velocity.
    EXPECT_EQ (expertPage().getVelocityLevelLabel().getText(), "50") << "in front, the page shows it";
}

TEST_F (ExpertPageOnTheSynth, TheKeyResetAndASingleValueGoOutAsHardwareChanges)
{
    connectLoadedAndQuiet();
    // Resetting key 0 goes out as a hardware change (command 0x16) rather than as a key-level
    // message.
    expertPage().resetCurrentKey (0);
    pump();
    EXPECT_EQ (lastReceived(), (VirtualSynth::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x16, 0x00, 0x10, 0x02,
                                                      0x01, 0x7F, 0x00, 0x00, 0xF7 }));

    // 200 does not fit in seven bits: it goes out as 0x01 and 0x48, since 1 × 128 + 72 = 200, and
    // the synthesizer stores that pair.
    editor->postMessage (new CCustomMessage (MSG_HARDWARE_VALUE, 4, 200, 0));
    pump();
    EXPECT_EQ (lastReceived(), (VirtualSynth::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x16, 0x00, 0x04, 0x01,
                                                      0x48, 0x00, 0xF7 }));
    EXPECT_EQ (synth.hardwareValues[4], (std::array<int, 2> { 1, 0x48 }));
}

TEST_F (ExpertPageOnTheSynth, ACurveGoesOutReversedWithItsChecksumAndTheCurveAreasSaveSendsTheEditedCurve)
{
    connectLoadedAndQuiet();
    std::array<int, 256> half {};
    // x / 2 runs from 0 at x = 0 to 127 at x = 255, so the first curve value on the wire is 0x7F
    // and the last 0x00.
    for (int x = 0; x < 256; ++x)
        half[(size_t) x] = x / 2;
    for (int n = 0; n < 5; ++n)
    {
        SCOPED_TRACE (n);
        expertPage().setTouchCurve (n, half);
        synth.clearReceived();
        editor->postMessage (new CCustomMessage (MSG_SEND_TOUCH_CURVE, n, 0, 0));
        pump();
        ASSERT_EQ (synth.countReceived (Request::touchCurveStore), 1);
        const auto& dump = lastReceived();
        // 270 bytes: the curve number at 10, the 256 values reversed from 12 to 267 (12 + 255),
        // the checksum at 268. The values add to 2 × (0 + … + 127) = 16256 = 127 × 128, so modulo
        // 128 they add nothing and the checksum changes only with n.
        ASSERT_EQ (dump.size(), 270u);
        EXPECT_EQ (dump[10], n);
        EXPECT_EQ (dump[12], 0x7F) << "x = 255 first";
        EXPECT_EQ (dump[267], 0x00) << "x = 0 last";
        EXPECT_EQ (dump[268], 0x16 + n) << "the 256 values add up to a multiple of 128";
    }
    synth.clearReceived();
    // There are five curves, 0 to 4, so curve 5 sends nothing.
    editor->postMessage (new CCustomMessage (MSG_SEND_TOUCH_CURVE, 5, 0, 0));
    pump();
    EXPECT_TRUE (synth.received.empty());

    // The curve area's "Save to Tolvek": the curve as the editor's points draw it.
    expertPage().selectTouchCurve (2);
    auto& points = *expertPage().getCurveEdit().getCurve();
    // Point 31 sits at x = 248, since the points are 8 steps apart; the drawn table is built from
    // the edited points, and the device must hold it reversed, with 110 at index 7.
    points.points[31].y = 110; // x = 248
    tabGlobal::Curve drawn {};
    points.buildCurveTable (drawn.data());
    click ("sendCurveButton");
    ASSERT_EQ (synth.countReceived (Request::touchCurveStore), 1);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ (synth.curves[2][(size_t) (255 - x)], drawn[(size_t) x]) << x;
    EXPECT_EQ (synth.curves[2][255 - 248], 110);
}

TEST_F (ExpertPageOnTheSynth, ASaveWithNoCurveEditedSendsTheCurvesTheDeviceHolds)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> clicks;
    };
    const Case cases[] = {
        { "the curve area's save", { "curveSelect2", "sendCurveButton" } },
        { "the page's save", { "curveSelect2", "saveToDeviceButton" } },
        { "another curve shown and back, then the curve area's save", { "curveSelect2", "curveSelect3", "curveSelect2", "sendCurveButton" } },
        { "every curve shown, then the page's save", { "curveSelect2", "curveSelect3", "curveSelect4", "curveSelectAT", "curveSelect1", "saveToDeviceButton" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a new synthesizer and editor; the bending curves are set before
        // the connection so that the load reads them.
        TearDown();
        synth = VirtualSynth();
        SetUp();
        giveTheDeviceBendingCurves();
        const auto held = synth.curves;
        connectLoadedAndQuiet();
        // Precondition: the page holds the device's curve 1 exactly, bumps included.
        ASSERT_EQ (deviceOrder (expertPage().getTouchCurve (1)), held[1]);

        for (const auto* name : c.clicks)
            click (name);
        // At least one store must go out, yet no value of any curve may differ from what the
        // device held before.
        ASSERT_GE (synth.countReceived (Request::touchCurveStore), 1);
        for (int n = 0; n < 5; ++n)
        {
            int changed = 0;
            for (int j = 0; j < 256; ++j)
                changed += synth.curves[(size_t) n][(size_t) j] != held[(size_t) n][(size_t) j] ? 1 : 0;
            EXPECT_EQ (changed, 0) << "curve " << n << ": values changed of 256";
        }
    }
}

TEST_F (ExpertPageOnTheSynth, AfterSmoothBothSavesSendTheSmoothedCurve)
{
    giveTheDeviceBendingCurves();
    connectLoadedAndQuiet();
    click ("curveSelect2");
    // curveSelect2 shows curve index 1; the expected result is computed by the same smoothing
    // function the button should use.
    auto smoothed = expertPage().getTouchCurve (1);
    touchcurves::smoothTouchCurve (smoothed);

    click ("smoothButton");
    EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 0) << "nothing goes out before a save";
    click ("saveToDeviceButton");
    EXPECT_EQ (synth.curves[1], deviceOrder (smoothed));

    // The device's copy is cleared so that the second save must send the smoothed curve again
    // rather than leave the earlier one standing.
    synth.curves[1].fill (0);
    click ("sendCurveButton");
    EXPECT_EQ (synth.curves[1], deviceOrder (smoothed)) << "the curve area's save sends another curve";
}

TEST_F (ExpertPageOnTheSynth, AVelocityEndTheUserDidNotMoveKeepsTheRecordsValue)
{
    // The device's record of C#3: "5 Linear", 0..100, gain 10; the slider starts at 1.
    struct Case
    {
        const char* name;
        std::function<void (tabGlobal&)> move;
        VirtualSynth::KeyRecord sent;
        const char* minimumShown;
    };
    // The velocity range slider has two thumbs, and each case moves exactly one control.
    const auto rangeSlider = [] (tabGlobal& page) -> juce::Slider& { return expertpage::child<juce::Slider> (page, "velocityRangeSlider"); };
    const Case cases[] = {
        { "the upper thumb", [&] (tabGlobal& p) { rangeSlider (p).setMaxValue (90, juce::sendNotificationSync); }, { 4, 0, 90, 10 }, "0" },
        { "the lower thumb", [&] (tabGlobal& p) { rangeSlider (p).setMinValue (5, juce::sendNotificationSync); }, { 4, 5, 100, 10 }, "5" },
        { "the gain", [] (tabGlobal& p) { expertpage::child<juce::Slider> (p, "velocityGainSlider").setValue (140, juce::sendNotificationSync); }, { 4, 0, 100, 20 }, "0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        synth = VirtualSynth();
        SetUp();
        // Each case starts from a fresh record: curve 4, range 0..100, gain 10. A move must send
        // that record with only the moved part changed, so the untouched lower end stays 0 rather
        // than the slider's starting 1.
        synth.keyRecords[13] = { 4, 0, 100, 10 };
        connectLoadedAndQuiet();
        editor->getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
        toggleSettings();
        synth.sendUnasked ({ 0x90, 61, 50 }); // C#3 played shows its record
        pump();
        // Precondition: playing the key has shown the record's lower end before anything is moved.
        ASSERT_EQ (expertpage::child<juce::Label> (expertPage(), "velocityMinLabel").getText(), "0");
        synth.clearReceived();

        c.move (expertPage());
        pump();
        // Each move sends exactly one single-value message carrying the whole record.
        ASSERT_EQ (synth.countReceived (Request::singleValue), 1);
        const auto& record = synth.keyRecords[13];
        EXPECT_EQ (record.curve, c.sent.curve);
        EXPECT_EQ (record.minVelocity, c.sent.minVelocity);
        EXPECT_EQ (record.maxVelocity, c.sent.maxVelocity);
        EXPECT_EQ (record.gain, c.sent.gain);
        EXPECT_EQ (expertpage::child<juce::Label> (expertPage(), "velocityMinLabel").getText(), c.minimumShown);
    }
}

TEST_F (ExpertPageOnTheSynth, AKeyLevelOfTheWrongLengthChangesNothingAndIsListedLikeItsNeighbours)
{
    connectLoadedAndQuiet();
    editor->getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
    toggleSettings();
    struct Case
    {
        const char* name;
        VirtualSynth::Bytes bytes;
        bool listed;
        const char* white;
    };
    // Only the full key level is applied and shows as 5.0; each shorter form and the long
    // keep-alive is listed as received and changes no label, while the proper keep-alive and key
    // level are handled without a row.
    const Case cases[] = {
        { "a key level", VirtualSynth::frame ({ 0x02, 0x18, 0x00, 60, 0x05, 0x00, 0x00 }), false, "5.0" },
        { "a key level one byte short", VirtualSynth::frame ({ 0x02, 0x18, 0x00, 62, 0x0A }), true, "5.0" },
        { "a key level without its level", VirtualSynth::frame ({ 0x02, 0x18, 0x00, 64 }), true, "5.0" },
        { "a hardware value one byte short", VirtualSynth::frame ({ 0x02, 0x16, 0x00, 0x02, 0x00 }), true, "5.0" },
        { "a keep-alive", VirtualSynth::keepAlive(), false, "5.0" },
        { "a keep-alive a byte long", VirtualSynth::frame ({ 0x77, 0x00, 0x00 }), true, "5.0" },
    };
    // Only what arrives counts: the stream's start goes out at the first message.
    const auto rowsIn = [this] {
        auto& monitor = editor->getMonitor();
        int n = 0;
        for (int row = 0; row < monitor.getNumRows(); ++row)
            n += monitor.getEventSource (row) == MONITOR_IN ? 1 : 0;
        return n;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int rows = rowsIn();
        synth.sendUnasked (c.bytes);
        pump();
        EXPECT_EQ (rowsIn() - rows, c.listed ? 1 : 0);
        EXPECT_EQ (expertPage().getWhiteKeyLevelLabel().getText(), c.white);
        EXPECT_EQ (expertPage().getBlackKeyLevelLabel().getText(), " ");
    }
    // No key-level message, whole or short, causes a value to be sent to the synthesizer.
    EXPECT_EQ (synth.countReceived (Request::singleValue), 0);
}

TEST_F (ExpertPageOnTheSynth, RangesThatArrivedReachTheSynthesizerBeforeTheCommitOfASendAll)
{
    connectLoadedAndQuiet();
    // As the expert file sets them: lower ends first, one above the upper end shown.
    const int ranges[] = { 5, 20, 32, 32, 0, 1 };
    // Values set this way count as having arrived from the device, so nothing is sent when they
    // change.
    for (int i = 0; i < 6; ++i)
        expertPage().setHardwareValue (9 + i, 0, ranges[i]);
    pump();
    EXPECT_TRUE (synth.received.empty()) << "values that arrive are not echoed";

    click ("saveToDeviceButton");
    // The synthesizer keeps its values as they stood at the commit, so this shows the ranges were
    // sent before the send-all was committed.
    ASSERT_TRUE (synth.hardwareCommitted);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (synth.hardwareValuesAtCommit[(size_t) (9 + i)], (std::array<int, 2> { 0, ranges[i] })) << 9 + i;
}

TEST_F (ExpertPageOnTheSynth, WhatSaveToTolvekSentComesBackWithLoadFromTolvekOnAnotherEditor)
{
    connectLoadedAndQuiet();
    auto& page = expertPage();
    // Values at the controls' ends, records and curves away from their defaults.
    page.setHardwareValue (0, 0, 3);
    page.setHardwareValue (1, 0, 0);
    page.setHardwareValue (2, 0, 63);
    page.setHardwareValue (4, 3, 16);
    page.setHardwareValue (6, 1, 72);
    page.setHardwareValue (7, 0, 10);
    page.setHardwareValue (8, 1, 0);
    const int ranges[] = { 32, 32, 0, 1, 7, 25 };
    for (int i = 0; i < 6; ++i)
        page.setHardwareValue (9 + i, 0, ranges[i]);
    // Key records pack two fields into each argument, the first in the high byte: 5 << 8 | 7 is
    // 1287.
    page.setHardwareValue (16, 5 << 8 | 7, 120 << 8 | 100);
    page.setHardwareValue (30, 4 << 8 | 20, 90 << 8 | 3);
    page.setHardwareValue (40, 0 << 8 | 0, 127 << 8 | 55);
    std::array<int, 256> curve {};
    for (int c = 0; c < 5; ++c)
    {
        for (int x = 0; x < 256; ++x)
            curve[(size_t) x] = (x * (c + 1) / 3) % 128;
        page.setTouchCurve (c, curve);
    }
    // Snapshot of the page as saved, compared with the second editor's page after its load.
    const auto sent = pageContent();

    click ("saveToDeviceButton");
    ASSERT_TRUE (synth.hardwareCommitted);

    // A second editor on the same synthesizer, its page changed before it loads.
    access.reset();
    editor.reset();
    drainMessages (2);
    DeviceLinkTest::SetUp();
    connectLoadedAndQuiet();
    // Changed as values from the device are, so that nothing goes back.
    for (int index : { 2, 4, 9, 12, 16, 30 })
        expertPage().setHardwareValue (index, 0, 20);
    std::array<int, 256> flat {};
    flat.fill (64);
    for (int c = 0; c < 5; ++c)
        expertPage().setTouchCurve (c, flat);
    pump();
    // The changes went nowhere, and the page now differs from the snapshot, so the load below has
    // to restore all of it.
    ASSERT_TRUE (synth.received.empty());
    ASSERT_NE (pageContent().first, sent.first);
    ASSERT_NE (pageContent().second, sent.second);

    synth.clearReceived();
    click ("loadFromDeviceButton");
    // The load asks for six hardware blocks, in order and each only once.
    EXPECT_EQ (synth.requestLog(), (std::vector<std::string> { "hw 0", "hw 1", "hw 2", "hw 3", "hw 4", "hw 5" }));
    EXPECT_EQ (pageContent(), sent);
    EXPECT_EQ (countReports ("Load HARDWARE OK."), 1);
    // After a complete load nothing is pending and the hardware timer is stopped.
    EXPECT_FALSE (access->hardwarePending());
    EXPECT_FALSE (editor->isTimerRunning (TIMER_HARDWARE));
}

TEST_F (ExpertPageOnTheSynth, LoadFromTolvekOnASilentDeviceEndsInTheFailureRow)
{
    connectLoadedAndQuiet();
    // The device answers no hardware request, so each firing of the timer repeats the first
    // request until the load gives up.
    synth.staySilent (Request::hardware);
    click ("loadFromDeviceButton");
    EXPECT_TRUE (timerAt (TIMER_HARDWARE, 3000)) << "the first request is timed like the others";

    // At most six firings; the loop ends early if the load stops being pending.
    for (int i = 0; i < 6 && access->hardwarePending(); ++i)
        fire (TIMER_HARDWARE);
    EXPECT_FALSE (access->hardwarePending());
    EXPECT_EQ (countLog ("hw 0"), 6);
    EXPECT_EQ (countReports ("Load HARDWARE fail!"), 6) << "five repeats, then the end";
    EXPECT_EQ (reports().strings.getLast(), "Load HARDWARE fail!");
    EXPECT_EQ (countReports ("Load HARDWARE OK."), 0);
    EXPECT_FALSE (editor->isTimerRunning (TIMER_HARDWARE));
    // Port state 3 stays: a failed page load does not drop the connection.
    EXPECT_EQ (editor->getPortState(), 3) << "a load the page asked for fails alone";
}
} // namespace
