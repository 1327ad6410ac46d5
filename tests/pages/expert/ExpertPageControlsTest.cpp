// The "EXPERT MODE" page's controls: the start state behind the gate, the
// gate itself, what each control posts, and the layout.

#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"

#include "common/MessageCodes.h"
#include "pages/PageTestSupport.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "widgets/CustomComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace
{
using namespace tolvek::test;
using namespace tolvek::test::expertpage;
using Posted = RecordingListener::Posted;

// Matches on the exact dynamic type through typeid, so a subclass of a listed JUCE class does not
// count as that kind. Slider and RangeSlider are both plain juce::Slider and differ only by slider
// style, LinearHorizontal versus TwoValueHorizontal.
bool isKind (juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Group:       return typeid (c) == typeid (juce::GroupComponent);
        case List:        return typeid (c) == typeid (CustomComboBox);
        case Button:      return typeid (c) == typeid (juce::TextButton);
        case Label:       return typeid (c) == typeid (juce::Label);
        // The dynamic_cast runs only after the typeid test has matched, thanks to short-circuit
        // &&, so it cannot throw std::bad_cast.
        case Slider:      return typeid (c) == typeid (juce::Slider) && dynamic_cast<juce::Slider&> (c).getSliderStyle() == juce::Slider::LinearHorizontal;
        case RangeSlider: return typeid (c) == typeid (juce::Slider) && dynamic_cast<juce::Slider&> (c).getSliderStyle() == juce::Slider::TwoValueHorizontal;
        case Curve:       return typeid (c) == typeid (CurveEdit);
        case ClickArea:   return typeid (c) == typeid (juce::ImageButton);
    }
    // Reached only for a Kind value that none of the cases list. Such a value never matches any
    // child.
    return false;
}

// Reads the text a child shows: label text, button text or the combo box's current text.
// dynamic_cast also matches subclasses, so a CustomComboBox is read through juce::ComboBox. Any
// other component, such as a slider or a group, gives an empty string, so its table text must be
// empty for the layout check to pass.
juce::String textOf (juce::Component& c)
{
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return label->getText();
    if (auto* button = dynamic_cast<juce::TextButton*> (&c))
        return button->getButtonText();
    if (auto* list = dynamic_cast<juce::ComboBox*> (&c))
        return list->getText();
    return {};
}

// Every test gets a freshly built page that posts into its own RecordingListener. Messages are
// drained on both construction and destruction, so async posts never cross from one test into the
// next.
class ExpertPageControls : public testing::Test
{
protected:
    // The members are already built when this body runs. So anything the page's construction
    // queued is delivered here, and the first test's take().empty() would catch it.
    ExpertPageControls() { drainMessages(); }
    ~ExpertPageControls() override { drainMessages(); }

    // Looks a page child up by its name in the children table and returns it as Type.
    template <typename Type = juce::Component>
    Type& child (const std::string& name)
    {
        return expertpage::child<Type> (page, name);
    }

    // Drains right after the click, because the page's posts reach the listener through the
    // message loop, not inside triggerClick.
    void click (const std::string& name)
    {
        child<juce::Button> (name).triggerClick();
        drainMessages();
    }

    // Drains pending messages, then moves the recorded posts out and leaves the list empty. Each
    // call therefore returns only what was posted since the previous call.
    std::vector<Posted> take()
    {
        drainMessages();
        return std::exchange (listener.posted, {});
    }

    // Relies on the page's child index i being the same row as children[i]. The layout test pins
    // that order by checking each child's kind and text.
    std::vector<std::string> visibleChildren()
    {
        std::vector<std::string> names;
        for (int i = 0; i < page.getNumChildComponents(); ++i)
            if (page.getChildComponent (i)->isVisible())
                names.push_back (children[i].name);
        return names;
    }

    // Declared before page, so the listener is built first and destroyed last. The page is given
    // its address and can post to it for as long as the page lives.
    RecordingListener listener;
    tabGlobal page { &listener };
};

TEST_F (ExpertPageControls, StartsBehindTheGateWithTheStartValuesAndPostsNothing)
{
    // Behind the gate only the warning and the gate button are visible.
    EXPECT_EQ (visibleChildren(), (std::vector<std::string> { "warningLabel", "showSettingsButton" }));
    EXPECT_EQ (child<juce::TextButton> ("showSettingsButton").getButtonText(), "Show Settings");
    EXPECT_TRUE (take().empty()) << "building the page posts nothing";

    // Each range row has Min and Max labels, and each label must show its slider's thumb as a
    // whole number.
    for (const char* name : { "modPitchRange", "blackKeyRange", "whiteKeyRange" })
    {
        const auto& row = std::string (name);
        const auto& slider = child<juce::Slider> (row + "Slider");
        EXPECT_EQ (textOf (child (row + "Min")), juce::String ((int) slider.getMinValue())) << name;
        EXPECT_EQ (textOf (child (row + "Max")), juce::String ((int) slider.getMaxValue())) << name;
    }
    EXPECT_EQ (child<juce::Slider> ("blackKeyRangeSlider").getMaxValue(), 13.0);
    // Hardware values 9 to 14 are the min/max pairs of the mod/pitch, black-key and white-key
    // rows, in that order. For example, index 12 is the black row's maximum, 13, as also checked
    // on the slider just above.
    const int rangeValues[] = { 2, 14, 2, 13, 2, 16 };
    for (int index = 9; index <= 14; ++index)
        EXPECT_EQ (page.getHardwareValue (index, 0), rangeValues[index - 9]) << index;

    // Before any key is shown, the key name is empty, the curve list is disabled with no selection
    // (id 0), the gain slider is disabled and the current key is 0.
    EXPECT_EQ (textOf (child ("keyNameLabel")), "");
    auto& keyCurve = child<juce::ComboBox> ("keyCurveCombo");
    EXPECT_FALSE (keyCurve.isEnabled());
    EXPECT_EQ (keyCurve.getSelectedId(), 0);
    EXPECT_FALSE (child ("velocityGainSlider").isEnabled());
    EXPECT_EQ (page.getCurrentKey(), 0);

    // The level labels start as a single space, not an empty string.
    for (const char* level : { "blackKeyLevelLabel", "whiteKeyLevelLabel", "velocityLevelLabel" })
        EXPECT_EQ (textOf (child (level)), " ") << level;

    // Curve 0 is current: its number is highlighted, the others are not.
    EXPECT_EQ (child ("curveNumber1").findColour (juce::Label::backgroundColourId), juce::Colour (0xffee7a00));
    for (const char* other : { "curveNumber2", "curveNumber3", "curveNumber4", "curveNumberAT" })
        EXPECT_EQ (child (other).findColour (juce::Label::backgroundColourId), juce::Colour (0xd0efefef)) << other;
    EXPECT_EQ (page.getShownCurve(), 0);
    const auto* points = page.getCurveEdit().getCurve();
    ASSERT_NE (points, nullptr);
    // 33 points are expected: x = 0, 8, …, 248 and then 255.
    ASSERT_EQ (points->size(), 33);
    EXPECT_EQ (points->points.front(), (CurvePointList::Point { 0, 36 })) << "\"Soft\" starts at 36";
    EXPECT_EQ (points->points.back(), (CurvePointList::Point { 255, 127 }));
}

TEST_F (ExpertPageControls, TheGateShowsAndHidesTheRestWithoutChangingOrPostingAnything)
{
    const auto startVisible = visibleChildren();
    // Samples one pixel inside the key parameters' frame. An alpha of 0 means nothing was painted
    // there.
    const auto frameColour = [this] { return pixelOf (page, 6, 440); }; // the key parameters' frame
    EXPECT_EQ (frameColour().getAlpha(), 0) << "the frames are not drawn behind the gate";

    // The same button toggles the gate, and its text follows the state.
    click ("showSettingsButton");
    EXPECT_EQ (child<juce::TextButton> ("showSettingsButton").getButtonText(), "Hide Settings");
    EXPECT_TRUE (page.isAdvancedShown());
    EXPECT_TRUE (sameColour (frameColour(), juce::Colour (0xff898989)));

    // Key 0 is on "2 Normal": its gain shows and can be moved, its velocity range is for "5 Linear" only.
    for (const char* name : { "velocityGainSlider", "gainPercentLabel", "velocityGainLabel" })
        EXPECT_TRUE (child (name).isVisible()) << name;
    EXPECT_TRUE (child ("velocityGainSlider").isEnabled());
    for (const char* name : { "velocityRangeSlider", "velocityMinLabel", "velocityMaxLabel", "velocityRangeLabel" })
        EXPECT_FALSE (child (name).isVisible()) << name;

    // Snapshots every hardware value: one part for indices 0 to 15 and four parts for each key
    // record from 16 to 40. That is 16 + 25 × 4 = 116 values, so showing and hiding can be shown
    // to change none of them.
    const auto values = [this] {
        std::vector<int> v;
        for (int index = 0; index <= 40; ++index)
            for (int part = 0; part < (index < 16 ? 1 : 4); ++part)
                v.push_back (page.getHardwareValue (index, part));
        return v;
    };
    const auto before = values();

    click ("showSettingsButton");
    EXPECT_EQ (child<juce::TextButton> ("showSettingsButton").getButtonText(), "Show Settings");
    EXPECT_FALSE (page.isAdvancedShown());
    // Hiding again returns exactly the start visibility and the unpainted frame.
    EXPECT_EQ (visibleChildren(), startVisible);
    EXPECT_EQ (frameColour().getAlpha(), 0);
    EXPECT_EQ (values(), before);
    EXPECT_TRUE (take().empty());
}

TEST_F (ExpertPageControls, EachControlPostsItsMessage)
{
    // Sets the text of the slider's own text-box Label, with a synchronous notification, as if
    // typed. The slider then parses the text and keeps it within its range.
    const auto typeInto = [this] (const std::string& name, const char* text) {
        auto& slider = child<juce::Slider> (name);
        for (auto* c : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (c))
                box->setText (text, juce::sendNotificationSync);
    };
    // One control action plus the single post it must produce, as {code, p1, p2, p3}.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        Posted expected;
    };
    // Selecting item index 0 silently first makes index 2 a real change, so the notified selection
    // fires a post. The posted value is the item index (2), or the id minus one: id 4 posts 3 and
    // id 1 posts 0.
    const Case cases[] = {
        { "Filter type, third item", [&] { child<juce::ComboBox> ("filterTypeBox").setSelectedItemIndex (0, juce::dontSendNotification);
                                           child<juce::ComboBox> ("filterTypeBox").setSelectedItemIndex (2, juce::sendNotificationSync); },
          { MSG_HARDWARE_VALUE, 0, 2, 0 } },
        { "Filter type \"4:Hard\"", [&] { child<juce::ComboBox> ("filterTypeBox").setSelectedId (4, juce::sendNotificationSync); },
          { MSG_HARDWARE_VALUE, 0, 3, 0 } },
        { "Sample speed \"1:Fast\"", [&] { child<juce::ComboBox> ("sampleSpeedBox").setSelectedId (1, juce::sendNotificationSync); },
          { MSG_HARDWARE_VALUE, 1, 0, 0 } },
        { "Noise floor at its right end", [&] { auto& s = child<juce::Slider> ("noiseFloorSlider");
                                                // The noise floor's maximum is 63, and that is what
                                                // is posted.
                                                s.setValue (s.getMaximum(), juce::sendNotificationSync); },
          { MSG_HARDWARE_VALUE, 2, 63, 0 } },
        { "500 typed into After touch delay", [&] { typeInto ("afterTouchDelaySlider", "500"); },
          { MSG_HARDWARE_VALUE, 4, 400, 0 } },
        { "5 typed into After touch delay", [&] { typeInto ("afterTouchDelaySlider", "5"); },
          { MSG_HARDWARE_VALUE, 4, 10, 0 } },
        { "Smooth note trig time", [&] { child<juce::Slider> ("noteTrigSmoothSlider").setValue (50, juce::sendNotificationSync); },
          { MSG_HARDWARE_VALUE, 6, 50, 0 } },
        { "After touch Period", [&] { child<juce::Slider> ("afterTouchPeriodSlider").setValue (200, juce::sendNotificationSync); },
          { MSG_HARDWARE_VALUE, 7, 200, 0 } },
        { "Modulation/Pitch period", [&] { child<juce::Slider> ("modPitchPeriodSlider").setValue (10, juce::sendNotificationSync); },
          { MSG_HARDWARE_VALUE, 8, 10, 0 } },
        { "Load from Tolvek", [&] { click ("loadFromDeviceButton"); }, { MSG_LOAD_HARDWARE, 0, 0, 0 } },
        { "Save file", [&] { click ("saveFileButton"); }, { 0x8023, 0, 0, 0 } },
        { "Load file", [&] { click ("loadFileButton"); }, { 0x8024, 0, 0, 0 } },
        { "Save current patch as Init patch", [&] { click ("saveInitPatchButton"); }, { 0x8035, 0, 0, 0 } },
    };
    // The cases run in array order, and take() before each one clears whatever earlier cases left.
    // The two typed-in cases therefore end with "5".
    for (const auto& c : cases)
    {
        take();
        c.act();
        EXPECT_EQ (take(), std::vector<Posted> { c.expected }) << c.what;
    }
    // Typing 500 was clamped to the top, 400; typing 5 was raised to the bottom, 10. The later
    // typing wins, so 10 is held.
    EXPECT_EQ (page.getHardwareValue (4, 0), 10) << "the slider holds what was typed, limited to its range";
}

TEST_F (ExpertPageControls, ARangeSliderPostsOnlyTheThumbsThatMovedLowerFirst)
{
    auto& black = child<juce::Slider> ("blackKeyRangeSlider");

    // Only the upper thumb moves, so only index 12, the black row's maximum, is posted. The Min
    // label still shows 2.
    black.setMaxValue (20, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 12, 20, 0 } }));
    EXPECT_EQ (textOf (child ("blackKeyRangeMin")), "2");
    EXPECT_EQ (textOf (child ("blackKeyRangeMax")), "20");

    // Both thumbs move in one call. The lower end (11) is posted before the upper end (12).
    black.setMinAndMaxValues (4, 10, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 11, 4, 0 }, { MSG_HARDWARE_VALUE, 12, 10, 0 } }));
    EXPECT_EQ (textOf (child ("blackKeyRangeMin")), "4");
    EXPECT_EQ (textOf (child ("blackKeyRangeMax")), "10");

    // A change that leaves both thumbs where they were posts nothing; the
    // other rows keep their own values.
    page.sliderValueChanged (&black);
    EXPECT_TRUE (take().empty());
    // The white row's lower end is index 13. The black row's stored 4 and the white row's maximum
    // 16 are untouched.
    child<juce::Slider> ("whiteKeyRangeSlider").setMinValue (0, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 13, 0, 0 } }));
    EXPECT_EQ (page.getHardwareValue (11, 0), 4);
    EXPECT_EQ (page.getHardwareValue (14, 0), 16);
}

TEST_F (ExpertPageControls, LayoutOrderBoundsTextsAndVisibilityWithTheSettingsShown)
{
    // The gate is opened first, so each child's visibility matches the table's shown flag.
    click ("showSettingsButton");
    // ASSERT rather than EXPECT, so the loop below never reads a children row or a child index the
    // other side lacks.
    ASSERT_EQ (page.getNumChildComponents(), tabGlobal::numChildren);
    EXPECT_EQ (page.getWidth(), 1018);
    EXPECT_EQ (page.getHeight(), 550);

    // The order is pinned by the kind and text of each child in its place.
    std::vector<LayoutRow> layout;
    // Pins each child's position in the child list by its kind and text. It also collects the
    // table's bounds and shown flags for expectLayout to check over all children.
    for (int i = 0; i < tabGlobal::numChildren; ++i)
    {
        const auto& row = children[i];
        auto& c = *page.getChildComponent (i);
        layout.push_back ({ row.name, &c, { row.x, row.y, row.w, row.h }, row.shown });
        SCOPED_TRACE (row.name);
        EXPECT_TRUE (isKind (c, row.kind)) << typeid (c).name();
        // The table's texts are UTF-8, since some hold characters outside ASCII.
        EXPECT_EQ (textOf (c), juce::String::fromUTF8 (row.text));
    }
    expectLayout (page, layout, LayoutCoverage::allChildren);

    // Exact texts, blanks and breaks included.
    EXPECT_EQ (child<juce::Label> ("keyNameLabel").getTooltip(), "\n   Key name   \n");
    EXPECT_EQ (child<juce::Button> ("resetKeyButton").getTooltip(), "Reset current key's parameters  ");
    EXPECT_EQ (child<juce::Button> ("resetAllKeysButton").getTooltip(), " Reset all keyes' parameters ");
    EXPECT_EQ (child<juce::Button> ("resetTimingButton").getTooltip(), "Reset timing paramters to default");
    EXPECT_EQ (child<juce::Button> ("resetCurveButton").getTooltip(), "Reset current curve to default");
    EXPECT_EQ (child<juce::Button> ("smoothButton").getTooltip(), "Smooth current curve");
    // Compared as a code point, so the check does not depend on how the source file encodes that
    // character.
    EXPECT_EQ (textOf (child ("validRangeLabel")).getLastCharacter(), (juce::juce_wchar) 0xFF1A);
    const char* const curveNames[] = { "Soft", "Normal", "Hard 1", "Hard 2", "After Touch" };
    const char* const selectors[] = { "curveSelect1", "curveSelect2", "curveSelect3", "curveSelect4", "curveSelectAT" };
    // selectors[k] and curveNames[k] pair up by index. The fifth selector is the after-touch
    // curve.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (child<juce::Button> (selectors[k]).getTooltip(), curveNames[k]);

    // Lists: items, focus order and the list colours.
    auto& filter = child<juce::ComboBox> ("filterTypeBox");
    auto& speed = child<juce::ComboBox> ("sampleSpeedBox");
    auto& keyCurve = child<juce::ComboBox> ("keyCurveCombo");
    // Explicit focus orders: the sample speed list (2) comes before the filter type list (3).
    EXPECT_EQ (filter.getExplicitFocusOrder(), 3);
    EXPECT_EQ (speed.getExplicitFocusOrder(), 2);
    EXPECT_EQ (speed.getItemText (3), "4:Very slow");
    // ASSERT first so that item index 5 exists. Ids are the index plus one: item 5 has id 6.
    ASSERT_EQ (keyCurve.getNumItems(), 6);
    EXPECT_EQ (keyCurve.getItemText (5), "6 Fixed");
    EXPECT_EQ (keyCurve.getItemId (5), 6);
    // All three lists must share the same text, outline and fully transparent background colours.
    for (auto* list : { &filter, &speed, &keyCurve })
    {
        EXPECT_EQ (list->findColour (juce::ComboBox::textColourId), juce::Colour (0xffef7a00));
        EXPECT_EQ (list->findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff9d9d9d));
        EXPECT_EQ (list->findColour (juce::ComboBox::backgroundColourId), juce::Colour (0x00000000));
    }

    // Sliders: ranges, steps and start values.
    struct SliderRow
    {
        const char* name;
        double minimum, maximum, step, value;
    };
    // Minimum, maximum, interval and start value for each slider. For the two-thumb sliders, the
    // start value checked is the lower thumb.
    const SliderRow sliders[] = {
        { "noiseFloorSlider", 0, 63, 1, 4 },           { "afterTouchDelaySlider", 10, 400, 1, 120 },
        { "noteTrigSmoothSlider", 10, 200, 1, 35 },    { "afterTouchPeriodSlider", 10, 200, 1, 16 },
        { "modPitchPeriodSlider", 10, 200, 1, 16 },    { "velocityGainSlider", 100, 300, 2, 100 },
        { "velocityRangeSlider", 1, 127, 1, 1 },       { "modPitchRangeSlider", 0, 32, 1, 2 },
    };
    for (const auto& s : sliders)
    {
        auto& slider = child<juce::Slider> (s.name);
        EXPECT_EQ (slider.getMinimum(), s.minimum) << s.name;
        EXPECT_EQ (slider.getMaximum(), s.maximum) << s.name;
        EXPECT_EQ (slider.getInterval(), s.step) << s.name;
        // A two-thumb slider has no single value, so getMinValue stands in for getValue there.
        EXPECT_EQ (slider.getSliderStyle() == juce::Slider::TwoValueHorizontal ? slider.getMinValue() : slider.getValue(), s.value) << s.name;
        EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), juce::Colour (0xffee7a00)) << s.name;
        EXPECT_EQ (slider.findColour (juce::Slider::trackColourId), juce::Colour (0x9017f8ad)) << s.name;
    }
    EXPECT_EQ (child<juce::Slider> ("afterTouchDelaySlider").getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ (child<juce::Slider> ("velocityRangeSlider").getTextBoxPosition(), juce::Slider::NoTextBox);

    // Buttons: frames on all but "Show Settings" and the init-patch button.
    for (int i = 0; i < tabGlobal::numChildren; ++i)
        if (children[i].kind == Button)
        {
            auto& button = *page.getChildComponent (i);
            const std::string name = children[i].name;
            const bool framed = name != "showSettingsButton" && name != "saveInitPatchButton";
            EXPECT_EQ (button.isColourSpecified (juce::ComboBox::outlineColourId), framed) << name;
        }
    EXPECT_EQ (child ("resetKeyButton").findColour (juce::TextButton::textColourOffId), juce::Colour (0xffee7a00));
    EXPECT_EQ (child ("resetEverythingButton").findColour (juce::TextButton::buttonColourId), juce::Colour (0xffee7a00));
    EXPECT_EQ (child ("showSettingsButton").findColour (juce::TextButton::buttonColourId), juce::Colour (0xff17f8ad));
    EXPECT_EQ (child ("showSettingsButton").findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xb017f8ad));
    EXPECT_EQ (child ("saveFileButton").findColour (juce::TextButton::textColourOffId), juce::Colour (0xff585858));
}

TEST_F (ExpertPageControls, OwnsTheEditorsTooltipWindowInTheTooltipColours)
{
    // The page owns a tooltip window that is neither a child of any component nor on the desktop.
    auto& tooltips = page.getTooltipWindow();
    EXPECT_EQ (tooltips.getParentComponent(), nullptr);
    EXPECT_FALSE (tooltips.isOnDesktop());
    EXPECT_EQ (tabGlobal::tooltipDelayMs, 300);
    // A component's alpha is held at 8-bit precision, so 0.9 is compared within one step of 1/255.
    EXPECT_NEAR (tooltips.getAlpha(), 0.9f, 1.0f / 255.0f);

    // The tooltip window uses the default LookAndFeel, so its colours are expected to be set
    // there, where they affect every tooltip window that uses it.
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (&tooltips.getLookAndFeel(), &look);
    EXPECT_EQ (look.findColour (juce::TooltipWindow::backgroundColourId), juce::Colour (0xb0e0e0e0));
    EXPECT_EQ (look.findColour (juce::TooltipWindow::textColourId), juce::Colour (0xffa52a2a));
    EXPECT_EQ (look.findColour (juce::TooltipWindow::outlineColourId), juce::Colour (0xffefefef));
}
} // namespace
