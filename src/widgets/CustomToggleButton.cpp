/*
 * Builds the toggle button with its text; the base forwards double-clicks.
 */
#include "widgets/CustomToggleButton.h"

CustomToggleButton::CustomToggleButton (const juce::String& buttonText)
    : DoubleClickToParent (buttonText)
{
}
