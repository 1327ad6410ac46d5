// The category manager alone: its owner is a listener that records what it
// posts and, like the main component, stores the member list whenever the
// list reports that it was rebuilt.

#include "library/category_manage.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "widgets/MyListComponent.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace tolvek::test;

namespace
{
using Codes = std::vector<int32_t>;

// Records every custom message the manager posts and, on a rebuild report, writes the member list
// back and refreshes the all-patches list. The manager pointer is null before SetUp wires it and
// after TearDown clears it, so reports that arrive then are only recorded.
class OwnerStandIn : public juce::MessageListener
{
public:
    category_manage* manager = nullptr;
    std::vector<int32_t> posted;

    void handleMessage (const juce::Message& message) override
    {
        // Messages of any other class are ignored and left out of the record.
        auto* m = dynamic_cast<const CCustomMessage*> (&message);
        if (m == nullptr)
            return;
        posted.push_back (m->code);
        if (m->code == MSG_CATEGORY_LIST_CHANGED && manager != nullptr)
        {
            // The members are stored before the all-patches list is refreshed, matching the order
            // the owner follows.
            manager->storeCurrentMembers();
            manager->refreshAllPatchesList();
        }
    }

    /** What was posted apart from the list's rebuild reports. */
    std::vector<int32_t> requests() const
    {
        // Filters out the rebuild reports so that a test can compare only the requests the manager
        // made, in the order they were posted.
        std::vector<int32_t> r;
        for (auto code : posted)
            if (code != MSG_CATEGORY_LIST_CHANGED)
                r.push_back (code);
        return r;
    }
};

// Builds consecutive codes: range (0x100, 10) gives 0x100 through 0x109.
Codes range (int first, int count)
{
    Codes codes ((size_t) count);
    std::iota (codes.begin(), codes.end(), first);
    return codes;
}

// Walks all 4 banks of 128 slots, coding each as bank << 8 | number, and keeps those not in the
// list. For example, excluding range (0x000, 10) leaves 502 codes, starting at 0x00A.
Codes allSlotsExcept (const Codes& members)
{
    Codes rest;
    for (int bank = 0; bank < 4; ++bank)
        for (int number = 0; number < 128; ++number)
            if (std::find (members.begin(), members.end(), bank << 8 | number) == members.end())
                rest.push_back (bank << 8 | number);
    return rest;
}

class CategoryManager : public ::testing::Test
{
protected:
    OwnerStandIn owner;
    std::unique_ptr<category_manage> manager;

    void SetUp() override
    {
        manager = std::make_unique<category_manage> (&owner);
        owner.manager = manager.get();
        manager->setBounds (700, 88, 492, 512); // where the main window puts it
        // Drained here so that each test starts with an empty queue and only sees what its own
        // actions post.
        drainMessages();
    }

    void TearDown() override
    {
        // The pointer is cleared before the manager is destroyed, so a message still queued cannot
        // reach a destroyed manager through the owner.
        owner.manager = nullptr;
        manager.reset();
        drainMessages (2);
    }

    /** The category list's items; the count of categories must agree. */
    juce::StringArray comboItems()
    {
        juce::StringArray items;
        auto& combo = manager->getCategoryCombo();
        for (int i = 0; i < combo.getNumItems(); ++i)
            items.add (combo.getItemText (i));
        // Checked on every call, so each test that reads the combo also checks that the manager's
        // count and the combo agree.
        EXPECT_EQ (manager->getNumCategories(), items.size());
        return items;
    }

    // Both return copies, so a later edit does not change a list a test has already taken.
    Codes members() { return manager->getMemberData().items; }
    Codes others() { return manager->getAllPatchesData().items; }

    void click (juce::Button& button)
    {
        // The click's handlers may post messages, so the queue is drained before the test checks
        // anything.
        button.triggerClick();
        drainMessages();
    }

    void select (int index)
    {
        // A synchronous notification makes the combo's change handler run before the drain.
        manager->getCategoryCombo().setSelectedItemIndex (index, juce::sendNotificationSync);
        drainMessages();
    }

    /** Types into the combo as the user does and lets it report. */
    void type (const juce::String& text)
    {
        auto& combo = manager->getCategoryCombo();
        // The editable combo's text lives in a child Label. Setting it with a synchronous
        // notification makes the combo report the text as if the user had typed it.
        for (auto* child : combo.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                label->setText (text, juce::sendNotificationSync);
        drainMessages();
    }

    void setMembers (int category, Codes codes)
    {
        // The manager takes a raw array ended by -1, with the terminator counted in the size. An
        // empty list therefore passes just { -1 }.
        codes.push_back (-1);
        manager->setCategoryMembers (category, codes.data(), (int) codes.size());
        drainMessages();
    }

    static MyListComponent* row (DraggableListBox& list, int index)
    {
        // The list box only creates components for rows that are on screen, so the row is scrolled
        // into view first. The cast gives null if the row is not a MyListComponent.
        list.scrollToEnsureRowIsOnscreen (index);
        return dynamic_cast<MyListComponent*> (list.getComponentForRowNumber (index));
    }

    /** Drops a row of one list on a row of a list, in its upper or lower half. */
    void drop (DraggableListBox& fromList, int fromRow, DraggableListBox& toList, int toRow, bool lowerHalf)
    {
        auto* source = row (fromList, fromRow);
        auto* target = row (toList, toRow);
        // An ASSERT inside a void helper returns from the helper only. The test then goes on, and
        // its expectations fail instead.
        ASSERT_NE (source, nullptr);
        ASSERT_NE (target, nullptr);
        // The y positions 11 and 12 are taken to fall on either side of the row's middle. This is
        // what selects the upper or lower half.
        target->itemDropped ({ DraggableListBoxItem::dragDescription, source, { 5, lowerHalf ? 12 : 11 } });
        drainMessages();
    }

    int rowOf (int code)
    {
        const auto all = others();
        // A code that is not in the list gives the list's size, not -1.
        return (int) (std::find (all.begin(), all.end(), code) - all.begin());
    }
};

TEST_F (CategoryManager, StartsWithSixteenCategoriesShowingTheFirstAndPostsNothing)
{
    EXPECT_TRUE (owner.posted.empty());

    juce::StringArray expected;
    for (int n = 1; n <= 16; ++n)
        expected.add ("Category " + juce::String (n));
    EXPECT_EQ (comboItems(), expected);
    EXPECT_EQ (manager->getCategoryCombo().getText(), "Category 1");
    EXPECT_EQ (manager->getSelectedCategory(), 0);

    // The first category holds A001 to A010, so the all-patches list shows the other 502 slots and
    // begins at A011. Category 5 holds the first ten of bank B.
    EXPECT_EQ (members(), range (0x000, 10));
    EXPECT_EQ (others(), allSlotsExcept (range (0x000, 10)));
    EXPECT_EQ (others().size(), 502u);
    EXPECT_EQ (manager->getCategoryMembers (5), range (0x100, 10));
    EXPECT_EQ (manager->getMemberData().rowText (0), "A001  TolvekGO");
    EXPECT_EQ (manager->getAllPatchesData().rowText (0), "A011  Fuzzfisa");
}

TEST_F (CategoryManager, AddAppendsTheFirstFreeDefaultNameAndShowsItEmpty)
{
    click (manager->getAddButton());
    EXPECT_EQ (manager->getNumCategories(), 17);
    EXPECT_EQ (manager->getCategoryName (16), "Category 17");
    EXPECT_EQ (manager->getSelectedCategory(), 16);
    EXPECT_EQ (manager->getCategoryCombo().getText(), "Category 17");
    // An empty category still shows one row, the -1 placeholder, and its stored list is empty. All
    // 512 slots are then offered.
    EXPECT_EQ (members(), Codes { -1 });
    EXPECT_EQ (others().size(), 512u);
    EXPECT_TRUE (manager->getCategoryMembers (16).empty());

    // Deleting "Category 3" frees its name for the next "Add", at the end.
    select (2);
    click (manager->getDeleteButton());
    // Deleting index 2 shifts "Category 4" down into its place.
    EXPECT_EQ (manager->getCategoryName (2), "Category 4");
    click (manager->getAddButton());
    EXPECT_EQ (manager->getNumCategories(), 17);
    EXPECT_EQ (manager->getCategoryName (16), "Category 3");
    EXPECT_TRUE (owner.requests().empty());
}

TEST_F (CategoryManager, AddWithThirtyTwoChangesNothing)
{
    // Adds until the count reaches the limit of 32. The next Add must then leave the names, the
    // selection and the shown members as they were.
    while (manager->getNumCategories() < 32)
        click (manager->getAddButton());
    select (4);
    const auto before = comboItems();

    click (manager->getAddButton());
    EXPECT_EQ (comboItems(), before);
    EXPECT_EQ (manager->getSelectedCategory(), 4);
    // Category 4 starts with the same members as category 0: the first ten slots of bank A.
    EXPECT_EQ (members(), range (0x000, 10));
}

TEST_F (CategoryManager, DeletingShowsTheNextOrThePreviousOrLeavesNothing)
{
    // Each delete removes the shown category, which stays at index 0. Thirteen deletes remove
    // Category 1 to 13 and leave 14, 15 and 16.
    while (manager->getNumCategories() > 3)
        click (manager->getDeleteButton());
    ASSERT_EQ (comboItems(), juce::StringArray ({ "Category 14", "Category 15", "Category 16" }));
    setMembers (1, { 0x205, 0x206 });

    // The first: the former second takes its place, with its members.
    select (0);
    click (manager->getDeleteButton());
    EXPECT_EQ (comboItems(), juce::StringArray ({ "Category 15", "Category 16" }));
    EXPECT_EQ (manager->getSelectedCategory(), 0);
    EXPECT_EQ (manager->getCategoryCombo().getText(), "Category 15");
    EXPECT_EQ (members(), (Codes { 0x205, 0x206 }));
    EXPECT_EQ (others(), allSlotsExcept ({ 0x205, 0x206 }));

    // The last: the one before it is shown.
    select (1);
    click (manager->getDeleteButton());
    EXPECT_EQ (comboItems(), juce::StringArray ({ "Category 15" }));
    EXPECT_EQ (manager->getCategoryCombo().getText(), "Category 15");

    // The only one: nothing is left to show or to rename.
    click (manager->getDeleteButton());
    // With no categories, the combo is emptied and made read-only so that there is nothing to
    // rename. The member list is empty rather than showing a placeholder.
    EXPECT_EQ (manager->getNumCategories(), 0);
    EXPECT_EQ (manager->getCategoryCombo().getText(), "");
    EXPECT_FALSE (manager->getCategoryCombo().isTextEditable());
    EXPECT_TRUE (members().empty());
    EXPECT_EQ (others().size(), 512u);

    click (manager->getDeleteButton()); // with none, nothing happens
    click (manager->getAddButton());
    EXPECT_EQ (comboItems(), juce::StringArray ({ "Category 1" }));
    EXPECT_TRUE (manager->getCategoryCombo().isTextEditable());
    EXPECT_EQ (members(), Codes { -1 });
}

//==============================================================================
// Drag and drop through the real rows

TEST_F (CategoryManager, APatchDroppedOnTheLowerHalfOfTheFirstMemberBecomesTheSecond)
{
    auto& memberList = manager->getMemberList();
    // Dropping 0x104 on the lower half of row 0 inserts it after that row, at index 1. The rebuild
    // report makes the owner store the result.
    drop (manager->getAllPatchesList(), rowOf (0x104), memberList, 0, true);

    Codes expected = range (0x000, 10);
    expected.insert (expected.begin() + 1, 0x104);
    EXPECT_EQ (members(), expected);
    EXPECT_EQ (manager->getCategoryMembers (0), expected) << "the rebuilt list is stored";
    EXPECT_EQ (others(), allSlotsExcept (expected));

    // Within the member list a member moves before the row it is dropped on.
    drop (memberList, 1, memberList, 0, false);
    EXPECT_EQ (manager->getCategoryMembers (0)[0], 0x104);

    // The all-patches list takes no drop at all.
    drop (memberList, 0, manager->getAllPatchesList(), 0, false);
    // Eleven members and 501 other slots remain, exactly as before the refused drop.
    EXPECT_EQ (manager->getCategoryMembers (0).size(), 11u);
    EXPECT_EQ (others().size(), 501u);
}

TEST_F (CategoryManager, APatchDroppedOnThePlaceholderBecomesTheOnlyMember)
{
    click (manager->getAddButton());
    // On a new, empty category the only row is the placeholder, so any drop onto it gives a single
    // member.
    drop (manager->getAllPatchesList(), rowOf (0x104), manager->getMemberList(), 0, false);
    EXPECT_EQ (members(), Codes { 0x104 });
    EXPECT_EQ (manager->getCategoryMembers (16), Codes { 0x104 });
    EXPECT_EQ (others().size(), 511u);
}

TEST_F (CategoryManager, ASixtyFifthMemberIsRefused)
{
    setMembers (0, range (0x000, 64));
    // With the 64 slots 0x000 to 0x03F as members, the first other slot is 0x040.
    ASSERT_EQ (others().front(), 0x040);

    // The drop lands below the last of 64 members and is refused. Members, stored list and the
    // other list all stay the same.
    drop (manager->getAllPatchesList(), 0, manager->getMemberList(), 63, true);
    EXPECT_EQ (members(), range (0x000, 64));
    EXPECT_EQ (manager->getCategoryMembers (0), range (0x000, 64));
    EXPECT_EQ (others().front(), 0x040);
}

TEST_F (CategoryManager, MinusOnTheOnlyMemberLeavesThePlaceholderAndGivesThePatchBack)
{
    setMembers (0, { 0x104 });
    // Removing the only member brings the placeholder back and returns the slot to the other list.
    // The following minus press on the placeholder changes nothing.
    row (manager->getMemberList(), 0)->deleteButton.triggerClick();
    drainMessages();
    EXPECT_EQ (members(), Codes { -1 });
    EXPECT_TRUE (manager->getCategoryMembers (0).empty());
    EXPECT_EQ (others().size(), 512u);

    row (manager->getMemberList(), 0)->deleteButton.triggerClick();
    drainMessages();
    EXPECT_EQ (members(), Codes { -1 });
    EXPECT_EQ (others().size(), 512u);
}

TEST_F (CategoryManager, AnEditFarDownTheMemberListIsKeptWhenAnotherCategoryIsChosen)
{
    setMembers (0, range (0x000, 64));
    // Row 60 only exists once scrolled into view, which the helper does. This checks that an edit
    // made far down the list is stored, not just shown.
    auto* far = row (manager->getMemberList(), 60);
    ASSERT_NE (far, nullptr);
    far->deleteButton.triggerClick();
    drainMessages();

    select (1);
    select (0);
    auto expected = range (0x000, 64);
    expected.erase (expected.begin() + 60);
    EXPECT_EQ (manager->getCategoryMembers (0), expected);
    EXPECT_EQ (others(), allSlotsExcept (expected));
}

//==============================================================================
// Sorting

TEST_F (CategoryManager, SortsByNumberOrByNameIgnoringCase)
{
    setMembers (0, { 0x201, 0x009, 0x100 });
    // Number order is the code order: 0x009, then 0x100, then 0x201.
    click (manager->getSortNumButton());
    EXPECT_EQ (members(), (Codes { 0x009, 0x100, 0x201 }));
    EXPECT_EQ (manager->getCategoryMembers (0), (Codes { 0x009, 0x100, 0x201 }));

    manager->setPatchName (0, 1, "bass");
    manager->setPatchName (0, 2, "Arp");
    manager->setPatchName (0, 3, "Bass");
    // Slots 1, 2 and 3 of bank A are named "bass", "Arp" and "Bass". Ignoring case, "Arp" comes
    // first, and the two basses compare equal and keep their given order. So { 1, 2, 3 } becomes {
    // 2, 1, 3 }, and { 3, 1, 2 } becomes { 2, 3, 1 }.
    for (const auto& [given, sorted] : { std::pair { Codes { 0x001, 0x002, 0x003 }, Codes { 0x002, 0x001, 0x003 } },
                                         std::pair { Codes { 0x003, 0x001, 0x002 }, Codes { 0x002, 0x003, 0x001 } } })
    {
        setMembers (0, given);
        click (manager->getSortNameButton());
        EXPECT_EQ (manager->getCategoryMembers (0), sorted) << "equal names keep their order";
    }
}

TEST_F (CategoryManager, SortingFewerThanTwoMembersChangesNothing)
{
    setMembers (0, { 0x201 });
    click (manager->getSortNumButton());
    click (manager->getSortNameButton());
    EXPECT_EQ (members(), Codes { 0x201 });

    click (manager->getAddButton());
    click (manager->getSortNameButton());
    // A new category's placeholder row is not sorted as a member.
    EXPECT_EQ (members(), Codes { -1 });
}

//==============================================================================
// Names

TEST_F (CategoryManager, TypedNamesArePrintableSevenBitTextOfFourteenCharactersAtMost)
{
    struct Case { juce::String typed; juce::String kept; };
    // Non-ASCII text, control characters and empty text are refused, and the old name stays. A
    // name of 15 characters is cut to 14.
    const Case cases[] = {
        { "Leads", "Leads" },
        { "Deep Bass 2", "Deep Bass 2" },
        { juce::String::fromUTF8 ("Pads \xc3\xa9"), "Category 4" },
        { "Bad\x01name", "Category 4" },
        { "", "Category 4" },
        { "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        select (3);
        // The name is reset before each case, so a refused name can be seen to leave "Category 4"
        // in place.
        manager->setCategoryName (3, "Category 4");
        type (c.typed);
        EXPECT_EQ (manager->getCategoryName (3), c.kept);
        EXPECT_EQ (manager->getCategoryCombo().getItemText (3), c.kept);
        EXPECT_EQ (manager->getCategoryCombo().getText(), c.kept);
        EXPECT_EQ (manager->getSelectedCategory(), 3);
        // Category 3 holds the first ten slots of bank D, and renaming does not change what is
        // shown.
        EXPECT_EQ (members(), range (0x300, 10));
    }
}

TEST_F (CategoryManager, ARenameSurvivesTheDeletionOfAnotherCategory)
{
    select (5);
    type ("Keys");
    select (1);
    click (manager->getDeleteButton());
    // "Keys" was typed on index 5. Deleting index 1 moves it to index 4, and both the stored name
    // and the combo item move with it.
    EXPECT_EQ (manager->getCategoryName (4), "Keys");
    EXPECT_EQ (manager->getCategoryCombo().getItemText (4), "Keys");
}

TEST_F (CategoryManager, ChoosingACategoryShowsItsMembers)
{
    select (6);
    EXPECT_EQ (manager->getSelectedCategory(), 6);
    EXPECT_EQ (members(), range (0x200, 10));
    EXPECT_EQ (others(), allSlotsExcept (range (0x200, 10)));
}

//==============================================================================
// What closing sends, and loads from the device

TEST_F (CategoryManager, ChangedSlotsAreTheEditedOnesAndTheFirstFreedOne)
{
    // Each case gets a new manager with a fresh snapshot. The changed indices come back in
    // ascending order, and the unused entries of the 32 are filled with -1.
    struct Case { const char* name; std::function<void()> edit; Codes changed; };
    const Case cases[] = {
        { "nothing", [] {}, {} },
        { "members of 3 and 7", [&] { setMembers (7, { 0x001 }); setMembers (3, {}); }, { 3, 7 } },
        { "a rename", [&] { select (5); type ("Pads"); }, { 5 } },
        { "an added category", [&] { click (manager->getAddButton()); }, { 16 } },
        { "deleting 2 of 16", [&] { select (2); click (manager->getDeleteButton()); }, range (2, 14) },
        { "a member moved and moved back", [&] { setMembers (0, { 0x001, 0x000 }); setMembers (0, range (0, 10)); }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manager = std::make_unique<category_manage> (&owner);
        owner.manager = manager.get();
        manager->snapshotCategories();
        c.edit();
        manager->findChangedCategories();

        Codes expected = c.changed;
        expected.resize (32, -1);
        const auto& changed = manager->getChangedCategories();
        EXPECT_EQ (Codes (changed.begin(), changed.end()), expected);
    }
}

TEST_F (CategoryManager, ButtonsThatNeedTheDevicePostToTheOwner)
{
    setMembers (0, { 0x010 });
    // Written directly to the shown list, so that only the save button can store it.
    manager->getMemberData().items = { 0x011, 0x012 }; // edited, not yet stored

    click (manager->getSaveWriteButton());
    EXPECT_EQ (manager->getCategoryMembers (0), (Codes { 0x011, 0x012 })) << "stored before posting";
    click (manager->getLoadButton());
    click (manager->getExitButton());
    // Load and Exit post without storing, and the three requests appear in the order the buttons
    // were clicked.
    EXPECT_EQ (owner.requests(), (std::vector<int32_t> { MSG_SEND_CATEGORIES, MSG_LOAD_CATEGORIES,
                                                         MSG_TOGGLE_CATEGORY_MANAGER }));
}

TEST_F (CategoryManager, AFailedLoadGivesBackWhatWasHeldBeforeIt)
{
    select (4);
    type ("Strings");
    // The first keep copies the 16 categories, the rename and the selection. The clear then
    // empties everything, as a load from the device would.
    manager->keepCategoriesForLoad();
    manager->clearCategoryCombo();

    // Two categories arrive before the device falls silent.
    const int32_t codes[] = { 0x305, -1 };
    for (int slot = 0; slot < 2; ++slot)
    {
        manager->addCategory();
        manager->setCategoryMembers (slot, codes, 2);
        manager->setCategoryName (slot, "Loaded");
    }
    // This second keep happens while the copy is still held, so it does not overwrite the first
    // copy.
    manager->keepCategoriesForLoad(); // a second start keeps the first copy
    drainMessages();
    ASSERT_EQ (comboItems(), juce::StringArray ({ "Loaded", "Loaded" }));

    // The restore returns true and rebuilds the combo, names, members and selection from the copy.
    // The shown list returns to category 4's members, which are the first ten of bank A.
    ASSERT_TRUE (manager->restoreKeptCategories());
    EXPECT_EQ (comboItems().size(), 16);
    EXPECT_EQ (manager->getCategoryName (0), "Category 1");
    EXPECT_EQ (manager->getCategoryName (4), "Strings");
    EXPECT_EQ (manager->getCategoryMembers (1), range (0x100, 10));
    EXPECT_EQ (manager->getSelectedCategory(), 4);
    EXPECT_EQ (manager->getCategoryCombo().getText(), "Strings");
    EXPECT_EQ (members(), range (0x000, 10));
    EXPECT_EQ (others(), allSlotsExcept (range (0x000, 10)));
    EXPECT_FALSE (manager->restoreKeptCategories()) << "given back once";

    // A load that succeeds forgets the copy.
    manager->keepCategoriesForLoad();
    // Dropping the copy makes a later restore find nothing and return false.
    manager->forgetKeptCategories();
    EXPECT_FALSE (manager->restoreKeptCategories());
}

TEST_F (CategoryManager, PatchNamesReachBothListsAndOnlyForSlotsInTheBanks)
{
    manager->setPatchName (0, 0, "Renamed");
    // Bank 4 and number 128 fall outside the 4 × 128 slots, so these calls are ignored.
    manager->setPatchName (4, 0, "Nowhere");
    manager->setPatchName (0, 128, "Nowhere");
    EXPECT_EQ (manager->getPatchName (0, 0), "Renamed");
    EXPECT_EQ (manager->getMemberData().rowText (0), "A001  Renamed");
    EXPECT_EQ (manager->getPatchName (0, 127), "Init");
    EXPECT_EQ (manager->getPatchName (1, 0), "Trigggg");
}
} // namespace
