#pragma once

#include <cstdio>

/** Opens a file named by a wide-character path with a wide-character mode.
    Both are converted to UTF-8 for fopen. Returns null on any failure,
    including a null path or mode. */
std::FILE* fopenWide (const wchar_t* path, const wchar_t* mode);
