// The MIDI CC map's items and controllers.

#include "device/MidiCcMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Every controller from 0 to kHighestController must map to an item in 1..kItems and back to
// itself. Controllers 0 and 6 still get an item, but that item reads back as controller 1.
TEST (MidiCcMapTable, EveryControllerComesBackAsItselfButTheTwoNoItemOffers)
{
    for (int controller = 0; controller <= ccmap::kHighestController; ++controller)
    {
        const auto item = ccmap::itemOfController (controller);
        ASSERT_TRUE (item.has_value()) << controller;
        EXPECT_GE (*item, 1);
        EXPECT_LE (*item, ccmap::kItems);
        const int expected = controller == 0 || controller == 6 ? 1 : controller;
        EXPECT_EQ (ccmap::controllerOfItem (*item), expected) << controller;
    }

    // Items run 1..5, then skip controller 6.
    EXPECT_EQ (ccmap::itemText (5), "CC5");
    // From item 6 on, the item is one below its controller: item 6 is CC7, and item 118 is
    // controller 119.
    EXPECT_EQ (ccmap::itemText (6), "CC7");
    EXPECT_EQ (ccmap::controllerOfItem (6), 7);
    EXPECT_EQ (ccmap::itemText (118), "CC119");
    EXPECT_EQ (ccmap::controllerOfItem (118), 119);
}

// Controllers below 0 or from 120 up, and items below 1 or from 119 up, give no mapping. itemText
// gives an empty String for such items.
TEST (MidiCcMapTable, LookupsOutsideTheTablesAreNotTaken)
{
    for (int controller : { -1, 120, 127, 1000 })
        EXPECT_EQ (ccmap::itemOfController (controller), std::nullopt) << controller;
    for (int item : { -1, 0, 119, 256 })
    {
        EXPECT_EQ (ccmap::controllerOfItem (item), std::nullopt) << item;
        EXPECT_EQ (ccmap::itemText (item), juce::String()) << item;
    }
}

// ccMapDefaults holds items, not controllers; dereferencing each result assumes every default item
// maps to a controller.
TEST (MidiCcMapTable, DefaultsAreTheSixteenControllersOfTheFourPages)
{
    std::vector<int> controllers;
    for (auto item : ccmap::ccMapDefaults)
        controllers.push_back (*ccmap::controllerOfItem (item));
    EXPECT_EQ (controllers, (std::vector<int> { 45, 46, 47, 48, 66, 67, 68, 69, 80, 81, 82, 92, 94, 95, 96, 97 }));
}
} // namespace
