// The complete load-all sequence against a virtual synthesizer that answers
// at once: wall time, and the editor's own time per request (the virtual
// synthesizer's work is measured apart and taken out). For scale, the time
// the same bytes need on a USB MIDI link of about 48 KB/s.
//
// Run under an X server (xvfb-run -a), like the tests.

#include "app/MainContentComponent.h"
#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "support/VirtualSynth.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>

namespace
{
using Clock = std::chrono::steady_clock;
using tolvek::test::VirtualSynth;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

/** The virtual synthesizer's ports, with the time spent inside the
    synthesizer and the bytes in each direction counted. */
class MeasuredPorts : public MidiPortService
{
public:
    explicit MeasuredPorts (VirtualSynth& s) : synth (s) {}

    double synthSeconds = 0.0;
    size_t bytesToDevice = 0, bytesFromDevice = 0;

    juce::StringArray getOutputNames() override { return synth.getOutputNames(); }
    juce::StringArray getInputNames() override { return synth.getInputNames(); }

    std::unique_ptr<MidiOutputPort> openOutput (int index) override
    {
        auto inner = synth.openOutput (index);
        return inner == nullptr ? nullptr : std::make_unique<Output> (*this, std::move (inner));
    }

    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override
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
        void sendMessageNow (const juce::MidiMessage& m) override
        {
            ports.bytesToDevice += (size_t) m.getRawDataSize();
            const auto start = Clock::now();
            inner->sendMessageNow (m); // the synthesizer answers inside this call
            ports.synthSeconds += secondsSince (start);
        }
        MeasuredPorts& ports;
        std::unique_ptr<MidiOutputPort> inner;
    };

    struct Input : MidiInputPort, juce::MidiInputCallback
    {
        Input (MeasuredPorts& p, juce::MidiInputCallback& cb) : ports (p), editor (cb) {}
        ~Input() override { inner.reset(); }
        juce::String getName() const override { return inner->getName(); }
        void start() override { inner->start(); }
        void stop() override { inner->stop(); }
        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& m) override
        {
            ports.bytesFromDevice += (size_t) m.getRawDataSize();
            editor.handleIncomingMidiMessage (source, m);
        }
        MeasuredPorts& ports;
        juce::MidiInputCallback& editor;
        std::unique_ptr<MidiInputPort> inner;
    };

    VirtualSynth& synth;
};

/** The editor with the time of each handled message added up. */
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

bool loadFinished (VirtualSynth& synth, MainContentComponent& editor)
{
    return synth.countReceived (VirtualSynth::Request::currentPatch) == 1
           && ! editor.isTimerRunning (TIMER_PATCH);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;

    constexpr int runs = 5;
    for (int run = 0; run < runs; ++run)
    {
        VirtualSynth synth;
        MeasuredPorts ports (synth);
        tolvek::test::FakeDialogService dialogs;
        auto editor = std::make_unique<TimedEditor> (EditorServices { ports, dialogs });

        editor->timerCallback (TIMER_CONNECT_POLL);
        synth.clearReceived();
        ports.synthSeconds = 0.0;
        editor->handlingSeconds = 0.0;
        editor->handled = 0;

        const auto wallStart = Clock::now();
        auto timerStart = Clock::now();
        editor->timerCallback (TIMER_LOAD_ALL_START);
        const double startSeconds = secondsSince (timerStart);

        auto* mm = juce::MessageManager::getInstance();
        while (! loadFinished (synth, *editor) && secondsSince (wallStart) < 60.0)
            mm->runDispatchLoopUntil (0);
        // The last two answers (init patch and current patch) are still on their way.
        const auto tailStart = Clock::now();
        while (secondsSince (tailStart) < 0.05)
            mm->runDispatchLoopUntil (0);
        const double wall = secondsSince (wallStart) - 0.05;

        const int requests = (int) synth.requestLog().size();
        const double editorSeconds = editor->handlingSeconds + startSeconds - ports.synthSeconds;
        const double usbSeconds = (double) (ports.bytesToDevice + ports.bytesFromDevice) / 48000.0;

        std::printf ("run %d: %d requests, %d messages handled, %zu bytes out, %zu bytes in\n", run + 1, requests,
                     editor->handled, ports.bytesToDevice, ports.bytesFromDevice);
        std::printf ("  wall time %.1f ms (includes the message loop's own waiting)\n", wall * 1000.0);
        std::printf ("  editor's own time %.2f ms in all, %.1f us per request\n", editorSeconds * 1000.0,
                     editorSeconds * 1.0e6 / juce::jmax (1, requests));
        std::printf ("  virtual synthesizer %.2f ms; same bytes on a 48 KB/s link %.0f ms; editor share %.2f %%\n",
                     ports.synthSeconds * 1000.0, usbSeconds * 1000.0, 100.0 * editorSeconds / usbSeconds);

        editor.reset();
        mm->runDispatchLoopUntil (5);
    }
    return 0;
}
