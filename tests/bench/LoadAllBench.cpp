// The complete load-all sequence against a virtual synthesizer that answers
// at once. For scale, the time the same bytes need on a USB MIDI link of
// about 48 KB/s (the wire time).
//
//   LoadAllBench               the editor off screen: wall time, and the
//                              editor's own time per request (the virtual
//                              synthesizer's work is measured apart and
//                              taken out)
//   LoadAllBench --on-screen   the editor in a window: from the start of the
//                              load until the window shows its end (the last
//                              report in view and painted); one line per run
//
// Run under an X server (xvfb-run -a), like the tests.

#include "BenchSupport.h"

#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "widgets/CMidiEventTableList.h"

#include <cstring>

namespace
{
using namespace tolvek::bench;
using tolvek::test::VirtualSynth;

/** The load's last report is stored and the monitor shows its last row. */
bool endShown (MainContentComponent& editor)
{
    auto& monitor = editor.getMonitor();
    const int rows = monitor.getNumRows();
    bool reported = false;
    for (int row = rows - 1; row >= 0 && row >= rows - 50 && ! reported; --row)
        reported = monitor.getEventSource (row) == MONITOR_REPORT
                   && monitor.formatEventText (row, true) == "Change patch OK.";
    return reported && monitorShowsLastRow (monitor);
}

void runOffScreen (int run)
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

    runUntil ([&] { return loadFinished (synth, *editor); });
    auto* mm = juce::MessageManager::getInstance();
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

void runOnScreen()
{
    ConnectedEditorOnScreen<MainContentComponent> session;
    auto& editor = session.editor;
    auto& window = session.window;
    auto& synth = session.synth;
    auto& ports = session.ports;

    deliverPosted();
    runLoopFor (0.2); // the window settles: nothing of the connection is left to paint
    window->finishRepaint();
    synth.clearReceived();
    ports.bytesToDevice = ports.bytesFromDevice = 0;

    const auto wallStart = Clock::now();
    const double cpuStart = threadCpuSeconds();

    editor->timerCallback (TIMER_LOAD_ALL_START);
    runUntil ([&] { return loadFinished (synth, *editor) && endShown (*editor); });
    deliverPosted();
    window->finishRepaint();

    const double wall = secondsSince (wallStart);
    const double cpu = threadCpuSeconds() - cpuStart;
    const double wireSeconds = (double) (ports.bytesToDevice + ports.bytesFromDevice) / 48000.0;

    std::printf ("on screen: wall %.1f ms, message thread CPU %.1f ms, %.2f %% of the 48 KB/s wire time\n",
                 wall * 1000.0, cpu * 1000.0, 100.0 * wall / wireSeconds);
    std::fflush (stdout);
}
} // namespace

int main (int argc, char** argv)
{
    WindowSystem gui;

    bool onScreen = false;
    for (int i = 1; i < argc; ++i)
        onScreen = onScreen || std::strcmp (argv[i], "--on-screen") == 0;

    constexpr int runs = 5;
    for (int run = 0; run < runs; ++run)
    {
        if (onScreen)
            runOnScreen();
        else
            runOffScreen (run);
    }
    return 0;
}
