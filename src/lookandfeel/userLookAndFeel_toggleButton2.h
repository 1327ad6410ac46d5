#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** Plain on/off toggles: a small ON/OFF switch with its caption below
    (style 0), or a round tick box with its caption to the right (any other style). */
class userLookAndFeel_toggleButton2 : public LookAndFeel_V4
{
public:
    userLookAndFeel_toggleButton2() = default;
    ~userLookAndFeel_toggleButton2() override = default;

    void drawToggleButton (Graphics&, ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    int32_t style = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (userLookAndFeel_toggleButton2)
};
} // namespace juce
