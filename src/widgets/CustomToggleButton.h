#pragma once

#include "widgets/DoubleClickToParent.h"

/** A toggle button that hands double-clicks to its page. */
class CustomToggleButton : public DoubleClickToParent<juce::ToggleButton>
{
public:
    explicit CustomToggleButton (const juce::String& buttonText = {});
    ~CustomToggleButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToggleButton)
};
