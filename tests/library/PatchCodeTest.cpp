/*
 * Checks the patchcode helpers on codes that pack a bank 0 to 3 above bit 8 and a number 0 to 127
 * in the low byte, shown as a bank letter and a three-digit number counted from 1.
 */
#include "library/PatchCode.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
TEST (PatchCode, OnlyCodesInsideTheMaskAreSlotsAndShowTheirSlot)
{
    struct Case { int code; bool valid; const char* text; };
    // 0x080 is number 128 and 0x1FF number 255, both past 127, and 0x400 is bank 4, so only the
    // first four codes are slots.
    const Case cases[] = {
        { 0x000, true, "A001" }, { 0x104, true, "B005" }, { 0x07F, true, "A128" }, { 0x37F, true, "D128" },
        { -1, false, "" },       { 0x400, false, "" },    { 0x080, false, "" },    { 0x1FF, false, "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (patchcode::isValid (c.code), c.valid) << c.code;
        EXPECT_EQ (patchcode::toText (c.code), juce::String (c.text)) << c.code;
    }
}

TEST (PatchCode, MakeRefusesSlotsOutsideTheBanks)
{
    EXPECT_EQ (patchcode::make (1, 4), 0x104);
    EXPECT_EQ (patchcode::make (3, 127), 0x37F);
    for (const auto& [bank, number] : { std::pair { 4, 0 }, { 0, 128 }, { -1, 0 }, { 0, -1 } })
        EXPECT_EQ (patchcode::make (bank, number), -1) << bank << " " << number;
}

TEST (PatchCode, ListsEndAtTheFirstInvalidCodeAndHoldSixtyFourAtMost)
{
    const int32_t stopsAtForeignCode[] = { 0x001, 0x002, 0x400, 0x003 };
    // countList counts leading valid codes up to the first invalid one or the count given; null
    // counts 0, and 70 valid codes still give 64.
    EXPECT_EQ (patchcode::countList (stopsAtForeignCode, 4), 2);
    EXPECT_EQ (patchcode::countList (stopsAtForeignCode, 1), 1);

    const int32_t empty[] = { -1 };
    EXPECT_EQ (patchcode::countList (empty, 1), 0);
    EXPECT_EQ (patchcode::countList (nullptr, 64), 0);

    std::vector<int32_t> full (70);
    std::iota (full.begin(), full.end(), 0);
    EXPECT_EQ (patchcode::countList (full.data(), (int) full.size()), 64);
}
} // namespace
