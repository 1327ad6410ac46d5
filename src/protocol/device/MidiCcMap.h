#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

/** The synthesizer's 16 assignable controller slots. Each slot's list
    offers 118 items, controllers 1 to 119 without 6 (which the device keeps
    for itself): item ids 1..5 are controllers 1..5, ids 6..118 controllers
    7..119. The "GLOBAL" page keeps item ids; the device and the settings
    file carry controller numbers. */
namespace ccmap
{
constexpr int kSlots = 16;
constexpr int kItems = 118;
constexpr int kHighestController = 119;

// clang-format off
/** Indexed by item id - 1. */
constexpr std::array<uint8_t, kItems> ccItemToController = [] {
    std::array<uint8_t, kItems> table {};
    for (int id = 1; id <= kItems; ++id)
        table[(size_t) (id - 1)] = (uint8_t) (id <= 5 ? id : id + 1);
    return table;
}();

/** Indexed by controller 0..119; 0 and 6, which no item offers, give item 1. */
constexpr std::array<uint8_t, kHighestController + 1> ccControllerToItem = [] {
    std::array<uint8_t, kHighestController + 1> table {};
    for (int controller = 0; controller <= kHighestController; ++controller)
        table[(size_t) controller] = (uint8_t) (controller == 0 || controller == 6 ? 1
                                                : controller < 6                 ? controller
                                                                                 : controller - 1);
    return table;
}();

/** The item id of each slot at start and after a reset: CC45..48, CC66..69,
    CC80..82, CC92, CC94..97. */
constexpr std::array<uint8_t, kSlots> ccMapDefaults { 44, 45, 46, 47, 65, 66, 67, 68,
                                                      79, 80, 81, 91, 93, 94, 95, 96 };
// clang-format on

/** The controller of item id 1..118; nothing for any other id. */
std::optional<int> controllerOfItem (int itemId) noexcept;
/** The item id that shows controller 0..119; nothing above 119 or below 0. */
std::optional<int> itemOfController (int controller) noexcept;
/** An item's text, "CC" and its controller ("CC7" for id 6); empty for an
    id outside 1..118. */
juce::String itemText (int itemId);
} // namespace ccmap
