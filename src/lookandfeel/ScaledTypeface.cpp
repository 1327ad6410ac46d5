/*
 * Wraps another typeface and scales its horizontal measures and glyph outlines by a fixed factor.
 * Ascent, descent and hinting pass through unchanged, so the font keeps its line height while its
 * letters draw smaller or larger. Each method asks the wrapped typeface first and then scales the
 * answer.
 */
#include "lookandfeel/ScaledTypeface.h"

ScaledTypeface::ScaledTypeface (juce::Typeface::Ptr originalTypeface, float scaleFactor)
    : juce::Typeface (originalTypeface->getName(), originalTypeface->getStyle()),
      original (std::move (originalTypeface)),
      scale (scaleFactor)
{
}

float ScaledTypeface::getAscent() const { return original->getAscent(); }
float ScaledTypeface::getDescent() const { return original->getDescent(); }

// A point is a fraction of the em, which shrinks with the glyphs.
float ScaledTypeface::getHeightToPointsFactor() const { return original->getHeightToPointsFactor() * scale; }

float ScaledTypeface::getStringWidth (const juce::String& text)
{
    return original->getStringWidth (text) * scale;
}

void ScaledTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                        juce::Array<float>& xOffsets)
{
    original->getGlyphPositions (text, glyphs, xOffsets);
    // Only the offsets are scaled, after the wrapped face has filled both arrays, and the glyph
    // numbers stay as given. With a scale of 0.834, an offset of 12 becomes about 10.
    for (auto& x : xOffsets)
        x *= scale;
}

bool ScaledTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! original->getOutlineForGlyph (glyphNumber, path))
        return false;

    // Only an outline that was found is scaled. The transform scales both axes about the path's
    // origin.
    path.applyTransform (juce::AffineTransform::scale (scale));
    return true;
}

bool ScaledTypeface::isHinted() const { return original->isHinted(); }
