/*
 * Checks how the custom look-and-feel maps requested font families onto installed ones.
 * resolveFamily is tested against the system's typeface list. getTypefaceForFont is tested to keep
 * bold through that mapping. The default sans face is tested to draw smaller letters while keeping
 * the font's line height. The last test installs the look-and-feel as the global default and
 * clears the typeface cache, because Font measurements go through both; it undoes both before
 * returning.
 */
#include "lookandfeel/userLookAnddFeel_V4Custom.h"

#include <gtest/gtest.h>

namespace
{
// The fonts the editor asks for are not installed on Linux; they must map to
// an installed family of the same metrics, keeping bold.
TEST (FontMapping, RequestedFamiliesResolveToInstalledOnes)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const char* requested : { "Arial", "Arial Unicode MS", "PT Mono" })
    {
        const auto family = juce::userLookAnddFeel_V4Custom::resolveFamily (requested);
        EXPECT_TRUE (installed.contains (family)) << requested << " -> " << family;
    }
    // Arial is not installed, so it maps to Liberation Sans; PT Mono is installed and maps to
    // itself.
    EXPECT_EQ (juce::userLookAnddFeel_V4Custom::resolveFamily ("Arial"), "Liberation Sans");
    EXPECT_EQ (juce::userLookAnddFeel_V4Custom::resolveFamily ("PT Mono"), "PT Mono");
}

TEST (FontMapping, BoldSurvivesTheMapping)
{
    juce::userLookAnddFeel_V4Custom lookAndFeel;
    // With the default sans name set to a face that is not installed, even a Font that names no
    // family must end up as Liberation Sans.
    lookAndFeel.setDefaultSansSerifTypefaceName ("Arial Unicode MS");

    auto plain = lookAndFeel.getTypefaceForFont (juce::Font ("Arial", 20.0f, juce::Font::plain));
    auto bold = lookAndFeel.getTypefaceForFont (juce::Font ("Arial", 20.0f, juce::Font::bold));
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (plain->getName(), "Liberation Sans");
    EXPECT_EQ (bold->getName(), "Liberation Sans");
    EXPECT_TRUE (bold->getStyle().containsIgnoreCase ("Bold")) << bold->getStyle();

    auto defaultSans = lookAndFeel.getTypefaceForFont (juce::Font (12.0f));
    EXPECT_EQ (defaultSans->getName(), "Liberation Sans");
}

TEST (FontMapping, TheDefaultFaceKeepsItsOwnLetterSizeWhileArialKeepsLiberationSans)
{
    juce::userLookAnddFeel_V4Custom lookAndFeel;
    // The fonts measured below are resolved through the default look-and-feel. The cache is
    // cleared so that no typeface looked up earlier is reused.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    lookAndFeel.setDefaultSansSerifTypefaceName (juce::userLookAnddFeel_V4Custom::defaultSansFamily);
    juce::Typeface::clearTypefaceCache();

    const juce::String text ("Send Channel");
    const float liberation = juce::Font ("Liberation Sans", 16.0f, juce::Font::plain).getStringWidthFloat (text);
    const float arial = juce::Font ("Arial", 16.0f, juce::Font::plain).getStringWidthFloat (text);
    const float named = juce::Font ("Arial Unicode MS", 16.0f, juce::Font::plain).getStringWidthFloat (text);
    const float byDefault = juce::Font (16.0f).getStringWidthFloat (text);

    // Ascent plus descent: 1.117 em for Liberation Sans and Arial, 1.34 em
    // for the default face, so its letters are that much smaller.
    EXPECT_NEAR (arial, liberation, 0.01f);
    // Worked example: if "Send Channel" is 100 px wide in Liberation Sans, the named face must
    // give about 100 × 1.117 / 1.34 ≈ 83.4 px.
    EXPECT_NEAR (named, liberation * 1.117f / 1.34f, 0.05f);
    EXPECT_NEAR (byDefault, named, 0.01f);
    EXPECT_NEAR (juce::Font (16.0f, juce::Font::bold).getStringWidthFloat (text),
                 juce::Font ("Liberation Sans", 16.0f, juce::Font::bold).getStringWidthFloat (text) * 1.117f / 1.34f, 0.05f);

    // The line keeps the font's height: only the letters shrink.
    EXPECT_NEAR (juce::Font (16.0f).getAscent() + juce::Font (16.0f).getDescent(), 16.0f, 0.01f);

    // Arial resolves to Liberation Sans and PT Mono to itself; each pairing scales the size by
    // exactly 1.
    EXPECT_EQ (juce::userLookAnddFeel_V4Custom::sizeScaleFor ("Arial", "Liberation Sans"), 1.0f);
    EXPECT_EQ (juce::userLookAnddFeel_V4Custom::sizeScaleFor ("PT Mono", "PT Mono"), 1.0f);

    // The look-and-feel is a local object, so it is removed as the default before it is destroyed.
    // The cache is cleared so later tests get no typeface resolved through it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
} // namespace
