// The user's edit on the pages (none, a knob, a rename, a patch file opened
// onto them) x the load-all ending at a step, after a start without the
// synthesizer (then found) or after a whole load then "Refresh" x every
// save of the pages: "Save current patch", the bank and all saves, the init
// patch save, "Save Patch" to the editor only and to Tolvek and the editor
// into a slot never loaded and into a loaded one, and the three exports.
// Each case on a fresh editor and device. It checks:
// - "Save Patch" never refuses what the pages show (they always show
//   something here: the built-in patch, the device's, the user's), and the
//   slot named then holds it;
// - no implicit save writes the pages anywhere but over a slot that holds
//   the patch they were shown from, and nothing else of the device changes;
//   where the slot does hold it, the save is not refused;
// - no row says what is not so: an OK row stands for what the device or the
//   file holds, a refusal sends nothing and stands alone.
// The ends are representative, to keep the table's time modest: before the
// patches (the slot under the pages never stored again, as in the settings
// and category steps or at A-001), in the patch step after that slot (as
// anywhere later in the banks), and the current patch lost (every slot
// stored again). The table prints its case count and every violation.

#include "device/RequestsOutFixture.h"

#include "common/MessageCodes.h"
#include "library/HeldPatchSlots.h"
#include "library/patchSelector.h"
#include "support/PatchFileBytes.h"

#include <chrono>
#include <iostream>

using namespace tolvek::test;

namespace
{
using Request = VirtualSynth::Request;
using Values = std::array<int32_t, kPatchSize>;

struct Ending
{
    const char* name;
    std::function<void (VirtualSynth&)> fault;
};

const Ending endings[] = {
    { "given up in the macro step", [] (VirtualSynth& s) { s.staySilent (Request::macro, 6); } },
    { "given up at A-019", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 18, 6); } },
    { "the current patch lost", [] (VirtualSynth& s) { s.staySilent (Request::currentPatch); } },
};

enum class Edit
{
    none,
    knob,
    rename,
    file
};

const char* editName (Edit edit)
{
    switch (edit)
    {
        case Edit::none: return "no edit";
        case Edit::knob: return "a knob turned";
        case Edit::rename: return "renamed";
        default: return "a patch file opened onto them";
    }
}

enum class Before
{
    noSynth,        // the built-in bank shown, then the synthesizer found
    refreshAfterAll // a whole load, then "Refresh"
};

enum class Kind
{
    implicitSave,
    initSave,
    namedSave,
    exportFile
};

class UsersEditOnThePagesMatrix : public RequestsOut
{
protected:
    std::vector<std::string> violations;
    int cases = 0;
    int skipped = 0;
    juce::String where;

    void violation (const juce::String& what) { violations.push_back ((where + ": " + what).toStdString()); }

    Values pages() const { return access->editBuffer(); }

    Values editorValues (int slot)
    {
        Values v {};
        std::copy (editorSlot (slot), editorSlot (slot) + kPatchSize, v.begin());
        return v;
    }

    bool editorHolds (int slot)
    {
        return editor->getPatchSelector().getPatchName (slot / 128, slot % 128) != HeldPatchSlots::notLoadedName();
    }

    static bool sameOutsideItsSlot (const Values& a, const std::array<uint8_t, kPatchSize>& b)
    {
        for (int k = 0; k < kPatchSize; ++k)
            if (k != P_BANK && k != P_PATCH && a[(size_t) k] != (int32_t) b[(size_t) k])
                return false;
        return true;
    }

    template <typename Other>
    static bool sameValues (const Values& a, const Other& b)
    {
        for (int k = 0; k < P_NAME_0; ++k)
            if (k != P_BANK && k != P_PATCH && a[(size_t) k] != (int32_t) b[(size_t) k])
                return false;
        return true;
    }

    void edit (Edit e)
    {
        switch (e)
        {
            case Edit::none: break;
            case Edit::knob:
                turnTheGlideKnob ((access->editBuffer()[P_GLIDE_TIME] + 37) % 128);
                pump();
                break;
            case Edit::rename:
                editor->getPatchSelector().setCurrentName ("Renamed");
                handle (MSG_PATCH_RENAMED);
                pump();
                break;
            case Edit::file:
            {
                const auto bytes = patchFileOf ({ patchWith (77, "Opened") });
                loadFile (files.write ("opened.syx", bytes.data(), bytes.size()), 2, access->currentBank(), access->currentProgram());
                pump();
                break;
            }
        }
    }

    /** The pages as the case's start leaves them, edited, then the load-all
        ending as `ending` makes it. Returns the patch the pages were shown
        from (before the edit; the file's patch for a file). */
    void setUp (Before before, Edit e, const Ending& ending, Values& shownFrom)
    {
        if (before == Before::noSynth)
        {
            ASSERT_NO_FATAL_FAILURE (startThenLoad (Start::withoutTheSynth, [&] { ending.fault (synth); }, [&] {
                edit (e == Edit::file ? e : Edit::none);
                shownFrom = pages();
                if (e != Edit::file)
                    edit (e);
            }));
            return;
        }
        ASSERT_NO_FATAL_FAILURE (startAfreshAndLoadWhole());
        edit (e == Edit::file ? e : Edit::none);
        shownFrom = pages();
        if (e != Edit::file)
            edit (e);
        clearTheMonitor();
        ending.fault (synth);
        refresh();
        ASSERT_NO_FATAL_FAILURE (runTheLoadAllToItsLastRow());
        synth.clearReceived();
        clearTheMonitor();
    }

    void runCase (Before before, Edit e, const Ending& ending, const char* actionName, Kind kind, int choice, bool intoANeverLoadedSlot)
    {
        where = juce::String (before == Before::noSynth ? "started without the synthesizer" : "after a whole load, Refresh") + ", "
                + editName (e) + ", " + ending.name + ", " + actionName;
        Values shownFrom {};
        ASSERT_NO_FATAL_FAILURE (setUp (before, e, ending, shownFrom));
        if (access->loadAllActive())
            violation ("the load-all did not end");

        const int current = access->currentBank() * 128 + access->currentProgram();
        // Does the slot under the pages hold the patch they were shown from?
        const bool pagesAreTheSlots = editorHolds (current) && editorValues (current) == shownFrom;

        int target = -1;
        if (kind == Kind::namedSave)
        {
            for (int slot = 1; slot < 512 && target < 0; ++slot)
                if (slot != current && editorHolds (slot) != intoANeverLoadedSlot && (intoANeverLoadedSlot || editorHoldsTheDevicesPatch (slot)))
                    target = slot;
            if (target < 0)
            {
                ++skipped; // no such slot after this end
                return;
            }
        }
        ++cases;

        const auto pagesBefore = pages();
        const auto deviceBefore = synth.patches;
        const auto initBefore = synth.initPatch;
        const auto sentBefore = synth.allSent.size();
        juce::File file;
        switch (kind)
        {
            case Kind::implicitSave: saveToTheDevice (choice); break;
            case Kind::initSave: handle (MSG_SAVE_INIT_PATCH); break;
            case Kind::exportFile: file = exportTo ("export.syx", choice); break;
            case Kind::namedSave:
                handle (MSG_SAVE_PATCH_DIALOG);
                editor->getFileDialog().getNameLabel().setText ("Kept", juce::dontSendNotification);
                handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, choice, (target / 128) << 8 | (target % 128));
                break;
        }
        pump();
        runTransferToItsEnd (1200);

        const auto rows = reports();
        const auto [refusals, oks] = refusalsAndOks (rows);
        const auto said = " (rows \"" + rows.joinIntoString (" | ") + "\")";
        if (! refusals.isEmpty() && ! oks.isEmpty())
            violation ("an OK row beside a refusal" + said);
        if (! refusals.isEmpty() && synth.allSent.size() != sentBefore)
            violation ("refused, yet sent" + said);
        // The pages always show a patch here: never "the start values".
        if (rows.joinIntoString ("|").contains ("Choose a patch first."))
            violation ("told to choose a patch while the pages show one" + said);

        // The device: which slot may have changed, and to what.
        int mayChange = -1;
        if (kind == Kind::implicitSave && pagesAreTheSlots)
            mayChange = current;
        if (kind == Kind::namedSave && choice == 1)
            mayChange = target;
        for (int slot = 0; slot < 512; ++slot)
        {
            const auto& now = synth.patchInSlot (slot);
            if (now == deviceBefore[(size_t) (slot / 128)][(size_t) (slot % 128)])
                continue;
            if (slot == mayChange && sameValues (pagesBefore, now))
                continue;
            violation ("the device's " + slotName (slot) + " was written with what it does not hold" + said);
        }
        if (synth.initPatch != initBefore && ! (kind == Kind::initSave && pagesAreTheSlots && sameValues (pagesBefore, synth.initPatch)))
            violation ("the device's init patch was written with what its slot does not hold" + said);

        switch (kind)
        {
            case Kind::implicitSave:
                if (choice == 0 && pagesAreTheSlots && ! refusals.isEmpty() && ! refusals[0].contains ("Not loaded"))
                    violation ("the pages show their slot's patch, yet its save was refused" + said);
                if (choice == 0 && oks.contains ("Dump patch OK.") && ! sameOutsideItsSlot (editorValues (current), synth.patchInSlot (current)))
                    violation ("\"Dump patch OK.\" while the device's slot is not the editor's" + said);
                break;
            case Kind::initSave:
                if (pagesAreTheSlots && ! refusals.isEmpty() && ! refusals[0].contains ("Not loaded"))
                    violation ("the pages show their slot's patch, yet the init patch save was refused" + said);
                if (oks.contains ("Save init patch OK.") && ! sameValues (pagesBefore, synth.initPatch))
                    violation ("\"Save init patch OK.\" while the device's init patch is not the pages" + said);
                break;
            case Kind::namedSave:
                // The user's act: the editor's slot takes the pages, whatever they are.
                if (! sameValues (pagesBefore, editorValues (target)) || patchNameFromValues (editorSlot (target)).trimEnd() != "Kept")
                    violation ("\"Save Patch\" did not keep the pages in " + slotName (target) + said);
                if (choice == 2 && ! refusals.isEmpty())
                    violation ("\"Save Patch\" to the editor refused" + said);
                if (oks.contains ("Dump patch OK.") && ! sameValues (pagesBefore, synth.patchInSlot (target)))
                    violation ("\"Dump patch OK.\" while the device's " + slotName (target) + " is not the pages" + said);
                break;
            case Kind::exportFile:
            {
                if (! refusals.isEmpty())
                {
                    if (file.exists())
                        violation ("refused, yet a file was written" + said);
                    break;
                }
                const auto bytes = bytesOfFile (file);
                if (bytes.empty() || bytes.size() % 200 != 0)
                {
                    violation ("no export file" + said);
                    break;
                }
                for (size_t offset = 0; offset < bytes.size(); offset += 200)
                {
                    const auto* record = bytes.data() + offset + 10;
                    const int slot = (record[P_BANK] & 3) * 128 + (record[P_PATCH] & 0x7F);
                    Values written {};
                    std::copy (record, record + kPatchSize, written.begin());
                    // The editor's slot as it holds it, or the pages where they are its patch.
                    const bool isTheSlots = editorHolds (slot) && written == editorValues (slot);
                    const bool isThePages = slot == current && pagesAreTheSlots && written == pagesBefore;
                    if (! isTheSlots && ! isThePages)
                    {
                        violation ("the file's " + slotName (slot) + " is not what that slot holds" + said);
                        break;
                    }
                }
                break;
            }
        }
    }
};

TEST_F (UsersEditOnThePagesMatrix, TheUsersEditIsHisAndNoSaveWritesWhatASlotDoesNotHold)
{
    struct Action
    {
        const char* name;
        Kind kind;
        int choice;
        bool neverLoaded = false;
    };
    const Action actions[] = {
        { "Save current patch", Kind::implicitSave, 0 },
        { "the bank saved", Kind::implicitSave, 1 },
        { "all saved", Kind::implicitSave, 2 },
        { "the init patch saved", Kind::initSave, 0 },
        { "Save Patch to the editor into a slot never loaded", Kind::namedSave, 2, true },
        { "Save Patch to Tolvek and the editor into a slot never loaded", Kind::namedSave, 1, true },
        { "Save Patch to the editor into a loaded slot", Kind::namedSave, 2 },
        { "Save Patch to Tolvek and the editor into a loaded slot", Kind::namedSave, 1 },
        { "the patch exported", Kind::exportFile, 1 },
        { "the bank exported", Kind::exportFile, 2 },
        { "all exported", Kind::exportFile, 0 },
    };

    const auto began = std::chrono::steady_clock::now();
    for (const auto before : { Before::noSynth, Before::refreshAfterAll })
        for (const auto e : { Edit::none, Edit::knob, Edit::rename, Edit::file })
            for (const auto& ending : endings)
                for (const auto& action : actions)
                    ASSERT_NO_FATAL_FAILURE (runCase (before, e, ending, action.name, action.kind, action.choice, action.neverLoaded)) << where;

    for (const auto& v : violations)
        std::cout << "  " << v << "\n";
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
    std::cout << "fault matrix: " << cases << " cases (2 starts x 4 edits x " << std::size (endings) << " load-all endings x "
              << std::size (actions) << " saves and exports, " << skipped << " with no such slot), " << violations.size() << " violations, "
              << juce::String (seconds, 1) << " s" << std::endl;
    EXPECT_TRUE (violations.empty());
}
} // namespace
