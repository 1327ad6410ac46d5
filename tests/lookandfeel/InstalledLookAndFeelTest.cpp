/*
 * Checks that building the editor installs the custom look-and-feel as the global default. The
 * editor and its page tabs must share it, and it must carry the knob dot settings and colour
 * values listed in the test. A second test checks that resolveFamily maps each requested sans face
 * to a family in the system's typeface list.
 */
#include "support/EditorFixture.h"

#include "lookandfeel/userLookAnddFeel_V4Custom.h"

using namespace tolvek::test;

namespace
{
class InstalledLookAndFeel : public EditorFixture
{
};

TEST_F (InstalledLookAndFeel, MainComponentInstallsItWithTheEditorsColours)
{
    makeEditor();

    // dynamic_cast gives null when the default is any other LookAndFeel, so the assertion stops
    // the test before lf is dereferenced.
    auto* lf = dynamic_cast<juce::userLookAnddFeel_V4Custom*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE (lf, nullptr);
    EXPECT_EQ (&editor->getLookAndFeel(), lf);
    EXPECT_EQ (&editor->getPageTabs().getLookAndFeel(), lf);
    EXPECT_FLOAT_EQ (lf->dotSize, 0.1f);
    EXPECT_EQ (lf->dotCount, 18);

    const std::pair<int, juce::uint32> expected[] = {
        { juce::Slider::rotarySliderFillColourId, 0xffef7a00 },
        { juce::TabbedButtonBar::frontTextColourId, 0xffef7a00 },
        { juce::TabbedButtonBar::tabTextColourId, 0xff585858 },
        { juce::ComboBox::backgroundColourId, 0x00000000 },
        { juce::ComboBox::outlineColourId, 0xff585858 },
        { juce::TextButton::buttonColourId, 0xffffffff },
        { juce::TextButton::textColourOffId, 0xff303030 },
        { juce::AlertWindow::textColourId, 0xffefefef },
        { juce::AlertWindow::backgroundColourId, 0xffef7a00 },
    };
    // Each id is printed in hex on failure, so a wrong colour names the id it came from.
    for (const auto& [id, argb] : expected)
        EXPECT_EQ (lf->findColour (id), juce::Colour (argb)) << std::hex << id;
}

TEST (DefaultLookAndFeelFonts, MapsTheRequestedSansSerifFacesToAnInstalledFamily)
{
    const auto families = juce::Font::findAllTypefaceNames();

    for (const auto* requested : { "Arial Unicode MS", "Arial" })
    {
        const auto family = juce::userLookAnddFeel_V4Custom::resolveFamily (requested);
        EXPECT_TRUE (families.contains (family)) << requested << " -> " << family;
    }
}
} // namespace
