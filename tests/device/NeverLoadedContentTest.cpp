// What the editor shows in the synthesizer's place is not the synthesizer's
// until it came from it: the bank the editor carries (built in, or a text
// bank in its place), shown while no synthesizer was found, the patch the
// pages show once a load replaced its slot, and categories never loaded.
// None of it goes to the device or into a file as the device's; whether the
// editor started without the synthesizer or with it changes nothing.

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

    for (const auto start : { Start::withTheSynth, Start::withoutTheSynth, Start::withoutTheSynthOnATextBank })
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
                const juce::String refusal = start != Start::withTheSynth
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
// The built-in bank stands in for the device only while none is found. From
// the moment the synthesizer's ports open, by the connection poll or by
// "Refresh"'s port scan, and before the load-all's first request goes out,
// a save over it is refused as after a start with the synthesizer, and the
// lists name its slots "not loaded".
TEST_F (NeverLoadedContent, TheBuiltInBankStandsInOnlyUntilTheSynthesizerIsFound)
{
    struct Action
    {
        const char* name;
        std::function<void()> run;
        const char* refusal;
    };
    const Action actions[] = {
        { "the bank saved", [this] { saveToTheDevice (1); }, "Dump patch fail! Not loaded: A-001 to A-128." },
        { "Save current patch", [this] { saveToTheDevice (0); }, "Dump patch fail! Not loaded: A-001." },
        { "the init patch saved", [this] { handle (MSG_SAVE_INIT_PATCH); }, "Save init patch fail. Choose a patch first." },
    };
    const std::pair<Start, Finding> ways[] = { { Start::withTheSynth, Finding::byThePoll },
                                               { Start::withoutTheSynth, Finding::byThePoll },
                                               { Start::withoutTheSynth, Finding::byRefresh } };

    for (const auto& [start, finding] : ways)
        for (const auto& action : actions)
        {
            SCOPED_TRACE (juce::String (startName (start)) + ", " + findingName (finding) + ", " + action.name);
            ASSERT_NO_FATAL_FAILURE (startThenFind (start, finding));
            const auto patchesBefore = synth.patches;
            const auto initBefore = synth.initPatch;

            // The built-in bank's names are gone from the lists. (After a
            // start with the synthesizer the lists show the names they start
            // with until the load brings the device's.)
            auto& selector = editor->getPatchSelector();
            for (const auto slot : { 0, 128 + 59, 511 })
            {
                if (start == Start::withTheSynth)
                    break;
                EXPECT_EQ (selector.getPatchName (slot / 128, slot % 128).trimEnd(), "not loaded") << slotName (slot);
                EXPECT_EQ (editor->getCategoryManager().getPatchName (slot / 128, slot % 128).trimEnd(), "not loaded");
                EXPECT_EQ (editor->getFileDialog().getPatchName (slot / 128, slot % 128).trimEnd(), "not loaded");
            }

            action.run();
            runTransferToItsEnd();
            // The built-in patch on the pages is in no slot once the
            // synthesizer is found; the values a start with it shows are none.
            const juce::String refusal = start == Start::withTheSynth
                                             ? juce::String (action.refusal)
                                             : juce::String (action.refusal).replace (" Choose a patch first.", inNoSlot);
            EXPECT_EQ (reports().joinIntoString (" | "), refusal);
            EXPECT_EQ (synth.countReceived (Request::patchStore), 0);
            EXPECT_TRUE (synth.patches == patchesBefore) << "the device's patches were replaced";
            EXPECT_TRUE (synth.initPatch == initBefore) << "the device's init patch was replaced";
        }
}

//==============================================================================
// Offline work on the built-in bank stays as it was: its slots can be
// chosen, saved into and exported while no synthesizer was found, and what
// the user put into them ("Save Patch", a bank file) stays the user's once
// the synthesizer is found: named, chosen, exported and saved to it.
TEST_F (NeverLoadedContent, WithoutASynthesizerTheBuiltInBankIsTheEditorsAndTheUsersSlotsStayHis)
{
    std::vector<PatchBytes> usersBank;
    for (int n = 0; n < 128; ++n)
        usersBank.push_back (patchWith (300 + n, "Bank " + juce::String (n)));
    const auto bankBytes = patchFileOf (usersBank);
    const auto bankFile = files.write ("bank.syx", bankBytes.data(), bankBytes.size());

    const auto offline = [&] {
        select (1, 59);
        EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), builtInName (128 + 59));
        const auto all = exportTo ("all.syx", 0);
        EXPECT_EQ (all.getSize(), 512 * 200) << reports().joinIntoString (" | ");
        savePatchAs ("Mine", 0, 99);
        // Into bank B, the editor only.
        loadFile (bankFile, 2, 1, 0);
        runTransferToItsEnd();
        ASSERT_EQ (editor->getPatchSelector().getPatchName (1, 5).trimEnd(), "Bank 5") << reports().joinIntoString (" | ");
    };
    // Found, its load gives up at A-019: A-100 and bank B are the user's,
    // the rest of the slots it never reached hold nothing.
    ASSERT_NO_FATAL_FAILURE (startThenLoad (Start::withoutTheSynth, [this] { synth.staySilentOn (Request::patch, 18, 6); }, offline));
    EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 99).trimEnd(), "Mine");
    EXPECT_EQ (editor->getPatchSelector().getPatchName (0, 98), "not loaded");
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ (editor->getPatchSelector().getPatchName (1, n).trimEnd(), "Bank " + juce::String (n));
    EXPECT_EQ (editor->getPatchSelector().getPatchName (2, 0), "not loaded");
    clearTheMonitor();
    select (0, 99);
    EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "Mine");
    EXPECT_TRUE (failureRows().isEmpty()) << reports().joinIntoString (" | ");

    // The user's bank B: chosen, exported whole, and saved over the device's.
    select (1, 5);
    EXPECT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), "Bank 5");
    const auto exported = exportTo ("bankB.syx", 2);
    EXPECT_EQ (exported.getSize(), 128 * 200) << reports().joinIntoString (" | ");
    saveToTheDevice (1);
    runTransferToItsEnd();
    EXPECT_EQ (countReports ("Dump bank patches OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_TRUE (failureRows().isEmpty()) << reports().joinIntoString (" | ");
    for (const int n : { 0, 5, 127 })
        EXPECT_EQ (juce::String (nameIn (synth.patches[1][(size_t) n])).trimEnd(), "Bank " + juce::String (n));
}

//==============================================================================
// The pages on a patch of the bank the editor carries, chosen while no
// synthesizer was found, show no patch of the device's once it is found: a
// load that gives up before it reaches that slot leaves it on the pages,
// and neither "Save current patch" nor the init patch save writes it over
// the device's.
TEST_F (NeverLoadedContent, ThePagesOnAPatchOfTheCarriedBankAreNoPatchOnceTheSynthesizerIsFound)
{
    for (const auto start : { Start::withoutTheSynth, Start::withoutTheSynthOnATextBank })
    {
        SCOPED_TRACE (startName (start));
        ASSERT_NO_FATAL_FAILURE (startThenLoad (start, [this] { synth.staySilentOn (Request::patch, 18, 6); },
                                                [this] { select (1, 59); }));
        ASSERT_EQ (access->currentBank() * 128 + access->currentProgram(), 128 + 59);
        const auto deviceBefore = synth.patches;
        const auto initBefore = synth.initPatch;

        saveToTheDevice (0);
        runTransferToItsEnd();
        EXPECT_TRUE (reports().joinIntoString (" | ").startsWith ("Dump patch fail!")) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Dump patch OK."), 0);

        clearTheMonitor();
        handle (MSG_SAVE_INIT_PATCH);
        runTransferToItsEnd();
        EXPECT_TRUE (reports().joinIntoString (" | ").startsWith ("Save init patch fail.")) << reports().joinIntoString (" | ");

        EXPECT_EQ (synth.countReceived (Request::patchStore), 0);
        EXPECT_TRUE (synth.patches == deviceBefore) << "a save replaced the device's patches";
        EXPECT_TRUE (synth.initPatch == initBefore) << "a save replaced the device's init patch";
    }
}

//==============================================================================
// The categories the manager starts with are nobody's: "Send" of them, and
// the manager's close after a change in it, are refused while no load
// brought the device's, and send nothing.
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
    const std::pair<const char*, std::function<void()>> sends[] = {
        { "Send", [this] { handle (MSG_SEND_CATEGORIES); } },
        { "the manager closed after a category renamed",
          [this] {
              handle (MSG_TOGGLE_CATEGORY_MANAGER);
              auto& manager = editor->getCategoryManager();
              ASSERT_TRUE (manager.isVisible());
              manager.setCategoryName (2, "Leads");
              manager.getExitButton().triggerClick();
              pump();
              ASSERT_FALSE (manager.isVisible());
          } },
    };

    for (const auto& c : cases)
        for (const auto& [how, send] : sends)
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + how);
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

            ASSERT_NO_FATAL_FAILURE (send());
            runTransferToItsEnd();
            auto expected = deviceBefore;
            if (c.sent)
            {
                EXPECT_EQ (reports().joinIntoString (" | "), "Dump CATEGORY OK.");
                EXPECT_GT (synth.countReceived (Request::categoryStore), 0);
                if (how != sends[0].first)
                    expected[2].name = "Leads";
            }
            else
            {
                EXPECT_EQ (reports().joinIntoString (" | "), "Dump CATEGORY fail. Not loaded.");
                EXPECT_EQ (synth.countReceived (Request::categoryStore), 0);
            }
            EXPECT_TRUE (std::equal (synth.categories.begin(), synth.categories.end(), expected.begin(),
                                     [] (const auto& a, const auto& b) {
                                         return juce::String (a.name).trimEnd() == juce::String (b.name).trimEnd() && a.members == b.members;
                                     }))
                << "the device's categories are not what was sent";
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
