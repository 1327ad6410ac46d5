// The global settings table: what the "GLOBAL" page starts with and what a
// reset sets, in its order.

#include "device/GlobalBlock.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace
{
using namespace globalblock;

TEST (GlobalBlockTable, ResetChangesOnlyWhatDiffersFromTheStartInItsOwnOrder)
{
    // Every setting with a default is set exactly once; 11, 23 and 24 are never touched.
    std::set<int> reset (defaultsOrder.begin(), defaultsOrder.end());
    EXPECT_EQ (reset.size(), defaultsOrder.size());
    for (int index = 0; index < kValues; ++index)
        EXPECT_EQ (reset.count (index) == 1, settings[(size_t) index].defaultValue.has_value()) << index;
    EXPECT_EQ (reset.count (GB_TEMPO) + reset.count (GB_AUDIO_INTERFACE) + reset.count (GB_AUDIO_ROUTING), 0u);

    // From the values at start a reset changes exactly these, in this order.
    std::vector<std::pair<int, int>> changed;
    for (int index : defaultsOrder)
    {
        const auto& setting = settings[(size_t) index];
        const auto taken = takenValue (index, *setting.defaultValue);
        ASSERT_TRUE (taken.has_value()) << "the default of " << index << " is one its control takes";
        if (*taken != setting.atStart)
            changed.emplace_back (index, *taken);
    }
    EXPECT_EQ (changed, (std::vector<std::pair<int, int>> { { GB_MIDI_IN_CHANNEL, 16 },
                                                            { GB_DISPLAY_TIME, 1 },
                                                            { GB_DIN_MIDI_IN_TO_ENGINE, 1 },
                                                            { GB_AT_CURVE, 0 } }));
}

TEST (GlobalBlockTable, TheStartValuesAreOnesTheControlsHold)
{
    for (int index = 0; index < kPageValues; ++index)
    {
        if (index == GB_TEMPO)
            continue;
        const int atStart = settings[(size_t) index].atStart;
        EXPECT_EQ (takenValue (index, atStart), atStart) << index;
    }
    EXPECT_EQ (takenValue (GB_TEMPO, 120), std::nullopt);
    EXPECT_EQ (takenValue (GB_AUDIO_ROUTING, 1), std::nullopt);
    EXPECT_EQ (takenValue (-1, 0), std::nullopt);
    EXPECT_EQ (takenTempo (kTempoDefault), kTempoDefault);
    EXPECT_EQ (takenTempo (39), std::nullopt);
    EXPECT_EQ (takenTempo (241), std::nullopt);
}
} // namespace
