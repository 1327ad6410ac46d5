// Patch files and saves that reach a virtual synthesizer: loads stored on
// the device, a save to the device after a rename, and a save into a slot.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "support/PatchFileBytes.h"
#include "support/PatchNameTables.h"

using namespace tolvek::test;

namespace
{
// Each test starts from a synthesizer filled with test content and already connected, with nothing
// received and no monitor rows, so every count and report seen later comes from the test's own
// steps.
class PatchFileTransfers : public DeviceLinkTest
{
protected:
    ScratchFolder files;

    // The base setup must run before the synthesizer is filled and connected; the assertion stops
    // a test from starting while a load-all could still send requests that would mix into the
    // counts.
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent();
        connect();
        ASSERT_FALSE (access->loadAllActive());
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    // Keeps only the slot-store requests, in the order the synthesizer got them, so a test can
    // count the slots written on the device and check each one's argument.
    std::vector<VirtualSynth::Received> stores()
    {
        std::vector<VirtualSynth::Received> found;
        for (const auto& r : synth.received)
            if (r.kind == Request::patchStore)
                found.push_back (r);
        return found;
    }

    // Points at the first value of a slot in the editor's store, so a parameter is read as slot
    // (0, 5)[P_MOD3_AMOUNT].
    const int32_t* slot (int bank, int number) { return editor->getPatchStore().getRawDataPointer() + patchStoreIndex (bank, number); }

    // Builds the name from the device's own copy of the slot, one character per value from
    // P_NAME_0 on, so padding stays in and expected names carry trailing spaces, as in "Renamed
    // ".
    juce::String deviceName (int bank, int number)
    {
        juce::String name;
        for (int j = 0; j < kNameLength; ++j)
            name += juce::String::charToString ((juce::juce_wchar) synth.patches[(size_t) bank][(size_t) number][(size_t) (P_NAME_0 + j)]);
        return name;
    }

    juce::String tableName (int bank, int number) { return nameInEveryTable (*editor, bank, number); }
};

TEST_F (PatchFileTransfers, ASinglePatchIsStoredOnTheDeviceOnlyWhenAsked)
{
    auto patch = patchWith (5, "From File");
    patch[P_BANK] = 2;
    patch[P_PATCH] = 7;
    const auto bytes = patchRecord (3, 99, patch);
    const auto file = files.write ("single.syx", bytes.data(), bytes.size());

    // Into the editor only: the device's edit buffer hears it, no slot is stored.
    loadFile (file, 2, 1, 4);
    EXPECT_TRUE (stores().empty());
    EXPECT_GT (synth.countReceived (Request::singleValue), 0);

    synth.clearReceived();
    editor->getMonitor().clearEvents();
    loadFile (file, 1, 1, 4);
    const auto stored = stores();
    ASSERT_EQ (stored.size(), 1u);
    // Bytes 6 to 9 of the store request end with the slot the user chose, bank 1 and number 4, not
    // the bank and number written in the file.
    EXPECT_EQ (std::vector<uint8_t> (stored[0].bytes.begin() + 6, stored[0].bytes.begin() + 10),
               std::vector<uint8_t> ({ 0x02, 0x01, 0x01, 0x04 }));
    // Only P_BANK and P_PATCH differ from the file: they become the chosen 1 and 4, not the
    // patch's own 2 and 7 or the record's 3 and 99.
    for (int k = 0; k < kPatchSize; ++k)
        EXPECT_EQ (synth.patches[1][4][(size_t) k], k == P_BANK ? 1 : (k == P_PATCH ? 4 : patch[(size_t) k])) << k;

    const juce::StringArray expected { "Load " + file.getFullPathName(), "Dump patch OK." };
    EXPECT_EQ (reports(), expected);
    EXPECT_FALSE (access->patchDumpActive());
}

TEST_F (PatchFileTransfers, AllPatchesAreStoredOneByOneAndEndWithTheirRow)
{
    const auto patches = patchesFrom (512, 3);
    const auto bytes = patchFileOf (patches);
    const auto file = files.write ("all.syx", bytes.data(), bytes.size());

    loadFile (file, 1, 0, 0);

    const auto stored = stores();
    ASSERT_EQ (stored.size(), 512u);
    for (int n = 0; n < 512; ++n)
    {
        // The argument is the flat slot index, so patch n lands in bank n / 128 at number n % 128;
        // for example, n = 300 goes to bank 2, number 44.
        ASSERT_EQ (stored[(size_t) n].arg, n);
        for (int k = P_NAME_0; k < kPatchSize; ++k)
            ASSERT_EQ (synth.patches[(size_t) (n / 128)][(size_t) (n % 128)][(size_t) k], patches[(size_t) n][(size_t) k]) << n;
    }
    EXPECT_EQ (reports()[0], "Load " + file.getFullPathName());
    EXPECT_EQ (reports()[reports().size() - 1], "Dump all patches OK.");
    EXPECT_EQ (access->fileNameLabel().getText(), file.getFullPathName());
}

TEST_F (PatchFileTransfers, AFileThatFailsAtLoadTimeSendsNothing)
{
    const auto bytes = patchFileOf (patchesFrom (128, 11));
    const auto file = files.write ("bank.syx", bytes.data(), bytes.size());
    chooseFile (file);
    ASSERT_EQ (editor->getFileDialog().getFileKind(), 2);

    // The file is cut by one byte only after the dialog has read its kind, so the failure shows up
    // at load time and nothing may reach the device.
    file.replaceWithData (bytes.data(), bytes.size() - 1);
    handle (MSG_FILE_DIALOG_EXECUTE, 1, 1, 2 << 8);

    EXPECT_TRUE (synth.received.empty());
    EXPECT_EQ (reports(), juce::StringArray ("load file error!"));
    EXPECT_FALSE (access->patchDumpActive());
}

TEST_F (PatchFileTransfers, ARunningTransferIsNotCutShortByALoad)
{
    const auto bytes = patchRecord (0, 0, patchWith (8));
    const auto file = files.write ("one.syx", bytes.data(), bytes.size());

    const auto nameBefore = tableName (2, 2);
    // Held replies keep the bank transfer running while the file load is tried.
    synth.holdReplies (true);
    ASSERT_TRUE (editor->startPatchTransfer (1, 3, 0));
    loadFile (file, 1, 2, 2);
    EXPECT_TRUE (reports().contains ("Dump patch fail! Another transfer is running."));

    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    const auto stored = stores();
    ASSERT_EQ (stored.size(), 128u);
    // The last slot stored is bank 3's last one: 3 * 128 + 127 = 511.
    EXPECT_EQ (stored.back().arg, 3 * 128 + 127);
    EXPECT_EQ (reports()[reports().size() - 1], "Dump bank patches OK.");
    // A load for the device and the editor is refused whole.
    EXPECT_EQ (tableName (2, 2), nameBefore);
}

TEST_F (PatchFileTransfers, SavingToTheDeviceAfterARenameStoresTheNewName)
{
    select (0, 5);
    editor->getPatchSelector().setCurrentName ("Renamed");
    handle (MSG_PATCH_RENAMED);
    ASSERT_TRUE (access->nameEdited());
    handle (MSG_PATCH_PARAM, P_MOD3_AMOUNT, 77, 0);
    synth.clearReceived();
    editor->getMonitor().clearEvents();

    // The rename and the parameter change are both in the store request, and saving clears the
    // renamed and modified flags.
    handle (MSG_FILE_DIALOG_EXECUTE, 3, 0, 0);

    ASSERT_EQ (stores().size(), 1u);
    EXPECT_EQ (stores()[0].arg, 5);
    EXPECT_EQ (deviceName (0, 5), "Renamed   ");
    EXPECT_EQ (synth.patches[0][5][P_MOD3_AMOUNT], 77);
    EXPECT_EQ (patchNameFromValues (slot (0, 5)), "Renamed   ");
    EXPECT_EQ (slot (0, 5)[P_MOD3_AMOUNT], 77);
    EXPECT_EQ (tableName (0, 5), "Renamed   ");
    EXPECT_FALSE (access->nameEdited());
    EXPECT_FALSE (access->patchModified());
    EXPECT_FALSE (editor->getPatchSelector().isModified());
    EXPECT_EQ (reports(), juce::StringArray ("Dump patch OK."));
}

TEST_F (PatchFileTransfers, SavingIntoASlotOnTheDeviceStoresTheEditedPatchUnderItsName)
{
    select (0, 5);
    handle (MSG_PATCH_PARAM, P_MOD3_AMOUNT, 66, 0);
    const auto edited = access->editBuffer();
    handle (MSG_SAVE_PATCH_DIALOG);
    editor->getFileDialog().getNameLabel().setText ("Abc", juce::dontSendNotification);
    synth.clearReceived();
    editor->getMonitor().clearEvents();

    // The third value packs bank 2 above number 9 (2 << 8 | 9 = 521), which the store request
    // carries as 0x02, 0x09.
    handle (MSG_FILE_DIALOG_EXECUTE, 4, 1, 2 << 8 | 9);

    const auto stored = stores();
    ASSERT_EQ (stored.size(), 1u);
    EXPECT_EQ (std::vector<uint8_t> (stored[0].bytes.begin() + 6, stored[0].bytes.begin() + 10),
               std::vector<uint8_t> ({ 0x02, 0x01, 0x02, 0x09 }));
    EXPECT_EQ (deviceName (2, 9), "Abc       ");
    // Every value before the name matches the edited buffer, except bank and number, which become
    // the target 2 and 9.
    for (int k = 0; k < P_NAME_0; ++k)
        EXPECT_EQ (synth.patches[2][9][(size_t) k], k == P_BANK ? 2 : (k == P_PATCH ? 9 : edited[(size_t) k])) << k;
    // The slot that was saved into becomes the editor's current bank and program.
    EXPECT_EQ (access->currentBank(), 2);
    EXPECT_EQ (access->currentProgram(), 9);
    EXPECT_TRUE (reports().contains ("Dump patch OK."));
}
} // namespace
