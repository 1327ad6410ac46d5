// The global settings' requests: a value or the clock sent to the device,
// and the defaults.

#include "editor/MainContentComponent.h"

#include "device/GlobalBlock.h"
#include "device/SysExMessages.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"

void MainContentComponent::sendGlobalParameter (int number, int value)
{
    const auto failureRow = number == globalblock::GB_CLOCK ? "Receive clock fail." : "Audio routing fail.";
    if (! mayPackGlobalValue (number, failureRow))
        return;
    if (number == globalblock::GB_TEMPO)
        tempoLabel->setText (juce::String (value), juce::dontSendNotification);
    sendSysEx (GlobalPageModel::settingChange (number, value, auxPage->isClockRunning()));
}

void MainContentComponent::sendClockRun (int number, int running)
{
    if (! mayPackGlobalValue (globalblock::GB_CLOCK, "Clock run fail."))
        return;
    sendSysEx (GlobalPageModel::clockRunChange (number, running, globalPage->getGlobalParameter (globalblock::GB_CLOCK)));
}

bool MainContentComponent::mayPackGlobalValue (int index, const juce::String& failureRow)
{
    // With no synthesizer nothing goes anywhere; the load that finds one
    // shows the device's values.
    if ((index != globalblock::GB_CLOCK && index != globalblock::GB_AUDIO_ROUTING) || held.holdsGlobalValue (index)
        || ! deviceLink.isSynthReachable())
        return true;

    addReport (failureRow + held.notLoadedReason ({ HeldContent::Block::global }));
    // Every change of a value never held is refused, so what was kept is
    // what the device holds, as far as the editor knows it.
    const auto& kept = packedGlobalValuesKept;
    if (index == globalblock::GB_CLOCK)
    {
        auxPage->setClockRunning (kept.clockRunning);
        globalPage->setGlobalParameter (globalblock::GB_CLOCK, kept.receiveClock, false);
    }
    else
        auxPage->setRoutingBits (kept.routingBits);
    return false;
}

void MainContentComponent::resetGlobalSettings()
{
    auxPage->setTempo (globalblock::kTempoDefault, juce::sendNotificationSync);
    globalPage->loadGlobalDefaults();
    globalPage->resetCcMap();
}
