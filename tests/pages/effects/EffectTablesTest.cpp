/*
 * Checks two fixed effect tables: the MIDI note name table, where every entry must be four
 * characters, and the type-value store, whose rows per effect type must cover its bytes exactly
 * once and start out holding set defaults. The store tests claim each row through the row index
 * helpers, counting claims per byte, then read default values back at those same indices.
 */
#include "pages/effects/EffectTables.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace typeValueLayout;

TEST (MidiNoteNames, NameEveryNoteInFourCharacters)
{
    struct Case
    {
        int note;
        const char* name;
    };
    // Octaves step every 12 notes from -2: note 60 is 60 / 12 = 5 octaves up, 5 - 2 = 3, giving "C
    // 3"; single-digit octaves are padded to keep four characters.
    for (const auto& c : { Case { 0, "C -2" }, Case { 1, "C#-2" }, Case { 15, "Eb-1" }, Case { 23, "B -1" },
                           Case { 24, "C  0" }, Case { 60, "C  3" }, Case { 70, "Bb 3" }, Case { 127, "G  8" } })
        EXPECT_STREQ (midiNoteNames[(size_t) c.note].text, c.name) << c.note;

    // Runs over every entry, not just the sampled cases.
    for (const auto& name : midiNoteNames)
        EXPECT_EQ (std::string (name.text).size(), 4u) << name.text;
}

TEST (TypeValueStore, RowsTileTheStoreWithoutGapOrOverlap)
{
    // Counts how many rows claim each byte of the store.
    std::array<int, size> owners {};
    const auto claim = [&owners] (int first, int count) {
        for (int i = first; i < first + count; ++i)
        {
            // Inside the lambda a failed `ASSERT_TRUE` returns from the lambda only, so an
            // out-of-range index is reported and the next claim still runs.
            ASSERT_TRUE (i >= 0 && i < size) << i;
            ++owners[(size_t) i];
        }
    };
    // Row widths: one byte for each lone level, five per distortion type, six per wah type, three
    // per reverb type and five per FX 3 type.
    claim (bandpassLevel, 1);
    for (int d = 0; d < kDistortionTypeCount; ++d)
        claim (distortionRow (d), 5);
    claim (compressorLevel, 1);
    for (int w = 0; w < kWahTypeCount; ++w)
        claim (wahRow (w), 6);
    claim (lofiLevel, 1);
    for (int r = 0; r < kReverbTypeCount; ++r)
        claim (reverbRow (r), 3);
    for (int f = 0; f < kFx3TypeCount; ++f)
        claim (fx3Row (f), 5);

    // A count of 0 marks a gap and 2 or more an overlap.
    for (int i = 0; i < size; ++i)
        EXPECT_EQ (owners[(size_t) i], 1) << "byte " << i;
}

TEST (TypeValueStore, StartsWithTheDefaultsOfEveryType)
{
    const auto store = makeTypeValueDefaults();
    const auto at = [&store] (int index) { return (int) store[(size_t) index]; };

    struct Case
    {
        const char* what;
        int index, value;
    };
    const Case cases[] = {
        { "EQ bandpass level", bandpassLevel, 127 },
        { "Compressor level", compressorLevel, 127 },
        { "LoFi level", lofiLevel, 127 },
        { "Fuzz level", distortionRow (2), 127 },
        { "Overdrive Depth", distortionRow (0) + 1, 64 },
        { "Fuzz PostGain", distortionRow (2) + 4, 64 },
        { "BP level", wahRow (1), 127 },
        { "LP Frequency", wahRow (0) + 1, 64 },
        { "BP Resonance", wahRow (1) + 2, 64 },
        { "LP Attack", wahRow (0) + 3, 0 },
        { "BP threshold", wahRow (1) + 5, 0 },
        { "reverb Off level", reverbRow (0), 0 },
        { "reverb Off Time", reverbRow (0) + 1, 0 },
        { "Hall 1 level", reverbRow (1), 64 },
        { "Hall 1 Time", reverbRow (1) + 1, 24 },
        { "Hall 1 PreDelay", reverbRow (1) + 2, 0 },
        { "Room 3 PreDelay", reverbRow (5) + 2, 127 },
        { "Stage 1 PreDelay", reverbRow (6) + 2, 0 },
        { "Stage 2 PreDelay", reverbRow (7) + 2, 127 },
        { "Plate PreDelay", reverbRow (8) + 2, 0 },
        { "Chorus Flanger Depth", fx3Row (6) + fx3Depth, 20 },
        { "Chorus Flanger Speed", fx3Row (6) + fx3Time, 1 },
        { "Chorus Flanger Feedback", fx3Row (6) + fx3Feedback, 122 },
        { "Chorus Flanger level", fx3Row (6) + fx3Level, 64 },
        { "Chorus Flanger TempoSync", fx3Row (6) + fx3TempoSync, 0 },
        { "Chorus Celeste 3 Depth", fx3Row (13) + fx3Depth, 121 },
        { "Delay Left Right Speed", fx3Row (17) + fx3Time, 64 },
        { "FX 3 Off level", fx3Row (0) + fx3Level, 64 },
        { "FX 3 Off Speed", fx3Row (0) + fx3Time, 0 },
    };
    // Spot checks at single bytes; the loop below covers level and tempo sync for every FX 3 type.
    for (const auto& c : cases)
        EXPECT_EQ (at (c.index), c.value) << c.what;

    for (int f = 0; f < kFx3TypeCount; ++f)
    {
        EXPECT_EQ (at (fx3Row (f) + fx3Level), 64) << "FX 3 type " << f;
        EXPECT_EQ (at (fx3Row (f) + fx3TempoSync), 0) << "FX 3 type " << f;
    }
}
} // namespace
