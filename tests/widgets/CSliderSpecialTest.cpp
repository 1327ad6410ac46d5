/*
 * Tests the slider's own behaviour on top of the framework slider. A wheel turn moves the value by
 * exactly one interval within clampMin and clampMax, and the same time stamp is applied only once.
 * Wheel and double-click events the slider does not handle go to an ancestor. Typed, snapped and
 * dragged values are clamped to the same range. showValue can display a value outside the range,
 * marked in parentheses, until a notifying change replaces it. The events come from the shared
 * test helpers mouseEventOn and wheelDetails.
 */
#include "widgets/CSliderSpecial.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tolvek::test;

namespace
{
using WheelCase = tolvek::test::WheelCase<double>;

// Each WheelCase holds a name, a start value, the wheel's two deltas, a reversed flag and the
// expected value, in the order the cases below list them.
class CSliderSpecialWheel : public testing::TestWithParam<WheelCase>
{
};

TEST_P (CSliderSpecialWheel, MovesOneIntervalWithinTheClampRange)
{
    const auto& c = GetParam();
    CSliderSpecial slider ("knob");
    slider.setRange (0.0, 127.0, 1.0);
    // The clamp range 10 to 100 is narrower than the slider's range of 0 to 127, so the clamp
    // alone stops a step at either end.
    slider.clampMin = 10.0;
    slider.clampMax = 100.0;
    slider.setValue (c.start, juce::dontSendNotification);

    ChangeCounter counter;
    slider.addListener (&counter);
    slider.mouseWheelMove (mouseEventOn (slider, 1000), c.details());

    EXPECT_DOUBLE_EQ (slider.getValue(), c.expected);
    // When expected equals start, nothing changed and no listener call may arrive.
    EXPECT_EQ (counter.changes, c.expected != c.start ? 1 : 0) << "a change is notified synchronously, once";
    slider.removeListener (&counter);
}

// Only the sign of the dominant delta counts. 0.01 and -5 each move one step, and a delta of zero
// steps up. A horizontal delta that is larger than the vertical one wins, and rightward steps
// down. A start of 3 pulled up lands at 10, not at 4.
INSTANTIATE_TEST_SUITE_P (
    Cases, CSliderSpecialWheel,
    testing::Values (WheelCase { "SmallUpStepIsOneInterval", 50, 0.0f, 0.01f, false, 51 },
                     WheelCase { "LargeDownStepIsOneInterval", 50, 0.0f, -5.0f, false, 49 },
                     WheelCase { "ZeroDeltaCountsAsUp", 50, 0.0f, 0.0f, false, 51 },
                     WheelCase { "ReversedWheelTurnsDown", 50, 0.0f, 1.0f, true, 49 },
                     WheelCase { "DominantHorizontalRightTurnsDown", 50, 1.0f, 0.2f, false, 49 },
                     WheelCase { "DominantHorizontalLeftTurnsUp", 50, -1.0f, 0.2f, false, 51 },
                     WheelCase { "AtClampMaxUpStays", 100, 0.0f, 1.0f, false, 100 },
                     WheelCase { "AtClampMinDownStays", 10, 0.0f, -1.0f, false, 10 },
                     WheelCase { "BelowClampRangeIsPulledUp", 3, 0.0f, 1.0f, false, 10 },
                     WheelCase { "AboveClampRangeIsPulledDown", 120, 0.0f, 1.0f, false, 100 }),
    CaseName());

// The second event carries the same time stamp, 5000, and is dropped; time stamp 5001 acts again.
TEST (CSliderSpecial, WheelEventWithTheSameTimeStampActsOnce)
{
    CSliderSpecial slider ("knob");
    slider.setRange (0.0, 127.0, 1.0);
    slider.clampMax = 127.0;
    slider.setValue (20.0, juce::dontSendNotification);

    slider.mouseWheelMove (mouseEventOn (slider, 5000), wheelDetails (0.0f, 1.0f));
    slider.mouseWheelMove (mouseEventOn (slider, 5000), wheelDetails (0.0f, 1.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 21.0);

    slider.mouseWheelMove (mouseEventOn (slider, 5001), wheelDetails (0.0f, 1.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 22.0);
}

TEST (CSliderSpecial, WheelStepUsesTheSliderInterval)
{
    CSliderSpecial slider ("fader");
    slider.setRange (0.0, 10.0, 0.5);
    slider.clampMax = 10.0;
    slider.setValue (4.0, juce::dontSendNotification);

    // The step is the interval, not a fixed 1: 4.0 minus 0.5 gives 3.5.
    slider.mouseWheelMove (mouseEventOn (slider, 1), wheelDetails (0.0f, -0.1f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 3.5);
}

TEST (CSliderSpecial, WheelOnADisabledSliderOrInsideADisabledPageGoesToTheNearestEnabledAncestor)
{
    RecordingParent window;
    RecordingParent page;
    CSliderSpecial slider ("knob");
    window.setBounds (0, 0, 300, 300);
    page.setBounds (20, 30, 200, 200);
    slider.setBounds (5, 7, 50, 50);
    window.addAndMakeVisible (page);
    page.addAndMakeVisible (slider);
    slider.setRange (0.0, 127.0, 1.0);
    slider.clampMax = 127.0;
    slider.setValue (40.0, juce::dontSendNotification);

    // With the page disabled, the nearest enabled ancestor is the window. Its position (1, 2) on
    // the slider plus the slider's (5, 7) plus the page's (20, 30) gives (26, 39).
    page.setEnabled (false);
    slider.mouseWheelMove (mouseEventOn (slider, 10, { 1.0f, 2.0f }), wheelDetails (0.0f, 1.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 40.0);
    ASSERT_EQ (window.wheelEvents.size(), 1u);
    EXPECT_EQ (window.wheelEvents[0], &window);
    EXPECT_EQ (window.lastWheelPosition, juce::Point<float> (26.0f, 39.0f)) << "made relative to the ancestor";

    page.setEnabled (true);
    // Now the slider itself is disabled while the page is enabled, so the page receives the event
    // and the window's count stays at 1.
    slider.setEnabled (false);
    slider.mouseWheelMove (mouseEventOn (slider, 11), wheelDetails (0.0f, 1.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 40.0);
    EXPECT_EQ (window.wheelEvents.size(), 1u);
    EXPECT_EQ (page.wheelEvents, (std::vector<juce::Component*> { &page })) << "the enabled page is the nearest enabled ancestor";

    // A passed-on event is not remembered: the same time stamp acts once enabled.
    slider.setEnabled (true);
    slider.mouseWheelMove (mouseEventOn (slider, 11), wheelDetails (0.0f, 1.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 41.0);
}

// The wheel never moves either thumb of a two-value slider; the event goes to the page, and the
// minimum and maximum stay at 10 and 20.
TEST (CSliderSpecial, WheelOnATwoValueSliderIsPassedOn)
{
    RecordingParent page;
    CSliderSpecial slider ("range");
    page.addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    slider.setRange (0.0, 127.0, 1.0);
    slider.clampMax = 127.0;
    slider.setMinAndMaxValues (10.0, 20.0, juce::dontSendNotification);

    slider.mouseWheelMove (mouseEventOn (slider, 10), wheelDetails (0.0f, 1.0f));
    EXPECT_EQ (page.wheelEvents.size(), 1u);
    EXPECT_DOUBLE_EQ (slider.getMinValue(), 10.0);
    EXPECT_DOUBLE_EQ (slider.getMaxValue(), 20.0);
}

// No setRange is called here, so the result comes from clampMin and clampMax alone, whatever the
// drag mode. Values inside the range come back unchanged.
TEST (CSliderSpecial, SnapValueClampsToItsOwnRange)
{
    CSliderSpecial slider ("knob");
    slider.clampMin = -12.0;
    slider.clampMax = 12.0;

    EXPECT_DOUBLE_EQ (slider.snapValue (-40.0, juce::Slider::absoluteDrag), -12.0);
    EXPECT_DOUBLE_EQ (slider.snapValue (12.5, juce::Slider::velocityDrag), 12.0);
    EXPECT_DOUBLE_EQ (slider.snapValue (3.25, juce::Slider::notDragging), 3.25);
}

TEST (CSliderSpecial, TypedTextIsClampedToItsOwnRange)
{
    CSliderSpecial slider ("knob");
    slider.setRange (0.0, 127.0, 1.0);
    slider.clampMin = 0.0;
    slider.clampMax = 63.0;

    auto* box = showTextBox (slider);
    ASSERT_NE (box, nullptr);
    // 100 lies inside the slider's range of 0 to 127 but above clampMax, so the value becomes 63.
    box->setText ("100", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (slider.getValue(), 63.0);
}

// The slider is 200 pixels wide with a range of 0 to 100 and no text box, so a drag to x = 150
// lands above the middle of the range.
class CSliderSpecialDrag : public testing::Test
{
protected:
    void SetUp() override
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 100.0, 1.0);
        slider.setBounds (0, 0, 200, 20);
        slider.setValue (30.0, juce::dontSendNotification);
        slider.addListener (&counter);
    }

    void TearDown() override { slider.removeListener (&counter); }

    // Presses, drags and releases at the same x. The viewport flag is sampled between the press
    // and the drag, which is the only time it is expected to be set.
    void dragTo (float x)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (mouseEventOn (slider, 100, { x, 10.0f }, left));
        duringDrag = slider.getViewportIgnoreDragFlag();
        slider.mouseDrag (mouseEventOn (slider, 110, { x, 10.0f }, left));
        slider.mouseUp (mouseEventOn (slider, 120, { x, 10.0f }));
    }

    CSliderSpecial slider { "fader" };
    ChangeCounter counter;
    bool duringDrag = false;
};

TEST_F (CSliderSpecialDrag, SetsTheViewportIgnoreDragFlagOnlyWhileDragging)
{
    slider.clampMax = 100.0;
    EXPECT_FALSE (slider.getViewportIgnoreDragFlag());
    dragTo (150.0f);

    EXPECT_TRUE (duringDrag);
    EXPECT_FALSE (slider.getViewportIgnoreDragFlag());
    EXPECT_GT (slider.getValue(), 50.0);
}

TEST_F (CSliderSpecialDrag, DraggedValueIsClamped)
{
    slider.clampMin = 20.0;
    slider.clampMax = 40.0;
    dragTo (190.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 40.0);
    dragTo (2.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 20.0);
}

// clampMin and clampMax are left as constructed, and the dragged value comes out as 0.0 instead of
// following the mouse.
TEST_F (CSliderSpecialDrag, SliderWithoutAClampRangeEndsAtZeroAfterADrag)
{
    dragTo (150.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}

TEST (CSliderSpecial, DoubleClickReachesTheParentWithTheSliderAsEventComponent)
{
    CSliderSpecial orphan ("alone");
    orphan.setRange (0.0, 127.0, 1.0);
    orphan.clampMax = 127.0;
    orphan.setDoubleClickReturnValue (true, 64.0);
    orphan.setValue (10.0, juce::dontSendNotification);
    // The slider has no parent, so nothing receives the double-click, and the return value of 64
    // set above is never applied.
    orphan.mouseDoubleClick (mouseEventOn (orphan, 1));
    EXPECT_DOUBLE_EQ (orphan.getValue(), 10.0) << "the framework's double-click value is not used";

    RecordingParent page;
    CSliderSpecial slider ("knob");
    page.addAndMakeVisible (slider);
    slider.setBounds (40, 40, 50, 50);
    // Unlike a passed-on wheel event, the double-click reaches the parent with its position
    // unchanged, (3, 4) on the slider, and with the slider as its event component.
    slider.mouseDoubleClick (mouseEventOn (slider, 1, { 3.0f, 4.0f }));
    ASSERT_EQ (page.doubleClicks.size(), 1u);
    EXPECT_EQ (page.doubleClicks[0], &slider);
    EXPECT_EQ (page.lastDoubleClickPosition, juce::Point<float> (3.0f, 4.0f)) << "the event is unchanged";
}
} // namespace

TEST (CSliderSpecial, AValueBeyondTheRangeIsShownMarkedUntilAnotherIsShownOrTheUserMovesIt)
{
    CSliderSpecial knob;
    knob.setRange (0.0, 12.0, 1.0);
    knob.clampMax = 12.0;
    // The text is asked for with getValue(), which is the pinned end. Yet while a value beyond the
    // range is shown, the text gives the shown value in parentheses.
    const auto text = [&knob] { return knob.getTextFromValue (knob.getValue()); };

    // 13 lies past the top of the range 0 to 12, so the pointer stays at 12 while 13 is what is
    // shown.
    knob.showValue (13.0);
    EXPECT_TRUE (knob.isShowingValueBeyondRange());
    EXPECT_EQ (knob.getValue(), 12.0) << "the pointer at the nearest end";
    EXPECT_EQ (knob.getShownValue(), 13.0);
    EXPECT_EQ (text(), "(13)");

    // The end itself, where the pointer already stands, is a value of the range.
    knob.showValue (12.0);
    EXPECT_FALSE (knob.isShowingValueBeyondRange());
    EXPECT_EQ (text(), "12");

    // Below the range the pointer goes to the lower end, 0, and the shown value keeps its minus
    // sign inside the parentheses.
    knob.showValue (-3.0);
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (text(), "(-3)");

    // The user's move (a change that notifies) puts a value of the range in its place.
    knob.setValue (5.0, juce::sendNotificationSync);
    EXPECT_FALSE (knob.isShowingValueBeyondRange());
    EXPECT_EQ (knob.getShownValue(), 5.0);
    EXPECT_EQ (text(), "5");
}
