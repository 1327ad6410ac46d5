// The patch selector's work that reads the category manager, with 1 and with
// 32 categories in the manager: choosing a filter category of 64 members, and
// stepping through all 512 patches. Prints the editor's own time per
// operation (every message it handles, added up), and the filter choice
// taken apart into what it asks of the manager and of the selector.
//
// The editor runs without a device (the factory bank is shown), so no
// synthesizer's time is mixed in. Run under an X server (xvfb-run -a).

#include "BenchSupport.h"

#include "editor/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "support/FakeDialogService.h"
#include "support/FakeMidiPortService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using namespace tolvek::bench;

/** Runs whatever is still queued (the editor is gone). */
void settleQueue()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** The manager holds `count` categories of the same 64 members, none of
    them the slot in view (A001), so that every choice does the same work. */
void fillCategories (category_manage& manager, int count)
{
    while (manager.getNumCategories() > count)
        manager.deleteCategory();
    while (manager.getNumCategories() < count)
        manager.addCategory();

    for (int c = 0; c < count; ++c)
    {
        std::vector<int32_t> codes;
        for (int m = 0; m < 64; ++m)
            codes.push_back ((m % 4) << 8 | (m + 1));
        manager.setCategoryMembers (c, codes.data(), (int) codes.size());
    }
}

struct Figures
{
    double filterMicros = 0.0;
    double managerMicros = 0.0;  // what the choice asks of the category manager
    double listMicros = 0.0;     // reading the selector's chosen category
    double stepMicros = 0.0;
};

Figures measure (int categories)
{
    tolvek::test::FakeMidiPortService ports; // no synthesizer among the ports
    tolvek::test::FakeDialogService dialogs;
    auto editor = std::make_unique<TimedEditor> (EditorServices { ports, dialogs });
    editor->timerCallback (TIMER_CONNECT_POLL); // shows the factory bank
    deliverEverythingPosted (*editor);

    auto& manager = editor->getCategoryManager();
    auto& selector = editor->getPatchSelector();
    fillCategories (manager, categories);
    editor->refreshCategoryFilter();
    deliverEverythingPosted (*editor);

    Figures f;

    // Choosing the last category as the filter, again and again.
    constexpr int choices = 2000;
    const int chosen = categories - 1;
    selector.setFilterEnabled (true);
    editor->handlingSeconds = 0.0;
    for (int i = 0; i < choices; ++i)
    {
        selector.selectCategory (chosen);
        editor->handleMessage (CCustomMessage (MSG_CATEGORY_FILTER, 0xE1, chosen));
        deliverEverythingPosted (*editor);
    }
    f.filterMicros = editor->handlingSeconds * 1.0e6 / choices;

    // The same choice taken apart: the manager's answers, and the
    // selector's chosen category (read without walking its list).
    size_t sink = 0;
    auto start = Clock::now();
    for (int i = 0; i < choices; ++i)
        sink += (size_t) manager.getNumCategories() + manager.getCategoryMembers (chosen).size();
    f.managerMicros = secondsSince (start) * 1.0e6 / choices;
    start = Clock::now();
    for (int i = 0; i < choices; ++i)
        sink += (size_t) (selector.getSelectedCategory() + 1);
    f.listMicros = secondsSince (start) * 1.0e6 / choices;
    if (sink == 0)
        std::printf ("(nothing read)\n");

    // Stepping the selection through every slot.
    selector.setFilterEnabled (false);
    editor->handlingSeconds = 0.0;
    for (int slot = 0; slot < 512; ++slot)
    {
        editor->handleMessage (CCustomMessage (MSG_SELECT_PATCH, slot / 128, slot % 128));
        deliverEverythingPosted (*editor);
    }
    f.stepMicros = editor->handlingSeconds * 1.0e6 / 512;

    editor.reset();
    settleQueue();
    return f;
}

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;

    // The two settings take turns, so that drifts of the machine touch both.
    constexpr int runs = 7;
    const int settings[] = { 1, 32 };
    std::vector<double> filter[2], managerPart[2], listPart[2], step[2];
    for (int run = 0; run < runs; ++run)
        for (int s = 0; s < 2; ++s)
        {
            const auto f = measure (settings[s]);
            filter[s].push_back (f.filterMicros);
            managerPart[s].push_back (f.managerMicros);
            listPart[s].push_back (f.listMicros);
            step[s].push_back (f.stepMicros);
            std::printf ("run %d, %2d categories: filter choice %.2f us (manager %.2f, selector category %.2f), "
                         "patch step %.1f us\n",
                         run + 1, settings[s], f.filterMicros, f.managerMicros, f.listMicros, f.stepMicros);
        }

    std::printf ("\nmedians of %d runs, per operation:\n", runs);
    for (int s = 0; s < 2; ++s)
        std::printf ("%2d categories: filter choice %.2f us (of it: manager %.2f us, reading the selector's category %.2f us), "
                     "patch step %.1f us\n",
                     settings[s], Spread::of (filter[s]).median, Spread::of (managerPart[s]).median, Spread::of (listPart[s]).median, Spread::of (step[s]).median);
    return 0;
}
