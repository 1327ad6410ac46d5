#pragma once

#include "app/ControlBindingRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <map>
#include <utility>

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
} // namespace tolvek::test
