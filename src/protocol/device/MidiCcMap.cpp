/*
 * Converts between list item ids and controller numbers by bounds-checked lookups into the
 * header's constexpr tables, and builds an item's display text from its controller.
 */
#include "device/MidiCcMap.h"

namespace ccmap
{
std::optional<int> controllerOfItem (int itemId) noexcept
{
    if (itemId < 1 || itemId > kItems)
        return std::nullopt;
    // Item 6 reads index 5 and gives controller 7.
    return ccItemToController[(size_t) (itemId - 1)];
}

std::optional<int> itemOfController (int controller) noexcept
{
    if (controller < 0 || controller > kHighestController)
        return std::nullopt;
    return ccControllerToItem[(size_t) controller];
}

juce::String itemText (int itemId)
{
    const auto controller = controllerOfItem (itemId);
    return controller ? "CC" + juce::String (*controller) : juce::String();
}
} // namespace ccmap
