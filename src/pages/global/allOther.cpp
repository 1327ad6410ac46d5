#include "pages/global/allOther.h"

allOther::allOther (juce::MessageListener* listener) : mainListener (listener)
{
    // A read-out only: it never gets a listener, so moving it posts nothing.
    levelMeter = std::make_unique<juce::Slider> ("new slider");
    addChildComponent (*levelMeter);
    levelMeter->setSliderStyle (juce::Slider::LinearHorizontal);
    levelMeter->setRange (0.0, 100.0, 1.0);
    levelMeter->setSkewFactor (2.0);
    levelMeter->setTextBoxStyle (juce::Slider::TextBoxRight, true, 60, 20);
    levelMeter->setColour (juce::Slider::backgroundColourId, juce::Colour (0x3017f8ad));
    levelMeter->setColour (juce::Slider::thumbColourId, juce::Colour (0xffee7a00));
    levelMeter->setColour (juce::Slider::trackColourId, juce::Colour (0x9017f8ad));
    levelMeter->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff585858));
    levelMeter->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    levelMeter->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff585858));
    levelMeter->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    levelMeter->setBounds (461, 426, 270, 36);

    levelPercentLabel = std::make_unique<juce::Label> ("new label", "%");
    addChildComponent (*levelPercentLabel);
    levelPercentLabel->setBounds (709, 436, 32, 16);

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

// Until the page's controls exist the values are held here; index 11 (the
// tempo) belongs to the "AUX" page and is not kept.
void allOther::setGlobalParameter (int index, int value)
{
    if (juce::isPositiveAndBelow (index, numGlobalParameters) && index != 11)
        globalValues[(size_t) index] = value;
}

int allOther::getGlobalParameter (int index) const
{
    return juce::isPositiveAndBelow (index, numGlobalParameters) ? globalValues[(size_t) index] : 0;
}

void allOther::setCcMapController (int slot, int controller)
{
    if (juce::isPositiveAndBelow (slot, numCcSlots))
        ccMap[(size_t) slot] = controller;
}

int allOther::getCcMapController (int slot) const
{
    return juce::isPositiveAndBelow (slot, numCcSlots) ? ccMap[(size_t) slot] : 0;
}

// Defaults, the CC-map reset, the version display and the tremolo picture
// arrive with the "GLOBAL" page.
void allOther::loadGlobalDefaults() {}
void allOther::resetCcMap() {}
void allOther::updateWavePicture() {}
void allOther::registerControls (ControlBindingRegistry&) {}
