// The editor as the application starts it (the system's MIDI ports and
// boxes): time from the start of the process to the first painted window,
// split into the editor's construction and the window's showing and first
// paint; then the process's CPU share and resident memory while the window
// idles.
//
//   StartupBench [--idle SECONDS]
//
// One run per process, one line; run it several times under an X server
// (xvfb-run -a).

#include "BenchSupport.h"

namespace
{
using namespace tolvek::bench;

const auto processStart = Clock::now();

/** The editor, noting when it is painted for the first time. */
class WatchedEditor : public MainContentComponent
{
public:
    bool painted = false;

    void paint (juce::Graphics& g) override
    {
        MainContentComponent::paint (g);
        painted = true;
    }
};
} // namespace

int main (int argc, char** argv)
{
    double idleSeconds = 5.0;
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--idle")
            idleSeconds = juce::jmax (0.5, juce::String (argv[i + 1]).getDoubleValue());

    WindowSystem gui;

    const auto constructStart = Clock::now();
    const double beforeEditor = secondsSince (processStart);
    auto editor = std::make_unique<WatchedEditor>();
    const double construction = secondsSince (constructStart);

    const auto windowStart = Clock::now();
    auto window = std::make_unique<EditorWindow> (*editor);

    while (! editor->painted && secondsSince (processStart) < 30.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    window->finishRepaint();
    const double startUp = secondsSince (processStart);
    const double firstPaint = secondsSince (windowStart);

    runLoopFor (1.0);
    const double cpuStart = processCpuSeconds();
    const auto idleStart = Clock::now();
    runLoopFor (idleSeconds);
    const double idleCpu = (processCpuSeconds() - cpuStart) / secondsSince (idleStart);

    std::printf ("start-up: window painted after %.1f ms (process and JUCE %.1f ms, editor built in %.1f ms, "
                 "window shown and first painted in %.1f ms); idle: %.2f %% CPU, %.1f MB RSS\n",
                 startUp * 1000.0, beforeEditor * 1000.0, construction * 1000.0, firstPaint * 1000.0, idleCpu * 100.0,
                 (double) residentBytes() / (1024.0 * 1024.0));
    std::fflush (stdout);

    window.reset();
    editor.reset();
    return 0;
}
