#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ControlBindingRegistry;

/** The "AUX" page: effects, arpeggiator, tempo and audio routing. */
class InsertEffect : public juce::Component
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

    /** Registers every control that shows a patch parameter. */
    void registerControls (ControlBindingRegistry& registry);

private:
    juce::MessageListener* mainListener;
    int tempo = 120; // until the page's tempo slider holds it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InsertEffect)
};
