// Values that travel packed with others: the "AUX" clock switch and the
// "GLOBAL" receive-clock switch share global value 20, the four routing
// switches share 24, and a key's curve, velocity range and gain travel as
// one record. A change beside neighbours the editor never loaded is
// refused with a row naming their block, nothing goes out, and the control
// shows what it showed before; after a whole load the change goes out with
// the device's neighbours. And the one net where content leaves: whatever
// path forgets to ask, nothing the editor does not hold reaches the device.

#include "device/PagesOnTheSynthFixture.h"

#include "device/SysExMessages.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/global/GlobalPageModel.h"
#include "library/SettingsFileFormat.h"
#include "support/ScratchFolder.h"

#include <functional>
#include <numeric>
#include <vector>

namespace
{
using namespace tolvek::test;

class PackedValuesOnTheSynth : public PagesOnTheSynth
{
protected:
    /** A new editor on the same synthesizer, its start-up load-all run to
        its end: whole, or given up in its macro step (no settings block
        loaded). Then a quiet monitor and request log. */
    void startLoaded (bool whole)
    {
        access.reset();
        editor.reset();
        drainMessages (2);
        DeviceLinkTest::SetUp();
        synth.choosePatchOnDevice (0, 0);
        if (! whole)
            synth.staySilent (Request::macro, 6);
        connect();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        ASSERT_EQ (reports().contains ("Load all fail!"), ! whole) << reports().joinIntoString (" | ");
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    InsertEffect& aux() { return editor->getAuxPage(); }
    juce::ComboBox& keyCurveList() { return expertpage::child<juce::ComboBox> (editor->getExpertPage(), "keyCurveCombo"); }
    juce::Slider& velocityRange() { return expertpage::child<juce::Slider> (editor->getExpertPage(), "velocityRangeSlider"); }
    juce::Slider& velocityGain() { return expertpage::child<juce::Slider> (editor->getExpertPage(), "velocityGainSlider"); }

    /** What the controls of every packed value show. */
    std::vector<int> packedControls()
    {
        std::vector<int> shown { aux().isClockRunning() ? 1 : 0, editor->getGlobalPage().getReceiveClockToggle().getToggleState() ? 1 : 0,
                                 aux().getRoutingBits(), keyCurveList().getSelectedId(), (int) velocityRange().getMinValue(),
                                 (int) velocityRange().getMaxValue(), (int) velocityGain().getValue() };
        for (int key = 0; key < 25; ++key)
            for (int part = 0; part < 4; ++part)
                shown.push_back (editor->getExpertPage().getHardwareValue (16 + key, part));
        return shown;
    }

    std::vector<int> deviceKey (int key)
    {
        const auto& record = synth.keyRecords[(size_t) key];
        return { record.curve, record.minVelocity, record.maxVelocity, record.gain };
    }

    struct PackedChange
    {
        const char* name;
        std::function<void()> change;
        const char* refusal;
        std::function<std::vector<int>()> onTheDevice; // what the message writes
        std::vector<int> afterAWholeLoad;              // only the user's value changed
    };

    std::vector<PackedChange> changes()
    {
        const auto global20 = [this] { return std::vector<int> { synth.global[20] >> 7, synth.global[20] & 0x7F }; };
        const auto key0 = [this] { return deviceKey (0); };
        // The device: clock running (2) with receive clock 1, routing 1 | 4 | 16,
        // key 0 "1" with 10..100 and gain 64.
        return {
            { "the AUX clock switch", [this] { click (aux().getClockToggle()); }, "Clock run fail. Not loaded: Global.", global20, { 0, 1 } },
            { "the GLOBAL receive-clock switch", [this] { click (editor->getGlobalPage().getReceiveClockToggle()); },
              "Receive clock fail. Not loaded: Global.", global20, { 2, 0 } },
            { "one routing switch", [this] { click (aux().getRoutingToggle (0)); }, "Audio routing fail. Not loaded: Global.",
              [this] { return std::vector<int> { synth.global[24] }; }, { 4 | 16 } },
            { "a key's curve", [this] { keyCurveList().setSelectedId (2 + 1, juce::sendNotificationSync); },
              "Key parameters fail. Not loaded: Hardware.", key0, { 2, 10, 100, 64 } },
            { "a key's upper velocity thumb", [this] { velocityRange().setMaxValue (90, juce::sendNotificationSync); },
              "Key parameters fail. Not loaded: Hardware.", key0, { 0, 10, 90, 64 } },
            { "a key's gain", [this] { velocityGain().setValue (140, juce::sendNotificationSync); },
              "Key parameters fail. Not loaded: Hardware.", key0, { 0, 10, 100, 20 } },
        };
    }
};

TEST_F (PackedValuesOnTheSynth, AChangeBesideNeighboursNeverLoadedIsRefusedAndItsControlGoesBack)
{
    for (const auto& change : changes())
    {
        SCOPED_TRACE (change.name);
        ASSERT_NO_FATAL_FAILURE (startLoaded (false));
        const auto deviceBefore = change.onTheDevice();
        const auto shownBefore = packedControls();
        const auto sentBefore = synth.allSent.size();

        change.change();
        pump();

        EXPECT_EQ (reports().joinIntoString (" | "), change.refusal);
        EXPECT_EQ (synth.allSent.size(), sentBefore) << "nothing goes out";
        EXPECT_EQ (change.onTheDevice(), deviceBefore);
        // The key list, blank while the page holds its start record, then
        // shows that record's curve: what the key holds, unchanged.
        auto shown = packedControls();
        EXPECT_TRUE (shown[3] == shownBefore[3] || shown[3] == shown[7] + 1) << shown[3];
        shown[3] = shownBefore[3];
        EXPECT_EQ (shown, shownBefore) << "the control shows what it showed";
    }
}

// Control: with the blocks loaded, only the user's value changes.
TEST_F (PackedValuesOnTheSynth, AfterAWholeLoadTheChangeGoesOutWithTheDevicesNeighbours)
{
    // Each change starts from the same device: the one before it went out.
    const auto global = synth.global;
    const auto keys = synth.keyRecords;
    for (const auto& change : changes())
    {
        SCOPED_TRACE (change.name);
        synth.global = global;
        synth.keyRecords = keys;
        ASSERT_NO_FATAL_FAILURE (startLoaded (true));

        change.change();
        pump();

        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        EXPECT_EQ (synth.countReceived (Request::singleValue), 1);
        EXPECT_EQ (change.onTheDevice(), change.afterAWholeLoad);
    }
}

// A value a file brought is the user's: a change packed with it goes out,
// though the file lacked other values of the block; a key reset is the
// user's whole record, and so is a curve reset.
TEST_F (PackedValuesOnTheSynth, NeighboursFromAFileOrAResetAreTheUsersAndTheChangeGoesOut)
{
    ASSERT_NO_FATAL_FAILURE (startLoaded (false));
    auto& expert = editor->getExpertPage();
    expert.resetCurrentKey (0);
    pump();
    EXPECT_EQ (deviceKey (0), (std::vector<int> { 2, 1, 127, 0 })) << "the reset record goes out";
    velocityGain().setValue (140, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (deviceKey (0), (std::vector<int> { 2, 1, 127, 20 }));

    synth.clearReceived();
    click (expertPageButton ("resetCurveButton"));
    EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 1);
    click (expertPageButton ("sendCurveButton"));
    EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 2) << "the reset curve is the user's to save";
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");

    // A short global file (no routing) brings value 20: the clock switch
    // goes out with the file's receive clock, a routing switch does not.
    auto values = editor->globalDumpValues();
    values[20] = 0; // clock stopped, receive clock off
    const auto whole = settingsfile::buildGlobalFile (values, {});
    sysex::Bytes shortForm (whole.begin(), whole.begin() + 58);
    shortForm.push_back ((uint8_t) (std::accumulate (shortForm.begin() + 6, shortForm.end(), 0) & 0x7F));
    shortForm.push_back (0xF7);
    shortForm.insert (shortForm.end(), whole.begin() + 62, whole.end());
    ASSERT_EQ (shortForm.size(), settingsfile::kShortGlobalFileSize);
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("short.syx");
    ASSERT_TRUE (file.replaceWithData (shortForm.data(), shortForm.size()));
    dialogs.fileAnswers.push_back (file);
    click (globalPageButton ("Load file"));
    ASSERT_FALSE (aux().isClockRunning());

    editor->getMonitor().clearEvents();
    click (aux().getClockToggle());
    EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    EXPECT_EQ (synth.global[20], 2 << 7 | 0);
    click (aux().getRoutingToggle (0));
    EXPECT_EQ (reports().joinIntoString (" | "), "Audio routing fail. Not loaded: Global.");
    EXPECT_EQ (synth.global[24], 1 | 4 | 16);
}

//==============================================================================
// The net: each send below skips the question its path asks first, as a
// path that forgot it would. After a load-all given up in its macro step
// the editor holds no block, no category, no slot and shows no patch, so
// none of them reaches the device.
TEST_F (PackedValuesOnTheSynth, APathThatForgetsToAskSendsNothingTheEditorDoesNotHold)
{
    ASSERT_NO_FATAL_FAILURE (startLoaded (false));
    auto& mc = access->mc;
    const std::array<uint8_t, 188> patch {};
    const struct
    {
        const char* name;
        std::function<void()> send;
    } unasked[] = {
        { "the GLOBAL page's dump", [&] { mc.sendGlobalDump(); } },
        { "the MIDI CC map's dump", [&] { mc.sendMidiCcDump(); } },
        { "the MACRO page's dump", [&] { mc.sendMacroDump(); } },
        { "a category", [&] { mc.sendCategoryDump (3); } },
        { "curve 2 as the curve area saves it", [&] { handle (MSG_SEND_TOUCH_CURVE, 1); } },
        { "a key record", [&] { mc.sendSysEx (sysex::buildHardwareKey (19, 1, 1, 127, 0)); } },
        { "the clock switch packed with the start receive clock", [&] { mc.sendSysEx (GlobalPageModel::clockRunChange (20, 2, 0)); } },
        { "every routing switch", [&] { mc.sendSysEx (sysex::buildGlobalChange (24, 7)); } },
        { "the hardware block's commit", [&] { handle (MSG_HARDWARE_COMMIT); } },
        { "a store of A-005, a slot never loaded", [&] { mc.sendSysEx (sysex::buildPatchStore (0, 4, patch.data())); } },
        { "the init patch, the pages showing none", [&] { mc.startPatchTransfer (0, 4, 0); } },
    };
    for (const auto& send : unasked)
    {
        SCOPED_TRACE (send.name);
        const auto sentBefore = synth.allSent.size();
        send.send();
        pump();
        EXPECT_EQ (synth.allSent.size(), sentBefore);
    }

    // Control: what is not content still goes.
    const auto sentBefore = synth.allSent.size();
    mc.sendSysEx (sysex::buildGlobalChange (10, 60));
    mc.sendSysEx (sysex::buildHardwareChange (2, 30));
    EXPECT_EQ (synth.allSent.size(), sentBefore + 2);
}
} // namespace
