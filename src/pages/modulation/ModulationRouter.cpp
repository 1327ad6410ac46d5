#include "pages/modulation/ModulationRouter.h"

#include "device/PatchRecord.h"
#include "pages/common/ControlBindingRegistry.h"
#include "widgets/CustomComboBox.h"
#include "widgets/SliderConvertText.h"

ModulationRouter::ModulationRouter (juce::MessageListener* listener) : mainListener (listener)
{
    // Four columns of four; node numbers run down each column.
    for (int k = 0; k < numNodes; ++k)
    {
        const int source = P_MOD1_SOURCE + 3 * k;
        nodes[(size_t) k] = kit.adopt (std::make_unique<RouterNode> (this, mainListener, k, source, source + 2, source + 1),
                                       { 30 + 240 * (k / 4), 52 + 120 * (k % 4), 240, 120 });
    }

    clearAllButton = kit.makeButton ("Clear all", { 30, 14, 90, 24 });
    clearAllButton->setColour (juce::TextButton::buttonOnColourId, palette::lightBackground);

    setSize (1018, 550);
    // No cached image: the slots show the current patch's routing, which
    // changes with every patch.
}

ModulationRouter::~ModulationRouter()
{
    // Released in the order of creation; the node list is emptied first, so
    // that no node can reach one already released.
    nodes.fill (nullptr);
    for (auto& child : children)
        child.reset();
}

//==============================================================================
void ModulationRouter::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> grid (29.0f, 51.0f, 962.0f, 482.0f);
    g.setColour (juce::Colour (0x10ffffff));
    g.fillRect (grid);
    g.setColour (palette::textGrey);
    g.drawRect (grid, 1.0f);
}

void ModulationRouter::buttonClicked (juce::Button* button)
{
    if (button == clearAllButton)
        clearAllNodes();
}

//==============================================================================
void ModulationRouter::clearAllNodes()
{
    // Each change goes through the node's own handlers, which post only what
    // really changes and take a removed link off the lists.
    for (auto* node : nodes)
    {
        node->clearIncomingLinks();
        node->getAmountSlider().setValue (64, juce::sendNotificationSync);
        node->getDestCombo().setSelectedId (1, juce::sendNotificationSync);
        node->getSourceCombo().setSelectedId (1, juce::sendNotificationSync);
    }
}

int ModulationRouter::getLinkMask() const
{
    int mask = 0;
    for (int k = 0; k < numNodes; ++k)
        if (nodes[(size_t) k] != nullptr && nodes[(size_t) k]->getLinkTarget() > 0)
            mask |= 1 << k;
    return mask;
}

void ModulationRouter::setNodeLink (int nodeIndex, int itemId)
{
    if (auto* node = getNode (nodeIndex))
        node->applyDestination (itemId);
}

void ModulationRouter::resetLinks()
{
    for (auto* node : nodes)
        node->clearLinkDisplay();
}

void ModulationRouter::linksChanged()
{
    if (refillsHeld)
    {
        refillDue = true;
        return;
    }
    for (auto* node : nodes)
        if (node != nullptr)
            node->rebuildDestinations (false);
}

void ModulationRouter::holdListRefills (bool hold)
{
    refillsHeld = hold;
    if (! hold && std::exchange (refillDue, false))
        linksChanged();
}

RouterNode* ModulationRouter::getNode (int index) const
{
    return juce::isPositiveAndBelow (index, numNodes) ? nodes[(size_t) index] : nullptr;
}

void ModulationRouter::registerControls (ControlBindingRegistry& registry)
{
    for (auto* node : nodes)
    {
        registry.registerCombo (node->getSourceParameter(), &node->getSourceCombo());
        registry.registerCombo (node->getDestinationParameter(), &node->getDestCombo());
        registry.registerSlider (node->getAmountParameter(), &node->getAmountSlider());
    }
}
