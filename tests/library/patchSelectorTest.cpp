/*
 * Tests a patch selector component by driving it as a user and as its owning main component would,
 * and checking what it shows and what it posts to a recording listener. The fixture puts the
 * selector on the desktop. Each helper that simulates input drains the message loop, since button
 * clicks and label edits arrive through it. posted() then returns and clears the posts gathered
 * since its previous call. ready() and showFilterView() replay the main component's calls for the
 * bank view and the category filter view, and most tests start from one of these two states.
 */
#include "library/patchSelector.h"

#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvek::test;
using Posted = RecordingListener::Posted;
using Posts = std::vector<Posted>;

namespace
{
// The post a slot choice is expected to make: the select message, the bank, the patch, and a zero
// last field.
const Posted selectPosted (int bank, int patch) { return { MSG_SELECT_PATCH, bank, patch, 0 }; }

/** The selector alone, posting to a recording listener. */
class PatchSelector : public testing::Test
{
protected:
    // Collects every message the selector posts; tests read it only through posted(), which
    // empties it.
    RecordingListener listener;
    // Built with a pointer to the listener, so every post the selector makes lands in the
    // recording.
    std::unique_ptr<patchSelector> selector = std::make_unique<patchSelector> (&listener);
    // Start of the synthetic event timestamps. Helpers pre-increment it so that no two events
    // share a stamp, because a wheel event that repeats a stamp moves nothing (see
    // ARepeatedWheelTimeStampMovesNothing).
    juce::int64 stamp = 1000;

    void SetUp() override
    {
        // On screen, as in the window: the name editor takes the keyboard focus.
        selector->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        selector->setVisible (true);
    }

    // The selector is destroyed before the base test ends, and the message loop is run afterwards
    // so nothing queued during the test is left for the next one.
    void TearDown() override
    {
        selector.reset();
        drainMessages (2);
    }

    /** What was posted since the last call. */
    std::vector<Posted> posted()
    {
        // Drained first so that asynchronous clicks and editor endings have been handled before
        // the recording is read.
        drainMessages();
        // Copied and then cleared, so each call returns only the posts since the previous call; a
        // call whose result is ignored just discards what came before.
        auto p = listener.posted;
        listener.posted.clear();
        return p;
    }

    /** As the main component leaves it once its store is complete: enabled,
        bank view, the mark switch on, slot (bank, patch) in view. */
    void ready (int bank = 0, int patch = 0)
    {
        // Order matters: the controls are enabled and the mark switch set before the list is
        // filled and the slot selected, so the selection is shown with everything live.
        selector->setControlsEnabled (true);
        selector->setShowModified (true, false);
        selector->fillPatchCombo (bank);
        selector->selectPatch (bank, patch);
        // Discards whatever the setup itself posted, so every test starts with an empty recording.
        posted();
    }

    /** The user switches the filter on with these members in the first
        category; the main component answers as it does. */
    void showFilterView (std::vector<PatchCode> members)
    {
        // Members are given to category 0, which is the selected category at construction; a
        // non-selected category would take nothing.
        selector->setCategoryMembers (0, members.data(), (int) members.size());
        // triggerClick is delivered through the message loop, so the toggle's state is only known
        // after the drain on the next line.
        selector->getFilterToggle().triggerClick();
        drainMessages();
        // An ASSERT in a void helper only returns from this helper; the calling test then goes on.
        ASSERT_TRUE (selector->isFilterEnabled());
        // The four calls below mirror the main component's answer to the filter post: refill the
        // list with members, select the slot in view without notifying, refresh the labels and
        // then the step buttons.
        selector->fillFilteredPatchCombo();
        selector->selectCurrentInFilter (juce::dontSendNotification);
        selector->refreshPatchLabels();
        selector->updateNavigationButtons();
        // Drops the filter post made by the click, so tests see only what follows.
        posted();
    }

    juce::Label& name() { return selector->getNameLabel(); }
    CustomComboBox& list() { return selector->getPatchCombo(); }
    int selected() { return list().getSelectedItemIndex(); }

    // A press on the name label, routed through the selector's own mouseDown; it opens the name
    // editor when everything is enabled.
    void press() { selector->mouseDown (mouseEventOn (name(), ++stamp)); }

    // A wheel event over the name label, or over another component when one is given; the stamp is
    // fresh each time.
    void wheel (float dx, float dy, bool reversed = false, juce::Component* over = nullptr)
    {
        selector->mouseWheelMove (mouseEventOn (over != nullptr ? *over : name(), ++stamp),
                                  wheelDetails (dx, dy, reversed));
    }

    /** Opens the name editor with a press and types into it as the keyboard
        would, through its input filter. Nothing here holds the keyboard
        focus, so once the message loop runs the label takes the typed text
        as a loss of focus does: as if Return was pressed. */
    juce::TextEditor& typeName (const juce::String& text)
    {
        // The editor exists only after the press; a null editor fails the EXPECT below and the
        // dereference that follows would then crash the test.
        press();
        auto* editor = name().getCurrentTextEditor();
        EXPECT_NE (editor, nullptr);
        // Everything is selected first so the typed text replaces the current name instead of
        // being inserted into it.
        editor->selectAll();
        editor->insertTextAtCaret (text);
        return *editor;
    }

    /** Opens the name editor with a press and puts text into it unfiltered
        and unannounced (for Escape, and for texts the filter would refuse). */
    juce::TextEditor& putName (const juce::String& text)
    {
        press();
        auto* editor = name().getCurrentTextEditor();
        EXPECT_NE (editor, nullptr);
        // setText bypasses the input filter, and false means no change is announced to the label's
        // listeners.
        editor->setText (text, false);
        return *editor;
    }

    void pressKey (juce::TextEditor& editor, int key)
    {
        // The key goes straight to the editor, then the loop is drained so the label's reaction to
        // Return or Escape has run before the test checks.
        editor.keyPressed (juce::KeyPress (key));
        drainMessages();
    }
    void pressReturn (juce::TextEditor& editor) { pressKey (editor, juce::KeyPress::returnKey); }
    void pressEscape (juce::TextEditor& editor) { pressKey (editor, juce::KeyPress::escapeKey); }
};

//==============================================================================
TEST_F (PatchSelector, BuildsItsFifteenChildrenInOrderAndPostsNothing)
{
    // Construction alone must post nothing.
    EXPECT_TRUE (posted().empty());
    EXPECT_EQ (selector->getWidth(), 172);
    EXPECT_EQ (selector->getHeight(), 265);
    // A null cached image means the component repaints in full each time instead of drawing from a
    // cache.
    EXPECT_EQ (selector->getCachedComponentImage(), nullptr) << "the bar changes with every patch: no cache";

    struct Child
    {
        juce::Component* component;
        const char* name;
        juce::Rectangle<int> bounds;
        bool enabled;
    };
    auto& s = *selector;
    // Listed in child order: getChildComponent(i) must match entry i, so each label comes after
    // the control it lies on and is drawn above it. At construction only the last two children are
    // enabled.
    const Child children[] = {
        { &s.getPrevLabel(), "new label", { 73, 41, 43, 24 }, false },
        { &s.getNextLabel(), "new label", { 118, 41, 43, 24 }, false },
        { &s.getBankLabel(), "new label", { 8, 72, 130, 30 }, false },
        { &s.getPatchCombo(), "new combo box", { 8, 5, 153, 30 }, false },
        { &s.getPatchNumberLabel(), "new label", { 8, 39, 64, 30 }, false },
        { &s.getPrevButton(), "new button", { 72, 41, 43, 24 }, false },
        { &s.getNextButton(), "new button", { 117, 41, 43, 24 }, false },
        { &s.getCategoryLabel(), "new label", { 8, 182, 130, 30 }, false },
        { &s.getFilterToggle(), "new toggle button", { 16, 211, 40, 52 }, false },
        { &s.getEditButton(), "new button", { 86, 220, 75, 24 }, false },
        { &s.getNameLabel(), "new label", { 8, 5, 130, 30 }, false },
        { &s.getBankCombo(), "new combo box", { 8, 72, 153, 30 }, false },
        { &s.getCategoryCombo(), "new combo box", { 8, 182, 153, 30 }, false },
        { &s.getSavePatchButton(), "new button", { 86, 110, 75, 24 }, true },
        { &s.getFilterTitleLabel(), "new label", { 8, 152, 156, 30 }, true },
    };

    // Checked with ASSERT before the loop so the fixed table of fifteen cannot be read past the
    // real child count.
    ASSERT_EQ (s.getNumChildComponents(), patchSelector::numChildren);
    for (int i = 0; i < patchSelector::numChildren; ++i)
    {
        const auto& c = children[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (s.getChildComponent (i), c.component);
        EXPECT_EQ (c.component->getName(), c.name);
        EXPECT_EQ (c.component->getBounds(), c.bounds);
        EXPECT_TRUE (c.component->isVisible());
        EXPECT_EQ (c.component->isEnabled(), c.enabled);
    }
}

TEST_F (PatchSelector, LabelsCarryTheirTextsFontsAndColours)
{
    struct Look
    {
        juce::Label* label;
        const char* text;
        float height;
        bool bold;
        juce::Justification justification;
        juce::uint32 textColour;
    };
    const auto centred = juce::Justification::centred;
    const auto left = juce::Justification::centredLeft;
    auto& s = *selector;
    // Each label's expected text, font height, weight, justification and text colour as built; all
    // backgrounds must be transparent.
    const Look looks[] = {
        { &s.getPrevLabel(), "<", 24.0f, false, centred, 0xff585858 },
        { &s.getNextLabel(), ">", 24.0f, false, centred, 0xff585858 },
        { &s.getBankLabel(), "BANK A", 24.0f, true, left, 0xffee7a00 },
        { &s.getPatchNumberLabel(), "001", 26.0f, true, centred, 0xff787878 },
        { &s.getCategoryLabel(), "Category 1", 22.0f, true, left, 0xffee7a00 },
        { &s.getNameLabel(), "TolvekGO", 24.0f, true, left, 0xffee7a00 },
        { &s.getFilterTitleLabel(), "Category Filter", 24.0f, false, centred, 0xff585858 },
    };
    for (const auto& l : looks)
    {
        SCOPED_TRACE (l.text);
        EXPECT_EQ (l.label->getText(), l.text);
        EXPECT_FLOAT_EQ (l.label->getFont().getHeight(), l.height);
        EXPECT_EQ (l.label->getFont().isBold(), l.bold);
        EXPECT_EQ (l.label->getJustificationType(), l.justification);
        EXPECT_EQ (l.label->findColour (juce::Label::textColourId).getARGB(), l.textColour);
        EXPECT_TRUE (l.label->findColour (juce::Label::backgroundColourId).isTransparent());
    }
    // The patch number label alone has extra letter spacing.
    EXPECT_FLOAT_EQ (s.getPatchNumberLabel().getFont().getExtraKerningFactor(), 0.2f);
    EXPECT_EQ (s.getPrevLabel().findColour (juce::Label::outlineColourId).getARGB(), 0xff9d9d9du);

    // Only the name is editable, on a single and a double click, and a loss
    // of focus keeps the typed text.
    EXPECT_TRUE (s.getNameLabel().isEditableOnSingleClick());
    // Editing on both single and double click lets a press open the editor; a loss of focus
    // keeping changes is what typeName relies on.
    EXPECT_TRUE (s.getNameLabel().isEditableOnDoubleClick());
    EXPECT_FALSE (s.getNameLabel().doesLossOfFocusDiscardChanges());
    EXPECT_FALSE (s.getBankLabel().isEditable());
    EXPECT_EQ (s.getNameLabel().getTooltip(), "Click to edit current patch's name.");
    EXPECT_EQ (s.getNameLabel().findColour (juce::Label::backgroundWhenEditingColourId).getARGB(), 0xffee7a00u);

    EXPECT_EQ (s.getEditButton().getButtonText(), "Edit");
    EXPECT_EQ (s.getEditButton().getTooltip(), "Manage user categories");
    EXPECT_EQ (s.getSavePatchButton().getButtonText(), "Save Patch");
    EXPECT_EQ (s.getFilterToggle().getButtonText(), "Enable");
    EXPECT_FALSE (s.getFilterToggle().getToggleState());
    // The toggle must use its own look-and-feel class, checked by dynamic type.
    EXPECT_NE (dynamic_cast<juce::userLookAndFeel_toggleButton2*> (&s.getFilterToggle().getLookAndFeel()), nullptr);

    // The lists' own text is transparent: a label lies on each.
    for (auto* combo : { &s.getPatchCombo(), &s.getBankCombo(), &s.getCategoryCombo() })
    {
        // Each combo draws no text of its own, and its popup items are fixed at 22 pixels high.
        EXPECT_TRUE (combo->findColour (juce::ComboBox::textColourId).isTransparent());
        EXPECT_EQ (combo->findColour (juce::ComboBox::outlineColourId).getARGB(), 0xff9d9d9du);
        EXPECT_TRUE (combo->hasPopupItemHeight);
        EXPECT_EQ (combo->popupItemHeight, 22);
        EXPECT_EQ (combo->getTextWhenNoChoicesAvailable(), "(no choices)");
    }
}

TEST_F (PatchSelector, ListsStartWithBankAAndTheBuiltInCategories)
{
    // At construction the list holds bank A's 128 slots with the first selected, while the bank
    // combo offers four banks yet has no selection.
    EXPECT_EQ (list().getNumItems(), 128);
    EXPECT_EQ (selected(), 0);
    EXPECT_EQ (selector->getBankCombo().getNumItems(), 4);
    EXPECT_EQ (selector->getBankCombo().getItemText (3), "BANK D");
    EXPECT_EQ (selector->getBankCombo().getSelectedItemIndex(), -1);

    auto& categories = selector->getCategoryCombo();
    // Fourteen built-in categories followed by two user categories; item IDs are indices plus one,
    // so index 15 has ID 16.
    ASSERT_EQ (categories.getNumItems(), 16);
    EXPECT_EQ (categories.getItemText (0), "Category 1");
    EXPECT_EQ (categories.getItemText (13), "Category 14");
    EXPECT_EQ (categories.getItemText (14), "User Category 1");
    EXPECT_EQ (categories.getItemText (15), "User Category 2");
    EXPECT_EQ (categories.getItemId (15), 16);
    EXPECT_EQ (categories.getSelectedItemIndex(), 0);
    // The member list starts empty: its length is zero and its first entry is the -1 terminator.
    EXPECT_EQ (patchCodeListLength (selector->getFilterMembers()), 0);
    EXPECT_EQ (selector->getFilterMembers()[0], -1);
}

TEST_F (PatchSelector, ItemAndLabelTexts)
{
    // The patch list is filled for bank A and slot A001 is selected before the texts are read.
    ready();
    struct Case { const char* name; std::function<juce::String()> text; const char* expected; };
    // Bank view items pad the patch number to three characters, as in "  1" and "128"; filter view
    // items use the bank letter and a three-digit number. Code 0x37F shows as D128, so the code's
    // high part is the bank and its low seven bits the patch.
    const Case cases[] = {
        { "bank view, first of A", [&] { return list().getItemText (0); }, "  1 TolvekGO" },
        { "bank view, last of A", [&] { return list().getItemText (127); }, "128 Init" },
        { "bank view, B122", [&] { return selector->bankItemText (1, 121); }, "122 Si Sine BS" },
        { "filter view, A001", [&] { return selector->filterItemText (0x000); }, "A001 TolvekGO" },
        { "filter view, D128", [&] { return selector->filterItemText (0x37F); }, "D128 Init" },
        { "number label", [&] { return selector->getPatchNumberLabel().getText(); }, "001" },
        { "name label", [&] { return name().getText(); }, "TolvekGO" },
        { "A021", [&] { return selector->getPatchNames()[0][20]; }, "Plugger" },
        { "B029", [&] { return selector->getPatchNames()[1][28]; }, "Plugger" },
        { "B122", [&] { return selector->getPatchNames()[1][121]; }, "Si Sine BS" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text(), juce::String (c.expected)) << c.name;

    // Banks C and D start with every slot named "Init".
    for (int bank = 2; bank < 4; ++bank)
        for (int patch = 0; patch < 128; ++patch)
            EXPECT_EQ (selector->getPatchNames()[(size_t) bank][(size_t) patch], "Init") << bank << "/" << patch;
}

//==============================================================================
// Navigation

struct StepCase
{
    const char* name;
    // The members are given to the filter before stepping.
    std::vector<PatchCode> members; // filter view with these members; empty: bank view
    int bank, patch;                // the slot in view
    bool next;                      // ">" (else "<")
    // Expected enabled state of both the step button and its ">" or "<" label before the click.
    bool buttonEnabled;
    std::vector<Posted> expected;
    // The list index expected after the click: a patch number in the bank view, a member index in
    // the filter view.
    int expectedPosition;
};

class PatchSelectorSteps : public PatchSelector, public testing::WithParamInterface<StepCase>
{
};

TEST_P (PatchSelectorSteps, StepButtons)
{
    const auto& c = GetParam();
    // The slot is put in view before the filter is switched on, so the filter view starts from
    // that slot.
    ready (c.bank, c.patch);
    if (! c.members.empty())
        showFilterView (c.members);

    auto& button = c.next ? selector->getNextButton() : selector->getPrevButton();
    auto& label = c.next ? selector->getNextLabel() : selector->getPrevLabel();
    EXPECT_EQ (button.isEnabled(), c.buttonEnabled);
    EXPECT_EQ (label.isEnabled(), c.buttonEnabled);

    // Its post comes through the message loop, which posted() drains.
    button.triggerClick();
    EXPECT_EQ (posted(), c.expected);
    EXPECT_EQ (selected(), c.expectedPosition);

    // A disabled button cannot be clicked, so the handler is called directly to prove that the
    // step itself checks the bounds.
    if (! c.buttonEnabled)
    {
        // The step itself refuses too, whatever the button's state.
        selector->buttonClicked (&button);
        EXPECT_TRUE (posted().empty());
        EXPECT_EQ (selected(), c.expectedPosition);
    }
}

// Traces: at slot (2,4) "<" posts (2,3) and selects index 3. Filter {0x102, 0x20A} with slot
// (0,4), which is not a member: either direction posts (1,2), the first member, at index 0. With
// slot (1,2), which is member 0, ">" posts (2,10) at index 1. With slot (2,10), the last member,
// ">" is disabled.
INSTANTIATE_TEST_SUITE_P (
    Cases, PatchSelectorSteps,
    testing::Values (
        StepCase { "PrevAtTheFirst", {}, 0, 0, false, false, {}, 0 },
        StepCase { "NextAtTheLastStaysInTheBank", {}, 1, 127, true, false, {}, 127 },
        StepCase { "PrevSteps", {}, 2, 4, false, true, { selectPosted (2, 3) }, 3 },
        StepCase { "NextSteps", {}, 0, 126, true, true, { selectPosted (0, 127) }, 127 },
        StepCase { "PrevOutsideTheFilterTakesTheFirstMember", { 0x102, 0x20A }, 0, 4, false, true, { selectPosted (1, 2) }, 0 },
        StepCase { "NextOutsideTheFilterTakesTheFirstMember", { 0x102, 0x20A }, 0, 4, true, true, { selectPosted (1, 2) }, 0 },
        StepCase { "NextToTheNextMember", { 0x102, 0x20A, 0x000 }, 1, 2, true, true, { selectPosted (2, 10) }, 1 },
        StepCase { "NextAtTheLastMember", { 0x102, 0x20A }, 2, 10, true, false, {}, 1 }),
    CaseName());

TEST_F (PatchSelector, ChoosingABankKeepsTheNumber)
{
    ready (0, 4);
    // Sent synchronously, so the choice is handled before posted() is called.
    selector->getBankCombo().setSelectedItemIndex (2, juce::sendNotificationSync);

    // Slot 4 of bank A becomes slot 4 of bank C: the post carries the new bank and the old patch
    // number, and the list shows "  5 Init".
    EXPECT_EQ (posted(), std::vector<Posted> { selectPosted (2, 4) });
    EXPECT_EQ (selector->getCurrentBank(), 2);
    EXPECT_EQ (selected(), 4);
    EXPECT_EQ (list().getText(), "  5 Init");
    EXPECT_EQ (selector->getBankLabel().getText(), "BANK C");
}

TEST_F (PatchSelector, ChoosingTheSlotInViewAgainPostsOnlyInTheFilterView)
{
    ready (0, 0);
    // Calling the combo handler directly chooses the item already selected.
    selector->comboBoxChanged (&list());
    EXPECT_TRUE (posted().empty());

    showFilterView ({ 0x000, 0x105 });
    ASSERT_EQ (selected(), 0);
    selector->comboBoxChanged (&list());
    // In the filter view the same choice posts the slot again.
    EXPECT_EQ (posted(), std::vector<Posted> { selectPosted (0, 0) });
}

TEST_F (PatchSelector, FilterViewWithTheSlotOutsideTheCategory)
{
    // Slot A006 is in view, and it is not among the members.
    ready (0, 5);
    showFilterView ({ 0x102, 0x20A });

    // Only the two members are listed; 0x20A shows as C011.
    EXPECT_EQ (list().getNumItems(), 2);
    EXPECT_EQ (list().getItemText (1), "C011 Init");
    // With the slot in view outside the members, nothing is selected and the number label is
    // empty, while the name label keeps the slot's plain name without a prefix.
    EXPECT_EQ (selected(), -1);
    EXPECT_EQ (selector->getPatchNumberLabel().getText(), "");
    EXPECT_EQ (name().getText(), "LoFiPlks"); // the slot's plain name
    EXPECT_FALSE (selector->getBankCombo().isVisible());
    EXPECT_FALSE (selector->getBankLabel().isVisible());
    EXPECT_TRUE (selector->getCategoryCombo().isEnabled());
}

TEST_F (PatchSelector, FilterViewWithTheSlotAMember)
{
    ready (0, 0);
    showFilterView ({ 0x105, 0x000 });

    // The slot in view, 0x000, is member 1, so it is selected; the name label gets the "A001 "
    // prefix while getCurrentName keeps the plain name.
    EXPECT_EQ (selected(), 1);
    EXPECT_EQ (name().getText(), "A001 TolvekGO");
    EXPECT_EQ (selector->getPatchNumberLabel().getText(), "");
    EXPECT_EQ (selector->getCurrentName(), "TolvekGO");

    press();
    ASSERT_NE (name().getCurrentTextEditor(), nullptr);
    // The editor opens on the plain name, without the prefix.
    EXPECT_EQ (name().getCurrentTextEditor()->getText(), "TolvekGO");
    pressEscape (*name().getCurrentTextEditor());
    EXPECT_EQ (name().getText(), "A001 TolvekGO");
    EXPECT_TRUE (posted().empty());

    // Back to the bank view: the slot in view and its bank come back.
    selector->getFilterToggle().triggerClick();
    // The toggle posts its state, 0, after the value 0xE0; the slot in view (A001) and bank A are
    // shown again, and the category list is disabled.
    EXPECT_EQ (posted(), (Posts { { MSG_CATEGORY_FILTER, 0xE0, 0, 0 } }));
    EXPECT_EQ (list().getNumItems(), 128);
    EXPECT_EQ (selected(), 0);
    EXPECT_TRUE (selector->getBankCombo().isVisible());
    EXPECT_EQ (selector->getBankLabel().getText(), "BANK A");
    EXPECT_EQ (selector->getPatchNumberLabel().getText(), "001");
    EXPECT_FALSE (selector->getCategoryCombo().isEnabled());
}

TEST_F (PatchSelector, AnEmptyCategoryDisablesTheFourNavigationControls)
{
    ready (0, 3);
    // A filter with no members at all.
    showFilterView ({});

    EXPECT_EQ (list().getNumItems(), 0);
    // With no member to step to, both step buttons and both step labels are disabled.
    for (juce::Component* c : { (juce::Component*) &selector->getPrevButton(), (juce::Component*) &selector->getPrevLabel(),
                                (juce::Component*) &selector->getNextButton(), (juce::Component*) &selector->getNextLabel() })
        EXPECT_FALSE (c->isEnabled());

    // Neither a direct step nor a wheel movement may post when the list is empty.
    selector->buttonClicked (&selector->getNextButton());
    wheel (0.0f, -1.0f);
    EXPECT_TRUE (posted().empty());
}

TEST_F (PatchSelector, FilterMembersStopAtTheFirstInvalidCodeAndOnlyTheSelectedCategoryTakesThem)
{
    // 0x400 is the first code that is not a patch code, so only the two codes before it are taken.
    const PatchCode codes[] = { 0x001, 0x102, 0x400, 0x003 };
    // Category 1 is not the selected one, so the member list stays empty.
    selector->setCategoryMembers (1, codes, 4); // not the selected category
    EXPECT_EQ (patchCodeListLength (selector->getFilterMembers()), 0);

    selector->setCategoryMembers (0, codes, 4);
    EXPECT_EQ (patchCodeListLength (selector->getFilterMembers()), 2);
    // The copy is terminated with -1 right after the two valid codes.
    EXPECT_EQ (selector->getFilterMembers()[2], -1);

    // With the category list emptied there is no selected category, so the next call leaves the
    // members as they were.
    selector->getCategoryCombo().clear (juce::dontSendNotification);
    selector->setCategoryMembers (0, codes + 3, 1);
    EXPECT_EQ (selector->getFilterMembers()[0], 0x001) << "an empty category list takes nothing";
}

//==============================================================================
// The category filter fed from a category list

/** A category list as the category manager gives it: names and members. */
struct ListedCategories : CategoryFilterSource
{
    // One entry as the source reports it: a display name and raw member codes, possibly including
    // codes that are not patches.
    struct Category
    {
        juce::String name;
        std::vector<int32_t> members;
    };
    std::vector<Category> categories;

    // Indices are used unchecked; callers must stay within getNumCategories().
    int getNumCategories() const override { return (int) categories.size(); }
    juce::String getCategoryName (int index) const override { return categories[(size_t) index].name; }
    std::vector<int32_t> getCategoryMembers (int index) const override { return categories[(size_t) index].members; }
};

ListedCategories threeCategories()
{
    ListedCategories source;
    // Pads holds a non-patch code in the middle, so a copy of its members stops after 0x0311; Bass
    // shares 0x0109 with Leads in another position.
    source.categories = { { "Leads", { 0x0005, 0x0109 } },
                          { "Pads", { 0x0311, 0x0400 /* not a patch code */, 0x0001 } },
                          { "Bass", { 0x0109, 0x0002, 0x0005 } } };
    return source;
}

std::vector<int32_t> members (const patchSelector& s)
{
    const auto& list = s.getFilterMembers();
    // Copies the member list up to its terminator, giving a plain vector to compare.
    return { list.begin(), list.begin() + patchCodeListLength (list) };
}

TEST_F (PatchSelector, RefreshingTheCategoriesKeepsTheChosenPositionAndTakesItsMembers)
{
    auto source = threeCategories();
    auto& categories = selector->getCategoryCombo();

    // A refresh replaces the category list with the source's names and takes the members of the
    // selected position, here 0.
    selector->refreshCategoryFilter (source);
    ASSERT_EQ (categories.getNumItems(), 3);
    EXPECT_EQ (categories.getItemText (1), "Pads");
    EXPECT_EQ (categories.getSelectedItemIndex(), 0);
    EXPECT_EQ (members (*selector), (std::vector<int32_t> { 0x0005, 0x0109 }));

    // Position 2 is chosen, then the list refreshed again: the position survives the refresh and
    // Bass's three members are taken.
    selector->selectCategory (2);
    selector->refreshCategoryFilter (source);
    EXPECT_EQ (categories.getSelectedItemIndex(), 2);
    EXPECT_EQ (members (*selector), (std::vector<int32_t> { 0x0109, 0x0002, 0x0005 }));

    selector->selectCategory (1);
    selector->takeCategoryMembers (source);
    EXPECT_EQ (members (*selector), (std::vector<int32_t> { 0x0311 })) << "the copy stops at the first code that is not a patch";

    // With only one category left, position 1 no longer exists, so the first is chosen and its
    // members taken.
    source.categories.resize (1);
    selector->refreshCategoryFilter (source);
    EXPECT_EQ (categories.getNumItems(), 1);
    EXPECT_EQ (categories.getSelectedItemIndex(), 0) << "a position that is gone falls back to the first";
    EXPECT_EQ (members (*selector), (std::vector<int32_t> { 0x0005, 0x0109 }));

    // With no categories the list is empty and taking members keeps the previous ones.
    source.categories.clear();
    selector->refreshCategoryFilter (source);
    EXPECT_EQ (categories.getNumItems(), 0);
    selector->takeCategoryMembers (source);
    EXPECT_EQ (members (*selector), (std::vector<int32_t> { 0x0005, 0x0109 })) << "no category, nothing taken";

    // Refilled from an empty list, which has no selection, so nothing is selected and the members
    // stay; no step of this test posts anything.
    selector->refreshCategoryFilter (threeCategories());
    EXPECT_EQ (categories.getNumItems(), 3);
    EXPECT_EQ (categories.getSelectedItemIndex(), -1) << "a list without a selection gets none";
    EXPECT_EQ (members (*selector), (std::vector<int32_t> { 0x0005, 0x0109 }));
    EXPECT_TRUE (posted().empty());
}

TEST_F (PatchSelector, WithTheFilterOnTheCategoryListShowsItsMembersAndTheSlotInView)
{
    // Slot B010, which is code 0x109, is in view.
    ready (1, 9);
    auto source = threeCategories();
    selector->refreshCategoryFilter (source);
    selector->selectCategory (0);
    // Switched on from outside: this changes the toggle without posting.
    selector->setFilterEnabled (true);

    // Switched from the device: the list is refreshed and the members shown, nothing chosen.
    selector->filterSwitched (source);
    ASSERT_EQ (list().getNumItems(), 2);
    EXPECT_EQ (list().getItemText (1), selector->filterItemText (0x0109));
    EXPECT_EQ (selected(), 1);
    EXPECT_TRUE (posted().empty());

    // Another category: the slot in view is chosen again, which reloads it.
    selector->selectCategory (2);
    selector->filterCategoryChosen (source);
    ASSERT_EQ (list().getNumItems(), 3);
    EXPECT_EQ (selected(), 0);
    EXPECT_EQ (posted(), (Posts { selectPosted (1, 9) }));

    // With the filter off a category only gives its members.
    selector->setFilterEnabled (false);
    posted();
    selector->selectCategory (0);
    selector->filterCategoryChosen (source);
    EXPECT_EQ (members (*selector), (std::vector<int32_t> { 0x0005, 0x0109 }));
    // The list keeps all of a bank's slots.
    EXPECT_EQ (list().getNumItems(), patchSelector::patchesPerBank) << "the bank view stays";
    EXPECT_TRUE (posted().empty());
}

//==============================================================================
// The wheel over the name

struct NameWheelCase
{
    // Case name used for the generated test name.
    const char* name;
    // Patch in bank B that is in view before the wheel event.
    int start;
    float deltaX, deltaY;
    bool reversed;
    // Patch expected afterwards; a case that ends where it started expects no post.
    int expected;
};

class PatchSelectorWheel : public PatchSelector, public testing::WithParamInterface<NameWheelCase>
{
};

TEST_P (PatchSelectorWheel, OneItemPerEvent)
{
    const auto& c = GetParam();
    // Every case runs in bank B, so the expected post carries bank 1.
    ready (1, c.start);
    wheel (c.deltaX, c.deltaY, c.reversed);

    EXPECT_EQ (selected(), c.expected);
    const auto expectedPosts = c.expected == c.start ? std::vector<Posted> {} : std::vector<Posted> { selectPosted (1, c.expected) };
    EXPECT_EQ (posted(), expectedPosts);
}

// Traces from slot 5: a delta of zero or above goes to 4 and a negative one to 6. A reversed -2
// counts as +2, so it goes to 4. With dx 0.5 larger than dy 0.1, dx is used negated, -0.5, so it
// goes to 6. The ends at 0 and 127 do not wrap.
INSTANTIATE_TEST_SUITE_P (
    Cases, PatchSelectorWheel,
    testing::Values (NameWheelCase { "ZeroDeltaSelectsThePrevious", 5, 0.0f, 0.0f, false, 4 },
                     NameWheelCase { "UpSelectsThePrevious", 5, 0.0f, 0.3f, false, 4 },
                     NameWheelCase { "DownSelectsTheNext", 5, 0.0f, -0.01f, false, 6 },
                     NameWheelCase { "ReversedDownSelectsThePrevious", 5, 0.0f, -2.0f, true, 4 },
                     NameWheelCase { "LargerHorizontalIsNegated", 5, 0.5f, 0.1f, false, 6 },
                     NameWheelCase { "StopsAtTheFirst", 0, 0.0f, 1.0f, false, 0 },
                     NameWheelCase { "StopsAtTheLast", 127, 0.0f, -1.0f, false, 127 }),
    CaseName());

TEST_F (PatchSelector, ARepeatedWheelTimeStampMovesNothing)
{
    ready (0, 10);
    // One event reused, so both wheel moves carry timestamp 5000.
    const auto event = mouseEventOn (name(), 5000);
    selector->mouseWheelMove (event, wheelDetails (0.0f, -1.0f));
    selector->mouseWheelMove (event, wheelDetails (0.0f, -1.0f));
    // Only the first of the two moved the selection, from 10 to 11, and only one post was made.
    EXPECT_EQ (selected(), 11);
    EXPECT_EQ (posted().size(), 1u);

    // Only events over the name itself count.
    wheel (0.0f, -1.0f, false, &selector->getBankLabel());
    EXPECT_EQ (selected(), 11);
}

TEST_F (PatchSelector, ADisabledSelectorHandsTheWheelOnAndADisabledNameRefusesIt)
{
    // A parent that records the wheel events passed up to it.
    RecordingParent parent;
    parent.addAndMakeVisible (*selector);
    ready (0, 10);

    // The selector itself is disabled: the wheel event goes on to the parent and the selection
    // stays.
    selector->setEnabled (false);
    wheel (0.0f, -1.0f);
    EXPECT_EQ (parent.wheelEvents.size(), 1u);
    EXPECT_EQ (selected(), 10);

    selector->setEnabled (true);
    // The selector is enabled but its controls are not: the event is refused without reaching the
    // parent.
    selector->setControlsEnabled (false);
    wheel (0.0f, -1.0f);
    EXPECT_EQ (parent.wheelEvents.size(), 1u);
    EXPECT_EQ (selected(), 10);
    EXPECT_TRUE (posted().empty());

    // Detached before the local parent goes out of scope, while the selector lives on until
    // TearDown.
    parent.removeChildComponent (selector.get());
}

//==============================================================================
// Renaming

/** Counts the two ends of an edit that the label reports. */
struct EditEnds : juce::Label::Listener
{
    // Counts text changes reported by the label.
    void labelTextChanged (juce::Label*) override { ++textChanges; }
    // Counts editor closings reported by the label.
    void editorHidden (juce::Label*, juce::TextEditor&) override { ++hides; }
    int textChanges = 0, hides = 0;
};

TEST_F (PatchSelector, RenamePostsOnceAndShowsTheNewNameWithTheMark)
{
    ready (0, 0);
    EditEnds ends;
    name().addListener (&ends);

    // Return ends the edit once; the label must report one closing and one text change, not two.
    pressReturn (typeName ("Bass 1"));
    name().removeListener (&ends);

    EXPECT_EQ (ends.hides, 1);
    EXPECT_EQ (ends.textChanges, 1);
    // The rename post carries no slot, and the name label shows the new name followed by the
    // modified mark.
    EXPECT_EQ (posted(), (Posts { { MSG_PATCH_RENAMED, 0, 0, 0 } }));
    EXPECT_EQ (name().getText(), "Bass 1*");
    EXPECT_EQ (selector->getCurrentName(), "Bass 1");
    EXPECT_TRUE (selector->isRenamePending());
    EXPECT_FALSE (selector->isNameEditing());

    // Only a stored name reaches the table and the list.
    EXPECT_EQ (selector->getPatchNames()[0][0], "TolvekGO");
    EXPECT_EQ (list().getItemText (0), "  1 TolvekGO");
    selector->refreshPatchLabels();
    EXPECT_EQ (name().getText(), "Bass 1*");

    // A press takes the name without the mark.
    press();
    ASSERT_NE (name().getCurrentTextEditor(), nullptr);
    EXPECT_EQ (name().getCurrentTextEditor()->getText(), "Bass 1");
    pressEscape (*name().getCurrentTextEditor());
    EXPECT_TRUE (posted().empty()) << "Escape changes nothing";
    EXPECT_EQ (name().getText(), "Bass 1*");
    EXPECT_TRUE (selector->isRenamePending());

    // Choosing another slot drops the pending name.
    selector->getNextButton().triggerClick();
    EXPECT_EQ (posted(), std::vector<Posted> { selectPosted (0, 1) });
    EXPECT_FALSE (selector->isRenamePending());
    EXPECT_EQ (name().getText(), "Morpheus");
}

TEST_F (PatchSelector, TheNameEditorRefusesAnEleventhCharacterAndCharactersOutsideTheSet)
{
    ready();
    // The editor takes at most ten characters: "ABCDEFGHIJKL" keeps its first ten.
    auto& editor = typeName ("ABCDEFGHIJKL");
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJ");

    editor.selectAll();
    // Characters outside the set are dropped: "!", "%", "*", "~" and the accented letter all go,
    // leaving "abcdef".
    editor.insertTextAtCaret (juce::String::fromUTF8 ("a!b%c*d~e\xc3\xa9" "f"));
    EXPECT_EQ (editor.getText(), "abcdef");

    editor.selectAll();
    // These brackets and symbols are in the set.
    editor.insertTextAtCaret ("(x)@#$[]{}");
    EXPECT_EQ (editor.getText(), "(x)@#$[]{}");

    editor.selectAll();
    // Space, underscore, dot, minus and digits are in the set.
    editor.insertTextAtCaret ("A b_c.-9");
    EXPECT_EQ (editor.getText(), "A b_c.-9");
}

TEST_F (PatchSelector, RefusedEditsPostNothing)
{
    struct Case { const char* name; const char* typed; bool escape; bool unfiltered; };
    // An edit is refused on Escape, on empty text, on the unchanged name, and on text ending in
    // the mark. The last needs putName because the filter refuses "*".
    const Case cases[] = {
        { "escape", "Bass 1", true, true },
        { "empty", "", false, false },
        { "same name", "TolvekGO", false, false },
        { "ending in the mark", "Pad*", false, true }, // only an editor without the filter takes it
    };
    ready();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Chooses how the text enters: putName for texts the filter would refuse, typeName
        // otherwise.
        auto& editor = c.unfiltered ? putName (c.typed) : typeName (c.typed);
        if (c.escape)
            pressEscape (editor);
        else
            pressReturn (editor);

        // Every refusal must leave no post, the plain name, no pending rename, no modified flag
        // and no open editor.
        EXPECT_TRUE (posted().empty());
        EXPECT_EQ (name().getText(), "TolvekGO");
        EXPECT_FALSE (selector->isRenamePending());
        EXPECT_FALSE (selector->isModified());
        EXPECT_FALSE (selector->isNameEditing());
    }
}

TEST_F (PatchSelector, AnEditorOpenedWithoutAPressEditsAsAPressDoes)
{
    ready();
    // Slot A001 is marked modified before the filter view, so the label shows both the prefix and
    // the mark.
    selector->setModified (0, 0, true);
    showFilterView ({ 0x000 });
    ASSERT_EQ (name().getText(), "A001 TolvekGO*");

    name().showEditor(); // as the Tab key or an accessibility action opens it
    auto* editor = name().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (selector->isNameEditing());
    // Opened without a press, the editor still gets the plain name without prefix or mark.
    EXPECT_EQ (editor->getText(), "TolvekGO");
    editor->selectAll();
    editor->insertTextAtCaret ("Twelve chars");
    // The ten-character limit applies here too: "Twelve chars" keeps "Twelve cha".
    EXPECT_EQ (editor->getText(), "Twelve cha");
    pressReturn (*editor);

    EXPECT_EQ (posted(), (Posts { { MSG_PATCH_RENAMED, 0, 0, 0 } }));
    // The filter view label puts the prefix back in front of the new name, followed by the mark.
    EXPECT_EQ (name().getText(), "A001 Twelve cha*");
    EXPECT_EQ (selector->getCurrentName(), "Twelve cha");
    EXPECT_TRUE (selector->isRenamePending());
}

TEST_F (PatchSelector, APressOpensNoEditorWhileTheNameOrTheSelectorIsDisabled)
{
    // Before ready() the controls are disabled, so a press opens nothing.
    press(); // after construction: nothing is enabled yet
    EXPECT_EQ (name().getCurrentTextEditor(), nullptr);

    ready();
    selector->setEnabled (false); // the save dialog or a transfer holds it
    press();
    EXPECT_EQ (name().getCurrentTextEditor(), nullptr);
    EXPECT_FALSE (selector->isNameEditing());

    selector->setEnabled (true);
    press();
    EXPECT_NE (name().getCurrentTextEditor(), nullptr);
    EXPECT_TRUE (selector->isNameEditing());
    // Escape closes the editor this test left open.
    pressEscape (*name().getCurrentTextEditor());
}

//==============================================================================
// The modified mark and the filter switch

TEST_F (PatchSelector, TheMarkIsPostedOnlyWhileItsSwitchIsOn)
{
    // Slot A003 is in view; the mark switch is turned off.
    ready (0, 2);
    selector->setShowModified (false, false);

    // The flag is kept while the switch is off, yet neither shown nor posted.
    selector->setModified (0, 2, true);
    EXPECT_TRUE (selector->isModified());
    EXPECT_EQ (name().getText(), "DogBass");
    EXPECT_TRUE (posted().empty());

    // The second argument false: the mark is shown again with no post.
    selector->setShowModified (true, false);
    EXPECT_EQ (name().getText(), "DogBass*");
    EXPECT_TRUE (posted().empty());

    // With true the current state is posted: 1 after 0xE2 for a marked slot.
    selector->setShowModified (true, true);
    EXPECT_EQ (posted(), (Posts { { MSG_MODIFIED_FLAG, 0xE2, 1, 0 } }));

    // With the switch on, each change of the flag for the slot in view is posted and shown.
    selector->setModified (0, 2, false);
    EXPECT_EQ (posted(), (Posts { { MSG_MODIFIED_FLAG, 0xE2, 0, 0 } }));
    EXPECT_EQ (name().getText(), "DogBass");

    selector->setModified (0, 2, true);
    EXPECT_EQ (posted(), (Posts { { MSG_MODIFIED_FLAG, 0xE2, 1, 0 } }));
    EXPECT_EQ (name().getText(), "DogBass*");

    // Another slot's mark is not shown for the slot in view.
    selector->setModified (1, 3, true);
    selector->setShowModified (true, true);
    EXPECT_EQ (posted(), (Posts { { MSG_MODIFIED_FLAG, 0xE2, 0, 0 } }));
    EXPECT_EQ (name().getText(), "DogBass");
}

/** The characters the name label draws: its text as drawLabel fits it into
    its area on one line, squeezed down to the label's minimum horizontal
    scale and cut with "..." beyond that. */
juce::String drawnText (juce::Label& label)
{
    auto& lf = label.getLookAndFeel();
    // The label's border is taken off its local bounds, which gives the area text is drawn in.
    const auto area = lf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    juce::GlyphArrangement glyphs;
    // One line at most, squeezed down to the label's minimum horizontal scale, like the label
    // drawing.
    glyphs.addFittedText (lf.getLabelFont (label), label.getText(), (float) area.getX(), (float) area.getY(),
                          (float) area.getWidth(), (float) area.getHeight(), label.getJustificationType(), 1,
                          label.getMinimumHorizontalScale());
    juce::String drawn;
    // Glyphs are read back as characters, so a cut shows up as the "..." characters in the result.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    return drawn;
}

TEST_F (PatchSelector, TheMarkShowsBehindTheLongestNameInBothViews)
{
    ready (0, 5);
    // Ten wide letters, the most the editor allows, plus the mark must be drawn in full.
    selector->setPatchName (0, 5, "WWWWWWWWWW");
    selector->setModified (0, 5, true);
    EXPECT_EQ (name().getText(), "WWWWWWWWWW*");
    EXPECT_EQ (drawnText (name()), "WWWWWWWWWW*");

    showFilterView ({ 0x005 });
    selector->setModified (0, 5, true);
    EXPECT_EQ (name().getText(), "A006 WWWWWWWWWW*");
    // Spaces are removed before comparing, so the prefix's space does not change the result.
    EXPECT_EQ (drawnText (name()).removeCharacters (" "), "A006WWWWWWWWWW*");

    // A short name keeps its letters' width.
    selector->setPatchName (0, 5, "Pad");
    EXPECT_EQ (name().getText(), "A006 Pad*");
    EXPECT_EQ (drawnText (name()).removeCharacters (" "), "A006Pad*");
    // The label font is taken from the look-and-feel, as the label draws with it.
    const auto font = name().getLookAndFeel().getLabelFont (name());
    // The short text fits at full width, so it is drawn without squeezing.
    EXPECT_LT (font.getStringWidthFloat ("A006 Pad*"), (float) name().getWidth());
}

TEST_F (PatchSelector, AnUnchangedModifiedFlagRecordsTheSlotAndPostsNothing)
{
    ready();
    // An unchanged flag still records slot (1,7) as the modified slot.
    selector->setModified (1, 7, false);
    EXPECT_EQ (selector->getModifiedBank(), 1);
    EXPECT_EQ (selector->getModifiedPatch(), 7);
    EXPECT_TRUE (posted().empty());
}

TEST_F (PatchSelector, ClearingTheModifiedFlagDropsAPendingRename)
{
    ready();
    // A rename leaves a pending name and the mark on slot A001.
    pressReturn (typeName ("Lead 2"));
    posted();
    ASSERT_TRUE (selector->isRenamePending());

    // Clearing the flag drops the pending name: the label and getCurrentName return to the stored
    // name.
    selector->setModified (0, 0, false);
    EXPECT_FALSE (selector->isRenamePending());
    EXPECT_EQ (name().getText(), "TolvekGO");
    EXPECT_EQ (selector->getCurrentName(), "TolvekGO");
}

TEST_F (PatchSelector, SwitchingTheFilterFromOutsideNeverPosts)
{
    ready (0, 5);
    // Switching off while already off leaves the bank view and its 128 items.
    selector->setFilterEnabled (false);
    EXPECT_EQ (list().getNumItems(), 128);

    // Switched on from outside, the toggle and the hidden bank combo follow, but the list is only
    // refilled when members arrive.
    selector->setFilterEnabled (true);
    EXPECT_TRUE (selector->getFilterToggle().getToggleState());
    EXPECT_FALSE (selector->getBankCombo().isVisible());
    EXPECT_EQ (list().getNumItems(), 128) << "the list waits for its members";

    // Switching on twice, then off, shows the bank combo again; no switch posts.
    selector->setFilterEnabled (true);
    selector->setFilterEnabled (false);
    EXPECT_TRUE (selector->getBankCombo().isVisible());
    EXPECT_TRUE (posted().empty());
}

TEST_F (PatchSelector, ButtonsAndTheCategoryListPostTheirChoice)
{
    ready();
    selector->getEditButton().triggerClick();
    selector->getSavePatchButton().triggerClick();
    selector->getFilterToggle().triggerClick();
    drainMessages(); // the clicks arrive through the message loop
    // Index 14 is "User Category 1"; it is sent synchronously, after the drained clicks, so it
    // comes last in the recording.
    selector->getCategoryCombo().setSelectedItemIndex (14, juce::sendNotificationSync);

    // Edit and save post without arguments; the filter toggle posts its state 1 after 0xE0, and
    // the category choice posts its index 14 after 0xE1.
    const std::vector<Posted> expected {
        { MSG_TOGGLE_CATEGORY_MANAGER, 0, 0, 0 },
        { MSG_SAVE_PATCH_DIALOG, 0, 0, 0 },
        { MSG_CATEGORY_FILTER, 0xE0, 1, 0 },
        { MSG_CATEGORY_FILTER, 0xE1, 14, 0 },
    };
    EXPECT_EQ (posted(), expected);
    EXPECT_EQ (selector->getCategoryLabel().getText(), "User Category 1");
}

TEST_F (PatchSelector, WithoutAListenerChoicesStillShow)
{
    // A selector with no listener: choices must still update the selector.
    patchSelector alone (nullptr);
    alone.setControlsEnabled (true);
    // Stepping from slot 0 still moves to slot 1 and shows "002".
    alone.getNextButton().triggerClick();
    drainMessages();
    EXPECT_EQ (alone.getCurrentPatch(), 1);
    EXPECT_EQ (alone.getPatchNumberLabel().getText(), "002");
}

//==============================================================================
// Arguments out of range

TEST_F (PatchSelector, SlotsAndCategoriesOutOfRangeChangeNothing)
{
    // Slot B010 is in view; every call below has a bank or patch out of range.
    ready (1, 9);
    const auto before = list().getItemText (9);

    // Banks 4, -1 and 0x80 and patches 128 and -1 are each tried with both selection and naming.
    for (auto [bank, patch] : { std::pair { 4, 0 }, { -1, 0 }, { 0, 128 }, { 0, -1 }, { 0x80, 0 } })
    {
        selector->selectPatch (bank, patch);
        selector->setPatchName (bank, patch, "Broken");
    }
    // Filling with a bad bank must keep the current list.
    for (int bank : { 4, -1, 0x80 })
        selector->fillPatchCombo (bank);

    // The slot in view, the list text and the number "010" are unchanged.
    EXPECT_EQ (selector->getCurrentBank(), 1);
    EXPECT_EQ (selector->getCurrentPatch(), 9);
    EXPECT_EQ (selected(), 9);
    EXPECT_EQ (list().getItemText (9), before);
    EXPECT_EQ (selector->getPatchNumberLabel().getText(), "010");

    // Indices 16 and -1 are outside the sixteen categories, and 0 is already selected, so all
    // three leave the choice as it is.
    selector->selectCategory (16);
    selector->selectCategory (-1);
    selector->selectCategory (0); // the selected one
    EXPECT_EQ (selector->getCategoryCombo().getSelectedItemIndex(), 0);
    // A valid choice selects index 3 and updates the category label.
    selector->selectCategory (3);
    EXPECT_EQ (selector->getCategoryCombo().getSelectedItemIndex(), 3);
    EXPECT_EQ (selector->getCategoryLabel().getText(), "Category 4");

    EXPECT_TRUE (posted().empty());
}

TEST_F (PatchSelector, AStoredNameReplacesItsItemAndTheNameInView)
{
    ready (0, 0);
    // Storing the name of the slot in view updates the list item, the combo text and the name
    // label.
    selector->setPatchName (0, 0, "New One");
    EXPECT_EQ (list().getItemText (0), "  1 New One");
    EXPECT_EQ (list().getText(), "  1 New One");
    EXPECT_EQ (name().getText(), "New One");

    // Bank C is not in the list, so only its table entry changes.
    selector->setPatchName (2, 0, "Far Away"); // another bank: only the table
    EXPECT_EQ (selector->getPatchNames()[2][0], "Far Away");
    EXPECT_EQ (list().getItemText (0), "  1 New One");

    // In the filter view A001 is member 1; its stored name updates that item and the prefixed
    // label text.
    showFilterView ({ 0x200, 0x000 });
    selector->setPatchName (0, 0, "Again");
    EXPECT_EQ (list().getItemText (1), "A001 Again");
    EXPECT_EQ (list().getText(), "A001 Again");
    EXPECT_EQ (name().getText(), "A001 Again");
    EXPECT_TRUE (posted().empty());
}
} // namespace

namespace
{
/** Everything the selector shows or keeps of the names. */
std::vector<juce::String> shownNames (patchSelector& s)
{
    // Gathers the selection, combo text, both labels, the current name, every list item and the
    // whole name table into one list of lines.
    auto& items = s.getPatchCombo();
    std::vector<juce::String> shown { "selected " + juce::String (items.getSelectedItemIndex()), "list " + items.getText(),
                                      "name " + s.getNameLabel().getText(), "number " + s.getPatchNumberLabel().getText(),
                                      "current " + s.getCurrentName() };
    for (int i = 0; i < items.getNumItems(); ++i)
        shown.push_back (items.getItemText (i));
    for (const auto& bank : s.getPatchNames())
        for (const auto& n : bank)
            shown.push_back (n);
    return shown;
}

struct NamingCase
{
    // Description used both as the trace and, filtered, as the test name.
    const char* what;
    int bank, patch;
    // Members for the filter view, given after the mark.
    std::vector<PatchCode> filterMembers; // empty: the bank view
    // Whether the slot in view is marked modified before the names are set.
    bool modified;
};

class PatchSelectorNaming : public PatchSelector, public testing::WithParamInterface<NamingCase>
{
protected:
    // Builds a new selector from scratch, names every slot either in one call or slot by slot, and
    // returns everything shown. Recreating the selector lets one test compare both ways from the
    // same start.
    std::vector<juce::String> namedThen (bool allAtOnce)
    {
        const auto& c = GetParam();
        // Assigning the new selector destroys the one left by a previous call.
        selector = std::make_unique<patchSelector> (&listener);
        // Called again so the new selector is also put on the desktop.
        SetUp();
        ready (c.bank, c.patch);
        if (c.modified)
            selector->setModified (c.bank, c.patch, true);
        // Drops the posts of the setup and the mark, so only the naming's posts are checked below.
        posted(); // the mark, before the names
        if (! c.filterMembers.empty())
            showFilterView (c.filterMembers);

        patchSelector::PatchNameTable names;
        for (int b = 0; b < patchSelector::numBanks; ++b)
            for (int p = 0; p < patchSelector::patchesPerBank; ++p)
                names[(size_t) b][(size_t) p] = "N" + juce::String (b) + "-" + juce::String (p * 7 % 100);

        if (allAtOnce)
        {
            selector->setAllPatchNames (names);
        }
        else
        {
            for (int b = 0; b < patchSelector::numBanks; ++b)
                for (int p = 0; p < patchSelector::patchesPerBank; ++p)
                    selector->setPatchName (b, p, names[(size_t) b][(size_t) p]);
        }
        // Naming must never post, whichever way it is done.
        EXPECT_TRUE (posted().empty());
        return shownNames (*selector);
    }
};

TEST_P (PatchSelectorNaming, AllNamesAtOnceShowWhatNamingEachSlotShows)
{
    const auto slotBySlot = namedThen (false);
    const auto atOnce = namedThen (true);
    // Both ways must show the same number of lines, then the same line at every position.
    ASSERT_EQ (atOnce.size(), slotBySlot.size());
    for (size_t i = 0; i < atOnce.size(); ++i)
        EXPECT_EQ (atOnce[i], slotBySlot[i]) << "line " << i;
}

// Covers both views, a marked and an unmarked slot, and the slot in view being a member of the
// filter or outside it.
INSTANTIATE_TEST_SUITE_P (Views, PatchSelectorNaming,
                          testing::Values (NamingCase { "bank view", 1, 5, {}, false },
                                           NamingCase { "bank view, slot marked", 3, 127, {}, true },
                                           NamingCase { "filter, slot a member", 0, 0, { 0x105, 0x000, 0x37F }, true },
                                           NamingCase { "filter, slot outside", 2, 9, { 0x105, 0x000 }, false }),
                          [] (const auto& info) {
                              // Keeps lowercase letters and spaces, then turns spaces into
                              // underscores: "filter, slot a member" becomes
                              // "filter_slot_a_member".
                              return juce::String (info.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz ").replace (" ", "_").toStdString();
                          });
} // namespace
