// The hardware values' ranges and the key records' rules.

#include "device/HardwareBlock.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Each start value is split into seven-bit halves and fed back through takenSingleValue. Values
// that have no control must be refused, and those that have one must come back unchanged and
// within their control's range.
TEST (HardwareBlockTable, EachStartValueIsOneItsControlShowsAndASetTakes)
{
    for (int index = 0; index < hardwareblock::kSingleValues; ++index)
    {
        const auto& single = hardwareblock::singleValues[(size_t) index];
        // For example, a start value of 400 splits into high 3 and low 16, and 3 * 128 + 16 = 400.
        const auto taken = hardwareblock::takenSingleValue (index, single.atStart >> 7, single.atStart & 0x7F);
        if (! single.hasControl)
        {
            EXPECT_EQ (taken, std::nullopt) << index << " is the device's own";
            continue;
        }
        EXPECT_EQ (taken, single.atStart) << index;
        EXPECT_GE (single.atStart, single.controlMinimum) << index;
        EXPECT_LE (single.atStart, single.controlMaximum) << index;
        // A set takes back whatever the control sends, but an empty range.
        EXPECT_EQ (single.acceptMaximum, single.controlMaximum) << index;
        EXPECT_LE (single.controlMinimum, single.acceptMinimum) << index;
        // wide is set exactly when the control goes past 127, that is, when both halves are
        // needed.
        EXPECT_EQ (single.wide, single.controlMaximum > 127) << index;
    }
    EXPECT_EQ (hardwareblock::takenSingleValue (16, 0, 1), std::nullopt);
    EXPECT_EQ (hardwareblock::takenSingleValue (-1, 0, 1), std::nullopt);

    struct Case
    {
        int index, high, low;
        std::optional<int> taken;
    };
    // 3 * 128 + 17 = 401 is refused at index 4, and so is 9. 1 * 128 + 72 = 200 is taken at index
    // 6, while 201 is refused at index 8.
    const Case cases[] = {
        { 4, 3, 16, 400 }, { 4, 3, 17, std::nullopt }, { 4, 0, 9, std::nullopt },
        { 6, 1, 72, 200 }, { 8, 1, 73, std::nullopt },
        { 2, 1, 10, 10 },  { 0, 5, 3, 3 },           // a seven-bit value's high half is not read
        { 9, 0, 32, 32 },  { 9, 0, 33, std::nullopt }, { 10, 0, 0, std::nullopt }, { 14, 1, 1, 1 },
        { 3, 0, 60, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hardwareblock::takenSingleValue (c.index, c.high, c.low), c.taken) << c.index << ": " << c.high << ", " << c.low;

    // sendOrder must list every controlled index exactly once and no index without a control.
    std::set<int> sent (hardwareblock::sendOrder.begin(), hardwareblock::sendOrder.end());
    EXPECT_EQ (sent.size(), hardwareblock::sendOrder.size());
    for (int index = 0; index < hardwareblock::kSingleValues; ++index)
        EXPECT_EQ (sent.count (index) == 1, hardwareblock::singleValues[(size_t) index].hasControl) << index;
}

TEST (HardwareBlockTable, AKeyRecordTravelsAsTwoWordsAndTakesOnlyItsFields)
{
    // The fields are curve, minimum, maximum and gain, in that order, as keyField(key, 2) giving
    // the maximum shows.
    const hardwareblock::KeyRecord key { 4, 20, 100, 50 };
    // Curve and minimum share one word with curve in the high byte: 4 << 8 | 20 = 1044.
    EXPECT_EQ (hardwareblock::curveAndMinimum (key), 4 << 8 | 20);
    EXPECT_EQ (hardwareblock::maximumAndGain (key), 100 << 8 | 50);
    // Taking both words into an empty record rebuilds the same key.
    EXPECT_EQ (hardwareblock::takenKeyRecord ({}, 4 << 8 | 20, 100 << 8 | 50), key);
    EXPECT_EQ (hardwareblock::keyField (key, 2), 100);
    // A field index past the last field reads as 0.
    EXPECT_EQ (hardwareblock::keyField (key, 4), 0);

    // Curve 6 and gain 101 keep the held fields; a maximum under the minimum
    // is 127; gain 100, the slider's 300 %, is taken.
    EXPECT_EQ (hardwareblock::takenKeyRecord (key, 6 << 8 | 100, 50 << 8 | 101),
               (hardwareblock::KeyRecord { 4, 100, 127, 50 }));
    // A maximum of 0 equal to the minimum of 0 is kept, and curve 5 is taken.
    EXPECT_EQ (hardwareblock::takenKeyRecord (key, 5 << 8 | 0, 0 << 8 | 100), (hardwareblock::KeyRecord { 5, 0, 0, 100 }));
    // Indexes 0 to 24 name notes from C2 to C4, and 25 has an empty name.
    EXPECT_STREQ (hardwareblock::keyNoteName (0), "C2");
    EXPECT_STREQ (hardwareblock::keyNoteName (3), "Eb2");
    EXPECT_STREQ (hardwareblock::keyNoteName (13), "C#3");
    EXPECT_STREQ (hardwareblock::keyNoteName (22), "Bb3");
    EXPECT_STREQ (hardwareblock::keyNoteName (24), "C4");
    EXPECT_STREQ (hardwareblock::keyNoteName (25), "");
    EXPECT_EQ (hardwareblock::keyAtStart, hardwareblock::KeyRecord {});
    // The reset record differs from the all-zero start record, for instance in its curve of 2.
    EXPECT_EQ (hardwareblock::keyReset.curve, 2);
}
} // namespace
