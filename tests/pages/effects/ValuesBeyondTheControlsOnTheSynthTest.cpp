// The "AUX" page against the virtual synthesizer: a value a knob or a list
// cannot show is shown as not shown, kept and sent as it is by every way a
// patch comes to be shown; the arpeggiator's switches and mode show alike
// whichever way their value comes, the synthesizer's report included.

#include "device/PatchShownEveryWay.h"

#include "pages/PageTestSupport.h"
#include "pages/effects/InsertEffect.h"
#include "pages/voice/tabArgOsc.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/sliderComboBox.h"

#include <stdexcept>

namespace
{
using namespace tolvek::test;

constexpr int fx3SyncBit = 64, lfo1SyncBit = 1;

class AuxValuesOnTheSynth : public PatchShownEveryWay
{
protected:
    RecordingRegistry aux, osc;

    void SetUp() override
    {
        PatchShownEveryWay::SetUp();
        editor->getAuxPage().registerControls (aux);
        editor->getOscPage().registerControls (osc);
    }

    CSliderSpecial& knob (int p)
    {
        auto* k = dynamic_cast<CSliderSpecial*> (aux.sliders.at (p));
        EXPECT_NE (k, nullptr) << "the knob of " << p;
        return *k;
    }

    /** The FX 3 division list, which no binding names: the page shows it for parameter 163. */
    juce::ComboBox& fx3Divisions()
    {
        // Scans the AUX page's children for the combo box at exactly (759, 208, 48, 20). The
        // bounds are what tell this list apart here, so moving it on the page breaks the lookup.
        for (auto* child : editor->getAuxPage().getChildren())
            if (auto* list = dynamic_cast<juce::ComboBox*> (child); list != nullptr && child->getBounds() == juce::Rectangle<int> (759, 208, 48, 20))
                return *list;
        // Throws rather than returning a reference, so a missing list stops the test.
        throw std::runtime_error ("no FX 3 division list");
    }

    // Asks the knob to format its own current value. For a value beyond its range the tests expect
    // the raw number in parentheses, e.g. "(13)".
    juce::String knobText (int p) { return knob (p).getTextFromValue (knob (p).getValue()); }
    // Reads the editor's edit buffer, as opposed to onDevice, which reads the virtual synth's
    // buffer. Comparing the two shows whether a value reached the device.
    int edited (int p) { return access->editBuffer()[(size_t) p]; }
    int onDevice (int p) { return synth.editBuffer[(size_t) p]; }

    /** Every value of p the synthesizer received is v. */
    void expectSentAsItIs (int p, int v, const std::string& context)
    {
        // Checks every received change of p, so a value sent twice must match both times. A
        // parameter that was never sent passes.
        for (const auto& [parameter, value] : changesReceived())
            if (parameter == p)
            {
                EXPECT_EQ (value, v) << context << ": parameter " << p << " sent";
            }
    }

    void noteFromTheSynth (int note)
    {
        // Sends a MIDI note-on on the output channel with velocity 100, then one with velocity 0,
        // which MIDI treats as a note-off. Both go out unasked, as if played on the synthesizer.
        synth.sendUnasked ({ (uint8_t) (0x90 | outChannel()), (uint8_t) note, 100 });
        synth.sendUnasked ({ (uint8_t) (0x90 | outChannel()), (uint8_t) note, 0 });
        // Pumping delivers the two messages to the editor before the caller looks at the keyboard.
        pump();
    }

    /** Whether the synthesizer's note shows on the on-screen keyboard. */
    bool noteShows (int note)
    {
        // Keeps the number of the last note-on it hears. It stays -1 if none arrives, so a
        // suppressed note makes noteShows false.
        struct Pressed : juce::MidiKeyboardState::Listener
        {
            int last = -1;
            void handleNoteOn (juce::MidiKeyboardState*, int, int n, float) override { last = n; }
            void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
        } pressed;
        editor->getKeyboardState().addListener (&pressed);
        noteFromTheSynth (note);
        // The listener is a local, so it must be removed before this function returns.
        editor->getKeyboardState().removeListener (&pressed);
        return pressed.last == note;
    }
};

//==============================================================================
TEST_F (AuxValuesOnTheSynth, AKnobShowsAValueBeyondItsRangeMarkedAndKeepsAndSendsItAsItIs)
{
    struct Case
    {
        int octave, bitDepth;
    };
    // Each octave and bit depth pair is beyond its knob's range, as the assertions below require.
    // For octave 4, the knob sits at its maximum and reads "(4)".
    const Case cases[] = { { 4, 13 }, { 127, 22 } };

    for (const Way way : allWays)
    {
        for (const auto& c : cases)
        {
            const std::string context = std::string (wayName (way)) + ", octave " + std::to_string (c.octave);
            // Starts from an in-range patch (octave 1, bit depth 5), so showing the case really
            // changes both knobs. The FX 1 type stays 5 in both patches.
            showFirst ({ { P_ARP_OCTAVE, 1 }, { P_FX1_TYPE, 5 }, { P_FX1_LOFI_BIT_DEPTH, 5 } });

            show (way, { { P_ARP_OCTAVE, c.octave }, { P_FX1_TYPE, 5 }, { P_FX1_LOFI_BIT_DEPTH, c.bitDepth } });
            for (const auto& [p, v] : { std::pair { P_ARP_OCTAVE, c.octave }, std::pair { P_FX1_LOFI_BIT_DEPTH, c.bitDepth } })
            {
                EXPECT_EQ (edited (p), v) << context;
                EXPECT_TRUE (knob (p).isShowingValueBeyondRange()) << context;
                // The pointer is pinned at the knob's end while the text carries the real value.
                EXPECT_EQ (knob (p).getValue(), knob (p).getMaximum()) << context << ": the pointer at the end";
                EXPECT_EQ (knobText (p), "(" + juce::String (v) + ")") << context;
                expectSentAsItIs (p, v, context);
            }
            // Only these three ways are checked against the device's buffer.
            if (way == Way::editor || way == Way::dump || way == Way::programChange)
            {
                EXPECT_EQ (onDevice (P_ARP_OCTAVE), c.octave) << context;
            }
        }
    }

    // The knob's end shown by the next patch is no longer marked.
    show (Way::editor, { { P_ARP_OCTAVE, 3 } });
    EXPECT_FALSE (knob (P_ARP_OCTAVE).isShowingValueBeyondRange());
    EXPECT_EQ (knobText (P_ARP_OCTAVE), "3");

    // The synthesizer's report of a value beyond it is shown alike.
    synth.changeOnDevice (P_ARP_OCTAVE, 9, { VirtualSynth::parameterReport (P_ARP_OCTAVE, 9) });
    pump();
    EXPECT_EQ (edited (P_ARP_OCTAVE), 9);
    EXPECT_EQ (knobText (P_ARP_OCTAVE), "(9)");

    // Only the user's own move changes it.
    synth.clearReceived();
    // Moving the knob with a synchronous notification stands for the user's own move.
    // clearReceived beforehand leaves only this move's traffic to look at.
    knob (P_ARP_OCTAVE).setValue (1, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (knobText (P_ARP_OCTAVE), "1");
    EXPECT_EQ (edited (P_ARP_OCTAVE), 1);
    EXPECT_EQ (onDevice (P_ARP_OCTAVE), 1);
}

TEST_F (AuxValuesOnTheSynth, ASyncedTimeBeyondTheDivisionsShowsNoDivisionAndStaysAsItIs)
{
    // Five ways are tried here rather than allWays.
    for (const Way way : { Way::editor, Way::dump, Way::fileImport, Way::textBank, Way::initSound })
    {
        // None of these times matches a division, so each list is expected to select nothing (id
        // 0).
        for (const int time : { 17, 116, 127 })
        {
            const std::string context = std::string (wayName (way)) + ", time " + std::to_string (time);
            // The baseline has FX 3 and LFO 1 both synced (64 | 1 = 65), with time 3 on each.
            showFirst ({ { P_FX3_TYPE, 1 }, { P_TEMPO_SYNC_BITS, fx3SyncBit | lfo1SyncBit }, { P_FX3_SPEED_TIME_L, 3 },
                         { P_LFO1_RATE, 3 } });

            show (way, { { P_FX3_TYPE, 1 }, { P_TEMPO_SYNC_BITS, fx3SyncBit | lfo1SyncBit },
                         { P_FX3_SPEED_TIME_L, time }, { P_LFO1_RATE, time } });
            EXPECT_EQ (edited (P_FX3_SPEED_TIME_L), time) << context;
            // The page's own delay time holds the raw value too, not a division.
            EXPECT_EQ (editor->getAuxPage().getDelayTime(), time) << context;
            EXPECT_EQ (fx3Divisions().getSelectedId(), 0) << context << ": FX 3";
            EXPECT_EQ (osc.rateBoxes.at (P_LFO1_RATE)->syncCombo->getSelectedId(), 0) << context << ": LFO 1";
            EXPECT_EQ (edited (P_LFO1_RATE), time) << context;
            expectSentAsItIs (P_FX3_SPEED_TIME_L, time, context);
            expectSentAsItIs (P_LFO1_RATE, time, context);
            // The device's buffer is checked only for the editor and dump ways.
            if (way == Way::editor || way == Way::dump)
            {
                EXPECT_EQ (onDevice (P_FX3_SPEED_TIME_L), time) << context;
            }
        }
    }

    // A later rate-mode change keeps it, on the device too.
    auto& global = *osc.rateBoxes.at (P_LFO1_RATE)->globalToggle;
    global.setToggleState (! global.getToggleState(), juce::sendNotificationSync);
    pump();
    EXPECT_EQ (edited (P_FX3_SPEED_TIME_L), 127);
    expectSentAsItIs (P_FX3_SPEED_TIME_L, 127, "rate-mode change");
}

//==============================================================================
TEST_F (AuxValuesOnTheSynth, ArpeggiatorSwitchesAndModeShowAlikeByEveryPathTheReportIncluded)
{
    struct Case
    {
        int enable, latch, mode;
        bool on;
    };
    // The first case has enable and latch at 30, which is below half, yet it is still expected to
    // show as on. Mode 2 is beyond the modes the list names.
    const Case cases[] = {
        { 30, 30, 2, true },  // beyond what the lists name, below the controllers' half
        { 127, 127, 1, true },
        { 0, 0, 0, false },
    };
    // Mode 0 and mode 1 select ids 1 and 2, and mode 2 selects none. Root Note shows only in mode
    // 1 and Note Order only in mode 0. The synthesizer's note reaches the keyboard only while the
    // arpeggiator is off.
    const auto expectShown = [this] (const Case& c, const std::string& context) {
        EXPECT_EQ (edited (P_ARP_ENABLE), c.enable) << context;
        EXPECT_EQ (aux.toggles.at ({ P_ARP_ENABLE, 0 })->getToggleState(), c.on) << context << ": Enable";
        EXPECT_EQ (aux.toggles.at ({ P_ARP_LATCH, 0 })->getToggleState(), c.on) << context << ": Latch";
        EXPECT_EQ (edited (P_ARP_MODE), c.mode) << context;
        auto& mode = *aux.combos.at (P_ARP_MODE);
        EXPECT_EQ (mode.getSelectedId(), c.mode < 2 ? c.mode + 1 : 0) << context << ": a mode it names, or none";
        EXPECT_EQ (aux.combos.at (P_ARP_ROOT_NOTE)->isVisible(), c.mode == 1) << context << ": Root Note";
        EXPECT_EQ (aux.combos.at (P_ARP_NOTE_ORDER)->isVisible(), c.mode == 0) << context << ": Note Order";
        EXPECT_TRUE (aux.sliders.at (P_ARP_OCTAVE)->isVisible()) << context << ": Octave";
        EXPECT_EQ (noteShows (60), ! c.on) << context << ": the synthesizer's note on the keyboard";
    };

    for (const auto& c : cases)
    {
        // From the opposite state, so that every control has to change.
        const Case before { c.on ? 0 : 127, c.on ? 0 : 127, c.mode == 1 ? 0 : 1, ! c.on };
        for (const Way way : allWays)
        {
            const std::string context = std::string (wayName (way)) + ", enable " + std::to_string (c.enable);
            showFirst ({ { P_ARP_ENABLE, before.enable }, { P_ARP_LATCH, before.latch }, { P_ARP_MODE, before.mode } });
            show (way, { { P_ARP_ENABLE, c.enable }, { P_ARP_LATCH, c.latch }, { P_ARP_MODE, c.mode } });
            expectShown (c, context);
        }

        const std::string context = "reported, enable " + std::to_string (c.enable);
        showFirst ({ { P_ARP_ENABLE, before.enable }, { P_ARP_LATCH, before.latch }, { P_ARP_MODE, before.mode } });
        // Each value comes as the synthesizer's own parameter report, with a single pump after all
        // three.
        for (const auto& [p, v] : { std::pair { P_ARP_ENABLE, c.enable }, std::pair { P_ARP_LATCH, c.latch },
                                    std::pair { P_ARP_MODE, c.mode } })
            synth.changeOnDevice (p, v, { VirtualSynth::parameterReport (p, v) });
        pump();
        expectShown (c, context);
        EXPECT_TRUE (changesReceived().empty()) << context << ": nothing goes back";
    }
}
} // namespace
