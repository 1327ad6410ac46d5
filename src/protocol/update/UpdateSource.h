#pragma once

#include <cstdint>

/** What a firmware update reads its parts from: the chosen ".bin" file or
    the built-in image alike, read from a position on. */
class UpdateSource
{
public:
    virtual ~UpdateSource() = default;

    /** The number of bytes there are. */
    virtual int64_t size() const = 0;
    /** Positions the next read; false (and the position unchanged) outside 0..size(). */
    virtual bool seek (int64_t position) = 0;
    /** Reads up to count bytes from the position on and moves past them;
        the number read, fewer at the end. */
    virtual int read (uint8_t* buffer, int count) = 0;
};
