#pragma once

#include <juce_core/juce_core.h>

#include <bitset>
#include <vector>

/** Which of the editor's 512 slots (bank * 128 + number) hold a patch: one
    loaded from the device, taken from a patch file or the built-in bank, or
    saved into the slot by the user. The store's other slots hold nothing
    anybody made; they are never shown, sent nor written as patches. */
class HeldPatchSlots
{
public:
    static constexpr int numSlots = 512;

    bool holds (int bank, int number) const noexcept;
    void take (int bank, int number) noexcept;
    void takeAll() noexcept { held.set(); }

    /** The slots of the range that hold nothing, in order: `count` slots
        from bank * 128 + number, cut at the last slot. */
    std::vector<int> missing (int bank, int number, int count) const;

    /** "A-019 to A-128, B-005": runs of slots, at most four, then "and N
        more"; empty for none. */
    static juce::String describe (const std::vector<int>& slots);

    /** The name the lists show for a slot that holds nothing. */
    static juce::String notLoadedName() { return "not loaded"; }

private:
    std::bitset<numSlots> held;
};
