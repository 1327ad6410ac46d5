// A patch picked on the synthesizer reaches the editor as a patch dump and is
// judged two message-loop turns later. A change the user makes meanwhile,
// on any control that sends a patch value (bound to its parameter or not:
// the FX 3 TempoSync switch and division list are not), is made on the
// patch still shown: it goes to the device, which plays the picked patch
// with it, and it stays on the page. The page ends on the picked patch
// with the change, the device agreeing with the edit buffer.

#include "device/LoadedFromTheSynthFixture.h"

#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "pages/effects/InsertEffect.h"
#include "pages/macros/tabMacro.h"
#include "pages/modulation/ModulationRouter.h"
#include "pages/voice/tabArgOsc.h"
#include "support/PatchFileBytes.h"
#include "support/PatchNameTables.h"
#include "widgets/sliderComboBox.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace tolvek::test;

class PatchControlsBeforeThePicksVerdict : public LoadedFromTheSynth
{
protected:
    static constexpr int shownBank = 1, shownNumber = 5;   // shown in the editor when the pick comes
    static constexpr int pickedBank = 2, pickedNumber = 9; // picked on the synthesizer
    static constexpr int otherBank = 0, otherNumber = 3;

    /** A control of a page and the change a user makes on it. */
    struct Control
    {
        std::string name;
        juce::Component* component;
    };

    void putInSlot (int bank, int number, PatchBytes patch)
    {
        patch[P_BANK] = (uint8_t) bank;
        patch[P_PATCH] = (uint8_t) number;
        synth.patches[(size_t) bank][(size_t) number] = patch;
        for (int k = 0; k < kPatchSize; ++k)
            access->patchStore().set (patchStoreIndex (bank, number) + k, patch[(size_t) k]);
    }

    /** The patch shown has every section on: FX 3 synced (its division list
        showing), Unison on, a reverb; the picked one differs throughout. */
    void prepareThePatches()
    {
        auto shown = patchWith (11, "Shown");
        shown[P_TEMPO_SYNC_BITS] = 64; // FX 3 synced, the LFOs at free rates
        shown[P_FX3_TYPE] = 3;
        shown[P_FX3_SPEED_TIME_L] = 2;
        shown[P_FX2_TYPE] = 1;
        shown[P_UNISON] = 127;
        putInSlot (shownBank, shownNumber, shown);

        auto picked = patchWith (23, "Picked");
        picked[P_TEMPO_SYNC_BITS] = 0;
        putInSlot (pickedBank, pickedNumber, picked);
    }

    /** Delivers what the editor and the synthesizer hand each other until
        nothing more moves, without waiting on the clock. */
    void settle() { pumpUntilQuiet (synth); }

    void choose (int bank, int number)
    {
        access->patchModified() = false;
        editor->getPatchSelector().selectPatch (bank, number);
        editor->handleMessage (CCustomMessage (MSG_SELECT_PATCH, bank, number));
        settle();
    }

    /** The patch shown, freshly chosen in the editor: nothing of a change
        before stays on its page. */
    void showThePatch()
    {
        if (access->currentBank() == shownBank && access->currentProgram() == shownNumber)
            choose (otherBank, otherNumber);
        choose (shownBank, shownNumber);
        access->patchModified() = false;
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    static bool reachable (juce::Component& c, juce::Component& page)
    {
        if (! c.isEnabled())
            return false;
        for (auto* at = &c; at != nullptr && at != &page; at = at->getParentComponent())
            if (! at->isVisible())
                return false;
        return true;
    }

    /** Every knob, list and switch a user can reach on the pages that show
        the patch, and the controls bound to a patch parameter elsewhere. */
    std::vector<Control> reachableControls()
    {
        std::vector<Control> all;
        std::set<juce::Component*> seen;
        const auto take = [&] (const std::string& name, juce::Component& c, juce::Component& page) {
            const bool isControl = dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr
                                   || (dynamic_cast<juce::Button*> (&c) != nullptr
                                       && static_cast<juce::Button&> (c).getClickingTogglesState());
            if (isControl && reachable (c, page) && seen.insert (&c).second)
                all.push_back ({ name, &c });
        };
        std::function<void (const std::string&, juce::Component&, juce::Component&)> walk;
        walk = [&] (const std::string& path, juce::Component& c, juce::Component& page) {
            take (path, c, page);
            for (int i = 0; i < c.getNumChildComponents(); ++i)
                walk (path + "." + std::to_string (i), *c.getChildComponent (i), page);
        };
        walk ("VOICE", editor->getOscPage(), editor->getOscPage());
        walk ("MOD", editor->getModPage(), editor->getModPage());
        walk ("AUX", editor->getAuxPage(), editor->getAuxPage());

        auto& global = editor->getGlobalPage();
        for (int p = 0; p < kPatchSize; ++p)
        {
            const auto name = "the control of parameter " + std::to_string (p);
            for (juce::Component* c : { (juce::Component*) access->boundSlider (p), (juce::Component*) access->boundCombo (p) })
                if (c != nullptr && global.isParentOf (c))
                    take (name, *c, global);
        }
        return all;
    }

    /** A change a user makes, and what the control shows once it is made. */
    struct Change
    {
        std::function<void()> make;
        double shows = 0;
    };

    /** A knob dragged a step, another item chosen from a list's menu
        (notified a turn later), a switch clicked; nothing for a list of
        one item. */
    static std::optional<Change> changeOf (juce::Component& c)
    {
        if (auto* knob = dynamic_cast<juce::Slider*> (&c))
        {
            const double step = knob->getInterval() > 0 ? knob->getInterval() : 1.0;
            const double value = knob->getValue() + step <= knob->getMaximum() ? knob->getValue() + step : knob->getValue() - step;
            return Change { [knob, value] { knob->setValue (value, juce::sendNotificationSync); }, value };
        }
        if (auto* list = dynamic_cast<juce::ComboBox*> (&c))
        {
            if (list->getNumItems() < 2)
                return std::nullopt;
            const int index = (std::max (list->getSelectedItemIndex(), 0) + 1) % list->getNumItems();
            return Change { [list, index] { list->setSelectedItemIndex (index, juce::sendNotificationAsync); },
                            (double) list->getItemId (index) };
        }
        auto& button = static_cast<juce::Button&> (c);
        const bool on = ! button.getToggleState();
        return Change { [&button, on] { button.setToggleState (on, juce::sendNotificationSync); }, on ? 1.0 : 0.0 };
    }

    /** What the control shows, in its own terms. */
    static double shownBy (juce::Component& c)
    {
        if (auto* knob = dynamic_cast<juce::Slider*> (&c))
            return knob->getValue();
        if (auto* list = dynamic_cast<juce::ComboBox*> (&c))
            return list->getSelectedId();
        return static_cast<juce::Button&> (c).getToggleState() ? 1.0 : 0.0;
    }

    /** The patch parameters the synthesizer received changes of. */
    std::set<int> parametersReceived() const
    {
        std::set<int> parameters;
        for (const auto& r : synth.received)
            if (r.kind == Request::singleValue)
                if (const auto change = sysex::parseIndexValue (r.bytes.data(), (int) r.bytes.size());
                    change && r.bytes[7] == 0x09 && change->index < kPatchSize)
                    parameters.insert (change->index);
        return parameters;
    }

    /** The patch parameters a change of the control sends, made with no
        pick in sight: none for a control that sends no patch value. */
    std::set<int> parametersAChangeSends (juce::Component& component)
    {
        showThePatch();
        const auto change = changeOf (component);
        if (! change)
            return {};
        change->make();
        settle();
        return parametersReceived();
    }

    static juce::String nameOf (const std::array<uint8_t, VirtualSynth::patchBytes>& patch)
    {
        juce::String name;
        for (int k = P_NAME_0; k <= P_NAME_9; ++k)
            name += juce::String::charToString ((juce::juce_wchar) patch[(size_t) k]);
        return name;
    }

    /** The first knob, list and switch of the pages that send a patch value
        (the list is OSC 1's wave), named by kind. */
    std::vector<Control> aKnobAListAndASwitch()
    {
        std::vector<Control> chosen;
        std::set<std::string> kindsFound;
        for (const auto& control : reachableControls())
        {
            const std::string kind = dynamic_cast<juce::Slider*> (control.component) != nullptr     ? "knob"
                                     : dynamic_cast<juce::ComboBox*> (control.component) != nullptr ? "list"
                                                                                                    : "switch";
            if (kindsFound.count (kind) != 0)
                continue;
            if (parametersAChangeSends (*control.component).empty())
                continue;
            kindsFound.insert (kind);
            chosen.push_back ({ kind + " " + control.name, control.component });
        }
        return chosen;
    }

    void pick (bool byProgramChange)
    {
        if (byProgramChange)
            synth.pickPatchByProgramChange (pickedBank, pickedNumber);
        else
            synth.choosePatchOnDevice (pickedBank, pickedNumber);
    }

    /** The picked patch is current, the edit buffer and the device agree on
        every value, and its slot holds it as the device keeps it. */
    void expectThePickCurrentAndTheDeviceAlike()
    {
        for (int p = 0; p < P_NAME_0; ++p)
            if (p != P_BANK && p != P_PATCH)
                EXPECT_EQ ((int) synth.editBuffer[(size_t) p], access->editBuffer()[(size_t) p]) << "parameter " << p;
        EXPECT_EQ (access->currentBank(), pickedBank);
        EXPECT_EQ (access->currentProgram(), pickedNumber);
        const int base = patchStoreIndex (pickedBank, pickedNumber);
        for (int k = 0; k < kPatchSize; ++k)
            EXPECT_EQ (editor->getPatchStore()[base + k], (int) synth.patches[(size_t) pickedBank][(size_t) pickedNumber][(size_t) k])
                << "the slot lost the patch as the device keeps it, at byte " << k;
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }

    /** Posts the call to come `turns` turns of the message loop from now. */
    static void afterTurns (int turns, std::function<void()> call)
    {
        if (turns == 0)
        {
            juce::MessageManager::callAsync (std::move (call));
            return;
        }
        juce::MessageManager::callAsync ([turns, call = std::move (call)]() mutable { afterTurns (turns - 1, std::move (call)); });
    }
};

TEST_F (PatchControlsBeforeThePicksVerdict, AChangeOfEachControlThatSendsAPatchValueIsKeptOnThePageAndTheDevice)
{
    prepareThePatches();
    showThePatch();
    const auto controls = reachableControls();

    std::set<std::string> patchControls;
    for (const auto& control : controls)
    {
        const auto sent = parametersAChangeSends (*control.component);
        if (sent.empty())
            continue;
        std::string name = control.name + " (sends";
        for (const int p : sent)
            name += " " + std::to_string (p);
        name += ")";
        patchControls.insert (control.name);

        for (const int turn : { 0, 1 })
        {
            SCOPED_TRACE (name + ", changed " + std::to_string (turn) + " turns after the pick arrived");
            showThePatch();
            const auto changeInTheGap = *changeOf (*control.component);
            synth.choosePatchOnDevice (pickedBank, pickedNumber);
            afterTurns (turn, changeInTheGap.make);
            settle();

            EXPECT_EQ (shownBy (*control.component), changeInTheGap.shows) << "the change left the page";
            EXPECT_TRUE (parametersReceived() != std::set<int> {}) << "the change never went out";
            for (int p = 0; p < P_NAME_0; ++p)
                if (p != P_BANK && p != P_PATCH)
                    EXPECT_EQ ((int) synth.editBuffer[(size_t) p], access->editBuffer()[(size_t) p]) << "parameter " << p;
            EXPECT_EQ (access->currentBank(), pickedBank);
            EXPECT_EQ (access->currentProgram(), pickedNumber);
            EXPECT_EQ (patchNameFromValues (access->editBuffer().data()), "Picked    ") << "the picked patch is not shown";
            EXPECT_EQ (countReports ("Change patch OK."), 1);
            EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        }
        if (HasFailure())
            return;
    }

    // The controls not bound to a parameter are among them.
    auto& aux = editor->getAuxPage();
    for (auto* unbound : { (juce::Component*) &aux.getFx3TempoSyncToggle(), (juce::Component*) &aux.getFx3DivisionList() })
    {
        const auto found = std::find_if (controls.begin(), controls.end(), [unbound] (const Control& c) { return c.component == unbound; });
        ASSERT_NE (found, controls.end());
        EXPECT_EQ (patchControls.count (found->name), 1u) << found->name;
    }
}

// A change handled after the pick reached the editor's input and before the
// editor took it in: the pick does not hold it, whichever turn of the message
// loop sends it, and whichever way the pick came (a dump, or a program change
// of a slot the editor holds). A knob, a list and a switch changed at once
// (their notifications queued behind the pick) and a revert posted just
// before the pick came each end on the page, in the edit buffer and on the
// device alike, the patch marked modified.
TEST_F (PatchControlsBeforeThePicksVerdict, AChangeHandledBeforeThePicksDumpIsShownEndsOnThePageAndTheDevice)
{
    prepareThePatches();
    showThePatch();
    const auto chosen = aKnobAListAndASwitch();
    ASSERT_EQ (chosen.size(), 3u);

    for (const bool byProgramChange : { false, true })
    {
        const std::string how = byProgramChange ? " (picked by program change)" : " (picked as a dump)";
        for (const auto& control : chosen)
        {
            SCOPED_TRACE (control.name + how);
            showThePatch();
            const auto change = *changeOf (*control.component);
            pick (byProgramChange);
            change.make();
            settle();
            expectThePickCurrentAndTheDeviceAlike();
            EXPECT_EQ (shownBy (*control.component), change.shows) << "the change left the page";
            EXPECT_TRUE (access->patchModified()) << "the user's change is not marked";
            EXPECT_EQ (countReports ("Change patch OK."), 1);
        }

        // A revert of the knob, posted before the pick arrived.
        SCOPED_TRACE ("a revert of " + chosen[0].name + how);
        showThePatch();
        changeOf (*chosen[0].component)->make();
        settle();
        const auto sent = parametersReceived();
        ASSERT_FALSE (sent.empty());
        synth.clearReceived();
        editor->getMonitor().clearEvents();
        editor->postMessage (new CCustomMessage (MSG_REVERT_PARAM, *sent.begin()));
        pick (byProgramChange);
        settle();
        expectThePickCurrentAndTheDeviceAlike();
        EXPECT_FALSE (parametersReceived().empty()) << "the revert sent nothing";
        EXPECT_TRUE (access->patchModified()) << "the user's change is not marked";
    }
}

// The timing a user meets: the change's message is in the queue when the
// pick's dump reaches the input (stamped there), so the change goes out in
// the turn before the dump's. A rename in the name box and a turn of the
// glide knob are changes the picked patch lacks: the editor asks for the
// device's current patch again and the page, the edit buffer, the name box
// and the device end alike, marked. A MACRO value is no patch change: the
// picked patch is shown as it came, unmarked, and not asked for again.
TEST_F (PatchControlsBeforeThePicksVerdict, AChangeSentWhileThePicksDumpAwaitsItsTurn)
{
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    prepareThePatches();

    struct Case
    {
        const char* name;
        std::function<void()> make;
        bool patchChange;
        std::function<void()> expectKept;
    };
    auto* glide = access->boundSlider (P_GLIDE_TIME);
    ASSERT_NE (glide, nullptr);
    const Case cases[] = {
        { "a rename in the name box", [this] { renameInSelector (editor->getPatchSelector(), "Renamed"); }, true,
          [this] {
              EXPECT_EQ (nameOf (synth.editBuffer), "Renamed   ") << "the rename never reached the device";
              EXPECT_EQ (patchNameFromValues (access->editBuffer().data()), "Renamed   ");
              EXPECT_EQ (editor->getPatchSelector().getCurrentName().trimEnd(), "Renamed") << "the name box";
          } },
        { "the glide knob turned", [glide] { glide->setValue (glide->getValue() == 40 ? 41 : 40, juce::sendNotificationSync); },
          true,
          [this, glide] {
              EXPECT_EQ ((int) synth.editBuffer[P_GLIDE_TIME], (int) glide->getValue()) << "the change never reached the device";
              EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], (int) glide->getValue());
          } },
        { "a MACRO knob turned", [this] { editor->getMacroPage().getKnob (0).setValue (83, juce::sendNotificationSync); }, false,
          [this] {
              EXPECT_EQ (synth.macro[0], 83) << "the change never reached the device";
              EXPECT_EQ (editor->getMacroPage().getValue (0), 83);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showThePatch();
        editor->getMacroPage().getKnob (0).setValue (20, juce::sendNotificationSync);
        settle();
        synth.clearReceived();
        editor->getMonitor().clearEvents();

        c.make();
        ASSERT_TRUE (synth.received.empty()) << "the change went out before the pick arrived";
        synth.choosePatchOnDevice (pickedBank, pickedNumber);
        ASSERT_TRUE (synth.received.empty()) << "the change went out before its turn";
        settle();

        c.expectKept();
        EXPECT_EQ (access->currentBank(), pickedBank);
        EXPECT_EQ (access->currentProgram(), pickedNumber);
        for (int p = 0; p <= P_NAME_9; ++p)
            if (p != P_BANK && p != P_PATCH)
                EXPECT_EQ ((int) synth.editBuffer[(size_t) p], access->editBuffer()[(size_t) p]) << "parameter " << p;
        EXPECT_EQ (editor->getPatchSelector().getCurrentName().trimEnd(), patchNameFromValues (access->editBuffer().data()).trimEnd())
            << "the name box";
        EXPECT_EQ (access->patchModified(), c.patchChange);
        EXPECT_EQ (editor->getPatchSelector().isModified(), c.patchChange);
        EXPECT_EQ (askedFor (Request::currentPatch, 0) > 0, c.patchChange) << "asked again for the device's current patch";
        if (! c.patchChange)
            EXPECT_EQ (patchNameFromValues (access->editBuffer().data()), "Picked    ");
        EXPECT_EQ (countReports ("Change patch OK."), 1);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
    }

// A change beside a pick ends the same way whichever way the pick came: made
// just before the pick reached the editor's input (its notification still
// queued), as it arrives, or in the turns after the editor took it in, it is
// kept on the page and the device and the patch marked modified. The mark
// never stands for a change the page and the device do not hold.
TEST_F (PatchControlsBeforeThePicksVerdict, AChangeBesideAPickEndsAlikeWhicheverWayThePickCame)
{
    prepareThePatches();
    showThePatch();
    const auto chosen = aKnobAListAndASwitch();
    ASSERT_EQ (chosen.size(), 3u);

    struct When
    {
        const char* name;
        int turns; // -2: made before the pick arrives, -1: at once after
    };
    const When whens[] = { { "made just before the pick reached the input", -2 },
                           { "made as the pick arrived", -1 },
                           { "made 0 turns after the pick arrived", 0 },
                           { "made 1 turn after the pick arrived", 1 },
                           { "made 2 turns after the pick arrived", 2 },
                           { "made 3 turns after the pick arrived", 3 } };

    for (const auto& control : chosen)
        for (const bool byProgramChange : { false, true })
            for (const auto& when : whens)
            {
                SCOPED_TRACE (control.name + (byProgramChange ? ", picked by program change, " : ", picked as a dump, ") + when.name);
                showThePatch();
                const auto change = *changeOf (*control.component);
                if (when.turns == -2)
                    change.make();
                pick (byProgramChange);
                if (when.turns == -1)
                    change.make();
                else if (when.turns >= 0)
                    afterTurns (when.turns, change.make);
                settle();

                expectThePickCurrentAndTheDeviceAlike();
                EXPECT_EQ (shownBy (*control.component), change.shows) << "the change left the page";
                EXPECT_TRUE (parametersReceived() != std::set<int> {}) << "the change never went out";
                EXPECT_TRUE (access->patchModified()) << "the user's change is not marked";
                EXPECT_TRUE (editor->getPatchSelector().isModified()) << "the selector does not mark the change";
                if (HasFailure())
                    return;
            }
}
} // namespace
