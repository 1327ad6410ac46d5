#pragma once

#include "lookandfeel/userLookAndFeel_toggleButton2.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

class CustomComboBox;
class DialogService;

/** The panel through which every transfer of whole patches starts: export
    to a file, load from a file, load from the synthesizer, save to it and
    save the current patch into a slot (the Mode values). It shows the
    mode's options, checks a chosen patch file, keeps every slot's name for
    its patch list and posts the user's decision to the main component,
    which carries the transfer out. */
class saveLoadFileDialog : public juce::Component,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener,
                           public juce::Label::Listener
{
public:
    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 128;
    static constexpr int maxNameLength = 10;

    /** What the dialog is opened for; posted with the user's decision. */
    enum Mode
    {
        noMode = -1, // before the first setMode
        exportToFile = 0,
        loadFromFile = 1,
        loadFromDevice = 2,
        saveToDevice = 3,
        savePatchToSlot = 4,
        numModes = 5
    };

    /** dialogs (may be null: then no file can be chosen) shows the open panel. */
    explicit saveLoadFileDialog (juce::MessageListener* listener, DialogService* dialogs = nullptr);
    ~saveLoadFileDialog() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;

    /** Prepares the dialog for a Mode (other values are ignored): title,
        texts, visible controls and the default option. Does not show it. */
    void setMode (int mode);
    /** Refills the patch list with a bank's 128 patches and selects the first;
        a bank outside 0 to 3 is ignored. */
    void fillPatchList (int bank);
    /** Keeps a slot's name for the patch list (shown when it is next filled). */
    void setPatchName (int bank, int patch, const juce::String& name);
    /** Every slot's name from the factory patch names. */
    void setDefaultNames();
    /** Asks for a patch file and checks it; continues when the panel answers. */
    void openPatchFile();
    /** The offer of savePatchToSlot: the slot selected in both lists and the name in the
        name field and in the slot's table entry, all without notification. */
    void offerSlot (int bank, int patch, const juce::String& name);

    int getMode() const noexcept { return mode; }
    int getChoice() const noexcept { return choice; }
    /** The last file check: 0 all patches, 1 single patch, 2 bank, -1 wrong
        file (and before any file was checked since loadFromFile was opened). */
    int getFileKind() const noexcept { return fileKind; }
    const juce::String& getFilePath() const noexcept { return filePath; }
    const juce::String& getPatchName (int bank, int patch) const;

    // The children, read and set directly by the main component and the tests.
    juce::Label& getTitleLabel() noexcept { return *titleLabel; }
    juce::Label& getOptionLabel (int index) noexcept;
    juce::ToggleButton& getOptionToggle (int index) noexcept;
    juce::Label& getBankValueLabel() noexcept { return *bankValueLabel; }
    juce::Label& getPatchValueLabel() noexcept { return *patchValueLabel; }
    juce::TextButton& getOpenFileButton() noexcept { return *openFileButton; }
    juce::Label& getFilePathLabel() noexcept { return *filePathLabel; }
    juce::TextButton& getExecuteButton() noexcept { return *executeButton; }
    juce::TextButton& getCancelButton() noexcept { return *cancelButton; }
    juce::Label& getInfoLabel() noexcept { return *infoLabel; }
    juce::Label& getFileContentLabel() noexcept { return *fileContentLabel; }
    juce::Label& getNoteLabel() noexcept { return *noteLabel; }
    juce::Label& getDestinationLabel() noexcept { return *destinationLabel; }
    juce::ComboBox& getBankCombo() noexcept;
    juce::ComboBox& getPatchCombo() noexcept;
    juce::Label& getNameLabel() noexcept { return *nameLabel; }

private:
    /** The file check of a chosen path (the part of openPatchFile after the panel). */
    void checkChosenFile (const juce::String& path);
    void post (int code, int p1 = 0, int p2 = 0, int p3 = 0);
    void showDestination (bool bank, bool patch);

    juce::String filePath;
    std::array<std::array<juce::String, patchesPerBank>, numBanks> patchNames;
    uint8_t choice = 0;
    int32_t fileKind = -1;
    juce::MessageListener* mainListener;
    DialogService* dialogService;
    juce::userLookAndFeel_toggleButton2 toggleLookAndFeel;
    int32_t mode = noMode;

    // Children, in their order of creation (a later one lies above an earlier one).
    std::unique_ptr<juce::Label> optionLabel1;
    std::unique_ptr<juce::Label> optionLabel2;
    std::unique_ptr<juce::Label> optionLabel0;
    std::unique_ptr<juce::Label> bankValueLabel;
    std::unique_ptr<juce::Label> patchValueLabel;
    std::unique_ptr<juce::TextButton> openFileButton;
    std::unique_ptr<juce::Label> filePathLabel;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::ToggleButton> optionToggle0;
    std::unique_ptr<juce::ToggleButton> optionToggle1;
    std::unique_ptr<juce::ToggleButton> optionToggle2;
    std::unique_ptr<juce::TextButton> executeButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::Label> infoLabel;
    std::unique_ptr<juce::Label> fileContentLabel;
    std::unique_ptr<juce::Label> noteLabel;
    std::unique_ptr<juce::Label> destinationLabel;
    std::unique_ptr<CustomComboBox> bankCombo;
    std::unique_ptr<CustomComboBox> patchCombo;
    std::unique_ptr<juce::Label> nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (saveLoadFileDialog)
};
