// The voice page inside the editor: what its messages become in the edit
// buffer and on the wire.

#include "device/PatchEditorFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/TimerIds.h"
#include "pages/voice/tabArgOsc.h"
#include "resources/Pictures.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/sliderComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace tolvek::test;

// Children of the page by number, in its order of creation.
constexpr int glideToggle = 93, monoPolyToggle = 120, unisonToggle = 121;
// Numbers of the oscillator controls used below; 134 is the picture beside the OSC 2 wave list,
// and a double-click on it reverts that list.
constexpr int osc1CoarseKnob = 56, osc2WaveList = 98, osc2Picture = 134;
// Knob numbers; transpose and fine tune are shown centred on zero and stored with 64 added, and
// cutoff spans two stored parameters.
constexpr int cutOffKnob = 110, transposeKnob = 150, fineTuneKnob = 152, uniVoicesKnob = 116, detuneKnob = 118;

/** An editor connected to the synthesizer's ports, with its store filled,
    the voice page bound as the editor binds it, and nothing sent yet. */
class VoicePageInEditor : public PatchEditorFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so the flag is already in place for the whole of that
        // setup.
        keepPageBindings = true;
        PatchEditorFixture::SetUp();
    }

    template <typename T>
    T& pageChild (int number)
    {
        // Page children are numbered from 1 in creation order, while getChildComponent counts from
        // 0, hence number - 1; a wrong type or number fails the test through EXPECT_NE.
        auto* c = dynamic_cast<T*> (editor->getOscPage().getChildComponent (number - 1));
        EXPECT_NE (c, nullptr) << "child " << number;
        return *c;
    }

    int storeIndex (int p) const
    {
        // Absolute index of parameter p in the patch store: the current bank and program's slot
        // plus p, so a test can set the stored value that a revert brings back.
        return patchStoreIndex (access->currentBank(), access->currentProgram()) + p;
    }

    /** Patch parameter changes sent, without the pseudo-parameters (the
        patch selector's modified mark travels as one). */
    std::vector<std::pair<int, int>> patchChangesSent() const
    {
        // Indices at or above kPatchSize are pseudo-parameters; dropping them leaves only real
        // patch parameters, in the order they were sent.
        auto changes = parameterChangesSent();
        changes.erase (std::remove_if (changes.begin(), changes.end(),
                                       [] (const auto& c) { return c.first >= kPatchSize; }),
                       changes.end());
        return changes;
    }

    void settle()
    {
        // Handles the messages the page posted instead of handling at once, so the edit buffer,
        // the sent list and the enabled states are final before the checks.
        drainMessages();
    }
};

TEST_F (VoicePageInEditor, UnisonOnSends127AndEnablesVoicesAndDetune)
{
    auto& voices = pageChild<juce::Slider> (uniVoicesKnob);
    auto& detune = pageChild<juce::Slider> (detuneKnob);
    auto& unison = pageChild<juce::Button> (unisonToggle);
    // Starts from unison off with its knobs disabled, set without notification, so nothing is
    // stored or sent before the switch is turned on.
    unison.setToggleState (false, juce::dontSendNotification);
    editor->getOscPage().setUnisonControlsEnabled (false);

    unison.setToggleState (true, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE (voices.isEnabled());
    EXPECT_TRUE (detune.isEnabled());
    EXPECT_EQ (access->editBuffer()[P_UNISON], 127);

    unison.setToggleState (false, juce::sendNotificationSync);
    settle();
    EXPECT_FALSE (voices.isEnabled());
    EXPECT_FALSE (detune.isEnabled());
    // Only the two unison values go out; enabling and disabling the knobs sends nothing.
    EXPECT_EQ (patchChangesSent(), (std::vector<std::pair<int, int>> { { P_UNISON, 127 }, { P_UNISON, 0 } }));
}

TEST_F (VoicePageInEditor, CutOffIsStoredAndSentAsTwoSevenBitHalves)
{
    struct Case
    {
        int value, high, low;
    };
    // Cutoff is split as value = high * 128 + low: 300 = 2*128 + 44, 16383 = 127*128 + 127, 128
    // gives 1 and 0, and 127 gives 0 and 127.
    for (const auto& c : { Case { 300, 2, 44 }, Case { 16383, 127, 127 }, Case { 128, 1, 0 }, Case { 127, 0, 127 } })
    {
        ports.clearSent();
        pageChild<juce::Slider> (cutOffKnob).setValue (c.value, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (access->editBuffer()[P_FILTER_CUTOFF_MSB], c.high) << c.value;
        EXPECT_EQ (access->editBuffer()[P_FILTER_CUTOFF_LSB], c.low) << c.value;
        // The low half is sent before the high half.
        EXPECT_EQ (patchChangesSent(),
                   (std::vector<std::pair<int, int>> { { P_FILTER_CUTOFF_LSB, c.low }, { P_FILTER_CUTOFF_MSB, c.high } }))
            << c.value;
    }
}

TEST_F (VoicePageInEditor, TuningKnobsAreStoredWithTheirOffsetOf64)
{
    struct Case
    {
        int knob, parameter, value, stored;
    };
    // The stored value is the shown value plus 64: transpose -64 is stored as 0, transpose 63 as
    // 127, and fine tune -1 as 63.
    for (const auto& c : { Case { transposeKnob, P_TRANSPOSE, -64, 0 }, Case { transposeKnob, P_TRANSPOSE, 63, 127 },
                           Case { fineTuneKnob, P_FINE_TUNE, -1, 63 } })
    {
        ports.clearSent();
        pageChild<juce::Slider> (c.knob).setValue (c.value, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (access->editBuffer()[(size_t) c.parameter], c.stored);
        EXPECT_EQ (patchChangesSent(), (std::vector<std::pair<int, int>> { { c.parameter, c.stored } }));
    }
}

TEST_F (VoicePageInEditor, DoubleClickPutsTheStoredValueBackAndSendsIt)
{
    // Store and edit buffer start out equal, so the edits below make the buffer differ from the
    // stored values that a double-click must bring back.
    access->patchStore().set (storeIndex (P_OSC1_COARSE), 70);
    access->patchStore().set (storeIndex (P_OSC2_WAVE), 3);
    access->editBuffer()[P_OSC1_COARSE] = 70;
    access->editBuffer()[P_OSC2_WAVE] = 3;

    auto& coarse = pageChild<juce::Slider> (osc1CoarseKnob);
    auto& wave = pageChild<juce::ComboBox> (osc2WaveList);
    // Coarse is shown with 64 taken off, so -20 stores 44; list ids are the value plus 1, so id 40
    // stores 39.
    coarse.setValue (-20, juce::sendNotificationSync);
    wave.setSelectedId (40, juce::sendNotificationSync);
    settle();
    ASSERT_EQ (access->editBuffer()[P_OSC1_COARSE], 44);
    ASSERT_EQ (access->editBuffer()[P_OSC2_WAVE], 39);
    ports.clearSent();

    coarse.mouseDoubleClick (mouseEventOn (coarse, 0));
    auto& picture = pageChild<juce::Component> (osc2Picture);
    picture.mouseDoubleClick (mouseEventOn (picture, 0));
    settle();

    // Stored 70 shows as 6 on the knob, and stored 3 shows as list id 4 with the picture for wave
    // 3.
    EXPECT_EQ (coarse.getValue(), 6.0);
    EXPECT_EQ (wave.getSelectedId(), 4);
    EXPECT_EQ (dynamic_cast<juce::ImageButton&> (picture).getNormalImage(), oscWavePicture (3));
    EXPECT_EQ (access->editBuffer()[P_OSC1_COARSE], 70);
    EXPECT_EQ (access->editBuffer()[P_OSC2_WAVE], 3);
    // Each revert is sent once, in the order of the double-clicks.
    EXPECT_EQ (patchChangesSent(), (std::vector<std::pair<int, int>> { { P_OSC1_COARSE, 70 }, { P_OSC2_WAVE, 3 } }));
}

TEST_F (VoicePageInEditor, DoubleClickOnUnisonPutsItBackAndSendsItAfterTheKnobRevertedBefore)
{
    auto& unison = pageChild<juce::Button> (unisonToggle);
    auto& voices = pageChild<juce::Slider> (uniVoicesKnob);
    auto& coarse = pageChild<juce::Slider> (osc1CoarseKnob);
    access->patchStore().set (storeIndex (P_UNISON), 127);
    access->patchStore().set (storeIndex (P_OSC1_COARSE), 70);
    access->editBuffer()[P_OSC1_COARSE] = 70;
    coarse.setValue (-20, juce::sendNotificationSync);
    // Set on silently, then off with notification, so the switch to 0 is stored and the voices
    // knob ends up disabled.
    unison.setToggleState (true, juce::dontSendNotification);
    unison.setToggleState (false, juce::sendNotificationSync);
    settle();
    ASSERT_EQ (access->editBuffer()[P_UNISON], 0);
    ASSERT_FALSE (voices.isEnabled());
    ports.clearSent();

    // Coarse is reverted first, so its change must come out ahead of unison's; reverting unison
    // must also enable the unison knobs again.
    coarse.mouseDoubleClick (mouseEventOn (coarse, 0));
    unison.mouseDoubleClick (mouseEventOn (unison, 0));
    settle();

    EXPECT_TRUE (unison.getToggleState());
    EXPECT_TRUE (voices.isEnabled());
    EXPECT_EQ (access->editBuffer()[P_UNISON], 127);
    EXPECT_EQ (patchChangesSent(), (std::vector<std::pair<int, int>> { { P_OSC1_COARSE, 70 }, { P_UNISON, 127 } }));
}

TEST_F (VoicePageInEditor, SelectingAPatchShowsItOnThePageWithItsPictures)
{
    // Bank 1, program 7 holds the patch; the tempo sync bits 1|16 and the sync/ktrack/glide bits
    // 2|32 each set two bits for the checks below.
    const int slot = patchStoreIndex (1, 7);
    auto& store = access->patchStore();
    store.set (slot + P_OSC1_WAVE, 11);
    store.set (slot + P_LFO2_WAVE, 13);
    store.set (slot + P_FILTER_TYPE, 5);
    store.set (slot + P_TRANSPOSE, 0);
    store.set (slot + P_FILTER_CUTOFF_MSB, 64);
    store.set (slot + P_FILTER_CUTOFF_LSB, 0);
    store.set (slot + P_TEMPO_SYNC_BITS, 1 | 16);
    store.set (slot + P_LFO1_RATE, 5);
    store.set (slot + P_SYNC_KTRACK_GLIDE, 2 | 32);
    store.set (slot + P_UNI_VOICES, 6);
    access->patchModified() = false;

    handle (MSG_SELECT_PATCH, 1, 7);
    settle();

    auto& page = editor->getOscPage();
    // Wave 11 is list id 12, one above its value.
    EXPECT_EQ (pageChild<juce::ComboBox> (97).getSelectedId(), 12);
    EXPECT_EQ (pageChild<juce::ImageButton> (133).getNormalImage(), oscWavePicture (11));
    EXPECT_EQ (pageChild<juce::ImageButton> (137).getNormalImage(), lfoWavePicture (13));
    EXPECT_EQ (pageChild<juce::ImageButton> (139).getNormalImage(), filterPicture (5));
    // Stored transpose 0 shows as -64, and cutoff halves 64 and 0 show as 64*128 + 0 = 8192.
    EXPECT_EQ (pageChild<juce::Slider> (transposeKnob).getValue(), -64.0);
    EXPECT_EQ (pageChild<juce::Slider> (cutOffKnob).getValue(), 8192.0);
    EXPECT_EQ (pageChild<juce::Slider> (uniVoicesKnob).getValue(), 6.0);
    EXPECT_TRUE (pageChild<juce::Button> (88).getToggleState()) << "Sync of OSC 2, bit 1";
    EXPECT_FALSE (pageChild<juce::Button> (89).getToggleState()) << "Sync of OSC 3, bit 2";
    EXPECT_TRUE (pageChild<juce::Button> (92).getToggleState()) << "KTrack of OSC 3, bit 5";
    // The LFO rate modes carry the tempo sync bits as stored; with sync set, LFO 1 rate 5 shows as
    // item 6 of its division list.
    EXPECT_EQ (page.getLfoRateModes(), 1 | 16);
    EXPECT_EQ (pageChild<sliderComboBox> (122).syncCombo->getSelectedId(), 6) << "the sixth division";
}

TEST_F (VoicePageInEditor, PolyphonicTurnsGlideOffOnScreenButNotInThePatch)
{
    auto& glide = pageChild<juce::Button> (glideToggle);
    auto& monoPoly = pageChild<juce::Button> (monoPolyToggle);
    // Starts in Mono with glide on; glide is bit 64 of P_SYNC_KTRACK_GLIDE.
    monoPoly.setToggleState (false, juce::sendNotificationSync);
    glide.setToggleState (true, juce::sendNotificationSync);
    settle();
    ASSERT_NE (access->editBuffer()[P_SYNC_KTRACK_GLIDE] & 64, 0);
    ports.clearSent();

    monoPoly.setToggleState (true, juce::sendNotificationSync);
    settle();

    const auto sentChanges = patchChangesSent();
    // Switching to Poly sends only the mono/poly change, even though glide is switched off and
    // disabled on screen.
    ASSERT_EQ (sentChanges.size(), 1u);
    EXPECT_EQ (sentChanges[0].first, P_MONO_POLY);
    EXPECT_EQ (access->editBuffer()[P_MONO_POLY] & 1, 1);
    EXPECT_FALSE (glide.getToggleState());
    EXPECT_FALSE (glide.isEnabled());
    EXPECT_NE (access->editBuffer()[P_SYNC_KTRACK_GLIDE] & 64, 0) << "parameter 24 keeps its glide bit";
}
} // namespace
