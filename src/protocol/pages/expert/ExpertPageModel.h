#pragma once

#include "device/HardwareBlock.h"

#include <juce_events/juce_events.h>

#include <array>

/** What the "EXPERT MODE" page keeps and posts, without its controls: the
    25 key records with the shown key, the last values of the three valid
    ranges, and every message the page posts, packed as the main component
    reads it. Posts go to the main component's listener; a page made without
    one (on its own, in a test) drops them. */
class ExpertPageModel
{
public:
    static constexpr int numSingleValues = hardwareblock::kSingleValues; // hardware indexes 0..15
    static constexpr int firstKeyIndex = hardwareblock::kFirstKeyIndex;  // 16..40: one record per key
    static constexpr int numKeys = hardwareblock::kKeys;                 // MIDI notes 48..72
    static constexpr int firstKeyNote = hardwareblock::kFirstKeyNote;
    static constexpr int numRanges = 3;        // modulation/pitch, black key, white key
    static constexpr int firstRangeIndex = 9;  // lower and upper of each, 9..14
    static constexpr int numCurves = 5;

    using KeyRecord = hardwareblock::KeyRecord;

    /** Which thumbs of a valid range moved and were posted. */
    struct RangeChange
    {
        bool lower = false, upper = false;
    };

    explicit ExpertPageModel (juce::MessageListener* mainListener);

    /** Posts a message with its code and parameters; nothing without a listener. */
    void post (int code, int p1 = 0, int p2 = 0, int p3 = 0) const;
    /** One single hardware value, index 0..15. */
    void postHardwareValue (int index, int value) const;
    /** A key's record, packed curve << 8 | minimum and maximum << 8 | gain;
        nothing for a key outside 0..24. */
    void postKey (int key) const;

    /** The whole block as the device takes it: the values 2, 0, 1, the six
        valid-range values, 4, 6, 7, 8 (single values at their index, the
        ranges from their last values), the 25 key records, the five touch
        curves and last the commit. The device keeps 3, 5 and 15 itself. */
    void postAll (const std::array<int, numSingleValues>& singleValues) const;

    /** The gain slider shows a gain of 0..100 as 100..300 per cent in steps of 2. */
    static int gainToSliderValue (int gain) noexcept { return 100 + 2 * gain; }
    static int sliderValueToGain (int value) noexcept { return (value - 100) / 2; }

    static bool isKey (int key) noexcept { return key >= 0 && key < numKeys; }
    KeyRecord& keyRecord (int key) { return keyRecords[(size_t) key]; }
    const KeyRecord& keyRecord (int key) const { return keyRecords[(size_t) key]; }

    /** The key the KEY Parameters section shows and edits. */
    int getCurrentKey() const noexcept { return currentKey; }
    void setCurrentKey (int key) noexcept { currentKey = key; }

    /** Takes a valid-range row's two thumbs (row 0..2): each value that
        differs from the last one kept for it is kept and posted, the lower
        first. An unchanged value posts nothing. */
    RangeChange takeRange (int row, int lower, int upper);
    /** Keeps a valid-range value (index 9..14) without posting it. */
    void keepRangeValue (int index, int value);
    /** The last value kept for a valid-range index 9..14; 0 for any other. */
    int getRangeValue (int index) const noexcept;

private:
    juce::MessageListener* listener;
    std::array<KeyRecord, numKeys> keyRecords {};
    std::array<int, 2 * numRanges> rangeValues {};
    int currentKey = 0;
};
