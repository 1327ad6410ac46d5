#include "pages/modulation/RouterNode.h"

RouterNode::RouterNode (ModulationRouter* router, juce::MessageListener* listener, int slotIndex,
                        int sourceParam, int amountParam, int destinationParam)
    : owner (router),
      mainListener (listener),
      slot (slotIndex),
      sourceParameter (sourceParam),
      amountParameter (amountParam),
      destinationParameter (destinationParam)
{
    setSize (240, 120);
    // No cached image: a slot shows the current patch's source, amount and
    // destination, which change with every patch.
}

RouterNode::~RouterNode() = default;

// The slot's lists, amount knob and link display arrive with the "MOD" page.
void RouterNode::rebuildDestinations (bool) {}
void RouterNode::markIncomingLink (int) {}
void RouterNode::clearIncomingLink (int) {}
void RouterNode::clearLinkDisplay() { linkTarget = 0; }
