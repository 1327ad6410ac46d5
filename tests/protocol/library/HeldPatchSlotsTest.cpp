#include "library/HeldPatchSlots.h"

#include <gtest/gtest.h>

TEST (HeldPatchSlots, NamesTheSlotsHoldingNothingInRuns)
{
    struct Case
    {
        std::vector<int> slots;
        const char* text;
    };
    const Case cases[] = {
        { {}, "" },
        { { 18 }, "A-019" },
        { { 18, 19, 20 }, "A-019 to A-021" },
        { { 127, 128 }, "A-128 to B-001" },
        { { 0, 2, 4, 6, 8, 9, 10 }, "A-001, A-003, A-005, A-007 and 3 more" },
        { { 384, 511 }, "D-001, D-128" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HeldPatchSlots::describe (c.slots), c.text);
}

TEST (HeldPatchSlots, HoldsOnlyWhatWasTakenAndFindsTheRestOfARange)
{
    HeldPatchSlots held;
    const auto missing = [&held] (int bank, int number, int count) {
        return HeldPatchSlots::missing (bank, number, count, [&held] (int b, int n) { return held.holds (b, n); });
    };
    EXPECT_FALSE (held.holds (0, 0));
    held.take (0, 1);
    held.take (3, 127);
    held.take (4, 0);   // no slot: ignored
    held.take (-1, 5);  // nor this
    EXPECT_TRUE (held.holds (0, 1));
    EXPECT_TRUE (held.holds (3, 127));
    EXPECT_FALSE (held.holds (4, 0));
    EXPECT_EQ (missing (0, 0, 3), (std::vector<int> { 0, 2 }));
    EXPECT_EQ (missing (3, 126, 10), (std::vector<int> { 510 })) << "cut at the last slot";
    EXPECT_TRUE (missing (5, 0, 3).empty());

    // A range taken at once, cut at the last slot.
    held.take (1, 120, 20);
    EXPECT_EQ (missing (1, 119, 12), (std::vector<int> { 128 + 119 }));
    held.take (-1, 0, 3); // no slot: ignored
    EXPECT_FALSE (held.holds (0, 0));

    held.takeAll();
    EXPECT_TRUE (missing (0, 0, HeldPatchSlots::numSlots).empty());
}

TEST (HeldPatchSlots, TheBuiltInBankIsHeldOnlyUntilASynthesizerIsFound)
{
    HeldPatchSlots held;
    held.takeAllAsStandIns();
    EXPECT_TRUE (held.holds (2, 5));
    EXPECT_TRUE (held.holdsStandIn (2, 5));

    // What the user or the device put in a slot is no stand-in.
    held.take (0, 99);
    held.take (1, 0, 3);
    EXPECT_FALSE (held.holdsStandIn (0, 99));

    EXPECT_EQ (held.dropStandIns(), 512 - 4);
    EXPECT_TRUE (held.holds (0, 99));
    EXPECT_TRUE (held.holds (1, 2));
    EXPECT_FALSE (held.holds (1, 3));
    EXPECT_FALSE (held.holds (2, 5));
    EXPECT_FALSE (held.holdsStandIn (2, 5));
    EXPECT_EQ (held.dropStandIns(), 0) << "dropped once";

    // The bank shown again (a text bank, no synthesizer) stands in anew;
    // taking all from the device leaves no stand-in.
    held.takeAllAsStandIns();
    held.takeAll();
    EXPECT_EQ (held.dropStandIns(), 0);
    EXPECT_TRUE (held.holds (2, 5));
}
