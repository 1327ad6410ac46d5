#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** JUCE's own file browser in a modal panel, for systems without the
    desktop's chooser. Unlike the panel juce::FileChooser falls back to,
    Return on a name or a path typed into the name box does what the
    panel's button does, as users know it from the desktop's chooser: a
    folder is entered, a file is chosen (with the overwrite question in a
    save panel). */
class BuiltInFileChooser
{
public:
    /** browserFlags: juce::FileBrowserComponent's flags (open or save mode,
        files, overwrite warning). */
    BuiltInFileChooser (const juce::String& title, const juce::File& initialFile,
                        const juce::String& filePatterns, int browserFlags);
    ~BuiltInFileChooser();

    /** Shows the panel; onChosen gets the chosen file, or juce::File() when
        the user cancelled. Not called once the chooser is deleted. */
    void launchAsync (std::function<void (const juce::File&)> onChosen);

    juce::FileBrowserComponent& getBrowser() noexcept { return browser; }
    juce::FileChooserDialogBox& getPanel() noexcept { return panel; }
    /** The box the user types a file name or path into. */
    juce::TextEditor* getNameBox() const noexcept { return nameBox; }

private:
    void nameBoxReturn (const std::function<void()>& browserOwnReturn);
    void finished (int result);

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox panel;
    juce::TextEditor* nameBox = nullptr;
    std::function<void (const juce::File&)> callback;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (BuiltInFileChooser)
};
