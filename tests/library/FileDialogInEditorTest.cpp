/*
 * Drives the editor's save/load dialog with button clicks and the custom messages the editor
 * receives, on an editor set up without a device. A fixture helper builds patch files in memory,
 * queues each one as the dialog service's next answer and sends the open-file message, so the
 * dialog's file check runs on it. The tests check which mode and title each transfer button opens
 * and that the page tabs stay disabled while the dialog is up. They also check that execute
 * requests lacking a usable file or a destination leave the dialog open.
 */
#include "support/EditorFixture.h"
#include "support/PatchFileBytes.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/saveLoadFileDialog.h"

namespace
{
using namespace tolvek::test;

class FileDialogInEditor : public EditorFixture
{
protected:
    void SetUp() override
    {
        makeEditor();
        editor->timerCallback (TIMER_CONNECT_POLL); // the factory bank, as without a device
        drainMessages();
    }

    // Sends straight to handleMessage without draining the queue afterward, so tests call
    // drainMessages themselves where queued follow-ups must run first.
    void handle (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        editor->handleMessage (CCustomMessage (code, p1, p2, p3));
    }

    /** The transfer button of a mode opens the dialog over a disabled window. */
    void open (juce::TextButton& button)
    {
        button.triggerClick();
        drainMessages();
        ASSERT_TRUE (editor->getFileDialog().isVisible());
    }

    // Each record repeats ownBank and ownNumber in its parameters while its head carries bank 0
    // and number i & 127, so 128 records cover the numbers 0 to 127 once.
    void chooseFile (int records, int ownBank = 0, int ownNumber = 0)
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < records; ++i)
        {
            std::array<uint8_t, kPatchSize> parameters {};
            parameters[P_BANK] = (uint8_t) ownBank;
            parameters[P_PATCH] = (uint8_t) ownNumber;
            // Written as a file from elsewhere may be: the records' own slot is not their head's.
            const auto record = patchRecord (0, i & 127, parameters);
            bytes.insert (bytes.end(), record.begin(), record.end());
        }
        // The written file goes onto dialogs.fileAnswers, so the open panel shown for the message
        // below answers with this file.
        dialogs.fileAnswers.push_back (textBanks.write ("chosen.syx", bytes.data(), bytes.size()));
        handle (MSG_FILE_DIALOG_OPEN_FILE);
    }
};

// Every transfer button opens the dialog in its mode over a disabled window;
// "Cancel" closes it and gives the window back.
TEST_F (FileDialogInEditor, TransferButtonsOpenTheirModeAndCancelGivesTheWindowBack)
{
    auto& dialog = editor->getFileDialog();

    // Case holds references to the editor's own buttons, so the click and the isEnabled check
    // after cancel act on the same widget.
    struct Case { juce::TextButton& button; int mode; const char* title; };
    const Case cases[] = {
        { access->exportPatchesButton(), saveLoadFileDialog::exportToFile, "Export Patch(es) to file" },
        { access->loadPatchesButton(), saveLoadFileDialog::loadFromFile, "Load Patch(es) from file" },
        { access->loadFromDeviceButton(), saveLoadFileDialog::loadFromDevice, "Load Patch(es) from Tolvek" },
        { access->saveToDeviceButton(), saveLoadFileDialog::saveToDevice, "Save Patch(es) to Tolvek" },
    };

    for (const auto& c : cases)
    {
        c.button.triggerClick();
        drainMessages();
        ASSERT_TRUE (dialog.isVisible()) << c.title;
        EXPECT_EQ (dialog.getMode(), c.mode);
        EXPECT_EQ (dialog.getTitleLabel().getText(), c.title);
        EXPECT_FALSE (editor->getPageTabs().isEnabled());

        dialog.getCancelButton().triggerClick();
        drainMessages();
        EXPECT_FALSE (dialog.isVisible()) << c.title;
        EXPECT_TRUE (editor->getPageTabs().isEnabled()) << c.title;
        // Checked per button, so each transfer can be started again after its dialog was
        // cancelled.
        EXPECT_TRUE (c.button.isEnabled()) << c.title;
    }
}

TEST_F (FileDialogInEditor, OpenFileAsksThroughTheDialogService)
{
    open (access->loadPatchesButton());
    // 128 records whose own P_BANK is 1: the check reports kind 2, the number the bank export
    // choice also uses, and shows the records' bank, index 1, as "B".
    chooseFile (128, 1);
    const auto* panel = dialogs.last ("open");
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->title, "Open a patch file");
    EXPECT_EQ (panel->patterns, "*.syx");
    EXPECT_EQ (editor->getFileDialog().getFileKind(), 2);
    EXPECT_EQ (editor->getFileDialog().getBankValueLabel().getText(), "B");
}

TEST_F (FileDialogInEditor, LoadingWithoutAFileOrWithoutADestinationKeepsTheDialogOpen)
{
    auto& dialog = editor->getFileDialog();
    open (access->loadPatchesButton());

    // Nothing checked yet, then a wrong file: nothing to load.
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, 2, 0xFFFF);
    EXPECT_TRUE (dialog.isVisible());
    chooseFile (3);
    // Three records are neither one patch nor a bank, so the kind is -1 and the execute below must
    // not close the dialog.
    ASSERT_EQ (dialog.getFileKind(), -1);
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, 2, 0);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_FALSE (editor->getPageTabs().isEnabled());

    // A single patch needs both lists, a bank the bank list.
    chooseFile (1);
    // For a single patch 0xFF05 gives patch 5 without a bank and 0x01FF bank B without a patch;
    // either missing half keeps the dialog open.
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, 2, 0xFF05);
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, 2, 0x01FF);
    EXPECT_TRUE (dialog.isVisible());
    chooseFile (128);
    // 0xFF00 picks patch 1 but no bank, which a bank file cannot use.
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, 2, 0xFF00);
    EXPECT_TRUE (dialog.isVisible());

    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, 2, 0x02FF); // the bank is all a bank file needs
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (editor->getPageTabs().isEnabled());
    // Reads 2, the choice the accepted execute carried.
    EXPECT_EQ (access->fileDialogChoice(), 2);
}

TEST_F (FileDialogInEditor, SavingOnePatchOffersTheCurrentSlotAndNeedsOne)
{
    auto& dialog = editor->getFileDialog();
    // Bank 1, number 4 is slot B005 of the factory bank loaded in SetUp; the save dialog
    // preselects it and shows its stored name.
    handle (MSG_SELECT_PATCH, 1, 4);
    drainMessages();
    handle (MSG_SAVE_PATCH_DIALOG);

    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getMode(), saveLoadFileDialog::savePatchToSlot);
    EXPECT_EQ (dialog.getBankCombo().getText(), "B");
    EXPECT_EQ (dialog.getBankValueLabel().getText(), "B");
    EXPECT_EQ (dialog.getPatchCombo().getSelectedItemIndex(), 4);
    EXPECT_EQ (dialog.getPatchValueLabel().getText(), "005  80Back    ");
    EXPECT_EQ (dialog.getNameLabel().getText(), "80Back    ");
    EXPECT_FALSE (editor->getPageTabs().isEnabled());

    // Without a slot the save waits for one.
    dialog.getBankCombo().setSelectedId (0, juce::dontSendNotification);
    dialog.getExecuteButton().triggerClick();
    drainMessages();
    EXPECT_TRUE (dialog.isVisible());

    // 0x0104 holds bank 1 (B) in the high byte and number 4 in the low byte, the slot selected
    // above.
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 2, 0x0104);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (access->fileDialogChoice(), 2);
}
} // namespace
