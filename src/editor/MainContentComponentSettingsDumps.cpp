// The settings blocks as the load brings them: the load sequence reads and
// checks each dump and hands the values over through EditorSequenceHost.
// And whether a page may send its own block.

#include "editor/MainContentComponent.h"

#include "pages/expert/tabGlobal.h"
#include "pages/macros/tabMacro.h"

void MainContentComponent::applyMacroValues (const std::array<int, 64>& values)
{
    // As one block, so that each range arrives as a pair.
    macroPage->setValues (values);
}

juce::String MainContentComponent::blockSaveRefusal (const juce::String& failureRow, std::initializer_list<HeldContent::Block> saved) const
{
    // A block goes out beside a load: an answer it overtakes is asked for
    // again. After a factory reset the pages hold the blocks from before
    // it until the reload has brought the device's.
    if (const auto refusal = deviceWorkRefusal (failureRow, false); refusal.isNotEmpty())
        return refusal;
    // What a page started with is no block of the device's: saved whole, it
    // would replace the device's own.
    if (const auto missing = held.notLoadedReason (saved); missing.isNotEmpty())
        return failureRow + missing;
    return {};
}

void MainContentComponent::sendKeyRecord (int index, int curveAndMinimum, int maximumAndGain, bool usersWhole)
{
    const int key = index - sysex::kHardwareKeyFirst;
    if (usersWhole)
        held.takeKeyRecord (key);
    else if (! held.holdsKeyRecord (key) && deviceLink.isSynthReachable())
    {
        addReport ("Key parameters fail." + held.notLoadedReason ({ HeldContent::Block::hardware }));
        expertPage->restoreKeyRecord (key);
        return;
    }
    sendSysEx (sysex::buildHardwareKey (index, (curveAndMinimum >> 8) & 127, curveAndMinimum & 127,
                                        (maximumAndGain >> 8) & 127, maximumAndGain & 127));
}

bool MainContentComponent::maySaveBlock (const juce::String& failureRow, std::initializer_list<HeldContent::Block> saved)
{
    return listsNoRefusal (blockSaveRefusal (failureRow, saved));
}
