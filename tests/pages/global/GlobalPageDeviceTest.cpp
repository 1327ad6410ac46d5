// The "GLOBAL" page in the editor: its controls' changes as the device gets
// them, the dump built from a fresh editor, and the device's values shown
// without being sent back.

#include "device/DeviceLinkTestFixture.h"
#include "device/PatchEditorFixture.h"

#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "widgets/SliderConvertText.h"
#include "widgets/WidgetTestSupport.h"

#include <functional>

namespace
{
using namespace tolvek::test;

class GlobalPageInTheEditor : public PatchEditorFixture
{
protected:
    allOther& page() { return editor->getGlobalPage(); }

    std::vector<std::vector<uint8_t>> sentAfter (const std::function<void()>& action)
    {
        ports.clearSent();
        action();
        drainMessages();
        return sent();
    }
};

TEST_F (GlobalPageInTheEditor, ControlChangesReachTheDeviceAsSingleValues)
{
    page().setGlobalParameter (0, 600, false);
    auto& tune = page().getMasterTuneSlider();
    EXPECT_EQ (sentAfter ([&] { tune.mouseDoubleClick (mouseEventOn (tune, 0)); }),
               (std::vector<std::vector<uint8_t>> { framed ({ 0x02, 0x08, 0x00, 0x00, 0x03, 0x7F, 0x00, 0xF7 }) }));

    EXPECT_EQ (sentAfter ([&] { page().getAudioInterfaceToggle().triggerClick(); }),
               (std::vector<std::vector<uint8_t>> { framed ({ 0x02, 0x08, 0x00, 0x17, 0x00, 0x00, 0x00, 0xF7 }) }));

    // The receive-clock switch goes with the clock's state in the high byte.
    editor->getAuxPage().setClockRunning (false);
    EXPECT_EQ (sentAfter ([&] { page().getReceiveClockToggle().triggerClick(); }),
               (std::vector<std::vector<uint8_t>> { framed ({ 0x02, 0x08, 0x00, 0x14, 0x00, 0x01, 0x00, 0xF7 }) }));
    editor->getAuxPage().setClockRunning (true);
    EXPECT_EQ (sentAfter ([&] { page().getReceiveClockToggle().triggerClick(); }),
               (std::vector<std::vector<uint8_t>> { framed ({ 0x02, 0x08, 0x00, 0x14, 0x02, 0x00, 0x00, 0xF7 }) }));
}

TEST_F (GlobalPageInTheEditor, AFreshEditorsDumpHoldsThePagesStartValues)
{
    // The "AUX" page starts with the clock running and routing 2 | 4 | 16.
    const std::vector<uint8_t> fresh {
        0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x7F, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x40, 0x00, 0x40,
        0x00, 0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x7F, 0x00, 0x01, 0x00, 0x01,
        0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x16, 0x22, 0xF7,
    };
    ASSERT_EQ (fresh.size(), 62u);
    EXPECT_EQ (sentAfter ([&] { handle (MSG_SEND_GLOBAL); }), (std::vector<std::vector<uint8_t>> { fresh }));

    editor->getAuxPage().setClockRunning (false);
    editor->getAuxPage().setRoutingBits (0);
    const auto dump = sentAfter ([&] { handle (MSG_SEND_GLOBAL); });
    ASSERT_EQ (dump.size(), 1u);
    ASSERT_EQ (dump[0].size(), 62u);
    const std::vector<uint8_t> tail { 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                      0x00, 0x01, 0x00, 0x00, 0x0A, 0xF7 };
    EXPECT_EQ (std::vector<uint8_t> (dump[0].end() - (long) tail.size(), dump[0].end()), tail);
}

TEST_F (GlobalPageInTheEditor, ResetGlobalSendsEachChangedSettingAfterTheTempo)
{
    editor->getAuxPage().setTempo (90, juce::dontSendNotification);
    page().setGlobalParameter (0, 600, false);
    const auto bytes = sentAfter ([&] { handle (MSG_RESET_GLOBAL); });

    std::vector<std::pair<int, int>> globals;
    for (const auto& m : bytes)
        if (m.size() == 14 && m[7] == 0x08)
            globals.emplace_back (m[9], m[10] * 128 + m[11]);
    EXPECT_EQ (globals, (std::vector<std::pair<int, int>> { { 11, 120 }, { 0, 511 }, { 1, 16 }, { 7, 1 },
                                                           { 22, 1 }, { 17, 0 } }));
}

//==============================================================================
class GlobalPageOnTheSynth : public DeviceLinkTest
{
protected:
    /** Values every control takes as they are, away from its start value,
        the two hidden ones among them; the tempo and the clock stay as the
        "AUX" page starts, so that nothing there changes either. */
    static constexpr std::array<int, 25> deviceValues { 600, 4, 7, 0, 0, 0, 2, 1, 0, 62, 70, 120, 1,
                                                       40, 1, 4, 90, 0, 2, 0, (2 << 7) | 1, 0, 1, 0, 2 | 4 | 16 };

    std::vector<VirtualSynth::Bytes> globalChangesReceived() const
    {
        std::vector<VirtualSynth::Bytes> changes;
        for (const auto& r : synth.received)
            if (r.kind == Request::singleValue && r.bytes.size() > 9 && r.bytes[7] == 0x08)
                changes.push_back (r.bytes);
        return changes;
    }
};

TEST_F (GlobalPageOnTheSynth, ALoadShowsTheDevicesValuesAndSendsNoneBack)
{
    synth.global = deviceValues;
    synth.choosePatchOnDevice (0, 0);
    connect();
    ASSERT_FALSE (access->loadAllActive());

    auto& page = editor->getGlobalPage();
    for (int index = 0; index < allOther::numGlobalParameters; ++index)
    {
        if (index != 11)
        {
            EXPECT_EQ (page.getGlobalParameter (index), index == 20 ? 1 : deviceValues[(size_t) index]) << index;
        }
    }
    EXPECT_EQ (page.getMasterTuneSlider().getValue(), 600.0);
    EXPECT_TRUE (globalChangesReceived().empty());

    // Single values: 22 and 21 are not taken, 23 is, and none goes back.
    synth.clearReceived();
    synth.sendUnasked (sysex::buildGlobalChange (22, 0));
    synth.sendUnasked (sysex::buildGlobalChange (21, 1));
    synth.sendUnasked (sysex::buildGlobalChange (23, 1));
    synth.sendUnasked (sysex::buildGlobalChange (13, 41));
    pump();
    EXPECT_EQ (page.getGlobalParameter (22), 1);
    EXPECT_EQ (page.getGlobalParameter (21), 0);
    EXPECT_EQ (page.getGlobalParameter (23), 1);
    EXPECT_EQ (page.getGlobalParameter (13), 41);
    EXPECT_TRUE (globalChangesReceived().empty());

    // What the editor sends back as a dump is what it showed.
    editor->getGlobalPage().setGlobalParameter (23, 0, false);
    synth.global = {};
    editor->sendGlobalDump();
    pump();
    auto expected = deviceValues;
    expected[13] = 41;
    EXPECT_EQ (synth.global, expected);
}
} // namespace
