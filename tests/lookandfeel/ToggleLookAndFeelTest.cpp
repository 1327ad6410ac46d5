/*
 * Renders two toggle-button looks into off-screen ARGB images and checks their pixels: the face
 * look fills its face in the state colour and dims only its text when disabled, and the switch
 * look draws an orange face or an outline above its caption, or a tick box with a fixed-size dot
 * when its style is non-zero. Each test sets the look's public fields and the button's colours,
 * then calls render, which calls drawToggleButton directly. No look is attached to any button and
 * no button needs a parent.
 */
#include "lookandfeel/userLookAndFeel_toggleButton.h"
#include "lookandfeel/userLookAndFeel_toggleButton2.h"

#include "support/PixelCompare.h"

#include <gtest/gtest.h>

namespace
{
// The button's size sets the image's size, so bounds must be set first; the image starts cleared,
// so every pixel the look leaves alone keeps alpha 0.
juce::Image render (juce::LookAndFeel& lf, juce::ToggleButton& button)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    lf.drawToggleButton (g, button, false, false);
    return image;
}

// Counts only exact matches, alpha included, so antialiased edge pixels blended toward the
// background are not counted and a zero count means no pixel reaches that colour.
int countPixels (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++n;
    return n;
}

TEST (FaceToggleLookAndFeel, DefaultsAreTheLightBlueFaceAndPlaceholderText)
{
    juce::userLookAndFeel_toggleButton lf;
    EXPECT_EQ (lf.offText, "XXXX");
    EXPECT_EQ (lf.onColour, juce::Colour (0xffadd8e6));
    EXPECT_EQ (lf.offColour, juce::Colour (0xffadd8e6));
}

TEST (FaceToggleLookAndFeel, FaceFollowsTheStateAndADisabledToggleDimsOnlyItsText)
{
    juce::userLookAndFeel_toggleButton lf;
    lf.offText = "Glide Rate";
    lf.onColour = juce::Colour (0xff898989);
    lf.offColour = juce::Colour (0xffef7a00);

    juce::ToggleButton toggle ("Glide Time");
    toggle.setBounds (0, 0, 100, 24);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::black);

    auto image = render (lf, toggle);
    // The button is off, so offColour should show at (50, 1), just inside the face's top edge.
    EXPECT_EQ (image.getPixelAt (50, 1), juce::Colour (0xffef7a00));
    EXPECT_GT (countPixels (image, juce::Colours::black, image.getBounds()), 0) << "text at full opacity";

    toggle.setToggleState (true, juce::dontSendNotification);
    toggle.setEnabled (false);
    image = render (lf, toggle);
    EXPECT_EQ (image.getPixelAt (50, 1), juce::Colour (0xff898989)) << "the face is not dimmed";
    // Compared with the first render, the face is unchanged while no text pixel keeps its full
    // black.
    EXPECT_EQ (countPixels (image, juce::Colours::black, image.getBounds()), 0) << "no text pixel reaches full black";

    // Darkest text pixel inside the face: half-opaque black over the grey face.
    int darkest = 255;
    // The 3-pixel inset keeps the face's edge pixels out; half-opaque black over the 0x89 grey
    // gives a red of about 0x89 / 2 = 68, within 3.
    for (int y = 3; y < 21; ++y)
        for (int x = 3; x < 97; ++x)
            darkest = std::min (darkest, (int) image.getPixelAt (x, y).getRed());
    EXPECT_NEAR (darkest, 0x89 / 2, 3);
}

TEST (FaceToggleLookAndFeel, TooNarrowForTextDrawsOnlyTheFace)
{
    juce::userLookAndFeel_toggleButton lf;
    lf.onColour = lf.offColour = juce::Colours::white;
    lf.offText = "W";
    juce::ToggleButton toggle ("W");
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::black);

    // Keeps offText and the button text equal, so each pair of renders differs only in whether
    // there is text.
    auto renderWith = [&] (int width, const juce::String& text)
    {
        toggle.setBounds (0, 0, width, 24);
        toggle.setButtonText (text);
        lf.offText = text;
        return render (lf, toggle);
    };
    auto sameImage = [] (const juce::Image& a, const juce::Image& b) { return tolvek::test::differingPixels (a, b) == 0; };

    EXPECT_FALSE (sameImage (renderWith (30, "W"), renderWith (30, {}))) << "wide enough: text drawn";
    // At 3 pixels wide the render with "W" equals the render with no text: only the face is drawn.
    EXPECT_TRUE (sameImage (renderWith (3, "W"), renderWith (3, {})));
}

class SwitchLookAndFeel : public testing::Test
{
protected:
    SwitchLookAndFeel()
    {
        // Pure blue as the disabled tick colour makes caption pixels countable by exact colour.
        toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (0xff585858));
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff0000ff));
    }

    juce::userLookAndFeel_toggleButton2 lf;
    juce::ToggleButton toggle { "TempoSync" };
};

TEST_F (SwitchLookAndFeel, OnSwitchIsAnOrangeFaceAboveTheCaption)
{
    toggle.setBounds (0, 0, 40, 45);
    toggle.setToggleState (true, juce::dontSendNotification);

    auto image = render (lf, toggle);
    const juce::Colour orange (0xffef7a00);
    // t = 30: the face spans y 6 to 28, x 4 to 36.
    EXPECT_EQ (image.getPixelAt (6, 8), orange);
    // Row 27 is the face's last row and row 28 the first below it; (6, 5) lies above the face and
    // (2, 15) left of it.
    EXPECT_EQ (image.getPixelAt (12, 27), orange);
    EXPECT_NE (image.getPixelAt (12, 28), orange);
    EXPECT_EQ (image.getPixelAt (6, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (2, 15).getAlpha(), 0);

    toggle.setEnabled (false);
    image = render (lf, toggle);
    EXPECT_EQ (image.getPixelAt (6, 8), orange) << "a disabled ON switch stays orange";
    // The caption band is y 30 to 45, below the face.
    EXPECT_GT (countPixels (image, juce::Colour (0xff0000ff), { 0, 30, 40, 15 }), 0)
        << "only the caption takes the disabled colour";
}

TEST_F (SwitchLookAndFeel, OffSwitchIsAnOutlineWithoutFace)
{
    toggle.setBounds (0, 0, 40, 45);
    const auto image = render (lf, toggle);
    EXPECT_EQ (countPixels (image, juce::Colour (0xffef7a00), image.getBounds()), 0);
    // The outline's top edge is at y 5; y 3 above it stays transparent.
    EXPECT_GT (image.getPixelAt (20, 5).getAlpha(), 0) << "the top edge of the outline";
    EXPECT_EQ (image.getPixelAt (20, 3).getAlpha(), 0);
}

TEST_F (SwitchLookAndFeel, AnyNonZeroStyleDrawsATickBoxWithASixPixelDot)
{
    // 7 stands for any non-zero style.
    lf.style = 7;
    toggle.setToggleState (true, juce::dontSendNotification);

    int dots[2] {};
    int heights[2] { 30, 60 };
    // For h = 30 the dot is expected at (13, 15) and light disc at (13, 7); for h = 60 at (23, 30)
    // and (23, 12).
    for (int i = 0; i < 2; ++i)
    {
        toggle.setBounds (0, 0, 160, heights[i]);
        const auto image = render (lf, toggle);
        dots[i] = countPixels (image, juce::Colour (0xffef7a00), image.getBounds());
        const int h = heights[i];
        EXPECT_EQ (image.getPixelAt (h / 3 + 3, h / 2), juce::Colour (0xffef7a00)) << "dot at the disc centre";
        EXPECT_EQ (image.getPixelAt (h / 3 + 3, h / 2 - h / 3 + 2), juce::Colour (0xffefefef)) << "light disc";
    }
    // Equal counts at heights 30 and 60 show the dot does not grow with the button; a 6-pixel disc
    // covers at least 12 pixels fully and at most its 6 by 6 box of 36.
    EXPECT_EQ (dots[0], dots[1]);
    EXPECT_GE (dots[0], 12) << "the fully covered pixels of a 6-pixel disc";
    EXPECT_LE (dots[0], 36);

    toggle.setToggleState (false, juce::dontSendNotification);
    const auto image = render (lf, toggle);
    EXPECT_EQ (countPixels (image, juce::Colour (0xffef7a00), image.getBounds()), 0);
}
} // namespace
