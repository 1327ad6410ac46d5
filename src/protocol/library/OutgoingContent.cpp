/*
 * Reads what content an outgoing System Exclusive message carries. of accepts only data commands
 * in the synthesizer's frame, then branches on the item byte at 7. Data dumps go on to
 * dumpContent, which branches on the dump type at 8. Every path that does not match returns a
 * default OutgoingContent, which means Kind::none. HeldContent::holds then judges the result.
 */
#include "library/OutgoingContent.h"

#include "device/GlobalBlock.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"

namespace
{
// Bank, number and block keep their defaults here.
OutgoingContent made (OutgoingContent::Kind kind, int index = 0)
{
    OutgoingContent content;
    content.kind = kind;
    content.index = index;
    return content;
}

OutgoingContent wholeBlock (HeldContent::Block block)
{
    OutgoingContent content;
    content.kind = OutgoingContent::Kind::block;
    content.block = block;
    return content;
}

OutgoingContent dumpContent (const uint8_t* bytes, int length) noexcept
{
    if (length < 10)
        return {};
    switch (bytes[8])
    {
        case sysex::DUMP_GLOBAL: return wholeBlock (HeldContent::Block::global);
        case sysex::DUMP_MACRO: return wholeBlock (HeldContent::Block::macro);
        case sysex::DUMP_HARDWARE: return wholeBlock (HeldContent::Block::hardware);
        case sysex::DUMP_MIDI_CC: return wholeBlock (HeldContent::Block::midiCc);
        // A curve in the editor's form carries its number at 10, a
        // category at 9.
        case sysex::DUMP_TOUCH_CURVE:
            // The curve number must be present and below 5. For example, bytes[10] = 2 gives
            // touchCurve3, while 6 gives unholdable, which HeldContent always refuses.
            return length > 10 && bytes[10] < HeldContent::numTouchCurves ? wholeBlock (HeldContent::touchCurve (bytes[10]))
                                                                         : made (OutgoingContent::Kind::unholdable);
        // The category index is not range-checked here, because HeldContent answers for every
        // category by one flag.
        case sysex::DUMP_CATEGORY: return made (OutgoingContent::Kind::category, bytes[9]);
        // The current patch as the device sends it: never the editor's to send.
        case sysex::DUMP_PATCH: return made (OutgoingContent::Kind::unholdable);
        // Any other dump type carries nothing.
        default: return {};
    }
}
} // namespace

OutgoingContent OutgoingContent::of (const uint8_t* bytes, int length) noexcept
{
    // A message outside the synthesizer's frame, shorter than ten bytes, or not a data command
    // carries nothing.
    if (sysex::frameOf (bytes, length) != sysex::Frame::synth || length < 10 || bytes[6] != sysex::CMD_DATA)
        return {};

    switch (bytes[7])
    {
        case sysex::ITEM_DATA_DUMP: return dumpContent (bytes, length);
        case sysex::ITEM_PATCH_STORE:
        {
            // The record names its own slot.
            if (bytes[8] == kInitPatchBank)
                return made (Kind::initPatch);
            // The slot is not range-checked here; HeldPatchSlots::holds answers false for a slot
            // outside the store.
            auto content = made (Kind::patchSlot);
            content.bank = bytes[8];
            content.number = bytes[9];
            return content;
        }
        case sysex::ITEM_GLOBAL_CHANGE:
            // Only these two packed values count; every other single global change carries
            // nothing.
            if (bytes[9] == globalblock::GB_CLOCK || bytes[9] == globalblock::GB_AUDIO_ROUTING)
                return made (Kind::globalValue, bytes[9]);
            return {};
        case sysex::ITEM_HARDWARE_CHANGE:
        {
            // A single value carries itself; the commit (00 7F) ends a whole
            // send of the block, which the device then keeps.
            const int hardwareIndex = bytes[8] * 128 + bytes[9];
            if (hardwareIndex >= sysex::kHardwareKeyFirst && hardwareIndex <= sysex::kHardwareKeyLast)
                return made (Kind::keyRecord, hardwareIndex - sysex::kHardwareKeyFirst);
            // The commit is index 0x7F, that is, bytes 00 7F. Any other hardware index carries
            // nothing.
            return hardwareIndex == 0x7F ? wholeBlock (HeldContent::Block::hardware) : OutgoingContent {};
        }
        default: return {};
    }
}

juce::String OutgoingContent::describe() const
{
    switch (kind)
    {
        case Kind::none: return {};
        // For example, bank 0, number 18 gives "A-019".
        case Kind::patchSlot: return HeldPatchSlots::describe ({ bank * 128 + number });
        case Kind::initPatch: return "init patch";
        case Kind::category: return "category " + juce::String (index);
        case Kind::block: return HeldContent::blockName (block);
        case Kind::keyRecord: return "key " + juce::String (index);
        case Kind::globalValue: return "global value " + juce::String (index);
        case Kind::unholdable: return "unholdable";
    }
    return {};
}
