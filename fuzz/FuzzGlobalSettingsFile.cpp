// libFuzzer target: the global settings file reader over arbitrary bytes.

#include "library/SettingsFileFormat.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = settingsfile::readGlobalFile (data, size);
    if (! file)
        return 0;

    if (file->valueCount != settingsfile::kGlobalValues && file->valueCount != settingsfile::kShortGlobalValues)
        __builtin_trap();
    // Every slot is checked, not just the first valueCount, so the unused slots of a short file
    // must be seven-bit too.
    for (int i = 0; i < settingsfile::kGlobalValues; ++i)
        if (file->high[(size_t) i] > 0x7F || file->low[(size_t) i] > 0x7F)
            __builtin_trap();
    for (int number : file->ccNumbers)
        if (number < 0 || number > 0x7F)
            __builtin_trap();

    // What was taken is written back to the same values.
    std::array<int, settingsfile::kGlobalValues> values {};
    // Only valueCount values are copied; for a short file the remaining slots stay zero from the
    // brace initialiser.
    for (int i = 0; i < file->valueCount; ++i)
        values[(size_t) i] = file->value (i);
    const auto rebuilt = settingsfile::buildGlobalFile (values, file->ccNumbers);
    const auto again = settingsfile::readGlobalFile (rebuilt.data(), rebuilt.size());
    // The re-read must give back every CC number, but of the values only index 3 is compared.
    if (! again || again->ccNumbers != file->ccNumbers || again->value (3) != file->value (3))
        __builtin_trap();
    return 0;
}
