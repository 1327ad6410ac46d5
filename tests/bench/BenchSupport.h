// Shared pieces of the benchmarks: the editor in a real window, the message
// thread's CPU time, figures over several runs, and the virtual
// synthesizer's ports with the bytes and the synthesizer's own time counted.
//
// Benchmarks run under an X server (xvfb-run -a), like the tests.

#pragma once

#include "editor/MainContentComponent.h"
#include "device/MidiPortService.h"
#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "support/MessagePump.h"
#include "support/VirtualSynth.h"
#include "widgets/CMidiEventTableList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvek::bench
{
using Clock = std::chrono::steady_clock;

inline double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

inline double millisecondsSince (Clock::time_point start)
{
    return secondsSince (start) * 1000.0;
}

/** The editor with the time of each handled message added up: the editor's
    own work, without the message loop's waiting. */
class TimedEditor : public MainContentComponent
{
public:
    using MainContentComponent::MainContentComponent;

    double handlingSeconds = 0.0;
    int handled = 0;

    void handleMessage (const juce::Message& message) override
    {
        const auto start = Clock::now();
        MainContentComponent::handleMessage (message);
        handlingSeconds += secondsSince (start);
        ++handled;
    }
};

/** JUCE's message loop and window system, set up as in the application.
    With no application instance JUCE's X11 layer aborts on the first X
    error (a bare Xvfb has no window manager); a creator that returns
    nothing makes JUCE install its own, forgiving, X error handlers. */
class WindowSystem
{
    struct NoApplication
    {
        NoApplication() { juce::JUCEApplicationBase::createInstance = &create; }
        static juce::JUCEApplicationBase* create() { return nullptr; }
    };

    NoApplication noApplication; // before the initialiser below
    juce::ScopedJuceInitialiser_GUI gui;
};

/** CPU time of the calling thread (the benchmarks call it on the message thread). */
inline double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

/** CPU time of the whole process (every thread). */
inline double processCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

/** Resident memory of the process in bytes. */
inline size_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (size_t) sysconf (_SC_PAGESIZE);
}

/** Minimum, median and maximum of a set of figures. */
struct Spread
{
    double min = 0.0, median = 0.0, max = 0.0;

    static Spread of (std::vector<double> values)
    {
        Spread s;
        if (values.empty())
            return s;
        std::sort (values.begin(), values.end());
        s.min = values.front();
        s.max = values.back();
        s.median = values[values.size() / 2];
        return s;
    }

    std::string text (const char* format = "%.3f") const
    {
        char buffer[128];
        const std::string f = std::string (format) + " / " + format + " / " + format;
        std::snprintf (buffer, sizeof (buffer), f.c_str(), min, median, max);
        return buffer;
    }
};

/** The editor in a window on the desktop, as the application shows it.
    A one-pixel probe in its corner, painting nothing, tells when the window
    has painted everything it had waiting (all waiting regions are painted
    together). */
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (MainContentComponent& editor)
        : juce::DocumentWindow ("Tolvek Editor", juce::Colours::black,
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        probe.setInterceptsMouseClicks (false, false);
        juce::Component::addAndMakeVisible (probe); // beside the content, on top
        probe.setBounds (0, 0, 1, 1);
        setVisible (true);
    }

    ~EditorWindow() override
    {
        // Off the screen before the editor goes: its destructor changes the
        // default look-and-feel, which must not repaint a half-destroyed window.
        removeFromDesktop();
        clearContentComponent();
    }

    void closeButtonPressed() override {}

    /** Paints whatever the window has waiting now (after any paint still on
        its way to the X server), and waits until the server has taken the
        picture: a property read is a round trip, and the server handles
        requests in order. */
    void finishRepaint (double timeoutSeconds = 5.0)
    {
        probe.painted = false;
        probe.repaint();
        const auto start = Clock::now();
        while (! probe.painted && secondsSince (start) < timeoutSeconds)
        {
            if (auto* peer = getPeer())
                peer->performAnyPendingRepaintsNow();
            if (! probe.painted)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }
        if (auto* peer = getPeer())
            peer->isMinimised();
    }

    bool hasPainted() const noexcept { return probe.painted; }

private:
    struct Probe : juce::Component
    {
        bool painted = false;
        void paint (juce::Graphics&) override { painted = true; }
    };

    Probe probe;
};

/** Delivers every message posted so far, without waiting on any timer. */
inline void deliverPosted() { test::drainMessagesWithoutWaiting (1); }

/** Delivers what the editor posted, and what that posts in turn, until a
    round hands the editor nothing more. */
inline void deliverEverythingPosted (TimedEditor& editor)
{
    for (int round = 0; round < 64; ++round)
    {
        const int before = editor.handled;
        deliverPosted();
        if (editor.handled == before)
            return;
    }
}

/** Runs the message loop, never waiting for the clock, until done() holds
    or the time is up. */
inline void runUntil (const std::function<bool()>& done, double timeoutSeconds = 60.0)
{
    const auto start = Clock::now();
    while (! done() && secondsSince (start) < timeoutSeconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

/** The monitor's table is laid out for every row and scrolled to the last. */
inline bool monitorShowsLastRow (CMidiEventTableList& monitor)
{
    auto& table = monitor.getTable();
    auto& view = *table.getViewport();
    const int contentHeight = monitor.getNumRows() * table.getRowHeight();
    return view.getViewedComponent()->getHeight() >= contentHeight
           && view.getViewPositionY() + view.getViewHeight() >= contentHeight;
}

/** The load-all sequence has asked for the current patch, its last request,
    and taken the answer. */
inline bool loadFinished (test::VirtualSynth& synth, MainContentComponent& editor)
{
    return synth.countReceived (test::VirtualSynth::Request::currentPatch) == 1
           && ! editor.isTimerRunning (TIMER_PATCH);
}

/** Runs the message loop until the window is mapped and painted once. */
inline bool waitUntilShown (EditorWindow& window, double timeoutSeconds = 10.0)
{
    const auto start = Clock::now();
    while (! window.isShowing() && secondsSince (start) < timeoutSeconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    window.finishRepaint (timeoutSeconds);
    return window.hasPainted();
}

/** Runs the message loop for a while (timers, X events, repaints). */
inline void runLoopFor (double seconds)
{
    const auto start = Clock::now();
    while (secondsSince (start) < seconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** The virtual synthesizer's ports, with the time spent inside the
    synthesizer and the bytes in each direction counted. */
class MeasuredPorts : public MidiPortService
{
public:
    explicit MeasuredPorts (test::VirtualSynth& s) : synth (s) {}

    double synthSeconds = 0.0;
    size_t bytesToDevice = 0, bytesFromDevice = 0;

    juce::StringArray getOutputNames() override { return synth.getOutputNames(); }
    juce::StringArray getInputNames() override { return synth.getInputNames(); }

    std::unique_ptr<MidiOutputPort> openOutput (int index) override
    {
        auto inner = synth.openOutput (index);
        return inner == nullptr ? nullptr : std::make_unique<Output> (*this, std::move (inner));
    }

    std::unique_ptr<MidiInputPort> openInput (int index, MidiInputReceiver& callback) override
    {
        auto port = std::make_unique<Input> (*this, callback);
        port->inner = synth.openInput (index, *port);
        return port->inner == nullptr ? nullptr : std::move (port);
    }

private:
    struct Output : MidiOutputPort
    {
        Output (MeasuredPorts& p, std::unique_ptr<MidiOutputPort> i) : ports (p), inner (std::move (i)) {}
        juce::String getName() const override { return inner->getName(); }
        void sendMessageNow (const uint8_t* bytes, int length) override
        {
            ports.bytesToDevice += (size_t) length;
            const auto start = Clock::now();
            inner->sendMessageNow (bytes, length); // the synthesizer answers inside this call
            ports.synthSeconds += secondsSince (start);
        }
        MeasuredPorts& ports;
        std::unique_ptr<MidiOutputPort> inner;
    };

    struct Input : MidiInputPort, MidiInputReceiver
    {
        Input (MeasuredPorts& p, MidiInputReceiver& cb) : ports (p), editor (cb) {}
        ~Input() override { inner.reset(); }
        juce::String getName() const override { return inner->getName(); }
        void start() override { inner->start(); }
        void stop() override { inner->stop(); }
        void midiReceived (const uint8_t* bytes, int length) override
        {
            ports.bytesFromDevice += (size_t) length;
            editor.midiReceived (bytes, length);
        }
        MeasuredPorts& ports;
        MidiInputReceiver& editor;
        std::unique_ptr<MidiInputPort> inner;
    };

    test::VirtualSynth& synth;
};

/** An editor of the given kind in a window on the desktop, on the virtual
    synthesizer's measured ports, connected as the connection poll finds
    the device. The load the poll starts is taken back: the benchmark starts
    it when it wants. */
template <typename Editor>
struct ConnectedEditorOnScreen
{
    test::VirtualSynth synth; // outlives the editor's ports
    MeasuredPorts ports { synth };
    test::FakeDialogService dialogs;
    std::unique_ptr<Editor> editor = std::make_unique<Editor> (EditorServices { ports, dialogs });
    std::unique_ptr<EditorWindow> window = std::make_unique<EditorWindow> (*editor);

    ConnectedEditorOnScreen()
    {
        waitUntilShown (*window);
        editor->timerCallback (TIMER_CONNECT_POLL);
        editor->stopTimer (TIMER_LOAD_ALL_START);
    }

    ~ConnectedEditorOnScreen()
    {
        window.reset();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
};
} // namespace tolvek::bench
