// The settings blocks as the load brings them: the load sequence reads and
// checks each dump and hands the values over through EditorSequenceHost.
// And the pages' saves of a block, which wait for the block's answer.

#include "editor/MainContentComponent.h"

#include "device/TimerIds.h"
#include "pages/macros/tabMacro.h"

void MainContentComponent::applyMacroValues (const std::array<int, 64>& values)
{
    // As one block, so that each range arrives as a pair.
    macroPage->setValues (values);
}

bool MainContentComponent::maySaveBlock (SettingsFileHost::Block block, const char* failureRow)
{
    // The block's answer, asked for before the save, would put the device's
    // old values back on the page once the save's had gone out: the page
    // and the device would disagree, and the next save would write stale
    // values. Once the answer is in, the save sends what the page shows.
    const bool answerAwaited = block == SettingsFileHost::Block::global
                                   ? loadSequence.isWaiting (TIMER_GLOBAL) || loadSequence.isWaiting (TIMER_MIDI_CC)
                               : block == SettingsFileHost::Block::expert ? loadSequence.isWaiting (TIMER_HARDWARE)
                                                                          : loadSequence.isWaiting (TIMER_MACRO);
    if (! answerAwaited)
        return true;

    // A save posts its messages all at once (the "EXPERT MODE" page's some
    // sixty): each refusal is listed once for them.
    if (! savesRefusedJustNow.contains (failureRow))
    {
        if (savesRefusedJustNow.isEmpty())
            sequenceHost.callAfterQueuedMessages ([this] { savesRefusedJustNow.clear(); });
        savesRefusedJustNow.add (failureRow);
        addReport (juce::String (failureRow) + " A load is running.");
    }
    return false;
}
