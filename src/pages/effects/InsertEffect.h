#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ControlBindingRegistry;

/** The "AUX" page: effects, arpeggiator, tempo and audio routing. */
class InsertEffect : public juce::Component,
                     public juce::Slider::Listener,
                     public juce::Button::Listener
{
public:
    explicit InsertEffect (juce::MessageListener* listener);
    ~InsertEffect() override;

    int getTempoSyncBit() const;
    void setTempoSyncBit (int value);
    void setDelayTime (int value);
    int getDelayTime() const;
    void refresh (int flags);
    void updateFx3Controls();
    void updateReverbControls();
    void updateInsertControls();
    void storeTypeValues();
    void updateArpModeControls();
    int getRoutingBits() const;
    /** The clock START/STOP switch. */
    bool isClockRunning() const;
    /** Sets the tempo slider (40..240). */
    void setTempo (int bpm, juce::NotificationType notification);
    /** The tempo slider's value (global setting 11). */
    int getTempo() const;

    /** Sets the clock START/STOP switch without notification. */
    void setClockRunning (bool running);
    /** Sets the four audio-routing switches from bits 0, 1, 2 and 4, without notification. */
    void setRoutingBits (int value);

    /** Registers every control that shows a patch parameter. */
    void registerControls (ControlBindingRegistry& registry);

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    juce::Slider& getTempoSlider() noexcept { return tempoSlider; }
    juce::ToggleButton& getClockToggle() noexcept { return clockToggle; }
    juce::ToggleButton& getRoutingToggle (int i) noexcept { return routingToggles[(size_t) juce::jlimit (0, 3, i)]; }

private:
    static constexpr int routingBitValues[4] = { 1, 2, 4, 16 };

    juce::MessageListener* mainListener;

    // The controls the device and the global settings reach; the page lays
    // them out with the rest of its sections.
    juce::Slider tempoSlider { "new slider" };
    juce::ToggleButton clockToggle { "Clock \nSTART/STOP" };
    std::array<juce::ToggleButton, 4> routingToggles;

    // FX 3 as the patch gives it: the tempo-sync bit (64 or 0) of parameter
    // 36, and parameter 163 as the speed or, with tempo sync, the division.
    int fx3TempoSyncBit = 0;
    int fx3Speed = 0;
    int fx3Division = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InsertEffect)
};
