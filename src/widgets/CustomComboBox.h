#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's combo box. */
class CustomComboBox : public juce::ComboBox
{
public:
    explicit CustomComboBox (const juce::String& componentName = {}) : juce::ComboBox (componentName) {}
};
