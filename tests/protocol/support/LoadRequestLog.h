#pragma once

#include <string>
#include <vector>

namespace tolvek::test
{
/** What the virtual synthesizer's request log holds after a whole load that
    met no fault, for a device naming the given number of categories: the
    categories are asked for up to the first unnamed one (at most 32), then
    every patch, the init patch and the current patch. */
inline std::vector<std::string> wholeLoadRequestLog (int namedCategories)
{
    std::vector<std::string> log { "version", "serial", "macro", "global", "midicc" };
    for (int n = 0; n <= 5; ++n)
        log.push_back ("hw " + std::to_string (n));
    for (int i = 0; i <= namedCategories && i < 32; ++i)
        log.push_back ("cat " + std::to_string (i));
    for (int b = 0; b < 4; ++b)
        for (int n = 0; n < 128; ++n)
            log.push_back ("patch " + std::to_string (b) + " " + std::to_string (n));
    log.push_back ("init");
    log.push_back ("current");
    return log;
}
} // namespace tolvek::test
