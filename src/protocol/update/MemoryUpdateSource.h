#pragma once

#include "update/UpdateSource.h"

/** An update container the editor carries in memory (the built-in image);
    the bytes are not copied and must outlive the source. */
class MemoryUpdateSource final : public UpdateSource
{
public:
    MemoryUpdateSource (const uint8_t* bytes, int64_t size) noexcept : data (bytes), length (size) {}

    int64_t size() const override { return length; }
    bool seek (int64_t to) override;
    int read (uint8_t* buffer, int count) override;

private:
    const uint8_t* data;
    int64_t length;
    int64_t position = 0;
};
