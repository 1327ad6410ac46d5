#include "pages/effects/InsertEffect.h"

InsertEffect::InsertEffect (juce::MessageListener* listener) : mainListener (listener)
{
    setSize (1018, 550);
}

InsertEffect::~InsertEffect() = default;

// The page's controls, and everything that reads or sets them, arrive with
// the "AUX" page.
int InsertEffect::getTempoSyncBit() const { return 0; }
void InsertEffect::setTempoSyncBit (int) {}
void InsertEffect::setDelayTime (int) {}
int InsertEffect::getDelayTime() const { return 0; }
void InsertEffect::refresh (int) {}
void InsertEffect::updateFx3Controls() {}
void InsertEffect::updateReverbControls() {}
void InsertEffect::updateInsertControls() {}
void InsertEffect::storeTypeValues() {}
void InsertEffect::updateArpModeControls() {}
int InsertEffect::getRoutingBits() const { return 0; }
void InsertEffect::registerControls (ControlBindingRegistry&) {}
bool InsertEffect::isClockRunning() const { return false; }
void InsertEffect::setTempo (int bpm, juce::NotificationType) { tempo = bpm; }
int InsertEffect::getTempo() const { return tempo; }
