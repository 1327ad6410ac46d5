/*
 * Tests the category manager's two drag-and-drop lists, where DraggableListBox views are fed by
 * MyListBoxModel over item data, here VectorItemData, which keeps its items in a std::vector.
 * Drops are simulated by calling itemDropped on a row component with the rows' drag description
 * and the source row. The models post CCustomMessage codes to a RecordingListener as messages, so
 * checks of those codes first drain the queue. The member list (id 0) may reorder, receive and
 * delete, and the other list (id 1) may do none of these.
 */
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "widgets/DraggableListBox.h"
#include "widgets/DraggableListBoxItemData.h"
#include "widgets/MyListBoxModel.h"
#include "widgets/MyListComponent.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace tolvek::test;

namespace
{
/** Items in a vector, with the moves the category manager makes. */
class VectorItemData : public DraggableListBoxItemData
{
public:
    std::vector<int32_t> items;

    int32_t getNumItems() override { return (int32_t) items.size(); }
    int32_t getItem (int32_t index) override
    {
        // An index out of range returns the base class's placeholderItem instead of reading past
        // the vector.
        return index >= 0 && index < getNumItems() ? items[(size_t) index] : placeholderItem;
    }
    void paintContents (int32_t, juce::Graphics&, juce::Rectangle<int>) override {}
    // Erasing first shifts every later item down by one, so a target after the source is
    // decremented; for 10, 11, 12, 13, moveBefore (3, 0) removes 13 and inserts it at 0, giving
    // 13, 10, 11, 12.
    void moveBefore (int32_t from, int32_t before) override
    {
        const auto value = items[(size_t) from];
        items.erase (items.begin() + from);
        if (from < before)
            --before;
        items.insert (items.begin() + before, value);
    }
    // Makes the same adjustment, then inserts one place past the target: moveAfter (3, 0) on 10,
    // 11, 12, 13 gives 10, 13, 11, 12.
    void moveAfter (int32_t from, int32_t after) override
    {
        const auto value = items[(size_t) from];
        items.erase (items.begin() + from);
        if (from < after)
            --after;
        items.insert (items.begin() + after + 1, value);
    }
    void deleteItem (int32_t index) override { items.erase (items.begin() + index); }
    void addItem (int32_t value) override { items.push_back (value); }
    // An index at or past the end appends, so an insertion after the last row stays in range.
    void insertItem (int32_t index, int32_t value) override
    {
        if (index >= getNumItems())
            items.push_back (value);
        else
            items.insert (items.begin() + index, value);
    }
    bool contains (int32_t value) override { return std::find (items.begin(), items.end(), value) != items.end(); }
};

struct RecordingListener : juce::MessageListener
{
    std::vector<int32_t> codes;
    // Keeps only the codes of CCustomMessage messages, in the order they arrive.
    void handleMessage (const juce::Message& m) override
    {
        if (auto* message = dynamic_cast<const CCustomMessage*> (&m))
            codes.push_back (message->code);
    }
};

constexpr int rowHeight = 20;

/** The category manager's two lists: members (id 0, all flags on) and the
    other patches (id 1, all flags off). */
class DraggableLists : public ::testing::Test
{
protected:
    RecordingListener listener;
    VectorItemData memberData, otherData;
    DraggableListBox memberList { "members" }, otherList { "others" };
    std::unique_ptr<MyListBoxModel> memberModel, otherModel;

    void SetUp() override
    {
        memberModel = std::make_unique<MyListBoxModel> (memberList, memberData, 0, true, true, true, &listener);
        otherModel = std::make_unique<MyListBoxModel> (otherList, otherData, 1, false, false, false, &listener);
        for (auto* list : { &memberList, &otherList })
        {
            list->setRowHeight (rowHeight);
            // Seventy rows of height keep all 64 possible members on screen, so
            // getComponentForRowNumber has a component for every row the tests drop on.
            list->setBounds (0, 0, 200, 70 * rowHeight);
            list->setVisible (true);
        }
        memberList.setModel (memberModel.get());
        otherList.setModel (otherModel.get());
    }

    void TearDown() override
    {
        // The models are destroyed before the lists, so the lists are detached from them first;
        // draining then delivers any queued messages while the listener still exists.
        memberList.setModel (nullptr);
        otherList.setModel (nullptr);
        drainMessages (2);
    }

    void show (std::vector<int32_t> members, std::vector<int32_t> others)
    {
        memberData.items = std::move (members);
        otherData.items = std::move (others);
        memberList.updateContent();
        otherList.updateContent();
        // Rebuilding the rows can post messages, so they are delivered and then cleared, leaving
        // only the codes the test itself causes.
        drainMessages (2);
        listener.codes.clear();
    }

    static MyListComponent* row (DraggableListBox& list, int index)
    {
        // Returns null when the row has no component, for example past the last item.
        return dynamic_cast<MyListComponent*> (list.getComponentForRowNumber (index));
    }

    /** Drops a row of one list on a row of another (or the same), in the
        target's upper or lower half. */
    void drop (DraggableListBox& fromList, int fromRow, DraggableListBox& toList, int toRow, bool lowerHalf)
    {
        auto* source = row (fromList, fromRow);
        auto* target = row (toList, toRow);
        ASSERT_NE (source, nullptr);
        ASSERT_NE (target, nullptr);
        // y 10 is the first pixel of a 20-pixel row's lower half and y 9 is the last pixel of its
        // upper half.
        const int y = lowerHalf ? rowHeight / 2 : rowHeight / 2 - 1;
        target->itemDropped ({ DraggableListBoxItem::dragDescription, source, { 5, y } });
    }
};

TEST_F (DraggableLists, ReorderingPlacesAMemberBeforeOrAfterTheRowDroppedOn)
{
    show ({ 10, 11, 12, 13 }, { 20 });
    // Row 3 dropped on the lower half of row 0 lands after it, and on the upper half it lands
    // before it.
    drop (memberList, 3, memberList, 0, true);
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 10, 13, 11, 12 }));
    // The rebuilt member list is reported, so that the category is stored.
    drainMessages (2);
    EXPECT_EQ (listener.codes, (std::vector<int32_t> { MSG_CATEGORY_LIST_CHANGED }));

    show ({ 10, 11, 12, 13 }, { 20 });
    drop (memberList, 3, memberList, 0, false);
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 13, 10, 11, 12 }));

    show ({ 10, 11, 12, 13 }, { 20 });
    // Dropping a row on itself keeps the order and reports nothing.
    drop (memberList, 2, memberList, 2, true);
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 10, 11, 12, 13 }));
    drainMessages (2);
    EXPECT_TRUE (listener.codes.empty());
}

TEST_F (DraggableLists, AnotherListsItemReplacesThePlaceholderOnEitherHalf)
{
    for (const bool lowerHalf : { false, true })
    {
        show ({ -1 }, { 20, 21, 22 });
        // On either half, item 21 replaces the placeholder rather than joining it, so the member
        // list ends with exactly one row.
        drop (otherList, 1, memberList, 0, lowerHalf);
        EXPECT_EQ (memberData.items, (std::vector<int32_t> { 21 })) << lowerHalf;
        EXPECT_EQ (otherData.items, (std::vector<int32_t> { 20, 22 })) << lowerHalf;
        ASSERT_NE (row (memberList, 0), nullptr);
        EXPECT_EQ (row (memberList, 0)->rowNum, 0);
        EXPECT_EQ (row (memberList, 1), nullptr);
    }
}

TEST_F (DraggableLists, ReceivedItemsGoBeforeOrAfterTheRowDroppedOn)
{
    show ({ 10, 11 }, { 20, 21 });
    // Each drop moves the item out of the other list: 20 goes after row 0, then 21 goes before it,
    // and the other list ends empty.
    drop (otherList, 0, memberList, 0, true);
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 10, 20, 11 }));
    drop (otherList, 0, memberList, 0, false);
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 21, 10, 20, 11 }));
    EXPECT_TRUE (otherData.items.empty());
}

TEST_F (DraggableLists, ASixtyFifthMemberIsRefused)
{
    std::vector<int32_t> members (64);
    // Members 100 to 163 fill the list, so one more is refused and both lists stay unchanged.
    std::iota (members.begin(), members.end(), 100);
    show (members, { 7 });

    drop (otherList, 0, memberList, 63, true);
    EXPECT_EQ (memberData.items, members);
    EXPECT_EQ (otherData.items, (std::vector<int32_t> { 7 }));

    // One fewer and the same drop goes through.
    members.pop_back();
    show (members, { 7 });
    // With 63 members, a drop on the lower half of row 62 appends 7 as the 64th member.
    drop (otherList, 0, memberList, 62, true);
    EXPECT_EQ (memberData.items.size(), 64u);
    EXPECT_EQ (memberData.items.back(), 7);
}

TEST_F (DraggableLists, TheOtherListAcceptsNothing)
{
    show ({ 10, 11 }, { 20, 21 });
    // The other list's flags forbid receiving and reordering, so neither drop on it changes
    // anything.
    drop (memberList, 0, otherList, 0, true);
    drop (otherList, 1, otherList, 0, false); // no reordering there either
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 10, 11 }));
    EXPECT_EQ (otherData.items, (std::vector<int32_t> { 20, 21 }));
}

TEST_F (DraggableLists, DropsFromAnythingButARowChangeNothing)
{
    show ({ 10, 11 }, { 20 });
    juce::Component stranger;
    // A drop whose description and source are not a row of these lists is ignored.
    row (memberList, 0)->itemDropped ({ "something", &stranger, { 5, 15 } });
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 10, 11 }));
}

TEST_F (DraggableLists, DeletingTheOnlyMemberLeavesThePlaceholderWhichCannotBeDeleted)
{
    show ({ 10, 11 }, { 20 });
    row (memberList, 1)->deleteButton.triggerClick();
    drainMessages (2);
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { 10 }));

    row (memberList, 0)->deleteButton.triggerClick();
    drainMessages (2);
    // Deleting the last real member leaves the placeholder -1, and clicking the placeholder's own
    // delete button changes nothing.
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { -1 }));

    row (memberList, 0)->deleteButton.triggerClick();
    drainMessages (2);
    EXPECT_EQ (memberData.items, (std::vector<int32_t> { -1 }));
}

TEST_F (DraggableLists, BuildingRowZeroOfTheMemberListIsReported)
{
    // These lists are filled without show, so the messages from building the rows stay recorded:
    // only the member list (id 0) posts MSG_CATEGORY_LIST_CHANGED, and only once, even though both
    // lists were rebuilt.
    memberData.items = { 10, 11 };
    otherData.items = { 20, 21 };
    memberList.updateContent();
    otherList.updateContent();
    drainMessages (2);
    EXPECT_EQ (listener.codes, (std::vector<int32_t> { MSG_CATEGORY_LIST_CHANGED }));

    // While the owner fills the list under another id nothing is reported.
    listener.codes.clear();
    // listId is public, so the test can switch it; under id 2 a rebuild posts nothing.
    memberModel->listId = 2;
    memberList.updateContent();
    drainMessages (2);
    EXPECT_TRUE (listener.codes.empty());
}

TEST_F (DraggableLists, AListWithNoItemsBuildsNoRowsAndPostsNothing)
{
    // With no items at all, not even a placeholder, no component is built for row 0 and nothing is
    // posted.
    memberData.items.clear();
    memberList.updateContent();
    drainMessages (2);
    EXPECT_EQ (row (memberList, 0), nullptr);
    EXPECT_TRUE (listener.codes.empty());
}

TEST_F (DraggableLists, RowsCarryTheirListsSettings)
{
    show ({ 10 }, { 20 });
    auto* member = row (memberList, 0);
    auto* other = row (otherList, 0);
    ASSERT_NE (member, nullptr);
    ASSERT_NE (other, nullptr);
    // Only the member list shows delete buttons; the other list's rows carry its id and have both
    // flags off.
    EXPECT_TRUE (member->deleteButton.isVisible());
    EXPECT_FALSE (other->deleteButton.isVisible());
    EXPECT_EQ (other->listId, 1);
    EXPECT_FALSE (other->allowReorder);
    EXPECT_FALSE (other->allowReceive);

    // "-" sits centred in a strip at the right edge: w 200, h 20 gives d 25, strip 31.
    EXPECT_EQ (member->deleteButton.getBounds(), juce::Rectangle<int> (172, 3, 25, 13));
}
} // namespace
