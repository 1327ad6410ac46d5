#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A picture button that also draws its button text over the picture. */
class ImageButtonWithText : public juce::ImageButton
{
public:
    explicit ImageButtonWithText (const juce::String& name = {});
    ~ImageButtonWithText() override = default;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButtonWithText)
};
