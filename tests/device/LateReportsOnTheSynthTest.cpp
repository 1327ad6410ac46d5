// A control's report that was under way when another patch came to be shown
// (a double-click revert, a list stepped by a key, the echoes of a patch
// shown just before) ends alike on the page and the device: either kept on
// both and marked, as a change beside a patch picked on the synthesizer is,
// or dropped from both with no mark. A change made once the patch is shown
// still goes out.

#include "device/LoadedFromTheSynthFixture.h"

#include "device/GlobalBlock.h"
#include "device/ParamControllerTable.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/sliderComboBox.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace tolvek::test;

enum class LateControl
{
    knob,    // a voice-page knob
    cutoff,  // the filter's 14-bit CutOff knob (parameters 106 and 107)
    list,    // a wave list
    unison,  // the Unison switch
    rateBox, // an LFO rate box showing its free rate
};

enum class LateGesture
{
    doubleClick, // a revert to the stored value, set with a notification one turn later
    keyStep,     // a list stepped with the arrow key, which notifies one turn later
    tempoSync,   // a rate box's TempoSync switched: the rate modes posted, the default rate notified later
};

/** Where the gesture's report stands when the synthesizer's patch arrives. */
enum class LateOrder
{
    notificationAfterThePick, // the control's notification is queued behind the pick
    reportBehindThePick,      // the control has notified, its report is queued behind the pick
    deliveredBeforeThePick,   // everything went through before the pick: it went out
};

struct LateControlCase
{
    const char* name;
    LateControl control;
    int parameter;
    LateGesture gesture;
    int stored;  // in the patch shown first, as the control shows it
    int edited;  // the user's value before the gesture
    int picked;  // in the patch picked on the synthesizer
    int later;   // the user's value once the picked patch is shown
    // Values of a patch shown before the first one, which the effects page
    // remembers for its types.
    std::vector<std::pair<int, int>> shownBefore = {};
};

const LateControlCase lateControls[] = {
    { "Knob", LateControl::knob, P_GLIDE_TIME, LateGesture::doubleClick, 40, 90, 12, 70 },
    { "CutOff", LateControl::cutoff, P_FILTER_CUTOFF_MSB, LateGesture::doubleClick, 50 * 128 + 3, 9000, 20 * 128 + 5, 4000 },
    { "Osc1WaveList", LateControl::list, P_OSC1_WAVE, LateGesture::doubleClick, 3, 10, 7, 20 },
    { "Unison", LateControl::unison, P_UNISON, LateGesture::doubleClick, 127, 0, 100, 0 },
    { "Mod1Amount", LateControl::knob, P_MOD1_AMOUNT, LateGesture::doubleClick, 30, 90, 10, 100 },
    { "Lfo1Rate", LateControl::rateBox, P_LFO1_RATE, LateGesture::doubleClick, 90, 20, 55, 33 },
    { "Osc1WaveListStepped", LateControl::list, P_OSC1_WAVE, LateGesture::keyStep, 3, 10, 7, 20 },
    // Another reverb type brings back the knob values remembered for it, notified later.
    { "Fx2TypeStepped", LateControl::list, P_FX2_TYPE, LateGesture::keyStep, 1, 2, 3, 1,
      { { P_FX2_TYPE, 3 }, { P_FX2_LEVEL, 11 }, { P_FX2_PRE_DELAY, 12 }, { P_FX2_TIME, 13 } } },
    { "Lfo1TempoSync", LateControl::rateBox, P_LFO1_RATE, LateGesture::tempoSync, 90, 20, 55, 33 },
};

struct LateReportCase
{
    LateControlCase control;
    LateOrder order;
};

std::string describe (const LateReportCase& c)
{
    std::string name = c.control.name;
    switch (c.order)
    {
        case LateOrder::notificationAfterThePick: return name + "NotifyingAfterThePick";
        case LateOrder::reportBehindThePick: return name + "ReportedBehindThePick";
        case LateOrder::deliveredBeforeThePick: return name + "DeliveredBeforeThePick";
    }
    return name;
}

void PrintTo (const LateReportCase& c, std::ostream* os)
{
    *os << describe (c);
}

class LateReportsOnTheSynth : public LoadedFromTheSynth, public ::testing::WithParamInterface<LateReportCase>
{
protected:
    static constexpr int firstBank = 1, firstNumber = 5; // shown first, in the editor
    static constexpr int pickedBank = 2, pickedNumber = 9; // picked on the synthesizer
    static constexpr int beforeBank = 3, beforeNumber = 3;

    /** The stored values (synthesizer and editor alike) that make the
        control show value; the LFO rates stay free rates. */
    void storeShown (int bank, int number, const LateControlCase& c, int value)
    {
        const auto put = [&] (int p, int v) {
            synth.patches[(size_t) bank][(size_t) number][(size_t) p] = (uint8_t) v;
            access->patchStore().set (patchStoreIndex (bank, number) + p, v);
        };
        put (P_TEMPO_SYNC_BITS, 0);
        if (c.control == LateControl::cutoff)
        {
            put (P_FILTER_CUTOFF_MSB, value / 128);
            put (P_FILTER_CUTOFF_LSB, value % 128);
        }
        else
        {
            put (c.parameter, value + parameterOffset (c.parameter));
        }
    }

    /** What the edit buffer holds for the control, as the control shows it. */
    int editedValue (const LateControlCase& c)
    {
        const auto& edited = access->editBuffer();
        if (c.control == LateControl::cutoff)
            return edited[P_FILTER_CUTOFF_MSB] * 128 + edited[P_FILTER_CUTOFF_LSB];
        return edited[(size_t) c.parameter] - parameterOffset (c.parameter);
    }

    int deviceValue (const LateControlCase& c)
    {
        if (c.control == LateControl::cutoff)
            return synth.editBuffer[P_FILTER_CUTOFF_MSB] * 128 + synth.editBuffer[P_FILTER_CUTOFF_LSB];
        return synth.editBuffer[(size_t) c.parameter] - parameterOffset (c.parameter);
    }

    juce::Slider& knob (const LateControlCase& c)
    {
        if (c.control == LateControl::rateBox)
            return *access->boundRateBox (c.parameter)->rateSlider;
        return *access->boundSlider (c.parameter);
    }

    juce::Component& control (const LateControlCase& c)
    {
        switch (c.control)
        {
            case LateControl::list: return *access->boundCombo (c.parameter);
            case LateControl::unison: return *access->boundToggle (c.parameter);
            case LateControl::knob:
            case LateControl::cutoff:
            case LateControl::rateBox: break;
        }
        return knob (c);
    }

    /** The value the control shows, in the edit buffer's terms (the switch: on or off). */
    int shownValue (const LateControlCase& c)
    {
        switch (c.control)
        {
            case LateControl::list: return access->boundCombo (c.parameter)->getSelectedId() - 1;
            case LateControl::unison: return access->boundToggle (c.parameter)->getToggleState() ? 1 : 0;
            case LateControl::knob:
            case LateControl::cutoff:
            case LateControl::rateBox: break;
        }
        return (int) knob (c).getValue();
    }

    static int asShown (const LateControlCase& c, int value)
    {
        return c.control == LateControl::unison ? (value >= 64 ? 1 : 0) : value;
    }

    /** The user sets the control, which notifies at once (a drag, a click). */
    void setByUser (const LateControlCase& c, int value)
    {
        switch (c.control)
        {
            case LateControl::list:
                access->boundCombo (c.parameter)->setSelectedId (value + 1, juce::sendNotificationSync);
                break;
            case LateControl::unison:
                access->boundToggle (c.parameter)->setToggleState (value != 0, juce::sendNotificationSync);
                break;
            case LateControl::knob:
            case LateControl::cutoff:
            case LateControl::rateBox:
                knob (c).setValue (value, juce::sendNotificationSync);
                break;
        }
        pump();
    }

    void gesture (const LateControlCase& c)
    {
        auto& target = control (c);
        switch (c.gesture)
        {
            case LateGesture::doubleClick: target.mouseDoubleClick (mouseEventOn (target, 0)); break;
            case LateGesture::keyStep: target.keyPressed (juce::KeyPress (juce::KeyPress::downKey)); break;
            case LateGesture::tempoSync:
            {
                auto& toggle = *access->boundRateBox (c.parameter)->tempoSyncToggle;
                toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
                break;
            }
        }
    }

    /** Bank select and program change: the editor shows the patch as it
        handles them. */
    void pick() { synth.pickPatchByProgramChange (pickedBank, pickedNumber); }


    bool sent (const LateControlCase& c)
    {
        for (const auto& [p, v] : changesReceived())
            if (p == c.parameter)
                return true;
        return false;
    }
};

TEST_P (LateReportsOnTheSynth, AGestureOnThePatchBeforeEndsAlikeOnThePageAndTheDevice)
{
    const auto [c, order] = GetParam();

    storeShown (firstBank, firstNumber, c, c.stored);
    storeShown (pickedBank, pickedNumber, c, c.picked);
    access->patchModified() = false;
    if (! c.shownBefore.empty())
    {
        for (const auto& [p, v] : c.shownBefore)
            access->patchStore().set (patchStoreIndex (beforeBank, beforeNumber) + p, v);
        select (beforeBank, beforeNumber);
    }
    select (firstBank, firstNumber);
    setByUser (c, c.edited);
    ASSERT_EQ (editedValue (c), c.edited);
    ASSERT_TRUE (access->patchModified());
    synth.clearReceived();

    switch (order)
    {
        case LateOrder::notificationAfterThePick:
            // A revert's notification is queued when the revert is handled,
            // behind the pick; a key step's at once.
            if (c.gesture == LateGesture::doubleClick)
            {
                gesture (c);
                pick();
            }
            else
            {
                pick();
                gesture (c);
            }
            break;

        case LateOrder::reportBehindThePick:
            gesture (c);
            if (c.gesture == LateGesture::doubleClick)
                juce::MessageManager::callAsync ([this] { pick(); }); // once the revert is handled
            else
                pick();
            break;

        case LateOrder::deliveredBeforeThePick:
            gesture (c);
            pump();
            EXPECT_TRUE (sent (c)) << "the gesture's change went out";
            synth.clearReceived();
            pick();
            break;
    }
    pump();

    ASSERT_EQ (access->currentBank(), pickedBank);
    ASSERT_EQ (access->currentProgram(), pickedNumber);
    EXPECT_EQ (editor->getPatchSelector().isModified(), access->patchModified());
    if (order == LateOrder::deliveredBeforeThePick || changesReceived().empty())
    {
        // Gone out before the pick, or dropped: the pick is shown as it is.
        ASSERT_NO_FATAL_FAILURE (expectThePickShownAsItIs (pickedBank, pickedNumber));
        EXPECT_EQ (editedValue (c), c.picked);
        EXPECT_EQ (deviceValue (c), c.picked);
        EXPECT_EQ (shownValue (c), asShown (c, c.picked));
    }
    else
    {
        // Handled beside the pick, the gesture is kept, as beside a picked
        // dump: on the page and the device alike, marked; the slot keeps
        // the picked patch.
        EXPECT_TRUE (access->patchModified()) << "the change went out";
        for (int p = 0; p < kPatchSize; ++p)
            EXPECT_EQ ((int) synth.editBuffer[(size_t) p], access->editBuffer()[(size_t) p]) << "parameter " << p;
        if (c.control == LateControl::rateBox)
            EXPECT_EQ (access->boundRateBox (c.parameter)->tempoSyncToggle->getToggleState(),
                       (access->editBuffer()[P_TEMPO_SYNC_BITS] & 1) != 0);
        // A synced rate box shows its division, not the rate knob.
        if (! (c.control == LateControl::rateBox && (access->editBuffer()[P_TEMPO_SYNC_BITS] & 1) != 0))
            EXPECT_EQ (shownValue (c), asShown (c, editedValue (c)));
        if (c.gesture == LateGesture::doubleClick)
            EXPECT_EQ (editedValue (c), c.stored) << "a revert keeps the value stored where it was made";
        if (c.control == LateControl::cutoff)
            EXPECT_EQ (editor->getPatchStore()[patchStoreIndex (pickedBank, pickedNumber) + P_FILTER_CUTOFF_MSB], c.picked / 128);
        else
            EXPECT_EQ (editor->getPatchStore()[patchStoreIndex (pickedBank, pickedNumber) + c.parameter],
                       c.picked + parameterOffset (c.parameter));
    }

    // A change made now goes out and marks the patch, and so does the gesture.
    setByUser (c, c.later);
    EXPECT_TRUE (sent (c));
    EXPECT_TRUE (access->patchModified());
    EXPECT_EQ (deviceValue (c), editedValue (c));
    synth.clearReceived();
    gesture (c);
    pump();
    EXPECT_TRUE (sent (c)) << "the gesture made on the patch shown went out";
    EXPECT_EQ (deviceValue (c), editedValue (c));
}

std::vector<LateReportCase> lateReportCases()
{
    std::vector<LateReportCase> cases;
    for (const auto& control : lateControls)
    {
        for (const auto order : { LateOrder::notificationAfterThePick, LateOrder::reportBehindThePick,
                                  LateOrder::deliveredBeforeThePick })
        {
            // The TempoSync switch posts its rate modes as it is clicked:
            // clicked before the pick comes, they are handled before it.
            if (! (control.gesture == LateGesture::tempoSync && order == LateOrder::reportBehindThePick))
                cases.push_back ({ control, order });
        }
    }
    return cases;
}

std::string lateReportCaseName (const ::testing::TestParamInfo<LateReportCase>& info)
{
    return describe (info.param);
}

INSTANTIATE_TEST_SUITE_P (EveryControl, LateReportsOnTheSynth, ::testing::ValuesIn (lateReportCases()), lateReportCaseName);

/** How the second of two patches shown before the message loop runs comes:
    the first one, chosen in the editor, has its show pass's echoes and its
    whole patch still to go out once the second is shown. */
enum class SecondPatch
{
    chosenInTheEditor,
    slotPickedOnTheSynth,      // its program change already in the queue
    initPatchPickedOnTheSynth, // likewise: the init patch into the current slot, marked modified
};

struct InARowCase
{
    const char* name;
    SecondPatch second;
    int firstArpBank; // "A" is 0, "B" 1; beyond them the list shows nothing and echoes nothing
    int secondArpBank;
};

void PrintTo (const InARowCase& c, std::ostream* os)
{
    *os << c.name;
}

class PatchesShownInARow : public tolvek::test::LoadedFromTheSynth, public ::testing::WithParamInterface<InARowCase>
{
protected:
    static constexpr int firstBank = 1, firstNumber = 5;
    static constexpr int secondBank = 2, secondNumber = 9;

    /** What the page's bound controls show, parameter by parameter; a
        control hidden in its form (a rate knob while a division is shown)
        keeps whatever it showed before and counts as showing nothing. */
    std::vector<std::vector<double>> page()
    {
        const auto shows = [] (juce::Component& c) {
            return c.isVisible() && c.getParentComponent() != nullptr && c.getParentComponent()->isVisible();
        };
        std::vector<std::vector<double>> shown;
        for (int p = 0; p < kPatchSize; ++p)
        {
            std::vector<double> values;
            if (auto* knob = access->boundSlider (p); knob != nullptr && shows (*knob))
                values.push_back (knob->getValue());
            if (auto* list = access->boundCombo (p); list != nullptr && shows (*list))
                values.push_back (list->getSelectedId());
            if (auto* box = access->boundRateBox (p))
            {
                if (shows (*box->rateSlider))
                    values.push_back (box->rateSlider->getValue());
                if (shows (*box->syncCombo))
                    values.push_back (box->syncCombo->getSelectedId());
            }
            for (int bit = 0; bit < 7; ++bit)
                if (auto* toggle = access->boundToggle (p, bit); toggle != nullptr && shows (*toggle))
                    values.push_back (toggle->getToggleState() ? 1.0 : 0.0);
            shown.push_back (values);
        }
        return shown;
    }

    /** Patch parameter changes the synthesizer received. */
    int patchChangesReceived() const
    {
        int changes = 0;
        for (const auto& r : synth.received)
            if (r.kind == Request::singleValue)
                if (const auto change = sysex::parseIndexValue (r.bytes.data(), (int) r.bytes.size());
                    change && r.bytes[7] == 0x09 && change->index < kPatchSize)
                    ++changes;
        return changes;
    }

    /** A choice in the selector, handled at once, as the message loop would. */
    void choose (int bank, int number)
    {
        editor->getPatchSelector().selectPatch (bank, number);
        editor->handleMessage (CCustomMessage (MSG_SELECT_PATCH, bank, number));
    }

    void pickSecond (SecondPatch second)
    {
        if (second == SecondPatch::initPatchPickedOnTheSynth)
            synth.pickPatchByProgramChange (kInitPatchBank, 0);
        else
            synth.pickPatchByProgramChange (secondBank, secondNumber);
    }

    void setArpBank (int bank, int number, int value)
    {
        synth.patches[(size_t) bank][(size_t) number][P_ARP_BANK] = (uint8_t) value;
        access->patchStore().set (patchStoreIndex (bank, number) + P_ARP_BANK, value);
    }
};

TEST_P (PatchesShownInARow, EndAsTheSecondShownAlone)
{
    const auto c = GetParam();
    setArpBank (firstBank, firstNumber, c.firstArpBank);
    setArpBank (secondBank, secondNumber, c.secondArpBank);
    if (c.second == SecondPatch::initPatchPickedOnTheSynth)
    {
        synth.initPatch[P_ARP_BANK] = (uint8_t) c.secondArpBank;
        access->initPatch()[P_ARP_BANK] = (uint8_t) c.secondArpBank;
    }
    const bool pickedOnTheSynth = c.second != SecondPatch::chosenInTheEditor;

    // The second alone, after the first.
    access->patchModified() = false;
    select (firstBank, firstNumber);
    if (pickedOnTheSynth)
    {
        pickSecond (c.second);
        pump();
    }
    else
    {
        select (secondBank, secondNumber);
    }
    const auto edited = access->editBuffer();
    const auto shown = page();
    const bool modified = access->patchModified();

    // Both before the message loop runs, from another patch.
    access->patchModified() = false;
    select (0, 3);
    if (pickedOnTheSynth)
    {
        pickSecond (c.second);
        choose (firstBank, firstNumber);
    }
    else
    {
        choose (firstBank, firstNumber);
        choose (secondBank, secondNumber);
    }
    synth.clearReceived();
    pump();

    for (int p = 0; p < kPatchSize; ++p)
        EXPECT_EQ (access->editBuffer()[(size_t) p], edited[(size_t) p]) << "parameter " << p;
    const auto nowShown = page();
    for (int p = 0; p < kPatchSize; ++p)
        EXPECT_EQ (nowShown[(size_t) p], shown[(size_t) p]) << "the control of parameter " << p;
    EXPECT_EQ (access->patchModified(), modified);
    // The first one's slot went out as it was chosen, after the synthesizer
    // had picked its own: the device holds that bank and number as values.
    for (int p = 0; p < P_NAME_0; ++p)
    {
        if (! (pickedOnTheSynth && (p == P_BANK || p == P_PATCH)))
        {
            EXPECT_EQ ((int) synth.editBuffer[(size_t) p], access->editBuffer()[(size_t) p]) << "parameter " << p << " on the device";
        }
    }
    if (pickedOnTheSynth)
    {
        EXPECT_EQ (patchChangesReceived(), 0) << "a patch picked on the synthesizer sends nothing back";
    }
}

std::string inARowCaseName (const ::testing::TestParamInfo<InARowCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P (
    EveryWay, PatchesShownInARow,
    ::testing::Values (InARowCase { "ArpeggiatorBankBeyondBInTheFirst", SecondPatch::chosenInTheEditor, 9, 1 },
                       InARowCase { "ArpeggiatorBankBeyondBInTheSecond", SecondPatch::chosenInTheEditor, 1, 9 },
                       InARowCase { "SlotPickedOnTheSynth", SecondPatch::slotPickedOnTheSynth, 1, 9 },
                       InARowCase { "InitPatchPickedOnTheSynth", SecondPatch::initPatchPickedOnTheSynth, 1, 9 }),
    inARowCaseName);

// The other order: the program change is handled first, and the user's
// choice in the editor comes out of the queue before the pick's verdict. The
// choice's whole patch is what the later choice sends, not a change to the
// pick: it ends as that choice alone, nothing asked again, nothing marked.
TEST_F (LoadedFromTheSynth, AChoiceInTheEditorHandledBeforeAPicksVerdictEndsAsThatChoiceAlone)
{
    constexpr int chosenBank = 1, chosenNumber = 5, pickedBank = 2, pickedNumber = 9;
    select (chosenBank, chosenNumber);
    const auto alone = access->editBuffer();
    select (0, 3);
    synth.clearReceived();
    const int reportsBefore = countReports ("Change patch OK.");

    synth.pickPatchByProgramChange (pickedBank, pickedNumber);
    editor->getPatchSelector().selectPatch (chosenBank, chosenNumber);
    editor->postMessage (new CCustomMessage (MSG_SELECT_PATCH, chosenBank, chosenNumber));
    pump();

    ASSERT_EQ (access->currentBank(), chosenBank);
    ASSERT_EQ (access->currentProgram(), chosenNumber);
    for (int p = 0; p < kPatchSize; ++p)
        EXPECT_EQ (access->editBuffer()[(size_t) p], alone[(size_t) p]) << "parameter " << p;
    for (int p = 0; p < P_NAME_0; ++p)
        EXPECT_EQ ((int) synth.editBuffer[(size_t) p], access->editBuffer()[(size_t) p]) << "parameter " << p << " on the device";
    EXPECT_EQ (askedFor (Request::currentPatch, 0), 0) << "the choice is no change to the pick";
    EXPECT_EQ (countReports ("Change patch OK."), reportsBefore);
    EXPECT_FALSE (access->patchModified());
    EXPECT_FALSE (editor->getPatchSelector().isModified());
}

//==============================================================================
// The same for the FX 3 controls bound to no parameter of their own: the
// TempoSync switch, and the division list that the switch or a type chosen
// again sets with a notification one turn later.

class UnboundControlsAsAPickIsShown : public tolvek::test::LoadedFromTheSynth
{
protected:
    static constexpr int firstBank = 1, firstNumber = 5;   // shown first, in the editor
    static constexpr int pickedBank = 2, pickedNumber = 9; // picked on the synthesizer
    static constexpr int beforeBank = 3, beforeNumber = 3;
    static constexpr int synced = 64;

    /** FX 3 type, TempoSync and time of a slot, the synthesizer's and the editor's alike. */
    void storeFx3 (int bank, int number, int type, bool sync, int time)
    {
        for (const auto& [p, v] : { std::pair { P_FX3_TYPE, type }, std::pair { P_TEMPO_SYNC_BITS, sync ? synced : 0 },
                                    std::pair { P_FX3_SPEED_TIME_L, time } })
        {
            synth.patches[(size_t) bank][(size_t) number][(size_t) p] = (uint8_t) v;
            access->patchStore().set (patchStoreIndex (bank, number) + p, v);
        }
    }
};

TEST_F (UnboundControlsAsAPickIsShown, AGestureQueuedBehindThePickEndsOnThePickedPatchAndTheDeviceAlike)
{
    struct Gesture
    {
        const char* name;
        bool firstSynced;
        bool beforeThePick; // its own notification then comes first, what it sets later behind the pick
        std::function<void (InsertEffect&)> make;
    };
    const Gesture gestures[] = {
        { "the TempoSync switch clicked", false, false,
          [] (InsertEffect& aux) {
              auto& toggle = aux.getFx3TempoSyncToggle();
              toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
          } },
        { "the division list stepped by key", true, false,
          [] (InsertEffect& aux) { aux.getFx3DivisionList().keyPressed (juce::KeyPress (juce::KeyPress::downKey)); } },
        // Type 4 was left synced: chosen again from the menu, it comes back
        // synced, its division set and notified later.
        { "a type remembered synced chosen again", false, true,
          [this] (InsertEffect&) { access->boundCombo (P_FX3_TYPE)->setSelectedId (4 + 1, juce::sendNotificationAsync); } },
    };
    constexpr int pickedType = 3, pickedTime = 44;
    auto& aux = editor->getAuxPage();

    for (const auto& g : gestures)
    {
        SCOPED_TRACE (g.name);
        storeFx3 (beforeBank, beforeNumber, 4, true, 5);
        storeFx3 (firstBank, firstNumber, 3, g.firstSynced, g.firstSynced ? 2 : 30);
        storeFx3 (pickedBank, pickedNumber, pickedType, false, pickedTime);
        access->patchModified() = false;
        select (beforeBank, beforeNumber);
        access->patchModified() = false;
        select (firstBank, firstNumber);
        access->patchModified() = false;
        synth.clearReceived();

        if (g.beforeThePick)
        {
            g.make (aux);
            synth.pickPatchByProgramChange (pickedBank, pickedNumber);
        }
        else
        {
            synth.pickPatchByProgramChange (pickedBank, pickedNumber);
            g.make (aux);
        }
        pump();

        // The gesture is beside the pick: it ends on the picked patch, on
        // the page and the device alike, marked; the slot keeps the pick.
        ASSERT_EQ (access->currentBank(), pickedBank);
        ASSERT_EQ (access->currentProgram(), pickedNumber);
        for (const int p : { P_FX3_TYPE, P_FX3_SPEED_TIME_L, P_TEMPO_SYNC_BITS })
            EXPECT_EQ ((int) synth.editBuffer[(size_t) p], access->editBuffer()[(size_t) p]) << "parameter " << p;
        EXPECT_EQ (aux.getTempoSyncBit(), access->editBuffer()[P_TEMPO_SYNC_BITS] & synced);
        EXPECT_EQ (aux.getDelayTime(), access->editBuffer()[P_FX3_SPEED_TIME_L]);
        EXPECT_EQ (access->patchModified(), ! changesReceived().empty()) << "the mark stands for a change kept, and only for it";
        EXPECT_EQ (editor->getPatchStore()[patchStoreIndex (pickedBank, pickedNumber) + P_FX3_TYPE], pickedType);
        EXPECT_EQ (editor->getPatchStore()[patchStoreIndex (pickedBank, pickedNumber) + P_FX3_SPEED_TIME_L], pickedTime);
    }
}
} // namespace
