// The settings blocks as the load brings them: the load sequence reads and
// checks each dump and hands the values over through EditorSequenceHost.
// And whether a page may send its own block.

#include "editor/MainContentComponent.h"

#include "pages/macros/tabMacro.h"

void MainContentComponent::applyMacroValues (const std::array<int, 64>& values)
{
    // As one block, so that each range arrives as a pair.
    macroPage->setValues (values);
}

juce::String MainContentComponent::blockSaveRefusal (const juce::String& failureRow) const
{
    // A block goes out beside a load: an answer it overtakes is asked for
    // again. After a factory reset the pages hold the blocks from before
    // it until the reload has brought the device's.
    return deviceWorkRefusal (failureRow, false);
}

bool MainContentComponent::maySaveBlock (const juce::String& failureRow)
{
    return listsNoRefusal (blockSaveRefusal (failureRow));
}
