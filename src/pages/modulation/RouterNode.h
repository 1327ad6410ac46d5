#pragma once

#include "pages/common/PageBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ModulationRouter;
class CustomComboBox;
class SliderConvertText;

/** One of the 16 modulation slots of the "MOD" page: a source, a
    destination and an amount. A destination can be another node (a link
    item): the linking node's number is then framed in orange and the target
    shows a marker with the linking node's number. Every change the user
    makes is posted to the main component; the node keeps no patch value. */
class RouterNode : public juce::Component,
                   public juce::Slider::Listener,
                   public juce::ComboBox::Listener
{
public:
    static constexpr int numNodes = 16;
    static constexpr int numSources = 36;
    static constexpr int numFixedDestinations = 33;
    /** Item id of the link item for node 0; node j's is this + j. */
    static constexpr int firstLinkItemId = 65;
    /** Number of child components, in the fixed order of creation. */
    static constexpr int numChildren = 23;

    RouterNode (ModulationRouter* router, juce::MessageListener* listener, int nodeIndex,
                int sourceParam, int amountParam, int destParam);
    ~RouterNode() override;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override;
    void resized() override {}
    void enablementChanged() override;

    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    int getNodeIndex() const noexcept { return nodeIndex; }
    int getSourceParameter() const noexcept { return sourceParam; }
    int getAmountParameter() const noexcept { return amountParam; }
    int getDestinationParameter() const noexcept { return destParam; }

    CustomComboBox& getSourceCombo() const noexcept { return *sourceCombo; }
    CustomComboBox& getDestCombo() const noexcept { return *destCombo; }
    SliderConvertText& getAmountSlider() const noexcept { return *amountSlider; }
    juce::Label& getNumberLabel() const noexcept { return *numberLabel; }
    /** The marker that shows a link from node j (0-based). */
    juce::Label& getIncomingMarker (int j) const { return *incomingMarkers[(size_t) j]; }

    /** Fills the destination list again: the 33 fixed destinations and, only
        while no node links to this one, the link items of every other node
        that links nowhere itself. The selection is kept when its item is
        still offered, and a destination the list could not show is shown
        once its item is offered again; with notify the list reports what it
        showed again. */
    void rebuildDestinations (bool notify);

    /** Node s (0-based) links here: marker s shows s + 1. */
    void markIncomingLink (int sourceNode);
    /** Node s no longer marks this one: marker s is hidden. */
    void clearIncomingLink (int sourceNode);
    /** Hides every incoming marker. */
    void clearIncomingLinks();
    /** Forgets the node's own link and every incoming marker, without
        rebuilding any list. */
    void clearLinkDisplay();

    /** Applies a destination item id to the node's link: 65..80 link to
        node id - 64, any other id removes the link. Rebuilds every node's
        list when a link is made or removed; posts nothing. */
    void applyDestination (int itemId);

    /** The node this one links to, 1-based; 0 when none. */
    int getLinkTarget() const noexcept { return linkTarget; }
    /** j + 1 while node j links here, else 0. */
    int getIncomingLink (int j) const { return incomingLinks[(size_t) j]; }
    bool hasIncomingLinks() const;

private:
    void post (int code, int p1, int p2);
    void setLinkFrame (bool linked);
    RouterNode* node (int index) const;

    const int nodeIndex;
    const int sourceParam;
    const int amountParam;
    const int destParam;
    juce::MessageListener* mainListener;
    ModulationRouter* router;

    std::array<int, numNodes> incomingLinks {};
    int linkTarget = 0;
    // Set while the list selects its remembered item again after a rebuild:
    // that re-reports the value but is no choice of a new destination.
    bool reselecting = false;
    // The link items the destination list holds, one bit per node; -1
    // before it is first filled.
    int offeredLinks = -1;

    // Owns the children in the order of creation (the stacking order).
    std::vector<std::unique_ptr<juce::Component>> children;
    PageBuilder kit { *this, children, this, this, nullptr };

    SliderConvertText* amountSlider = nullptr;
    CustomComboBox* sourceCombo = nullptr;
    CustomComboBox* destCombo = nullptr;
    juce::Label* numberLabel = nullptr;
    std::array<juce::Label*, numNodes> incomingMarkers {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RouterNode)
};
