#include "widgets/CSliderSpecial.h"

CSliderSpecial::CSliderSpecial (const juce::String& name)
    : DoubleClickToParent (name)
{
    // First listener of its own, so the drag flag is set before a page hears of the drag.
    addListener (this);
}

CSliderSpecial::~CSliderSpecial()
{
    removeListener (this);
}

void CSliderSpecial::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A two-value slider has no single value to step.
    const auto style = getSliderStyle();
    const int step = wheelStep.next (*this, e, wheel, style != TwoValueHorizontal && style != TwoValueVertical);
    if (step == 0)
        return;

    const double current = getValue();
    const double interval = getInterval();
    const double attempted = step < 0 ? current - interval : current + interval;

    setValue (snapValue (attempted, notDragging), juce::sendNotificationSync);
}

double CSliderSpecial::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    if (attemptedValue < clampMin)
        return clampMin;
    if (attemptedValue > clampMax)
        return clampMax;
    return attemptedValue;
}

void CSliderSpecial::showValue (double value)
{
    const auto range = getRange();
    const bool beyond = value < range.getStart() || value > range.getEnd();
    const bool wasBeyond = valueBeyondRange.has_value();
    valueBeyondRange = beyond ? std::optional<double> (value) : std::nullopt;

    setValue (range.clipValue (value), juce::dontSendNotification);
    // The pointer may stay where it is while the text changes.
    if (beyond || wasBeyond)
        updateText();
}

double CSliderSpecial::getShownValue() const
{
    return valueBeyondRange.value_or (getValue());
}

juce::String CSliderSpecial::getTextFromValue (double value)
{
    if (valueBeyondRange)
        return "(" + juce::Slider::getTextFromValue (*valueBeyondRange) + ")";
    return juce::Slider::getTextFromValue (value);
}

void CSliderSpecial::valueChanged()
{
    // Any change that notifies (the user's move, a value the page restores)
    // puts a value of the range in place of the one beyond it.
    if (valueBeyondRange)
    {
        valueBeyondRange.reset();
        updateText();
    }
}

void CSliderSpecial::sliderDragStarted (juce::Slider*)
{
    setViewportIgnoreDragFlag (true);
}

void CSliderSpecial::sliderValueChanged (juce::Slider*)
{
}

void CSliderSpecial::sliderDragEnded (juce::Slider*)
{
    setViewportIgnoreDragFlag (false);
}

void showKnobValue (juce::Slider& knob, double value)
{
    if (auto* special = dynamic_cast<CSliderSpecial*> (&knob))
        special->showValue (value);
    else
        knob.setValue (value, juce::dontSendNotification);
}
