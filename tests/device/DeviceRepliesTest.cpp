// What the synthesizer reports by itself or in answer, applied to the pages
// and the patch store: short and odd forms, values out of range, patches the
// user chose or saved on the device.

#include "device/DeviceLinkTestFixture.h"

#include "device/SysExMessages.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"

using namespace tolvek::test;

namespace
{
class DeviceReplies : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        connectLoadedAndQuiet();
    }

    void deviceSends (const VirtualSynth::Bytes& m)
    {
        synth.sendUnasked (m);
        pump();
    }

    /** The GLOBAL page asks for its two blocks; the device does not answer. */
    void askForGlobalBlocks()
    {
        // An ask whose answer never came ends first: a second beside it is refused.
        access->abandonLoads();
        synth.staySilent (Request::global, 1);
        synth.staySilent (Request::midiCc, 1);
        editor->loadGlobalFromDevice();
        pump();
    }
};

TEST_F (DeviceReplies, LongMessagesAreListedWithTheirOwnBytesUpToTheFiltersLimit)
{
    struct Case
    {
        int length;
        int rows;
        const char* lastRow;
    };
    const Case cases[] = {
        { 513, 17, " f7" },
        { 600, 19, " 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 f7" },
        { 8192, 256, " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 f7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        editor->getMonitor().clearEvents();

        // An unknown command, so the editor only lists it; the 600-byte body
        // counts up so that every row differs.
        VirtualSynth::Bytes message ((size_t) c.length, 0);
        const uint8_t header[] = { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x55 };
        std::copy (std::begin (header), std::end (header), message.begin());
        if (c.length == 600)
            for (int i = 7; i < c.length - 1; ++i)
                message[(size_t) i] = (uint8_t) (i & 0x7F);
        message.back() = 0xF7;
        deviceSends (message);

        auto& monitor = editor->getMonitor();
        ASSERT_EQ (monitor.getNumRows(), c.rows);
        juce::String listed;
        for (int row = 0; row < c.rows; ++row)
            listed << monitor.formatEventText (row, true);
        const auto shown = listed.removeCharacters (" ").toLowerCase();
        const auto sent = juce::String::toHexString (message.data(), (int) message.size(), 0);
        int same = 0;
        while (same < sent.length() && shown[same] == sent[same])
            ++same;
        EXPECT_EQ (shown.length(), sent.length());
        EXPECT_EQ (same, sent.length()) << "first listed byte that differs: " << same / 2;
        EXPECT_EQ (monitor.formatEventText (c.rows - 1, true), juce::String (c.lastRow));
    }
}

TEST_F (DeviceReplies, DumpsNobodyAskedForAreListedAndOtherwiseIgnored)
{
    auto& globalPage = editor->getGlobalPage();
    auto& macroPage = editor->getMacroPage();
    std::array<int, 25> global {};
    global.fill (5);
    std::array<int, 16> slots {};
    slots.fill (50);
    std::array<int, 64> macro {};
    macro.fill (9);
    auto init = synth.initPatch;
    init[60] = (uint8_t) ((editor->getInitPatch()[60] + 1) & 0x7F);

    int rows = editor->getMonitor().getNumRows();
    for (const auto& dump : { VirtualSynth::globalDump (global), VirtualSynth::midiCcDump (slots),
                              VirtualSynth::macroDump (macro), VirtualSynth::patchDump (init) })
    {
        deviceSends (dump);
        rows += ((int) dump.size() + 31) / 32; // listed in rows of 32 bytes
    }

    EXPECT_EQ (editor->getMonitor().getNumRows(), rows);
    EXPECT_EQ (reports().size(), 0);
    EXPECT_NE (globalPage.getGlobalParameter (5), 5);
    EXPECT_NE (globalPage.getCcNumber (3), 50);
    EXPECT_NE (macroPage.getValue (20), 9);
    EXPECT_NE (editor->getInitPatch()[60], init[60]);
    EXPECT_TRUE (synth.received.empty());
}

TEST_F (DeviceReplies, SerialNumberIsShownWithItsHighBitsRestored)
{
    EXPECT_EQ (editor->getGlobalPage().getSerialNumberValue().getText(), "T812233445566");
}

TEST_F (DeviceReplies, ShortGlobalReplySetsOnlyTheValuesItHolds)
{
    auto& page = editor->getGlobalPage();
    for (int k = 1; k < 24; ++k)
        page.setGlobalParameter (k, 0, false);

    // 23 values: F7 at position 57, checksum at 56.
    std::array<int, 25> values {};
    for (int k = 0; k < 25; ++k)
        values[(size_t) k] = k + 1;
    auto reply = VirtualSynth::globalDump (values);
    reply.resize (56);
    reply.push_back (sysex::checksum (reply.data(), 10, 56, 2));
    reply.push_back (0xF7);
    ASSERT_EQ (reply.size(), 58u);

    askForGlobalBlocks();
    deviceSends (reply);
    EXPECT_EQ (countReports ("Load Global data OK."), 1);
    EXPECT_EQ (page.getGlobalParameter (0), 1);
    EXPECT_EQ (page.getGlobalParameter (22), 1); // a switch: 23 turns it on
    EXPECT_EQ (page.getGlobalParameter (23), 0); // not in the reply

    // Without an F7 where the dump may end, nothing is read.
    askForGlobalBlocks();
    auto cut = VirtualSynth::globalDump (values);
    cut.resize (50);
    deviceSends (cut);
    EXPECT_EQ (countReports ("Global data error."), 1);
}

TEST_F (DeviceReplies, GlobalReplyMustEndAtItsFirstF7)
{
    auto& page = editor->getGlobalPage();
    std::array<int, 25> values {};
    for (int k = 0; k < 25; ++k)
        values[(size_t) k] = k + 1;
    const auto whole = VirtualSynth::globalDump (values);

    // Long, but no F7 where the dump may end (57..100); and a whole dump
    // with bytes after its F7. Neither is read, and each is reported once.
    auto noEnd = whole;
    noEnd.resize (whole.size() - 2);
    while (noEnd.size() < 119)
        noEnd.push_back (0x01);
    noEnd.push_back (0xF7);
    auto afterEnd = whole;
    afterEnd.insert (afterEnd.end(), { 0x10, 0xF7 });

    int errors = 0;
    for (const auto& reply : { noEnd, afterEnd })
    {
        page.setGlobalParameter (1, 0, false);
        askForGlobalBlocks();
        deviceSends (reply);
        EXPECT_EQ (countReports ("Global data error."), ++errors);
        EXPECT_EQ (countReports ("Load Global data OK."), 0);
        EXPECT_EQ (page.getGlobalParameter (1), 0);
    }

    askForGlobalBlocks();
    deviceSends (whole);
    EXPECT_EQ (countReports ("Load Global data OK."), 1);
    EXPECT_EQ (page.getGlobalParameter (1), 2);
}

TEST_F (DeviceReplies, MidiCcMapTakesValidControllersOnly)
{
    auto& page = editor->getGlobalPage();
    std::array<int, 16> slots {};
    for (int s = 0; s < 16; ++s)
    {
        slots[(size_t) s] = 30 + s;
        page.setCcNumber (s, 50);
    }
    slots[1] = 6;
    slots[2] = 0;
    slots[3] = 120;

    askForGlobalBlocks();
    synth.clearReceived();
    deviceSends (VirtualSynth::midiCcDump (slots));
    EXPECT_EQ (page.getCcNumber (0), 30);
    EXPECT_EQ (page.getCcNumber (1), 1);
    EXPECT_EQ (page.getCcNumber (2), 1);
    EXPECT_EQ (page.getCcNumber (3), 50);
    EXPECT_EQ (countReports ("Load MIDI CC OK."), 1);
    EXPECT_TRUE (synth.received.empty()); // no load runs: nothing more is asked
}

TEST_F (DeviceReplies, PatchChosenOnTheDeviceIsShownAndNotSentBack)
{
    synth.patches[2][17][60] = 5;
    synth.choosePatchOnDevice (2, 17);
    pump();

    EXPECT_EQ (access->currentBank(), 2);
    EXPECT_EQ (access->currentProgram(), 17);
    EXPECT_EQ (access->editBuffer()[60], 5);
    EXPECT_EQ (editor->getPatchStore()[(2 * 128 + 17) * 188 + 60], 5);
    EXPECT_EQ (countReports ("Change patch OK."), 1);
    EXPECT_TRUE (synth.received.empty());

    // A damaged one changes nothing.
    auto bad = VirtualSynth::patchDump (synth.patches[1][1]);
    VirtualSynth::corrupt (bad);
    deviceSends (bad);
    EXPECT_EQ (countReports ("Patch data error."), 1);
    EXPECT_EQ (access->currentBank(), 2);
}

TEST_F (DeviceReplies, PatchSavedOnTheDeviceGoesToItsSlotOnly)
{
    synth.currentBank = 3;
    synth.currentNumber = 100;
    synth.editBuffer[70] = 9;
    synth.saveCurrentPatchOnDevice();
    pump();

    EXPECT_EQ (editor->getPatchStore()[(3 * 128 + 100) * 188 + 70], 9);
    EXPECT_EQ (countReports ("Save patch OK."), 1);
    EXPECT_EQ (access->currentBank(), 0); // the edit buffer stays with its patch

    auto bad = VirtualSynth::patchSaved (synth.editBuffer);
    bad.pop_back();
    bad.back() = 0xF7; // 199 bytes
    deviceSends (bad);
    EXPECT_EQ (countReports ("Patch data error."), 1);
}

TEST_F (DeviceReplies, SingleValuesAreShownWithinTheirRanges)
{
    using VS = VirtualSynth;
    deviceSends (VS::frame ({ 0x02, 0x15, 0x00, 0x10, 0x00, 0x0A, 0x00 }));
    EXPECT_EQ (editor->getMacroPage().getValue (16), 10);
    deviceSends (VS::frame ({ 0x02, 0x15, 0x00, 0x10, 0x00, 0x2A, 0x00 })); // no such destination
    EXPECT_EQ (editor->getMacroPage().getValue (16), 10);

    deviceSends (VS::frame ({ 0x02, 0x08, 0x00, 0x0B, 0x01, 0x16, 0x00 })); // tempo 150
    EXPECT_EQ (editor->getTempoLabel().getText(), "150");
    deviceSends (VS::frame ({ 0x02, 0x08, 0x00, 0x0B, 0x02, 0x2C, 0x00 })); // 300: out of range
    EXPECT_EQ (editor->getTempoLabel().getText(), "150");

    deviceSends (VS::frame ({ 0x02, 0x08, 0x00, 0x07, 0x00, 0x02, 0x00 })); // Display Time "2 Seconds"
    EXPECT_EQ (editor->getGlobalPage().getGlobalParameter (7), 2);
    deviceSends (VS::frame ({ 0x02, 0x08, 0x00, 0x07, 0x00, 0x11, 0x00 })); // no such item
    EXPECT_EQ (editor->getGlobalPage().getGlobalParameter (7), 2);
    deviceSends (VS::frame ({ 0x02, 0x08, 0x00, 0x07, 0x00 })); // too short for its value
    EXPECT_EQ (editor->getGlobalPage().getGlobalParameter (7), 2);

    // Only the tempo goes back: its slider posts its own change, as a user's
    // would. Nothing else is sent and nothing is marked modified.
    ASSERT_EQ (synth.received.size(), 1u);
    EXPECT_EQ (synth.received[0].bytes, VS::frame ({ 0x02, 0x08, 0x00, 0x0B, 0x01, 0x16, 0x00 }));
    EXPECT_FALSE (access->patchModified());
}
} // namespace
