/*
 * Tests how the editor ties controls to patch parameters. Each control is registered for a
 * parameter number; the tests then drive messages such as MSG_REVERT_PARAM and MSG_SELECT_PATCH
 * through handle() and check the control, the edit buffer, the modified flags and the parameter
 * changes sent. drainMessages() separates what happens inside the call from what is posted to the
 * message loop. The second fixture keeps the pages' own bindings, so the tempo-sync bits can be
 * followed through real rate boxes.
 */
#include "device/PatchEditorFixture.h"

#include "library/patchSelector.h"
#include "pages/voice/tabArgOsc.h"
#include "widgets/sliderComboBox.h"

using namespace tolvek::test;

namespace
{
class Bindings : public PatchEditorFixture
{
protected:
    // Counts change notifications, so a test can tell whether a list's change came at once or only
    // after draining.
    struct ChangeCounter : juce::ComboBox::Listener
    {
        int changes = 0;
        void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    };
};

// The stored value is 70 and the slider spans -60..60, so revert shows 70 - 64 = 6. The edit
// buffer takes the raw 70, and both the access and the patch selector report the patch as
// modified.
TEST_F (Bindings, RevertSetsTheStoredValueLessItsOffset)
{
    juce::Slider coarse1;
    coarse1.setRange (-60, 60, 1);
    editor->registerSlider (P_OSC1_COARSE, &coarse1);
    setStoreValue (0, 0, P_OSC1_COARSE, 70);
    // The edit buffer is made to differ from the store, so the revert is a real change.
    access->editBuffer()[P_OSC1_COARSE] = 64;

    handle (MSG_REVERT_PARAM, P_OSC1_COARSE);
    EXPECT_EQ (coarse1.getValue(), 6.0);
    EXPECT_EQ (access->editBuffer()[P_OSC1_COARSE], 70);
    EXPECT_TRUE (access->patchModified());
    EXPECT_TRUE (editor->getPatchSelector().isModified());
}

// When the store and the edit buffer agree (40), revert leaves the control as it is, even though
// it shows 12, and marks nothing modified.
TEST_F (Bindings, RevertOfAnUnchangedParameterDoesNothing)
{
    juce::Slider glideTime;
    glideTime.setRange (0, 127, 1);
    editor->registerSlider (P_GLIDE_TIME, &glideTime);
    setStoreValue (0, 0, P_GLIDE_TIME, 40);
    access->editBuffer()[P_GLIDE_TIME] = 40;
    glideTime.setValue (12, juce::dontSendNotification);

    handle (MSG_REVERT_PARAM, P_GLIDE_TIME);
    EXPECT_EQ (glideTime.getValue(), 12.0);
    EXPECT_FALSE (access->patchModified());

    // Without a control the parameter is left alone.
    access->editBuffer()[P_FX3_EXTRA_2] = 5;
    // P_FX3_EXTRA_2 has no control registered, so its edit-buffer value stays 5.
    handle (MSG_REVERT_PARAM, P_FX3_EXTRA_2);
    EXPECT_EQ (access->editBuffer()[P_FX3_EXTRA_2], 5);
    EXPECT_FALSE (access->patchModified());
}

// The cutoff slider shows the pair MSB*128+LSB. With both bytes already equal to the store, revert
// leaves the slider at 100 yet still marks the patch modified. Once LSB has been cleared, revert
// sets the slider from the stored bytes; for example, MSB 50 and LSB 3 give 6403.
TEST_F (Bindings, RevertOfCutoffAlwaysMarksModified)
{
    juce::Slider cutoff;
    cutoff.setRange (0, 16383, 1);
    editor->registerSlider (P_FILTER_CUTOFF_MSB, &cutoff);
    access->editBuffer()[P_FILTER_CUTOFF_MSB] = storeValue (0, 0, P_FILTER_CUTOFF_MSB);
    access->editBuffer()[P_FILTER_CUTOFF_LSB] = storeValue (0, 0, P_FILTER_CUTOFF_LSB);
    cutoff.setValue (100, juce::dontSendNotification);

    handle (MSG_REVERT_PARAM, P_FILTER_CUTOFF_MSB);
    EXPECT_EQ (cutoff.getValue(), 100.0);
    EXPECT_TRUE (access->patchModified());

    access->editBuffer()[P_FILTER_CUTOFF_LSB] = 0;
    handle (MSG_REVERT_PARAM, P_FILTER_CUTOFF_MSB);
    EXPECT_EQ (cutoff.getValue(), storeValue (0, 0, P_FILTER_CUTOFF_MSB) * 128 + storeValue (0, 0, P_FILTER_CUTOFF_LSB));
}

// List ids are the value plus 1, so stored 12 selects id 13, and rate 90 goes onto the rate
// slider. The list's notification is posted rather than sent during handle, and it arrives exactly
// once on draining.
TEST_F (Bindings, RevertOfListsAndRateBoxesPostTheirOwnChange)
{
    juce::ComboBox wave;
    for (int i = 1; i <= 59; ++i)
        wave.addItem (juce::String (i), i);
    ChangeCounter counter;
    wave.addListener (&counter);
    sliderComboBox rate;
    editor->registerCombo (P_OSC1_WAVE, &wave);
    editor->registerRateBox (P_LFO1_RATE, &rate);

    setStoreValue (0, 0, P_OSC1_WAVE, 12);
    setStoreValue (0, 0, P_LFO1_RATE, 90);
    handle (MSG_REVERT_PARAM, P_OSC1_WAVE);
    handle (MSG_REVERT_PARAM, P_LFO1_RATE);
    EXPECT_EQ (wave.getSelectedId(), 13);
    EXPECT_EQ (rate.rateSlider->getValue(), 90.0);
    EXPECT_EQ (counter.changes, 0); // asynchronous
    drainMessages();
    EXPECT_EQ (counter.changes, 1);
    wave.removeListener (&counter);
}

// Stored 127 shows the toggle on at once and writes 127 to the edit buffer; the click reaches
// listeners only when the queue is drained.
TEST_F (Bindings, RevertOfUnisonShowsTheStoredStateAtOnceAndClicksTheToggleLater)
{
    struct ClickRecorder : juce::Button::Listener
    {
        std::vector<bool> states;
        void buttonClicked (juce::Button* b) override { states.push_back (b->getToggleState()); }
    };

    juce::ToggleButton unison;
    ClickRecorder clicks;
    unison.addListener (&clicks);
    editor->registerToggle (P_UNISON, 0, &unison);

    setStoreValue (0, 0, P_UNISON, 127);
    access->editBuffer()[P_UNISON] = 0;
    handle (MSG_REVERT_PARAM, P_UNISON);
    EXPECT_TRUE (unison.getToggleState());
    EXPECT_EQ (access->editBuffer()[P_UNISON], 127);
    EXPECT_TRUE (clicks.states.empty()); // asynchronous, as for knobs and lists
    drainMessages();
    EXPECT_EQ (clicks.states, std::vector<bool> { true });

    // The click reports the state the toggle has when it arrives (a patch
    // shown in between takes it back).
    clicks.states.clear();
    // Revert to 0 turns the toggle off, but it is set back on silently before the click is
    // delivered, so the click reports on.
    setStoreValue (0, 0, P_UNISON, 0);
    handle (MSG_REVERT_PARAM, P_UNISON);
    EXPECT_FALSE (unison.getToggleState());
    unison.setToggleState (true, juce::dontSendNotification);
    drainMessages();
    EXPECT_TRUE (unison.getToggleState());
    EXPECT_EQ (clicks.states, std::vector<bool> { true });

    // A toggle gone before its click arrives is left alone.
    {
        juce::ToggleButton shortLived;
        // Bindings are cleared before and after, so only shortLived is bound and no binding
        // outlives it; its posted click must then come to nothing, and unison records no second
        // click.
        access->clearBindings();
        editor->registerToggle (P_UNISON, 0, &shortLived);
        setStoreValue (0, 0, P_UNISON, 127);
        handle (MSG_REVERT_PARAM, P_UNISON);
        EXPECT_TRUE (shortLived.getToggleState());
        access->clearBindings();
    }
    drainMessages();
    EXPECT_EQ (clicks.states, std::vector<bool> { true });
    unison.removeListener (&clicks);
}

// Selecting patch 0/1: wave1 already holds its stored value plus 1, so it does not change, while
// wave2 moves from 40 to 4 (3+1) and notifies at once. Afterwards each wave value has been sent
// exactly once, and no further change was sent for either parameter.
TEST_F (Bindings, NotifyingListsPostOnlyWhenTheirItemChanges)
{
    juce::ComboBox wave1, wave2;
    for (int i = 1; i <= 59; ++i)
    {
        wave1.addItem (juce::String (i), i);
        wave2.addItem (juce::String (i), i);
    }
    ChangeCounter counter1, counter2;
    wave1.addListener (&counter1);
    wave2.addListener (&counter2);
    editor->registerCombo (P_OSC1_WAVE, &wave1);
    editor->registerCombo (P_OSC2_WAVE, &wave2);

    setStoreValue (0, 1, P_OSC2_WAVE, 3);
    wave1.setSelectedId (storeValue (0, 1, P_OSC1_WAVE) + 1, juce::dontSendNotification);
    wave2.setSelectedId (40, juce::dontSendNotification);
    handle (MSG_SELECT_PATCH, 0, 1);

    EXPECT_EQ (counter1.changes, 0);
    EXPECT_EQ (counter2.changes, 1); // synchronous, from within the pass
    EXPECT_EQ (wave2.getSelectedId(), 4);
    // Sent once each, with the whole patch: no echo of their own.
    drainMessages();
    const auto changes = parameterChangesSent();
    EXPECT_EQ (std::count (changes.begin(), changes.end(), std::pair<int, int> (P_OSC1_WAVE, storeValue (0, 1, P_OSC1_WAVE))), 1);
    EXPECT_EQ (std::count (changes.begin(), changes.end(), std::pair<int, int> (P_OSC2_WAVE, 3)), 1);
    EXPECT_EQ (std::count_if (changes.begin(), changes.end(),
                              [] (const auto& c) { return c.first == P_OSC1_WAVE || c.first == P_OSC2_WAVE; }),
               2);

    wave1.removeListener (&counter1);
    wave2.removeListener (&counter2);
}

TEST_F (Bindings, ShowPassSetsRateBoxSwitchesFromParameter36)
{
    sliderComboBox rate1, rate2, rate3;
    editor->registerRateBox (P_LFO1_RATE, &rate1);
    editor->registerRateBox (P_LFO2_RATE, &rate2);
    editor->registerRateBox (P_LFO3_RATE, &rate3);
    // 0x01 puts LFO 1 into tempo sync and 0x20 turns on LFO 3's Global. LFO 1's rate 7 then
    // selects division id 8, while LFO 2 stays free and shows 100.
    setStoreValue (0, 2, P_TEMPO_SYNC_BITS, 0x01 | 0x20);
    setStoreValue (0, 2, P_LFO1_RATE, 7);
    setStoreValue (0, 2, P_LFO2_RATE, 100);

    // Sending is off only around this selection and is switched back on for the rest of the test.
    access->sendOnSelect() = false;
    editor->selectPatch (0, 2);
    access->sendOnSelect() = true;

    EXPECT_TRUE (rate1.tempoSyncToggle->getToggleState());
    EXPECT_FALSE (rate2.tempoSyncToggle->getToggleState());
    EXPECT_TRUE (rate3.globalToggle->getToggleState());
    EXPECT_FALSE (rate1.globalToggle->getToggleState());
    EXPECT_EQ (rate1.syncCombo->getSelectedId(), 8);
    EXPECT_EQ (rate2.rateSlider->getValue(), 100.0);
}

// A second registration of P_VOLUME is ignored: the first knob shows 99 and the second stays at 0.
// The toggle comes on from stored 3, and the whole value 3 is sent for the parameter.
TEST_F (Bindings, RegistrationKeepsTheFirstKnobAndNullBits)
{
    juce::Slider first, second;
    first.setRange (0, 127, 1);
    second.setRange (0, 127, 1);
    editor->registerSlider (P_VOLUME, &first);
    editor->registerSlider (P_VOLUME, &second);
    juce::ToggleButton bipolar;
    editor->registerToggle (P_ARP_SYNC_BIPOLAR, 1, &bipolar);

    setStoreValue (0, 3, P_VOLUME, 99);
    setStoreValue (0, 3, P_ARP_SYNC_BIPOLAR, 3);
    handle (MSG_SELECT_PATCH, 0, 3);
    drainMessages();

    EXPECT_EQ (first.getValue(), 99.0);
    EXPECT_EQ (second.getValue(), 0.0);
    EXPECT_TRUE (bipolar.getToggleState());
    const auto changes = parameterChangesSent();
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::make_pair ((int) P_ARP_SYNC_BIPOLAR, 3)), changes.end());
}
} // namespace

namespace
{
/** The editor with every page bound as it binds them itself. */
class BindingsOfThePages : public PatchEditorFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that it is in effect while the fixture builds the
        // editor.
        keepPageBindings = true;
        PatchEditorFixture::SetUp();
    }

    std::vector<int> valuesSentFor (int p) const
    {
        std::vector<int> values;
        for (const auto& change : parameterChangesSent())
            if (change.first == p)
                values.push_back (change.second);
        return values;
    }

    // The LFO rate boxes are the osc page's direct sliderComboBox children in child order; exactly
    // three are expected, indexed from 0.
    sliderComboBox& lfoRateBox (int lfo)
    {
        std::vector<sliderComboBox*> boxes;
        for (auto* child : editor->getOscPage().getChildren())
            if (auto* box = dynamic_cast<sliderComboBox*> (child))
                boxes.push_back (box);
        EXPECT_EQ (boxes.size(), 3u);
        return *boxes.at ((size_t) lfo);
    }
};

TEST_F (BindingsOfThePages, FxThreeTempoSyncAndItsDivisionSurviveSelectionAndRateModeChanges)
{
    // 74: LFO 2 in tempo sync, LFO 1 global, and bit 6, FX 3 in tempo sync
    // with division 3; the other patch has FX 3 free at speed 90.
    setStoreValue (1, 5, P_TEMPO_SYNC_BITS, 74);
    setStoreValue (1, 5, P_FX3_SPEED_TIME_L, 3);
    setStoreValue (1, 6, P_TEMPO_SYNC_BITS, 10);
    setStoreValue (1, 6, P_FX3_SPEED_TIME_L, 90);

    handle (MSG_SELECT_PATCH, 1, 5);
    drainMessages();
    EXPECT_EQ (valuesSentFor (P_TEMPO_SYNC_BITS), std::vector<int> { 74 });
    EXPECT_EQ (access->editBuffer()[P_TEMPO_SYNC_BITS], 74);
    EXPECT_EQ (access->editBuffer()[P_FX3_SPEED_TIME_L], 3);

    // A rate-mode change on the voice page keeps the FX 3 bit and division.
    ports.clearSent();
    // Box 2 is the third LFO. Turning its Global on adds 32, so 74 | 32 = 106, and bit 64 and
    // division 3 are kept.
    lfoRateBox (2).globalToggle->setToggleState (true, juce::sendNotificationSync);
    drainMessages();
    EXPECT_EQ (valuesSentFor (P_TEMPO_SYNC_BITS), std::vector<int> { 74 | 32 });
    EXPECT_EQ (access->editBuffer()[P_TEMPO_SYNC_BITS], 74 | 32);
    EXPECT_EQ (access->editBuffer()[P_FX3_SPEED_TIME_L], 3);

    // A patch without FX 3 tempo sync clears the bit and keeps its speed.
    handle (MSG_CLEAR_MODIFIED);
    ports.clearSent();
    handle (MSG_SELECT_PATCH, 1, 6);
    drainMessages();
    // The bits are sent once as 10, which clears 64, while the speed 90 is taken unchanged.
    EXPECT_EQ (valuesSentFor (P_TEMPO_SYNC_BITS), std::vector<int> { 10 });
    EXPECT_EQ (access->editBuffer()[P_TEMPO_SYNC_BITS], 10);
    EXPECT_EQ (access->editBuffer()[P_FX3_SPEED_TIME_L], 90);
}
} // namespace
