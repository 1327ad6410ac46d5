// The "MOD" page inside the editor: patches selected into it, controllers
// from the synthesizer, reverts, and a patch chosen on the virtual
// synthesizer.

#include "device/DeviceLinkTestFixture.h"
#include "device/PatchEditorFixture.h"

#include "library/saveLoadFileDialog.h"
#include "pages/modulation/ModulationRouter.h"
#include "support/PatchFileBytes.h"
#include "widgets/CustomComboBox.h"
#include "widgets/SliderConvertText.h"
#include "widgets/WidgetTestSupport.h"

namespace
{
using namespace tolvek::test;

const juce::Colour linkFrame { 0xe0ff9700 };

/** One modulation slot of a patch: source, destination, amount. */
struct Slot
{
    int source, dest, amount;
};

/** Every slot at "0:None", "0:LFO3 Rate", 64 but the given ones. */
std::array<Slot, 16> slots (std::initializer_list<std::pair<int, Slot>> changed)
{
    std::array<Slot, 16> all;
    all.fill ({ 0, 0, 64 });
    for (const auto& [k, slot] : changed)
        all[(size_t) k] = slot;
    return all;
}

/** What the page shows of its links: the framed nodes and, per node, the
    numbers on its visible markers. */
struct LinkView
{
    int framedMask = 0;
    std::array<juce::StringArray, 16> markers;

    static LinkView of (ModulationRouter& page)
    {
        LinkView view;
        for (int k = 0; k < 16; ++k)
        {
            auto& node = *page.getNode (k);
            if (node.getNumberLabel().findColour (juce::Label::outlineColourId) == linkFrame)
                view.framedMask |= 1 << k;
            for (int j = 0; j < 16; ++j)
                if (node.getIncomingMarker (j).isVisible())
                    view.markers[(size_t) k].add (node.getIncomingMarker (j).getText());
        }
        return view;
    }

    bool operator== (const LinkView& other) const { return framedMask == other.framedMask && markers == other.markers; }
};

void PrintTo (const LinkView& v, std::ostream* os)
{
    *os << "framed " << v.framedMask;
    for (int k = 0; k < 16; ++k)
        if (! v.markers[(size_t) k].isEmpty())
            *os << ", node " << k + 1 << " marks " << v.markers[(size_t) k].joinIntoString (" ");
}

LinkView expectedLinks (int framedMask, std::initializer_list<std::pair<int, const char*>> markers)
{
    LinkView view;
    view.framedMask = framedMask;
    for (const auto& [k, texts] : markers)
        view.markers[(size_t) k] = juce::StringArray::fromTokens (texts, false);
    return view;
}

//==============================================================================
class ModPageInEditor : public PatchEditorFixture
{
protected:
    void SetUp() override
    {
        keepPageBindings = true;
        PatchEditorFixture::SetUp();
    }

    ModulationRouter& page() { return editor->getModPage(); }
    RouterNode& node (int k) { return *page().getNode (k); }

    void storeSlots (int bank, int number, const std::array<Slot, 16>& all)
    {
        for (int k = 0; k < 16; ++k)
        {
            setStoreValue (bank, number, P_MOD1_SOURCE + 3 * k, all[(size_t) k].source);
            setStoreValue (bank, number, P_MOD1_DEST + 3 * k, all[(size_t) k].dest);
            setStoreValue (bank, number, P_MOD1_AMOUNT + 3 * k, all[(size_t) k].amount);
        }
    }

    void select (int bank, int number)
    {
        access->patchModified() = false;
        handle (MSG_SELECT_PATCH, bank, number);
        drainMessages();
    }

    /** Patch parameter changes sent, without the pseudo-parameters (the
        modified mark travels as one). */
    std::vector<std::pair<int, int>> patchChangesSent() const
    {
        auto changes = parameterChangesSent();
        changes.erase (std::remove_if (changes.begin(), changes.end(), [] (const auto& c) { return c.first >= kPatchSize; }),
                       changes.end());
        return changes;
    }

    /** An NRPN from the synthesizer on channel 1, completed by data entry. */
    void nrpn (int number, int value)
    {
        for (const auto& m : { std::array<int, 3> { 1, 99, number >> 8 }, { 1, 98, number & 0xFF }, { 1, 6, value } })
            handle (MSG_IN_CONTROLLER, m[0], m[1], m[2]);
    }
};

TEST_F (ModPageInEditor, SelectingAPatchShowsItsLinksSendsItsSlotsAndForgetsTheLinksBefore)
{
    storeSlots (1, 7, slots ({ { 0, { 5, 66, 100 } },    // node 1 -> node 3
                               { 9, { 19, 75, 20 } },    // node 10 -> node 12
                               { 4, { 1, 40, 64 } } })); // no such destination
    storeSlots (2, 3, slots ({ { 6, { 2, 2, 90 } } }));

    select (1, 7);
    EXPECT_EQ (LinkView::of (page()), expectedLinks ((1 << 0) | (1 << 9), { { 2, "1" }, { 11, "10" } }));
    EXPECT_EQ (node (0).getSourceCombo().getText(), "5:Envelope2 Rel");
    EXPECT_EQ (node (0).getDestCombo().getText(), "66:To node 3");
    EXPECT_EQ (node (0).getAmountSlider().getValue(), 100.0);
    EXPECT_EQ (node (4).getDestCombo().getText(), "");
    EXPECT_EQ (node (2).getDestCombo().getNumItems(), RouterNode::numFixedDestinations);

    // The synthesizer gets every slot of the chosen patch, unknown values as stored.
    const auto changes = parameterChangesSent();
    const auto sentValue = [&] (int p) {
        int value = -1;
        for (const auto& [parameter, v] : changes)
            if (parameter == p)
                value = v;
        return value;
    };
    EXPECT_EQ (sentValue (P_MOD1_DEST), 66);
    EXPECT_EQ (sentValue (P_MOD1_SOURCE), 5);
    EXPECT_EQ (sentValue (P_MOD1_AMOUNT), 100);
    EXPECT_EQ (sentValue (P_MOD1_DEST + 27), 75);
    EXPECT_EQ (sentValue (P_MOD1_AMOUNT + 27), 20);
    EXPECT_EQ (access->editBuffer()[P_MOD1_DEST + 12], 40) << "an unknown destination stays in the patch";
    EXPECT_EQ (sentValue (P_MOD1_DEST + 12), 40) << "and goes out as stored";
    for (const auto& [parameter, v] : changes)
        EXPECT_GE (v, 0) << "parameter " << parameter;

    select (2, 3);
    EXPECT_EQ (LinkView::of (page()), LinkView {});
    EXPECT_EQ (node (6).getDestCombo().getText(), "2:Pitch");
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (node (k).getDestCombo().getNumItems(), RouterNode::numFixedDestinations + 15) << k;
}

TEST_F (ModPageInEditor, APatchAfterAnotherKeepsDestinationsTheListsCannotShow)
{
    // The first patch leaves items chosen in the lists; the second has
    // values without an item there: an unknown destination, and a link to a
    // node that links onwards.
    storeSlots (2, 3, slots ({ { 4, { 1, 2, 64 } }, { 6, { 1, 5, 64 } } }));
    storeSlots (1, 7, slots ({ { 4, { 1, 40, 64 } }, { 6, { 1, 65, 64 } }, { 1, { 1, 66, 64 } } }));
    select (2, 3);
    ports.clearSent();

    select (1, 7);

    EXPECT_EQ (access->editBuffer()[P_MOD1_DEST + 12], 40);
    EXPECT_EQ (access->editBuffer()[P_MOD1_DEST + 18], 65);
    EXPECT_EQ (node (4).getDestCombo().getText(), "");
    EXPECT_FALSE (access->patchModified());
    const auto changes = patchChangesSent();
    ASSERT_FALSE (changes.empty());
    const auto lastSent = [&] (int p) {
        int value = -1;
        for (const auto& [parameter, v] : changes)
            if (parameter == p)
                value = v;
        return value;
    };
    EXPECT_EQ (lastSent (P_MOD1_DEST + 12), 40) << "the synthesizer ends with the stored value";
    EXPECT_EQ (lastSent (P_MOD1_DEST + 18), 65);
    EXPECT_EQ (LinkView::of (page()), expectedLinks ((1 << 1) | (1 << 6), { { 2, "2" }, { 1, "7" } }));
}

TEST_F (ModPageInEditor, IncomingControllersSetLinksAndMarkers)
{
    const int destOfNode3 = 768 + 2, sourceOfNode3 = 800 + 2;

    nrpn (destOfNode3, 69); // node 3 -> node 6
    EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 2, { { 5, "3" } }));
    EXPECT_EQ (node (2).getDestCombo().getText(), "69:To node 6");
    EXPECT_EQ (access->editBuffer()[P_MOD1_DEST + 6], 69);

    nrpn (sourceOfNode3, 0);
    EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 2, {}));
    nrpn (sourceOfNode3, 7);
    EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 2, { { 5, "3" } }));
    EXPECT_EQ (node (2).getSourceCombo().getText(), "7:LFO1");

    nrpn (destOfNode3, 200 & 0x7F); // 72: node 3 -> node 9
    EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 2, { { 8, "3" } }));
    nrpn (destOfNode3, 100); // no node: the link goes
    EXPECT_EQ (LinkView::of (page()), LinkView {});
    EXPECT_EQ (node (2).getDestCombo().getText(), "");

    EXPECT_TRUE (sent().empty()) << "nothing goes back to the synthesizer";
}

TEST_F (ModPageInEditor, ANodeLinkedToItselfShowsItsLinkWithItsListBlank)
{
    // Node 5 modulates itself (destination 68): the router shows the link,
    // no list offers the item, the value stays and goes to the synthesizer.
    storeSlots (1, 4, slots ({ { 4, { 1, 68, 90 } } }));
    select (1, 4);
    EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 4, { { 4, "5" } }));
    EXPECT_EQ (node (4).getDestCombo().getText(), "");
    EXPECT_EQ (access->editBuffer()[P_MOD1_DEST + 12], 68);
    const auto changes = patchChangesSent();
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::make_pair (P_MOD1_DEST + 12, 68)), changes.end());

    // The same from the synthesizer, after a patch without links.
    storeSlots (1, 5, slots ({}));
    select (1, 5);
    ASSERT_EQ (LinkView::of (page()), LinkView {});
    nrpn (768 + 4, 68);
    EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 4, { { 4, "5" } }));
    EXPECT_EQ (node (4).getDestCombo().getText(), "");
    EXPECT_EQ (access->editBuffer()[P_MOD1_DEST + 12], 68);

    // And a destination that names no node undoes it.
    nrpn (768 + 4, 2);
    EXPECT_EQ (LinkView::of (page()), LinkView {});
}

TEST_F (ModPageInEditor, DoubleClickOnAnAmountRevertsOnlyThatAmount)
{
    storeSlots (0, 0, slots ({ { 4, { 1, 2, 30 } }, { 5, { 1, 2, 40 } } }));
    select (0, 0);

    auto& amount5 = node (4).getAmountSlider();
    auto& amount6 = node (5).getAmountSlider();
    amount5.setValue (90, juce::sendNotificationSync);
    amount6.setValue (10, juce::sendNotificationSync);
    node (4).getSourceCombo().setSelectedId (9, juce::sendNotificationSync);
    drainMessages();
    ports.clearSent();

    amount5.mouseDoubleClick (mouseEventOn (amount5, 0));
    drainMessages();

    EXPECT_EQ (amount5.getValue(), 30.0);
    EXPECT_EQ (amount6.getValue(), 10.0);
    EXPECT_EQ (access->editBuffer()[P_MOD1_AMOUNT + 12], 30);
    EXPECT_EQ (access->editBuffer()[P_MOD1_AMOUNT + 15], 10);
    EXPECT_EQ (access->editBuffer()[P_MOD1_SOURCE + 12], 8);
    EXPECT_EQ (patchChangesSent(), (std::vector<std::pair<int, int>> { { P_MOD1_AMOUNT + 12, 30 } }));
}

TEST_F (ModPageInEditor, ClearAllReachesThePatchAndTheSynthesizer)
{
    storeSlots (0, 0, slots ({ { 0, { 3, 67, 100 } }, { 11, { 4, 9, 64 } } }));
    select (0, 0);
    ports.clearSent();

    page().getClearAllButton().triggerClick();
    drainMessages();

    EXPECT_EQ (patchChangesSent(), (std::vector<std::pair<int, int>> { { P_MOD1_AMOUNT, 64 },
                                                                         { P_MOD1_DEST, 0 },
                                                                         { P_MOD1_SOURCE, 0 },
                                                                         { P_MOD1_DEST + 33, 0 },
                                                                         { P_MOD1_SOURCE + 33, 0 } }));
    for (int p = P_MOD1_SOURCE; p <= P_MOD16_AMOUNT; ++p)
        EXPECT_EQ (access->editBuffer()[(size_t) p], (p - P_MOD1_SOURCE) % 3 == 2 ? 64 : 0) << p;
    EXPECT_EQ (LinkView::of (page()), LinkView {});
    EXPECT_TRUE (access->patchModified());
}

//==============================================================================
class ModPageOnTheSynth : public DeviceLinkTest
{
};

TEST_F (ModPageOnTheSynth, APatchChosenOnTheSynthesizerShowsItsLinks)
{
    synth.choosePatchOnDevice (0, 0);
    connect();
    synth.clearReceived();

    auto& p = synth.patches[3][20];
    for (int k = 0; k < 16; ++k)
    {
        p[(size_t) (P_MOD1_SOURCE + 3 * k)] = 0;
        p[(size_t) (P_MOD1_DEST + 3 * k)] = 1;
        p[(size_t) (P_MOD1_AMOUNT + 3 * k)] = 64;
    }
    p[P_MOD1_SOURCE + 3 * 7] = 22; // node 8: mod wheel -> node 16
    p[P_MOD1_DEST + 3 * 7] = 79;
    p[P_MOD1_SOURCE + 3 * 2] = 1; // node 3: envelope 1 -> node 1
    p[P_MOD1_DEST + 3 * 2] = 64;
    synth.choosePatchOnDevice (3, 20);
    pump();

    auto& page = editor->getModPage();
    EXPECT_EQ (LinkView::of (page), expectedLinks ((1 << 7) | (1 << 2), { { 15, "8" }, { 0, "3" } }));
    EXPECT_EQ (page.getNode (7)->getDestCombo().getText(), "79:To node 16");
    EXPECT_EQ (page.getNode (7)->getSourceCombo().getText(), "22:Mod wheel");
    EXPECT_EQ (page.getNode (2)->getDestCombo().getText(), "64:To node 1");
    EXPECT_TRUE (synth.received.empty()) << "a patch chosen on the synthesizer is only shown";
}

//==============================================================================
/** Links made and undone by a patch file, by the synthesizer's NRPNs and by
    the user, on a page that must show what the edit buffer holds. */
class ModLinksOnTheSynth : public ModPageOnTheSynth
{
protected:
    ScratchFolder files;

    void SetUp() override
    {
        ModPageOnTheSynth::SetUp();
        synth.choosePatchOnDevice (0, 0);
        connect();
    }

    ModulationRouter& page() { return editor->getModPage(); }
    CustomComboBox& destList (int k) { return page().getNode (k)->getDestCombo(); }
    int buffered (int k) { return access->editBuffer()[(size_t) (P_MOD1_DEST + 3 * k)]; }

    /** Every node with a source, to "1:Cutoff", but for the given links. */
    static PatchBytes patchLinking (std::initializer_list<std::pair<int, int>> destinations)
    {
        auto p = patchWith (3, "Links");
        for (int k = 0; k < 16; ++k)
        {
            p[(size_t) (P_MOD1_SOURCE + 3 * k)] = (uint8_t) (1 + k);
            p[(size_t) (P_MOD1_DEST + 3 * k)] = 1;
            p[(size_t) (P_MOD1_AMOUNT + 3 * k)] = 64;
        }
        for (const auto& [k, dest] : destinations)
            p[(size_t) (P_MOD1_DEST + 3 * k)] = (uint8_t) dest;
        return p;
    }

    void loadIntoTheEditor (const PatchBytes& patch)
    {
        const auto bytes = patchRecord (1, 4, patch);
        const auto file = files.write ("links.syx", bytes.data(), bytes.size());
        loadFile (file, 2, 1, 4); // the editor only
    }

    /** The links, in order, made by a file or by the synthesizer one NRPN
        each, on a patch without any. */
    void makeLinks (bool fromFile, std::initializer_list<std::pair<int, int>> links)
    {
        loadIntoTheEditor (patchLinking (fromFile ? links : std::initializer_list<std::pair<int, int>> {}));
        if (! fromFile)
            for (const auto& [k, dest] : links)
            {
                synth.setParameterOnDevice (P_MOD1_DEST + 3 * k, 768 + k, dest);
                pump();
            }
    }

    /** Node k's destination set to "2:Pitch", by the user or the synthesizer. */
    void setPitch (int k, bool onTheSynth)
    {
        if (onTheSynth)
            synth.setParameterOnDevice (P_MOD1_DEST + 3 * k, 768 + k, 2);
        else
            destList (k).setSelectedId (3, juce::sendNotificationSync);
        pump();
    }

    /** Each list shows the edit buffer's destination whenever it offers its
        item, and nothing else; a node is framed exactly while its
        destination is a link, and marks exactly the nodes linking to it
        (every node has a source here); the synthesizer holds the same. */
    void expectThePageShowsTheBuffer()
    {
        for (int k = 0; k < 16; ++k)
        {
            SCOPED_TRACE ("node " + std::to_string (k + 1));
            const int value = buffered (k);
            EXPECT_EQ ((int) synth.editBuffer[(size_t) (P_MOD1_DEST + 3 * k)], value);
            const int item = destList (k).indexOfItemId (value + 1);
            EXPECT_EQ (destList (k).getText(), item >= 0 ? destList (k).getItemText (item) : juce::String())
                << "the edit buffer holds " << value;
        }
        LinkView expected;
        for (int k = 0; k < 16; ++k)
            if (const int value = buffered (k); value >= 64 && value < 80)
            {
                expected.framedMask |= 1 << k;
                expected.markers[(size_t) (value - 64)].add (juce::String (k + 1));
            }
        EXPECT_EQ (LinkView::of (page()), expected);
    }
};

TEST_F (ModLinksOnTheSynth, ANodeWhoseChainIsBrokenShowsItsLinkAgain)
{
    for (bool fromFile : { true, false })
        for (bool onTheSynth : { false, true })
        {
            SCOPED_TRACE (std::string (fromFile ? "a patch file" : "the synthesizer's NRPNs") + " links node 7 -> 2 -> 3, "
                          + (onTheSynth ? "the synthesizer" : "the user") + " sets node 7 to 2:Pitch");
            // Node 2 -> node 3, then node 7 -> node 2: neither list can offer its item.
            makeLinks (fromFile, { { 1, 66 }, { 6, 65 } });
            ASSERT_EQ (buffered (1), 66);
            ASSERT_EQ (buffered (6), 65);
            EXPECT_EQ (destList (1).getText(), "");
            EXPECT_EQ (destList (6).getText(), "");
            expectThePageShowsTheBuffer();

            setPitch (6, onTheSynth);
            EXPECT_EQ (buffered (6), 2);
            EXPECT_EQ (destList (6).getText(), "2:Pitch");
            EXPECT_EQ (destList (1).getText(), "66:To node 3") << "the link's item came back without its selection";
            EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 1, { { 2, "2" } }));
            expectThePageShowsTheBuffer();

            // What it shows is what goes out on the next change of the list.
            destList (1).setSelectedId (68, juce::sendNotificationSync); // 67:To node 4
            pump();
            EXPECT_EQ (synth.editBuffer[P_MOD1_DEST + 3], 67);
            expectThePageShowsTheBuffer();
        }
}

TEST_F (ModLinksOnTheSynth, ALoneLinkShowsItsItem)
{
    for (bool fromFile : { true, false })
    {
        SCOPED_TRACE (fromFile ? "from a patch file" : "from the synthesizer's NRPNs");
        makeLinks (fromFile, { { 1, 66 } });
        EXPECT_EQ (destList (1).getText(), "66:To node 3");
        EXPECT_EQ (LinkView::of (page()), expectedLinks (1 << 1, { { 2, "2" } }));
        expectThePageShowsTheBuffer();
    }
}
} // namespace
