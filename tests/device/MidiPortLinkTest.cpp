/*
 * Tests how the editor finds, opens and falls back among MIDI ports, how it sends channel and
 * SysEx messages, and how its monitor lists outgoing, incoming and report rows. `ports` simulates
 * the system: name lists, names that fail to open, a listing error, counters of opened ports and a
 * log of sent messages. connect() builds an editor whose synthesizer port sits after an unrelated
 * one and is opened in both directions, then drains pending messages and clears the log. In the
 * port-state value, 0x01 follows the output found by name and 0x02 the input.
 */
#include "support/EditorFixture.h"

#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "pages/global/allOther.h"
#include "widgets/CMidiEventTableList.h"

using namespace tolvek::test;

namespace
{
using Bytes = std::vector<uint8_t>;

class MidiPortLink : public EditorFixture
{
protected:
    /** An editor whose synthesizer ports are open, as after connecting. */
    void connect()
    {
        ports.outputNames = { "Other Out", "TolVek MIDI 1" };
        ports.inputNames = { "Other In", "TolVek MIDI 1" };
        makeEditor();
        editor->openDeviceOutput();
        editor->openDeviceInput();
        drainMessages (2);
        ports.clearSent();
    }

    int rows() { return editor->getMonitor().getNumRows(); }
    juce::String row (int r) { return editor->getMonitor().formatEventText (r, true); }

    // Returns one flag per entry, in list order, looked up through each entry's item id.
    static std::vector<bool> enabledItems (juce::ComboBox& list)
    {
        std::vector<bool> enabled;
        for (int i = 0; i < list.getNumItems(); ++i)
            enabled.push_back (list.isItemEnabled (list.getItemId (i)));
        return enabled;
    }
};

TEST_F (MidiPortLink, FindsTheSynthesizersPortsAmongOthers)
{
    // Only "TolVek MIDI 1" matches exactly. Names that differ in case or suffix are listed but not
    // taken.
    ports.outputNames = { "Through", "Tolvek 2", "TolVek MIDI 1", "Tolvek MIDI 1" };
    ports.inputNames = { "tolvek 1", "TolVek MIDI 1", "Keys" };
    makeEditor();
    EXPECT_EQ (editor->getPortState(), 0); // the constructor closes what it found

    editor->openDeviceOutput();
    editor->openDeviceInput();

    EXPECT_EQ (editor->getPortState(), 0x03);
    EXPECT_TRUE (access->hasSynthOutput());
    EXPECT_TRUE (access->hasSynthInput());
    // Only the matching input is started, not "tolvek 1" or "Keys".
    EXPECT_EQ (ports.startedInputs(), juce::StringArray ("TolVek MIDI 1"));

    auto& out = editor->getOutputList();
    auto& in = editor->getInputList();
    EXPECT_EQ (out.getNumItems(), 4);
    EXPECT_EQ (out.getItemText (2), "TolVek MIDI 1");
    // Item ids start at 1, while positions start at 0.
    EXPECT_EQ (out.getItemId (0), 1);
    EXPECT_EQ (out.getSelectedItemIndex(), 2);
    // In each list, only the entry that matches the synthesizer is enabled.
    EXPECT_EQ (enabledItems (out), (std::vector<bool> { false, false, true, false }));
    EXPECT_EQ (in.getSelectedItemIndex(), 1);
    EXPECT_EQ (enabledItems (in), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (editor->getGlobalPage().getProductNameValue().getText(), "TolVek MIDI 1");
}

TEST_F (MidiPortLink, WithoutTheSynthesizerTheFirstOutputOpensShortlyAfter)
{
    ports.outputNames = { "Through", "Tolvek 2" };
    ports.inputNames = { "Keys" };
    makeEditor();
    drainMessages();
    // The counter is reset so that it counts only openings caused by the steps below.
    ports.outputsOpened = 0;

    editor->openDeviceOutput();
    EXPECT_FALSE (access->hasSynthOutput());
    EXPECT_EQ (editor->getOutputList().getSelectedItemIndex(), 0);
    EXPECT_EQ (enabledItems (editor->getOutputList()), (std::vector<bool> { false, false }));

    drainMessages(); // the list's asynchronous change opens position 0
    EXPECT_TRUE (access->hasSynthOutput());
    EXPECT_EQ (ports.outputsOpened, 1);
    // An output opened as the fallback sets no port-state bit.
    EXPECT_EQ (editor->getPortState() & 0x01, 0);

    editor->openDeviceInput();
    EXPECT_FALSE (access->hasSynthInput());
    // With no matching input, nothing is selected or opened.
    EXPECT_EQ (editor->getInputList().getSelectedItemIndex(), -1);
}

TEST_F (MidiPortLink, NoOutputsAtAllMeansNothingIsSentOrListed)
{
    // No names are given, so both lists are empty.
    makeEditor();
    editor->openDeviceOutput();
    EXPECT_EQ (editor->getOutputList().getNumItems(), 0);
    EXPECT_FALSE (access->hasSynthOutput());

    const int before = rows();
    const auto request = sysex::buildVersionRequest();
    editor->sendSysEx (request);
    editor->sendChannelMessage (0xB0, 7, 100);
    // With no output, nothing is sent and nothing is added to the monitor.
    EXPECT_EQ (rows(), before);
    EXPECT_TRUE (ports.sent.empty());
}

TEST_F (MidiPortLink, FailedPortsAreHandledAsTheListsSay)
{
    ports.outputNames = { "Tolvek A 1", "Tolvek B 1" };
    ports.inputNames = { "Tolvek A 1", "Tolvek B 1" };
    ports.failingOutputs = { "Tolvek A 1" };
    ports.failingInputs = { "Tolvek A 1" };
    makeEditor();
    ports.outputsOpened = ports.inputsOpened = 0;

    // A matching output that fails: later ones are not tried.
    editor->openDeviceOutput();
    EXPECT_FALSE (access->hasSynthOutput());
    EXPECT_EQ (ports.outputsOpened, 0);
    EXPECT_EQ (editor->getPortState() & 0x01, 0);

    // A matching input that fails: the next one is tried.
    editor->openDeviceInput();
    EXPECT_TRUE (access->hasSynthInput());
    EXPECT_EQ (ports.startedInputs(), juce::StringArray ("Tolvek B 1"));
    // Only the input bit is set, because the output failed.
    EXPECT_EQ (editor->getPortState(), 0x02);
    EXPECT_EQ (editor->getInputList().getSelectedItemIndex(), 1);
}

TEST_F (MidiPortLink, TheSystemsComplaintIsPrintedOnceAndAgainOnlyWhenItChangesOrReturns)
{
    // Installs itself as the current logger and restores the previous one when destroyed, so
    // `lines` collects everything logged during this test.
    struct CapturedLog : juce::Logger
    {
        CapturedLog() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
        ~CapturedLog() override { juce::Logger::setCurrentLogger (previous); }
        juce::Logger* previous;
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    } log;

    const juce::String noSequencer = "ALSA lib seq_hw.c:466:(snd_seq_hw_open) open /dev/snd/seq failed: No such file or directory";
    ports.listingError = noSequencer;
    makeEditor();
    // Five polls that all see the same complaint log it only once.
    for (int second = 0; second < 5; ++second)
        editor->timerCallback (TIMER_CONNECT_POLL);
    EXPECT_EQ (log.lines, juce::StringArray (noSequencer));

    // A listing without it, then the same complaint again: printed again.
    ports.listingError = {};
    // A clean listing clears the remembered complaint, so the next identical one is logged again.
    // The poll after that repeats it and is not logged.
    editor->timerCallback (TIMER_CONNECT_POLL);
    ports.listingError = noSequencer;
    editor->timerCallback (TIMER_CONNECT_POLL);
    editor->timerCallback (TIMER_CONNECT_POLL);
    EXPECT_EQ (log.lines, juce::StringArray (noSequencer, noSequencer));

    // A different text is logged at once.
    ports.listingError = "ALSA lib: something else";
    editor->timerCallback (TIMER_CONNECT_POLL);
    EXPECT_EQ (log.lines.size(), 3);
    EXPECT_EQ (log.lines[2], "ALSA lib: something else");
}

TEST_F (MidiPortLink, ClosingTheInputKeepsThePortBits)
{
    connect();
    editor->closeInput();
    EXPECT_FALSE (access->hasSynthInput());
    EXPECT_EQ (ports.openInputCount(), 0);
    // The bits stay at 0x03 even though no input is open any more.
    EXPECT_EQ (editor->getPortState(), 0x03);

    // A chosen input opens and starts; no bit is set for it.
    access->setPortState (0);
    editor->getInputList().setSelectedItemIndex (0, juce::dontSendNotification);
    editor->openChosenInput();
    EXPECT_EQ (ports.startedInputs(), juce::StringArray ("Other In"));
    EXPECT_EQ (editor->getPortState(), 0);
}

TEST_F (MidiPortLink, AChosenOutputReplacesTheOpenOneWithoutAPortBit)
{
    connect();
    access->setPortState (0);
    editor->getOutputList().setSelectedItemIndex (0, juce::dontSendNotification);
    editor->openChosenOutput();
    EXPECT_EQ (editor->getPortState(), 0);

    // The message goes out through the newly chosen port, not the synthesizer's.
    editor->sendChannelMessage (0xB0, 7, 100);
    ASSERT_EQ (ports.sent.size(), 1u);
    EXPECT_EQ (ports.sent[0].port, "Other Out");
}

TEST_F (MidiPortLink, InputResetsTheControllerSelection)
{
    connect();
    access->rpnNumber()[17] = 5;
    access->nrpnNumber()[3] = 9;
    access->rpnSelected()[3] = true;
    editor->openDeviceInput();
    // Opening the input resets every changed entry: numbers go back to 127 and selections to
    // false.
    EXPECT_EQ (access->rpnNumber()[17], 127);
    EXPECT_EQ (access->nrpnNumber()[3], 127);
    EXPECT_FALSE (access->rpnSelected()[3]);
}

//==============================================================================
TEST_F (MidiPortLink, OnScreenKeysGoOutOnTheSendChannel)
{
    connect();
    // Position 2 is channel 3, so the status byte is 0x92.
    editor->getChannelList().setSelectedItemIndex (2, juce::dontSendNotification); // "3"
    auto& keys = editor->getKeyboardState();

    // Velocity 1.0 becomes 0x7F and the note-off sends velocity 0; note 60 is 0x3C and note 62 is
    // 0x3E.
    keys.noteOn (1, 60, 1.0f);
    keys.noteOff (1, 60, 0.0f);
    keys.noteOn (1, 62, 0.005f); // scales to 0: sent as 1
    keys.noteOn (2, 64, 1.0f);   // not the keyboard's channel

    ASSERT_EQ (ports.sent.size(), 3u);
    EXPECT_EQ (ports.sent[0].bytes, (Bytes { 0x92, 0x3C, 0x7F }));
    EXPECT_EQ (ports.sent[1].bytes, (Bytes { 0x92, 0x3C, 0x00 }));
    EXPECT_EQ (ports.sent[2].bytes, (Bytes { 0x92, 0x3E, 0x01 }));
    EXPECT_EQ (ports.sent[0].port, "TolVek MIDI 1");

    // The monitor's last row is the last note sent, marked as outgoing.
    const int last = rows() - 1;
    EXPECT_EQ (row (last), "92 3E 01");
    EXPECT_EQ (editor->getMonitor().getEventSource (last), MONITOR_OUT);
}

TEST_F (MidiPortLink, ChannelMessagesAreEightBitSums)
{
    connect();
    editor->getChannelList().setSelectedItemIndex (15, juce::dontSendNotification);
    // Position 15 gives 0xE0 + 0x0F = 0xEF. The first data byte 0x110 keeps only its low eight
    // bits, 0x10.
    editor->sendChannelMessage (0xE0, 0x100 + 0x10, 0x40);
    ASSERT_EQ (ports.sent.size(), 1u);
    EXPECT_EQ (ports.sent[0].bytes, (Bytes { 0xEF, 0x10, 0x40 }));
}

TEST_F (MidiPortLink, AllNotesOffReleasesHeldKeys)
{
    connect();
    editor->getKeyboardState().noteOn (1, 60, 0.5f);
    ports.clearSent();

    editor->allNotesOff();
    ASSERT_EQ (ports.sent.size(), 1u);
    // Only the held key is released, with a note-on of velocity 0 on the first channel.
    EXPECT_EQ (ports.sent[0].bytes, (Bytes { 0x90, 0x3C, 0x00 }));
    EXPECT_FALSE (editor->getKeyboardState().isNoteOnForChannels (0xFFFF, 60));
}

TEST_F (MidiPortLink, SentSystemExclusiveIsListedInRowsOf32Bytes)
{
    connect();
    Bytes message { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00 };
    // Bytes after the six-byte header are 0x0A plus their position, up to 69 bytes. With F7 the
    // message is 70 bytes long.
    while (message.size() < 69)
        message.push_back ((uint8_t) (0x0A + message.size()));
    message.push_back (0xF7);

    const int before = rows();
    editor->sendSysEx (message.data(), (int) message.size());

    ASSERT_EQ (ports.sent.size(), 1u);
    EXPECT_EQ (ports.sent[0].bytes, message);
    // 70 bytes at 32 per row fill two rows and leave 6 for a third row.
    ASSERT_EQ (rows(), before + 3);
    EXPECT_TRUE (row (before).startsWith ("F0 00 20 54 21 00 "));
    // The first row has 32 entries of three characters without a trailing space, so 95 characters.
    // Continuation rows start with a space and reach 96.
    EXPECT_EQ (row (before).length(), 32 * 3 - 1);
    EXPECT_EQ (editor->getMonitor().getEventSource (before), MONITOR_OUT);
    EXPECT_EQ (row (before + 1).length(), 32 * 3);
    EXPECT_EQ (editor->getMonitor().getEventSource (before + 1), MONITOR_OUT_CONTINUED);
    // Positions 64 to 68 hold 0x0A + 64 = 0x4A up to 0x4E, followed by F7. Continuation rows are
    // in lower case.
    EXPECT_EQ (row (before + 2), " 4a 4b 4c 4d 4e f7");
    EXPECT_EQ (editor->getMonitor().getEventSource (before + 2), MONITOR_OUT_CONTINUED);
}

TEST_F (MidiPortLink, ReportsAreListedAsText)
{
    connect();
    // UTF-8 text with accented letters must come back unchanged in the row.
    const juce::String text (juce::CharPointer_UTF8 ("Export to /tmp/\xc3\xa9t\xc3\xa9.syx OK"));
    editor->addReport (text);
    EXPECT_EQ (row (rows() - 1), text);
    EXPECT_EQ (editor->getMonitor().getEventSource (rows() - 1), MONITOR_REPORT);
}

TEST_F (MidiPortLink, TheMonitorKeepsItsFixedColumnsInTheWindow)
{
    makeEditor();
    auto& monitor = editor->getMonitor();
    // The columns are fixed at 50, 876 and 62 pixels, and column 4 is hidden.
    EXPECT_EQ (monitor.getBounds(), juce::Rectangle<int> (0, 712, 1025, 184));
    const auto& header = monitor.getTable().getHeader();
    EXPECT_EQ (header.getColumnWidth (1), 50);
    EXPECT_EQ (header.getColumnWidth (2), 876);
    EXPECT_EQ (header.getColumnWidth (3), 62);
    EXPECT_FALSE (header.isColumnVisible (4));
    EXPECT_EQ (monitor.getNumRows(), 0); // construction sends and lists nothing
}

TEST_F (MidiPortLink, IncomingMessagesArePostedAndListedOnTheMessageThread)
{
    connect();
    const int before = rows();

    // Clock and active sensing bytes are dropped at the input. The controller message is posted to
    // the message thread.
    ports.deliver ({ 0xF8 });             // clock: dropped
    ports.deliver ({ 0xFE });             // active sensing: dropped
    ports.deliver ({ 0xB2, 0x07, 0x64 }); // posted
    EXPECT_EQ (rows(), before);           // the input callback lists nothing itself

    drainMessages(); // the dispatcher lists what arrives (and may answer it)
    ASSERT_GT (rows(), before);
    // The posted message is listed as upper-case hex bytes separated by spaces and marked as
    // incoming.
    EXPECT_EQ (row (before), "B2 07 64");
    EXPECT_EQ (editor->getMonitor().getEventSource (before), MONITOR_IN);
}
} // namespace
