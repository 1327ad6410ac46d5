#include "pages/voice/tabArgOsc.h"

tabArgOsc::tabArgOsc (juce::MessageListener* listener) : mainListener (listener)
{
    setSize (1018, 550);
}

tabArgOsc::~tabArgOsc() = default;

// The sections of the page and their handlers arrive with the voice page.
void tabArgOsc::paint (juce::Graphics&) {}
void tabArgOsc::sliderValueChanged (juce::Slider*) {}
void tabArgOsc::buttonClicked (juce::Button*) {}
void tabArgOsc::comboBoxChanged (juce::ComboBox*) {}
int tabArgOsc::getLfoRateModes() const { return 0; }
void tabArgOsc::setLfoRateModes (int) {}
void tabArgOsc::refreshWavePictures() {}
