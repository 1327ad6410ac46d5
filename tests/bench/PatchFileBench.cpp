// Export and import of an all-patches file (512 patches, 102400 bytes) in
// the editor without a device: the editor's own time for each, from the
// call to the last message it posted for itself, including the file I/O
// (the export's flush to the disk included), the names given to the three
// tables and the reselection of the current patch; and of a file of one
// patch into a slot. The save panel answers at once.
//
// Run under an X server (xvfb-run -a), like the tests.

#include "BenchSupport.h"

#include "editor/MainContentComponent.h"
#include "device/TimerIds.h"
#include "library/PatchFileContent.h"
#include "support/FakeDialogService.h"
#include "support/FakeMidiPortService.h"
#include "support/ScratchFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using tolvek::bench::Clock;
using tolvek::bench::millisecondsSince;
using tolvek::bench::Spread;
using tolvek::bench::TimedEditor;

/** Delivers what the editor posted for itself. */
void deliverPosted()
{
    auto* mm = juce::MessageManager::getInstance();
    for (int i = 0; i < 50; ++i)
        mm->runDispatchLoopUntil (1);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;

    tolvek::test::FakeMidiPortService ports;
    tolvek::test::FakeDialogService dialogs;
    tolvek::test::ScratchFolder folder;
    auto editor = std::make_unique<TimedEditor> (EditorServices { ports, dialogs });
    editor->setTextBankFolder (folder.folder);
    editor->timerCallback (TIMER_CONNECT_POLL); // no device: the factory bank
    deliverPosted();

    constexpr int runs = 15;
    std::vector<double> exportTimes, importTimes, singleImportTimes;
    const auto file = folder.folder.getChildFile ("all patches.syx");

    // A file of the current patch alone, for the import of one patch.
    const auto singleFile = folder.folder.getChildFile ("one patch.syx");
    dialogs.fileAnswers.push_back (singleFile);
    editor->exportPatchesToFile (1);
    if (singleFile.getSize() <= 0)
        return 1;

    for (int run = 0; run < runs; ++run)
    {
        // Export: the chooser answers inside the call, the file is written
        // and flushed before it returns.
        dialogs.fileAnswers.push_back (file);
        auto start = Clock::now();
        editor->exportPatchesToFile (0);
        const double exportMs = millisecondsSince (start);

        // Import into the editor only: the store replaced, names given out,
        // the current patch selected again; then the messages that the
        // reselection posted for the editor itself.
        editor->handlingSeconds = 0.0;
        editor->handled = 0;
        start = Clock::now();
        editor->loadPatchesFromFile (file.getFullPathName(), 0, 0, 0);
        const double callMs = millisecondsSince (start);
        deliverPosted();
        const double importMs = callMs + editor->handlingSeconds * 1000.0;

        exportTimes.push_back (exportMs);
        importTimes.push_back (importMs);
        std::printf ("run %d: export %.2f ms (%lld bytes); import %.2f ms (call %.2f ms + %d posted messages %.2f ms)",
                     run + 1, exportMs, (long long) file.getSize(), importMs, callMs, editor->handled,
                     editor->handlingSeconds * 1000.0);

        // One patch into a slot of another bank, measured the same way.
        editor->handlingSeconds = 0.0;
        editor->handled = 0;
        start = Clock::now();
        editor->loadPatchesFromFile (singleFile.getFullPathName(), 1, 1 + run % 3, (run * 37 + 5) % 128);
        const double singleCallMs = millisecondsSince (start);
        deliverPosted();
        const double singleMs = singleCallMs + editor->handlingSeconds * 1000.0;
        singleImportTimes.push_back (singleMs);
        std::printf ("; import of one patch %.2f ms\n", singleMs);
    }

    // The part of the export that is the editor's own work, without the disk.
    std::vector<double> buildTimes;
    for (int run = 0; run < runs; ++run)
    {
        const auto& store = editor->getPatchStore();
        const auto start = Clock::now();
        const auto bytes = patchfile::buildPatchFile (0, store.getRawDataPointer(), store.size(),
                                                      store.getRawDataPointer(), 0, 0);
        buildTimes.push_back (millisecondsSince (start));
        if (bytes.size() != 102400)
            return 1;
    }
    std::printf ("building the 512 records alone: median %.2f ms\n", Spread::of (buildTimes).median);

    std::printf ("median of %d runs: export of 512 patches %.2f ms, import of 512 patches %.2f ms, "
                 "import of one patch %.2f ms\n", runs,
                 Spread::of (exportTimes).median, Spread::of (importTimes).median, Spread::of (singleImportTimes).median);
    std::printf ("slowest run: export %.2f ms, import %.2f ms, import of one patch %.2f ms\n",
                 *std::max_element (exportTimes.begin(), exportTimes.end()),
                 *std::max_element (importTimes.begin(), importTimes.end()),
                 *std::max_element (singleImportTimes.begin(), singleImportTimes.end()));

    editor.reset();
    deliverPosted();
    return 0;
}
