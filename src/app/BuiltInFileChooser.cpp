#include "app/BuiltInFileChooser.h"

BuiltInFileChooser::BuiltInFileChooser (const juce::String& title, const juce::File& initialFile,
                                        const juce::String& filePatterns, int browserFlags)
    : filter (filePatterns, {}, {}),
      browser (browserFlags, initialFile, &filter, nullptr),
      panel (title, {}, browser, (browserFlags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
             browser.findColour (juce::AlertWindow::backgroundColourId))
{
    // The browser's only text box is its name box. Its label ("file:")
    // stands on the panel, in the colour of the panel's title.
    for (auto* child : browser.getChildren())
    {
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            nameBox = box;
        else if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId,
                              panel.getLookAndFeel().findColour (juce::FileChooserDialogBox::titleTextColourId));
    }

    if (nameBox != nullptr)
    {
        auto browserOwnReturn = nameBox->onReturnKey;
        nameBox->onReturnKey = [this, browserOwnReturn] { nameBoxReturn (browserOwnReturn); };
    }
}

BuiltInFileChooser::~BuiltInFileChooser()
{
    alive.reset();
    if (panel.isCurrentlyModal (false))
        panel.exitModalState (0);
}

void BuiltInFileChooser::launchAsync (std::function<void (const juce::File&)> onChosen)
{
    callback = std::move (onChosen);
    panel.centreWithDefaultSize (nullptr);

    std::weak_ptr<bool> stillHere = alive;
    panel.enterModalState (true, juce::ModalCallbackFunction::create ([this, stillHere] (int result) {
                               if (! stillHere.expired())
                                   finished (result);
                           }),
                           false);
}

void BuiltInFileChooser::nameBoxReturn (const std::function<void()>& browserOwnReturn)
{
    // The browser enters a typed folder and confirms a typed name, but for a
    // typed path to a file it only moves to the file's folder.
    const bool typedPath = nameBox->getText().containsChar (juce::File::getSeparatorChar());
    if (browserOwnReturn)
        browserOwnReturn();
    if (! typedPath)
        return;

    const auto chosen = browser.getSelectedFile (0);
    if (chosen != juce::File() && ! chosen.isDirectory())
        browser.fileDoubleClicked (chosen); // the panel takes it as its button
}

void BuiltInFileChooser::finished (int result)
{
    const auto chosen = result != 0 ? browser.getSelectedFile (0) : juce::File();
    panel.setVisible (false);
    if (auto cb = std::move (callback))
        cb (chosen);
}
