// "Save" under the MIDI monitor: the monitor's rows as a text file, one line
// per row, each line the row's message text as the monitor shows it.

#include "editor/MainContentComponent.h"

#include "common/AtomicFileWriter.h"
#include "common/TextLogger.h"
#include "widgets/CMidiEventTableList.h"

namespace
{
bool writeMonitorRows (CMidiEventTableList& monitor, TextLogger& logger)
{
    const int rows = monitor.getNumRows();
    for (int row = 0; row < rows && ! logger.hasFailed(); ++row)
    {
        const auto text = monitor.formatEventText (row, true);
        logWrite (logger, text.toWideCharPointer());
        logPrint (logger, "\n");
    }
    return logger.close();
}
} // namespace

void MainContentComponent::saveMonitorText (const juce::String& path)
{
    const auto reportFailure = [this, &path] {
        showAlertMessage (TRANS ("Error"), TRANS ("Error saving messages to file!") + path, {});
    };

    const std::wstring widePath (path.toWideCharPointer());
    if (path.isEmpty() || widePath.size() > TextLogger::maxPathLength)
    {
        reportFailure();
        return;
    }

    // The rows go to a temporary beside the file, which replaces it only once
    // complete: a failed export leaves the old content, and a folder, FIFO or
    // device at the path is refused rather than replaced.
    AtomicFileWriter writer ((juce::File (path)));
    TextLogger logger;
    if (! writer.begin() || ! logger.open (writer.getTemporaryFile().getFullPathName().toWideCharPointer(), L"wt"))
    {
        reportFailure();
        return;
    }

    if (! writeMonitorRows (*monitor, logger) || ! writer.commit())
        reportFailure();
}
