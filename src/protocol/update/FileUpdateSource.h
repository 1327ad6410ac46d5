#pragma once

#include "update/UpdateSource.h"

#include <juce_core/juce_core.h>

#include <memory>

/** An update file read from disk. size() is -1 when it cannot be opened or
    is no regular file (a FIFO, a device, a directory). */
class FileUpdateSource final : public UpdateSource
{
public:
    explicit FileUpdateSource (const juce::File& file);

    int64_t size() const override;
    bool seek (int64_t position) override;
    int read (uint8_t* buffer, int count) override;

private:
    std::unique_ptr<juce::FileInputStream> stream;
};
