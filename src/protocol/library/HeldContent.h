#pragma once

#include "library/HeldPatchSlots.h"

#include <juce_core/juce_core.h>

#include <bitset>
#include <initializer_list>

/** Whether the editor holds each part of the synthesizer's content that it
    can send or write in the device's place: the patch slots, the user
    categories and the settings blocks. Held means loaded from the device or
    put there by the user (a file, a save into the editor); what the pages
    start with, or what stands in for a device never found, is not held and
    so never goes to the device as its own. Values the user changes on a
    page go out as they happen, whatever is held. */
class HeldContent
{
public:
    /** The settings blocks a page saves whole. */
    enum class Block
    {
        macro,
        global,
        midiCc,
        hardware,
        touchCurve1,
        touchCurve2,
        touchCurve3,
        touchCurve4,
        touchCurve5
    };
    static constexpr int numBlocks = 9;
    static constexpr int numTouchCurves = 5;

    /** Touch curve 0..4 as a block; out of range, the first. */
    static Block touchCurve (int curve) noexcept;
    static juce::String blockName (Block block);

    HeldPatchSlots& patches() noexcept { return patchSlots; }
    const HeldPatchSlots& patches() const noexcept { return patchSlots; }

    bool holds (Block block) const noexcept { return blocks.test ((size_t) block); }
    void take (Block block) noexcept { blocks.set ((size_t) block); }

    bool holdsCategories() const noexcept { return categories; }
    void takeCategories() noexcept { categories = true; }

    /** What a refusal row adds for those of `needed` not held, as
        " Not loaded: Hardware, Touch curves 2, 5."; empty when all are. */
    juce::String notLoadedReason (std::initializer_list<Block> needed) const;

    /** The reason a category send gives when the categories were never loaded. */
    static juce::String categoriesNotLoadedReason() { return " Not loaded."; }

private:
    HeldPatchSlots patchSlots;
    std::bitset<numBlocks> blocks;
    bool categories = false;
};
