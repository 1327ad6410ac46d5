#include "widgets/CustomComboBox.h"

#include "lookandfeel/userLookAnddFeel_V4Custom.h"
#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tolvek::test;

namespace
{
void fillFive (juce::ComboBox& box)
{
    for (int i = 0; i < 5; ++i)
        box.addItem ("item " + juce::String (i + 1), 11 + i);
}

using WheelCase = tolvek::test::WheelCase<int>; // item indexes, -1: nothing selected

class CustomComboBoxWheel : public testing::TestWithParam<WheelCase>
{
};

TEST_P (CustomComboBoxWheel, MovesOneItemPerEvent)
{
    const auto& c = GetParam();
    CustomComboBox box ("list");
    fillFive (box);
    box.setSelectedItemIndex (c.start, juce::dontSendNotification);

    ChangeCounter counter;
    box.addListener (&counter);
    box.mouseWheelMove (mouseEventOn (box, 777), c.details());

    EXPECT_EQ (box.getSelectedItemIndex(), c.expected);
    EXPECT_EQ (counter.changes, c.expected != c.start ? 1 : 0)
        << "listeners hear of a change before the handler returns, and of nothing else";
    box.removeListener (&counter);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, CustomComboBoxWheel,
    testing::Values (WheelCase { "UpSelectsThePreviousItem", 2, 0.0f, 3.0f, false, 1 },
                     WheelCase { "DownSelectsTheNextItem", 2, 0.0f, -0.01f, false, 3 },
                     WheelCase { "ZeroDeltaCountsAsUp", 2, 0.0f, 0.0f, false, 1 },
                     WheelCase { "ReversedWheel", 2, 0.0f, 1.0f, true, 3 },
                     WheelCase { "DominantHorizontal", 2, 1.0f, 0.5f, false, 3 },
                     WheelCase { "UpOnTheFirstItemStays", 0, 0.0f, 1.0f, false, 0 },
                     WheelCase { "DownOnTheLastItemStays", 4, 0.0f, -1.0f, false, 4 },
                     WheelCase { "DownWithNothingSelectedSelectsTheFirst", -1, 0.0f, -1.0f, false, 0 },
                     WheelCase { "UpWithNothingSelectedLeavesNothing", -1, 0.0f, 1.0f, false, -1 }),
    CaseName());

TEST (CustomComboBox, WheelEventWithTheSameTimeStampActsOnce)
{
    CustomComboBox box ("list");
    fillFive (box);
    box.setSelectedItemIndex (0, juce::dontSendNotification);

    box.mouseWheelMove (mouseEventOn (box, 42), wheelDetails (0.0f, -1.0f));
    box.mouseWheelMove (mouseEventOn (box, 42), wheelDetails (0.0f, -1.0f));
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    box.mouseWheelMove (mouseEventOn (box, 43), wheelDetails (0.0f, -1.0f));
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
}

TEST (CustomComboBox, WheelOverADisabledBoxOrPageReachesTheNearestEnabledAncestor)
{
    RecordingParent window;
    RecordingParent page;
    CustomComboBox box ("list");
    window.addAndMakeVisible (page);
    page.addAndMakeVisible (box);
    page.setBounds (10, 10, 200, 200);
    box.setBounds (5, 5, 80, 20);
    fillFive (box);
    box.setSelectedItemIndex (2, juce::dontSendNotification);

    box.setEnabled (false);
    box.mouseWheelMove (mouseEventOn (box, 1), wheelDetails (0.0f, 1.0f));
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_EQ (page.wheelEvents, (std::vector<juce::Component*> { &page })) << "the enabled page takes it";
    EXPECT_TRUE (window.wheelEvents.empty());

    box.setEnabled (true);
    page.setEnabled (false);
    box.mouseWheelMove (mouseEventOn (box, 2), wheelDetails (0.0f, 1.0f));
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    ASSERT_EQ (window.wheelEvents.size(), 1u);
    EXPECT_EQ (window.wheelEvents[0], &window);
}

TEST (CustomComboBox, DoubleClickIsHandedToTheParentUnchanged)
{
    RecordingParent page;
    CustomComboBox box ("list");
    page.addAndMakeVisible (box);
    box.mouseDoubleClick (mouseEventOn (box, 1, { 7.0f, 8.0f }));

    ASSERT_EQ (page.doubleClicks.size(), 1u);
    EXPECT_EQ (page.doubleClicks[0], &box);
    EXPECT_EQ (page.lastDoubleClickPosition, juce::Point<float> (7.0f, 8.0f));

    CustomComboBox orphan ("alone");
    orphan.mouseDoubleClick (mouseEventOn (orphan, 1)); // nothing to hand it to
}

class CustomComboBoxPopup : public testing::Test
{
protected:
    CustomComboBoxPopup()
    {
        box.setLookAndFeel (&lookAndFeel);
        box.setBounds (0, 0, 120, 24);
        fillFive (box);
        box.setSelectedId (13, juce::dontSendNotification);
        box.addListener (&counter);
    }

    // As in the editor, the box sits in a window on the screen that holds the
    // keyboard focus. An open menu closes itself on the first tick of its
    // 20 Hz timer when no window of the process has the focus (JUCE takes the
    // user to have gone to another application): a process whose earlier tests
    // focused no window would see the menu gone after 50 ms or so, and a test
    // that pumped messages longer than that on a busy machine would fail. The
    // focus stays with the process until the test ends; when the window's
    // focus event comes after the menu opened, JUCE passes the focus on to the
    // menu's own window, which keeps it open all the same.
    void SetUp() override
    {
        window.setBounds (0, 0, 120, 24);
        window.addAndMakeVisible (box);
        window.addToDesktop (0);
        window.setVisible (true);

        // Without a window manager the X server gives the focus at once; with
        // one, it arrives as an event.
        ASSERT_TRUE (pumpUntilWithin ([this]
        {
            if (! box.hasKeyboardFocus (false))
                box.grabKeyboardFocus();
            return box.hasKeyboardFocus (false) && juce::Process::isForegroundProcess();
        }, 5000)) << "the box's window did not get the keyboard focus";
    }

    ~CustomComboBoxPopup() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        drainMessages();
        box.removeListener (&counter);
        box.setLookAndFeel (nullptr);
    }

    static juce::Component* openMenu()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        pumpUntil ([modal] { return modal->getModalComponent (0) != nullptr; });
        return modal->getModalComponent (0);
    }

    juce::userLookAnddFeel_V4Custom lookAndFeel;
    juce::Component window { "combo box window" };
    CustomComboBox box { "list" };
    ChangeCounter counter;
};

TEST_F (CustomComboBoxPopup, TicksTheSelectedItemAndSetsTheMenuColoursOnTheLookAndFeel)
{
    box.showPopup();

    std::vector<int> ticked;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), true); it.next();)
        if (it.getItem().isTicked)
            ticked.push_back (it.getItem().itemID);
    EXPECT_EQ (ticked, std::vector<int> { 13 });

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xffefefef));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), juce::Colour (0xff303030));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffefefef));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xff303030));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xffef7a00));
}

TEST_F (CustomComboBoxPopup, ChoosingAnItemSelectsItWithAnAsynchronousNotification)
{
    // A click marks the popup active and opens it on the next message.
    box.mouseDown (mouseEventOn (box, 1, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (box.isPopupActive());

    // The keys go straight to the menu.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey)); // from no highlight: the last item
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (counter.changes, 0);

    drainMessages();
    EXPECT_EQ (box.getSelectedId(), 15);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_FALSE (box.isPopupActive()) << "closing clears the active mark";
}

TEST_F (CustomComboBoxPopup, DismissingTheMenuChangesNothing)
{
    box.mouseDown (mouseEventOn (box, 1, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (box.isPopupActive()) << "the click marks the popup active";
    ASSERT_NE (openMenu(), nullptr);

    juce::PopupMenu::dismissAllActiveMenus();
    drainMessages();
    EXPECT_EQ (box.getSelectedId(), 13);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_FALSE (box.isPopupActive());
}

TEST_F (CustomComboBoxPopup, UsesTheOwnersRowHeightWhenSet)
{
    box.hasPopupItemHeight = true;
    box.popupItemHeight = 22;
    box.showPopup();
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);

    // Five rows of 22 pixels, not of the box's 24.
    EXPECT_LT (menu->getHeight(), 5 * 24);
    EXPECT_GE (menu->getHeight(), 5 * 22);
    EXPECT_GE (menu->getWidth(), box.getWidth()) << "at least as wide as the box";
}
TEST (CustomComboBoxEmpty, ClickOnAnEmptyListDoesNotLeaveThePopupMarkedActive)
{
    // Counts the pop-ups the box asks for, whatever the window system then does with them.
    struct CountingBox : CustomComboBox
    {
        using CustomComboBox::CustomComboBox;
        void showPopup() override
        {
            ++popups;
            CustomComboBox::showPopup();
        }
        int popups = 0;
    };

    CountingBox box ("Device Out:");
    box.setBounds (0, 0, 120, 24);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    box.mouseDown (mouseEventOn (box, 1, { 5.0f, 5.0f }, left));
    drainMessages();
    EXPECT_EQ (box.popups, 1);
    EXPECT_FALSE (box.isPopupActive());

    // Once it has items, the next click opens the menu again.
    fillFive (box);
    box.mouseDown (mouseEventOn (box, 2, { 5.0f, 5.0f }, left));
    drainMessages();
    EXPECT_EQ (box.popups, 2);

    juce::PopupMenu::dismissAllActiveMenus();
    drainMessages();
    EXPECT_FALSE (box.isPopupActive());
}
} // namespace
