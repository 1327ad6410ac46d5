#include "lookandfeel/InstalledFontFile.h"

#include <gtest/gtest.h>

namespace
{
// A face loaded straight from its file must draw exactly as JUCE's own
// typeface of that family and style: same outlines, advances, kerning and
// ascent, so the editor's texts stay pixel for pixel the same.
TEST (InstalledFontFile, LoadsTheFacesTheSystemTypefacesWouldGive)
{
    struct Case
    {
        const char* family;
        int styleFlags;
        const char* style;
    };
    const Case cases[] = {
        { "Liberation Sans", juce::Font::plain, "Regular" },
        { "Liberation Sans", juce::Font::bold, "Bold" },
        { "PT Mono", juce::Font::plain, "Regular" },
        { "DejaVu Sans", juce::Font::bold, "Bold" },
    };
    const juce::String text ("Send Channel AVAWTo 0.5% -100.0 Qg");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + " " + c.style);
        const juce::Font font (c.family, 16.0f, c.styleFlags);

        const auto file = InstalledFontFile::find (c.family, font.getTypefaceStyle());
        ASSERT_TRUE (file.exists());
        auto direct = file.load();
        auto system = juce::Typeface::createSystemTypefaceFor (font);
        ASSERT_NE (direct, nullptr);
        ASSERT_NE (system, nullptr);

        EXPECT_EQ (direct->getName(), juce::String (c.family));
        EXPECT_EQ (direct->getStyle(), juce::String (c.style));
        EXPECT_EQ (direct->getAscent(), system->getAscent());
        EXPECT_EQ (direct->getStringWidth (text), system->getStringWidth (text));

        juce::Array<int> directGlyphs, systemGlyphs;
        juce::Array<float> directOffsets, systemOffsets;
        direct->getGlyphPositions (text, directGlyphs, directOffsets);
        system->getGlyphPositions (text, systemGlyphs, systemOffsets);
        EXPECT_EQ (directGlyphs, systemGlyphs);
        EXPECT_EQ (directOffsets, systemOffsets);

        for (const auto glyph : directGlyphs)
        {
            juce::Path a, b;
            direct->getOutlineForGlyph (glyph, a);
            system->getOutlineForGlyph (glyph, b);
            EXPECT_EQ (a.toString(), b.toString()) << "glyph " << glyph;
        }
    }
}

TEST (InstalledFontFile, FindsAFamilyOnlyUnderItsOwnName)
{
    EXPECT_TRUE (InstalledFontFile::isInstalled ("Liberation Sans"));
    EXPECT_TRUE (InstalledFontFile::isInstalled ("liberation sans")); // as the font settings compare
    EXPECT_FALSE (InstalledFontFile::isInstalled ("Arial Unicode MS"));
    EXPECT_FALSE (InstalledFontFile::isInstalled (""));

    const auto missing = InstalledFontFile::find ("Arial Unicode MS", "Regular");
    EXPECT_FALSE (missing.exists());
    EXPECT_EQ (missing.load(), nullptr);

    // A style the family lacks falls back to its regular face.
    const auto fallback = InstalledFontFile::find ("PT Mono", "Condensed Light");
    ASSERT_TRUE (fallback.exists());
    EXPECT_EQ (fallback.load()->getStyle(), "Regular");
}
} // namespace
