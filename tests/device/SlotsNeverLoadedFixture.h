#pragma once

#include "device/RequestsOutFixture.h"

#include "support/PatchFileBytes.h"

namespace tolvek::test
{
/** The editor on a virtual synthesizer with test content, and a start-up
    load-all that can be given up at a slot: the slots after it hold nothing. */
class SlotsNeverLoaded : public RequestsOut
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    /** A new editor and device, and the start-up load-all with every
        request for the slot lost: it gives up there, and nothing lets the
        watchdog reconnect yet. */
    void giveUpAt (int slot)
    {
        startAfresh();
        synth.fillWithTestContent (4);
        synth.choosePatchOnDevice (0, 0);
        synth.staySilentOn (Request::patch, slot, 6);
        connect();
        runLoadToItsEnd (300);
        ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        ASSERT_FALSE (access->loadAllActive());
        synth.clearReceived();
        clearTheMonitor();
    }

    const int32_t* editorSlot (int slot) { return editor->getPatchStore().getRawDataPointer() + slot * kPatchSize; }

    bool editorHoldsTheDevicesPatch (int slot)
    {
        const auto& patch = synth.patchInSlot (slot);
        return std::equal (patch.begin(), patch.end(), editorSlot (slot));
    }

    /** "Export Patch(es)" with its choice (0 all, 1 the current patch, 2 the current bank) to a new file. */
    juce::File exportTo (const juce::String& name, int choice)
    {
        const auto file = files.folder.getChildFile (name);
        file.deleteFile();
        dialogs.fileAnswers.push_back (file);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, choice, 0);
        dialogs.fileAnswers.clear(); // a refused export asks for no file
        return file;
    }

    /** "Save Patch(es) to Tolvek" with its choice (0 the current patch, 1 its bank, 2 all). */
    void saveToTheDevice (int choice) { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, choice); }

    juce::File bankFile (int seed)
    {
        std::vector<PatchBytes> patches;
        for (int n = 0; n < 128; ++n)
            patches.push_back (patchWith (seed + n, "Bank " + juce::String (n)));
        const auto bytes = patchFileOf (patches);
        return files.write ("bank" + juce::String (seed) + ".syx", bytes.data(), bytes.size());
    }
};
} // namespace tolvek::test
