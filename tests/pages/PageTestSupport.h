#pragma once

#include "pages/common/ControlBindingRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace tolvek::test
{
/** Records what a page registers in the control bindings. */
class RecordingRegistry : public ControlBindingRegistry
{
public:
    void registerSlider (int p, juce::Slider* s) override { sliders[p] = s; }
    void registerToggle (int p, int bit, juce::Button* t) override { toggles[{ p, bit }] = t; }
    void registerCombo (int p, juce::ComboBox* c) override { combos[p] = c; }
    void registerRateBox (int p, sliderComboBox* b) override { rateBoxes[p] = b; }

    std::map<int, juce::Slider*> sliders;
    std::map<std::pair<int, int>, juce::Button*> toggles;
    std::map<int, juce::ComboBox*> combos;
    std::map<int, sliderComboBox*> rateBoxes;
};

/** The colour of one pixel of a component as it paints itself alone. */
inline juce::Colour pixelOf (juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false).getPixelAt (x, y);
}
/** Equal but for the rounding of a translucent colour stored premultiplied. */
inline bool sameColour (juce::Colour a, juce::Colour b)
{
    const auto near = [] (int x, int y) { return std::abs (x - y) <= 2; };
    return a.getAlpha() == b.getAlpha() && near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen())
           && near (a.getBlue(), b.getBlue());
}

/** How a page draws a label's text: size, weight, placement and colour. */
struct LabelStyle
{
    float points;
    bool bold;
    int justification;
    uint32_t colour;
};

/** The styles the pages share: section titles in orange or dark grey, and
    15-point grey captions. */
inline constexpr LabelStyle orangeTitle { 18.0f, true, juce::Justification::centredLeft, 0xffee7a00 };
inline constexpr LabelStyle darkTitle { 18.0f, true, juce::Justification::centredLeft, 0xff303030 };
inline constexpr LabelStyle c15 { 15.0f, false, juce::Justification::centred, 0xff585858 };
inline constexpr LabelStyle l15 { 15.0f, false, juce::Justification::centredLeft, 0xff585858 };

/** Checks that the label draws its text in the style. */
inline void expectLabelStyle (const juce::Label& label, const LabelStyle& style)
{
    EXPECT_EQ (label.getFont().getHeight(), style.points);
    EXPECT_EQ (label.getFont().isBold(), style.bold);
    EXPECT_EQ (label.getJustificationType().getFlags(), style.justification);
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), style.colour);
}

/** One row of a page's layout table: a child, where it lies and whether it shows. */
struct LayoutRow
{
    const char* what;
    const juce::Component* component;
    juce::Rectangle<int> bounds;
    bool visible = true;
};

enum class LayoutCoverage
{
    someChildren, // the table names some of the page's children
    allChildren   // the table names every child of the page
};

/** Checks a layout table against a page: each row's component is a child
    of the page, the rows come in the page's child order (so a later row
    lies above an earlier one), and each lies at its bounds and shows or
    hides as its row says. */
inline void expectLayout (const juce::Component& page, const std::vector<LayoutRow>& rows,
                          LayoutCoverage coverage = LayoutCoverage::someChildren)
{
    int previous = -1;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const int index = page.getIndexOfChildComponent (row.component);
        if (index < 0)
        {
            ADD_FAILURE() << "is not a child of the page";
            continue;
        }
        EXPECT_GT (index, previous) << "was made before the row above it";
        previous = index;
        EXPECT_EQ (row.component->getBounds(), row.bounds);
        EXPECT_EQ (row.component->isVisible(), row.visible);
    }
    if (coverage == LayoutCoverage::allChildren)
    {
        EXPECT_EQ ((size_t) page.getNumChildComponents(), rows.size()) << "the table leaves children out";
    }
}
} // namespace tolvek::test
