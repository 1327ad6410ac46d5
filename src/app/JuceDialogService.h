/*
 * Declares the application's dialog service, which carries out DialogService's four asynchronous
 * calls with JUCE. One private launcher serves both file choosers. After each launch at most one
 * of the two chooser members holds an object, and that object stays alive until the next launch or
 * the service's destruction.
 */
#pragma once

#include "app/BuiltInFileChooser.h"
#include "common/DialogService.h"

#include <memory>

/** JUCE's message boxes and the desktop's file chooser, all asynchronous.
    Without the desktop's chooser, JUCE's own browser is shown instead. */
class JuceDialogService : public DialogService
{
public:
    void showAlert (const juce::String& title, const juce::String& message,
                    const juce::String& buttonText, std::function<void()> onDismissed) override;
    // textColour colours only this box's text; later boxes keep the look-and-feel's colour.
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

private:
    // flags are juce::FileBrowserComponent flags. Any chooser from an earlier launch is destroyed
    // first.
    void launchChooser (const juce::String& title, const juce::File& initialFile,
                        const juce::String& filePatterns, int flags,
                        std::function<void (const juce::File&)> onChosen);

    // The chooser must outlive its asynchronous panel.
    std::unique_ptr<juce::FileChooser> chooser;
    // Set only when the platform offers no chooser of its own.
    std::unique_ptr<BuiltInFileChooser> builtInChooser;
};
