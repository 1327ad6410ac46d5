// The start-up load-all given up in its patch step at the first, a middle
// and the last slot of each bank, each followed by every patch action: a
// choice by the list and the step buttons, the saves to the device, the
// three exports, the edited patch saved into a slot never loaded and patch
// files into the editor. Nothing of a slot the editor never loaded reaches
// the device or a file, each refusal lists its row, and what the editor
// holds keeps working. The table prints its case count and every violation.

#include "device/RequestsOutFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "support/PatchFileBytes.h"

#include <iostream>

using namespace tolvek::test;

namespace
{
class SlotsNeverLoadedAfterAGiveUp : public RequestsOut
{
protected:
    std::vector<std::string> violations;
    int cases = 0;
    int failedSlot = 0;
    juce::String where;
    /** The device's content before the actions: what a slot never loaded must keep. */
    decltype (VirtualSynth::patches) deviceBefore {};

    void violation (const juce::String& action, const juce::String& what)
    {
        violations.push_back ((action + " after a give-up at " + where + ": " + what).toStdString());
    }

    /** Every record of an exported file names its slot, and each but the
        current one's (the edit buffer, as the pages show it) is the
        device's patch there. */
    bool fileHoldsOnlyTheDevicesPatches (const juce::File& file, int firstSlot, int records)
    {
        const int current = access->currentBank() * 128 + access->currentProgram();
        const auto bytes = bytesOfFile (file);
        if ((int) bytes.size() != records * 200)
            return false;
        for (int n = 0; n < records; ++n)
        {
            const auto* record = bytes.data() + n * 200;
            const int slot = firstSlot + n;
            if (record[8] != slot / 128 || record[9] != slot % 128)
                return false;
            if (slot == current)
                continue;
            const auto& patch = deviceBefore[(size_t) (slot / 128)][(size_t) (slot % 128)];
            if (! std::equal (patch.begin(), patch.end(), record + 10))
                return false;
        }
        return true;
    }

    /** One action on a quiet monitor and device, run to its transfer's end:
        its rows must be `rows` (nothing for none), and no store may have
        written a slot the editor never loaded. */
    void act (const juce::String& action, const std::function<void()>& run, const juce::StringArray& rows)
    {
        ++cases;
        clearTheMonitor();
        synth.clearReceived();
        run();
        pump();
        runTransferToItsEnd (1200);
        if (failureRows() != rows)
            violation (action, "rows \"" + failureRows().joinIntoString (" | ") + "\", not \"" + rows.joinIntoString (" | ") + "\"");
    }

    juce::File exportTo (int choice)
    {
        const auto file = files.folder.getChildFile ("export" + juce::String (choice) + ".syx");
        file.deleteFile();
        dialogs.fileAnswers.push_back (file);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, choice, 0);
        dialogs.fileAnswers.clear();
        return file;
    }

    void giveUpAndAct (int failed)
    {
        failedSlot = failed;
        where = slotName (failed);
        startAfresh();
        synth.fillWithTestContent (4);
        deviceBefore = synth.patches;
        synth.choosePatchOnDevice (0, 0);
        synth.staySilentOn (Request::patch, failed, 6);
        connect();
        runLoadToItsEnd (600);
        if (countReports ("Load all fail!") != 1 || access->loadAllActive())
        {
            violation ("the load-all", "did not give up: " + reports().joinIntoString (" | "));
            return;
        }

        const int bank = failed / 128;
        const juce::String missingInBank = "Not loaded: " + slotName (failed) + (failed % 128 == 127 ? "" : " to " + slotName (bank * 128 + 127)) + ".";
        const juce::String missingInAll = "Not loaded: " + slotName (failed) + (failed == 511 ? "" : " to D-128") + ".";
        auto& selector = editor->getPatchSelector();

        // The slot never loaded, chosen from the list and by a step: refused, nothing shown or sent.
        const auto refusedChoice = juce::StringArray ("Change patch fail! " + slotName (failed) + " not loaded.");
        act ("the patch list", [&] {
            selector.selectPatch (bank, failed % 128);
            handle (MSG_SELECT_PATCH, bank, failed % 128);
        }, refusedChoice);
        if (changesSent() != 0)
            violation ("the patch list", "sent the slot to the device");
        if (access->currentBank() != 0 || access->currentProgram() != 0 || selector.getCurrentBank() != 0 || selector.getCurrentPatch() != 0)
            violation ("the patch list", "a slot holding nothing became current");
        // The step buttons stay in their bank.
        if (failed % 128 > 0)
        {
            select ((failed - 1) / 128, (failed - 1) % 128);
            act ("\">\"", [&] { selector.buttonClicked (&selector.getNextButton()); }, refusedChoice);
            if (access->currentBank() * 128 + access->currentProgram() != failed - 1)
                violation ("\">\"", "a slot holding nothing became current");
        }

        // Saves to the device and exports over the slots never loaded: refused
        // whole. A bank that holds none of them cannot be made current.
        if (failed % 128 > 0)
            act ("\"Save Patch(es) to Tolvek\", the bank", [&] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1, 0); },
                 juce::StringArray ("Dump patch fail! " + missingInBank));
        act ("\"Save Patch(es) to Tolvek\", all", [&] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 2, 0); },
             juce::StringArray ("Dump patch fail! " + missingInAll));
        if (failed % 128 > 0)
            act ("an export of the bank", [&] {
                if (exportTo (2).exists())
                    violation ("an export of the bank", "a file was written");
            }, juce::StringArray ("Export bank patches fail! " + missingInBank));
        act ("an export of all patches", [&] {
            if (exportTo (0).exists())
                violation ("an export of all patches", "a file was written");
        }, juce::StringArray ("Export all patches fail! " + missingInAll));

        // A bank the load brought whole goes to the device and into a file as the device holds it.
        if (bank > 0)
        {
            select (bank - 1, 5);
            act ("\"Save Patch(es) to Tolvek\", a bank loaded whole",
                 [&] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1, 0); }, {});
            if (synth.countReceived (Request::patchStore) != 128)
                violation ("\"Save Patch(es) to Tolvek\", a bank loaded whole", "did not store the bank");
            act ("an export of a bank loaded whole", [&] {
                if (! fileHoldsOnlyTheDevicesPatches (exportTo (2), (bank - 1) * 128, 128))
                    violation ("an export of a bank loaded whole", "the file is not the device's bank");
            }, {});
            act ("an export of the patch", [&] {
                if (! fileHoldsOnlyTheDevicesPatches (exportTo (1), (bank - 1) * 128 + 5, 1))
                    violation ("an export of the patch", "the file is not the device's patch");
            }, {});
        }

        // The edited patch saved into the slot never loaded, as the user chose it: it is the user's now.
        if (failed > 0)
        {
            handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 77);
            act ("\"Save Patch\" into it", [&] {
                handle (MSG_SAVE_PATCH_DIALOG);
                handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 1, bank << 8 | (failed % 128));
            }, {});
            const auto& stored = synth.patchInSlot (failed);
            if (stored[P_GLIDE_TIME] != 77 || stored[P_BANK] != bank || stored[P_PATCH] != failed % 128)
                violation ("\"Save Patch\" into it", "the device does not hold the user's patch there, naming its slot");
        }

        // A patch file fills a slot never loaded: it can be chosen.
        const int fileSlot = failed == 511 ? 511 : failed + 1;
        const auto record = patchRecord (0, 0, patchWith (5, "From file"));
        const auto file = files.write ("single.syx", record.data(), record.size());
        act ("a patch file to the Editor", [&] { loadFile (file, 2, fileSlot / 128, fileSlot % 128); }, {});
        select (fileSlot / 128, fileSlot % 128);
        if (access->currentBank() * 128 + access->currentProgram() != fileSlot
            || patchNameFromValues (access->editBuffer().data()).trimEnd() != "From file")
            violation ("a patch file to the Editor", "its slot cannot be chosen");

        // Nothing of a slot never loaded reached the device.
        for (int slot = failed + 1; slot < 512; ++slot)
            if (slot != fileSlot && synth.patchInSlot (slot) != deviceBefore[(size_t) (slot / 128)][(size_t) (slot % 128)])
            {
                violation ("the device", slotName (slot) + " was overwritten");
                break;
            }
    }
};

TEST_F (SlotsNeverLoadedAfterAGiveUp, NothingOfASlotNeverLoadedReachesTheDeviceOrAFile)
{
    for (int bank = 0; bank < 4; ++bank)
        for (const int number : { 0, 63, 127 })
            giveUpAndAct (bank * 128 + number);

    for (const auto& v : violations)
        std::cout << "  " << v << "\n";
    std::cout << "fault matrix: " << cases << " cases (the patch step given up at 12 slots x patch actions), " << violations.size()
              << " violations" << std::endl;
    EXPECT_TRUE (violations.empty());
}
} // namespace
