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

/** Whether path names a regular file, directly or through symbolic links.
    Anything else is no file to read: opening a FIFO would wait for a
    writer, and a device or a directory has no content of its own. */
bool isRegularFile (const juce::String& path);

/** The first maxBytes of a regular file (all of a shorter one) in one read
    through fopenWide; nothing for an empty path, a file that cannot be
    opened, or anything that is no regular file (isRegularFile). */
std::optional<std::vector<uint8_t>> readFileHead (const juce::String& path, size_t maxBytes);
