// The global settings' requests: a value or the clock sent to the device,
// and the defaults.

#include "editor/MainContentComponent.h"

#include "device/GlobalBlock.h"
#include "device/SysExMessages.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"

void MainContentComponent::sendGlobalParameter (int number, int value)
{
    if (number == globalblock::GB_TEMPO)
        tempoLabel->setText (juce::String (value), juce::dontSendNotification);
    sendSysEx (GlobalPageModel::settingChange (number, value, auxPage->isClockRunning()));
}

void MainContentComponent::sendClockRun (int number, int running)
{
    sendSysEx (GlobalPageModel::clockRunChange (number, running, globalPage->getGlobalParameter (globalblock::GB_CLOCK)));
}

void MainContentComponent::resetGlobalSettings()
{
    auxPage->setTempo (globalblock::kTempoDefault, juce::sendNotificationSync);
    globalPage->loadGlobalDefaults();
    globalPage->resetCcMap();
}
