// Selecting a patch in the editor's window, connected to a virtual
// synthesizer that holds a full load: the call, everything it posts (the
// lists' own parameter changes, the synthesizer's acknowledgements, the
// modified mark) and the window's repaint that shows the new patch.
//
//   PatchSelectBench [--runs N] [--selections M] [--tab T]
//
// --tab shows the tab at position T (0 "OSC" to 5 "EXPERT MODE") while
// selecting; the default is the first.
// Each run prints one line with the median and the maximum of its
// selections and how often the window was painted for one; the last line
// gives minimum / median / maximum over every selection of every run and
// the number of selections slower than a 33 ms frame.
// Run under an X server (xvfb-run -a), like the tests.

#include "BenchSupport.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "widgets/CMidiEventTableList.h"

namespace
{
using namespace tolvek::bench;

struct Selection
{
    double callUs = 0.0, postsMs = 0.0, repaintMs = 0.0, totalMs = 0.0, cpuMs = 0.0;
    int paints = 0;
};

/** The editor, counting the window's paints: it fills the window's
    background, so any painted region reaches it. */
class CountingEditor : public TimedEditor
{
public:
    using TimedEditor::TimedEditor;

    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        TimedEditor::paint (g);
        ++paints;
    }
};
} // namespace

int main (int argc, char** argv)
{
    WindowSystem gui;

    int runs = 5, selections = 20, tab = 0;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String (argv[i]) == "--runs")
            runs = juce::jmax (1, juce::String (argv[i + 1]).getIntValue());
        else if (juce::String (argv[i]) == "--selections")
            selections = juce::jmax (1, juce::String (argv[i + 1]).getIntValue());
        else if (juce::String (argv[i]) == "--tab")
            tab = juce::jlimit (0, 5, juce::String (argv[i + 1]).getIntValue());
    }

    std::vector<double> allTotal, allCall, allCpu, allPaints;
    for (int run = 0; run < runs; ++run)
    {
        ConnectedEditorOnScreen<CountingEditor> session;
        auto& editor = session.editor;
        auto& window = session.window;

        // A whole load first, off the clock.
        editor->timerCallback (TIMER_LOAD_ALL_START);
        runUntil ([&] { return loadFinished (session.synth, *editor); }, 30.0);
        editor->getPageTabs().setCurrentTabIndex (tab);
        runLoopFor (0.3);
        window->finishRepaint();

        // For scale: the whole window painted once, with nothing changed.
        std::vector<double> fullPaints;
        for (int i = 0; i < 10; ++i)
        {
            editor->repaint();
            const auto start = Clock::now();
            window->finishRepaint();
            fullPaints.push_back (secondsSince (start) * 1000.0);
        }

        std::vector<Selection> figures;
        for (int i = 0; i < selections; ++i)
        {
            const int bank = (i + 1) % 4;
            const int number = (i * 37 + 11) % 128;

            const int paintsBefore = editor->paints;
            const auto start = Clock::now();
            const double cpuStart = threadCpuSeconds();

            const juce::Message::Ptr message = new CCustomMessage (MSG_SELECT_PATCH, bank, number);
            editor->handleMessage (*message);
            const double call = secondsSince (start);

            deliverEverythingPosted (*editor);
            const double posts = secondsSince (start);

            window->finishRepaint();
            const double total = secondsSince (start);
            const int paints = editor->paints - paintsBefore;

            // Whatever the window still has to show of it (the monitor's new
            // rows) counts for the message thread, not for the wait.
            runUntil ([&] { return monitorShowsLastRow (editor->getMonitor()); }, 30.0);
            deliverPosted();
            window->finishRepaint();
            const double cpu = threadCpuSeconds() - cpuStart;

            figures.push_back ({ call * 1.0e6, (posts - call) * 1000.0, (total - posts) * 1000.0, total * 1000.0, cpu * 1000.0, paints });
            allPaints.push_back ((double) paints);
            allTotal.push_back (total * 1000.0);
            allCall.push_back (call * 1.0e6);
            allCpu.push_back (cpu * 1000.0);

            runLoopFor (0.02);
        }

        auto median = [&] (double Selection::*field) {
            std::vector<double> v;
            for (const auto& f : figures)
                v.push_back (f.*field);
            return Spread::of (v).median;
        };
        std::vector<double> totals, paints;
        for (const auto& f : figures)
        {
            totals.push_back (f.totalMs);
            paints.push_back ((double) f.paints);
        }
        std::printf ("run %d: patch select in a window (tab %d): call %.0f us, posts %.2f ms, repaint %.2f ms, "
                     "total %.2f ms wall, max %.2f ms; window paints %.0f; message thread CPU with the monitor's "
                     "refresh %.2f ms (medians of %d); whole window painted %.2f ms\n",
                     run + 1, tab + 1, median (&Selection::callUs), median (&Selection::postsMs), median (&Selection::repaintMs),
                     median (&Selection::totalMs), Spread::of (totals).max, Spread::of (paints).median,
                     median (&Selection::cpuMs), selections, Spread::of (fullPaints).median);
        std::fflush (stdout);
    }

    const auto over33 = std::count_if (allTotal.begin(), allTotal.end(), [] (double ms) { return ms > 33.0; });
    std::printf ("all %d selections (min / median / max): total %s ms wall, call %s us, message thread CPU %s ms, "
                 "window paints %s; above 33 ms: %d\n",
                 (int) allTotal.size(), Spread::of (allTotal).text ("%.2f").c_str(), Spread::of (allCall).text ("%.0f").c_str(),
                 Spread::of (allCpu).text ("%.2f").c_str(), Spread::of (allPaints).text ("%.0f").c_str(), (int) over33);
    return 0;
}
