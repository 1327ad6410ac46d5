#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

/** Opens a file named by a wide-character path with a wide-character mode.
    Both are converted to UTF-8 for fopen. Returns null on any failure,
    including a null path or mode. */
std::FILE* fopenWide (const wchar_t* path, const wchar_t* mode);

/** The first maxBytes of a regular file (all of a shorter one) in one read
    through fopenWide; nothing for an empty path, a file that cannot be
    opened, or anything that is no regular file: opening a FIFO would wait
    for a writer. */
std::optional<std::vector<uint8_t>> readFileHead (const juce::String& path, size_t maxBytes);
