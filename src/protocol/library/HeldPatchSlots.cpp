#include "library/HeldPatchSlots.h"

namespace
{
bool isSlot (int bank, int number) noexcept
{
    return juce::isPositiveAndBelow (bank, 4) && juce::isPositiveAndBelow (number, 128);
}

juce::String slotText (int slot)
{
    // For example, slot 18 gives "A-019", and slot 132 gives "B-005".
    return juce::String::charToString ((juce::juce_wchar) ('A' + slot / 128)) + "-"
           + juce::String (slot % 128 + 1).paddedLeft ('0', 3);
}
} // namespace

bool HeldPatchSlots::holds (int bank, int number) const noexcept
{
    return isSlot (bank, number) && held.test ((size_t) (bank * 128 + number));
}

void HeldPatchSlots::take (int bank, int number) noexcept
{
    if (isSlot (bank, number))
    {
        held.set ((size_t) (bank * 128 + number));
        standIns.reset ((size_t) (bank * 128 + number));
    }
}

void HeldPatchSlots::take (int bank, int number, int count) noexcept
{
    if (! isSlot (bank, number))
        return;
    const int first = bank * 128 + number;
    // A negative count takes nothing, and the range is cut at slot 511. For example, bank 3,
    // number 120, count 20 takes slots 504 to 511.
    for (int slot = first; slot < juce::jmin (numSlots, first + juce::jmax (0, count)); ++slot)
    {
        held.set ((size_t) slot);
        standIns.reset ((size_t) slot);
    }
}

bool HeldPatchSlots::holdsStandIn (int bank, int number) const noexcept
{
    return isSlot (bank, number) && standIns.test ((size_t) (bank * 128 + number));
}

int HeldPatchSlots::dropStandIns() noexcept
{
    const auto dropped = (int) standIns.count();
    held &= ~standIns;
    standIns.reset();
    return dropped;
}

juce::String HeldPatchSlots::describe (const std::vector<int>& slots)
{
    constexpr int runsNamed = 4;
    juce::StringArray runs;
    int unnamed = 0;
    for (size_t k = 0; k < slots.size();)
    {
        size_t end = k;
        // Only steps of exactly +1 extend a run, so unsorted input simply yields more runs.
        while (end + 1 < slots.size() && slots[end + 1] == slots[end] + 1)
            ++end;
        // For example, slots 18 to 127 and 132 give "A-019 to A-128, B-005". From the fifth run
        // on, slots are counted one by one rather than runs.
        if (runs.size() < runsNamed)
            runs.add (end == k ? slotText (slots[k]) : slotText (slots[k]) + " to " + slotText (slots[end]));
        else
            unnamed += (int) (end - k + 1);
        k = end + 1;
    }
    auto text = runs.joinIntoString (", ");
    if (unnamed > 0)
        text << " and " << unnamed << " more";
    return text;
}
