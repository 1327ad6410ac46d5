/*
 * Builds the page's per-type value store with the values each effect type starts with. FX 1 levels
 * and sub-type rows come from the row defaults, reverb rows from fx2TypeDefaults, and FX 3 rows
 * from fx3TypeDefaults with TempoSync off. Every one of the 147 slots is written, Off rows
 * included.
 */
#include "pages/effects/EffectTables.h"

TypeValueStore makeTypeValueDefaults()
{
    using namespace typeValueLayout;
    TypeValueStore store {};

    // Values are narrowed to bytes; every table value lies in 0..127.
    const auto put = [&store] (int index, int32_t value) { store[(size_t) index] = (uint8_t) value; };

    put (bandpassLevel, kFx1LevelDefault);
    for (int d = 0; d < kDistortionTypeCount; ++d)
        for (size_t k = 0; k < distortionRowDefaults.size(); ++k)
            put (distortionRow (d) + (int) k, distortionRowDefaults[k]);
    put (compressorLevel, kFx1LevelDefault);
    for (int w = 0; w < kWahTypeCount; ++w)
        for (size_t k = 0; k < wahRowDefaults.size(); ++k)
            put (wahRow (w) + (int) k, wahRowDefaults[k]);
    put (lofiLevel, kFx1LevelDefault);

    for (int r = 0; r < kReverbTypeCount; ++r)
        for (size_t k = 0; k < 3; ++k)
            put (reverbRow (r) + (int) k, fx2TypeDefaults[(size_t) r][k]);

    for (int f = 0; f < kFx3TypeCount; ++f)
    {
        const auto& defaults = fx3TypeDefaults[(size_t) f];
        put (fx3Row (f) + fx3TempoSync, 0);
        put (fx3Row (f) + fx3Level, kFx3LevelDefault);
        // The time slot starts from the Speed column; for example, Chorus 2 (type 2) has its row
        // at 67 and writes 10 into slot 69.
        put (fx3Row (f) + fx3Time, defaults[fx3DefaultSpeed]);
        put (fx3Row (f) + fx3Feedback, defaults[fx3DefaultFeedback]);
        put (fx3Row (f) + fx3Depth, defaults[fx3DefaultDepth]);
    }
    return store;
}
