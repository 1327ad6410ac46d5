#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "OSC" page: the sound-generating parameters of the current patch. */
class tabArgOsc : public juce::Component,
                  public juce::Slider::Listener,
                  public juce::Button::Listener,
                  public juce::ComboBox::Listener
{
public:
    explicit tabArgOsc (juce::MessageListener* listener);
    ~tabArgOsc() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    /** Bits of parameter 36 that the LFO rate boxes hold. */
    int getLfoRateModes() const;
    void setLfoRateModes (int value);
    void refreshWavePictures();

private:
    juce::MessageListener* mainListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabArgOsc)
};
