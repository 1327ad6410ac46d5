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
    if (number == globalblock::GB_CLOCK)
        value = sysex::globalClockValue (auxPage->isClockRunning(), value);
    sendSysEx (sysex::buildGlobalChange (number, value));
}

void MainContentComponent::sendClockRun (int number, int running)
{
    sendSysEx (sysex::buildGlobalChange (
        number, ((running & 127) << 7) | (globalPage->getGlobalParameter (globalblock::GB_CLOCK) & 127)));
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
