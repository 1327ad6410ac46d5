// The page kit: what each maker gives a page, and the layout check that the
// page tests share.

#include "pages/common/PageBuilder.h"

#include "lookandfeel/userLookAndFeel_toggleButton2.h"
#include "pages/PageTestSupport.h"
#include "resources/DisplayTables.h"
#include "support/MessagePump.h"
#include "widgets/CustomComboBox.h"
#include "widgets/SliderConvertText.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <typeinfo>

namespace
{
using namespace tolvek::test;

/** A page that hears every control the kit gives it. */
class KitPage : public juce::Component,
                public juce::Slider::Listener,
                public juce::ComboBox::Listener,
                public juce::Button::Listener
{
public:
    // The page takes a fixed 1018 by 550 size, so the children the tests place at absolute
    // rectangles fall inside it.
    KitPage() { setSize (1018, 550); }
    // Destroys the kit's children in the destructor body, while the listener page, both looks and
    // the kit are still whole, instead of leaving it to member destruction order.
    ~KitPage() override { owned.clear(); }

    // Each callback appends the reporting control, so `heard` keeps the exact order in which the
    // page was told of changes.
    void sliderValueChanged (juce::Slider* s) override { heard.push_back (s); }
    void comboBoxChanged (juce::ComboBox* c) override { heard.push_back (c); }
    void buttonClicked (juce::Button* b) override { heard.push_back (b); }

    // Set on the page by the first test; a control with no look of its own reports this one
    // through its parent.
    juce::LookAndFeel_V4 pageLook;
    // Handed to only one maker, the "toggle drawn by the given look" row, which expects this look
    // back instead of the page's.
    juce::userLookAndFeel_toggleButton2 toggleLook;
    // Filled by the kit, which receives it by reference in the member initialiser below.
    std::vector<std::unique_ptr<juce::Component>> owned;
    // Declared after `owned` and the looks so they exist when the kit is built; the page is passed
    // three more times, and the second test shows slider, list and button changes all reaching
    // `heard`.
    PageBuilder kit { *this, owned, this, this, this };
    std::vector<juce::Component*> heard;
};

using Colours = std::vector<std::pair<int, std::optional<juce::Colour>>>; // colour id: value, or not set

// One row of the maker table: how to build a control and what it must come out as.
struct Maker
{
    const char* what;
    std::function<juce::Component* (KitPage&)> make;
    // Compared with the dynamic type of the made control, so a subclass of the expected class
    // fails.
    const std::type_info& type;
    // Each id is checked both for being set on the control and, when set, for its value;
    // `std::nullopt` demands the id stays unset so the look-and-feel default applies.
    Colours colours;
    std::optional<juce::Colour> outline; // the frame the editor's look-and-feel draws for a button
    bool pageToggleLook;                 // drawn by the page's toggle look-and-feel
};

const juce::Colour turquoise { 0xff17f8ad };
// Same RGB as `turquoise` with alpha 0xb0 instead of 0xff; `pressedResetText` likewise lowers
// `resetText` to 0xd0.
const juce::Colour pressedTurquoise { 0xb017f8ad };
const juce::Colour resetText { 0xffee7a00 };
const juce::Colour pressedResetText { 0xd0ee7a00 };
const juce::Colour frame { 0xff9d9d9d };
const juce::Colour grey { 0xff585858 };
const juce::Colour dark { 0xff303030 };

// Colours every plain and range slider must set; `with` adds the text box outline entry to the two
// plain slider rows only, so the range slider row leaves that id unchecked.
const Colours sliderSet { { juce::Slider::backgroundColourId, juce::Colour (0x2017f8ad) },
                          { juce::Slider::thumbColourId, juce::Colour (0xffee7a00) },
                          { juce::Slider::trackColourId, juce::Colour (0x9017f8ad) },
                          { juce::Slider::textBoxTextColourId, grey } };

// Takes the set by value, so shared sets such as `sliderSet` stay unchanged while each row gets
// its own extended copy.
Colours with (Colours colours, std::pair<int, std::optional<juce::Colour>> more)
{
    colours.push_back (more);
    return colours;
}

// clang-format off
const Maker makers[] = {
    { "plain slider with a box",
      [] (KitPage& p) { return p.kit.makeSlider ({ 660, 120, 320, 36 }, 10, 400, 1, juce::Slider::TextBoxRight, 40, 20); },
      typeid (juce::Slider), with (sliderSet, { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack }),
      std::nullopt, false },
    { "plain slider without a box",
      [] (KitPage& p) { return p.kit.makeSlider ({ 162, 430, 248, 36 }, 100, 300, 2); },
      typeid (juce::Slider), with (sliderSet, { juce::Slider::textBoxOutlineColourId, std::nullopt }), std::nullopt, false },
    { "range slider",
      [] (KitPage& p) { return p.kit.makeRangeSlider ({ 162, 212, 208, 36 }, 0, 32); },
      typeid (juce::Slider), sliderSet, std::nullopt, false },
    { "knob",
      [] (KitPage& p) { return p.kit.makeKnob (40, 38, 0, 127); },
      typeid (CSliderSpecial),
      { { juce::Slider::textBoxTextColourId, grey }, { juce::Slider::textBoxOutlineColourId, juce::Colour (0xff898989) } },
      std::nullopt, false },
    { "table slider",
      [] (KitPage& p) { return p.kit.makeTableSlider (854, 308, 0, 1023, masterTuneHzTable(), L"%.2fHz"); },
      typeid (SliderConvertText), { { juce::Slider::backgroundColourId, std::nullopt } }, std::nullopt, false },
    { "plain button",
      [] (KitPage& p) { return p.kit.makeButton ("Save file", { 769, 431, 110, 24 }); },
      typeid (juce::TextButton),
      { { juce::TextButton::buttonColourId, juce::Colours::white }, { juce::TextButton::buttonOnColourId, std::nullopt },
        { juce::TextButton::textColourOffId, grey }, { juce::TextButton::textColourOnId, std::nullopt } },
      frame, false },
    { "button with colours on and off",
      [] (KitPage& p) {
          // The five colours map in order to body, pressed body, text off, text on and outline:
          // white, 0xffefefef, `resetText`, `pressedResetText`, `frame` reappear below as the four
          // colour ids plus the outline.
          return p.kit.makeButton ("Reset", { 387, 103, 75, 24 },
                                   { juce::Colours::white, juce::Colour (0xffefefef), resetText, pressedResetText, frame });
      },
      typeid (juce::TextButton),
      { { juce::TextButton::buttonColourId, juce::Colours::white }, { juce::TextButton::buttonOnColourId, juce::Colour (0xffefefef) },
        { juce::TextButton::textColourOffId, resetText }, { juce::TextButton::textColourOnId, pressedResetText } },
      frame, false },
    { "button without outline",
      [] (KitPage& p) {
          // A `std::nullopt` fifth colour leaves the outline unset, which the row expects through
          // its `std::nullopt` outline field.
          return p.kit.makeButton ("Show Settings", { 11, 61, 110, 30 }, { turquoise, pressedTurquoise, dark, grey, std::nullopt });
      },
      typeid (juce::TextButton),
      { { juce::TextButton::buttonColourId, turquoise }, { juce::TextButton::buttonOnColourId, pressedTurquoise },
        { juce::TextButton::textColourOffId, dark }, { juce::TextButton::textColourOnId, grey } },
      std::nullopt, false },
    { "toggle drawn by the given look",
      [] (KitPage& p) { return p.kit.makeToggle ({}, { 366, 62, 40, 52 }, &p.toggleLook); },
      typeid (juce::ToggleButton), { { juce::ToggleButton::textColourId, grey } }, std::nullopt, true },
    { "toggle drawn by the page's look",
      [] (KitPage& p) { return p.kit.makeToggle ("Local", { 92, 286, 40, 52 }); },
      typeid (juce::ToggleButton), { { juce::ToggleButton::textColourId, grey } }, std::nullopt, false },
    { "centred list",
      [] (KitPage& p) { return p.kit.makeList ({ 821, 44, 96, 20 }, juce::Justification::centred); },
      typeid (CustomComboBox), { { juce::ComboBox::textColourId, std::nullopt } }, std::nullopt, false },
    { "click area",
      [] (KitPage& p) { return p.kit.makeClickArea ({ 685, 238, 78, 24 }); },
      typeid (juce::ImageButton), {}, std::nullopt, false },
};
// clang-format on

TEST (PageKit, EachMakerGivesItsClassColoursOutlineAndLook)
{
    KitPage page;
    // Gives every child without its own look something to inherit, which the look check at the end
    // of the loop relies on.
    page.setLookAndFeel (&page.pageLook);
    for (const auto& maker : makers)
    {
        SCOPED_TRACE (maker.what);
        auto* c = maker.make (page);
        ASSERT_NE (c, nullptr);
        // `typeid` on a dereferenced polymorphic `Component` yields the dynamic class, which is
        // printed when it differs.
        EXPECT_TRUE (typeid (*c) == maker.type) << "is a " << typeid (*c).name();

        for (const auto& [id, colour] : maker.colours)
        {
            // `isColourSpecified` looks only at the control's own colour, not at parents or the
            // look-and-feel, so an unset expectation proves the maker left it alone.
            EXPECT_EQ (c->isColourSpecified (id), colour.has_value()) << "colour id 0x" << std::hex << id;
            if (colour)
            {
                EXPECT_EQ (c->findColour (id), *colour) << "colour id 0x" << std::hex << id;
            }
        }
        // Checked on every made control, not only buttons: any maker without an expected outline
        // must leave `ComboBox::outlineColourId` unset.
        EXPECT_EQ (c->isColourSpecified (juce::ComboBox::outlineColourId), maker.outline.has_value());
        if (maker.outline)
        {
            EXPECT_EQ (c->findColour (juce::ComboBox::outlineColourId), *maker.outline);
        }
        // `getLookAndFeel` walks up to the parent when a control has none of its own, so only the
        // given-look toggle should report `toggleLook`.
        EXPECT_EQ (&c->getLookAndFeel(), maker.pageToggleLook ? static_cast<juce::LookAndFeel*> (&page.toggleLook)
                                                              : static_cast<juce::LookAndFeel*> (&page.pageLook));
    }
    // Detaches `pageLook` before the page's members, which include that look, are destroyed.
    page.setLookAndFeel (nullptr);
}

TEST (PageKit, SlidersListsAndClickAreasTakeTheirShapeAndReportToThePage)
{
    KitPage page;
    auto* timing = page.kit.makeSlider ({ 660, 120, 320, 36 }, 10, 400, 1, juce::Slider::TextBoxRight, 40, 20);
    auto* gain = page.kit.makeSlider ({ 162, 430, 248, 36 }, 100, 300, 2);
    auto* range = page.kit.makeRangeSlider ({ 162, 212, 208, 36 }, 0, 32);
    // Only a position is given here; the layout table below expects the kit to size it 140 by 56.
    auto* tune = page.kit.makeTableSlider (854, 308, 0, 1023, masterTuneHzTable(), L"%.2fHz");
    auto* channel = page.kit.makeList ({ 821, 44, 96, 20 }, juce::Justification::centred);
    auto* slot = page.kit.makeList ({ 535, 207, 90, 20 });
    // The last argument becomes the tooltip, read back as "Soft" below.
    auto* area = page.kit.makeClickArea ({ 685, 238, 78, 24 }, "Soft");

    // With full coverage the seven rows must be all the page's children and in the order they were
    // made above.
    expectLayout (page,
                  { { "timing", timing, { 660, 120, 320, 36 } },
                    { "gain", gain, { 162, 430, 248, 36 } },
                    { "range", range, { 162, 212, 208, 36 } },
                    { "tune", tune, { 854, 308, 140, 56 } },
                    { "channel", channel, { 821, 44, 96, 20 } },
                    { "slot", slot, { 535, 207, 90, 20 } },
                    { "area", area, { 685, 238, 78, 24 } } },
                  LayoutCoverage::allChildren);

    EXPECT_EQ (timing->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (timing->getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ (timing->getTextBoxWidth(), 40);
    EXPECT_EQ (timing->getTextBoxHeight(), 20);
    EXPECT_TRUE (timing->isTextBoxEditable());
    EXPECT_EQ (timing->getInterval(), 1.0);
    // Made without text box arguments, so no box is shown.
    EXPECT_EQ (gain->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (gain->getInterval(), 2.0);
    EXPECT_EQ (gain->getMinimum(), 100.0);
    EXPECT_EQ (gain->getMaximum(), 300.0);

    EXPECT_EQ (range->getSliderStyle(), juce::Slider::TwoValueHorizontal);
    EXPECT_EQ (range->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (range->getMaximum(), 32.0);

    EXPECT_EQ (tune->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (tune->getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (tune->getTextBoxWidth(), 80);
    EXPECT_EQ (tune->getTextBoxHeight(), 26);
    EXPECT_TRUE (tune->isTextBoxEditable());
    EXPECT_EQ (tune->clampMax, 1023);
    // `dontSendNotification` keeps this setup value out of `heard`, whose order is compared at the
    // end.
    tune->setValue (511, juce::dontSendNotification);
    // The shown text comes from the table passed to the maker, formatted by the given pattern; at
    // position 511 it must read "440.00Hz".
    EXPECT_EQ (tune->getTextFromValue (tune->getValue()), "440.00Hz");

    EXPECT_EQ (channel->getJustificationType().getFlags(), juce::Justification::centred);
    // No justification was passed for this list, so it falls back to `centredLeft`.
    EXPECT_EQ (slot->getJustificationType().getFlags(), juce::Justification::centredLeft);

    // The click area draws nothing at all, yet its whole rectangle takes a click.
    const auto picture = area->createComponentSnapshot (area->getLocalBounds(), false);
    // `ASSERT_EQ` ends the test at the first visible pixel instead of reporting every one of them.
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    // `hitTest` is virtual, so calling it through `Component` still runs the click area's own
    // test; 0,0 and 77,23 are the opposite corners of the 78 by 24 area.
    auto& areaAsComponent = static_cast<juce::Component&> (*area);
    EXPECT_TRUE (areaAsComponent.hitTest (0, 0));
    EXPECT_TRUE (areaAsComponent.hitTest (77, 23));
    EXPECT_EQ (area->getTooltip(), "Soft");

    // Synchronous notifications reach the listener at once; `gain` is never moved, so it must not
    // appear in `heard`.
    timing->setValue (200, juce::sendNotificationSync);
    range->setMaxValue (20, juce::sendNotificationSync);
    tune->setValue (600, juce::sendNotificationSync);
    // The item is added without notifying, so only the selection below reports.
    channel->addItem ("1", 1);
    channel->setSelectedId (1, juce::sendNotificationSync);
    area->triggerClick();
    // The click from `triggerClick` is queued as a message, so it reaches the page only once
    // pending messages run here.
    drainMessages();
    EXPECT_EQ (page.heard, (std::vector<juce::Component*> { timing, range, tune, channel, area }));
}

//==============================================================================
TEST (PageLayoutCheck, CatchesAChildOutOfOrderOffItsPlaceShownWronglyOrLeftOut)
{
    KitPage page;
    auto* first = page.kit.makeButton ("First", { 10, 10, 50, 20 });
    auto* second = page.kit.makeButton ("Second", { 70, 10, 50, 20 });
    // Hidden so that a row expecting it shown can be made to fail on visibility.
    second->setVisible (false);
    // Never added to the page, so its child index is -1 and it takes the "not a child" path.
    juce::TextButton stranger;

    expectLayout (page, { { "first", first, { 10, 10, 50, 20 } }, { "second", second, { 70, 10, 50, 20 }, false } },
                  LayoutCoverage::allChildren);

    // Reversed rows: `first` has index 0 after `previous` reached 1, which trips the order check.
    EXPECT_NONFATAL_FAILURE (expectLayout (page, { { "second", second, { 70, 10, 50, 20 }, false },
                                                   { "first", first, { 10, 10, 50, 20 } } }),
                             "made before the row above it");
    // One pixel off in y; the failure text names `getBounds` because the expectation prints its
    // expression.
    EXPECT_NONFATAL_FAILURE (expectLayout (page, { { "first", first, { 10, 11, 50, 20 } } }), "getBounds");
    // The row keeps the default `visible = true` while `second` is hidden.
    EXPECT_NONFATAL_FAILURE (expectLayout (page, { { "second", second, { 70, 10, 50, 20 } } }), "isVisible");
    EXPECT_NONFATAL_FAILURE (expectLayout (page, { { "stranger", &stranger, { 0, 0, 0, 0 } } }), "not a child");
    // One row for a page with two children fails the full coverage count.
    EXPECT_NONFATAL_FAILURE (expectLayout (page, { { "first", first, { 10, 10, 50, 20 } } }, LayoutCoverage::allChildren),
                             "leaves children out");
}
} // namespace
