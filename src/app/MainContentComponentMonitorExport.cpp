// "Save" under the MIDI monitor: the monitor's rows as a text file, one line
// per row, each line the row's message text as the monitor shows it.

#include "app/MainContentComponent.h"

#include "common/TextLogger.h"
#include "widgets/CMidiEventTableList.h"

#include <cstdio>

namespace
{
/** A file beside the target that does not exist yet. The rows go there
    first, so a failed export never leaves a half-written file at the
    target or destroys what the target held. */
juce::File temporarySiblingOf (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".part").getNonexistentSibling (false);
}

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

    // A link is written through, as opening it would: the renamed file
    // replaces what the link points at, not the link.
    const auto target = juce::File (path).getLinkedTarget();
    const auto temporary = temporarySiblingOf (target);

    TextLogger logger;
    if (! logger.open (temporary.getFullPathName().toWideCharPointer(), L"wt"))
    {
        reportFailure();
        return;
    }

    const bool written = writeMonitorRows (*monitor, logger);

    // rename() replaces the target in one step; the old content stays
    // intact until the new one is complete.
    if (! written || std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temporary.deleteFile();
        reportFailure();
    }
}
