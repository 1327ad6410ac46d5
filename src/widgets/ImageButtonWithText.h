#pragma once

#include "widgets/DoubleClickToParent.h"

/** A picture button that also draws its button text over the picture. */
class ImageButtonWithText : public DoubleClickToParent<juce::ImageButton>
{
public:
    explicit ImageButtonWithText (const juce::String& name = {});
    ~ImageButtonWithText() override = default;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButtonWithText)
};
