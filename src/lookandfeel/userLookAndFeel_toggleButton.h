#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** Two-way choices whose both states have names: the whole button is a
    rounded face showing the button text when on and offText when off. */
class userLookAndFeel_toggleButton : public LookAndFeel_V4
{
public:
    userLookAndFeel_toggleButton() = default;
    ~userLookAndFeel_toggleButton() override = default;

    void drawToggleButton (Graphics&, ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    String offText { TRANS ("XXXX") };
    Colour onColour { 0xffadd8e6 };
    Colour offColour { 0xffadd8e6 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (userLookAndFeel_toggleButton)
};
} // namespace juce
