/*
 * Puts the dialog service on JUCE. Warnings and OK/Cancel questions use asynchronous alert
 * windows, and both file choosers go through launchChooser. Each result reaches the caller's
 * function later, on the message thread, and an empty function is skipped. launchChooser uses the
 * desktop's chooser when the platform has one and JUCE's own browser panel otherwise, and keeps
 * that chooser in a member until the next launch. Saving and opening differ only in the browser
 * flags they pass.
 */
#include "app/JuceDialogService.h"

void JuceDialogService::showAlert (const juce::String& title, const juce::String& message,
                                   const juce::String& buttonText, std::function<void()> onDismissed)
{
    // An empty button text falls back to "OK", so a caller passing "" still gets a button to
    // dismiss the box with.
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (title)
                       .withMessage (message)
                       .withButton (buttonText.isEmpty() ? juce::String ("OK") : buttonText);

    // The box has a single button, so its result is ignored and only the dismissal is reported.
    juce::AlertWindow::showAsync (options, [cb = std::move (onDismissed)] (int) {
        if (cb)
            cb();
    });
}

void JuceDialogService::showOkCancel (const juce::String& title, const juce::String& message,
                                      const juce::String& okText, const juce::String& cancelText,
                                      std::function<void (bool)> onResult,
                                      std::optional<juce::Colour> textColour)
{
    // A window of its own, so that a text colour stays with this box and
    // does not change the look-and-feel's for later ones. The window deletes
    // itself when it is dismissed, as JUCE's own asynchronous boxes do.
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::QuestionIcon);
    // OK returns 1 and answers Return; Cancel returns 0 and answers Escape. The callback turns
    // only 1 into true, so any dismissal that yields 0 reports false.
    window->addButton (okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // Without a colour the box keeps the text colour its look-and-feel gives it.
    if (textColour.has_value())
        window->setColour (juce::AlertWindow::textColourId, *textColour);

    // The final true hands the window to the modal manager for deletion after dismissal; no other
    // pointer to it is kept.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([cb = std::move (onResult)] (int result) {
                                 if (cb)
                                     cb (result == 1);
                             }),
                             true);
}

void JuceDialogService::launchChooser (const juce::String& title, const juce::File& initialFile,
                                       const juce::String& filePatterns, int flags,
                                       std::function<void (const juce::File&)> onChosen)
{
    // Both are reset first, so a new launch ends any chooser still open from an earlier call. The
    // built-in chooser's destructor drops its alive flag before leaving modal state, so the old
    // callback is not called.
    chooser.reset();
    builtInChooser.reset();

    // Without a desktop chooser the same flags go to JUCE's file browser, whose Return handling in
    // the name box follows the panel's button.
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        builtInChooser = std::make_unique<BuiltInFileChooser> (title, initialFile, filePatterns, flags);
        builtInChooser->launchAsync (std::move (onChosen));
        return;
    }

    // getResult gives juce::File() when the user cancelled, which is what onChosen receives then.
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
    // The overwrite flag reaches both choosers; the built-in one passes it to its panel, which
    // asks before an existing file is replaced.
    launchChooser (title, initialFile, filePatterns,
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting,
                   std::move (onChosen));
}

void JuceDialogService::chooseFileToOpen (const juce::String& title, const juce::File& initialFile,
                                          const juce::String& filePatterns,
                                          std::function<void (const juce::File&)> onChosen)
{
    // Open mode lets the user pick files only, and no overwrite question is asked.
    launchChooser (title, initialFile, filePatterns,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   std::move (onChosen));
}
