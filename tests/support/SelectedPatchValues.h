#pragma once

#include "device/PatchRecord.h"

namespace tolvek::test
{
/** What the edit buffer holds, and the device is sent, for parameter p once
    a stored patch is selected: the stored value, also one its control
    cannot show (a tempo-synced FX 3 time that names no division included). */
template <typename Patch>
int selectedValue (const Patch& stored, int p)
{
    return (int) stored[(size_t) p];
}
} // namespace tolvek::test
