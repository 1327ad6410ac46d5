// Patch files in the editor without a device: exports through the save
// panel, loads through the file dialog, and saving the patch being edited
// into a slot.

#include "support/EditorFixture.h"
#include "support/MonitorReports.h"
#include "support/PatchFileBytes.h"
#include "support/PatchNameTables.h"
#include "support/SelectedPatchValues.h"
#include "support/ScopedFileSizeLimit.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "library/PatchFileCheck.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "widgets/CMidiEventTableList.h"

#include <sys/stat.h>

namespace
{
using namespace tolvek::test;
using Bytes = std::vector<uint8_t>;

class PatchFilesInEditor : public EditorFixture
{
protected:
    // Holds the files tests write and load; expectFolderHolds inspects it so leftovers show up.
    ScratchFolder files;

    void SetUp() override
    {
        makeEditor();
        editor->timerCallback (TIMER_CONNECT_POLL); // the factory bank, as without a device
        drainMessages();
        // Cleared after the connect poll, so reports() in each test starts with only the rows the
        // test itself causes.
        editor->getMonitor().clearEvents();
    }

    // Drains after every message, so the editor's queued follow-ups have run before a test looks
    // at its state.
    void handle (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        editor->handleMessage (CCustomMessage (code, p1, p2, p3));
        drainMessages();
    }

    void select (int bank, int number) { handle (MSG_SELECT_PATCH, bank, number); }

    /** Changes one parameter of the patch being edited, as a knob does. */
    void edit (int parameter, int value) { handle (MSG_PATCH_PARAM, parameter, value, 0); }

    /** "Export" in the dialog with the choice; the save panel answers file. */
    juce::File exportTo (int choice, const juce::File& file)
    {
        // Clicking export opens the dialog in export mode before the execute arrives, and the
        // queued file becomes the save panel's answer.
        access->exportPatchesButton().triggerClick();
        drainMessages();
        dialogs.fileAnswers.push_back (file);
        // Mode 0 with choice 0 exports all patches, 1 the selected one and 2 its whole bank, as
        // EachChoiceWritesItsRecordsFromTheStore checks.
        handle (MSG_FILE_DIALOG_EXECUTE, 0, choice, 0);
        return file;
    }

    juce::File exportTo (int choice, const juce::String& name) { return exportTo (choice, files.folder.getChildFile (name)); }

    /** Mode 1: the file chosen and checked by the dialog. */
    void chooseFile (const juce::File& file)
    {
        access->loadPatchesButton().triggerClick();
        drainMessages();
        dialogs.fileAnswers.push_back (file);
        handle (MSG_FILE_DIALOG_OPEN_FILE);
    }

    // The destination is packed as bank << 8 | number, and the shift binds tighter than the or:
    // bank 1, number 4 gives 0x104.
    void executeLoad (int choice, int bank, int number) { handle (MSG_FILE_DIALOG_EXECUTE, 1, choice, bank << 8 | number); }

    void load (const juce::File& file, int choice, int bank, int number)
    {
        chooseFile (file);
        executeLoad (choice, bank, number);
    }

    juce::StringArray reports() { return monitorReports (*editor); }

    // Points into the live store, so reading it after a load or save sees the new values; each
    // slot holds kPatchSize values.
    const int32_t* slot (int bank, int number) { return editor->getPatchStore().getRawDataPointer() + patchStoreIndex (bank, number); }

    /** Whether the edit buffer holds the stored patch as its selection shows it. */
    bool editBufferShows (const int32_t* stored)
    {
        // Compared with selectedValue, what selecting the slot puts in the edit buffer, rather
        // than with the raw stored value.
        for (int p = 0; p < kPatchSize; ++p)
            if (access->editBuffer()[(size_t) p] != selectedValue (stored, p))
                return false;
        return true;
    }

    // A copy, so before-and-after comparisons are not touched by later changes to the store.
    std::vector<int32_t> store() { return { editor->getPatchStore().begin(), editor->getPatchStore().end() }; }

    /** The name every table holds for a slot, when the three agree. */
    juce::String tableName (int bank, int number) { return nameInEveryTable (*editor, bank, number); }

    void expectFolderHolds (juce::StringArray names)
    {
        juce::StringArray found; // temporaries (hidden) included
        for (const auto& f : files.folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            found.add (f.getFileName());
        // Both lists are sorted case-sensitively, so the order the folder lists files in does not
        // matter; hidden temporaries would show as extra names.
        found.sort (false);
        names.sort (false);
        EXPECT_EQ (found, names);
    }

    void expectErrorBoxFor (const juce::String& path)
    {
        const auto* box = dialogs.last ("alert");
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->title, "Error");
        // The path follows the colon directly, with no space between.
        EXPECT_EQ (box->message, "Error saving voice to file:" + path);
        EXPECT_EQ (box->button, "OK");
    }
};

//==============================================================================
// Export

TEST_F (PatchFilesInEditor, RecordsCarryTheSlotAndTheChecksumOfItsBytes)
{
    // C001 is bank 2, number 0; a record is 200 bytes with the slot in bytes 8 and 9, parameters
    // from byte 10, the checksum in byte 198 and 0xF7 last.
    select (2, 0);
    const auto single = bytesOfFile (exportTo (1, "C001.syx"));
    ASSERT_EQ (single.size(), 200u);
    const Bytes head { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x01, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00 };
    EXPECT_EQ (Bytes (single.begin(), single.begin() + 14), head);
    EXPECT_EQ (single[198], 0x31);
    EXPECT_EQ (single[199], 0xF7);

    // All patches: 512 records of 200 bytes make 102400; D128 is record 3 * 128 + 127 = 511, at
    // byte 102200, and A128 is record 127, at byte 25400, with slot bytes 0 and 0x7F.
    const auto all = bytesOfFile (exportTo (0, "all.syx"));
    ASSERT_EQ (all.size(), 102400u);
    const auto* d128 = all.data() + (3 * 128 + 127) * 200;
    EXPECT_EQ (d128[198], 0x31);
    const auto* a128 = all.data() + 127 * 200;
    EXPECT_EQ (a128[8], 0x00);
    EXPECT_EQ (a128[9], 0x7F);
    EXPECT_EQ (a128[198], 0x06);
}

TEST_F (PatchFilesInEditor, EachChoiceWritesItsRecordsFromTheStore)
{
    // Selecting C006 makes the single export that slot and the bank export bank C from number 0.
    select (2, 5);

    const struct
    {
        int choice;
        size_t records;
        int firstBank, firstNumber;
        const char* row;
    } cases[] = {
        { 0, 512, 0, 0, "Export all patches OK:" },
        { 1, 1, 2, 5, "Export single patch OK:" },
        { 2, 128, 2, 0, "Export bank patches OK:" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.choice);
        const auto file = exportTo (c.choice, "choice " + juce::String (c.choice) + ".syx");
        const auto bytes = bytesOfFile (file);
        ASSERT_EQ (bytes.size(), c.records * 200);

        for (size_t n = 0; n < c.records; ++n)
        {
            // The n-th record's slot counts on from the first: for all patches n = 300 gives bank
            // 300 / 128 = 2 and number 300 % 128 = 44.
            const int bank = c.firstBank + (c.firstNumber + (int) n) / 128;
            const int number = (c.firstNumber + (int) n) % 128;
            const auto* record = bytes.data() + n * 200;
            ASSERT_EQ (record[8], bank) << n;
            ASSERT_EQ (record[9], number) << n;
            for (int k = 0; k < kPatchSize; ++k)
                ASSERT_EQ (record[10 + k], slot (bank, number)[k]) << n << " parameter " << k;
        }

        // Reading the written bytes back through the file check reports the same kind as the
        // export choice.
        EXPECT_EQ (patchfile::checkPatchFile (bytes.data(), bytes.size()).kind, c.choice);
        // The last monitor row is the choice's message with the full path appended directly.
        EXPECT_EQ (reports()[reports().size() - 1], c.row + file.getFullPathName());
        EXPECT_FALSE (editor->getFileDialog().isVisible());
    }

    const auto* panel = dialogs.last ("save");
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->title, "export patch to file");
    EXPECT_EQ (panel->patterns, "*.syx");
    EXPECT_EQ (dialogs.count ("alert"), 0);
}

TEST_F (PatchFilesInEditor, UnsavedEditsAreWrittenWhileTheStoreStaysAsItWas)
{
    select (1, 4);
    // Adding 11 and masking with 0x7F keeps the value in 0 to 127 and never equal to the stored
    // one: stored 120 gives 131 & 0x7F = 3.
    const int stored = slot (1, 4)[P_MOD3_AMOUNT];
    edit (P_MOD3_AMOUNT, (stored + 11) & 0x7F);
    ASSERT_TRUE (access->patchModified());
    const auto before = store();

    const auto single = bytesOfFile (exportTo (1, "edited.syx"));
    const auto all = bytesOfFile (exportTo (0, "all.syx"));
    ASSERT_EQ (single.size(), 200u);
    ASSERT_EQ (all.size(), 102400u);

    // Both exports take slot B005 from the edit buffer, while a neighbour such as B006 still comes
    // from the store.
    EXPECT_EQ (single[10 + P_MOD3_AMOUNT], (stored + 11) & 0x7F);
    EXPECT_EQ (all[(1 * 128 + 4) * 200 + 10 + P_MOD3_AMOUNT], (stored + 11) & 0x7F);
    EXPECT_EQ (all[(1 * 128 + 5) * 200 + 10 + P_MOD3_AMOUNT], slot (1, 5)[P_MOD3_AMOUNT]);

    // Exporting must neither write the edit into the store nor clear the modified flag.
    EXPECT_EQ (store(), before);
    EXPECT_TRUE (access->patchModified());
    EXPECT_EQ (access->editBuffer()[P_MOD3_AMOUNT], (stored + 11) & 0x7F);
}

TEST_F (PatchFilesInEditor, ACancelledSavePanelWritesNothing)
{
    // The save panel answers with an empty File, as a cancelled panel does: nothing is written, no
    // row or alert appears and the window is given back.
    exportTo (0, juce::File());
    expectFolderHolds ({});
    EXPECT_TRUE (reports().isEmpty());
    EXPECT_EQ (dialogs.count ("alert"), 0);
    EXPECT_FALSE (editor->getFileDialog().isVisible());
    EXPECT_TRUE (editor->getPageTabs().isEnabled());
}

TEST_F (PatchFilesInEditor, AFileThatCannotBeCreatedGivesTheErrorBoxAndNoRow)
{
    const juce::String paths[] = {
        files.folder.getChildFile ("missing/out.syx").getFullPathName(), // a missing folder
        "/proc/tolvek-patches.syx",                                      // nobody may write there, root included
        files.folder.getFullPathName(),                                  // a folder itself
    };

    // Every path must bring its own error box naming that path.
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        exportTo (1, juce::File (path));
        expectErrorBoxFor (path);
    }

    EXPECT_TRUE (reports().isEmpty());
    EXPECT_FALSE (juce::File ("/proc/tolvek-patches.syx").exists());
    // The folder given as a target path is still a directory afterward, not replaced by a file.
    EXPECT_TRUE (files.folder.isDirectory());
    expectFolderHolds ({});
}

TEST_F (PatchFilesInEditor, AFailingWriteLeavesAnExistingFileIntactAndNoTemporary)
{
    const auto file = files.folder.getChildFile ("kept.syx");
    ASSERT_TRUE (file.replaceWithText ("earlier content"));

    {
        // The 4096-byte limit is far below the 102400 bytes an all-patches export writes, so the
        // write fails partway; the limit ends with this scope.
        ScopedFileSizeLimit limit (4096);
        ASSERT_TRUE (limit.isActive());
        exportTo (0, file);
    }

    // The old content survives and only kept.syx is in the folder, so no partly written temporary
    // is left beside it.
    expectErrorBoxFor (file.getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), "earlier content");
    EXPECT_TRUE (reports().isEmpty());
    expectFolderHolds ({ "kept.syx" });
}

TEST_F (PatchFilesInEditor, AReadOnlyFileIsRefusedWithTheErrorBoxAndLeftAsItWas)
{
    // Mode 0444 in a writable folder: the rename a replacement takes would
    // succeed where the user may not write the file (the superuser too).
    const auto file = files.folder.getChildFile ("locked.syx");
    ASSERT_TRUE (file.replaceWithText ("earlier content"));
    // The chmod result is asserted, so the test cannot go on with a file that is still writable.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    exportTo (0, file);

    expectErrorBoxFor (file.getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), "earlier content");
    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    // Masking with 07777 compares every permission bit, so the refused export must not change the
    // mode either.
    EXPECT_EQ (info.st_mode & 07777, 0444u);
    EXPECT_TRUE (reports().isEmpty());
    expectFolderHolds ({ "locked.syx" });
}

TEST_F (PatchFilesInEditor, PathsOutsideAsciiAreShownWholeInTheRows)
{
    // The name is given as UTF-8 bytes and holds characters outside ASCII.
    const auto file = files.folder.getChildFile (juce::String (juce::CharPointer_UTF8 ("B\xc3\xa4nke \xe2\x82\xac 1.syx")));
    exportTo (0, file);
    ASSERT_TRUE (file.existsAsFile());
    load (file, 2, 0, 0);

    // The export row and the load row both hold the full path unchanged, as does the file name
    // label.
    const juce::StringArray expected { "Export all patches OK:" + file.getFullPathName(), "Load " + file.getFullPathName() };
    EXPECT_EQ (reports().joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (access->fileNameLabel().getText(), file.getFullPathName());
}

//==============================================================================
// Load

TEST_F (PatchFilesInEditor, ASinglePatchGoesIntoTheChosenSlotWhateverItsRecordSays)
{
    // Three different slots are named: the head says D101 (bank 3, number 100), the parameters
    // C051, and the destination is B005; only the destination counts.
    auto patch = patchWith (9, "Loaded One");
    patch[P_BANK] = 2;   // byte 12
    patch[P_PATCH] = 50; // byte 13
    const auto bytes = patchRecord (3, 100, patch); // bytes 8 and 9
    const auto file = files.write ("single.syx", bytes.data(), bytes.size());

    load (file, 2, 1, 4);

    for (int k = 0; k < kPatchSize; ++k)
        if (k != P_BANK && k != P_PATCH)
        {
            EXPECT_EQ (slot (1, 4)[k], patch[(size_t) k]) << k;
        }
    // P_BANK and P_PATCH are rewritten to the destination; every other parameter is copied as
    // read.
    EXPECT_EQ (slot (1, 4)[P_BANK], 1);
    EXPECT_EQ (slot (1, 4)[P_PATCH], 4);

    // The load also selects the destination and reloads the edit buffer from it, clearing the
    // modified flag.
    EXPECT_EQ (access->currentBank(), 1);
    EXPECT_EQ (access->currentProgram(), 4);
    EXPECT_TRUE (editBufferShows (slot (1, 4)));
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), 1);
    EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), 4);
    EXPECT_EQ (tableName (1, 4), "Loaded One");
    EXPECT_EQ (reports(), juce::StringArray ("Load " + file.getFullPathName()));
    EXPECT_FALSE (editor->getFileDialog().isVisible());
}

TEST_F (PatchFilesInEditor, ABankReloadsThePatchBeingEditedOnlyWhenItIsInThatBank)
{
    select (0, 3);
    edit (P_MOD3_AMOUNT, (slot (0, 3)[P_MOD3_AMOUNT] + 5) & 0x7F);
    const auto editedBefore = access->editBuffer();
    // patchesFrom names patch n "Seed " + (seed + n), so with seed 1 slot n of the bank reads
    // "Seed n+1", padded to kNameLength.
    const auto patches = patchesFrom (128, 1);
    const auto bytes = patchFileOf (patches);
    const auto file = files.write ("bank.syx", bytes.data(), bytes.size());

    // Bank C does not hold A004, the patch being edited, so its edit and the modified flags
    // survive.
    load (file, 2, 2, 0); // into bank C
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (slot (2, n)[P_BANK], 2);
        EXPECT_EQ (slot (2, n)[P_PATCH], n);
        EXPECT_EQ (slot (2, n)[P_MOD3_AMOUNT], patches[(size_t) n][P_MOD3_AMOUNT]);
        EXPECT_EQ (tableName (2, n), ("Seed " + juce::String (n + 1)).paddedRight (' ', kNameLength));
    }
    EXPECT_EQ (access->editBuffer(), editedBefore);
    EXPECT_TRUE (access->patchModified());
    EXPECT_TRUE (editor->getPatchSelector().isModified());

    // Now A004 is overwritten: the edit buffer is reloaded from the new slot, the edit dropped and
    // the modified flag cleared in both editor and selector.
    load (file, 2, 0, 0); // into bank A, the patch being edited among them
    EXPECT_TRUE (editBufferShows (slot (0, 3)));
    EXPECT_EQ (access->editBuffer()[P_MOD3_AMOUNT], patches[3][P_MOD3_AMOUNT]);
    EXPECT_FALSE (access->patchModified());
    EXPECT_FALSE (editor->getPatchSelector().isModified());

    const juce::StringArray expected { "Load " + file.getFullPathName(), "Load " + file.getFullPathName() };
    EXPECT_EQ (reports(), expected);
}

TEST_F (PatchFilesInEditor, AllPatchesReplaceTheStoreAndNameTheBankFile)
{
    select (3, 127);
    // With seed 40 the last patch, number 511, is named "Seed 551", which slot D128 shows
    // afterward.
    const auto patches = patchesFrom (512, 40);
    const auto bytes = patchFileOf (patches);
    const auto file = files.write ("all.syx", bytes.data(), bytes.size());

    load (file, 2, 0xFF, 0xFF); // a file of all patches needs no destination

    for (int n = 0; n < 512; ++n)
    {
        const auto* values = slot (n / 128, n % 128);
        for (int k = 0; k < kPatchSize; ++k)
            if (k != P_BANK && k != P_PATCH)
            {
                ASSERT_EQ (values[k], patches[(size_t) n][(size_t) k]) << n << " parameter " << k;
            }
        ASSERT_EQ (values[P_BANK], n / 128);
        ASSERT_EQ (values[P_PATCH], n % 128);
    }
    EXPECT_EQ (access->fileNameLabel().getText(), file.getFullPathName());
    // The selection stays at D128 and the edit buffer is reloaded from its new contents.
    EXPECT_EQ (access->currentBank(), 3);
    EXPECT_EQ (access->currentProgram(), 127);
    EXPECT_TRUE (editBufferShows (slot (3, 127)));
    EXPECT_EQ (tableName (3, 127), "Seed 551  ");
    // The combo shows the number from 1, so index 127 reads 128; trimStart drops the leading
    // padding.
    EXPECT_EQ (editor->getPatchSelector().getPatchCombo().getText().trimStart(), "128 Seed 551  ");
    EXPECT_EQ (reports(), juce::StringArray ("Load " + file.getFullPathName()));
}

TEST_F (PatchFilesInEditor, AFileCutOrChangedAfterTheCheckChangesNothing)
{
    // Files of one record, 128, 512 and 3: the first three pass the check, the last does not.
    const auto single = patchFileOf ({ patchWith (3) });
    const auto bank = patchFileOf (patchesFrom (128, 5));
    const auto all = patchFileOf (patchesFrom (512, 7));
    const auto wrong = patchFileOf (patchesFrom (3, 9));

    struct Case
    {
        const char* what;
        const Bytes& checked;
        std::function<void (const juce::File&)> change;
        const char* row;
    };
    // The changers capture the byte vectors by reference, and all run inside this test while the
    // vectors still live.
    const auto replaceWith = [] (const Bytes& b) { return [&b] (const juce::File& f) { f.replaceWithData (b.data(), b.size()); }; };
    const auto cutTo = [] (const Bytes& b, size_t size) { return [&b, size] (const juce::File& f) { f.replaceWithData (b.data(), size); }; };

    // 127 * 200 + 100 = 25500 bytes ends in the middle of the last bank record, and 102399 is one
    // byte short of 512 records.
    const Case cases[] = {
        { "a bank cut inside its last record", bank, cutTo (bank, 127 * 200 + 100), "load file error!" },
        { "all patches with the last record cut", all, cutTo (all, 102399), "load file error!" },
        { "a single patch replaced by a bank", single, replaceWith (bank), "load file error!" },
        { "a bank replaced by a wrong file", bank, replaceWith (wrong), "load file error!" },
        { "all patches with a damaged record", all, [&all] (const juce::File& f) {
              auto damaged = all;
              // Byte 60050 lies inside record 300 at offset 50, a parameter byte, so the size is
              // right and only the content is wrong.
              damaged[300 * 200 + 50] ^= 0x01;
              f.replaceWithData (damaged.data(), damaged.size());
          }, "load file error!" },
        { "a single patch cut short", single, cutTo (single, 150), "Can't load file!" },
        { "a file removed", bank, [] (const juce::File& f) { f.deleteFile(); }, "Can't load file!" },
    };

    // A pending edit at B002 shows that a failed load neither writes the store nor drops the edit.
    select (1, 1);
    edit (P_MOD3_AMOUNT, (slot (1, 1)[P_MOD3_AMOUNT] + 1) & 0x7F);
    const auto storeBefore = store();
    const auto editBefore = access->editBuffer();
    const auto namesBefore = editor->getPatchSelector().getPatchNames();
    const auto labelBefore = access->fileNameLabel().getText();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared per case, so reports holds only that case's single row.
        editor->getMonitor().clearEvents();
        const auto file = files.write ("changing.syx", c.checked.data(), c.checked.size());
        chooseFile (file);
        // The check at choose time passes for each case's file; the change comes after it and
        // before execute.
        ASSERT_NE (editor->getFileDialog().getFileKind(), -1);
        c.change (file);
        executeLoad (2, 1, 1);

        // A short single patch or a removed file gives "Can't load file!", the other cases "load
        // file error!"; either way store, edit buffer, flag, names and label stay.
        EXPECT_EQ (reports(), juce::StringArray (c.row));
        EXPECT_EQ (store(), storeBefore);
        EXPECT_EQ (access->editBuffer(), editBefore);
        EXPECT_TRUE (access->patchModified());
        EXPECT_EQ (editor->getPatchSelector().getPatchNames(), namesBefore);
        EXPECT_EQ (access->fileNameLabel().getText(), labelBefore);
    }
}

//==============================================================================
// Saving into a slot, and the transfers without a device

TEST_F (PatchFilesInEditor, SavingIntoAnotherSlotKeepsTheOldOneAndNamesTheNewOne)
{
    // Stored names are padded with spaces or cut to ten characters, and characters outside ASCII
    // are not kept as typed.
    const struct
    {
        juce::String typed;
        juce::String stored;
    } names[] = {
        { "Abc", "Abc       " },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Noir")), "Caf  Noir " }, // an offered stored name
        { "ABCDEFGHIJKL", "ABCDEFGHIJ" },
    };

    // Each name goes into its own slot, B010 onward, so one case's result cannot hide another's.
    int target = 9;
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.typed);
        select (0, 2);
        edit (P_MOD3_AMOUNT, (slot (0, 2)[P_MOD3_AMOUNT] + 3) & 0x7F);
        const auto edited = access->editBuffer();
        const std::vector<int32_t> oldSlot (slot (0, 2), slot (0, 2) + kPatchSize);
        const auto oldName = tableName (0, 2);

        handle (MSG_SAVE_PATCH_DIALOG);
        editor->getFileDialog().getNameLabel().setText (name.typed, juce::dontSendNotification);
        handle (MSG_FILE_DIALOG_EXECUTE, 4, 2, 1 << 8 | target);

        // The source slot A003 keeps its values and name: saving to another slot copies the edit,
        // it does not move the patch.
        EXPECT_EQ (std::vector<int32_t> (slot (0, 2), slot (0, 2) + kPatchSize), oldSlot);
        EXPECT_EQ (tableName (0, 2), oldName);
        // Parameters below P_NAME_0 are compared one by one; the name is checked through
        // patchNameFromValues instead.
        for (int k = 0; k < P_NAME_0; ++k)
            if (k != P_BANK && k != P_PATCH)
            {
                EXPECT_EQ (slot (1, target)[k], edited[(size_t) k]) << k;
            }
        EXPECT_EQ (slot (1, target)[P_BANK], 1);
        EXPECT_EQ (slot (1, target)[P_PATCH], target);
        EXPECT_EQ (patchNameFromValues (slot (1, target)), name.stored);
        EXPECT_EQ (tableName (1, target), name.stored);

        // The saved slot becomes the selection in both the editor and the patch selector.
        EXPECT_EQ (access->currentBank(), 1);
        EXPECT_EQ (access->currentProgram(), target);
        EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), 1);
        EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), target);
        EXPECT_FALSE (access->patchModified());
        EXPECT_FALSE (editor->getFileDialog().isVisible());
        ++target;
    }
}

TEST_F (PatchFilesInEditor, ANameStillBeingTypedIsTheNameSaved)
{
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary); // the name editor takes the focus
    editor->setVisible (true);
    select (0, 2);
    edit (P_MOD3_AMOUNT, (slot (0, 2)[P_MOD3_AMOUNT] + 3) & 0x7F);
    handle (MSG_SAVE_PATCH_DIALOG);

    auto& nameLabel = editor->getFileDialog().getNameLabel();
    nameLabel.showEditor();
    auto* typing = nameLabel.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);
    // The text is only in the open editor, not committed to the label, yet execute saves it padded
    // to ten characters.
    typing->setText ("Typed", false);

    handle (MSG_FILE_DIALOG_EXECUTE, 4, 2, 1 << 8 | 20);
    EXPECT_EQ (patchNameFromValues (slot (1, 20)), "Typed     ");
    EXPECT_EQ (tableName (1, 20), "Typed     ");
}

TEST_F (PatchFilesInEditor, APendingSelectionIsCarriedOutAfterTheSave)
{
    select (0, 0);
    edit (P_MOD3_AMOUNT, (slot (0, 0)[P_MOD3_AMOUNT] + 7) & 0x7F);
    const auto edited = access->editBuffer();

    // Selecting with an unsaved edit does not switch at once: it opens the save dialog in mode 4
    // and keeps the selection pending.
    select (3, 7); // asks to save first
    ASSERT_TRUE (access->selectionPending());
    ASSERT_EQ (editor->getFileDialog().getMode(), 4);
    // 0 << 8 | 0 saves into A001, the slot being edited; after the save the pending selection of
    // D008 is carried out.
    handle (MSG_FILE_DIALOG_EXECUTE, 4, 2, 0 << 8 | 0);

    EXPECT_EQ (slot (0, 0)[P_MOD3_AMOUNT], edited[P_MOD3_AMOUNT]);
    EXPECT_FALSE (access->selectionPending());
    EXPECT_EQ (access->currentBank(), 3);
    EXPECT_EQ (access->currentProgram(), 7);
    EXPECT_TRUE (editBufferShows (slot (3, 7)));
    EXPECT_FALSE (access->patchModified());
}

TEST_F (PatchFilesInEditor, WithoutTheDeviceEachTransferListsItsRowAndNoneWaits)
{
    // A single patch with "store on the device": kept in the editor.
    const auto bytes = patchFileOf ({ patchWith (21, "Kept Here") });
    // Loaded into C003 (bank 2, number 2): the patch is kept while the row reports the dump
    // failure and no dump stays active.
    load (files.write ("one.syx", bytes.data(), bytes.size()), 1, 2, 2);
    EXPECT_EQ (tableName (2, 2), "Kept Here ");
    EXPECT_EQ (reports()[reports().size() - 1], "Dump patch fail! Device not connected.");
    EXPECT_FALSE (access->patchDumpActive());

    // Saving into a slot "in the editor and on the device".
    select (0, 1);
    edit (P_MOD3_AMOUNT, (slot (0, 1)[P_MOD3_AMOUNT] + 9) & 0x7F);
    handle (MSG_SAVE_PATCH_DIALOG);
    editor->getFileDialog().getNameLabel().setText ("Saved", juce::dontSendNotification);
    editor->getMonitor().clearEvents();
    // Choice 1 with bank 0, number 1 saves into A002, the slot being edited, and tries the device
    // as well.
    handle (MSG_FILE_DIALOG_EXECUTE, 4, 1, 0 << 8 | 1);
    EXPECT_EQ (patchNameFromValues (slot (0, 1)), "Saved     ");
    EXPECT_EQ (reports(), juce::StringArray ("Dump patch fail! Device not connected."));
    EXPECT_FALSE (access->patchDumpActive());
    // No store timer is started, so nothing waits for a device answer.
    EXPECT_FALSE (editor->isTimerRunning (TIMER_PATCH_STORE));

    // Loading from and saving to the device leave a trace and change nothing.
    edit (P_MOD3_AMOUNT, (slot (0, 1)[P_MOD3_AMOUNT] + 1) & 0x7F);
    const auto before = store();
    editor->getMonitor().clearEvents();
    // Modes 2 and 3 load from and save to the device; each gives its failure row and changes
    // neither the store nor the edit.
    handle (MSG_FILE_DIALOG_EXECUTE, 2, 0, 0);
    handle (MSG_FILE_DIALOG_EXECUTE, 3, 0, 0);
    const juce::StringArray expected { "Load patch fail! Device not connected.", "Dump patch fail! Device not connected." };
    EXPECT_EQ (reports(), expected);
    EXPECT_EQ (store(), before);
    EXPECT_TRUE (access->patchModified());
    EXPECT_FALSE (access->patchRequestPending());
    EXPECT_FALSE (editor->getFileDialog().isVisible());
}
} // namespace
