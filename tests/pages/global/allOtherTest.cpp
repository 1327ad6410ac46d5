// The "GLOBAL" page: its layout, the global settings its controls hold, what
// they post, and the CC map as the device link and the settings files reach it.

#include "pages/global/allOther.h"

#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "lookandfeel/userLookAndFeel_toggleButton2.h"
#include "pages/PageTestSupport.h"
#include "resources/Pictures.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/SliderConvertText.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace
{
using namespace tolvek::test;
using Posted = RecordingListener::Posted;

// The kinds a row can name. isKind checks each one against the exact dynamic type, except Picture,
// which accepts any juce::ImageButton.
enum Kind
{
    Label,   // juce::Label
    Knob,    // CSliderSpecial
    List,    // CustomComboBox
    Toggle,  // juce::ToggleButton
    Button,  // juce::TextButton
    Picture, // a juce::ImageButton
    Tune,    // SliderConvertText
    Meter    // a plain juce::Slider
};

constexpr bool shown = true, hidden = false;

/** One child of the page: what it is, where, what it says and whether it shows. */
struct Row
{
    // The name is the key in position and in chains, so each must be unique and spelled the same
    // in both places.
    const char* name;
    Kind kind;
    int x, y, w, h;
    // A list whose text starts with '<' is not compared with its items here; those lists are
    // checked in their own tests.
    const char* text; // a label's, toggle's or button's text; a list's items joined by '|'
    bool visible;
};

// clang-format off
const Row rows[] = {
    { "page4Tab",            Label,   916, 238, 78, 24,  "Page  4", shown },
    { "page3Tab",            Label,   839, 238, 78, 24,  "Page  3", shown },
    { "page2Tab",            Label,   762, 238, 78, 24,  "Page  2", shown },
    { "page1Tab",            Label,   685, 238, 78, 24,  "Page  1", shown },
    // CHANNEL and TREMOLO
    { "tremoloRateSlider",   Knob,    475, 584, 40, 64,  "", shown },
    { "tremoloRateLabel",    Label,   467, 650, 55, 16,  "Rate", shown },
    { "tremoloVolDepthSlider", Knob,  527, 584, 40, 64,  "", shown },
    { "tremoloVolDepthLabel", Label,  519, 650, 60, 16,  "VolDepth", shown },
    { "tremoloPanDepthSlider", Knob,  579, 584, 40, 64,  "", shown },
    { "tremoloPanDepthLabel", Label,  571, 650, 60, 16,  "PanDepth", shown },
    { "volumeSlider",        Knob,    40, 38, 40, 64,    "", shown },
    { "volumeLabel",         Label,   34, 104, 56, 16,   "Volume", shown },
    { "panSlider",           Knob,    92, 38, 40, 64,    "", shown },
    { "panLabel",            Label,   95, 104, 56, 16,   "Pan", shown },
    { "directSlider",        Knob,    144, 38, 40, 64,   "", shown },
    { "directLabel",         Label,   143, 104, 56, 16,  "Direct", shown },
    { "fx2SendSlider",       Knob,    196, 38, 40, 64,   "", hidden },
    { "fx2SendLabel",        Label,   186, 104, 60, 16,  "Fx2Send", hidden },
    { "fx3SendSlider",       Knob,    248, 38, 40, 64,   "", hidden },
    { "fx3SendLabel",        Label,   239, 104, 60, 16,  "Fx3Send", hidden },
    { "tremoloWaveBox",      List,    351, 590, 88, 20,  "0:Sin|1:Triangle|2:Saw up|3:Saw down|4:Square", shown },
    { "tremoloHeading",      Label,   347, 556, 100, 26, "TREMOLO", shown },
    // TOUCH CURVE and MIDI
    { "atCurveLabel",        Label,   388, 166, 96, 16,  "AT curve", shown },
    { "touchCurveBox",       List,    164, 186, 96, 20,  "1 Soft|2 Normal|3 Hard 1|4 Hard 2|5 Linear|6 Fixed", shown },
    { "touchSectionHeading", Label,   16, 150, 120, 26,  "TOUCH  CURVE", shown },
    { "touchCurveLabel",     Label,   164, 166, 96, 16,  "Touch curve", shown },
    { "atCurveBox",          List,    388, 186, 96, 20,  "Linear|User", shown },
    { "fixedValueSlider",    Knob,    92, 180, 40, 64,   "", shown },
    { "fixedValueLabel",     Label,   72, 246, 80, 16,   "Fixed Value", shown },
    { "midiInChannelLabel",  Label,   820, 24, 100, 16,  "Midi in ch", shown },
    { "midiInChannelBox",    List,    821, 44, 96, 20,   "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|ALL", shown },
    { "midiOutChannelLabel", Label,   820, 78, 100, 16,  "Midi out ch", shown },
    { "midiOutChannelBox",   List,    821, 98, 96, 20,   "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16", shown },
    { "midiSectionHeading",  Label,   694, 9, 120, 26,   "MIDI", shown },
    { "receiveClockToggle",  Toggle,  718, 62, 40, 52,   "", shown },
    { "receiveClockLabel",   Label,   695, 98, 90, 16,   "Receive clock", shown },
    { "tremoloWavePicture",  Picture, 355, 613, 80, 50,  "", shown },
    { "localToggle",         Toggle,  92, 286, 40, 52,   "Local", shown },
    { "patchChangeLabel",    Label,   164, 296, 96, 16,  "Patch Change\n", shown },
    { "waveDisplayLabel",    Label,   68, 374, 90, 16,   "Wave Display\n", shown },
    { "patchChangeBox",      List,    164, 316, 96, 20,  "Enter|Instant", shown },
    { "defaultViewLabel",    Label,   480, 584, 90, 20,  "Default View", hidden },
    { "defaultViewBox",      List,    489, 560, 96, 20,  "Waveform|Module|Patch", hidden },
    { "displayTimeLabel",    Label,   276, 296, 96, 16,  "Display Time", shown },
    { "displayTimeBox",      List,    276, 316, 96, 20,  "0.5 Second|1 Second|2 Seconds|3 Seconds|4 Seconds", shown },
    { "sustainModeLabel",    Label,   164, 350, 96, 16,  "Sustain Mode", shown },
    { "sustainModeBox",      List,    164, 370, 96, 20,  "Momentary|Latch", shown },
    { "powerOffLabel",       Label,   647, 1072, 90, 20, "Power Off", hidden },
    { "powerOffBox",         List,    647, 1096, 110, 20, "<minutes>", hidden },
    { "atTypeLabel",         Label,   276, 166, 96, 16,  "AT  type", shown },
    { "atTypeBox",           List,    276, 186, 96, 20,  "None|Polyphonic|Channel", shown },
    // SYSTEM INFO and SYSTEM
    { "productNameLabel",    Label,   27, 452, 120, 16,  "Product name:", shown },
    { "systemInfoHeading",   Label,   16, 425, 117, 26,  "SYSTEM  INFO", shown },
    { "serialNumberLabel",   Label,   27, 524, 120, 16,  "Serial number:", hidden },
    { "firmwareVersionLabel", Label,  27, 476, 120, 16,  "Firmware version:", shown },
    { "productNameValue",    Label,   159, 452, 180, 16, "Tolvek Editor", shown },
    { "serialNumberValue",   Label,   159, 524, 180, 16, "---", hidden },
    { "firmwareVersionValue", Label,  159, 476, 180, 16, "---", shown },
    { "manualUpdateButton",  Button,  345, 500, 104, 24, "Manual update", shown },
    { "factoryResetButton",  Button,  345, 433, 104, 24, "Factory reset", shown },
    { "appVersionLabel",     Label,   27, 500, 120, 16,  "APP version:", shown },
    { "appVersionValue",     Label,   159, 500, 180, 16, "1.09", shown },
    { "globalTouchCurveToggle", Toggle, 193, 212, 40, 52, "", shown },
    { "atFirstValueLabel",   Label,   386, 220, 100, 16, "AT First Value", shown },
    { "atFirstValueBox",     List,    388, 240, 96, 20,  "Zero|Note Velocity", shown },
    { "modModeLabel",        Label,   278, 350, 96, 16,  "Mod mode", shown },
    { "modModeBox",          List,    278, 370, 96, 20,  "Single|Continuous", shown },
    { "loadGlobalButton",    Button,  890, 466, 110, 24, "Load from Tolvek", shown },
    { "saveGlobalButton",    Button,  890, 431, 110, 24, "Save to Tolvek", shown },
    { "systemSectionHeading", Label,  16, 280, 72, 26,   "SYSTEM", shown },
    { "octaveSlider",        Knob,    650, 308, 40, 64,  "", shown },
    { "octaveLabel",         Label,   620, 374, 100, 16, "Global Octave ", shown },
    { "transposeSlider",     Knob,    754, 308, 40, 64,  "", shown },
    { "transposeLabel",      Label,   725, 374, 100, 16, "Global Transpose", shown },
    { "resetGlobalButton",   Button,  890, 500, 110, 24, "Reset Global", shown },
    { "masterTuneSlider",    Tune,    854, 308, 140, 56, "", shown },
    { "masterTuneLabel",     Label,   872, 374, 104, 16, "Master Tune", shown },
    { "levelMeter",          Meter,   461, 426, 270, 36, "", hidden },
    { "levelPercentLabel",   Label,   709, 436, 32, 16,  "%", hidden },
    { "realWaveSenseSlider", Knob,    552, 308, 40, 64,  "", shown },
    { "realWaveSenseLabel",  Label,   514, 374, 110, 16, "Real Wave Sensi", shown },
    { "saveGlobalFileButton", Button, 769, 431, 110, 24, "Save file", shown },
    { "loadGlobalFileButton", Button, 769, 466, 110, 24, "Load file", shown },
    { "globalTouchCurveLabel", Label, 156, 245, 108, 16, "Global touch curve", shown },
    { "channelHeading",      Label,   16, 10, 88, 26,    "CHANNEL", shown },
    { "waveDisplayToggle",   Toggle,  92, 338, 40, 52,   "", shown },
    // MIDI CC
    { "ccHeading",           Label,   528, 150, 120, 26, "MIDI  CC", shown },
    { "ccSlotLabel1",        Label,   535, 188, 90, 16,  "1", shown },
    { "ccSlotLabel2",        Label,   655, 188, 90, 16,  "2", shown },
    { "ccSlotLabel3",        Label,   775, 186, 90, 16,  "3", shown },
    { "ccSlotLabel4",        Label,   895, 186, 90, 16,  "4", shown },
    { "ccSlotBox1",          List,    535, 207, 90, 20,  "<cc>", shown },
    { "ccSlotBox2",          List,    655, 207, 90, 20,  "<cc>", shown },
    { "ccSlotBox3",          List,    775, 205, 90, 20,  "<cc>", shown },
    { "ccSlotBox4",          List,    895, 205, 90, 20,  "<cc>", shown },
    { "ccResetButton",       Button,  924, 158, 70, 24,  "Reset", hidden },
    { "page1Area",           Picture, 685, 238, 78, 24,  "", shown },
    { "page2Area",           Picture, 762, 238, 78, 24,  "", shown },
    { "page3Area",           Picture, 839, 238, 78, 24,  "", shown },
    { "page4Area",           Picture, 916, 238, 78, 24,  "", shown },
    // AUDIO INTERFACE and the DIN switches
    { "audioHeading",        Label,   342, 9, 176, 26,   "AUDIO  INTERFACE", shown },
    { "audioInterfaceToggle", Toggle, 366, 62, 40, 52,   "", shown },
    { "audioInterfaceLabel", Label,   343, 98, 90, 16,   "Audio Interface", shown },
    { "dinMidiOutToggle",    Toggle,  418, 286, 40, 52,  "", shown },
    { "dinMidiOutLabel",     Label,   389, 322, 100, 16, "DIN MIDI Out", shown },
    { "dinMidiInToggle",     Toggle,  418, 338, 40, 52,  "", shown },
    { "dinMidiInLabel",      Label,   376, 372, 122, 33, "DIN MIDI In\n To Engine", shown },
    { "updateFirmwareButton", Button, 345, 467, 104, 24, "Update firmware", shown },
};
// clang-format on

/** The orders that hold among the children: each chain's members are made in
    the order given, so a later one lies above an earlier one. */
const std::vector<std::vector<const char*>> chains = {
    { "atCurveLabel", "touchCurveBox", "touchSectionHeading", "touchCurveLabel", "atCurveBox", "fixedValueSlider",
      "fixedValueLabel", "midiInChannelLabel", "midiInChannelBox", "midiOutChannelLabel", "midiOutChannelBox",
      "midiSectionHeading", "receiveClockToggle", "receiveClockLabel", "tremoloWavePicture", "localToggle",
      "patchChangeLabel", "waveDisplayLabel", "patchChangeBox", "defaultViewLabel", "defaultViewBox",
      "displayTimeLabel", "displayTimeBox", "sustainModeLabel", "sustainModeBox", "powerOffLabel", "powerOffBox",
      "atTypeLabel", "atTypeBox", "globalTouchCurveToggle", "atFirstValueLabel", "atFirstValueBox",
      "globalTouchCurveLabel" },
    { "tremoloRateSlider", "tremoloRateLabel", "tremoloVolDepthSlider", "tremoloVolDepthLabel",
      "tremoloPanDepthSlider", "tremoloPanDepthLabel", "volumeSlider", "volumeLabel", "panSlider", "panLabel",
      "directSlider", "directLabel", "fx2SendSlider", "fx2SendLabel", "fx3SendSlider", "fx3SendLabel",
      "tremoloWaveBox", "tremoloHeading", "tremoloWavePicture" },
    { "productNameLabel", "systemInfoHeading", "serialNumberLabel", "firmwareVersionLabel", "productNameValue",
      "serialNumberValue", "firmwareVersionValue", "manualUpdateButton", "factoryResetButton", "appVersionLabel",
      "appVersionValue", "globalTouchCurveToggle", "atFirstValueLabel", "atFirstValueBox", "modModeLabel",
      "modModeBox", "loadGlobalButton", "saveGlobalButton", "systemSectionHeading", "octaveSlider", "octaveLabel",
      "transposeSlider", "transposeLabel", "resetGlobalButton", "masterTuneSlider", "masterTuneLabel", "levelMeter",
      "levelPercentLabel", "realWaveSenseSlider", "realWaveSenseLabel", "saveGlobalFileButton",
      "loadGlobalFileButton", "globalTouchCurveLabel", "channelHeading", "waveDisplayToggle" },
    { "audioInterfaceToggle", "updateFirmwareButton" },
    { "dinMidiOutToggle", "updateFirmwareButton" },
    { "dinMidiInToggle", "updateFirmwareButton" },
    // The click areas lie over the tabs, the "%" over the meter.
    { "page1Tab", "page1Area" }, { "page2Tab", "page2Area" }, { "page3Tab", "page3Area" }, { "page4Tab", "page4Area" },
    { "levelMeter", "levelPercentLabel" },
};

// A linear search by name. An unknown name, such as a typo in chains, throws instead of matching
// nothing.
const Row& rowNamed (const std::string& name)
{
    for (const auto& row : rows)
        if (name == row.name)
            return row;
    throw std::runtime_error ("no row " + name);
}

// The type must match exactly, so a Meter row matches only a plain juce::Slider, never a
// CSliderSpecial or a SliderConvertText, and a Knob row matches no other slider.
bool isKind (const juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Label:   return typeid (c) == typeid (juce::Label);
        case Knob:    return typeid (c) == typeid (CSliderSpecial);
        case List:    return typeid (c) == typeid (CustomComboBox);
        case Toggle:  return typeid (c) == typeid (juce::ToggleButton);
        case Button:  return typeid (c) == typeid (juce::TextButton);
        // Picture alone uses dynamic_cast, so any class derived from juce::ImageButton counts.
        case Picture: return dynamic_cast<const juce::ImageButton*> (&c) != nullptr;
        case Tune:    return typeid (c) == typeid (SliderConvertText);
        case Meter:   return typeid (c) == typeid (juce::Slider);
    }
    // Reached only for a Kind value outside the enumeration.
    return false;
}

/** What a slider's text box shows. */
juce::String textBoxOf (juce::Slider& slider)
{
    // The first juce::Label child is taken as the text box. A slider without one yields a text
    // that matches no expected value.
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box->getText();
    return "<no text box>";
}

// The items joined by '|' in list order, the same form as a row's text.
juce::String itemsOf (const juce::ComboBox& list)
{
    juce::StringArray items;
    for (int i = 0; i < list.getNumItems(); ++i)
        items.add (list.getItemText (i));
    return items.joinIntoString ("|");
}

/** The page alone, posting to a recorder; children are found by their row. */
class GlobalPage : public testing::Test
{
protected:
    // Drains first so that posts left over from an earlier test do not reach this listener. It
    // then records the children in creation order and gives each row the index of a child of its
    // kind at its exact bounds. The kind tells apart rows that share bounds, such as page1Tab and
    // page1Area; if two children of one kind shared bounds, the later one would win.
    GlobalPage()
    {
        drainMessages(); // nothing left over from another test
        for (int i = 0; i < page.getNumChildComponents(); ++i)
            created.push_back (page.getChildComponent (i));
        for (const auto& row : rows)
            for (int i = 0; i < (int) created.size(); ++i)
                if (isKind (*created[(size_t) i], row.kind)
                    && created[(size_t) i]->getBounds() == juce::Rectangle<int> (row.x, row.y, row.w, row.h))
                    position[row.name] = i;
    }

    // Drains while the listener is still alive, since members are destroyed only after this body
    // runs, so the page's queued posts are delivered before the listener goes.
    ~GlobalPage() override { drainMessages(); }

    // Throws for a row whose child was not found, instead of returning a reference to nothing.
    juce::Component& named (const char* name)
    {
        const auto found = position.find (name);
        if (found == position.end())
            throw std::runtime_error (std::string ("no child ") + name);
        return *created[(size_t) found->second];
    }
    // A reference dynamic_cast throws std::bad_cast when the child is not a T, so a wrong type
    // fails the test.
    template <typename T>
    T& named (const char* name)
    {
        return dynamic_cast<T&> (named (name));
    }

    // Runs queued messages so that posts made through the queue arrive, then takes the record and
    // leaves it empty. Each call therefore returns only what was posted since the last one.
    std::vector<Posted> take()
    {
        drainMessages();
        return std::exchange (listener.posted, {});
    }

    // Declared before page, so the listener exists when page receives its address and is destroyed
    // after page.
    RecordingListener listener;
    allOther page { &listener };
    std::vector<juce::Component*> created;
    std::map<std::string, int> position; // a row's child, by its number in creation order
};

//==============================================================================
TEST_F (GlobalPage, EveryChildSitsAtItsBoundsInTheChainsOfItsSections)
{
    // The page's child count and the table's row count are both checked against numChildren, so no
    // child goes unlisted.
    ASSERT_EQ (page.getNumChildComponents(), allOther::numChildren);
    ASSERT_EQ ((int) std::size (rows), allOther::numChildren);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 1018, 550));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Exactly one child must belong to the row; a row that found nothing fails here, before
        // named throws.
        ASSERT_EQ (position.count (row.name), 1u) << "no child of its kind at its bounds";
        auto& c = named (row.name);
        EXPECT_EQ (c.isVisible(), row.visible);
        if (auto* l = dynamic_cast<juce::Label*> (&c))
        {
            EXPECT_EQ (l->getText(), row.text);
        }
        // Image buttons are left out, because their rows carry no caption.
        if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && dynamic_cast<juce::ImageButton*> (b) == nullptr)
        {
            EXPECT_EQ (b->getButtonText(), row.text);
        }
        // Lists whose row text starts with '<' have generated items, which are checked elsewhere.
        if (auto* l = dynamic_cast<juce::ComboBox*> (&c); l != nullptr && row.text[0] != '<')
        {
            EXPECT_EQ (itemsOf (*l), row.text);
        }
    }
    // No two rows name the same child.
    EXPECT_EQ (position.size(), std::size (rows));

    // Each chain is checked by expectLayout with the rows' bounds and visibility, in the chain's
    // order.
    for (const auto& chain : chains)
    {
        std::vector<LayoutRow> layout;
        for (const char* name : chain)
        {
            const auto& row = rowNamed (name);
            layout.push_back ({ name, &named (name), { row.x, row.y, row.w, row.h }, row.visible });
        }
        expectLayout (page, layout);
    }

    // The tabs are the first four children, "Page 4" first: for k = 0, page4Tab must sit at index
    // 0, and for k = 3, page1Tab at index 3.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (position[std::string ("page") + std::to_string (4 - k) + "Tab"], k) << "the tabs come first";
    EXPECT_EQ (position["updateFirmwareButton"], allOther::numChildren - 1) << "the last child";
}

TEST_F (GlobalPage, KeepsItsSizeAndPositionsWhateverTheTabGivesIt)
{
    // Bounds given by the tab neither move nor hide any child, so the page does no layout of its
    // own when resized.
    page.setBounds (3, 4, 600, 300);
    for (const auto& row : rows)
    {
        EXPECT_EQ (named (row.name).getBounds(), juce::Rectangle<int> (row.x, row.y, row.w, row.h)) << row.name;
        EXPECT_EQ (named (row.name).isVisible(), row.visible) << row.name;
    }
}

TEST_F (GlobalPage, LabelsTakeTheirSectionsFontsAndColours)
{
    // Two styles are made here; the rest come from the page test support.
    const LabelStyle c16 { 16.0f, false, juce::Justification::centred, 0xff585858 };
    const LabelStyle l16 { 16.0f, false, juce::Justification::centredLeft, 0xff585858 };

    const std::map<std::string, LabelStyle> styles {
        { "channelHeading", darkTitle },         { "tremoloHeading", darkTitle },
        { "audioHeading", orangeTitle },         { "midiSectionHeading", orangeTitle },
        { "touchSectionHeading", orangeTitle },  { "ccHeading", orangeTitle },
        { "systemSectionHeading", orangeTitle }, { "systemInfoHeading", orangeTitle },   { "atCurveLabel", c16 },
        { "touchCurveLabel", c16 },          { "fixedValueLabel", c15 },         { "midiInChannelLabel", c16 },
        { "receiveClockLabel", c15 },        { "waveDisplayLabel", c15 },        { "patchChangeLabel", c16 },
        { "defaultViewLabel", l16 },         { "powerOffLabel", l16 },           { "displayTimeLabel", c16 },
        { "globalTouchCurveLabel", c15 },    { "atFirstValueLabel", c16 },       { "modModeLabel", c16 },
        { "octaveLabel", c15 },              { "transposeLabel", c15 },          { "masterTuneLabel", c15 },
        { "audioInterfaceLabel", c15 },      { "dinMidiOutLabel", c15 },         { "dinMidiInLabel", c15 },
        { "volumeLabel", l15 },              { "productNameLabel", l16 },        { "levelPercentLabel", l16 },
    };
    for (const auto& [name, style] : styles)
    {
        auto& l = named<juce::Label> (name.c_str());
        SCOPED_TRACE (name);
        EXPECT_EQ (l.getName(), "new label");
        expectLabelStyle (l, style);
        EXPECT_FALSE (l.isEditable());
        // Only the master tune's label has a text-editor colour other than black.
        EXPECT_EQ (l.findColour (juce::TextEditor::textColourId).getARGB(),
                   name == "masterTuneLabel" ? 0xff585858 : 0xff000000);
    }
}

TEST_F (GlobalPage, ListsTogglesAndTheMasterTuneTakeThePagesLook)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto& c = named (row.name);
        if (auto* l = dynamic_cast<CustomComboBox*> (&c))
        {
            EXPECT_EQ (l->getName(), "new combo box");
            EXPECT_FALSE (l->isTextEditable());
            EXPECT_EQ (l->getTextWhenNoChoicesAvailable(), "(no choices)");
            EXPECT_EQ (l->getTextWhenNothingSelected(), "");
            EXPECT_EQ (l->getItemId (0), 1);
            EXPECT_EQ (l->findColour (juce::ComboBox::backgroundColourId).getARGB(), 0x00000000u);
            EXPECT_EQ (l->findColour (juce::ComboBox::textColourId).getARGB(), 0xffef7a00);
            EXPECT_EQ (l->findColour (juce::ComboBox::outlineColourId).getARGB(), 0xff9d9d9d);
            EXPECT_EQ (l->findColour (juce::ComboBox::arrowColourId).getARGB(), 0xff9d9d9d);
            const auto name = juce::String (row.name);
            // Lists whose names start with "midi" or "ccSlot" are centred; all others are
            // left-aligned.
            const bool centred = name.startsWith ("midi") || name.startsWith ("ccSlot");
            EXPECT_EQ (l->getJustificationType().getFlags(),
                       centred ? juce::Justification::centred : juce::Justification::centredLeft);
        }
        if (auto* t = dynamic_cast<juce::ToggleButton*> (&c))
        {
            EXPECT_EQ (t->getName(), "new toggle button");
            // All toggles share one look-and-feel object, of type userLookAndFeel_toggleButton2.
            EXPECT_EQ (&t->getLookAndFeel(), &named ("localToggle").getLookAndFeel()) << "one look for all";
            EXPECT_NE (dynamic_cast<juce::userLookAndFeel_toggleButton2*> (&t->getLookAndFeel()), nullptr);
            // The global touch-curve toggle alone has the darker text, and its tick colour is
            // checked only there.
            const bool dark = juce::String (row.name) == "globalTouchCurveToggle";
            EXPECT_EQ (t->findColour (juce::ToggleButton::textColourId).getARGB(), dark ? 0xff303030 : 0xff585858);
            if (dark)
            {
                EXPECT_EQ (t->findColour (juce::ToggleButton::tickColourId).getARGB(), 0xff303030);
            }
        }
    }

    auto& list = named<juce::ComboBox> ("powerOffBox");
    // 128 items: "OFF", then 1 to 127 minutes. Ids start at 1, so item 127 has id 128.
    ASSERT_EQ (list.getNumItems(), 128);
    EXPECT_EQ (list.getItemText (0), "OFF");
    EXPECT_EQ (list.getItemText (1), "1 Minute");
    EXPECT_EQ (list.getItemText (2), "2 Minutes");
    EXPECT_EQ (list.getItemText (127), "127 Minutes");
    EXPECT_EQ (list.getItemId (127), 128);
    // "Display Time" and "Power Off" end with a separator.
    for (const char* name : { "displayTimeBox", "powerOffBox" })
    {
        auto* root = named<juce::ComboBox> (name).getRootMenu();
        juce::PopupMenu::MenuItemIterator items (*root);
        bool lastIsSeparator = false;
        while (items.next())
            lastIsSeparator = items.getItem().isSeparator;
        EXPECT_TRUE (lastIsSeparator) << name;
    }

    // The tune covers 0 to 1023 and shows its value in hertz, with 511 shown as 440.00Hz.
    auto& tune = named<SliderConvertText> ("masterTuneSlider");
    EXPECT_EQ (tune.getName(), "new slider");
    EXPECT_EQ (tune.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (tune.getMinimum(), 0.0);
    EXPECT_EQ (tune.getMaximum(), 1023.0);
    EXPECT_EQ (tune.clampMax, 1023.0);
    EXPECT_EQ (tune.getTextBoxWidth(), 80);
    EXPECT_EQ (tune.getTextBoxHeight(), 26);
    EXPECT_EQ (tune.getTextFromValue (511), "440.00Hz");
    EXPECT_EQ (tune.findColour (juce::Slider::thumbColourId).getARGB(), 0xe0ff9700);
    EXPECT_EQ (tune.findColour (juce::Slider::textBoxBackgroundColourId).getARGB(), 0xffee7a00);

    struct KnobCase
    {
        const char* name;
        int minimum, maximum;
        juce::Slider::SliderStyle style;
    };
    // The octave and transpose knobs show their signed ranges, although the settings tests show
    // these settings posted with 64 as zero.
    for (const auto& k : { KnobCase { "octaveSlider", -4, 4, juce::Slider::RotaryVerticalDrag },
                           KnobCase { "transposeSlider", -12, 12, juce::Slider::RotaryVerticalDrag },
                           KnobCase { "fixedValueSlider", 1, 127, juce::Slider::RotaryVerticalDrag },
                           KnobCase { "volumeSlider", 0, 127, juce::Slider::RotaryHorizontalVerticalDrag } })
    {
        auto& knob = named<CSliderSpecial> (k.name);
        EXPECT_EQ (knob.getMinimum(), k.minimum) << k.name;
        EXPECT_EQ (knob.getMaximum(), k.maximum) << k.name;
        EXPECT_EQ (knob.clampMin, k.minimum) << k.name;
        EXPECT_EQ (knob.clampMax, k.maximum) << k.name;
        EXPECT_EQ (knob.getSliderStyle(), k.style) << k.name;
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow) << k.name;
        EXPECT_TRUE (knob.isTextBoxEditable()) << k.name;
    }
}

TEST_F (GlobalPage, FourControlsCarryTooltips)
{
    EXPECT_EQ (named<juce::ToggleButton> ("audioInterfaceToggle").getTooltip(), "Device must be rebooted!");
    EXPECT_EQ (named<juce::ToggleButton> ("globalTouchCurveToggle").getTooltip(),
               "if checked,all keys use same touch curve!");
    EXPECT_EQ (named<juce::TextButton> ("factoryResetButton").getTooltip(), "Restore Tolvek  to factory default.");
    EXPECT_EQ (named<juce::Slider> ("masterTuneSlider").getTooltip(),
               juce::String (juce::CharPointer_UTF8 ("Default\xef\xbc\x9a" "440.00Hz")));
    // named returns a juce::Component, so the cast is needed to reach the tooltip; none of these
    // three carries one.
    for (const char* name : { "localToggle", "dinMidiOutToggle", "resetGlobalButton" })
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (named (name)).getTooltip(), "") << name;
}

TEST_F (GlobalPage, ButtonsTakeTheirFacesTextsAndOutlines)
{
    struct Case
    {
        const char* name;
        uint32_t face, faceOn, text;
        bool outlined;
    };
    const Case cases[] = {
        { "saveGlobalFileButton", 0xffffffff, 0xffefefef, 0xff585858, true },
        { "loadGlobalButton", 0xffffffff, 0xffefefef, 0xff585858, true },
        { "resetGlobalButton", 0xffffffff, 0xffefefef, 0xffee7a00, true },
        { "manualUpdateButton", 0xffffffff, 0xd0ee7a00, 0xff303030, true },
        { "factoryResetButton", 0xffee7a00, 0xd0ee7a00, 0xff303030, true },
        { "updateFirmwareButton", 0xffee7a00, 0xd0ee7a00, 0xff303030, false },
        { "ccResetButton", 0xffee7a00, 0xd0ee7a00, 0xff303030, false },
    };
    for (const auto& c : cases)
    {
        auto& b = named<juce::TextButton> (c.name);
        SCOPED_TRACE (c.name);
        EXPECT_EQ (b.getName(), "new button");
        EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId).getARGB(), c.face);
        EXPECT_EQ (b.findColour (juce::TextButton::buttonOnColourId).getARGB(), c.faceOn);
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId).getARGB(), c.text);
        // Only the outlined buttons have the outline colour specified at all; the other two have
        // none.
        EXPECT_EQ (b.isColourSpecified (juce::ComboBox::outlineColourId), c.outlined);
        if (c.outlined)
        {
            EXPECT_EQ (b.findColour (juce::ComboBox::outlineColourId).getARGB(), 0xff9d9d9d);
        }
    }
}

TEST_F (GlobalPage, PaintsSixFramesOverNoBackground)
{
    // The image starts cleared, so any pixel the page does not paint keeps alpha 0.
    juce::Image image (juce::Image::ARGB, 1018, 550, true);
    {
        // The Graphics object ends with its block, before any pixel is read.
        juce::Graphics g (image);
        page.paint (g);
    }
    struct Case
    {
        const char* frame;
        int edgeX, edgeY, insideX, insideY;
    };
    const Case cases[] = {
        { "AUDIO INTERFACE", 500, 10, 500, 60 }, { "CHANNEL", 150, 10, 150, 60 },
        { "TOUCH CURVE", 250, 152, 250, 200 },   { "MIDI", 850, 10, 850, 70 },
        { "SYSTEM", 500, 282, 500, 300 },        { "MIDI CC", 750, 152, 750, 180 },
    };
    for (const auto& c : cases)
    {
        const auto edge = image.getPixelAt (c.edgeX, c.edgeY);
        // An edge pixel is painted at least partly opaque, with a red near 0x89.
        EXPECT_GT (edge.getAlpha(), 60) << c.frame;
        EXPECT_NEAR (edge.getRed(), 0x89, 2) << c.frame;
        // The frames are outlines only, so a point inside each keeps alpha 0.
        EXPECT_EQ (image.getPixelAt (c.insideX, c.insideY).getAlpha(), 0) << c.frame << " is not filled";
    }
    EXPECT_EQ (image.getPixelAt (510, 200).getAlpha(), 0) << "between the frames nothing is painted";
    EXPECT_EQ (image.getPixelAt (500, 480).getAlpha(), 0) << "SYSTEM INFO has no frame";
}

//==============================================================================
// The settings: set, get, defaults and what the controls post.

TEST_F (GlobalPage, EachSettingTakesOnlyWhatItsControlCanShow)
{
    // Values a control cannot show leave the setting as it was. The cases run in order, so a held
    // value can come from the case before it: index 1 keeps 16 from "ALL" when given 17, and index
    // 16 keeps its start value of 127 when given 0 or 128.
    struct Case
    {
        int index, value, held;
    };
    const Case cases[] = {
        { 1, 16, 16 },     // "ALL"
        { 1, 17, 16 },     // no such item: kept
        { 2, 16, 0 },      // out channel 1 kept
        { 16, 0, 127 },    { 16, 128, 127 }, { 16, 1, 1 }, { 16, 127, 127 },
        { 0, 1023, 1023 }, { 0, 1024, 1023 }, { 0, -1, 1023 },
        { 20, 0x101, 1 },  { 20, 0x80, 0 }, // only the low seven bits count
        { 3, 5, 1 },       { 3, 0, 0 },     // a switch: non-zero is on
        { 9, 0, 60 },      { 10, 200, 76 }, // clamped to -4 and +12
        { 13, 127, 127 },  { 13, 128, 127 },
    };
    for (const auto& c : cases)
    {
        // Set without notification, so nothing is posted, as the check after the next loop
        // confirms.
        page.setGlobalParameter (c.index, c.value, false);
        EXPECT_EQ (page.getGlobalParameter (c.index), c.held) << c.index << " = " << c.value;
    }

    // Indices 11, 24, 25 and -1 hold nothing: even when set with notification, they read 0 and
    // post nothing.
    for (int index : { 11, 24, 25, -1 })
    {
        page.setGlobalParameter (index, 1, true);
        EXPECT_EQ (page.getGlobalParameter (index), 0) << index;
    }
    EXPECT_TRUE (take().empty());

    // The controls show it: "ALL", octave -4, 1023 in hertz.
    EXPECT_EQ (named<juce::ComboBox> ("midiInChannelBox").getText(), "ALL");
    // Octave 60 shows as -4 on its knob, because the setting is stored with 64 as zero.
    EXPECT_EQ (named<juce::Slider> ("octaveSlider").getValue(), -4.0);
    // The tune's top value, 1023, reads as 491.22Hz.
    EXPECT_EQ (named<juce::Slider> ("masterTuneSlider").getTextFromValue (1023), "491.22Hz");
}

TEST_F (GlobalPage, WithNotificationOnlyAChangedValueIsPosted)
{
    EXPECT_EQ (page.getGlobalParameter (7), 3) << "Display Time starts at \"3 Seconds\"";
    // Setting the value already held posts nothing, and 9 is beyond the five Display Time items,
    // so it is ignored as well.
    page.setGlobalParameter (7, 3, true);
    page.setGlobalParameter (7, 9, true);
    EXPECT_TRUE (take().empty());

    page.setGlobalParameter (7, 1, true);
    // 0x7F is non-zero, so the switch turns on and posts 1.
    page.setGlobalParameter (20, 0x7F, true);
    // Transpose 30 is below 52, which is 64 − 12, so it is clamped to 52 and that value is posted.
    page.setGlobalParameter (10, 30, true);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 7, 1, 0 }, { MSG_GLOBAL_PARAM, 20, 1, 0 },
                                               { MSG_GLOBAL_PARAM, 10, 52, 0 } }));

    // Without notification the change is kept but not posted.
    page.setGlobalParameter (7, 4, false);
    EXPECT_TRUE (take().empty());
    EXPECT_EQ (page.getGlobalParameter (7), 4);
}

TEST_F (GlobalPage, StartsAtItsStartValuesWithoutPostingAnything)
{
    EXPECT_TRUE (take().empty());
    // Index 11 reads 0 because it holds nothing; octave and transpose start at 64, their zero.
    const int atStart[allOther::numGlobalParameters] = { 511, 0, 0, 1, 1, 1, 1, 3, 1, 64, 64, 0,
                                                         0,   0, 0, 2, 127, 1, 1, 1, 0, 1, 0, 1 };
    for (int index = 0; index < allOther::numGlobalParameters; ++index)
        EXPECT_EQ (page.getGlobalParameter (index), atStart[index]) << index;
    // The tune's text box shows the start value as 440.00Hz.
    EXPECT_EQ (textBoxOf (named<juce::Slider> ("masterTuneSlider")), "440.00Hz");
    EXPECT_EQ (named<juce::ComboBox> ("displayTimeBox").getText(), "3 Seconds");
}

TEST_F (GlobalPage, DefaultsPostOnlyWhatDiffersInTheirOrderAndLeaveTheAudioInterface)
{
    // The audio interface is turned off silently; the defaults must leave it that way.
    page.setGlobalParameter (23, 0, false);
    // From the start values, only these four settings differ from their defaults. 17 is posted
    // after 22, so the posting follows the defaults' order, not the index.
    page.loadGlobalDefaults();
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 1, 16, 0 }, { MSG_GLOBAL_PARAM, 7, 1, 0 },
                                               { MSG_GLOBAL_PARAM, 22, 1, 0 }, { MSG_GLOBAL_PARAM, 17, 0, 0 } }));
    page.loadGlobalDefaults();
    EXPECT_TRUE (take().empty()) << "a second run finds every default in place";
    EXPECT_EQ (page.getGlobalParameter (23), 0);

    // Every setting away from its default comes back, posted in the defaults' order.
    const int away[][2] = { { 0, 600 }, { 13, 40 }, { 6, 2 }, { 21, 0 }, { 9, 60 }, { 20, 1 } };
    for (const auto& [index, value] : away)
        page.setGlobalParameter (index, value, false);
    page.loadGlobalDefaults();
    // They come back in the defaults' sequence, 0, 6, 9, 13, 20, 21, not in the order they were
    // changed.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 0, 511, 0 }, { MSG_GLOBAL_PARAM, 6, 1, 0 },
                                               { MSG_GLOBAL_PARAM, 9, 64, 0 }, { MSG_GLOBAL_PARAM, 13, 0, 0 },
                                               { MSG_GLOBAL_PARAM, 20, 0, 0 }, { MSG_GLOBAL_PARAM, 21, 1, 0 } }));
}

TEST_F (GlobalPage, EachSettingsControlPostsItsIndexAndValueAndNoOtherControlPosts)
{
    struct Case
    {
        const char* control;
        int value; // a knob's value, a list's item index, a toggle's state
        int index, posted;
    };
    const Case cases[] = {
        { "octaveSlider", -4, 9, 60 },          { "transposeSlider", 12, 10, 76 },
        { "masterTuneSlider", 600, 0, 600 },    { "fixedValueSlider", 20, 16, 20 },
        { "modModeBox", 0, 21, 0 },             { "midiInChannelBox", 16, 1, 16 },
        { "midiOutChannelBox", 5, 2, 5 },       { "patchChangeBox", 0, 4, 0 },
        { "defaultViewBox", 2, 6, 2 },          { "displayTimeBox", 0, 7, 0 },
        { "sustainModeBox", 0, 8, 0 },          { "powerOffBox", 40, 13, 40 },
        { "touchCurveBox", 5, 15, 5 },          { "atCurveBox", 0, 17, 0 },
        { "atTypeBox", 2, 18, 2 },              { "atFirstValueBox", 0, 19, 0 },
        { "audioInterfaceToggle", 0, 23, 0 },   { "receiveClockToggle", 1, 20, 1 },
        { "localToggle", 0, 3, 0 },             { "waveDisplayToggle", 0, 5, 0 },
        { "dinMidiOutToggle", 1, 12, 1 },       { "dinMidiInToggle", 1, 22, 1 },
        { "globalTouchCurveToggle", 1, 14, 1 },
    };
    for (const auto& c : cases)
    {
        auto& control = named (c.control);
        // Sliders and lists are set with synchronous notification, so the page's handler runs
        // before take() drains the queue.
        if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            slider->setValue (c.value, juce::sendNotificationSync);
        else if (auto* list = dynamic_cast<juce::ComboBox*> (&control))
            list->setSelectedItemIndex (c.value, juce::sendNotificationSync);
        else if (auto* toggle = dynamic_cast<juce::Button*> (&control))
        {
            // The toggle must start opposite to the wanted state, so that the single click lands
            // on that state.
            ASSERT_NE (toggle->getToggleState(), c.value != 0) << c.control;
            toggle->triggerClick();
        }
        // Octave -4 posts 60 and transpose 12 posts 76, with 64 as zero; every other control posts
        // the value it was given.
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, c.index, c.posted, 0 } })) << c.control;
    }

    // The tremolo's wave picture and the level meter never post.
    named<juce::Button> ("tremoloWavePicture").triggerClick();
    named<juce::Slider> ("levelMeter").setValue (50, juce::sendNotificationSync);
    EXPECT_TRUE (take().empty());
}

TEST_F (GlobalPage, DoubleClickReturnsMasterTuneTo440HzOnlyFromElsewhere)
{
    auto& tune = named<juce::Slider> ("masterTuneSlider");
    // The tune is already at 511, so the double-click posts nothing.
    tune.mouseDoubleClick (mouseEventOn (tune, 0)); // the slider hands it to the page
    EXPECT_TRUE (take().empty()) << "already at 511";

    page.setGlobalParameter (0, 600, false);
    tune.mouseDoubleClick (mouseEventOn (tune, 0));
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 0, 511, 0 } }));
    EXPECT_EQ (page.getGlobalParameter (0), 511);

    // Anywhere else it does nothing.
    page.setGlobalParameter (9, 60, false);
    // These double-clicks reach the page with events on other controls, and they leave octave at
    // 60.
    for (const char* name : { "octaveSlider", "modModeBox", "volumeSlider" })
        page.mouseDoubleClick (mouseEventOn (named (name), 0));
    EXPECT_TRUE (take().empty());
    EXPECT_EQ (page.getGlobalParameter (9), 60);
}

TEST_F (GlobalPage, CcSlotsHoldOnlyControllersTheListOffers)
{
    EXPECT_EQ (page.getCcNumber (0), 45) << "the map starts at its defaults";
    EXPECT_EQ (page.getCcNumber (15), 97);

    struct Case
    {
        int controller, held;
    };
    // Controllers the list does not offer become CC1 instead of being kept: 6, 0, 120, 127 and -3
    // all read 1, while 5, 7 and 119 stay as given.
    for (const auto& c : { Case { 7, 7 }, Case { 5, 5 }, Case { 119, 119 }, Case { 6, 1 }, Case { 0, 1 },
                           Case { 120, 1 }, Case { 127, 1 }, Case { -3, 1 } })
    {
        page.setCcNumber (3, c.controller);
        EXPECT_EQ (page.getCcNumber (3), c.held) << c.controller;
    }

    // Slot 16 is beyond the sixteen slots 0 to 15, so nothing is stored and it reads 0.
    page.setCcNumber (16, 50);
    EXPECT_EQ (page.getCcNumber (16), 0);
    EXPECT_TRUE (take().empty());
}

//==============================================================================
// The channel and tremolo, the CC map's pages, the actions and SYSTEM INFO.

TEST_F (GlobalPage, ChannelAndTremoloKnobsPostTheirPatchParameters)
{
    struct Case
    {
        const char* knob;
        int value, parameter;
    };
    const Case cases[] = {
        { "volumeSlider", 100, P_VOLUME },          { "panSlider", 0, P_PAN },
        { "directSlider", 127, P_DIRECT },          { "fx2SendSlider", 5, P_FX2_SEND },
        { "fx3SendSlider", 6, P_FX3_SEND },         { "tremoloRateSlider", 70, P_TREMOLO_RATE },
        { "tremoloVolDepthSlider", 71, P_TREMOLO_VOL_DEPTH }, { "tremoloPanDepthSlider", 72, P_TREMOLO_PAN_DEPTH },
    };
    for (const auto& c : cases)
    {
        auto& knob = named<juce::Slider> (c.knob);
        EXPECT_EQ (knob.getValue(), 0.0) << c.knob << " starts at 0 until a patch is shown";
        // A different value is set silently first, because a slider notifies only when its value
        // changes.
        knob.setValue (c.value == 0 ? 1 : 0, juce::dontSendNotification);
        knob.setValue (c.value, juce::sendNotificationSync);
        // Patch parameters go out as MSG_PATCH_PARAM, not as global settings.
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, c.parameter, c.value, 0 } })) << c.knob;
    }

    RecordingRegistry registry;
    page.registerControls (registry);
    for (const auto& c : cases)
    {
        EXPECT_EQ (registry.sliders[c.parameter], &named<juce::Slider> (c.knob)) << c.knob;
    }
    // Exactly these eight knobs are registered as sliders, the wave list is the only combo, and no
    // toggle is bound.
    EXPECT_EQ (registry.sliders.size(), std::size (cases)) << "no other knob of the page is bound";
    EXPECT_EQ (registry.combos, (std::map<int, juce::ComboBox*> { { P_TREMOLO_WAVE, &named<juce::ComboBox> ("tremoloWaveBox") } }));
    EXPECT_TRUE (registry.toggles.empty());
}

TEST_F (GlobalPage, ATremoloWavePostsItsIndexAndShowsItsPicture)
{
    auto& waves = named<juce::ComboBox> ("tremoloWaveBox");
    auto& picture = named<juce::ImageButton> ("tremoloWavePicture");
    EXPECT_EQ (waves.getText(), "0:Sin");
    EXPECT_EQ (picture.getNormalImage(), lfoWavePicture (0));

    // Id 3, "2:Saw up", posts wave 2.
    waves.setSelectedId (3, juce::sendNotificationSync); // "2:Saw up"
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, P_TREMOLO_WAVE, 2, 0 } }));
    EXPECT_EQ (picture.getNormalImage(), lfoWavePicture (3));
    EXPECT_EQ (picture.getWidth(), 80) << "the picture is scaled into the button";

    // A wave the list does not offer: no item, the picture stays.
    waves.setSelectedId (8, juce::dontSendNotification);
    // The id was set without notification, so the picture is refreshed by hand; with no item
    // selected, it keeps the last picture.
    page.updateWavePicture();
    EXPECT_EQ (waves.getText(), "");
    EXPECT_EQ (picture.getNormalImage(), lfoWavePicture (3));
    waves.setSelectedId (4, juce::dontSendNotification);
    page.updateWavePicture();
    EXPECT_EQ (picture.getNormalImage(), lfoWavePicture (12)) << "3:Saw down";
    EXPECT_TRUE (take().empty());
}

TEST_F (GlobalPage, TheCcMapIsEditedPageByPage)
{
    // Columns 0 to 3 name ccSlotBox1 to ccSlotBox4.
    auto box = [this] (int column) -> juce::ComboBox& {
        return named<juce::ComboBox> (("ccSlotBox" + std::to_string (column + 1)).c_str());
    };
    // Each click drains at once, so the page switch is done before the step's checks.
    auto click = [this] (const char* area) {
        named<juce::Button> (area).triggerClick();
        drainMessages();
    };
    std::vector<Posted> resetPosts;
    // Each slot's reset post carries its default item's controller. The optional is dereferenced,
    // so every default must map to a controller.
    for (int slot = 0; slot < 16; ++slot)
        resetPosts.push_back ({ MSG_CC_MAP_ENTRY, slot, *ccmap::controllerOfItem (ccmap::ccMapDefaults[(size_t) slot]), 0 });

    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<Posted> posted;
        int page;                  // the page shown afterwards, 0..3
        const char* shown;         // the four lists' texts
    };
    // The steps run in order and share the page's state. On page 2 the third list is slot 6 (4 × 1
    // + 2), and id 6 is CC7, so selecting it posts slot 6 with 7; id 118 in the first list posts
    // slot 4 with 119.
    const Step steps[] = {
        { "at start", [] {}, {}, 0, "CC45|CC46|CC47|CC48" },
        { "page 2's tab", [&] { click ("page2Area"); }, {}, 1, "CC66|CC67|CC68|CC69" },
        { "CC7 in the third list", [&] { box (2).setSelectedId (6, juce::sendNotificationSync); },
          { { MSG_CC_MAP_ENTRY, 6, 7, 0 } }, 1, "CC66|CC67|CC7|CC69" },
        { "CC119 in the first list", [&] { box (0).setSelectedId (118, juce::sendNotificationSync); },
          { { MSG_CC_MAP_ENTRY, 4, 119, 0 } }, 1, "CC119|CC67|CC7|CC69" },
        { "the tab of the page shown", [&] { click ("page2Area"); }, {}, 1, "CC119|CC67|CC7|CC69" },
        { "page 3, and the device changes slot 2",
          [&] {
              click ("page3Area");
              // Set from the device side while page 3 shows: nothing is posted, and page 1 shows
              // 50 in slot 2 once it returns.
              page.setCcNumber (2, 50);
          },
          {}, 2, "CC80|CC81|CC82|CC92" },
        { "page 1 shows the device's value", [&] { click ("page1Area"); }, {}, 0, "CC45|CC46|CC50|CC48" },
        { "entries outside the map",
          [&] {
              // Slots outside 0 to 15 and items 0, 119 and -5 are all ignored without a post.
              for (auto [slot, item] : { std::pair { 16, 6 }, { -1, 6 }, { 0, 0 }, { 0, 119 }, { 0, -5 } })
                  page.setCcMapEntry (slot, item);
          },
          {}, 0, "CC45|CC46|CC50|CC48" },
        { "an entry for a slot shown", [&] { page.setCcMapEntry (1, 10); }, { { MSG_CC_MAP_ENTRY, 1, 11, 0 } }, 0,
          "CC45|CC11|CC50|CC48" },
        { "the reset with page 1 shown", [&] { page.resetCcMap(); }, resetPosts, 0, "CC45|CC46|CC47|CC48" },
        { "page 4, then the hidden reset button",
          [&] {
              // The reset also brings page 1 back, as the step's expected page 0 shows; the hidden
              // reset button still works when clicked.
              click ("page4Area");
              click ("ccResetButton");
          },
          resetPosts, 0, "CC45|CC46|CC47|CC48" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_EQ (take(), step.posted);
        EXPECT_EQ (page.getCcPage(), step.page);
        juce::StringArray texts;
        for (int column = 0; column < 4; ++column)
        {
            texts.add (box (column).getText());
            const auto number = named<juce::Label> (("ccSlotLabel" + std::to_string (column + 1)).c_str()).getText();
            // The slot labels number the four shown slots: page p shows slots 4p + 1 to 4p + 4.
            EXPECT_EQ (number, juce::String (4 * step.page + column + 1));
        }
        EXPECT_EQ (texts.joinIntoString ("|"), step.shown);
        for (int tab = 0; tab < 4; ++tab)
        {
            auto& label = named<juce::Label> (("page" + std::to_string (tab + 1) + "Tab").c_str());
            // Only the shown page's tab is grey; the others are white.
            EXPECT_EQ (label.findColour (juce::Label::backgroundColourId).getARGB(), tab == step.page ? 0xff9d9d9d : 0xffffffff)
                << "tab " << tab + 1;
            EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xff303030);
        }
    }
    EXPECT_EQ (box (0).getExplicitFocusOrder(), 45);
    EXPECT_EQ (box (3).getExplicitFocusOrder(), 48);
    // The slot lists offer 118 controllers.
    EXPECT_EQ (box (0).getNumItems(), 118);
}

TEST_F (GlobalPage, EachActionButtonPostsItsMessagesAndRealWaveSensiItsValue)
{
    struct Case
    {
        const char* button;
        std::vector<int> codes;
    };
    // The save posts the CC map before the global settings, and the wave picture posts nothing.
    const Case cases[] = {
        { "saveGlobalButton", { MSG_SEND_MIDI_CC_MAP, MSG_SEND_GLOBAL } },
        { "loadGlobalButton", { MSG_LOAD_GLOBAL } },
        { "resetGlobalButton", { MSG_RESET_GLOBAL } },
        { "saveGlobalFileButton", { MSG_SAVE_GLOBAL_FILE } },
        { "loadGlobalFileButton", { MSG_OPEN_GLOBAL_FILE } },
        { "factoryResetButton", { MSG_FACTORY_RESET } },
        { "updateFirmwareButton", { MSG_UPDATE_BUILT_IN } },
        { "manualUpdateButton", { MSG_UPDATE_FROM_FILE } },
        { "tremoloWavePicture", {} },
    };
    for (const auto& c : cases)
    {
        named<juce::Button> (c.button).triggerClick();
        std::vector<Posted> expected;
        // Action messages carry no arguments, so each is expected with zeros.
        for (int code : c.codes)
            expected.push_back ({ code, 0, 0, 0 });
        EXPECT_EQ (take(), expected) << c.button;
    }

    auto& sensi = named<juce::Slider> ("realWaveSenseSlider");
    // Real Wave Sensi starts at 16.
    EXPECT_EQ (sensi.getValue(), 16.0);
    sensi.setValue (40, juce::sendNotificationSync);
    // The value travels in the first argument.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_REAL_WAVE_SENSE, 40, 0, 0 } }));
}

TEST_F (GlobalPage, SystemInfoShowsTheVersionKeepsItsWordsAndShowsTheMeterWithTheFirstLevel)
{
    // The shown text uses both bytes of the first word but only the low byte of the other two, so
    // the 0x7F in the second word does not appear: 0x0A0B, 0x7F0C and 0x0001 give "a.0b.0c.01".
    page.setFirmwareVersion (0x0A0B, 0x7F0C, 0x0001);
    EXPECT_EQ (named<juce::Label> ("firmwareVersionValue").getText(), "a.0b.0c.01");
    // The words are kept as given, high bytes included.
    EXPECT_EQ (page.getFirmwareVersionWords(), (std::array<int, 3> { 0x0A0B, 0x7F0C, 0x0001 }));

    auto& meter = named<juce::Slider> ("levelMeter");
    // Showing a level makes the meter and its "%" label visible, although the layout starts them
    // hidden.
    page.showLevel (0);
    EXPECT_TRUE (meter.isVisible());
    EXPECT_TRUE (named ("levelPercentLabel").isVisible());
    EXPECT_EQ (meter.getSkewFactor(), 2.0);
    EXPECT_FALSE (meter.isTextBoxEditable());
    page.showLevel (50);
    EXPECT_EQ (meter.getValue(), 50.0);
    EXPECT_TRUE (take().empty());
}
} // namespace
