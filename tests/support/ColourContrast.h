#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace tolvek::test
{
/** Relative luminance of a colour as the contrast rule defines it. */
inline double luminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

/** The contrast of a text colour drawn over an opaque background; text is
    readable from 4.5 up. */
inline double contrast (juce::Colour text, juce::Colour background)
{
    const auto over = background.overlaidWith (text);
    const double a = luminance (over), b = luminance (background);
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}
} // namespace tolvek::test
