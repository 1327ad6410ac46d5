#include "app/JuceDialogService.h"

void JuceDialogService::showAlert (const juce::String& title, const juce::String& message,
                                   const juce::String& buttonText, std::function<void()> onDismissed)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (title)
                       .withMessage (message)
                       .withButton (buttonText.isEmpty() ? juce::String ("OK") : buttonText);

    juce::AlertWindow::showAsync (options, [cb = std::move (onDismissed)] (int) {
        if (cb)
            cb();
    });
}

void JuceDialogService::showOkCancel (const juce::String& title, const juce::String& message,
                                      const juce::String& okText, const juce::String& cancelText,
                                      std::function<void (bool)> onResult)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle (title)
                       .withMessage (message)
                       .withButton (okText)
                       .withButton (cancelText);

    juce::AlertWindow::showAsync (options, [cb = std::move (onResult)] (int result) {
        if (cb)
            cb (result == 1);
    });
}

void JuceDialogService::launchChooser (const juce::String& title, const juce::File& initialFile,
                                       const juce::String& filePatterns, int flags,
                                       std::function<void (const juce::File&)> onChosen)
{
    chooser.reset();
    builtInChooser.reset();

    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        builtInChooser = std::make_unique<BuiltInFileChooser> (title, initialFile, filePatterns, flags);
        builtInChooser->launchAsync (std::move (onChosen));
        return;
    }

    chooser = std::make_unique<juce::FileChooser> (title, initialFile, filePatterns);
    chooser->launchAsync (flags, [cb = std::move (onChosen)] (const juce::FileChooser& fc) {
        if (cb)
            cb (fc.getResult());
    });
}

void JuceDialogService::chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                          const juce::String& filePatterns,
                                          std::function<void (const juce::File&)> onChosen)
{
    launchChooser (title, initialFile, filePatterns,
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting,
                   std::move (onChosen));
}

void JuceDialogService::chooseFileToOpen (const juce::String& title, const juce::File& initialFile,
                                          const juce::String& filePatterns,
                                          std::function<void (const juce::File&)> onChosen)
{
    launchChooser (title, initialFile, filePatterns,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   std::move (onChosen));
}
