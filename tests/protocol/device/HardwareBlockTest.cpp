// The hardware values' ranges and the key records' rules.

#include "device/HardwareBlock.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (HardwareBlockTable, EachStartValueIsOneItsControlShowsAndASetTakes)
{
    for (int index = 0; index < hardwareblock::kSingleValues; ++index)
    {
        const auto& single = hardwareblock::singleValues[(size_t) index];
        const auto taken = hardwareblock::takenSingleValue (index, single.atStart >> 7, single.atStart & 0x7F);
        if (! single.hasControl)
        {
            EXPECT_EQ (taken, std::nullopt) << index << " is the device's own";
            continue;
        }
        EXPECT_EQ (taken, single.atStart) << index;
        EXPECT_GE (single.atStart, single.controlMinimum) << index;
        EXPECT_LE (single.atStart, single.controlMaximum) << index;
        // A control reaches one step further than a set takes at the top of a timing value.
        EXPECT_LE (single.acceptMaximum, single.controlMaximum) << index;
    }
    EXPECT_EQ (hardwareblock::takenSingleValue (16, 0, 1), std::nullopt);
    EXPECT_EQ (hardwareblock::takenSingleValue (-1, 0, 1), std::nullopt);

    std::set<int> sent (hardwareblock::sendOrder.begin(), hardwareblock::sendOrder.end());
    EXPECT_EQ (sent.size(), hardwareblock::sendOrder.size());
    for (int index = 0; index < hardwareblock::kSingleValues; ++index)
        EXPECT_EQ (sent.count (index) == 1, hardwareblock::singleValues[(size_t) index].hasControl) << index;
}

TEST (HardwareBlockTable, AKeyRecordTravelsAsTwoWordsAndTakesOnlyItsFields)
{
    const hardwareblock::KeyRecord key { 4, 20, 100, 50 };
    EXPECT_EQ (hardwareblock::curveAndMinimum (key), 4 << 8 | 20);
    EXPECT_EQ (hardwareblock::maximumAndGain (key), 100 << 8 | 50);
    EXPECT_EQ (hardwareblock::takenKeyRecord ({}, 4 << 8 | 20, 100 << 8 | 50), key);
    EXPECT_EQ (hardwareblock::keyField (key, 2), 100);
    EXPECT_EQ (hardwareblock::keyField (key, 4), 0);

    // Curve 6 and gain 100 keep the held fields; a maximum under the minimum is 127.
    EXPECT_EQ (hardwareblock::takenKeyRecord (key, 6 << 8 | 100, 50 << 8 | 100),
               (hardwareblock::KeyRecord { 4, 100, 127, 50 }));
    EXPECT_EQ (hardwareblock::keyAtStart, hardwareblock::KeyRecord {});
    EXPECT_EQ (hardwareblock::keyReset.curve, 2);
}
} // namespace
