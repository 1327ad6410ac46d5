// The on-screen keyboard while a firmware update has the device: from "Yes"
// until the panel's "OK" nothing it plays reaches a port, whichever way the
// user plays it, and a key held at the start is released before the loader
// hears anything.

#include "support/EditorOnDesktop.h"
#include "support/UpdateOnSynthFixture.h"
#include "update/UpdateMessage.h"
#include "update/UpdateTexts.h"
#include "widgets/CMidiEventTableList.h"

using namespace tolvek::test;

namespace
{
using Bytes = std::vector<uint8_t>;

bool isLoaderMessage (const Bytes& m)
{
    return m.size() >= 5 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x54 && (m[4] == 0x7B || m[4] == 0x7D);
}

bool isNoteOn (const Bytes& m)
{
    return m.size() == 3 && (m[0] & 0xF0) == 0x90;
}

/** The editor in a window on the desktop, so that clicks come as the
    window system delivers them. */
class KeyboardDuringUpdate : public UpdateOnSynthFixture
{
protected:
    juce::DocumentWindow window { "Tolvek Editor", juce::Colours::white, juce::DocumentWindow::closeButton };
    juce::int64 clock = 0;

    void SetUp() override
    {
        UpdateOnSynthFixture::SetUp();
        showOnDesktop (window, *editor);
        ASSERT_TRUE (editor->getKeyboard().isShowing());
        clock = (juce::int64) juce::Time::getMillisecondCounter();
    }

    void TearDown() override
    {
        window.clearContentComponent();
        window.removeFromDesktop();
        UpdateOnSynthFixture::TearDown();
    }

    /** Near the lower end of the key, in the keyboard. */
    juce::Point<float> keyPoint (int note)
    {
        auto& keyboard = editor->getKeyboard();
        const auto key = keyboard.getRectangleForKey (note); // the keyboard's own, unscrolled
        return { keyboard.getKeyStartPosition (note) + key.getWidth() / 2, key.getBottom() - 4.0f };
    }

    /** A mouse move, press or release where the window system reports it. */
    void mouseInWindow (int note, bool down)
    {
        auto& keyboard = editor->getKeyboard();
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto where = peer->globalToLocal (keyboard.localPointToGlobal (keyPoint (note)));
        const auto mods = down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, clock += 20);
    }

    juce::MouseEvent keyboardEvent (int note)
    {
        auto& keyboard = editor->getKeyboard();
        const auto at = keyPoint (note);
        const juce::Time time (clock += 20);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &keyboard, &keyboard,
                                 time, at, time, 1, false);
    }

    /** The note played each way a user has: a click in the window, the
        keyboard's own mouse handlers called as JUCE calls them, and a key
        of the computer mapped to the note, which the keyboard turns into
        the note in the state it shows. */
    void playEveryWay (int note)
    {
        mouseInWindow (note, false);
        mouseInWindow (note, true);
        mouseInWindow (note, false);

        auto& keyboard = editor->getKeyboard();
        keyboard.mouseDown (keyboardEvent (note));
        EXPECT_FALSE (editor->getKeyboardState().isNoteOn (keyboard.getMidiChannel(), note)) << "a key drawn down";
        keyboard.mouseUp (keyboardEvent (note));

        editor->getKeyboardState().noteOn (keyboard.getMidiChannel(), note, 0.45f);
        EXPECT_FALSE (editor->getKeyboardState().isNoteOn (keyboard.getMidiChannel(), note)) << "a key drawn down";
        editor->getKeyboardState().noteOff (keyboard.getMidiChannel(), note, 0.0f);
        drainMessagesWithoutWaiting (2);
    }

    /** What reached the device from the given message on and is not the loader's. */
    std::vector<Bytes> othersSince (size_t from) const
    {
        std::vector<Bytes> others;
        for (size_t i = from; i < synth.allSent.size(); ++i)
            if (! isLoaderMessage (synth.allSent[i]))
                others.push_back (synth.allSent[i]);
        for (const auto& m : synth.sentElsewhere)
            others.push_back (m);
        return others;
    }

    /** The monitor's rows listed as sent notes. */
    juce::StringArray noteRows()
    {
        auto& monitor = editor->getMonitor();
        juce::StringArray rows;
        for (int row = 0; row < monitor.getNumRows(); ++row)
            if (monitor.getEventSource (row) == MONITOR_OUT && monitor.formatEventText (row, true).startsWith ("9"))
                rows.add (monitor.formatEventText (row, true));
        return rows;
    }
};

TEST_F (KeyboardDuringUpdate, FromYesToOkTheKeyboardPlaysNothingThenPlaysAgain)
{
    chooseUpdate();
    const auto start = synth.allSent.size();
    ASSERT_TRUE (dialogs.answerOkCancel (true));
    drainMessages (2);

    struct Stage
    {
        const char* name;
        int note;
        std::function<bool()> reached;
    };
    const Stage stages[] = {
        { "the part loader takes firmware 1 on the synthesizer's port", 0x57,
          [this] { return update().loaderPart == 0 && update().transferPosition >= 0x4000; } },
        { "the flash loader writes firmware 2 on its own port", 0x4B,
          [this] { return update().loaderPart == 2 && update().transferPosition >= 0x10000; } },
        { "the update has ended, the panel waits for OK", 0x48, [this] { return update().updateRunning == 0; } },
    };
    for (const auto& stage : stages)
    {
        runUpdateUntil (stage.reached);
        playEveryWay (stage.note);
        const auto others = othersSince (start);
        EXPECT_TRUE (others.empty()) << stage.name << ": " << juce::String::toHexString (others.front().data(), (int) others.front().size());
        EXPECT_TRUE (noteRows().isEmpty()) << stage.name << ": " << noteRows()[0];
    }
    EXPECT_EQ (editor->getUpdatePanel().getMessageLabel().getText(), update_texts::finished);
    EXPECT_TRUE (synth.loader.violations.empty());
    EXPECT_TRUE (synth.loader.flashHolds (0, firmware2().data(), 0xA0000));

    // The user restarts the device and closes the panel: the window is the user's again.
    restartAndCloseThePanel();
    const auto afterOk = synth.allSent.size();
    mouseInWindow (0x48, false);
    mouseInWindow (0x48, true);
    EXPECT_TRUE (editor->getKeyboardState().isNoteOn (editor->getKeyboard().getMidiChannel(), 0x48));
    mouseInWindow (0x48, false);

    std::vector<Bytes> notes;
    for (size_t i = afterOk; i < synth.allSent.size(); ++i)
        if ((synth.allSent[i][0] & 0xF0) == 0x90)
            notes.push_back (synth.allSent[i]);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_TRUE (isNoteOn (notes[0]) && notes[0][1] == 0x48 && notes[0][2] > 0);
    EXPECT_EQ (notes[1], (Bytes { 0x90, 0x48, 0x00 }));
    EXPECT_EQ (noteRows().size(), 2);
}

TEST_F (KeyboardDuringUpdate, AKeyHeldAtYesIsReleasedBeforeTheLoadersFirstMessage)
{
    chooseUpdate();
    // Held by a click that left the keyboard focus elsewhere, as when the
    // window system keeps it from the window: JUCE's keyboard lets its keys
    // go by itself only when it loses the focus.
    auto& keyboard = editor->getKeyboard();
    keyboard.mouseDown (keyboardEvent (0x3C));
    ASSERT_FALSE (keyboard.hasKeyboardFocus (false));
    ASSERT_FALSE (synth.allSent.empty());
    ASSERT_TRUE (isNoteOn (synth.allSent.back()));
    ASSERT_EQ (synth.allSent.back()[1], 0x3C);
    ASSERT_GT (synth.allSent.back()[2], 0);
    const auto start = synth.allSent.size();

    ASSERT_TRUE (dialogs.answerOkCancel (true));
    runUpdateUntil ([&] { return std::any_of (synth.allSent.begin() + (ptrdiff_t) start, synth.allSent.end(), isLoaderMessage); });
    keyboard.mouseUp (keyboardEvent (0x3C)); // released while the loader runs
    drainMessages (2);

    ASSERT_GE (synth.allSent.size(), start + 2) << "a note-off, then the loader's first message";
    EXPECT_EQ (synth.allSent[start], (Bytes { 0x90, 0x3C, 0x00 })) << "the note ends first";
    EXPECT_TRUE (isLoaderMessage (synth.allSent[start + 1]));
    EXPECT_TRUE (othersSince (start + 1).empty());
    EXPECT_FALSE (editor->getKeyboardState().isNoteOnForChannels (0xFFFF, 0x3C));
}
} // namespace
