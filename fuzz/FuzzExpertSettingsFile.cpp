// libFuzzer target: the expert settings file reader over arbitrary bytes.

#include "library/SettingsFileFormat.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = settingsfile::readExpertFile (data, size);
    if (! file)
        return 0;
    // Only a file of exactly kExpertFileSize bytes may come back from the reader.
    if (size != settingsfile::kExpertFileSize)
        __builtin_trap();

    for (const auto& value : file->values)
        if (value && (value->high > 0x7F || value->low > 0x7F))
            __builtin_trap();
    for (const auto& key : file->keys)
        if (key && ((key->curveAndMinimum >> 8) > 5 || (key->curveAndMinimum & 0xFF) > 0x7F
                    || (key->maximumAndGain >> 8) > 0x7F || (key->maximumAndGain & 0xFF) > 0x7F))
            __builtin_trap();
    for (const auto& curve : file->curves)
        if (curve)
            for (uint8_t v : *curve)
                if (v > 0x7F)
                    __builtin_trap();
    return 0;
}
