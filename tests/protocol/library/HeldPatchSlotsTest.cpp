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
    EXPECT_FALSE (held.holds (0, 0));
    held.take (0, 1);
    held.take (3, 127);
    held.take (4, 0);   // no slot: ignored
    held.take (-1, 5);  // nor this
    EXPECT_TRUE (held.holds (0, 1));
    EXPECT_TRUE (held.holds (3, 127));
    EXPECT_FALSE (held.holds (4, 0));
    EXPECT_EQ (held.missing (0, 0, 3), (std::vector<int> { 0, 2 }));
    EXPECT_EQ (held.missing (3, 126, 10), (std::vector<int> { 510 })) << "cut at the last slot";
    EXPECT_TRUE (held.missing (5, 0, 3).empty());

    held.takeAll();
    EXPECT_TRUE (held.missing (0, 0, HeldPatchSlots::numSlots).empty());
}
