/*
 * Runs one dialog in five modes: export to file, load from file, load from the device, save to the
 * device, and save one patch to a slot. setMode switches the texts and visible children from the
 * modeTexts table. Choices stay local until a button posts: the option toggles set choice, Execute
 * posts the mode, the choice and the packed bank and patch positions to the main listener, and
 * Open File and Cancel post their own codes. openPatchFile asks the dialog service for a file,
 * then checkChosenFile classifies it and sets the destination lists. A 4 by 128 name table,
 * holding the factory names at first, feeds the patch list, and the value labels mirror the lists'
 * selections.
 */
#include "library/saveLoadFileDialog.h"

#include "common/DialogService.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/FactoryPatchNames.h"
#include "library/PatchFileCheck.h"
#include "lookandfeel/Palette.h"
#include "widgets/CustomComboBox.h"

namespace
{
// The characters the name editor accepts; editorShown sets them, with the length limit, as the
// editor's input filter.
const char* const nameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567890 _.()@#$[]{}-";

// Shown in infoLabel only in the load-from-device mode; saveInfo below is the text for the
// save-to-device mode.
const char* const loadInfo = "This reloads Patches from Tolvek hardware to Editor.\n"
                             "unsaved changes in the Editor will be discarded.";
const char* const saveInfo = "  This writes Patches from the Editor to Tolvek hardware.\n"
                             "Destination slot(s) on Tolvek hardware will be overwritten.";

// Builds a plain or bold font of the given height; extra kerning is set only when non-zero, so the
// default 0 keeps the font's own spacing.
juce::Font dialogFont (float height, bool bold, float kerning = 0.0f)
{
    juce::Font font (height, bold ? juce::Font::bold : juce::Font::plain);
    if (kerning != 0.0f)
        font.setExtraKerningFactor (kerning);
    return font;
}

// A read-only label with translated text, font, justification and text colour; callers add its
// bounds and any further colours.
std::unique_ptr<juce::Label> makeLabel (const char* text, const juce::Font& font, juce::Justification justification,
                                        juce::Colour colour)
{
    auto label = std::make_unique<juce::Label> ("new label", TRANS (text));
    label->setFont (font);
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, colour);
    return label;
}

// A text button with translated text and face and text colours for its off and on states; the
// caller adds the listener.
std::unique_ptr<juce::TextButton> makeButton (const char* text, juce::Colour face, juce::Colour faceOn,
                                              juce::Colour textOff, juce::Colour textOn)
{
    auto button = std::make_unique<juce::TextButton> ("new button");
    button->setButtonText (TRANS (text));
    button->setColour (juce::TextButton::buttonColourId, face);
    button->setColour (juce::TextButton::buttonOnColourId, faceOn);
    button->setColour (juce::TextButton::textColourOffId, textOff);
    button->setColour (juce::TextButton::textColourOnId, textOn);
    return button;
}

// The radio group id shared by the three option toggles, so that turning one on turns the other
// two off.
constexpr int optionRadioGroup = 5;

// The texts of each mode (indexed by saveLoadFileDialog::Mode), top option to
// bottom, and the execute button.
struct ModeTexts
{
    const char* title;
    // A null top option means the mode offers only two options; setMode then hides the top toggle
    // and its label.
    const char* options[3];
    const char* execute;
    // The toggle position (0 to 2) that setMode turns on when the mode is entered; modes without a
    // top option start on 1.
    uint8_t defaultChoice;
};

// Indexed directly by mode, so the rows must stay in the order of the Mode values; setMode rejects
// a mode outside 0 to numModes - 1 before it reads a row.
const ModeTexts modeTexts[saveLoadFileDialog::numModes] = {
    { "Export Patch(es) to file",
      { "Export all Patches", "Export currently selected single Patch", "Export currently selected single Bank" },
      "Export", 0 },
    { "Load Patch(es) from file",
      { nullptr, "Save Patch(es) directly to Tolvek and Editor", "Load Patch(es) into Editor only" },
      "Load", 1 },
    { "Load Patch(es) from Tolvek",
      { "Load single currently selected patch from Tolvek", "Load single currently selected bank from Tolvek",
        "Load all patches from Tolvek" },
      "Load", 0 },
    { "Save Patch(es) to Tolvek",
      { "Save single currently selected patch to Tolvek", "Save single currently selected bank to Tolvek",
        "Save all patches to Tolvek" },
      "Save", 0 },
    { "Save Patch...", { nullptr, "Save to Tolvek and Editor", "Save to Editor only" }, "Save", 1 },
};
} // namespace

//==============================================================================
saveLoadFileDialog::saveLoadFileDialog (juce::MessageListener* listener, DialogService* dialogs)
    : mainListener (listener), dialogService (dialogs)
{
    // Option labels start at x 158, to the right of the tick box that each toggle draws from x
    // 130, and carry the option texts that setMode sets.
    const auto optionLabel = [] (const char* text) {
        return makeLabel (text, dialogFont (24.0f, false), juce::Justification::centredLeft, palette::textGrey);
    };
    // Value labels start as "A"; fillPatchList, offerSlot, checkChosenFile and comboBoxChanged
    // copy each list's current text into them.
    const auto valueLabel = [] {
        auto label = makeLabel ("A", dialogFont (24.0f, true), juce::Justification::centredLeft, palette::headerOrange);
        label->setColour (juce::Label::backgroundColourId, palette::transparent);
        label->setColour (juce::Label::outlineColourId, palette::transparent);
        return label;
    };
    // The toggle's own text is drawn transparent, so only its tick shows and the option label
    // beside it carries the words; the names "1" to "3" never appear.
    const auto optionToggle = [this] (const char* text) {
        auto toggle = std::make_unique<juce::ToggleButton> (text);
        toggle->setName ("new toggle button");
        toggle->setRadioGroupId (optionRadioGroup);
        toggle->setColour (juce::ToggleButton::textColourId, palette::transparent);
        toggle->addListener (this);
        return toggle;
    };
    // Adds a child, makes it visible and gives it fixed bounds in the 620 by 430 dialog.
    const auto place = [this] (juce::Component& child, int x, int y, int w, int h) {
        addAndMakeVisible (child);
        child.setBounds (x, y, w, h);
    };

    // Option rows are 28 px apart from y 218; the middle and bottom labels are created first, and
    // the destructor resets them in this same order.
    optionLabel1 = optionLabel ("Export currently selected single Patch");
    place (*optionLabel1, 158, 246, 400, 26);
    optionLabel2 = optionLabel ("Export currently selected single Bank");
    place (*optionLabel2, 158, 274, 400, 26);
    optionLabel0 = optionLabel ("Export all Patches");
    place (*optionLabel0, 158, 218, 400, 26);

    // The bold orange text of each list's selection: the lists above them draw only outline and arrow.
    bankValueLabel = valueLabel();
    place (*bankValueLabel, 310, 176, 24, 30);
    patchValueLabel = valueLabel();
    place (*patchValueLabel, 368, 176, 192, 30);

    openFileButton = makeButton ("Open File...", palette::headerOrange, palette::levelBoxOrange, palette::lightBackground, palette::lineGrey);
    openFileButton->addListener (this);
    place (*openFileButton, 60, 100, 90, 34);

    // Starts with a sample file name; setMode clears it on entering load from file, and
    // checkChosenFile shows the chosen path.
    filePathLabel = makeLabel ("patches.syx", dialogFont (24.0f, false), juce::Justification::centredLeft, palette::textGrey);
    filePathLabel->setColour (juce::Label::outlineColourId, palette::lineGrey);
    place (*filePathLabel, 160, 100, 400, 34);

    // The title starts with the export texts; setMode replaces it for each mode.
    titleLabel = makeLabel (modeTexts[exportToFile].title, dialogFont (30.0f, true, 0.035f), juce::Justification::centred, palette::textGrey);
    place (*titleLabel, 140, 55, 320, 30);

    optionToggle0 = optionToggle ("1");
    place (*optionToggle0, 130, 218, 422, 24);
    optionToggle1 = optionToggle ("2");
    place (*optionToggle1, 130, 246, 422, 24);
    optionToggle2 = optionToggle ("3");
    place (*optionToggle2, 130, 274, 422, 24);

    executeButton = makeButton ("Export", palette::headerOrange, palette::levelBoxOrange, palette::lightBackground, palette::lineGrey);
    executeButton->addListener (this);
    place (*executeButton, 310, 355, 90, 34);

    cancelButton = makeButton ("Cancel", palette::white, palette::lineGrey, palette::textGrey, palette::textDarkest);
    cancelButton->addListener (this);
    place (*cancelButton, 200, 355, 90, 34);

    // infoLabel overlaps the file row, spanning y 90 to 150, and is hidden below; setMode shows it
    // only in the two device modes, where the file row is hidden.
    infoLabel = makeLabel (loadInfo, dialogFont (18.0f, false), juce::Justification::centred, palette::textGrey);
    place (*infoLabel, 100, 90, 420, 60);

    fileContentLabel = makeLabel ("File contains all patches", dialogFont (24.0f, true, 0.035f),
                                  juce::Justification::centredLeft, palette::headerOrange);
    place (*fileContentLabel, 157, 138, 300, 30);

    noteLabel = makeLabel ("Note:Loading Patches will overwrite the corresponding destination slots",
                           dialogFont (18.0f, false), juce::Justification::centred, palette::textGrey);
    place (*noteLabel, 50, 308, 500, 31);

    destinationLabel = makeLabel ("Load to bank:", dialogFont (24.0f, true, 0.035f), juce::Justification::centredRight, palette::headerOrange);
    place (*destinationLabel, 157, 175, 148, 30);

    // Both lists are built alike: not editable, blank when nothing is selected, and reporting
    // changes to comboBoxChanged.
    const auto makeCombo = [this] {
        auto combo = std::make_unique<CustomComboBox> ("new combo box");
        combo->setEditableText (false);
        combo->setJustificationType (juce::Justification::centredLeft);
        combo->setTextWhenNothingSelected ({});
        combo->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
        combo->addListener (this);
        return combo;
    };
    bankCombo = makeCombo();
    // Bank items read "A" to "D" with ids 1 to 4; ids start at 1 because JUCE treats id 0 as no
    // item, so every selection here uses bank + 1.
    for (int bank = 0; bank < numBanks; ++bank)
        bankCombo->addItem (juce::String::charToString ((juce::juce_wchar) ('A' + bank)), bank + 1);
    place (*bankCombo, 305, 175, 50, 30);
    patchCombo = makeCombo();
    place (*patchCombo, 363, 175, 197, 30);

    // The name to save under; it opens for editing on a single or a double click, and losing focus
    // keeps the edit rather than discarding it.
    nameLabel = makeLabel ("TestName", dialogFont (24.0f, true), juce::Justification::centredLeft, palette::headerOrange);
    nameLabel->setEditable (true, true, false);
    nameLabel->setColour (juce::Label::outlineColourId, palette::lineGrey);
    nameLabel->setColour (juce::Label::backgroundWhenEditingColourId, palette::levelBoxOrange);
    nameLabel->setColour (juce::Label::textWhenEditingColourId, palette::textDarkest);
    nameLabel->setColour (juce::TextEditor::highlightColourId, palette::lineGrey);
    nameLabel->addListener (this);
    place (*nameLabel, 363, 138, 197, 34);

    // The dialog is 620 by 430; infoLabel starts hidden, as it is in every mode except the two
    // device modes.
    setSize (620, 430);
    infoLabel->setVisible (false);

    for (auto* combo : { bankCombo.get(), patchCombo.get() })
    {
        combo->setColour (juce::ComboBox::backgroundColourId, palette::transparent);
        combo->setColour (juce::ComboBox::textColourId, palette::transparent);
        combo->setColour (juce::ComboBox::outlineColourId, palette::lineGrey);
        combo->setColour (juce::ComboBox::arrowColourId, palette::lineGrey);
        // Popup rows of 22 px for both the 4-item bank list and the 128-item patch list.
        combo->hasPopupItemHeight = true;
        combo->popupItemHeight = 22;
    }

    // One look and feel, shared by all three toggles; the destructor detaches it from each of
    // them.
    toggleLookAndFeel.style = 1; // tick boxes
    for (auto* toggle : { optionToggle0.get(), optionToggle1.get(), optionToggle2.get() })
        toggle->setLookAndFeel (&toggleLookAndFeel);

    // Presses on the name and on its editor reach mouseDown.
    nameLabel->addMouseListener (this, true);

    // Names start as the factory names, and the patch list shows bank A with its first patch
    // before any mode is set; the bank list has no selection yet, so an Execute at this point
    // would send 0xFF as the bank.
    setDefaultNames();
    fillPatchList (0);
}

saveLoadFileDialog::~saveLoadFileDialog()
{
    // Each toggle drops its pointer to toggleLookAndFeel before any child is reset, so no child
    // still refers to the look and feel when the members are destroyed.
    for (auto* toggle : { optionToggle0.get(), optionToggle1.get(), optionToggle2.get() })
        toggle->setLookAndFeel (nullptr);

    // In the order of creation.
    optionLabel1.reset();
    optionLabel2.reset();
    optionLabel0.reset();
    bankValueLabel.reset();
    patchValueLabel.reset();
    openFileButton.reset();
    filePathLabel.reset();
    titleLabel.reset();
    optionToggle0.reset();
    optionToggle1.reset();
    optionToggle2.reset();
    executeButton.reset();
    cancelButton.reset();
    infoLabel.reset();
    fileContentLabel.reset();
    noteLabel.reset();
    destinationLabel.reset();
    bankCombo.reset();
    patchCombo.reset();
    nameLabel.reset();
}

//==============================================================================
juce::Label& saveLoadFileDialog::getOptionLabel (int index) noexcept
{
    // Index 0 or below gives the top option, 1 the middle one and anything else the bottom one;
    // for example, -2 reads as option 0 and 7 as option 2.
    return index <= 0 ? *optionLabel0 : (index == 1 ? *optionLabel1 : *optionLabel2);
}

juce::ToggleButton& saveLoadFileDialog::getOptionToggle (int index) noexcept
{
    return index <= 0 ? *optionToggle0 : (index == 1 ? *optionToggle1 : *optionToggle2);
}

juce::ComboBox& saveLoadFileDialog::getBankCombo() noexcept
{
    return *bankCombo;
}

juce::ComboBox& saveLoadFileDialog::getPatchCombo() noexcept
{
    return *patchCombo;
}

const juce::String& saveLoadFileDialog::getPatchName (int bank, int patch) const
{
    // Bank and patch are masked, not checked: bank 5 reads bank 1, and patch 130 reads patch 2.
    return patchNames[(size_t) (bank & 3)][(size_t) (patch & 0x7F)];
}

//==============================================================================
void saveLoadFileDialog::setDefaultNames()
{
    // Overwrites all 512 names with the factory names; the patch list keeps the text it shows
    // until it is refilled.
    for (int bank = 0; bank < numBanks; ++bank)
        for (int patch = 0; patch < patchesPerBank; ++patch)
            patchNames[(size_t) bank][(size_t) patch] = factoryPatchName (bank, patch);
}

void saveLoadFileDialog::setPatchName (int bank, int patch, const juce::String& name)
{
    // A slot outside 4 banks of 128 is ignored; the shown list is not refilled, so a new name
    // appears only after the next fillPatchList.
    if (juce::isPositiveAndBelow (bank, numBanks) && juce::isPositiveAndBelow (patch, patchesPerBank))
        patchNames[(size_t) bank][(size_t) patch] = name;
}

void saveLoadFileDialog::fillPatchList (int bank)
{
    // An invalid bank, such as -1 from a bank list with no selection, leaves the list as it was.
    if (! juce::isPositiveAndBelow (bank, numBanks))
        return;

    patchCombo->clear (juce::dontSendNotification);
    // Each item text is the 1-based number padded to three digits, then two spaces and the name:
    // index 6 reads "007  " followed by its name, with id 7.
    for (int n = 0; n < patchesPerBank; ++n)
        patchCombo->addItem (juce::String (n + 1).paddedLeft ('0', 3) + "  " + patchNames[(size_t) bank][(size_t) n], n + 1);
    // The first patch is selected and copied into the value label, because the list draws its own
    // text transparent.
    patchCombo->setSelectedId (1, juce::dontSendNotification);
    patchValueLabel->setText (patchCombo->getText(), juce::dontSendNotification);
}

void saveLoadFileDialog::offerSlot (int bank, int patch, const juce::String& name)
{
    // Bank and patch are checked first, so an invalid slot changes nothing, not even the name.
    if (! juce::isPositiveAndBelow (bank, numBanks) || ! juce::isPositiveAndBelow (patch, patchesPerBank))
        return;

    // The list names each slot as every list does; the name offered is
    // only the one to save under.
    nameLabel->setText (name, juce::dontSendNotification);
    // fillPatchList selects the first patch, so the offered patch must be selected after it; in
    // the other order, patch 1 would stay selected.
    bankCombo->setSelectedId (bank + 1, juce::dontSendNotification);
    bankValueLabel->setText (bankCombo->getText(), juce::dontSendNotification);
    fillPatchList (bank);
    patchCombo->setSelectedId (patch + 1, juce::dontSendNotification);
    patchValueLabel->setText (patchCombo->getText(), juce::dontSendNotification);
}

//==============================================================================
void saveLoadFileDialog::setMode (int newMode)
{
    // An unknown mode changes nothing, including the stored mode.
    if (! juce::isPositiveAndBelow (newMode, (int) numModes))
        return;

    // Export sets none of these flags, so it shows only the options, the title and the buttons.
    const auto& texts = modeTexts[newMode];
    const bool fromFile = newMode == loadFromFile;
    const bool fromOrToDevice = newMode == loadFromDevice || newMode == saveToDevice;
    const bool savePatch = newMode == savePatchToSlot;

    titleLabel->setText (TRANS (texts.title), juce::dontSendNotification);

    openFileButton->setVisible (fromFile);
    filePathLabel->setVisible (fromFile);
    infoLabel->setVisible (fromOrToDevice);
    if (fromOrToDevice)
        infoLabel->setText (TRANS (newMode == loadFromDevice ? loadInfo : saveInfo), juce::dontSendNotification);
    // The file content label doubles as the "Patch Name :" caption in the save-patch mode.
    fileContentLabel->setVisible (fromFile || savePatch);
    destinationLabel->setVisible (savePatch);
    // Both lists show only when saving one patch; in load from file they appear later, once
    // checkChosenFile finds a bank or a single patch.
    showDestination (savePatch, savePatch);
    noteLabel->setVisible (fromFile || savePatch);
    nameLabel->setVisible (savePatch);

    if (fromFile)
    {
        // A fresh start: no file, nothing checked.
        filePathLabel->setText ({}, juce::dontSendNotification);
        fileContentLabel->setText ({}, juce::dontSendNotification);
        noteLabel->setText (TRANS ("Note:Loading Patches will overwrite the corresponding destination slots"),
                            juce::dontSendNotification);
        // A fileKind of wrong marks that no valid file has been chosen since the mode was entered.
        filePath.clear();
        fileKind = patchfile::kindWrong;
    }
    if (savePatch)
    {
        fileContentLabel->setText (TRANS ("Patch Name :"), juce::dontSendNotification);
        destinationLabel->setText (TRANS ("Save to slot"), juce::dontSendNotification);
        noteLabel->setText (TRANS ("Note:Saving will overwrite the corresponding destination slots"),
                            juce::dontSendNotification);
    }

    // The top option exists on export and from or to the device only.
    const bool topOption = texts.options[0] != nullptr;
    optionToggle0->setVisible (topOption);
    optionLabel0->setVisible (topOption);
    // Without a top option, load from file also turns the hidden top toggle off; the save-patch
    // mode leaves that toggle's state as it was.
    if (topOption)
        optionLabel0->setText (TRANS (texts.options[0]), juce::dontSendNotification);
    else if (fromFile)
        optionToggle0->setToggleState (false, juce::dontSendNotification);
    optionLabel1->setText (TRANS (texts.options[1]), juce::dontSendNotification);
    optionLabel2->setText (TRANS (texts.options[2]), juce::dontSendNotification);
    optionLabel1->setVisible (true);
    optionLabel2->setVisible (true);
    optionToggle1->setVisible (true);
    optionToggle2->setVisible (true);

    // The radio group switches the other two off.
    choice = texts.defaultChoice;
    getOptionToggle (choice).setToggleState (true, juce::dontSendNotification);

    executeButton->setButtonText (TRANS (texts.execute));

    // The name is read from the patch list before the list is refilled: an item "012  Name" loses
    // its five-character number prefix, and an item of five characters or fewer gives an empty
    // name. The list then shows bank A from patch 1.
    if (savePatch)
    {
        const auto itemText = patchCombo->getText();
        nameLabel->setText (itemText.length() > 5 ? itemText.substring (5) : juce::String(), juce::dontSendNotification);
        fillPatchList (0);
    }

    // The mode is stored last; it is the value Execute posts.
    mode = newMode;
}

void saveLoadFileDialog::showDestination (bool bank, bool patch)
{
    // Each list is shown or hidden together with the value label that draws its text.
    bankCombo->setVisible (bank);
    bankValueLabel->setVisible (bank);
    patchCombo->setVisible (patch);
    patchValueLabel->setVisible (patch);
}

//==============================================================================
void saveLoadFileDialog::openPatchFile()
{
    // Without a dialog service no panel opens and nothing changes.
    if (dialogService == nullptr)
        return;

    // The dialog may be gone by the time the panel answers.
    juce::Component::SafePointer<saveLoadFileDialog> self (this);
    // The answer is ignored when the dialog has been deleted or the File is a default one;
    // otherwise the chosen path is checked.
    dialogService->chooseFileToOpen (TRANS ("Open a patch file"), juce::File(), "*.syx", [self] (const juce::File& file) {
        if (self != nullptr && file != juce::File())
            self->checkChosenFile (file.getFullPathName());
    });
}

void saveLoadFileDialog::checkChosenFile (const juce::String& path)
{
    filePath = path;
    filePathLabel->setText (path, juce::dontSendNotification);

    const auto bytes = patchfile::readPatchFileHead (path);
    // An unreadable file returns before fileKind is set, so the kind found for an earlier file
    // stays.
    if (! bytes)
        return; // unreadable: only the path changes

    // Classifies the head read from the file; the bank and number in the result are 0-based, as
    // the + 1 applied for the list ids below shows.
    const auto result = patchfile::checkPatchFile (bytes->data(), bytes->size());
    switch (result.kind)
    {
        // A file with every patch needs no destination, so both lists and their caption are
        // hidden.
        case patchfile::kindAllPatches:
            fileContentLabel->setText (TRANS ("File contains all Patches"), juce::dontSendNotification);
            showDestination (false, false);
            destinationLabel->setVisible (false);
            break;

        case patchfile::kindBank:
            // The bank's names fill the patch list before the bank is selected; only the bank list
            // shows, captioned "Load to bank".
            fillPatchList (result.bank);
            fileContentLabel->setText (TRANS ("File contains single Bank"), juce::dontSendNotification);
            bankCombo->setSelectedId (result.bank + 1, juce::dontSendNotification);
            showDestination (true, false);
            bankValueLabel->setText (bankCombo->getText(), juce::dontSendNotification);
            destinationLabel->setText (TRANS ("Load to bank"), juce::dontSendNotification);
            destinationLabel->setVisible (true);
            break;

        case patchfile::kindSinglePatch:
            // A single patch shows both lists, with its bank and its number selected (each + 1 for
            // the ids) and the caption "Load to slot".
            fillPatchList (result.bank);
            fileContentLabel->setText (TRANS ("File contains single Patch"), juce::dontSendNotification);
            bankCombo->setSelectedId (result.bank + 1, juce::dontSendNotification);
            patchCombo->setSelectedId (result.number + 1, juce::dontSendNotification);
            showDestination (true, true);
            bankValueLabel->setText (bankCombo->getText(), juce::dontSendNotification);
            patchValueLabel->setText (patchCombo->getText(), juce::dontSendNotification);
            destinationLabel->setText (TRANS ("Load to slot"), juce::dontSendNotification);
            destinationLabel->setVisible (true);
            break;

        default:
            // Whatever an earlier file showed of the destination stays.
            fileContentLabel->setText (TRANS ("Wrong file!"), juce::dontSendNotification);
            break;
    }
    // fileKind records the kind of the last readable file, including wrong.
    fileKind = result.kind;
}

//==============================================================================
void saveLoadFileDialog::post (int code, int p1, int p2, int p3)
{
    // Nothing is posted without a listener; each message carries a code and three numbers.
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, p3));
}

void saveLoadFileDialog::buttonClicked (juce::Button* button)
{
    if (button == openFileButton.get())
    {
        // Open File only posts its code; the file panel is opened by openPatchFile, not from here.
        post (MSG_FILE_DIALOG_OPEN_FILE);
    }
    else if (button == optionToggle0.get() || button == optionToggle1.get() || button == optionToggle2.get())
    {
        // Only a toggle turning on sets choice, as 0, 1 or 2 from top to bottom; a call for a
        // toggle that is off changes nothing.
        if (button->getToggleState())
            choice = (uint8_t) (button == optionToggle0.get() ? 0 : (button == optionToggle1.get() ? 1 : 2));
    }
    else if (button == executeButton.get())
    {
        // No selection reads as 0xFF: the main component then leaves the slot alone.
        const int patchIndex = patchCombo->getSelectedItemIndex() & 0xFF;
        // Bank C with its tenth patch gives positions 2 and 9, posted packed as 9 | (2 << 8) =
        // 521; with no bank selected, the high byte is 0xFF.
        const int bankIndex = bankCombo->getSelectedItemIndex() & 0xFF;
        post (MSG_FILE_DIALOG_EXECUTE, mode, choice, patchIndex | (bankIndex << 8));
    }
    else if (button == cancelButton.get())
    {
        // Hidden first, then the main component enables its controls again.
        setVisible (false);
        post (MSG_FILE_DIALOG_CANCEL);
    }
}

void saveLoadFileDialog::comboBoxChanged (juce::ComboBox* box)
{
    // A new bank refills the patch list with that bank's names and returns it to patch 1.
    if (box == bankCombo.get())
    {
        bankValueLabel->setText (bankCombo->getText(), juce::dontSendNotification);
        // A bank list with no selection gives -1, which fillPatchList ignores, while patch 1 is
        // still selected in the old list.
        fillPatchList (bankCombo->getSelectedItemIndex());
        patchCombo->setSelectedId (1, juce::dontSendNotification);
        patchValueLabel->setText (patchCombo->getText(), juce::dontSendNotification);
    }
    else if (box == patchCombo.get())
    {
        patchValueLabel->setText (patchCombo->getText(), juce::dontSendNotification);
    }
}

//==============================================================================
void saveLoadFileDialog::mouseDown (const juce::MouseEvent& e)
{
    // A press on the name itself, not on its editor, starts editing at once.
    if (e.eventComponent == nameLabel.get())
        nameLabel->showEditor();
}

// The true argument gives the editor ownership of the new filter, which limits input to
// maxNameLength characters taken from nameCharacters.
void saveLoadFileDialog::editorShown (juce::Label* label, juce::TextEditor& editor)
{
    // However editing began, the editor takes only what a name may hold.
    if (label == nameLabel.get())
        editor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maxNameLength, nameCharacters), true);
}

void saveLoadFileDialog::labelTextChanged (juce::Label* label)
{
    if (label != nameLabel.get())
        return;

    // Text longer than maxNameLength, however it arrived, is cut to its first maxNameLength
    // characters; the cut text is set without notification, so this method does not run again.
    const auto text = nameLabel->getText();
    if (text.length() > maxNameLength)
        nameLabel->setText (text.substring (0, maxNameLength), juce::dontSendNotification);
}

void saveLoadFileDialog::paint (juce::Graphics& g)
{
    // A white face with a rounded outline inset 29 px on each side: 29 + 562 = 591 = 620 - 29, and
    // 29 + 372 = 401 = 430 - 29.
    g.fillAll (palette::white);
    g.setColour (juce::Colour (0xc0898989));
    g.drawRoundedRectangle (29.0f, 29.0f, 562.0f, 372.0f, 5.0f, 2.0f);
}
