#pragma once

/** Item texts of the voice page's lists. A list's item ids run from 1; the
    parameter value is the item id minus 1 (section headings carry no id). */

constexpr int kOscWaveCount = 59;
constexpr int kLfoWaveCount = 14;
constexpr int kFilterTypeCount = 7;

/** A headed section of the oscillator wave list: its heading and the value
    range [firstWave, firstWave + count). */
struct OscWaveSection
{
    const char* heading;
    int firstWave;
    int count;
};

extern const char* const kOscWaveNames[kOscWaveCount];
extern const OscWaveSection kOscWaveSections[10];
extern const char* const kLfoWaveNames[kLfoWaveCount];
extern const char* const kFilterTypeNames[kFilterTypeCount];
extern const char* const kGlideModeNames[3];
extern const char* const kExtSourceNames[7];
