#include "pages/modulation/RouterNode.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "lookandfeel/Palette.h"
#include "pages/modulation/ModulationRouter.h"
#include "resources/DisplayTables.h"
#include "widgets/CustomComboBox.h"
#include "widgets/SliderConvertText.h"

namespace
{
const char* const sourceNames[RouterNode::numSources] = {
    "0:None", "1:Envelope1", "2:Envelope2", "3:Envelope3", "4:Envelope1 Rel", "5:Envelope2 Rel",
    "6:Envelope3 Rel", "7:LFO1", "8:LFO2", "9:LFO3", "10:LFO1 unipolar", "11:LFO2 unipolar",
    "12:LFO3 unipolar", "13:LFO1 fine", "14:LFO2 fine", "15:LFO3 fine", "16:LFO1 unipolar fine",
    "17:LFO2 unipolar fine", "18:LFO3 unipolar fine", "19:Velocity", "20:Velocity negative", "21:Key Track",
    "22:Mod wheel", "23:Pitch bend", "24:Channel aftertouch", "25:Poly aftertouch", "26:Express",
    "27:Express negative", "28:Sustain", "29:Portamento", "30:Channel aftertouch negative",
    "31:Poly aftertouch negative", "32:Key track negative", "33:Mod wheel negative", "34:Sustain negative",
    "35:Constant",
};

const char* const destinationNames[RouterNode::numFixedDestinations] = {
    "0:LFO3 Rate", "1:Cutoff", "2:Pitch", "3:OSC1 Pitch", "4:OSC2 Pitch", "5:OSC3 Pitch", "6:Amplitude",
    "7:Resonance", "8:Ring Mod", "9:Ext in", "10:FM Amount", "11:OSC1 PWM", "12:LFO1 Rate", "13:LFO2 Rate",
    "14:OSC detune", "15:OSC1 Vol", "16:OSC2 Vol", "17:OSC3 Vol", "18:ENV 1 Attack", "19:ENV 1 Hold",
    "20:ENV 1 Decay", "21:ENV 1 Sustain", "22:ENV 1 Release", "23:ENV 2 Attack", "24:ENV 2 Hold",
    "25:ENV 2 Decay", "26:ENV 2 Sustain", "27:ENV 2 Release", "28:ENV 3 Attack", "29:ENV 3 Hold",
    "30:ENV 3 Decay", "31:ENV 3 Sustain", "32:ENV 3 Release",
};

/** The destination list's texts, translated once per set of translations:
    a patch selection refills up to sixteen lists several times over. */
struct DestinationTexts
{
    std::array<juce::String, RouterNode::numFixedDestinations> fixed;
    std::array<juce::String, RouterNode::numNodes> links;
    const juce::LocalisedStrings* translatedWith = nullptr;
    bool filled = false;

    static const DestinationTexts& current()
    {
        static DestinationTexts texts; // the message thread's alone, like the lists
        const auto* mappings = juce::LocalisedStrings::getCurrentMappings();
        if (! texts.filled || texts.translatedWith != mappings)
        {
            for (int d = 0; d < RouterNode::numFixedDestinations; ++d)
                texts.fixed[(size_t) d] = TRANS (destinationNames[d]);
            for (int j = 0; j < RouterNode::numNodes; ++j)
                texts.links[(size_t) j] = juce::translate (juce::String (RouterNode::firstLinkItemId - 1 + j) + ":To node "
                                                           + juce::String (j + 1));
            texts.translatedWith = mappings;
            texts.filled = true;
        }
        return texts;
    }
};

// A source change moves a link's marker only up to this item id ("32:Key
// track negative"); the last three sources leave the marker as it is.
constexpr int lastMarkingSourceId = 33;

const juce::Colour linkFrameOrange = palette::brightOrange;
const juce::Colour markerOutline { 0x80ff9700 };
using palette::knobTextHighlight;

juce::Rectangle<int> markerBounds (int j)
{
    // Markers 1 to 8 along the top edge from the right, 9 to 16 along the
    // bottom edge from the left.
    return j < 8 ? juce::Rectangle<int> (212 - 30 * j, 4, 25, 18)
                 : juce::Rectangle<int> (2 + 30 * (j - 8), 98, 25, 18);
}

void styleList (CustomComboBox& list)
{
    list.setColour (juce::ComboBox::backgroundColourId, palette::transparent);
    list.setColour (juce::ComboBox::outlineColourId, palette::textGrey);
    list.setColour (juce::ComboBox::textColourId, palette::accentOrange);
    list.setColour (juce::ComboBox::arrowColourId, palette::lineGrey);
    list.hasPopupItemHeight = true;
    list.popupItemHeight = 22;
}
} // namespace

//==============================================================================
RouterNode::RouterNode (ModulationRouter* owner, juce::MessageListener* listener, int index,
                        int sourceParameter, int amountParameter, int destParameter)
    : nodeIndex (index),
      sourceParam (sourceParameter),
      amountParam (amountParameter),
      destParam (destParameter),
      mainListener (listener),
      router (owner)
{
    children.reserve ((size_t) numChildren);

    const auto caption = [this] (const char* text, juce::Rectangle<int> bounds) {
        kit.makeLabel (TRANS (text), bounds, 13.0f, false, juce::Justification::centredLeft, palette::textGrey);
    };
    const auto marker = [this] (int j) {
        auto* label = kit.makeLabel (juce::String (j + 1), markerBounds (j), 20.0f, true, juce::Justification::centred,
                                     palette::textGrey);
        label->setColour (juce::Label::outlineColourId, markerOutline);
        label->setColour (juce::Label::backgroundColourId, palette::transparent);
        incomingMarkers[(size_t) j] = label;
    };

    // Children in their stacking order.
    caption ("Source", { 3, 28, 48, 16 });
    caption ("Dest.", { 3, 78, 40, 16 });
    amountSlider = kit.makeKnob<SliderConvertText> (190, 26, 0, 127);
    sourceCombo = kit.makeList ({ 46, 26, 130, 20 });
    destCombo = kit.makeList ({ 46, 76, 130, 20 });
    numberLabel = kit.makeLabel ({}, { 8, 50, 36, 24 }, 30.0f, true, juce::Justification::centred, palette::headerOrange);
    for (int j = 0; j < 4; ++j)
        marker (j);
    caption ("Amount", { 185, 81, 50, 16 });
    for (int j = 4; j < numNodes; ++j)
        marker (j);

    jassert ((int) children.size() == numChildren);

    numberLabel->setText (juce::String (nodeIndex + 1), juce::dontSendNotification);
    numberLabel->setColour (juce::Label::backgroundColourId, palette::transparent);
    setLinkFrame (false);

    for (int source = 0; source < numSources; ++source)
        sourceCombo->addItem (TRANS (sourceNames[source]), source + 1);
    styleList (*sourceCombo);
    styleList (*destCombo);
    rebuildDestinations (false);

    // The amount in percent, its value box above the knob.
    amountSlider->setTextBoxStyle (juce::Slider::TextBoxAbove, false, 80, 16);
    amountSlider->setColour (juce::Slider::textBoxHighlightColourId, knobTextHighlight);
    amountSlider->setDisplayFormat (L"%.0f%%");
    amountSlider->setDisplayTable (modAmountTable(), 0);
    amountSlider->setValue (64, juce::dontSendNotification);

    sourceCombo->setSelectedItemIndex (0, juce::dontSendNotification);
    for (auto* m : incomingMarkers)
        m->setVisible (false);

    setSize (240, 120);
    // No cached image: a slot shows the current patch's source, amount and
    // destination, which change with every patch.
}

RouterNode::~RouterNode()
{
    // Released in the order of creation.
    for (auto& child : children)
        child.reset();
}

//==============================================================================
void RouterNode::post (int code, int p1, int p2)
{
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, 0));
}

RouterNode* RouterNode::node (int index) const
{
    return router != nullptr ? router->getNode (index) : nullptr;
}

void RouterNode::setLinkFrame (bool linked)
{
    numberLabel->setColour (juce::Label::outlineColourId, linked ? linkFrameOrange : palette::transparent);
}

//==============================================================================
void RouterNode::sliderValueChanged (juce::Slider* slider)
{
    if (slider == amountSlider)
        post (MSG_PATCH_PARAM, amountParam, (int) slider->getValue());
}

void RouterNode::comboBoxChanged (juce::ComboBox* box)
{
    // A list left without a selection (a value no item carries) has nothing
    // to send: posting -1 would put a wrong value into the patch.
    const int id = box->getSelectedId();
    if (id <= 0)
        return;

    if (box == sourceCombo)
    {
        post (MSG_PATCH_PARAM, sourceParam, id - 1);
        if (id > lastMarkingSourceId)
            return;

        // A linking node without a source leaves no mark on its target.
        if (auto* target = node (linkTarget - 1))
        {
            if (id == 1)
                target->clearIncomingLink (nodeIndex);
            else
                target->markIncomingLink (nodeIndex);
        }
    }
    else if (box == destCombo)
    {
        post (MSG_PATCH_PARAM, destParam, id - 1);
        if (! reselecting)
            applyDestination (id);
    }
}

void RouterNode::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only the amount has a stored value worth going back to.
    if (e.eventComponent == amountSlider)
        post (MSG_REVERT_PARAM, amountParam, 0);
}

//==============================================================================
void RouterNode::applyDestination (int itemId)
{
    const int previous = linkTarget;
    const bool links = itemId >= firstLinkItemId && itemId < firstLinkItemId + numNodes;
    const int target = links ? itemId - (firstLinkItemId - 1) : 0;

    if (previous != 0 && previous != target)
    {
        linkTarget = 0;
        setLinkFrame (false);
        if (auto* old = node (previous - 1))
            old->clearIncomingLink (nodeIndex);
    }

    if (links)
    {
        linkTarget = target;
        setLinkFrame (true);
        if (auto* linked = node (target - 1))
            linked->markIncomingLink (nodeIndex);
    }
    else if (previous == 0)
    {
        return; // nothing was linked, nothing changes in the lists
    }

    if (router != nullptr)
        router->linksChanged();
}

void RouterNode::rebuildDestinations (bool notify)
{
    // The list keeps the id it was last set to even while it offers no item
    // for it (a link to a node that links onwards, or one made while this
    // node was linked to): the patch's value, shown again once its item comes
    // back. A rebuild that reports its selection again reports only what the
    // list showed.
    const int remembered = notify ? destCombo->getSelectedId() : (int) destCombo->getSelectedIdAsValue().getValue();

    // A node that is linked to offers no links, and no node offers itself or
    // one that links onwards: links stay single steps and never close a loop.
    int links = 0;
    if (! hasIncomingLinks())
    {
        const int mask = router != nullptr ? router->getLinkMask() : 0;
        links = ~mask & ((1 << numNodes) - 1) & ~(1 << nodeIndex);
    }

    // Filling a list is the costly part of a patch selection; it is done
    // only when the items it offers change.
    if (links != offeredLinks)
    {
        // The items go into the list's menu at once: the list's own
        // addItem looks for the id among the items first, for every item.
        const auto& texts = DestinationTexts::current();
        juce::PopupMenu items;
        for (int d = 0; d < numFixedDestinations; ++d)
            items.addItem (d + 1, texts.fixed[(size_t) d]);
        for (int j = 0; j < numNodes; ++j)
            if (((links >> j) & 1) != 0)
                items.addItem (firstLinkItemId + j, texts.links[(size_t) j]);

        destCombo->clear (juce::dontSendNotification);
        *destCombo->getRootMenu() = std::move (items);
        offeredLinks = links;
    }
    else if (notify)
    {
        // As after a refill, the list has no selection until it takes its
        // remembered item again below, which it then reports.
        destCombo->setSelectedId (0, juce::dontSendNotification);
    }
    else if (remembered != 0 && destCombo->indexOfItemId (remembered) >= 0)
    {
        return; // the same items, the same selection
    }

    if (remembered == 0)
    {
        destCombo->setSelectedId (0, juce::dontSendNotification);
        return;
    }

    if (notify)
    {
        const juce::ScopedValueSetter<bool> again (reselecting, true);
        destCombo->setSelectedId (remembered, juce::sendNotificationSync);
    }
    else
    {
        destCombo->setSelectedId (remembered, juce::dontSendNotification);
    }
}

//==============================================================================
void RouterNode::markIncomingLink (int sourceNode)
{
    if (! juce::isPositiveAndBelow (sourceNode, numNodes))
        return;
    incomingLinks[(size_t) sourceNode] = sourceNode + 1;
    auto& m = *incomingMarkers[(size_t) sourceNode];
    m.setText (juce::String (sourceNode + 1), juce::dontSendNotification);
    m.setVisible (true);
}

void RouterNode::clearIncomingLink (int sourceNode)
{
    if (! juce::isPositiveAndBelow (sourceNode, numNodes))
        return;
    incomingLinks[(size_t) sourceNode] = 0;
    incomingMarkers[(size_t) sourceNode]->setVisible (false);
}

void RouterNode::clearIncomingLinks()
{
    for (int j = 0; j < numNodes; ++j)
        clearIncomingLink (j);
}

void RouterNode::clearLinkDisplay()
{
    linkTarget = 0;
    setLinkFrame (false);
    clearIncomingLinks();
}

bool RouterNode::hasIncomingLinks() const
{
    for (int link : incomingLinks)
        if (link != 0)
            return true;
    return false;
}

//==============================================================================
void RouterNode::enablementChanged()
{
    repaint(); // the veil follows the page's state
}

void RouterNode::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour (palette::frameGrey);
    g.drawRect (bounds, 1);

    if (! destCombo->isEnabled())
        g.fillAll (palette::disabledVeil);

    g.setColour (palette::textGrey);
    g.drawRect (bounds, 1);

    // The mixing point: a crossed circle.
    g.drawEllipse (92.5f, 52.5f, 18.0f, 18.0f, 1.0f);
    g.drawLine (95.136f, 55.136f, 107.864f, 67.864f, 1.0f);
    g.drawLine (95.136f, 67.864f, 107.864f, 55.136f, 1.0f);

    // From the source into the circle and on down to the destination.
    g.drawLine (101.5f, 45.5f, 101.0f, 52.0f, 1.0f);
    g.drawLine (101.5f, 70.5f, 101.0f, 76.0f, 1.0f);
    juce::Path down;
    down.addTriangle (101.5f, 76.5f, 98.5f, 74.5f, 104.5f, 74.5f);
    g.fillPath (down);

    // The amount comes in from the knob.
    g.drawLine (111.5f, 61.5f, 190.5f, 61.5f, 1.0f);
    juce::Path left;
    left.addTriangle (110.5f, 61.5f, 113.5f, 58.5f, 113.5f, 64.5f);
    g.fillPath (left);
}
