#pragma once

#include "library/HeldPatchSlots.h"

#include <juce_core/juce_core.h>

#include <bitset>
#include <initializer_list>

struct OutgoingContent;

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
    static constexpr int numGlobalValues = 25;
    static constexpr int numKeyRecords = 25;

    /** Touch curve 0..4 as a block; out of range, the first. */
    static Block touchCurve (int curve) noexcept;
    static juce::String blockName (Block block);

    HeldPatchSlots& patches() noexcept { return patchSlots; }
    const HeldPatchSlots& patches() const noexcept { return patchSlots; }

    bool holds (Block block) const noexcept { return blocks.test ((size_t) block); }
    void take (Block block) noexcept { blocks.set ((size_t) block); }

    bool holdsCategories() const noexcept { return categories; }
    void takeCategories() noexcept { categories = true; }

    /** One value of the global block (0..24) held alone, as a file that
        brings the block only in part leaves it: a change packing it with
        its neighbours may go out, the block's dump may not. The whole
        block holds every value. */
    void takeGlobalValue (int index) noexcept;
    bool holdsGlobalValue (int index) const noexcept;
    /** One key record of the hardware block (key 0..24) held alone: the
        user's own (a file's record, a key reset to its default). */
    void takeKeyRecord (int key) noexcept;
    bool holdsKeyRecord (int key) const noexcept;

    /** Whether a message carrying this may go out: every part of it held.
        The init patch is the pages' to answer (it stores what they show),
        so it is never held here. Nothing carried is always held. */
    bool holds (const OutgoingContent& content) const noexcept;

    /** What a refusal row adds for those of `needed` not held, as
        " Not loaded: Hardware, Touch curves 2, 5."; empty when all are. */
    juce::String notLoadedReason (std::initializer_list<Block> needed) const;

    /** The reason a category send gives when the categories were never loaded. */
    static juce::String categoriesNotLoadedReason() { return " Not loaded."; }

private:
    HeldPatchSlots patchSlots;
    std::bitset<numBlocks> blocks;
    std::bitset<numGlobalValues> globalValues;
    std::bitset<numKeyRecords> keyRecords;
    bool categories = false;
};
