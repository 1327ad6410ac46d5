// Every way a patch reaches one of the editor's slots makes the slot hold
// it, also after a load-all that gave up: a patch picked on the synthesizer,
// "Load Patch(es) from Tolvek", an all-patches file, the current patch kept
// before a save to the device, and a patch saved on the instrument. A
// load-all that gives up takes away none of what the editor held before.
// A slot that missed it would stay "not loaded": refused when chosen, left
// out of every save and export.

#include "device/SlotsNeverLoadedFixture.h"

#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"

#include <tuple>

using namespace tolvek::test;

namespace
{
class HeldSlots : public SlotsNeverLoaded
{
protected:
    /** How many of `count` slots from `first` the lists still name "not loaded". */
    int namedNotLoaded (int first, int count)
    {
        int notLoaded = 0;
        for (int slot = first; slot < first + count; ++slot)
            if (editor->getPatchSelector().getPatchName (slot / 128, slot % 128) == "not loaded"
                || editor->getCategoryManager().getPatchName (slot / 128, slot % 128) == "not loaded"
                || editor->getFileDialog().getPatchName (slot / 128, slot % 128) == "not loaded")
                ++notLoaded;
        return notLoaded;
    }

    /** Chosen in the selector, the slot becomes current, with no refusal. */
    void expectChosen (int slot)
    {
        clearTheMonitor();
        select (slot / 128, slot % 128);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        EXPECT_EQ (access->currentBank() * 128 + access->currentProgram(), slot) << slotName (slot) << " was not chosen";
    }

    /** The pages show the device's patch of the slot: its name and a value
        that differs from slot to slot. */
    bool pagesShowTheDevicesPatch (int slot)
    {
        const auto& patch = synth.patchInSlot (slot);
        return access->editBuffer()[P_GLIDE_TIME] == patch[P_GLIDE_TIME]
            && std::equal (patch.begin() + P_NAME_0, patch.begin() + P_NAME_9 + 1, access->editBuffer().begin() + P_NAME_0);
    }
};

//==============================================================================
// A patch picked on the synthesizer that comes as a dump alone, no program
// change before it, into a slot the load-all that gave up never asked for
// (the one next to where it gave up, another bank's, the last): the slot
// holds it, the pages show it, and it can be chosen again later.
TEST_F (HeldSlots, APatchPickedOnTheSynthesizerAsADumpFillsItsSlot)
{
    for (const int picked : { 19, 128 + 20, 511 })
    {
        SCOPED_TRACE ("picked " + slotName (picked));
        ASSERT_NO_FATAL_FAILURE (giveUpAt (18));
        synth.choosePatchOnDevice (picked / 128, picked % 128);
        pump();

        EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (access->currentBank() * 128 + access->currentProgram(), picked);
        EXPECT_TRUE (pagesShowTheDevicesPatch (picked)) << "the pages kept the patch before";
        EXPECT_TRUE (editorHoldsTheDevicesPatch (picked));
        EXPECT_EQ (namedNotLoaded (picked, 1), 0);
        EXPECT_EQ (editor->getPatchSelector().getPatchName (picked / 128, picked % 128).trimEnd(), slotName (picked));
        EXPECT_EQ (changesSent(), 0) << "the device's choice went back to it";

        expectChosen (5);
        expectChosen (picked);
        EXPECT_TRUE (pagesShowTheDevicesPatch (picked));
    }
}

//==============================================================================
// After a whole load, "Refresh" runs a load-all that gives up in an early
// step, at a slot of bank A or at the last slot: every slot keeps the patch
// the editor held, named, chosen and exported as before.
TEST_F (HeldSlots, ALoadAllThatGivesUpKeepsWhatTheEditorHeld)
{
    for (const auto& [where, kind, arg] : { std::tuple { "the macro step", Request::macro, -1 },
                                            std::tuple { "A-019", Request::patch, 18 },
                                            std::tuple { "D-128", Request::patch, 511 } })
    {
        SCOPED_TRACE (juce::String ("given up at ") + where);
        startAfresh();
        synth.fillWithTestContent (4);
        ASSERT_NO_FATAL_FAILURE (connectLoadedAndQuiet());
        ASSERT_TRUE (storeHoldsTheDevicesPatches());

        if (arg < 0)
            synth.staySilent (kind, 6);
        else
            synth.staySilentOn (kind, arg, 6);
        refresh();
        runLoadToItsEnd (300);
        ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        ASSERT_FALSE (access->loadAllActive());

        EXPECT_EQ (namedNotLoaded (0, 512), 0);
        EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 18).trimEnd(), "A-019");
        EXPECT_EQ (editor->getPatchSelector().getPatchName (3, 127).trimEnd(), "D-128");
        expectChosen (18);
        EXPECT_TRUE (pagesShowTheDevicesPatch (18));
        expectChosen (511);
        EXPECT_TRUE (pagesShowTheDevicesPatch (511));

        clearTheMonitor();
        EXPECT_EQ (exportTo ("all.syx", 0).getSize(), 512 * 200) << reports().joinIntoString (" | ");
    }
}

//==============================================================================
// "Load Patch(es) from Tolvek" after a give-up: the current patch, its bank
// and all patches each hold every slot they brought, named, chosen and
// exported.
TEST_F (HeldSlots, LoadingPatchesFromTheSynthesizerFillsTheSlotsItLoads)
{
    struct Case
    {
        const char* scope;
        int dialogScope, givenUpAt, count, exportChoice;
        const char* row;
    };
    for (const auto& c : { Case { "the current patch", 0, 0, 1, 1, "Load patch OK." },
                           Case { "the bank", 1, 18, 128, 2, "Load bank patches OK." },
                           Case { "all patches", 2, 18, 512, 0, "Load all patches OK." } })
    {
        SCOPED_TRACE (c.scope);
        ASSERT_NO_FATAL_FAILURE (giveUpAt (c.givenUpAt));
        ASSERT_EQ (namedNotLoaded (0, c.count), c.count - c.givenUpAt);

        ASSERT_NO_FATAL_FAILURE (loadPatchesFromTheDialog (c.dialogScope));
        runLoadToItsEnd (300);
        EXPECT_EQ (countReports (c.row), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");

        int differing = 0;
        for (int slot = 0; slot < c.count; ++slot)
            if (! editorHoldsTheDevicesPatch (slot))
                ++differing;
        EXPECT_EQ (differing, 0);
        EXPECT_EQ (namedNotLoaded (0, c.count), 0);
        EXPECT_EQ (editor->getPatchSelector().getPatchName (0, c.givenUpAt).trimEnd(), slotName (c.givenUpAt));

        expectChosen (c.givenUpAt);
        EXPECT_TRUE (pagesShowTheDevicesPatch (c.givenUpAt));
        expectChosen (c.count - 1);
        EXPECT_TRUE (pagesShowTheDevicesPatch (c.count - 1));

        clearTheMonitor();
        EXPECT_EQ (exportTo ("loaded.syx", c.exportChoice).getSize(), c.count * 200) << reports().joinIntoString (" | ");
    }
}

//==============================================================================
// An all-patches file after a give-up, into the editor only and also onto
// the device: every slot holds the file's patch, named, chosen, exported,
// and stored on the device whole.
TEST_F (HeldSlots, AnAllPatchesFileFillsEverySlot)
{
    std::vector<PatchBytes> patches;
    for (int n = 0; n < 512; ++n)
        patches.push_back (patchWith (n, "All " + juce::String (n)));
    const auto bytes = patchFileOf (patches);

    for (const int choice : { 2, 1 })
    {
        SCOPED_TRACE (choice == 2 ? "into the editor" : "also onto the device");
        ASSERT_NO_FATAL_FAILURE (giveUpAt (18));
        const auto file = files.write ("all.syx", bytes.data(), bytes.size());
        loadFile (file, choice, 0, 0);
        runTransferToItsEnd (2000);
        EXPECT_EQ (countReports ("Load " + file.getFullPathName()), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Dump all patches OK."), choice == 1 ? 1 : 0) << reports().joinIntoString (" | ");
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");

        EXPECT_EQ (namedNotLoaded (0, 512), 0);
        EXPECT_EQ (editor->getPatchSelector().getPatchName (1, 59).trimEnd(), "All 187");
        expectChosen (128 + 59);
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "All 187");

        clearTheMonitor();
        EXPECT_EQ (exportTo ("again.syx", 0).getSize(), 512 * 200) << reports().joinIntoString (" | ");

        if (choice == 1)
        {
            EXPECT_EQ (synth.countReceived (Request::patchStore), 512);
            EXPECT_EQ (nameIn (synth.patches[1][59]), "All 187   ");
            EXPECT_EQ (nameIn (synth.patches[3][127]), "All 511   ");
        }
    }
}

//==============================================================================
// "INIT  SOUND" on a current slot the load-all gave up at, saved to the
// device as the current patch: the slot now holds it, named as the patch,
// and it can be chosen again once the synthesizer plays another.
TEST_F (HeldSlots, TheCurrentPatchSavedToTheSynthesizerHoldsItsSlot)
{
    ASSERT_NO_FATAL_FAILURE (giveUpAt (0));
    editor->buttonClicked (&access->initSoundButton());
    pump();
    const auto saved = access->editBuffer();
    const auto name = patchNameFromValues (saved.data());

    saveToTheDevice (0);
    runTransferToItsEnd (600);
    EXPECT_EQ (countReports ("Dump patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    EXPECT_TRUE (std::equal (saved.begin() + P_PATCH + 1, saved.begin() + P_NAME_0, synth.patches[0][0].begin() + P_PATCH + 1))
        << "the device did not get the init sound";
    EXPECT_EQ (namedNotLoaded (0, 1), 0);
    EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 0), name);

    synth.pickPatchByProgramChange (1, 20);
    pump();
    ASSERT_EQ (access->currentBank() * 128 + access->currentProgram(), 128 + 20);

    expectChosen (0);
    EXPECT_TRUE (std::equal (saved.begin() + P_PATCH + 1, saved.begin() + P_NAME_0, access->editBuffer().begin() + P_PATCH + 1))
        << "the pages do not show what was saved";
}

//==============================================================================
// A patch the user saves on the instrument, into a slot the load-all that
// gave up never reached, the one given up at among them: the device says so
// unasked, and the slot holds what it saved.
TEST_F (HeldSlots, APatchSavedOnTheInstrumentFillsItsSlot)
{
    for (const int savedInto : { 18, 128 + 59, 511 })
    {
        SCOPED_TRACE ("saved into " + slotName (savedInto));
        ASSERT_NO_FATAL_FAILURE (giveUpAt (18));
        synth.changeOnDevice (P_GLIDE_TIME, 101, {});
        synth.savePatchOnDeviceInto (savedInto / 128, savedInto % 128);
        pump();

        EXPECT_EQ (countReports ("Save patch OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (editorHoldsTheDevicesPatch (savedInto));
        EXPECT_EQ (namedNotLoaded (savedInto, 1), 0);
        EXPECT_EQ (editor->getPatchSelector().getPatchName (savedInto / 128, savedInto % 128).trimEnd(), "A-001");

        expectChosen (savedInto);
        EXPECT_TRUE (pagesShowTheDevicesPatch (savedInto));
        EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], 101);
    }
}
} // namespace
