// Switching between the editor's pages in a window connected to a virtual
// synthesizer that holds a full load: for each tab, the switch itself (the
// call that shows the page) and the repaint that puts it on the screen.
//
//   TabSwitchBench [--runs N] [--rounds M]
//
// Each run shows every tab once off the clock, then goes through the tabs M
// times, each time from the tab before it. One line per run gives each tab's
// median; the last lines give minimum / median / maximum per tab over every
// switch of every run.
// Run under an X server (xvfb-run -a), like the tests.

#include "BenchSupport.h"

#include <map>

namespace
{
using namespace tolvek::bench;

struct Switch
{
    double switchMs = 0.0, repaintMs = 0.0;
    double totalMs() const { return switchMs + repaintMs; }
};
} // namespace

int main (int argc, char** argv)
{
    WindowSystem gui;

    int runs = 3, rounds = 10;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String (argv[i]) == "--runs")
            runs = juce::jmax (1, juce::String (argv[i + 1]).getIntValue());
        else if (juce::String (argv[i]) == "--rounds")
            rounds = juce::jmax (1, juce::String (argv[i + 1]).getIntValue());
    }

    std::map<int, std::vector<Switch>> all;
    juce::StringArray names;
    for (int run = 0; run < runs; ++run)
    {
        ConnectedEditorOnScreen<TimedEditor> session;
        auto& editor = session.editor;
        auto& window = session.window;
        auto& tabs = editor->getPageTabs();
        names = tabs.getTabNames();

        // A whole load first, and every page shown once, off the clock.
        editor->timerCallback (TIMER_LOAD_ALL_START);
        runUntil ([&] { return loadFinished (session.synth, *editor); }, 30.0);
        for (int tab = 0; tab < tabs.getNumTabs(); ++tab)
        {
            tabs.setCurrentTabIndex (tab);
            window->finishRepaint();
        }
        tabs.setCurrentTabIndex (0);
        runLoopFor (0.3);
        window->finishRepaint();

        std::map<int, std::vector<Switch>> figures;
        for (int round = 0; round < rounds; ++round)
        {
            for (int step = 1; step <= tabs.getNumTabs(); ++step)
            {
                const int tab = step % tabs.getNumTabs();

                const auto start = Clock::now();
                tabs.setCurrentTabIndex (tab);
                const double switched = secondsSince (start);
                window->finishRepaint();
                const double total = secondsSince (start);

                const Switch s { switched * 1000.0, (total - switched) * 1000.0 };
                figures[tab].push_back (s);
                all[tab].push_back (s);
                runLoopFor (0.02);
            }
        }

        std::printf ("run %d, medians of %d (switch + repaint ms):", run + 1, rounds);
        for (const auto& [tab, list] : figures)
        {
            std::vector<double> sw, rp;
            for (const auto& s : list)
            {
                sw.push_back (s.switchMs);
                rp.push_back (s.repaintMs);
            }
            std::printf (" %s %.2f + %.2f;", names[tab].toRawUTF8(), Spread::of (sw).median, Spread::of (rp).median);
        }
        std::printf ("\n");
        std::fflush (stdout);
    }

    std::printf ("every switch (min / median / max ms):\n");
    for (const auto& [tab, list] : all)
    {
        std::vector<double> sw, rp, total;
        for (const auto& s : list)
        {
            sw.push_back (s.switchMs);
            rp.push_back (s.repaintMs);
            total.push_back (s.totalMs());
        }
        std::printf ("  %-12s switch %s, repaint %s, switch and repaint %s\n", names[tab].toRawUTF8(),
                     Spread::of (sw).text ("%.2f").c_str(), Spread::of (rp).text ("%.2f").c_str(),
                     Spread::of (total).text ("%.2f").c_str());
    }
    return 0;
}
