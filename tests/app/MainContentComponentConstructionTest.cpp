/*
 * Checks the editor from construction to deletion. After makeEditor the tests read its start
 * state, its six tab pages in their SpeicalViewPort holders, and its 32 children in order with
 * their bounds and texts. They also check that listing ports opens none and sends nothing. The
 * destruction tests release access before the editor and watch pages through SafePointers: each
 * page is deleted once, a queued message sends nothing afterwards, a focused control on a desktop
 * window raises no assertion, and the MIDI input stops while every part it reaches still exists.
 * Two further tests cover timers run by hand and SpeicalViewPort's ownership of its page.
 */
#include "support/EditorFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/saveLoadFileDialog.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"
#include "pages/modulation/ModulationRouter.h"
#include "pages/voice/tabArgOsc.h"
#include "update/UpdateMessage.h"
#include "widgets/CMidiEventTableList.h"
#include "widgets/SpeicalViewPort.h"

#include <functional>

using namespace tolvek::test;

namespace
{
// Adds nothing to EditorFixture; each test builds its own editor with makeEditor, after first
// setting any port names in ports.
class MainContentConstruction : public EditorFixture
{
};

/** A component that counts how often it is deleted. */
struct CountedComponent : juce::Component
{
    // A reference to a counter the test owns, so the count can still be read after this component
    // is deleted.
    int& deletions;
    explicit CountedComponent (int& counter) : deletions (counter) {}
    ~CountedComponent() override { ++deletions; }
};

TEST_F (MainContentConstruction, LeavesTheDocumentedStartState)
{
    makeEditor();

    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 900);
    EXPECT_EQ (editor->getPageTabs().getCurrentTabIndex(), 0);
    EXPECT_FALSE (editor->getCategoryManager().isVisible());
    EXPECT_FALSE (editor->getFileDialog().isVisible());
    EXPECT_FALSE (editor->getUpdatePanel().isVisible());
    EXPECT_EQ (editor->getChannelList().getText(), "1");
    EXPECT_EQ (editor->getPortState(), 0);

    const auto& store = editor->getPatchStore();
    // The store has a fixed size; the ASSERT stops the test here if it differs, before every entry
    // is checked for zero.
    ASSERT_EQ (store.size(), 96256);
    EXPECT_TRUE (std::all_of (store.begin(), store.end(), [] (int32_t v) { return v == 0; }));

    // Only the connection poll runs, at one second.
    for (int id = 0; id <= TIMER_WATCHDOG; ++id)
        EXPECT_EQ (editor->isTimerRunning (id), id == TIMER_CONNECT_POLL) << "timer " << id;
    // The loop checks every id from 0 to TIMER_WATCHDOG, so ids above that are not covered; the
    // poll alone runs, at 1000 ms.
    EXPECT_EQ (editor->getTimerInterval (TIMER_CONNECT_POLL), 1000);

    // Only as many entries as kInitPatch holds are compared, taken from the start of the editor's
    // init patch.
    EXPECT_TRUE (std::equal (kInitPatch.begin(), kInitPatch.end(), editor->getInitPatch().begin()));
    EXPECT_TRUE (access->firstConnectAttempt());
    EXPECT_TRUE (access->sendOnSelect());
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (access->requestedBank(), 0);
    EXPECT_EQ (access->requestedNumber(), 0);
    EXPECT_EQ (access->dumpBank(), 0);
    EXPECT_EQ (access->dumpNumber(), 0);
    // Every RPN and NRPN slot starts at 127.
    EXPECT_TRUE (std::all_of (access->rpnNumber().begin(), access->rpnNumber().end(), [] (int v) { return v == 127; }));
    EXPECT_TRUE (std::all_of (access->nrpnNumber().begin(), access->nrpnNumber().end(), [] (int v) { return v == 127; }));
}

TEST_F (MainContentConstruction, TabsHoldTheSixPagesInTheirViewports)
{
    makeEditor();
    auto& tabs = editor->getPageTabs();

    const juce::StringArray names { "OSC", "MOD", "AUX", "MACRO", "GLOBAL", "EXPERT MODE" };
    const juce::Component* pages[] = { &editor->getOscPage(), &editor->getModPage(), &editor->getAuxPage(),
                                       &editor->getMacroPage(), &editor->getGlobalPage(), &editor->getExpertPage() };

    // Six tabs on a 32-pixel bar, each with a transparent background and a SpeicalViewPort holding
    // one page.
    ASSERT_EQ (tabs.getNumTabs(), 6);
    EXPECT_EQ (tabs.getTabbedButtonBar().getThickness(), 32);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (tabs.getTabNames()[i], names[i]);
        EXPECT_EQ (tabs.getTabBackgroundColour (i), juce::Colour (0x00000000));
        // Each tab component must be a SpeicalViewPort; on a null cast the ASSERT ends the test
        // before the pointer is used.
        auto* holder = dynamic_cast<SpeicalViewPort*> (tabs.getPage (i));
        ASSERT_NE (holder, nullptr);
        // Each viewport views the page the editor hands out for that tab, in the order of the
        // names, and every page measures 1018 by 550.
        EXPECT_EQ (holder->getViewport().getViewedComponent(), pages[i]);
        EXPECT_EQ (pages[i]->getWidth(), 1018);
        EXPECT_EQ (pages[i]->getHeight(), 550);
        EXPECT_EQ (pages[i]->getParentComponent(), holder->getViewport().getViewedComponent()->getParentComponent());
    }
}

TEST_F (MainContentConstruction, ChildrenAreCreatedInOrderAtTheirBounds)
{
    makeEditor();

    struct Expected
    {
        juce::Rectangle<int> bounds;
        const char* text; // for labels and buttons; null otherwise
    };
    // One entry per child in child order, from back to front; a null text skips the text check,
    // while an empty string still demands a label or button whose text is empty.
    const Expected expected[] = {
        { { 700, 88, 492, 512 }, nullptr },           { { 1032, 677, 96, 24 }, "Send Channel\n" },
        { { 158, 21, 220, 22 }, nullptr },            { { 2, 53, 1021, 587 }, nullptr },
        { { 706, 20, 75, 24 }, "Refresh" },           { { 76, 19, 80, 24 }, "Device Out:" },
        { { 1032, 459, 156, 28 }, "Load Patch(es)" }, { { 438, 58, 586, 20 }, "" },
        { { 1032, 761, 75, 24 }, "Clear" },           { { 1032, 493, 156, 28 }, "Export Patch(es)" },
        { { 1026, 110, 172, 265 }, nullptr },         { { 1136, 677, 55, 24 }, nullptr },
        { { 1028, 10, 128, 42 }, "120" },             { { 400, 19, 80, 24 }, "Device In:" },
        { { 474, 21, 220, 22 }, nullptr },            { { 1032, 589, 156, 28 }, "Save to Tolvek" },
        { { 1032, 554, 156, 28 }, "Load from Tolvek" }, { { 1116, 761, 75, 24 }, "Save" },
        { { 1048, 86, 128, 30 }, "PATCH" },           { { 1032, 719, 160, 24 }, "MESSAGE" },
        { { 1022, 640, 180, 24 }, "VIRTUAL KEYBOARD" }, { { 1064, 387, 94, 34 }, "INIT  SOUND" },
        { { 0, 712, 1025, 184 }, nullptr },           { { 7, 17, 55, 32 }, nullptr },
        { { 926, 9, 130, 42 }, "TEMPO:" },            { { 1032, 736, 32, 23 }, "" },
        { { 1128, 738, 48, 24 }, "" },                { { 340, 244, 400, 200 }, nullptr },
        { { 1048, 435, 128, 24 }, "Computer" },       { { 1048, 530, 128, 24 }, "Hardware" },
        { { 330, 180, 620, 430 }, nullptr },          { { 2, 635, 1020, 79 }, nullptr },
    };

    // The count is fixed first so the loop never reads past expected.
    ASSERT_EQ (editor->getNumChildComponents(), 32);
    for (int i = 0; i < 32; ++i)
    {
        auto* child = editor->getChildComponent (i);
        // Failure messages number children from 1, so child 1 is index 0.
        EXPECT_EQ (child->getBounds(), expected[i].bounds) << "child " << i + 1;
        if (expected[i].text == nullptr)
            continue;
        // A child given a text must be a Label or a Button; anything else is reported as a
        // failure.
        if (auto* label = dynamic_cast<juce::Label*> (child))
            EXPECT_EQ (label->getText(), expected[i].text) << "child " << i + 1;
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            EXPECT_EQ (button->getButtonText(), expected[i].text) << "child " << i + 1;
        else
            ADD_FAILURE() << "child " << i + 1 << " has no text";
    }

    // Index 0 is the back of the z-order and 31 the front: the category manager lies at the
    // bottom, the update panel at 27, the file dialog at 30 and the keyboard in front of all.
    EXPECT_EQ (editor->getChildComponent (0), &editor->getCategoryManager());
    EXPECT_EQ (editor->getChildComponent (27), &editor->getUpdatePanel());
    EXPECT_EQ (editor->getChildComponent (30), &editor->getFileDialog());
    EXPECT_EQ (editor->getChildComponent (31), &editor->getKeyboard());
}

TEST_F (MainContentConstruction, ListsPortsButLeavesNoneOpenAndSendsNothing)
{
    // One matching name among other ports on each side; the lists show it, yet nothing opens,
    // since opening waits for the connection poll, as the MIDI input test shows by firing it by
    // hand.
    ports.outputNames = { "Other Out", "TolVek MIDI 1" };
    ports.inputNames = { "Other In", "TolVek MIDI 1" };
    makeEditor();

    EXPECT_EQ (editor->getPortState(), 0);
    EXPECT_FALSE (access->hasSynthOutput());
    EXPECT_FALSE (access->hasSynthInput());
    EXPECT_EQ (ports.openInputCount(), 0);
    EXPECT_TRUE (ports.sent.empty());
    EXPECT_EQ (editor->getOutputList().getText(), "TolVek MIDI 1");
    EXPECT_EQ (editor->getInputList().getText(), "TolVek MIDI 1");
}

TEST_F (MainContentConstruction, DestructionDeletesEachPageOnceAndDeliversNothingLater)
{
    ports.outputNames = { "TolVek MIDI 1" };
    ports.inputNames = { "TolVek MIDI 1" };
    makeEditor();

    // The SafePointer turns null when the page is deleted, so the test sees the page is gone
    // without touching freed memory.
    juce::Component::SafePointer<juce::Component> page (&editor->getOscPage());
    // This message is still queued when the editor goes; delivering the queue afterwards must send
    // nothing.
    editor->postMessage (new CCustomMessage (MSG_OUTPUT_PORT_CHANGED));
    // access is released before the editor, as in every destruction test here.
    access.reset();
    editor.reset(); // a double delete would crash here
    EXPECT_EQ (page.getComponent(), nullptr);
    drainMessages();
    EXPECT_TRUE (ports.sent.empty());
}

TEST_F (MainContentConstruction, DestructionOffTheScreenWithAPageControlFocusedAssertsNothing)
{
    // A tool takes its window off the screen before it deletes it; the
    // editor then goes with the keyboard focus on a control of its page.
    makeEditor();
    // The window only shows the editor: setContentNonOwned leaves its deletion to the test, which
    // resets the editor before the window.
    auto window = std::make_unique<juce::DocumentWindow> ("Tolvek Editor", juce::Colours::black,
                                                          juce::DocumentWindow::closeButton);
    window->setUsingNativeTitleBar (true);
    window->setContentNonOwned (editor.get(), true);
    window->addToDesktop();
    window->setVisible (true);
    drainMessages (2);

    auto& tabs = editor->getPageTabs();
    auto* page = tabs.getPage (tabs.getCurrentTabIndex());
    ASSERT_NE (page, nullptr);
    juce::Component* focusable = nullptr;
    // Depth-first search for the first showing ComboBox; once one is found, the null check on
    // focusable stops every further descent.
    std::function<void (juce::Component&)> findFocusable = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
            if (focusable == nullptr)
            {
                if (dynamic_cast<juce::ComboBox*> (child) != nullptr && child->isShowing())
                    focusable = child;
                else
                    findFocusable (*child);
            }
    };
    findFocusable (*page);
    ASSERT_NE (focusable, nullptr);
    // The X server's focus event for the new window can come after the grab
    // and hand the focus back to the window: grab again until it stays.
    bool held = false;
    // Up to five grabs, each watched for 250 ms: pumpUntilWithin reports whether the page lost the
    // focus, so held means it did not.
    for (int attempt = 0; attempt < 5 && ! held; ++attempt)
    {
        focusable->grabKeyboardFocus();
        held = ! pumpUntilWithin ([&] { return ! page->hasKeyboardFocus (true); }, 250);
    }
    ASSERT_TRUE (held);

    // Off the desktop first, then the editor goes while the combo box still holds the focus.
    window->removeFromDesktop();
    access.reset();
    editor.reset(); // JUCE asserted when the tabs went with the focus on a page
    window.reset();
}

TEST_F (MainContentConstruction, DestructionStopsTheMidiInputBeforeAnyPartGoesAway)
{
    ports.outputNames = { "TolVek MIDI 1" };
    ports.inputNames = { "TolVek MIDI 1" };
    makeEditor();
    // Firing the poll by hand is what opens the input; construction alone starts none.
    editor->timerCallback (TIMER_CONNECT_POLL);
    ASSERT_EQ (ports.startedInputs(), juce::StringArray ("TolVek MIDI 1"));

    // Messages come in on the MIDI input thread until the input is stopped:
    // every part they may reach must still be there then.
    juce::Component::SafePointer<juce::Component> firstPage (&editor->getOscPage());
    juce::Component::SafePointer<juce::Component> monitor (&editor->getMonitor());
    juce::Component::SafePointer<juce::Component> keyboard (&editor->getKeyboard());
    int stops = 0;
    bool wholeWhenStopped = false;
    // Runs when the input stops and records whether the page, the monitor and the keyboard all
    // still existed at that moment; exactly one stop is expected.
    ports.onInputStopped = [&] (const juce::String&)
    {
        ++stops;
        wholeWhenStopped = firstPage != nullptr && monitor != nullptr && keyboard != nullptr;
    };
    access.reset();
    editor.reset();
    EXPECT_EQ (stops, 1);
    EXPECT_TRUE (wholeWhenStopped);
    // The callback captures locals by reference and the fixture's ports outlive this test body, so
    // it is cleared before those locals go.
    ports.onInputStopped = nullptr;
}

TEST_F (MainContentConstruction, TimersRunByHandCarryOnAsRecordsAndFireOnlyWhenCalled)
{
    makeEditor();
    // The device link is a juce::MultiTimer; its own timers are compared with the editor's
    // records.
    auto& timers = static_cast<juce::MultiTimer&> (editor->getDeviceLink());
    ASSERT_TRUE (timers.isTimerRunning (TIMER_CONNECT_POLL));

    // From here timers are records on the editor: starting or stopping one never touches a real
    // MultiTimer timer, and a stopped record reads as interval 0.
    editor->runTimersByHand();

    // The poll the constructor started is now the editor's record, not a real timer.
    EXPECT_FALSE (timers.isTimerRunning (TIMER_CONNECT_POLL));
    EXPECT_TRUE (editor->isTimerRunning (TIMER_CONNECT_POLL));
    EXPECT_EQ (editor->getTimerInterval (TIMER_CONNECT_POLL), 1000);

    editor->startTimer (TIMER_WATCHDOG, 3000);
    EXPECT_FALSE (timers.isTimerRunning (TIMER_WATCHDOG));
    EXPECT_EQ (editor->getTimerInterval (TIMER_WATCHDOG), 3000);
    editor->stopTimer (TIMER_WATCHDOG);
    EXPECT_FALSE (editor->isTimerRunning (TIMER_WATCHDOG));
    EXPECT_EQ (editor->getTimerInterval (TIMER_WATCHDOG), 0);

    // Firing by hand runs the step; the poll starts the watchdog, as a record.
    editor->timerCallback (TIMER_CONNECT_POLL);
    // The poll stops itself when it runs.
    EXPECT_FALSE (editor->isTimerRunning (TIMER_CONNECT_POLL));
    EXPECT_TRUE (editor->isTimerRunning (TIMER_WATCHDOG));
    EXPECT_FALSE (timers.isTimerRunning (TIMER_WATCHDOG));
}

TEST (SpeicalViewPortOwnership, DeletesAPageThatStillExistsAndNothingOnceItIsGone)
{
    // The first holder owns the page outright and deletes it when it leaves scope.
    auto* page = new juce::Component();
    juce::Component::SafePointer<juce::Component> watch (page);
    {
        SpeicalViewPort holder (page);
        EXPECT_EQ (holder.getViewport().getViewedComponent(), page);
        // The viewport carries the name "new component".
        EXPECT_EQ (holder.getViewport().getName(), "new component");
    }
    EXPECT_EQ (watch.getComponent(), nullptr);

    int deletions = 0;
    auto owned = std::make_unique<CountedComponent> (deletions);
    // This page is deleted from outside while its holder still lives; the viewport then views
    // nothing, and the holder's destructor deletes nothing, so the count stays 1.
    auto holder = std::make_unique<SpeicalViewPort> (owned.get());
    owned.reset();
    EXPECT_EQ (deletions, 1);
    EXPECT_EQ (holder->getViewport().getViewedComponent(), nullptr); // nothing left to delete
    holder.reset(); // must not delete the page again
    EXPECT_EQ (deletions, 1);
}
} // namespace
