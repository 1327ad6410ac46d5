// The key-level stream of the "EXPERT MODE" page beside a refresh, a
// reconnection (after the watchdog, and after the device was away) and an
// update's start: with the stream running or not, the page is shown, left,
// or its settings hidden, before the event with nothing heard since, once
// the ports are open again before the device is heard, or while the load
// after it runs. Whatever the order, once the device has been heard again
// the device streams exactly when the page wants it and the editor knows
// it, no second start goes out for a running stream, nothing goes out while
// an update holds the link, and the stream is stopped before the loader's
// first message. It prints its case counts.

#include "editor/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "pages/expert/tabGlobal.h"
#include "support/EditorClock.h"
#include "support/FakeDialogService.h"
#include "support/MainContentComponentTestAccess.h"
#include "support/MessagePump.h"
#include "support/ScratchFolder.h"
#include "support/UpdateContainerGenerator.h"
#include "support/VirtualSynth.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace tolvek::test;

namespace
{
using Request = VirtualSynth::Request;
using Bytes = VirtualSynth::Bytes;

enum class Event
{
    refresh,
    watchdog,    // the device fell silent for the watchdog's time, and is found again
    awayAndBack, // the device's ports went away and came back; the device streamed on meanwhile
    updateStart,
};

enum class Move
{
    none,
    showPage,     // the "EXPERT MODE" tab in front (its settings shown already)
    leavePage,    // another tab in front
    hideSettings, // "Hide Settings"
};

enum class When
{
    beforeTheEvent,  // nothing heard from the device since
    beforeHeard,     // the ports open again, the device not heard yet
    duringTheLoad,   // the load after the event has heard the device
};

const char* name (Event e)
{
    switch (e)
    {
        case Event::refresh: return "Refresh";
        case Event::watchdog: return "watchdog reconnection";
        case Event::awayAndBack: return "ports away and back";
        case Event::updateStart: return "an update's start";
    }
    return "";
}

const char* name (Move m)
{
    switch (m)
    {
        case Move::none: return "nothing moved";
        case Move::showPage: return "page shown";
        case Move::leavePage: return "page left";
        case Move::hideSettings: return "settings hidden";
    }
    return "";
}

const char* name (When w)
{
    switch (w)
    {
        case When::beforeTheEvent: return "before it";
        case When::beforeHeard: return "before the device is heard";
        case When::duringTheLoad: return "during the load";
    }
    return "";
}

bool isStart (const Bytes& m) { return m.size() == 11 && m[6] == 0x76 && m[7] == 0x01; }
bool isStop (const Bytes& m) { return m.size() == 11 && m[6] == 0x76 && m[7] == 0x00; }

/** One editor with update data on one virtual synthesizer, for one case. */
class StreamSession
{
public:
    VirtualSynth synth; // outlives the editor's ports
    FakeDialogService dialogs;
    ScratchFolder files;
    UpdateSequence::BuiltInData data = UpdateContainerGenerator::syntheticBuiltInData();
    std::unique_ptr<MainContentComponent> editor;
    std::unique_ptr<MainContentComponentTestAccess> access;
    std::vector<std::string> violations;

    StreamSession()
    {
        synth.fillWithTestContent();
        editor = std::make_unique<MainContentComponent> (EditorServices { synth, dialogs, &data });
        editor->runTimersByHand();
        access = std::make_unique<MainContentComponentTestAccess> (*editor);
        drainMessages (2);
    }

    ~StreamSession()
    {
        access.reset();
        editor.reset();
        drainMessages (2);
        for (const auto& stray : synth.workSentElsewhere())
            ADD_FAILURE() << "sent to another port: " << stray;
    }

    void pump() { pumpUntilQuiet (synth); }

    void fire (int timerId)
    {
        editor->timerCallback (timerId);
        pump();
    }

    void violation (const std::string& text) { violations.push_back (text); }

    tabGlobal& page() { return editor->getExpertPage(); }

    bool pageWantsTheStream()
    {
        return editor->getPageTabs().getCurrentTabIndex() == MainContentComponent::expertTabIndex && page().isAdvancedShown();
    }

    /** The load after a connection, from its start to its end. */
    void load()
    {
        fire (TIMER_LOAD_ALL_START);
        finishTheLoad();
    }

    /** The load started up to the device's first answer, which the editor
        has heard; the answers after it wait. */
    void loadUntilHeard()
    {
        synth.holdReplies (true);
        fire (TIMER_LOAD_ALL_START);
        synth.releaseHeldAnswer();
        pump();
    }

    /** The answers that wait go out, and the load runs, its time-outs
        fired in turn, to its end. */
    void finishTheLoad()
    {
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        for (int i = 0; i < 300 && ! isLoadEnded (*access) && fireNextDueTimer (*editor, synth); ++i)
            pump();
        if (! isLoadEnded (*access))
            violation ("the load did not end");
    }

    void move (Move m)
    {
        auto& tabs = editor->getPageTabs();
        switch (m)
        {
            case Move::none: break;
            case Move::showPage: tabs.setCurrentTabIndex (MainContentComponent::expertTabIndex); break;
            case Move::leavePage: tabs.setCurrentTabIndex (0); break;
            case Move::hideSettings:
                page().getShowSettingsButton().triggerClick();
                pump();
                break;
        }
    }

    /** The ports closed and found again, as the event does, up to the load's start. */
    void closeAndReopen (Event e)
    {
        switch (e)
        {
            case Event::refresh:
                editor->handleMessage (CCustomMessage (MSG_REFRESH_PORTS, -1));
                pump();
                fire (TIMER_PORT_SCAN);
                break;
            case Event::watchdog:
                fire (TIMER_WATCHDOG);
                fire (TIMER_CONNECT_POLL);
                break;
            case Event::awayAndBack:
                synth.vanish();
                fire (TIMER_WATCHDOG);
                fire (TIMER_CONNECT_POLL); // nothing found
                synth.reappear();
                fire (TIMER_CONNECT_POLL);
                break;
            case Event::updateStart: break;
        }
        if (editor->getPortState() != 3)
            violation ("the device's ports are not open again");
    }

    /** "Manual update" with a container and "Yes"; the loader's answers wait. */
    void startAnUpdate()
    {
        const auto bytes = UpdateContainerGenerator (0x26000).bytes();
        dialogs.fileAnswers.push_back (files.write ("update.bin", bytes.data(), bytes.size()));
        editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        drainMessages (2);
        synth.holdReplies (true);
        if (! dialogs.answerOkCancel (true))
            violation ("the update did not ask");
        pump();
    }

    //==============================================================================
    // Invariants

    /** Never a second start for a stream the editor started: between two
        starts it sent a stop. */
    void checkNoSecondStart()
    {
        bool on = false;
        for (const auto& m : synth.allSent)
        {
            if (isStart (m))
            {
                if (on)
                    violation ("a second start while the stream ran");
                on = true;
            }
            else if (isStop (m))
                on = false;
        }
    }

    /** Heard again, the device streams exactly when the page wants it, and
        the editor knows: a key pressed reports a level only then (a stream
        the editor lost track of stops at its first level). */
    void checkTheStreamFollowsThePage()
    {
        synth.sendKeepAlive();
        pump();
        const bool wanted = pageWantsTheStream();
        if (access->keyStreamOn() != wanted)
            violation (std::string ("the editor believes the stream ") + (access->keyStreamOn() ? "on" : "off"));

        auto& label = page().getBlackKeyLevelLabel();
        label.setText (" ", juce::dontSendNotification);
        synth.pressKey (61, 640);
        pump();
        if (wanted && label.getText() != "5.0")
            violation ("a level the page wants is not shown");
        if (synth.pressKey (61, 640) != wanted)
            violation (std::string ("the device ") + (wanted ? "does not stream" : "streams on") + " after a level");
        pump();
        if (synth.keyStreamOn != access->keyStreamOn())
            violation ("the device and the editor disagree on the stream");
        for (const auto& problem : synth.malformedSent())
            violation (problem);
    }
};

struct StreamCase
{
    Event event;
    bool streaming; // at the start: the page in front, its settings shown, the stream running
    Move move;
    When when;
};

std::vector<StreamCase> streamCases()
{
    std::vector<StreamCase> cases;
    for (auto event : { Event::refresh, Event::watchdog, Event::awayAndBack, Event::updateStart })
        for (bool streaming : { true, false })
            for (auto move : { Move::none, Move::showPage, Move::leavePage, Move::hideSettings })
            {
                // The running stream's page is in front; the quiet one's is not.
                if ((streaming && move == Move::showPage) || (! streaming && (move == Move::leavePage || move == Move::hideSettings)))
                    continue;
                for (auto when : { When::beforeTheEvent, When::beforeHeard, When::duringTheLoad })
                {
                    // An update holds the link from its start: the page moves before it.
                    if (event == Event::updateStart && when != When::beforeTheEvent)
                        continue;
                    if (move == Move::none && when != When::beforeTheEvent)
                        continue;
                    cases.push_back ({ event, streaming, move, when });
                }
            }
    return cases;
}

std::vector<std::string> runStreamCase (const StreamCase& c)
{
    StreamSession s;
    s.fire (TIMER_CONNECT_POLL);
    s.load();
    s.page().getShowSettingsButton().triggerClick();
    s.pump();
    if (c.streaming)
        s.move (Move::showPage);
    s.synth.sendKeepAlive();
    s.pump();
    if (s.synth.keyStreamOn != c.streaming)
        return { "the stream did not stand as the case starts" };

    if (c.when == When::beforeTheEvent)
        s.move (c.move);

    if (c.event == Event::updateStart)
    {
        s.startAnUpdate();
        bool held = false;
        bool sentWhileHeld = false;
        for (size_t i = 0; i < s.synth.received.size(); ++i)
        {
            const auto& r = s.synth.received[i];
            held = held || r.kind == Request::partOpen;
            sentWhileHeld = sentWhileHeld || (held && r.kind == Request::keyStream);
        }
        if (! held)
            s.violation ("the loader's first message never went out");
        if (sentWhileHeld)
            s.violation ("a stream switch went out while the update held the link");
        if (s.synth.keyStreamOn)
            s.violation ("the device streams into the update");
        if (s.access->keyStreamOn())
            s.violation ("the editor believes the stream on during the update");
        s.checkNoSecondStart();
        return s.violations;
    }

    s.closeAndReopen (c.event);
    if (c.when == When::beforeHeard)
        s.move (c.move);
    if (c.when == When::duringTheLoad)
    {
        s.loadUntilHeard();
        s.move (c.move);
        s.finishTheLoad();
    }
    else
        s.load();
    s.checkTheStreamFollowsThePage();
    s.checkNoSecondStart();
    return s.violations;
}
} // namespace

TEST (FaultMatrix, TheKeyStreamFollowsThePageAcrossARefreshAReconnectionAndAnUpdatesStart)
{
    int cases = 0, violations = 0, failedCases = 0;
    for (const auto& c : streamCases())
    {
        ++cases;
        const auto found = runStreamCase (c);
        for (const auto& v : found)
            std::cout << "  " << name (c.event) << " / " << (c.streaming ? "streaming" : "not streaming") << " / "
                      << name (c.move) << " " << name (c.when) << ": " << v << "\n";
        violations += (int) found.size();
        failedCases += found.empty() ? 0 : 1;
    }
    std::cout << "fault matrix: " << cases << " cases (key stream x refresh, reconnections and an update's start), "
              << violations << " violations in " << failedCases << " cases" << std::endl;
    EXPECT_EQ (violations, 0);
}
