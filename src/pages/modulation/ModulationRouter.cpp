#include "pages/modulation/ModulationRouter.h"

ModulationRouter::ModulationRouter (juce::MessageListener* listener) : mainListener (listener)
{
    for (int k = 0; k < numNodes; ++k)
    {
        nodes[(size_t) k] = std::make_unique<RouterNode> (this, listener, k, 52 + 3 * k, 54 + 3 * k, 53 + 3 * k);
        addAndMakeVisible (*nodes[(size_t) k]);
        nodes[(size_t) k]->setTopLeftPosition (30 + 240 * (k / 4), 52 + 120 * (k % 4));
    }

    clearAllButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*clearAllButton);
    clearAllButton->setButtonText (TRANS ("Clear all"));
    clearAllButton->addListener (this);
    clearAllButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    clearAllButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffefefef));
    clearAllButton->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff585858));
    clearAllButton->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff9d9d9d));
    clearAllButton->setBounds (30, 14, 90, 24);

    setSize (1018, 550);
    // No cached image: the slots show the current patch's routing, which
    // changes with every patch.
}

ModulationRouter::~ModulationRouter()
{
    clearAllButton.reset();
    for (auto& node : nodes)
        node.reset();
}

RouterNode* ModulationRouter::getNode (int index) const
{
    return juce::isPositiveAndBelow (index, numNodes) ? nodes[(size_t) index].get() : nullptr;
}

// Clearing and linking slots arrive with the "MOD" page.
void ModulationRouter::buttonClicked (juce::Button*) {}
void ModulationRouter::setNodeLink (int, int) {}
void ModulationRouter::registerControls (ControlBindingRegistry&) {}
