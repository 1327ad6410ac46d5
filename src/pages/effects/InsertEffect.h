#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

private:
    juce::MessageListener* mainListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InsertEffect)
};
