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

// A character the face lacks is drawn from the fallback face, one em wide
// at the face's own em, like the face's em dash; every character the face
// holds, and a control character, keeps the face's own glyph.
TEST (InstalledFontFile, ACharacterTheFaceLacksTakesTheFallbackFacesGlyphAtTheFacesEm)
{
    const auto fallbackFile = InstalledFontFile::find ("Droid Sans Fallback", "Regular");
    ASSERT_TRUE (fallbackFile.exists());
    const auto file = InstalledFontFile::find ("Liberation Sans", "Regular");
    auto alone = file.load();
    auto withFallback = file.load (fallbackFile);
    auto fallback = fallbackFile.load();
    ASSERT_NE (alone, nullptr);
    ASSERT_NE (withFallback, nullptr);
    ASSERT_NE (fallback, nullptr);

    const auto held = juce::String ("Valid Range 440.00Hz\t") + juce::String::charToString (0x2014);
    EXPECT_EQ (withFallback->getStringWidth (held), alone->getStringWidth (held));
    juce::Array<int> glyphs, aloneGlyphs;
    juce::Array<float> offsets, aloneOffsets;
    withFallback->getGlyphPositions (held, glyphs, offsets);
    alone->getGlyphPositions (held, aloneGlyphs, aloneOffsets);
    EXPECT_EQ (glyphs, aloneGlyphs);
    EXPECT_EQ (offsets, aloneOffsets);
    for (const auto glyph : glyphs)
    {
        juce::Path a, b;
        withFallback->getOutlineForGlyph (glyph, a);
        alone->getOutlineForGlyph (glyph, b);
        EXPECT_EQ (a.toString(), b.toString()) << "glyph " << glyph;
    }

    const juce::String colon = juce::String::charToString (0xff1a);
    const float em = alone->getStringWidth (juce::String::charToString (0x2014));
    EXPECT_NEAR (withFallback->getStringWidth (colon), em, 0.001f);

    // The fallback's own outline, from its em to the face's.
    juce::Path drawn, own, box;
    ASSERT_TRUE (withFallback->getOutlineForGlyph (0xff1a, drawn));
    ASSERT_TRUE (fallback->getOutlineForGlyph (0xff1a, own));
    alone->getOutlineForGlyph (0xff1a, box);
    const float scale = em / fallback->getStringWidth (colon);
    const auto expected = own.getBounds().transformedBy (juce::AffineTransform::scale (scale));
    EXPECT_NEAR (drawn.getBounds().getX(), expected.getX(), 0.001f);
    EXPECT_NEAR (drawn.getBounds().getY(), expected.getY(), 0.001f);
    EXPECT_NEAR (drawn.getBounds().getWidth(), expected.getWidth(), 0.001f);
    EXPECT_NEAR (drawn.getBounds().getHeight(), expected.getHeight(), 0.001f);
    EXPECT_NE (drawn.getBounds(), box.getBounds()) << "the face's empty box";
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
