// libFuzzer target: the macro settings file reader over arbitrary bytes.

#include "library/SettingsFileFormat.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto values = settingsfile::readMacroFile (data, size);
    if (! values)
        return 0;

    for (int v : *values)
        if (v < 0 || v > 0x7F)
            __builtin_trap();

    // The values taken make a file that reads back to them.
    const auto rebuilt = settingsfile::buildMacroFile (*values);
    const auto again = settingsfile::readMacroFile (rebuilt.data(), rebuilt.size());
    if (! again || *again != *values)
        __builtin_trap();
    return 0;
}
