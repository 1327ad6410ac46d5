#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/** Built-in data of the "AUX" page: the values each effect type starts
    with, the layout of the page's per-type value store and the names of
    the 128 MIDI notes. Plain data, free of components. */

constexpr int kFx1TypeCount = 6;       // "Off", "EQ bandpass", "Distortion", "Compressor", "WahWah", "LoFi"
constexpr int kDistortionTypeCount = 3;
constexpr int kWahTypeCount = 2;
constexpr int kReverbTypeCount = 9;    // "Off" included
constexpr int kFx3TypeCount = 18;      // "Off" included
constexpr int kFirstFx3DelayType = 14; // types below are modulation effects

/** Depth, Speed and Feedback of each FX 3 type before the user changes them. */
enum Fx3DefaultColumn
{
    fx3DefaultDepth = 0,
    fx3DefaultSpeed,
    fx3DefaultFeedback
};

// clang-format off
inline constexpr std::array<std::array<int32_t, 3>, kFx3TypeCount> fx3TypeDefaults { {
    {   0,  0,   0 }, // Off
    {  20,  3,   0 }, // Chorus 1
    {  76, 10,  15 }, // Chorus 2
    {  76,  3,  21 }, // Chorus 3
    {  65, 10,  33 }, // Chorus 4
    {  97,  2,  84 }, // Chours feedback (the item's own spelling)
    {  20,  1, 122 }, // Chorus Flanger
    {   8,  0,   0 }, // Short delay
    {   8,  0,  97 }, // Short delay feedback
    {  16, 24,  96 }, // Chorus Flanger 2
    {  19, 56,  93 }, // Chorus Flanger 3
    {  73, 21,   0 }, // Chorus Celeste 1
    {  41, 49,  59 }, // Chorus Celeste 2
    { 121,  7,  50 }, // Chorus Celeste 3
    {  64, 64,  64 }, // Delay Echo
    {  64, 64,  64 }, // Cross Delay
    {  64, 64,  64 }, // Delay Left Center Right
    {  64, 64,  64 }, // Delay Left Right
} };

/** Post level, Time and PreDelay of each reverb type before the user changes them. */
inline constexpr std::array<std::array<int32_t, 3>, kReverbTypeCount> fx2TypeDefaults { {
    {  0,  0,   0 }, // Off
    { 64, 24,   0 }, // Hall 1
    { 64, 24,   0 }, // Hall 2
    { 64, 24,   0 }, // Room 1
    { 64, 24,   0 }, // Room 2
    { 64, 24, 127 }, // Room 3
    { 64, 24,   0 }, // Stage 1
    { 64, 24, 127 }, // Stage 2
    { 64, 24,   0 }, // Plate
} };
// clang-format on

/** The FX 1 values every insert type and sub-type starts with. */
constexpr int32_t kFx1LevelDefault = 127;
inline constexpr std::array<int32_t, 5> distortionRowDefaults { kFx1LevelDefault, 64, 64, 64, 64 };
inline constexpr std::array<int32_t, 6> wahRowDefaults { kFx1LevelDefault, 64, 64, 0, 0, 0 };
constexpr int32_t kFx3LevelDefault = 64;

/** Where each remembered knob value lives in the page's 147-byte store. */
namespace typeValueLayout
{
constexpr int size = 147;

constexpr int bandpassLevel = 0;
/** Row of distortion type d (0..2): level, Depth, HighCutoff, PreGain, PostGain. */
constexpr int distortionRow (int d) { return 1 + 5 * d; }
constexpr int compressorLevel = 16;
/** Row of wah type w (0..1): level, Frequency, Resonance, Attack, Decay, threshold. */
constexpr int wahRow (int w) { return 17 + 6 * w; }
constexpr int lofiLevel = 29;
/** Row of reverb type r (0..8): level, Time, PreDelay. */
constexpr int reverbRow (int r) { return 30 + 3 * r; }
/** Row of FX 3 type f (0..17): TempoSync flag, level, time value, Feedback, Depth. */
constexpr int fx3Row (int f) { return 57 + 5 * f; }

/** Positions within a distortion, wah and reverb row. */
enum DistortionField
{
    distLevel = 0,
    distDepth,
    distHighCutoff,
    distPreGain,
    distPostGain
};

enum WahField
{
    wahLevel = 0,
    wahFrequency,
    wahResonance,
    wahAttack,
    wahDecay,
    wahThreshold
};

enum ReverbField
{
    reverbLevel = 0,
    reverbTime,
    reverbPreDelay
};

enum Fx3Field
{
    fx3TempoSync = 0,
    fx3Level,
    fx3Time,
    fx3Feedback,
    fx3Depth
};

static_assert (fx3Row (kFx3TypeCount) == size, "the FX 3 rows end the store");
} // namespace typeValueLayout

using TypeValueStore = std::array<uint8_t, typeValueLayout::size>;

/** The store as a freshly built page holds it. */
TypeValueStore makeTypeValueDefaults();

/** A MIDI note's name: pitch class in two characters, then the octave from
    -2 to 8 in two ("C -2", "C#-2", "Eb-1", "C  3", "G  8"). */
struct MidiNoteName
{
    char text[5];
};

namespace detail
{
constexpr std::array<MidiNoteName, 128> makeMidiNoteNames()
{
    constexpr const char* pitchClasses[12] = { "C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "Ab", "A ", "Bb", "B " };
    std::array<MidiNoteName, 128> names {};
    for (int note = 0; note < 128; ++note)
    {
        auto& text = names[(size_t) note].text;
        const int octave = note / 12 - 2;
        text[0] = pitchClasses[note % 12][0];
        text[1] = pitchClasses[note % 12][1];
        text[2] = octave < 0 ? '-' : ' ';
        text[3] = (char) ('0' + (octave < 0 ? -octave : octave));
        text[4] = '\0';
    }
    return names;
}
} // namespace detail

/** The names of MIDI notes 0 to 127, in note order. */
inline constexpr std::array<MidiNoteName, 128> midiNoteNames = detail::makeMidiNoteNames();
