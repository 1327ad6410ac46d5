/*
 * Checks that CustomToggleButton and ImageButtonWithText hand double-clicks up to their parent
 * without toggling, and how ImageButtonWithText paints its text. renderText paints the button into
 * a transparent image and measures the pixel alpha, so the tests compare how strong the ink is and
 * where it sits rather than exact pixels.
 */
#include "widgets/CustomToggleButton.h"
#include "widgets/ImageButtonWithText.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tolvek::test;

namespace
{
// RecordingParent logs the component behind each double-click and the last position; the second
// click's position (4, 5) is the one that is kept.
TEST (CustomButtons, DoubleClickIsHandedToTheParentUnchanged)
{
    RecordingParent page;
    CustomToggleButton unison ("Unison");
    ImageButtonWithText wave ("wave");
    page.addAndMakeVisible (unison);
    page.addAndMakeVisible (wave);
    unison.setBounds (10, 10, 40, 40);
    wave.setBounds (60, 10, 120, 43);

    unison.mouseDoubleClick (mouseEventOn (unison, 1, { 2.0f, 3.0f }));
    wave.mouseDoubleClick (mouseEventOn (wave, 2, { 4.0f, 5.0f }));

    EXPECT_EQ (page.doubleClicks, (std::vector<juce::Component*> { &unison, &wave }));
    EXPECT_EQ (page.lastDoubleClickPosition, juce::Point<float> (4.0f, 5.0f));
    EXPECT_FALSE (unison.getToggleState()) << "a double-click does not toggle by itself";
    EXPECT_EQ (unison.getButtonText(), "Unison");
}

struct TextInk
{
    int maxAlpha = 0;
    juce::Rectangle<int> bounds;
};

// The Graphics context is scoped so it ends before the pixels are read; every pixel with nonzero
// alpha counts as ink, and the bounds start from the first one found because the default rectangle
// is empty.
TextInk renderText (ImageButtonWithText& button, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g (image);
        button.paintButton (g, false, down);
    }

    TextInk ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = image.getPixelAt (x, y).getAlpha();
            if (alpha > 0)
            {
                ink.maxAlpha = std::max (ink.maxAlpha, (int) alpha);
                ink.bounds = ink.bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                  : ink.bounds.getUnion ({ x, y, 1, 1 });
            }
        }
    return ink;
}

TEST (ImageButtonWithText, DrawsItsTextWhiteAtHalfOpacityWhenDisabledAndShiftedWhenDown)
{
    ImageButtonWithText button ("wave");
    button.setBounds (0, 0, 120, 43);
    button.setButtonText ("SAW");

    const auto normal = renderText (button, false);
    ASSERT_FALSE (normal.bounds.isEmpty());
    EXPECT_EQ (normal.maxAlpha, 255);

    const auto pressed = renderText (button, true);
    // Drawing in the down state moves the ink 2 pixels right and 2 pixels down.
    EXPECT_EQ (pressed.bounds.getPosition(), normal.bounds.getPosition() + juce::Point<int> (2, 2));

    button.setEnabled (false);
    const auto disabled = renderText (button, false);
    // Disabled drawing halves the opacity, with a tolerance of 2 for rounding.
    EXPECT_NEAR (disabled.maxAlpha, 128, 2);
}

TEST (ImageButtonWithText, TooNarrowForTextDrawsNone)
{
    ImageButtonWithText button ("wave");
    button.setBounds (0, 0, 4, 43);
    button.setButtonText ("SAW");
    EXPECT_TRUE (renderText (button, false).bounds.isEmpty());
}
} // namespace
