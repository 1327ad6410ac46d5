/*
 * The "AUX" page: FX 1 insert effect with its sub-types, EQ, FX 2 reverb, FX 3 modulation or
 * delay, patch volume, arpeggiator, tempo, audio routing and clock. The constructor builds every
 * control through PageBuilder in stacking order with the page as listener; each change becomes a
 * CCustomMessage posted to the main listener. knobRoutes ties each knob to its patch parameter
 * and, for type-dependent knobs, to a slot in typeValueStore. Switching a type therefore runs
 * refresh, whose restore steps bring back that type's last values through restoreKnob; the knob's
 * later notification posts them and remembers them again. Getters and setters expose tempo sync,
 * delay time, routing, clock and tempo, and registerControls hands the parameter controls to a
 * ControlBindingRegistry.
 */
#include "pages/effects/InsertEffect.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "pages/common/ControlBindingRegistry.h"
#include "pages/common/PageBuilder.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/LaterNotification.h"
#include "widgets/TempoDivisionNames.h"

#include <algorithm>

namespace
{

// Positions of the FX 1 types in their list.
enum Fx1Type
{
    // Each value is the item index in fx1TypeCombo, which is the item id minus 1.
    fx1Off = 0,
    fx1Bandpass,
    fx1Distortion,
    fx1Compressor,
    fx1WahWah,
    fx1LoFi
};

// Values of arpModeCombo's id minus 1: "Standard" has id 1 and gives 0, "Phrase" has id 2 and
// gives 1.
constexpr int modePhrase = 1, modeStandard = 0;

// Same order as the rows of fx3TypeDefaults and the store's FX 3 rows; from index
// kFirstFx3DelayType (14, "Delay Echo") on, the types are delays.
const char* const fx3TypeNames[kFx3TypeCount] = {
    "Off",          "Chorus 1",         "Chorus 2",         "Chorus 3",         "Chorus 4",
    "Chours feedback", "Chorus Flanger", "Short delay",      "Short delay feedback", "Chorus Flanger 2",
    "Chorus Flanger 3", "Chorus Celeste 1", "Chorus Celeste 2", "Chorus Celeste 3", "Delay Echo",
    "Cross Delay",  "Delay Left Center Right", "Delay Left Right"
};

/** A frame the page paints, in painting order. */
struct Frame
{
    // In page coordinates; the half-pixel origins centre the one-pixel outline that paint draws on
    // whole pixels.
    juce::Rectangle<float> area;
    // Corner radius of the rounded rectangle.
    float corner;
    juce::Colour colour;
};

// The orange level boxes come after the section frames, so they are painted over them.
const Frame frames[] = {
    { { 8.5f, 8.5f, 518.0f, 126.0f }, 6.0f, palette::frameGrey },        // FX 1
    { { 536.5f, 8.5f, 471.0f, 126.0f }, 6.0f, palette::frameGrey },      // EQ
    { { 8.5f, 144.5f, 518.0f, 126.0f }, 6.0f, palette::frameGrey },      // FX 2
    { { 536.5f, 144.5f, 471.0f, 126.0f }, 6.0f, palette::frameGrey },    // FX 3
    { { 158.5f, 22.5f, 63.0f, 92.0f }, 5.0f, palette::levelBoxOrange },  // FX 1 level
    { { 158.5f, 160.5f, 63.0f, 92.0f }, 5.0f, palette::levelBoxOrange }, // FX 2 level
    { { 686.5f, 160.5f, 63.0f, 92.0f }, 5.0f, palette::levelBoxOrange }, // FX 3 level
    { { 8.5f, 412.5f, 1000.0f, 129.0f }, 6.0f, palette::frameGrey },     // arpeggiator, tempo, clock
    { { 8.5f, 280.5f, 518.0f, 122.0f }, 6.0f, palette::frameGrey },      // patch volume
    { { 536.5f, 280.5f, 471.0f, 122.0f }, 6.0f, palette::frameGrey },    // audio routing
};

/** A caption in the page's style; its (never shown) editor writes black. */
juce::Label* caption (PageBuilder& kit, const char* text, juce::Rectangle<int> bounds, float points = 15.0f,
                      juce::Justification justification = juce::Justification::centred)
{
    // makeCaption sets the editor's text to grey; this turns it black.
    auto* label = kit.makeCaption (text, bounds, points, justification);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    return label;
}

juce::Label* centredTop (PageBuilder& kit, const char* text, juce::Rectangle<int> bounds)
{
    return caption (kit, text, bounds, 15.0f, juce::Justification::centredTop);
}

juce::Label* title (PageBuilder& kit, const char* text, juce::Rectangle<int> bounds, juce::Colour colour)
{
    auto* label = kit.makeHeader (text, bounds, colour);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    return label;
}

// Every pointer in the list must be non-null.
void showAll (std::initializer_list<juce::Component*> components, bool visible)
{
    for (auto* c : components)
        c->setVisible (visible);
}

// Every pointer in the list must be non-null.
void enableAll (std::initializer_list<juce::Component*> components, bool enabled)
{
    for (auto* c : components)
        c->setEnabled (enabled);
}
} // namespace

//==============================================================================
InsertEffect::InsertEffect (juce::MessageListener* listener) : mainListener (listener)
{
    // Reserved to the exact count that is checked once the last child is built.
    children.reserve ((size_t) numChildren);
    // The page is its own slider, list and button listener, so every control made through kit
    // reports to this page.
    PageBuilder kit { *this, children, this, this, this };
    using J = juce::Justification;

    // Children in their stacking order (a later child lies above an earlier one).
    distTypeLabel = caption (kit, "DistortionType", { 20, 73, 108, 20 }, 15.0f, J::centredLeft);
    // The wah and distortion type captions share one place; updateInsertControls shows only the
    // one for the selected FX 1 type.
    wahTypeLabel = caption (kit, "WahWahType", { 20, 73, 96, 20 }, 15.0f, J::centredLeft);
    distDepthSlider = kit.makeKnob (236, 24, 0, 127);
    distHighCutoffLabel = caption (kit, "HighCutoff", { 390, 88, 76, 24 });
    wahDecayLabel = caption (kit, "Decay", { 394, 88, 60, 24 });
    compThresholdLabel = caption (kit, "Threshold", { 338, 88, 60, 24 });
    distPostGainLabel = caption (kit, "PostGain", { 336, 88, 60, 24 });
    bpMidQLabel = caption (kit, "MidQ", { 338, 88, 60, 24 }, 14.0f);
    compReleaseLabel = caption (kit, "Release", { 281, 88, 60, 24 });
    distPreGainLabel = caption (kit, "PreGain", { 281, 88, 60, 24 }, 14.0f);
    bpMidGainLabel = caption (kit, "MidGain", { 282, 88, 60, 24 });
    wahAttackLabel = caption (kit, "Attack", { 330, 88, 76, 24 });
    lofiSampleRateLabel = caption (kit, "Sample Rate", { 268, 88, 92, 24 }, 14.0f);
    distDepthLabel = caption (kit, "Depth", { 226, 88, 60, 24 });
    lofiBitDepthLabel = caption (kit, "BitDepth", { 227, 88, 60, 24 }, 15.0f, J::centredLeft);
    bpMidFreqLabel = caption (kit, "MidFreq", { 226, 88, 60, 24 });
    wahFrequencyLabel = caption (kit, "Frequency", { 228, 88, 55, 24 });
    wahResonanceLabel = caption (kit, "Resonance", { 283, 88, 60, 24 }, 14.0f);
    compRatioLabel = caption (kit, "Ratio", { 395, 88, 60, 24 });
    // Knobs of different FX 1 types share places, e.g. five of them sit at x 292; only the
    // selected type's set is shown.
    distPreGainSlider = kit.makeKnob (292, 24, 0, 127);
    compRatioSlider = kit.makeKnob (404, 24, 0, 127);
    compThresholdSlider = kit.makeKnob (348, 24, 0, 127);
    distHighCutoffSlider = kit.makeKnob (404, 24, 0, 127);
    lofiSampleRateSlider = kit.makeKnob (292, 24, 0, 127);
    bpMidQSlider = kit.makeKnob (348, 24, 0, 127);
    wahThresholdSlider = kit.makeKnob (460, 24, 0, 127);
    distPostGainSlider = kit.makeKnob (348, 24, 0, 127);
    bpMidGainSlider = kit.makeKnob (292, 24, 0, 127);
    wahDecaySlider = kit.makeKnob (404, 24, 0, 127);
    // Bit depth runs 0..12, unlike the 0..127 of the other knobs.
    lofiBitDepthSlider = kit.makeKnob (236, 24, 0, 12);
    compAttackSlider = kit.makeKnob (236, 24, 0, 127);
    bpMidFreqSlider = kit.makeKnob (236, 24, 0, 127);
    compAttackLabel = caption (kit, "Attack", { 226, 88, 60, 24 });
    wahThresholdLabel = caption (kit, "threshold", { 450, 88, 60, 24 });
    wahFrequencySlider = kit.makeKnob (236, 24, 0, 127);
    wahResonanceSlider = kit.makeKnob (292, 24, 0, 127);
    wahAttackSlider = kit.makeKnob (348, 24, 0, 127);
    compReleaseSlider = kit.makeKnob (292, 24, 0, 127);
    fx2LevelSlider = kit.makeKnob (170, 160, 0, 127);
    fx2PreDelaySlider = kit.makeKnob (290, 160, 0, 127);
    fx2TimeSlider = kit.makeKnob (234, 160, 0, 127);
    fx2LevelLabel = centredTop (kit, "Post level", { 146, 228, 90, 16 });
    fx2PreDelayLabel = centredTop (kit, "PreDelay", { 278, 228, 64, 16 });
    fx2TimeLabel = centredTop (kit, "Time", { 226, 228, 56, 16 });
    fx3LevelSlider = kit.makeKnob (698, 160, 0, 127);
    fx3LevelLabel = centredTop (kit, "Post level", { 674, 228, 90, 16 });
    patchVolumeSlider = kit.makeKnob (170, 290, 0, 127);
    arpBankLabel = caption (kit, "Bank", { 28, 496, 60, 20 });
    arpModeLabel = caption (kit, "Mode", { 472, 496, 92, 20 });
    arpNoteOrderLabel = caption (kit, "Note Order", { 703, 496, 88, 20 });
    arpRootNoteLabel = caption (kit, "Root Note", { 590, 496, 88, 20 });
    fx1TypeCombo = kit.makeList ({ 20, 38, 120, 20 });
    PageBuilder::addItems (*fx1TypeCombo, { "Off", "EQ bandpass", "Distortion", "Compressor", "WahWah", "LoFi" });
    fx2TypeCombo = kit.makeList ({ 20, 174, 120, 20 });
    PageBuilder::addItems (*fx2TypeCombo,
                           { "Off", "Hall 1", "Hall 2", "Room 1", "Room 2", "Room 3", "Stage 1", "Stage 2", "Plate" });
    fx2TitleLabel = title (kit, "FX 2", { 16, 144, 60, 30 }, palette::headerOrange);
    fx3TypeCombo = kit.makeList ({ 548, 174, 120, 20 });
    PageBuilder::addItems (*fx3TypeCombo, fx3TypeNames);
    fx3TitleLabel = title (kit, "FX 3", { 544, 144, 72, 30 }, palette::headerOrange);
    fx3SpeedSlider = kit.makeKnob (762, 160, 0, 127);
    fx3SpeedLabel = centredTop (kit, "Speed", { 755, 228, 56, 16 });
    eqLowFreqSlider = kit.makeKnob (548, 24, 0, 127);
    eqLowGainSlider = kit.makeKnob (604, 24, 0, 127);
    eqLowFreqLabel = caption (kit, "LowFreq", { 536, 92, 64, 16 });
    eqLowGainLabel = caption (kit, "LowGain", { 592, 92, 64, 16 });
    eqHighFreqSlider = kit.makeKnob (660, 24, 0, 127);
    eqHighGainSlider = kit.makeKnob (716, 24, 0, 127);
    eqHighFreqLabel = caption (kit, "HighFreq", { 648, 92, 64, 16 });
    eqHighGainLabel = caption (kit, "HighGain", { 704, 92, 64, 16 });
    fx3FeedbackSlider = kit.makeKnob (818, 160, 0, 127);
    fx3FeedbackLabel = centredTop (kit, "Feedback", { 796, 228, 86, 16 });
    fx1LevelSlider = kit.makeKnob (170, 24, 0, 127);
    fx1LevelLabel = caption (kit, "Post level", { 144, 88, 90, 24 });
    fx3DepthSlider = kit.makeKnob (874, 160, 0, 127);
    fx3DepthLabel = centredTop (kit, "Depth", { 866, 228, 56, 16 });
    fx1TitleLabel = title (kit, "FX 1", { 16, 8, 100, 30 }, palette::headerOrange);
    eqTitleLabel = title (kit, "EQ", { 544, 8, 48, 30 }, palette::headerOrange);
    // Tempo runs 40..240 and starts at 120 further down.
    tempoSlider = kit.makeKnob (946, 428, 40, 240);
    tempoLabel = caption (kit, "Tempo", { 937, 496, 59, 20 });
    arpNoteOrderCombo = kit.makeList ({ 699, 472, 96, 20 });
    PageBuilder::addItems (*arpNoteOrderCombo, { "Up", "Down", "Up Down 1", "Up Down 2", "Down Up 1", "Down Up 2",
                                                 "Chord", "Played", "Random" });
    arpTitleLabel = title (kit, "ARPEGGIATOR", { 16, 412, 136, 30 }, palette::textDark);
    // Octave runs 0..3.
    arpOctaveSlider = kit.makeKnob (819, 428, 0, 3);
    arpOctaveLabel = caption (kit, "Octave", { 810, 496, 59, 20 });
    arpBankCombo = kit.makeList ({ 24, 472, 68, 20 });
    PageBuilder::addItems (*arpBankCombo, { "A", "B" });
    arpPatternLabel = caption (kit, "Pattern", { 124, 496, 60, 20 }, 15.0f, J::centredRight);
    arpPatternCombo = kit.makeList ({ 108, 472, 110, 20 });
    arpEnableToggle = kit.makeToggle ("Enable", { 238, 466, 40, 52 });
    arpLatchToggle = kit.makeToggle ("Latch", { 294, 466, 40, 52 });
    arpSyncToggle = kit.makeToggle ("Sync", { 350, 466, 40, 52 });
    arpModeCombo = kit.makeList ({ 470, 472, 96, 20 });
    PageBuilder::addItems (*arpModeCombo, { "Standard", "Phrase" });
    arpRootNoteCombo = kit.makeList ({ 584, 472, 96, 20 });
    arpBipolarToggle = kit.makeToggle ("BiPolar", { 406, 466, 40, 52 });
    // No text of its own; the TempoSync caption beneath it names it.
    fx3TempoSyncToggle = kit.makeToggle ({}, { 594, 194, 40, 52 });
    fx3TempoSyncLabel = centredTop (kit, "TempoSync", { 569, 228, 90, 16 });
    fx3DivisionCombo = kit.makeList ({ 759, 208, 48, 20 });
    // The distortion list is made after the wah list at the same place and so lies above it until
    // the wah list is brought to the front.
    wahTypeCombo = kit.makeList ({ 20, 92, 120, 20 });
    PageBuilder::addItems (*wahTypeCombo, { "0:LP", "1:BP" });
    distTypeCombo = kit.makeList ({ 20, 92, 120, 20 });
    PageBuilder::addItems (*distTypeCombo, { "0:Overdrive", "1:Distortion", "2:Fuzz" });
    patchVolumeLabel = centredTop (kit, "Patch volume", { 146, 358, 90, 16 });

    for (int i = 0; i < 4; ++i)
        routingToggles[(size_t) i] = kit.makeToggle ({}, { 575 + 112 * i, 320, 40, 52 });
    const char* const routingNames[4] = { "Aux In->Engine", "Aux In->Output", "Aux In->Computer", "Computer->Output" };
    for (int i = 0; i < 4; ++i)
        routingLabels[(size_t) i] = caption (kit, routingNames[i], { 547 + 112 * i, 354, 110, 20 });
    routingTitleLabel = title (kit, "AUDIO  ROUTING", { 544, 280, 156, 30 }, palette::headerOrange);
    clockToggle = kit.makeToggle ({}, { 883, 466, 40, 52 });
    clockLabel = caption (kit, "Clock \nSTART/STOP", { 859, 500, 88, 30 });

    // numChildren must change whenever a child is added or removed above.
    jassert ((int) children.size() == numChildren);

    using namespace typeValueLayout;
    // Each route gives a knob, its patch parameter, which kind of remembered row it writes to and
    // its field in that row. Memory::none knobs post their value but remember nothing; fx1Level's
    // slot depends on the FX 1 type and, for distortion and wah, on the sub-type.
    knobRoutes = {
        { fx1LevelSlider, P_FX1_LEVEL, Memory::fx1Level, 0 },
        { distDepthSlider, P_FX1_DIST_DEPTH, Memory::distortion, distDepth },
        { distHighCutoffSlider, P_FX1_DIST_HIGH_CUTOFF, Memory::distortion, distHighCutoff },
        { distPreGainSlider, P_FX1_DIST_PRE_GAIN, Memory::distortion, distPreGain },
        { distPostGainSlider, P_FX1_DIST_POST_GAIN, Memory::distortion, distPostGain },
        { wahFrequencySlider, P_FX1_WAH_FREQUENCY, Memory::wah, wahFrequency },
        { wahResonanceSlider, P_FX1_WAH_RESONANCE, Memory::wah, wahResonance },
        { wahAttackSlider, P_FX1_WAH_ATTACK, Memory::wah, wahAttack },
        { wahDecaySlider, P_FX1_WAH_DECAY, Memory::wah, wahDecay },
        { wahThresholdSlider, P_FX1_WAH_THRESHOLD, Memory::wah, wahThreshold },
        { compAttackSlider, P_FX1_COMP_ATTACK, Memory::none, 0 },
        { compReleaseSlider, P_FX1_COMP_RELEASE, Memory::none, 0 },
        { compThresholdSlider, P_FX1_COMP_THRESHOLD, Memory::none, 0 },
        { compRatioSlider, P_FX1_COMP_RATIO, Memory::none, 0 },
        { bpMidFreqSlider, P_FX1_BP_MID_FREQ, Memory::none, 0 },
        { bpMidGainSlider, P_FX1_BP_MID_GAIN, Memory::none, 0 },
        { bpMidQSlider, P_FX1_BP_MID_Q, Memory::none, 0 },
        { lofiBitDepthSlider, P_FX1_LOFI_BIT_DEPTH, Memory::none, 0 },
        { lofiSampleRateSlider, P_FX1_LOFI_SAMPLE_RATE, Memory::none, 0 },
        { eqLowFreqSlider, P_EQ_LOW_FREQ, Memory::none, 0 },
        { eqLowGainSlider, P_EQ_LOW_GAIN, Memory::none, 0 },
        { eqHighFreqSlider, P_EQ_HIGH_FREQ, Memory::none, 0 },
        { eqHighGainSlider, P_EQ_HIGH_GAIN, Memory::none, 0 },
        { fx2LevelSlider, P_FX2_LEVEL, Memory::reverb, reverbLevel },
        { fx2TimeSlider, P_FX2_TIME, Memory::reverb, reverbTime },
        { fx2PreDelaySlider, P_FX2_PRE_DELAY, Memory::reverb, reverbPreDelay },
        { fx3LevelSlider, P_FX3_LEVEL, Memory::fx3, fx3Level },
        { fx3SpeedSlider, P_FX3_SPEED_TIME_L, Memory::fx3, fx3Time },
        { fx3FeedbackSlider, P_FX3_FEEDBACK, Memory::fx3, fx3Feedback },
        { fx3DepthSlider, P_FX3_DEPTH_TIME_R, Memory::fx3, fx3Depth },
        { patchVolumeSlider, P_PATCH_VOLUME, Memory::none, 0 },
        { arpOctaveSlider, P_ARP_OCTAVE, Memory::none, 0 },
    };

    // FX 1 starts at "Off" with its type's controls hidden; the other two
    // types are chosen after this first pass.
    fx1TypeCombo->setSelectedItemIndex (0, juce::dontSendNotification);
    // Only lays out: restores nothing and stores nothing. FX 2 and FX 3 have no selection yet, so
    // their controls are disabled and FX 3 shows the modulation layout.
    refresh (0);
    // Selecting Off silently keeps the disabled state from the pass above, which is what Off
    // shows.
    fx3TypeCombo->setSelectedItemIndex (0, juce::dontSendNotification);
    fx2TypeCombo->setSelectedItemIndex (0, juce::dontSendNotification);

    // 1018 by 550 holds every frame, the widest ending near x 1008.5 and the lowest near y 541.5.
    setSize (1018, 550);

    // The FX 3 division list is left out; it gets its own colours further down.
    for (auto* list : { fx1TypeCombo, fx2TypeCombo, fx3TypeCombo, arpNoteOrderCombo, arpBankCombo, arpPatternCombo,
                        arpModeCombo, arpRootNoteCombo, wahTypeCombo, distTypeCombo })
        PageBuilder::setListColours (*list);

    // Arpeggiator and tempo.
    arpModeCombo->setSelectedId (1, juce::dontSendNotification);
    PageBuilder::setListColours (*arpRootNoteCombo);
    // 128 notes with ids 1..128, so id = note + 1; id 61 is note 60, whose name is "C  3" (60 / 12
    // - 2 = 3, pitch class 0).
    for (const auto& name : midiNoteNames)
        arpRootNoteCombo->addItem (TRANS (name.text), arpRootNoteCombo->getNumItems() + 1);
    arpRootNoteCombo->setSelectedId (61, juce::dontSendNotification);
    // Hidden here because updateArpModeControls does not run during construction; with "Standard"
    // selected it hides the root note as well.
    arpRootNoteCombo->setVisible (false);
    // These toggles draw through the page's toggleLookAndFeel member, which outlives them.
    for (auto* toggle : { arpEnableToggle, arpLatchToggle, arpSyncToggle, arpBipolarToggle, fx3TempoSyncToggle })
        toggle->setLookAndFeel (&toggleLookAndFeel);
    arpBankCombo->setSelectedId (1, juce::dontSendNotification);
    // Bank "A" is selected, and the pattern list is filled with pattern 1 selected.
    fillPatternList (0);
    // Set silently, so building the page posts no tempo.
    tempoSlider->setValue (120.0, juce::dontSendNotification);

    // The FX 3 division list keeps the look-and-feel's outline and arrow.
    PageBuilder::addItems (*fx3DivisionCombo, kTempoDivisionNames);
    fx3DivisionCombo->setColour (juce::ComboBox::backgroundColourId, palette::transparent);
    fx3DivisionCombo->setColour (juce::ComboBox::textColourId, palette::textGrey);
    fx3DivisionCombo->setColour (juce::ComboBox::focusedOutlineColourId, palette::brightOrange);
    // Hidden until TempoSync is switched on.
    fx3DivisionCombo->setVisible (false);

    // The value the speed knob, and for a delay type the Time R knob, gets when TempoSync is
    // switched off.
    syncOffValue = 64;
    // The division id selected when TempoSync is switched on; its index is 7.
    syncDivisionId = 8; // "1/4"
    // Every type starts from its default values.
    typeValueStore = makeTypeValueDefaults();

    // Audio routing and clock: Aux In->Engine off, the others on; clock running.
    for (int i = 0; i < 4; ++i)
    {
        routingToggles[(size_t) i]->setLookAndFeel (&toggleLookAndFeel);
        routingToggles[(size_t) i]->setToggleState (i != 0, juce::dontSendNotification);
    }
    clockToggle->setLookAndFeel (&toggleLookAndFeel);
    clockToggle->setToggleState (true, juce::dontSendNotification);
}

InsertEffect::~InsertEffect()
{
    // Released in the order of creation; toggleLookAndFeel, a member declared
    // before them, outlives every toggle that draws through it.
    for (auto& child : children)
        child.reset();
}

//==============================================================================
void InsertEffect::paint (juce::Graphics& g)
{
    // Each frame is a one-pixel rounded outline in its own colour, in the array's order.
    for (const auto& frame : frames)
    {
        g.setColour (frame.colour);
        g.drawRoundedRectangle (frame.area, frame.corner, 1.0f);
    }
}

void InsertEffect::resized()
{
    // Every control keeps the fixed place it was given when it was made,
    // whatever size the tab gives the page.
}

//==============================================================================
void InsertEffect::post (int code, int p1, int p2, int p3)
{
    // Without a main listener nothing is posted. The new message goes to postMessage, which takes
    // ownership of it.
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, p3));
}

void InsertEffect::sliderValueChanged (juce::Slider* slider)
{
    // The tempo is global parameter 11, not a patch parameter, and nothing is remembered for it.
    if (slider == tempoSlider)
    {
        post (MSG_GLOBAL_PARAM, 11, getTempo());
        return;
    }

    // A knob without a route posts nothing. storeSlot gives -1 for Memory::none or a type list
    // without selection, and remember ignores -1.
    for (const auto& route : knobRoutes)
    {
        if (route.knob == slider)
        {
            // All routed knobs move in whole steps, so the cast drops nothing.
            const int value = (int) slider->getValue();
            post (MSG_PATCH_PARAM, route.parameter, value);
            remember (storeSlot (route.memory, route.field), value);
            return;
        }
    }
}

void InsertEffect::comboBoxChanged (juce::ComboBox* list)
{
    // The division list posts to the same parameter as the speed knob: while synced, its item
    // index is the FX 3 time.
    const std::pair<juce::ComboBox*, int> lists[] = {
        { fx1TypeCombo, P_FX1_TYPE },           { fx2TypeCombo, P_FX2_TYPE },
        { fx3TypeCombo, P_FX3_TYPE },           { distTypeCombo, P_FX1_DIST_TYPE },
        { wahTypeCombo, P_FX1_WAH_TYPE },       { fx3DivisionCombo, P_FX3_SPEED_TIME_L },
        { arpBankCombo, P_ARP_BANK },           { arpPatternCombo, P_ARP_PATTERN },
        { arpModeCombo, P_ARP_MODE },           { arpNoteOrderCombo, P_ARP_NOTE_ORDER },
        { arpRootNoteCombo, P_ARP_ROOT_NOTE },
    };
    // Lists not in the table, such as a list added later without an entry, are ignored here.
    const auto found = std::find_if (std::begin (lists), std::end (lists),
                                     [list] (const auto& entry) { return entry.first == list; });
    if (found == std::end (lists))
        return;

    // A value that names no item leaves the list empty: nothing to send,
    // nothing to restore.
    const int id = list->getSelectedId();
    if (id <= 0)
        return;
    // The posted value is the item id minus 1; for example, "Hall 2" has id 3 and sends 2.
    post (MSG_PATCH_PARAM, found->second, id - 1);

    // Each type list restores only its own effect's values; a sub-type list restores its row, the
    // division is remembered as the FX 3 time, the bank refills the pattern list and the mode
    // switches the visible controls. The other lists only post.
    if (list == fx1TypeCombo)
        refresh (restoreFx1);
    else if (list == fx2TypeCombo)
        refresh (restoreFx2);
    else if (list == fx3TypeCombo)
        refresh (restoreFx3);
    else if (list == distTypeCombo)
        restoreDistortionValues();
    else if (list == wahTypeCombo)
        restoreWahValues();
    else if (list == fx3DivisionCombo)
        remember (storeSlot (Memory::fx3, typeValueLayout::fx3Time), id - 1);
    else if (list == arpBankCombo)
        fillPatternList (id - 1);
    else if (list == arpModeCombo)
        updateArpModeControls();
}

void InsertEffect::buttonClicked (juce::Button* button)
{
    // By the time the click arrives, a toggle already holds its new state.
    const bool on = button->getToggleState();

    if (button == arpEnableToggle)
        post (MSG_PATCH_PARAM, P_ARP_ENABLE, on ? 127 : 0);
    else if (button == arpLatchToggle)
        post (MSG_PATCH_PARAM, P_ARP_LATCH, on ? 127 : 0);
    else if (button == arpSyncToggle)
    {
        // Sync and BiPolar share one parameter: p2 is the toggle's state and p3 the bit value it
        // stands for, 2 for Sync and 1 for BiPolar.
        post (MSG_PATCH_PARAM, P_ARP_SYNC_BIPOLAR, on ? 1 : 0, 2);
        tempoSlider->setEnabled (! on); // a synced arpeggiator follows the clock, not the knob
    }
    else if (button == arpBipolarToggle)
        post (MSG_PATCH_PARAM, P_ARP_SYNC_BIPOLAR, on ? 1 : 0, 1);
    else if (button == fx3TempoSyncToggle)
        switchTempoSync();
    else if (button == clockToggle)
        sendClockRun();
    else if (std::find (routingToggles.begin(), routingToggles.end(), button) != routingToggles.end())
        sendRoutingBits();
}

void InsertEffect::handleMessage (const juce::Message& message)
{
    // Only MSG_FX_SYNC_FLAG is handled: it lays the three effects out again from the current
    // selections and sync state, restoring and storing nothing.
    if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
        if (m->code == MSG_FX_SYNC_FLAG)
            refresh (0);
}

//==============================================================================
namespace
{
/** Gives a knob a remembered value. Only a different value is set, and then
    with a notification that arrives later, so the knob's own handler posts
    it and remembers it again; an equal value posts nothing. */
void restoreKnob (juce::Slider& knob, int value)
{
    if (knob.getValue() != (double) value)
        LaterNotification::setValue (knob, value);
}
} // namespace

// Gives the store index of a field for the type selected now, or -1. For example, reverb Time with
// "Room 1" (index 3) is reverbRow (3) + 1 = 40; the FX 1 level with distortion sub-type "2:Fuzz"
// is distortionRow (2) = 11. A reverb or FX 3 type of Off still has a row, 30 or 57.
int InsertEffect::storeSlot (Memory memory, int field) const
{
    using namespace typeValueLayout;
    // The generic lambda takes the row function; a list without selection (index -1) or an index
    // past count gives -1.
    const auto rowOf = [] (const juce::ComboBox* list, int count, auto row) {
        const int index = list->getSelectedItemIndex();
        return juce::isPositiveAndBelow (index, count) ? row (index) : -1;
    };

    int row = -1;
    switch (memory)
    {
        case Memory::none:
            return -1;
        case Memory::fx1Level:
            switch (fx1TypeCombo->getSelectedItemIndex())
            {
                // These types have a single remembered slot, so the field is not added.
                case fx1Bandpass: return bandpassLevel;
                case fx1Compressor: return compressorLevel;
                case fx1LoFi: return lofiLevel;
                case fx1Distortion: row = rowOf (distTypeCombo, kDistortionTypeCount, distortionRow); break;
                case fx1WahWah: row = rowOf (wahTypeCombo, kWahTypeCount, wahRow); break;
                default: return -1; // "Off" remembers no level
            }
            break;
        case Memory::distortion: row = rowOf (distTypeCombo, kDistortionTypeCount, distortionRow); break;
        case Memory::wah: row = rowOf (wahTypeCombo, kWahTypeCount, wahRow); break;
        case Memory::reverb: row = rowOf (fx2TypeCombo, kReverbTypeCount, reverbRow); break;
        case Memory::fx3: row = rowOf (fx3TypeCombo, kFx3TypeCount, fx3Row); break;
    }
    // A row of -1 stays -1 whatever the field; otherwise the field is the offset into the row.
    return row < 0 ? -1 : row + field;
}

// A slot of -1 or beyond the store is ignored, and the value is clamped into a byte, e.g. 200
// becomes 127 and -5 becomes 0.
void InsertEffect::remember (int slot, int value)
{
    if (juce::isPositiveAndBelow (slot, typeValueLayout::size))
        typeValueStore[(size_t) slot] = (uint8_t) juce::jlimit (0, 127, value);
}

int InsertEffect::recall (int slot) const
{
    // An invalid slot reads as 0.
    return juce::isPositiveAndBelow (slot, typeValueLayout::size) ? (int) typeValueStore[(size_t) slot] : 0;
}

// steps is a bit set of restoreFx1, restoreFx2, restoreFx3 and storeAfterwards. Each effect is
// laid out before its own restore, and the store, when asked for, runs after all three.
void InsertEffect::refresh (int steps)
{
    updateInsertControls();
    if ((steps & restoreFx1) != 0)
        restoreInsertType();

    updateReverbControls();
    if ((steps & restoreFx2) != 0)
        restoreReverbType();

    updateFx3Controls();
    if ((steps & restoreFx3) != 0)
        restoreFx3Type();

    if ((steps & storeAfterwards) != 0)
        storeTypeValues();
}

void InsertEffect::restoreInsertType()
{
    // Off and a missing selection restore nothing.
    switch (fx1TypeCombo->getSelectedItemIndex())
    {
        case fx1Bandpass:
        case fx1Compressor:
        case fx1LoFi:
        {
            // These types have no other remembered knob; their level always
            // goes out, so the device has it even when the knob showed it.
            const int level = recall (storeSlot (Memory::fx1Level, 0));
            fx1LevelSlider->setValue (level, juce::dontSendNotification);
            post (MSG_PATCH_PARAM, P_FX1_LEVEL, level);
            break;
        }
        // Distortion and wah restore their whole row, level included, through restoreKnob.
        case fx1Distortion: restoreDistortionValues(); break;
        case fx1WahWah: restoreWahValues(); break;
        default: break;
    }
}

void InsertEffect::restoreDistortionValues()
{
    using namespace typeValueLayout;
    const int d = distTypeCombo->getSelectedItemIndex();
    // Without a sub-type selected there is no row to read.
    if (! juce::isPositiveAndBelow (d, kDistortionTypeCount))
        return;

    const int row = distortionRow (d);
    restoreKnob (*fx1LevelSlider, recall (row + distLevel));
    restoreKnob (*distDepthSlider, recall (row + distDepth));
    restoreKnob (*distHighCutoffSlider, recall (row + distHighCutoff));
    restoreKnob (*distPreGainSlider, recall (row + distPreGain));
    restoreKnob (*distPostGainSlider, recall (row + distPostGain));
}

void InsertEffect::restoreWahValues()
{
    using namespace typeValueLayout;
    const int w = wahTypeCombo->getSelectedItemIndex();
    if (! juce::isPositiveAndBelow (w, kWahTypeCount))
        return;

    const int row = wahRow (w);
    restoreKnob (*fx1LevelSlider, recall (row + wahLevel));
    restoreKnob (*wahFrequencySlider, recall (row + wahFrequency));
    restoreKnob (*wahResonanceSlider, recall (row + wahResonance));
    restoreKnob (*wahAttackSlider, recall (row + wahAttack));
    restoreKnob (*wahDecaySlider, recall (row + wahDecay));
    restoreKnob (*wahThresholdSlider, recall (row + wahThreshold));
}

void InsertEffect::restoreReverbType()
{
    using namespace typeValueLayout;
    const int r = fx2TypeCombo->getSelectedItemIndex();
    // Off (index 0) and a missing selection keep the knobs as they are; the FX 2 knobs are
    // disabled for them.
    if (r <= 0 || r >= kReverbTypeCount)
        return;

    const int row = reverbRow (r);
    restoreKnob (*fx2LevelSlider, recall (row + reverbLevel));
    restoreKnob (*fx2TimeSlider, recall (row + reverbTime));
    restoreKnob (*fx2PreDelaySlider, recall (row + reverbPreDelay));
}

void InsertEffect::restoreFx3Type()
{
    using namespace typeValueLayout;
    const int f = fx3Type();
    if (f <= 0 || f >= kFx3TypeCount)
        return;

    const int row = fx3Row (f);

    // A type remembered with the other TempoSync state switches the toggle
    // first; the switch writes the row, which is read only afterwards.
    const bool synced = recall (row + fx3TempoSync) != 0;
    if (synced != fx3TempoSyncToggle->getToggleState())
        fx3TempoSyncToggle->setToggleState (synced, juce::sendNotificationSync);

    restoreKnob (*fx3LevelSlider, recall (row + fx3Level));
    if (recall (row + fx3TempoSync) != 0)
    {
        // While synced the time slot holds a division index; one at or past the item count falls
        // back to the default division, index syncDivisionId - 1.
        int division = recall (row + fx3Time);
        if (division >= fx3DivisionCombo->getNumItems())
            division = syncDivisionId - 1;
        // Only a different division is set, with a later notification, so that the list's own
        // handler posts and remembers it.
        if (fx3DivisionCombo->getSelectedItemIndex() != division)
            LaterNotification::setSelectedId (*fx3DivisionCombo, fx3DivisionCombo->getItemId (division));
    }
    else
    {
        // Unsynced, the time slot holds the speed knob's value.
        restoreKnob (*fx3SpeedSlider, recall (row + fx3Time));
    }
    restoreKnob (*fx3FeedbackSlider, recall (row + fx3Feedback));
    restoreKnob (*fx3DepthSlider, recall (row + fx3Depth));
}

void InsertEffect::switchTempoSync()
{
    using namespace typeValueLayout;
    const bool on = fx3TempoSyncToggle->getToggleState();
    // Types 14..17 are delays, whose speed and depth knobs are "Time L" and "Time R".
    const bool delayType = fx3Type() >= kFirstFx3DelayType;

    // Remembered for the selected FX 3 type; without a selection the slot is -1 and nothing is
    // stored.
    remember (storeSlot (Memory::fx3, fx3TempoSync), on ? 1 : 0);

    if (on)
    {
        fx3DivisionCombo->setVisible (true);
        fx3SpeedSlider->setVisible (false);
        // Cleared first, so that the list always reports its "1/4".
        timeBeyondDivisions = 0;
        fx3DivisionCombo->setSelectedId (0, juce::dontSendNotification);
        // The later notification makes comboBoxChanged post the division and remember it.
        LaterNotification::setSelectedId (*fx3DivisionCombo, syncDivisionId);
        // Remembered at once as well: id 8 is index 7.
        remember (storeSlot (Memory::fx3, fx3Time), syncDivisionId - 1);
        fx3SpeedLabel->setText (TRANS ("Beat"), juce::dontSendNotification);
        // While synced, a delay type hides "Time R", since the division stands for the time.
        showAll ({ fx3DepthSlider, fx3DepthLabel }, ! delayType);
    }
    else
    {
        showAll ({ fx3DepthSlider, fx3DepthLabel }, true);
        fx3DivisionCombo->setVisible (false);
        fx3SpeedSlider->setVisible (true);
        // Moved away first, so that the knob always reports its value.
        fx3SpeedSlider->setValue (50, juce::dontSendNotification);
        LaterNotification::setValue (*fx3SpeedSlider, syncOffValue);
        remember (storeSlot (Memory::fx3, fx3Time), syncOffValue);
        // A delay type's "Time R" also goes back to syncOffValue, set the same way as the speed
        // knob.
        if (delayType)
        {
            fx3DepthSlider->setValue (50, juce::dontSendNotification);
            LaterNotification::setValue (*fx3DepthSlider, syncOffValue);
            remember (storeSlot (Memory::fx3, fx3Depth), syncOffValue);
        }
        fx3SpeedLabel->setText (delayType ? TRANS ("Time L") : TRANS ("Speed"), juce::dontSendNotification);
    }

    // The main component rebuilds parameter 36 from the switch; the time
    // goes out from its control's report above (p3 1), once.
    post (MSG_RATE_MODES, 0, 1, 1);
}

void InsertEffect::updateInsertControls()
{
    // -1 without a selection (a patch value that names no type): nothing of
    // FX 1 is shown and its level stays disabled, as for "Off".
    const int type = fx1TypeCombo->getSelectedItemIndex();

    // Each type's set is shown only for its own type, so at most one set is visible.
    showAll ({ bpMidFreqSlider, bpMidGainSlider, bpMidFreqLabel, bpMidGainLabel }, type == fx1Bandpass);
    showAll ({ bpMidQSlider, bpMidQLabel }, false);
    showAll ({ distTypeLabel, distTypeCombo, distDepthSlider, distPreGainSlider, distPostGainSlider,
                  distHighCutoffSlider, distDepthLabel, distPreGainLabel, distPostGainLabel, distHighCutoffLabel },
                type == fx1Distortion);
    showAll ({ compAttackSlider, compReleaseSlider, compThresholdSlider, compRatioSlider, compAttackLabel,
                  compReleaseLabel, compThresholdLabel, compRatioLabel },
                type == fx1Compressor);
    showAll ({ wahTypeLabel, wahTypeCombo, wahFrequencySlider, wahResonanceSlider, wahAttackSlider, wahDecaySlider,
                  wahThresholdSlider, wahFrequencyLabel, wahResonanceLabel, wahAttackLabel, wahDecayLabel,
                  wahThresholdLabel },
                type == fx1WahWah);
    showAll ({ lofiBitDepthSlider, lofiSampleRateSlider, lofiBitDepthLabel, lofiSampleRateLabel }, type == fx1LoFi);

    // The wah list lies where the distortion list does; it comes to the front.
    if (type == fx1WahWah)
        wahTypeCombo->toFront (true);

    // Enabled for every type past "Off"; a missing selection (-1) and "Off" disable it.
    enableAll ({ fx1LevelSlider, fx1LevelLabel }, type > fx1Off);
}

void InsertEffect::updateReverbControls()
{
    // The reverb knobs and captions are enabled only for a type past "Off".
    enableAll ({ fx2LevelSlider, fx2TimeSlider, fx2PreDelaySlider, fx2LevelLabel, fx2TimeLabel, fx2PreDelayLabel },
                fx2TypeCombo->getSelectedItemIndex() > 0);
}

int InsertEffect::fx3Type() const
{
    // -1 when the list shows no type.
    return fx3TypeCombo->getSelectedItemIndex();
}

void InsertEffect::updateFx3Controls()
{
    // For example, "Cross Delay" (type 15) with TempoSync on shows only the division list,
    // labelled "Beat"; with it off, "Time L" and "Time R" knobs.
    const int type = fx3Type();
    const bool sync = fx3TempoSyncToggle->getToggleState();

    // Every FX 3 control, the TempoSync toggle included, is disabled for "Off" or no selection.
    enableAll ({ fx3LevelSlider, fx3SpeedSlider, fx3FeedbackSlider, fx3DepthSlider, fx3LevelLabel, fx3SpeedLabel,
                  fx3FeedbackLabel, fx3DepthLabel, fx3DivisionCombo, fx3TempoSyncToggle, fx3TempoSyncLabel },
                type > 0);

    // Without a selection the modulation layout stands.
    if (type < kFirstFx3DelayType)
    {
        showAll ({ fx3DepthSlider, fx3DepthLabel }, true);
        fx3DivisionCombo->setVisible (sync);
        fx3SpeedSlider->setVisible (! sync);
        fx3SpeedLabel->setText (sync ? TRANS ("Beat") : TRANS ("Speed"), juce::dontSendNotification);
        fx3DepthLabel->setText (TRANS ("Depth"), juce::dontSendNotification);
    }
    else
    {
        fx3SpeedLabel->setText (sync ? TRANS ("Beat") : TRANS ("Time L"), juce::dontSendNotification);
        fx3DivisionCombo->setVisible (sync);
        // Unsynced, a delay type shows both time knobs; synced, neither.
        showAll ({ fx3SpeedSlider, fx3DepthSlider, fx3DepthLabel }, ! sync);
        fx3DepthLabel->setText (TRANS ("Time R"), juce::dontSendNotification);
    }
}

void InsertEffect::updateArpModeControls()
{
    // A mode the list does not name (it shows none) shows neither mode's own
    // controls; the octave range belongs to every mode.
    const int mode = arpModeCombo->getSelectedId() - 1;
    showAll ({ arpRootNoteCombo, arpRootNoteLabel }, mode == modePhrase);
    showAll ({ arpNoteOrderCombo, arpNoteOrderLabel, arpBipolarToggle }, mode == modeStandard);
    showAll ({ arpOctaveSlider, arpOctaveLabel }, true);
}

void InsertEffect::storeTypeValues()
{
    using namespace typeValueLayout;
    // The speed knob is skipped because it shares the time slot, which is written from
    // getDelayTime below.
    for (const auto& route : knobRoutes)
        if (route.memory != Memory::none && route.knob != fx3SpeedSlider)
            remember (storeSlot (route.memory, route.field), (int) route.knob->getValue());

    // The FX 3 time is the division while synced, else the speed knob.
    remember (storeSlot (Memory::fx3, fx3TempoSync), fx3TempoSyncToggle->getToggleState() ? 1 : 0);
    remember (storeSlot (Memory::fx3, fx3Time), getDelayTime());
}

void InsertEffect::fillPatternList (int)
{
    // Both banks hold patterns 1 to 128.
    arpPatternCombo->clear (juce::dontSendNotification);
    // The item id is the pattern number, so the posted value is the pattern minus 1.
    for (int pattern = 1; pattern <= 128; ++pattern)
        arpPatternCombo->addItem (juce::String (pattern), pattern);
    // Each refill selects pattern 1 silently, so the new selection is not posted.
    arpPatternCombo->setSelectedId (1, juce::dontSendNotification);
}

//==============================================================================
juce::ComboBox& InsertEffect::getFx3DivisionList() noexcept
{
    return *fx3DivisionCombo;
}

int InsertEffect::getTempoSyncBit() const
{
    // The flag is bit 6 (value 64) of the value exchanged with this page.
    return fx3TempoSyncToggle->getToggleState() ? 64 : 0;
}

void InsertEffect::setTempoSyncBit (int value)
{
    // Only bit 6 counts; for example, 70 (64 + 6) turns TempoSync on.
    const bool on = (value & 64) != 0;
    // Set silently, so switchTempoSync with its layout changes and messages does not run.
    fx3TempoSyncToggle->setToggleState (on, juce::dontSendNotification);

    const int type = fx3Type();
    // Written straight into the selected type's row; without a selection nothing is stored.
    if (juce::isPositiveAndBelow (type, kFx3TypeCount))
        typeValueStore[(size_t) (typeValueLayout::fx3Row (type) + typeValueLayout::fx3TempoSync)] = on ? 1 : 0;
}

void InsertEffect::setDelayTime (int value)
{
    if (fx3TempoSyncToggle->getToggleState())
    {
        // A time that names no division shows none and stays as it is.
        const bool named = juce::isPositiveAndBelow (value, fx3DivisionCombo->getNumItems());
        timeBeyondDivisions = named ? 0 : value;
        fx3DivisionCombo->setSelectedItemIndex (named ? value : -1, juce::dontSendNotification);
    }
    else
    {
        // Unsynced, the value goes to the speed knob through showValue.
        fx3SpeedSlider->showValue (value);
    }
}

int InsertEffect::getDelayTime() const
{
    if (fx3TempoSyncToggle->getToggleState())
    {
        const int index = fx3DivisionCombo->getSelectedItemIndex();
        // A time kept from setDelayTime comes back unchanged when no division is shown.
        return index >= 0 ? index : timeBeyondDivisions;
    }
    // Unsynced, the speed knob's shown value is the time.
    return (int) fx3SpeedSlider->getShownValue();
}

//==============================================================================
int InsertEffect::getRoutingBits() const
{
    int bits = 0;
    for (size_t i = 0; i < routingToggles.size(); ++i)
        if (routingToggles[i]->getToggleState())
            bits |= routingBitValues[i];
    return bits;
}

void InsertEffect::setRoutingBits (int value)
{
    for (size_t i = 0; i < routingToggles.size(); ++i)
        routingToggles[i]->setToggleState ((value & routingBitValues[i]) != 0, juce::dontSendNotification);
}

void InsertEffect::sendRoutingBits()
{
    // Routing is global parameter 24.
    post (MSG_GLOBAL_PARAM, 24, getRoutingBits());
}

bool InsertEffect::isClockRunning() const
{
    return clockToggle->getToggleState();
}

void InsertEffect::setClockRunning (bool running)
{
    clockToggle->setToggleState (running, juce::dontSendNotification);
}

void InsertEffect::sendClockRun()
{
    // Clock run goes out with p1 20 and p2 2 while running, 0 when stopped.
    post (MSG_CLOCK_RUN, 20, isClockRunning() ? 2 : 0);
}

juce::Slider& InsertEffect::getTempoSlider() noexcept
{
    return *tempoSlider;
}

void InsertEffect::setTempo (int bpm, juce::NotificationType notification)
{
    // With a sending notification, sliderValueChanged posts the new tempo.
    tempoSlider->setValue (bpm, notification);
}

int InsertEffect::getTempo() const
{
    return (int) tempoSlider->getValue();
}

//==============================================================================
void InsertEffect::registerControls (ControlBindingRegistry& registry)
{
    // Each parameter appears once here; the registry keeps the first knob registered for a number,
    // so a knob registered earlier by another page would stay.
    const std::pair<int, juce::Slider*> knobs[] = {
        { P_EQ_LOW_FREQ, eqLowFreqSlider },
        { P_EQ_LOW_GAIN, eqLowGainSlider },
        { P_EQ_HIGH_FREQ, eqHighFreqSlider },
        { P_EQ_HIGH_GAIN, eqHighGainSlider },
        { P_FX1_WAH_FREQUENCY, wahFrequencySlider },
        { P_FX1_WAH_RESONANCE, wahResonanceSlider },
        { P_FX1_WAH_ATTACK, wahAttackSlider },
        { P_FX1_WAH_DECAY, wahDecaySlider },
        { P_FX1_WAH_THRESHOLD, wahThresholdSlider },
        { P_FX1_COMP_ATTACK, compAttackSlider },
        { P_FX1_COMP_RELEASE, compReleaseSlider },
        { P_FX1_COMP_THRESHOLD, compThresholdSlider },
        { P_FX1_COMP_RATIO, compRatioSlider },
        { P_FX1_DIST_DEPTH, distDepthSlider },
        { P_FX1_DIST_PRE_GAIN, distPreGainSlider },
        { P_FX1_DIST_POST_GAIN, distPostGainSlider },
        { P_FX1_DIST_HIGH_CUTOFF, distHighCutoffSlider },
        { P_FX1_BP_MID_FREQ, bpMidFreqSlider },
        { P_FX1_BP_MID_GAIN, bpMidGainSlider },
        { P_FX1_BP_MID_Q, bpMidQSlider },
        { P_FX1_LOFI_BIT_DEPTH, lofiBitDepthSlider },
        { P_FX1_LOFI_SAMPLE_RATE, lofiSampleRateSlider },
        { P_FX2_LEVEL, fx2LevelSlider },
        { P_FX2_PRE_DELAY, fx2PreDelaySlider },
        { P_FX2_TIME, fx2TimeSlider },
        { P_FX3_DEPTH_TIME_R, fx3DepthSlider },
        { P_FX3_LEVEL, fx3LevelSlider },
        { P_FX3_SPEED_TIME_L, fx3SpeedSlider },
        { P_FX3_FEEDBACK, fx3FeedbackSlider },
        { P_PATCH_VOLUME, patchVolumeSlider },
        { P_FX1_LEVEL, fx1LevelSlider },
        { P_ARP_OCTAVE, arpOctaveSlider },
    };
    for (const auto& [parameter, knob] : knobs)
        registry.registerSlider (parameter, knob);

    // The division list and the TempoSync, routing and clock toggles are not registered;
    // setDelayTime, setTempoSyncBit, setRoutingBits and setClockRunning set them.
    const std::pair<int, juce::ComboBox*> lists[] = {
        { P_FX1_TYPE, fx1TypeCombo },          { P_FX1_WAH_TYPE, wahTypeCombo },
        { P_FX1_DIST_TYPE, distTypeCombo },    { P_FX2_TYPE, fx2TypeCombo },
        { P_FX3_TYPE, fx3TypeCombo },          { P_ARP_BANK, arpBankCombo },
        { P_ARP_PATTERN, arpPatternCombo },    { P_ARP_MODE, arpModeCombo },
        { P_ARP_NOTE_ORDER, arpNoteOrderCombo }, { P_ARP_ROOT_NOTE, arpRootNoteCombo },
    };
    for (const auto& [parameter, list] : lists)
        registry.registerCombo (parameter, list);

    // Bit 0 of a parameter that is not a bit field shows the whole value.
    registry.registerToggle (P_ARP_ENABLE, 0, arpEnableToggle);
    registry.registerToggle (P_ARP_SYNC_BIPOLAR, 0, arpBipolarToggle); // bit value 1
    registry.registerToggle (P_ARP_SYNC_BIPOLAR, 1, arpSyncToggle);    // bit value 2
    registry.registerToggle (P_ARP_LATCH, 0, arpLatchToggle);
}
