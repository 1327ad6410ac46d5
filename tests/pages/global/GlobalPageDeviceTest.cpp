// The "GLOBAL" page in the editor: its controls' changes as the device gets
// them, the dump built from a fresh editor, the device's values shown
// without being sent back, the channel and tremolo following the patch, and
// the page's actions against the virtual synthesizer.

#include "device/PatchShownEveryWay.h"
#include "device/PatchEditorFixture.h"

#include "device/PatchRecord.h"
#include "pages/effects/InsertEffect.h"
#include "pages/PageTestSupport.h"
#include "pages/global/allOther.h"
#include "resources/Pictures.h"
#include "widgets/SliderConvertText.h"
#include "widgets/WidgetTestSupport.h"

#include <functional>
#include <stdexcept>

namespace
{
using namespace tolvek::test;

/** The page's child of a kind at its fixed bounds. */
template <typename T>
T& childAt (allOther& page, juce::Rectangle<int> bounds)
{
    // Walks the page's children in creation order and returns the first one that is a T and sits
    // exactly at these bounds. A control moved by even one pixel is no longer found, so the bounds
    // passed here must follow the page's layout.
    for (auto* child : page.getChildren())
        if (auto* c = dynamic_cast<T*> (child); c != nullptr && child->getBounds() == bounds)
            return *c;
    // A missing child throws instead of returning, so the test errors with the bounds in its
    // message rather than going on without the child.
    throw std::runtime_error ("no such child at " + bounds.toString().toStdString());
}

/** The page's text button with this caption. */
juce::Button& buttonOf (allOther& page, const juce::String& text)
{
    // Only juce::TextButton children are compared, by their exact caption, and the first match
    // wins. Image buttons such as the CC page areas cannot be reached this way and are found by
    // childAt instead.
    for (auto* child : page.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            return *b;
    throw std::runtime_error ("no button " + text.toStdString());
}

// Runs the whole editor from PatchEditorFixture and reads what goes out through its ports, so the
// page is checked as part of the editor rather than alone.
class GlobalPageInTheEditor : public PatchEditorFixture
{
protected:
    allOther& page() { return editor->getGlobalPage(); }

    // Clears the sent log first, so the result holds only the action's output. It then drains the
    // message queue, because the page's changes are posted and reach the ports only once queued
    // messages run.
    std::vector<std::vector<uint8_t>> sentAfter (const std::function<void()>& action)
    {
        ports.clearSent();
        action();
        drainMessages();
        return sent();
    }
};

// Each control here sends exactly one framed single value and nothing else, so every expected
// vector holds one message.
TEST_F (GlobalPageInTheEditor, ControlChangesReachTheDeviceAsSingleValues)
{
    // The tune is moved to 600 without notification, so nothing is sent yet and the double-click
    // has a value to bring back. At its start value of 511 a double-click sends nothing.
    page().setGlobalParameter (0, 600, false);
    auto& tune = page().getMasterTuneSlider();
    EXPECT_EQ (sentAfter ([&] { tune.mouseDoubleClick (mouseEventOn (tune, 0)); }),
               (std::vector<std::vector<uint8_t>> { framed ({ 0x02, 0x08, 0x00, 0x00, 0x03, 0x7F, 0x00, 0xF7 }) }));

    // The audio-interface switch starts on, so this click turns it off and sends that one change.
    EXPECT_EQ (sentAfter ([&] { page().getAudioInterfaceToggle().triggerClick(); }),
               (std::vector<std::vector<uint8_t>> { framed ({ 0x02, 0x08, 0x00, 0x17, 0x00, 0x00, 0x00, 0xF7 }) }));

    // The receive-clock switch goes with the clock's state in the high byte.
    editor->getAuxPage().setClockRunning (false);
    // The receive-clock switch starts off, so this first click turns it on while the clock is
    // stopped.
    EXPECT_EQ (sentAfter ([&] { page().getReceiveClockToggle().triggerClick(); }),
               (std::vector<std::vector<uint8_t>> { framed ({ 0x02, 0x08, 0x00, 0x14, 0x00, 0x01, 0x00, 0xF7 }) }));
    // The second click turns the switch back off. Its message still differs from a plain off
    // because the running clock goes with it.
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
    // The literal's length is checked first, so a byte dropped or added while editing the table
    // fails here instead of in a harder-to-read vector comparison.
    ASSERT_EQ (fresh.size(), 62u);
    // No control has been touched since the editor was made, so this one dump carries every start
    // value of this page and of the "AUX" page together.
    EXPECT_EQ (sentAfter ([&] { editor->sendGlobalDump(); }), (std::vector<std::vector<uint8_t>> { fresh }));

    // Stopping the clock and clearing the routing changes only the end of the dump. So after the
    // size checks, just the last fourteen bytes are compared.
    editor->getAuxPage().setClockRunning (false);
    editor->getAuxPage().setRoutingBits (0);
    const auto dump = sentAfter ([&] { editor->sendGlobalDump(); });
    ASSERT_EQ (dump.size(), 1u);
    ASSERT_EQ (dump[0].size(), 62u);
    const std::vector<uint8_t> tail { 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                      0x00, 0x01, 0x00, 0x00, 0x0A, 0xF7 };
    // The tail is cut from the end of the single message. The size is cast to long so the iterator
    // arithmetic stays signed.
    EXPECT_EQ (std::vector<uint8_t> (dump[0].end() - (long) tail.size(), dump[0].end()), tail);
}

TEST_F (GlobalPageInTheEditor, ResetGlobalSendsEachChangedSettingAfterTheTempo)
{
    // The tempo is set without notification so that nothing goes out before the reset. The reset
    // then brings it back, which shows up first as the pair { 11, 120 }.
    editor->getAuxPage().setTempo (90, juce::dontSendNotification);
    page().setGlobalParameter (0, 600, false);
    const auto bytes = sentAfter ([&] { handle (MSG_RESET_GLOBAL); });

    // Keeps only the 14-byte messages with 0x08 at byte 7. It reads the setting's index from byte
    // 9 and its value from bytes 10 and 11 as high times 128 plus low; for example, 511 comes from
    // 3 and 127.
    std::vector<std::pair<int, int>> globals;
    for (const auto& m : bytes)
        if (m.size() == 14 && m[7] == 0x08)
            globals.emplace_back (m[9], m[10] * 128 + m[11]);
    // After the tempo, the settings follow the defaults' own order, not their index order: 17
    // comes after 22. These are the same four settings in the same order as the page-only defaults
    // test posts from a fresh page, with the tune moved to 600 added first.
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

    // Collects the single-value requests that have 0x08 at byte 7, which are the global changes,
    // in the order the synthesizer received them. The size check keeps the byte reads within the
    // message.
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
    // The synthesizer holds these values before the editor connects, so the load that follows
    // reads them from it.
    synth.global = deviceValues;
    synth.choosePatchOnDevice (0, 0);
    connect();
    // The checks below need the load to be over, so the test stops here if it is still running.
    ASSERT_FALSE (access->loadAllActive());

    auto& page = editor->getGlobalPage();
    // The loop stops at numGlobalParameters, so the last entry of deviceValues, the routing bits,
    // is not compared. Index 11 is skipped because the page holds nothing there and reads 0.
    for (int index = 0; index < allOther::numGlobalParameters; ++index)
    {
        if (index != 11)
        {
            // Index 20 keeps only its low seven bits: (2 << 7) | 1 is 257, and 257 & 127 gives 1.
            EXPECT_EQ (page.getGlobalParameter (index), index == 20 ? 1 : deviceValues[(size_t) index]) << index;
        }
    }
    EXPECT_EQ (page.getMasterTuneSlider().getValue(), 600.0);
    // Showing loaded values must not echo them, so no global change may have reached the
    // synthesizer.
    EXPECT_TRUE (globalChangesReceived().empty());

    // Single values changed on the synthesizer, mod mode and the DIN input
    // to the engine among them: each is shown, and none goes back.
    const std::pair<int, int> changes[] = { { 22, 0 }, { 21, 1 }, { 23, 1 }, { 13, 41 } };
    // Clears the log so that the check after these changes covers only them.
    synth.clearReceived();
    for (const auto& [index, value] : changes)
    {
        // The synthesizer's own table is updated along with each report, so the dump at the end
        // can be compared with what it holds.
        synth.global[(size_t) index] = value;
        synth.sendUnasked (sysex::buildGlobalChange (index, value));
    }
    // The unasked messages reach the editor only once they are pumped.
    pump();
    for (const auto& [index, value] : changes)
        EXPECT_EQ (page.getGlobalParameter (index), value) << index;
    EXPECT_TRUE (globalChangesReceived().empty());

    // "Save to Tolvek" writes back what the synthesizer holds.
    const auto held = synth.global;
    // Emptying the table first means the equality afterwards can only come from the dump writing
    // every entry back.
    synth.global = {};
    editor->sendGlobalDump();
    pump();
    // All entries match, including index 11 and the routing, because deviceValues keeps the tempo
    // and the clock at the "AUX" page's start values, which the dump takes from that page.
    EXPECT_EQ (synth.global, held);
}

//==============================================================================
// The channel and tremolo follow the patch through the editor's bindings.

class ChannelOnTheGlobalPage : public PatchEditorFixture
{
protected:
    // The flag is set before the base class's SetUp so that it is already in place when that runs.
    // These tests depend on the page's bindings to the patch.
    void SetUp() override
    {
        keepPageBindings = true;
        PatchEditorFixture::SetUp();
    }

    allOther& page() { return editor->getGlobalPage(); }
    // Each control is found by the bounds its row has in the page's layout table, because the page
    // offers no getter for it.
    juce::Slider& volume() { return childAt<juce::Slider> (page(), { 40, 38, 40, 64 }); }
    juce::Slider& fx2Send() { return childAt<juce::Slider> (page(), { 196, 38, 40, 64 }); }
    juce::Slider& rate() { return childAt<juce::Slider> (page(), { 475, 584, 40, 64 }); }
    juce::ComboBox& waves() { return childAt<juce::ComboBox> (page(), { 351, 590, 88, 20 }); }
    juce::ImageButton& picture() { return childAt<juce::ImageButton> (page(), { 355, 613, 80, 50 }); }

    // The nine parameters, in the order the tests give their values; selectWith and
    // channelValuesSent both walk this array.
    static constexpr int channelParameters[] = { P_VOLUME, P_PAN, P_DIRECT, P_FX2_SEND, P_FX3_SEND,
                                                 P_TREMOLO_WAVE, P_TREMOLO_RATE, P_TREMOLO_VOL_DEPTH,
                                                 P_TREMOLO_PAN_DEPTH };

    /** The values sent for the nine parameters, in their order; -1 for one not sent, -2 for one sent twice. */
    std::vector<int> channelValuesSent() const
    {
        std::vector<int> values;
        for (int p : channelParameters)
        {
            // The value stays -1 if no change for p was sent. The first match sets it, and any
            // later match turns it into -2, where it stays; for example, two sends of P_PAN give
            // -2.
            int value = -1;
            for (const auto& [parameter, sentValue] : parameterChangesSent())
                if (parameter == p)
                    value = value == -1 ? sentValue : -2;
            values.push_back (value);
        }
        return values;
    }

    // Expects at least nine values, one per channel parameter in array order, since the iterator
    // is advanced without a bound check.
    void selectWith (int number, std::initializer_list<int> values)
    {
        auto v = values.begin();
        for (int p : channelParameters)
            setStoreValue (0, number, p, *v++);
        // Clearing before the selection makes channelValuesSent count only what this selection
        // sends.
        ports.clearSent();
        handle (MSG_SELECT_PATCH, 0, number);
        drainMessages();
    }
};

TEST_F (ChannelOnTheGlobalPage, ASelectionInTheEditorShowsAndEchoesAllNineHiddenOnesToo)
{
    selectWith (9, { 100, 64, 30, 11, 12, 3, 40, 41, 42 });
    // Each value appears once; a second send of any parameter would show up as -2.
    EXPECT_EQ (channelValuesSent(), (std::vector<int> { 100, 64, 30, 11, 12, 3, 40, 41, 42 }))
        << "each once: the page posts nothing of its own";
    EXPECT_EQ (volume().getValue(), 100.0);
    EXPECT_EQ (fx2Send().getValue(), 11.0);
    EXPECT_EQ (rate().getValue(), 40.0);
    // Wave 3 is the list's fourth item and is shown with its text.
    EXPECT_EQ (waves().getText(), "3:Saw down");
    EXPECT_EQ (picture().getNormalImage(), lfoWavePicture (12));

    // A wave the list does not offer and a volume beyond the knob: nothing
    // selected, the picture kept, the volume clamped; both echoed as the
    // edit buffer holds them.
    handle (MSG_CLEAR_MODIFIED);
    // Volume 200 lies beyond the knob's 127, and wave 7 lies beyond the list's five items.
    selectWith (10, { 200, 0, 0, 0, 0, 7, 0, 0, 0 });
    // The volume is expected as the edit buffer holds it rather than as a literal, so the test
    // does not fix what the editor stores for 200.
    EXPECT_EQ (channelValuesSent(), (std::vector<int> { access->editBuffer()[P_VOLUME], 0, 0, 0, 0, 7, 0, 0, 0 }));
    EXPECT_EQ (waves().getText(), "");
    EXPECT_EQ (picture().getNormalImage(), lfoWavePicture (12));
    // The knob shows the clamped 127, while the value sent is the edit buffer's.
    EXPECT_EQ (volume().getValue(), 127.0);
}

TEST_F (ChannelOnTheGlobalPage, UserChangesGoOutAsParameterChangesAndTheDevicesVolumeIsOnlyShown)
{
    // Id 3 is the third item, wave 2, so the value posted is the id less one.
    waves().setSelectedId (3, juce::sendNotificationSync); // "2:Saw up"
    volume().setValue (100, juce::sendNotificationSync);
    drainMessages();
    // The two changes go out in the order they were made.
    EXPECT_EQ (parameterChangesSent(), (std::vector<std::pair<int, int>> { { P_TREMOLO_WAVE, 2 }, { P_VOLUME, 100 } }));
    EXPECT_EQ (picture().getNormalImage(), lfoWavePicture (3));

    ports.clearSent();
    ports.deliver ({ 0xB3, 7, 90 }); // controller 7 on channel 4
    drainMessages();
    EXPECT_EQ (volume().getValue(), 90.0);
    // The controller from the device moves the knob, yet nothing goes out in reply.
    EXPECT_TRUE (sent().empty());
}

//==============================================================================
// The channel and tremolo values turned on the synthesizer.

class ChannelAndTremoloOnTheSynth : public PatchShownEveryWay
{
protected:
    // Collects the controls the page registers, keyed by patch parameter, so the test can read
    // each one the synthesizer changes.
    RecordingRegistry bound;

    void SetUp() override
    {
        PatchShownEveryWay::SetUp();
        // Registered after the base SetUp, once the editor and its page exist.
        editor->getGlobalPage().registerControls (bound);
    }

    int edited (int p) { return access->editBuffer()[(size_t) p]; }
};

TEST_F (ChannelAndTremoloOnTheSynth, ValuesTurnedOnTheSynthAreShownKeptAndSavedButNotSentBack)
{
    // The start values differ from every turn's value, so each turn is a real change.
    showFirst ({ { P_PAN, 118 }, { P_DIRECT, 20 }, { P_TREMOLO_WAVE, 0 }, { P_TREMOLO_RATE, 0 },
                 { P_TREMOLO_VOL_DEPTH, 10 }, { P_TREMOLO_PAN_DEPTH, 11 } });

    // One change made on the synthesizer: the parameter, its new value, and the messages the
    // synthesizer reports it with.
    struct Turn
    {
        int parameter, value;
        std::vector<VirtualSynth::Bytes> reports;
    };
    const Turn turns[] = {
        { P_PAN, 5, { synth.controller (10, 5) } },
        { P_DIRECT, 90, { synth.controller (19, 90) } },
        { P_TREMOLO_RATE, 77, synth.nrpn (593, 77) },
        { P_TREMOLO_WAVE, 2, synth.nrpn (594, 2) },
        { P_TREMOLO_VOL_DEPTH, 33, synth.nrpn (595, 33) },
        { P_TREMOLO_PAN_DEPTH, 101, synth.nrpn (596, 101) },
    };
    for (const auto& t : turns)
    {
        SCOPED_TRACE (t.parameter);
        // The flag is cleared before each turn, so each turn must set it by itself.
        access->patchModified() = false;
        synth.changeOnDevice (t.parameter, t.value, t.reports);
        pump();
        EXPECT_EQ (edited (t.parameter), t.value);
        EXPECT_TRUE (access->patchModified());
        // The wave list's ids start at 1, so wave 2 is id 3. The other parameters show on their
        // knobs as the raw value.
        if (t.parameter == P_TREMOLO_WAVE)
            EXPECT_EQ (bound.combos.at (t.parameter)->getSelectedId(), t.value + 1);
        else
            EXPECT_EQ (bound.sliders.at (t.parameter)->getValue(), t.value);
    }
    // The last wave turned is 2, and the picture follows it just as it does for "2:Saw up" chosen
    // on the page.
    EXPECT_EQ (childAt<juce::ImageButton> (editor->getGlobalPage(), { 355, 613, 80, 50 }).getNormalImage(),
               lfoWavePicture (3));
    EXPECT_TRUE (changesReceived().empty()) << "nothing goes back";

    // A save stores what the synthesizer plays.
    handle (MSG_FILE_DIALOG_EXECUTE, 3, 0, 0);
    // Each turned value is found in the stored patch at the first bank and number, so the save
    // wrote the edit buffer as the synthesizer changed it.
    for (const auto& t : turns)
        EXPECT_EQ (synth.patches[firstBank][firstNumber][(size_t) t.parameter], t.value) << t.parameter;
}

//==============================================================================
// The page's actions on the virtual synthesizer.

class GlobalActionsOnTheSynth : public DeviceLinkTest
{
protected:
    allOther& page() { return editor->getGlobalPage(); }

    // Pumps after the click so the synthesizer's replies are handled before the test looks at
    // anything.
    void click (const juce::String& button)
    {
        buttonOf (page(), button).triggerClick();
        pump();
    }

    // The kinds of every request the synthesizer received, in arrival order.
    std::vector<Request> kindsReceived() const
    {
        std::vector<Request> kinds;
        for (const auto& r : synth.received)
            kinds.push_back (r.kind);
        return kinds;
    }
};

TEST_F (GlobalActionsOnTheSynth, SaveToTolvekStoresTheMapBeforeTheBlock)
{
    connectLoadedAndQuiet();
    // Item 6 stands for controller 7, the same shift of one between item and controller that the
    // page-only CC-map test shows.
    page().setCcMapEntry (3, 6); // goes out at once as a single change
    // Set without notification, so this value reaches the synthesizer only through the save.
    page().setGlobalParameter (13, 40, false);
    pump();
    EXPECT_EQ (synth.ccMap[3], 7);
    // The synthesizer's entry is changed behind the editor's back, so only the save can bring 7
    // back.
    synth.ccMap[3] = 50;
    synth.clearReceived();

    click ("Save to Tolvek");
    // The CC map is stored before the global block, each as one request.
    EXPECT_EQ (kindsReceived(), (std::vector<Request> { Request::midiCcStore, Request::globalStore }));
    EXPECT_EQ (synth.ccMap[3], 7);
    EXPECT_EQ (synth.global[13], 40);
    EXPECT_EQ (countReports ("Dump MIDI CC OK."), 1);
    EXPECT_EQ (countReports ("Dump Global OK."), 1);
}

TEST_F (GlobalActionsOnTheSynth, LoadFromTolvekShowsTheSynthsMapAndValuesAndSendsNothingBack)
{
    connectLoadedAndQuiet();
    // Page index 2 is "Page 3", which shows slots 8 to 11; the false keeps the switch from
    // posting.
    page().selectCcPage (2, false);
    const int before7 = page().getCcNumber (7);
    for (int slot = 0; slot < 16; ++slot)
        synth.ccMap[(size_t) slot] = 30 + slot;
    synth.ccMap[2] = 99;  // on page 1, not shown
    synth.ccMap[4] = 0;   // no item offers it: CC1
    synth.ccMap[7] = 120; // beyond the map: the slot keeps its value
    synth.global[13] = 77;
    synth.global[1] = 5;

    click ("Load from Tolvek");
    EXPECT_EQ (kindsReceived(), (std::vector<Request> { Request::midiCc, Request::global }));
    EXPECT_EQ (countReports ("Load MIDI CC OK."), 1);
    EXPECT_EQ (countReports ("Load Global data OK."), 1);
    // Both replies came, so neither retry timer is left running.
    EXPECT_FALSE (editor->isTimerRunning (TIMER_MIDI_CC));
    EXPECT_FALSE (editor->isTimerRunning (TIMER_GLOBAL));
    EXPECT_EQ (page().getGlobalParameter (13), 77);
    EXPECT_EQ (page().getGlobalParameter (1), 5);
    EXPECT_EQ (page().getCcNumber (2), 99);
    EXPECT_EQ (page().getCcNumber (4), 1);
    EXPECT_EQ (page().getCcNumber (7), before7);
    // Slot 9 received 30 + 9.
    EXPECT_EQ (page().getCcNumber (9), 39);
    // The second list on page 3 is slot 9, so it shows the loaded CC39.
    EXPECT_EQ (childAt<juce::ComboBox> (page(), { 655, 207, 90, 20 }).getText(), "CC39") << "page 3 follows the dump";

    // Back to page 1: the value shows; the device heard nothing of it.
    childAt<juce::ImageButton> (page(), { 685, 238, 78, 24 }).triggerClick();
    pump();
    // The third list on page 1 is slot 2, which was loaded as 99 while page 3 was shown.
    EXPECT_EQ (childAt<juce::ComboBox> (page(), { 775, 205, 90, 20 }).getText(), "CC99");
    // The request list is unchanged since the load, which shows that switching the page sent
    // nothing.
    EXPECT_EQ (kindsReceived(), (std::vector<Request> { Request::midiCc, Request::global }));

    // The next save carries controller 1 for the slot that got 0.
    click ("Save to Tolvek");
    // Controller 0 was shown as CC1, and the save writes that value.
    EXPECT_EQ (synth.ccMap[4], 1);
    // The out-of-range 120 was never taken, so the save writes the old value back.
    EXPECT_EQ (synth.ccMap[7], before7);
}

TEST_F (GlobalActionsOnTheSynth, ASilentSynthEndsTheLoadInItsFailureRowsWithoutReconnecting)
{
    connectLoadedAndQuiet();
    // Both requests go unanswered, so only the timers can end them.
    synth.staySilent (Request::midiCc);
    synth.staySilent (Request::global);
    click ("Load from Tolvek");
    // Each round fires both retry timers by hand. The loads are still pending at the start of all
    // six rounds, and both are over after the sixth.
    for (int round = 0; round < 6; ++round)
    {
        ASSERT_TRUE (access->midiCcPending() && access->globalPending()) << round;
        editor->timerCallback (TIMER_MIDI_CC);
        editor->timerCallback (TIMER_GLOBAL);
        pump();
    }
    EXPECT_FALSE (access->midiCcPending() || access->globalPending());
    EXPECT_EQ (reports().strings.getLast(), "Load GLOBAL fail!");
    // The CC load reports a failure once per round.
    EXPECT_EQ (countReports ("Load MIDI CC fail!"), 6);
    // The failed loads leave the load-all path untouched: there is no load-all failure report, no
    // load-all run and no load-all start timer.
    EXPECT_FALSE (reports().contains ("Load all fail!"));
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_EQ (editor->getPortState(), 3);
    EXPECT_FALSE (editor->isTimerRunning (TIMER_LOAD_ALL_START));
}

TEST_F (GlobalActionsOnTheSynth, ResetGlobalSendsSingleChangesAndTheSixteenSlotsButNoDump)
{
    connectLoadedAndQuiet();
    click ("Reset Global");
    int slotChanges = 0;
    // Every request is a single value, so no dump went out.
    for (const auto& r : synth.received)
    {
        EXPECT_EQ (r.kind, Request::singleValue);
        // The slot changes are the 14-byte messages with 0x19 at byte 7. Byte 9 is the slot,
        // expected to count up from 0.
        if (r.bytes.size() == 14 && r.bytes[7] == 0x19)
        {
            EXPECT_EQ (r.bytes[9], slotChanges++) << "in slot order";
        }
    }
    EXPECT_EQ (slotChanges, 16);
    // The map returns to the same defaults a fresh page shows: 45 for slot 0 and 97 for slot 15.
    EXPECT_EQ (synth.ccMap, (std::array<int, 16> { 45, 46, 47, 48, 66, 67, 68, 69, 80, 81, 82, 92, 94, 95, 96, 97 }));
    // The tune is reset to 511 as well.
    EXPECT_EQ (synth.global[0], 511);
}

TEST_F (GlobalActionsOnTheSynth, FactoryResetAsksAndRealWaveSensiGoesOut)
{
    connectLoadedAndQuiet();
    // The queued yes answers the confirmation that the click opens.
    dialogs.okCancelAnswers.push_back (true);
    click ("Factory reset");
    // The ASSERT ends the test before the next line could dereference a null.
    ASSERT_NE (dialogs.last ("okcancel"), nullptr);
    EXPECT_EQ (dialogs.last ("okcancel")->title, "Factory reset");
    EXPECT_EQ (synth.factoryResets, 1);

    // The knob at these bounds is the "Real Wave Sensi" slider in the page's layout.
    childAt<juce::Slider> (page(), { 552, 308, 40, 64 }).setValue (40, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (synth.realWaveSense, 40);
}
} // namespace
