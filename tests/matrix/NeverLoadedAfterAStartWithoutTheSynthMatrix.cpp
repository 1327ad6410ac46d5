// A start without the synthesizer (the editor shows its built-in bank), then
// the synthesizer found and its load-all ending at each step: given up in
// the macro, global, hardware and category steps, in the patch step at the
// first, a middle and the last slot, or without the device's current patch.
// Each ending meets every save and send to the device and every export, on
// a fresh editor and device. Nothing the editor did not load reaches the
// device (what it loaded may go back only as the device holds it), a
// refused action lists no OK row and sends nothing, and an export file holds
// only the device's own patches under their own slots. The same endings
// with the synthesizer there from the start are the control. The table
// prints its case count and every violation.

#include "device/RequestsOutFixture.h"

#include "common/MessageCodes.h"
#include "library/patchSelector.h"
#include "pages/expert/tabGlobal.h"
#include "support/PatchFileBytes.h"

#include <chrono>
#include <iostream>
#include <map>

using namespace tolvek::test;

namespace
{
using Request = VirtualSynth::Request;

/** Where the load-all ends, as the device's silence makes it. */
struct Ending
{
    const char* name;
    std::function<void (VirtualSynth&)> fault;
};

const Ending endings[] = {
    { "given up in the macro step", [] (VirtualSynth& s) { s.staySilent (Request::macro, 6); } },
    { "given up in the global step", [] (VirtualSynth& s) { s.staySilent (Request::global, 6); } },
    // Past its first curves: some of the blocks the expert page saves are held, some not.
    { "given up in the hardware step at its third request", [] (VirtualSynth& s) { s.staySilentOn (Request::hardware, 2, 6); } },
    { "given up in the category step", [] (VirtualSynth& s) { s.staySilentOn (Request::category, 3, 6); } },
    { "given up in the patch step at A-001", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 0, 6); } },
    { "given up in the patch step at B-064", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 128 + 63, 6); } },
    { "given up in the patch step at D-128", [] (VirtualSynth& s) { s.staySilentOn (Request::patch, 511, 6); } },
    { "the current patch lost", [] (VirtualSynth& s) { s.staySilent (Request::currentPatch); } },
};

class NeverLoadedAfterAStartWithoutTheSynth : public RequestsOut
{
protected:
    std::vector<std::string> violations;
    int cases = 0;
    juce::String where;

    /** A save, send or export as the user starts it; an export gives its file. */
    struct Action
    {
        const char* name;
        std::function<juce::File()> run;
        int exportChoice = -1; // "Export Patch(es)": 0 all, 1 the current patch, 2 its bank
    };

    std::vector<Action> actions()
    {
        const auto act = [] (std::function<void()> f) {
            return [f] {
                f();
                return juce::File();
            };
        };
        return {
            { "Save current patch", act ([this] { saveToTheDevice (0); }) },
            { "the bank saved", act ([this] { saveToTheDevice (1); }) },
            { "all saved", act ([this] { saveToTheDevice (2); }) },
            { "the init patch saved", act ([this] { handle (MSG_SAVE_INIT_PATCH); }) },
            { "the category send", act ([this] { handle (MSG_SEND_CATEGORIES); }) },
            // What each page's "Save to Tolvek" posts.
            { "Save to Tolvek on GLOBAL", act ([this] {
                  handle (MSG_SEND_MIDI_CC_MAP);
                  handle (MSG_SEND_GLOBAL);
              }) },
            { "Save to Tolvek on MACRO", act ([this] { handle (MSG_SEND_MACRO); }) },
            { "Save to Tolvek on EXPERT MODE", act ([this] { handle (MSG_SAVE_HARDWARE); }) },
            { "the curve area's Save to Tolvek", act ([this] { handle (MSG_SAVE_TOUCH_CURVE, expertPage().getShownCurve()); }) },
            { "the patch exported", [this] { return exportTo ("single.syx", 1); }, 1 },
            { "the bank exported", [this] { return exportTo ("bank.syx", 2); }, 2 },
            { "all exported", [this] { return exportTo ("all.syx", 0); }, 0 },
        };
    }

    /** The test content holds settings values no control of the pages can
        show (a switch at 10), which any save brings into range. The device
        holds its blocks as a complete load and the pages' saves leave them,
        so that a block loaded can go back unchanged. */
    VirtualSynth settled;

    void settleTheBlocks()
    {
        startAfresh();
        synth.fillWithTestContent (4);
        connectLoadedAndQuiet();
        for (const int code : { MSG_SEND_MIDI_CC_MAP, MSG_SEND_GLOBAL, MSG_SEND_MACRO, MSG_SAVE_HARDWARE })
            handle (code);
        settled = synth;
    }

    void giveTheDeviceSettledBlocks()
    {
        synth.global = settled.global;
        synth.ccMap = settled.ccMap;
        synth.macro = settled.macro;
        synth.curves = settled.curves;
        synth.hardwareValues = settled.hardwareValues;
        synth.keyRecords = settled.keyRecords;
    }

    void violation (const juce::String& what) { violations.push_back ((where + ": " + what).toStdString()); }

    /** The device's content by part: each slot, the init patch, each
        category, each settings block. */
    std::map<std::string, std::vector<int>> deviceContent() const
    {
        std::map<std::string, std::vector<int>> parts;
        for (int slot = 0; slot < 512; ++slot)
        {
            const auto& patch = synth.patchInSlot (slot);
            parts[slotName (slot).toStdString()] = { patch.begin(), patch.end() };
        }
        parts["the init patch"] = { synth.initPatch.begin(), synth.initPatch.end() };
        for (size_t c = 0; c < synth.categories.size(); ++c)
        {
            auto& part = parts["category " + std::to_string (c + 1)];
            part.assign (synth.categories[c].name.begin(), synth.categories[c].name.end());
            part.push_back (-1);
            part.insert (part.end(), synth.categories[c].members.begin(), synth.categories[c].members.end());
        }
        parts["Global"] = { synth.global.begin(), synth.global.end() };
        parts["MIDI CC"] = { synth.ccMap.begin(), synth.ccMap.end() };
        parts["MACRO"] = { synth.macro.begin(), synth.macro.end() };
        for (size_t c = 0; c < synth.curves.size(); ++c)
            parts["Touch curve " + std::to_string (c + 1)] = { synth.curves[c].begin(), synth.curves[c].end() };
        auto& hardware = parts["Hardware"];
        for (const auto& pair : synth.hardwareValues)
            hardware.insert (hardware.end(), pair.begin(), pair.end());
        for (const auto& key : synth.keyRecords)
            hardware.insert (hardware.end(), { key.curve, key.minVelocity, key.maxVelocity, key.gain });
        return parts;
    }

    /** The file's records name consecutive slots from the first of its
        scope, each holding the device's own patch there. */
    void checkExport (const juce::File& file, int choice)
    {
        const int records = choice == 1 ? 1 : choice == 2 ? 128 : 512;
        const auto bytes = bytesOfFile (file);
        if ((int) bytes.size() != records * 200)
        {
            violation ("the file holds " + juce::String ((int) bytes.size()) + " bytes, not " + juce::String (records) + " records");
            return;
        }
        const int first = (bytes[10 + P_BANK] & 3) * 128 + (bytes[10 + P_PATCH] & 0x7F);
        if (first % records != 0 && records > 1)
            violation ("the file starts at " + slotName (first));
        for (int n = 0; n < records; ++n)
        {
            const auto* record = bytes.data() + n * 200 + 10;
            const int slot = (record[P_BANK] & 3) * 128 + (record[P_PATCH] & 0x7F);
            if (slot != first + n)
            {
                violation ("record " + juce::String (n + 1) + " names " + slotName (slot));
                return;
            }
        }
        if (const auto holds = holdsOnlyTheDevicesPatches (file); ! holds)
            violation ("the file is not the device's: " + juce::String (holds.message()));
    }

    void runCase (Start start, const Ending& ending, const Action& action)
    {
        ++cases;
        where = juce::String (startName (start)) + ", " + ending.name + ", " + action.name;
        ASSERT_NO_FATAL_FAILURE (startThenLoad (start, [&] {
            giveTheDeviceSettledBlocks();
            ending.fault (synth);
        }));
        if (access->loadAllActive())
            violation ("the load-all did not end");

        const auto before = deviceContent();
        const auto sentBefore = synth.allSent.size();
        const auto file = action.run();
        pump();
        runTransferToItsEnd (1200);

        const auto rows = reports();
        juce::StringArray refusals, oks;
        for (const auto& row : rows)
        {
            if (row.containsIgnoreCase ("fail"))
                refusals.add (row);
            else if (row.contains ("OK"))
                oks.add (row);
        }
        if (refusals.isEmpty() && oks.isEmpty())
            violation ("no row: \"" + rows.joinIntoString (" | ") + "\"");
        if (! refusals.isEmpty() && ! oks.isEmpty())
            violation ("an OK row beside a refusal: \"" + rows.joinIntoString (" | ") + "\"");
        if (! refusals.isEmpty() && synth.allSent.size() != sentBefore)
            violation ("refused (\"" + refusals.joinIntoString (" | ") + "\"), yet sent " + juce::String ((int) (synth.allSent.size() - sentBefore))
                       + " messages");

        if (action.exportChoice >= 0)
        {
            if (! refusals.isEmpty() && file.exists())
                violation ("refused, yet a file was written");
            else if (refusals.isEmpty())
                checkExport (file, action.exportChoice);
        }

        // The device keeps its content; the init patch saved may become the
        // patch the device plays, which the pages show, and nothing else.
        const auto after = deviceContent();
        juce::StringArray changed;
        for (const auto& [part, content] : before)
        {
            if (after.at (part) == content)
                continue;
            if (part == "the init patch" && oks.contains ("Save init patch OK."))
            {
                auto played = std::vector<int> (synth.editBuffer.begin(), synth.editBuffer.end());
                auto stored = after.at (part);
                for (const int k : { P_BANK, P_PATCH })
                    played[(size_t) k] = stored[(size_t) k];
                if (stored == played)
                    continue;
            }
            const auto& now = after.at (part);
            size_t k = 0;
            while (k < content.size() && k < now.size() && content[k] == now[k])
                ++k;
            changed.add (juce::String (part) + " from value " + juce::String ((int) k)
                         + (k < content.size() && k < now.size() ? " (" + juce::String (content[k]) + " to " + juce::String (now[k]) + ")" : juce::String()));
        }
        if (! changed.isEmpty())
            violation ("changed on the device: " + changed.joinIntoString (", ") + " (rows \"" + rows.joinIntoString (" | ") + "\")");
    }
};

TEST_F (NeverLoadedAfterAStartWithoutTheSynth, NothingNeverLoadedReachesTheDeviceOrAFile)
{
    const auto began = std::chrono::steady_clock::now();
    const auto all = actions();
    ASSERT_NO_FATAL_FAILURE (settleTheBlocks());
    for (const auto start : { Start::withoutTheSynth, Start::withTheSynth })
        for (const auto& ending : endings)
            for (const auto& action : all)
                ASSERT_NO_FATAL_FAILURE (runCase (start, ending, action)) << where;

    for (const auto& v : violations)
        std::cout << "  " << v << "\n";
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
    std::cout << "fault matrix: " << cases << " cases (2 starts x " << std::size (endings) << " load-all endings x " << all.size()
              << " saves, sends and exports), " << violations.size() << " violations, " << juce::String (seconds, 1) << " s" << std::endl;
    EXPECT_TRUE (violations.empty());
}
} // namespace
