#include "pages/macros/tabMacro.h"

tabMacro::tabMacro (juce::MessageListener* listener) : mainListener (listener)
{
    setSize (1018, 550);
}

tabMacro::~tabMacro() = default;

// Until the page's knobs and boxes exist the block is held here.
void tabMacro::setValue (int index, int value)
{
    if (juce::isPositiveAndBelow (index, numValues))
        values[(size_t) index] = value;
}

int tabMacro::getValue (int index) const
{
    return juce::isPositiveAndBelow (index, numValues) ? values[(size_t) index] : 0;
}
