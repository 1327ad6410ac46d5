// The MIDI monitor in the editor's window.
//
// - A 200-byte message (seven rows) with its refresh on screen: messages
//   listed as they come off a 48 KB/s link (one every 4.2 ms), and back to
//   back, one per turn of the message loop (as the answers of a load
//   arrive). Per message: the message thread's busy time (every event it
//   dispatched, with the refreshes, repaints and waits on the X server they
//   caused, until the window shows the last row) and its CPU time. The
//   paced figures have what the idle window does over the same span taken
//   out.
// - One repaint of the monitor at the cap (299999 rows), on screen.
// - Resident memory per 100,000 rows of such messages, in the first run
//   only (later runs reuse what the earlier ones freed).
//
// Each run prints one line; run under an X server (xvfb-run -a).

#include "BenchSupport.h"

#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "support/FakeMidiPortService.h"
#include "widgets/CMidiEventTableList.h"

#include <atomic>
#include <functional>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop (one event, or false when there is
// none); called directly so that each event's time can be taken apart from
// the loop's idle waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace tolvek::bench;

std::vector<uint8_t> message200()
{
    std::vector<uint8_t> m { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x04 };
    while (m.size() < 199)
        m.push_back ((uint8_t) ((m.size() * 7) & 0x7F));
    m.push_back (0xF7);
    return m;
}

/** Runs the message loop until every posted message is delivered, the
    monitor shows its last row and the window is painted. */
void settle (EditorWindow& window, MainContentComponent& editor)
{
    deliverPosted();
    const auto start = Clock::now();
    while (! monitorShowsLastRow (editor.getMonitor()) && secondsSince (start) < 10.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    deliverPosted();
    window.finishRepaint();
}

/** What the message thread spent: the wall time of every event it
    dispatched (messages, timers, X events, repaints, waits on the X server
    inside them) and its CPU time. */
struct Work
{
    double busy = 0.0, cpu = 0.0;
};

/** Runs the message loop until done() holds, timing each dispatched event;
    the time spent waiting for the next event does not count. */
Work pump (const std::function<bool()>& done, double timeoutSeconds = 60.0)
{
    Work work;
    const double cpuStart = threadCpuSeconds();
    const auto start = Clock::now();
    while (! done() && secondsSince (start) < timeoutSeconds)
    {
        const auto eventStart = Clock::now();
        if (juce::dispatchNextMessageOnSystemQueue (true))
            work.busy += secondsSince (eventStart);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    work.cpu = threadCpuSeconds() - cpuStart;
    return work;
}

/** Lists `count` messages handed to the message thread from another thread,
    one every `paceSeconds`, until the window shows the last one. */
Work listPaced (EditorWindow& window, CMidiEventTableList& monitor, int count, double paceSeconds, double& wallSeconds)
{
    static const auto bytes = message200();
    std::atomic<int> posted { 0 };

    const auto start = Clock::now();
    std::thread feeder ([&] {
        for (int i = 0; i < count; ++i)
        {
            std::this_thread::sleep_until (start + std::chrono::duration_cast<Clock::duration> (
                                                       std::chrono::duration<double> (paceSeconds * i)));
            juce::MessageManager::callAsync ([&monitor] { monitor.addSysEx (MONITOR_IN, bytes.data(), (int) bytes.size()); });
            ++posted;
        }
    });

    auto work = pump ([&] { return posted.load() == count && monitor.getNumRows() > 0 && monitorShowsLastRow (monitor); });
    feeder.join();
    const double cpuStart = threadCpuSeconds();
    const auto paintStart = Clock::now();
    window.finishRepaint();
    work.busy += secondsSince (paintStart);
    work.cpu += threadCpuSeconds() - cpuStart;
    wallSeconds = secondsSince (start);
    return work;
}

/** Lists `count` messages back to back, one per turn of the message loop
    (each posts the next, as the answers of a load arrive), until the window
    shows the last one. */
Work listBackToBack (EditorWindow& window, CMidiEventTableList& monitor, int count)
{
    static const auto bytes = message200();
    auto remaining = std::make_shared<int> (count);
    std::shared_ptr<std::function<void()>> next = std::make_shared<std::function<void()>>();
    *next = [&monitor, remaining, weakNext = std::weak_ptr<std::function<void()>> (next)] {
        monitor.addSysEx (MONITOR_IN, bytes.data(), (int) bytes.size());
        if (--*remaining > 0)
            if (auto n = weakNext.lock())
                juce::MessageManager::callAsync ([n] { (*n)(); });
    };
    juce::MessageManager::callAsync ([next] { (*next)(); });

    auto work = pump ([&] { return *remaining == 0 && monitorShowsLastRow (monitor); });
    const double cpuStart = threadCpuSeconds();
    const auto paintStart = Clock::now();
    window.finishRepaint();
    work.busy += secondsSince (paintStart);
    work.cpu += threadCpuSeconds() - cpuStart;
    return work;
}
} // namespace

int main()
{
    WindowSystem gui;

    constexpr int runs = 5;
    constexpr int pacedMessages = 500;
    constexpr int chainedMessages = 2000;
    const double pace = 200.0 / 48000.0;
    const int rowsPerMessage = (int) ((message200().size() + 31) / 32);

    std::vector<double> pacedBusyAll, pacedCpuAll, chainedBusyAll, capPaint, capPaintCpu;
    for (int run = 0; run < runs; ++run)
    {
        tolvek::test::FakeMidiPortService ports; // no device: the editor idles
        tolvek::test::FakeDialogService dialogs;
        auto editor = std::make_unique<MainContentComponent> (EditorServices { ports, dialogs });
        auto window = std::make_unique<EditorWindow> (*editor);
        waitUntilShown (*window);
        editor->timerCallback (TIMER_CONNECT_POLL);
        editor->stopTimer (TIMER_CONNECT_POLL);
        settle (*window, *editor);
        auto& monitor = editor->getMonitor();

        // Memory first, while the process is fresh.
        const auto rssBefore = residentBytes();
        {
            const auto bytes = message200();
            const int messages = (100000 + rowsPerMessage - 1) / rowsPerMessage;
            for (int i = 0; i < messages; ++i)
                monitor.addSysEx (MONITOR_IN, bytes.data(), (int) bytes.size());
            settle (*window, *editor);
        }
        const auto rssPer100k = (double) (residentBytes() - rssBefore) * 100000.0 / monitor.getNumRows();
        monitor.clearEvents();
        monitor.scrollToRow (0);
        settle (*window, *editor);

        // Paced: what the idle window does over the same span is taken out.
        double wall = 0.0;
        const auto paced = listPaced (*window, monitor, pacedMessages, pace, wall);
        const auto idle = pump ([start = Clock::now(), wall] { return secondsSince (start) >= wall; });
        const double pacedBusy = (paced.busy - idle.busy) / pacedMessages;
        const double pacedCpu = (paced.cpu - idle.cpu) / pacedMessages;

        const auto chained = listBackToBack (*window, monitor, chainedMessages);
        const double chainedBusy = chained.busy / chainedMessages;

        // One repaint of the monitor with the store full: the wall time
        // includes the X server's share, the CPU time is the message thread's.
        {
            const auto bytes = message200();
            while (monitor.getNumRows() < CMidiEventTableList::kMonitorMaxRows)
                monitor.addSysEx (MONITOR_IN, bytes.data(), (int) bytes.size());
            settle (*window, *editor);
        }
        std::vector<double> paintWalls, paintCpus;
        for (int i = 0; i < 20; ++i)
        {
            runLoopFor (0.02); // the previous picture has reached the server
            monitor.repaint();
            const auto start = Clock::now();
            const double cpuStart = threadCpuSeconds();
            window->finishRepaint();
            paintCpus.push_back ((threadCpuSeconds() - cpuStart) * 1000.0);
            paintWalls.push_back (secondsSince (start) * 1000.0);
        }
        const double paintMs = Spread::of (paintWalls).median;
        const double paintCpuMs = Spread::of (paintCpus).median;

        std::printf ("run %d: 200-byte message on screen: paced at 48 KB/s %.1f us busy, %.1f us CPU; "
                     "back to back %.1f us busy; paint at the cap %.3f ms wall, %.3f ms CPU%s\n",
                     run + 1, pacedBusy * 1.0e6, pacedCpu * 1.0e6, chainedBusy * 1.0e6, paintMs, paintCpuMs,
                     run == 0 ? ("; " + juce::String (rssPer100k / (1024.0 * 1024.0), 2) + " MB RSS per 100k rows").toRawUTF8() : "");
        std::fflush (stdout);
        pacedBusyAll.push_back (pacedBusy * 1.0e6);
        pacedCpuAll.push_back (pacedCpu * 1.0e6);
        chainedBusyAll.push_back (chainedBusy * 1.0e6);
        capPaint.push_back (paintMs);
        capPaintCpu.push_back (paintCpuMs);

        window.reset();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    std::printf ("min / median / max: paced %s us busy, %s us CPU; back to back %s us busy; "
                 "paint at the cap %s ms wall, %s ms CPU\n",
                 Spread::of (pacedBusyAll).text ("%.1f").c_str(), Spread::of (pacedCpuAll).text ("%.1f").c_str(),
                 Spread::of (chainedBusyAll).text ("%.1f").c_str(), Spread::of (capPaint).text ("%.3f").c_str(),
                 Spread::of (capPaintCpu).text ("%.3f").c_str());
    return 0;
}
