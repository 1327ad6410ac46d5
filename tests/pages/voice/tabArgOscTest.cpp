/*
 * Exercises the voice page tabArgOsc through its child components and through the messages it
 * posts to a RecordingListener. Each test builds a fresh page. It looks children up by their
 * 1-based creation number, which is also the row number in pageChildren, so the table must follow
 * the page's creation order exactly. Tests drive sliders, combo boxes and toggles with synchronous
 * notification, then call take() to pump pending messages and compare what was posted with the
 * expected list. The same table drives the layout, per-knob posting, double-click revert and
 * registration checks.
 */
#include "pages/voice/tabArgOsc.h"

#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "pages/PageTestSupport.h"
#include "resources/Pictures.h"
#include "support/MessagePump.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomToggleButton.h"
#include "widgets/ImageButtonWithText.h"
#include "widgets/SliderConvertText.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/sliderComboBox.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <typeinfo>

namespace
{
using tolvek::test::drainMessages;
using tolvek::test::mouseEventOn;
using tolvek::test::RecordingListener;
using tolvek::test::RecordingRegistry;
using Posted = RecordingListener::Posted;

enum Kind
{
    // The enumerator order must match the names array in kindName, which is indexed by enumerator
    // value.
    Label,       // juce::Label
    Frame,       // juce::GroupComponent
    Knob,        // CSliderSpecial
    TableKnob,   // SliderConvertText
    Toggle,      // juce::ToggleButton
    Toggle2,     // CustomToggleButton
    List,        // CustomComboBox
    RateBox,     // sliderComboBox
    Picture      // ImageButtonWithText
};

/** One child of the page, in the order of creation. For knobs, lists,
    pictures and the Unison toggle `parameter` is the one a double-click
    reverts (knobs also post it on a change); -1 for none. */
struct ChildRow
{
    // Checked against the child's exact dynamic type, not a base class.
    Kind kind;
    // Bounds relative to the page; the top frames sit at y = -1.
    int x, y, w, h;
    // Compared only where the child casts to juce::Label, juce::GroupComponent or
    // juce::ToggleButton; other kinds leave it empty.
    const char* text;
    bool visible;
    // Rows with -1 are skipped by the knob-posting check and by the expected slider registrations.
    // For List rows the value is the combo's registration key, and for pictures it is the
    // parameter of the list whose wave they show.
    int parameter;
    // Compared with both the slider range and clampMin/clampMax wherever the child is a
    // CSliderSpecial; every other row uses 0, 0.
    int minimum, maximum; // knobs only
};

// Named so the visible column of the table reads as a word rather than a bare bool.
constexpr bool shown = true, hidden = false;

// clang-format off
const ChildRow pageChildren[tabArgOsc::numChildren] = {
    /*   1 */ { Label, 465, 414, 70, 20, "", shown, -1, 0, 0 },
    /*   2 */ { Frame, 640, 327, 364, 115, "FILTER", shown, -1, 0, 0 },
    /*   3 */ { Frame, 8, -1, 360, 322, "OSCILLATOR", shown, -1, 0, 0 },
    /*   4 */ { Frame, 8, 330, 362, 106, "MIXER", shown, -1, 0, 0 },
    /*   5 */ { Label, 279, 416, 72, 16, "Ext Source", hidden, -1, 0, 0 },
    /*   6 */ { Frame, 372, 330, 272, 106, "PITCH", shown, -1, 0, 0 },
    /*   7 */ { Knob, 480, 348, 40, 64, "", shown, P_GLIDE_TIME, 0, 127 },
    /*   8 */ { Knob, 906, 454, 40, 64, "", hidden, -1, 0, 127 },
    /*   9 */ { Knob, 954, 454, 40, 64, "", hidden, -1, 0, 127 },
    /*  10 */ { Knob, 322, 128, 40, 64, "", shown, P_START_MOD, 0, 127 },
    /*  11 */ { Knob, 322, 234, 40, 64, "", shown, P_DRIFT, 0, 127 },
    /*  12 */ { Knob, 550, 348, 40, 64, "", shown, P_BEND_RANGE, 0, 48 },
    /*  13 */ { Knob, 178, 348, 40, 64, "", shown, P_RING_MOD, 0, 127 },
    /*  14 */ { Knob, 274, 22, 40, 64, "", shown, P_FM, 0, 127 },
    /*  15 */ { Label, 902, 522, 40, 16, "Bank", hidden, -1, 0, 0 },
    /*  16 */ { Label, 950, 522, 40, 16, "Patch", hidden, -1, 0, 0 },
    /*  17 */ { Frame, 376, -1, 248, 322, "ENV", shown, -1, 0, 0 },
    /*  18 */ { Knob, 384, 22, 40, 64, "", shown, P_ENV1_ATTACK, 0, 127 },
    /*  19 */ { Label, 376, 90, 56, 16, "Attack", shown, -1, 0, 0 },
    /*  20 */ { Knob, 432, 22, 40, 64, "", shown, P_ENV1_HOLD, 0, 127 },
    /*  21 */ { Label, 432, 90, 40, 16, "Hold", shown, -1, 0, 0 },
    /*  22 */ { Knob, 480, 22, 40, 64, "", shown, P_ENV1_DECAY, 0, 127 },
    /*  23 */ { Label, 472, 90, 56, 16, "Decay", shown, -1, 0, 0 },
    /*  24 */ { Label, 520, 90, 56, 16, "Sustain", shown, -1, 0, 0 },
    /*  25 */ { Knob, 528, 22, 40, 64, "", shown, P_ENV1_SUSTAIN, 0, 127 },
    /*  26 */ { Label, 568, 90, 56, 16, "Release", shown, -1, 0, 0 },
    /*  27 */ { Knob, 576, 22, 40, 64, "", shown, P_ENV1_RELEASE, 0, 127 },
    /*  28 */ { Knob, 384, 128, 40, 64, "", shown, P_ENV2_ATTACK, 0, 127 },
    /*  29 */ { Label, 376, 196, 55, 16, "Attack", shown, -1, 0, 0 },
    /*  30 */ { Knob, 432, 128, 40, 64, "", shown, P_ENV2_HOLD, 0, 127 },
    /*  31 */ { Label, 424, 196, 55, 16, "Hold", shown, -1, 0, 0 },
    /*  32 */ { Knob, 480, 128, 40, 64, "", shown, P_ENV2_DECAY, 0, 127 },
    /*  33 */ { Label, 472, 196, 55, 16, "Decay", shown, -1, 0, 0 },
    /*  34 */ { Label, 520, 196, 55, 16, "Sustain", shown, -1, 0, 0 },
    /*  35 */ { Knob, 528, 128, 40, 64, "", shown, P_ENV2_SUSTAIN, 0, 127 },
    /*  36 */ { Label, 568, 196, 55, 16, "Release", shown, -1, 0, 0 },
    /*  37 */ { Knob, 576, 128, 40, 64, "", shown, P_ENV2_RELEASE, 0, 127 },
    /*  38 */ { Knob, 384, 234, 40, 64, "", shown, P_ENV3_ATTACK, 0, 127 },
    /*  39 */ { Label, 376, 302, 55, 16, "Attack", shown, -1, 0, 0 },
    /*  40 */ { Knob, 432, 234, 40, 64, "", shown, P_ENV3_HOLD, 0, 127 },
    /*  41 */ { Label, 424, 302, 55, 16, "Hold", shown, -1, 0, 0 },
    /*  42 */ { Knob, 480, 234, 40, 64, "", shown, P_ENV3_DECAY, 0, 127 },
    /*  43 */ { Label, 472, 302, 55, 16, "Decay", shown, -1, 0, 0 },
    /*  44 */ { Label, 520, 302, 55, 16, "Sustain", shown, -1, 0, 0 },
    /*  45 */ { Knob, 528, 234, 40, 64, "", shown, P_ENV3_SUSTAIN, 0, 127 },
    /*  46 */ { Label, 568, 302, 55, 16, "Release", shown, -1, 0, 0 },
    /*  47 */ { Knob, 576, 234, 40, 64, "", shown, P_ENV3_RELEASE, 0, 127 },
    /*  48 */ { Knob, 322, 22, 40, 64, "", shown, P_PWM, 0, 127 },
    /*  49 */ { Label, 306, 196, 70, 16, "StartMod", shown, -1, 0, 0 },
    /*  50 */ { Label, 306, 302, 72, 16, "Drift", shown, -1, 0, 0 },
    /*  51 */ { Label, 534, 416, 72, 16, "Bend Range", shown, -1, 0, 0 },
    /*  52 */ { Label, 162, 416, 72, 16, "RingMod", shown, -1, 0, 0 },
    /*  53 */ { Label, 258, 90, 72, 16, "FM", shown, -1, 0, 0 },
    /*  54 */ { Label, 316, 90, 50, 16, "PWM", shown, -1, 0, 0 },
    /*  55 */ { Label, 14, 6, 50, 26, "OSC 1", shown, -1, 0, 0 },
    /*  56 */ { Knob, 178, 22, 40, 64, "", shown, P_OSC1_COARSE, -60, 60 },
    /*  57 */ { Label, 170, 90, 55, 16, "Coarse", shown, -1, 0, 0 },
    /*  58 */ { TableKnob, 226, 22, 40, 64, "", shown, P_OSC1_FINE, -64, 63 },
    /*  59 */ { Label, 222, 90, 55, 16, "Fine", shown, -1, 0, 0 },
    /*  60 */ { Label, 14, 115, 50, 26, "OSC 2", shown, -1, 0, 0 },
    /*  61 */ { Knob, 178, 128, 40, 64, "", shown, P_OSC2_COARSE, -60, 60 },
    /*  62 */ { Label, 170, 196, 56, 16, "Coarse", shown, -1, 0, 0 },
    /*  63 */ { TableKnob, 226, 128, 40, 64, "", shown, P_OSC2_FINE, -64, 63 },
    /*  64 */ { Label, 218, 196, 55, 16, "Fine", shown, -1, 0, 0 },
    /*  65 */ { Label, 14, 221, 50, 26, "OSC 3", shown, -1, 0, 0 },
    /*  66 */ { Knob, 178, 234, 40, 64, "", shown, P_OSC3_COARSE, -60, 60 },
    /*  67 */ { Label, 170, 302, 55, 16, "Coarse", shown, -1, 0, 0 },
    /*  68 */ { Label, 218, 302, 55, 16, "Fine", shown, -1, 0, 0 },
    /*  69 */ { Frame, 640, -1, 360, 322, "LFO", shown, -1, 0, 0 },
    /*  70 */ { Knob, 865, 22, 40, 63, "", shown, P_LFO1_DELAY, 0, 127 },
    /*  71 */ { Label, 857, 90, 55, 16, "Delay", shown, -1, 0, 0 },
    /*  72 */ { Label, 905, 90, 55, 16, "Attack", shown, -1, 0, 0 },
    /*  73 */ { Knob, 913, 22, 40, 63, "", shown, P_LFO1_ATTACK, 0, 127 },
    /*  74 */ { Label, 950, 90, 65, 16, "StartPhase", shown, -1, 0, 0 },
    /*  75 */ { Knob, 961, 22, 40, 63, "", shown, P_LFO1_START_PHASE, 0, 127 },
    /*  76 */ { Knob, 864, 128, 40, 63, "", shown, P_LFO2_DELAY, 0, 127 },
    /*  77 */ { Knob, 912, 128, 40, 63, "", shown, P_LFO2_ATTACK, 0, 127 },
    /*  78 */ { Knob, 960, 128, 40, 63, "", shown, P_LFO2_START_PHASE, 0, 127 },
    /*  79 */ { Knob, 864, 234, 40, 64, "", shown, P_LFO3_DELAY, 0, 127 },
    /*  80 */ { Knob, 912, 234, 40, 64, "", shown, P_LFO3_ATTACK, 0, 127 },
    /*  81 */ { Knob, 960, 234, 40, 64, "", shown, P_LFO3_START_PHASE, 0, 127 },
    /*  82 */ { Label, 856, 196, 55, 16, "Delay", shown, -1, 0, 0 },
    /*  83 */ { Label, 904, 196, 55, 16, "Attack", shown, -1, 0, 0 },
    /*  84 */ { Label, 949, 196, 65, 16, "StartPhase", shown, -1, 0, 0 },
    /*  85 */ { Label, 856, 302, 55, 17, "Delay", shown, -1, 0, 0 },
    /*  86 */ { Label, 904, 302, 55, 17, "Attack", shown, -1, 0, 0 },
    /*  87 */ { Label, 949, 302, 65, 17, "StartPhase", shown, -1, 0, 0 },
    /*  88 */ { Toggle, 272, 162, 40, 52, "Sync", shown, -1, 0, 0 },
    /*  89 */ { Toggle, 272, 268, 40, 52, "Sync", shown, -1, 0, 0 },
    /*  90 */ { Toggle, 126, 54, 40, 52, "KTrack", shown, -1, 0, 0 },
    /*  91 */ { Toggle, 126, 162, 40, 52, "KTrack", shown, -1, 0, 0 },
    /*  92 */ { Toggle, 126, 268, 40, 52, "KTrack", shown, -1, 0, 0 },
    /*  93 */ { Toggle, 465, 414, 70, 20, "Glide Time", shown, -1, 0, 0 },
    /*  94 */ { List, 645, 34, 88, 20, "", shown, P_LFO1_WAVE, 0, 0 },
    /*  95 */ { List, 644, 140, 88, 20, "", shown, P_LFO2_WAVE, 0, 0 },
    /*  96 */ { List, 644, 247, 88, 20, "", shown, P_LFO3_WAVE, 0, 0 },
    /*  97 */ { List, 20, 34, 88, 20, "", shown, P_OSC1_WAVE, 0, 0 },
    /*  98 */ { List, 20, 140, 88, 20, "", shown, P_OSC2_WAVE, 0, 0 },
    /*  99 */ { List, 20, 247, 88, 20, "", shown, P_OSC3_WAVE, 0, 0 },
    /* 100 */ { Knob, 20, 348, 40, 64, "", shown, P_MIX_OSC1, 0, 127 },
    /* 101 */ { Label, 12, 416, 56, 16, "OSC1", shown, -1, 0, 0 },
    /* 102 */ { Knob, 68, 348, 40, 64, "", shown, P_MIX_OSC2, 0, 127 },
    /* 103 */ { Label, 60, 416, 56, 16, "OSC2", shown, -1, 0, 0 },
    /* 104 */ { Knob, 116, 348, 40, 64, "", shown, P_MIX_OSC3, 0, 127 },
    /* 105 */ { Label, 108, 416, 56, 16, "OSC3", shown, -1, 0, 0 },
    /* 106 */ { Knob, 226, 348, 40, 64, "", shown, P_MIX_EXTERNAL, 0, 127 },
    /* 107 */ { Label, 222, 416, 56, 16, "External", shown, -1, 0, 0 },
    /* 108 */ { Knob, 816, 348, 40, 64, "", shown, P_PRE_FILTER, 0, 127 },
    /* 109 */ { Label, 800, 416, 72, 16, "PreFilter", shown, -1, 0, 0 },
    /* 110 */ { Knob, 960, 348, 40, 64, "", shown, P_FILTER_CUTOFF_MSB, 0, 16383 },
    /* 111 */ { Label, 952, 416, 56, 16, "CutOff", shown, -1, 0, 0 },
    /* 112 */ { Knob, 912, 348, 40, 64, "", shown, P_FILTER_RESONANCE, 0, 127 },
    /* 113 */ { Label, 898, 416, 64, 16, "Resonance", shown, -1, 0, 0 },
    /* 114 */ { List, 644, 361, 88, 20, "", shown, P_FILTER_TYPE, 0, 0 },
    /* 115 */ { TableKnob, 226, 234, 40, 64, "", shown, P_OSC3_FINE, -64, 63 },
    /* 116 */ { Knob, 274, 452, 40, 64, "", shown, P_UNI_VOICES, 2, 8 },
    /* 117 */ { Label, 264, 522, 60, 16, "Uni Voices", shown, -1, 0, 0 },
    /* 118 */ { Knob, 322, 452, 40, 64, "", shown, P_DETUNE, 0, 127 },
    /* 119 */ { Label, 314, 522, 56, 16, "Detune", shown, -1, 0, 0 },
    /* 120 */ { Toggle, 117, 487, 40, 52, "", shown, -1, 0, 0 },
    /* 121 */ { Toggle2, 204, 487, 40, 52, "Unison", shown, P_UNISON, 0, 0 },
    /* 122 */ { RateBox, 739, 17, 120, 95, "", shown, -1, 0, 0 },
    /* 123 */ { RateBox, 738, 123, 120, 95, "", shown, -1, 0, 0 },
    /* 124 */ { RateBox, 740, 230, 120, 96, "", shown, -1, 0, 0 },
    /* 125 */ { List, 385, 392, 70, 20, "", shown, P_GLIDE_MODE, 0, 0 },
    /* 126 */ { TableKnob, 644, 470, 120, 48, "", hidden, -1, 0, 1023 },
    /* 127 */ { Label, 665, 522, 80, 16, "Master Tune", hidden, -1, 0, 0 },
    /* 128 */ { List, 280, 392, 70, 20, "", hidden, P_EXT_SOURCE, 0, 0 },
    /* 129 */ { Label, 384, 416, 72, 16, "Glide Mode", shown, -1, 0, 0 },
    /* 130 */ { Label, 384, 7, 70, 26, "ENV 1", shown, -1, 0, 0 },
    /* 131 */ { Label, 384, 113, 70, 26, "ENV 2", shown, -1, 0, 0 },
    /* 132 */ { Label, 384, 221, 70, 26, "ENV 3", shown, -1, 0, 0 },
    /* 133 */ { Picture, 24, 59, 80, 50, "", shown, P_OSC1_WAVE, 0, 0 },
    /* 134 */ { Picture, 24, 165, 80, 50, "", shown, P_OSC2_WAVE, 0, 0 },
    /* 135 */ { Picture, 24, 272, 80, 50, "", shown, P_OSC3_WAVE, 0, 0 },
    /* 136 */ { Picture, 649, 271, 80, 50, "", shown, P_LFO3_WAVE, 0, 0 },
    /* 137 */ { Picture, 649, 164, 80, 50, "", shown, P_LFO2_WAVE, 0, 0 },
    /* 138 */ { Picture, 650, 58, 80, 50, "", shown, P_LFO1_WAVE, 0, 0 },
    /* 139 */ { Picture, 649, 384, 80, 50, "", shown, P_FILTER_TYPE, 0, 0 },
    /* 140 */ { Label, 639, 7, 65, 26, "LFO 1", shown, -1, 0, 0 },
    /* 141 */ { Label, 639, 113, 65, 26, "LFO 2", shown, -1, 0, 0 },
    /* 142 */ { Label, 637, 220, 65, 26, "LFO 3", shown, -1, 0, 0 },
    /* 143 */ { Label, 639, 332, 75, 26, "FILTER", shown, -1, 0, 0 },
    /* 144 */ { Label, 433, 7, 70, 26, "Amp", shown, -1, 0, 0 },
    /* 145 */ { Label, 433, 113, 70, 26, "Filter", shown, -1, 0, 0 },
    /* 146 */ { Label, 433, 221, 70, 26, "Free", shown, -1, 0, 0 },
    /* 147 */ { Label, 14, 448, 66, 26, "VOICE", shown, -1, 0, 0 },
    /* 148 */ { Label, 384, 332, 75, 26, "PITCH", shown, -1, 0, 0 },
    /* 149 */ { Label, 14, 332, 70, 26, "MIXER", shown, -1, 0, 0 },
    /* 150 */ { Knob, 480, 452, 40, 64, "", shown, P_TRANSPOSE, -64, 63 },
    /* 151 */ { Label, 460, 522, 80, 16, "Transpose", shown, -1, 0, 0 },
    /* 152 */ { Knob, 550, 452, 40, 64, "", shown, P_FINE_TUNE, -64, 63 },
    /* 153 */ { Label, 530, 522, 80, 16, "Fine Tune", shown, -1, 0, 0 },
    /* 154 */ { Knob, 864, 348, 40, 64, "", shown, P_FILTER_KTRACK, 0, 127 },
    /* 155 */ { Label, 860, 416, 48, 16, "KTrack", shown, -1, 0, 0 },
    /* 156 */ { Label, 109, 468, 56, 16, "Mono", hidden, -1, 0, 0 },
    /* 157 */ { Label, 102, 524, 70, 12, "Polyphonic", shown, -1, 0, 0 },
    /* 158 */ { Knob, 768, 348, 40, 64, "", shown, P_FILTER_ENV_AMT, 0, 127 },
    /* 159 */ { Label, 752, 416, 72, 16, "EnvAmt", shown, -1, 0, 0 },
};
// clang-format on

// Children by their number (1-based, as in the table above).
constexpr int osc1WaveList = 97, osc2WaveList = 98, osc3WaveList = 99;
// LFO 1, 2, 3 in that order, matching lfoPicture and rateBox.
constexpr int lfoWaveList[3] = { 94, 95, 96 };
// The hidden Ext Source list is child 128.
constexpr int filterTypeList = 114, glideModeList = 125, extSourceList = 128;
constexpr int oscPicture[3] = { 133, 134, 135 };
// The LFO pictures were created LFO 3 first (children 136, 137, 138), so index 0, for LFO 1, is
// child 138.
constexpr int lfoPicture[3] = { 138, 137, 136 };
// Shows the picture for the filter type list, child 114.
constexpr int filterPictureButton = 139;
// Both fine knobs are SliderConvertText children and share the fine table.
constexpr int osc1Fine = 58, osc3Fine = 115, osc1Coarse = 56;
// Child 120 is the unlabelled toggle that switches between mono and polyphonic; the Unison toggle
// is the only CustomToggleButton.
constexpr int glideToggle = 93, monoPolyToggle = 120, unisonToggle = 121;
// One rate box per LFO; box i carries parameter P_LFO1_RATE + 5 * i.
constexpr int rateBox[3] = { 122, 123, 124 };
constexpr int cutOffKnob = 110, transposeKnob = 150, uniVoicesKnob = 116, detuneKnob = 118, externalKnob = 106;
// bankKnob and bankKnob + 1 are the two hidden knobs with no parameter. modeLabel is the hidden
// label whose text follows the mono/poly switch.
constexpr int masterTune = 126, bankKnob = 8, modeLabel = 156;

// Gives the printable type name for SCOPED_TRACE; kind must be one of the nine enumerators, since
// it indexes the array directly.
const char* kindName (Kind kind)
{
    static const char* const names[] = { "Label", "GroupComponent", "CSliderSpecial", "SliderConvertText", "ToggleButton",
                                         "CustomToggleButton", "CustomComboBox", "sliderComboBox", "ImageButtonWithText" };
    return names[kind];
}

// Uses exact typeid equality, so a class derived from the expected one fails the check; the final
// return is reached only for a value outside the enum.
bool isKind (juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Label:     return typeid (c) == typeid (juce::Label);
        case Frame:     return typeid (c) == typeid (juce::GroupComponent);
        case Knob:      return typeid (c) == typeid (CSliderSpecial);
        case TableKnob: return typeid (c) == typeid (SliderConvertText);
        case Toggle:    return typeid (c) == typeid (juce::ToggleButton);
        case Toggle2:   return typeid (c) == typeid (CustomToggleButton);
        case List:      return typeid (c) == typeid (CustomComboBox);
        case RateBox:   return typeid (c) == typeid (sliderComboBox);
        case Picture:   return typeid (c) == typeid (ImageButtonWithText);
    }
    return false;
}

// Both slider kinds count as knobs, for posting and for registration.
bool isKnob (Kind kind) { return kind == Knob || kind == TableKnob; }

// Fixture owning one listener and one page per test, plus helpers to find children, collect posted
// messages and fake double-clicks.
class VoicePage : public testing::Test
{
protected:
    // The body runs after listener and page have been constructed.
    VoicePage() { drainMessages(); } // nothing left over from another test

    // The destructor body runs before the members are destroyed, so queued messages are delivered
    // while the listener still exists.
    ~VoicePage() override { drainMessages(); }

    // Takes a 1-based child number, as in the table. A wrong type or an out-of-range number gives
    // nullptr from the cast. The helper then records a failure and throws, so the test stops
    // instead of dereferencing null; gtest reports the exception as a failure of that test.
    template <typename T>
    T& child (int number)
    {
        auto* c = dynamic_cast<T*> (page.getChildComponent (number - 1));
        if (c == nullptr)
        {
            ADD_FAILURE() << "child " << number << " is not of the expected kind";
            throw std::runtime_error ("wrong child");
        }
        return *c;
    }

    // Pumps the queue first so asynchronous posts reach the listener, then hands over everything
    // recorded so far.
    std::vector<Posted> take()
    {
        drainMessages();
        auto posted = std::move (listener.posted);
        // A moved-from vector is valid but unspecified, so it is cleared to make the next take()
        // start from empty.
        listener.posted.clear();
        return posted;
    }

    // Calls the component's handler directly with an event built on it, without going through
    // JUCE's mouse dispatch.
    void doubleClick (juce::Component& c) { c.mouseDoubleClick (mouseEventOn (c, 0)); }

    // Declared before page, so it is built first and destroyed last; the page keeps its address.
    RecordingListener listener;
    tabArgOsc page { &listener };
};

//==============================================================================
TEST_F (VoicePage, ChildrenAreCreatedInTheirOrderWithTheirKindsBoundsTextsAndRanges)
{
    // ASSERT, because the loop below indexes the table by child index and would run past it if the
    // counts differed.
    ASSERT_EQ (page.getNumChildComponents(), tabArgOsc::numChildren);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 1018, 550));

    for (int i = 0; i < tabArgOsc::numChildren; ++i)
    {
        const auto& row = pageChildren[i];
        auto& c = *page.getChildComponent (i);
        // Every failure inside the loop names the child number, its expected kind and its text.
        SCOPED_TRACE (juce::String ("child ") + juce::String (i + 1) + " " + kindName (row.kind) + " " + row.text);

        // On a mismatch, prints the actual type name.
        EXPECT_TRUE (isKind (c, row.kind)) << "is a " << typeid (c).name();
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (row.x, row.y, row.w, row.h));
        EXPECT_EQ (c.isVisible(), row.visible);

        if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            EXPECT_EQ (label->getText(), row.text);
        }
        if (auto* frame = dynamic_cast<juce::GroupComponent*> (&c))
        {
            EXPECT_EQ (frame->getText(), row.text);
        }
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&c))
        {
            EXPECT_EQ (toggle->getButtonText(), row.text);
        }
        // The range, step and text-box checks run for every child that casts to CSliderSpecial.
        if (auto* knob = dynamic_cast<CSliderSpecial*> (&c))
        {
            EXPECT_EQ (knob->getMinimum(), row.minimum);
            EXPECT_EQ (knob->getMaximum(), row.maximum);
            EXPECT_EQ (knob->clampMin, row.minimum);
            EXPECT_EQ (knob->clampMax, row.maximum);
            EXPECT_EQ (knob->getInterval(), 1.0);
            // The only table row with no parameter and a maximum of 1023 is the hidden Master
            // Tune, which is a horizontal bar; every other knob is rotary.
            EXPECT_EQ (knob->getSliderStyle(), row.parameter == -1 && row.maximum == 1023 ? juce::Slider::LinearHorizontal
                                                                                          : juce::Slider::RotaryHorizontalVerticalDrag);
            EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
            EXPECT_TRUE (knob->isTextBoxEditable());
        }
    }
}

TEST_F (VoicePage, StartsInItsInitialStateWithoutPostingAnything)
{
    // Building the page posts nothing, not even for the initial values set below.
    EXPECT_TRUE (take().empty());

    // External starts at its maximum of 127, while Uni Voices starts at its minimum of 2.
    EXPECT_EQ (child<juce::Slider> (externalKnob).getValue(), 127.0);
    EXPECT_EQ (child<juce::Slider> (uniVoicesKnob).getValue(), 2.0);
    // Master Tune 511 is shown as 440.00Hz.
    EXPECT_EQ (child<juce::Slider> (masterTune).getValue(), 511.0);
    EXPECT_EQ (child<juce::Slider> (masterTune).getTextFromValue (511.0), "440.00Hz");
    // Ext Source starts on item id 7, shown as "USB".
    EXPECT_EQ (child<juce::ComboBox> (extSourceList).getSelectedId(), 7);
    EXPECT_EQ (child<juce::ComboBox> (extSourceList).getText(), "USB");
    EXPECT_EQ (child<juce::ComboBox> (glideModeList).getText(), "Off");
    EXPECT_EQ (child<juce::ComboBox> (filterTypeList).getText(), "0:Off");
    EXPECT_EQ (child<juce::ComboBox> (osc1WaveList).getText(), "Squ1");
    EXPECT_EQ (child<juce::ComboBox> (lfoWaveList[2]).getText(), "0:Sin");
    // Glide starts enabled and off, which matches the mono mode the page starts in.
    EXPECT_TRUE (child<juce::Button> (glideToggle).isEnabled());
    EXPECT_FALSE (child<juce::Button> (glideToggle).getToggleState());

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (child<juce::ImageButton> (oscPicture[i]).getNormalImage(), oscWavePicture (0));
        EXPECT_EQ (child<juce::ImageButton> (lfoPicture[i]).getNormalImage(), lfoWavePicture (0));
        auto& box = child<sliderComboBox> (rateBox[i]);
        // With five parameters between LFOs, LFO 3's box carries P_LFO1_RATE + 10.
        EXPECT_EQ (box.parameterNumber, P_LFO1_RATE + 5 * i);
        EXPECT_EQ (box.rateModeText, "Rate");
        EXPECT_EQ (box.syncModeText, "Beat");
        // The mode label starts in rate mode, not beat mode.
        EXPECT_EQ (box.modeLabel->getText(), "Rate");
    }
    // The low-pass curve until a patch is shown.
    EXPECT_EQ (child<juce::ImageButton> (filterPictureButton).getNormalImage(), filterPicture (1));
}

TEST_F (VoicePage, ListsHoldTheirItemsWithIdsFromOne)
{
    // Any oscillator list would do; all three hold the same 59 items.
    auto& osc = child<juce::ComboBox> (osc2WaveList);
    ASSERT_EQ (osc.getNumItems(), 59);
    EXPECT_EQ (osc.getItemText (0), "Squ1");
    EXPECT_EQ (osc.getItemText (35), "Pink Noise");
    EXPECT_EQ (osc.getItemText (58), "N44");
    // Ids are the item index plus one, so the last item, at index 58, has id 59; id 0 stays free
    // for "no selection".
    EXPECT_EQ (osc.getItemId (58), 59);

    // Ten headed sections, each closed by a separator.
    juce::StringArray headings;
    int separators = 0;
    // Walks the root popup menu, which holds the section headers and separators that getNumItems
    // does not count.
    for (juce::PopupMenu::MenuItemIterator it (*osc.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            headings.add (item.text);
        else if (item.isSeparator)
            ++separators;
    }
    EXPECT_EQ (headings.joinIntoString (","),
               "BasicWaveforms,Bass,ComplexWaveforms,Instruments,Keys,Lead,Noise,SFX,Soundscapes,Drumkits");
    // Each of the ten sections ends with a separator.
    EXPECT_EQ (separators, 10);

    auto& lfo = child<juce::ComboBox> (lfoWaveList[0]);
    ASSERT_EQ (lfo.getNumItems(), 14);
    // LFO and filter items carry their zero-based index as a text prefix, so "13:White noise" sits
    // at index 13.
    EXPECT_EQ (lfo.getItemText (13), "13:White noise");
    auto& filter = child<juce::ComboBox> (filterTypeList);
    ASSERT_EQ (filter.getNumItems(), 7);
    EXPECT_EQ (filter.getItemText (6), "6:High pass 24");
}

//==============================================================================
TEST_F (VoicePage, EveryKnobPostsItsParameterWithItsWholeValue)
{
    // Walks the table so that any knob added with a parameter is covered automatically.
    for (int i = 0; i < tabArgOsc::numChildren; ++i)
    {
        const auto& row = pageChildren[i];
        // Lists, toggles and pictures are skipped, as are knobs without a parameter.
        if (! isKnob (row.kind) || row.parameter < 0)
            continue;

        auto& knob = child<juce::Slider> (i + 1);
        // Picks a value different from the current one so setValue really notifies. Uni Voices
        // starts at its minimum 2, so it is sent to 8; External starts at its maximum 127, so it
        // is sent to 0.
        const int target = knob.getValue() == row.maximum ? row.minimum : row.maximum;
        knob.setValue (target, juce::sendNotificationSync);
        // The fourth field is 0 for knobs; the toggle tests below use it for a bit mask.
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, row.parameter, target, 0 } })) << "child " << i + 1;
    }
}

TEST_F (VoicePage, HiddenKnobsPostOnlyMasterTuneAsAGlobalValue)
{
    // The hidden Bank and Patch knobs post nothing when changed.
    child<juce::Slider> (bankKnob).setValue (5, juce::sendNotificationSync);
    child<juce::Slider> (bankKnob + 1).setValue (6, juce::sendNotificationSync);
    EXPECT_TRUE (take().empty());

    child<juce::Slider> (masterTune).setValue (600, juce::sendNotificationSync);
    // Master Tune goes out as global parameter 0 with its raw slider value, not as a patch
    // parameter.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 0, 600, 0 } }));
}

// Both fine knobs map the slider range -64..63 onto a display of -100.0..100.0; for example, step
// 8 shows "12.9".
TEST_F (VoicePage, FineKnobsShowTheFineTableAndReadTypedValuesBack)
{
    for (int number : { osc1Fine, osc3Fine })
    {
        auto& fine = child<juce::Slider> (number);
        EXPECT_EQ (fine.getTextFromValue (-64), "-100.0");
        EXPECT_EQ (fine.getTextFromValue (-1), "-1.6");
        EXPECT_EQ (fine.getTextFromValue (0), "0.0");
        EXPECT_EQ (fine.getTextFromValue (8), "12.9");
        EXPECT_EQ (fine.getTextFromValue (63), "100.0");
        // Typed text is mapped back to the nearest step: "25" reads as 16, and "-100" reads as the
        // minimum -64.
        EXPECT_EQ (fine.getValueFromText ("25"), 16.0);
        EXPECT_EQ (fine.getValueFromText ("-100"), -64.0);
    }

    // Typed into the text box, the value goes out as the knob's own value.
    auto& fine = child<juce::Slider> (osc1Fine);
    // Mimics typing into the text box: the text is converted to a step, and the step is what is
    // posted.
    fine.setValue (fine.getValueFromText ("25"), juce::sendNotificationSync);
    // The knob posts 16, its own step, not the typed 25.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_OSC1_FINE, 16, 0 } }));
}

TEST_F (VoicePage, CutOffPostsTheWhole14BitValue)
{
    // 128 and 127 sit on either side of the 7-bit boundary, and both go out unchanged in a single
    // message.
    for (int value : { 16383, 128, 127 })
    {
        child<juce::Slider> (cutOffKnob).setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_FILTER_CUTOFF_MSB, value, 0 } }));
    }
}

TEST_F (VoicePage, TransposeAndFineTunePostTheSignedValue)
{
    auto& transpose = child<juce::Slider> (transposeKnob);
    transpose.setValue (-64, juce::sendNotificationSync);
    transpose.setValue (63, juce::sendNotificationSync);
    // Negative values are posted as they are, with no offset into an unsigned range.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_TRANSPOSE, -64, 0 }, { MSG_PATCH_PARAM, P_TRANSPOSE, 63, 0 } }));
}

//==============================================================================
struct WaveChoice
{
    // Child number of the combo box.
    int list;
    // Item id to select; the posted value and the picture index are itemId - 1.
    int itemId;
    int parameter;
    // Child number of the ImageButton whose picture should follow the list.
    int pictureButton;
    // Maps a zero-based item index to the image expected for it.
    std::function<juce::Image (int)> picture;
};

TEST_F (VoicePage, ChoosingAWavePostsItsValueAndShowsItsPicture)
{
    // Includes each list's last item, and ends by moving the filter list back to its first item
    // after choosing another.
    const WaveChoice choices[] = {
        { osc2WaveList, 10, P_OSC2_WAVE, oscPicture[1], oscWavePicture },
        { osc3WaveList, 59, P_OSC3_WAVE, oscPicture[2], oscWavePicture },  // "N44"
        { osc1WaveList, 36, P_OSC1_WAVE, oscPicture[0], oscWavePicture },  // "Pink Noise"
        { lfoWaveList[2], 14, P_LFO3_WAVE, lfoPicture[2], lfoWavePicture }, // "13:White noise"
        { lfoWaveList[0], 4, P_LFO1_WAVE, lfoPicture[0], lfoWavePicture },
        { filterTypeList, 7, P_FILTER_TYPE, filterPictureButton, filterPicture }, // "6:High pass 24"
        { filterTypeList, 1, P_FILTER_TYPE, filterPictureButton, filterPicture }, // "0:Off", the blank picture
    };

    for (const auto& choice : choices)
    {
        SCOPED_TRACE (juce::String ("list ") + juce::String (choice.list) + " item " + juce::String (choice.itemId));
        child<juce::ComboBox> (choice.list).setSelectedId (choice.itemId, juce::sendNotificationSync);
        // A list posts its zero-based item index, so choosing id 59 posts 58.
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, choice.parameter, choice.itemId - 1, 0 } }));
        EXPECT_EQ (child<juce::ImageButton> (choice.pictureButton).getNormalImage(), choice.picture (choice.itemId - 1));
    }

    // The other pictures kept theirs.
    EXPECT_EQ (child<juce::ImageButton> (lfoPicture[1]).getNormalImage(), lfoWavePicture (0));
}

// Glide mode and Ext Source have no pictures but follow the same rule of posting id minus one.
TEST_F (VoicePage, GlideModeAndExtSourcePostTheirItemIndex)
{
    child<juce::ComboBox> (glideModeList).setSelectedId (2, juce::sendNotificationSync); // "Legato"
    child<juce::ComboBox> (glideModeList).setSelectedId (3, juce::sendNotificationSync); // "Trig"
    child<juce::ComboBox> (extSourceList).setSelectedId (5, juce::sendNotificationSync); // "USB L"
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_GLIDE_MODE, 1, 0 },
                                              { MSG_PATCH_PARAM, P_GLIDE_MODE, 2, 0 },
                                              { MSG_PATCH_PARAM, P_EXT_SOURCE, 4, 0 } }));
}

TEST_F (VoicePage, AListLeftWithoutSelectionPostsNothingAndShowsNoPicture)
{
    // No value to send: posting -1 would put a wrong value into the patch.
    // Nor a wave to show: the picture before would name another.
    for (int list : { osc1WaveList, lfoWaveList[1], filterTypeList, glideModeList })
    {
        // Moves to id 2 quietly first, so that selecting id 0 below is a real change and produces
        // a notification.
        child<juce::ComboBox> (list).setSelectedId (2, juce::dontSendNotification);
        // In JUCE, id 0 clears the selection, so the list has no valid index to post.
        child<juce::ComboBox> (list).setSelectedId (0, juce::sendNotificationSync);
        EXPECT_TRUE (take().empty()) << "list " << list;
    }
    // Pictures of the lists cleared above are emptied rather than left on the previous wave.
    for (int picture : { oscPicture[0], lfoPicture[1], filterPictureButton })
        EXPECT_TRUE (child<juce::ImageButton> (picture).getNormalImage().isNull()) << "picture " << picture;
    // Oscillator 2's list was not touched, so its picture keeps index 0.
    EXPECT_EQ (child<juce::ImageButton> (oscPicture[1]).getNormalImage(), oscWavePicture (0)) << "another list's";
}

TEST_F (VoicePage, SetWavePictureShowsNoPictureForAnIndexOutsideItsTable)
{
    // Sets two pictures to known non-zero indexes so the ignored calls below can be shown to
    // change nothing.
    page.setWavePicture (tabArgOsc::pictureOsc1, 7);
    page.setWavePicture (tabArgOsc::pictureLfo2, 5);
    // Saves the filter picture to check that it also stays as it was.
    const auto filter = child<juce::ImageButton> (filterPictureButton).getNormalImage();
    ASSERT_EQ (child<juce::ImageButton> (oscPicture[0]).getNormalImage(), oscWavePicture (7));
    ASSERT_EQ (child<juce::ImageButton> (lfoPicture[1]).getNormalImage(), lfoWavePicture (5));

    // A type outside the seven changes nothing.
    for (int type : { 7, -1 })
        page.setWavePicture (type, 0);
    EXPECT_EQ (child<juce::ImageButton> (oscPicture[0]).getNormalImage(), oscWavePicture (7));
    EXPECT_EQ (child<juce::ImageButton> (lfoPicture[1]).getNormalImage(), lfoWavePicture (5));
    EXPECT_EQ (child<juce::ImageButton> (filterPictureButton).getNormalImage(), filter);

    // An index outside the type's table is a wave without a picture: the
    // previous picture would name another.
    struct Case { int type, index, button; };
    for (const auto& c : { Case { 0, 59, oscPicture[0] }, Case { 0, -1, oscPicture[0] }, Case { 4, 14, lfoPicture[1] },
                           Case { 3, 14, lfoPicture[0] }, Case { 6, 7, filterPictureButton } })
    {
        // Index 0 gives the button a real picture first, so the null check afterwards proves the
        // bad index emptied it.
        page.setWavePicture (c.type, 0);
        ASSERT_FALSE (child<juce::ImageButton> (c.button).getNormalImage().isNull()) << c.type;
        page.setWavePicture (c.type, c.index);
        EXPECT_TRUE (child<juce::ImageButton> (c.button).getNormalImage().isNull()) << c.type << " " << c.index;
    }

    page.setWavePicture (tabArgOsc::pictureFilter, 0);
    // Filter type 0 shows filterPicture (0), which differs from the low-pass curve shown at start.
    EXPECT_EQ (child<juce::ImageButton> (filterPictureButton).getNormalImage(), filterPicture (0));
    // Setting pictures directly never posts a message.
    EXPECT_TRUE (take().empty());
}

TEST_F (VoicePage, RefreshWavePicturesFollowsListsSetWithoutNotification)
{
    // Listed in picture-type order 0..6: three oscillators, three LFOs, then the filter.
    const int lists[7] = { osc1WaveList, osc2WaveList, osc3WaveList, lfoWaveList[0], lfoWaveList[1], lfoWaveList[2], filterTypeList };
    const int pictures[7] = { oscPicture[0], oscPicture[1], oscPicture[2], lfoPicture[0], lfoPicture[1], lfoPicture[2], filterPictureButton };
    const int ids[7] = { 5, 42, 59, 2, 9, 14, 4 };
    for (int i = 0; i < 7; ++i)
        child<juce::ComboBox> (lists[i]).setSelectedId (ids[i], juce::dontSendNotification);
    EXPECT_EQ (child<juce::ImageButton> (oscPicture[0]).getNormalImage(), oscWavePicture (0)) << "not yet refreshed";

    // Reads every list's current selection and sets its picture to that item id minus one.
    page.refreshWavePictures();

    for (int i = 0; i < 7; ++i)
    {
        // Types 0–2 use the oscillator table, 3–5 the LFO table and 6 the filter table; oscillator
        // 2 on id 42, for example, expects oscWavePicture (41).
        const auto expected = i < 3 ? oscWavePicture (ids[i] - 1) : i < 6 ? lfoWavePicture (ids[i] - 1) : filterPicture (ids[i] - 1);
        EXPECT_EQ (child<juce::ImageButton> (pictures[i]).getNormalImage(), expected) << "type " << i;
    }
    EXPECT_TRUE (take().empty());
}

//==============================================================================
TEST_F (VoicePage, DoubleClickRevertsTheParameterOfTheControlOrItsPicture)
{
    // Covers every child: controls with a parameter revert it on a double-click, and all others
    // stay silent.
    for (int i = 0; i < tabArgOsc::numChildren; ++i)
    {
        const auto& row = pageChildren[i];
        auto& c = *page.getChildComponent (i);
        SCOPED_TRACE (juce::String ("child ") + juce::String (i + 1));

        if (row.parameter >= 0)
        {
            // The control hands the double-click to the page.
            doubleClick (c);
            EXPECT_EQ (take(), (std::vector<Posted> { { MSG_REVERT_PARAM, row.parameter, 0, 0 } }));
            if (row.kind == List)
            {
                // A list shows its text in a child label, so a double-click on that label, handed
                // to the page, must also revert the list's parameter.
                page.mouseDoubleClick (mouseEventOn (*c.getChildComponent (0), 0)); // the label showing its text
                EXPECT_EQ (take(), (std::vector<Posted> { { MSG_REVERT_PARAM, row.parameter, 0, 0 } }));
            }
        }
        else
        {
            // A double-click on a control without a parameter, passed to the page, posts nothing.
            page.mouseDoubleClick (mouseEventOn (c, 0));
            EXPECT_TRUE (take().empty());
        }
    }
}

TEST_F (VoicePage, DoubleClickOnARateKnobRevertsTheRateButNotOnItsDivisionList)
{
    for (int i = 0; i < 3; ++i)
    {
        // The rate box is not in the parameter column of the table, so its revert is tested here,
        // per LFO.
        auto& box = child<sliderComboBox> (rateBox[i]);
        doubleClick (*box.rateSlider);
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_REVERT_PARAM, P_LFO1_RATE + 5 * i, 0, 0 } }));
        // The division list shown in tempo-sync mode has no revert of its own.
        doubleClick (*box.syncCombo);
        EXPECT_TRUE (take().empty());
    }
}

TEST_F (VoicePage, DoubleClickOnAKnobsTextBoxPostsNothing)
{
    auto& knob = child<juce::Slider> (osc1Coarse);
    int textBoxes = 0;
    // Walks every part of the knob, including its text box, passing a double-click on each to the
    // page.
    for (auto* part : knob.getChildren())
    {
        textBoxes += dynamic_cast<juce::Label*> (part) != nullptr ? 1 : 0;
        page.mouseDoubleClick (mouseEventOn (*part, 0));
        EXPECT_TRUE (take().empty());
    }
    // Exactly one part is a Label, so the loop did reach the text box.
    EXPECT_EQ (textBoxes, 1); // the loop above met the text box below the knob
}

//==============================================================================
struct ToggleMask
{
    // Child number of the toggle.
    int toggle;
    // Bit mask sent as the fourth field; the registration test keys the same toggle by the bit
    // number, so mask = 1 << bit.
    int mask;
};

TEST_F (VoicePage, SyncAndKTrackTogglesPostTheirBitOfParameter24)
{
    // The two Sync toggles sit on the oscillator 2 and 3 rows and use masks 2 and 4; the three
    // KTrack toggles use 8, 16 and 32. For example, bit 3 gives mask 8.
    const ToggleMask toggles[] = { { 88, 2 }, { 89, 4 }, { 90, 8 }, { 91, 16 }, { 92, 32 } };
    for (const auto& t : toggles)
    {
        auto& toggle = child<juce::Button> (t.toggle);
        toggle.setToggleState (true, juce::sendNotificationSync);
        toggle.setToggleState (false, juce::sendNotificationSync);
        // Each toggle posts the shared parameter with value 1 or 0 and only its own bit in the
        // mask, so a receiver can change that one bit.
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_SYNC_KTRACK_GLIDE, 1, t.mask },
                                                  { MSG_PATCH_PARAM, P_SYNC_KTRACK_GLIDE, 0, t.mask } }))
            << "toggle " << t.toggle;
    }
}

TEST_F (VoicePage, GlidePostsBit6OnlyInMonoMode)
{
    auto& glide = child<juce::Button> (glideToggle);
    glide.setToggleState (true, juce::sendNotificationSync);
    // Glide uses bit 6, mask 64.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_SYNC_KTRACK_GLIDE, 1, 64 } }));

    // Turns on polyphonic mode quietly, without the side effects the next test checks.
    child<juce::Button> (monoPolyToggle).setToggleState (true, juce::dontSendNotification);
    glide.setToggleState (false, juce::sendNotificationSync); // a click notification raised in code
    // In polyphonic mode, a glide change posts nothing.
    EXPECT_TRUE (take().empty());
}

TEST_F (VoicePage, PolyphonicSwitchesGlideOffAndDisablesItWithoutSendingParameter24)
{
    auto& glide = child<juce::Button> (glideToggle);
    auto& monoPoly = child<juce::Button> (monoPolyToggle);
    // Glide on, set quietly, so that switching to polyphonic has something to turn off.
    glide.setToggleState (true, juce::dontSendNotification);

    monoPoly.setToggleState (true, juce::sendNotificationSync);
    // The switch posts P_MONO_POLY with value 1 and mask 1.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_MONO_POLY, 1, 1 } }));
    // Glide is turned off and disabled, yet no message for P_SYNC_KTRACK_GLIDE is posted.
    EXPECT_FALSE (glide.getToggleState());
    EXPECT_FALSE (glide.isEnabled());
    // The hidden mode label follows the switch.
    EXPECT_EQ (child<juce::Label> (modeLabel).getText(), "Poly");

    monoPoly.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_MONO_POLY, 0, 1 } }));
    // Back in mono, glide can be used again, but it is not turned back on.
    EXPECT_TRUE (glide.isEnabled());
    EXPECT_FALSE (glide.getToggleState()) << "mono leaves the glide toggle as it was";
    EXPECT_EQ (child<juce::Label> (modeLabel).getText(), "Mono");
}

TEST_F (VoicePage, UnisonPosts127WhenOnAndZeroWhenOff)
{
    auto& unison = child<juce::Button> (unisonToggle);
    // Unison posts 127 for on, not 1.
    unison.setToggleState (true, juce::sendNotificationSync);
    unison.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_UNISON, 127, 0 }, { MSG_PATCH_PARAM, P_UNISON, 0, 0 } }));
}

TEST_F (VoicePage, UnisonControlsAreEnabledTogether)
{
    auto& voices = child<juce::Slider> (uniVoicesKnob);
    auto& detune = child<juce::Slider> (detuneKnob);
    // A non-default value, to show that disabling keeps it.
    voices.setValue (5, juce::dontSendNotification);

    // Enables or disables Uni Voices and Detune together.
    page.setUnisonControlsEnabled (false);
    EXPECT_FALSE (voices.isEnabled());
    EXPECT_FALSE (detune.isEnabled());
    EXPECT_EQ (voices.getValue(), 5.0) << "still shows its value";

    page.setUnisonControlsEnabled (true);
    EXPECT_TRUE (voices.isEnabled());
    EXPECT_TRUE (detune.isEnabled());
}

//==============================================================================
TEST_F (VoicePage, LfoRateModesReadTheSixSwitches)
{
    // Looks up rate box i (0-based LFO) by child number.
    auto box = [this] (int i) -> sliderComboBox& { return child<sliderComboBox> (rateBox[i]); };
    // With every switch off, the result is 0.
    EXPECT_EQ (page.getLfoRateModes(), 0);

    box (2).globalToggle->setToggleState (true, juce::dontSendNotification);
    // Bits 0–2 hold tempo sync for LFO 1–3 and bits 3–5 hold the global switch, so LFO 3's global
    // switch is bit 5, which is 32.
    EXPECT_EQ (page.getLfoRateModes(), 32);

    box (1).setTempoSync (true);
    box (0).globalToggle->setToggleState (true, juce::dontSendNotification);
    // 32 for LFO 3 global, plus 2 for LFO 2 tempo sync, plus 8 for LFO 1 global, gives 42, which
    // is 0x2A.
    EXPECT_EQ (page.getLfoRateModes(), 0x2A);
}

TEST_F (VoicePage, SetLfoRateModesSetsTheSwitchesAndIgnoresHigherBits)
{
    // 0x4F sets bits 0–3, which give tempo sync on all three and global on LFO 1, plus bit 6,
    // which has no switch.
    page.setLfoRateModes (0x4F);
    for (int i = 0; i < 3; ++i)
    {
        auto& box = child<sliderComboBox> (rateBox[i]);
        EXPECT_TRUE (box.tempoSyncToggle->getToggleState()) << "LFO " << i + 1;
        EXPECT_TRUE (box.syncCombo->isVisible()) << "tempo-synced boxes show their division list";
        EXPECT_FALSE (box.rateSlider->isVisible());
        EXPECT_EQ (box.globalToggle->getToggleState(), i == 0) << "LFO " << i + 1;
    }
    // Bit 6 is not stored, so reading back gives 0x0F.
    EXPECT_EQ (page.getLfoRateModes(), 0x0F);

    page.setLfoRateModes (255);
    // 255 keeps only the six switch bits, 0x3F.
    EXPECT_EQ (page.getLfoRateModes(), 0x3F);

    page.setLfoRateModes (0);
    EXPECT_EQ (page.getLfoRateModes(), 0);
    // With tempo sync off, the rate slider is shown again.
    EXPECT_TRUE (child<sliderComboBox> (rateBox[0]).rateSlider->isVisible());
    // Setting the switches posts nothing.
    EXPECT_TRUE (take().empty());
}

//==============================================================================
TEST_F (VoicePage, RegistersEveryControlThatShowsAPatchParameter)
{
    RecordingRegistry registry;
    // Hands each control that shows a patch parameter, with its key, to the registry.
    page.registerControls (registry);

    std::map<int, juce::Slider*> expectedSliders;
    std::map<int, juce::ComboBox*> expectedCombos;
    // Knobs without a parameter, such as Master Tune, Bank and Patch, are not expected. Every list
    // is expected, including the hidden Ext Source list.
    for (int i = 0; i < tabArgOsc::numChildren; ++i)
    {
        const auto& row = pageChildren[i];
        if (isKnob (row.kind) && row.parameter >= 0)
            expectedSliders[row.parameter] = &child<juce::Slider> (i + 1);
        if (row.kind == List)
            expectedCombos[row.parameter] = &child<juce::ComboBox> (i + 1);
    }
    EXPECT_EQ (registry.sliders, expectedSliders);
    EXPECT_EQ (registry.combos, expectedCombos);
    // The counts guard against the table and the page agreeing on a wrong number of controls.
    EXPECT_EQ (registry.sliders.size(), 50u);
    EXPECT_EQ (registry.combos.size(), 9u);

    // Toggles are keyed by parameter and bit number; the shared parameter's bits 1–6 match masks
    // 2–64 in the posting tests. Mono/poly and Unison use bit 0, even though the table gives the
    // mono/poly toggle no parameter.
    const std::map<std::pair<int, int>, juce::Button*> expectedToggles {
        { { P_SYNC_KTRACK_GLIDE, 1 }, &child<juce::Button> (88) }, { { P_SYNC_KTRACK_GLIDE, 2 }, &child<juce::Button> (89) },
        { { P_SYNC_KTRACK_GLIDE, 3 }, &child<juce::Button> (90) },  { { P_SYNC_KTRACK_GLIDE, 4 }, &child<juce::Button> (91) },
        { { P_SYNC_KTRACK_GLIDE, 5 }, &child<juce::Button> (92) },  { { P_SYNC_KTRACK_GLIDE, 6 }, &child<juce::Button> (glideToggle) },
        { { P_MONO_POLY, 0 }, &child<juce::Button> (monoPolyToggle) }, { { P_UNISON, 0 }, &child<juce::Button> (unisonToggle) },
    };
    EXPECT_EQ (registry.toggles, expectedToggles);

    // Rate boxes are registered under their rate parameter.
    const std::map<int, sliderComboBox*> expectedBoxes { { P_LFO1_RATE, &child<sliderComboBox> (rateBox[0]) },
                                                         { P_LFO2_RATE, &child<sliderComboBox> (rateBox[1]) },
                                                         { P_LFO3_RATE, &child<sliderComboBox> (rateBox[2]) } };
    EXPECT_EQ (registry.rateBoxes, expectedBoxes);
}
} // namespace
