/*
 * Lists the expert page's children by index, in the order the page creates them, with each one's
 * name, kind, bounds, text and visibility. This lets tests fetch a control by name through
 * getChildComponent at its row's index. indexOf turns a name into that index, child casts the
 * component found there, and content collects the hardware values and touch curves the page holds
 * so two pages can be compared. tabGlobal::numChildren sizes the table, and its rows must follow
 * the page's creation order exactly or every lookup lands on the wrong component.
 */
#pragma once

// The "EXPERT MODE" page's children in their order of creation, for tests
// that reach a control by name.

#include "pages/expert/tabGlobal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tolvek::test::expertpage
{
// The sort of control a row describes. The kinds mirror the component classes the rows' names
// suggest.
enum Kind
{
    Group,
    List,
    Button,
    Label,
    Slider,
    RangeSlider,
    Curve,
    ClickArea
};

struct ChildRow
{
    // The key that indexOf matches. Names must be unique, since the first match wins.
    const char* name;
    Kind kind;
    // Position and size in page coordinates, as the page lays the child out.
    int x, y, w, h;
    const char* text;     // caption, label text or the first item
    bool shown;           // visible with the settings shown, key 0 on "2 Normal"
};

// The warning label's exact text, spaces and line breaks included, kept as a constant so its row
// can refer to it.
inline const char* const warning = "WARNING:  The settings on this page are for advanced users.\n"
                                   "                Normally, these settings do not have to be changed. \n"
                                   "                Do not modify them, unless you know what you are doing.";

// clang-format off
inline const ChildRow children[tabGlobal::numChildren] = {
    { "touchCurveGroup",        Group,       480, 240, 536, 304, "", true },
    { "timingGroup",            Group,       480, 84, 532, 153, "", true },
    { "keyboardGroup",          Group,       4, 72, 464, 472, "", true },
    { "filterTypeBox",          List,        18, 149, 90, 20, "3:Normal", true },
    { "saveToDeviceButton",     Button,      667, 67, 110, 24, "Save to Tolvek", true },
    { "loadFromDeviceButton",   Button,      786, 67, 110, 24, "Load from Tolvek", true },
    { "sampleSpeedLabel",       Label,       120, 127, 94, 16, "Sample speed", true },
    { "sampleSpeedBox",         List,        122, 149, 90, 20, "2:Normal", true },
    { "scannerHeading",         Label,       16, 100, 160, 26, "Keyboard Scanner", true },
    { "noiseFloorLabel",        Label,       288, 127, 75, 16, "Noise floor", true },
    { "afterTouchDelaySlider",  Slider,      660, 120, 320, 36, "", true },
    { "afterTouchDelayLabel",   Label,       491, 128, 150, 16, "After touch delay time", true },
    { "noteTrigSmoothSlider",   Slider,      660, 144, 320, 36, "", true },
    { "noteTrigSmoothLabel",    Label,       491, 152, 150, 16, "Smooth note trig time", true },
    { "afterTouchPeriodSlider", Slider,      660, 168, 320, 36, "", true },
    { "afterTouchPeriodLabel",  Label,       491, 176, 150, 16, "After touch Period", true },
    { "modPitchPeriodSlider",   Slider,      660, 192, 320, 36, "", true },
    { "modPitchPeriodLabel",    Label,       491, 200, 150, 16, "Modulation/Pitch period", true },
    { "timingHeading",          Label,       492, 100, 104, 26, "TIMING", true },
    { "curveEdit",              Curve,       490, 304, 510, 220, "", true },
    { "touchCurveHeading",      Label,       488, 245, 144, 26, "User Touch Curve", true },
    { "curveNumber1",           Label,       840, 278, 33, 26, "1", true },
    { "curveNumber2",           Label,       872, 278, 33, 26, "2", true },
    { "curveNumber3",           Label,       904, 278, 33, 26, "3", true },
    { "curveNumber4",           Label,       936, 278, 33, 26, "4", true },
    { "curveNumberAT",          Label,       968, 278, 33, 26, "AT", true },
    { "sendCurveButton",        Button,      720, 248, 105, 24, "Save to Tolvek", true },
    { "smoothButton",           Button,      839, 248, 75, 24, "Smooth", true },
    { "curveSelect1",           ClickArea,   840, 278, 33, 26, "", true },
    { "curveSelect2",           ClickArea,   872, 278, 33, 26, "", true },
    { "curveSelect3",           ClickArea,   904, 278, 33, 26, "", true },
    { "curveSelect4",           ClickArea,   936, 278, 33, 26, "", true },
    { "curveSelectAT",          ClickArea,   968, 278, 33, 26, "", true },
    { "noiseFloorSlider",       Slider,      232, 138, 216, 36, "", true },
    { "filterTypeLabel",        Label,       18, 127, 90, 16, "Filter type", true },
    { "keyCurveLabel",          Label,       160, 400, 45, 16, "Curve", true },
    { "keyCurveCombo",          List,        224, 400, 90, 20, "", true },
    { "velocityRangeSlider",    RangeSlider, 162, 471, 208, 36, "", false },
    { "velocityMinLabel",       Label,       118, 481, 48, 16, "0", false },
    { "keyParametersLabel",     Label,       16, 349, 152, 26, "KEY Parameters", true },
    { "velocityGainSlider",     Slider,      162, 430, 248, 36, "", true },
    { "keyNameLabel",           Label,       24, 387, 90, 48, "", true },
    { "gainPercentLabel",       Label,       395, 440, 32, 16, "%", true },
    { "velocityMaxLabel",       Label,       370, 481, 48, 16, "127", false },
    { "keyHintLabel",           Label,       16, 508, 376, 26, "Note: Please click keyboard to get KEY parameters ", true },
    { "modPitchRangeSlider",    RangeSlider, 162, 212, 208, 36, "", true },
    { "modPitchRangeMin",       Label,       118, 222, 48, 16, "2", true },
    { "modPitchRangeMax",       Label,       370, 222, 48, 16, "14", true },
    { "blackKeyRangeSlider",    RangeSlider, 162, 252, 208, 36, "", true },
    { "blackKeyRangeMin",       Label,       118, 262, 48, 16, "2", true },
    { "blackKeyRangeMax",       Label,       370, 262, 48, 16, "13", true },
    { "whiteKeyRangeSlider",    RangeSlider, 162, 292, 208, 36, "", true },
    { "whiteKeyRangeMin",       Label,       118, 302, 48, 16, "2", true },
    { "whiteKeyRangeMax",       Label,       370, 302, 48, 16, "16", true },
    { "modPitchCaption",        Label,       18, 220, 110, 16, "Modulation/Pitch", true },
    { "blackKeyCaption",        Label,       18, 260, 70, 16, "Black key", true },
    { "whiteKeyCaption",        Label,       18, 300, 70, 16, "White key", true },
    { "validRangeLabel",        Label,       16, 186, 104, 26, "Valid Range\xef\xbc\x9a", true },
    { "resetScannerButton",     Button,      387, 103, 75, 24, "Reset", true },
    { "resetKeyButton",         Button,      387, 352, 75, 24, "Reset", true },
    { "resetTimingButton",      Button,      929, 104, 75, 24, "Reset", true },
    { "resetCurveButton",       Button,      927, 248, 75, 24, "Reset", true },
    { "resetAllKeysButton",     Button,      298, 352, 75, 24, "Reset All", true },
    { "velocityRangeLabel",     Label,       26, 478, 100, 16, "Velocity Range", false },
    { "velocityGainLabel",      Label,       26, 440, 100, 16, "Velocity Gain", true },
    { "curveAxis0",             Label,       480, 523, 48, 16, "0", true },
    { "curveAxis127",           Label,       480, 289, 48, 16, "127", true },
    { "curveAxis255",           Label,       914, 522, 48, 16, "255", true },
    { "warningLabel",           Label,       11, 1, 997, 56, warning, true },
    { "saveFileButton",         Button,      485, 67, 75, 24, "Save file", true },
    { "loadFileButton",         Button,      570, 67, 75, 24, "Load file", true },
    { "resetEverythingButton",  Button,      918, 67, 88, 24, "Reset All", true },
    { "timingUnit1",            Label,       976, 128, 25, 16, "ms", true },
    { "timingUnit2",            Label,       976, 152, 25, 16, "ms", true },
    { "timingUnit3",            Label,       976, 176, 25, 16, "ms", true },
    { "timingUnit4",            Label,       976, 200, 25, 16, "ms", true },
    { "showSettingsButton",     Button,      11, 61, 110, 30, "Hide Settings", true },
    { "blackKeyLevelLabel",     Label,       418, 262, 48, 20, " ", true },
    { "whiteKeyLevelLabel",     Label,       418, 298, 48, 20, " ", true },
    { "velocityLevelLabel",     Label,       568, 280, 48, 20, " ", true },
    { "saveInitPatchButton",    Button,      280, 64, 182, 24, "Save current patch as Init patch", true },
};
// clang-format on

inline int indexOf (const std::string& name)
{
    // A linear search that compares a std::string with each row's C string and returns the first
    // matching index.
    for (int i = 0; i < tabGlobal::numChildren; ++i)
        if (name == children[i].name)
            return i;
    // An unknown name records a failure but still returns 0, so the caller gets the first child
    // (touchCurveGroup) and the test goes on.
    ADD_FAILURE() << "no child " << name;
    return 0;
}

/** The page's child of that name, as the asked type. */
template <typename Type = juce::Component>
Type& child (tabGlobal& page, const std::string& name)
{
    // The index is only meaningful if the table matches the page's creation order.
    auto* c = dynamic_cast<Type*> (page.getChildComponent (indexOf (name)));
    // A failed cast throws, ending the test instead of handing back a reference to the wrong kind
    // of control.
    if (c == nullptr)
        throw std::runtime_error ("child " + name + " is not of the asked type");
    return *c;
}

/** Every hardware value and record field and the five curves as the page holds them. */
inline std::pair<std::vector<int>, std::vector<tabGlobal::Curve>> content (const tabGlobal& page)
{
    std::vector<int> values;
    // Indices 0 to 15 hold one part each and 16 to 40 hold four each, so the list has 16 + 25 × 4
    // = 116 values in a fixed order.
    for (int index = 0; index <= 40; ++index)
        for (int part = 0; part < (index < 16 ? 1 : 4); ++part)
            values.push_back (page.getHardwareValue (index, part));
    std::vector<tabGlobal::Curve> curves;
    // Five curves, numbered 0 to 4, matching the four numbered curves and the AT curve the page's
    // rows show.
    for (int c = 0; c < 5; ++c)
        curves.push_back (page.getTouchCurve (c));
    return { values, curves };
}
} // namespace tolvek::test::expertpage
