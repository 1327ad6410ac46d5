#pragma once

#include <juce_core/juce_core.h>

#include <bitset>
#include <vector>

/** Which of the editor's 512 slots (bank * 128 + number) hold a patch: one
    loaded from the device, taken from a patch file, or saved into the slot
    by the user. The store's other slots hold nothing anybody made; they are
    never shown, sent nor written as patches.

    The built-in (or text) bank shown while no synthesizer is found stands
    in for a device the editor does not have: its slots count as held until
    a synthesizer is found, then as nothing until the device's patch (or
    the user's) takes their place. */
class HeldPatchSlots
{
public:
    static constexpr int numSlots = 512;

    bool holds (int bank, int number) const noexcept;
    void take (int bank, int number) noexcept;
    /** Takes `count` slots from bank * 128 + number, cut at the last slot. */
    void take (int bank, int number, int count) noexcept;
    void takeAll() noexcept { held.set(); standIns.reset(); }

    /** Every slot holds a patch of the bank the editor carries. */
    void takeAllAsStandIns() noexcept { held.set(); standIns.set(); }
    bool holdsStandIn (int bank, int number) const noexcept;
    /** A synthesizer was found: the stand-ins hold nothing of it any more.
        Returns how many slots held one. */
    int dropStandIns() noexcept;

    /** The slots of `count` from bank * 128 + number (cut at the last slot)
        for which holds (bank, number) says no, in order. */
    template <typename Holds>
    static std::vector<int> missing (int bank, int number, int count, Holds&& holds)
    {
        std::vector<int> slots;
        if (! juce::isPositiveAndBelow (bank, 4) || ! juce::isPositiveAndBelow (number, 128))
            return slots;
        const int first = bank * 128 + number;
        for (int slot = first; slot < juce::jmin (numSlots, first + juce::jmax (0, count)); ++slot)
            if (! holds (slot / 128, slot % 128))
                slots.push_back (slot);
        return slots;
    }

    /** "A-019 to A-128, B-005": runs of slots, at most four, then "and N
        more"; empty for none. */
    static juce::String describe (const std::vector<int>& slots);

    /** The reason a refusal row gives for the slots: " Not loaded: ." */
    static juce::String notLoadedReason (const std::vector<int>& slots) { return " Not loaded: " + describe (slots) + "."; }

    /** The name the lists show for a slot that holds nothing. */
    static juce::String notLoadedName() { return "not loaded"; }

private:
    std::bitset<numSlots> held;
    std::bitset<numSlots> standIns; // a subset of held

};
