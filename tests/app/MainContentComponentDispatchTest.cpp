/*
 * Checks how the editor handles its custom messages. Each test feeds one message through handle
 * with up to three parameters. It then reads the edit buffer, pages and flags through access and
 * the editor, the frames that reached the ports through sent() compared with framed(...), and the
 * boxes recorded in dialogs. ports.clearSent() between cases keeps each case to its own output,
 * and dialog answers are queued before the message that asks for them.
 */
#include "device/PatchEditorFixture.h"

#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "widgets/CMidiEventTableList.h"

#include <algorithm>

using namespace tolvek::test;

namespace
{
class Dispatcher : public PatchEditorFixture
{
};

TEST_F (Dispatcher, PageChangesAreStoredAndSentAsParameterChanges)
{
    // Parameter 27 is given -60 and the buffer holds 4; the change marks both the patch and the
    // selector as modified and goes out as one frame.
    handle (MSG_PATCH_PARAM, 27, -60);
    EXPECT_EQ (access->editBuffer()[27], 4);
    EXPECT_TRUE (access->patchModified());
    EXPECT_TRUE (editor->getPatchSelector().isModified());
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent()[0], framed ({ 0x02, 0x09, 0x00, 0x1B, 0x00, 0x04, 0x00, 0xF7 }));

    ports.clearSent();
    // A value past seven bits goes out as two changes, 107 first: 300 = 2·128 + 44, so 107 carries
    // 44 and 106 carries 2.
    handle (MSG_PATCH_PARAM, 106, 300);
    const std::vector<std::vector<uint8_t>> cutoff {
        framed ({ 0x02, 0x09, 0x00, 107, 0x00, 44, 0x00, 0xF7 }),
        framed ({ 0x02, 0x09, 0x00, 106, 0x00, 2, 0x00, 0xF7 }),
    };
    EXPECT_EQ (sent(), cutoff);

    ports.clearSent();
    // Both modified flags are cleared by hand, so the next step shows that a change to parameter
    // 103 leaves them clear while still being sent.
    access->patchModified() = false;
    editor->getPatchSelector().setModified (0, 0, false);
    handle (MSG_PATCH_PARAM, 103, 90);
    EXPECT_EQ (access->editBuffer()[103], 90);
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (parameterChangesSent(), (std::vector<std::pair<int, int>> { { 103, 90 } }));
}

TEST_F (Dispatcher, PseudoParametersTravelWithoutHighValueByte)
{
    struct Case { int code, p1, p2; std::vector<uint8_t> bytes; };
    // Numbers 224 to 226 go out as 0x01 followed by their low seven bits, so 226 = 128 + 98 gives
    // 0x62. The value keeps only its low seven bits, with no high byte, so 133 goes out as 5.
    const Case cases[] = {
        { MSG_MODIFIED_FLAG, 226, 1, framed ({ 0x02, 0x09, 0x01, 0x62, 0x00, 0x01, 0x00, 0xF7 }) },
        { MSG_CATEGORY_FILTER, 224, 1, framed ({ 0x02, 0x09, 0x01, 0x60, 0x00, 0x01, 0x00, 0xF7 }) },
        { MSG_CATEGORY_FILTER, 225, 133, framed ({ 0x02, 0x09, 0x01, 0x61, 0x00, 0x05, 0x00, 0xF7 }) },
    };
    for (const auto& c : cases)
    {
        ports.clearSent();
        handle (c.code, c.p1, c.p2);
        // An empty send stops the test here, before sent()[0] is read.
        ASSERT_FALSE (sent().empty());
        EXPECT_EQ (sent()[0], c.bytes) << c.p1;
    }
}

TEST_F (Dispatcher, SettingsChangesGoOutAsSingleValues)
{
    struct Case { int code, p1, p2, p3; std::vector<std::vector<uint8_t>> bytes; };
    // Values above 127 split into a high byte and seven low bits: 133 gives 0x01 0x05, 200 gives
    // 0x01 0x48 and 300 gives 0x02 0x2C. For hardware index 20, p2 0x0205 and p3 0x7F10 appear as
    // two bytes each. A case with no frames expects nothing sent: hardware index 41 or -1, and
    // touch curve 5.
    const Case cases[] = {
        { MSG_GLOBAL_PARAM, 11, 133, 0, { framed ({ 0x02, 0x08, 0x00, 0x0B, 0x01, 0x05, 0x00, 0xF7 }) } },
        { MSG_GLOBAL_PARAM, 20, 5, 0, { framed ({ 0x02, 0x08, 0x00, 0x14, 0x00, 0x05, 0x00, 0xF7 }) } }, // clock stopped
        { MSG_CLOCK_RUN, 20, 2, 0, { framed ({ 0x02, 0x08, 0x00, 0x14, 0x02, 0x00, 0x00, 0xF7 }) } },
        { MSG_MACRO_VALUE, 17, 200, 0, { framed ({ 0x02, 0x15, 0x00, 0x11, 0x01, 0x48, 0x00, 0xF7 }) } },
        { MSG_HARDWARE_VALUE, 3, 300, 0, { framed ({ 0x02, 0x16, 0x00, 0x03, 0x02, 0x2C, 0x00, 0xF7 }) } },
        { MSG_HARDWARE_VALUE, 20, 0x0205, 0x7F10,
          { framed ({ 0x02, 0x16, 0x00, 20, 0x02, 0x05, 0x7F, 0x10, 0x00, 0xF7 }) } },
        { MSG_HARDWARE_VALUE, 41, 1, 1, {} },
        { MSG_HARDWARE_VALUE, -1, 1, 1, {} },
        { MSG_HARDWARE_COMMIT, 0, 0, 0, { framed ({ 0x02, 0x16, 0x00, 0x7F, 0x00, 0x7F, 0x00, 0xF7 }) } },
        { MSG_CC_MAP_ENTRY, 3, 74, 0, { framed ({ 0x02, 0x19, 0x00, 0x03, 0x00, 74, 0x00, 0xF7 }) } },
        { MSG_REAL_WAVE_SENSE, 64, 0, 0, { framed ({ 0x7C, 64, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }) } },
        { MSG_SEND_TOUCH_CURVE, 5, 0, 0, {} },
    };
    editor->getAuxPage().setClockRunning (false); // the page starts with the clock running
    for (const auto& c : cases)
    {
        ports.clearSent();
        handle (c.code, c.p1, c.p2, c.p3);
        // The message code prints in hex and the parameter in decimal.
        EXPECT_EQ (sent(), c.bytes) << std::hex << c.code << std::dec << " " << c.p1;
    }
    // The tempo label shows 133, the value given to global parameter 11 above.
    EXPECT_EQ (editor->getTempoLabel().getText(), "133");
}

TEST_F (Dispatcher, ResettingTheGlobalSettingsSetsTheTempoBackTo120)
{
    editor->getAuxPage().setTempo (90, juce::dontSendNotification);
    ASSERT_EQ (editor->getAuxPage().getTempo(), 90);
    // The reset puts the tempo at 120 whatever it held before.
    handle (MSG_RESET_GLOBAL);
    EXPECT_EQ (editor->getAuxPage().getTempo(), 120);
}

TEST_F (Dispatcher, TouchCurveGoesOutWholeAndReversed)
{
    // Curve 2 rises from 5 to 127 on the page; its values add up far beyond
    // seven bits, so the checksum shows its masking.
    std::vector<uint8_t> deviceOrder (256);
    // Stored in device order, reversed: index 255 - x holds min(127, 5 + x/2), so x = 0 puts 5 at
    // index 255, and the page reads it back at index 0.
    for (int x = 0; x < 256; ++x)
        deviceOrder[(size_t) (255 - x)] = (uint8_t) std::min (127, 5 + x / 2);
    editor->getExpertPage().setTouchCurve (2, deviceOrder.data());
    ASSERT_EQ (editor->getExpertPage().getTouchCurve (2)[0], 5);
    ASSERT_EQ (editor->getExpertPage().getTouchCurve (2)[255], 127);

    handle (MSG_SEND_TOUCH_CURVE, 2);

    auto expected = framed ({ 0x02, 0x00, 0x14, 0x00, 0x02, 0x00 });
    for (int j = 0; j < 256; ++j)
        expected.push_back ((uint8_t) std::min (127, 5 + (255 - j) / 2)); // the 127 end first
    int sum = 0;
    // The checksum is the sum from index 6 to the end, masked to seven bits; the ASSERT makes sure
    // the mask actually cuts something off.
    for (size_t i = 6; i < expected.size(); ++i)
        sum += expected[i];
    ASSERT_GT (sum, 0x7F);
    expected.push_back ((uint8_t) (sum & 0x7F));
    expected.push_back (0xF7);

    const auto bytes = sent();
    ASSERT_EQ (bytes.size(), 1u);
    EXPECT_EQ (bytes[0], expected);
}

TEST_F (Dispatcher, LoadRequestsSetTheirPendingFlags)
{
    handle (MSG_LOAD_MACRO);
    EXPECT_TRUE (access->macroPending());
    handle (MSG_LOAD_GLOBAL);
    EXPECT_TRUE (access->midiCcPending());
    EXPECT_TRUE (access->globalPending());
    const auto bytes = sent();
    // MSG_LOAD_MACRO sends one request and MSG_LOAD_GLOBAL sends two, so three frames go out in
    // all; each sets its pending flags and its 3000 ms timers.
    ASSERT_EQ (bytes.size(), 3u);
    EXPECT_EQ (bytes[1][8], 0x16); // the MIDI CC map first, then the global block
    EXPECT_EQ (bytes[2][8], 0x00);
    EXPECT_EQ (editor->getTimerInterval (TIMER_MACRO), 3000) << "the page's macro load is timed";
    EXPECT_EQ (editor->getTimerInterval (TIMER_MIDI_CC), 3000) << "the page's global load is timed";
    EXPECT_EQ (editor->getTimerInterval (TIMER_GLOBAL), 3000);
}

TEST_F (Dispatcher, FactoryResetAsksFirst)
{
    // The first answer is No, so nothing is sent and only the box with its title, text and buttons
    // is checked.
    dialogs.okCancelAnswers.push_back (false);
    handle (MSG_FACTORY_RESET);
    drainMessages();
    EXPECT_TRUE (sent().empty());
    const auto* box = dialogs.last ("okcancel");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "Factory reset");
    EXPECT_EQ (box->message, "Do you really want to factory reset?");
    EXPECT_EQ (box->button, "Yes");
    EXPECT_EQ (box->button2, "No");

    // The second answer is Yes, and one frame goes out.
    dialogs.okCancelAnswers.push_back (true);
    handle (MSG_FACTORY_RESET);
    drainMessages();
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent()[0], framed ({ 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }));
}

TEST_F (Dispatcher, SavingTheInitPatchStartsItsTransfer)
{
    access->editBuffer()[P_GLIDE_TIME] = 99;
    const auto initPatch = editor->getInitPatch();
    handle (MSG_SAVE_INIT_PATCH);
    EXPECT_EQ (editor->getInitPatch(), initPatch) << "it changes once the device keeps the store";
    EXPECT_TRUE (access->patchDumpActive());
    // The dump targets bank 4 with a single 200-byte frame, and the store timer runs.
    EXPECT_EQ (access->dumpBank(), 4);
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent()[0].size(), 200u);
    EXPECT_EQ (sent()[0][7], 0x01); // a patch store ...
    EXPECT_EQ (sent()[0][8], 0x04); // ... to the init-patch bank
    EXPECT_TRUE (editor->isTimerRunning (TIMER_PATCH_STORE));
}

TEST_F (Dispatcher, FileDialogExecuteClosesOnlyForKnownModes)
{
    editor->getFileDialog().setVisible (true);
    editor->setControlsEnabled (false);

    // Mode 7 is no mode: the dialog stays open and the controls stay disabled.
    handle (MSG_FILE_DIALOG_EXECUTE, 7, 1, 0); // no such mode
    EXPECT_TRUE (editor->getFileDialog().isVisible());
    EXPECT_FALSE (editor->getPageTabs().isEnabled());

    // A known mode stores p2 as the choice, hides the dialog and enables the controls again.
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 1, 0x0305);
    EXPECT_EQ (access->fileDialogChoice(), 1);
    EXPECT_FALSE (editor->getFileDialog().isVisible());
    EXPECT_TRUE (editor->getPageTabs().isEnabled());
}

TEST_F (Dispatcher, IncomingChannelMessagesAreListedAndShownNotSent)
{
    const int rowsBefore = editor->getMonitor().getNumRows();
    handle (MSG_IN_NOTE_ON, 1, 60, 100);
    handle (MSG_IN_PITCH_BEND, 3, 0x2000);
    handle (MSG_IN_PROGRAM_CHANGE, 1, 5);
    // Each of the three incoming messages adds one monitor row.
    EXPECT_EQ (editor->getMonitor().getNumRows(), rowsBefore + 3);

    // Shown on the channel after the keyboard's own, so its listener sends nothing.
    const int shown = (editor->getKeyboard().getMidiChannel() & 15) + 1;
    // The note lights on channel (keyboard channel & 15) + 1: a keyboard on channel 1 shows it on
    // 2, and one on channel 16 shows it on (16 & 15) + 1 = 1.
    EXPECT_TRUE (editor->getKeyboardState().isNoteOn (shown, 60));
    handle (MSG_IN_NOTE_OFF, 1, 60, 0);
    EXPECT_FALSE (editor->getKeyboardState().isNoteOn (shown, 60));
    // Incoming notes are only shown; no frame goes out.
    EXPECT_TRUE (sent().empty());
}

TEST_F (Dispatcher, ArpeggiatorKeepsIncomingNotesOffTheKeyboard)
{
    juce::ToggleButton arpeggiator;
    arpeggiator.setToggleState (true, juce::dontSendNotification);
    // With the toggle for P_ARP_ENABLE on, an incoming note-on does not reach the keyboard state.
    editor->registerToggle (P_ARP_ENABLE, 0, &arpeggiator);

    handle (MSG_IN_NOTE_ON, 1, 64, 90);
    const int shown = (editor->getKeyboard().getMidiChannel() & 15) + 1;
    EXPECT_FALSE (editor->getKeyboardState().isNoteOn (shown, 64));
}
} // namespace
