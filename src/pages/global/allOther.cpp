#include "pages/global/allOther.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "lookandfeel/Palette.h"

allOther::allOther (juce::MessageListener* listener) : mainListener (listener)
{
    // A read-out only: it never gets a listener, so moving it posts nothing.
    levelMeter = std::make_unique<juce::Slider> ("new slider");
    addChildComponent (*levelMeter);
    levelMeter->setSliderStyle (juce::Slider::LinearHorizontal);
    levelMeter->setRange (0.0, 100.0, 1.0);
    levelMeter->setSkewFactor (2.0);
    levelMeter->setTextBoxStyle (juce::Slider::TextBoxRight, true, 60, 20);
    levelMeter->setColour (juce::Slider::backgroundColourId, palette::meterBackground);
    levelMeter->setColour (juce::Slider::thumbColourId, palette::headerOrange);
    levelMeter->setColour (juce::Slider::trackColourId, palette::meterTrack);
    levelMeter->setColour (juce::Slider::textBoxTextColourId, palette::textGrey);
    levelMeter->setColour (juce::Slider::textBoxBackgroundColourId, palette::transparent);
    levelMeter->setColour (juce::Slider::textBoxHighlightColourId, palette::textGrey);
    levelMeter->setColour (juce::Slider::textBoxOutlineColourId, palette::transparent);
    levelMeter->setBounds (461, 426, 270, 36);

    levelPercentLabel = std::make_unique<juce::Label> ("new label", "%");
    addChildComponent (*levelPercentLabel);
    levelPercentLabel->setBounds (709, 436, 32, 16);

    initialiseValues();
    setSize (1018, 550);
}

allOther::~allOther()
{
    levelMeter.reset();
    levelPercentLabel.reset();
}

void allOther::setFirmwareVersion (int a, int b, int c)
{
    firmwareVersionWords = { a, b, c };
}

void allOther::showLevel (int percent)
{
    if (! levelMeter->isVisible())
    {
        levelMeter->setVisible (true);
        levelPercentLabel->setVisible (true);
    }
    levelMeter->setValue (percent, juce::dontSendNotification);
}

namespace
{
/** How a global setting takes a value. */
enum class Accepts
{
    range,   // minimum..maximum, anything else ignored
    clamped, // brought into minimum..maximum (the two transposition knobs)
    onOff,   // any value, non-zero is on
    clock,   // on when the low seven bits are not 0
    never    // not this page's setting
};

struct GlobalSetting
{
    Accepts accepts;
    int minimum, maximum;
    int atStart;
};

// clang-format off
constexpr GlobalSetting globalSettings[allOther::numGlobalParameters] = {
    { Accepts::range,   0, 1023, 511 }, //  0 Master Tune (511 = 440.00 Hz)
    { Accepts::range,   0, 16,   0 },   //  1 Midi in ch (16 = ALL)
    { Accepts::range,   0, 15,   0 },   //  2 Midi out ch
    { Accepts::onOff,   0, 1,    1 },   //  3 Local
    { Accepts::range,   0, 1,    1 },   //  4 Patch Change
    { Accepts::onOff,   0, 1,    1 },   //  5 Wave Display
    { Accepts::range,   0, 2,    1 },   //  6 Default View
    { Accepts::range,   0, 4,    3 },   //  7 Display Time
    { Accepts::range,   0, 1,    1 },   //  8 Sustain Mode
    { Accepts::clamped, 60, 68,  64 },  //  9 Global Octave, -4..+4 plus 64
    { Accepts::clamped, 52, 76,  64 },  // 10 Global Transpose, -12..+12 plus 64
    { Accepts::never,   0, 0,    0 },   // 11 the "AUX" page's tempo
    { Accepts::onOff,   0, 1,    0 },   // 12 DIN MIDI Out
    { Accepts::range,   0, 127,  0 },   // 13 Power Off, minutes
    { Accepts::onOff,   0, 1,    0 },   // 14 Global touch curve
    { Accepts::range,   0, 5,    2 },   // 15 Touch curve
    { Accepts::range,   1, 127,  127 }, // 16 Fixed Value
    { Accepts::range,   0, 1,    1 },   // 17 AT curve
    { Accepts::range,   0, 2,    1 },   // 18 AT type
    { Accepts::range,   0, 1,    1 },   // 19 AT First Value
    { Accepts::clock,   0, 1,    0 },   // 20 Receive clock
    { Accepts::range,   0, 1,    1 },   // 21 Mod mode
    { Accepts::onOff,   0, 1,    0 },   // 22 DIN MIDI In to Engine
    { Accepts::onOff,   0, 1,    1 },   // 23 Audio Interface
};

// The CC map's list entries 1..118 stand for controllers 1..5 and 7..119.
constexpr std::array<uint8_t, allOther::numCcSlots> ccMapDefaults { 44, 45, 46, 47, 65, 66, 67, 68,
                                                                    79, 80, 81, 91, 93, 94, 95, 96 };
// clang-format on

int ccEntryOf (int controller)
{
    return (controller == 0 || controller == 6) ? 1 : (controller < 6 ? controller : controller - 1);
}

int controllerOf (int entry)
{
    return entry <= 5 ? entry : entry + 1;
}
} // namespace

// Until the page's controls exist the values are held here, with the
// ranges those controls will have.
void allOther::initialiseValues()
{
    for (int k = 0; k < numGlobalParameters; ++k)
        globalValues[(size_t) k] = globalSettings[k].atStart;
    ccSlots = ccMapDefaults;
}

void allOther::setGlobalParameter (int index, int value, bool notify)
{
    if (! juce::isPositiveAndBelow (index, numGlobalParameters))
        return;

    const auto& setting = globalSettings[index];
    int taken = value;
    switch (setting.accepts)
    {
        case Accepts::never: return;
        case Accepts::range:
            if (value < setting.minimum || value > setting.maximum)
                return;
            break;
        case Accepts::clamped: taken = juce::jlimit (setting.minimum, setting.maximum, value); break;
        case Accepts::onOff: taken = value != 0 ? 1 : 0; break;
        case Accepts::clock: taken = (value & 0x7F) != 0 ? 1 : 0; break;
    }

    auto& held = globalValues[(size_t) index];
    if (held == taken)
        return;
    held = taken;

    if (notify && mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (MSG_GLOBAL_PARAM, index, taken, 0));
}

int allOther::getGlobalParameter (int index) const
{
    return juce::isPositiveAndBelow (index, numGlobalParameters) ? globalValues[(size_t) index] : 0;
}

void allOther::setCcNumber (int slot, int controller)
{
    if (juce::isPositiveAndBelow (slot, numCcSlots) && juce::isPositiveAndNotGreaterThan (controller, 119))
        ccSlots[(size_t) slot] = (uint8_t) ccEntryOf (controller);
}

int allOther::getCcNumber (int slot) const
{
    return juce::isPositiveAndBelow (slot, numCcSlots) ? controllerOf (ccSlots[(size_t) slot]) : 0;
}

// Defaults, the CC-map reset, the version display and the tremolo picture
// arrive with the "GLOBAL" page.
void allOther::loadGlobalDefaults() {}
void allOther::resetCcMap() {}
void allOther::updateWavePicture() {}
void allOther::registerControls (ControlBindingRegistry&) {}
