#include "pages/global/allOther.h"

allOther::allOther (juce::MessageListener* listener) : mainListener (listener)
{
    setSize (1018, 550);
}

allOther::~allOther() = default;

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
void allOther::setFirmwareVersion (int, int, int) {}
void allOther::loadGlobalDefaults() {}
void allOther::resetCcMap() {}
void allOther::updateWavePicture() {}
void allOther::registerControls (ControlBindingRegistry&) {}
