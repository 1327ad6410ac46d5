// The patch files alone, on a stand-in host that records what they ask of
// the editor.

#include "library/PatchFiles.h"

#include "device/PatchRecord.h"
#include "library/PatchFileCheck.h"
#include "library/PatchFileHost.h"
#include "support/FakeDialogService.h"
#include "support/PatchFileBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace tolvek::test;

// Stands in for the editor: the store, edit buffer and selection are plain fields, and every
// request PatchFiles makes is recorded as one string in calls. A test can then compare the whole
// sequence of requests with a single StringArray.
class RecordingPatchFileHost : public PatchFileHost
{
public:
    // Flat patch store. SetUp fills it to kPatchStoreSize entries of (i * 5) & 0x7F, so every
    // entry is a seven-bit value.
    juce::Array<int32_t> store;
    // The exports take the current patch from here rather than from the store, so filling it with
    // a value the store lacks shows which source was used.
    std::array<int32_t, kPatchSize> editBuffer {};
    int bank = 0, program = 0;
    // Counts calls to changePatchStore, so a test can show that a path never asked to write.
    int storeChanges = 0;
    juce::StringArray calls;

    const juce::Array<int32_t>& readPatchStore() const override { return store; }
    // The count goes up on the request itself, even if nothing is then written through the
    // reference.
    juce::Array<int32_t>& changePatchStore() override
    {
        ++storeChanges;
        return store;
    }
    const int32_t* readEditBuffer() const override { return editBuffer.data(); }
    int editedBank() const override { return bank; }
    int editedProgram() const override { return program; }
    /** Slots (bank * 128 + number) that hold no patch; every other does. */
    std::set<int> empty;
    /** The slots a load reported taken, as "from count". */
    juce::StringArray taken;
    // Slot numbers are bank * 128 + number. For example, bank 1 number 4 is 132, which the report
    // rows call B-005.
    bool holdsPatch (int b, int n) const override { return empty.count (b * 128 + n) == 0; }
    // Logs "firstSlot count" and marks that range as holding patches. A 128-record bank loaded at
    // bank 1, number 0 logs "128 128" and clears slots 128 to 255.
    void patchesTaken (int b, int n, int count) override
    {
        taken.add (juce::String (b * 128 + n) + " " + juce::String (count));
        for (int slot = b * 128 + n; slot < b * 128 + n + count; ++slot)
            empty.erase (slot);
    }
    void listReport (const juce::String& text) override { calls.add ("row " + text); }
    void nameSlot (int b, int n, const juce::String& name) override { calls.add ("name " + juce::String (b * 128 + n) + " " + name); }
    void nameAllSlots() override { calls.add ("all names"); }
    void showBankFilePath (const juce::String&) override { calls.add ("bank file"); }
    void enableSelector() override { calls.add ("enable"); }
    void unmarkModified (int, int) override { calls.add ("unmark"); }
    void makeCurrent (int b, int n) override { calls.add ("current " + juce::String (b * 128 + n)); }
    void showInSelector (int, int) override { calls.add ("show"); }
    void refreshWavePictures() override { calls.add ("pictures"); }
    void startStore (int scope, int b, int n) override { calls.add ("store " + juce::String (scope) + " " + juce::String (b * 128 + n)); }
    // Never held up, so no store is deferred in these tests.
    bool isStoreHeldUp() const override { return false; }
};

// files is declared after host and dialogs; members are built in declaration order, so both exist
// when PatchFiles is constructed with them.
class PatchFilesAlone : public ::testing::Test
{
protected:
    RecordingPatchFileHost host;
    FakeDialogService dialogs;
    ScratchFolder folder;
    PatchFiles files { host, dialogs };

    // Fills the store completely; the tests for an incomplete store shorten it themselves.
    void SetUp() override
    {
        for (int i = 0; i < kPatchStoreSize; ++i)
            host.store.add ((i * 5) & 0x7F);
    }

    // Writes count records with patchFileOf, record n filled with n & 0x7F, so each record's bytes
    // tell its position in the file.
    juce::File writeRecords (const juce::String& name, int count)
    {
        std::vector<PatchBytes> patches ((size_t) count);
        for (int n = 0; n < count; ++n)
            patches[(size_t) n].fill ((uint8_t) (n & 0x7F));
        const auto bytes = patchFileOf (patches);
        return folder.write (name, bytes.data(), bytes.size());
    }
};

TEST_F (PatchFilesAlone, AnExportReadsTheStoreAndTakesTheCurrentPatchFromTheEditBuffer)
{
    // Bank 3, program 9 is slot 393; 0x55 in the edit buffer differs from the store's pattern at
    // that point.
    host.bank = 3;
    host.program = 9;
    host.editBuffer.fill (0x55);
    const auto storeBefore = host.store;

    const auto file = folder.folder.getChildFile ("all.syx");
    dialogs.fileAnswers.push_back (file);
    // The answer is queued before the export, so the save panel it opens is answered at once.
    files.exportPatches (0);

    const auto bytes = bytesOfFile (file);
    // All 512 slots at 200 bytes each: 512 * 200 = 102400.
    ASSERT_EQ (bytes.size(), 102400u);
    // Byte offset of the current record: 393 * 200 = 78600.
    const size_t current = (3 * 128 + 9) * 200;
    // Patch value 40 is read at offset 10 + 40 within the record; it comes from the edit buffer.
    EXPECT_EQ (bytes[current + 10 + 40], 0x55);
    // The slot just before, (3, 8), still comes from the store.
    EXPECT_EQ (bytes[current - 200 + 10 + 40], host.store[patchStoreIndex (3, 8) + 40]);

    // An export only reads: no write access requested and the store unchanged.
    EXPECT_EQ (host.storeChanges, 0);
    EXPECT_EQ (host.store, storeBefore);
    EXPECT_EQ (host.calls, juce::StringArray ("row Export all patches OK:" + file.getFullPathName()));
}

TEST_F (PatchFilesAlone, AnExportOverASlotHoldingNothingIsRefusedAndALoadFillsTheSlotsItWrites)
{
    host.bank = 1;
    host.program = 4;
    // Slots 132, 218 and 511, reported as B-005, B-091 and D-128.
    host.empty = { 128 + 4, 128 + 90, 3 * 128 + 127 };

    struct Case
    {
        int choice;
        const char* row;
    };
    // Choice 1 checks only the current slot, 2 the current bank (1), 0 every slot; each row lists
    // the empty slots within its scope.
    const Case cases[] = {
        { 1, "row Export single patch fail! Not loaded: B-005." },
        { 2, "row Export bank patches fail! Not loaded: B-005, B-091." },
        { 0, "row Export all patches fail! Not loaded: B-005, B-091, D-128." },
    };
    for (const auto& c : cases)
    {
        host.calls.clear();
        files.exportPatches (c.choice);
        EXPECT_EQ (host.calls, juce::StringArray (c.row));
        EXPECT_TRUE (dialogs.fileAnswers.empty());
    }
    // answerFile returns false when no panel is pending, so none of the three refused exports
    // opened one.
    EXPECT_FALSE (dialogs.answerFile (folder.folder.getChildFile ("none.syx"))) << "no save panel was opened";

    // Another bank holds all its patches; a file fills the slots it writes.
    host.bank = 0;
    host.calls.clear();
    files.exportPatches (2);
    ASSERT_TRUE (dialogs.answerFile (folder.folder.getChildFile ("bank-a.syx")));
    // A 128-record bank loaded at bank 1, number 0 covers slots 128 to 255, filling 132 and 218.
    files.loadPatches (writeRecords ("bank.syx", 128).getFullPathName(), patchfile::kindBank, 1, 0, 2);
    // One record at bank 3, number 127 covers slot 511, logged as "511 1".
    files.loadPatches (writeRecords ("single.syx", 1).getFullPathName(), patchfile::kindSinglePatch, 3, 127, 2);
    EXPECT_EQ (host.taken, juce::StringArray ({ "128 128", "511 1" }));
    EXPECT_TRUE (host.empty.empty());
}

TEST_F (PatchFilesAlone, WhatIsCurrentWhenTheExportStartsIsWhatTheFileGets)
{
    host.editBuffer.fill (0x11);
    const auto file = folder.folder.getChildFile ("one.syx");
    // No answer is queued yet, so the panel stays open and the patch is captured before it
    // answers.
    files.exportPatches (1);

    // Edits made while the panel is open are not in the file.
    host.editBuffer.fill (0x22);
    ASSERT_TRUE (dialogs.answerFile (file));

    const auto bytes = bytesOfFile (file);
    // A single-patch file is one 200-byte record.
    ASSERT_EQ (bytes.size(), 200u);
    EXPECT_EQ (bytes[10 + 40], 0x11);
}

TEST_F (PatchFilesAlone, APanelAnsweringAfterTheFilesAreGoneDoesNothing)
{
    const auto file = folder.folder.getChildFile ("late.syx");
    {
        // This PatchFiles is destroyed while its save panel is still open.
        PatchFiles shortLived (host, dialogs);
        shortLived.exportPatches (0);
    }
    // answerFile returns true because a panel was pending; its answer arrives after the owner is
    // gone and must write no file and make no request.
    ASSERT_TRUE (dialogs.answerFile (file));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (host.calls.isEmpty());
}

TEST_F (PatchFilesAlone, ALoadThatCannotGoOnChangesNothingAndListsItsRow)
{
    const auto bank = writeRecords ("bank.syx", 128);
    const auto single = writeRecords ("single.syx", 1);

    // Kind 1 is a single patch, 2 a bank and 0 all patches, as the rows show; -1 and 7 are outside
    // those.
    const struct
    {
        const char* what;
        bool storeComplete;
        juce::String path;
        int kind;
        const char* row;
    } cases[] = {
        { "a single patch into an incomplete store", false, single.getFullPathName(), 1,
          "Current sound bank error! Can't load patch!" },
        { "a bank into an incomplete store", false, bank.getFullPathName(), 2,
          "Current sound bank error! Can't load patches!" },
        { "a file that is not there", true, folder.folder.getChildFile ("gone.syx").getFullPathName(), 2, "Can't load file!" },
        { "an empty path", true, {}, 0, "Can't load file!" },
        { "a bank taken for all patches", true, bank.getFullPathName(), 0, "load file error!" },
        { "a bank taken for a single patch", true, bank.getFullPathName(), 1, "load file error!" },
        { "a single patch taken for a bank", true, single.getFullPathName(), 2, "load file error!" },
        { "a wrong kind", true, bank.getFullPathName(), -1, nullptr },
        { "an unknown kind", true, bank.getFullPathName(), 7, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.calls.clear();
        host.storeChanges = 0;
        // Removing ten entries makes the store shorter than kPatchStoreSize. The ten zeros
        // inserted afterwards restore its size for the next case.
        if (! c.storeComplete)
            host.store.removeRange (0, 10);
        const auto storeBefore = host.store;

        // Every case targets bank 1, number 4.
        files.loadPatches (c.path, c.kind, 1, 4, 1);

        // Kinds outside 0 to 2 are dropped without a row.
        EXPECT_EQ (host.calls, c.row == nullptr ? juce::StringArray() : juce::StringArray (juce::String ("row ") + c.row));
        EXPECT_EQ (host.storeChanges, 0);
        EXPECT_EQ (host.store, storeBefore);
        if (! c.storeComplete)
            host.store.insertMultiple (0, 0, 10);
    }
}

TEST_F (PatchFilesAlone, AllPatchesFillAStoreThatWasNotComplete)
{
    const auto all = writeRecords ("all.syx", 512);
    // Unlike the single and bank loads, which refuse an incomplete store, an all-patches load
    // starting from an empty store must rebuild it to full size.
    host.store.clear();

    files.loadPatches (all.getFullPathName(), 0, 0, 0, 2);

    ASSERT_EQ (host.store.size(), kPatchStoreSize);
    for (int n = 0; n < 512; ++n)
    {
        // Record n goes to bank n / 128, number n % 128. For n = 300 that is bank 2, number 44,
        // with the value 300 & 0x7F = 44.
        const int base = patchStoreIndex (n / 128, n % 128);
        ASSERT_EQ (host.store[base + 40], n & 0x7F) << n;
        // The bank and number fields follow the slot written, not the file's contents.
        ASSERT_EQ (host.store[base + P_BANK], n / 128) << n;
        ASSERT_EQ (host.store[base + P_PATCH], n % 128) << n;
    }
    EXPECT_TRUE (host.calls.contains ("row Load " + all.getFullPathName()));
    // startStore logs "store ", so loading never starts a store to the device.
    EXPECT_FALSE (host.calls.joinIntoString ("|").contains ("store "));
}
} // namespace
