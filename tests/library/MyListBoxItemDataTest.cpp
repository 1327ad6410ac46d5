/*
 * Checks MyListBoxItemData, a list of patch codes with a name table: moving an item before or
 * after a target index, how lookup, delete and insert treat indexes outside the list, and how rows
 * are turned into text and painted.
 */
#include "library/MyListBoxItemData.h"

#include "library/FactoryPatchNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Items = std::vector<int32_t>;

// One parameterized case: name becomes the test's suffix, after picks moveAfter over moveBefore,
// and from and target are indexes into the starting list.
struct MoveCase
{
    const char* name;
    bool after;
    int32_t from, target;
    Items expected;
};

class MyListBoxItemDataMoves : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P (MyListBoxItemDataMoves, PlaceTheItemBeforeOrAfterTheTarget)
{
    const auto& c = GetParam();
    MyListBoxItemData data;
    // Each value is 10 plus its starting index, so an expected list shows where every item ended
    // up.
    data.items = { 10, 11, 12, 13 };
    if (c.after)
        data.moveAfter (c.from, c.target);
    else
        data.moveBefore (c.from, c.target);
    EXPECT_EQ (data.items, c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Positions, MyListBoxItemDataMoves,
    ::testing::Values (MoveCase { "LastBeforeFirst", false, 3, 0, { 13, 10, 11, 12 } },
                       MoveCase { "FirstBeforeLast", false, 0, 3, { 11, 12, 10, 13 } },
                       MoveCase { "BeforeTheNextStays", false, 0, 1, { 10, 11, 12, 13 } },
                       MoveCase { "BeforeItselfStays", false, 2, 2, { 10, 11, 12, 13 } },
                       MoveCase { "BeforeTheEndGoesLast", false, 1, 4, { 10, 12, 13, 11 } },
                       MoveCase { "BeforeAFarPositionGoesLast", false, 0, 9, { 11, 12, 13, 10 } },
                       MoveCase { "BeforeFromNoItemChangesNothing", false, 5, 0, { 10, 11, 12, 13 } },
                       MoveCase { "LastAfterFirst", true, 3, 0, { 10, 13, 11, 12 } },
                       MoveCase { "FirstAfterThird", true, 0, 2, { 11, 12, 10, 13 } },
                       MoveCase { "FirstAfterLast", true, 0, 3, { 11, 12, 13, 10 } },
                       MoveCase { "AfterThePreviousStays", true, 1, 0, { 10, 11, 12, 13 } },
                       MoveCase { "AfterItselfStays", true, 2, 2, { 10, 11, 12, 13 } },
                       MoveCase { "AfterFromNoItemChangesNothing", true, -1, 2, { 10, 11, 12, 13 } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (MyListBoxItemData, IndexesOutsideTheListAreNoItems)
{
    MyListBoxItemData data;
    data.items = { 10, 11 };
    // getItem returns -1 for an index below zero or at the size and beyond.
    EXPECT_EQ (data.getItem (-1), -1);
    EXPECT_EQ (data.getItem (2), -1);
    EXPECT_EQ (data.getItem (1), 11);

    // Deleting index 2 of a two-item list, or index -1, leaves the list alone.
    data.deleteItem (2);
    data.deleteItem (-1);
    EXPECT_EQ (data.items, (Items { 10, 11 }));

    // insertItem takes an index and a value: index 3 equals the size of 1, 10, 11 and appends, and
    // 9 and -4, outside the list, also append rather than being refused.
    data.insertItem (0, 1);
    data.insertItem (3, 2); // at the end
    data.insertItem (9, 3);
    data.insertItem (-4, 4);
    EXPECT_EQ (data.items, (Items { 1, 10, 11, 2, 3, 4 }));
    // contains looks for a value, not an index: 2 was inserted, 5 never was.
    EXPECT_TRUE (data.contains (2));
    EXPECT_FALSE (data.contains (5));
}

TEST (MyListBoxItemData, RowsShowCodeAndNameAndThePlaceholderNothing)
{
    MyListBoxItemData data;
    // names is indexed by bank * 128 + number, so code 0x104 (bank 1, number 4) reads names[132].
    data.names[0] = factoryPatchName (0, 0);
    data.names[128 + 4] = "Seven Tens";
    data.items = { 0x000, 0x104, -1 };
    // A row reads the code text, two spaces, then the name; the -1 placeholder and an index past
    // the list give an empty string.
    EXPECT_EQ (data.rowText (0), "A001  TolvekGO");
    EXPECT_EQ (data.rowText (1), "B005  Seven Tens");
    EXPECT_EQ (data.rowText (2), "");
    EXPECT_EQ (data.rowText (3), "");
}

TEST (MyListBoxItemData, PaintsAFramedRowAndNothingPastTheEnd)
{
    MyListBoxItemData data;
    data.names[0] = "TolvekGO";
    data.items = { 0x000 };

    const juce::Colour grey (0xff585858);
    // The last argument clears the image to transparent, so any alpha found below came from
    // paintContents.
    juce::Image image (juce::Image::ARGB, 160, 24, true);
    {
        juce::Graphics g (image);
        data.paintContents (1, g, image.getBounds());
    }
    // Row 1 lies past the one-item list, so its corner keeps the empty colour.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour()) << "a row past the end paints nothing";

    {
        juce::Graphics g (image);
        data.paintContents (0, g, image.getBounds());
    }
    // Opposite corners both carry the frame colour, so the frame runs along the edges of the whole
    // 160 by 24 bounds.
    EXPECT_EQ (image.getPixelAt (0, 0), grey);
    EXPECT_EQ (image.getPixelAt (159, 23), grey);

    // The text begins a little right of the frame.
    int inked = 0;
    for (int x = 1; x < 80; ++x)
        for (int y = 2; y < 22; ++y)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (inked, 20);
    for (int y = 2; y < 22; ++y)
        EXPECT_EQ (image.getPixelAt (2, y).getAlpha(), 0) << y;
}
} // namespace
