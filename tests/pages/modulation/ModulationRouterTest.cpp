/*
 * Tests a ModulationRouter on its own, built with a RecordingListener that collects what the page
 * posts, with the message queue drained around each test so posts are counted per test. The tests
 * check the grid of sixteen nodes and the "Clear all" button, each node's children, the amount
 * text, and which parameter messages the lists and knobs post. Most tests cover links: a
 * destination value from 64 to 79 names a node to modulate, which frames the linking node, marks
 * its target and narrows what the other lists offer. Links also come from outside through
 * setNodeLink and resetLinks, which post nothing.
 */
#include "pages/modulation/ModulationRouter.h"

#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "pages/PageTestSupport.h"
#include "support/MessagePump.h"
#include "widgets/CustomComboBox.h"
#include "widgets/SliderConvertText.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using namespace tolvek::test;
using Posted = RecordingListener::Posted;

// The page shows a node as linking by giving its number label this outline colour, so comparing
// against it is how framed() and the tests tell a linking node.
const juce::Colour linkFrame { 0xe0ff9700 };

// The classes a node child is expected to be; isKind compares exact dynamic types, so a subclass
// of one of them would not match.
enum Kind
{
    Label,
    TableKnob,
    List
};

// One expected child of a node: its kind, its bounds inside the node, its text (compared only for
// labels) and whether it starts visible.
struct NodeChild
{
    Kind kind;
    int x, y, w, h;
    const char* text;
    bool visible;
};

constexpr bool shown = true, hidden = false;

// The children of node 1, in their order of creation.
// clang-format off
const NodeChild nodeChildren[RouterNode::numChildren] = {
    { Label, 3, 28, 48, 16, "Source", shown },
    { Label, 3, 78, 40, 16, "Dest.", shown },
    { TableKnob, 190, 26, 40, 64, "", shown },
    { List, 46, 26, 130, 20, "", shown },
    { List, 46, 76, 130, 20, "", shown },
    { Label, 8, 50, 36, 24, "1", shown },
    { Label, 212, 4, 25, 18, "1", hidden },
    { Label, 182, 4, 25, 18, "2", hidden },
    { Label, 152, 4, 25, 18, "3", hidden },
    { Label, 122, 4, 25, 18, "4", hidden },
    { Label, 185, 81, 50, 16, "Amount", shown },
    { Label, 92, 4, 25, 18, "5", hidden },
    { Label, 62, 4, 25, 18, "6", hidden },
    { Label, 32, 4, 25, 18, "7", hidden },
    { Label, 2, 4, 25, 18, "8", hidden },
    { Label, 2, 98, 25, 18, "9", hidden },
    { Label, 32, 98, 25, 18, "10", hidden },
    { Label, 62, 98, 25, 18, "11", hidden },
    { Label, 92, 98, 25, 18, "12", hidden },
    { Label, 122, 98, 25, 18, "13", hidden },
    { Label, 152, 98, 25, 18, "14", hidden },
    { Label, 182, 98, 25, 18, "15", hidden },
    { Label, 212, 98, 25, 18, "16", hidden },
};
// clang-format on

bool isKind (juce::Component& c, Kind kind)
{
    // typeid of a reference to a polymorphic Component gives the most derived type, which is what
    // lets the table tell a Label from a SliderConvertText.
    switch (kind)
    {
        case Label:     return typeid (c) == typeid (juce::Label);
        case TableKnob: return typeid (c) == typeid (SliderConvertText);
        case List:      return typeid (c) == typeid (CustomComboBox);
    }
    // Reached only for a value outside the enum, so such a row fails the check.
    return false;
}

// The text of the link item to 0-based node j: j = 2 gives value 64 + 2 = 66 and "66:To node 3";
// its item id is one more, 67, as every item id here is its value plus one.
juce::String linkItemText (int j) { return juce::String (64 + j) + ":To node " + juce::String (j + 1); }

class ModPage : public testing::Test
{
protected:
    // Draining in the constructor and destructor delivers leftover posts before the test and keeps
    // this test's posts from reaching the next.
    ModPage() { drainMessages(); }
    ~ModPage() override { drainMessages(); }

    RouterNode& node (int k) { return *router.getNode (k); }
    juce::ComboBox& source (int k) { return node (k).getSourceCombo(); }
    juce::ComboBox& dest (int k) { return node (k).getDestCombo(); }
    juce::Slider& amount (int k) { return node (k).getAmountSlider(); }

    // Drains first so that asynchronous posts have reached the listener, then hands them over and
    // leaves the listener empty, since a moved-from vector's contents are unspecified.
    std::vector<Posted> take()
    {
        drainMessages();
        auto posted = std::move (listener.posted);
        listener.posted.clear();
        return posted;
    }

    /** The user picks an item of a list. */
    void choose (juce::ComboBox& list, int itemId)
    {
        // Synchronous notification runs the list's change handler before returning, as a user's
        // pick would; picking the id already selected changes nothing and posts nothing.
        list.setSelectedId (itemId, juce::sendNotificationSync);
    }

    bool hasItem (juce::ComboBox& list, int itemId)
    {
        for (int i = 0; i < list.getNumItems(); ++i)
            if (list.getItemId (i) == itemId)
                return true;
        return false;
    }

    bool framed (int k) { return node (k).getNumberLabel().findColour (juce::Label::outlineColourId) == linkFrame; }

    /** The numbers of the visible markers of node k. */
    juce::StringArray markersShown (int k)
    {
        juce::StringArray texts;
        for (int j = 0; j < RouterNode::numNodes; ++j)
            if (node (k).getIncomingMarker (j).isVisible())
                texts.add (node (k).getIncomingMarker (j).getText());
        return texts;
    }

    /** Node k's list offers exactly the fixed items and the links to these nodes (0-based). */
    void expectOffers (int k, std::vector<int> linkNodes)
    {
        // Asserting the count first stops the test before indexes past the end are read; link
        // items follow the fixed ones in node order, with id 65 + node index.
        auto& list = dest (k);
        ASSERT_EQ (list.getNumItems(), RouterNode::numFixedDestinations + (int) linkNodes.size()) << "node " << k + 1;
        for (size_t i = 0; i < linkNodes.size(); ++i)
        {
            const int index = RouterNode::numFixedDestinations + (int) i;
            EXPECT_EQ (list.getItemId (index), 65 + linkNodes[i]) << "node " << k + 1;
            EXPECT_EQ (list.getItemText (index), linkItemText (linkNodes[i])) << "node " << k + 1;
        }
    }

    // Nodes 0 to 15 in ascending order without the excluded ones; allBut ({ k }) is what an
    // unlinked page offers node k, since no node links to itself.
    static std::vector<int> allBut (std::initializer_list<int> excluded)
    {
        std::vector<int> result;
        for (int j = 0; j < RouterNode::numNodes; ++j)
            if (std::find (excluded.begin(), excluded.end(), j) == excluded.end())
                result.push_back (j);
        return result;
    }

    RecordingListener listener;
    // Declared after the listener, so the router, which holds a pointer to it, is built after it
    // and destroyed before it.
    ModulationRouter router { &listener };
};

//==============================================================================
TEST_F (ModPage, NodesSitDownEachColumnAndEachNodeHasItsChildrenInOrder)
{
    // Sixteen nodes at indexes 0 to 15 and the "Clear all" button at 16.
    ASSERT_EQ (router.getNumChildComponents(), 17);
    EXPECT_EQ (router.getBounds(), juce::Rectangle<int> (0, 0, 1018, 550));
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (router.getChildComponent (k), router.getNode (k));
        // Nodes fill columns of four: k / 4 picks the column and k % 4 the row, so k = 5 sits at
        // (270, 172).
        EXPECT_EQ (node (k).getBounds(), juce::Rectangle<int> (30 + 240 * (k / 4), 52 + 120 * (k % 4), 240, 120)) << k;
        // Each node owns three consecutive parameters from 52: node 10 (k = 9) has 79, 80 and 81.
        EXPECT_EQ (node (k).getSourceParameter(), 52 + 3 * k);
        EXPECT_EQ (node (k).getDestinationParameter(), 53 + 3 * k);
        EXPECT_EQ (node (k).getAmountParameter(), 54 + 3 * k);
        EXPECT_EQ (node (k).getNumberLabel().getText(), juce::String (k + 1));
    }
    auto* clearAll = dynamic_cast<juce::TextButton*> (router.getChildComponent (16));
    ASSERT_NE (clearAll, nullptr);
    EXPECT_EQ (clearAll->getButtonText(), "Clear all");
    EXPECT_EQ (clearAll->getBounds(), juce::Rectangle<int> (30, 14, 90, 24));

    auto& first = node (0);
    ASSERT_EQ (first.getNumChildComponents(), RouterNode::numChildren);
    for (int i = 0; i < RouterNode::numChildren; ++i)
    {
        const auto& row = nodeChildren[i];
        auto& c = *first.getChildComponent (i);
        SCOPED_TRACE (juce::String ("child ") + juce::String (i + 1) + " " + row.text);
        EXPECT_TRUE (isKind (c, row.kind)) << typeid (c).name();
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (row.x, row.y, row.w, row.h));
        EXPECT_EQ (c.isVisible(), row.visible);
        if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            EXPECT_EQ (label->getText(), row.text);
        }
    }
    // The table's rows 2 to 4 are the very objects the node's getters return.
    EXPECT_EQ (first.getChildComponent (2), &first.getAmountSlider());
    EXPECT_EQ (first.getChildComponent (3), &first.getSourceCombo());
    EXPECT_EQ (first.getChildComponent (4), &first.getDestCombo());
}

TEST_F (ModPage, StartsUnlinkedAtNoneAndAmountZeroPercentWithoutPostingAnything)
{
    EXPECT_TRUE (take().empty());
    EXPECT_EQ (router.getLinkMask(), 0);

    for (int k = 0; k < 16; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (source (k).getText(), "0:None");
        EXPECT_EQ (dest (k).getSelectedId(), 0);
        EXPECT_EQ (dest (k).getText(), "");
        // Value 64 is the middle of the 0 to 127 knob and reads as 0%.
        EXPECT_EQ (amount (k).getValue(), 64.0);
        EXPECT_EQ (amount (k).getTextBoxPosition(), juce::Slider::TextBoxAbove);
        EXPECT_FALSE (framed (k));
        EXPECT_TRUE (markersShown (k).isEmpty());
        expectOffers (k, allBut ({ k }));
    }

    auto& list = source (5);
    // Source ids run one above their values, so "35:Constant" at index 35 has id 36.
    ASSERT_EQ (list.getNumItems(), 36);
    EXPECT_EQ (list.getItemText (5), "5:Envelope2 Rel");
    EXPECT_EQ (list.getItemText (35), "35:Constant");
    EXPECT_EQ (list.getItemId (35), 36);
    EXPECT_EQ (dest (5).getItemText (0), "0:LFO3 Rate");
    EXPECT_EQ (dest (5).getItemText (32), "32:ENV 3 Release");
    EXPECT_EQ (dest (5).getItemId (32), 33);
    // Thirty-three fixed destinations at indexes 0 to 32 are followed by the fifteen links of node
    // 6, the last at index 47 naming node 16.
    EXPECT_EQ (dest (5).getItemText (47), "79:To node 16");
}

TEST_F (ModPage, AmountsReadInWholePercent)
{
    // The text truncates toward zero: value 8 is -87.5% and reads -87%, value 24 is -62.5% and
    // reads -62%.
    const std::pair<int, const char*> readings[] = { { 0, "-100%" }, { 8, "-87%" }, { 24, "-62%" }, { 64, "0%" }, { 127, "100%" } };
    for (const auto& [value, text] : readings)
        EXPECT_EQ (amount (3).getTextFromValue (value), text) << value;

    // Typed percent goes back to the knob value that shows it.
    EXPECT_EQ (amount (3).getValueFromText ("-62%"), 24.0);
    // Text without a percent sign is read as a percent too: "0" gives the middle value 64.
    EXPECT_EQ (amount (3).getValueFromText ("0"), 64.0);
}

TEST_F (ModPage, ListsAndKnobPostTheirParameters)
{
    // Posts carry the parameter and the value, the id less one: node 7's source is parameter 70
    // and id 20 posts 19.
    choose (source (6), 20);
    choose (dest (6), 8);
    amount (6).setValue (100, juce::sendNotificationSync);
    choose (source (6), 20); // already chosen
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, 70, 19, 0 },
                                              { MSG_PATCH_PARAM, 71, 7, 0 },
                                              { MSG_PATCH_PARAM, 72, 100, 0 } }));
}

//==============================================================================
TEST_F (ModPage, ChoosingALinkFramesTheNodeMarksTheTargetAndNarrowsTheLists)
{
    // Id 67 is value 66, the link to node 3, posted on node 1's destination parameter 53.
    choose (dest (0), 67); // "66:To node 3"
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, 53, 66, 0 } }));

    EXPECT_TRUE (framed (0));
    EXPECT_EQ (node (0).getLinkTarget(), 3);
    // Bit k of the link mask is set while node k links.
    EXPECT_EQ (router.getLinkMask(), 1);
    EXPECT_EQ (markersShown (2), juce::StringArray ("1"));
    EXPECT_EQ (node (2).getIncomingLink (0), 1);
    // A node that is linked to may not link on, so its list keeps only the fixed items.
    expectOffers (2, {});                          // linked to: only the fixed items
    expectOffers (0, allBut ({ 0 }));              // the linking node keeps its choice
    // A linking node may not be linked to, so it leaves every other list, while its own list keeps
    // all its links.
    expectOffers (5, allBut ({ 0, 5 }));           // nobody may link to a linking node
    EXPECT_EQ (dest (0).getText(), "66:To node 3");
    for (int k = 0; k < 16; ++k)
        if (k != 2)
        {
            EXPECT_TRUE (markersShown (k).isEmpty()) << k;
        }

    choose (dest (0), 3); // "2:Pitch"
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, 53, 2, 0 } }));
    EXPECT_FALSE (framed (0));
    EXPECT_EQ (router.getLinkMask(), 0);
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_TRUE (markersShown (k).isEmpty()) << k;
        expectOffers (k, allBut ({ k }));
    }
}

TEST_F (ModPage, TheSourceOfALinkingNodeHidesOrShowsItsMarker)
{
    // Id 75 is value 74, the link to node 11 (index 10), whose marker 4 stands for node 5.
    choose (dest (4), 75); // node 5 links to node 11, its source still "0:None"
    take();
    EXPECT_TRUE (node (10).getIncomingMarker (4).isVisible()) << "a chosen link always marks its target";

    struct Step
    {
        int sourceId;
        bool markerShown;
    };
    // Source values 5 and 32 show the marker, 0 and 34 hide it, and 33 and 35 leave it as the
    // previous step left it.
    const Step steps[] = {
        { 6, true },   // "5:Envelope2 Rel"
        { 1, false },  // "0:None"
        { 6, true },
        { 34, true },  // "33:Mod wheel negative": left as it was
        { 1, false },
        { 36, false }, // "35:Constant": left as it was
        { 35, false }, // "34:Sustain negative"
        { 33, true },  // "32:Key track negative", the last that counts
    };
    for (const auto& step : steps)
    {
        choose (source (4), step.sourceId);
        EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, 64, step.sourceId - 1, 0 } }));
        EXPECT_EQ (node (10).getIncomingMarker (4).isVisible(), step.markerShown) << "source id " << step.sourceId;
        EXPECT_TRUE (framed (4)) << "the link itself stays";
    }
}

TEST_F (ModPage, LinksAreSingleStepsAndNeverReachTheirOwnNode)
{
    choose (dest (1), 70); // node 2 -> node 6
    // Node 2 links on, so node 7's list has no item 66 and the selection stays at no item.
    choose (dest (6), 66); // node 7 -> node 2: node 2 links on, so it is not offered
    EXPECT_EQ (dest (6).getSelectedId(), 0);

    choose (dest (8), 72); // node 9 -> node 8
    expectOffers (5, {}); // node 6 is linked to
    expectOffers (7, {}); // node 8 too
    // Node 4 is offered every node but itself and the two linking ones; nodes 6 and 8 are linked
    // to but may still be targets of further links.
    expectOffers (3, allBut ({ 1, 3, 8 }));
    EXPECT_EQ (router.getLinkMask(), (1 << 1) | (1 << 8));
}

TEST_F (ModPage, AChosenLinkHoldsAfterTheSameLinkWasTakenAwayFromOutside)
{
    choose (dest (0), 67);
    // Item id 3 is a fixed destination, so the link goes; the list is set silently, as a value
    // from the device would be.
    router.setNodeLink (0, 3); // the device set "2:Pitch"
    dest (0).setSelectedId (3, juce::dontSendNotification);
    ASSERT_FALSE (framed (0));

    choose (dest (0), 67); // the user picks the same link again
    EXPECT_TRUE (framed (0));
    EXPECT_EQ (markersShown (2), juce::StringArray ("1"));
    expectOffers (2, {});
}

TEST_F (ModPage, RebuildingWithNotifyRepostsEachChoiceButChangesNoLink)
{
    choose (dest (0), 67);
    choose (dest (3), 2);
    // The link is gone but node 1's list still selects id 67, so the rebuild below has a link
    // choice to repost.
    router.resetLinks();
    take();

    for (int k = 0; k < 16; ++k)
        node (k).rebuildDestinations (true);

    // Reposting sends node 1's value 66 and node 4's value 1 (parameter 62) yet links nothing, as
    // the mask and markers show.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, 53, 66, 0 }, { MSG_PATCH_PARAM, 62, 1, 0 } }));
    EXPECT_EQ (router.getLinkMask(), 0);
    EXPECT_TRUE (markersShown (2).isEmpty());
    EXPECT_EQ (dest (0).getSelectedId(), 67);
}

//==============================================================================
TEST_F (ModPage, SetNodeLinkLinksOnlyForItemsOfNodesAndIgnoresUnknownNodes)
{
    struct Case
    {
        const char* name;
        int nodeIndex, itemId;
        int mask;              // link mask afterwards
        int markedNode, marker; // a node whose marker shows, or -1
    };
    // Node 4 (index 3) links to node 1 before each case.
    const Case cases[] = {
        { "item of node 6", 3, 70, 1 << 3, 5, 3 },
        { "the last node", 3, 80, 1 << 3, 15, 3 },
        { "a fixed destination clears", 3, 33, 0, -1, 0 },
        { "above the items clears", 3, 200, 0, -1, 0 },
        { "value 80 names no node", 3, 81, 0, -1, 0 },
        { "between fixed and links", 3, 40, 0, -1, 0 },
        { "no node 17", 16, 66, 1 << 3, 0, 3 },
        { "no node -1", -1, 66, 1 << 3, 0, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case starts from node 4 linking to node 1, so a case that ignores its input leaves
        // exactly that link.
        router.resetLinks();
        router.setNodeLink (3, 65);
        router.setNodeLink (c.nodeIndex, c.itemId);

        EXPECT_EQ (router.getLinkMask(), c.mask);
        for (int k = 0; k < 16; ++k)
        {
            const auto expected = k == c.markedNode ? juce::StringArray (juce::String (c.marker + 1)) : juce::StringArray();
            EXPECT_EQ (markersShown (k), expected) << "node " << k + 1;
            EXPECT_EQ (framed (k), ((c.mask >> k) & 1) != 0) << "node " << k + 1;
        }
    }
    // Links set from outside post nothing.
    EXPECT_TRUE (take().empty());
}

TEST_F (ModPage, ResetLinksForgetsEveryLinkWithoutTouchingTheLists)
{
    choose (dest (0), 67);
    choose (dest (9), 78);
    take();

    router.resetLinks();
    EXPECT_EQ (router.getLinkMask(), 0);
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_FALSE (framed (k));
        EXPECT_TRUE (markersShown (k).isEmpty());
    }
    // resetLinks leaves the lists as they were, so node 3's list still lacks every link item.
    expectOffers (2, {}); // rebuilt only when the main component asks
    EXPECT_EQ (dest (0).getSelectedId(), 67);
    EXPECT_TRUE (take().empty());
}

TEST_F (ModPage, ClearAllPostsOnlyWhatChangesAndGivesEveryListItsLinksBack)
{
    router.getClearAllButton().triggerClick();
    drainMessages();
    // Built nodes show no destination: "0:LFO3 Rate" is the only change.
    auto posted = take();
    ASSERT_EQ (posted.size(), 16u);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (posted[(size_t) k], (Posted { MSG_PATCH_PARAM, 53 + 3 * k, 0, 0 }));

    router.clearAllNodes();
    EXPECT_TRUE (take().empty()) << "nodes already cleared";

    choose (dest (0), 67);
    choose (source (0), 8);
    amount (5).setValue (10, juce::sendNotificationSync);
    take();

    router.clearAllNodes();
    // Per node the order is destination, source, amount; node 6's amount is parameter 69 and
    // returns to 64.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, 53, 0, 0 },
                                              { MSG_PATCH_PARAM, 52, 0, 0 },
                                              { MSG_PATCH_PARAM, 69, 64, 0 } }));
    EXPECT_EQ (router.getLinkMask(), 0);
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_TRUE (markersShown (k).isEmpty());
        expectOffers (k, allBut ({ k }));
    }
}

TEST_F (ModPage, UnknownDestinationsShowNothingPostNothingAndLinkNothing)
{
    // Values 33 to 63 and above 79 have no item: choosing their id leaves the list blank, and
    // setNodeLink with them makes no link.
    for (int value : { 33, 63, 80, 127 })
    {
        choose (dest (2), value + 1);
        router.setNodeLink (2, value + 1);
        EXPECT_EQ (dest (2).getText(), "") << value;
        EXPECT_EQ (router.getLinkMask(), 0) << value;
    }
    // Source id 40 is past the 36 items, so it too posts nothing.
    choose (source (2), 40);
    EXPECT_TRUE (take().empty());
}

TEST_F (ModPage, DoubleClickOnTheAmountRevertsOnlyThatAmount)
{
    auto& n = node (9);
    n.getAmountSlider().mouseDoubleClick (mouseEventOn (n.getAmountSlider(), 0));
    // Parameter 81 is node 10's amount; a double-click on the lists or the node itself asks for no
    // revert.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_REVERT_PARAM, 54 + 27, 0, 0 } }));

    n.getSourceCombo().mouseDoubleClick (mouseEventOn (n.getSourceCombo(), 0));
    n.getDestCombo().mouseDoubleClick (mouseEventOn (n.getDestCombo(), 0));
    n.mouseDoubleClick (mouseEventOn (n, 0));
    EXPECT_TRUE (take().empty());
}

TEST_F (ModPage, RegistersEachNodesListsAndKnob)
{
    RecordingRegistry registry;
    router.registerControls (registry);
    // Two lists and one knob per node, each registered under its own parameter.
    ASSERT_EQ (registry.combos.size(), 32u);
    ASSERT_EQ (registry.sliders.size(), 16u);
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (registry.combos[52 + 3 * k], &source (k));
        EXPECT_EQ (registry.combos[53 + 3 * k], &dest (k));
        EXPECT_EQ (registry.sliders[54 + 3 * k], &amount (k));
    }
    EXPECT_TRUE (registry.toggles.empty());
}

TEST_F (ModPage, ADisabledNodeIsVeiled)
{
    auto& n = node (0);
    const juce::Colour veil (0xd0cdcdcd);
    EXPECT_EQ (pixelOf (n, 160, 50).getAlpha(), 0) << "nothing painted on an enabled node's free area";
    EXPECT_EQ (pixelOf (n, 0, 60), juce::Colour (0xff585858)) << "its frame";

    // Disabling the router veils each node's free area with the translucent colour, while the
    // frame keeps its colour.
    router.setEnabled (false);
    EXPECT_PRED2 (sameColour, pixelOf (n, 160, 50), veil);
    EXPECT_EQ (pixelOf (n, 0, 60), juce::Colour (0xff585858));
}
} // namespace

namespace
{
TEST_F (ModPage, TheListsFollowTheTranslationsInUse)
{
    // Texts are translated once per set of translations; a new set reaches the
    // next refill.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: Test\n\"1:Cutoff\" = \"1:Filtre\"\n\"66:To node 3\" = \"66:Vers 3\"\n", false));
    // The link to node 1 leaves node 6's list, so the link to node 3 sits just after the fixed
    // items.
    choose (dest (0), 67); // the lists refill without the link to node 1
    take();
    EXPECT_EQ (dest (5).getItemText (1), "1:Filtre");
    EXPECT_EQ (dest (5).getItemText (RouterNode::numFixedDestinations + 1), "66:Vers 3");

    // Passing nullptr removes the translations; the next refill, caused by undoing the link, uses
    // the plain texts, and node 6's list again lists node 1 first so the link to node 3 moves one
    // place down.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    choose (dest (0), 3);
    take();
    EXPECT_EQ (dest (5).getItemText (1), "1:Cutoff");
    EXPECT_EQ (dest (5).getItemText (RouterNode::numFixedDestinations + 2), "66:To node 3");
}
} // namespace
