/*
 * Tests the packed patch code, where the bank sits from bit 8 up and the slot number in the low
 * seven bits, so bank 1 slot 4 is 0x104, shown as B005. A code is valid only for banks 0 to 3 with
 * bit 7 clear. Lists hold up to 64 codes and end at their first invalid code, which reading,
 * counting, searching and length all respect.
 */
#include "library/PatchCode.h"

#include <gtest/gtest.h>

#include <vector>

TEST (PatchCode, ValidityAndText)
{
    struct Case { PatchCode code; bool valid; const char* text; };
    // 0x080 sets bit 7, which no slot number 0 to 127 uses; 0x400 is bank 4, 0x480 is bank 4 with
    // that bit, and 0x1000 lies far above bank 3. All give empty text.
    const Case cases[] = {
        { 0x000, true, "A001" },  { 0x104, true, "B005" }, { 0x07F, true, "A128" },
        { 0x37F, true, "D128" },  { 0x200, true, "C001" },
        { -1, false, "" },        { 0x400, false, "" },     { 0x080, false, "" },
        { 0x1000, false, "" },    { 0x480, false, "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isValidPatchCode (c.code), c.valid) << std::hex << c.code;
        EXPECT_EQ (patchCodeText (c.code), juce::String (c.text)) << std::hex << c.code;
    }

    EXPECT_EQ (makePatchCode (1, 4), 0x104);
    EXPECT_EQ (patchCodeBank (0x37F), 3);
    EXPECT_EQ (patchCodeNumber (0x37F), 127);
}

TEST (PatchCode, ListsStopAtTheirFirstInvalidCode)
{
    struct Case
    {
        const char* name;
        std::vector<PatchCode> source;
        int expectedLength;
    };
    const Case cases[] = {
        { "empty", {}, 0 },
        { "ends at -1", { 0x001, 0x102, -1, 0x003 }, 2 },
        { "ends at 0x400", { 0x001, 0x400, 0x002 }, 1 },
        { "ends at bit 7", { 0x080, 0x001 }, 0 },
        { "no end mark", { 0x010, 0x011, 0x012 }, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PatchCodeList list;
        // 0x155 is itself a valid code, so if the reader did not write its end mark,
        // patchCodeListLength would report a longer list.
        list.fill (0x155); // whatever the list held before
        const int copied = readPatchCodeList (c.source.data(), (int) c.source.size(), list);
        EXPECT_EQ (copied, c.expectedLength);
        EXPECT_EQ (patchCodeListLength (list), c.expectedLength);
        for (int i = 0; i < c.expectedLength; ++i)
            EXPECT_EQ (list[(size_t) i], c.source[(size_t) i]);
        EXPECT_EQ (list[(size_t) c.expectedLength], -1);
    }
}

TEST (PatchCode, AFullListCarriesNoEndMarkAndALongerSourceIsCut)
{
    std::vector<PatchCode> source;
    // i/128 and i%128 give bank 0 slots 0 to 69, so each code equals i.
    for (int i = 0; i < 70; ++i)
        source.push_back (makePatchCode (i / 128, i % 128));

    PatchCodeList list;
    // Prefilling with -7 shows that a full list gets no -1 anywhere, as the loop below checks.
    list.fill (-7);
    EXPECT_EQ (readPatchCodeList (source.data(), (int) source.size(), list), 64);
    EXPECT_EQ (patchCodeListLength (list), 64);
    for (auto code : list)
        EXPECT_NE (code, -1);
    EXPECT_EQ (list[63], 63);

    // A slot is found only among the codes before the end of the list.
    EXPECT_EQ (findPatchCode (list, 40), 40);
    PatchCodeList cut = list;
    // 0x400 at index 10 ends the list there, so code 40 at index 40 is no longer found, while code
    // 9 at index 9 still is.
    cut[10] = 0x400;
    EXPECT_EQ (findPatchCode (cut, 40), -1);
    EXPECT_EQ (findPatchCode (cut, 9), 9);
}

TEST (PatchCode, CheckedCodesRefuseSlotsOutsideTheBanks)
{
    EXPECT_EQ (patchCodeOrNone (1, 4), 0x104);
    EXPECT_EQ (patchCodeOrNone (3, 127), 0x37F);
    for (const auto& [bank, number] : { std::pair { 4, 0 }, { 0, 128 }, { -1, 0 }, { 0, -1 } })
        EXPECT_EQ (patchCodeOrNone (bank, number), -1) << bank << " " << number;
}

TEST (PatchCode, CountingStopsAtTheFirstInvalidCodeAndAtSixtyFour)
{
    const PatchCode stopsAtForeignCode[] = { 0x001, 0x002, 0x400, 0x003 };
    EXPECT_EQ (countPatchCodes (stopsAtForeignCode, 4), 2);
    EXPECT_EQ (countPatchCodes (stopsAtForeignCode, 1), 1);
    // A null pointer counts as zero codes whatever length is passed.
    EXPECT_EQ (countPatchCodes (nullptr, 64), 0);

    std::vector<PatchCode> full (70);
    for (int i = 0; i < 70; ++i)
        full[(size_t) i] = i;
    // Seventy valid codes are capped at the 64 a list can hold.
    EXPECT_EQ (countPatchCodes (full.data(), (int) full.size()), 64);
}
