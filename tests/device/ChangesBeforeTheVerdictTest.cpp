// A change the user makes in the message-loop turns between the arrival of
// the answer a load waits for and its verdict, whichever way its control
// notifies (at once, or one turn later as a thumb drag, a list or a key's
// click does): it goes out, stays on the page, and the page ends showing
// what the device holds. The controls: a change made while the answer is
// still held, and one made once the load has ended.

#include "device/RequestsOutFixture.h"

#include "device/MidiCcMap.h"
#include "device/TouchCurves.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "support/PatchNameTables.h"

#include <functional>

namespace
{
using namespace tolvek::test;

/** When the change comes, against the answer the load waits for. */
enum class ChangeAt
{
    whileHeld,   // the answer still held by the device
    turn0,       // the first turn after the answer is handled
    turn1,       // the next turn: the verdict's own, before it
    turn2,       // the turn after the verdict
    afterTheLoad // the load has ended
};

const char* changeAtName (ChangeAt at)
{
    switch (at)
    {
        case ChangeAt::whileHeld: return "while the answer is held";
        case ChangeAt::turn0: return "one turn after the answer";
        case ChangeAt::turn1: return "two turns after the answer, before its verdict";
        case ChangeAt::turn2: return "three turns after the answer, after its verdict";
        case ChangeAt::afterTheLoad: return "after the load";
    }
    return "";
}

constexpr ChangeAt kChangeTimes[] = { ChangeAt::whileHeld, ChangeAt::turn0, ChangeAt::turn1, ChangeAt::turn2, ChangeAt::afterTheLoad };

class ChangesBeforeTheVerdict : public RequestsOut
{
protected:
    /** A change on a page, the load whose answer carries its value, and
        where the page and the device hold that value. */
    struct Change
    {
        const char* name;
        int load; // the page's own load; 0 the load-all
        Request kind;
        int arg;
        std::function<void (ChangesBeforeTheVerdict&)> make;
        std::function<int (ChangesBeforeTheVerdict&)> shown, held;
        int value;
        const char* okRow;
        int patchParameter = -1; // the current patch's: where the edit buffer holds the value
    };

    tabMacro& macro() { return macroPage(); }
    allOther& globalPage() { return editor->getGlobalPage(); }

    /** The device's values before the load differ from what the page shows
        and from what the user sets. */
    void prepareTheDevice()
    {
        synth.macro[0] = 20;
        synth.macro[36] = 3; // box 5 has a destination
        synth.macro[37] = 3;
        synth.macro[38] = 100;
        synth.macro[39] = 1;
        synth.global[10] = 70;
        synth.ccMap[1] = 60;
        synth.hardwareValues[2] = { 0, 5 };
        for (auto& value : synth.curves[2])
            value = 5;
        synth.patches[0][0][P_GLIDE_TIME] = 3;
        synth.patches[0][0][P_FX3_TYPE] = 3;
        synth.patches[0][0][P_TEMPO_SYNC_BITS] = 64; // FX 3 synced: its division list shows
        synth.patches[0][0][P_FX3_SPEED_TIME_L] = 2;
    }

    /** Once the page shows the device's values, the device moves on its own:
        the load brings values the page does not show yet. */
    void moveTheDevice()
    {
        synth.macro[0] = 32;
        synth.macro[1] = 44; // a value no change touches
        synth.macro[37] = 4;
        synth.macro[38] = 110;
        synth.global[10] = 71;
        synth.ccMap[1] = 61;
        synth.hardwareValues[2] = { 0, 9 };
        synth.editBuffer[P_GLIDE_TIME] = 7;
        synth.editBuffer[P_FX3_SPEED_TIME_L] = 4;
    }

    std::vector<Change> changes()
    {
        const auto macroValue = [] (int index) { return [index] (ChangesBeforeTheVerdict& t) { return t.macro().getValue (index); }; };
        const auto macroHeld = [] (int index) { return [index] (ChangesBeforeTheVerdict& t) { return t.synth.macro[(size_t) index]; }; };
        const auto glideShown = [] (ChangesBeforeTheVerdict& t) { return (int) t.access->boundSlider (P_GLIDE_TIME)->getValue(); };
        const auto glideHeld = [] (ChangesBeforeTheVerdict& t) { return (int) t.synth.editBuffer[P_GLIDE_TIME]; };

        std::vector<Change> all;
        for (int load : { (int) MSG_LOAD_MACRO, 0 })
        {
            all.push_back ({ "MACRO: knob 1 turned to 83", load, Request::macro, 0,
                             [] (ChangesBeforeTheVerdict& t) { t.macro().getKnob (0).setValue (83, juce::sendNotificationSync); },
                             macroValue (0), macroHeld (0), 83, "Load MACRO OK." });
            // A drag notifies from the message queue, a turn later.
            all.push_back ({ "MACRO: box 5's Min thumb dragged to 47", load, Request::macro, 0,
                             [] (ChangesBeforeTheVerdict& t) {
                                 t.macro().getBox (5).getRangeSlider().setMinValue (47, juce::sendNotificationAsync);
                             },
                             macroValue (37), macroHeld (37), 47, "Load MACRO OK." });
            all.push_back ({ "MACRO: 90 typed into box 5's Max label", load, Request::macro, 0,
                             [] (ChangesBeforeTheVerdict& t) {
                                 t.macro().getBox (5).getMaximumLabel().setText ("90", juce::sendNotificationSync);
                             },
                             macroValue (38), macroHeld (38), 90, "Load MACRO OK." });
            all.push_back ({ "MACRO: box 5's mode clicked", load, Request::macro, 0,
                             [] (ChangesBeforeTheVerdict& t) {
                                 auto& toggle = t.macro().getBox (5).getModeToggle();
                                 toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
                             },
                             macroValue (39), macroHeld (39), 0, "Load MACRO OK." });
            // A key's click reaches the toggle from the message queue.
            all.push_back ({ "MACRO: box 5's mode switched by its key", load, Request::macro, 0,
                             [] (ChangesBeforeTheVerdict& t) { t.macro().getBox (5).getModeToggle().triggerClick(); },
                             macroValue (39), macroHeld (39), 0, "Load MACRO OK." });
        }
        all.push_back ({ "GLOBAL: Transpose set to 66", MSG_LOAD_GLOBAL, Request::global, 0,
                         [] (ChangesBeforeTheVerdict& t) { t.globalPage().setGlobalParameter (10, 66, true); },
                         [] (ChangesBeforeTheVerdict& t) { return t.globalPage().getGlobalParameter (10); },
                         [] (ChangesBeforeTheVerdict& t) { return t.synth.global[10]; }, 66, "Load Global data OK." });
        all.push_back ({ "GLOBAL: MIDI CC map slot 1 set to 40", MSG_LOAD_GLOBAL, Request::global, 0,
                         [] (ChangesBeforeTheVerdict& t) { t.globalPage().setCcMapEntry (1, *ccmap::itemOfController (40)); },
                         [] (ChangesBeforeTheVerdict& t) { return t.globalPage().getCcNumber (1); },
                         [] (ChangesBeforeTheVerdict& t) { return t.synth.ccMap[1]; }, 40, "Load MIDI CC OK." });
        all.push_back ({ "EXPERT MODE: the noise floor set to 40", MSG_LOAD_HARDWARE, Request::hardware, 5,
                         [] (ChangesBeforeTheVerdict& t) { t.noiseFloor().setValue (40, juce::sendNotificationSync); },
                         [] (ChangesBeforeTheVerdict& t) { return t.expertPage().getHardwareValue (2, 0); },
                         [] (ChangesBeforeTheVerdict& t) { return t.synth.hardwareValues[2][1]; }, 40, "Load HARDWARE OK." });
        all.push_back ({ "EXPERT MODE: touch curve 2 reset", MSG_LOAD_HARDWARE, Request::hardware, 2,
                         [] (ChangesBeforeTheVerdict& t) { t.expertPage().resetCurrentCurve (2); },
                         [] (ChangesBeforeTheVerdict& t) { return t.expertPage().getTouchCurve (2)[100]; },
                         [] (ChangesBeforeTheVerdict& t) { return t.synth.curves[2][255 - 100]; }, (*touchcurves::defaultCurve (2))[100],
                         "Load HARDWARE OK." });
        all.push_back ({ "the current patch: the glide knob turned to 108", 0, Request::currentPatch, 0,
                         [] (ChangesBeforeTheVerdict& t) { t.access->boundSlider (P_GLIDE_TIME)->setValue (108, juce::sendNotificationSync); },
                         glideShown, glideHeld, 108, "Change patch OK.", P_GLIDE_TIME });
        // Bound to no parameter: the FX 3 speed knob shows 163 while not synced.
        all.push_back ({ "the current patch: the FX 3 division list's sixth item chosen", 0, Request::currentPatch, 0,
                         [] (ChangesBeforeTheVerdict& t) {
                             t.editor->getAuxPage().getFx3DivisionList().setSelectedItemIndex (5, juce::sendNotificationAsync);
                         },
                         [] (ChangesBeforeTheVerdict& t) { return t.editor->getAuxPage().getDelayTime(); },
                         [] (ChangesBeforeTheVerdict& t) { return (int) t.synth.editBuffer[P_FX3_SPEED_TIME_L]; }, 5,
                         "Change patch OK.", P_FX3_SPEED_TIME_L });
        return all;
    }

    void renameTo (const juce::String& name) { renameInSelector (editor->getPatchSelector(), name); }

    /** Posts the call to come `turns` turns of the message loop from now:
        after what is queued, and after what that posts in turn. */
    static void afterTurns (int turns, std::function<void()> call)
    {
        if (turns == 0)
        {
            juce::MessageManager::callAsync (std::move (call));
            return;
        }
        juce::MessageManager::callAsync ([turns, call = std::move (call)]() mutable { afterTurns (turns - 1, std::move (call)); });
    }

    /** The load runs until the change's answer is held; the change comes
        as `at` says, and the load runs to its end. */
    void changeDuringTheLoad (const Change& c, ChangeAt at)
    {
        holdFrom (c.load, c.kind, c.arg);
        if (at == ChangeAt::whileHeld)
        {
            c.make (*this);
            pump();
        }
        // The answer (on "GLOBAL" the MIDI CC map's and the global block's)
        // reaches the editor's queue; the device answers whatever it is
        // asked from now on at once.
        synth.releaseHeld();
        synth.holdReplies (false);
        if (at == ChangeAt::turn0 || at == ChangeAt::turn1 || at == ChangeAt::turn2)
            afterTurns (at == ChangeAt::turn0 ? 0 : at == ChangeAt::turn1 ? 1 : 2, [this, &c] { c.make (*this); });
        pump();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        if (at == ChangeAt::afterTheLoad)
        {
            c.make (*this);
            pump();
        }
    }

    /** Another load of the change's block (the load-all for the current
        patch) changes nothing on the page. */
    void expectASecondLoadToChangeNothing (const Change& c)
    {
        const int shownBefore = c.shown (*this);
        const int otherBefore = macro().getValue (1);
        if (c.load != 0)
            handle (c.load);
        else
            editor->timerCallback (TIMER_LOAD_ALL_START);
        pump();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        EXPECT_EQ (c.shown (*this), shownBefore) << "the page showed a value the device does not hold";
        EXPECT_EQ (macro().getValue (1), otherBefore);
    }
};

TEST_F (ChangesBeforeTheVerdict, AChangeAtAnyTurnBeforeTheVerdictGoesOutAndStaysOnThePage)
{
    for (const auto& c : changes())
        for (const auto at : kChangeTimes)
        {
            SCOPED_TRACE (std::string (c.name) + (c.load == 0 && c.kind == Request::macro ? ", the load-all's step, " : ", ")
                          + changeAtName (at));
            startAfresh();
            prepareTheDevice();
            connectLoadedAndQuiet();
            moveTheDevice();
            ASSERT_NE (c.shown (*this), c.value);

            ASSERT_NO_FATAL_FAILURE (changeDuringTheLoad (c, at));

            EXPECT_EQ (c.held (*this), c.value) << "the change never reached the device";
            EXPECT_EQ (c.shown (*this), c.value) << "the answer from before the change came back onto the page";
            EXPECT_EQ (countReports (c.okRow), 1);
            EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
            // The load brought the device's other values.
            if (c.kind == Request::macro)
            {
                EXPECT_EQ (macro().getValue (1), 44);
            }
            if (c.patchParameter >= 0)
            {
                EXPECT_EQ (access->editBuffer()[(size_t) c.patchParameter], c.value);
            }
            expectASecondLoadToChangeNothing (c);
        }
}

TEST_F (ChangesBeforeTheVerdict, ARenameBeforeTheCurrentPatchsVerdictIsWhatTheDevicePlaysUnder)
{
    for (const auto at : kChangeTimes)
    {
        SCOPED_TRACE (changeAtName (at));
        startAfresh();
        prepareTheDevice();
        connectLoadedAndQuiet();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        const Change rename { "renamed", 0, Request::currentPatch, 0,
                              [this] (ChangesBeforeTheVerdict&) { renameTo ("Renamed"); },
                              nullptr, nullptr, 0, "Change patch OK." };
        ASSERT_NO_FATAL_FAILURE (changeDuringTheLoad (rename, at));

        EXPECT_EQ (juce::String (nameIn (synth.editBuffer)), "Renamed   ") << "the rename never reached the device";
        EXPECT_EQ (juce::String (nameIn (access->editBuffer())), "Renamed   ");
        EXPECT_EQ (editor->getPatchSelector().getCurrentName().trimEnd(), "Renamed");
        EXPECT_EQ (countReports ("Change patch OK."), 1);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
}
} // namespace
