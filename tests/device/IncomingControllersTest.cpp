/*
 * Feeds incoming controller and program-change messages through the editor's handler and checks
 * four things: what the registered controls show, what the edit buffer stores, whether the patch
 * is marked modified, and that nothing is sent back. SetUp registers combos and ranged sliders on
 * parameters before each test. controllers() replays (channel, controller, value) triples in
 * order, so an NRPN or RPN number selected by earlier triples decides where a later data entry
 * (controller 6) lands. Selection state is kept per channel and per input port.
 */
#include "device/PatchEditorFixture.h"

#include "library/patchSelector.h"

using namespace tolvek::test;

namespace
{
class IncomingControllers : public PatchEditorFixture
{
protected:
    // The combo items get ids 1..3 and 1..9, which the tests read back with getSelectedId.
    juce::ComboBox glideMode, fx2Type;
    juce::Slider bendRange, coarse1, fine1, amount1, cutoff;

    void SetUp() override
    {
        PatchEditorFixture::SetUp();
        for (int i = 1; i <= 3; ++i)
            glideMode.addItem (juce::String (i), i);
        for (int i = 1; i <= 9; ++i)
            fx2Type.addItem (juce::String (i), i);
        bendRange.setRange (0, 48, 1);
        coarse1.setRange (-60, 60, 1);
        fine1.setRange (-64, 63, 1);
        amount1.setRange (0, 127, 1);
        // 14-bit range, since the knob shows MSB * 128 + LSB of the two cutoff controllers.
        cutoff.setRange (0, 16383, 1);
        editor->registerCombo (P_GLIDE_MODE, &glideMode);
        editor->registerCombo (P_FX2_TYPE, &fx2Type);
        editor->registerSlider (P_BEND_RANGE, &bendRange);
        editor->registerSlider (P_OSC1_COARSE, &coarse1);
        editor->registerSlider (P_OSC1_FINE, &fine1);
        editor->registerSlider (P_MOD1_AMOUNT, &amount1);
        editor->registerSlider (P_FILTER_CUTOFF_MSB, &cutoff);
    }

    /** Controller messages as they arrive: (channel 1..16, controller, value). */
    void controllers (std::initializer_list<std::array<int, 3>> messages)
    {
        for (const auto& m : messages)
            handle (MSG_IN_CONTROLLER, m[0], m[1], m[2]);
    }
};

// Channel 1 selects 2 * 256 + 1 = 513 and channel 2 selects 3 * 256 + 5 = 773 in between, yet data
// entry 5 on channel 1 still reaches 513: stored 5, shown as id 6.
TEST_F (IncomingControllers, NrpnSelectionBelongsToItsChannel)
{
    // FX 2 type is NRPN 513 (MSB 2, LSB 1).
    controllers ({ { 1, 99, 2 }, { 1, 98, 1 }, { 2, 99, 3 }, { 2, 98, 5 }, { 1, 6, 5 } });
    EXPECT_EQ (fx2Type.getSelectedId(), 6);
    EXPECT_EQ (access->editBuffer()[P_FX2_TYPE], 5);
    EXPECT_TRUE (access->patchModified());
    // nrpnNumber is indexed by channel minus one, so index 1 holds channel 2's 773.
    EXPECT_EQ (access->nrpnNumber()[1], 3 * 256 + 5);

    // Data entry on channel 2 addresses NRPN 773, slot 6's destination, not FX 2.
    controllers ({ { 2, 6, 1 } });
    EXPECT_EQ (fx2Type.getSelectedId(), 6);

    // The same port and channel on another input port is separate too.
    controllers ({ { 1 + 256, 99, 2 }, { 1 + 256, 98, 1 }, { 1, 99, 8 }, { 1 + 256, 6, 2 } });
    EXPECT_EQ (fx2Type.getSelectedId(), 3);
    EXPECT_TRUE (sent().empty()); // nothing goes back to the synthesizer
}

TEST_F (IncomingControllers, LsbReplacesTheLowByteOfTheSelectedNumber)
{
    // A second LSB replaces the first instead of adding to it: 2 * 256 + 1 = 513, not 515. Value 4
    // shows id 5.
    controllers ({ { 1, 99, 2 }, { 1, 98, 3 }, { 1, 98, 1 }, { 1, 6, 4 } });
    EXPECT_EQ (access->nrpnNumber()[0], 513);
    EXPECT_EQ (fx2Type.getSelectedId(), 5);

    // The same rule for RPNs: LSB 2 then LSB 0 leaves RPN 0, so data entry 12 sets the bend range.
    controllers ({ { 1, 101, 0 }, { 1, 100, 2 }, { 1, 100, 0 }, { 1, 6, 12 } });
    EXPECT_EQ (access->rpnNumber()[0], 0);
    EXPECT_EQ (bendRange.getValue(), 12.0);
}

TEST_F (IncomingControllers, RpnZeroIsTheBendRange)
{
    struct Case { std::vector<std::array<int, 3>> messages; double shown; bool modified; };
    const Case cases[] = {
        { { { 1, 101, 0 }, { 1, 100, 0 }, { 1, 6, 24 } }, 24.0, true },
        { { { 1, 101, 0 }, { 1, 100, 0 }, { 1, 100, 1 }, { 1, 6, 24 } }, 0.0, true }, // RPN 1: nothing shown
    };
    for (const auto& c : cases)
    {
        // Knob, buffer and flag are reset so each case starts from 0 and unmodified.
        bendRange.setValue (0, juce::dontSendNotification);
        access->editBuffer()[P_BEND_RANGE] = 0;
        access->patchModified() = false;
        for (const auto& m : c.messages)
            handle (MSG_IN_CONTROLLER, m[0], m[1], m[2]);
        EXPECT_EQ (bendRange.getValue(), c.shown);
        EXPECT_EQ (access->editBuffer()[P_BEND_RANGE], (int) c.shown);
        EXPECT_EQ (access->patchModified(), c.modified); // selecting a number marks, as every selection row does
    }
}

TEST_F (IncomingControllers, ControllersShowAndKeepTheValueWithItsOffset)
{
    struct Case { int controller, value; juce::Component* control; double shown; int parameter, stored; };
    // The edit buffer keeps the raw controller value while the control shows it shifted. Coarse 70
    // - 64 = 6, coarse 4 - 64 = -60 and fine 0 - 64 = -64.
    const Case cases[] = {
        { 65, 5, &glideMode, 2, P_GLIDE_MODE, 1 },   // "Legato"
        { 65, 2, &glideMode, 3, P_GLIDE_MODE, 2 },
        { 29, 70, &coarse1, 6, P_OSC1_COARSE, 70 },  // offset 64
        { 29, 4, &coarse1, -60, P_OSC1_COARSE, 4 },
        { 61, 0, &fine1, -64, P_OSC1_FINE, 0 },
        { 103, 90, &amount1, 90, P_MOD1_AMOUNT, 90 },
    };
    for (const auto& c : cases)
    {
        access->patchModified() = false;
        handle (MSG_IN_CONTROLLER, 1, c.controller, c.value);
        // The glide combo is read by selected id, and the sliders through a cast to Slider.
        const double shown = c.control == &glideMode ? glideMode.getSelectedId()
                                                      : dynamic_cast<juce::Slider*> (c.control)->getValue();
        EXPECT_EQ (shown, c.shown) << "controller " << c.controller << " = " << c.value;
        EXPECT_EQ (access->editBuffer()[(size_t) c.parameter], c.stored) << "controller " << c.controller;
        EXPECT_TRUE (access->patchModified());
    }
    EXPECT_TRUE (sent().empty());
}

TEST_F (IncomingControllers, SwitchesShowTheirBitAndKeepTheRestOfTheField)
{
    juce::ToggleButton monoPoly, unison;
    // Index 0 stays unregistered, and bits 1..6 of the sync field map to elements 1..6.
    std::array<juce::ToggleButton, 7> syncBits;
    editor->registerToggle (P_MONO_POLY, 0, &monoPoly);
    editor->registerToggle (P_UNISON, 0, &unison);
    for (int bit = 1; bit <= 6; ++bit)
        editor->registerToggle (P_SYNC_KTRACK_GLIDE, bit, &syncBits[(size_t) bit]);

    // Splits the number into MSB and low byte, e.g. 612 gives 2 and 100, followed by the data
    // entry.
    const auto nrpn = [] (int number, int value) {
        return std::vector<std::array<int, 3>> { { 1, 99, number >> 8 }, { 1, 98, number & 0xFF }, { 1, 6, value } };
    };

    struct Case
    {
        const char* name;
        std::vector<std::array<int, 3>> messages;
        int parameter, before, after;
        juce::Button* toggle;
        bool shown;
    };
    const Case cases[] = {
        { "CC 127 sets poly", { { 1, 127, 0 } }, P_MONO_POLY, 2, 3, &monoPoly, true },
        { "CC 126 clears poly", { { 1, 126, 127 } }, P_MONO_POLY, 3, 2, &monoPoly, false },
        { "NRPN 612 sets bit 6", nrpn (612, 64), P_SYNC_KTRACK_GLIDE, 0x09, 0x49, &syncBits[6], true },
        { "NRPN 613 clears bit 3", nrpn (613, 63), P_SYNC_KTRACK_GLIDE, 0x49, 0x41, &syncBits[3], false },
        { "NRPN 637 sets bit 1", nrpn (637, 127), P_SYNC_KTRACK_GLIDE, 0x40, 0x42, &syncBits[1], true },
        { "NRPN 618 switches unison on", nrpn (618, 64), P_UNISON, 0, 127, &unison, true },
        { "NRPN 618 switches unison off", nrpn (618, 63), P_UNISON, 127, 0, &unison, false },
    };
    for (const auto& c : cases)
    {
        access->editBuffer()[(size_t) c.parameter] = c.before;
        // The toggle starts opposite to the expected state, so the check proves the message
        // changed it.
        c.toggle->setToggleState (! c.shown, juce::dontSendNotification);
        access->patchModified() = false;
        for (const auto& m : c.messages)
            handle (MSG_IN_CONTROLLER, m[0], m[1], m[2]);
        EXPECT_EQ (access->editBuffer()[(size_t) c.parameter], c.after) << c.name;
        EXPECT_EQ (c.toggle->getToggleState(), c.shown) << c.name;
        EXPECT_TRUE (access->patchModified()) << c.name;
    }
    EXPECT_TRUE (sent().empty());
}

TEST_F (IncomingControllers, CutoffHalvesCombineIntoOneKnob)
{
    access->editBuffer()[P_FILTER_CUTOFF_MSB] = 10;
    access->editBuffer()[P_FILTER_CUTOFF_LSB] = 5;
    // CC 3 is the MSB and combines with the LSB already in the buffer: 20 * 128 + 5 = 2565. CC 35
    // then replaces the LSB: 20 * 128 + 100 = 2660.
    handle (MSG_IN_CONTROLLER, 1, 3, 20);
    EXPECT_EQ (cutoff.getValue(), 20 * 128 + 5);
    handle (MSG_IN_CONTROLLER, 1, 35, 100);
    EXPECT_EQ (cutoff.getValue(), 20 * 128 + 100);
    EXPECT_EQ (access->editBuffer()[P_FILTER_CUTOFF_MSB], 20);
    EXPECT_EQ (access->editBuffer()[P_FILTER_CUTOFF_LSB], 100);
}

TEST_F (IncomingControllers, UnlistedNumbersChangeNothing)
{
    // Controllers 10, 55, 32 and the out-of-range 128 have no parameter.
    for (const auto& m : { std::array<int, 3> { 1, 10, 5 }, { 1, 55, 5 }, { 1, 32, 1 }, { 1, 128, 1 } })
        handle (MSG_IN_CONTROLLER, m[0], m[1], m[2]);
    controllers ({ { 1, 99, 2 }, { 1, 98, 76 } }); // NRPN 588: no knob
    // Cleared after the selection, which marks the patch by itself, so only the data entry is
    // judged.
    access->patchModified() = false;
    controllers ({ { 1, 6, 9 } });
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (access->editBuffer()[P_FX1_COMP_EXTRA], 0);
}

TEST_F (IncomingControllers, BankSelectThenProgramChange)
{
    // A patch load that runs keeps its own slot.
    access->requestedBank() = 2;
    access->requestedNumber() = 9;
    // Store slot bank 3, program 17 holds glide mode 2, which the combo shows as id 3 once loaded.
    setStoreValue (3, 17, P_GLIDE_MODE, 2);

    // Bank select (CC 0) to 3 followed by program change 17 loads that stored patch unmodified and
    // leaves the requested slot 2/9 of a running load as it was.
    controllers ({ { 1, 0, 3 } });
    handle (MSG_IN_PROGRAM_CHANGE, 1, 17);
    drainMessages();
    EXPECT_EQ (access->currentBank(), 3);
    EXPECT_EQ (access->currentProgram(), 17);
    EXPECT_EQ (glideMode.getSelectedId(), 3);
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (access->requestedBank(), 2);
    EXPECT_EQ (access->requestedNumber(), 9);
    // The pending bank select is used up by the program change and reset to -1.
    EXPECT_EQ (access->deviceBankSelect(), -1);
    EXPECT_TRUE (sent().empty()); // the device made the choice

    // Bank 4 is the init patch, loaded into the current slot.
    controllers ({ { 1, 0, 4 } });
    handle (MSG_IN_PROGRAM_CHANGE, 1, 50);
    drainMessages();
    EXPECT_EQ (access->currentBank(), 3);
    EXPECT_EQ (access->currentProgram(), 17);
    EXPECT_EQ (access->editBuffer()[P_GLIDE_MODE], kInitPatch[P_GLIDE_MODE]);
    EXPECT_EQ (access->editBuffer()[P_BANK], 3);
    EXPECT_EQ (access->editBuffer()[P_PATCH], 17);
    EXPECT_TRUE (access->patchModified());
    EXPECT_TRUE (editor->getPatchSelector().isModified());

    // Another channel's bank select, and banks above 4, are ignored: the
    // program change is only recorded.
    controllers ({ { 2, 0, 1 }, { 1, 0, 9 } });
    handle (MSG_IN_PROGRAM_CHANGE, 1, 3);
    EXPECT_EQ (access->deviceProgram(), 3);
    EXPECT_EQ (access->currentBank(), 3);
    EXPECT_EQ (access->currentProgram(), 17);
}
} // namespace
