/*
 * Tests how the editor's patch store gets its sound bank. With no device, the first connection
 * poll installs the factory bank, and a complete text bank file replaces it. Incomplete,
 * malformed, empty or missing text leaves the factory bank in place with no report and no file
 * name. Each test builds a fresh editor in SetUp. storeValue reads one parameter of a patch
 * through patchStoreIndex, and storeIsFactoryBank compares the whole store with the built-in data.
 * Loading only fills the store and the views, so nothing goes out even on an open output.
 */
#include "support/EditorFixture.h"

#include "device/TimerIds.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "resources/FactoryBank.h"
#include "support/MonitorReports.h"
#include "support/TextBankFiles.h"
#include "widgets/CMidiEventTableList.h"

namespace
{
using namespace tolvek::test;

class SoundBankLoading : public EditorFixture
{
protected:
    void SetUp() override { makeEditor(); }

    juce::StringArray reports() { return monitorReports (*editor); }

    // Equal size and equal element by element to the built-in bank.
    bool storeIsFactoryBank()
    {
        const auto& store = editor->getPatchStore();
        return store.size() == FactoryBank::size
            && std::equal (store.begin(), store.end(), FactoryBank::data().begin());
    }

    // p counts from the patch's first value in the flat store.
    int storeValue (int bank, int number, int p) { return editor->getPatchStore()[patchStoreIndex (bank, number) + p]; }
};

TEST_F (SoundBankLoading, WithoutDeviceTheFirstPollShowsTheFactoryBank)
{
    editor->timerCallback (TIMER_CONNECT_POLL);
    drainMessages();

    EXPECT_TRUE (storeIsFactoryBank());
    EXPECT_EQ (access->currentBank(), 0);
    EXPECT_EQ (access->currentProgram(), 0);
    EXPECT_EQ (patchNameFromValues (access->editBuffer().data()), "TolvekGO  ");
    EXPECT_EQ (editor->getPatchSelector().getPatchNames()[0][0], "TolvekGO  ");

    auto& dialog = editor->getFileDialog();
    // Banks 2 and 3 of the factory bank hold init patches; both the selector names and the
    // dialog's combo entries, after a five-character prefix, show the init name.
    for (int bank = 2; bank < 4; ++bank)
    {
        dialog.fillPatchList (bank);
        for (int number = 0; number < 128; ++number)
        {
            EXPECT_EQ (editor->getPatchSelector().getPatchNames()[(size_t) bank][(size_t) number], "Init      ") << bank << "/" << number;
            EXPECT_EQ (dialog.getPatchCombo().getItemText (number).substring (5), "Init      ") << bank << "/" << number;
        }
    }

    // Showing the factory bank is not a load, so no report starts with "Load".
    for (const auto& row : reports())
        EXPECT_FALSE (row.startsWith ("Load")) << row;
    EXPECT_FALSE (access->patchModified());
    EXPECT_TRUE (access->fileNameLabel().getText().isEmpty());
}

TEST_F (SoundBankLoading, ACompleteTextBankNamedByOneBlankReplacesTheFactoryBank)
{
    // The file named by a single blank is picked up by the first poll in place of the factory
    // bank.
    const auto file = textBanks.write (" ", completeTextBank());
    editor->timerCallback (TIMER_CONNECT_POLL);
    drainMessages();

    ASSERT_EQ (editor->getPatchStore().size(), kPatchStoreSize);
    // Every ninth patch of each bank is checked: the bank and patch number fields, and parameter
    // 77 against the text's value.
    for (int bank = 0; bank < kNumBanks; ++bank)
        for (int number = 0; number < kPatchesPerBank; number += 9)
        {
            EXPECT_EQ (storeValue (bank, number, P_BANK), bank);
            EXPECT_EQ (storeValue (bank, number, P_PATCH), number);
            EXPECT_EQ (storeValue (bank, number, 77), textBankValue (bank, number, 77));
        }

    EXPECT_EQ (access->fileNameLabel().getText(), file.getFullPathName());
    EXPECT_TRUE (reports().contains ("Load " + file.getFullPathName()));

    // The names and the patch in view come from the text.
    const auto firstName = patchNameFromValues (editor->getPatchStore().getRawDataPointer());
    EXPECT_EQ (editor->getPatchSelector().getPatchNames()[0][0], firstName);
    EXPECT_EQ (patchNameFromValues (access->editBuffer().data()), firstName);
}

TEST_F (SoundBankLoading, AnIncompleteOrBadTextGivesTheFactoryBankSilently)
{
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        { "one line missing", completeTextBank (12345) },
        { "a line too long", completeTextBank().insert (1000, std::string (600, '1')) },
        { "not a text bank", "hello\n" },
        { "empty", "" },
    };
    // Each failing text keeps the factory bank, with no report and an empty file name label.
    for (const auto& c : cases)
    {
        const auto file = textBanks.write ("bank.txt", c.text);
        editor->loadSoundBankFile (file.getFullPathName());
        EXPECT_TRUE (storeIsFactoryBank()) << c.name;
        EXPECT_EQ (reports().size(), 0) << c.name;
        EXPECT_TRUE (access->fileNameLabel().getText().isEmpty()) << c.name;
    }

    editor->loadSoundBankFile (textBanks.folder.getChildFile ("missing.txt").getFullPathName());
    EXPECT_TRUE (storeIsFactoryBank());
    EXPECT_EQ (reports().size(), 0);
}

TEST_F (SoundBankLoading, ControlCharactersInNamesBecomeBlanks)
{
    // Slot A001's first name character is a tab and its last 0x7F.
    std::string text = completeTextBank();
    // Replaces whole line index, counting from zero, by skipping index newlines to find its start.
    const auto replaceLine = [&text] (int index, const std::string& line) {
        size_t start = 0;
        for (int i = 0; i < index; ++i)
            start = text.find ('\n', start) + 1;
        text.replace (start, text.find ('\n', start) - start, line);
    };
    replaceLine (P_NAME_0, "9");
    replaceLine (P_NAME_9, "0x7F ; ArpHeader.PatchName[9]");

    editor->loadSoundBankFile (textBanks.write ("names.txt", text).getFullPathName());
    // Both control characters become blanks, while a neighbouring character keeps the text's
    // value.
    EXPECT_EQ (storeValue (0, 0, P_NAME_0), ' ');
    EXPECT_EQ (storeValue (0, 0, P_NAME_9), ' ');
    EXPECT_EQ (storeValue (0, 0, P_NAME_1), textBankValue (0, 0, P_NAME_1));
}

TEST_F (SoundBankLoading, TheBankIsShownWithoutSendingAnything)
{
    // An output that is open but is not the synthesizer's.
    access.reset();
    editor.reset();
    ports.outputNames = { "Other MIDI 1" };
    makeEditor();
    editor->getOutputList().setSelectedItemIndex (0, juce::dontSendNotification);
    editor->openChosenOutput();
    ASSERT_TRUE (access->hasSynthOutput());
    ports.clearSent();

    editor->loadSoundBankFile (" ");
    drainMessages();
    EXPECT_TRUE (ports.sentBytes().empty());
    EXPECT_FALSE (access->patchModified());
}
} // namespace
