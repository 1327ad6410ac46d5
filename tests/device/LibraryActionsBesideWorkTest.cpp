// Library actions asked for while a load, a transfer or the start-up load
// runs: a save into a slot, a patch file and an export each happen whole or
// not at all, and a transfer sends what the editor held when it started.

#include "device/RequestsOutFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "support/PatchFileBytes.h"

#include <functional>

using namespace tolvek::test;

namespace
{
using Slot = std::vector<int32_t>;

// Each test connects afresh, starts some work (a load, a transfer or the start-up load), tries a
// library action beside it, then runs the work out and checks both the editor's patch store and
// the synthesizer's slots.
class LibraryActionsBesideWork : public RequestsOut
{
protected:
    void SetUp() override
    {
        // The base setup runs first; the synthesizer's slots are filled only after it, so every
        // later connect finds this content on the device.
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    /** Patch 0/5 made current and edited. */
    void editAPatch()
    {
        select (0, 5);
        // Setting one parameter must mark the patch modified; a save only has something of its own
        // to write once the patch is modified.
        handle (MSG_PATCH_PARAM, P_MOD3_AMOUNT, 77, 0);
        ASSERT_TRUE (access->patchModified());
    }

    /** "Save Patch...", or the dialog another patch chosen opens, answered
        with the choice for slot bank/number. */
    void saveInto (int bank, int number, int choice, bool byChoosingAnotherPatch)
    {
        // Choosing another patch while the current one is modified leaves the choice pending and
        // opens the save dialog; without the pending state there would be nothing to answer.
        if (byChoosingAnotherPatch)
        {
            select (1, 20);
            ASSERT_TRUE (access->selectionPending());
        }
        else
        {
            handle (MSG_SAVE_PATCH_DIALOG);
        }
        editor->getFileDialog().getNameLabel().setText ("Saved", juce::dontSendNotification);
        // Bank and number travel packed into one value, the bank above the low eight bits: bank 2,
        // number 9 gives 2 << 8 | 9 = 521.
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, choice, bank << 8 | number);
    }

    juce::File singlePatchFile (int seed)
    {
        // Each seed gives a patch with its own values and a name such as "File 43", so files with
        // different seeds can be told apart in a slot.
        const auto bytes = patchRecord (0, 0, patchWith (seed, "File " + juce::String (seed)));
        return files.write ("single" + juce::String (seed) + ".syx", bytes.data(), bytes.size());
    }

    Slot editorSlot (int bank, int number)
    {
        // Slot values are read straight out of the store's raw array, starting at the slot's index
        // and copying kPatchSize entries.
        const auto* values = editor->getPatchStore().getRawDataPointer() + patchStoreIndex (bank, number);
        return Slot (values, values + kPatchSize);
    }

    Slot deviceSlot (int bank, int number)
    {
        // The device numbers its slots across banks, 128 to a bank: bank 2, number 9 is slot 265.
        const auto& p = synth.patchInSlot (bank * 128 + number);
        return Slot (p.begin(), p.end());
    }

    /** A bank's 128 slots one after the other, as the editor or the device holds them. */
    Slot editorBank (int bank)
    {
        // Reads 128 slots on from slot 0 in one run, so this relies on a bank's slots lying one
        // after another in the store.
        const auto* values = editor->getPatchStore().getRawDataPointer() + patchStoreIndex (bank, 0);
        return Slot (values, values + 128 * kPatchSize);
    }

    Slot deviceBank (int bank)
    {
        Slot all;
        for (const auto& p : synth.patches[(size_t) bank])
            all.insert (all.end(), p.begin(), p.end());
        return all;
    }
};

//==============================================================================
TEST_F (LibraryActionsBesideWork, ASaveRefusedBesideALoadOrATransferChangesNeitherTheEditorNorTheDevice)
{
    struct Occupation
    {
        const char* name;
        std::function<void()> start;
        const char* deviceSaveRow; // "Save to Tolvek and Editor" refused
        bool aLoad;                // "Save to Editor only" refused as well
        bool selectorInUse;        // another patch may be chosen meanwhile
        bool selectsAtItsEnd;      // a patch load selects its patch on the device when done
    };
    // Each start leaves the synthesizer silent on a request, so the work is still running when the
    // save is tried; the report row is what the device save must answer with.
    const Occupation occupations[] = {
        { "the load-all", [this] { synth.staySilentOn (Request::patch, 200, 1); refresh(); },
          "Dump patch fail! A load is running.", true, false, false },
        { "a patch load", [this] { synth.staySilentOn (Request::patch, 5, 1); handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 0, 0); },
          "Dump patch fail! A load is running.", true, true, true },
        { "a bank load", [this] { synth.staySilentOn (Request::patch, 3, 1); handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 1, 0); },
          "Dump patch fail! A load is running.", true, true, true },
        { "a load of all patches", [this] { synth.staySilentOn (Request::patch, 300, 1); handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 2, 0); },
          "Dump patch fail! A load is running.", true, true, true },
        { "the category manager's load", [this] { synth.staySilent (Request::category, 1); handle (MSG_LOAD_CATEGORIES); },
          "Dump patch fail! A load is running.", true, true, false },
        { "a bank save", [this] { synth.staySilent (Request::patchStore, 1); editor->startPatchTransfer (1, 3, 0); },
          "Dump patch fail! Another transfer is running.", false, true, false },
    };

    for (const auto& o : occupations)
        for (const int choice : { 1, 2 })
            for (const bool byChoosing : { false, true })
            {
                // The editor-only save is tried only beside loads, and choosing another patch only
                // where the selector stays usable, so each occupation runs two to four of the four
                // combinations.
                if ((choice == 2 && ! o.aLoad) || (byChoosing && ! o.selectorInUse))
                    continue;
                SCOPED_TRACE (std::string (o.name) + (choice == 1 ? ", to the device" : ", to the editor only")
                              + (byChoosing ? ", asked by choosing another patch" : ""));
                // Each combination starts from a fresh connection and an edited patch 0/5, so no
                // earlier refusal or work can carry over.
                connectLoadedAndQuiet();
                editAPatch();
                const auto deviceSound = synth.editBuffer;
                const auto deviceTarget = deviceSlot (2, 9);
                o.start();
                // The work must still be running here; if it had already ended, the save would go
                // through and nothing would be refused.
                ASSERT_FALSE (loadEnded() && isTransferEnded (*access));
                // What the pages show now, the load-all's placeholder included.
                const auto edited = access->editBuffer();
                const int bank = access->currentBank();
                const int program = access->currentProgram();
                const auto editorTarget = editorSlot (2, 9);
                // Events are cleared so that reports() afterwards holds only the rows the save
                // produced.
                editor->getMonitor().clearEvents();
                const int sentBefore = changesSent();

                saveInto (2, 9, choice, byChoosing);

                EXPECT_EQ (reports(), juce::StringArray (choice == 1 ? o.deviceSaveRow : "Save patch fail! A load is running."));
                EXPECT_EQ (editorSlot (2, 9), editorTarget) << "a refused save wrote the slot";
                EXPECT_EQ (changesSent(), sentBefore) << "a refused save sent values or a selection";
                EXPECT_EQ (access->currentBank(), bank);
                EXPECT_EQ (access->currentProgram(), program);
                EXPECT_EQ (access->editBuffer(), edited) << "the edits were dropped";
                // A refused save must not leave the choice of another patch pending, and the
                // selector must stay on the patch shown.
                EXPECT_FALSE (access->selectionPending());
                EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), bank);
                EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), program);

                // Once the work has run out and its injected faults are cleared, slot 2/9 must
                // hold the device's old content on both sides: the refused save left no trace that
                // the load could carry or the device could keep.
                runToTheEnd();
                synth.clearFaults();
                EXPECT_EQ (deviceSlot (2, 9), deviceTarget);
                EXPECT_EQ (editorSlot (2, 9), deviceTarget);
                // A patch, bank or all-patches load selects its patch on the device when done,
                // which changes the device's sound, so the sound is compared only for the other
                // occupations.
                if (! o.selectsAtItsEnd)
                    EXPECT_EQ (synth.editBuffer, deviceSound) << "the device's current sound was replaced";
            }
}

TEST_F (LibraryActionsBesideWork, ASaveWithNothingElseRunningStillGoesToTheSlotAndTheDevice)
{
    for (const int choice : { 1, 2 })
    {
        SCOPED_TRACE (choice);
        connectLoadedAndQuiet();
        editAPatch();
        const auto edited = access->editBuffer();
        const auto deviceBefore = deviceSlot (2, 9);
        saveInto (2, 9, choice, false);
        runToTheEnd();
        EXPECT_EQ (editorSlot (2, 9)[P_MOD3_AMOUNT], edited[P_MOD3_AMOUNT]);
        // Choice 1 also stores on the device, so both sides match; choice 2 writes the editor's
        // slot alone, and the device keeps its old slot.
        if (choice == 1)
            EXPECT_EQ (deviceSlot (2, 9), editorSlot (2, 9));
        else
            EXPECT_EQ (deviceSlot (2, 9), deviceBefore);
        // Either way the saved slot becomes the current patch.
        EXPECT_EQ (access->currentBank(), 2);
        EXPECT_EQ (access->currentProgram(), 9);
    }
}

//==============================================================================
TEST_F (LibraryActionsBesideWork, ABankSaveSendsTheBankAsItWasWhenAskedFor)
{
    connectLoadedAndQuiet();
    editAPatch();
    const auto bankDAtStart = editorBank (3);
    const auto bankCAtStart = deviceBank (2);
    // Holding the synthesizer's replies keeps the bank transfer running for the whole loop below.
    synth.holdReplies (true);
    ASSERT_TRUE (editor->startPatchTransfer (1, 3, 0));
    editor->getMonitor().clearEvents();

    // Into bank D, which goes out, and into bank C, which does not.
    for (const int bank : { 3, 2 })
    {
        SCOPED_TRACE (bank);
        const auto before = editorSlot (bank, 100);
        // Choice 1 would send the file to the device too, and is refused while the transfer runs;
        // choice 2, editor only, goes through.
        loadFile (singlePatchFile (40 + bank), 1, bank, 100);
        EXPECT_EQ (editorSlot (bank, 100), before) << "a file refused for the device was loaded into the editor";

        loadFile (singlePatchFile (50 + bank), 2, bank, 101);
        // The name comes back padded with spaces to its full field width.
        EXPECT_EQ (patchNameFromValues (editorSlot (bank, 101).data()), "File " + juce::String (50 + bank) + "   ");

        handle (MSG_PATCH_PARAM, P_MOD3_AMOUNT, 33, 0);
        saveInto (bank, 90, 2, false);
        EXPECT_EQ (editorSlot (bank, 90)[P_MOD3_AMOUNT], 33);
    }
    // One refusal per bank in the loop: banks 3 and 2 give two rows.
    EXPECT_EQ (countReports ("Dump patch fail! Another transfer is running."), 2);

    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    runToTheEnd();

    EXPECT_EQ (countReports ("Dump bank patches OK."), 1);
    // The transfer started before the file load and the save into bank 3, so the device must get
    // bank 3 as it stood at the start, not as edited since.
    EXPECT_TRUE (deviceBank (3) == bankDAtStart) << "the bank save carried what came into the editor after it started";
    EXPECT_TRUE (deviceBank (2) == bankCAtStart);
}

//==============================================================================
TEST_F (LibraryActionsBesideWork, AnExportDuringALoadThatBringsPatchesIsRefusedAndWorksAfterIt)
{
    struct Case
    {
        int choice;
        const char* refusal;
        const char* done;
        size_t records;
    };
    const Case cases[] = {
        { 0, "Export all patches fail! A load is running.", "Export all patches OK:", 512 },
        { 1, "Export single patch fail! A load is running.", "Export single patch OK:", 1 },
        { 2, "Export bank patches fail! A load is running.", "Export bank patches OK:", 128 },
    };
    const std::pair<const char*, std::function<void()>> loads[] = {
        { "the load-all", [this] { synth.staySilentOn (Request::patch, 100, 1); refresh(); } },
        { "a bank load", [this] { synth.staySilentOn (Request::patch, 3, 1); handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 1, 0); } },
    };
    for (const auto& load : loads)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (load.first) + ", choice " + std::to_string (c.choice));
            connectLoadedAndQuiet();
            // Flipping one bit makes the device differ from what the editor last loaded, so an
            // export after the new load shows whether it carries the fresh content.
            synth.patches[0][3][40] ^= 1; // the device changed since the last load
            load.second();
            ASSERT_FALSE (loadEnded());
            editor->getMonitor().clearEvents();
            // A refused export must not open a file chooser, so the count of save choosers is
            // taken first.
            const int choosersBefore = dialogs.count ("save");
            const auto file = files.folder.getChildFile ("export.syx");
            file.deleteFile();
            dialogs.fileAnswers.push_back (file);

            handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, c.choice, 0);
            EXPECT_EQ (reports(), juce::StringArray (c.refusal));
            EXPECT_EQ (dialogs.count ("save"), choosersBefore);
            EXPECT_FALSE (file.existsAsFile());
            // The unused answer is dropped so it cannot answer the chooser of the export tried
            // after the load.
            dialogs.fileAnswers.clear();

            runToTheEnd();
            synth.clearFaults();
            ASSERT_TRUE (loadEnded());
            editor->getMonitor().clearEvents();
            dialogs.fileAnswers.push_back (file);
            handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, c.choice, 0);
            EXPECT_EQ (reports(), juce::StringArray (juce::String (c.done) + file.getFullPathName()));
            juce::MemoryBlock written;
            ASSERT_TRUE (file.loadFileAsData (written));
            // Each record takes 200 bytes: 512 records are all four banks of 128 slots, 128 are
            // one bank, 1 is the single patch.
            ASSERT_EQ (written.getSize(), c.records * 200);
            if (c.records == 512)
            {
                // The current patch goes out as edited: only the other slots are the device's own.
                const auto current = (size_t) (access->currentBank() * 128 + access->currentProgram());
                const auto* records = static_cast<const uint8_t*> (written.getData());
                for (size_t r = 0; r < 512; ++r)
                    for (size_t k = 0; k < 188 && r != current; ++k)
                        ASSERT_EQ (records[r * 200 + 10 + k], synth.patchInSlot ((int) r)[k]) << "record " << r << ", byte " << k;
            }
        }
}
//==============================================================================
// The load-all's last answer, the device's current patch, still to come: the
// pages show no patch of the device's yet, so nothing of them is saved, and
// neither a file nor an export goes by the slots meanwhile. Once the patch
// comes it is shown, and the device's slots and sound are as they were.
TEST_F (LibraryActionsBesideWork, NothingIsSavedLoadedOrExportedWhileTheLoadAllsCurrentPatchIsAwaited)
{
    struct Action
    {
        const char* name;
        std::function<void (const juce::File&)> run;
        const char* row;
    };
    const Action actions[] = {
        { "Save to Tolvek and Editor", [this] (const juce::File&) { saveInto (2, 9, 1, false); }, "Dump patch fail! A load is running." },
        { "Save to Editor only", [this] (const juce::File&) { saveInto (2, 9, 2, false); }, "Save patch fail! A load is running." },
        { "a file to Tolvek and Editor", [this] (const juce::File&) { loadFile (singlePatchFile (3), 1, 2, 9); }, "Load file fail! A load is running." },
        { "Export all patches", [this] (const juce::File& file) {
              dialogs.fileAnswers.push_back (file);
              handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, 0, 0);
          }, "Export all patches fail! A load is running." },
    };
    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        // The editor is built anew for every action, and the device refilled, so one action's
        // refusal or leftovers cannot affect the next.
        startAfresh();
        synth.fillWithTestContent (4);
        connectLoadedAndQuiet();
        // The device plays 1/7 with an edit it never saved.
        synth.currentBank = 1;
        synth.currentNumber = 7;
        synth.editBuffer = synth.patches[1][7];
        // The unsaved edit makes the device's sound differ from its stored slot 1/7; the final
        // check can only pass if that sound is what gets shown.
        synth.editBuffer[P_GLIDE_TIME] = 99;
        const auto deviceSound = synth.editBuffer;
        const auto deviceTarget = deviceSlot (2, 9);
        const auto editorTarget = editorSlot (2, 9);

        // Replies are held from the request for the current patch on, so the load-all waits on its
        // last answer while the action is tried.
        ASSERT_NO_FATAL_FAILURE (holdFrom (0, Request::currentPatch, 0));
        editor->getMonitor().clearEvents();
        const int sentBefore = changesSent();
        const auto file = files.folder.getChildFile ("export.syx");
        file.deleteFile();

        action.run (file);

        EXPECT_EQ (reports(), juce::StringArray (action.row));
        EXPECT_EQ (editorSlot (2, 9), editorTarget) << "the slot was written";
        EXPECT_EQ (changesSent(), sentBefore) << "values, a store or a selection went to the device";
        EXPECT_FALSE (file.existsAsFile()) << "a file was written";
        dialogs.fileAnswers.clear();

        // Releasing the held replies lets the current patch come, which ends the load-all and
        // shows that patch.
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        EXPECT_TRUE (reports().contains ("Change patch OK."));
        EXPECT_EQ (access->currentBank(), 1);
        EXPECT_EQ (access->currentProgram(), 7);
        // The two buffers are compared element by element over the length of the device's sound.
        EXPECT_TRUE (std::equal (deviceSound.begin(), deviceSound.end(), access->editBuffer().begin())) << "the device's patch is not shown";
        EXPECT_EQ (synth.editBuffer, deviceSound) << "the device's current sound was replaced";
        EXPECT_EQ (deviceSlot (2, 9), deviceTarget);
        EXPECT_EQ (editorSlot (2, 9), editorTarget);
    }
}
} // namespace
