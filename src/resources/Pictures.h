#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's built-in pictures, drawn by tools/picture-generator and
    embedded at build time. Each is decoded once through juce::ImageCache
    and shared; an index outside its table gives a null image. */

constexpr int kOscWavePictureCount = 59;  // one per oscillator wave value
constexpr int kLfoWavePictureCount = 14;  // one per LFO wave value
constexpr int kFilterPictureCount = 7;    // one per filter type value; 0 is blank

/** 120 x 43, the oscillator wave of value index in orange. */
juce::Image oscWavePicture (int index);

/** 120 x 43, two cycles of the LFO wave of value index in red. */
juce::Image lfoWavePicture (int index);

/** 120 x 43, the response of filter type index in green (type 0 blank). */
juce::Image filterPicture (int index);

/** The main window's connection picture: 143 x 62 when connected,
    450 x 304 when not. */
juce::Image connectionPicture (bool connected);
