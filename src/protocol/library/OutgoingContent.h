#pragma once

#include "library/HeldContent.h"

#include <cstdint>

/** What of the synthesizer's content a message the editor sends carries,
    read from the message's own bytes: the slot a patch store names inside
    its record, the init patch, a category, a settings block's dump (the
    hardware block's by its commit, which ends a whole send of it), a key
    record of the hardware block, or a global value packed with others
    (index 20, the clock's running state beside the receive-clock switch;
    index 24, every audio routing switch). Anything else (a request, a
    single value, a name, the key stream, the factory reset, a message not
    in the synthesizer's frame) carries none.

    Messages are read in the editor's form (a curve's number at 10).
    Plain and cheap: it reads at most the first eleven bytes and allocates
    nothing, so every message sent can be asked. */
struct OutgoingContent
{
    enum class Kind : uint8_t
    {
        none,
        patchSlot,   // bank, number
        initPatch,
        category,    // index
        block,       // block: a whole dump
        keyRecord,   // index: key 0..24 of the hardware block
        globalValue, // index: 20 or 24 of the global block
        unholdable   // content the editor never holds: a curve beyond the fifth, a patch in the device's own dump form
    };

    Kind kind = Kind::none;
    HeldContent::Block block = HeldContent::Block::macro;
    int bank = 0, number = 0, index = 0;

    bool carriesContent() const noexcept { return kind != Kind::none; }

    static OutgoingContent of (const uint8_t* bytes, int length) noexcept;

    /** "A-019", "init patch", "category 5", "Touch curve 3", "key 4",
        "global value 20", "" for none: for test tables and traces. */
    juce::String describe() const;
};
