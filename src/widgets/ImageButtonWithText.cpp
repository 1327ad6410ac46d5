/*
 * Draws the picture button, then its text over it, inset from the sides and shifted while pressed.
 */
#include "widgets/ImageButtonWithText.h"

ImageButtonWithText::ImageButtonWithText (const juce::String& name)
    : DoubleClickToParent (name)
{
}

void ImageButtonWithText::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                       bool shouldDrawButtonAsDown)
{
    juce::ImageButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const juce::Font font ((float) getHeight() * 0.5f, juce::Font::plain);
    g.setFont (font);
    g.setColour (juce::Colours::white.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    const int w = getWidth();
    const int h = getHeight();
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int cornerSize = juce::jmin (w, h) / 2;
    // Example at 100 × 30: the font is 15, fontHeight is 9 and cornerSize is 15, so the indent is
    // min(9, 2 + 7) = 9. A side connected to another button divides the corner by 4 instead,
    // giving 5.
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (isConnectedOnRight() ? 4 : 2));
    const int textWidth = w - leftIndent - rightIndent;

    if (textWidth <= 0)
        return;

    // Example: at height 30, the vertical inset is min(4, 9) = 4.
    const int yIndent = juce::jmin (4, juce::roundToInt ((float) h * 0.3f));
    const int shift = shouldDrawButtonAsDown ? 2 : 0;

    // The text may wrap onto at most two lines.
    g.drawFittedText (getButtonText(), leftIndent + shift, yIndent + shift, textWidth, h - 2 * yIndent,
                      juce::Justification::centred, 2, 0.0f);
}
