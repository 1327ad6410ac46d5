#include "pages/effects/InsertEffect.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

InsertEffect::InsertEffect (juce::MessageListener* listener) : mainListener (listener)
{
    tempoSlider.setRange (40.0, 240.0, 1.0);
    tempoSlider.setValue (120.0, juce::dontSendNotification);
    tempoSlider.addListener (this);
    clockToggle.addListener (this);
    for (auto& toggle : routingToggles)
        toggle.addListener (this);

    setSize (1018, 550);
}

InsertEffect::~InsertEffect() = default;

// Until the FX 3 controls arrive, the page keeps the patch's tempo-sync bit,
// speed and division as it was given them, so that rebuilding parameters 36
// and 163 from the page gives back the patch's own values.
int InsertEffect::getTempoSyncBit() const { return fx3TempoSyncBit; }
void InsertEffect::setTempoSyncBit (int value) { fx3TempoSyncBit = value & 64; }

void InsertEffect::setDelayTime (int value)
{
    if (fx3TempoSyncBit != 0)
        fx3Division = value;
    else
        fx3Speed = value;
}

int InsertEffect::getDelayTime() const { return fx3TempoSyncBit != 0 ? fx3Division : fx3Speed; }

// The page's other controls, and everything that reads or sets them, arrive
// with the "AUX" page.
void InsertEffect::refresh (int) {}
void InsertEffect::updateFx3Controls() {}
void InsertEffect::updateReverbControls() {}
void InsertEffect::updateInsertControls() {}
void InsertEffect::storeTypeValues() {}
void InsertEffect::updateArpModeControls() {}
void InsertEffect::registerControls (ControlBindingRegistry&) {}

bool InsertEffect::isClockRunning() const
{
    return clockToggle.getToggleState();
}

void InsertEffect::setClockRunning (bool running)
{
    clockToggle.setToggleState (running, juce::dontSendNotification);
}

void InsertEffect::setTempo (int bpm, juce::NotificationType notification)
{
    tempoSlider.setValue (bpm, notification);
}

int InsertEffect::getTempo() const
{
    return juce::roundToInt (tempoSlider.getValue());
}

int InsertEffect::getRoutingBits() const
{
    int bits = 0;
    for (size_t i = 0; i < routingToggles.size(); ++i)
        if (routingToggles[i].getToggleState())
            bits |= routingBitValues[i];
    return bits;
}

void InsertEffect::setRoutingBits (int value)
{
    for (size_t i = 0; i < routingToggles.size(); ++i)
        routingToggles[i].setToggleState ((value & routingBitValues[i]) != 0, juce::dontSendNotification);
}

void InsertEffect::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &tempoSlider && mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (MSG_GLOBAL_PARAM, 11, getTempo()));
}

void InsertEffect::buttonClicked (juce::Button* button)
{
    if (mainListener == nullptr)
        return;

    if (button == &clockToggle)
        mainListener->postMessage (new CCustomMessage (MSG_CLOCK_RUN, 20, isClockRunning() ? 2 : 0));
    else
        mainListener->postMessage (new CCustomMessage (MSG_GLOBAL_PARAM, 24, getRoutingBits()));
}
