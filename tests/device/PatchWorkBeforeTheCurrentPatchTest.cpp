// What selects or stores a patch while the start-up load runs, up to the
// moment the device's current patch is shown: nothing reaches the device,
// nothing is selected or stored, the selector stays off whatever is refused
// meanwhile, and once the patch is shown everything works again. Also a
// dump of bank 4, which is the init patch whatever number it carries.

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

class PatchWorkBeforeTheCurrentPatch : public RequestsOut
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    /** startUpPlayingAnUnsavedEditHeldAt, with the monitor cleared. */
    void startUpHeldAt (Request kind, int arg)
    {
        ASSERT_NO_FATAL_FAILURE (startUpPlayingAnUnsavedEditHeldAt (kind, arg));
        clearTheMonitor();
    }

    void inTheGapBeforeTheVerdict (const std::function<void()>& steps)
    {
        ASSERT_TRUE (runInTheGapBeforeTheVerdict (steps)) << "the steps did not come between the current patch's arrival and its verdict";
    }

    void saveThroughTheDialog (int choice)
    {
        handleNow (MSG_SAVE_PATCH_DIALOG);
        handleNow (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, choice, 2 << 8 | 9);
    }

    void expectTheDevicesSoundKeptAndShown (bool edited = true)
    {
        EXPECT_EQ (countReports ("Change patch OK."), 1);
        if (edited)
            EXPECT_EQ (synth.editBuffer[P_GLIDE_TIME], 99) << "the device's unsaved sound was replaced";
        expectTheDevicesCurrentPatchShown();
        EXPECT_EQ (editor->getPatchSelector().getCurrentName(), editor->getPatchSelector().getPatchName (2, 10))
            << "the selector shows another slot's name";
        EXPECT_FALSE (choosingIsOff());
    }
};

//==============================================================================
// A refused "Save Patch" in the middle of the start-up load leaves the step
// buttons and the lists off, and a step taken anyway (a choice still in the
// queue, "INIT  SOUND") is refused: nothing is sent and nothing shown before the device's
// current patch, which comes whole at the end.
TEST_F (PatchWorkBeforeTheCurrentPatch, TheSelectorStaysOffThroughTheLoadWhateverIsRefused)
{
    struct Wait
    {
        const char* name;
        Request kind;
        int arg;
        bool gap;
    };
    const Wait waits[] = {
        { "the load at A-118", Request::patch, 117, false },
        { "the init patch", Request::patch, 4 * 128, false },
        { "the current patch", Request::currentPatch, 0, false },
        { "the current patch's verdict", Request::currentPatch, 0, true },
    };
    for (const auto& wait : waits)
        for (const int choice : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (wait.name) + ", choice " + juce::String (choice));
            startAfresh();
            synth.fillWithTestContent (4);
            ASSERT_NO_FATAL_FAILURE (startUpHeldAt (wait.kind, wait.arg));
            const int sentBefore = changesSent();

            // "Save Patch", refused; then choices still in the queue: a
            // step, the patch list, the bank list.
            bool offAfterTheRefusal = false;
            const auto steps = [&] {
                saveThroughTheDialog (choice);
                offAfterTheRefusal = choosingIsOff();
                handleNow (MSG_SELECT_PATCH, 0, 2);
                handleNow (MSG_SELECT_PATCH, 3, 40);
                editor->buttonClicked (&access->initSoundButton());
            };
            if (wait.gap)
                ASSERT_NO_FATAL_FAILURE (inTheGapBeforeTheVerdict (steps));
            else
                steps();
            pump();
            EXPECT_TRUE (offAfterTheRefusal) << "the refusal turned the selector on";
            EXPECT_EQ (failureRows().joinIntoString (" | "),
                       juce::String (choice == 1 ? "Dump patch fail! A load is running." : "Save patch fail! A load is running.")
                           + " | Change patch fail! A load is running. | Change patch fail! A load is running."
                           + " | Change patch fail! A load is running.");
            EXPECT_EQ (changesSent(), sentBefore) << "values went to the device in the middle of the load";

            // Pressed while the load runs, the step button does nothing.
            if (! wait.gap)
            {
                EXPECT_TRUE (choosingIsOff());
                editor->getPatchSelector().getNextButton().triggerClick();
                pump();
                EXPECT_EQ (changesSent(), sentBefore);
            }

            ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
            expectTheDevicesSoundKeptAndShown();
            EXPECT_EQ (changesSent(), sentBefore);

            // Now a step chooses the next patch and sends it.
            editor->getPatchSelector().getNextButton().triggerClick();
            pump();
            EXPECT_EQ (access->currentProgram(), 11);
            EXPECT_GT (changesSent(), sentBefore);
        }
}

//==============================================================================
// Every save to the device, the init patch's too, waits for the device's
// current patch to be shown: refused with its row while it is asked for and
// between its arrival and its verdict, and carried out after.
TEST_F (PatchWorkBeforeTheCurrentPatch, EverySaveToTheDeviceWaitsForTheCurrentPatchToBeShown)
{
    struct Save
    {
        const char* name;
        int code, p1, p2;
        const char* row;
        const char* doneRow;
    };
    const Save saves[] = {
        { "one patch", MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0, "Dump patch fail! A load is running.",
          "Dump patch OK." },
        { "the bank", MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1, "Dump patch fail! A load is running.",
          "Dump bank patches OK." },
        { "all patches", MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 2, "Dump patch fail! A load is running.",
          "Dump all patches OK." },
        { "the init patch", MSG_SAVE_INIT_PATCH, 0, 0, "Save init patch fail. A load is running.", "Save init patch OK." },
    };
    for (const bool gap : { false, true })
        for (const auto& save : saves)
        {
            SCOPED_TRACE (juce::String (save.name) + (gap ? ", before the verdict" : ", while asked for"));
            startAfresh();
            synth.fillWithTestContent (4);
            ASSERT_NO_FATAL_FAILURE (startUpHeldAt (Request::currentPatch, 0));
            const auto initPatch = editor->getInitPatch();
            const auto deviceInit = synth.initPatch;

            if (gap)
                ASSERT_NO_FATAL_FAILURE (inTheGapBeforeTheVerdict ([&] { handleNow (save.code, save.p1, save.p2); }));
            else
                handleNow (save.code, save.p1, save.p2);
            pump();
            EXPECT_EQ (failureRows(), juce::StringArray (save.row));
            EXPECT_EQ (synth.countReceived (Request::patchStore), 0) << "the placeholder went to the device";
            EXPECT_EQ (editor->getInitPatch(), initPatch);
            EXPECT_EQ (synth.initPatch, deviceInit);

            ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
            expectTheDevicesSoundKeptAndShown();

            clearTheMonitor();
            handle (save.code, save.p1, save.p2);
            runTransferToItsEnd();
            EXPECT_TRUE (reports().contains (save.doneRow)) << reports().joinIntoString (" | ");
            EXPECT_GT (synth.countReceived (Request::patchStore), 0);
        }
}

//==============================================================================
// A current patch that never comes: once its patience has run out the
// load-all ends with its row, and the values the pages started with are
// neither saved nor sent, each refusal listing its row; choosing works, and
// a patch picked on the synthesizer is shown as well.
TEST_F (PatchWorkBeforeTheCurrentPatch, ACurrentPatchThatNeverComesEndsTheLoadAndLeavesThePlaceholderUnsaved)
{
    synth.staySilent (Request::currentPatch);
    ASSERT_NO_FATAL_FAILURE (startUpHeldAt (Request::currentPatch, 0));
    letTheCurrentPatchsPatiencePass();
    EXPECT_EQ (reports(), juce::StringArray ("Load current patch fail!"));
    clearTheMonitor();
    const int sentBefore = changesSent();

    saveThroughTheDialog (1);
    saveThroughTheDialog (2);
    handleNow (MSG_SAVE_INIT_PATCH);
    pump();
    EXPECT_EQ (reports(), juce::StringArray ({ "Dump patch fail! Choose a patch first.", "Save patch fail! Choose a patch first.",
                                               "Save init patch fail. Choose a patch first." }));
    EXPECT_EQ (changesSent(), sentBefore);
    EXPECT_FALSE (choosingIsOff());

    synth.choosePatchOnDevice (1, 3);
    pump();
    EXPECT_TRUE (reports().contains ("Change patch OK."));
    clearTheMonitor();
    saveThroughTheDialog (2);
    pump();
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
}

//==============================================================================
// Bank 4 marks the init patch: a dump of it numbered 5, sent alone or in
// answer to the request for the current patch, is never stored into a slot
// of the four banks nor shown as the current patch; asked for as the init
// patch, it is the init patch.
TEST_F (PatchWorkBeforeTheCurrentPatch, ADumpOfBank4IsTheInitPatchWhateverItsNumber)
{
    auto bank4Dump = [this] {
        auto p = synth.initPatch;
        p[P_BANK] = 4;
        p[P_PATCH] = 5;
        p[P_GLIDE_TIME] = 77;
        return p;
    };

    // Sent alone after the load.
    connectLoadedAndQuiet();
    const Slot a006 (editor->getPatchStore().begin() + patchStoreIndex (0, 5), editor->getPatchStore().begin() + patchStoreIndex (0, 6));
    synth.sendUnasked (VirtualSynth::patchDump (bank4Dump()));
    pump();
    EXPECT_FALSE (reports().contains ("Change patch OK."));
    EXPECT_EQ (Slot (editor->getPatchStore().begin() + patchStoreIndex (0, 5), editor->getPatchStore().begin() + patchStoreIndex (0, 6)), a006);
    EXPECT_NE (access->currentProgram(), 5);

    // In answer to the load-all's request for the current patch: the
    // request still waits, and the device's current patch answers it.
    startAfresh();
    synth.fillWithTestContent (4);
    ASSERT_NO_FATAL_FAILURE (startUpHeldAt (Request::currentPatch, 0));
    synth.dropHeld();
    synth.holdReplies (false);
    synth.sendUnasked (VirtualSynth::patchDump (bank4Dump()));
    pump();
    EXPECT_FALSE (reports().contains ("Change patch OK."));
    EXPECT_NE (editor->getPatchStore()[patchStoreIndex (0, 5) + P_GLIDE_TIME], 77);
    EXPECT_TRUE (choosingIsOff());
    synth.choosePatchOnDevice (2, 10);
    pump();
    expectTheDevicesSoundKeptAndShown (false);

    // In answer to the load-all's request for the init patch.
    startAfresh();
    synth.fillWithTestContent (4);
    ASSERT_NO_FATAL_FAILURE (startUpHeldAt (Request::patch, 4 * 128));
    synth.dropHeld();
    synth.sendUnasked (VirtualSynth::patchDump (bank4Dump()));
    ASSERT_NO_FATAL_FAILURE (letTheAnswersCome());
    EXPECT_EQ (editor->getInitPatch()[P_GLIDE_TIME], 77);
    EXPECT_EQ (countReports ("Load init patch OK."), 1);
    EXPECT_NE (editor->getPatchStore()[patchStoreIndex (0, 5) + P_GLIDE_TIME], 77);
}
} // namespace
