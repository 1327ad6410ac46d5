/*
 * Stands in for the dialog service in tests. Each box or chooser is recorded in `shown`, and its
 * callback is queued by kind: alerts, OK/Cancel boxes, and file choosers (save and open share one
 * queue). The answer functions run the oldest queued callback of their kind. When a test has
 * scripted answers, OK/Cancel boxes and choosers are answered before the show call returns.
 */
#include "support/FakeDialogService.h"

namespace tolvek::test
{
void FakeDialogService::showAlert (const juce::String& title, const juce::String& message,
                                   const juce::String& buttonText, std::function<void()> onDismissed)
{
    // An empty button text is recorded as "OK". Alerts have no scripted answers and stay pending
    // until dismissAlert.
    shown.push_back ({ "alert", title, message, buttonText.isEmpty() ? juce::String ("OK") : buttonText, {}, {} });
    pendingAlerts.push_back (std::move (onDismissed));
}

void FakeDialogService::showOkCancel (const juce::String& title, const juce::String& message,
                                      const juce::String& okText, const juce::String& cancelText,
                                      std::function<void (bool)> onResult,
                                      std::optional<juce::Colour> textColour)
{
    shown.push_back ({ "okcancel", title, message, okText, cancelText, {}, textColour });
    // The callback is queued before the scripted answer is given, so answerOkCancel finds it. If
    // older boxes are still pending, the answer goes to the oldest of them, not to this one.
    pendingOkCancel.push_back (std::move (onResult));
    if (! okCancelAnswers.empty())
    {
        const bool answer = okCancelAnswers.front();
        okCancelAnswers.pop_front();
        answerOkCancel (answer);
    }
}

void FakeDialogService::chooseFileToSave (const juce::String& title, const juce::File&,
                                          const juce::String& filePatterns,
                                          std::function<void (const juce::File&)> onChosen)
{
    shown.push_back ({ "save", title, {}, {}, {}, filePatterns });
    // Save and open choosers share pendingFiles and fileAnswers, so one answer goes to whichever
    // chooser was shown first.
    pendingFiles.push_back (std::move (onChosen));
    if (! fileAnswers.empty())
    {
        const auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        answerFile (answer);
    }
}

void FakeDialogService::chooseFileToOpen (const juce::String& title, const juce::File&,
                                          const juce::String& filePatterns,
                                          std::function<void (const juce::File&)> onChosen)
{
    shown.push_back ({ "open", title, {}, {}, {}, filePatterns });
    pendingFiles.push_back (std::move (onChosen));
    if (! fileAnswers.empty())
    {
        const auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        answerFile (answer);
    }
}

bool FakeDialogService::dismissAlert()
{
    if (pendingAlerts.empty())
        return false;
    // The callback is taken off the queue before it runs, so a callback that opens another dialog
    // queues behind an empty front. A callback that is empty is skipped, but the dialog still
    // counts as answered.
    auto cb = std::move (pendingAlerts.front());
    pendingAlerts.pop_front();
    if (cb)
        cb();
    return true;
}

bool FakeDialogService::answerOkCancel (bool ok)
{
    if (pendingOkCancel.empty())
        return false;
    auto cb = std::move (pendingOkCancel.front());
    pendingOkCancel.pop_front();
    if (cb)
        cb (ok);
    return true;
}

bool FakeDialogService::answerFile (const juce::File& file)
{
    if (pendingFiles.empty())
        return false;
    auto cb = std::move (pendingFiles.front());
    pendingFiles.pop_front();
    if (cb)
        cb (file);
    return true;
}

int FakeDialogService::count (const juce::String& kind) const
{
    int n = 0;
    for (const auto& s : shown)
        if (s.kind == kind)
            ++n;
    return n;
}

// Searches from the end, returning the latest dialog of the kind, or nullptr when none was shown.
// The pointer stays valid only until `shown` grows.
const FakeDialogService::Shown* FakeDialogService::last (const juce::String& kind) const
{
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}
} // namespace tolvek::test
