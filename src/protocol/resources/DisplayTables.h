#pragma once

#include <juce_core/juce_core.h>

/** Display tables: the values a SliderConvertText shows in place of its raw
    value. Plain data, shared by every page that shows them. */

/** The oscillators' Fine knobs: 128 entries, entry i shown for knob value
    i - 64, from -100.0 to 100.0 with the format "%.1f". */
constexpr int kFineTableSize = 128;
constexpr int kFineTableIndexOffset = -64;
const juce::Array<float>& fineDisplayTable();

/** Master Tune in hertz: 1025 entries, entry i shown for the value i, entry
    511 = 440.00, with the format "%.2fHz". */
constexpr int kMasterTuneTableSize = 1025;
constexpr int kMasterTuneDefault = 511;
const juce::Array<float>& masterTuneHzTable();

/** The modulation amounts in percent: 128 entries, entry i shown for the
    amount i (64 = no modulation), from -100 to 100 with the format "%.0f%%".
    Below 64 a step is 100/64 percent, from 64 up 100/63, halves rounded up. */
constexpr int kModAmountTableSize = 128;
const juce::Array<float>& modAmountTable();
