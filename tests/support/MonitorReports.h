#pragma once

#include "widgets/CMidiEventTableList.h"

namespace tolvek::test
{
/** The texts of the monitor's report rows, oldest first. */
inline juce::StringArray monitorReports (CMidiEventTableList& monitor)
{
    juce::StringArray texts;
    for (int row = 0; row < monitor.getNumRows(); ++row)
        if (monitor.getEventSource (row) == MONITOR_REPORT)
            texts.add (monitor.formatEventText (row, true));
    return texts;
}
} // namespace tolvek::test
