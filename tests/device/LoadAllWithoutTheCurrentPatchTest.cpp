// A load-all that ends without showing the device's current patch, however
// it ends (the device unplugged or switched off, the current patch's
// patience run out, a port chosen by hand, "Refresh", an update the device
// does not come back from), and a factory reset whose reload cannot start:
// each lists its failure row, no row says a load runs when none does, and
// the editor stays a librarian: every patch can be chosen, edited, saved
// into the editor, loaded from a file and exported, with or without the
// device. The values the pages started with are never saved nor sent.

#include "device/RequestsOutFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "support/PatchFileBytes.h"
#include "support/UpdateContainerGenerator.h"
#include "update/UpdateMessage.h"

#include <algorithm>
#include <functional>
#include <tuple>

using namespace tolvek::test;

namespace
{
using Slot = std::vector<int32_t>;

class LoadAllWithoutTheCurrentPatch : public RequestsOut
{
protected:
    /** The device after the load-all's end: its ports gone, there but
        silent, or there and listening. */
    enum class Device
    {
        gone,
        silent,
        listening
    };

    UpdateSequence::BuiltInData syntheticUpdate = UpdateContainerGenerator::syntheticBuiltInData();

    void SetUp() override
    {
        updateData = &syntheticUpdate; // an update can start
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    /** "Manual update" with a container, and "Yes": the device leaves for
        its loader and is never heard from again; the update gives up. */
    void anUpdateTheDeviceDoesNotComeBackFrom()
    {
        const auto bytes = UpdateContainerGenerator (0x26000).bytes();
        dialogs.fileAnswers.push_back (files.write ("update.bin", bytes.data(), bytes.size()));
        editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        pump();
        synth.holdReplies (true); // the loader's first answer waits
        ASSERT_TRUE (dialogs.answerOkCancel (true));
        pump();
        ASSERT_TRUE (editor->getDeviceLink().isHeld());
        synth.vanish();
        synth.dropHeld();
        synth.holdReplies (false);
        for (int i = 0; i < 400 && editor->getDeviceLink().isHeld(); ++i)
            if (! fireNextDue())
                break;
        ASSERT_FALSE (editor->getDeviceLink().isHeld()) << "the update never gave up";
        // The user closes the panel; the editor finds no device.
        editor->getUpdatePanel().getButton().triggerClick();
        pump();
        letTimePass (16000);
    }

    Slot editorSlot (int bank, int number)
    {
        const auto* values = editor->getPatchStore().getRawDataPointer() + patchStoreIndex (bank, number);
        return Slot (values, values + kPatchSize);
    }

    juce::File singlePatchFile (int seed)
    {
        const auto bytes = patchRecord (0, 0, patchWith (seed, "File " + juce::String (seed)));
        return files.write ("single" + juce::String (seed) + ".syx", bytes.data(), bytes.size());
    }

    void saveInto (int bank, int number, int choice)
    {
        handle (MSG_SAVE_PATCH_DIALOG);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, choice, bank << 8 | number);
    }

    juce::StringArray rowsSaying (const juce::String& text)
    {
        juce::StringArray rows;
        for (const auto& row : reports())
            if (row.contains (text))
                rows.add (row);
        return rows;
    }

    /** What the user does once the load-all is over: the values the pages
        started with are refused as a patch, everything else works as after
        a complete load, with the device's ports or without. */
    void expectTheEditorStaysALibrarian (Device device, const juce::String& notLoaded = {})
    {
        clearTheMonitor();
        const int changesBefore = changesSent();
        EXPECT_FALSE (choosingIsOff()) << "every patch stays choosable";
        EXPECT_EQ (changesSent(), changesBefore) << "a patch went to a device whose sound the editor never saw";

        // What the pages started with is nobody's patch.
        const auto c010Before = editorSlot (2, 9);
        saveInto (2, 9, 2);
        handle (MSG_SAVE_INIT_PATCH);
        // The init patch goes to the device first: without one, that is the reason.
        EXPECT_EQ (reports().joinIntoString (" | "), juce::String ("Save patch fail! Choose a patch first. | Save init patch fail. ")
                                                         + (device == Device::gone ? "Device not connected." : "Choose a patch first."));
        EXPECT_EQ (editorSlot (2, 9), c010Before);

        // An export takes the current slot as the editor holds it, not those
        // values; with slots the load never reached, only the current one.
        const int current = access->currentBank() * 128 + access->currentProgram();
        const auto currentSlot = editorSlot (access->currentBank(), access->currentProgram());
        const auto early = files.folder.getChildFile ("before-a-choice.syx");
        dialogs.fileAnswers.push_back (early);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, notLoaded.isEmpty() ? 0 : 1, 0);
        dialogs.fileAnswers.clear();
        juce::MemoryBlock written;
        ASSERT_TRUE (early.loadFileAsData (written));
        ASSERT_EQ (written.getSize(), (notLoaded.isEmpty() ? 512u : 1u) * 200u);
        const auto* record = static_cast<const uint8_t*> (written.getData()) + (size_t) (notLoaded.isEmpty() ? current : 0) * 200 + 10;
        EXPECT_TRUE (std::equal (currentSlot.begin(), currentSlot.end(), record)) << "the export took what the pages started with";

        // Changed on the pages, those values offer nothing to save at a choice.
        handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 33);

        // Chosen, edited and saved into the editor.
        clearTheMonitor();
        select (2, 9);
        EXPECT_FALSE (editor->getFileDialog().isVisible()) << "the save question opened for no patch";
        EXPECT_EQ (access->currentBank(), 2);
        EXPECT_EQ (access->currentProgram(), 9);
        EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], c010Before[(size_t) P_GLIDE_TIME]);
        if (device == Device::listening)
            EXPECT_EQ (synth.editBuffer[P_GLIDE_TIME], c010Before[(size_t) P_GLIDE_TIME]) << "the choice never reached the device";
        handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 55);
        EXPECT_TRUE (access->patchModified());
        saveInto (2, 9, 2);
        EXPECT_EQ (editorSlot (2, 9)[(size_t) P_GLIDE_TIME], 55);
        EXPECT_FALSE (access->patchModified());

        // A patch file into the editor, and an export of everything.
        loadFile (singlePatchFile (3), 2, 3, 100);
        EXPECT_EQ (patchNameFromValues (editorSlot (3, 100).data()), "File 3    ");
        const auto exported = files.folder.getChildFile ("all.syx");
        dialogs.fileAnswers.push_back (exported);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, 0, 0);
        dialogs.fileAnswers.clear();
        if (notLoaded.isNotEmpty())
        {
            // The slots the load never reached are no patches to write.
            EXPECT_FALSE (exported.exists());
            EXPECT_EQ (failureRows(), juce::StringArray ("Export all patches fail! Not loaded: " + notLoaded + ".")) << failureRows().joinIntoString (" | ");
            return;
        }
        EXPECT_EQ (exported.getSize(), 512 * 200);
        EXPECT_TRUE (reports().contains ("Export all patches OK:" + exported.getFullPathName()));

        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        EXPECT_TRUE (rowsSaying ("A load is running").isEmpty());
    }
};

//==============================================================================
// Each way the start-up load-all ends before the device's current patch is
// shown, with the row that says so, then what the user does afterwards.
TEST_F (LoadAllWithoutTheCurrentPatch, EachEndListsItsRowAndLeavesTheEditorALibrarian)
{
    struct Ending
    {
        const char* name;
        Request heldAt;
        int arg;
        std::function<void()> end;
        const char* row;
        Device device;
        const char* notLoaded = "";
    };
    const Ending endings[] = {
        { "ports vanish during the patch step", Request::patch, 300,
          [this] {
              synth.vanish();
              letTimePass (60000);
          },
          // D-101 holds the patch file loaded meanwhile.
          "Load all fail!", Device::gone, "C-045 to D-100, D-102 to D-128" },
        { "device unplugged just after the current patch's request", Request::currentPatch, 0,
          [this] {
              synth.vanish();
              letTimePass (16000);
          },
          "Load current patch fail!", Device::gone },
        { "device switched off behind its ports after the current patch's request", Request::currentPatch, 0,
          [this] {
              synth.switchOff();
              letTimePass (16000);
              // The reconnection's load-all runs on the silent device and fails.
              runLoadToItsEnd (300);
          },
          "Load current patch fail!", Device::silent },
        { "the current patch's patience runs out", Request::currentPatch, 0, [this] { loseTheCurrentPatchBeside (0); },
          "Load current patch fail!", Device::listening },
        { "the output chosen by hand", Request::currentPatch, 0, [this] { loseTheCurrentPatchBeside (MSG_OUTPUT_PORT_CHANGED); },
          "Load current patch fail!", Device::listening },
        { "the input chosen by hand", Request::currentPatch, 0, [this] { loseTheCurrentPatchBeside (MSG_INPUT_PORT_CHANGED); },
          "Load current patch fail!", Device::listening },
        { "an update the device does not come back from", Request::currentPatch, 0, [this] { anUpdateTheDeviceDoesNotComeBackFrom(); },
          "Load current patch fail!", Device::gone },
        { "\"Refresh\", the device gone before the port scan", Request::currentPatch, 0,
          [this] {
              handle (MSG_REFRESH_PORTS, -1);
              synth.vanish();
              fire (TIMER_PORT_SCAN);
          },
          "Load current patch fail!", Device::gone },
    };

    for (const auto& ending : endings)
    {
        SCOPED_TRACE (ending.name);
        startAfresh();
        synth.fillWithTestContent (4);
        ASSERT_NO_FATAL_FAILURE (startUpPlayingAnUnsavedEditHeldAt (ending.heldAt, ending.arg));
        synth.holdReplies (false);
        clearTheMonitor();
        ending.end();

        EXPECT_EQ (countReports (ending.row), 1) << reports().joinIntoString (" | ");
        EXPECT_FALSE (access->loadAllActive());
        EXPECT_FALSE (editor->getPatchSelector().isChoosingHeld());
        ASSERT_NO_FATAL_FAILURE (expectTheEditorStaysALibrarian (ending.device, ending.notLoaded));
        if (ending.device == Device::gone)
        {
            clearTheMonitor();
            saveInto (2, 9, 1);
            EXPECT_EQ (reports(), juce::StringArray ("Dump patch fail! Device not connected."));
        }
    }
}

//==============================================================================
// The device comes back after a load-all that ended without its current
// patch: the load runs again and ends on the device's own sound, shown and
// not replaced, whatever the user chose meanwhile.
TEST_F (LoadAllWithoutTheCurrentPatch, ADeviceThatComesBackLoadsAndShowsItsOwnSound)
{
    ASSERT_NO_FATAL_FAILURE (startUpPlayingAnUnsavedEditHeldAt (Request::currentPatch, 0));
    synth.holdReplies (false);
    synth.switchOff();
    letTimePass (16000);
    runLoadToItsEnd (300);
    ASSERT_EQ (countReports ("Load current patch fail!"), 1);
    select (1, 4);

    switchTheDeviceOn();
    clearTheMonitor();
    runTheNextLoadAll();
    EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_EQ (synth.editBuffer[P_GLIDE_TIME], 99) << "the device's unsaved sound was replaced";
    expectTheDevicesCurrentPatchShown();
}

//==============================================================================
// "Cancel" in the save question, asked when another patch was chosen with
// the patch edited, while a load-all started meanwhile waits: the choice is
// refused like any other, the edited patch stays current with its edits
// and nothing reaches the device; the load ends on the device's patch.
TEST_F (LoadAllWithoutTheCurrentPatch, CancelInTheSaveQuestionAsksBeforeItSelects)
{
    for (const auto& [where, kind, arg] : { std::tuple { "at A-101", Request::patch, 100 },
                                            std::tuple { "at the current patch", Request::currentPatch, 0 },
                                            std::tuple { "with no load (the control)", Request::other, 0 } })
    {
        SCOPED_TRACE (where);
        startAfresh();
        synth.fillWithTestContent (4);
        connectLoadedAndQuiet();
        handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 66);
        select (1, 7);
        ASSERT_TRUE (access->selectionPending());
        ASSERT_TRUE (editor->getFileDialog().isVisible());

        if (kind != Request::other)
            ASSERT_NO_FATAL_FAILURE (holdFrom (0, kind, arg));
        clearTheMonitor();
        const int changesBefore = changesSent();
        handle (MSG_FILE_DIALOG_CANCEL);

        if (kind == Request::other)
        {
            EXPECT_EQ (access->currentBank(), 1);
            EXPECT_EQ (access->currentProgram(), 7);
            EXPECT_GT (changesSent(), changesBefore);
            continue;
        }
        EXPECT_EQ (reports(), juce::StringArray ("Change patch fail! A load is running."));
        EXPECT_EQ (changesSent(), changesBefore) << "the choice went to the device in the middle of the load";
        EXPECT_EQ (access->currentBank(), 0);
        EXPECT_EQ (access->currentProgram(), 0);
        EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), 0);
        EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), 0);
        EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], 66);
        EXPECT_FALSE (access->selectionPending());

        ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
        expectTheDevicesCurrentPatchShown();
    }
}
//==============================================================================
// A factory reset whose reload cannot run to its end: the device unplugged
// while it restarts, or the reload's load-all ending without the current
// patch. Either lists its failure row; then no row says a load runs, the
// editor works as a librarian, and what it held before the reset still
// never goes to the device, until a load-all shows the device's content.
TEST_F (LoadAllWithoutTheCurrentPatch, AFactoryResetWhoseReloadCannotRunKeepsTheOldContentFromTheDeviceOnly)
{
    const auto expectNothingSaysALoadRuns = [this] {
        EXPECT_TRUE (rowsSaying ("A load is running").isEmpty()) << reports().joinIntoString (" | ");
    };
    const auto chooseEditSaveAndExport = [this] {
        clearTheMonitor();
        select (1, 4);
        EXPECT_EQ (access->currentBank(), 1);
        EXPECT_EQ (access->currentProgram(), 4);
        handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 44);
        saveInto (1, 4, 2);
        EXPECT_EQ (editorSlot (1, 4)[(size_t) P_GLIDE_TIME], 44);
        const auto exported = files.folder.getChildFile ("after-reset.syx");
        exported.deleteFile();
        dialogs.fileAnswers.push_back (exported);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, 0, 0);
        EXPECT_EQ (exported.getSize(), 512 * 200);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    };
    const auto resetWithYes = [this] {
        dialogs.okCancelAnswers.push_back (true);
        handle (MSG_FACTORY_RESET);
        ASSERT_TRUE (reports().contains ("Factory reset sent."));
    };

    // Unplugged while it restarts: the reload cannot start.
    {
        SCOPED_TRACE ("unplugged while it restarts");
        connectLoadedAndQuiet();
        synth.restartsOnReset = true;
        ASSERT_NO_FATAL_FAILURE (resetWithYes());
        synth.vanish();
        letTimePass (16000);
        EXPECT_EQ (countReports ("Factory reset reload fail. Device lost."), 1) << reports().joinIntoString (" | ");
        chooseEditSaveAndExport();
        clearTheMonitor();
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0);
        EXPECT_EQ (reports(), juce::StringArray ("Dump patch fail! Device not connected."));
        expectNothingSaysALoadRuns();

        // Back again: the reload runs and shows the device's factory content.
        synth.reappear();
        synth.finishRestart();
        clearTheMonitor();
        letTimePass (2000);
        runLoadToItsEnd (300);
        EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (storeHoldsWhatTheDeviceHolds());
    }

    // The reload's load-all ends without the device's current patch.
    {
        SCOPED_TRACE ("the reload ends without the current patch");
        startAfresh();
        synth.fillWithTestContent (4);
        connectLoadedAndQuiet();
        ASSERT_NO_FATAL_FAILURE (resetWithYes());
        synth.staySilent (Request::currentPatch);
        synth.sendKeepAlive();
        pump();
        letTimePass (2000);
        runLoadToItsEnd (300);
        letTimePass (20000);
        EXPECT_EQ (countReports ("Load current patch fail!"), 1) << reports().joinIntoString (" | ");
        chooseEditSaveAndExport();

        synth.clearReceived();
        clearTheMonitor();
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0);
        handle (MSG_SAVE_INIT_PATCH);
        handle (MSG_SEND_GLOBAL);
        handle (MSG_SEND_MIDI_CC_MAP);
        handle (MSG_SEND_CATEGORIES);
        EXPECT_EQ (reports(), juce::StringArray ({ "Dump patch fail! Not reloaded since the factory reset.",
                                                   "Save init patch fail. Not reloaded since the factory reset.",
                                                   "Dump Global fail. Not reloaded since the factory reset.",
                                                   "Dump MIDI CC fail. Not reloaded since the factory reset.",
                                                   "Dump CATEGORY fail. Not reloaded since the factory reset." }))
            << reports().joinIntoString (" | ");
        EXPECT_EQ (synth.countReceived (Request::patchStore) + synth.countReceived (Request::globalStore)
                       + synth.countReceived (Request::midiCcStore) + synth.countReceived (Request::categoryStore),
                   0);

        // "Refresh" loads the device's content whole: saves go out again.
        synth.clearFaults();
        refresh();
        runLoadToItsEnd (300);
        EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        clearTheMonitor();
        handle (MSG_SEND_GLOBAL);
        EXPECT_GT (synth.countReceived (Request::globalStore), 0);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
}

//==============================================================================
// The current patch's patience counts from its last request: an answer held
// back 17 s and overtaken by a change is asked for again, and its answer
// may take 2 s more without a failure row, choosing held until it comes.
TEST_F (LoadAllWithoutTheCurrentPatch, TheCurrentPatchsPatienceRestartsWhenItIsAskedForAgain)
{
    // The device keeps the link alive past the answers it holds.
    const auto holdTheAnswerFor = [this] (int ms) {
        for (int passed = 0; passed < ms; passed += 4000)
        {
            synth.sendAheadOfHeld (VirtualSynth::keepAlive());
            pump();
            letTimePass (std::min (4000, ms - passed));
        }
    };

    connectLoadedAndQuiet();
    ASSERT_NO_FATAL_FAILURE (holdFrom (0, Request::currentPatch, 0));
    clearTheMonitor();
    holdTheAnswerFor (17000);
    access->boundSlider (P_GLIDE_TIME)->setValue (108, juce::sendNotificationSync);
    pump();

    // The answer from before the change comes: the patch is asked for again,
    // and that answer is held too.
    ASSERT_EQ (synth.heldCount(), 1);
    synth.releaseHeld();
    pump();
    ASSERT_EQ (countLog ("current"), 2);
    holdTheAnswerFor (2000);
    EXPECT_EQ (countReports ("Load current patch fail!"), 0) << reports().joinIntoString (" | ");
    EXPECT_TRUE (choosingIsOff()) << "choosing was freed before the device's answer came";

    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    EXPECT_EQ (synth.editBuffer[P_GLIDE_TIME], 108);
    expectTheDevicesCurrentPatchShown();
    EXPECT_FALSE (choosingIsOff());
}
} // namespace
