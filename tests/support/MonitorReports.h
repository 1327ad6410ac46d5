#pragma once

#include "editor/MainContentComponent.h"
#include "widgets/CMidiEventTableList.h"

namespace tolvek::test
{
/** The texts of the reports the editor's monitor lists, oldest first. */
inline juce::StringArray monitorReports (MainContentComponent& editor)
{
    auto& monitor = editor.getMonitor();
    juce::StringArray texts;
    for (int row = 0; row < monitor.getNumRows(); ++row)
        if (monitor.getEventSource (row) == MONITOR_REPORT)
            texts.add (monitor.formatEventText (row, true));
    return texts;
}
} // namespace tolvek::test
