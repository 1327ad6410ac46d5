#pragma once

#include "widgets/DoubleClickToParent.h"
#include "widgets/WheelStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's knob and fader: one interval per wheel event, every user
    value clamped to a range of its own, double-clicks handed to the page,
    and no page scrolling while it is dragged. */
class CSliderSpecial : public DoubleClickToParent<juce::Slider>,
                       public juce::Slider::Listener
{
public:
    explicit CSliderSpecial (const juce::String& name = {});
    ~CSliderSpecial() override;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Limits every value that comes from the user to [clampMin, clampMax]. */
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

    void sliderDragStarted (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    /** The same wheel event can arrive twice; this acts on it once. */
    WheelStep wheelStep;

    /** Owners set these together with the slider's range. */
    double clampMin = 0.0;
    double clampMax = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSliderSpecial)
};
