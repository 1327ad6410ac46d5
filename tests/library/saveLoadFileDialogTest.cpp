#include "support/EditorFixture.h"

#include "library/saveLoadFileDialog.h"
#include "support/MainContentComponentTestAccess.h"

namespace
{
using namespace tolvek::test;

class FileDialogInEditor : public EditorFixture
{
};

// Every transfer button opens the dialog in its mode over a disabled window;
// "Cancel" closes it and gives the window back.
TEST_F (FileDialogInEditor, TransferButtonsOpenTheirModeAndCancelGivesTheWindowBack)
{
    makeEditor();
    auto& dialog = editor->getFileDialog();

    struct Case { juce::TextButton& button; int mode; const char* title; };
    const Case cases[] = {
        { access->exportPatchesButton(), 0, "Export Patch(es) to file" },
        { access->loadPatchesButton(), 1, "Load Patch(es) from file" },
        { access->loadFromDeviceButton(), 2, "Load Patch(es) from Tolvek" },
        { access->saveToDeviceButton(), 3, "Save Patch(es) to Tolvek" },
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
        EXPECT_TRUE (c.button.isEnabled()) << c.title;
    }
}

TEST (SaveLoadFileDialog, IgnoresModesOutsideItsFive)
{
    saveLoadFileDialog dialog (nullptr);
    dialog.setMode (4);
    dialog.setMode (7);
    EXPECT_EQ (dialog.getMode(), 4);
    EXPECT_EQ (dialog.getTitleLabel().getText(), "Save Patch...");
}
} // namespace
