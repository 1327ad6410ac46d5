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
    EXPECT_EQ (juce::userLookAnddFeel_V4Custom::resolveFamily ("Arial"), "Liberation Sans");
    EXPECT_EQ (juce::userLookAnddFeel_V4Custom::resolveFamily ("PT Mono"), "PT Mono");
}

TEST (FontMapping, BoldSurvivesTheMapping)
{
    juce::userLookAnddFeel_V4Custom lookAndFeel;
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
} // namespace
