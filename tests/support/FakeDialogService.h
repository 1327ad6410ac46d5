#pragma once

#include "common/DialogService.h"

#include <deque>
#include <vector>

namespace tolvek::test
{
/** Dialogs answered from a script. Every box and chooser shown is recorded;
    answers are given when the test calls the matching answer function (or
    at once when autoAnswer is set), so a test sees the same asynchronous
    order as a user would. */
class FakeDialogService : public DialogService
{
public:
    struct Shown
    {
        juce::String kind; // "alert", "okcancel", "save", "open"
        juce::String title;
        juce::String message;
        juce::String button;  // alert button, or ok text
        juce::String button2; // cancel text
        juce::String patterns;
        std::optional<juce::Colour> textColour; // of an OK/Cancel box, when it has one
    };

    std::vector<Shown> shown;

    /** Answers given at once, in order, when non-empty: for OK/Cancel boxes
        okCancelAnswers, for choosers fileAnswers (juce::File() cancels). */
    std::deque<bool> okCancelAnswers;
    std::deque<juce::File> fileAnswers;

    void showAlert (const juce::String& title, const juce::String& message,
                    const juce::String& buttonText, std::function<void()> onDismissed) override;
    void showOkCancel (const juce::String& title, const juce::String& message,
                       const juce::String& okText, const juce::String& cancelText,
                       std::function<void (bool)> onResult,
                       std::optional<juce::Colour> textColour = std::nullopt) override;
    void chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                           const juce::String& filePatterns,
                           std::function<void (const juce::File&)> onChosen) override;
    void chooseFileToOpen (const juce::String& title, const juce::File& initialFile,
                           const juce::String& filePatterns,
                           std::function<void (const juce::File&)> onChosen) override;

    /** Answers the oldest unanswered box or chooser of each kind. */
    bool dismissAlert();
    bool answerOkCancel (bool ok);
    bool answerFile (const juce::File& file);

    int count (const juce::String& kind) const;
    const Shown* last (const juce::String& kind) const;

private:
    std::deque<std::function<void()>> pendingAlerts;
    std::deque<std::function<void (bool)>> pendingOkCancel;
    std::deque<std::function<void (const juce::File&)>> pendingFiles;
};
} // namespace tolvek::test
