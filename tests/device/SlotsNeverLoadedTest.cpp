// The slots a load-all that gave up never loaded hold no patch: the lists
// say so, choosing one shows and sends nothing, no save to the device and no
// export writes one, while the slots the editor holds keep working; a patch
// file, a later load-all and a patch picked on the synthesizer fill them. A
// load-all that gave up reconnects however chatty the device is, and every
// store names, inside its record, the slot it writes.

#include "device/SlotsNeverLoadedFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "support/PatchFileBytes.h"

#include <functional>
#include <tuple>

using namespace tolvek::test;

namespace
{
//==============================================================================
// A load-all given up at the first, a middle and the last slot of bank A:
// the slots before hold the device's patches, the others hold nothing, and
// nothing of them goes to the device or into a file.
TEST_F (SlotsNeverLoaded, NothingOfThemIsShownSentOrWritten)
{
    for (const int failed : { 0, 18, 127 })
    {
        SCOPED_TRACE ("given up at " + slotName (failed));
        ASSERT_NO_FATAL_FAILURE (giveUpAt (failed));
        const auto deviceBefore = synth.patches;
        const juce::String notLoaded = "Not loaded: " + slotName (failed) + " to D-128.";
        const juce::String notLoadedInBank = "Not loaded: " + slotName (failed) + (failed == 127 ? "." : " to A-128.");

        for (int slot = 0; slot < failed; ++slot)
            ASSERT_TRUE (editorHoldsTheDevicesPatch (slot)) << slotName (slot);

        // The lists name them as not loaded, not as patches.
        auto& selector = editor->getPatchSelector();
        EXPECT_EQ (selector.getPatchName (0, failed), "not loaded");
        EXPECT_EQ (editor->getCategoryManager().getPatchName (0, failed), "not loaded");
        EXPECT_EQ (editor->getFileDialog().getPatchName (3, 127), "not loaded");
        if (failed > 0)
            EXPECT_EQ (selector.getPatchName (0, failed - 1).trimEnd(), slotName (failed - 1));

        // The selector works over what the editor holds.
        EXPECT_FALSE (choosingIsOff());
        select (1, 59);
        EXPECT_EQ (reports(), juce::StringArray ("Change patch fail! B-060 not loaded."));
        EXPECT_EQ (access->currentBank(), 0);
        EXPECT_EQ (access->currentProgram(), 0);
        EXPECT_EQ (selector.getCurrentBank(), 0);
        EXPECT_EQ (selector.getCurrentPatch(), 0);
        EXPECT_EQ (changesSent(), 0) << "a slot holding nothing went to the device";
        clearTheMonitor();

        // Saves to the device write none of them, and change nothing.
        const auto editorBefore = editor->getPatchStore();
        saveToTheDevice (1);
        saveToTheDevice (2);
        juce::StringArray refusals;
        refusals.add ("Dump patch fail! " + notLoadedInBank);
        refusals.add ("Dump patch fail! " + notLoaded);
        EXPECT_EQ (reports(), refusals);
        EXPECT_EQ (synth.countReceived (Request::patchStore), 0);
        EXPECT_EQ (synth.patches, deviceBefore);
        EXPECT_EQ (editor->getPatchStore(), editorBefore);
        clearTheMonitor();

        // Exports write none of them: the current slot alone only when it was loaded.
        EXPECT_FALSE (exportTo ("bank.syx", 2).exists());
        EXPECT_FALSE (exportTo ("all.syx", 0).exists());
        const auto single = exportTo ("single.syx", 1);
        juce::StringArray expected;
        expected.add ("Export bank patches fail! " + notLoadedInBank);
        expected.add ("Export all patches fail! " + notLoaded);
        if (failed == 0)
        {
            EXPECT_FALSE (single.exists());
            expected.add ("Export single patch fail! Not loaded: A-001.");
        }
        else
        {
            EXPECT_EQ (single.getSize(), 200);
            expected.add ("Export single patch OK:" + single.getFullPathName());
        }
        EXPECT_EQ (reports(), expected) << reports().joinIntoString (" | ");

        // A patch file into the editor fills its slots: they can be chosen and saved.
        clearTheMonitor();
        loadFile (bankFile (7), 2, 1, 0);
        EXPECT_TRUE (reports().joinIntoString (" | ").startsWith ("Load ")) << reports().joinIntoString (" | ");
        select (1, 59);
        EXPECT_EQ (access->currentBank(), 1);
        EXPECT_EQ (access->currentProgram(), 59);
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "Bank 59");
        EXPECT_EQ (selector.getPatchName (1, 59).trimEnd(), "Bank 59");
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
}

//==============================================================================
// A first load-all that gives up before its patch step leaves no patch in
// the editor: the selector works, over nothing yet, and a patch file brings
// patches to choose.
TEST_F (SlotsNeverLoaded, AFirstLoadAllThatEndsBeforeThePatchStepLeavesTheSelectorWorking)
{
    for (const auto& [step, request, arg] : { std::tuple { "the macro step", Request::macro, -1 }, std::tuple { "the category step", Request::category, 3 } })
    {
        SCOPED_TRACE (step);
        startAfresh();
        synth.fillWithTestContent (4);
        if (arg < 0)
            synth.staySilent (request, 6);
        else
            synth.staySilentOn (request, arg, 6);
        connect();
        runLoadToItsEnd (300);
        ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (synth.countReceived (Request::patch), 0);
        clearTheMonitor();
        synth.clearReceived();

        EXPECT_FALSE (choosingIsOff());
        EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 0), "not loaded");
        EXPECT_EQ (editor->getFileDialog().getPatchName (2, 5), "not loaded");
        select (0, 5);
        EXPECT_EQ (reports(), juce::StringArray ("Change patch fail! A-006 not loaded."));
        EXPECT_EQ (changesSent(), 0);

        clearTheMonitor();
        const auto record = patchRecord (0, 0, patchWith (9, "Loaded"));
        loadFile (files.write ("one.syx", record.data(), record.size()), 2, 0, 5);
        select (0, 5);
        EXPECT_EQ (access->currentProgram(), 5);
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "Loaded");
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
}

//==============================================================================
// The edited patch saved into a slot that holds nothing, as the user chose
// it in "Save Patch": the slot now holds the user's patch, which can be
// chosen, stored on the device and exported.
TEST_F (SlotsNeverLoaded, TheUsersPatchSavedIntoOneMakesItAPatch)
{
    ASSERT_NO_FATAL_FAILURE (giveUpAt (18));
    select (0, 5);
    handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 77);
    handle (MSG_SAVE_PATCH_DIALOG);
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 1, 0 << 8 | 40);
    EXPECT_EQ (countReports ("Dump patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_EQ (synth.patches[0][40][P_GLIDE_TIME], 77);
    EXPECT_EQ (synth.patches[0][40][P_BANK], 0);
    EXPECT_EQ (synth.patches[0][40][P_PATCH], 40);
    EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 40).trimEnd(), "A-006");

    clearTheMonitor();
    select (0, 40);
    EXPECT_EQ (access->currentProgram(), 40);
    EXPECT_EQ (exportTo ("single.syx", 1).getSize(), 200);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
}

//==============================================================================
// "INIT  SOUND" on a current slot that holds nothing: the pages show a patch
// now, the user's, which "Save Patch" offers under its own name and an
// export of the current patch writes; the slot's empty record never goes.
TEST_F (SlotsNeverLoaded, TheInitPatchOnACurrentSlotHoldingNothingIsTheUsersPatch)
{
    ASSERT_NO_FATAL_FAILURE (giveUpAt (0));
    editor->buttonClicked (&access->initSoundButton());
    pump();
    const auto shownName = patchNameFromValues (access->editBuffer().data());

    handle (MSG_SAVE_PATCH_DIALOG);
    EXPECT_EQ (editor->getFileDialog().getNameLabel().getText(), shownName) << "the slot's \"not loaded\" offered as a name";
    handle (MSG_FILE_DIALOG_CANCEL);

    clearTheMonitor();
    const auto single = exportTo ("init.syx", 1);
    ASSERT_EQ (single.getSize(), 200) << reports().joinIntoString (" | ");
    const auto bytes = bytesOfFile (single);
    EXPECT_TRUE (std::equal (access->editBuffer().begin() + P_PATCH + 1, access->editBuffer().begin() + P_NAME_0, bytes.begin() + 10 + P_PATCH + 1))
        << "the export did not take what the pages show";
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
}

// A slot has one name, whoever shows it: the name box names a current slot
// that holds nothing "not loaded" as the lists do while the pages show no
// patch. "INIT  SOUND" on it, with "Save Patch" opened and cancelled, leaves the
// slot "not loaded" in the selector, the category manager and the file
// dialog's list alike, while the name box names the patch the pages show.
// As control, a slot the editor holds is named by its patch everywhere.
TEST_F (SlotsNeverLoaded, ASlotIsNamedAlikeInEveryListAndTheNameBoxNamesThePatchShown)
{
    for (const int failed : { 0, 63 })
    {
        // The current slot, A-001, holds nothing after a give-up there; after
        // one further on it holds the device's patch.
        const bool held = failed > 0;
        SCOPED_TRACE (held ? "A-001 held" : "A-001 holding nothing");
        ASSERT_NO_FATAL_FAILURE (giveUpAt (failed));
        ASSERT_EQ (access->currentBank() * 128 + access->currentProgram(), 0);
        const auto slotsName = held ? editor->getPatchSelector().getPatchName (0, 0) : juce::String ("not loaded");
        // With no patch on the pages yet, the name box names the slot as the lists do.
        EXPECT_EQ (editor->getPatchSelector().getNameLabel().getText(), slotsName) << "the name box before any patch is shown";
        editor->buttonClicked (&access->initSoundButton());
        pump();
        const auto shownName = held ? slotsName : patchNameFromValues (access->editBuffer().data());
        EXPECT_EQ (editor->getPatchSelector().getNameLabel().getText(), shownName + "*") << "the name box";

        handle (MSG_SAVE_PATCH_DIALOG);
        EXPECT_EQ (editor->getFileDialog().getNameLabel().getText(), shownName);
        handle (MSG_FILE_DIALOG_CANCEL);
        EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 0), slotsName) << "the selector";
        EXPECT_EQ (editor->getCategoryManager().getPatchName (0, 0), slotsName) << "the category manager";
        EXPECT_EQ (editor->getFileDialog().getPatchName (0, 0), slotsName) << "the file dialog";
        EXPECT_EQ (editor->getPatchSelector().getNameLabel().getText(), shownName + "*") << "the name box after \"Cancel\"";

        // A load-all that gives up there again names every slot anew (the
        // load took the modified mark away), and the name box still names
        // what the pages show.
        synth.staySilentOn (Request::patch, failed, 6);
        refresh();
        runLoadToItsEnd (300);
        ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 0), slotsName) << "the selector after a give-up";
        EXPECT_EQ (editor->getPatchSelector().getNameLabel().getText(), shownName) << "the name box after a give-up";
    }
}

//==============================================================================
// Before any choice the pages show no patch: a bank save or an all-patches
// save sends the current slot as the editor and the device held it.
TEST_F (SlotsNeverLoaded, ASaveBeforeAnyChoiceLeavesTheCurrentSlotAsItWas)
{
    for (const int choice : { 1, 2 })
    {
        SCOPED_TRACE (choice == 1 ? "the bank" : "all patches");
        startAfresh();
        synth.fillWithTestContent (4);
        ASSERT_NO_FATAL_FAILURE (startUpPlayingAnUnsavedEditHeldAt (Request::currentPatch, 0));
        ASSERT_NO_FATAL_FAILURE (loseTheCurrentPatchBeside (0));
        ASSERT_EQ (countReports ("Load current patch fail!"), 1);
        const int current = access->currentBank() * 128 + access->currentProgram();
        const auto deviceSlot = synth.patchInSlot (current);
        ASSERT_TRUE (editorHoldsTheDevicesPatch (current));

        clearTheMonitor();
        saveToTheDevice (choice);
        runTransferToItsEnd (600);
        EXPECT_EQ (countReports (choice == 1 ? "Dump bank patches OK." : "Dump all patches OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (editorHoldsTheDevicesPatch (current)) << "the pages' start values went into the editor's slot";
        EXPECT_EQ (synth.patchInSlot (current), deviceSlot) << "the pages' start values went to the device";
    }
}

//==============================================================================
// Every store names inside its record the slot it writes, whatever the
// editor's copy named: one patch, a bank, all patches and the init patch.
TEST_F (SlotsNeverLoaded, EveryStoreNamesItsOwnSlot)
{
    connectLoadedAndQuiet();
    // Copies that name another slot, as an empty record names A-001.
    for (int slot = 0; slot < 512; ++slot)
    {
        access->patchStore().set (slot * kPatchSize + P_BANK, 0);
        access->patchStore().set (slot * kPatchSize + P_PATCH, 0);
    }

    select (2, 9);
    saveToTheDevice (0);
    runTransferToItsEnd (600);
    select (1, 3);
    saveToTheDevice (1);
    runTransferToItsEnd (600);
    saveToTheDevice (2);
    runTransferToItsEnd (2000);
    handle (MSG_SAVE_INIT_PATCH);
    runTransferToItsEnd (600);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");

    int stores = 0;
    for (const auto& received : synth.received)
        if (received.kind == Request::patchStore)
        {
            ++stores;
            const auto& bytes = received.bytes;
            ASSERT_EQ (bytes.size(), 200u);
            // The header's bank and number, then the record's own.
            EXPECT_EQ (bytes[10 + P_BANK], bytes[8]) << "store " << stores;
            EXPECT_EQ (bytes[10 + P_PATCH], bytes[9]) << "store " << stores;
        }
    EXPECT_EQ (stores, 1 + 128 + 512 + 1);
    for (int slot = 0; slot < 512; ++slot)
    {
        EXPECT_EQ (synth.patchInSlot (slot)[P_BANK], slot / 128);
        EXPECT_EQ (synth.patchInSlot (slot)[P_PATCH], slot % 128);
    }
    EXPECT_EQ (synth.initPatch[P_BANK], 4);
}

//==============================================================================
// A patch picked on the synthesizer in a slot the editor holds nothing in
// is asked for and shown, not the empty record.
TEST_F (SlotsNeverLoaded, APatchPickedOnTheSynthesizerFillsItsSlot)
{
    ASSERT_NO_FATAL_FAILURE (giveUpAt (18));
    synth.pickPatchByProgramChange (1, 20);
    pump();
    EXPECT_EQ (access->currentBank(), 1);
    EXPECT_EQ (access->currentProgram(), 20);
    EXPECT_TRUE (editorHoldsTheDevicesPatch (128 + 20));
    EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], synth.patches[1][20][P_GLIDE_TIME]);
    EXPECT_EQ (editor->getPatchSelector().getPatchName (1, 20).trimEnd(), "B-021");
    EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_EQ (changesSent(), 0) << "the device's choice went back to it";

    // Picked while a bank load of those slots waits: the pick's own
    // request is no answer of the load's, and both end whole.
    select (0, 5);
    clearTheMonitor();
    synth.holdReplies (true);
    loadPatchesFromTheDialog (1);
    synth.releaseHeld (3);
    pump();
    synth.pickPatchByProgramChange (0, 90);
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    runLoadToItsEnd (300);
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    EXPECT_EQ (countReports ("Load bank patches OK."), 1) << reports().joinIntoString (" | ");
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_TRUE (editorHoldsTheDevicesPatch (slot)) << slotName (slot);
    EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 90).trimEnd(), "A-091");
    EXPECT_EQ (access->currentProgram(), 90) << "the patch picked is not the one shown";
    EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], synth.editBuffer[P_GLIDE_TIME]);
}

//==============================================================================
// A load-all that gave up reconnects within its second and loads the
// device whole, even while the device sends keep-alives; a device that is
// really silent still counts as lost after twelve seconds.
TEST_F (SlotsNeverLoaded, AGiveUpReconnectsWhateverTheDeviceSends)
{
    for (const int failed : { 0, 63, 127 })
    {
        SCOPED_TRACE ("given up at " + slotName (failed));
        ASSERT_NO_FATAL_FAILURE (giveUpAt (failed));
        ASSERT_TRUE (timerAt (TIMER_WATCHDOG, 1000));
        synth.sendKeepAlive();
        pump();
        EXPECT_TRUE (editor->isTimerRunning (TIMER_WATCHDOG));
        EXPECT_LE (editor->getTimerDeadline (TIMER_WATCHDOG), editor->nowMs() + 1000) << "a keep-alive put the reconnection off";

        // letTimePass sends keep-alives all along.
        letTimePass (2500);
        EXPECT_EQ (countReports ("Load all start ..."), 1) << reports().joinIntoString (" | ");
        runLoadToItsEnd (600);
        EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (storeHoldsTheDevicesPatches());
        EXPECT_EQ (editor->getPatchSelector().getPatchName (0, failed).trimEnd(), slotName (failed));

        // Quiet now: the watchdog waits its twelve seconds, however often it is fed.
        synth.sendKeepAlive();
        pump();
        EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 12000));
        clearTheMonitor();
        synth.switchOff();
        letTimePass (11000);
        EXPECT_EQ (countReports ("Device lost, try to connect again..."), 0);
        letTimePass (2000);
        EXPECT_EQ (countReports ("Device lost, try to connect again..."), 1) << reports().joinIntoString (" | ");
    }
}
} // namespace
