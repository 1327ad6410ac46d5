// The "MACRO" page in the editor, on the virtual synthesizer: the block
// loaded from and sent to the device, single values both ways.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/SettingsFileFormat.h"
#include "pages/macros/TypingIntoLabels.h"
#include "pages/macros/tabMacro.h"
#include "support/EditorOnDesktop.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"

namespace
{
using namespace tolvek::test;
using Request = VirtualSynth::Request;

class MacroPageOnTheSynth : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        connectLoadedAndQuiet();
    }

    tabMacro& page() { return editor->getMacroPage(); }

    /** A block the page can show whole, with something in the unused values. */
    static std::array<int, 64> sampleBlock()
    {
        std::array<int, 64> block {};
        for (int m = 0; m < 4; ++m)
            block[(size_t) m] = 20 + 30 * m;
        for (int i = 4; i < 16; ++i)
            block[(size_t) i] = i;
        for (int k = 0; k < 12; ++k)
        {
            block[(size_t) (16 + 4 * k)] = (k * 5) % 23;
            block[(size_t) (17 + 4 * k)] = 5 * k;
            block[(size_t) (18 + 4 * k)] = 127 - 3 * k;
            block[(size_t) (19 + 4 * k)] = k % 2;
        }
        block[17] = 60; // box 0: above the 0..50 it shows before
        block[18] = 100;
        block[21] = 33; // box 1: an equal minimum and maximum
        block[22] = 33;
        return block;
    }

    std::array<int, 64> shownBlock()
    {
        std::array<int, 64> values {};
        for (int i = 0; i < 64; ++i)
            values[(size_t) i] = page().getValue (i);
        return values;
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        pump();
    }
};

TEST_F (MacroPageOnTheSynth, LoadShowsTheDevicesBlockAndSaveSendsItBack)
{
    page().setValue (18, 50); // box 0 shows 0..50
    synth.macro = sampleBlock();

    click (page().getLoadFromDeviceButton());

    auto expected = sampleBlock();
    std::fill (expected.begin() + 4, expected.begin() + 16, 0); // not used by the page
    EXPECT_EQ (shownBlock(), expected);
    EXPECT_EQ (page().getBox (0).getMinimumLabel().getText(), "60");
    EXPECT_EQ (page().getBox (1).getMaximumLabel().getText(), "33");
    EXPECT_EQ (countReports ("Load MACRO OK."), 1);
    EXPECT_EQ (synth.requestLog(), (std::vector<std::string> { "macro" }));
    EXPECT_EQ (synth.countReceived (Request::singleValue), 0) << "a loaded block is not echoed";

    synth.macro.fill (0);
    synth.clearReceived();
    click (page().getSaveToDeviceButton());

    ASSERT_EQ (synth.countReceived (Request::macroStore), 1);
    const auto& dump = synth.received.back().bytes;
    ASSERT_EQ (dump.size(), 76u);
    EXPECT_EQ (std::vector<int> (dump.begin() + 10, dump.begin() + 74), std::vector<int> (expected.begin(), expected.end()));
    EXPECT_EQ (synth.macro, expected);
    EXPECT_EQ (countReports ("Dump MACRO OK."), 1);
}

TEST_F (MacroPageOnTheSynth, ABlockWithABadChecksumChangesNothing)
{
    // "Load from Tolvek", answered with a damaged block.
    const auto before = shownBlock();
    synth.macro = sampleBlock();
    synth.injectFault (Request::macro, 0, VirtualSynth::Fault::corruptChecksum);
    click (page().getLoadFromDeviceButton());
    EXPECT_EQ (shownBlock(), before);
    EXPECT_EQ (countReports ("MACRO data error."), 1);

    // A block nobody asked for is listed and otherwise ignored, damaged or not.
    synth.sendUnasked (VirtualSynth::macroDump (sampleBlock()));
    pump();
    EXPECT_EQ (shownBlock(), before);
}

TEST_F (MacroPageOnTheSynth, SingleValuesTravelBothWays)
{
    // From the page: one change message per value, applied by the device.
    page().getKnob (1).setValue (99, juce::sendNotificationSync);
    page().getBox (3).getDestinationList().setSelectedId (8, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (synth.macro[1], 99);
    EXPECT_EQ (synth.macro[28], 7);
    EXPECT_EQ (synth.countReceived (Request::singleValue), 2);

    // From the device: shown, not sent back; an equal minimum is taken.
    synth.clearReceived();
    const auto change = [this] (int index, int value) {
        synth.sendUnasked (VirtualSynth::frame ({ 0x02, 0x15, index >> 7, index & 0x7F, value >> 7, value & 0x7F, 0x00 }));
        pump();
    };
    change (29, 0);   // box 3 minimum
    change (30, 40);  // its maximum
    change (29, 40);  // its minimum, equal
    change (2, 300);  // knob 3, above its range
    change (64, 5);   // past the block
    EXPECT_EQ (page().getValue (29), 40);
    EXPECT_EQ (page().getValue (30), 40);
    EXPECT_EQ (page().getKnob (2).getValue(), 127.0);
    EXPECT_TRUE (synth.received.empty());
}

//==============================================================================
/** The editor on the desktop with the "MACRO" page shown, box 1's Min or
    Max typed into while a block reaches the page, then committed. */
class TypingThroughALoad : public MacroPageOnTheSynth
{
protected:
    enum class Route
    {
        pageLoad,    // "Load from Tolvek"
        loadAll,     // the load-all's macro step
        settingsFile // a macro settings file, which also goes to the device
    };

    enum class Commit
    {
        enter,
        focusLoss // the user clicks elsewhere
    };

    struct Case
    {
        bool intoMaximum;
        Route route;
        Commit commit;
    };

    static constexpr int minimumIndex = 21, maximumIndex = 22; // box 1's range

    juce::DocumentWindow window { "Tolvek Editor", juce::Colours::white, juce::DocumentWindow::closeButton };
    ScratchFolder scratch;

    void SetUp() override
    {
        MacroPageOnTheSynth::SetUp();
        editor->getPageTabs().setCurrentTabIndex (3);
        showOnDesktop (window, *editor);
        ASSERT_TRUE (page().isShowing());
        ASSERT_TRUE (holdKeyboardFocus (page().getBox (1).getModeToggle()));
    }

    void TearDown() override
    {
        window.clearContentComponent();
        window.removeFromDesktop();
        MacroPageOnTheSynth::TearDown();
    }

    /** The block that comes: box 1 at 20..100, away from what the page
        shows and from what is typed. */
    static std::array<int, 64> arrivingBlock()
    {
        auto block = sampleBlock();
        block[20] = 4; // box 1 has a destination: its labels can be edited
        block[minimumIndex] = 20;
        block[maximumIndex] = 100;
        std::fill (block.begin() + 4, block.begin() + 16, 0); // not used by the page
        return block;
    }

    void bringTheBlock (Route route)
    {
        switch (route)
        {
            case Route::pageLoad:
                click (page().getLoadFromDeviceButton());
                break;
            case Route::loadAll:
                editor->timerCallback (TIMER_LOAD_ALL_START);
                pump();
                ASSERT_FALSE (access->loadAllActive());
                break;
            case Route::settingsFile:
            {
                const auto file = settingsfile::buildMacroFile (arrivingBlock());
                dialogs.fileAnswers.push_back (scratch.write ("macro.syx", file.data(), file.size()));
                editor->postMessage (new CCustomMessage (MSG_OPEN_MACRO_FILE));
                pump();
                break;
            }
        }
    }

    void typeThroughALoad (const Case& c)
    {
        std::array<int, 64> before {};
        before[20] = 4;
        before[minimumIndex] = 10;
        before[maximumIndex] = 90;
        page().setValues (before);
        synth.macro = arrivingBlock();
        synth.clearReceived();

        auto& box = page().getBox (1);
        auto& label = c.intoMaximum ? box.getMaximumLabel() : box.getMinimumLabel();
        const int index = c.intoMaximum ? maximumIndex : minimumIndex;
        const juce::String typed = c.intoMaximum ? "66" : "33";
        ASSERT_NE (typeInto (label, typed), nullptr);

        bringTheBlock (c.route);

        auto* textEditor = label.getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr) << "the block closed the box being typed into";
        EXPECT_EQ (textEditor->getText(), typed);
        auto expected = arrivingBlock();
        for (int i = 0; i < 64; ++i)
            if (i != index)
                EXPECT_EQ (page().getValue (i), expected[(size_t) i]) << "value " << i;
        EXPECT_EQ ((c.intoMaximum ? box.getMinimumLabel() : box.getMaximumLabel()).getText(), c.intoMaximum ? "20" : "100");

        synth.clearReceived();
        if (c.commit == Commit::enter)
            textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        else
            box.getModeToggle().grabKeyboardFocus();
        pump();

        EXPECT_FALSE (label.isBeingEdited());
        EXPECT_EQ (synth.countReceived (Request::singleValue), 1);
        expected[(size_t) index] = typed.getIntValue();
        EXPECT_EQ (synth.macro, expected) << "the typed value did not reach the device";
        EXPECT_EQ (shownBlock(), expected);
        EXPECT_EQ (label.getText(), typed);
    }
};

TEST_F (TypingThroughALoad, ABoxBeingTypedIntoStaysOpenThroughTheBlockAndSendsWhatIsCommitted)
{
    for (bool intoMaximum : { false, true })
        for (auto route : { Route::pageLoad, Route::loadAll, Route::settingsFile })
            for (auto commit : { Commit::enter, Commit::focusLoss })
            {
                SCOPED_TRACE (juce::String (intoMaximum ? "Max" : "Min")
                              + (route == Route::pageLoad  ? ", Load from Tolvek"
                                 : route == Route::loadAll ? ", the load-all"
                                                           : ", a settings file")
                              + (commit == Commit::enter ? ", Enter" : ", focus lost"));
                typeThroughALoad ({ intoMaximum, route, commit });
            }
}
} // namespace
