/*
 * Builds and runs the global settings page: five build steps place labels, knobs, lists, toggles
 * and buttons at fixed positions, and finishConstruction colours the lists, loads start values
 * without posting, and hides some controls. Each global setting is a numbered index, and controlOf
 * maps it to its control. setGlobalParameter and getGlobalParameter convert between setting values
 * and control values through GlobalPageModel, while the listener callbacks post user changes
 * through the model. The eight channel and tremolo knobs post patch parameters instead, and the
 * action buttons post model actions. The MIDI CC map shows four columns of one page at a time; the
 * model holds the map, the current page and the slot behind each column.
 */
#include "pages/global/allOther.h"

#include "common/MessageCodes.h"
#include "device/DeviceValues.h"
#include "device/GlobalBlock.h"
#include "device/MidiCcMap.h"
#include "device/PatchRecord.h"
#include "lookandfeel/Palette.h"
#include "pages/common/ControlBindingRegistry.h"
#include "pages/common/PageBuilder.h"
#include "resources/DisplayTables.h"
#include "resources/Pictures.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/ImageButtonWithText.h"
#include "widgets/SliderConvertText.h"

#include <optional>

namespace
{
using juce::Justification;

constexpr int kMasterTuneCentre = 511; // 440.00 Hz

/** A section frame that paint() draws. */
struct Frame
{
    // Fractional edges such as 10.5 put a 1-pixel stroke on whole pixels, so paint() draws the
    // outlines crisply.
    juce::Rectangle<float> area;
};

// AUDIO INTERFACE, CHANNEL, TOUCH CURVE, MIDI, SYSTEM, MIDI CC.
const Frame frames[] = {
    { { 328.5f, 10.5f, 340.0f, 116.0f } }, { { 6.5f, 10.5f, 310.0f, 116.0f } },
    { { 6.5f, 152.5f, 498.0f, 116.0f } },  { { 680.5f, 10.5f, 332.0f, 116.0f } },
    { { 7.5f, 282.5f, 1005.0f, 125.0f } }, { { 516.5f, 152.5f, 496.0f, 116.0f } },
};

/** A caption or value label; its editor draws black on nothing. */
juce::Label* caption (PageBuilder& kit, const juce::String& text, juce::Rectangle<int> bounds, float points,
                      Justification justification = Justification::centred,
                      juce::Colour colour = palette::textGrey)
{
    // The text goes through TRANS, so every caption made here is looked up for translation before
    // it is shown.
    auto* label = kit.makeLabel (TRANS (text), bounds, points, false, justification, colour);
    // Colours the editor used when the label is edited, so edited text shows black instead of the
    // default colour.
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    return label;
}

// Unlike caption, the heading text is passed on without TRANS and takes its colour from the
// caller.
juce::Label* heading (PageBuilder& kit, const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour)
{
    auto* label = kit.makeHeader (text, bounds, colour);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    return label;
}

// Button faces and texts, off and on, and the outline around them.
const PageBuilder::ButtonColours orangeAction { palette::headerOrange, palette::levelBoxOrange, palette::textDark,
                                                palette::textGrey, std::nullopt };
// Where a slot holds std::nullopt, this table sets no colour for it: orangeAction gives no outline
// and whiteAction no text colour for the on state.
const PageBuilder::ButtonColours whiteAction { palette::white, palette::lightBackground, palette::textGrey,
                                               std::nullopt, palette::lineGrey };
} // namespace

// The build order fixes the order of children, which the assertion below checks against
// numChildren. finishConstruction must run last, because it walks every child and sets start
// values on controls the build steps made.
allOther::allOther (juce::MessageListener* listener) : model (listener)
{
    // A builder bound to this page and its children list; each build step makes its own, and every
    // control it makes lands in children.
    PageBuilder kit (*this, children, this, this, this);

    // The CC map's page tabs come first, so that the click areas made near
    // the end lie over them.
    for (int page = 3; page >= 0; --page)
    {
        // Tabs are 78 pixels wide but start 77 apart, so neighbours share one pixel of edge: page
        // 1 spans x 762 to 840 and page 2 starts at 839.
        auto* tab = caption (kit, "Page  " + juce::String (page + 1), { 685 + 77 * page, 238, 78, 24 }, 15.0f,
                             Justification::centred, palette::textDark);
        tab->setColour (juce::Label::outlineColourId, palette::lineGrey);
        tab->setColour (juce::Label::backgroundColourId, palette::white);
        // Tabs are stored by page number even though they are made in reverse, so ccPageLabels[0]
        // is always page 1.
        ccPageLabels[(size_t) page] = tab;
    }

    buildChannelAndTremolo();
    buildTouchAndMidi();
    buildSystemAndInfo();
    buildCcMap();
    buildAudioInterface();

    // Each action button is paired with its action here; buttonClicked finds a clicked button in
    // this list and posts the paired action.
    actionButtons.emplace_back (kit.makeButton ("Update firmware", { 345, 467, 104, 24 }, orangeAction),
                                GlobalPageModel::Action::updateFirmware);

    jassert ((int) children.size() == numChildren);
    finishConstruction();
}

allOther::~allOther() = default;

//==============================================================================
void allOther::buildChannelAndTremolo()
{
    PageBuilder kit (*this, children, this, this, this);

    // The three tremolo knobs, their captions and the wave list sit below y 550, the height
    // finishConstruction gives the page.
    tremoloRateSlider = kit.makeKnob (475, 584, 0, 127);
    caption (kit, "Rate", { 467, 650, 55, 16 }, 15.0f);
    tremoloVolDepthSlider = kit.makeKnob (527, 584, 0, 127);
    caption (kit, "VolDepth", { 519, 650, 60, 16 }, 14.0f, Justification::centredLeft);
    tremoloPanDepthSlider = kit.makeKnob (579, 584, 0, 127);
    caption (kit, "PanDepth", { 571, 650, 60, 16 }, 13.0f, Justification::centredLeft);
    // Every channel knob spans 0 to 127, and sliderValueChanged sends its value as a patch
    // parameter rather than a global setting.
    volumeSlider = kit.makeKnob (40, 38, 0, 127);
    caption (kit, "Volume", { 34, 104, 56, 16 }, 15.0f, Justification::centredLeft);
    panSlider = kit.makeKnob (92, 38, 0, 127);
    caption (kit, "Pan", { 95, 104, 56, 16 }, 15.0f, Justification::centredLeft);
    directSlider = kit.makeKnob (144, 38, 0, 127);
    caption (kit, "Direct", { 143, 104, 56, 16 }, 15.0f, Justification::centredLeft);
    fx2SendSlider = kit.makeKnob (196, 38, 0, 127);
    // Both Fx sends and their captions are kept in members so finishConstruction can hide them.
    fx2SendLabel = caption (kit, "Fx2Send", { 186, 104, 60, 16 }, 15.0f, Justification::centredLeft);
    fx3SendSlider = kit.makeKnob (248, 38, 0, 127);
    fx3SendLabel = caption (kit, "Fx3Send", { 239, 104, 60, 16 }, 15.0f, Justification::centredLeft);
    tremoloWaveBox = kit.makeList ({ 351, 590, 88, 20 });
    // Items get ids 1 to 5 in order, but comboBoxChanged posts the item index, so "0:Sin" is sent
    // as 0 and "4:Square" as 4.
    PageBuilder::addItems (*tremoloWaveBox, { "0:Sin", "1:Triangle", "2:Saw up", "3:Saw down", "4:Square" });
    heading (kit, "TREMOLO", { 347, 556, 100, 26 }, palette::textDark);
}

void allOther::buildTouchAndMidi()
{
    PageBuilder kit (*this, children, this, this, this);

    caption (kit, "AT curve", { 388, 166, 96, 16 }, 16.0f);
    touchCurveBox = kit.makeList ({ 164, 186, 96, 20 });
    PageBuilder::addItems (*touchCurveBox, { "1 Soft", "2 Normal", "3 Hard 1", "4 Hard 2", "5 Linear", "6 Fixed" });
    heading (kit, "TOUCH  CURVE", { 16, 150, 120, 26 }, palette::headerOrange);
    caption (kit, "Touch curve", { 164, 166, 96, 16 }, 16.0f);
    atCurveBox = kit.makeList ({ 388, 186, 96, 20 });
    PageBuilder::addItems (*atCurveBox, { "Linear", "User" });
    // Fixed Value starts at 1, not 0, so the lowest value this knob can show is 1.
    fixedValueSlider = kit.makeKnob (92, 180, 1, 127);
    fixedValueSlider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    caption (kit, "Fixed Value", { 72, 246, 80, 16 }, 15.0f);

    caption (kit, "Midi in ch", { 820, 24, 100, 16 }, 16.0f);
    midiInChannelBox = kit.makeList ({ 821, 44, 96, 20 }, Justification::centred);
    // Channel ids equal channel numbers, 1 to 16; the in list adds ALL as id 17, which the out
    // list lacks.
    for (int channel = 1; channel <= 16; ++channel)
        midiInChannelBox->addItem (juce::String (channel), channel);
    midiInChannelBox->addItem (TRANS ("ALL"), 17);
    caption (kit, "Midi out ch", { 820, 78, 100, 16 }, 16.0f);
    midiOutChannelBox = kit.makeList ({ 821, 98, 96, 20 }, Justification::centred);
    for (int channel = 1; channel <= 16; ++channel)
        midiOutChannelBox->addItem (juce::String (channel), channel);
    heading (kit, "MIDI", { 694, 9, 120, 26 }, palette::headerOrange);
    // An empty text; the caption below names this toggle.
    receiveClockToggle = kit.makeToggle ({}, { 718, 62, 40, 52 }, &toggleLook);
    caption (kit, "Receive clock", { 695, 98, 90, 16 }, 15.0f);

    // The tremolo's wave, shown below the page's edge.
    tremoloWavePicture = kit.makePicture (355, 613, lfoWavePicture (0));

    // Unlike the other toggles, this one carries its own text instead of a caption beside it.
    localToggle = kit.makeToggle ("Local", { 92, 286, 40, 52 }, &toggleLook);
    caption (kit, "Patch Change\n", { 164, 296, 96, 16 }, 16.0f);
    caption (kit, "Wave Display\n", { 68, 374, 90, 16 }, 15.0f);
    patchChangeBox = kit.makeList ({ 164, 316, 96, 20 });
    PageBuilder::addItems (*patchChangeBox, { "Enter", "Instant" });
    defaultViewLabel = caption (kit, "Default View", { 480, 584, 90, 20 }, 16.0f, Justification::centredLeft);
    defaultViewBox = kit.makeList ({ 489, 560, 96, 20 });
    PageBuilder::addItems (*defaultViewBox, { "Waveform", "Module", "Patch" });
    caption (kit, "Display Time", { 276, 296, 96, 16 }, 16.0f);
    displayTimeBox = kit.makeList ({ 276, 316, 96, 20 });
    PageBuilder::addItems (*displayTimeBox, { "0.5 Second", "1 Second", "2 Seconds", "3 Seconds", "4 Seconds" });
    displayTimeBox->addSeparator();
    caption (kit, "Sustain Mode", { 164, 350, 96, 16 }, 16.0f);
    sustainModeBox = kit.makeList ({ 164, 370, 96, 20 });
    PageBuilder::addItems (*sustainModeBox, { "Momentary", "Latch" });
    powerOffLabel = caption (kit, "Power Off", { 647, 1072, 90, 20 }, 16.0f, Justification::centredLeft);
    powerOffBox = kit.makeList ({ 647, 1096, 110, 20 });
    powerOffBox->addItem (TRANS ("OFF"), 1);
    powerOffBox->addItem (TRANS ("1 Minute"), 2);
    // Ids are one above the minutes from here on: OFF is id 1, 1 minute id 2, and 127 minutes id
    // 128.
    for (int minutes = 2; minutes <= 127; ++minutes)
        powerOffBox->addItem (juce::String (minutes) + " " + TRANS ("Minutes"), minutes + 1);
    powerOffBox->addSeparator();
    caption (kit, "AT  type", { 276, 166, 96, 16 }, 16.0f);
    atTypeBox = kit.makeList ({ 276, 186, 96, 20 });
    PageBuilder::addItems (*atTypeBox, { "None", "Polyphonic", "Channel" });
}

void allOther::buildSystemAndInfo()
{
    PageBuilder kit (*this, children, this, this, this);

    caption (kit, "Product name:", { 27, 452, 120, 16 }, 16.0f, Justification::centredLeft);
    heading (kit, "SYSTEM  INFO", { 16, 425, 117, 26 }, palette::headerOrange);
    serialNumberLabel = caption (kit, "Serial number:", { 27, 524, 120, 16 }, 16.0f, Justification::centredLeft);
    caption (kit, "Firmware version:", { 27, 476, 120, 16 }, 16.0f, Justification::centredLeft);
    // The three value labels start as "---"; finishConstruction fills the product name and app
    // version, and setFirmwareVersion fills the firmware line.
    productNameValue = caption (kit, "---", { 159, 452, 180, 16 }, 16.0f, Justification::centredLeft);
    serialNumberValue = caption (kit, "---", { 159, 524, 180, 16 }, 16.0f, Justification::centredLeft);
    firmwareVersionValue = caption (kit, "---", { 159, 476, 180, 16 }, 16.0f, Justification::centredLeft);
    using Action = GlobalPageModel::Action;
    actionButtons.emplace_back (kit.makeButton ("Manual update", { 345, 500, 104, 24 },
                                                { palette::white, palette::levelBoxOrange, palette::textDark,
                                                  palette::textGrey, palette::lineGrey }),
                                Action::manualUpdate);
    // Kept in a local first so the tooltip can be set before the button joins the action list.
    auto* factoryReset = kit.makeButton ("Factory reset", { 345, 433, 104, 24 },
                                         { palette::headerOrange, palette::levelBoxOrange, palette::textDark,
                                           palette::textGrey, palette::lineGrey });
    factoryReset->setTooltip (TRANS ("Restore Tolvek  to factory default."));
    actionButtons.emplace_back (factoryReset, Action::factoryReset);
    caption (kit, "APP version:", { 27, 500, 120, 16 }, 16.0f, Justification::centredLeft);
    appVersionValue = caption (kit, "---", { 159, 500, 180, 16 }, 16.0f, Justification::centredLeft);

    // The tick and text colours are set for the enabled and disabled states alike, so the toggle
    // looks the same either way.
    globalTouchCurveToggle = kit.makeToggle ({}, { 193, 212, 40, 52 }, &toggleLook);
    globalTouchCurveToggle->setTooltip (TRANS ("if checked,all keys use same touch curve!"));
    globalTouchCurveToggle->setColour (juce::ToggleButton::textColourId, palette::textDark);
    globalTouchCurveToggle->setColour (juce::ToggleButton::tickColourId, palette::textDark);
    globalTouchCurveToggle->setColour (juce::ToggleButton::tickDisabledColourId, palette::textDark);
    caption (kit, "AT First Value", { 386, 220, 100, 16 }, 16.0f);
    atFirstValueBox = kit.makeList ({ 388, 240, 96, 20 });
    PageBuilder::addItems (*atFirstValueBox, { "Zero", "Note Velocity" });

    caption (kit, "Mod mode", { 278, 350, 96, 16 }, 16.0f);
    modModeBox = kit.makeList ({ 278, 370, 96, 20 });
    PageBuilder::addItems (*modModeBox, { "Single", "Continuous" });
    actionButtons.emplace_back (kit.makeButton ("Load from Tolvek", { 890, 466, 110, 24 }, whiteAction),
                                Action::loadFromDevice);
    actionButtons.emplace_back (kit.makeButton ("Save to Tolvek", { 890, 431, 110, 24 }, whiteAction),
                                Action::saveToDevice);
    heading (kit, "SYSTEM", { 16, 280, 72, 26 }, palette::headerOrange);
    // Octave runs from -4 to 4 and transpose from -12 to 12; both show signed values directly,
    // with no table.
    octaveSlider = kit.makeKnob (650, 308, -4, 4);
    octaveSlider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    caption (kit, "Global Octave ", { 620, 374, 100, 16 }, 15.0f);
    transposeSlider = kit.makeKnob (754, 308, -12, 12);
    transposeSlider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    caption (kit, "Global Transpose", { 725, 374, 100, 16 }, 15.0f);
    actionButtons.emplace_back (kit.makeButton ("Reset Global", { 890, 500, 110, 24 },
                                                { palette::white, palette::lightBackground, palette::headerOrange,
                                                  palette::levelBoxOrange, palette::lineGrey }),
                                Action::resetGlobal);

    // Positions 0 to 1023 are shown through masterTuneHzTable as Hz with two decimals;
    // kMasterTuneCentre is the position mouseDoubleClick returns to.
    masterTuneSlider = kit.makeTableSlider (854, 308, 0, 1023, masterTuneHzTable(), L"%.2fHz");
    masterTuneSlider->setColour (juce::Slider::backgroundColourId, palette::meterBackground);
    masterTuneSlider->setColour (juce::Slider::thumbColourId, palette::brightOrange);
    masterTuneSlider->setColour (juce::Slider::trackColourId, palette::meterTrack);
    masterTuneSlider->setColour (juce::Slider::textBoxTextColourId, palette::textDark);
    masterTuneSlider->setColour (juce::Slider::textBoxBackgroundColourId, palette::headerOrange);
    masterTuneSlider->setColour (juce::Slider::textBoxHighlightColourId, palette::textGrey);
    masterTuneSlider->setColour (juce::Slider::textBoxOutlineColourId, palette::transparent);
    masterTuneSlider->setTooltip (TRANS (juce::CharPointer_UTF8 ("Default\xef\xbc\x9a" "440.00Hz")));
    auto* masterTuneLabel = caption (kit, "Master Tune", { 872, 374, 104, 16 }, 15.0f);
    masterTuneLabel->setColour (juce::TextEditor::textColourId, palette::textGrey);

    // A read-out only: it never gets a listener, so moving it posts nothing.
    levelMeter = kit.makeSlider ({ 461, 426, 270, 36 }, 0.0, 100.0, 1.0, juce::Slider::TextBoxRight, 60, 20);
    // Any listener the builder added is taken off here.
    levelMeter->removeListener (this);
    // A skew of 2 gives the top of the range more of the track: 50 percent fills a quarter of it
    // and 90 percent fills 0.81.
    levelMeter->setSkewFactor (2.0);
    // The text box only shows the level; it cannot be typed into.
    levelMeter->setTextBoxIsEditable (false);
    levelMeter->setColour (juce::Slider::backgroundColourId, palette::meterBackground);
    levelMeter->setColour (juce::Slider::thumbColourId, palette::headerOrange);
    levelMeter->setColour (juce::Slider::trackColourId, palette::meterTrack);
    levelMeter->setColour (juce::Slider::textBoxTextColourId, palette::textGrey);
    levelMeter->setColour (juce::Slider::textBoxBackgroundColourId, palette::transparent);
    levelMeter->setColour (juce::Slider::textBoxHighlightColourId, palette::textGrey);
    levelMeter->setColour (juce::Slider::textBoxOutlineColourId, palette::transparent);
    levelPercentLabel = caption (kit, "%", { 709, 436, 32, 16 }, 16.0f, Justification::centredLeft);

    // Posted through its own model call rather than as an indexed setting; finishConstruction
    // starts it at 16 without posting.
    realWaveSenseSlider = kit.makeKnob (552, 308, 1, 127);
    realWaveSenseSlider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    caption (kit, "Real Wave Sensi", { 514, 374, 110, 16 }, 15.0f);
    actionButtons.emplace_back (kit.makeButton ("Save file", { 769, 431, 110, 24 }, whiteAction), Action::saveFile);
    actionButtons.emplace_back (kit.makeButton ("Load file", { 769, 466, 110, 24 }, whiteAction), Action::loadFile);
    caption (kit, "Global touch curve", { 156, 245, 108, 16 }, 15.0f);
    heading (kit, "CHANNEL", { 16, 10, 88, 26 }, palette::textDark);
    // This toggle has no caption of its own; the "Wave Display" caption made in buildTouchAndMidi
    // sits beside it.
    waveDisplayToggle = kit.makeToggle ({}, { 92, 338, 40, 52 }, &toggleLook);
}

void allOther::buildCcMap()
{
    PageBuilder kit (*this, children, this, this, this);

    heading (kit, "MIDI  CC", { 528, 150, 120, 26 }, palette::headerOrange);
    // Column x positions are 120 apart, and the last two columns sit two pixels higher than the
    // first two.
    const int xs[4] = { 535, 655, 775, 895 };
    const int labelYs[4] = { 188, 188, 186, 186 };
    const int boxYs[4] = { 207, 207, 205, 205 };
    for (int k = 0; k < 4; ++k)
        ccSlotLabels[(size_t) k] = caption (kit, juce::String (k + 1), { xs[k], labelYs[k], 90, 16 }, 16.0f);
    for (int k = 0; k < 4; ++k)
    {
        auto* box = kit.makeList ({ xs[k], boxYs[k], 90, 20 }, Justification::centred);
        // Focus order 45 to 48 lets keyboard focus move through the four CC lists left to right.
        box->setExplicitFocusOrder (45 + k);
        // Item ids run from 1 to ccmap::kItems, so id 0 stays free to mean no selection.
        for (int id = 1; id <= ccmap::kItems; ++id)
            box->addItem (ccmap::itemText (id), id);
        ccSlotBoxes[(size_t) k] = box;
    }

    // Made here but hidden by finishConstruction; buttonClicked still routes it to resetCcMap.
    ccResetButton = kit.makeButton ("Reset", { 924, 158, 70, 24 }, orangeAction);

    // Invisible click areas over the page tabs.
    for (int page = 0; page < 4; ++page)
        ccPageAreas[(size_t) page] = kit.makeClickArea ({ 685 + 77 * page, 238, 78, 24 });
}

void allOther::buildAudioInterface()
{
    PageBuilder kit (*this, children, this, this, this);

    heading (kit, "AUDIO  INTERFACE", { 342, 9, 176, 26 }, palette::headerOrange);
    // The tooltip warns that this setting needs a reboot; nothing else on the page acts on that.
    audioInterfaceToggle = kit.makeToggle ({}, { 366, 62, 40, 52 }, &toggleLook);
    audioInterfaceToggle->setTooltip (TRANS ("Device must be rebooted!"));
    caption (kit, "Audio Interface", { 343, 98, 90, 16 }, 15.0f);
    dinMidiOutToggle = kit.makeToggle ({}, { 418, 286, 40, 52 }, &toggleLook);
    caption (kit, "DIN MIDI Out", { 389, 322, 100, 16 }, 15.0f);
    dinMidiInToggle = kit.makeToggle ({}, { 418, 338, 40, 52 }, &toggleLook);
    // The embedded newline splits this caption over two lines, which is why its box is 33 pixels
    // high instead of 16.
    caption (kit, "DIN MIDI In\n To Engine", { 376, 372, 122, 33 }, 15.0f);
}

void allOther::finishConstruction()
{
    for (auto& child : children)
    {
        // Only lists are recoloured; the other children keep the colours the builder and build
        // steps gave them.
        if (auto* list = dynamic_cast<juce::ComboBox*> (child.get()))
            PageBuilder::setListColours (*list);
    }

    // Every setting at its start value, posting nothing.
    for (int index = 0; index < numGlobalParameters; ++index)
        if (const auto start = GlobalPageModel::atStartValue (index))
            setGlobalParameter (index, *start, false);

    // Id 1 is the first wave, and with no notification nothing is posted and the picture stays as
    // made.
    tremoloWaveBox->setSelectedId (1, juce::dontSendNotification);
    realWaveSenseSlider->setValue (16, juce::dontSendNotification);
    // Fills the four CC columns from the model before any user change.
    showCcColumns();
    // Marks the first tab as the selected one; selectCcPage later moves this grey shade between
    // tabs.
    ccPageLabels[0]->setColour (juce::Label::backgroundColourId, palette::lineGrey);

    // The editor's own name until the synthesizer's port is opened.
    productNameValue->setText (JUCE_APPLICATION_NAME_STRING, juce::dontSendNotification);
    appVersionValue->setText (JUCE_APPLICATION_VERSION_STRING, juce::dontSendNotification);

    // Fixes the page size; resized() moves nothing, so controls placed past these bounds stay
    // there.
    setSize (1018, 550);

    // Hidden controls still take values and stay in controlOf; showLevel shows the meter and its %
    // label again.
    for (juce::Component* c : { (juce::Component*) fx2SendSlider, (juce::Component*) fx2SendLabel,
                                (juce::Component*) fx3SendSlider, (juce::Component*) fx3SendLabel,
                                (juce::Component*) defaultViewLabel, (juce::Component*) defaultViewBox,
                                (juce::Component*) powerOffLabel, (juce::Component*) powerOffBox,
                                (juce::Component*) levelMeter, (juce::Component*) levelPercentLabel,
                                (juce::Component*) serialNumberLabel, (juce::Component*) serialNumberValue,
                                (juce::Component*) ccResetButton })
        c->setVisible (false);

    // No cached image: nothing here is costly to draw, and a cache would be
    // redrawn and copied on every change of a control.
}

//==============================================================================
void allOther::paint (juce::Graphics& g)
{
    // Every frame gets the same grey 1-pixel outline with corners of radius 10.
    g.setColour (palette::frameGrey);
    for (const auto& frame : frames)
        g.drawRoundedRectangle (frame.area, 10.0f, 1.0f);
}

void allOther::resized()
{
    // Every control keeps the fixed place it was given when it was made,
    // whatever size the tab gives the page.
}

//==============================================================================
juce::Component* allOther::controlOf (int index) const
{
    // Index 11 and any index above 23 have no control; for them setGlobalParameter does nothing
    // and getGlobalParameter returns 0.
    switch (index)
    {
        case 0: return masterTuneSlider;
        case 1: return midiInChannelBox;
        case 2: return midiOutChannelBox;
        case 3: return localToggle;
        case 4: return patchChangeBox;
        case 5: return waveDisplayToggle;
        case 6: return defaultViewBox;
        case 7: return displayTimeBox;
        case 8: return sustainModeBox;
        case 9: return octaveSlider;
        case 10: return transposeSlider;
        case 12: return dinMidiOutToggle;
        case 13: return powerOffBox;
        case 14: return globalTouchCurveToggle;
        case 15: return touchCurveBox;
        case 16: return fixedValueSlider;
        case 17: return atCurveBox;
        case 18: return atTypeBox;
        case 19: return atFirstValueBox;
        case 20: return receiveClockToggle;
        case 21: return modModeBox;
        case 22: return dinMidiInToggle;
        case 23: return audioInterfaceToggle;
        default: return nullptr;
    }
}

// A reverse lookup over controlOf: it returns the first index whose control is this one, or -1 for
// null and for controls that are no setting.
int allOther::settingOf (const juce::Component* control) const
{
    for (int index = 0; index < numGlobalParameters; ++index)
        if (control != nullptr && controlOf (index) == control)
            return index;
    return -1;
}

// GlobalPageModel decides whether the value can be shown; an empty result, like a missing control,
// makes this return without touching anything.
void allOther::setGlobalParameter (int index, int value, bool notify)
{
    const auto shown = GlobalPageModel::controlValueFor (index, value);
    auto* control = controlOf (index);
    if (! shown || control == nullptr)
        return;

    // A control notifies only when its value changes; its notification
    // reaches this page's listener operations at once, which post it.
    const auto notification = notify ? juce::sendNotificationSync : juce::dontSendNotification;
    // Lists take the converted value as an item id, toggles are on for any value but 0, and
    // sliders take it as their value.
    if (auto* list = dynamic_cast<juce::ComboBox*> (control))
        list->setSelectedId (*shown, notification);
    else if (auto* toggle = dynamic_cast<juce::Button*> (control))
        toggle->setToggleState (*shown != 0, notification);
    else if (auto* slider = dynamic_cast<juce::Slider*> (control))
        slider->setValue (*shown, notification);
}

// Each control value goes back through GlobalPageModel::settingValueOf, so a list's id or a
// toggle's 0 or 1 becomes the setting's own value.
int allOther::getGlobalParameter (int index) const
{
    const auto* control = controlOf (index);
    if (control == nullptr)
        return 0;

    if (auto* list = dynamic_cast<const juce::ComboBox*> (control))
        return GlobalPageModel::settingValueOf (index, list->getSelectedId());
    if (auto* toggle = dynamic_cast<const juce::Button*> (control))
        return GlobalPageModel::settingValueOf (index, toggle->getToggleState() ? 1 : 0);
    if (auto* slider = dynamic_cast<const juce::Slider*> (control))
        return GlobalPageModel::settingValueOf (index, slider->getValue());
    return 0;
}

// Each step notifies, so every control that changes posts its new value; a control already at its
// default posts nothing.
void allOther::loadGlobalDefaults()
{
    for (const auto& step : GlobalPageModel::defaultSteps())
        setGlobalParameter (step.index, step.value, true);
}

// Called from all three listener callbacks for controls that are not handled earlier, so the
// control is matched to a setting index first.
void allOther::postSettingOf (const juce::Component* control)
{
    const int index = settingOf (control);
    if (index < 0)
        return;

    // A list left without a selection has no value to send.
    if (auto* list = dynamic_cast<const juce::ComboBox*> (control); list != nullptr && list->getSelectedId() == 0)
        return;

    model.postSetting (index, getGlobalParameter (index));
}

// Returns 0 when the slider is none of the eight knobs, and callers treat 0 as "not a channel
// knob".
int allOther::channelParameterOf (const juce::Slider* slider) const
{
    const std::pair<const juce::Slider*, int> knobs[] = {
        { volumeSlider, P_VOLUME },           { panSlider, P_PAN },
        { directSlider, P_DIRECT },           { fx2SendSlider, P_FX2_SEND },
        { fx3SendSlider, P_FX3_SEND },        { tremoloRateSlider, P_TREMOLO_RATE },
        { tremoloVolDepthSlider, P_TREMOLO_VOL_DEPTH }, { tremoloPanDepthSlider, P_TREMOLO_PAN_DEPTH },
    };
    for (const auto& [knob, parameter] : knobs)
        if (knob == slider)
            return parameter;
    return 0;
}

void allOther::sliderValueChanged (juce::Slider* slider)
{
    // Channel knobs post patch parameters, the wave sensitivity knob has its own post, and every
    // other slider is looked up as a global setting.
    if (const int parameter = channelParameterOf (slider); parameter != 0)
        model.postPatchParameter (parameter, slider->getValue());
    else if (slider == realWaveSenseSlider)
        model.postRealWaveSense (slider->getValue());
    else
        postSettingOf (slider);
}

int allOther::getCcListChoice (int column) const
{
    // Columns outside 0 to ccColumns - 1 give 0, the same as a list with no selection.
    return juce::isPositiveAndBelow (column, GlobalPageModel::ccColumns) ? ccSlotBoxes[(size_t) column]->getSelectedId() : 0;
}

void allOther::comboBoxChanged (juce::ComboBox* list)
{
    // The tremolo wave is a patch parameter, not a global setting, so it is handled before the CC
    // lists and settings.
    if (list == tremoloWaveBox)
    {
        // A list without a selection (a wave it does not offer) has nothing to send.
        if (const int wave = list->getSelectedItemIndex(); wave >= 0)
            model.postPatchParameter (P_TREMOLO_WAVE, wave);
        // The picture is updated even when nothing was posted; updateWavePicture leaves it as it
        // is if the model has no picture.
        updateWavePicture();
        return;
    }

    // Each CC list stands for whatever slot the model maps its column to on the current page.
    for (int column = 0; column < GlobalPageModel::ccColumns; ++column)
        if (list == ccSlotBoxes[(size_t) column])
        {
            // A text that matches no item gives id 0, which the map refuses.
            setCcMapEntry (model.ccSlotOfColumn (column), list->getSelectedId());
            return;
        }

    postSettingOf (list);
}

void allOther::buttonClicked (juce::Button* button)
{
    // Action buttons are checked first, then the invisible tab areas, then the reset button.
    for (const auto& [actionButton, action] : actionButtons)
        if (button == actionButton)
        {
            model.postAction (action);
            return;
        }

    for (int page = 0; page < GlobalPageModel::ccPages; ++page)
        if (button == ccPageAreas[(size_t) page])
        {
            // Without force, the model may refuse a page; then selectCcPage leaves the tabs and
            // columns unchanged.
            selectCcPage (page, false);
            return;
        }

    // The wave picture is excluded so clicking it does not post a setting; any other button is
    // looked up as a global setting.
    if (button == ccResetButton)
        resetCcMap();
    else if (button != tremoloWavePicture)
        postSettingOf (button);
}

void allOther::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Master Tune returns to 440.00 Hz; the change is posted a moment later.
    if (e.eventComponent != masterTuneSlider)
        return;
    // The asynchronous notification reaches sliderValueChanged later, and that posts the setting.
    // At the centre the value is left alone, so nothing is posted.
    if ((int) masterTuneSlider->getValue() != kMasterTuneCentre)
        masterTuneSlider->setValue (kMasterTuneCentre, juce::sendNotificationAsync);
}

//==============================================================================
void allOther::setFirmwareVersion (int a, int b, int c)
{
    // The three words are kept in firmwareVersionWords alongside the text made from them.
    firmwareVersionWords = { a, b, c };
    firmwareVersionValue->setText (devicevalues::firmwareVersionText (a, b, c), juce::dontSendNotification);
}

void allOther::showLevel (int percent)
{
    // The meter and its label start hidden, so the first level shown makes both visible and later
    // calls only move the meter.
    if (! levelMeter->isVisible())
    {
        levelMeter->setVisible (true);
        levelPercentLabel->setVisible (true);
    }
    // No notification, and the meter has no listener either way, so showing a level posts nothing.
    levelMeter->setValue (percent, juce::dontSendNotification);
}

void allOther::updateWavePicture()
{
    // The model maps the selected item index to a picture number, and an empty result keeps the
    // current picture.
    if (const auto picture = GlobalPageModel::tremoloWavePicture (tremoloWaveBox->getSelectedItemIndex()))
        PageBuilder::showPicture (*tremoloWavePicture, lfoWavePicture (*picture));
}

void allOther::registerControls (ControlBindingRegistry& registry)
{
    // Each knob is registered under the same patch parameter that sliderValueChanged posts for it.
    for (auto* knob : { volumeSlider, panSlider, directSlider, fx2SendSlider, fx3SendSlider, tremoloRateSlider,
                        tremoloVolDepthSlider, tremoloPanDepthSlider })
        registry.registerSlider (channelParameterOf (knob), knob);
    registry.registerCombo (P_TREMOLO_WAVE, tremoloWaveBox);
}

//==============================================================================
void allOther::showCcColumns()
{
    for (int column = 0; column < GlobalPageModel::ccColumns; ++column)
    {
        // The label shows the slot one-based: slot 4 reads "5". Boxes and labels are set without
        // notification, so refreshing posts nothing.
        const int slot = model.ccSlotOfColumn (column);
        ccSlotBoxes[(size_t) column]->setSelectedId (model.getCcItem (slot), juce::dontSendNotification);
        ccSlotLabels[(size_t) column]->setText (juce::String (slot + 1), juce::dontSendNotification);
    }
}

void allOther::setCcMapEntry (int slot, int itemId)
{
    // The model can refuse the entry, as with id 0 for unmatched text; then the list is left
    // untouched.
    if (! model.setCcMapEntry (slot, itemId))
        return;
    // The slot may belong to a page not shown, and then there is no column to update.
    if (const auto column = model.ccColumnOfSlot (slot))
        ccSlotBoxes[(size_t) *column]->setSelectedId (itemId, juce::dontSendNotification);
}

void allOther::selectCcPage (int page, bool force)
{
    // The old page must be read before the model switches, or the old tab could not be turned
    // white again.
    const int shownBefore = model.getCcPage();
    if (! model.selectCcPage (page, force))
        return;

    ccPageLabels[(size_t) shownBefore]->setColour (juce::Label::backgroundColourId, palette::white);
    ccPageLabels[(size_t) page]->setColour (juce::Label::backgroundColourId, palette::lineGrey);
    showCcColumns();
}

void allOther::resetCcMap()
{
    // After the reset, force makes page 0 redraw even if it is already the page shown, so the
    // columns show the reset map.
    model.resetCcMap();
    selectCcPage (0, true);
}

void allOther::setCcNumber (int slot, int controller)
{
    // The list shows the model's item for the slot, not the raw controller number, and only if the
    // model accepted it and the slot is on the page shown.
    if (! model.setCcNumber (slot, controller))
        return;
    if (const auto column = model.ccColumnOfSlot (slot))
        ccSlotBoxes[(size_t) *column]->setSelectedId (model.getCcItem (slot), juce::dontSendNotification);
}

int allOther::getCcNumber (int slot) const
{
    // Reads straight from the model, so it holds even for slots on pages that are not shown.
    return model.getCcNumber (slot);
}
