#include "pages/global/allOther.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/GlobalBlock.h"
#include "device/MidiCcMap.h"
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


// Until the page's controls exist the values are held here, with the
// ranges those controls will have.
void allOther::initialiseValues()
{
    for (int k = 0; k < numGlobalParameters; ++k)
        globalValues[(size_t) k] = globalblock::settings[(size_t) k].atStart;
    ccSlots = ccmap::ccMapDefaults;
}

void allOther::setGlobalParameter (int index, int value, bool notify)
{
    const auto taken = globalblock::takenValue (index, value);
    if (! taken)
        return;

    auto& held = globalValues[(size_t) index];
    if (held == *taken)
        return;
    held = *taken;

    if (notify && mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (MSG_GLOBAL_PARAM, index, *taken, 0));
}

int allOther::getGlobalParameter (int index) const
{
    return juce::isPositiveAndBelow (index, numGlobalParameters) ? globalValues[(size_t) index] : 0;
}

void allOther::setCcNumber (int slot, int controller)
{
    if (! juce::isPositiveAndBelow (slot, numCcSlots))
        return;
    if (const auto item = ccmap::itemOfController (controller))
        ccSlots[(size_t) slot] = (uint8_t) *item;
}

int allOther::getCcNumber (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numCcSlots))
        return 0;
    return ccmap::controllerOfItem (ccSlots[(size_t) slot]).value_or (0);
}

// Defaults, the CC-map reset, the version display and the tremolo picture
// arrive with the "GLOBAL" page.
void allOther::loadGlobalDefaults() {}
void allOther::resetCcMap() {}
void allOther::updateWavePicture() {}
void allOther::registerControls (ControlBindingRegistry&) {}
