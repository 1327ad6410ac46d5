#pragma once

#include "update/UpdateSource.h"
#include "update/UpdateTarget.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace tolvek::test
{
/** A firmware update's source and target for tests: an image held in
    memory, and every call to the target recorded as text in order
    ("starting", "progress 0.25", "message Update failed!...", "ended
    finished" / "ended failed", "monitor cleared", "quieten", "product
    QELHK-FMIDI"). Boxes and the chooser are recorded and wait for the
    test's answer, as a user's would. */
class RecordingUpdate final : public UpdateSource,
                              public UpdateTarget
{
public:
    explicit RecordingUpdate (std::vector<uint8_t> bytes = {}) : image (std::move (bytes)) {}

    std::vector<uint8_t> image;
    int64_t position = 0;
    juce::StringArray events;
    std::vector<double> progress; // every value shown, in order

    struct Box
    {
        juce::String kind; // "open", "alert", "question"
        juce::String title, text, button;
        std::optional<uint32_t> colour;
    };
    std::vector<Box> boxes;
    const Box* lastBox() const { return boxes.empty() ? nullptr : &boxes.back(); }

    int deviceFirmware1 = 0x0050;
    std::array<int32_t, 3> pageWords { 0x0160, 0x0050, 0x0030 };
    /** Whether the link is quiet at once; otherwise afterQuiet waits for the test. */
    bool quietAtOnce = true;
    std::function<void()> afterQuiet;

    /** Answers the oldest open box (an alert takes either answer). */
    bool answer (bool yes)
    {
        if (pendingAnswers.empty())
            return false;
        auto cb = std::move (pendingAnswers.front());
        pendingAnswers.pop_front();
        cb (yes);
        return true;
    }
    /** Answers the open chooser; juce::File() cancels. */
    bool choose (const juce::File& file)
    {
        if (pendingChoosers.empty())
            return false;
        auto cb = std::move (pendingChoosers.front());
        pendingChoosers.pop_front();
        cb (file);
        return true;
    }
    bool choosing() const { return ! pendingChoosers.empty(); }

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
    void showProgress (double value) override
    {
        progress.push_back (value);
        events.add ("progress " + juce::String (value));
    }
    void showUpdateMessage (const juce::String& text) override { events.add ("message " + text); }
    void updateEnded (bool finished) override { events.add (finished ? "ended finished" : "ended failed"); }

    void chooseUpdateFile (std::function<void (const juce::File&)> onChosen) override
    {
        boxes.push_back ({ "open", "Please Select a file for updating...", {}, {}, {} });
        pendingChoosers.push_back (std::move (onChosen));
    }
    void showUpdateAlert (const juce::String& title, const juce::String& message, const juce::String& button,
                          std::function<void()> onDismissed) override
    {
        boxes.push_back ({ "alert", title, message, button, {} });
        pendingAnswers.push_back ([cb = std::move (onDismissed)] (bool) {
            if (cb)
                cb();
        });
    }
    void askUpdateQuestion (const juce::String& title, const juce::String& text, const juce::String& yes,
                            const juce::String&, std::optional<uint32_t> colour, std::function<void (bool)> onAnswer) override
    {
        boxes.push_back ({ "question", title, text, yes, colour });
        pendingAnswers.push_back (std::move (onAnswer));
    }
    void clearMonitor() override { events.add ("monitor cleared"); }
    int deviceFirmware1Version() const override { return deviceFirmware1; }
    std::array<int32_t, 3> pageVersionWords() const override { return pageWords; }
    void showVersions (const std::array<int32_t, 3>& words) override
    {
        pageWords = words;
        deviceFirmware1 = words[1];
    }
    void showLoaderPortName (const juce::String& name) override { events.add ("product " + name); }
    void quietenLink (std::function<void()> whenQuiet) override
    {
        events.add ("quieten");
        if (quietAtOnce)
            whenQuiet();
        else
            afterQuiet = std::move (whenQuiet);
    }

private:
    std::deque<std::function<void (bool)>> pendingAnswers;
    std::deque<std::function<void (const juce::File&)>> pendingChoosers;
};
} // namespace tolvek::test
