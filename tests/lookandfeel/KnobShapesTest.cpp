/*
 * Tests the knob drawing and the KnobShapes store. One look-and-feel, reused while its dot size
 * and count change, must draw exactly the pixels of a look-and-feel made just for that case.
 * KnobShapes must stay bounded while hundreds of geometries pass through it. Its ring must match
 * the geometry's own ring, and dotsUpTo must give null for counts outside the row.
 */
#include "lookandfeel/KnobShapes.h"
#include "lookandfeel/userLookAnddFeel_V4Custom.h"

#include "support/PixelCompare.h"

#include <gtest/gtest.h>

namespace
{
using tolvek::test::differingPixels;

// The knob's angles in radians: it sweeps from 1.2π to 2.8π, an arc of 1.6π.
constexpr float start = juce::MathConstants<float>::pi * 1.2f;
constexpr float end = juce::MathConstants<float>::pi * 2.8f;

juce::Image knobDrawnBy (juce::userLookAnddFeel_V4Custom& lf, juce::Slider& knob, int size, float proportion)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // An opaque fill makes every antialiased edge blend onto the same colour in both images.
    g.fillAll (juce::Colour (0xff203040));
    lf.drawRotarySlider (g, 0, 0, size, size, proportion, start, end, knob);
    return image;
}

TEST (KnobShapes, AKnobDrawnAfterOthersOfOtherDotsMatchesOneDrawnFirst)
{
    // One look-and-feel draws knobs as their dots change between paints; each
    // must look as if drawn by a look-and-feel that never drew another.
    juce::userLookAnddFeel_V4Custom drawsMany;
    juce::Slider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    struct Dots
    {
        float size;
        int count;
    };
    // The last entry repeats the first, so returning to earlier dot settings is also checked
    // against anything left over from the middle ones.
    for (const auto dots : { Dots { 0.1f, 18 }, Dots { 0.1f, 24 }, Dots { 0.2f, 24 }, Dots { 0.1f, 18 } })
        for (const int size : { 40, 60 })
            for (const float proportion : { 0.0f, 0.4f, 1.0f })
            {
                drawsMany.dotSize = dots.size;
                drawsMany.dotCount = dots.count;
                // A new look-and-feel for each case has drawn nothing before, which makes it the
                // reference.
                juce::userLookAnddFeel_V4Custom fresh;
                fresh.dotSize = dots.size;
                fresh.dotCount = dots.count;
                EXPECT_EQ (differingPixels (knobDrawnBy (drawsMany, knob, size, proportion), knobDrawnBy (fresh, knob, size, proportion)), 0)
                    << dots.size << " x " << dots.count << ", size " << size << ", at " << proportion;
            }
}

TEST (KnobShapes, KeepsABoundedNumberOfGeometriesAndNoDotsBeyondTheRow)
{
    KnobShapes shapes;
    // 200 sizes from 26 to 225 give 200 different geometries, yet the store may hold at most 64.
    for (int size = 26; size < 226; ++size)
    {
        const KnobShapes::Geometry geometry { 0, 0, size, size, start, end, 0.1f, 18 };
        ASSERT_NE (shapes.dotsUpTo (geometry, 18), nullptr);
        EXPECT_TRUE (shapes.ring (geometry).getBounds() == geometry.ring().getBounds());
    }
    EXPECT_LE (shapes.size(), 64u);

    const KnobShapes::Geometry geometry { 0, 0, 40, 40, start, end, 0.1f, 18 };
    // On an 18-dot row, a count below zero or above 18 gives null.
    EXPECT_EQ (shapes.dotsUpTo (geometry, -1), nullptr);
    EXPECT_EQ (shapes.dotsUpTo (geometry, 19), nullptr);
    // A row of zero dots gives null even for a count of zero.
    EXPECT_EQ (shapes.dotsUpTo ({ 0, 0, 40, 40, start, end, 0.1f, 0 }, 0), nullptr);
}
} // namespace
