#pragma once

#include "pages/common/PageBuilder.h"
#include "pages/modulation/RouterNode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ControlBindingRegistry;

/** The "MOD" page: the current patch's 16 modulation slots in a 4 x 4 grid,
    numbered down each column, and "Clear all". */
class ModulationRouter : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int numNodes = RouterNode::numNodes;

    explicit ModulationRouter (juce::MessageListener* listener);
    ~ModulationRouter() override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void buttonClicked (juce::Button*) override;

    /** What "Clear all" does: every node back to amount 64, "0:LFO3 Rate"
        and "0:None", each change posted by the node's own handlers. */
    void clearAllNodes();

    /** Bit k set while node k links to another node. */
    int getLinkMask() const;

    /** Applies a destination set from outside (a selected patch, an incoming
        controller) to node k's link; item id = destination value + 1. Node
        indexes outside 0..15 are ignored. Posts nothing. */
    void setNodeLink (int nodeIndex, int itemId);

    /** Forgets every link and hides every marker; rebuilds no list and posts
        nothing. */
    void resetLinks();

    /** Node k, or null outside 0..15. */
    RouterNode* getNode (int index) const;

    /** A node's link changed: every node's destination list offers the
        links that are free now. Between holdListRefills (true) and
        (false) the lists are refilled once, at the end: a patch shown sets
        sixteen links at once, and each list is costly to fill. */
    void linksChanged();
    void holdListRefills (bool hold);

    juce::TextButton& getClearAllButton() const noexcept { return *clearAllButton; }

    /** Registers node k's source list, destination list and amount knob
        under parameters 52 + 3k, 53 + 3k and 54 + 3k. */
    void registerControls (ControlBindingRegistry& registry);

private:
    juce::MessageListener* mainListener;

    // Owns the nodes and the button in the order of creation.
    std::vector<std::unique_ptr<juce::Component>> children;
    PageBuilder kit { *this, children, nullptr, nullptr, this };

    std::array<RouterNode*, numNodes> nodes {};
    juce::TextButton* clearAllButton = nullptr;
    bool refillsHeld = false;
    bool refillDue = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationRouter)
};
