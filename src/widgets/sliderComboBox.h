#pragma once

#include "lookandfeel/userLookAndFeel_toggleButton2.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/DoubleClickToParent.h"

#include <juce_events/juce_events.h>

#include <memory>

/** A rate parameter shown either as a free rate knob (0..127) or, with
    TempoSync on, as one of the 17 tempo divisions; plus the TempoSync and
    Global switches. Changes are posted to the listener as CCustomMessages. */
class sliderComboBox : public DoubleClickToParent<juce::Component>,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public juce::ComboBox::Listener
{
public:
    sliderComboBox();
    ~sliderComboBox() override;

    /** Shows a value in the current form; notify posts the change one
        message-loop turn later (LaterNotification). A division the list lacks leaves the list blank and
        posts nothing; a value beyond 0..127 is ignored. */
    void setValue (int32_t value, bool notify);
    /** Whether the current form has a place for the value. */
    bool shows (int32_t value) const;

    /** Switches the form silently; the mode label follows at the next setValue. */
    void setTempoSync (bool on);

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    // Declared before the switches that draw through it.
    juce::userLookAndFeel_toggleButton2 toggleLookAndFeel;
    juce::String syncModeText { "Select" };
    juce::String rateModeText { "Unsel" };
    int32_t parameterNumber = 0;
    juce::MessageListener* listener = nullptr;
    int32_t defaultRate = 64;
    int32_t defaultSyncId = 8;

    std::unique_ptr<CSliderSpecial> rateSlider;
    std::unique_ptr<juce::Label> modeLabel;
    std::unique_ptr<juce::ToggleButton> tempoSyncToggle;
    std::unique_ptr<CustomComboBox> syncCombo;
    std::unique_ptr<juce::Label> tempoSyncLabel;
    std::unique_ptr<juce::ToggleButton> globalToggle;
    std::unique_ptr<juce::Label> globalLabel;

private:
    void post (int32_t code, int32_t p1, int32_t p2);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (sliderComboBox)
};
