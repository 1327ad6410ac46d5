/*
 * Checks the InsertEffect page on its own, with a RecordingListener in place of the rest of the
 * editor. The AuxPage fixture builds the page, keeps its children in creation order and reaches
 * them by their 1-based numbers from the pageChildren table. That table is compared child by child
 * with what the constructor produced. Later tests drive controls silently and then call an update
 * method to check visibility and enabling, or drive them with notification to check what is
 * posted. Posts are gathered by take(), which drains the message queue first, so each action whose
 * posts are wanted alone needs its own take(). Further tests cover the per-type value store, what
 * registerControls binds, and the order in which children are destroyed.
 */
#include "pages/effects/InsertEffect.h"

#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "pages/PageTestSupport.h"
#include "pages/common/ControlBindingRegistry.h"
#include "support/MessagePump.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <typeinfo>

namespace
{
using tolvek::test::drainMessages;
using tolvek::test::expectLabelStyle;
using tolvek::test::LabelStyle;
// The styles the pages share.
using tolvek::test::c15;
using tolvek::test::darkTitle;
using tolvek::test::l15;
using tolvek::test::orangeTitle;
using tolvek::test::RecordingListener;
using Posted = RecordingListener::Posted;

// The four child classes the table names. isKind compares exact dynamic types, so a further
// subclass of one of them does not count as that kind. The enumerator values index kindName's
// array, so adding or reordering one needs that array changed with it.
enum Kind
{
    Label,  // juce::Label
    Knob,   // CSliderSpecial
    List,   // CustomComboBox
    Toggle  // juce::ToggleButton
};

// Label styles beyond the shared ones: 14 pt centred, 15 pt centred right and 15 pt centred top,
// all unbold and grey.
const LabelStyle c14 { 14.0f, false, juce::Justification::centred, 0xff585858 };
const LabelStyle r15 { 15.0f, false, juce::Justification::centredRight, 0xff585858 };
const LabelStyle t15 { 15.0f, false, juce::Justification::centredTop, 0xff585858 };
// Placeholder for rows that are not labels; a style is checked only in the label branch, so this
// one is never compared.
const LabelStyle none {};

/** One child of the page, in the order of creation. `text` is a label's or
    toggle's text, or a list's items joined by '|' ("<128>" for the two
    128-item lists, checked on their own). */
struct ChildRow
{
    Kind kind;
    int x, y, w, h;
    // Compared as a label's or toggle's text, or through itemsOf for a list; empty for knobs,
    // whose text is never read.
    const char* text;
    bool visible, enabled;
    // A reference, so each row must name one of the namespace-scope styles above, which live as
    // long as the table does.
    const LabelStyle& style;
    // Checked against getMinimum and getMaximum and against clampMin and clampMax alike; for
    // example tempo gives 40 and 240, and lofiBitDepth gives 0 and 12.
    int minimum, maximum; // knobs only
};

// Readable names for the table's two flags: visible takes shown or hidden and enabled takes on or
// off, though both pairs are plain true and false.
constexpr bool shown = true, hidden = false, on = true, off = false;

// clang-format off
const ChildRow pageChildren[InsertEffect::numChildren] = {
    /*   1 distTypeLabel       */ { Label, 20, 73, 108, 20, "DistortionType", hidden, on, l15, 0, 0 },
    /*   2 wahTypeLabel        */ { Label, 20, 73, 96, 20, "WahWahType", hidden, on, l15, 0, 0 },
    /*   3 distDepthSlider     */ { Knob, 236, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*   4 distHighCutoffLabel */ { Label, 390, 88, 76, 24, "HighCutoff", hidden, on, c15, 0, 0 },
    /*   5 wahDecayLabel       */ { Label, 394, 88, 60, 24, "Decay", hidden, on, c15, 0, 0 },
    /*   6 compThresholdLabel  */ { Label, 338, 88, 60, 24, "Threshold", hidden, on, c15, 0, 0 },
    /*   7 distPostGainLabel   */ { Label, 336, 88, 60, 24, "PostGain", hidden, on, c15, 0, 0 },
    /*   8 bpMidQLabel         */ { Label, 338, 88, 60, 24, "MidQ", hidden, on, c14, 0, 0 },
    /*   9 compReleaseLabel    */ { Label, 281, 88, 60, 24, "Release", hidden, on, c15, 0, 0 },
    /*  10 distPreGainLabel    */ { Label, 281, 88, 60, 24, "PreGain", hidden, on, c14, 0, 0 },
    /*  11 bpMidGainLabel      */ { Label, 282, 88, 60, 24, "MidGain", hidden, on, c15, 0, 0 },
    /*  12 wahAttackLabel      */ { Label, 330, 88, 76, 24, "Attack", hidden, on, c15, 0, 0 },
    /*  13 lofiSampleRateLabel */ { Label, 268, 88, 92, 24, "Sample Rate", hidden, on, c14, 0, 0 },
    /*  14 distDepthLabel      */ { Label, 226, 88, 60, 24, "Depth", hidden, on, c15, 0, 0 },
    /*  15 lofiBitDepthLabel   */ { Label, 227, 88, 60, 24, "BitDepth", hidden, on, l15, 0, 0 },
    /*  16 bpMidFreqLabel      */ { Label, 226, 88, 60, 24, "MidFreq", hidden, on, c15, 0, 0 },
    /*  17 wahFrequencyLabel   */ { Label, 228, 88, 55, 24, "Frequency", hidden, on, c15, 0, 0 },
    /*  18 wahResonanceLabel   */ { Label, 283, 88, 60, 24, "Resonance", hidden, on, c14, 0, 0 },
    /*  19 compRatioLabel      */ { Label, 395, 88, 60, 24, "Ratio", hidden, on, c15, 0, 0 },
    /*  20 distPreGainSlider   */ { Knob, 292, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  21 compRatioSlider     */ { Knob, 404, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  22 compThresholdSlider */ { Knob, 348, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  23 distHighCutoffSlider*/ { Knob, 404, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  24 lofiSampleRateSlider*/ { Knob, 292, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  25 bpMidQSlider        */ { Knob, 348, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  26 wahThresholdSlider  */ { Knob, 460, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  27 distPostGainSlider  */ { Knob, 348, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  28 bpMidGainSlider     */ { Knob, 292, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  29 wahDecaySlider      */ { Knob, 404, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  30 lofiBitDepthSlider  */ { Knob, 236, 24, 40, 64, "", hidden, on, none, 0, 12 },
    /*  31 compAttackSlider    */ { Knob, 236, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  32 bpMidFreqSlider     */ { Knob, 236, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  33 compAttackLabel     */ { Label, 226, 88, 60, 24, "Attack", hidden, on, c15, 0, 0 },
    /*  34 wahThresholdLabel   */ { Label, 450, 88, 60, 24, "threshold", hidden, on, c15, 0, 0 },
    /*  35 wahFrequencySlider  */ { Knob, 236, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  36 wahResonanceSlider  */ { Knob, 292, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  37 wahAttackSlider     */ { Knob, 348, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  38 compReleaseSlider   */ { Knob, 292, 24, 40, 64, "", hidden, on, none, 0, 127 },
    /*  39 fx2LevelSlider      */ { Knob, 170, 160, 40, 64, "", shown, off, none, 0, 127 },
    /*  40 fx2PreDelaySlider   */ { Knob, 290, 160, 40, 64, "", shown, off, none, 0, 127 },
    /*  41 fx2TimeSlider       */ { Knob, 234, 160, 40, 64, "", shown, off, none, 0, 127 },
    /*  42 fx2LevelLabel       */ { Label, 146, 228, 90, 16, "Post level", shown, off, t15, 0, 0 },
    /*  43 fx2PreDelayLabel    */ { Label, 278, 228, 64, 16, "PreDelay", shown, off, t15, 0, 0 },
    /*  44 fx2TimeLabel        */ { Label, 226, 228, 56, 16, "Time", shown, off, t15, 0, 0 },
    /*  45 fx3LevelSlider      */ { Knob, 698, 160, 40, 64, "", shown, off, none, 0, 127 },
    /*  46 fx3LevelLabel       */ { Label, 674, 228, 90, 16, "Post level", shown, off, t15, 0, 0 },
    /*  47 patchVolumeSlider   */ { Knob, 170, 290, 40, 64, "", shown, on, none, 0, 127 },
    /*  48 arpBankLabel        */ { Label, 28, 496, 60, 20, "Bank", shown, on, c15, 0, 0 },
    /*  49 arpModeLabel        */ { Label, 472, 496, 92, 20, "Mode", shown, on, c15, 0, 0 },
    /*  50 arpNoteOrderLabel   */ { Label, 703, 496, 88, 20, "Note Order", shown, on, c15, 0, 0 },
    /*  51 arpRootNoteLabel    */ { Label, 590, 496, 88, 20, "Root Note", shown, on, c15, 0, 0 },
    /*  52 fx1TypeCombo        */ { List, 20, 38, 120, 20, "Off|EQ bandpass|Distortion|Compressor|WahWah|LoFi", shown, on, none, 0, 0 },
    /*  53 fx2TypeCombo        */ { List, 20, 174, 120, 20, "Off|Hall 1|Hall 2|Room 1|Room 2|Room 3|Stage 1|Stage 2|Plate", shown, on, none, 0, 0 },
    /*  54 fx2TitleLabel       */ { Label, 16, 144, 60, 30, "FX 2", shown, on, orangeTitle, 0, 0 },
    /*  55 fx3TypeCombo        */ { List, 548, 174, 120, 20, "Off|Chorus 1|Chorus 2|Chorus 3|Chorus 4|Chours feedback|Chorus Flanger|"
                                                           "Short delay|Short delay feedback|Chorus Flanger 2|Chorus Flanger 3|"
                                                           "Chorus Celeste 1|Chorus Celeste 2|Chorus Celeste 3|Delay Echo|"
                                                           "Cross Delay|Delay Left Center Right|Delay Left Right", shown, on, none, 0, 0 },
    /*  56 fx3TitleLabel       */ { Label, 544, 144, 72, 30, "FX 3", shown, on, orangeTitle, 0, 0 },
    /*  57 fx3SpeedSlider      */ { Knob, 762, 160, 40, 64, "", shown, off, none, 0, 127 },
    /*  58 fx3SpeedLabel       */ { Label, 755, 228, 56, 16, "Speed", shown, off, t15, 0, 0 },
    /*  59 eqLowFreqSlider     */ { Knob, 548, 24, 40, 64, "", shown, on, none, 0, 127 },
    /*  60 eqLowGainSlider     */ { Knob, 604, 24, 40, 64, "", shown, on, none, 0, 127 },
    /*  61 eqLowFreqLabel      */ { Label, 536, 92, 64, 16, "LowFreq", shown, on, c15, 0, 0 },
    /*  62 eqLowGainLabel      */ { Label, 592, 92, 64, 16, "LowGain", shown, on, c15, 0, 0 },
    /*  63 eqHighFreqSlider    */ { Knob, 660, 24, 40, 64, "", shown, on, none, 0, 127 },
    /*  64 eqHighGainSlider    */ { Knob, 716, 24, 40, 64, "", shown, on, none, 0, 127 },
    /*  65 eqHighFreqLabel     */ { Label, 648, 92, 64, 16, "HighFreq", shown, on, c15, 0, 0 },
    /*  66 eqHighGainLabel     */ { Label, 704, 92, 64, 16, "HighGain", shown, on, c15, 0, 0 },
    /*  67 fx3FeedbackSlider   */ { Knob, 818, 160, 40, 64, "", shown, off, none, 0, 127 },
    /*  68 fx3FeedbackLabel    */ { Label, 796, 228, 86, 16, "Feedback", shown, off, t15, 0, 0 },
    /*  69 fx1LevelSlider      */ { Knob, 170, 24, 40, 64, "", shown, off, none, 0, 127 },
    /*  70 fx1LevelLabel       */ { Label, 144, 88, 90, 24, "Post level", shown, off, c15, 0, 0 },
    /*  71 fx3DepthSlider      */ { Knob, 874, 160, 40, 64, "", shown, off, none, 0, 127 },
    /*  72 fx3DepthLabel       */ { Label, 866, 228, 56, 16, "Depth", shown, off, t15, 0, 0 },
    /*  73 fx1TitleLabel       */ { Label, 16, 8, 100, 30, "FX 1", shown, on, orangeTitle, 0, 0 },
    /*  74 eqTitleLabel        */ { Label, 544, 8, 48, 30, "EQ", shown, on, orangeTitle, 0, 0 },
    /*  75 tempoSlider         */ { Knob, 946, 428, 40, 64, "", shown, on, none, 40, 240 },
    /*  76 tempoLabel          */ { Label, 937, 496, 59, 20, "Tempo", shown, on, c15, 0, 0 },
    /*  77 arpNoteOrderCombo   */ { List, 699, 472, 96, 20, "Up|Down|Up Down 1|Up Down 2|Down Up 1|Down Up 2|Chord|Played|Random", shown, on, none, 0, 0 },
    /*  78 arpTitleLabel       */ { Label, 16, 412, 136, 30, "ARPEGGIATOR", shown, on, darkTitle, 0, 0 },
    /*  79 arpOctaveSlider     */ { Knob, 819, 428, 40, 64, "", shown, on, none, 0, 3 },
    /*  80 arpOctaveLabel      */ { Label, 810, 496, 59, 20, "Octave", shown, on, c15, 0, 0 },
    /*  81 arpBankCombo        */ { List, 24, 472, 68, 20, "A|B", shown, on, none, 0, 0 },
    /*  82 arpPatternLabel     */ { Label, 124, 496, 60, 20, "Pattern", shown, on, r15, 0, 0 },
    /*  83 arpPatternCombo     */ { List, 108, 472, 110, 20, "<128>", shown, on, none, 0, 0 },
    /*  84 arpEnableToggle     */ { Toggle, 238, 466, 40, 52, "Enable", shown, on, none, 0, 0 },
    /*  85 arpLatchToggle      */ { Toggle, 294, 466, 40, 52, "Latch", shown, on, none, 0, 0 },
    /*  86 arpSyncToggle       */ { Toggle, 350, 466, 40, 52, "Sync", shown, on, none, 0, 0 },
    /*  87 arpModeCombo        */ { List, 470, 472, 96, 20, "Standard|Phrase", shown, on, none, 0, 0 },
    /*  88 arpRootNoteCombo    */ { List, 584, 472, 96, 20, "<128>", hidden, on, none, 0, 0 },
    /*  89 arpBipolarToggle    */ { Toggle, 406, 466, 40, 52, "BiPolar", shown, on, none, 0, 0 },
    /*  90 fx3TempoSyncToggle  */ { Toggle, 594, 194, 40, 52, "", shown, off, none, 0, 0 },
    /*  91 fx3TempoSyncLabel   */ { Label, 569, 228, 90, 16, "TempoSync", shown, off, t15, 0, 0 },
    /*  92 fx3DivisionCombo    */ { List, 759, 208, 48, 20, "1/32|1/24|1/16|1/12|3/16|1/8|1/6|1/4|1/3|3/8|1/2|3/4|1/1|3/2|2/1|3/1|4/1", hidden, off, none, 0, 0 },
    /*  93 wahTypeCombo        */ { List, 20, 92, 120, 20, "0:LP|1:BP", hidden, on, none, 0, 0 },
    /*  94 distTypeCombo       */ { List, 20, 92, 120, 20, "0:Overdrive|1:Distortion|2:Fuzz", hidden, on, none, 0, 0 },
    /*  95 patchVolumeLabel    */ { Label, 146, 358, 90, 16, "Patch volume", shown, on, t15, 0, 0 },
    /*  96 routingToggles[0]   */ { Toggle, 575, 320, 40, 52, "", shown, on, none, 0, 0 },
    /*  97 routingToggles[1]   */ { Toggle, 687, 320, 40, 52, "", shown, on, none, 0, 0 },
    /*  98 routingToggles[2]   */ { Toggle, 799, 320, 40, 52, "", shown, on, none, 0, 0 },
    /*  99 routingToggles[3]   */ { Toggle, 911, 320, 40, 52, "", shown, on, none, 0, 0 },
    /* 100 routingLabels[0]    */ { Label, 547, 354, 110, 20, "Aux In->Engine", shown, on, c15, 0, 0 },
    /* 101 routingLabels[1]    */ { Label, 659, 354, 110, 20, "Aux In->Output", shown, on, c15, 0, 0 },
    /* 102 routingLabels[2]    */ { Label, 771, 354, 110, 20, "Aux In->Computer", shown, on, c15, 0, 0 },
    /* 103 routingLabels[3]    */ { Label, 883, 354, 110, 20, "Computer->Output", shown, on, c15, 0, 0 },
    /* 104 routingTitleLabel   */ { Label, 544, 280, 156, 30, "AUDIO  ROUTING", shown, on, orangeTitle, 0, 0 },
    /* 105 clockToggle         */ { Toggle, 883, 466, 40, 52, "", shown, on, none, 0, 0 },
    /* 106 clockLabel          */ { Label, 859, 500, 88, 30, "Clock \nSTART/STOP", shown, on, c15, 0, 0 },
};
// clang-format on

// Children by their number (1-based, as in the table above).
namespace child
{
// Each value is a row number in pageChildren. So child::fx3TempoSync = 90 is the 90th child
// created and is reached through created[89]. Reordering the table needs these numbers changed
// too.
constexpr int distDepth = 3, bpMidQLabel = 8, distPreGain = 20, bpMidQ = 25,
              wahThreshold = 26, distPostGain = 27, lofiBitDepth = 30, bpMidFreq = 32, wahFrequency = 35,
              compRelease = 38, fx2Level = 39, fx2PreDelay = 40, fx2Time = 41, fx3Level = 45, patchVolume = 47,
              arpNoteOrderLabel = 50, arpRootNoteLabel = 51, fx1Type = 52, fx2Type = 53, fx3Type = 55, fx3Speed = 57,
              fx3SpeedLabel = 58, eqLowFreq = 59, fx3Feedback = 67, fx1Level = 69, fx1LevelLabel = 70, fx3Depth = 71,
              fx3DepthLabel = 72, tempo = 75, arpNoteOrder = 77, arpOctave = 79, arpOctaveLabel = 80, arpBank = 81,
              arpPattern = 83, arpEnable = 84, arpLatch = 85, arpSync = 86, arpMode = 87, arpRootNote = 88,
              arpBipolar = 89, fx3TempoSync = 90, fx3TempoSyncLabel = 91, fx3Division = 92, wahType = 93,
              distType = 94, routing0 = 96, clock = 105;
} // namespace child

// Used only in trace text; names[kind] relies on Kind's enumerators being 0 to 3 in this order.
const char* kindName (Kind kind)
{
    static const char* const names[] = { "Label", "CSliderSpecial", "CustomComboBox", "ToggleButton" };
    return names[kind];
}

// typeid on a reference to a polymorphic object gives its dynamic class, so a CustomComboBox
// passes as List while a class derived from it would not.
bool isKind (juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Label:  return typeid (c) == typeid (juce::Label);
        case Knob:   return typeid (c) == typeid (CSliderSpecial);
        case List:   return typeid (c) == typeid (CustomComboBox);
        case Toggle: return typeid (c) == typeid (juce::ToggleButton);
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

// Joins the item texts with '|' so they compare with a row's text in one check; a list with no
// items yields the empty string.
juce::String itemsOf (const juce::ComboBox& list)
{
    juce::StringArray items;
    for (int i = 0; i < list.getNumItems(); ++i)
        items.add (list.getItemText (i));
    return items.joinIntoString ("|");
}

/** The page alone, posting to a recorder. Children are reached by their
    number in the order of creation, taken before any of them moves in the
    stacking order. */
class AuxPage : public testing::Test
{
protected:
    // Members are built before this body runs, so the page already exists here. created keeps the
    // children in creation order even after an update brings one forward in the stacking order,
    // which getChildComponent would then report differently.
    AuxPage()
    {
        drainMessages(); // nothing left over from another test
        for (int i = 0; i < page.getNumChildComponents(); ++i)
            created.push_back (page.getChildComponent (i));
    }

    // The body runs before the members are destroyed, so queued messages are delivered while the
    // page and the listener still exist.
    ~AuxPage() override { drainMessages(); }

    // Looks a child up by its 1-based number and casts it to T. On a bad number or kind it records
    // a failure and throws, so the test stops there instead of reaching a null reference. Google
    // Test reports an exception thrown from a test body as a failure of that test.
    template <typename T>
    T& child (int number)
    {
        // A number of 0, or one above the number of children, gives a null pointer, as does a
        // child of another class.
        auto* c = juce::isPositiveAndBelow (number - 1, (int) created.size())
                      ? dynamic_cast<T*> (created[(size_t) number - 1]) : nullptr;
        if (c == nullptr)
        {
            ADD_FAILURE() << "child " << number << " is not of the expected kind";
            throw std::runtime_error ("wrong child");
        }
        return *c;
    }

    // These cast to the JUCE base classes, so a knob found here may be a CSliderSpecial or any
    // other slider, unlike the exact check in isKind.
    juce::Slider& knob (int number) { return child<juce::Slider> (number); }
    juce::ComboBox& list (int number) { return child<juce::ComboBox> (number); }
    juce::Button& toggle (int number) { return child<juce::Button> (number); }
    juce::Label& label (int number) { return child<juce::Label> (number); }

    // Drains first so posts made asynchronously reach the listener, then hands back everything
    // posted since the previous call. The clear() puts the moved-from vector into a known empty
    // state, since a move leaves it valid but unspecified.
    std::vector<Posted> take()
    {
        drainMessages();
        auto posted = std::move (listener.posted);
        listener.posted.clear();
        return posted;
    }

    /** The numbers of the children in `numbers` that are visible. */
    std::set<int> visibleAmong (std::initializer_list<int> numbers)
    {
        // Indexes created directly with n - 1, so every number passed must lie between 1 and the
        // number of children.
        std::set<int> visible;
        for (int n : numbers)
            if (created[(size_t) n - 1]->isVisible())
                visible.insert (n);
        return visible;
    }

    // Declared before the page so the pointer the page is given is valid while the page is built,
    // and destroyed after the page, since members go in reverse order.
    RecordingListener listener;
    InsertEffect page { &listener };
    // Declared after the page and filled in the constructor body.
    std::vector<juce::Component*> created;
};

//==============================================================================
TEST_F (AuxPage, ChildrenAreCreatedInTheirOrderWithTheirKindsBoundsTextsAndStates)
{
    // ASSERT so the loop below never asks for a child index the page does not have.
    ASSERT_EQ (page.getNumChildComponents(), InsertEffect::numChildren);
    // The page sets its own size: 1018 by 550 at the origin.
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 1018, 550));

    for (int i = 0; i < InsertEffect::numChildren; ++i)
    {
        const auto& row = pageChildren[i];
        // Stacking order still equals creation order here, since nothing has been brought forward
        // yet.
        auto& c = *page.getChildComponent (i);
        SCOPED_TRACE (juce::String ("child ") + juce::String (i + 1) + " " + kindName (row.kind) + " " + row.text);

        EXPECT_TRUE (isKind (c, row.kind)) << "is a " << typeid (c).name();
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (row.x, row.y, row.w, row.h));
        EXPECT_EQ (c.isVisible(), row.visible);
        EXPECT_EQ (c.isEnabled(), row.enabled);

        if (auto* l = dynamic_cast<juce::Label*> (&c))
        {
            EXPECT_EQ (l->getName(), "new label");
            EXPECT_EQ (l->getText(), row.text);
            expectLabelStyle (*l, row.style);
            EXPECT_EQ (l->findColour (juce::TextEditor::textColourId), juce::Colours::black);
            EXPECT_FALSE (l->isEditable());
        }
        if (auto* t = dynamic_cast<juce::ToggleButton*> (&c))
        {
            EXPECT_EQ (t->getName(), "new toggle button");
            EXPECT_EQ (t->getButtonText(), row.text);
            // Only children numbered below routing0 must start off: the arpeggiator switches (84
            // to 89) and the TempoSync switch (90). The routing and clock toggles may start on.
            EXPECT_FALSE (t->getToggleState() && i + 1 < child::routing0) << "arpeggiator and TempoSync switches start off";
            EXPECT_NE (dynamic_cast<juce::userLookAndFeel_toggleButton2*> (&t->getLookAndFeel()), nullptr);
            // Compares addresses: every toggle must use the very object the clock toggle uses, not
            // an equal one.
            EXPECT_EQ (&t->getLookAndFeel(), &toggle (child::clock).getLookAndFeel()) << "one look-and-feel for all";
        }
        if (auto* k = dynamic_cast<CSliderSpecial*> (&c))
        {
            EXPECT_EQ (k->getName(), "new slider");
            EXPECT_EQ (k->getMinimum(), row.minimum);
            EXPECT_EQ (k->getMaximum(), row.maximum);
            EXPECT_EQ (k->clampMin, row.minimum);
            EXPECT_EQ (k->clampMax, row.maximum);
            EXPECT_EQ (k->getInterval(), 1.0);
            EXPECT_EQ (k->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
            EXPECT_EQ (k->getTextBoxPosition(), juce::Slider::TextBoxBelow);
            EXPECT_TRUE (k->isTextBoxEditable());
            // i + 1 turns the loop index into the table's number; only the tempo knob starts at
            // 120, every other knob starts at 0.
            EXPECT_EQ (k->getValue(), i + 1 == child::tempo ? 120.0 : 0.0);
        }
        if (auto* l = dynamic_cast<CustomComboBox*> (&c))
        {
            EXPECT_EQ (l->getName(), "new combo box");
            // The two 128-item lists are compared item by item in
            // TwoLongListsHoldPatternsAndNoteNames instead.
            if (juce::String (row.text) != "<128>")
            {
                EXPECT_EQ (itemsOf (*l), row.text);
            }
            // Item ids start at 1, one above the index. Later tests rely on this when a list posts
            // id - 1, such as pattern id 50 posting 49.
            EXPECT_EQ (l->getItemId (0), 1);
            EXPECT_FALSE (l->isTextEditable());
            EXPECT_EQ (l->getTextWhenNoChoicesAvailable(), "(no choices)");
            // The division list is the one list drawn in grey text with a focused outline colour;
            // every other list has orange text and a grey outline.
            const bool division = i + 1 == child::fx3Division;
            EXPECT_EQ (l->findColour (juce::ComboBox::textColourId).getARGB(), division ? 0xff585858 : 0xffef7a00);
            EXPECT_EQ (l->findColour (juce::ComboBox::backgroundColourId).getARGB(), 0x00000000u);
            if (division)
                EXPECT_EQ (l->findColour (juce::ComboBox::focusedOutlineColourId).getARGB(), 0xe0ff9700);
            else
                EXPECT_EQ (l->findColour (juce::ComboBox::outlineColourId).getARGB(), 0xff9d9d9d);
        }
    }
}

TEST_F (AuxPage, StartsInItsInitialStateWithoutPostingAnything)
{
    // This first take() also covers anything the page's construction queued.
    EXPECT_TRUE (take().empty());

    struct ListCase
    {
        int list;
        int selectedId;
        const char* text;
    };
    // A selected id of 0 with empty text means nothing is chosen, as for the division, note order
    // and the two sub-type lists. Root note id 61 is index 60, "C  3".
    for (const auto& c : { ListCase { child::fx1Type, 1, "Off" }, ListCase { child::fx2Type, 1, "Off" },
                           ListCase { child::fx3Type, 1, "Off" }, ListCase { child::fx3Division, 0, "" },
                           ListCase { child::arpBank, 1, "A" }, ListCase { child::arpPattern, 1, "1" },
                           ListCase { child::arpMode, 1, "Standard" }, ListCase { child::arpRootNote, 61, "C  3" },
                           ListCase { child::arpNoteOrder, 0, "" }, ListCase { child::distType, 0, "" },
                           ListCase { child::wahType, 0, "" } })
    {
        EXPECT_EQ (list (c.list).getSelectedId(), c.selectedId) << "child " << c.list;
        EXPECT_EQ (list (c.list).getText(), c.text) << "child " << c.list;
    }

    EXPECT_EQ (page.getTempo(), 120);
    EXPECT_TRUE (page.isClockRunning());
    // Routing toggles 0 to 3 stand for bits 1, 2, 4 and 16. The start state off, on, on, on
    // therefore gives 2 | 4 | 16 = 22. TempoClockAndRoutingPostTheirGlobalSettings traces the same
    // bits.
    const bool routing[4] = { false, true, true, true };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (toggle (child::routing0 + i).getToggleState(), routing[i]) << "routing " << i;
    EXPECT_EQ (page.getRoutingBits(), 2 | 4 | 16);
    EXPECT_EQ (page.getTempoSyncBit(), 0);
    // 64 is the time the page uses when TempoSync is switched off. Division id 8 is item index 7,
    // "1/4" in the division list.
    EXPECT_EQ (page.getSyncOffValue(), 64);
    EXPECT_EQ (page.getSyncDivisionId(), 8);
    // The per-type memory starts equal to makeTypeValueDefaults().
    EXPECT_EQ (page.getTypeValueStore(), makeTypeValueDefaults());
}

TEST_F (AuxPage, TwoLongListsHoldPatternsAndNoteNames)
{
    auto& patterns = list (child::arpPattern);
    // ASSERT so the reads at index 127 below stay in range.
    ASSERT_EQ (patterns.getNumItems(), 128);
    EXPECT_EQ (patterns.getItemText (0), "1");
    EXPECT_EQ (patterns.getItemText (127), "128");
    EXPECT_EQ (patterns.getItemId (127), 128);

    auto& notes = list (child::arpRootNote);
    ASSERT_EQ (notes.getNumItems(), 128);
    EXPECT_EQ (notes.getItemText (0), "C -2");
    // Index 60 is C 3, so index 0 is five octaves lower at C -2 and index 127 is G 8. The texts
    // are four characters, with a second space before one-digit positive octaves.
    EXPECT_EQ (notes.getItemText (60), "C  3");
    EXPECT_EQ (notes.getItemText (127), "G  8");
    EXPECT_EQ (notes.getItemId (60), 61);
}

// The page places its children once, so moving and resizing the page leaves each child's bounds,
// which are relative to the page, as in the table.
TEST_F (AuxPage, KeepsItsSizeAndPositionsWhateverTheTabGivesIt)
{
    page.setBounds (3, 4, 600, 300);
    for (int i = 0; i < InsertEffect::numChildren; ++i)
        EXPECT_EQ (page.getChildComponent (i)->getBounds(),
                   juce::Rectangle<int> (pageChildren[i].x, pageChildren[i].y, pageChildren[i].w, pageChildren[i].h))
            << "child " << i + 1;
}

//==============================================================================
TEST_F (AuxPage, PaintsTenFramesOverNoBackground)
{
    // Cleared to transparent and the same size as the page, so any pixel with alpha is something
    // paint drew.
    juce::Image image (juce::Image::ARGB, 1018, 550, true);
    {
        // The Graphics lives in its own block so it is gone before the pixels are read.
        juce::Graphics g (image);
        page.paint (g);
    }

    // A point on the top edge of each frame and one inside it.
    struct Case
    {
        const char* frame;
        int edgeX, edgeY, insideX, insideY;
        uint32_t colour;
    };
    // Edge points lie on each frame's top line and inside points well within it. The grey frames
    // and the orange, partly transparent level frames differ only in colour.
    const Case cases[] = {
        { "FX 1", 100, 8, 100, 60, 0xff898989 },      { "EQ", 800, 8, 800, 60, 0xff898989 },
        { "FX 2", 100, 144, 100, 200, 0xff898989 },   { "FX 3", 800, 144, 800, 200, 0xff898989 },
        { "FX 1 level", 190, 22, 190, 60, 0xd0ee7a00 }, { "FX 2 level", 190, 160, 190, 200, 0xd0ee7a00 },
        { "FX 3 level", 718, 160, 718, 200, 0xd0ee7a00 }, { "arpeggiator", 500, 412, 500, 480, 0xff898989 },
        { "patch volume", 300, 280, 300, 340, 0xff898989 }, { "routing", 800, 280, 800, 300, 0xff898989 },
    };
    for (const auto& c : cases)
    {
        const auto edge = image.getPixelAt (c.edgeX, c.edgeY);
        const auto expected = juce::Colour (c.colour);
        // A tolerance of 2 per channel allows small differences between the drawn edge and the
        // nominal colour.
        EXPECT_NEAR (edge.getAlpha(), expected.getAlpha(), 2) << c.frame;
        EXPECT_NEAR (edge.getRed(), expected.getRed(), 2) << c.frame;
        EXPECT_NEAR (edge.getGreen(), expected.getGreen(), 2) << c.frame;
        EXPECT_NEAR (edge.getBlue(), expected.getBlue(), 2) << c.frame;
        // Alpha 0 inside shows that the frames are outlines and not filled.
        EXPECT_EQ (image.getPixelAt (c.insideX, c.insideY).getAlpha(), 0) << c.frame << " is not filled";
    }
    // Between the frames nothing is painted.
    EXPECT_EQ (image.getPixelAt (530, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (300, 275).getAlpha(), 0);
}

//==============================================================================
TEST_F (AuxPage, EachInsertTypeShowsOnlyItsOwnControls)
{
    // Children 1 to 38 and the two sub-type lists are the FX 1 controls whose visibility depends
    // on the insert type.
    const std::initializer_list<int> typeControls = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
        23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, child::wahType, child::distType,
    };
    struct Case
    {
        const char* name;
        int index;
        std::set<int> visible;
        bool levelEnabled;
    };
    // Each set names the children one type shows. EQ bandpass shows only mid gain and mid
    // frequency, and its MidQ knob and label stay hidden, which the loop checks for every case.
    // Index -1 behaves as Off, and "Off again" checks Off right after no selection.
    const Case cases[] = {
        { "Off", 0, {}, false },
        { "EQ bandpass", 1, { 11, 16, 28, 32 }, true },
        { "Distortion", 2, { 1, 3, 4, 7, 10, 14, 20, 23, 27, child::distType }, true },
        { "Compressor", 3, { 6, 9, 19, 21, 22, 31, 33, 38 }, true },
        { "WahWah", 4, { 2, 5, 12, 17, 18, 26, 29, 34, 35, 36, 37, child::wahType }, true },
        { "LoFi", 5, { 13, 15, 24, 30 }, true },
        { "no selection", -1, {}, false },
        { "Off again", 0, {}, false },
    };
    for (const auto& c : cases)
    {
        // dontSendNotification keeps the list from posting; the explicit updateInsertControls call
        // is what changes visibility.
        list (child::fx1Type).setSelectedItemIndex (c.index, juce::dontSendNotification);
        page.updateInsertControls();
        EXPECT_EQ (visibleAmong (typeControls), c.visible) << c.name;
        // The post-level knob and its label are enabled for every type but Off and no selection.
        EXPECT_EQ (knob (child::fx1Level).isEnabled(), c.levelEnabled) << c.name;
        EXPECT_EQ (label (child::fx1LevelLabel).isEnabled(), c.levelEnabled) << c.name;
        EXPECT_FALSE (knob (child::bpMidQ).isVisible()) << c.name;
        EXPECT_FALSE (label (child::bpMidQLabel).isVisible()) << c.name;
    }
    EXPECT_TRUE (take().empty());
}

// The wah and distortion sub-type lists share the bounds (20, 92, 120, 20). A higher child index
// means further in front, so with WahWah chosen the wah list must be the one on top.
TEST_F (AuxPage, TheWahListComesAboveTheDistortionListItShares)
{
    list (child::fx1Type).setSelectedItemIndex (4, juce::dontSendNotification);
    page.updateInsertControls();
    EXPECT_GT (page.getIndexOfChildComponent (&list (child::wahType)),
               page.getIndexOfChildComponent (&list (child::distType)));
}

TEST_F (AuxPage, ReverbControlsAreEnabledOnlyForAReverbType)
{
    struct Case
    {
        int index;
        bool enabled;
    };
    // Type 1 and the last type, 8, enable the reverb controls; Off and no selection disable them.
    for (const auto& c : { Case { 1, true }, Case { 0, false }, Case { 8, true }, Case { -1, false } })
    {
        list (child::fx2Type).setSelectedItemIndex (c.index, juce::dontSendNotification);
        page.updateReverbControls();
        // 42, 43 and 44 are the three reverb labels, which follow the knobs in creation order.
        for (int n : { child::fx2Level, child::fx2PreDelay, child::fx2Time, 42, 43, 44 })
            EXPECT_EQ (created[(size_t) n - 1]->isEnabled(), c.enabled) << "type " << c.index << " child " << n;
    }
}

TEST_F (AuxPage, Fx3ShowsSpeedOrDivisionAndNamesItsKnobsByTypeAndTempoSync)
{
    struct Case
    {
        const char* name;
        int type;
        bool sync;
        bool speed, division, depth;
        const char* speedCaption;
        const char* depthCaption;
        bool enabled;
    };
    // Types 14 to 17 are delays: they caption the knobs Time L and Time R, and they hide Time R
    // while synced. A synced non-delay keeps Depth visible. Off and no selection show the
    // free-running layout but disable all the FX 3 controls except the type list.
    const Case cases[] = {
        { "Chorus 2", 2, false, true, false, true, "Speed", "Depth", true },
        { "Chorus 2 synced", 2, true, false, true, true, "Beat", "Depth", true },
        { "Delay Echo", 14, false, true, false, true, "Time L", "Time R", true },
        { "Delay Echo synced", 14, true, false, true, false, "Beat", "Time R", true },
        { "Delay Left Right", 17, false, true, false, true, "Time L", "Time R", true },
        { "Chorus Celeste 3 synced", 13, true, false, true, true, "Beat", "Depth", true },
        { "Off", 0, false, true, false, true, "Speed", "Depth", false },
        { "no selection", -1, false, true, false, true, "Speed", "Depth", false },
    };
    for (const auto& c : cases)
    {
        list (child::fx3Type).setSelectedItemIndex (c.type, juce::dontSendNotification);
        // The switch is also set silently; updateFx3Controls reads both the type and the switch.
        toggle (child::fx3TempoSync).setToggleState (c.sync, juce::dontSendNotification);
        page.updateFx3Controls();

        EXPECT_EQ (knob (child::fx3Speed).isVisible(), c.speed) << c.name;
        EXPECT_EQ (list (child::fx3Division).isVisible(), c.division) << c.name;
        EXPECT_EQ (knob (child::fx3Depth).isVisible(), c.depth) << c.name;
        EXPECT_EQ (label (child::fx3DepthLabel).isVisible(), c.depth) << c.name;
        EXPECT_EQ (label (child::fx3SpeedLabel).getText(), c.speedCaption) << c.name;
        EXPECT_EQ (label (child::fx3DepthLabel).getText(), c.depthCaption) << c.name;
        for (int n : { child::fx3Level, 46, child::fx3Speed, child::fx3SpeedLabel, child::fx3Feedback, 68,
                       child::fx3Depth, child::fx3DepthLabel, child::fx3Division, child::fx3TempoSync,
                       child::fx3TempoSyncLabel })
            EXPECT_EQ (created[(size_t) n - 1]->isEnabled(), c.enabled) << c.name << " child " << n;
        EXPECT_TRUE (list (child::fx3Type).isEnabled()) << c.name;
    }
    EXPECT_TRUE (take().empty());
}

TEST_F (AuxPage, ArpeggiatorModeShowsItsOwnControls)
{
    // The controls that one arpeggiator mode or the other shows; the octave knob and its label
    // belong to both.
    const std::initializer_list<int> modeControls = { child::arpRootNote, child::arpRootNoteLabel, child::arpNoteOrder,
                                                      child::arpNoteOrderLabel, child::arpBipolar, child::arpOctave,
                                                      child::arpOctaveLabel };
    const std::set<int> standard { child::arpNoteOrder, child::arpNoteOrderLabel, child::arpBipolar, child::arpOctave,
                                   child::arpOctaveLabel };
    const std::set<int> phrase { child::arpRootNote, child::arpRootNoteLabel, child::arpOctave, child::arpOctaveLabel };

    // Id 2 is Phrase, which shows the root note in place of note order and BiPolar.
    list (child::arpMode).setSelectedId (2, juce::dontSendNotification);
    page.updateArpModeControls();
    EXPECT_EQ (visibleAmong (modeControls), phrase);

    // A mode the list does not name shows neither mode's own controls.
    list (child::arpMode).setSelectedId (7, juce::dontSendNotification);
    page.updateArpModeControls();
    EXPECT_EQ (visibleAmong (modeControls), (std::set<int> { child::arpOctave, child::arpOctaveLabel }));

    list (child::arpMode).setSelectedId (1, juce::dontSendNotification);
    page.updateArpModeControls();
    EXPECT_EQ (visibleAmong (modeControls), standard);
    EXPECT_TRUE (take().empty());
}

TEST_F (AuxPage, FillingThePatternListStartsAtPatternOneSilently)
{
    // Selecting 50 beforehand shows that the refill goes back to pattern 1 without posting.
    list (child::arpPattern).setSelectedId (50, juce::dontSendNotification);
    page.fillPatternList (1);
    EXPECT_EQ (list (child::arpPattern).getNumItems(), 128);
    EXPECT_EQ (list (child::arpPattern).getText(), "1");
    EXPECT_TRUE (take().empty());
}

//==============================================================================
TEST_F (AuxPage, TempoSyncBitAndDelayTimeTravelThroughSwitchListAndKnob)
{
    // Reads the remembered TempoSync flag in a type's FX 3 row of the store.
    const auto flagOf = [this] (int type) {
        return (int) page.getTypeValueStore()[(size_t) (typeValueLayout::fx3Row (type) + typeValueLayout::fx3TempoSync)];
    };
    // Type 15 is chosen silently so setTempoSyncBit has a row to write.
    list (child::fx3Type).setSelectedItemIndex (15, juce::dontSendNotification);

    // 74 is 64 + 8 + 2. Only bit 64 belongs to FX 3, so the switch goes on, the getter reports 64
    // alone, and type 15's flag becomes 1.
    page.setTempoSyncBit (74); // bit 64 set among the voice page's bits
    EXPECT_TRUE (toggle (child::fx3TempoSync).getToggleState());
    EXPECT_EQ (page.getTempoSyncBit(), 64);
    EXPECT_EQ (flagOf (15), 1);

    struct Case
    {
        int value, division, time;
    };
    // A time that names no division shows none and stays as it is.
    for (const auto& c : { Case { 3, 3, 3 }, Case { 16, 16, 16 }, Case { 17, -1, 17 }, Case { 127, -1, 127 }, Case { 0, 0, 0 } })
    {
        page.setDelayTime (c.value);
        EXPECT_EQ (list (child::fx3Division).getSelectedItemIndex(), c.division) << c.value;
        EXPECT_EQ (page.getDelayTime(), c.time) << c.value;
    }
    EXPECT_EQ (knob (child::fx3Speed).getValue(), 0.0) << "the knob keeps its value while synced";

    // 10 is 8 + 2, so bit 64 is clear: the switch goes off, type 15's flag becomes 0, and a delay
    // time now lands on the speed knob.
    page.setTempoSyncBit (10);
    EXPECT_FALSE (toggle (child::fx3TempoSync).getToggleState());
    EXPECT_EQ (page.getTempoSyncBit(), 0);
    EXPECT_EQ (flagOf (15), 0);
    page.setDelayTime (99);
    EXPECT_EQ (knob (child::fx3Speed).getValue(), 99.0);
    EXPECT_EQ (page.getDelayTime(), 99);

    // With no FX 3 type selected no row is written.
    const auto before = page.getTypeValueStore();
    list (child::fx3Type).setSelectedItemIndex (-1, juce::dontSendNotification);
    page.setTempoSyncBit (64);
    // Index -1 leaves no type whose row could take the flag, so the store compares equal while the
    // bit itself is still kept.
    EXPECT_EQ (page.getTypeValueStore(), before);
    EXPECT_EQ (page.getTempoSyncBit(), 64);

    EXPECT_TRUE (take().empty());
}

TEST_F (AuxPage, SyncedWithNoDivisionChosenTheDelayTimeIsNeverNegative)
{
    // Synced with no division ever chosen, the list's selected index is -1, yet the time reported
    // is 0.
    page.setTempoSyncBit (64);
    EXPECT_EQ (list (child::fx3Division).getSelectedItemIndex(), -1);
    EXPECT_EQ (page.getDelayTime(), 0);
}

//==============================================================================
TEST_F (AuxPage, TempoClockAndRoutingPostTheirGlobalSettings)
{
    // The tempo goes out as global parameter 11.
    knob (child::tempo).setValue (133, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 11, 133, 0 } }));

    // 500 is above the knob's maximum of 240, so the posted value is 240.
    knob (child::tempo).setValue (500, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 11, 240, 0 } }));

    // The clock posts code 20 with 0 when stopped and 2 when running.
    toggle (child::clock).setToggleState (false, juce::sendNotificationSync);
    toggle (child::clock).setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_CLOCK_RUN, 20, 0, 0 }, { MSG_CLOCK_RUN, 20, 2, 0 } }));

    // The whole field each time: 2 + 4 + 16 = 22 at the start.
    toggle (child::routing0).setToggleState (true, juce::sendNotificationSync);
    toggle (child::routing0 + 3).setToggleState (false, juce::sendNotificationSync);
    // Toggle 0 on adds bit 1, so 22 | 1 = 23. Toggle 3 off then removes 16, so 23 - 16 = 7.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 24, 23, 0 }, { MSG_GLOBAL_PARAM, 24, 7, 0 } }));

    // These setters change state without posting, unlike the controls they update.
    page.setRoutingBits (22);
    page.setClockRunning (false);
    page.setTempo (90, juce::dontSendNotification);
    EXPECT_EQ (page.getRoutingBits(), 22);
    EXPECT_FALSE (page.isClockRunning());
    EXPECT_EQ (page.getTempo(), 90);
    EXPECT_TRUE (take().empty()) << "the set operations are silent";
}

TEST_F (AuxPage, ChoosingABankPostsItAndStartsItsPatternsAtOne)
{
    list (child::arpPattern).setSelectedId (50, juce::dontSendNotification);
    // Bank id 2 posts P_ARP_BANK with id - 1 = 1, and the pattern list restarts at 1 without a
    // pattern post.
    list (child::arpBank).setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_ARP_BANK, 1, 0 } }));
    EXPECT_EQ (list (child::arpPattern).getText(), "1");

    // A value that names no bank leaves the list empty and posts nothing.
    list (child::arpBank).setSelectedId (5, juce::sendNotificationSync);
    // Id 5 names no item, so the selection is cleared to -1 and, with no item chosen, nothing is
    // posted.
    EXPECT_EQ (list (child::arpBank).getSelectedItemIndex(), -1);
    EXPECT_TRUE (take().empty());
}

TEST_F (AuxPage, TheSyncFlagMessageRefreshesTheShownControls)
{
    // Distortion is chosen silently, so its depth knob stays hidden until a refresh runs.
    list (child::fx1Type).setSelectedItemIndex (2, juce::dontSendNotification);
    // The page posts to itself and drainMessages delivers the message; code MSG_GLOBAL_PARAM
    // leaves the controls as they were.
    page.postMessage (new CCustomMessage (MSG_GLOBAL_PARAM, 0, 0, 0));
    drainMessages();
    EXPECT_FALSE (knob (child::distDepth).isVisible()) << "other codes are ignored";

    // MSG_FX_SYNC_FLAG makes the page refresh the shown controls, which brings up the distortion
    // depth knob.
    page.postMessage (new CCustomMessage (MSG_FX_SYNC_FLAG, 0, 0, 0));
    drainMessages();
    EXPECT_TRUE (knob (child::distDepth).isVisible());
    EXPECT_TRUE (take().empty());
}

//==============================================================================
// What the controls post, and what the page remembers per effect type.

namespace more
{
// More 1-based child numbers in the same numbering, for the knobs that child does not name.
constexpr int compThreshold = 22, distHighCutoff = 23, lofiSampleRate = 24, bpMidGain = 28, wahDecay = 29,
              compAttack = 31, wahResonance = 36, wahAttack = 37, eqLowGain = 60, eqHighFreq = 63, eqHighGain = 64,
              compRatio = 21;
} // namespace more

// Builds the patch-parameter post a control should make. mask stays 0 except for the two
// arpeggiator switches that share parameter 175, where it names the switch's bit.
Posted param (int parameter, int value, int mask = 0)
{
    return { MSG_PATCH_PARAM, parameter, value, mask };
}

// Compared by equality and counted with std::count, so all four fields must match.
const Posted rateModes { MSG_RATE_MODES, 0, 1, 1 }; // the time comes from its control

TEST_F (AuxPage, EveryKnobPostsItsParameterAndTheTempoItsGlobalSetting)
{
    struct Case
    {
        int knob, value;
        Posted expected;
    };
    using namespace more;
    // Values stay within each knob's range, such as 9 for the 0-to-12 bit depth and 2 for the
    // 0-to-3 octave, so none is clamped before it is posted.
    const Case cases[] = {
        { child::fx1Level, 101, param (167, 101) },          { child::distDepth, 11, param (143, 11) },
        { distHighCutoff, 12, param (146, 12) },             { child::distPreGain, 13, param (144, 13) },
        { child::distPostGain, 14, param (145, 14) },        { child::wahFrequency, 15, param (132, 15) },
        { wahResonance, 16, param (133, 16) },               { wahAttack, 17, param (134, 17) },
        { wahDecay, 18, param (135, 18) },                   { child::wahThreshold, 19, param (136, 19) },
        { compAttack, 20, param (137, 20) },                 { child::compRelease, 21, param (138, 21) },
        { compThreshold, 22, param (139, 22) },              { compRatio, 23, param (140, 23) },
        { child::bpMidFreq, 24, param (147, 24) },           { bpMidGain, 25, param (148, 25) },
        { child::bpMidQ, 26, param (149, 26) },              { child::lofiBitDepth, 9, param (150, 9) },
        { lofiSampleRate, 28, param (151, 28) },             { child::eqLowFreq, 29, param (123, 29) },
        { eqLowGain, 30, param (124, 30) },                  { eqHighFreq, 31, param (125, 31) },
        { eqHighGain, 32, param (126, 32) },                 { child::fx2Level, 33, param (154, 33) },
        { child::fx2Time, 34, param (158, 34) },             { child::fx2PreDelay, 35, param (156, 35) },
        { child::fx3Level, 36, param (162, 36) },            { child::fx3Speed, 37, param (163, 37) },
        { child::fx3Feedback, 38, param (164, 38) },         { child::fx3Depth, 39, param (161, 39) },
        { child::patchVolume, 40, param (166, 40) },         { child::arpOctave, 2, param (174, 2) },
        { child::tempo, 99, { MSG_GLOBAL_PARAM, 11, 99, 0 } },
    };
    for (const auto& c : cases)
    {
        knob (c.knob).setValue (c.value, juce::sendNotificationSync);
        // take() after each knob, so each case sees only its own single post.
        EXPECT_EQ (take(), (std::vector<Posted> { c.expected })) << "child " << c.knob;
    }
}

TEST_F (AuxPage, EveryListPostsItsItemAndTogglesPostTheirStates)
{
    struct ListCase
    {
        int list, id;
        Posted expected;
    };
    // Each list posts its selected id minus one: pattern id 50 posts 49, and division id 4 posts 3
    // on parameter 163, which is also the speed knob's parameter.
    for (const auto& c : { ListCase { child::arpPattern, 50, param (171, 49) },
                           ListCase { child::arpNoteOrder, 3, param (173, 2) },
                           ListCase { child::arpRootNote, 70, param (177, 69) },
                           ListCase { child::arpMode, 2, param (172, 1) },
                           ListCase { child::arpBank, 2, param (170, 1) },
                           ListCase { child::fx3Division, 4, param (163, 3) },
                           ListCase { child::distType, 3, param (142, 2) },
                           ListCase { child::wahType, 2, param (131, 1) },
                           ListCase { child::fx1Type, 2, param (122, 1) },
                           ListCase { child::fx2Type, 9, param (153, 8) },
                           ListCase { child::fx3Type, 18, param (160, 17) } })
    {
        // The async notification reaches the page only when take() drains the queue.
        list (c.list).setSelectedId (c.id, juce::sendNotificationAsync);
        const auto posted = take();
        // Type lists may post restored knob values after the type, so only the first post is
        // compared; the ASSERT keeps front() from reading an empty vector.
        ASSERT_FALSE (posted.empty()) << "child " << c.list;
        EXPECT_EQ (posted.front(), c.expected) << "child " << c.list;
    }

    struct ToggleCase
    {
        int toggle;
        bool on;
        Posted expected;
    };
    // Enable and Latch post 127 or 0. Sync and BiPolar share parameter 175 and post 1 or 0 with
    // masks 2 and 1. Routing toggle 1 off takes bit 2 from 22, giving 20.
    for (const auto& c : { ToggleCase { child::arpEnable, true, param (168, 127) },
                           ToggleCase { child::arpEnable, false, param (168, 0) },
                           ToggleCase { child::arpLatch, true, param (176, 127) },
                           ToggleCase { child::arpLatch, false, param (176, 0) },
                           ToggleCase { child::arpSync, true, param (175, 1, 2) },
                           ToggleCase { child::arpSync, false, param (175, 0, 2) },
                           ToggleCase { child::arpBipolar, true, param (175, 1, 1) },
                           ToggleCase { child::arpBipolar, false, param (175, 0, 1) },
                           ToggleCase { child::routing0 + 1, false, { MSG_GLOBAL_PARAM, 24, 20, 0 } },
                           ToggleCase { child::routing0 + 1, true, { MSG_GLOBAL_PARAM, 24, 22, 0 } } })
    {
        toggle (c.toggle).setToggleState (c.on, juce::sendNotificationSync);
        EXPECT_EQ (take(), (std::vector<Posted> { c.expected })) << "child " << c.toggle << " " << c.on;
    }
}

TEST_F (AuxPage, ArpeggiatorModeBankAndSyncChangeTheControlsTheyGovern)
{
    // Phrase shows the root note and octave and hides note order and BiPolar.
    list (child::arpMode).setSelectedId (2, juce::sendNotificationAsync);
    EXPECT_EQ (take(), (std::vector<Posted> { param (172, 1) }));
    EXPECT_TRUE (list (child::arpRootNote).isVisible());
    EXPECT_TRUE (label (child::arpRootNoteLabel).isVisible());
    EXPECT_TRUE (knob (child::arpOctave).isVisible());
    EXPECT_FALSE (list (child::arpNoteOrder).isVisible());
    EXPECT_FALSE (toggle (child::arpBipolar).isVisible());

    // Pattern 77 is chosen silently to show that a bank change resets the pattern list without
    // posting a pattern.
    list (child::arpPattern).setSelectedId (77, juce::dontSendNotification);
    list (child::arpBank).setSelectedId (2, juce::sendNotificationAsync);
    EXPECT_EQ (take(), (std::vector<Posted> { param (170, 1) })) << "no pattern goes out";
    EXPECT_EQ (list (child::arpPattern).getText(), "1");

    toggle (child::arpSync).setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (knob (child::tempo).isEnabled());
    toggle (child::arpSync).setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (knob (child::tempo).isEnabled());
    // Discards what the Sync switch posted.
    take();
}

TEST_F (AuxPage, ChoosingAReverbTypeRestoresOnlyTheKnobsThatDiffer)
{
    // Hall 1 posts its type, then level 64 and time 24, the values that differ from the knobs.
    // PreDelay matches the knob's 0 and is not posted.
    list (child::fx2Type).setSelectedId (2, juce::sendNotificationAsync); // "Hall 1"
    EXPECT_EQ (take(), (std::vector<Posted> { param (153, 1), param (154, 64), param (158, 24) }))
        << "PreDelay 0 equals the knob's 0";
    EXPECT_TRUE (knob (child::fx2Level).isEnabled());

    // The knobs remember per type.
    knob (child::fx2Time).setValue (90, juce::sendNotificationSync);
    list (child::fx2Type).setSelectedId (6, juce::sendNotificationAsync); // "Room 3"
    // The knob's own post of 90 comes first. Room 3 then posts type 5, time 24 and PreDelay 127,
    // while its level equals the knob's 64 and is not posted.
    EXPECT_EQ (take(), (std::vector<Posted> { param (158, 90), param (153, 5), param (158, 24), param (156, 127) }));
    list (child::fx2Type).setSelectedId (2, juce::sendNotificationAsync);
    // Hall 1 comes back with the time of 90 it was left at and PreDelay 0.
    EXPECT_EQ (take(), (std::vector<Posted> { param (153, 1), param (158, 90), param (156, 0) }));

    list (child::fx2Type).setSelectedId (1, juce::sendNotificationAsync); // "Off"
    // Off posts only the type and disables the reverb knobs and labels.
    EXPECT_EQ (take(), (std::vector<Posted> { param (153, 0) }));
    for (int n : { child::fx2Level, child::fx2PreDelay, child::fx2Time, 42, 43, 44 })
        EXPECT_FALSE (created[(size_t) n - 1]->isEnabled()) << "child " << n;

    // Choosing the item already selected changes nothing, so the list does not notify.
    list (child::fx2Type).setSelectedId (1, juce::sendNotificationAsync);
    EXPECT_TRUE (take().empty()) << "the chosen item again";
}

TEST_F (AuxPage, InsertTypesRestoreTheirPostLevelAndSubTypesTheirKnobs)
{
    // Level 127 is set silently, so the Compressor's post of 127 comes although the knob already
    // shows it.
    knob (child::fx1Level).setValue (127, juce::dontSendNotification);
    list (child::fx1Type).setSelectedId (4, juce::sendNotificationAsync); // "Compressor"
    EXPECT_EQ (take(), (std::vector<Posted> { param (122, 3), param (167, 127) })) << "sent although unchanged";

    // Distortion sends its level only when it differs; its knobs start at 64.
    list (child::distType).setSelectedItemIndex (0, juce::dontSendNotification);
    // Distortion with sub-type 0 posts its four knobs at 64 and no level.
    list (child::fx1Type).setSelectedId (3, juce::sendNotificationAsync);
    EXPECT_EQ (take(), (std::vector<Posted> { param (122, 2), param (143, 64), param (146, 64), param (144, 64),
                                               param (145, 64) }));
    knob (child::fx1Level).setValue (90, juce::sendNotificationSync);
    // Level 90 and depth 10 are what distortion's row holds when the type changes away.
    knob (child::distDepth).setValue (10, juce::sendNotificationSync);
    take();

    list (child::fx1Type).setSelectedId (4, juce::sendNotificationAsync);
    EXPECT_EQ (take(), (std::vector<Posted> { param (122, 3), param (167, 127) }));
    list (child::fx1Type).setSelectedId (3, juce::sendNotificationAsync);
    // Compressor has restored 127. Back in Distortion, level 90 comes back, while depth 10 is
    // still on its knob and is not posted.
    EXPECT_EQ (take(), (std::vector<Posted> { param (122, 2), param (167, 90) }));
    list (child::fx1Type).setSelectedId (3, juce::sendNotificationAsync);
    EXPECT_TRUE (take().empty()) << "the chosen item again";

    // Each distortion type keeps its own row.
    list (child::distType).setSelectedId (3, juce::sendNotificationAsync); // "2:Fuzz"
    // Fuzz has its own row, with level 127 and depth 64; Overdrive then brings back 90 and 10.
    EXPECT_EQ (take(), (std::vector<Posted> { param (142, 2), param (167, 127), param (143, 64) }));
    list (child::distType).setSelectedId (1, juce::sendNotificationAsync);
    EXPECT_EQ (take(), (std::vector<Posted> { param (142, 0), param (167, 90), param (143, 10) }));

    // Wah types likewise; Attack, Decay and threshold start at 0.
    list (child::wahType).setSelectedItemIndex (1, juce::dontSendNotification);
    list (child::fx1Type).setSelectedId (5, juce::sendNotificationAsync); // "WahWah"
    // Wah sub-type 1 posts level 127 and frequency and resonance at 64.
    EXPECT_EQ (take(), (std::vector<Posted> { param (122, 4), param (167, 127), param (132, 64), param (133, 64) }));
    knob (child::wahThreshold).setValue (5, juce::sendNotificationSync);
    list (child::wahType).setSelectedId (1, juce::sendNotificationAsync);
    // The threshold knob posts 5, then wah type 0 posts its sub-type and restores its threshold of
    // 0.
    EXPECT_EQ (take(), (std::vector<Posted> { param (136, 5), param (131, 0), param (136, 0) }));

    // "Off" restores nothing.
    list (child::fx1Type).setSelectedId (1, juce::sendNotificationAsync);
    // Off posts only the type and disables the level knob.
    EXPECT_EQ (take(), (std::vector<Posted> { param (122, 0) }));
    EXPECT_FALSE (knob (child::fx1Level).isEnabled());
}

TEST_F (AuxPage, TempoSyncSwitchesBetweenDivisionAndSpeedAndTypesRememberIt)
{
    list (child::fx3Type).setSelectedId (3, juce::sendNotificationAsync); // "Chorus 2"
    // Chorus 2 is id 3, index 2; its row brings level 64, speed 10, feedback 15 and depth 76.
    EXPECT_EQ (take(), (std::vector<Posted> { param (160, 2), param (162, 64), param (163, 10), param (164, 15),
                                               param (161, 76) }));

    toggle (child::fx3TempoSync).setToggleState (true, juce::sendNotificationSync);
    // Switching on posts rateModes, then 7, the index of "1/4", as the FX 3 time.
    EXPECT_EQ (take(), (std::vector<Posted> { rateModes, param (163, 7) }));
    EXPECT_TRUE (list (child::fx3Division).isVisible());
    EXPECT_EQ (list (child::fx3Division).getText(), "1/4");
    EXPECT_FALSE (knob (child::fx3Speed).isVisible());
    EXPECT_EQ (label (child::fx3SpeedLabel).getText(), "Beat");
    EXPECT_TRUE (knob (child::fx3Depth).isVisible());

    toggle (child::fx3TempoSync).setToggleState (false, juce::sendNotificationSync);
    // Switching off posts rateModes and 64, and the speed knob takes 64.
    EXPECT_EQ (take(), (std::vector<Posted> { rateModes, param (163, 64) }));
    EXPECT_TRUE (knob (child::fx3Speed).isVisible());
    EXPECT_EQ (knob (child::fx3Speed).getValue(), 64.0);
    EXPECT_FALSE (list (child::fx3Division).isVisible());
    EXPECT_EQ (label (child::fx3SpeedLabel).getText(), "Speed");

    // A delay type: Time L and Time R, and TempoSync hides Time R.
    list (child::fx3Type).setSelectedId (15, juce::sendNotificationAsync); // "Delay Echo"
    // Delay Echo's level and speed equal the shown 64s and are not posted; feedback and Time R
    // are.
    EXPECT_EQ (take(), (std::vector<Posted> { param (160, 14), param (164, 64), param (161, 64) }));
    EXPECT_EQ (label (child::fx3SpeedLabel).getText(), "Time L");
    EXPECT_EQ (label (child::fx3DepthLabel).getText(), "Time R");
    EXPECT_TRUE (knob (child::fx3Depth).isVisible());
    toggle (child::fx3TempoSync).setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (take(), (std::vector<Posted> { rateModes, param (163, 7) }));
    EXPECT_FALSE (knob (child::fx3Depth).isVisible());
    EXPECT_FALSE (label (child::fx3DepthLabel).isVisible());
    list (child::fx3Division).setSelectedId (11, juce::sendNotificationAsync); // "1/2"
    // Division id 11, "1/2", posts its index 10 as the time.
    EXPECT_EQ (take(), (std::vector<Posted> { param (163, 10) }));

    // A type remembered without TempoSync switches it off; back again, on,
    // with the switch's own "1/4" in place of the remembered "1/2".
    list (child::fx3Type).setSelectedId (3, juce::sendNotificationAsync);
    auto posted = take();
    EXPECT_FALSE (toggle (child::fx3TempoSync).getToggleState());
    // Exactly one rateModes post for the TempoSync change the type brings with it.
    EXPECT_EQ (std::count (posted.begin(), posted.end(), rateModes), 1);
    EXPECT_TRUE (knob (child::fx3Speed).isVisible());

    list (child::fx3Type).setSelectedId (15, juce::sendNotificationAsync);
    posted = take();
    EXPECT_TRUE (toggle (child::fx3TempoSync).getToggleState());
    EXPECT_EQ (std::count (posted.begin(), posted.end(), rateModes), 1);
    EXPECT_EQ (list (child::fx3Division).getText(), "1/4");
    // The remembered "1/2" (10) gives way to the switch's "1/4", so the delay time is 7.
    EXPECT_EQ (page.getDelayTime(), 7);
}

TEST_F (AuxPage, StoringKeepsTheShownValuesForTheChosenTypesOnly)
{
    using namespace typeValueLayout;
    // FX 1 Distortion with sub-type 1, wah sub-type 0, reverb type 3 and FX 3 type 16 are chosen;
    // their rows are the ones storing writes.
    list (child::fx1Type).setSelectedItemIndex (2, juce::dontSendNotification);
    list (child::distType).setSelectedItemIndex (1, juce::dontSendNotification);
    list (child::wahType).setSelectedItemIndex (0, juce::dontSendNotification);
    list (child::fx2Type).setSelectedItemIndex (3, juce::dontSendNotification);
    list (child::fx3Type).setSelectedItemIndex (16, juce::dontSendNotification);
    // compRelease belongs to the compressor, which is not chosen, so its 33 must not reach the
    // store.
    for (int n : { child::fx1Level, child::distDepth, child::wahFrequency, child::fx2Level, child::fx3Level,
                   child::fx3Speed, child::fx3Feedback, child::fx3Depth, child::compRelease })
        knob (n).setValue (33, juce::dontSendNotification);
    // Unsynced, the FX 3 time stored is the speed knob's 33.
    page.setTempoSyncBit (0);

    // Starts from the current store, so every row that is not written must stay as it was.
    auto expected = page.getTypeValueStore();
    const auto put = [&expected] (int slot, int value) { expected[(size_t) slot] = (uint8_t) value; };
    put (distortionRow (1) + distLevel, 33);
    put (distortionRow (1) + distDepth, 33);
    // Knobs left untouched show 0, which is what their slots must hold.
    for (int f : { distHighCutoff, distPreGain, distPostGain })
        put (distortionRow (1) + f, 0);
    // The wah row is written although FX 1 is set to Distortion: both sub-type lists' rows are
    // stored.
    put (wahRow (0) + wahFrequency, 33);
    for (int f : { wahResonance, wahAttack, wahDecay, wahThreshold })
        put (wahRow (0) + f, 0);
    put (reverbRow (3) + reverbLevel, 33);
    put (reverbRow (3) + reverbTime, 0);
    put (reverbRow (3) + reverbPreDelay, 0);
    for (int f : { fx3Level, fx3Time, fx3Feedback, fx3Depth })
        put (fx3Row (16) + f, 33);

    // refresh with storeAfterwards writes the rows and posts nothing.
    page.refresh (InsertEffect::storeAfterwards);
    EXPECT_EQ (page.getTypeValueStore(), expected);
    EXPECT_TRUE (take().empty());

    // While synced the division is the remembered time.
    page.setTempoSyncBit (64);
    page.setDelayTime (12);
    // storeTypeValues writes the FX 3 row again, with flag 1 and time 12 taken from the delay time
    // rather than the knob's 33.
    page.storeTypeValues();
    EXPECT_EQ (page.getTypeValueStore()[(size_t) (fx3Row (16) + fx3TempoSync)], 1);
    EXPECT_EQ (page.getTypeValueStore()[(size_t) (fx3Row (16) + fx3Time)], 12);
}

//==============================================================================
/** Records what the page registers. */
struct RecordingRegistry : ControlBindingRegistry
{
    // Each registration is appended, so a control registered twice shows up as two entries.
    void registerSlider (int p, juce::Slider* s) override { sliders[p].push_back (s); }
    // Toggles keep the bit they stand for within their parameter.
    void registerToggle (int p, int bit, juce::Button* t) override { toggles[p].push_back ({ bit, t }); }
    void registerCombo (int p, juce::ComboBox* c) override { combos[p].push_back (c); }
    // Only the parameter is kept; the rate box pointer is ignored.
    void registerRateBox (int p, sliderComboBox*) override { rateBoxes.push_back (p); }

    std::map<int, std::vector<juce::Slider*>> sliders;
    std::map<int, std::vector<std::pair<int, juce::Button*>>> toggles;
    std::map<int, std::vector<juce::ComboBox*>> combos;
    std::vector<int> rateBoxes;
};

TEST_F (AuxPage, RegistersEveryPatchControlOnceAndNoGlobalOne)
{
    RecordingRegistry registry;
    page.registerControls (registry);

    const std::map<int, int> knobs {
        { 123, child::eqLowFreq }, { 124, 60 }, { 125, 63 }, { 126, 64 },
        { 132, child::wahFrequency }, { 133, 36 }, { 134, 37 }, { 135, 29 }, { 136, child::wahThreshold },
        { 137, 31 }, { 138, child::compRelease }, { 139, 22 }, { 140, 21 },
        { 143, child::distDepth }, { 144, child::distPreGain }, { 145, child::distPostGain }, { 146, 23 },
        { 147, child::bpMidFreq }, { 148, 28 }, { 149, child::bpMidQ }, { 150, child::lofiBitDepth }, { 151, 24 },
        { 154, child::fx2Level }, { 156, child::fx2PreDelay }, { 158, child::fx2Time },
        { 161, child::fx3Depth }, { 162, child::fx3Level }, { 163, child::fx3Speed }, { 164, child::fx3Feedback },
        { 166, child::patchVolume }, { 167, child::fx1Level }, { 174, child::arpOctave },
    };
    const std::map<int, int> lists {
        { 122, child::fx1Type }, { 131, child::wahType }, { 142, child::distType }, { 153, child::fx2Type },
        { 160, child::fx3Type }, { 170, child::arpBank }, { 171, child::arpPattern }, { 172, child::arpMode },
        { 173, child::arpNoteOrder }, { 177, child::arpRootNote },
    };

    // Equal map sizes mean no parameter beyond these is registered, and each one-pointer vector
    // means each parameter is bound once, to its own child.
    ASSERT_EQ (registry.sliders.size(), knobs.size());
    for (const auto& [parameter, number] : knobs)
        EXPECT_EQ (registry.sliders[parameter], (std::vector<juce::Slider*> { &knob (number) })) << parameter;
    ASSERT_EQ (registry.combos.size(), lists.size());
    for (const auto& [parameter, number] : lists)
        EXPECT_EQ (registry.combos[parameter], (std::vector<juce::ComboBox*> { &list (number) })) << parameter;

    using Bits = std::vector<std::pair<int, juce::Button*>>;
    // Three toggle parameters, 168, 175 and 176; the clock and routing toggles post global
    // settings and are not among them.
    ASSERT_EQ (registry.toggles.size(), 3u);
    EXPECT_EQ (registry.toggles[168], (Bits { { 0, &toggle (child::arpEnable) } }));
    // BiPolar is bit 0 and Sync bit 1 of parameter 175, matching the masks 1 and 2 they post.
    EXPECT_EQ (registry.toggles[175], (Bits { { 0, &toggle (child::arpBipolar) }, { 1, &toggle (child::arpSync) } }));
    EXPECT_EQ (registry.toggles[176], (Bits { { 0, &toggle (child::arpLatch) } }));
    // The page registers no rate box.
    EXPECT_TRUE (registry.rateBoxes.empty());
}

//==============================================================================
/** Notes the order in which the page's children go, and whether the
    toggles' look-and-feel is still there when each toggle goes. */
struct DeletionWatcher : juce::ComponentListener
{
    // Called for each watched child as it is destroyed, so deleted ends up in destruction order.
    void componentBeingDeleted (juce::Component& c) override
    {
        deleted.push_back (&c);
        // By now only the Component part is left: toggles are known by address.
        if (toggles.count (&c) != 0)
        {
            // Stays true only if the look-and-feel is alive at every toggle's deletion, since a
            // WeakReference turns null once its object is gone.
            lookAliveAtEachToggle = lookAliveAtEachToggle && look != nullptr;
            // The page has ten toggles: 84 to 86, 89, 90, 96 to 99 and 105.
            if (++togglesGone == 10)
                look = nullptr; // let go before the page destroys it, as a toggle would
        }
    }

    // Filled by the test with the page's ToggleButtons before the page is destroyed.
    std::set<juce::Component*> toggles;
    std::vector<juce::Component*> deleted;
    // Null once the shared look-and-feel is destroyed, or after the tenth toggle goes.
    juce::WeakReference<juce::LookAndFeel> look;
    int togglesGone = 0;
    bool lookAliveAtEachToggle = true;
};

TEST (AuxPageLifetime, ChildrenGoFirstToLastBeforeTheTogglesLookAndFeel)
{
    RecordingListener listener;
    // Held in a unique_ptr so the test decides when the page is destroyed; the listener, declared
    // first, outlives it.
    auto page = std::make_unique<InsertEffect> (&listener);
    // Declared after the page, the watcher would be destroyed first at scope end, so the explicit
    // reset below destroys the page while the watcher still listens.
    DeletionWatcher watcher;
    std::vector<juce::Component*> order;
    for (int i = 0; i < page->getNumChildComponents(); ++i)
    {
        order.push_back (page->getChildComponent (i));
        // A listener on each child reports its deletion.
        order.back()->addComponentListener (&watcher);
        if (dynamic_cast<juce::ToggleButton*> (order.back()) != nullptr)
            watcher.toggles.insert (order.back());
    }
    // The clock toggle's look-and-feel, which every toggle shares.
    watcher.look = &page->getClockToggle().getLookAndFeel();

    // Bring the wah list forward: deletion follows creation, not stacking.
    auto* fx1Types = dynamic_cast<juce::ComboBox*> (order[(size_t) child::fx1Type - 1]);
    ASSERT_NE (fx1Types, nullptr);
    // WahWah brings the wah list forward, so stacking order no longer equals creation order.
    fx1Types->setSelectedItemIndex (4, juce::dontSendNotification);
    page->updateInsertControls();

    page.reset();
    // Deletion follows creation order, not the changed stacking order.
    EXPECT_EQ (watcher.deleted, order);
    // All ten toggles were seen, and the look-and-feel outlived each of them.
    EXPECT_EQ (watcher.togglesGone, 10);
    EXPECT_TRUE (watcher.lookAliveAtEachToggle);
    // Destroying the page left nothing in the listener.
    EXPECT_TRUE (listener.posted.empty());
}
} // namespace
