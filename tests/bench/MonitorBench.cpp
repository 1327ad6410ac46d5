// The MIDI monitor in the editor's window.
//
// - 200-byte messages (seven rows each) listed as they come off a 48 KB/s
//   link (one every 4.2 ms) and back to back (a burst, as during a load):
//   the message thread's CPU time per message, with every refresh and
//   repaint it caused, until the window shows the last row. The paced
//   figure has the idle window's own CPU time over the same span taken out.
// - One repaint of the monitor at the cap (299999 rows), on screen.
// - Resident memory per 100,000 rows of such messages.
//
// Each run prints one line; run under an X server (xvfb-run -a).

#include "BenchSupport.h"

#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "support/FakeMidiPortService.h"
#include "widgets/CMidiEventTableList.h"

#include <atomic>
#include <thread>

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

bool monitorShowsLastRow (CMidiEventTableList& monitor)
{
    auto& table = monitor.getTable();
    auto& view = *table.getViewport();
    const int contentHeight = monitor.getNumRows() * table.getRowHeight();
    return view.getViewedComponent()->getHeight() >= contentHeight
           && view.getViewPositionY() + view.getViewHeight() >= contentHeight;
}

/** Runs the message loop until every posted message is delivered, the
    monitor shows its last row and the window is painted. */
void settle (MainContentComponent& editor)
{
    deliverPosted();
    const auto start = Clock::now();
    while (! monitorShowsLastRow (editor.getMonitor()) && secondsSince (start) < 10.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    deliverPosted();
    finishRepaint (editor);
}

/** Lists `count` messages, handed to the message thread from another thread
    every `paceSeconds` (0: all at once); returns the message thread's CPU
    seconds until the window shows the last one. */
double listMessages (MainContentComponent& editor, int count, double paceSeconds, double* wallSeconds = nullptr)
{
    static const auto bytes = message200();
    auto& monitor = editor.getMonitor();
    std::atomic<int> posted { 0 };

    const auto start = Clock::now();
    const double cpuStart = threadCpuSeconds();
    std::thread feeder ([&] {
        for (int i = 0; i < count; ++i)
        {
            if (paceSeconds > 0.0)
                std::this_thread::sleep_until (start + std::chrono::duration_cast<Clock::duration> (
                                                           std::chrono::duration<double> (paceSeconds * i)));
            juce::MessageManager::callAsync ([&monitor] { monitor.addSysEx (MONITOR_IN, bytes.data(), (int) bytes.size()); });
            ++posted;
        }
    });

    while (posted.load() < count)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    feeder.join();
    settle (editor);

    if (wallSeconds != nullptr)
        *wallSeconds = secondsSince (start);
    return threadCpuSeconds() - cpuStart;
}

/** The message thread's CPU seconds while the window idles. */
double idleCpu (double seconds)
{
    const double cpuStart = threadCpuSeconds();
    runLoopFor (seconds);
    return threadCpuSeconds() - cpuStart;
}
} // namespace

int main()
{
    WindowSystem gui;

    constexpr int runs = 5;
    constexpr int pacedMessages = 500;
    constexpr int burstMessages = 2000;
    const double pace = 200.0 / 48000.0;
    const int rowsPerMessage = (int) ((message200().size() + 31) / 32);

    std::vector<double> paced, burst, capPaint, rss;
    for (int run = 0; run < runs; ++run)
    {
        tolvek::test::FakeMidiPortService ports; // no device: the editor idles
        tolvek::test::FakeDialogService dialogs;
        auto editor = std::make_unique<MainContentComponent> (EditorServices { ports, dialogs });
        auto window = std::make_unique<EditorWindow> (*editor);
        waitUntilShown (*editor);
        editor->timerCallback (TIMER_CONNECT_POLL);
        editor->stopTimer (TIMER_CONNECT_POLL);
        settle (*editor);
        auto& monitor = editor->getMonitor();

        // Memory first, while the store is fresh.
        const auto rssBefore = residentBytes();
        {
            const auto bytes = message200();
            const int messages = (100000 + rowsPerMessage - 1) / rowsPerMessage;
            for (int i = 0; i < messages; ++i)
                monitor.addSysEx (MONITOR_IN, bytes.data(), (int) bytes.size());
            settle (*editor);
        }
        const auto rssPer100k = (double) (residentBytes() - rssBefore) * 100000.0 / monitor.getNumRows();
        monitor.clearEvents();
        monitor.scrollToRow (0);
        settle (*editor);

        // Paced: the idle window's own share over the same span is taken out.
        double wall = 0.0;
        const double pacedCpu = listMessages (*editor, pacedMessages, pace, &wall);
        const double idle = idleCpu (wall);
        const double pacedPerMessage = (pacedCpu - idle) / pacedMessages;

        const double burstPerMessage = listMessages (*editor, burstMessages, 0.0) / burstMessages;

        // One repaint of the monitor with the store full.
        {
            const auto bytes = message200();
            while (monitor.getNumRows() < CMidiEventTableList::kMonitorMaxRows)
                monitor.addSysEx (MONITOR_IN, bytes.data(), (int) bytes.size());
            settle (*editor);
        }
        std::vector<double> paints;
        for (int i = 0; i < 20; ++i)
        {
            monitor.repaint();
            const auto start = Clock::now();
            finishRepaint (*editor);
            paints.push_back (secondsSince (start) * 1000.0);
        }
        const double paintMs = Spread::of (paints).median;

        std::printf ("run %d: 200-byte message on screen %.1f us (paced at 48 KB/s, idle taken out), %.1f us (burst); "
                     "paint at the cap %.3f ms; %.2f MB RSS per 100k rows\n",
                     run + 1, pacedPerMessage * 1.0e6, burstPerMessage * 1.0e6, paintMs, rssPer100k / (1024.0 * 1024.0));
        std::fflush (stdout);
        paced.push_back (pacedPerMessage * 1.0e6);
        burst.push_back (burstPerMessage * 1.0e6);
        capPaint.push_back (paintMs);
        rss.push_back (rssPer100k / (1024.0 * 1024.0));

        window.reset();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    std::printf ("min / median / max: paced %s us, burst %s us, paint at the cap %s ms, RSS per 100k rows %s MB\n",
                 Spread::of (paced).text ("%.1f").c_str(), Spread::of (burst).text ("%.1f").c_str(),
                 Spread::of (capPaint).text ("%.3f").c_str(), Spread::of (rss).text ("%.2f").c_str());
    return 0;
}
