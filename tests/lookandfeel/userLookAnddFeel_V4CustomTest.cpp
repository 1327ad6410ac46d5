/*
 * Checks a custom V4 look-and-feel by drawing controls straight into off-screen images and reading
 * their pixels: the rotary knob's ring of dots, pointer dot and inner ring, its colours, the small
 * dotless knob, tooltip placement and wrapping, the combo box arrow, group frames, button text and
 * background, labels, tabs, table headers and the colours of JUCE's built-in file browser. The
 * DefaultLookAndFeel fixture owns one look and one rotary slider attached to it; its helpers
 * recompute each dot's centre from the look's public dotSize and dotCount, so they follow any
 * change to those fields. Several tests rebuild the expected picture with plain Graphics calls and
 * require zero differing pixels.
 */
#include "lookandfeel/userLookAnddFeel_V4Custom.h"

#include "support/ColourContrast.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using tolvek::test::differingPixels;

constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;

class DefaultLookAndFeel : public testing::Test
{
protected:
    DefaultLookAndFeel()
    {
        // Fixture tests use dot size 0.1, not the constructed 0.15 checked below.
        lf.dotSize = 0.1f;
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setLookAndFeel (&lf);
    }

    // Detaches the look before either member is destroyed.
    ~DefaultLookAndFeel() override { knob.setLookAndFeel (nullptr); }

    juce::Image drawKnob (int size, float proportion)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        // Draws the knob at the origin filling the whole square, with proportion 0 at the start
        // angle and 1 at the end angle.
        lf.drawRotarySlider (g, 0, 0, size, size, proportion, startAngle, endAngle, knob);
        return image;
    }

    /** Pixel at the centre of ring dot i of a knob drawn at the given size. */
    juce::Colour dotPixel (const juce::Image& image, int i)
    {
        const int size = image.getWidth();
        // Integer halving: size 31 gives r = 13, like size 30.
        const float r = (float) (size / 2) - 2.0f;
        // Dots sit half a dot inside r; size 100 with dot size 0.1 gives r = 48 and radius 45.6,
        // so dot 0 at 216° lands at floor(50 − 26.8, 50 + 36.9) = (23, 86).
        const float radius = (1.0f - lf.dotSize / 2.0f) * r;
        // Dot i sits i steps of range / dotCount past the start, so positions 0 to dotCount cover
        // both ends: 19 positions for 18 dots.
        const float a = startAngle + (float) i * (endAngle - startAngle) / (float) lf.dotCount;
        const float centre = (float) size * 0.5f;
        return image.getPixelAt ((int) std::floor (centre + radius * std::sin (a)),
                                 (int) std::floor (centre - radius * std::cos (a)));
    }

    int litDots (const juce::Image& image)
    {
        int lit = 0;
        // Checks every position including dotCount, so a full knob with the default 18 lights 19.
        for (int i = 0; i <= lf.dotCount; ++i)
            if (dotPixel (image, i).getAlpha() > 0)
                ++lit;
        return lit;
    }

    juce::userLookAnddFeel_V4Custom lf;
    juce::Slider knob;
};

TEST_F (DefaultLookAndFeel, ConstructionSetsDotsAndTheOrangeKnobColour)
{
    // A fresh look shows the constructor's defaults, free of the fixture's dot size.
    juce::userLookAnddFeel_V4Custom fresh;
    EXPECT_FLOAT_EQ (fresh.dotSize, 0.15f);
    EXPECT_EQ (fresh.dotCount, 18);
    EXPECT_EQ (fresh.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffef7a00));
    EXPECT_EQ (fresh.getDefaultScrollbarWidth(), 12);
}

struct DotCase
{
    float proportion;
    int lit;
};

// Lets GoogleTest print a failing case as its proportion and expected count.
void PrintTo (const DotCase& c, std::ostream* os)
{
    *os << "at " << c.proportion << " lights " << c.lit;
}

class RotaryDots : public DefaultLookAndFeel, public testing::WithParamInterface<DotCase>
{
};

TEST_P (RotaryDots, LightOneDotPerStepUpToTheValue)
{
    const auto image = drawKnob (100, GetParam().proportion);
    EXPECT_EQ (litDots (image), GetParam().lit);

    // Lit dots run from the start angle without a gap.
    for (int i = 0; i < GetParam().lit; ++i)
        EXPECT_GT (dotPixel (image, i).getAlpha(), 0) << "dot " << i;
}

// Proportion 0 lights none; any other lights dots 0 to floor(18 p): 0.01 gives 1, 0.5 gives 9 + 1
// = 10, 0.99 gives floor(17.82) + 1 = 18 and 1.0 gives 19.
INSTANTIATE_TEST_SUITE_P (Values, RotaryDots,
                          testing::Values (DotCase { 0.0f, 0 }, DotCase { 0.01f, 1 }, DotCase { 0.5f, 10 },
                                           DotCase { 0.99f, 18 }, DotCase { 1.0f, 19 }));

TEST_F (DefaultLookAndFeel, AKnobsPixelsAreThoseOfEachShapeFilledOnItsOwn)
{
    // The knob may fill its dots together; on an opaque background every
    // pixel must come out as when each dot, the pointer and the ring were
    // filled one after the other.
    const auto reference = [this] (int size, float proportion) {
        // The opaque background makes every overlap of the 0.7-alpha shapes show in the final
        // colour, so filling them together must match filling them in turn.
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff203040));
        const float r = (float) (size / 2) - 2.0f, cx = (float) size * 0.5f, cy = cx;
        const float range = endAngle - startAngle, step = range / (float) lf.dotCount, d = lf.dotSize * r;
        // m is the last lit dot; at proportion 0 the loop draws none, yet the pointer below still
        // uses m = 0.
        const int m = (int) ((float) lf.dotCount * proportion);
        g.setColour (knob.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (0.7f));
        for (int i = 0; proportion != 0.0f && i <= m; ++i)
        {
            const float a = startAngle + (float) i * step, ring = (1.0f - lf.dotSize / 2.0f) * r;
            g.fillEllipse (cx + ring * std::sin (a) - d / 2.0f, cy - ring * std::cos (a) - d / 2.0f, d, d);
        }
        // The pointer dot is a 3 by 3 circle at half the dot ring's radius at dot m's angle; for
        // size 100 and dot size 0.1, rp = 22.8 and dp = 1.2.
        const float a = startAngle + (float) m * step, rp = (1.0f - lf.dotSize / 2.0f) * r / 2.0f, dp = r / 2.0f * lf.dotSize / 2.0f;
        g.fillEllipse (cx + rp * std::sin (a) - dp - 1.0f, cy - rp * std::cos (a) - dp - 1.0f, 3.0f, 3.0f);
        juce::Path ring;
        // The inner ring's outer radius is 0.75 r and its inner radius 0.9 of that, i.e. 0.675 r,
        // swept from 0.1 to 6.6 radians.
        ring.addPieSegment (cx - 0.75f * r, cy - 0.75f * r, 1.5f * r, 1.5f * r, 0.1f, 6.6f, 0.9f);
        g.fillPath (ring);
        return image;
    };

    // Three dot sizes, odd and even image sizes from 30, the smallest with dots, to 100, and every
    // step 0 to dotCount, so each proportion lands exactly on a dot.
    for (const float dotSize : { 0.1f, 0.15f, 0.25f })
        for (const int size : { 30, 31, 34, 40, 47, 60, 100 })
            for (int value = 0; value <= lf.dotCount; ++value)
            {
                lf.dotSize = dotSize;
                const float proportion = (float) value / (float) lf.dotCount;
                juce::Image image (juce::Image::ARGB, size, size, true);
                {
                    // The scope ends the Graphics before the image is compared.
                    juce::Graphics g (image);
                    g.fillAll (juce::Colour (0xff203040));
                    lf.drawRotarySlider (g, 0, 0, size, size, proportion, startAngle, endAngle, knob);
                }
                const auto expected = reference (size, proportion);
                EXPECT_EQ (differingPixels (image, expected), 0) << "dot size " << dotSize << ", size " << size << ", value " << value;
            }
}

TEST_F (DefaultLookAndFeel, KnobAtZeroStillShowsItsPointerDotAndInnerRing)
{
    const auto image = drawKnob (100, 0.0f);
    // r = 48: the inner ring lies between 0.675 r and 0.75 r.
    EXPECT_GT (image.getPixelAt (50, 50 + 34).getAlpha(), 0);
    // Size 100 gives r = 48, so the ring spans 32.4 to 36 from the centre and 34 lies inside it on
    // both axes.
    EXPECT_GT (image.getPixelAt (50 - 34, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0);

    // Pointer dot a little inside half the radius at the start angle.
    const float rp = (1.0f - 0.05f) * 24.0f;
    // With rp = 22.8 at 216° the pointer's sampled pixel is about (35, 67).
    EXPECT_GT (image.getPixelAt ((int) (50.0f + rp * std::sin (startAngle) - 1.0f),
                                 (int) (50.0f - rp * std::cos (startAngle) - 1.0f)).getAlpha(), 0);
}

TEST_F (DefaultLookAndFeel, KnobColourFollowsEnablementAndTheControlsFillColour)
{
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00ff00));
    // (50, 84) lies on the inner ring, 34 below the centre.
    auto pixel = drawKnob (100, 1.0f).getPixelAt (50, 84);
    EXPECT_NEAR (pixel.getGreen(), 255, 3);
    EXPECT_LE (pixel.getRed(), 2);
    // 0.7 × 255 = 178.5.
    EXPECT_NEAR (pixel.getAlpha(), 178, 1) << "0.7 while the mouse is away";

    knob.setEnabled (false);
    pixel = drawKnob (100, 1.0f).getPixelAt (50, 84);
    // Disabled, the ring turns mid grey at half alpha whatever its fill colour.
    EXPECT_NEAR (pixel.getRed(), 0x80, 2);
    EXPECT_NEAR (pixel.getGreen(), 0x80, 2);
    EXPECT_NEAR (pixel.getBlue(), 0x80, 2);
    EXPECT_NEAR (pixel.getAlpha(), 0x80, 1);
}

TEST_F (DefaultLookAndFeel, RadiusTwelveOrLessDrawsTheSmallKnobWithoutDots)
{
    // Size 28: r = 12, the small knob, whose pointer bar starts at the centre;
    // size 30: r = 13, dots around an empty centre.
    const auto small = drawKnob (28, 0.5f);
    EXPECT_GT (small.getPixelAt (14, 13).getAlpha(), 0);
    EXPECT_GT (small.getPixelAt (14, 3).getAlpha(), 0) << "the pointer bar stands up at mid value";
    EXPECT_EQ (small.getPixelAt (14, 19).getAlpha(), 0) << "and not down";
    EXPECT_GT (small.getPixelAt (14, 24).getAlpha(), 0) << "the ring of the small knob";

    const auto large = drawKnob (30, 0.5f);
    EXPECT_EQ (large.getPixelAt (15, 15).getAlpha(), 0);
    // At 0.5 the size-30 knob lights 10 dots, the same count as size 100.
    EXPECT_EQ (litDots (large), 10);
}

TEST_F (DefaultLookAndFeel, TooltipOpensAwayFromTheParentCentre)
{
    const juce::Rectangle<int> parent (0, 0, 1000, 800);

    const auto belowRight = lf.getTooltipBounds ("Level", { 600, 500 }, parent);
    // Below-right of the parent's centre, the tip opens above-left: its far corner sits 12 left of
    // and 26 above the point.
    EXPECT_EQ (belowRight.getX(), 600 - (belowRight.getWidth() + 12));
    EXPECT_EQ (belowRight.getY(), 500 - (belowRight.getHeight() + 26));

    const auto atCentre = lf.getTooltipBounds ("Level", { 500, 400 }, parent);
    // At the exact centre it opens below-right, 24 across and 26 down from the point.
    EXPECT_EQ (atCentre.getPosition(), juce::Point<int> (524, 426));

    const auto clipped = lf.getTooltipBounds ("Level", { 990, 10 }, parent);
    // Near the top-right corner the bounds are pulled back inside the parent.
    EXPECT_TRUE (parent.contains (clipped));
}

TEST_F (DefaultLookAndFeel, LongTooltipWrapsIntoLinesOfAtMostFourHundred)
{
    const juce::Rectangle<int> parent (0, 0, 2000, 2000);
    const auto oneLine = lf.getTooltipBounds ("Short", { 10, 10 }, parent);
    const auto wrapped = lf.getTooltipBounds (juce::String::repeatedString ("wrap these words ", 20), { 10, 10 }, parent);

    // 20 beyond the 400 of the test's name.
    EXPECT_LE (wrapped.getWidth(), 420);
    // oneLine's height minus 16 is taken as one line of text, so the wrapped tip must hold at
    // least two lines plus the same 16.
    EXPECT_GE (wrapped.getHeight(), 2 * (oneLine.getHeight() - 16) + 16);
}

TEST_F (DefaultLookAndFeel, ComboBoxTextEndsWhereTheArrowBegins)
{
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.setBounds (0, 0, 100, 24);
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label ends at x 89, where the arrow's area begins.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 88, 22));

    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffff0000));
    // Transparent outline and background leave only the arrow's ink in the image.
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    juce::Image image (juce::Image::ARGB, 100, 24, true);
    {
        juce::Graphics g (image);
        lf.drawComboBox (g, 100, 24, false, 0, 0, 0, 0, box);
    }
    // The arrow: filled, pointing down, from x 89 to 97 at y 10..14.
    EXPECT_NEAR (image.getPixelAt (93, 11).getRed(), 255, 3);
    // 230 is about 0.9 × 255.
    EXPECT_NEAR (image.getPixelAt (93, 11).getAlpha(), 230, 1);
    EXPECT_EQ (image.getPixelAt (98, 11).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (88, 11).getAlpha(), 0);
    box.setLookAndFeel (nullptr);
}

// The highest alpha in the image; any value above 0 means something was drawn.
int maxAlphaOf (const juce::Image& image)
{
    int m = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            m = std::max (m, (int) image.getPixelAt (x, y).getAlpha());
    return m;
}

TEST_F (DefaultLookAndFeel, AFrameIsDrawnUnlessBothItsOutlineAndTextAreTransparent)
{
    struct Case
    {
        juce::Colour outline, text;
        bool drawn;
    };
    // Only the fully transparent pair should leave the image empty.
    const Case cases[] = {
        { juce::Colours::transparentBlack, juce::Colours::transparentBlack, false },
        { juce::Colours::transparentBlack, juce::Colours::black, true },
        { juce::Colours::black, juce::Colours::transparentBlack, true },
    };
    for (const auto& c : cases)
    {
        juce::GroupComponent frame ("frame", "KEY Parameters");
        frame.setColour (juce::GroupComponent::outlineColourId, c.outline);
        frame.setColour (juce::GroupComponent::textColourId, c.text);
        juce::Image image (juce::Image::ARGB, 200, 80, true);
        {
            juce::Graphics g (image);
            lf.drawGroupComponentOutline (g, 200, 80, frame.getText(), frame.getTextLabelPosition(), frame);
        }
        bool any = false;
        for (int y = 0; y < 80 && ! any; ++y)
            for (int x = 0; x < 200 && ! any; ++x)
                any = image.getPixelAt (x, y).getAlpha() > 0;
        EXPECT_EQ (any, c.drawn) << c.outline.toString() << " / " << c.text.toString();
    }
}

TEST_F (DefaultLookAndFeel, NarrowTextButtonShowsNoText)
{
    juce::TextButton button ("Send");
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);

    juce::Image image (juce::Image::ARGB, 40, 20, true);
    button.setBounds (0, 0, 40, 20);
    {
        juce::Graphics g (image);
        lf.drawButtonText (g, button, false, false);
    }
    EXPECT_GT (maxAlphaOf (image), 0);

    // At 4 pixels wide no text is drawn.
    button.setBounds (0, 0, 4, 20);
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        lf.drawButtonText (g, button, false, false);
    }
    EXPECT_EQ (maxAlphaOf (image), 0);

    // The button text's font is 16 tall for a 30-pixel button and 14 for a 20-pixel one.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 30).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 20).getHeight(), 14.0f);
}

TEST_F (DefaultLookAndFeel, DisabledLabelDrawsItsTextAtThreeTenthsAlpha)
{
    juce::Label label ("l", "Label text");
    label.setBounds (0, 0, 120, 24);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    label.setEnabled (false);

    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        lf.drawLabel (g, label);
    }
    // 0.3 × 255 = 76.5.
    EXPECT_NEAR (maxAlphaOf (image), 77, 2);
}

TEST_F (DefaultLookAndFeel, ALabelDrawsItsTextAndOutlineInTheirColoursOverWhatLiesBeneath)
{
    struct Case
    {
        juce::uint32 text, outline;
        bool enabled;
    };
    // Opaque, transparent and half-transparent text and outlines, enabled and disabled, the last
    // two disabled.
    const Case labelCases[] = {
        { 0xff202020, 0xffef7a00, true },  { 0xff202020, 0x00000000, true }, { 0x00000000, 0xffef7a00, true },
        { 0x00ffffff, 0x00000000, true },  { 0xd0ef7a00, 0x80ff9700, false }, { 0xff202020, 0x00000000, false },
    };

    for (const auto& c : labelCases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.text) + " / " + juce::String::toHexString ((juce::int64) c.outline));
        juce::Label label ("l", "Cutoff 1/4");
        label.setBounds (0, 0, 90, 20);
        label.setColour (juce::Label::textColourId, juce::Colour (c.text));
        label.setColour (juce::Label::outlineColourId, juce::Colour (c.outline));
        label.setEnabled (c.enabled);

        // A background of stripes and half-tones shows any blend.
        juce::Image beneath (juce::Image::ARGB, 90, 20, true);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 90; ++x)
                beneath.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 3), (juce::uint8) (y * 12), 90, (juce::uint8) (100 + x % 150)));

        auto drawn = beneath.createCopy();
        {
            juce::Graphics g (drawn);
            lf.drawLabel (g, label);
        }

        auto expected = beneath.createCopy();
        {
            juce::Graphics g (expected);
            // The expected picture dims both text and outline to 0.3 alpha when disabled.
            const float alpha = c.enabled ? 1.0f : 0.3f;
            const auto font = lf.getLabelFont (label);
            g.setColour (juce::Colour (c.text).withMultipliedAlpha (alpha));
            g.setFont (font);
            const auto area = lf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
            // As many lines as whole font heights fit in the area, at least 1, squeezed no further
            // than the label's minimum horizontal scale.
            g.drawFittedText (label.getText(), area, label.getJustificationType(),
                              juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
            g.setColour (juce::Colour (c.outline).withMultipliedAlpha (alpha));
            // A 1-pixel rectangle round the whole label, drawn after the text.
            g.drawRect (label.getLocalBounds());
        }

        EXPECT_EQ (differingPixels (drawn, expected), 0);
    }
}

TEST_F (DefaultLookAndFeel, FrontTabTextIsOrangeAndOtherTabsGrey)
{
    lf.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffef7a00));
    lf.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xff585858));
    lf.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));

    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&lf);
    bar.addTab ("OSC", juce::Colour (0x00000000), -1);
    bar.addTab ("MOD", juce::Colour (0x00000000), -1);
    bar.setCurrentTabIndex (0, false);
    bar.setBounds (0, 0, 300, 32);

    auto countInk = [&] (int index, juce::Colour colour, juce::Rectangle<int>& ink)
    {
        auto* tab = bar.getTabButton (index);
        juce::Image image (juce::Image::ARGB, tab->getWidth(), tab->getHeight(), true);
        {
            juce::Graphics g (image);
            lf.drawTabButton (*tab, g, false, false);
        }
        int count = 0;
        for (int y = 2; y < image.getHeight() - 2; ++y)
            for (int x = 2; x < image.getWidth() - 2; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // Ink is any pixel over alpha 200 whose opaque colour matches, skipping a 2-pixel
                // border; ink grows to the bounding box of all such pixels.
                if (p.getAlpha() > 200 && p.withAlpha ((juce::uint8) 0xff) == colour)
                {
                    ++count;
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
                }
            }
        return count;
    };

    juce::Rectangle<int> frontInk, otherInk;
    EXPECT_GT (countInk (0, juce::Colour (0xffef7a00), frontInk), 0);
    EXPECT_GT (countInk (1, juce::Colour (0xff585858), otherInk), 0);
    // The boxes' heights compare the two tabs' text sizes.
    EXPECT_GT (frontInk.getHeight(), otherInk.getHeight()) << "the front tab's text is larger";
    bar.setLookAndFeel (nullptr);
}
TEST_F (DefaultLookAndFeel, TableHeaderColumnDrawsItsSortArrowAtTheRightAndTextAtTheLeft)
{
    juce::TableHeaderComponent header;
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colour (0xff0000ff));
    header.setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff00ff00));

    auto draw = [&] (int flags, bool over, bool down)
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        lf.drawTableHeaderColumn (g, header, "Time", 1, 100, 20, over, down, flags);
        return image;
    };

    auto sorted = draw (juce::TableHeaderComponent::sortedForwards, false, false);
    // The arrow's strip: 10 wide at the right of (4, 0, 92, 20), 2 in from each side.
    int arrowPixels = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const auto p = sorted.getPixelAt (x, y);
            // The text is pure blue, so drawn pixels with no blue can only be the arrow, expected
            // between x 88 and 94.
            if (p.getAlpha() > 0 && p.getBlue() == 0)
            {
                ++arrowPixels;
                EXPECT_TRUE (x >= 88 && x < 94) << x << "," << y;
            }
        }
    EXPECT_GT (arrowPixels, 0);

    int textPixels = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (sorted.getPixelAt (x, y).getBlue() > 200)
                ++textPixels;
    EXPECT_GT (textPixels, 0) << "the name at the left";

    // Pressed, the top-right corner shows the opaque highlight.
    EXPECT_EQ (draw (0, false, true).getPixelAt (98, 1), juce::Colour (0xff00ff00));
    // Hovered only, the highlight is at 0.625 alpha: 0.625 × 255 = 159.4.
    EXPECT_NEAR (draw (0, true, false).getPixelAt (98, 1).getAlpha(), 159, 1) << "0.625 while only hovered";
}

TEST_F (DefaultLookAndFeel, ButtonBackgroundIsDimmedWhenDisabledAndOutlined)
{
    juce::TextButton button ("Send");
    button.setBounds (0, 0, 60, 24);
    // The outline colour is read from the ComboBox outline ID set on the button; (30, 0) is its
    // top edge.
    button.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff0000ff));

    auto draw = [&]
    {
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, juce::Colour (0xffff0000), false, false);
        return image;
    };

    auto image = draw();
    EXPECT_EQ (image.getPixelAt (30, 12).getAlpha(), 255);
    EXPECT_GT (image.getPixelAt (30, 0).getBlue(), 200) << "the outline";

    button.setEnabled (false);
    image = draw();
    // Disabled, the red face is about half opaque.
    EXPECT_NEAR (image.getPixelAt (30, 12).getAlpha(), 128, 1);
}

//==============================================================================
// JUCE's own file browser, shown where the desktop has no chooser of its own


TEST_F (DefaultLookAndFeel, EveryTextOfTheBuiltInFileBrowserStandsOutFromItsBackground)
{
    using D = juce::DirectoryContentsDisplayComponent;
    using B = juce::FileBrowserComponent;
    struct Pair
    {
        const char* what;
        int text, background;
    };
    const auto panel = juce::AlertWindow::backgroundColourId; // the panel JUCE shows the browser in
    const Pair pairs[] = {
        { "file names", D::textColourId, juce::ListBox::backgroundColourId },
        { "the chosen file", D::highlightedTextColourId, D::highlightColourId },
        { "the name box", B::filenameBoxTextColourId, B::filenameBoxBackgroundColourId },
        { "the folder list", B::currentPathBoxTextColourId, B::currentPathBoxBackgroundColourId },
        { "the folder list's arrow", B::currentPathBoxArrowColourId, B::currentPathBoxBackgroundColourId },
        { "the \"file:\" label", juce::Label::textColourId, panel },
        { "the instructions", juce::FileChooserDialogBox::titleTextColourId, panel },
        { "the buttons", juce::TextButton::textColourOffId, juce::TextButton::buttonColourId },
        { "the overwrite and new-folder boxes", juce::AlertWindow::textColourId, panel },
        { "the new folder's name", juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId },
        { "the folder list's menu", juce::PopupMenu::textColourId, juce::PopupMenu::backgroundColourId },
        { "its chosen item", juce::PopupMenu::highlightedTextColourId, juce::PopupMenu::highlightedBackgroundColourId },
    };
    for (const auto& p : pairs)
        EXPECT_GE (tolvek::test::contrast (lf.findColour (p.text), lf.findColour (p.background).withAlpha (1.0f)), 4.5) << p.what;
}

TEST_F (DefaultLookAndFeel, AFileRowDrawsItsSizeAndDateReadably)
{
    juce::TimeSliceThread thread ("file list");
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    list.setLookAndFeel (&lf);

    constexpr int width = 600, height = 22;
    for (const bool selected : { false, true })
    {
        SCOPED_TRACE (selected ? "chosen" : "not chosen");
        const auto background = selected ? list.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId)
                                         : list.findColour (juce::ListBox::backgroundColourId);
        // An RGB image has no alpha, so the row is first filled with the list's background and its
        // text is measured as finally shown.
        juce::Image image (juce::Image::RGB, width, height, true);
        {
            juce::Graphics g (image);
            g.fillAll (list.findColour (juce::ListBox::backgroundColourId));
            // The selected row is drawn over its highlight colour, the other over the list
            // background.
            lf.drawFileBrowserRow (g, width, height, juce::File ("/tmp/voice.syx"), "voice.syx", nullptr, "12.5 KB",
                                   "13 Dec 2026 4:05am", false, selected, 0, list);
        }

        // The size sits from 70 % to 80 % of the row, the date after it: the
        // strongest pixel of each is its letters' colour.
        const auto strongest = [&] (int from, int to) {
            // Returns the highest contrast any pixel in columns from to to has with the row's
            // background; the letters' own colour should reach 4.5.
            double best = 1.0;
            for (int x = from; x < to; ++x)
                for (int y = 0; y < height; ++y)
                    best = std::max (best, tolvek::test::contrast (image.getPixelAt (x, y), background.withAlpha (1.0f)));
            return best;
        };
        EXPECT_GE (strongest (width * 7 / 10, width * 8 / 10), 4.5) << "size";
        EXPECT_GE (strongest (width * 8 / 10, width), 4.5) << "date";
        // The name is measured from x 32 to the size's column.
        EXPECT_GE (strongest (32, width * 7 / 10), 4.5) << "name";
    }
    list.setLookAndFeel (nullptr);
}
} // namespace
