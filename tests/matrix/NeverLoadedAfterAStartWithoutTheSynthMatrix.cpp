// A start without the synthesizer (the editor shows its built-in bank), then
// the synthesizer found and, before the load-all's first request goes out
// (the ports opened by the poll or by "Refresh"'s scan) or after its
// load-all ended at each step: given up in the macro, global, hardware and
// category steps, in the patch step at the first, a middle and the last
// slot, or without the device's current patch. Each moment meets every save
// and send to the device, every export, the settings files and the values
// AUX packs with others, on a fresh editor and device. Nothing the editor
// did not load reaches the device (what it loaded may go back only as the
// device holds it), a refused action lists no OK row and sends nothing, and
// an export file holds only the device's own patches under their own slots.
// The same moments with the synthesizer there from the start are the
// control. The table prints its case count and every violation.

#include "device/RequestsOutFixture.h"

#include "common/MessageCodes.h"
#include "library/SettingsFileFormat.h"
#include "library/patchSelector.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "support/PatchFileBytes.h"

#include <chrono>
#include <iostream>
#include <map>
#include <optional>

using namespace tolvek::test;

namespace
{
using Request = VirtualSynth::Request;

/** Where the load-all ends, as the device's silence makes it, or the
    moment its ports opened, before it sent anything. */
struct Ending
{
    const char* name;
    std::function<void (VirtualSynth&)> fault;
    std::optional<Finding> beforeTheFirstRequest = {};
};

const Ending endings[] = {
    { "the ports opened by the poll, the first request not out", {}, Finding::byThePoll },
    { "the ports opened by Refresh's scan, the first request not out", {}, Finding::byRefresh },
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

    using Content = std::map<std::string, std::vector<int>>;

    /** A save, send, export or change as the user starts it; an export gives its file. */
    struct Action
    {
        const char* name;
        std::function<juce::File()> run;
        int exportChoice = -1; // "Export Patch(es)": 0 all, 1 the current patch, 2 its bank
        // A settings file: each of its dumps goes out or is refused on its own.
        bool dumpsOnTheirOwn = false;
        // A value the user sets: it goes out with no row, and it may change
        // only what this leaves of the device's content.
        std::function<void (Content&)> userValueOnly = {};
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
            // The files hold the device's own blocks: what a file brings
            // leaves the device as it was; only what it lacks can change it.
            { "a whole global file loaded", act ([this] { runChooser (MSG_OPEN_GLOBAL_FILE, globalFile); }), -1, true },
            { "a short global file (24 values, no routing) loaded", act ([this] { runChooser (MSG_OPEN_GLOBAL_FILE, shortGlobalFile); }),
              -1, true },
            { "an expert file with a spoiled key message loaded", act ([this] { runChooser (MSG_OPEN_EXPERT_FILE, spoiledExpertFile); }),
              -1, true },
            { "a macro file loaded", act ([this] { runChooser (MSG_OPEN_MACRO_FILE, macroFile); }), -1, true },
            // AUX's clock run packs the GLOBAL page's receive clock into
            // global value 20; a routing switch sends every routing bit.
            { "AUX's clock run switched", act ([this] { flip (editor->getAuxPage().getClockToggle()); }), -1, false,
              [] (Content& c) { c["Global"][20] &= 0x7F; } },
            { "AUX's first audio routing switch switched", act ([this] { flip (editor->getAuxPage().getRoutingToggle (0)); }), -1, false,
              [] (Content& c) { c["Global"][24] &= ~InsertEffect::routingBitValues[0]; } },
        };
    }

    void flip (juce::ToggleButton& toggle)
    {
        toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
        pump();
    }

    /** The settings files of the settled device's blocks, saved from the
        pages that show them; the short global form and one key message
        spoiled made of them. */
    juce::File globalFile, shortGlobalFile, spoiledExpertFile, macroFile;

    void saveTheSettledFiles()
    {
        globalFile = files.folder.getChildFile ("global.syx");
        runChooser (MSG_SAVE_GLOBAL_FILE, globalFile);
        macroFile = files.folder.getChildFile ("macro.syx");
        runChooser (MSG_SAVE_MACRO_FILE, macroFile);
        const auto expertFile = files.folder.getChildFile ("expert.syx");
        runChooser (MSG_SAVE_EXPERT_FILE, expertFile);

        const auto global = bytesOfFile (globalFile);
        ASSERT_EQ (global.size(), settingsfile::kGlobalFileSize);
        // The older form: the GLOBAL dump without its last value, then the same CC dump.
        std::vector<uint8_t> shortForm (global.begin(), global.begin() + 58);
        int sum = 0;
        for (size_t i = 6; i < shortForm.size(); ++i)
            sum += shortForm[i];
        shortForm.push_back ((uint8_t) (sum & 0x7F));
        shortForm.push_back (0xF7);
        shortForm.insert (shortForm.end(), global.begin() + 62, global.end());
        ASSERT_TRUE (settingsfile::readGlobalFile (shortForm.data(), shortForm.size()).has_value());
        shortGlobalFile = files.write ("short-global.syx", shortForm.data(), shortForm.size());

        auto expert = bytesOfFile (expertFile);
        ASSERT_EQ (expert.size(), settingsfile::kExpertFileSize);
        // The third key message names the second key: key 3 is not in the file.
        expert[settingsfile::kKeyMessagesOffset + 2 * settingsfile::kKeyMessageSize + 9] = 17;
        spoiledExpertFile = files.write ("spoiled-expert.syx", expert.data(), expert.size());
        ASSERT_EQ (bytesOfFile (macroFile).size(), settingsfile::kMacroFileSize);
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
        ASSERT_NO_FATAL_FAILURE (saveTheSettledFiles());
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
    Content deviceContent() const
    {
        Content parts;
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
        if (ending.beforeTheFirstRequest)
        {
            ASSERT_NO_FATAL_FAILURE (startThenFind (start, *ending.beforeTheFirstRequest, [this] { giveTheDeviceSettledBlocks(); }));
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE (startThenLoad (start, [&] {
                giveTheDeviceSettledBlocks();
                ending.fault (synth);
            }));
            if (access->loadAllActive())
                violation ("the load-all did not end");
        }

        auto before = deviceContent();
        const auto sentBefore = synth.allSent.size();
        const auto file = action.run();
        pump();
        runTransferToItsEnd (1200);

        const auto rows = reports();
        const auto [refusals, oks] = refusalsAndOks (rows);
        if (refusals.isEmpty() && oks.isEmpty() && ! action.userValueOnly)
            violation ("no row: \"" + rows.joinIntoString (" | ") + "\"");
        if (action.dumpsOnTheirOwn)
        {
            // A file's dump refused beside its other dumps sent, but never
            // the same dump both, nor the file refused whole beside one sent.
            for (const auto& ok : oks)
                for (const auto& refusal : refusals)
                    if (refusal.startsWith ("Load file fail") || refusal.upToFirstOccurrenceOf (" fail", false, true) == ok.upToFirstOccurrenceOf (" OK", false, false))
                        violation ("\"" + ok + "\" beside \"" + refusal + "\"");
        }
        else if (! refusals.isEmpty() && ! oks.isEmpty())
            violation ("an OK row beside a refusal: \"" + rows.joinIntoString (" | ") + "\"");
        if (! refusals.isEmpty() && ! action.dumpsOnTheirOwn && synth.allSent.size() != sentBefore)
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
        // patch the device plays, which the pages show, and the user's value
        // what the user set, and nothing else.
        auto after = deviceContent();
        if (action.userValueOnly)
        {
            action.userValueOnly (before);
            action.userValueOnly (after);
        }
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
        {
            // A bank or all replaced: the first parts name it.
            constexpr int partsNamed = 4;
            const int more = changed.size() - partsNamed;
            if (more > 0)
                changed.removeRange (partsNamed, more);
            violation ("changed on the device: " + changed.joinIntoString (", ") + (more > 0 ? " and " + juce::String (more) + " parts more" : juce::String())
                       + " (rows \"" + rows.joinIntoString (" | ") + "\")");
        }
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
    std::cout << "fault matrix: " << cases << " cases (2 starts x " << std::size (endings) << " moments the load-all began or ended x "
              << all.size() << " saves, sends, exports, files and packed values), " << violations.size() << " violations, "
              << juce::String (seconds, 1) << " s" << std::endl;
    EXPECT_TRUE (violations.empty());
}
} // namespace
