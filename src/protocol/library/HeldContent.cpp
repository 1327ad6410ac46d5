/*
 * Answers whether the editor holds a given piece of content. Whole settings blocks are kept as
 * bits in one bitset, and single global values and single key records are kept in their own
 * bitsets. Holding the whole block overrides those per-value bits. holds (OutgoingContent)
 * dispatches on the kind of a message onto these checks and onto the patch slots. notLoadedReason
 * turns the blocks that are not held into the text of a refusal row.
 */
#include "library/HeldContent.h"

#include "library/OutgoingContent.h"

HeldContent::Block HeldContent::touchCurve (int curve) noexcept
{
    // This relies on the five curve blocks being consecutive in the enum. For example, touchCurve
    // (2) gives touchCurve3, and touchCurve (7) falls back to touchCurve1.
    return (Block) ((int) Block::touchCurve1 + (juce::isPositiveAndBelow (curve, numTouchCurves) ? curve : 0));
}

juce::String HeldContent::blockName (Block block)
{
    switch (block)
    {
        case Block::macro: return "MACRO";
        case Block::global: return "Global";
        case Block::midiCc: return "MIDI CC";
        case Block::hardware: return "Hardware";
        case Block::touchCurve1:
        case Block::touchCurve2:
        case Block::touchCurve3:
        case Block::touchCurve4:
        case Block::touchCurve5: break;
    }
    // Only the curve blocks reach this line. For example, touchCurve3 gives 3 - 0 + 1 = 3, so the
    // text is "Touch curve 3".
    return "Touch curve " + juce::String ((int) block - (int) Block::touchCurve1 + 1);
}

juce::String HeldContent::notLoadedReason (std::initializer_list<Block> needed) const
{
    juce::StringArray names;
    juce::StringArray curves;
    for (const auto block : needed)
    {
        // Blocks that are held add nothing, and addIfNotAlreadyThere collapses a block listed
        // twice.
        if (holds (block))
            continue;
        // This relies on the curves being the last members of the enum.
        if (block >= Block::touchCurve1)
            curves.addIfNotAlreadyThere (juce::String ((int) block - (int) Block::touchCurve1 + 1));
        else
            names.addIfNotAlreadyThere (blockName (block));
    }
    // Several curves are named once, as the page numbers them.
    if (curves.size() == 1)
        names.add ("Touch curve " + curves[0]);
    else if (curves.size() > 1)
        names.add ("Touch curves " + curves.joinIntoString (", "));
    // Curves always come after the other names, whatever their order in needed. For example, with
    // nothing held, {touchCurve5, hardware, touchCurve2} gives " Not loaded: Hardware, Touch
    // curves 5, 2.".
    return names.isEmpty() ? juce::String() : " Not loaded: " + names.joinIntoString (", ") + ".";
}

void HeldContent::takeGlobalValue (int index) noexcept
{
    // An index out of range is ignored silently.
    if (juce::isPositiveAndBelow (index, numGlobalValues))
        globalValues.set ((size_t) index);
}

bool HeldContent::holdsGlobalValue (int index) const noexcept
{
    // When the whole global block is held, every index in 0..24 answers true.
    return juce::isPositiveAndBelow (index, numGlobalValues) && (holds (Block::global) || globalValues.test ((size_t) index));
}

void HeldContent::takeKeyRecord (int key) noexcept
{
    if (juce::isPositiveAndBelow (key, numKeyRecords))
        keyRecords.set ((size_t) key);
}

bool HeldContent::holdsKeyRecord (int key) const noexcept
{
    return juce::isPositiveAndBelow (key, numKeyRecords) && (holds (Block::hardware) || keyRecords.test ((size_t) key));
}

bool HeldContent::holds (const OutgoingContent& content) const noexcept
{
    using Kind = OutgoingContent::Kind;
    switch (content.kind)
    {
        // Returning true for none means a message that carries nothing is never refused.
        case Kind::none: return true;
        case Kind::patchSlot: return patchSlots.holds (content.bank, content.number);
        case Kind::initPatch: return false;
        case Kind::category: return categories;
        case Kind::block: return holds (content.block);
        case Kind::keyRecord: return holdsKeyRecord (content.index);
        case Kind::globalValue: return holdsGlobalValue (content.index);
        case Kind::unholdable: return false;
    }
    return false;
}
