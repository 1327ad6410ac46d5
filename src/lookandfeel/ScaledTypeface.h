#pragma once

#include <juce_graphics/juce_graphics.h>

/** Another typeface's glyphs drawn at a fixed fraction of their size for
    the same font height. JUCE sizes a font by the typeface's ascent plus
    descent, which typefaces divide differently; a typeface that stands in
    for another scales by the ratio of the two, so that its letters keep the
    em size the stood-in-for font would have. Line height, ascent and descent
    stay those of the font height, as for the stood-in-for font. */
class ScaledTypeface : public juce::Typeface
{
public:
    ScaledTypeface (juce::Typeface::Ptr original, float scale);

    float getScale() const noexcept { return scale; }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    bool isHinted() const override;

private:
    const juce::Typeface::Ptr original;
    const float scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledTypeface)
};
