#pragma once

#include "update/UpdateSource.h"
#include "update/UpdateTarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tolvek::test
{
/** A firmware update's source and target for tests: an image held in
    memory, and every call to the target recorded as text in order
    ("starting", "progress 0.25", "message Update failed!...", "ended
    finished" / "ended failed"). */
class RecordingUpdate final : public UpdateSource,
                              public UpdateTarget
{
public:
    explicit RecordingUpdate (std::vector<uint8_t> bytes = {}) : image (std::move (bytes)) {}

    std::vector<uint8_t> image;
    int64_t position = 0;
    juce::StringArray events;

    // UpdateSource
    int64_t size() const override { return (int64_t) image.size(); }
    bool seek (int64_t to) override
    {
        if (to < 0 || to > size())
            return false;
        position = to;
        return true;
    }
    int read (uint8_t* buffer, int count) override
    {
        const auto n = (int) std::clamp<int64_t> (size() - position, 0, std::max (0, count));
        if (n > 0)
            std::memcpy (buffer, image.data() + position, (size_t) n);
        position += n;
        return n;
    }

    // UpdateTarget
    void updateStarting() override { events.add ("starting"); }
    void showProgress (double value) override { events.add ("progress " + juce::String (value)); }
    void showUpdateMessage (const juce::String& text) override { events.add ("message " + text); }
    void updateEnded (bool finished) override { events.add (finished ? "ended finished" : "ended failed"); }
};
} // namespace tolvek::test
