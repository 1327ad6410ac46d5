/*
 * Serves reads from memory the caller owns, copying from a position that seek sets and read
 * advances.
 */
#include "update/MemoryUpdateSource.h"

#include <algorithm>
#include <cstring>

bool MemoryUpdateSource::seek (int64_t to)
{
    if (to < 0 || to > length)
        return false;
    position = to;
    return true;
}

int MemoryUpdateSource::read (uint8_t* buffer, int count)
{
    // Never more than what is left or than a positive count, so a negative count, or a position at
    // the end, reads nothing.
    const auto n = (int) std::clamp<int64_t> (length - position, 0, std::max (0, count));
    if (n > 0)
        std::memcpy (buffer, data + position, (size_t) n);
    position += n;
    return n;
}
