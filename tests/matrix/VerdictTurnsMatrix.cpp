// A change on a page at each message-loop turn between the arrival of the
// answer a load waits for and its verdict (and the turn after it), for the
// macro block, the global block and MIDI CC map, the touch curves and
// hardware values and the load-all's current patch, each change made the
// way its control makes it: reported at once, or a turn later from the
// message queue (a thumb drag, a list's choice, a key's click, Return in a
// name). Whatever the turn, the change reaches the device and stays on the
// page, the page then shows what the device holds (a second load changes
// nothing), the load lists its row once and no failure, and every byte sent
// is well formed. The tables print their case counts and list every
// violation.

#include "device/RequestsOutFixture.h"

#include "device/MidiCcMap.h"
#include "device/PatchRecord.h"
#include "device/TouchCurves.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "support/PatchNameTables.h"

#include <functional>
#include <iostream>
#include <string>

using namespace tolvek::test;

namespace
{
/** The answers a change can meet. */
enum class Answer
{
    macro,
    global,
    expert,
    currentPatch,
};

/** A load that waits for an answer of the block: the page's own (its
    message), or the load-all (0). */
struct AnswerWait
{
    const char* name;
    Answer answer;
    int load;
    VirtualSynth::Request kind;
    int arg;
    const char* okRow;
    bool forCurves = false; // a touch curve's answer: only a curve's change meets it
    bool forCcMap = false;  // the MIDI CC map's answer alone
};

const AnswerWait kWaits[] = {
    { "the MACRO page's load", Answer::macro, MSG_LOAD_MACRO, VirtualSynth::Request::macro, 0, "Load MACRO OK." },
    { "the load-all's macro step", Answer::macro, 0, VirtualSynth::Request::macro, 0, "Load MACRO OK." },
    // The page asks for both blocks at once: both answers come.
    { "Load from Tolvek on GLOBAL", Answer::global, MSG_LOAD_GLOBAL, VirtualSynth::Request::global, 0, "Load Global data OK." },
    { "the load-all's global step", Answer::global, 0, VirtualSynth::Request::global, 0, "Load Global data OK." },
    { "the load-all's MIDI CC step", Answer::global, 0, VirtualSynth::Request::midiCc, 0, "Load MIDI CC OK.", false, true },
    { "Load from Tolvek on EXPERT MODE: touch curve 2", Answer::expert, MSG_LOAD_HARDWARE, VirtualSynth::Request::hardware, 2,
      "Load HARDWARE OK.", true },
    { "Load from Tolvek on EXPERT MODE: hardware values", Answer::expert, MSG_LOAD_HARDWARE, VirtualSynth::Request::hardware, 5,
      "Load HARDWARE OK." },
    { "the load-all's touch curve 2", Answer::expert, 0, VirtualSynth::Request::hardware, 2, "Load HARDWARE OK.", true },
    { "the load-all's hardware values", Answer::expert, 0, VirtualSynth::Request::hardware, 5, "Load HARDWARE OK." },
    { "the load-all's current patch", Answer::currentPatch, 0, VirtualSynth::Request::currentPatch, 0, "Change patch OK." },
};

/** Where the change's turn falls: turns after the answer is handled. Its
    verdict comes in the second, after what the first turn posted. The
    hardware values, 41 messages shown as they come, also meet the change
    half way: once the first 21 are shown, before the rest arrive. */
constexpr int kHalfWay = -1;
constexpr int kTurns[] = { 0, 1, 2, kHalfWay };

const char* turnName (int turn)
{
    switch (turn)
    {
        case 0: return "the turn after the answer";
        case 1: return "the verdict's turn, before it";
        case 2: return "the turn after the verdict";
        case kHalfWay: return "half way through the answer's values";
        default: return "";
    }
}

class VerdictTurns : public RequestsOut
{
protected:
    /** A change as the user makes it, and where the page and the device
        hold its value. */
    struct Change
    {
        const char* name;
        Answer answer;
        std::function<void (VerdictTurns&)> make;
        std::function<int (VerdictTurns&)> shown, held;
        int value;
        bool curve = false;  // meets a touch curve's answer, not the hardware values'
        bool ccMap = false;  // a MIDI CC map value
        bool onDesktop = false; // typed: the editor takes the keyboard
    };

    allOther& globalPage() { return editor->getGlobalPage(); }
    MacroSetup& box5() { return macroPage().getBox (5); }
    juce::Slider& expertSlider (const char* name) { return expertpage::child<juce::Slider> (expertPage(), name); }
    juce::ComboBox& expertList (const char* name) { return expertpage::child<juce::ComboBox> (expertPage(), name); }

    /** The list of the "GLOBAL" page at that place (the CC map's columns). */
    juce::ComboBox* globalListAt (int x, int y)
    {
        for (auto* child : globalPage().getChildren())
            if (auto* list = dynamic_cast<juce::ComboBox*> (child); list != nullptr && list->getPosition() == juce::Point<int> (x, y))
                return list;
        return nullptr;
    }

    static int hardwareHeld (const VirtualSynth& synth, int index)
    {
        return synth.hardwareValues[(size_t) index][0] << 7 | synth.hardwareValues[(size_t) index][1];
    }

    std::vector<Change> changes()
    {
        using T = VerdictTurns;
        const auto macroShown = [] (int index) { return [index] (T& t) { return t.macroPage().getValue (index); }; };
        const auto macroHeld = [] (int index) { return [index] (T& t) { return t.synth.macro[(size_t) index]; }; };
        const auto expertShown = [] (int index) { return [index] (T& t) { return t.expertPage().getHardwareValue (index, 0); }; };
        const auto expertHeld = [] (int index) { return [index] (T& t) { return hardwareHeld (t.synth, index); }; };
        const auto patchShown = [] (int p) { return [p] (T& t) { return (int) t.access->editBuffer()[(size_t) p]; }; };
        const auto patchHeld = [] (int p) { return [p] (T& t) { return (int) t.synth.editBuffer[(size_t) p]; }; };

        return {
            { "MACRO: knob 1 turned to 83", Answer::macro, [] (T& t) { t.macroPage().getKnob (0).setValue (83, juce::sendNotificationSync); },
              macroShown (0), macroHeld (0), 83 },
            { "MACRO: box 5's Min thumb dragged to 47", Answer::macro,
              [] (T& t) { t.box5().getRangeSlider().setMinValue (47, juce::sendNotificationAsync); }, macroShown (37), macroHeld (37), 47 },
            { "MACRO: 90 typed into box 5's Max", Answer::macro,
              [] (T& t) { t.box5().getMaximumLabel().setText ("90", juce::sendNotificationSync); }, macroShown (38), macroHeld (38), 90 },
            { "MACRO: box 5's mode clicked", Answer::macro,
              [] (T& t) { t.box5().getModeToggle().setToggleState (false, juce::sendNotificationSync); }, macroShown (39),
              macroHeld (39), 0 },
            { "MACRO: box 5's mode switched by a key", Answer::macro, [] (T& t) { t.box5().getModeToggle().triggerClick(); },
              macroShown (39), macroHeld (39), 0 },
            { "MACRO: box 5's destination chosen in its list", Answer::macro,
              [] (T& t) { t.box5().getDestinationList().setSelectedItemIndex (7, juce::sendNotificationAsync); }, macroShown (36),
              macroHeld (36), 7 },

            { "GLOBAL: Transpose set to 66", Answer::global, [] (T& t) { t.globalPage().setGlobalParameter (10, 66, true); },
              [] (T& t) { return t.globalPage().getGlobalParameter (10); }, [] (T& t) { return t.synth.global[10]; }, 66 },
            { "GLOBAL: the audio interface switched by a key", Answer::global,
              [] (T& t) { t.globalPage().getAudioInterfaceToggle().triggerClick(); },
              [] (T& t) { return t.globalPage().getGlobalParameter (23); }, [] (T& t) { return t.synth.global[23]; }, 1 },
            { "GLOBAL: the AUX page's tempo knob turned to 99", Answer::global,
              [] (T& t) { t.editor->getAuxPage().getTempoSlider().setValue (99, juce::sendNotificationSync); },
              [] (T& t) { return t.editor->getAuxPage().getTempo(); }, [] (T& t) { return t.synth.global[11]; }, 99 },
            { "GLOBAL: MIDI CC slot 1 set to 40", Answer::global,
              [] (T& t) { t.globalPage().setCcMapEntry (1, *ccmap::itemOfController (40)); },
              [] (T& t) { return t.globalPage().getCcNumber (1); }, [] (T& t) { return t.synth.ccMap[1]; }, 40, false, true },
            { "GLOBAL: controller 45 chosen in MIDI CC slot 1's list", Answer::global,
              [] (T& t) {
                  if (auto* list = t.globalListAt (655, 207))
                      list->setSelectedId (*ccmap::itemOfController (45), juce::sendNotificationAsync);
              },
              [] (T& t) { return t.globalPage().getCcNumber (1); }, [] (T& t) { return t.synth.ccMap[1]; }, 45, false, true },

            { "EXPERT MODE: the noise floor set to 40", Answer::expert,
              [] (T& t) { t.expertSlider ("noiseFloorSlider").setValue (40, juce::sendNotificationSync); }, expertShown (2), expertHeld (2),
              40 },
            { "EXPERT MODE: filter type 4 chosen in its list", Answer::expert,
              [] (T& t) { t.expertList ("filterTypeBox").setSelectedItemIndex (3, juce::sendNotificationAsync); }, expertShown (0),
              expertHeld (0), 3 },
            { "EXPERT MODE: the black keys' range Min thumb dragged to 5", Answer::expert,
              [] (T& t) { t.expertSlider ("blackKeyRangeSlider").setMinValue (5, juce::sendNotificationAsync); }, expertShown (11),
              expertHeld (11), 5 },
            { "EXPERT MODE: key 3's curve chosen in its list", Answer::expert,
              [] (T& t) {
                  t.expertPage().showKeyParameters (ExpertPageModel::firstKeyNote + 3);
                  t.expertList ("keyCurveCombo").setSelectedId (2 + 1, juce::sendNotificationAsync);
              },
              [] (T& t) { return t.expertPage().getHardwareValue (16 + 3, 0); }, [] (T& t) { return t.synth.keyRecords[3].curve; }, 2 },
            { "EXPERT MODE: touch curve 2 reset", Answer::expert, [] (T& t) { t.expertPage().resetCurrentCurve (2); },
              [] (T& t) { return t.expertPage().getTouchCurve (2)[100]; }, [] (T& t) { return t.synth.curves[2][255 - 100]; },
              (*touchcurves::defaultCurve (2))[100], true },

            { "the current patch: the glide knob turned to 108", Answer::currentPatch,
              [] (T& t) { t.access->boundSlider (P_GLIDE_TIME)->setValue (108, juce::sendNotificationSync); }, patchShown (P_GLIDE_TIME),
              patchHeld (P_GLIDE_TIME), 108 },
            { "the current patch: OSC 1's wave chosen in its list", Answer::currentPatch,
              [] (T& t) { t.access->boundCombo (P_OSC1_WAVE)->setSelectedId (3 + 1, juce::sendNotificationAsync); },
              patchShown (P_OSC1_WAVE), patchHeld (P_OSC1_WAVE), 3 },
            { "the current patch: renamed in the selector", Answer::currentPatch,
              [] (T& t) { renameInSelector (t.editor->getPatchSelector(), "Renamed"); }, patchShown (P_NAME_0), patchHeld (P_NAME_0), 'R',
              false, false, true },
        };
    }

    /** The device's values, before the load, each other than the change's. */
    void giveTheDeviceItsValues()
    {
        synth.macro[0] = 20;
        synth.macro[36] = 3; // box 5 has a destination
        synth.macro[37] = 3;
        synth.macro[38] = 100;
        synth.macro[39] = 1;
        synth.global[10] = 70;
        synth.global[23] = 0;
        synth.ccMap[1] = 60;
        synth.hardwareValues[0] = { 0, 1 };
        synth.hardwareValues[2] = { 0, 5 };
        synth.hardwareValues[11] = { 0, 2 };
        synth.hardwareValues[12] = { 0, 13 };
        synth.keyRecords[3] = { 1, 1, 127, 0 };
        for (auto& value : synth.curves[2])
            value = 5;
        synth.patches[0][0][P_GLIDE_TIME] = 3;
        synth.patches[0][0][P_OSC1_WAVE] = 1;
    }

    /** Once the pages show the device's values, the device moves on: the
        load brings values the pages do not show yet. */
    void moveTheDevice()
    {
        synth.macro[0] = 32;
        synth.macro[1] = 44;
        synth.macro[37] = 4;
        synth.macro[38] = 110;
        synth.global[10] = 71;
        synth.global[2] = 5;
        synth.ccMap[1] = 61;
        synth.ccMap[2] = 62;
        synth.hardwareValues[2] = { 0, 9 };
        synth.hardwareValues[11] = { 0, 3 };
        synth.hardwareValues[4] = { 0, 20 };
        for (auto& value : synth.curves[2])
            value = 6;
        synth.editBuffer[P_GLIDE_TIME] = 7;
        synth.editBuffer[P_FILTER_RESONANCE] = 33;
    }

    /** Every value of the change's block as the pages show it. */
    std::vector<int> blockShown (Answer answer)
    {
        std::vector<int> values;
        switch (answer)
        {
            case Answer::macro:
                for (int k = 0; k < 64; ++k)
                    values.push_back (macroPage().getValue (k));
                break;
            case Answer::global:
                for (int k = 0; k < allOther::numGlobalParameters; ++k)
                    values.push_back (globalPage().getGlobalParameter (k));
                for (int slot = 0; slot < allOther::numCcSlots; ++slot)
                    values.push_back (globalPage().getCcNumber (slot));
                break;
            case Answer::expert:
                for (int index = 0; index < tabGlobal::numHardwareValues; ++index)
                    for (int part = 0; part < 4; ++part)
                        values.push_back (expertPage().getHardwareValue (index, part));
                for (int curve = 0; curve < tabGlobal::numCurves; ++curve)
                    for (int v : expertPage().getTouchCurve (curve))
                        values.push_back (v);
                break;
            case Answer::currentPatch:
                for (int k = 0; k < VirtualSynth::patchBytes; ++k)
                    values.push_back (access->editBuffer()[(size_t) k]);
                break;
        }
        return values;
    }

    /** Posts the call to come `turns` turns of the message loop from now. */
    static void afterTurns (int turns, std::function<void()> call)
    {
        juce::MessageManager::callAsync ([turns, call = std::move (call)]() mutable {
            if (turns == 0)
                call();
            else
                afterTurns (turns - 1, std::move (call));
        });
    }

    /** The load waits for the answer; it comes, and the change is made at
        the turn after it. Everything is checked once the load has ended. */
    void runCase (const Change& c, const AnswerWait& wait, int turn, std::vector<std::string>& violations)
    {
        const auto violation = [&] (const std::string& what) {
            violations.push_back (std::string (c.name) + " / " + wait.name + " / " + turnName (turn) + ": " + what);
        };

        startAfresh();
        giveTheDeviceItsValues();
        connectLoadedAndQuiet();
        if (c.onDesktop)
        {
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
        }
        moveTheDevice();
        if (c.shown (*this) == c.value)
        {
            violation ("the page shows the change's value before it");
            return;
        }

        holdFrom (wait.load, wait.kind, wait.arg);
        if (turn == kHalfWay)
        {
            synth.releaseHeld (21);
            afterTurns (2, [this, &c] {
                c.make (*this);
                synth.holdReplies (false);
                synth.releaseHeld();
            });
        }
        else
        {
            synth.releaseHeld();
            synth.holdReplies (false);
            afterTurns (turn, [this, &c] { c.make (*this); });
        }
        pump();
        runLoadToItsEnd (300);
        if (! loadEnded())
            violation ("the load did not end");

        if (c.held (*this) != c.value)
            violation ("the change is not on the device: " + std::to_string (c.held (*this)));
        if (c.shown (*this) != c.value)
            violation ("the change is not on the page: " + std::to_string (c.shown (*this)));
        const auto rows = reports();
        if (const int n = countReports (wait.okRow); n != 1)
            violation (std::string ("\"") + wait.okRow + "\" listed " + std::to_string (n) + " times");
        if (wait.load == 0 && countReports ("Load all patches OK.") != 1)
            violation ("the load-all did not end with \"Load all patches OK.\" once");
        for (const auto& row : rows)
            if (row.containsIgnoreCase ("fail") || row.containsIgnoreCase ("error") || row.contains ("A load is running."))
                violation ("row: " + row.toStdString());
        for (const auto& problem : synth.malformedSent())
            violation (problem);
        if (c.answer == Answer::macro && macroPage().getValue (1) != 44)
            violation ("the load did not bring the device's other values");
        if (c.answer == Answer::currentPatch)
        {
            for (int k = 0; k < VirtualSynth::patchBytes; ++k)
                if (access->editBuffer()[(size_t) k] != synth.editBuffer[(size_t) k])
                {
                    violation ("the edit buffer and the device's current patch differ at byte " + std::to_string (k));
                    break;
                }
        }

        // A second load brings nothing the page does not show.
        const auto before = blockShown (c.answer);
        synth.clearFaults();
        if (c.answer == Answer::currentPatch)
            editor->timerCallback (TIMER_LOAD_ALL_START);
        else
            editor->handleMessage (CCustomMessage (c.answer == Answer::macro ? MSG_LOAD_MACRO
                                                   : c.answer == Answer::global ? MSG_LOAD_GLOBAL
                                                                                : MSG_LOAD_HARDWARE));
        pump();
        runLoadToItsEnd (300);
        const auto after = blockShown (c.answer);
        for (size_t k = 0; k < before.size() && k < after.size(); ++k)
            if (before[k] != after[k])
            {
                violation ("the page showed " + std::to_string (before[k]) + " at value " + std::to_string (k) + ", the device held "
                           + std::to_string (after[k]));
                break;
            }
    }

    /** The change is of values the wait's answer carries. */
    static bool meets (const Change& c, const AnswerWait& wait)
    {
        if (c.answer != wait.answer || c.curve != wait.forCurves)
            return false;
        // The load-all asks for the global block and the MIDI CC map in turn.
        if (wait.load == 0 && c.answer == Answer::global)
            return c.ccMap == wait.forCcMap;
        return true;
    }

    void runTable (Answer answer, const std::string& what)
    {
        std::vector<std::string> violations;
        int cases = 0;
        for (const auto& wait : kWaits)
            for (const auto& c : changes())
            {
                if (! meets (c, wait) || c.answer != answer)
                    continue;
                for (const int turn : kTurns)
                {
                    if (turn == kHalfWay && ! (wait.kind == VirtualSynth::Request::hardware && wait.arg == 5))
                        continue;
                    ++cases;
                    runCase (c, wait, turn, violations);
                }
            }
        for (const auto& v : violations)
            std::cout << "  " << v << "\n";
        std::cout << "fault matrix: " << cases << " cases (" << what << " x 3 turns from the answer to past its verdict"
                  << (answer == Answer::expert ? ", the hardware values' also half way through" : "") << "), "
                  << violations.size() << " violations" << std::endl;
        EXPECT_TRUE (violations.empty());
    }
};

TEST_F (VerdictTurns, AMacroChangeAtEachTurnBeforeTheVerdictGoesOutAndStaysOnThePage)
{
    runTable (Answer::macro, "MACRO changes x 2 loads");
}

TEST_F (VerdictTurns, AGlobalChangeAtEachTurnBeforeTheVerdictGoesOutAndStaysOnThePage)
{
    runTable (Answer::global, "GLOBAL changes x the page's load and the load-all's global and MIDI CC steps");
}

TEST_F (VerdictTurns, AnExpertChangeAtEachTurnBeforeTheVerdictGoesOutAndStaysOnThePage)
{
    runTable (Answer::expert, "EXPERT MODE changes x the touch curve's and the hardware values' answers of 2 loads");
}

TEST_F (VerdictTurns, ACurrentPatchChangeAtEachTurnBeforeTheVerdictGoesOutAndStaysOnThePage)
{
    runTable (Answer::currentPatch, "changes of the patch being edited x the load-all's current patch");
}
} // namespace
