#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's colours, one name per colour and use. Two greys that look
    alike but are not the same value keep two names. */
namespace palette
{
inline const juce::Colour accentOrange { 0xffef7a00 };   // list texts, accents
inline const juce::Colour headerOrange { 0xffee7a00 };   // section headers, the main window's own painting
inline const juce::Colour levelBoxOrange { 0xd0ee7a00 }; // level boxes, pressed button faces
inline const juce::Colour textGrey { 0xff585858 };
inline const juce::Colour textDark { 0xff303030 };
inline const juce::Colour textDarkest { 0xff151515 };
inline const juce::Colour lightBackground { 0xffefefef };
inline const juce::Colour frameGrey { 0xff898989 };     // frames and outlines of controls
inline const juce::Colour lineGrey { 0xff9d9d9d };      // dividing lines, list outlines and arrows
inline const juce::Colour white { 0xffffffff };         // button faces
inline const juce::Colour disabledVeil { 0xd0cdcdcd };  // laid over a part of a page that is switched off
inline const juce::Colour brightOrange { 0xe0ff9700 };  // focused list outlines, the master tune's thumb, link frames
inline const juce::Colour faceOrange { 0xc0ef7a00 };    // faces of switches that are off, the macro spread
inline const juce::Colour accentBlue { 0xf051d3ff };    // the expert tab's notes, the master tune's track and text
inline const juce::Colour knobTextHighlight { 0x6642a2c8 }; // selected text in a knob's box
inline const juce::Colour meterTrack { 0x9017f8ad };    // the filled part of meters, progress and range sliders
inline const juce::Colour meterBackground { 0x3017f8ad }; // the empty part of meters, inactive range tracks
inline const juce::Colour rangeBackground { 0x2017f8ad }; // behind range and curve sliders
inline const juce::Colour transparent { 0x00000000 };
} // namespace palette
