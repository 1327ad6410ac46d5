#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The dialog through which every transfer of whole patches starts. */
class saveLoadFileDialog : public juce::Component, public juce::Button::Listener
{
public:
    explicit saveLoadFileDialog (juce::MessageListener* listener);
    ~saveLoadFileDialog() override;

    void setMode (int mode);
    int getMode() const noexcept { return mode; }
    void fillPatchList (int bank);
    void setPatchName (int bank, int number, const juce::String& name);
    void openPatchFile();

    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

    juce::Label& getTitleLabel() noexcept { return *titleLabel; }
    juce::TextButton& getCancelButton() noexcept { return *cancelButton; }

    /** The chosen file's path and the number of patches found in it. */
    juce::String getFilePath() const { return filePath; }
    int getPatchCountInFile() const noexcept { return patchCountInFile; }

private:
    juce::MessageListener* mainListener;
    int mode = 0;
    juce::String filePath;
    int patchCountInFile = 0;

    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::TextButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (saveLoadFileDialog)
};
