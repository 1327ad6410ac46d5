#include "resources/DisplayTables.h"

#include <cmath>
#include <iterator>

namespace
{
// Up to 0 the entries are (value x 1.5625) rounded to one decimal; above 0
// they run slightly ahead of that rule (8 reads 12.9, not 12.5) and are kept
// exactly so, to read the same as the instrument.
constexpr float kFineValues[kFineTableSize] = {
    -100.0f, -98.4f, -96.9f, -95.3f, -93.8f, -92.2f, -90.6f, -89.1f,
    -87.5f,  -85.9f, -84.4f, -82.8f, -81.3f, -79.7f, -78.1f, -76.6f,
    -75.0f,  -73.4f, -71.9f, -70.3f, -68.8f, -67.2f, -65.6f, -64.1f,
    -62.5f,  -60.9f, -59.4f, -57.8f, -56.3f, -54.7f, -53.1f, -51.6f,
    -50.0f,  -48.4f, -46.9f, -45.3f, -43.8f, -42.2f, -40.6f, -39.1f,
    -37.5f,  -35.9f, -34.4f, -32.8f, -31.3f, -29.7f, -28.1f, -26.6f,
    -25.0f,  -23.4f, -21.9f, -20.3f, -18.8f, -17.2f, -15.6f, -14.1f,
    -12.5f,  -10.9f, -9.4f,  -7.8f,  -6.3f,  -4.7f,  -3.1f,  -1.6f,
    0.0f,    1.6f,   3.1f,   4.7f,   6.3f,   7.8f,   9.4f,   10.9f,
    12.9f,   14.5f,  16.0f,  17.6f,  19.1f,  20.7f,  22.3f,  23.8f,
    25.4f,   27.0f,  28.5f,  30.1f,  31.6f,  33.2f,  34.8f,  36.3f,
    38.3f,   39.8f,  41.4f,  43.0f,  44.5f,  46.1f,  47.7f,  49.2f,
    50.8f,   52.3f,  53.9f,  55.5f,  57.0f,  58.6f,  60.2f,  61.7f,
    63.7f,   65.2f,  66.8f,  68.4f,  69.9f,  71.5f,  73.0f,  74.6f,
    76.2f,   77.7f,  79.3f,  80.9f,  82.4f,  84.0f,  85.5f,  87.1f,
    89.1f,   90.6f,  92.2f,  93.8f,  95.3f,  96.9f,  98.4f,  100.0f,
};

/** Master Tune is 0.1 Hz per step around 440 Hz, with the readings a few
    hundredths off that line. These are the fixed readings at the marked
    indexes, as deviations in hundredths of a hertz; between them the
    deviation changes linearly, so every step stays 0.09 to 0.11 Hz. */
struct TuneAnchor
{
    int index;
    int deviationCentiHz;
};

constexpr TuneAnchor kTuneAnchors[] = {
    { 0, 1 },     { 1, 0 },     { 64, -2 },   { 128, -3 },  { 192, -4 },
    { 256, -4 },  { 320, -3 },  { 384, -2 },  { 448, -1 },  { 510, 0 },
    { 511, 0 },   { 512, 0 },   { 576, 0 },   { 640, -1 },  { 768, 4 },
    { 832, -1 },  { 896, 3 },   { 960, 4 },   { 1023, 2 },  { 1024, 3 },
};

juce::Array<float> buildMasterTuneTable()
{
    juce::Array<float> table;
    table.ensureStorageAllocated (kMasterTuneTableSize);
    size_t anchor = 0;
    for (int i = 0; i < kMasterTuneTableSize; ++i)
    {
        while (anchor + 2 < std::size (kTuneAnchors) && kTuneAnchors[anchor + 1].index <= i)
            ++anchor;
        const auto& a = kTuneAnchors[anchor];
        const auto& b = kTuneAnchors[anchor + 1];
        const double deviation = a.deviationCentiHz
                                 + (double) (b.deviationCentiHz - a.deviationCentiHz) * (i - a.index) / (b.index - a.index);
        // Whole hundredths of a hertz: 440.00 Hz plus 10 per step.
        const long centiHz = 44000 + 10L * (i - kMasterTuneDefault) + std::lround (deviation);
        table.add ((float) ((double) centiHz / 100.0));
    }
    return table;
}

juce::Array<float> buildModAmountTable()
{
    juce::Array<float> table;
    table.ensureStorageAllocated (kModAmountTableSize);
    for (int i = 0; i < kModAmountTableSize; ++i)
    {
        // Each half has its own step, so that both ends read exactly 100.
        const double divisor = i < 64 ? 64.0 : 63.0;
        table.add ((float) std::floor ((i - 64) * 100.0 / divisor + 0.5));
    }
    return table;
}
} // namespace

const juce::Array<float>& fineDisplayTable()
{
    static const juce::Array<float> table (kFineValues, kFineTableSize);
    return table;
}

const juce::Array<float>& masterTuneHzTable()
{
    static const juce::Array<float> table = buildMasterTuneTable();
    return table;
}

const juce::Array<float>& modAmountTable()
{
    static const juce::Array<float> table = buildModAmountTable();
    return table;
}
