// The "AUX" page inside the editor: what a selected patch shows on it, and
// what the selection sends from its controls.

#include "device/PatchEditorFixture.h"

#include "pages/effects/InsertEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace
{
using namespace tolvek::test;

// Children of the page by number, in its order of creation.
constexpr int distDepth = 3, distPreGain = 20, bpMidQ = 25, fx2Level = 39, fx3Level = 45, fx1Type = 52, fx2Type = 53,
              fx3Type = 55, fx3Speed = 57, fx3SpeedLabel = 58, fx1Level = 69, fx3Depth = 71, fx3DepthLabel = 72,
              tempo = 75, arpNoteOrder = 77, arpOctave = 79, arpBank = 81, arpPattern = 83, arpEnable = 84,
              arpLatch = 85, arpSync = 86, arpMode = 87, arpRootNote = 88, arpBipolar = 89, fx3TempoSync = 90,
              fx3Division = 92, wahType = 93, distType = 94;

/** An editor connected to the synthesizer's ports, with its store filled,
    the pages bound as the editor binds them, and nothing sent yet. */
class AuxPageInEditor : public PatchEditorFixture
{
protected:
    void SetUp() override
    {
        // Set ahead of the base `SetUp` so that call already sees it; the page's children are then
        // recorded in index order.
        keepPageBindings = true;
        PatchEditorFixture::SetUp();
        auto& page = editor->getAuxPage();
        for (int i = 0; i < page.getNumChildComponents(); ++i)
            created.push_back (page.getChildComponent (i));
    }

    template <typename T>
    T& pageChild (int number)
    {
        // Child numbers start at 1, so child 1 is `created[0]`; `at` throws for a number past the
        // end, and a child of another kind throws too, failing the test either way.
        auto* c = dynamic_cast<T*> (created.at ((size_t) number - 1));
        if (c == nullptr)
            throw std::runtime_error ("child " + std::to_string (number) + " is not of the expected kind");
        return *c;
    }

    juce::Slider& knob (int n) { return pageChild<juce::Slider> (n); }
    juce::ComboBox& list (int n) { return pageChild<juce::ComboBox> (n); }
    juce::Button& toggle (int n) { return pageChild<juce::Button> (n); }
    juce::Label& label (int n) { return pageChild<juce::Label> (n); }

    /** Fills slot (0, 9) with the values and selects it as the user would. */
    void selectPatchWith (std::initializer_list<std::pair<int, int>> values)
    {
        // Values go into the store of slot (0, 9) first, so the selection below loads them as a
        // saved patch.
        for (const auto& [parameter, value] : values)
            setStoreValue (0, 9, parameter, value);
        // Clears earlier traffic, so only what the selection sends is seen by `sentChange` and
        // `sentAny`.
        ports.clearSent();
        handle (MSG_SELECT_PATCH, 0, 9);
        // Lets the queued work from the selection finish before the test looks at the page.
        drainMessages();
    }

    bool sentChange (int parameter, int value) const
    {
        // Matches the exact parameter and value pair; `sentAny` below matches the parameter with
        // any value.
        const auto changes = parameterChangesSent();
        return std::find (changes.begin(), changes.end(), std::make_pair (parameter, value)) != changes.end();
    }

    bool sentAny (int parameter) const
    {
        const auto changes = parameterChangesSent();
        return std::any_of (changes.begin(), changes.end(), [parameter] (const auto& c) { return c.first == parameter; });
    }

    std::vector<juce::Component*> created;
};

TEST_F (AuxPageInEditor, APatchShowsItsInsertTypeAndItsSyncedDelay)
{
    selectPatchWith ({ { P_FX1_TYPE, 2 }, { P_FX1_DIST_TYPE, 1 }, { P_FX1_DIST_DEPTH, 90 }, { P_FX1_DIST_PRE_GAIN, 12 },
                       { P_FX1_LEVEL, 100 }, { P_FX2_TYPE, 5 }, { P_FX2_LEVEL, 70 },
                       { P_FX3_TYPE, 15 }, { P_TEMPO_SYNC_BITS, 74 }, { P_FX3_SPEED_TIME_L, 3 },
                       { P_FX3_DEPTH_TIME_R, 50 }, { P_FX3_LEVEL, 33 } });

    EXPECT_EQ (list (fx1Type).getText(), "Distortion");
    EXPECT_TRUE (list (distType).isVisible());
    EXPECT_EQ (list (distType).getText(), "1:Distortion");
    EXPECT_FALSE (list (wahType).isVisible());
    EXPECT_TRUE (knob (distDepth).isVisible());
    EXPECT_EQ (knob (distDepth).getValue(), 90.0);
    EXPECT_EQ (knob (distPreGain).getValue(), 12.0);
    EXPECT_TRUE (knob (fx1Level).isEnabled());
    EXPECT_EQ (knob (fx1Level).getValue(), 100.0);

    EXPECT_EQ (list (fx2Type).getText(), "Room 3");
    EXPECT_TRUE (knob (fx2Level).isEnabled());
    EXPECT_EQ (knob (fx2Level).getValue(), 70.0);

    // A delay type synced to the tempo: the division in place of Time L, no Time R.
    EXPECT_EQ (list (fx3Type).getText(), "Cross Delay");
    // Sync bits 74 include bit 64 (74 & 64 = 64), which marks FX 3 as synced.
    EXPECT_TRUE (toggle (fx3TempoSync).getToggleState());
    EXPECT_TRUE (toggle (fx3TempoSync).isEnabled());
    EXPECT_TRUE (list (fx3Division).isVisible());
    EXPECT_EQ (list (fx3Division).getText(), "1/12");
    EXPECT_FALSE (knob (fx3Speed).isVisible());
    EXPECT_EQ (label (fx3SpeedLabel).getText(), "Beat");
    // Hidden while synced, yet it still holds the loaded Time R of 50.
    EXPECT_FALSE (knob (fx3Depth).isVisible());
    EXPECT_FALSE (label (fx3DepthLabel).isVisible());
    EXPECT_EQ (label (fx3DepthLabel).getText(), "Time R");
    EXPECT_EQ (knob (fx3Depth).getValue(), 50.0);
    EXPECT_EQ (knob (fx3Level).getValue(), 33.0);
}

TEST_F (AuxPageInEditor, ASelectedPatchIsRememberedForItsEffectTypes)
{
    selectPatchWith ({ { P_FX2_TYPE, 3 }, { P_FX2_LEVEL, 90 }, { P_FX3_TYPE, 14 }, { P_TEMPO_SYNC_BITS, 64 },
                       { P_FX3_SPEED_TIME_L, 10 } }); // "Room 1"; "Delay Echo" synced at "1/2"

    // List ids run one above stored values: stored type 3 is id 4, "Room 1". "Hall 1" has no
    // remembered level, so its store default of 64 shows.
    list (fx2Type).setSelectedId (2, juce::sendNotificationAsync); // "Hall 1"
    drainMessages();
    EXPECT_EQ (knob (fx2Level).getValue(), 64.0);

    ports.clearSent();
    list (fx2Type).setSelectedId (4, juce::sendNotificationAsync); // "Room 1" again
    drainMessages();
    // Going back to "Room 1" restores its remembered 90 and sends it to the device.
    EXPECT_EQ (knob (fx2Level).getValue(), 90.0);
    EXPECT_TRUE (sentChange (P_FX2_LEVEL, 90));

    // The synced delay comes back synced, at the switch's own "1/4".
    list (fx3Type).setSelectedId (3, juce::sendNotificationAsync);
    drainMessages();
    // Type id 3 is not a synced type, so the switch turns off.
    EXPECT_FALSE (toggle (fx3TempoSync).getToggleState());
    list (fx3Type).setSelectedId (15, juce::sendNotificationAsync);
    drainMessages();
    EXPECT_TRUE (toggle (fx3TempoSync).getToggleState());
    EXPECT_EQ (list (fx3Division).getText(), "1/4");
    // Selecting id 15 sets the FX 3 sync bit in the edit buffer again and writes time 7 for the
    // "1/4" division.
    EXPECT_EQ (access->editBuffer()[P_TEMPO_SYNC_BITS] & 64, 64);
    EXPECT_EQ (access->editBuffer()[P_FX3_SPEED_TIME_L], 7);
}

TEST_F (AuxPageInEditor, TheHiddenMidQKnobStillCarriesItsParameter)
{
    selectPatchWith ({ { P_FX1_TYPE, 1 }, { P_FX1_BP_MID_Q, 77 } });
    EXPECT_FALSE (knob (bpMidQ).isVisible());
    EXPECT_EQ (knob (bpMidQ).getValue(), 77.0);
    EXPECT_TRUE (sentChange (P_FX1_BP_MID_Q, 77));
}

TEST_F (AuxPageInEditor, ATempoSyncedPatchSendsItsSyncBitAndKeepsItsDelayTime)
{
    // Parameters 36 and 163 of the slot; both come back from the page into
    // the edit buffer when the rate modes are rebuilt.
    struct Case
    {
        int bits, time, shown;
        const char* division; // what the division list shows while synced
    };
    // Only cases with bit 64 set check the division list; in every case the time goes out and
    // lands in the edit buffer unchanged, since `shown` always equals `time`.
    for (const auto& c : { Case { 74, 3, 3, "1/12" }, // FX 3 synced, LFO bits 1 and 3 set
                           Case { 10, 99, 99, "" },   // free-running speed
                           Case { 64, 0, 0, "1/32" },
                           Case { 64, 16, 16, "4/1" },
                           // A synced time that names no division shows none
                           // and goes out as it is.
                           Case { 64, 40, 40, "" },
                           Case { 66, 127, 127, "" } })
    {
        SCOPED_TRACE (juce::String (c.bits) + " " + juce::String (c.time));
        selectPatchWith ({ { P_FX3_TYPE, 2 }, { P_TEMPO_SYNC_BITS, c.bits }, { P_FX3_SPEED_TIME_L, c.time } });
        EXPECT_TRUE (sentChange (P_TEMPO_SYNC_BITS, c.bits));
        EXPECT_TRUE (sentChange (P_FX3_SPEED_TIME_L, c.shown));
        EXPECT_EQ (access->editBuffer()[P_TEMPO_SYNC_BITS], c.bits);
        EXPECT_EQ (access->editBuffer()[P_FX3_SPEED_TIME_L], c.shown);
        // The page's delay time must match what was sent.
        EXPECT_EQ (editor->getAuxPage().getDelayTime(), c.shown);
        if ((c.bits & 64) != 0)
        {
            EXPECT_EQ (list (fx3Division).getText(), c.division);
        }
    }
}

TEST_F (AuxPageInEditor, ValuesThatNameNoItemLeaveTheirListsEmptyAndTheStoreAlone)
{
    // Taken before the selection, so the store can be shown untouched by values that name no item.
    const auto storeBefore = editor->getAuxPage().getTypeValueStore();
    selectPatchWith ({ { P_FX1_TYPE, 6 }, { P_FX1_WAH_TYPE, 2 }, { P_FX1_DIST_TYPE, 3 }, { P_FX2_TYPE, 9 },
                       { P_FX3_TYPE, 18 }, { P_TEMPO_SYNC_BITS, 0 }, { P_ARP_BANK, 2 }, { P_ARP_NOTE_ORDER, 9 } });

    // Each value here lies outside its list, so no item is selected.
    for (int n : { fx1Type, wahType, distType, fx2Type, fx3Type, arpBank, arpNoteOrder })
        EXPECT_EQ (list (n).getSelectedItemIndex(), -1) << "child " << n;

    EXPECT_EQ (editor->getAuxPage().getTypeValueStore(), storeBefore);
    EXPECT_FALSE (knob (distDepth).isVisible());
    EXPECT_FALSE (knob (fx1Level).isEnabled());
    EXPECT_FALSE (knob (fx2Level).isEnabled());
    EXPECT_FALSE (knob (fx3Level).isEnabled());
    // The pattern list keeps its 128 entries even though the bank names no item.
    EXPECT_EQ (list (arpPattern).getNumItems(), 128);
    EXPECT_TRUE (sentChange (P_ARP_BANK, 2)) << "the device plays the bank the list cannot show";
}

TEST_F (AuxPageInEditor, APatchShowsItsArpeggiatorAndItsBankGoesOutBeforeItsPattern)
{
    selectPatchWith ({ { P_ARP_ENABLE, 127 }, { P_ARP_BANK, 1 }, { P_ARP_PATTERN, 20 }, { P_ARP_MODE, 1 },
                       { P_ARP_OCTAVE, 2 }, { P_ARP_SYNC_BIPOLAR, 2 }, { P_ARP_LATCH, 127 }, { P_ARP_ROOT_NOTE, 64 } });

    EXPECT_TRUE (toggle (arpEnable).getToggleState());
    EXPECT_TRUE (toggle (arpLatch).getToggleState());
    EXPECT_EQ (list (arpBank).getText(), "B");
    EXPECT_EQ (list (arpPattern).getText(), "21");
    EXPECT_EQ (list (arpMode).getText(), "Phrase");
    EXPECT_TRUE (list (arpRootNote).isVisible());
    EXPECT_EQ (list (arpRootNote).getText(), "E  3");
    EXPECT_FALSE (list (arpNoteOrder).isVisible());
    EXPECT_FALSE (toggle (arpBipolar).isVisible());
    EXPECT_TRUE (toggle (arpSync).getToggleState());
    EXPECT_FALSE (toggle (arpBipolar).getToggleState());
    EXPECT_EQ (knob (arpOctave).getValue(), 2.0);
    EXPECT_FALSE (knob (tempo).isEnabled()) << "a synced arpeggiator follows the clock";

    // The bank must go out before the pattern, and only once.
    const auto changes = parameterChangesSent();
    const auto bank = std::find (changes.begin(), changes.end(), std::make_pair ((int) P_ARP_BANK, 1));
    const auto pattern = std::find (changes.begin(), changes.end(), std::make_pair ((int) P_ARP_PATTERN, 20));
    ASSERT_NE (bank, changes.end());
    ASSERT_NE (pattern, changes.end());
    EXPECT_LT (bank, pattern);
    EXPECT_EQ (std::count_if (changes.begin(), changes.end(), [] (const auto& c) { return c.first == P_ARP_BANK; }), 1);

    // Sync off again, from the next patch and from the device.
    selectPatchWith ({ { P_ARP_SYNC_BIPOLAR, 1 }, { P_ARP_MODE, 0 } });
    EXPECT_TRUE (knob (tempo).isEnabled());
    EXPECT_TRUE (toggle (arpBipolar).isVisible());
    EXPECT_TRUE (toggle (arpBipolar).getToggleState());

    // A change from the device itself with value 3 turns sync back on and disables the tempo knob
    // once the message runs.
    ports.deliver (sysex::buildParamChange (P_ARP_SYNC_BIPOLAR, 3));
    drainMessages();
    EXPECT_TRUE (toggle (arpSync).getToggleState());
    EXPECT_FALSE (knob (tempo).isEnabled());
}
} // namespace
