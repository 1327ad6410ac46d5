// The "EXPERT MODE" page's hardware values, key records and touch curves:
// as the device link and the expert settings file reach them, as the page
// shows a key and a curve, and what its sends and resets post.

#include "pages/expert/tabGlobal.h"

#include "common/MessageCodes.h"
#include "device/TouchCurves.h"
#include "pages/expert/ExpertPageChildren.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "widgets/CustomComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace
{
using namespace tolvek::test;
using Posted = RecordingListener::Posted;
using expertpage::child;

// Same pattern as the controls fixture: a fresh page per test posting into its own listener, with
// queued messages drained before and after.
class ExpertPageValues : public testing::Test
{
protected:
    ExpertPageValues() { drainMessages(); }
    ~ExpertPageValues() override { drainMessages(); }

    // Drains pending messages, then returns and clears everything recorded since the last call.
    std::vector<Posted> take()
    {
        drainMessages();
        return std::exchange (listener.posted, {});
    }

    template <typename Type = juce::Component>
    Type& control (const std::string& name)
    {
        return child<Type> (page, name);
    }

    // Reads a named child as a Label. Use it only for names that really are labels.
    juce::String textOf (const std::string& name) { return control<juce::Label> (name).getText(); }

    // Opens the gate so the key controls' own visibility rules can be observed.
    void showSettings()
    {
        control<juce::Button> ("showSettingsButton").triggerClick();
        drainMessages();
    }

    // Dereferences the editor's curve without a check. At start the editor already holds curve 0's
    // 33 points.
    CurvePointList& points() { return *page.getCurveEdit().getCurve(); }

    /** The samples the editor shows of a curve: x = 0, 8, ..., 248 and 255. */
    static std::vector<CurvePointList::Point> samplesOf (const tabGlobal::Curve& curve)
    {
        std::vector<CurvePointList::Point> samples;
        for (int x = 0; x < 256; x += 8)
            samples.push_back ({ x, curve[(size_t) x] });
        // The x loop stops at 248, so the last sample, 255, is added by hand: 33 points in all.
        samples.push_back ({ 255, curve[255] });
        return samples;
    }

    /** A curve in x order as the device sends it, reversed. */
    static std::vector<uint8_t> wireOrder (const std::function<int (int)>& valueAtX)
    {
        // The value for x goes to byte 255 − x, so bytes[0] holds x = 255. setTouchCurve turns it
        // back into x order.
        std::vector<uint8_t> bytes (256);
        for (int x = 0; x < 256; ++x)
            bytes[(size_t) (255 - x)] = (uint8_t) valueAtX (x);
        return bytes;
    }

    RecordingListener listener;
    tabGlobal page { &listener };
};

TEST_F (ExpertPageValues, SingleValuesAreTakenWithinTheirRanges)
{
    // index and the two bytes given to setHardwareValue, then the value expected to be held
    // afterwards.
    struct Case
    {
        int index, a, b, held;
    };
    // Whatever a control can send comes back: 400 and 200 at the timing
    // sliders' tops and 32 at a range's lower thumb were refused once, so a
    // value the editor sent or wrote into a file did not return.
    const Case cases[] = {
        { 4, 1, 72, 200 },  // 200 ms
        { 4, 3, 16, 400 },  // 400, the slider's top
        { 4, 0, 9, 400 },   // below 10
        { 4, 3, 15, 399 },
        { 0, 0, 3, 3 },     { 0, 0, 4, 3 },
        { 2, 0, 63, 63 },   { 2, 0, 64, 63 },
        { 2, 1, 10, 10 },   // the high half of a seven-bit value is not read
        { 6, 1, 71, 199 },  { 6, 1, 72, 200 },
        { 9, 0, 32, 32 },   { 9, 0, 31, 31 },
        { 10, 0, 0, 14 },   { 10, 0, 33, 14 }, { 10, 0, 32, 32 },
        { 3, 0, 1, 60 },    { 5, 0, 1, 30 },   { 15, 0, 9, 0 }, // the device's own
    };
    // The cases run in order, and a refused value leaves the previous one in place rather than
    // being clamped. For example, {4, 0, 9} holds the 400 left by the case before it. For indices
    // 4 and 6 the value is a × 128 + b, so (1, 72) is 200 and (3, 16) is 400. Index 2 reads only
    // b. Index 10 refuses both 0 and 33 and keeps its start 14. Indices 3, 5 and 15 hold 60, 30
    // and 0 whatever is sent.
    for (const auto& c : cases)
    {
        page.setHardwareValue (c.index, c.a, c.b);
        EXPECT_EQ (page.getHardwareValue (c.index, 0), c.held) << c.index << ": " << c.a << ", " << c.b;
    }
    // Indices outside 0 to 40, and parts past the fourth, read as 0.
    EXPECT_EQ (page.getHardwareValue (41, 0), 0);
    EXPECT_EQ (page.getHardwareValue (-1, 0), 0);
    EXPECT_EQ (page.getHardwareValue (16, 4), 0) << "a part beyond the gain";
    // Setting outside 0 to 40 is ignored.
    page.setHardwareValue (41, 0, 1);
    page.setHardwareValue (-1, 0, 1);
    EXPECT_TRUE (take().empty()) << "taking a value posts nothing";
}

TEST_F (ExpertPageValues, KeyRecordsKeepTheFieldsTheyCanHold)
{
    // Gathers a key record's four parts. a's high and low bytes become parts 0 and 1, and b's
    // become parts 2 and 3: curve, velocity minimum, velocity maximum and gain.
    const auto record = [this] (int index) {
        return std::array<int, 4> { page.getHardwareValue (index, 0), page.getHardwareValue (index, 1),
                                    page.getHardwareValue (index, 2), page.getHardwareValue (index, 3) };
    };
    // Key records start as curve 1, range 1 to 127, gain 0.
    EXPECT_EQ (record (16), (std::array<int, 4> { 1, 1, 127, 0 }));

    // 4 << 8 | 20 and 100 << 8 | 50 unpack to curve 4, minimum 20, maximum 100 and gain 50.
    page.setHardwareValue (18, 4 << 8 | 20, 100 << 8 | 50);
    EXPECT_EQ (record (18), (std::array<int, 4> { 4, 20, 100, 50 }));

    // Curve 6 is refused; a maximum below the minimum is 127. Gain 100 is
    // what the slider's 300 % sends, and is kept.
    page.setHardwareValue (18, 6 << 8 | 100, 50 << 8 | 100);
    // Only curves 0 to 5 are taken, so the record keeps curve 4. Maximum 50 against minimum 100
    // becomes 127.
    EXPECT_EQ (record (18), (std::array<int, 4> { 4, 100, 127, 100 }));

    // Maximum 0 equals minimum 0 and is kept; only a maximum below the minimum is replaced.
    page.setHardwareValue (40, 5 << 8 | 0, 0 << 8 | 99);
    EXPECT_EQ (record (40), (std::array<int, 4> { 5, 0, 0, 99 }));
    EXPECT_EQ (record (17), (std::array<int, 4> { 1, 1, 127, 0 })) << "other keys stay";
    EXPECT_TRUE (take().empty());
}

TEST_F (ExpertPageValues, SendingAllPostsValuesKeysCurvesAndTheCommitInOrder)
{
    // 2 × 128 + 44 makes index 4 hold 300.
    page.setHardwareValue (4, 2, 44);
    page.setHardwareValue (20, 3 << 8 | 10, 90 << 8 | 7);
    page.sendAllToDevice();
    const auto posted = take();
    // 13 single values, then 25 key records, 5 curves and one commit: 44 posts.
    ASSERT_EQ (posted.size(), 13u + 25u + 5u + 1u);

    // The send order of the single values. Index 4 is the tenth, so posted[9] carries its 300.
    const int order[] = { 2, 0, 1, 9, 10, 11, 12, 13, 14, 4, 6, 7, 8 };
    for (size_t i = 0; i < 13; ++i)
    {
        EXPECT_EQ (posted[i].code, MSG_HARDWARE_VALUE) << i;
        EXPECT_EQ (posted[i].p1, order[i]) << i;
        EXPECT_EQ (posted[i].p2, page.getHardwareValue (order[i], 0)) << i;
    }
    EXPECT_EQ (posted[9].p2, 300);
    // Key records follow in key order, posted[13] for index 16 through posted[37] for index 40.
    // Each carries the record packed as a and b.
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ (posted[(size_t) (13 + k)].p1, 16 + k);
    EXPECT_EQ (posted[13 + 4], (Posted { MSG_HARDWARE_VALUE, 20, 3 << 8 | 10, 90 << 8 | 7 }));
    EXPECT_EQ (posted[13], (Posted { MSG_HARDWARE_VALUE, 16, 1 << 8 | 1, 127 << 8 | 0 }));
    // One send per curve, 0 to 4, with p2 = 0 here. The resets post p2 = 1.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (posted[(size_t) (38 + c)], (Posted { MSG_SEND_TOUCH_CURVE, c, 0, 0 }));
    EXPECT_EQ (posted.back(), (Posted { MSG_HARDWARE_COMMIT, 0, 0, 0 }));
}

TEST_F (ExpertPageValues, APlayedNoteMarksItsVelocityWhereTheShownCurveFirstReachesIt)
{
    // Curve 1, a straight line 0..127 over x 0..254: value v is first reached at x = 2v.
    std::vector<uint8_t> deviceOrder (256);
    // min(127, x / 2) gives 0 at x 0 and 127 from x 254, stored reversed as the device sends it.
    for (int x = 0; x < 256; ++x)
        deviceOrder[(size_t) (255 - x)] = (uint8_t) std::min (127, x / 2);
    page.setTouchCurve (1, deviceOrder.data());
    page.selectTouchCurve (1);

    const auto* points = page.getCurveEdit().getCurve();
    ASSERT_NE (points, nullptr);
    const int pointsBefore = points->size();

    const auto labelBefore = page.getVelocityLevelLabel().getText();
    // Velocity 0 marks nothing: neither the label nor the points change.
    page.markPlayedNote (60, 0);
    EXPECT_EQ (page.getVelocityLevelLabel().getText(), labelBefore) << "a note off marks nothing";
    EXPECT_EQ (points->size(), pointsBefore);

    // x 100 lies within reach of the points at 96 and 104: one is selected, none added.
    page.markPlayedNote (60, 50);
    EXPECT_EQ (points->size(), pointsBefore);
    // The selected point's x must lie within CurvePointList::pickDistance of 100.
    EXPECT_LE (std::abs (points->points[(size_t) points->selected].x - 100), CurvePointList::pickDistance);
    EXPECT_EQ (page.getVelocityLevelLabel().getText(), "50");

    // 127 is first reached at x 254: the end point is selected.
    page.markPlayedNote (62, 127);
    EXPECT_EQ (points->size(), pointsBefore);
    EXPECT_EQ (points->selected, pointsBefore - 1);
    EXPECT_EQ (page.getVelocityLevelLabel().getText(), "127");
    EXPECT_TRUE (take().empty());
}

TEST_F (ExpertPageValues, ACurveGoesToTheDeviceInEditorOrderWithinSevenBits)
{
    std::vector<uint8_t> deviceOrder (256);
    // x / 2 tops out at 127, within seven bits, so the device copy can be compared with the stored
    // values unchanged.
    for (int x = 0; x < 256; ++x)
        deviceOrder[(size_t) (255 - x)] = (uint8_t) (x / 2);
    page.setTouchCurve (3, deviceOrder.data());

    // The device copy comes back in x order, byte for byte the same as getTouchCurve.
    const auto values = page.getTouchCurveForDevice (3);
    for (int x = 0; x < 256; ++x)
    {
        EXPECT_EQ (values[(size_t) x], x / 2) << x;
        EXPECT_EQ (values[(size_t) x], page.getTouchCurve (3)[(size_t) x]) << x;
    }
    // Curve 0 was never set, so these are its default values at a few x positions.
    const auto soft = page.getTouchCurveForDevice (0);
    const std::pair<int, int> softSamples[] = { { 0, 36 },   { 16, 38 },   { 32, 41 },   { 48, 46 },  { 64, 51 },
                                                { 96, 77 },  { 128, 98 },  { 160, 112 }, { 192, 119 }, { 224, 125 },
                                                { 240, 126 }, { 254, 126 }, { 255, 127 } };
    for (const auto& [x, value] : softSamples)
        EXPECT_EQ (soft[(size_t) x], value) << "a curve never set holds its default, x = " << x;
}

//==============================================================================
// Valid ranges

TEST_F (ExpertPageValues, ARangeArrivingEndByEndEndsOnTheSliderAsItArrivedAndPostsNothing)
{
    // Returns the slider's two thumbs and the two labels' texts as one tuple, so each arrival is
    // checked as a whole.
    auto& black = control<juce::Slider> ("blackKeyRangeSlider");
    const auto shown = [&] {
        return std::make_tuple ((int) black.getMinValue(), (int) black.getMaxValue(), textOf ("blackKeyRangeMin"),
                                textOf ("blackKeyRangeMax"));
    };

    // (4, 10) over (2, 13): each end shows as it comes.
    page.setHardwareValue (11, 0, 4);
    EXPECT_EQ (shown(), std::make_tuple (4, 13, juce::String ("4"), juce::String ("13")));
    page.setHardwareValue (12, 0, 10);
    EXPECT_EQ (shown(), std::make_tuple (4, 10, juce::String ("4"), juce::String ("10")));

    // (20, 25): the lower end lies above the upper one still shown, and
    // stands alone until the upper end comes.
    page.setHardwareValue (11, 0, 20);
    EXPECT_EQ (shown(), std::make_tuple (20, 20, juce::String ("20"), juce::String ("20")));
    page.setHardwareValue (12, 0, 25);
    EXPECT_EQ (shown(), std::make_tuple (20, 25, juce::String ("20"), juce::String ("25")));
    // After both ends arrive, the stored pair is the one sent, whatever the slider had to show in
    // between.
    EXPECT_EQ (page.getHardwareValue (11, 0), 20);
    EXPECT_EQ (page.getHardwareValue (12, 0), 25);

    // The upper end first, below the lower end shown.
    page.setHardwareValue (12, 0, 5);
    EXPECT_EQ (shown(), std::make_tuple (5, 5, juce::String ("5"), juce::String ("5")));
    page.setHardwareValue (11, 0, 3);
    EXPECT_EQ (shown(), std::make_tuple (3, 5, juce::String ("3"), juce::String ("5")));
    EXPECT_TRUE (take().empty()) << "what arrives is not sent back";

    // A send goes out with the pair as it arrived.
    page.sendAllToDevice();
    const auto posted = take();
    EXPECT_EQ (posted[5], (Posted { MSG_HARDWARE_VALUE, 11, 3, 0 }));
    EXPECT_EQ (posted[6], (Posted { MSG_HARDWARE_VALUE, 12, 5, 0 }));
}

//==============================================================================
// Resets

TEST_F (ExpertPageValues, TheScannerAndTimingResetsPostOnlyWhatChangesInTheirControlsOrder)
{
    // Both resets at their defaults post nothing, because only values that change are posted.
    page.resetScannerSettings();
    page.resetTimingSettings();
    EXPECT_TRUE (take().empty()) << "at their defaults nothing changes";

    // Scanner values (0, 2, 12, 13, 14) and timing values (4 = 400, 8 = 99) are moved off their
    // defaults. Index 11 is left as it is.
    page.setHardwareValue (0, 0, 0);
    page.setHardwareValue (2, 0, 40);
    page.setHardwareValue (12, 0, 20);
    page.setHardwareValue (13, 0, 5);
    page.setHardwareValue (14, 0, 30);
    page.setHardwareValue (4, 3, 16);
    page.setHardwareValue (8, 0, 99);
    page.resetScannerSettings();
    // The posts follow the controls' order, 0, 2, 12, 13, 14. The untouched 9, 10 and 11 are not
    // posted.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 0, 2, 0 },
                                              { MSG_HARDWARE_VALUE, 2, 4, 0 },
                                              { MSG_HARDWARE_VALUE, 12, 13, 0 },
                                              { MSG_HARDWARE_VALUE, 13, 2, 0 },
                                              { MSG_HARDWARE_VALUE, 14, 16, 0 } }));
    // Filter value 2 shows as list id 3, since id = value + 1.
    EXPECT_EQ (control<juce::ComboBox> ("filterTypeBox").getSelectedId(), 3);
    EXPECT_EQ (control<juce::Slider> ("noiseFloorSlider").getValue(), 4.0);
    EXPECT_EQ (control<juce::Slider> ("whiteKeyRangeSlider").getMinValue(), 2.0);
    EXPECT_EQ (control<juce::Slider> ("whiteKeyRangeSlider").getMaxValue(), 16.0);
    EXPECT_EQ (textOf ("blackKeyRangeMax"), "13");
    EXPECT_EQ (page.getHardwareValue (4, 0), 400) << "the timing values are not the scanner's";

    page.resetTimingSettings();
    // Only the changed timing values are posted. Indices 6 and 7 were at their defaults.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 4, 120, 0 }, { MSG_HARDWARE_VALUE, 8, 16, 0 } }));
    EXPECT_EQ (page.getHardwareValue (4, 0), 120);
    EXPECT_EQ (page.getHardwareValue (8, 0), 16);
}

TEST_F (ExpertPageValues, KeyResetsAlwaysPostAndShowTheShownKeyAgain)
{
    // A key's number is the note minus 48, and its record is at index 16 + key: note 50 is key 2,
    // index 18.
    page.showKeyParameters (50); // key 2
    page.setHardwareValue (18, 0 << 8 | 30, 90 << 8 | 40);
    page.setHardwareValue (19, 5 << 8 | 30, 90 << 8 | 40);
    EXPECT_EQ (control<juce::ComboBox> ("keyCurveCombo").getSelectedId(), 1);

    // Keys outside 0 to 24 are ignored.
    page.resetCurrentKey (25);
    page.resetCurrentKey (-1);
    EXPECT_TRUE (take().empty());

    page.resetCurrentKey (0);
    // 0x201 and 0x7F00 are the reset record packed as a and b: curve 2, minimum 1, maximum 127 and
    // gain 0. This is what key 3 reads back after resetAllKeys below.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_KEY_RESET, 16, 0x201, 0x7F00 } })) << "posted though nothing changed";
    EXPECT_EQ (control<juce::ComboBox> ("keyCurveCombo").getSelectedId(), 1) << "key 0 is not shown";

    page.resetAllKeys();
    const auto posted = take();
    ASSERT_EQ (posted.size(), 25u);
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ (posted[(size_t) k], (Posted { MSG_KEY_RESET, 16 + k, 0x201, 0x7F00 })) << k;
    // Key 2 is shown and its record was reset too, so its list moves to curve 2, id 3.
    EXPECT_EQ (control<juce::ComboBox> ("keyCurveCombo").getSelectedId(), 3) << "the shown key follows";
    EXPECT_EQ (page.getShownCurve(), 2) << "\"3 Hard 1\" plays through touch curve 2";
    EXPECT_EQ (page.getHardwareValue (19, 0), 2);
    EXPECT_EQ (page.getHardwareValue (19, 3), 0);
}

TEST_F (ExpertPageValues, ResetAllRunsTheScannerKeysTimingAndCurveResetsInThatOrder)
{
    page.setHardwareValue (2, 0, 40);
    page.setHardwareValue (7, 0, 99);
    // The button's posts arrive through the message loop, and take() drains them.
    control<juce::Button> ("resetEverythingButton").triggerClick();
    const auto posted = take();
    // Scanner changes (only index 2), 25 key resets, timing changes (only index 7), then the five
    // curve resets: 32 posts.
    ASSERT_EQ (posted.size(), 1u + 25u + 1u + 5u);
    EXPECT_EQ (posted.front(), (Posted { MSG_HARDWARE_VALUE, 2, 4, 0 }));
    EXPECT_EQ (posted[1].p1, 16);
    EXPECT_EQ (posted[25].p1, 40);
    EXPECT_EQ (posted[26], (Posted { MSG_HARDWARE_VALUE, 7, 16, 0 }));
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (posted[(size_t) (27 + c)], (Posted { MSG_SEND_TOUCH_CURVE, c, 1, 0 }));
}

//==============================================================================
// The KEY Parameters section

TEST_F (ExpertPageValues, ShowingAKeyNamesItAndShowsTheControlsItsCurveUses)
{
    showSettings();
    // Key 13 is note 61 and key 24 is note 72. In each record's a byte, the curve is the list id
    // minus one.
    page.setHardwareValue (16 + 13, 4 << 8 | 20, 100 << 8 | 10); // note 61, "5 Linear"
    page.setHardwareValue (16 + 24, 5 << 8 | 1, 127 << 8 | 7);   // note 72, "6 Fixed"
    page.setHardwareValue (16 + 5, 2 << 8 | 1, 127 << 8 | 50);   // note 53, "3 Hard 1"

    auto& gain = control<juce::Slider> ("velocityGainSlider");
    auto& range = control<juce::Slider> ("velocityRangeSlider");
    auto& curve = control<juce::ComboBox> ("keyCurveCombo");

    // Note to show, the name expected then (nullptr when the note is refused), the list id, and
    // whether the range and gain controls are visible.
    struct Case
    {
        int note;
        const char* name; // nullptr: nothing changes
        int curveId;
        bool rangeShown, gainShown;
    };
    // Notes 47 and 73 lie outside 48 to 72 and change nothing. "5 Linear" shows both the range and
    // the gain, "6 Fixed" shows neither, and the other curves show only the gain.
    const Case cases[] = {
        { 47, nullptr, 0, false, true },
        { 73, nullptr, 0, false, true },
        { 48, "C2", 2, false, true },
        { 61, "C#3", 5, true, true },
        { 72, "C4", 6, false, false },
        { 53, "F2", 3, false, true },
    };
    // What the name and current key must be after each case. A refused note leaves them as they
    // were, empty and 0 at first.
    juce::String name;
    int key = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        page.showKeyParameters (c.note);
        if (c.name != nullptr)
        {
            name = c.name;
            key = c.note - 48;
        }
        EXPECT_EQ (textOf ("keyNameLabel"), name);
        EXPECT_EQ (page.getCurrentKey(), key);
        if (c.name == nullptr)
            continue;
        EXPECT_EQ (curve.getSelectedId(), c.curveId);
        EXPECT_TRUE (curve.isEnabled()) << "also on \"6 Fixed\", so that the key can leave it";
        for (const char* n : { "velocityRangeSlider", "velocityMinLabel", "velocityMaxLabel", "velocityRangeLabel" })
            EXPECT_EQ (control (n).isVisible(), c.rangeShown) << n;
        for (const char* n : { "velocityGainSlider", "gainPercentLabel", "velocityGainLabel" })
            EXPECT_EQ (control (n).isVisible(), c.gainShown) << n;
        EXPECT_EQ (gain.isEnabled(), c.gainShown);
    }
    // The gain slider shows 100 + 2 × gain: gain 50 shows 200.
    EXPECT_EQ (gain.getValue(), 200.0) << "note 53's gain 50";
    EXPECT_EQ (page.getShownCurve(), 2) << "a key on \"3 Hard 1\" shows touch curve 2";
    EXPECT_EQ (range.getMinValue(), 1.0);

    // The range slider and its labels take the key record's minimum and maximum, 20 and 100.
    page.showKeyParameters (61);
    EXPECT_EQ (range.getMinValue(), 20.0);
    EXPECT_EQ (range.getMaxValue(), 100.0);
    EXPECT_EQ (textOf ("velocityMinLabel"), "20");
    EXPECT_EQ (textOf ("velocityMaxLabel"), "100");
    EXPECT_EQ (page.getShownCurve(), 2) << "\"5 Linear\" has no touch curve of its own";
    EXPECT_TRUE (take().empty()) << "showing posts nothing";
}

TEST_F (ExpertPageValues, ALinearKeyShownBehindTheGateSetsItsRangeButShowsNothing)
{
    // 90 << 8 leaves the gain byte 0. Key 3 is note 51.
    page.setHardwareValue (16 + 3, 4 << 8 | 30, 90 << 8);
    page.showKeyParameters (51);
    EXPECT_EQ (control<juce::Slider> ("velocityRangeSlider").getMinValue(), 30.0);
    EXPECT_EQ (control<juce::Slider> ("velocityRangeSlider").getMaxValue(), 90.0);
    EXPECT_EQ (textOf ("keyNameLabel"), "Eb2");
    // Behind the gate, showing a key still sets the values and the name, but leaves every child
    // except the gate's two hidden.
    for (int i = 0; i < page.getNumChildComponents(); ++i)
    {
        auto* c = page.getChildComponent (i);
        EXPECT_EQ (c->isVisible(), c == &control ("warningLabel") || c == &control ("showSettingsButton"))
            << expertpage::children[i].name;
    }

    // Opening the gate then shows the "5 Linear" key's range and gain.
    showSettings();
    EXPECT_TRUE (control ("velocityRangeSlider").isVisible());
    EXPECT_TRUE (control ("velocityGainSlider").isVisible());
}

TEST_F (ExpertPageValues, TheShownKeysRecordShowsAtOnceAndAnotherKeysChangesNothingVisible)
{
    showSettings();
    page.showKeyParameters (48);
    auto& gain = control<juce::Slider> ("velocityGainSlider");
    EXPECT_EQ (gain.getValue(), 100.0);

    // A new record for the shown key 0 shows at once: gain 25 gives 100 + 2 × 25 = 150, and curve
    // 2 selects list id 3 and touch curve 2.
    page.setHardwareValue (16, 2 << 8 | 1, 127 << 8 | 25);
    EXPECT_EQ (gain.getValue(), 150.0);
    EXPECT_EQ (control<juce::ComboBox> ("keyCurveCombo").getSelectedId(), 3);
    EXPECT_EQ (page.getShownCurve(), 2);

    // A record for key 1 while key 0 is shown leaves the shown controls as they are.
    page.setHardwareValue (17, 5 << 8 | 9, 99 << 8 | 70);
    EXPECT_EQ (gain.getValue(), 150.0);
    EXPECT_TRUE (gain.isVisible());
    EXPECT_EQ (control<juce::ComboBox> ("keyCurveCombo").getSelectedId(), 3);
    EXPECT_EQ (textOf ("keyNameLabel"), "C2");
    EXPECT_TRUE (take().empty());
}

TEST_F (ExpertPageValues, TheKeyControlsEditAndPostTheShownKey)
{
    showSettings();
    // Key 0 is edited before any key is shown, as it is the shown key.
    control<juce::Slider> ("velocityGainSlider").setValue (300, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 16, 1 << 8 | 1, 127 << 8 | 100 } }));

    page.showKeyParameters (60); // key 12
    // List id 5 posts curve 4 into key 12's record, index 28, keeping its other fields.
    control<juce::ComboBox> ("keyCurveCombo").setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 28, 4 << 8 | 1, 127 << 8 } }));
    EXPECT_TRUE (control ("velocityRangeSlider").isVisible()) << "\"5 Linear\" shows its range";

    // Both range ends are posted in one record update: minimum 10 in a, maximum 90 in b.
    control<juce::Slider> ("velocityRangeSlider").setMinAndMaxValues (10, 90, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 28, 4 << 8 | 10, 90 << 8 } }));
    EXPECT_EQ (textOf ("velocityMinLabel"), "10");
    EXPECT_EQ (textOf ("velocityMaxLabel"), "90");

    // Id 6 posts curve 5 and keeps the range just set. "6 Fixed" hides the gain but leaves the
    // list enabled.
    control<juce::ComboBox> ("keyCurveCombo").setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 28, 5 << 8 | 10, 90 << 8 } }));
    EXPECT_FALSE (control ("velocityGainSlider").isVisible());
    EXPECT_TRUE (control ("keyCurveCombo").isEnabled());
}

//==============================================================================
// Touch curves

TEST_F (ExpertPageValues, SelectingACurveKeepsTheEditedOneAndRecoloursBothNumbers)
{
    const auto soft = page.getTouchCurve (0);
    // Point 3 sits at x = 3 × 8 = 24. The change is made to the editor's points only.
    points().points[3].y = 100; // x = 24

    // Selecting the curve already shown does not write the edited points into it.
    page.selectTouchCurve (0);
    EXPECT_EQ (page.getTouchCurve (0), soft) << "the shown curve again stores nothing";
    EXPECT_EQ (control ("curveNumber1").findColour (juce::Label::backgroundColourId), juce::Colour (0xffee7a00));

    page.selectTouchCurve (1);
    EXPECT_EQ (page.getShownCurve(), 1);
    EXPECT_EQ (control ("curveNumber1").findColour (juce::Label::backgroundColourId), juce::Colour (0xd0efefef));
    EXPECT_EQ (control ("curveNumber1").findColour (juce::Label::textColourId), juce::Colour (0xff003050));
    EXPECT_EQ (control ("curveNumber2").findColour (juce::Label::backgroundColourId), juce::Colour (0xd0ef7a00));
    EXPECT_EQ (control ("curveNumber2").findColour (juce::Label::textColourId), juce::Colour (0xff585858));
    // The editor now shows curve 1's samples.
    EXPECT_EQ (points().points, samplesOf (page.getTouchCurve (1)));

    // Back on curve 0: the edited point, and the curve rendered from the points.
    page.selectTouchCurve (0);
    EXPECT_EQ (points().points[3], (CurvePointList::Point { 24, 100 }));
    auto rendered = soft;
    auto edited = samplesOf (soft);
    edited[3].y = 100;
    CurvePointList list;
    list.points = edited;
    list.buildCurveTable (rendered.data());
    EXPECT_EQ (page.getTouchCurve (0), rendered);
    // At x = 20, halfway from 16 to 24: 38 + 62 × 4 / 8 = 69.
    EXPECT_EQ (page.getTouchCurve (0)[20], 38 + (100 - 38) * 4 / 8) << "straight between (16, 38) and (24, 100)";

    // Only curves 0 to 4 can be selected, so 5 and −1 leave curve 0 shown.
    page.selectTouchCurve (5);
    page.selectTouchCurve (-1);
    EXPECT_EQ (page.getShownCurve(), 0);
    EXPECT_TRUE (take().empty()) << "selecting posts nothing";
}

TEST_F (ExpertPageValues, SaveToTolvekInTheCurveAreaKeepsTheEditedCurveAndPostsItOnce)
{
    page.selectTouchCurve (3);
    // Point 16 sits at x = 16 × 8 = 128.
    points().points[16].y = 90; // x = 128
    const auto edited = points().points;
    take();

    // The button posts one save for the shown curve, 3. It also renders the edited points into the
    // stored curve and reloads the editor from it, with the first point selected.
    control<juce::Button> ("sendCurveButton").triggerClick();
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_SAVE_TOUCH_CURVE, 3, 0, 0 } }));
    CurvePointList list;
    list.points = edited;
    tabGlobal::Curve rendered {};
    list.buildCurveTable (rendered.data());
    EXPECT_EQ (page.getTouchCurve (3), rendered);
    // x = 128 is a sample point, so the device copy holds exactly the edited 90 there.
    EXPECT_EQ (page.getTouchCurveForDevice (3)[128], 90);
    EXPECT_EQ (points().points, samplesOf (rendered)) << "the editor shows the kept curve again";
    EXPECT_EQ (points().selected, 0);
}

TEST_F (ExpertPageValues, SmoothKeepsTheSmoothedCurveInThePageAndTheEditorAndPostsNothing)
{
    // A step from 0 to 127 at x = 128, given in device order.
    const auto step = wireOrder ([] (int x) { return x < 128 ? 0 : 127; });
    page.setTouchCurve (2, step.data());
    page.selectTouchCurve (2);
    take();

    // The curve as kept, smoothed: its points were not edited, so they are
    // not drawn into it first.
    tabGlobal::Curve expected = page.getTouchCurve (2);
    // The expected result is the stored curve passed through the same smoothing function the
    // button is expected to use.
    touchcurves::smoothTouchCurve (expected);

    control<juce::Button> ("smoothButton").triggerClick();
    drainMessages();
    EXPECT_EQ (page.getTouchCurve (2), expected);
    EXPECT_EQ (points().points, samplesOf (expected));
    EXPECT_GT (expected[120], 0) << "the step is evened out";
    EXPECT_LT (expected[136], 127);
    EXPECT_TRUE (take().empty()) << "the smoothed curve goes with the next send";
}

TEST_F (ExpertPageValues, CurveResetsTakeTheDefaultsAndPostEachCurve)
{
    // A flat 64 for every x in all five curves makes any reset visible against it.
    const auto flat = wireOrder ([] (int) { return 64; });
    for (int c = 0; c < 5; ++c)
        page.setTouchCurve (c, flat.data());
    page.selectTouchCurve (4);
    take();

    // Curve 5 does not exist, so this reset posts nothing.
    page.resetCurrentCurve (5);
    EXPECT_TRUE (take().empty());
    page.resetCurrentCurve (1);
    // A curve reset posts its curve number with p2 = 1, not the 0 that sendAllToDevice uses.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_SEND_TOUCH_CURVE, 1, 1, 0 } }));
    EXPECT_EQ (page.getTouchCurve (1), *touchcurves::defaultCurve (1));
    // Curve 4 is shown, so the editor keeps the flat 64 while curve 1 is reset.
    EXPECT_EQ (points().points.front().y, 64) << "curve 1 is not shown";

    // Every curve returns to its default and is posted once, in order 0 to 4. The shown curve 4 is
    // reloaded into the editor.
    page.resetAllCurves();
    std::vector<Posted> expected;
    for (int c = 0; c < 5; ++c)
    {
        expected.push_back ({ MSG_SEND_TOUCH_CURVE, c, 1, 0 });
        EXPECT_EQ (page.getTouchCurve (c), *touchcurves::defaultCurve (c)) << c;
    }
    EXPECT_EQ (take(), expected);
    EXPECT_EQ (points().points, samplesOf (*touchcurves::defaultCurve (4))) << "the shown curve is shown again";
}

TEST_F (ExpertPageValues, ADeviceCurveIsStoredReversedAndCurveFiveChangesNothing)
{
    std::vector<uint8_t> bytes (256);
    // bytes[j] = j % 100 makes each position easy to trace: x holds bytes[255 − x], so x 255 holds
    // 0, x 0 holds 55 and x 155 holds bytes[100], which is 0.
    for (int j = 0; j < 256; ++j)
        bytes[(size_t) j] = (uint8_t) (j % 100);
    page.setTouchCurve (1, bytes.data());
    EXPECT_EQ (page.getTouchCurve (1)[255], 0) << "b0";
    EXPECT_EQ (page.getTouchCurve (1)[0], 255 % 100) << "b255";
    EXPECT_EQ (page.getTouchCurve (1)[155], 100 % 100);

    std::array<tabGlobal::Curve, 5> before {};
    for (int c = 0; c < 5; ++c)
        before[(size_t) c] = page.getTouchCurve (c);
    const auto shownBefore = points().points;
    // Curve numbers outside 0 to 4 change no curve and leave the editor's points alone.
    page.setTouchCurve (5, bytes.data());
    page.setTouchCurve (-1, bytes.data());
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (page.getTouchCurve (c), before[(size_t) c]) << c;
    EXPECT_EQ (points().points, shownBefore);

    // The shown curve is shown as it arrived; edits not kept give way.
    points().points[2].y = 5;
    page.setTouchCurve (0, bytes.data());
    EXPECT_EQ (points().points, samplesOf (page.getTouchCurve (0)));
    EXPECT_TRUE (take().empty());
}
} // namespace
