#pragma once

#include "device/PatchRecord.h"
#include "widgets/TempoDivisionNames.h"

namespace tolvek::test
{
/** What the edit buffer holds, and the device is sent, for parameter p once
    a stored patch is selected: the stored value, except a tempo-synced FX 3
    time that names no division, which the AUX page shows, and so sends, as
    "1/4". The stored patch itself keeps its value. */
template <typename Patch>
int selectedValue (const Patch& stored, int p)
{
    constexpr int fx3SyncBit = 64, quarter = 7; // "1/4"
    const auto at = [&stored] (int k) { return (int) stored[(size_t) k]; };
    if (p == P_FX3_SPEED_TIME_L && (at (P_TEMPO_SYNC_BITS) & fx3SyncBit) != 0
        && ! juce::isPositiveAndBelow (at (p), (int) kTempoDivisionNames.size()))
        return quarter;
    return at (p);
}
} // namespace tolvek::test
