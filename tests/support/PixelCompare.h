#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvek::test
{
/** How many pixels of two images of one size differ in any channel. */
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                ++n;
    return n;
}
} // namespace tolvek::test
