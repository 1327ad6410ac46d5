// The on-screen keyboard's notes against the virtual synthesizer: a key held
// while its output is closed or replaced ("Refresh", an output chosen by
// hand, a reconnection after the watchdog, the window closing) ends on the
// device before the port goes, and one held while the "Send Channel"
// changes ends on the channel its note-on went out on. Nothing of a held
// note reaches another port.

#include "device/DeviceLinkTestFixture.h"

#include "widgets/CustomComboBox.h"

#include <functional>

namespace
{
using namespace tolvek::test;
using Bytes = VirtualSynth::Bytes;

bool isNoteMessage (const Bytes& m)
{
    return m.size() == 3 && (m[0] & 0xE0) == 0x80;
}

class HeldKeysOnTheSynth : public DeviceLinkTest
{
protected:
    static constexpr int note = 0x3C;

    void SetUp() override
    {
        synth.otherOutputs = { "Other Out" };
        synth.otherInputs = { "Other In" };
        DeviceLinkTest::SetUp();
        connectLoadedAndQuiet();
        editor->getChannelList().setSelectedItemIndex (1, juce::sendNotificationSync); // "2"
        synth.allSent.clear();
        synth.sentElsewhere.clear();
    }

    juce::MidiKeyboardState& keys() { return editor->getKeyboardState(); }
    int keyboardChannel() { return editor->getKeyboard().getMidiChannel(); }
    void press (int n) { keys().noteOn (keyboardChannel(), n, 0.8f); }
    void release (int n) { keys().noteOff (keyboardChannel(), n, 0.0f); }
    void chooseChannel (int channel) { editor->getChannelList().setSelectedItemIndex (channel - 1, juce::sendNotificationSync); }

    static std::vector<Bytes> notesIn (const std::vector<Bytes>& messages)
    {
        std::vector<Bytes> notes;
        std::copy_if (messages.begin(), messages.end(), std::back_inserter (notes), isNoteMessage);
        return notes;
    }
};

struct KeyHeldThrough
{
    const char* name;
    std::function<void()> change;
    bool endsAtTheChange;                // the output the note sounds on is closed or replaced
    std::vector<Bytes> heardOnTheDevice; // every note message, in order
};

TEST_F (HeldKeysOnTheSynth, ANoteOffGoesOutOnThePortAndChannelItsNoteOnWentOutOn)
{
    const Bytes on { 0x91, note, 101 }, off { 0x91, note, 0 };
    const KeyHeldThrough cases[] = {
        { "pressed and released (control)", [] {}, false, { on, off } },
        { "\"Refresh\"", [this] { handle (MSG_REFRESH_PORTS, -1); }, true, { on, off } },
        { "an output chosen by hand",
          [this] {
              editor->getOutputList().setSelectedItemIndex (0, juce::sendNotificationSync); // "Other Out"
              pump();
          },
          true, { on, off } },
        { "a reconnection after the watchdog",
          [this] {
              fire (TIMER_WATCHDOG);
              connect();
          },
          true, { on, off } },
        { "the window closing",
          [this] {
              access.reset();
              editor.reset();
          },
          true, { on, off } },
        { "\"Send Channel\" changed to 5", [this] { chooseChannel (5); }, false, { on, off } },
        { "the key played again on channel 5",
          [this] {
              chooseChannel (5);
              press (note);
          },
          false, { on, off, { 0x94, note, 101 }, { 0x94, note, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        synth = VirtualSynth();
        SetUp();

        press (note);
        ASSERT_EQ (synth.notesSounding, (std::set<std::pair<int, int>> { { 2, note } }));

        c.change();
        if (c.endsAtTheChange)
        {
            EXPECT_TRUE (synth.notesSounding.empty()) << "the note still sounds once its port is gone";
            if (editor != nullptr)
            {
                EXPECT_FALSE (keys().isNoteOnForChannels (0xFFFF, note)) << "the key stays down";
            }
        }

        // The user lets the key go.
        if (editor != nullptr)
            release (note);

        EXPECT_TRUE (synth.notesSounding.empty()) << "a note hangs";
        EXPECT_EQ (notesIn (synth.allSent), c.heardOnTheDevice);
        EXPECT_TRUE (notesIn (synth.sentElsewhere).empty()) << "a note message reached another port";
    }
}
} // namespace
