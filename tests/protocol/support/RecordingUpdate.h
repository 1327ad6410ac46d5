#pragma once

#include "update/UpdateTarget.h"

#include <deque>
#include <vector>

namespace tolvek::test
{
/** A firmware update's target for tests: every call recorded as text in order
    ("starting", "progress 0.25", "message Update failed!...", "ended
    finished" / "ended failed", "monitor cleared", "quieten", "product
    QELHK-FMIDI"). Boxes and the chooser are recorded and wait for the
    test's answer, as a user's would. */
class RecordingUpdate final : public UpdateTarget
{
public:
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
    /** Whether a box waits for its answer. */
    bool asking() const { return ! pendingAnswers.empty(); }

    /** Whether a box, the chooser or the wait for a quiet link is open. */
    bool waiting() const { return choosing() || asking() || afterQuiet != nullptr; }

    /** Takes over another's record and settings; not what it waits for (its
        boxes, its chooser, its wait for a quiet link), which belongs to the
        other's update. */
    void takeRecordFrom (const RecordingUpdate& other)
    {
        events = other.events;
        progress = other.progress;
        boxes = other.boxes;
        deviceFirmware1 = other.deviceFirmware1;
        pageWords = other.pageWords;
        quietAtOnce = other.quietAtOnce;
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
