#pragma once

#include <array>
#include <optional>

/** The synthesizer's 41 keyboard-hardware values: 16 single values
    (scanner, timing, valid ranges; 3, 5 and 15 are the device's own) and
    the velocity record of each of the 25 keys from MIDI note 48 to 72. What
    each takes from the device or the expert settings file, what the
    "EXPERT MODE" page's controls offer and start with, and how a key record
    travels. */
namespace hardwareblock
{
constexpr int kSingleValues = 16;
constexpr int kFirstKeyIndex = 16;
constexpr int kKeys = 25;
constexpr int kValues = kFirstKeyIndex + kKeys; // 41
constexpr int kFirstKeyNote = 48;

struct SingleValue
{
    bool hasControl;                    // false: the device's own value, never taken or sent
    bool wide;                          // takes both seven-bit halves; the others only the low one
    int controlMinimum, controlMaximum; // what the page's control offers
    int acceptMinimum, acceptMaximum;   // what a value from the device or a file must lie in
    int atStart;                        // at start and after a reset; the fixed value without a control
};

// Everything a control can send is taken back, so that a value the editor
// sent or wrote into a file returns as it went; an upper range end of 0
// would leave no range and is refused.
// clang-format off
constexpr std::array<SingleValue, kSingleValues> singleValues { {
    { true,  false, 0, 3,    0, 3,    2 },   //  0 Filter type: "1:None", "2:Soft", "3:Normal", "4:Hard"
    { true,  false, 0, 3,    0, 3,    1 },   //  1 Sample speed: "1:Fast", "2:Normal", "3:Slow", "4:Very slow"
    { true,  false, 0, 63,   0, 63,   4 },   //  2 Noise floor
    { false, false, 0, 0,    0, 0,    60 },  //  3 the device's own
    { true,  true,  10, 400, 10, 400, 120 }, //  4 After touch delay time, ms
    { false, false, 0, 0,    0, 0,    30 },  //  5 the device's own
    { true,  true,  10, 200, 10, 200, 35 },  //  6 Smooth note trig time, ms
    { true,  true,  10, 200, 10, 200, 16 },  //  7 After touch Period, ms
    { true,  true,  10, 200, 10, 200, 16 },  //  8 Modulation/Pitch period, ms
    { true,  false, 0, 32,   0, 32,   2 },   //  9 Modulation/Pitch valid range, lower
    { true,  false, 0, 32,   1, 32,   14 },  // 10 Modulation/Pitch valid range, upper
    { true,  false, 0, 32,   0, 32,   2 },   // 11 Black key valid range, lower
    { true,  false, 0, 32,   1, 32,   13 },  // 12 Black key valid range, upper
    { true,  false, 0, 32,   0, 32,   2 },   // 13 White key valid range, lower
    { true,  false, 0, 32,   1, 32,   16 },  // 14 White key valid range, upper
    { false, false, 0, 0,    0, 0,    0 },   // 15 not used
} };

/** The order in which a full send posts the single values. */
constexpr std::array<int, 13> sendOrder { 2, 0, 1, 9, 10, 11, 12, 13, 14, 4, 6, 7, 8 };
// clang-format on

/** The value a single value 0..15 takes from its two seven-bit halves (the
    high half only where the value is wide), or nothing: another index, an
    index without a control, or a value outside what the index accepts. */
std::optional<int> takenSingleValue (int index, int high, int low) noexcept;

/** One key's velocity settings. Curve 0..5 ("1 Soft".."6 Fixed"; 0..3
    name touch curves 0..3), velocities 0..127, gain 0..100. */
struct KeyRecord
{
    int curve = 1, minimum = 1, maximum = 127, gain = 0;

    bool operator== (const KeyRecord& other) const noexcept
    {
        return curve == other.curve && minimum == other.minimum && maximum == other.maximum && gain == other.gain;
    }
    bool operator!= (const KeyRecord& other) const noexcept { return ! (*this == other); }
};

constexpr KeyRecord keyAtStart { 1, 1, 127, 0 }; // "2 Normal"
constexpr KeyRecord keyReset { 2, 1, 127, 0 };   // "3 Hard 1"

/** A key record as it travels in a message: curve << 8 | minimum and
    maximum << 8 | gain. */
inline int curveAndMinimum (const KeyRecord& key) noexcept { return key.curve << 8 | key.minimum; }
inline int maximumAndGain (const KeyRecord& key) noexcept { return key.maximum << 8 | key.gain; }

/** The record after taking those two words from the device or a file:
    the curve only below 6, the minimum always, the maximum when at least
    the new minimum (else 127), the gain only up to 100. */
KeyRecord takenKeyRecord (const KeyRecord& held, int curveAndMinimumWord, int maximumAndGainWord) noexcept;

/** A record field by part: 0 curve, 1 minimum, 2 maximum, 3 gain; 0 for any other part. */
int keyField (const KeyRecord& key, int part) noexcept;

constexpr int kHighestGain = 100;
constexpr int kCurveCount = 6; // "1 Soft".."6 Fixed"
constexpr int kTouchCurveKinds = 4; // "1 Soft".."4 Hard 2" play through touch curves 0..3
constexpr int kLinearCurve = 4; // "5 Linear": the key's velocity range applies
constexpr int kFixedCurve = 5;  // "6 Fixed": no gain

/** The name of key 0..24 (MIDI note 48..72) as the page shows it, "C2" to
    "C4"; empty for any other key. */
const char* keyNoteName (int key) noexcept;
} // namespace hardwareblock
