/*
 * Tests for saveLoadFileDialog, a component with twenty children whose mode decides which
 * controls, texts and option toggles are shown. The tests cover the layout, mode switching,
 * radio-style options, and the buttons posting decisions to a listener through the message queue.
 * They also cover checking a chosen patch file by its record count and first record, and filtering
 * the patch name typed into the name label. The fixture builds the dialog over a recording
 * listener and a fake dialog service. choose() drives the open panel end to end, and posted()
 * drains pending messages before reading what arrived.
 */
#include "library/saveLoadFileDialog.h"

#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "library/PatchFileCheck.h"
#include "support/FakeDialogService.h"
#include "support/PatchFileBytes.h"
#include "support/MessagePump.h"
#include "support/ScratchFolder.h"
#include "widgets/WidgetTestSupport.h"

namespace
{
using namespace tolvek::test;

// Builds patch files: `count` valid records whose first one holds the given
// own bank and number, then `tail` bytes of something else.
std::vector<uint8_t> patchFile (int count, int ownBank = 0, int ownNumber = 0, size_t tail = 0)
{
    // Records are appended back to back, and the tail bytes follow the last record. For example,
    // patchFile (1, 1, 4, 150) yields one record followed by 150 bytes of 0x55.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
    {
        std::array<uint8_t, kPatchSize> parameters {};
        parameters.fill (0x20);
        // Only record 0 takes the caller's bank and number. Every later record names its own
        // position: i = 300 gives bank (300 / 128) & 3 = 2 and number 300 % 128 = 44.
        parameters[P_BANK] = (uint8_t) (i == 0 ? ownBank : (i / 128) & 3);
        parameters[P_PATCH] = (uint8_t) (i == 0 ? ownNumber : i % 128);
        // Written as a file from elsewhere may be: the first record's own slot is not its head's.
        const auto record = patchRecord ((i / 128) & 3, i % 128, parameters);
        // The record's head always comes from the position, so the dialog's offered destination
        // can only follow the parameters; patchFile (1, 1, 4) is offered as B 005.
        bytes.insert (bytes.end(), record.begin(), record.end());
    }
    // Trailing bytes do not spoil a valid file: 512 records plus 300 bytes still read as all
    // patches.
    bytes.insert (bytes.end(), tail, 0x55);
    return bytes;
}

// Holds the collaborators the dialog is built over, plus a counter that gives each written file a
// new name.
class FileDialog : public ::testing::Test
{
protected:
    RecordingListener listener;
    FakeDialogService dialogs;
    ScratchFolder files;
    // Declared after the listener and the dialog service, so both exist when the dialog is built
    // and are destroyed after it.
    saveLoadFileDialog dialog { &listener, &dialogs };

    /** Picks a file through "Open File..." as the user would. */
    void choose (const juce::File& file)
    {
        // openPatchFile asks the fake service for an open panel, and answerFile then delivers the
        // file as the user's pick; the test stops if answerFile returns false.
        dialog.openPatchFile();
        ASSERT_TRUE (dialogs.answerFile (file));
    }

    void choose (const std::vector<uint8_t>& bytes)
    {
        // Names run file0.syx, file1.syx and so on, so each choice reads a new file; the path
        // check in ChoosingAFileAsksForAPatchFileAndChecksIt relies on the first one being
        // file0.syx.
        choose (files.write ("file" + juce::String (fileCount++) + ".syx", bytes.data(), bytes.size()));
    }

    std::vector<RecordingListener::Posted> posted()
    {
        // The dialog posts through the message queue, so pending messages must run before the
        // recorded list is read.
        drainMessages();
        return listener.posted;
    }

    // Counts the files written by choose (bytes) and is never reset within a test.
    int fileCount = 0;
};

TEST_F (FileDialog, TwentyChildrenInTheirOrderAndPlaces)
{
    struct Child { juce::Component& c; const char* name; juce::Rectangle<int> bounds; };
    // The entries follow the expected child index order, so each entry's position in the array is
    // also its expected child index.
    const Child children[] = {
        { dialog.getOptionLabel (1), "new label", { 158, 246, 400, 26 } },
        { dialog.getOptionLabel (2), "new label", { 158, 274, 400, 26 } },
        { dialog.getOptionLabel (0), "new label", { 158, 218, 400, 26 } },
        { dialog.getBankValueLabel(), "new label", { 310, 176, 24, 30 } },
        { dialog.getPatchValueLabel(), "new label", { 368, 176, 192, 30 } },
        { dialog.getOpenFileButton(), "new button", { 60, 100, 90, 34 } },
        { dialog.getFilePathLabel(), "new label", { 160, 100, 400, 34 } },
        { dialog.getTitleLabel(), "new label", { 140, 55, 320, 30 } },
        { dialog.getOptionToggle (0), "new toggle button", { 130, 218, 422, 24 } },
        { dialog.getOptionToggle (1), "new toggle button", { 130, 246, 422, 24 } },
        { dialog.getOptionToggle (2), "new toggle button", { 130, 274, 422, 24 } },
        { dialog.getExecuteButton(), "new button", { 310, 355, 90, 34 } },
        { dialog.getCancelButton(), "new button", { 200, 355, 90, 34 } },
        { dialog.getInfoLabel(), "new label", { 100, 90, 420, 60 } },
        { dialog.getFileContentLabel(), "new label", { 157, 138, 300, 30 } },
        { dialog.getNoteLabel(), "new label", { 50, 308, 500, 31 } },
        { dialog.getDestinationLabel(), "new label", { 157, 175, 148, 30 } },
        { dialog.getBankCombo(), "new combo box", { 305, 175, 50, 30 } },
        { dialog.getPatchCombo(), "new combo box", { 363, 175, 197, 30 } },
        { dialog.getNameLabel(), "new label", { 363, 138, 197, 34 } },
    };

    // Stops here on a wrong count, before getChildComponent is indexed past the end.
    ASSERT_EQ (dialog.getNumChildComponents(), 20);
    EXPECT_EQ (dialog.getBounds().getWidth(), 620);
    EXPECT_EQ (dialog.getBounds().getHeight(), 430);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ (dialog.getChildComponent (i), &children[i].c) << "child " << i;
        EXPECT_EQ (children[i].c.getName(), children[i].name) << "child " << i;
        EXPECT_EQ (children[i].c.getBounds(), children[i].bounds) << "child " << i;
        // Right after construction, the info label is the only hidden child.
        EXPECT_EQ (children[i].c.isVisible(), &children[i].c != &dialog.getInfoLabel()) << "child " << i;
    }
}

TEST_F (FileDialog, AfterConstruction)
{
    // No mode is set yet, and the file kind -1 means no valid file has been checked.
    EXPECT_EQ (dialog.getMode(), saveLoadFileDialog::noMode);
    EXPECT_EQ (dialog.getFileKind(), -1);
    EXPECT_TRUE (dialog.getFilePath().isEmpty());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (dialog.getOptionToggle (i).getToggleState());
        // All three toggles share radio group 5, which is what lets one switch the others off.
        EXPECT_EQ (dialog.getOptionToggle (i).getRadioGroupId(), 5);
    }
    EXPECT_EQ (dialog.getBankCombo().getNumItems(), 4);
    EXPECT_EQ (dialog.getBankCombo().getSelectedItemIndex(), -1);
    EXPECT_EQ (dialog.getPatchCombo().getNumItems(), 128);
    // The patch list starts on bank A with id 1, the first slot, selected. Item text is a
    // three-digit slot number, two spaces, then the name.
    EXPECT_EQ (dialog.getPatchCombo().getSelectedId(), 1);
    EXPECT_EQ (dialog.getPatchValueLabel().getText(), "001  TolvekGO");
    EXPECT_EQ (dialog.getPatchCombo().getItemText (127), "128  Init");
    EXPECT_EQ (dialog.getNameLabel().getText(), "TestName");
    EXPECT_TRUE (dialog.getNameLabel().isEditableOnSingleClick());
    // getPatchName takes a zero-based bank and slot, so (1, 121) is bank B slot 122.
    EXPECT_EQ (dialog.getPatchName (1, 121), "Si Sine BS");
    EXPECT_EQ (dialog.getPatchName (3, 5), "Init");
}

TEST_F (FileDialog, EachModeShowsItsOwnControlsAndTexts)
{
    enum Shown : unsigned
    {
        // Each bit stands for one control or group of controls whose visibility depends on the
        // mode.
        openFile = 1, filePath = 2, info = 4, fileContent = 8, destination = 16, lists = 32, note = 64, name = 128, top = 256,
    };
    struct Case
    {
        int mode;
        const char* title;
        unsigned shown;
        const char* options[3];
        const char* info;
        const char* fileContent;
        const char* note;
        const char* execute;
        int choice;
    };
    // A nullptr text is not checked. The choice field is the toggle that setMode switches on for
    // that mode.
    const Case cases[] = {
        { saveLoadFileDialog::exportToFile, "Export Patch(es) to file", top,
          { "Export all Patches", "Export currently selected single Patch", "Export currently selected single Bank" },
          nullptr, nullptr, nullptr, "Export", 0 },
        { saveLoadFileDialog::loadFromFile, "Load Patch(es) from file", openFile | filePath | fileContent | note,
          { nullptr, "Save Patch(es) directly to Tolvek and Editor", "Load Patch(es) into Editor only" },
          nullptr, "", "Note:Loading Patches will overwrite the corresponding destination slots", "Load", 1 },
        { saveLoadFileDialog::loadFromDevice, "Load Patch(es) from Tolvek", info | top,
          { "Load single currently selected patch from Tolvek", "Load single currently selected bank from Tolvek",
            "Load all patches from Tolvek" },
          "This reloads Patches from Tolvek hardware to Editor.\nunsaved changes in the Editor will be discarded.",
          nullptr, nullptr, "Load", 0 },
        { saveLoadFileDialog::saveToDevice, "Save Patch(es) to Tolvek", info | top,
          { "Save single currently selected patch to Tolvek", "Save single currently selected bank to Tolvek",
            "Save all patches to Tolvek" },
          "  This writes Patches from the Editor to Tolvek hardware.\nDestination slot(s) on Tolvek hardware will be overwritten.",
          nullptr, nullptr, "Save", 0 },
        { saveLoadFileDialog::savePatchToSlot, "Save Patch...", fileContent | destination | lists | note | name,
          { nullptr, "Save to Tolvek and Editor", "Save to Editor only" },
          nullptr, "Patch Name :", "Note:Saving will overwrite the corresponding destination slots", "Save", 1 },
    };

    // Every mode after every other: what one mode shows never leaks into the next.
    for (const auto& before : cases)
    {
        // All 25 ordered pairs, including a mode set twice, so leftovers from any previous mode
        // would show up.
        for (const auto& c : cases)
        {
            dialog.setMode (before.mode);
            dialog.setMode (c.mode);
            SCOPED_TRACE (juce::String ("mode ") + juce::String (c.mode) + " after " + juce::String (before.mode));

            EXPECT_EQ (dialog.getMode(), c.mode);
            EXPECT_EQ (dialog.getTitleLabel().getText(), c.title);
            EXPECT_EQ (dialog.getOpenFileButton().isVisible(), (c.shown & openFile) != 0);
            EXPECT_EQ (dialog.getFilePathLabel().isVisible(), (c.shown & filePath) != 0);
            EXPECT_EQ (dialog.getInfoLabel().isVisible(), (c.shown & info) != 0);
            EXPECT_EQ (dialog.getFileContentLabel().isVisible(), (c.shown & fileContent) != 0);
            EXPECT_EQ (dialog.getDestinationLabel().isVisible(), (c.shown & destination) != 0);
            for (juce::Component* list : { (juce::Component*) &dialog.getBankCombo(), (juce::Component*) &dialog.getPatchCombo(),
                                           (juce::Component*) &dialog.getBankValueLabel(), (juce::Component*) &dialog.getPatchValueLabel() })
                EXPECT_EQ (list->isVisible(), (c.shown & lists) != 0);
            EXPECT_EQ (dialog.getNoteLabel().isVisible(), (c.shown & note) != 0);
            EXPECT_EQ (dialog.getNameLabel().isVisible(), (c.shown & name) != 0);
            // Only the first option row depends on the mode; rows 1 and 2 are checked as always
            // visible further down.
            EXPECT_EQ (dialog.getOptionToggle (0).isVisible(), (c.shown & top) != 0);
            EXPECT_EQ (dialog.getOptionLabel (0).isVisible(), (c.shown & top) != 0);

            for (int i = 0; i < 3; ++i)
            {
                if (c.options[i] != nullptr)
                {
                    EXPECT_EQ (dialog.getOptionLabel (i).getText(), c.options[i]) << "option " << i;
                }
                // setMode resets the choice. After loadFromFile, for example, exportToFile turns
                // option 0 back on even though option 1 was on before.
                EXPECT_EQ (dialog.getOptionToggle (i).getToggleState(), i == c.choice) << "option " << i;
            }
            EXPECT_TRUE (dialog.getOptionToggle (1).isVisible());
            EXPECT_TRUE (dialog.getOptionToggle (2).isVisible());
            EXPECT_TRUE (dialog.getOptionLabel (1).isVisible());
            EXPECT_TRUE (dialog.getOptionLabel (2).isVisible());

            if (c.info != nullptr)
            {
                EXPECT_EQ (dialog.getInfoLabel().getText(), c.info);
            }
            if (c.fileContent != nullptr)
            {
                EXPECT_EQ (dialog.getFileContentLabel().getText(), c.fileContent);
            }
            if (c.note != nullptr)
            {
                EXPECT_EQ (dialog.getNoteLabel().getText(), c.note);
            }
            if (c.mode == saveLoadFileDialog::savePatchToSlot)
            {
                EXPECT_EQ (dialog.getDestinationLabel().getText(), "Save to slot");
            }
            EXPECT_EQ (dialog.getExecuteButton().getButtonText(), c.execute);
            // getChoice agrees with the toggle that is on.
            EXPECT_EQ (dialog.getChoice(), c.choice);
        }
    }
}

TEST_F (FileDialog, ModesOutsideTheFiveChangeNothing)
{
    dialog.setMode (saveLoadFileDialog::savePatchToSlot);
    // The values -1, 5 and 7 are ignored, so the mode and the texts from the last valid call
    // remain.
    for (int bad : { -1, 5, 7 })
        dialog.setMode (bad);
    EXPECT_EQ (dialog.getMode(), saveLoadFileDialog::savePatchToSlot);
    EXPECT_EQ (dialog.getTitleLabel().getText(), "Save Patch...");
}

TEST_F (FileDialog, SaveModeTakesTheNameOfTheSelectedItemAndShowsBankA)
{
    // Fills the list with bank B names, and id 5 then selects slot 005, named 80Back.
    dialog.fillPatchList (1);
    dialog.getPatchCombo().setSelectedId (5, juce::dontSendNotification);
    dialog.setMode (saveLoadFileDialog::savePatchToSlot);
    // The name label takes the selected item's name before the list is reset.
    EXPECT_EQ (dialog.getNameLabel().getText(), "80Back");
    EXPECT_EQ (dialog.getPatchCombo().getItemText (0), "001  TolvekGO");
    // Entering the mode refills the list with bank A and shows its first slot.
    EXPECT_EQ (dialog.getPatchValueLabel().getText(), "001  TolvekGO");
}

TEST_F (FileDialog, OptionsSetTheChoiceAndSwitchEachOtherOff)
{
    dialog.setMode (saveLoadFileDialog::exportToFile);
    // Picking 1 twice shows that clicking a toggle that is already on keeps it on and leaves the
    // choice as it was.
    for (int pick : { 2, 1, 1, 0, 2 })
    {
        dialog.getOptionToggle (pick).triggerClick();
        // triggerClick in JUCE delivers the click through the message queue, so the queue is
        // drained before the choice is read.
        drainMessages();
        EXPECT_EQ (dialog.getChoice(), pick);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (dialog.getOptionToggle (i).getToggleState(), i == pick) << "after " << pick;
    }
}

TEST_F (FileDialog, ButtonsPostTheDecision)
{
    // A click arrives asynchronously, as the user's would.
    const auto click = [] (juce::Button& button) {
        button.triggerClick();
        // Runs just one queued message, so each click is handled before the next one is triggered.
        drainMessages (1);
    };

    dialog.setMode (saveLoadFileDialog::savePatchToSlot);
    // Offers bank C, zero-based slot 9, and the toggle click that follows makes the choice 2; none
    // of this posts anything.
    dialog.offerSlot (2, 9, "Mine");
    click (dialog.getOptionToggle (2));
    click (dialog.getExecuteButton());
    click (dialog.getOpenFileButton());

    // No selection in a list travels as 0xFF.
    dialog.setMode (saveLoadFileDialog::saveToDevice);
    dialog.getBankCombo().setSelectedId (0, juce::dontSendNotification);
    dialog.getPatchCombo().clear (juce::dontSendNotification);
    click (dialog.getExecuteButton());

    dialog.setVisible (true);
    click (dialog.getCancelButton());

    // Execute posts the mode, the choice, and the bank in the high byte over the slot in the low
    // byte: 2 << 8 | 9 = 0x209. With no bank and an empty list, each byte is 0xFF, giving 0xFFFF.
    // Open File and Cancel post zeros, and toggle clicks post nothing.
    const std::vector<RecordingListener::Posted> expected = {
        { MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 2, 2 << 8 | 9 },
        { MSG_FILE_DIALOG_OPEN_FILE, 0, 0, 0 },
        { MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0, 0xFFFF },
        { MSG_FILE_DIALOG_CANCEL, 0, 0, 0 },
    };
    EXPECT_EQ (posted(), expected);
    // Cancel hides the dialog as well as posting.
    EXPECT_FALSE (dialog.isVisible());
}

TEST (FileDialogAlone, WithoutAListenerNothingIsPostedButCancelStillHides)
{
    // Without a listener or a dialog service, the buttons post nothing and openPatchFile leaves
    // the file kind at -1.
    saveLoadFileDialog dialog (nullptr);
    dialog.setVisible (true);
    dialog.getExecuteButton().triggerClick();
    dialog.getCancelButton().triggerClick();
    drainMessages();
    EXPECT_FALSE (dialog.isVisible());
    dialog.openPatchFile(); // no panel to show: nothing happens
    EXPECT_EQ (dialog.getFileKind(), -1);
}

TEST_F (FileDialog, NamesShowWhenTheListIsFilledAgain)
{
    // Bank 4, bank -1 and slot 128 lie outside 4 by 128 and leave slot A 001 alone. A stored name
    // reaches the list only when the list is filled again.
    dialog.setPatchName (0, 0, "Changed");
    dialog.setPatchName (4, 0, "Nowhere");
    dialog.setPatchName (0, 128, "Nowhere");
    dialog.setPatchName (-1, 0, "Nowhere");
    EXPECT_EQ (dialog.getPatchCombo().getItemText (0), "001  TolvekGO");
    dialog.fillPatchList (0);
    EXPECT_EQ (dialog.getPatchCombo().getItemText (0), "001  Changed");
    EXPECT_EQ (dialog.getPatchValueLabel().getText(), "001  Changed");

    for (int bad : { -1, 4 })
        dialog.fillPatchList (bad);
    EXPECT_EQ (dialog.getPatchCombo().getItemText (0), "001  Changed");

    // Restores the built-in names, dropping the name set above.
    dialog.setDefaultNames();
    EXPECT_EQ (dialog.getPatchName (0, 0), "TolvekGO");
}

//==============================================================================
// The file check

TEST_F (FileDialog, ChoosingAFileAsksForAPatchFileAndChecksIt)
{
    dialog.setMode (saveLoadFileDialog::loadFromFile);
    // The Open File button only posts to the listener; the test then opens the panel itself
    // through choose.
    dialog.getOpenFileButton().triggerClick();
    ASSERT_EQ (posted().size(), 1u); // the main component opens the panel

    // 512 records with 77 bytes of tail.
    choose (patchFile (512, 0, 0, 77));
    // The most recent panel of kind "open" that the fake service was asked for.
    const auto* panel = dialogs.last ("open");
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->title, "Open a patch file");
    EXPECT_EQ (panel->patterns, "*.syx");
    EXPECT_EQ (dialog.getFilePathLabel().getText(), files.folder.getChildFile ("file0.syx").getFullPathName());
    // getFilePath returns the full path, the same text the path label shows.
    EXPECT_EQ (dialog.getFilePath(), dialog.getFilePathLabel().getText());
}

TEST_F (FileDialog, FileKindsAndTheDestinationOffered)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int kind;
        const char* text;
        bool bankShown, patchShown;
        const char* destination;
        const char* bank;
        const char* patch;
    };
    // One flipped bit at byte 198 of the single record spoils it.
    auto damaged = patchFile (1);
    damaged[198] ^= 0x01;
    auto bankAndDamaged = patchFile (128, 2, 7);
    // A 128-record bank followed by the spoiled record.
    bankAndDamaged.insert (bankAndDamaged.end(), damaged.begin(), damaged.end());

    // Kinds are 0 for all patches, 1 for a single patch and 2 for a bank. A bank shows only the
    // bank list, while a single patch shows both lists. The destination comes from the first
    // record's parameters: bank 2 is C, and bank 1 slot 4 is B 005. An out-of-range bank 4 falls
    // back to A 001 whatever the number.
    const Case cases[] = {
        { "all patches and junk", patchFile (512, 0, 0, 300), 0, "File contains all Patches", false, false, nullptr, nullptr, nullptr },
        { "bank and a damaged record", bankAndDamaged, 2, "File contains single Bank", true, false, "Load to bank", "C", nullptr },
        { "single patch and a short rest", patchFile (1, 1, 4, 150), 1, "File contains single Patch", true, true, "Load to slot", "B", "005  80Back" },
        { "single patch of the init bank", patchFile (1, 4, 9), 1, "File contains single Patch", true, true, "Load to slot", "A", "001  TolvekGO" },
    };
    for (const auto& c : cases)
    {
        dialog.setMode (saveLoadFileDialog::loadFromFile);
        choose (c.bytes);
        SCOPED_TRACE (c.name);
        EXPECT_EQ (dialog.getFileKind(), c.kind);
        EXPECT_EQ (dialog.getFileContentLabel().getText(), c.text);
        EXPECT_EQ (dialog.getBankCombo().isVisible(), c.bankShown);
        EXPECT_EQ (dialog.getBankValueLabel().isVisible(), c.bankShown);
        EXPECT_EQ (dialog.getPatchCombo().isVisible(), c.patchShown);
        EXPECT_EQ (dialog.getPatchValueLabel().isVisible(), c.patchShown);
        EXPECT_EQ (dialog.getDestinationLabel().isVisible(), c.destination != nullptr);
        if (c.destination != nullptr)
        {
            EXPECT_EQ (dialog.getDestinationLabel().getText(), c.destination);
        }
        if (c.bank != nullptr)
        {
            EXPECT_EQ (dialog.getBankCombo().getText(), c.bank);
            EXPECT_EQ (dialog.getBankValueLabel().getText(), c.bank);
        }
        if (c.patch != nullptr)
        {
            EXPECT_EQ (dialog.getPatchCombo().getText(), c.patch);
            EXPECT_EQ (dialog.getPatchValueLabel().getText(), c.patch);
        }
    }
}

TEST_F (FileDialog, AWrongFileChangesOnlyTheTextAndTheKind)
{
    // A 128-record file whose first record has byte 198 flipped.
    auto badFirstChecksum = patchFile (128);
    badFirstChecksum[198] ^= 0x01;
    // The counts 0, 2, 127, 129 and 513 are wrong, while 1, 128 and 512 are accepted. Even 129
    // valid records are refused, whereas a bank followed by a spoiled record passes in
    // FileKindsAndTheDestinationOffered.
    const std::pair<const char*, std::vector<uint8_t>> wrongFiles[] = {
        { "empty", {} },
        { "bad first checksum", badFirstChecksum },
        { "2", patchFile (2) },
        { "127", patchFile (127) },
        { "129", patchFile (129) },
        { "513", patchFile (513) },
    };

    dialog.setMode (saveLoadFileDialog::loadFromFile);
    for (const auto& [name, bytes] : wrongFiles)
    {
        // A valid single patch is chosen first, so the checks below show that a wrong file keeps
        // the destination offered before it.
        choose (patchFile (1, 1, 4)); // B005 offered
        choose (bytes);
        SCOPED_TRACE (name);
        EXPECT_EQ (dialog.getFileKind(), -1);
        EXPECT_EQ (dialog.getFileContentLabel().getText(), "Wrong file!");
        EXPECT_TRUE (dialog.getBankCombo().isVisible());
        EXPECT_TRUE (dialog.getPatchCombo().isVisible());
        EXPECT_EQ (dialog.getDestinationLabel().getText(), "Load to slot");
        EXPECT_EQ (dialog.getPatchValueLabel().getText(), "005  80Back");
    }
}

TEST_F (FileDialog, ACancelledPanelOrAnUnreadableFileKeepsTheCheck)
{
    dialog.setMode (saveLoadFileDialog::loadFromFile);
    // A bank whose first record names bank 3, offered as D.
    choose (patchFile (128, 3));
    const auto path = dialog.getFilePathLabel().getText();

    // An empty File stands for a cancelled panel, and it changes neither the path nor the check.
    choose (juce::File()); // cancelled
    EXPECT_EQ (dialog.getFilePathLabel().getText(), path);
    EXPECT_EQ (dialog.getFileKind(), 2);
    EXPECT_EQ (dialog.getFileContentLabel().getText(), "File contains single Bank");

    const auto missing = files.folder.getChildFile ("gone.syx");
    // A file that does not exist updates the path label, but the kind, the text and the bank D
    // stay from the last readable file.
    choose (missing);
    EXPECT_EQ (dialog.getFilePathLabel().getText(), missing.getFullPathName());
    EXPECT_EQ (dialog.getFileKind(), 2);
    EXPECT_EQ (dialog.getFileContentLabel().getText(), "File contains single Bank");
    EXPECT_EQ (dialog.getBankValueLabel().getText(), "D");
}

TEST_F (FileDialog, OpeningTheLoadModeForgetsTheLastFile)
{
    dialog.setMode (saveLoadFileDialog::loadFromFile);
    choose (patchFile (512));
    ASSERT_EQ (dialog.getFileKind(), 0);

    dialog.setMode (saveLoadFileDialog::savePatchToSlot);
    // Only entering loadFromFile clears the path, the kind and the content text.
    EXPECT_EQ (dialog.getFileKind(), 0); // other modes leave the check alone
    dialog.setMode (saveLoadFileDialog::loadFromFile);
    EXPECT_EQ (dialog.getFileKind(), -1);
    EXPECT_TRUE (dialog.getFilePath().isEmpty());
    EXPECT_TRUE (dialog.getFilePathLabel().getText().isEmpty());
    EXPECT_TRUE (dialog.getFileContentLabel().getText().isEmpty());
}

TEST_F (FileDialog, TheDialogCanGoBeforeThePanelAnswers)
{
    // The dialog is destroyed while its panel is still open. The late answer must go through
    // without reaching the destroyed dialog, and answerFile still returns true.
    auto early = std::make_unique<saveLoadFileDialog> (&listener, &dialogs);
    early->openPatchFile();
    early.reset();
    const auto bytes = patchFile (1);
    EXPECT_TRUE (dialogs.answerFile (files.write ("late.syx", bytes.data(), bytes.size())));
}

//==============================================================================
// The destination and the name when saving the current patch into a slot

TEST_F (FileDialog, AnotherBankRefillsTheListAndKeepsTheName)
{
    dialog.setMode (saveLoadFileDialog::savePatchToSlot);
    const auto slotsName = dialog.getPatchName (0, 20);
    // offerSlot takes a zero-based slot, so slot 20 is shown as 021; the offered name goes only to
    // the name label.
    dialog.offerSlot (0, 20, "Plugger");
    EXPECT_EQ (dialog.getBankValueLabel().getText(), "A");
    EXPECT_EQ (dialog.getNameLabel().getText(), "Plugger");
    // The list names the slot as every list does: the name offered is only the one to save under.
    EXPECT_EQ (dialog.getPatchName (0, 20), slotsName);
    EXPECT_EQ (dialog.getPatchValueLabel().getText(), "021  " + slotsName);

    // A synchronous bank change refills the list with bank B and selects its first slot, while the
    // name label keeps the offered name.
    dialog.getBankCombo().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (dialog.getBankValueLabel().getText(), "B");
    EXPECT_EQ (dialog.getPatchCombo().getSelectedId(), 1);
    EXPECT_EQ (dialog.getPatchValueLabel().getText(), "001  Trigggg");
    EXPECT_EQ (dialog.getNameLabel().getText(), "Plugger");

    dialog.getPatchCombo().setSelectedId (29, juce::sendNotificationSync);
    // Item 29 of bank B is listed under its stored name, which is Plugger here.
    EXPECT_EQ (dialog.getPatchValueLabel().getText(), "029  Plugger");
    EXPECT_EQ (dialog.getNameLabel().getText(), "Plugger");

    // Bank 4 is ignored, so the name label is left as it was.
    dialog.offerSlot (4, 0, "Nowhere"); // outside the banks: nothing
    EXPECT_EQ (dialog.getNameLabel().getText(), "Plugger");
}

TEST_F (FileDialog, TheNameTakesTenAllowedCharactersAtMost)
{
    dialog.setMode (saveLoadFileDialog::savePatchToSlot);
    // The dialog is put on the desktop so the label can open a text editor.
    dialog.addToDesktop (0);
    dialog.setVisible (true);
    auto& name = dialog.getNameLabel();
    // Starts from an empty name so the character counts below begin at zero.
    name.setText ({}, juce::dontSendNotification);

    // A press on the label opens its editor at once, with the filter on.
    dialog.mouseDown (mouseEventOn (name, 1000));
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    editor->insertTextAtCaret ("Ab!c~d");       // characters outside the set are dropped
    EXPECT_EQ (editor->getText(), "Abcd");
    // Four characters are already there, so only six of the twelve pasted ones fit, reaching the
    // limit of ten.
    editor->insertTextAtCaret ("EFGHIJKLMNOP"); // a paste keeps what fits
    EXPECT_EQ (editor->getText(), "AbcdEFGHIJ");
    editor->insertTextAtCaret ("K");            // an eleventh character is refused
    EXPECT_EQ (editor->getText(), "AbcdEFGHIJ");

    // hideEditor (false) keeps the editor's text as the label's text.
    name.hideEditor (false);
    EXPECT_EQ (name.getText(), "AbcdEFGHIJ");

    // A press on the editor or elsewhere opens nothing.
    dialog.mouseDown (mouseEventOn (dialog.getTitleLabel(), 2000));
    EXPECT_EQ (name.getCurrentTextEditor(), nullptr);

    // Text set from outside with a notification is cut as well.
    name.setText ("ABCDEFGHIJKLMNO", juce::sendNotificationSync);
    // A notified setText is also cut to ten characters: fifteen become ABCDEFGHIJ.
    EXPECT_EQ (name.getText(), "ABCDEFGHIJ");
    // Takes the dialog off the desktop again, undoing addToDesktop before the fixture is
    // destroyed.
    dialog.removeFromDesktop();
}
} // namespace
