#include "widgets/CustomToggleButton.h"

CustomToggleButton::CustomToggleButton (const juce::String& buttonText)
    : juce::ToggleButton (buttonText)
{
}

void CustomToggleButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (e);
}
