#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class sliderComboBox;

/** Where a page registers the controls that show patch parameters, by
    parameter number (0..187). The registry only points at the controls; the
    pages own them and keep them alive as long as the registry. */
class ControlBindingRegistry
{
public:
    virtual ~ControlBindingRegistry() = default;

    /** The knob of a parameter. The first knob registered for a number
        stays; a later one is ignored. */
    virtual void registerSlider (int parameter, juce::Slider* slider) = 0;

    /** A toggle: for a bit field, the one that shows bit `bit`; otherwise
        bit 0 shows the whole value. */
    virtual void registerToggle (int parameter, int bit, juce::Button* toggle) = 0;

    /** The list of a parameter; item id = value + 1. */
    virtual void registerCombo (int parameter, juce::ComboBox* combo) = 0;

    /** The rate box of a parameter (knob, or tempo division). */
    virtual void registerRateBox (int parameter, sliderComboBox* box) = 0;
};
