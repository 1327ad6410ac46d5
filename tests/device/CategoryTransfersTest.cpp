// The category manager against a virtual synthesizer: what closing the panel,
// "Save+Write" and "Load" send and receive, and what a failed load leaves.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "widgets/MyListComponent.h"

using namespace tolvek::test;

namespace
{
using Codes = std::vector<int32_t>;

// Each test starts connected to a virtual synthesizer holding 16 test categories, with a finished
// load. The record of received requests and the monitor's events are emptied first, so that what a
// test checks is only what its own steps send and report.
class CategoryTransfers : public DeviceLinkTest
{
protected:
    // Points into the editor's own category manager. It is set in SetUp once connected, and stays
    // valid while the fixture's editor lives.
    category_manage* manager = nullptr;

    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (16);
        connect();
        // The connection's load must have ended, or the category count below could still be
        // changing.
        ASSERT_FALSE (access->loadAllActive());
        manager = &editor->getCategoryManager();
        ASSERT_EQ (manager->getNumCategories(), 16);
        // The connect and its load sent requests and made reports; clearing them keeps them out of
        // every test's counts.
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    void click (juce::Button& button)
    {
        // Pumping after the click lets whatever the click posts be handled before the test looks
        // at the result.
        button.triggerClick();
        pump();
    }

    void open()
    {
        // Opened the way the editor's own message does it, not by making the panel visible
        // directly.
        editor->handleMessage (CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER));
        pump();
        ASSERT_TRUE (manager->isVisible());
    }

    void select (int index)
    {
        // A synchronous notification runs the manager's combo listener at once; the pump then
        // handles what that posts.
        manager->getCategoryCombo().setSelectedItemIndex (index, juce::sendNotificationSync);
        pump();
    }

    void type (const juce::String& text)
    {
        // The combo's editable text lives in a child Label. Setting each Label child's text with a
        // synchronous notification ends an edit the way typing into it would.
        for (auto* child : manager->getCategoryCombo().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                label->setText (text, juce::sendNotificationSync);
        pump();
    }

    // Gives the slot argument of every category store in the order received. Repeats are kept, so
    // a slot sent twice shows twice.
    std::vector<int> sentSlots()
    {
        std::vector<int> slots;
        for (const auto& r : synth.received)
            if (r.kind == Request::categoryStore)
                slots.push_back (r.arg);
        return slots;
    }

    // Names and member code lists, compared together so that an order or membership difference in
    // either fails.
    struct Held
    {
        juce::StringArray names;
        std::vector<Codes> members;
        bool operator== (const Held& o) const { return names == o.names && members == o.members; }
    };

    Held held()
    {
        Held h;
        for (int i = 0; i < manager->getNumCategories(); ++i)
        {
            h.names.add (manager->getCategoryName (i));
            h.members.push_back (manager->getCategoryMembers (i));
        }
        return h;
    }

    // Stops at the first slot with an empty name. A named slot after a gap is not counted as held
    // by the device.
    Held onDevice()
    {
        Held h;
        for (const auto& c : synth.categories)
        {
            if (c.name.empty())
                break;
            h.names.add (c.name);
            h.members.emplace_back (c.members.begin(), c.members.end());
        }
        return h;
    }

    // Reads the patch selector's combo, to check that the manager's changes reach the selector
    // too.
    juce::StringArray selectorCategories()
    {
        juce::StringArray names;
        auto& combo = editor->getPatchSelector().getCategoryCombo();
        for (int i = 0; i < combo.getNumItems(); ++i)
            names.add (combo.getItemText (i));
        return names;
    }
};

TEST_F (CategoryTransfers, OpeningAndClosingWithoutAnEditSendsNothing)
{
    open();
    // Selecting a category is not an edit, so Exit sends no store.
    select (4);
    click (manager->getExitButton());
    EXPECT_FALSE (manager->isVisible());
    EXPECT_TRUE (editor->getPatchSelector().isVisible());
    EXPECT_TRUE (sentSlots().empty());
    EXPECT_TRUE (reports().isEmpty());
}

TEST_F (CategoryTransfers, EditedCategoriesGoOutOneAfterTheOthersAcknowledgement)
{
    open();
    select (7);
    auto* firstRow = dynamic_cast<MyListComponent*> (manager->getMemberList().getComponentForRowNumber (0));
    ASSERT_NE (firstRow, nullptr);
    firstRow->deleteButton.triggerClick();
    pump();
    // The -1 ends the list, so the device is expected to hold only the two codes before it.
    const int32_t members[] = { 0x010, 0x011, -1 };
    manager->setCategoryMembers (3, members);

    // With replies held, only the first store can go out: the next waits for its acknowledgement.
    synth.holdReplies (true);
    click (manager->getExitButton());
    EXPECT_EQ (sentSlots(), std::vector<int> { 3 }) << "7 waits for the acknowledgement of 3";
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();

    EXPECT_EQ (sentSlots(), (std::vector<int> { 3, 7 }));
    EXPECT_EQ (synth.categories[3].members, (std::vector<int> { 0x010, 0x011 }));
    EXPECT_EQ (Codes (synth.categories[7].members.begin(), synth.categories[7].members.end()),
               manager->getCategoryMembers (7));
    EXPECT_EQ (synth.categories[7].members.size(), 7u);
    // One OK report covers the whole chain of stores, not one per slot.
    EXPECT_EQ (countReports ("Dump CATEGORY OK."), 1);
}

TEST_F (CategoryTransfers, ARenameAloneIsSentOnClosing)
{
    open();
    select (5);
    type ("Soft Pads");
    click (manager->getExitButton());
    EXPECT_EQ (sentSlots(), std::vector<int> { 5 });
    EXPECT_EQ (synth.categories[5].name, "Soft Pads");
    EXPECT_EQ (selectorCategories()[5], "Soft Pads");
}

TEST_F (CategoryTransfers, ASecondSendWhileOneRunsJoinsItAndEveryCategoryEndsOnTheDevice)
{
    // "Save+Write", then "Exit" before the device has answered the first store.
    struct Case
    {
        const char* name;
        bool refuseSlotFiveOnce;
    };
    for (const auto& c : { Case { "Kept", false }, Case { "Refused once", true } })
    {
        SCOPED_TRACE (c.name);
        synth.clearReceived();
        editor->getMonitor().clearEvents();
        open();
        select (5);
        type (c.name);
        if (c.refuseSlotFiveOnce)
            synth.injectFault (Request::categoryStore, 5, VirtualSynth::Fault::refused);

        synth.holdReplies (true);
        click (manager->getSaveWriteButton());
        click (manager->getExitButton());
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        runTransferToItsEnd();

        ASSERT_FALSE (access->categorySendActive());
        const auto sent = sentSlots();
        // Each slot 0 to 15 must appear at least once; repeats from the refusal or the join are
        // allowed.
        for (int i = 0; i < 16; ++i)
            EXPECT_NE (std::find (sent.begin(), sent.end(), i), sent.end()) << "category " << i << " was not sent";
        EXPECT_EQ (onDevice(), held());
        EXPECT_EQ (synth.categories[5].name, c.name);
        const auto rows = reports();
        EXPECT_EQ (countReports ("Dump CATEGORY OK."), 1);
        EXPECT_EQ (rows[rows.size() - 1], "Dump CATEGORY OK.") << "nothing is sent or refused after success";
    }
}

TEST_F (CategoryTransfers, DeletingKeepsTheDevicesListInStep)
{
    const auto before = held();
    open();
    select (2);
    // Deleting category 2 shifts every later category down one slot. Slots 2 to 14 are rewritten
    // and slot 15, now past the list's end, goes out unnamed.
    click (manager->getDeleteButton());
    click (manager->getExitButton());

    EXPECT_EQ (sentSlots(), (std::vector<int> { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));
    ASSERT_FALSE (synth.received.empty());
    EXPECT_EQ (synth.received.back().bytes.size(), 14u) << "the first free slot goes out unnamed";

    // The device's next load yields the fifteen that are left.
    click (manager->getLoadButton());
    auto expected = before;
    // The expected lists are the old ones with index 2 removed, matching the shift.
    expected.names.remove (2);
    expected.members.erase (expected.members.begin() + 2);
    EXPECT_EQ (manager->getNumCategories(), 15);
    EXPECT_TRUE (held() == expected);
    EXPECT_TRUE (onDevice() == expected);
}

TEST_F (CategoryTransfers, LoadTakesExactlyTheDevicesCategoriesAndKeepsTheShownOne)
{
    // Emptying slots 5 to 31 leaves five named categories, since the device's list ends at the
    // first unnamed slot.
    for (int i = 5; i < 32; ++i)
        synth.categories[(size_t) i] = {};
    // A name the manager did not hold, so the combo's text proves the shown category was refreshed
    // from the load.
    synth.categories[2].name = "Brass";
    open();
    select (2);

    click (manager->getLoadButton());
    EXPECT_EQ (manager->getNumCategories(), 5);
    EXPECT_TRUE (held() == onDevice());
    EXPECT_EQ (manager->getSelectedCategory(), 2);
    EXPECT_EQ (manager->getCategoryCombo().getText(), "Brass");
    EXPECT_EQ (manager->getMemberData().items, manager->getCategoryMembers (2));
    EXPECT_EQ (selectorCategories().size(), 5);
    EXPECT_EQ (countReports ("Load CATEGORY OK!"), 1);
}

TEST_F (CategoryTransfers, ALoadThatFailsForGoodGivesBackTheCategoriesHeldBefore)
{
    // Silent from the start, or after three categories have arrived.
    for (const int firstSilent : { 0, 3 })
    {
        SCOPED_TRACE (firstSilent);
        // Refilled because the previous iteration's Save+Write rewrote the device.
        synth.fillWithTestContent (16);
        open();
        select (6);
        type ("Mine");
        // Taken after the rename, so "before" includes the user's unsent edit.
        const auto before = held();

        synth.staySilentOn (Request::category, firstSilent, 6);
        editor->getMonitor().clearEvents();
        click (manager->getLoadButton());
        // Each firing of the category timer is one timeout; six failed tries end the load for
        // good, and each one is reported.
        for (int i = 0; i < 6; ++i)
            fire (TIMER_CATEGORY);

        EXPECT_FALSE (access->categoryPending());
        EXPECT_EQ (countReports ("Load CATEGORY fail!"), 6);
        EXPECT_TRUE (held() == before);
        EXPECT_EQ (manager->getSelectedCategory(), 6);
        EXPECT_EQ (manager->getCategoryCombo().getText(), "Mine");
        EXPECT_EQ (selectorCategories(), before.names);

        // "Save+Write" now writes those back, not an empty list.
        synth.clearReceived();
        click (manager->getSaveWriteButton());
        EXPECT_EQ (sentSlots().size(), 16u);
        // The restored categories, rename included, are what goes out to the device.
        EXPECT_TRUE (onDevice() == before);

        click (manager->getExitButton());
        synth.clearReceived();
    }
}

TEST_F (CategoryTransfers, ClosingWhileALoadRunsSendsNothing)
{
    open();
    select (3);
    type ("Edited");
    // The load stays pending, so Exit finds a load running and must not write anything.
    synth.staySilentOn (Request::category, 2, 6);
    click (manager->getLoadButton());
    ASSERT_TRUE (access->categoryPending());

    click (manager->getExitButton());
    EXPECT_TRUE (sentSlots().empty());

    for (int i = 0; i < 6; ++i)
        fire (TIMER_CATEGORY);
    // After the load fails, the edited list is still held, with its rename, and it has still not
    // been sent.
    EXPECT_EQ (manager->getNumCategories(), 16);
    EXPECT_EQ (manager->getCategoryName (3), "Edited");
    EXPECT_TRUE (sentSlots().empty());
}

TEST_F (CategoryTransfers, ACategoryStepOfTheWholeLoadThatFailsGivesThemBackToo)
{
    const auto before = held();
    synth.staySilent (Request::category);
    fire (TIMER_CONNECT_POLL);
    fire (TIMER_LOAD_ALL_START);
    ASSERT_TRUE (access->categoryPending());
    // A load-all empties the manager's list while its category step runs; failure must bring back
    // the earlier list.
    EXPECT_EQ (manager->getNumCategories(), 0);

    for (int i = 0; i < 6; ++i)
        fire (TIMER_CATEGORY);
    EXPECT_EQ (countReports ("Load all fail!"), 1);
    EXPECT_TRUE (held() == before);
    EXPECT_EQ (selectorCategories(), before.names);
}

TEST_F (CategoryTransfers, SaveAndWriteWithNoCategorySendsSlotZeroUnnamed)
{
    open();
    // Deleting until none remain tests the empty-list case of Save+Write.
    while (manager->getNumCategories() > 0)
        click (manager->getDeleteButton());
    synth.clearReceived();

    click (manager->getSaveWriteButton());
    ASSERT_EQ (sentSlots(), std::vector<int> { 0 });
    // The whole message for an unnamed slot 0 is compared byte for byte.
    const std::vector<uint8_t> unnamed { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x15, 0x00, 0x00, 0x00, 0x17, 0xF7 };
    EXPECT_EQ (synth.received.back().bytes, unnamed);
    EXPECT_TRUE (synth.categories[0].name.empty());
    EXPECT_EQ (countReports ("Dump CATEGORY OK."), 1);
}
} // namespace

namespace
{
TEST_F (CategoryTransfers, AChangeTheDeviceDidNotTakeIsSentAgainOnTheNextExit)
{
    struct Case
    {
        const char* name;
        // Each hindrance makes the first Exit's store fail in its own way, with its own report.
        std::function<void()> hinder; // before the first Exit
        const char* failure;
    };
    const Case cases[] = {
        { "Refused", [this] { synth.refuseCategories (4); }, "Dump CATEGORY fail." },
        { "Beside a load", [this] {
              synth.staySilentOn (Request::patch, 3, 1);
              // A patch load from the device that stays pending, so the category send finds a load
              // running.
              handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 1, 0); // the selector's bank
              ASSERT_TRUE (access->patchRequestPending());
          },
          "Dump CATEGORY fail. A load is running." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        select (5);
        type (c.name);
        c.hinder();
        click (manager->getExitButton());
        EXPECT_GE (countReports (c.failure), 1);
        runTransferToItsEnd();
        runLoadToItsEnd();
        // With the faults gone, the next Exit can succeed; the assertion after it checks the first
        // one failed.
        synth.clearFaults();
        ASSERT_NE (synth.categories[5].name, c.name);

        // Opened again and left with no edit: what the device lacks goes out.
        synth.clearReceived();
        open();
        click (manager->getExitButton());
        runTransferToItsEnd();
        // Only the slot the device lacks goes out, though nothing was edited this time.
        EXPECT_EQ (sentSlots(), std::vector<int> { 5 });
        EXPECT_EQ (synth.categories[5].name, c.name);

        // Taken: the next Exit has nothing to send.
        synth.clearReceived();
        open();
        click (manager->getExitButton());
        EXPECT_TRUE (sentSlots().empty());
    }
}
} // namespace
