#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle button that hands double-clicks to its page. */
class CustomToggleButton : public juce::ToggleButton
{
public:
    explicit CustomToggleButton (const juce::String& buttonText = {});
    ~CustomToggleButton() override = default;

    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToggleButton)
};
