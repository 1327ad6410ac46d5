// What the user made on the pages stays his to keep, whatever a load did to
// the slot under them: "Save Patch" puts it into any slot he names. The
// saves that keep the pages into their slot implicitly go only where the
// pages show that slot's patch, or his edit of it, judged by the patch and
// not by whether a load touched the slot.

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
using Request = VirtualSynth::Request;

constexpr const char* shownInNoSlot = " The patch shown is in no slot. Use Save Patch.";

class UsersEditOnThePages : public RequestsOut
{
protected:
    /** "Save Patch" of the pages into a slot, named; choice 1 to Tolvek and
        the editor, 2 to the editor only. */
    void savePatchInto (int bank, int number, const juce::String& name, int choice)
    {
        handle (MSG_SAVE_PATCH_DIALOG);
        editor->getFileDialog().getNameLabel().setText (name, juce::dontSendNotification);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, choice, bank << 8 | number);
        runTransferToItsEnd();
    }

    void turnGlideTo (int value)
    {
        turnTheGlideKnob (value);
        pump();
        ASSERT_EQ (access->editBuffer()[P_GLIDE_TIME], value);
    }

    /** The running load-all to its last row, after which no load-all runs. */
    void runTheLoadAllToItsEnd()
    {
        ASSERT_NO_FATAL_FAILURE (runTheLoadAllToItsLastRow());
        ASSERT_FALSE (access->loadAllActive());
    }

    /** A whole load-all with A-001 played, then "Refresh" whose load-all
        ends as `fault` makes it. */
    void refreshAfterAWholeLoad (const std::function<void (VirtualSynth&)>& fault)
    {
        ASSERT_NO_FATAL_FAILURE (startAfreshAndLoadWhole());
        ASSERT_TRUE (failureRows().isEmpty()) << reports().joinIntoString (" | ");
        clearTheMonitor();
        fault (synth);
        refresh();
        ASSERT_NO_FATAL_FAILURE (runTheLoadAllToItsEnd());
        synth.clearReceived();
        clearTheMonitor();
    }

    int glideIn (const int32_t* patch) { return patch[P_GLIDE_TIME]; }
};

//==============================================================================
// The user's edit on the pages, a load-all given up after the synthesizer
// was found: "Save Patch" keeps it in a slot he names, from which it is
// exported as that slot. "Save current patch" does not write it over a slot
// that holds another patch, and says why.
TEST_F (UsersEditOnThePages, AnEditALoadLeftWithoutItsSlotIsStillSavedIntoASlotTheUserNames)
{
    const auto editTheBuiltInA001 = [this] { turnGlideTo (99); };
    const auto editTheUsersA100 = [this] {
        handle (MSG_SAVE_PATCH_DIALOG);
        editor->getFileDialog().getNameLabel().setText ("Mine", juce::dontSendNotification);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 2, 0 << 8 | 99);
        ASSERT_EQ (access->currentProgram(), 99);
        turnGlideTo (99);
    };
    struct Case
    {
        const char* name;
        std::function<void()> offline;
        std::function<void (VirtualSynth&)> fault;
        bool slotStillHoldsItsPatch = false;
    };
    const Case cases[] = {
        { "the built-in A-001 edited, given up in the macro step", editTheBuiltInA001, [] (VirtualSynth& s) { s.staySilent (Request::macro, 6); } },
        { "the built-in A-001 edited, given up at A-019", editTheBuiltInA001, [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 18, 6); } },
        { "the user's A-100 edited, given up at B-001 after A-100 was stored", editTheUsersA100,
          [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 128, 6); } },
        // Control: the load never reached A-100, which stays the user's.
        { "the user's A-100 edited, given up at A-019", editTheUsersA100, [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 18, 6); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_NO_FATAL_FAILURE (startThenLoad (Start::withoutTheSynth, [&] { c.fault (synth); }, c.offline));
        ASSERT_EQ (access->editBuffer()[P_GLIDE_TIME], 99) << "the pages keep the user's edit";
        const auto deviceBefore = synth.patches;

        // Implicitly, only where the slot under the pages still holds its patch.
        saveToTheDevice (0);
        runTransferToItsEnd();
        if (c.slotStillHoldsItsPatch)
        {
            EXPECT_EQ (reports().joinIntoString (" | "), "Dump patch OK.");
            EXPECT_EQ (synth.patches[0][99][P_GLIDE_TIME], 99);
        }
        else
        {
            EXPECT_EQ (countReports ("Dump patch OK."), 0) << reports().joinIntoString (" | ");
            EXPECT_TRUE (synth.patches == deviceBefore) << "the pages went over a slot that holds another patch";
        }
        clearTheMonitor();

        // "Save Patch" into A-050, to the editor only.
        savePatchInto (0, 49, "Kept", 2);
        EXPECT_TRUE (failureRows().isEmpty()) << reports().joinIntoString (" | ");
        EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 49).trimEnd(), "Kept");
        EXPECT_EQ (glideIn (editorSlot (49)), 99);
        EXPECT_EQ (patchNameFromValues (editorSlot (49)).trimEnd(), "Kept");

        // Exported as that slot.
        const auto file = exportTo ("kept.syx", 1);
        const auto bytes = bytesOfFile (file);
        if (bytes.size() != 200u)
        {
            ADD_FAILURE() << "no export of the slot: " << reports().joinIntoString (" | ");
            continue;
        }
        EXPECT_EQ (bytes[10 + P_BANK], 0);
        EXPECT_EQ (bytes[10 + P_PATCH], 49);
        EXPECT_EQ (bytes[10 + P_GLIDE_TIME], 99);
    }
}

//==============================================================================
// After a whole load, "Refresh" whose load-all gives up after storing the
// slot the pages are on again, with the very patch they show: they are
// still that slot's patch, and each save that keeps them goes out.
// Controls: given up before that slot was stored again, and a slot whose
// patch changed on the device meanwhile (then only "Save Patch" takes it).
TEST_F (UsersEditOnThePages, ASlotStoredAgainWithThePatchShownIsStillThePagesPatch)
{
    struct Ending
    {
        const char* name;
        std::function<void (VirtualSynth&)> fault;
    };
    const Ending endings[] = {
        { "given up at A-019", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 18, 6); } },
        { "given up at B-064", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 128 + 63, 6); } },
        { "given up at D-128", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 511, 6); } },
        { "the current patch lost", [] (VirtualSynth& s) { s.staySilent (Request::currentPatch); } },
        // Controls: A-001 not stored again.
        { "given up in the macro step", [] (VirtualSynth& s) { s.staySilent (Request::macro, 6); } },
        { "given up in the category step", [] (VirtualSynth& s) { s.staySilentOn (Request::category, 3, 6); } },
        { "given up at A-001", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 0, 6); } },
    };
    struct Save
    {
        const char* name;
        std::function<void()> run;
        const char* ok;
    };
    const Save saves[] = {
        { "Save current patch", [this] { saveToTheDevice (0); }, "Dump patch OK." },
        { "Save Patch to Tolvek and the editor", [this] { savePatchInto (0, 0, "Again", 1); }, "Dump patch OK." },
        { "the init patch saved", [this] { handle (MSG_SAVE_INIT_PATCH); }, "Save init patch OK." },
    };

    for (const auto& ending : endings)
        for (const auto& save : saves)
        {
            SCOPED_TRACE (juce::String (ending.name) + ", " + save.name);
            ASSERT_NO_FATAL_FAILURE (refreshAfterAWholeLoad (ending.fault));
            save.run();
            runTransferToItsEnd (300);
            EXPECT_EQ (reports().joinIntoString (" | "), save.ok);
        }

    // A-001 changed on the device before the "Refresh": the pages show the
    // patch it held before, which no slot holds now. Kept implicitly they
    // would go over the device's; "Save Patch" still takes them.
    for (const auto& ending : { endings[0], endings[3] })
    {
        SCOPED_TRACE (juce::String ("A-001 changed on the device, ") + ending.name);
        ASSERT_NO_FATAL_FAILURE (refreshAfterAWholeLoad ([&] (VirtualSynth& s) {
            s.patches[0][0][P_GLIDE_TIME] = (uint8_t) ((s.patches[0][0][P_GLIDE_TIME] + 1) & 0x7F);
            ending.fault (s);
        }));
        const auto deviceBefore = synth.patches;
        saveToTheDevice (0);
        runTransferToItsEnd (300);
        handle (MSG_SAVE_INIT_PATCH);
        runTransferToItsEnd (300);
        EXPECT_EQ (reports().joinIntoString (" | "), juce::String ("Dump patch fail!") + shownInNoSlot + " | Save init patch fail." + shownInNoSlot);
        EXPECT_TRUE (synth.patches == deviceBefore);
        clearTheMonitor();

        savePatchInto (0, 49, "Before", 1);
        EXPECT_EQ (reports().joinIntoString (" | "), "Dump patch OK.");
        EXPECT_EQ (synth.patches[0][49][P_GLIDE_TIME], (uint8_t) access->editBuffer()[P_GLIDE_TIME]);
    }
}
} // namespace
