/*
 * Tests that a new HeldContent holds no block, no categories and no patch slot. It also checks
 * that notLoadedReason lists each requested block not yet taken, in the order asked, with touch
 * curves shown one-based and gathered into a single entry.
 */
#include "library/HeldContent.h"

#include <gtest/gtest.h>

TEST (HeldContent, HoldsNothingUntilTakenAndNamesWhatASaveLacks)
{
    using Block = HeldContent::Block;
    HeldContent held;
    EXPECT_FALSE (held.holdsCategories());
    EXPECT_FALSE (held.holds (Block::macro));
    EXPECT_FALSE (held.patches().holds (0, 0));

    const auto expertSave = [&held] {
        return held.notLoadedReason ({ Block::hardware, HeldContent::touchCurve (0), HeldContent::touchCurve (1),
                                       HeldContent::touchCurve (2), HeldContent::touchCurve (3), HeldContent::touchCurve (4) });
    };
    EXPECT_EQ (held.notLoadedReason ({ Block::macro }), " Not loaded: MACRO.");
    EXPECT_EQ (held.notLoadedReason ({ Block::midiCc, Block::global }), " Not loaded: MIDI CC, Global.");
    EXPECT_EQ (expertSave(), " Not loaded: Hardware, Touch curves 1, 2, 3, 4, 5.");

    held.take (Block::hardware);
    held.take (HeldContent::touchCurve (0));
    held.take (HeldContent::touchCurve (2));
    held.take (HeldContent::touchCurve (3));
    // Curves 0, 2 and 3 taken leave indices 1 and 4, printed one-based as 2 and 5; the hardware
    // block, now taken, drops out of the list.
    EXPECT_EQ (expertSave(), " Not loaded: Touch curves 2, 5.");
    held.take (HeldContent::touchCurve (1));
    // With one curve left the entry switches to the singular "Touch curve".
    EXPECT_EQ (expertSave(), " Not loaded: Touch curve 5.");
    held.take (HeldContent::touchCurve (4));
    EXPECT_EQ (expertSave(), "");
    // An empty request lacks nothing, so the reason is empty rather than a bare prefix.
    EXPECT_EQ (held.notLoadedReason ({}), "");

    held.takeCategories();
    EXPECT_TRUE (held.holdsCategories());
}
