/*
 * Checks three lookup tables: the fine table, the master-tune table in hertz and the mod-amount
 * table. For each it checks the size, some fixed entries and the ordering. Hertz values are
 * compared as whole hundredths, so float rounding cannot make a test pass or fail by a hair.
 * Entries above 64 in the fine table are pinned one by one, because they do not follow the rule
 * that holds up to 64.
 */
#include "resources/DisplayTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Rounds to the nearest hundredth of a hertz as an integer; 440.0f gives 44000.
long centiHz (float value) { return std::lround ((double) value * 100.0); }

TEST (FineDisplayTable, RunsFromMinusHundredToHundredStrictlyIncreasing)
{
    const auto& table = fineDisplayTable();
    ASSERT_EQ (table.size(), kFineTableSize);
    EXPECT_FLOAT_EQ (table[0], -100.0f);
    EXPECT_FLOAT_EQ (table[64], 0.0f);
    EXPECT_FLOAT_EQ (table[127], 100.0f);
    for (int i = 1; i < table.size(); ++i)
        EXPECT_LT (table[i - 1], table[i]) << "entry " << i;
}

TEST (FineDisplayTable, UpToZeroFollowsTheStepRuleAboveItKeepsItsOwnValues)
{
    const auto& table = fineDisplayTable();
    for (int i = 0; i <= 64; ++i)
    {
        // (i - 64) x 1.5625 to one decimal, halves away from zero.
        const double rule = std::round (std::abs ((i - 64) * 15.625)) / 10.0 * (i < 64 ? -1.0 : 1.0);
        // Entry 0: -64 × 15.625 = -1000, which gives -100.0. Entry 1: 63 × 15.625 = 984.375,
        // rounded to 984, giving -98.4.
        EXPECT_NEAR (table[i], rule, 1.0e-4) << "entry " << i;
    }
    EXPECT_FLOAT_EQ (table[72], 12.9f); // the rule would give 12.5
    EXPECT_FLOAT_EQ (table[88], 38.3f);
    EXPECT_FLOAT_EQ (table[120], 89.1f);
}

TEST (MasterTuneHzTable, KeepsTheDevicesReadingsAtTheMarkedIndexes)
{
    const auto& table = masterTuneHzTable();
    ASSERT_EQ (table.size(), kMasterTuneTableSize);

    const std::pair<int, long> fixed[] = {
        { 0, 38891 },    { 1, 38900 },    { 64, 39528 },   { 128, 40167 },  { 192, 40806 },
        { 256, 41446 },  { 320, 42087 },  { 384, 42728 },  { 448, 43369 },  { 510, 43990 },
        { 511, 44000 },  { 512, 44010 },  { 576, 44650 },  { 640, 45289 },  { 768, 46574 },
        { 832, 47209 },  { 896, 47853 },  { 960, 48494 },  { 1023, 49122 }, { 1024, 49133 },
    };
    for (const auto& [index, expected] : fixed)
        EXPECT_EQ (centiHz (table[index]), expected) << "entry " << index;

    // The default index (entry 511 in the fixed list) formats as exactly 440.00Hz.
    EXPECT_EQ (juce::String::formatted ("%.2fHz", (double) table[kMasterTuneDefault]), "440.00Hz");
    EXPECT_EQ (juce::String::formatted ("%.2fHz", (double) table[0]), "388.91Hz");
    EXPECT_EQ (juce::String::formatted ("%.2fHz", (double) table[1023]), "491.22Hz");
}

TEST (MasterTuneHzTable, TwoDecimalsNeverDecreasingAndCloseToTheTenthHertzLine)
{
    const auto& table = masterTuneHzTable();
    for (int i = 0; i < table.size(); ++i)
    {
        // The nearest float to a number of two decimals.
        EXPECT_EQ (table[i], (float) ((double) centiHz (table[i]) / 100.0)) << "entry " << i << " has more than two decimals";
        // Each entry must lie within 0.05 Hz of 440 + 0.1 × (i − 511). Entry 0's line is 388.90
        // and the table gives 388.91.
        EXPECT_LE (std::abs (centiHz (table[i]) - (44000 + 10L * (i - 511))), 5) << "entry " << i;
        if (i > 0)
        {
            // Neighbouring entries may be equal but may not differ by more than 0.20 Hz.
            const long step = centiHz (table[i]) - centiHz (table[i - 1]);
            EXPECT_GE (step, 0) << "entry " << i;
            EXPECT_LE (step, 20) << "entry " << i;
        }
    }
}
} // namespace

namespace
{
TEST (ModAmountTable, WholePercentsFromMinusHundredThroughZeroAtTheMiddleToHundred)
{
    const auto& table = modAmountTable();
    ASSERT_EQ (table.size(), kModAmountTableSize);

    const std::pair<int, float> fixed[] = {
        { 0, -100.0f }, { 1, -98.0f }, { 8, -87.0f }, { 24, -62.0f }, { 63, -2.0f },
        { 64, 0.0f },   { 65, 2.0f },  { 96, 51.0f }, { 126, 98.0f }, { 127, 100.0f },
    };
    for (const auto& [index, expected] : fixed)
        EXPECT_FLOAT_EQ (table[index], expected) << "entry " << index;

    for (int i = 1; i < table.size(); ++i)
    {
        // The loop starts at 1, so entry 0's whole value is checked only by the fixed list above.
        EXPECT_EQ (table[i], std::floor (table[i])) << "entry " << i;
        EXPECT_LT (table[i - 1], table[i]) << "entry " << i;
    }
}
} // namespace
