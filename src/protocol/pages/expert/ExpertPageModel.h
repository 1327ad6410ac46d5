#pragma once

#include "device/HardwareBlock.h"
#include "device/TouchCurves.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

/** What the "EXPERT MODE" page keeps and posts, without its controls: the
    25 key records with the shown key, the last values of the three valid
    ranges, the five touch curves with the shown one, the resets, and every
    message the page posts, packed as the main component reads it. Posts go
    to the main component's listener; a page made without one (on its own,
    in a test) drops them. */
class ExpertPageModel
{
public:
    static constexpr int numSingleValues = hardwareblock::kSingleValues; // hardware indexes 0..15
    static constexpr int firstKeyIndex = hardwareblock::kFirstKeyIndex;  // 16..40: one record per key
    static constexpr int numKeys = hardwareblock::kKeys;                 // MIDI notes 48..72
    static constexpr int firstKeyNote = hardwareblock::kFirstKeyNote;
    static constexpr int numRanges = 3;        // modulation/pitch, black key, white key
    static constexpr int firstRangeIndex = 9;  // lower and upper of each, 9..14
    static constexpr int numCurves = touchcurves::kCurves;
    static constexpr int curveLength = touchcurves::kLength;

    using KeyRecord = hardwareblock::KeyRecord;
    using Curve = touchcurves::Curve;
    using SingleValues = std::array<int, numSingleValues>;

    /** Which thumbs of a valid range moved and were posted. */
    struct RangeChange
    {
        bool lower = false, upper = false;
    };

    /** A single value (index 0..15) a control is to show. */
    struct Setting
    {
        int index = 0, value = 0;
        bool operator== (const Setting& other) const noexcept { return index == other.index && value == other.value; }
    };

    explicit ExpertPageModel (juce::MessageListener* mainListener);

    /** Posts a message with its code and parameters; nothing without a
        listener, nor while posts are dropped. */
    void post (int code, int p1 = 0, int p2 = 0, int p3 = 0) const;
    /** While set, what the model changes is kept and nothing is posted: a
        reset refused on the device still resets the page. */
    void dropPosts (bool drop) noexcept { postsDropped = drop; }
    /** One single hardware value, index 0..15. */
    void postHardwareValue (int index, int value) const;
    /** A key's record, packed curve << 8 | minimum and maximum << 8 | gain;
        nothing for a key outside 0..24. The four values travel together, so
        the main component may refuse one changed beside three never loaded. */
    void postKey (int key) const;

    /** The record a key held before the user's changes: as it arrived from
        the device or a file, reset, or as the page started. */
    void keepKeyRecord (int key);
    /** The key's record back to the one kept (a change refused); false for
        a key outside 0..24. */
    bool restoreKeyRecord (int key);
    /** What of the block a send carries: the hardware values with the key
        records and the commit, and each touch curve. */
    struct Parts
    {
        bool hardware = true;
        std::array<bool, numCurves> curves { true, true, true, true, true };
    };

    /** The whole block as the device takes it: the values 2, 0, 1, the six
        valid-range values, 4, 6, 7, 8 (single values at their index, the
        ranges from their last values), the 25 key records, the five touch
        curves and last the commit. The device keeps 3, 5 and 15 itself.
        What `parts` leaves out is not posted: without the hardware, no
        value, key record nor commit. */
    void postAll (const SingleValues& singleValues, const Parts& parts) const;
    void postAll (const SingleValues& singleValues) const;

    /** The gain slider shows a gain of 0..100 as 100..300 per cent in steps of 2. */
    static int gainToSliderValue (int gain) noexcept { return 100 + 2 * gain; }
    static int sliderValueToGain (int value) noexcept { return (value - 100) / 2; }

    static bool isKey (int key) noexcept { return key >= 0 && key < numKeys; }
    KeyRecord& keyRecord (int key) { return keyRecords[(size_t) key]; }
    const KeyRecord& keyRecord (int key) const { return keyRecords[(size_t) key]; }

    /** The key the KEY Parameters section shows and edits. */
    int getCurrentKey() const noexcept { return currentKey; }
    void setCurrentKey (int key) noexcept { currentKey = key; }

    /** The key a note names, or -1 for a note outside 48..72. */
    static int keyOfNote (int note) noexcept;

    //==============================================================================
    // Valid ranges

    /** Takes a valid-range row's two thumbs (row 0..2): each value that
        differs from the last one kept for it is kept and posted, the lower
        first. An unchanged value posts nothing. */
    RangeChange takeRange (int row, int lower, int upper);
    /** Keeps a valid-range value (index 9..14) without posting it. */
    void keepRangeValue (int index, int value);
    /** The last value kept for a valid-range index 9..14; 0 for any other. */
    int getRangeValue (int index) const noexcept;

    /** A valid-range value that arrived from the device or a file (index
        9..14): kept as it came, posting nothing. Gives the row's pair for
        its slider: the kept pair, or, while only one end of an inverted
        pair has come, that end twice, so that the slider ends as the pair
        arrived once the other end comes too. */
    std::pair<int, int> takeArrivedRangeValue (int index, int value);

    //==============================================================================
    // Resets

    /** Filter type, sample speed, noise floor and the three valid ranges
        back to their defaults. Given what the controls hold, posts each
        value that differs (the ranges against their kept values, lower
        first; in the order 0, 1, 2, 9..14), keeps the ranges, and gives
        every value for the controls to show. */
    std::vector<Setting> resetScanner (const SingleValues& held);
    /** The four timing values 4, 6, 7, 8 back to their defaults, posting
        each that differs from what its control holds. */
    std::vector<Setting> resetTiming (const SingleValues& held) const;
    /** The key's record becomes the reset record ("3 Hard 1", 1..127, gain
        0) and is posted, changed or not, as MSG_KEY_RESET: all four values
        are the user's. False for a key outside 0..24. */
    bool resetKey (int key);

    //==============================================================================
    // Touch curves, each kept in x order

    const Curve& curve (int number) const { return touchCurves[(size_t) juce::jlimit (0, numCurves - 1, number)]; }
    /** The curve as the editor writes it; number 0..4. */
    Curve& editableCurve (int number) { return touchCurves[(size_t) juce::jlimit (0, numCurves - 1, number)]; }
    /** The curve the editor shows. */
    int getCurrentCurve() const noexcept { return currentCurve; }
    /** Another curve 0..4 becomes the shown one; false for the shown one or another number. */
    bool selectCurve (int number) noexcept;

    /** A curve as it travels, the value for x = 255 first; each value masked
        to seven bits. False for a number above 4. */
    bool takeDeviceCurve (int number, const uint8_t* wireOrder);
    /** The same for a curve already in x order. */
    bool takeCurve (int number, const std::array<int, curveLength>& xOrder);
    /** A curve's values in x order as the device takes them, seven bits each. */
    std::array<int, curveLength> curveForDevice (int number) const;

    /** The curve back to its default and posted as the user's whole curve
        (MSG_SEND_TOUCH_CURVE with p2 1); false for a number above 4. */
    bool resetCurve (int number);
    /** Evens the curve out (touchcurves::smoothTouchCurve); nothing is posted. */
    void smoothCurve (int number);
    /** Posts the curve to be sent as the device gets it when the message is
        handled; nothing for a number above 4. */
    void postCurve (int number, bool usersWhole = false) const;

private:
    juce::MessageListener* listener;
    bool postsDropped = false;
    std::array<KeyRecord, numKeys> keyRecords {};
    std::array<KeyRecord, numKeys> keptKeyRecords {};
    std::array<int, 2 * numRanges> rangeValues {};
    int currentKey = 0;
    std::array<Curve, numCurves> touchCurves {};
    int currentCurve = 0;
};
