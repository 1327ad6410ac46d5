// The five built-in touch curves and the smoothing of a curve.

#include "device/TouchCurves.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using touchcurves::Curve;

// Reads the curve at each listed x, in the order given, and returns the values as ints, so a whole
// row of expected values can be checked in one EXPECT_EQ.
std::vector<int> valuesAt (const Curve& curve, std::initializer_list<int> xs)
{
    std::vector<int> values;
    for (int x : xs)
        values.push_back (curve[(size_t) x]);
    return values;
}

// Builds value = i / 2 at every index; integer division makes neighbouring pairs share a value (0,
// 0, 1, 1, ...), so indices 254 and 255 both hold 127 on a 256-long curve.
Curve halfLine()
{
    Curve line {};
    for (int i = 0; i < touchcurves::kLength; ++i)
        line[(size_t) i] = (uint8_t) (i / 2);
    return line;
}

TEST (DefaultTouchCurves, RiseThroughTheirSamplesInSmallStepsAndReachTheTopOnlyAtTheEnd)
{
    // Per curve, the largest rise allowed from one x to the next; with the lower bound of 0
    // checked below, every default curve may only stay level or climb.
    const int largestStep[touchcurves::kCurves] = { 1, 1, 2, 3, 3 };
    for (int k = 0; k < touchcurves::kCurves; ++k)
    {
        SCOPED_TRACE ("curve " + std::to_string (k));
        const auto curve = touchcurves::defaultCurve (k);
        ASSERT_TRUE (curve.has_value());

        // sampleValues is indexed by curve first and by sample second, parallel to sampleXs, so
        // each default curve must pass exactly through its own sample points.
        for (size_t j = 0; j < touchcurves::sampleXs.size(); ++j)
            EXPECT_EQ ((*curve)[(size_t) touchcurves::sampleXs[j]], touchcurves::sampleValues[(size_t) k][j])
                << "at x = " << touchcurves::sampleXs[j];

        for (int x = 1; x < touchcurves::kLength; ++x)
        {
            const int step = (*curve)[(size_t) x] - (*curve)[(size_t) x - 1];
            EXPECT_GE (step, 0) << "at x = " << x;
            EXPECT_LE (step, largestStep[k]) << "at x = " << x;
        }
        // find returns the first 127, so a distance of 255 from begin means the top is reached at
        // the last index and nowhere earlier.
        EXPECT_EQ (std::find (curve->begin(), curve->end(), 127) - curve->begin(), 255);
    }

    // Halfway between two samples the value is rounded half up.
    EXPECT_EQ (valuesAt (*touchcurves::defaultCurve (0), { 0, 8, 16 }), (std::vector<int> { 36, 37, 38 }));
    EXPECT_EQ (valuesAt (*touchcurves::defaultCurve (1), { 8 }), (std::vector<int> { 19 }));
}

TEST (DefaultTouchCurves, AreKeptReversedAsTheDeviceHoldsThemAndOnlyFiveExist)
{
    // The wire order holds each curve back to front: index 0 on the wire is x = 255.
    const auto& wireOrder = touchcurves::defaultTouchCurves();
    for (int k = 0; k < touchcurves::kCurves; ++k)
    {
        const auto inXOrder = *touchcurves::defaultCurve (k);
        // Reverse iterators over the x-order copy are compared with the wire copy read forwards,
        // so every entry must match its mirror.
        EXPECT_TRUE (std::equal (inXOrder.rbegin(), inXOrder.rend(), wireOrder[(size_t) k].begin())) << k;
    }
    // Curve 4 therefore starts at its top value on the wire and ends at its value for x = 0.
    EXPECT_EQ (wireOrder[4][0], 127);
    EXPECT_EQ (wireOrder[4][255], 0);

    // Indices just past either end of 0..4 give an empty optional rather than a curve.
    EXPECT_FALSE (touchcurves::defaultCurve (5).has_value());
    EXPECT_FALSE (touchcurves::defaultCurve (-1).has_value());
}

//==============================================================================
TEST (SmoothTouchCurve, LeavesTheStraightLineAsItIs)
{
    auto curve = halfLine();
    touchcurves::smoothTouchCurve (curve);
    // The straight half line is a fixed point: smoothing it must give back a freshly built line
    // unchanged.
    EXPECT_EQ (curve, halfLine());
}

TEST (SmoothTouchCurve, TurnsAStepIntoARampAtMostThreeOffTheLinePerKey)
{
    // A hard step: 0 up to index 127, then 127 from 128 to the end.
    Curve step {};
    for (int i = 128; i < touchcurves::kLength; ++i)
        step[(size_t) i] = 127;

    touchcurves::smoothTouchCurve (step);
    EXPECT_EQ (valuesAt (step, { 0, 1, 2, 3, 4, 5, 6, 7 }), (std::vector<int> { 0, 0, 1, 0, 1, 0, 1, 0 }));
    // From 124 on, the deviation from i / 2 moves by exactly 3 per key: 1 - 62 = -61 at 124, 4 -
    // 62 = -58 at 125, 8 - 63 = -55 at 126, 11 - 63 = -52 at 127.
    EXPECT_EQ (valuesAt (step, { 120, 121, 122, 123, 124, 125, 126, 127, 128, 129,
                                 130, 131, 132, 133, 134, 135, 136, 137, 138, 139 }),
               (std::vector<int> { 1, 0, 1, 0, 1, 4, 8, 11, 15, 18, 22, 25, 29, 32, 36, 39, 43, 46, 50, 53 }));
    // At the top the values sit at 126 from 248 to 253 and reach 127 only at 254 and 255, where i
    // / 2 is 127.
    EXPECT_EQ (valuesAt (step, { 248, 249, 250, 251, 252, 253, 254, 255 }),
               (std::vector<int> { 126, 126, 126, 126, 126, 126, 127, 127 }));
}

TEST (SmoothTouchCurve, KeepsAnyCurveInRangeAndItsRunningPartWithinThreeOfItsNeighbour)
{
    // A fixed seed makes the 200 random curves the same on every run, so a reported run number
    // reproduces the failure.
    juce::Random random (2911);
    for (int run = 0; run < 200; ++run)
    {
        Curve curve {};
        for (auto& value : curve)
            value = (uint8_t) random.nextInt (128);

        touchcurves::smoothTouchCurve (curve);
        for (int i = 0; i < touchcurves::kLength; ++i)
            ASSERT_LE (curve[(size_t) i], 127) << "run " << run << " at " << i;

        // Where neither value was cut to 0..127, the deviation from the line moves by 3 at most.
        const auto unclamped = [&] (int i) { return curve[(size_t) i] > 0 && curve[(size_t) i] < 127; };
        // Only keys 3 to 252 are compared, so k - 1 is never below 2.
        for (int k = 3; k <= 252; ++k)
        {
            if (! unclamped (k - 1) || ! unclamped (k))
                continue;
            // The deviation is the value minus k / 2; for example 40 at k = 80 and 42 at k = 81
            // give deviations 0 and 2, a change of 2, which passes.
            ASSERT_LE (std::abs ((curve[(size_t) k] - k / 2) - (curve[(size_t) k - 1] - (k - 1) / 2)), 3)
                << "run " << run << " at " << k;
        }
    }
}
} // namespace
