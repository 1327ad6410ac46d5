#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ModulationRouter;

/** One of the 16 modulation slots of the "MOD" page. */
class RouterNode : public juce::Component
{
public:
    RouterNode (ModulationRouter* router, juce::MessageListener* listener, int slotIndex,
                int sourceParam, int amountParam, int destinationParam);
    ~RouterNode() override;

    int getSlotIndex() const noexcept { return slot; }
    int getSourceParameter() const noexcept { return sourceParameter; }
    int getAmountParameter() const noexcept { return amountParameter; }
    int getDestinationParameter() const noexcept { return destinationParameter; }

    void rebuildDestinations (bool notify);
    void markIncomingLink (int sourceSlot);
    /** Clears and hides the incoming-link marker of sourceSlot (0-based). */
    void clearIncomingLink (int sourceSlot);
    /** Forgets every link of the slot: markers, target and label outline. */
    void clearLinkDisplay();
    /** The slot this one modulates, 1-based; 0 when none. */
    int getLinkTarget() const noexcept { return linkTarget; }

private:
    ModulationRouter* owner;
    juce::MessageListener* mainListener;
    int slot;
    int sourceParameter;
    int amountParameter;
    int destinationParameter;
    int linkTarget = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RouterNode)
};
