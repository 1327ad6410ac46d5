#include "pages/expert/tabGlobal.h"

tabGlobal::tabGlobal (juce::MessageListener* listener) : mainListener (listener)
{
    setSize (1018, 550);
}

tabGlobal::~tabGlobal() = default;

void tabGlobal::setTouchCurve (int curve, const uint8_t* bytes)
{
    if (! juce::isPositiveAndBelow (curve, numCurves) || bytes == nullptr)
        return;

    auto& c = curves[(size_t) curve];
    for (int j = 0; j < curveLength; ++j)
        c[(size_t) (curveLength - 1 - j)] = (uint8_t) (bytes[j] & 0x7F);
}

// The hardware values, the key records and the curve editor arrive with the
// "EXPERT MODE" page.
void tabGlobal::setHardwareValue (int, int, int) {}
void tabGlobal::showKeyParameters (int) {}
void tabGlobal::loadCurveIntoEditor (int) {}
void tabGlobal::selectTouchCurve (int) {}
