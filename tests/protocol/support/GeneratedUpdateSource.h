#pragma once

#include "support/UpdateContainerGenerator.h"
#include "update/UpdateSource.h"

#include <algorithm>
#include <memory>

namespace tolvek::test
{
/** A generated container read as an update file would be, piece by piece:
    the rows of 0x8000000 bytes and more are never written to disk. */
class GeneratedUpdateSource final : public UpdateSource
{
public:
    explicit GeneratedUpdateSource (std::shared_ptr<const UpdateContainerGenerator> container)
        : generator (std::move (container))
    {
    }

    int64_t size() const override { return generator->size(); }

    bool seek (int64_t to) override
    {
        if (to < 0 || to > size())
            return false;
        position = to;
        return true;
    }

    int read (uint8_t* buffer, int count) override
    {
        const auto n = std::clamp<int64_t> (size() - position, 0, std::max (0, count));
        generator->read (position, buffer, n);
        position += n;
        return (int) n;
    }

private:
    std::shared_ptr<const UpdateContainerGenerator> generator;
    int64_t position = 0;
};
} // namespace tolvek::test
