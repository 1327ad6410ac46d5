// The key-level stream of the "EXPERT MODE" page against the virtual
// synthesizer: a stream the editor started is stopped whenever the editor
// stops listening on the ports it started it on ("Refresh", a reconnection,
// a port chosen by hand, an update's start), and started again only by a
// message that comes while the page still wants it.

#include "device/DeviceLinkTestFixture.h"

#include "pages/expert/tabGlobal.h"
#include "support/UpdateContainerGenerator.h"

#include <functional>

namespace
{
using namespace tolvek::test;

class KeyStreamOnTheSynth : public DeviceLinkTest
{
protected:
    UpdateSequence::BuiltInData updateData = UpdateContainerGenerator::syntheticBuiltInData();
    ScratchFolder files;

    void SetUp() override
    {
        // With update data, so that an update can start.
        editor = std::make_unique<MainContentComponent> (EditorServices { synth, dialogs, &updateData });
        editor->runTimersByHand();
        editor->setTextBankFolder (textBanks.folder);
        access = std::make_unique<MainContentComponentTestAccess> (*editor);
        drainMessages (2);
    }

    tabGlobal& expertPage() { return editor->getExpertPage(); }

    void showTab (int index) { editor->getPageTabs().setCurrentTabIndex (index); }

    /** The page in front with its settings shown, and the stream running
        from the next message on. */
    void startTheStream()
    {
        showTab (MainContentComponent::expertTabIndex);
        expertPage().getShowSettingsButton().triggerClick();
        drainMessages();
        synth.sendKeepAlive();
        pump();
        ASSERT_TRUE (synth.keyStreamOn);
        ASSERT_TRUE (access->keyStreamOn());
    }

    /** The stream switches the device received, 1 start and 0 stop. */
    std::vector<int> switches()
    {
        std::vector<int> args;
        for (const auto& r : synth.received)
            if (r.kind == Request::keyStream)
                args.push_back (r.arg);
        return args;
    }

    /** "Manual update" with a container, and "Yes". */
    void startAnUpdate()
    {
        const auto bytes = UpdateContainerGenerator (0x26000).bytes();
        dialogs.fileAnswers.push_back (files.write ("update.bin", bytes.data(), bytes.size()));
        editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        drainMessages (2);
        ASSERT_EQ (dialogs.count ("okcancel"), 1);
        synth.holdReplies (true); // the loader's first answer waits: the update is just starting
        ASSERT_TRUE (dialogs.answerOkCancel (true));
        pump();
        ASSERT_TRUE (editor->getDeviceLink().isHeld());
    }

    /** Where the first message of a kind (with an argument: of that one) is in the device's log; -1 none. */
    int firstReceived (Request kind, int arg = -1)
    {
        for (size_t i = 0; i < synth.received.size(); ++i)
            if (synth.received[i].kind == kind && (arg < 0 || synth.received[i].arg == arg))
                return (int) i;
        return -1;
    }
};

struct Leaving
{
    const char* name;
    std::function<void()> leave;
};

TEST_F (KeyStreamOnTheSynth, AStreamStartedIsStoppedWhenTheEditorStopsListeningAndStartedAgainOnlyForThePage)
{
    const Leaving cases[] = {
        { "Refresh", [this] { refresh(); } },
        { "reconnection after the watchdog", [this] {
              fire (TIMER_WATCHDOG); // the device was silent for the watchdog's time
              connect();
          } },
        { "input chosen by hand", [this] { handle (MSG_INPUT_PORT_CHANGED); } },
        { "output chosen by hand", [this] { handle (MSG_OUTPUT_PORT_CHANGED); } },
    };
    for (const auto& c : cases)
        for (bool pageStaysInFront : { false, true })
        {
            SCOPED_TRACE (std::string (c.name) + (pageStaysInFront ? ", the page in front" : ", on another tab"));
            TearDown();
            synth = VirtualSynth();
            SetUp();
            connectLoadedAndQuiet();
            startTheStream();
            if (! pageStaysInFront)
                showTab (0); // no message came since: the stream still runs

            c.leave();
            synth.sendKeepAlive();
            pump();

            if (pageStaysInFront)
            {
                // Stopped while the ports were still the editor's, then
                // started again knowingly by the first message heard.
                EXPECT_EQ (switches(), (std::vector<int> { 1, 0, 1 }));
                EXPECT_TRUE (synth.keyStreamOn);
                EXPECT_TRUE (access->keyStreamOn());
                EXPECT_TRUE (synth.pressKey (61, 640));
                pump();
                EXPECT_EQ (expertPage().getBlackKeyLevelLabel().getText(), "5.0");
            }
            else
            {
                EXPECT_EQ (switches(), (std::vector<int> { 1, 0 }));
                EXPECT_FALSE (synth.keyStreamOn) << "the device streams on while the editor believes it off";
                EXPECT_FALSE (access->keyStreamOn());
                EXPECT_FALSE (synth.pressKey (61, 640)) << "a level arrives";
            }
        }
}

TEST_F (KeyStreamOnTheSynth, AnUpdatesStartStopsTheStreamBeforeTheLoadersFirstMessage)
{
    connectLoadedAndQuiet();
    startTheStream();
    showTab (0);

    startAnUpdate();
    EXPECT_EQ (switches(), (std::vector<int> { 1, 0 }));
    EXPECT_FALSE (synth.keyStreamOn);
    EXPECT_FALSE (access->keyStreamOn());
    const int loaderFirst = firstReceived (Request::partOpen);
    ASSERT_GE (loaderFirst, 0) << "the update never talked to the loader";
    const int stop = firstReceived (Request::keyStream, 0);
    ASSERT_GE (stop, 0);
    EXPECT_LT (stop, loaderFirst);
}

// A device that streams while the page does not want it (its stop lost
// while the ports were away, or a stream the editor never started) is told
// to stop by the first level that comes; levels the page wants are shown.
TEST_F (KeyStreamOnTheSynth, AKeyLevelThePageDoesNotWantStopsTheStream)
{
    const struct
    {
        const char* name;
        std::function<void()> show;
        bool wanted;
    } cases[] = {
        { "another tab in front", [this] { showTab (0); }, false },
        { "the page in front, its settings hidden", [this] { showTab (MainContentComponent::expertTabIndex); }, false },
        { "the page in front with its settings (control)", [this] { startTheStream(); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        synth = VirtualSynth();
        SetUp();
        connectLoadedAndQuiet();
        c.show();
        ASSERT_EQ (expertPage().isAdvancedShown(), c.wanted);
        synth.keyStreamOn = true;
        synth.clearReceived();

        ASSERT_TRUE (synth.pressKey (61, 640));
        pump();

        EXPECT_EQ (switches(), c.wanted ? std::vector<int> {} : std::vector<int> { 0 });
        EXPECT_EQ (synth.keyStreamOn, c.wanted);
        EXPECT_EQ (access->keyStreamOn(), c.wanted);
        EXPECT_EQ (synth.pressKey (61, 640), c.wanted) << "the device streams on";
        pump();
    }
}

TEST_F (KeyStreamOnTheSynth, WithoutAnOutputAStartIsTriedAgainAtTheNextMessage)
{
    connectLoadedAndQuiet();
    showTab (MainContentComponent::expertTabIndex);
    expertPage().getShowSettingsButton().triggerClick();
    drainMessages();
    editor->getDeviceLink().closeOutput(); // the input still hears the device
    synth.sendKeepAlive();
    pump();
    EXPECT_FALSE (access->keyStreamOn()) << "a start that never went out counts as on";

    editor->getDeviceLink().openOutputAt (editor->getDeviceLink().getPortService().getOutputNames().indexOf (VirtualSynth::portName()));
    synth.sendKeepAlive();
    pump();
    EXPECT_TRUE (synth.keyStreamOn);
    EXPECT_TRUE (access->keyStreamOn());
}
} // namespace
