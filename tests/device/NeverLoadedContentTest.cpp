// What the editor shows in the synthesizer's place is not the synthesizer's
// until it came from it: the bank the editor carries, shown while no
// synthesizer was found, the patch the pages show once a load replaced its
// slot, and categories never loaded. None of it goes to the device or into
// a file as the device's; whether the editor started without the
// synthesizer or with it changes nothing.

#include "device/RequestsOutFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "resources/FactoryBank.h"
#include "support/PatchFileBytes.h"

#include <functional>

using namespace tolvek::test;

namespace
{
constexpr const char* inNoSlot = " The patch shown is in no slot. Use Save Patch.";

class NeverLoadedContent : public RequestsOut
{
protected:
    /** "Save Patch" of what the pages show into a slot, named, to the editor only. */
    void savePatchAs (const juce::String& name, int bank, int number)
    {
        handle (MSG_SAVE_PATCH_DIALOG);
        editor->getFileDialog().getNameLabel().setText (name, juce::dontSendNotification);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 2, bank << 8 | number);
        ASSERT_EQ (editor->getPatchSelector().getPatchName (bank, number).trimEnd(), name) << reports().joinIntoString (" | ");
    }
};

//==============================================================================
// A load that replaced what the pages show, or gave up, or left the built-in
// bank in slots it never reached: every save to the device and every export
// writes only the device's own patches, or is refused with the slots named.
TEST_F (NeverLoadedContent, NoPatchTheEditorNeverLoadedReachesTheDeviceOrAFile)
{
    struct Case
    {
        const char* name;
        std::function<void (VirtualSynth&)> fault;
        // The rows of "Save current patch", the bank and all saves, and the
        // single, bank and all exports; empty: it goes out whole.
        std::array<const char*, 6> refusals;
    };
    const Case cases[] = {
        { "given up at B-001", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 128, 6); },
          { "Dump patch fail! Choose a patch first.", "", "Dump patch fail! Not loaded: B-001 to D-128.", "", "",
            "Export all patches fail! Not loaded: B-001 to D-128." } },
        { "the current patch lost", [] (VirtualSynth& s) { s.staySilent (Request::currentPatch); },
          { "Dump patch fail! Choose a patch first.", "", "", "", "", "" } },
        { "given up at A-019", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 18, 6); },
          { "Dump patch fail! Choose a patch first.", "Dump patch fail! Not loaded: A-019 to A-128.",
            "Dump patch fail! Not loaded: A-019 to D-128.", "", "Export bank patches fail! Not loaded: A-019 to A-128.",
            "Export all patches fail! Not loaded: A-019 to D-128." } },
    };

    for (const auto start : { Start::withTheSynth, Start::withoutTheSynth })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (startName (start)) + ", " + c.name);
            ASSERT_NO_FATAL_FAILURE (startThenLoad (start, [&] { c.fault (synth); }));
            const auto deviceBefore = synth.patches;
            const auto editorBefore = editor->getPatchStore();

            for (int choice = 0; choice < 3; ++choice)
            {
                SCOPED_TRACE ("save " + juce::String (choice));
                clearTheMonitor();
                saveToTheDevice (choice);
                runTransferToItsEnd();
                // Without the synthesizer at the start the pages show the
                // built-in patch, which no slot of the device's holds; with
                // it, the values they started with.
                const juce::String refusal = start == Start::withoutTheSynth
                                                 ? juce::String (c.refusals[(size_t) choice]).replace (" Choose a patch first.", inNoSlot)
                                                 : juce::String (c.refusals[(size_t) choice]);
                if (refusal.isNotEmpty())
                    EXPECT_EQ (reports().joinIntoString (" | "), refusal);
                else
                    EXPECT_TRUE (failureRows().isEmpty()) << reports().joinIntoString (" | ");
            }
            EXPECT_TRUE (synth.patches == deviceBefore) << "a save replaced the device's patches";
            EXPECT_TRUE (editor->getPatchStore() == editorBefore) << "a save changed the editor's copy";

            // "Export Patch(es)": the current patch (1), its bank (2), all (0).
            const std::pair<int, const char*> exports[] = { { 1, "single.syx" }, { 2, "bank.syx" }, { 0, "all.syx" } };
            for (int k = 0; k < 3; ++k)
            {
                SCOPED_TRACE (exports[k].second);
                clearTheMonitor();
                const auto file = exportTo (exports[k].second, exports[k].first);
                const juce::String refusal = c.refusals[(size_t) (3 + k)];
                if (refusal.isNotEmpty())
                {
                    EXPECT_EQ (reports().joinIntoString (" | "), refusal);
                    EXPECT_FALSE (file.exists());
                }
                else
                {
                    EXPECT_TRUE (failureRows().isEmpty()) << reports().joinIntoString (" | ");
                    EXPECT_TRUE (holdsOnlyTheDevicesPatches (file));
                }
            }

            // The lists name the slots the load never reached as such, not
            // by the built-in bank's names, and they cannot be chosen.
            auto& selector = editor->getPatchSelector();
            for (int slot = 0; slot < 512; ++slot)
            {
                const bool held = editorHoldsTheDevicesPatch (slot);
                const auto name = selector.getPatchName (slot / 128, slot % 128).trimEnd();
                ASSERT_EQ (name, held ? slotName (slot) : juce::String ("not loaded")) << slotName (slot);
                ASSERT_EQ (editor->getCategoryManager().getPatchName (slot / 128, slot % 128).trimEnd(), name);
                ASSERT_EQ (editor->getFileDialog().getPatchName (slot / 128, slot % 128).trimEnd(), name);
            }
            if (! editorHoldsTheDevicesPatch (128 + 59))
            {
                clearTheMonitor();
                synth.clearReceived();
                select (1, 59);
                EXPECT_EQ (reports(), juce::StringArray ("Change patch fail! B-060 not loaded."));
                EXPECT_EQ (changesSent(), 0);
            }
        }
}

//==============================================================================
// Offline work on the built-in bank stays as it was: its slots can be
// chosen, saved into and exported while no synthesizer was found, and what
// the user saved into one stays the user's once the synthesizer is found.
TEST_F (NeverLoadedContent, WithoutASynthesizerTheBuiltInBankIsTheEditorsAndTheUsersSlotsStayHis)
{
    const auto offline = [this] {
        select (1, 59);
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), builtInName (128 + 59));
        const auto all = exportTo ("all.syx", 0);
        EXPECT_EQ (all.getSize(), 512 * 200) << reports().joinIntoString (" | ");
        savePatchAs ("Mine", 0, 99);
    };
    // Found, its load gives up at A-019: A-100 is the user's, the rest of
    // the slots it never reached hold nothing.
    ASSERT_NO_FATAL_FAILURE (startThenLoad (Start::withoutTheSynth, [this] { synth.staySilentOn (Request::patch, 18, 6); }, offline));
    EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 99).trimEnd(), "Mine");
    EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 98), "not loaded");
    clearTheMonitor();
    select (0, 99);
    EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "Mine");
    EXPECT_TRUE (failureRows().isEmpty()) << reports().joinIntoString (" | ");
}

//==============================================================================
// The categories the manager starts with are nobody's: "Send" of them is
// refused while no load brought the device's, and sends nothing.
TEST_F (NeverLoadedContent, CategoriesNeverLoadedAreNotSent)
{
    struct Case
    {
        const char* name;
        bool loadedBefore; // a whole load-all first, then "Refresh" with the fault
        std::function<void (VirtualSynth&)> fault;
        bool sent;
    };
    const Case cases[] = {
        { "given up in the macro step", false, [] (VirtualSynth& s) { s.staySilent (Request::macro, 6); }, false },
        { "given up in the category step", false, [] (VirtualSynth& s) { s.staySilentOn (Request::category, 3, 6); }, false },
        { "a whole load-all", false, [] (VirtualSynth&) {}, true },
        { "given up in the category step after a whole load-all", true,
          [] (VirtualSynth& s) { s.staySilentOn (Request::category, 3, 6); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        synth.fillWithTestContent (4);
        synth.choosePatchOnDevice (0, 0);
        if (c.loadedBefore)
        {
            connect();
            runLoadToItsEnd (300);
            c.fault (synth);
            refresh();
        }
        else
        {
            c.fault (synth);
            connect();
        }
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        synth.clearReceived();
        clearTheMonitor();
        const auto deviceBefore = synth.categories;

        handle (MSG_SEND_CATEGORIES);
        runTransferToItsEnd();
        if (c.sent)
        {
            EXPECT_EQ (reports().joinIntoString (" | "), "Dump CATEGORY OK.");
            EXPECT_GT (synth.countReceived (Request::categoryStore), 0);
        }
        else
        {
            EXPECT_EQ (reports().joinIntoString (" | "), "Dump CATEGORY fail. Not loaded.");
            EXPECT_EQ (synth.countReceived (Request::categoryStore), 0);
        }
        EXPECT_TRUE (std::equal (synth.categories.begin(), synth.categories.end(), deviceBefore.begin(),
                                 [] (const auto& a, const auto& b) { return a.name == b.name && a.members == b.members; }))
            << "the device's categories were replaced";
    }
}
//==============================================================================
// The user's patch saved into the slot the pages are on is what they show,
// until a load replaces that slot without showing it: from then on the
// pages stand for no slot, and nothing of them goes to the device as one.
TEST_F (NeverLoadedContent, APatchOnThePagesIsNoLongerItsSlotsOnceALoadReplacedIt)
{
    const auto savedIntoA001 = [this] { savePatchAs ("Mine", 0, 0); };
    ASSERT_NO_FATAL_FAILURE (startThenLoad (Start::withoutTheSynth, [this] { synth.staySilent (Request::currentPatch); }, savedIntoA001));
    const auto deviceBefore = synth.patches;
    saveToTheDevice (0);
    runTransferToItsEnd();
    EXPECT_EQ (reports().joinIntoString (" | "), juce::String ("Dump patch fail!") + inNoSlot);
    EXPECT_TRUE (synth.patches == deviceBefore);
    EXPECT_TRUE (holdsOnlyTheDevicesPatches (exportTo ("single.syx", 1))) << reports().joinIntoString (" | ");

    // Control: a load that never reached A-001 leaves it the user's, and the
    // pages on it: saved, it goes out.
    ASSERT_NO_FATAL_FAILURE (startThenLoad (Start::withoutTheSynth, [this] { synth.staySilentOn (Request::patch, 0, 6); }, savedIntoA001));
    saveToTheDevice (0);
    runTransferToItsEnd();
    EXPECT_EQ (reports().joinIntoString (" | "), "Dump patch OK.");
    std::array<int32_t, kPatchSize> onTheDevice {};
    std::copy (synth.patches[0][0].begin(), synth.patches[0][0].end(), onTheDevice.begin());
    EXPECT_EQ (patchNameFromValues (onTheDevice.data()).trimEnd(), "Mine");
}
} // namespace
