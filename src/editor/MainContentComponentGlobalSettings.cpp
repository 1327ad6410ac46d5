// The global settings' requests: a value or the clock sent to the device,
// the defaults, and the device's factory reset.

#include "editor/MainContentComponent.h"

#include "common/DialogService.h"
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

void MainContentComponent::askForFactoryReset()
{
    juce::Component::SafePointer<MainContentComponent> self (this);
    dialogService.showOkCancel (TRANS ("Factory reset"), TRANS ("Do you really want to factory reset?"),
                                TRANS ("Yes"), TRANS ("No"), [self] (bool yes) {
                                    if (self == nullptr || ! yes)
                                        return;
                                    self->sendSysEx (sysex::buildFactoryReset());
                                });
}
