#pragma once

#include "widgets/DoubleClickToParent.h"
#include "widgets/WheelStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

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

    /** Shows a value set from outside (a patch, the synthesizer). One the
        range does not hold is kept as it is: the pointer stands at the
        nearest end and the value box shows the value in parentheses, until
        another value is shown or the user moves the knob. */
    void showValue (double value);
    /** The value shown: one beyond the range as it is, else the knob's. */
    double getShownValue() const;
    bool isShowingValueBeyondRange() const noexcept { return valueBeyondRange.has_value(); }

    juce::String getTextFromValue (double value) override;
    void valueChanged() override;

    void sliderDragStarted (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    /** The same wheel event can arrive twice; this acts on it once. */
    WheelStep wheelStep;

    /** Owners set these together with the slider's range. */
    double clampMin = 0.0;
    double clampMax = 0.0;

private:
    std::optional<double> valueBeyondRange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSliderSpecial)
};

/** Shows a value on any knob: an editor knob keeps one beyond its range as
    it is (CSliderSpecial::showValue), another is set within its range. */
void showKnobValue (juce::Slider& knob, double value);
