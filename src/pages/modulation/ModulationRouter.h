#pragma once

#include "pages/modulation/RouterNode.h"

#include <array>
#include <memory>

class ControlBindingRegistry;

/** The "MOD" page: 16 modulation slots. */
class ModulationRouter : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int numNodes = 16;

    explicit ModulationRouter (juce::MessageListener* listener);
    ~ModulationRouter() override;

    void buttonClicked (juce::Button*) override;

    RouterNode* getNode (int index) const;
    void setNodeLink (int slot, int itemId);

    /** Registers each slot's source and destination lists and amount knob. */
    void registerControls (ControlBindingRegistry& registry);

private:
    juce::MessageListener* mainListener;
    std::array<std::unique_ptr<RouterNode>, numNodes> nodes;
    std::unique_ptr<juce::TextButton> clearAllButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationRouter)
};
