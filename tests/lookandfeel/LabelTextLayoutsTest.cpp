/*
 * Compares LabelTextLayouts, which draws fitted text for a label, pixel for pixel against
 * Graphics::drawFittedText. The cases cover the first and a repeated paint, and a change of text,
 * font height, justification or minimum scale. They also cover text outside the clip, empty text,
 * and many labels created and destroyed. Both paths share prepare, the patterned background and
 * the same target rectangle, so any difference can only come from the glyphs. One fixture-owned
 * LabelTextLayouts serves every label in a test, and its size() is checked to show when layouts
 * are stored and that they stay bounded.
 */
#include "lookandfeel/LabelTextLayouts.h"

#include "support/PixelCompare.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using tolvek::test::differingPixels;

// One drawing case: font height, image width, the maximum line count, justification and the
// minimum horizontal scale, as drawFittedText takes them.
struct TextCase
{
    const char* text;
    float height;
    int width, lines;
    juce::Justification justification;
    float minimumScale;
};

/** A background with hard edges and half-tones, so any difference in a
    glyph's coverage changes a pixel. */
juce::Image patterned (int w, int h)
{
    // Worked example: pixel (3, 5) gets red 21, green 55, blue 24 and alpha 128 + (3 ^ 5) % 128 =
    // 134. The uint8 casts wrap larger products, so the colours repeat across wide images.
    juce::Image image (juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 11), (juce::uint8) ((x + y) * 3),
                                                  (juce::uint8) (128 + (x ^ y) % 128)));
    return image;
}

class LabelTextLayoutsTest : public testing::Test
{
protected:
    juce::Image drawnByJuce (const TextCase& c, const juce::String& text)
    {
        // Every image is 40 px tall, and the text goes into a rectangle inset 1 px at the sides
        // and 2 px at the top, 36 px high.
        auto image = patterned (c.width, 40);
        juce::Graphics g (image);
        prepare (g, c);
        g.drawFittedText (text, { 1, 2, c.width - 2, 36 }, c.justification, c.lines, c.minimumScale);
        return image;
    }

    juce::Image drawnByLayouts (const TextCase& c, juce::Label& label, const juce::String& text)
    {
        auto image = patterned (c.width, 40);
        juce::Graphics g (image);
        prepare (g, c);
        layouts.drawFitted (g, label, text, { 1, 2, c.width - 2, 36 }, c.justification, c.lines, c.minimumScale);
        return image;
    }

    static void prepare (juce::Graphics& g, const TextCase& c)
    {
        // A partly transparent colour blends with the pattern, so a small difference in glyph
        // coverage changes the result.
        g.setColour (juce::Colour (0xd0ef7a00));
        g.setFont (juce::Font (c.height));
    }

    LabelTextLayouts layouts;
};

const std::vector<TextCase> textCases {
    { "Cutoff", 14.0f, 80, 1, juce::Justification::centred, 0.7f },
    { "AVATAR Wave -12.5 dB", 13.0f, 60, 1, juce::Justification::centredLeft, 0.5f }, // squeezed, kerned pairs
    { "Attack Time and a text too long for one line", 12.0f, 90, 3, juce::Justification::centred, 0.8f },
    { "1/4", 18.0f, 40, 1, juce::Justification::centredRight, 1.0f },
};

TEST_F (LabelTextLayoutsTest, DrawsTheSamePixelsAsJuceOnTheFirstAndEveryLaterPaint)
{
    for (const auto& c : textCases)
    {
        SCOPED_TRACE (c.text);
        juce::Label label;
        const auto expected = drawnByJuce (c, c.text);
        EXPECT_EQ (differingPixels (drawnByLayouts (c, label, c.text), expected), 0);
        EXPECT_EQ (differingPixels (drawnByLayouts (c, label, c.text), expected), 0); // from the kept layout
    }
}

TEST_F (LabelTextLayoutsTest, AChangedTextFontOrFittingIsLaidOutAgain)
{
    juce::Label label;
    const TextCase first = textCases[0];
    // The first paint stores a layout for the first case; each change below must replace it rather
    // than reuse it.
    drawnByLayouts (first, label, first.text);

    TextCase otherFont = first;
    otherFont.height = 17.0f;
    TextCase otherJustification = first;
    otherJustification.justification = juce::Justification::centredLeft;
    // Starts from the squeezed case, because the minimum scale only matters when text has to
    // shrink to fit.
    TextCase otherScale = textCases[1];
    otherScale.minimumScale = 1.0f;

    // The last change goes back to the first case's original text, so a layout kept from earlier
    // settings would show up as a pixel difference.
    const std::vector<std::pair<TextCase, juce::String>> changes {
        { first, "Resonance" }, { otherFont, "Resonance" }, { otherJustification, "Resonance" },
        { otherScale, textCases[1].text }, { first, first.text },
    };
    for (const auto& [c, text] : changes)
    {
        SCOPED_TRACE (text + " at " + juce::String (c.height));
        EXPECT_EQ (differingPixels (drawnByLayouts (c, label, text), drawnByJuce (c, text)), 0);
    }
}

TEST_F (LabelTextLayoutsTest, TextOutsideTheClipOrEmptyDrawsNothing)
{
    juce::Label label;
    const auto& c = textCases[0];
    auto image = patterned (c.width, 40);
    const auto before = image.createCopy();
    {
        juce::Graphics g (image);
        prepare (g, c);
        // Only the bottom row stays drawable. The first text's 20 px area ends at y = 22, and the
        // second text is empty.
        g.reduceClipRegion (0, 39, c.width, 1);
        layouts.drawFitted (g, label, c.text, { 1, 2, c.width - 2, 20 }, c.justification, 1, 1.0f);
        layouts.drawFitted (g, label, {}, { 1, 2, c.width - 2, 36 }, c.justification, 1, 1.0f);
    }
    EXPECT_EQ (differingPixels (image, before), 0);
    // Neither a fully clipped draw nor an empty text leaves a stored layout.
    EXPECT_EQ (layouts.size(), 0u);
}

TEST_F (LabelTextLayoutsTest, LayoutsOfLabelsThatHaveGoneDoNotPileUp)
{
    const auto& c = textCases[0];
    for (int round = 0; round < 20; ++round)
    {
        // Each round's 100 labels are destroyed when the round ends.
        std::vector<std::unique_ptr<juce::Label>> page;
        for (int i = 0; i < 100; ++i)
        {
            page.push_back (std::make_unique<juce::Label>());
            drawnByLayouts (c, *page.back(), juce::String (i));
        }
        // The limit of 364 stays fixed over 20 rounds. The layouts of the 2000 labels drawn in
        // total must therefore not all remain.
        EXPECT_LE (layouts.size(), 2u * 100u + 64u + 100u) << "round " << round;
    }
}
} // namespace
