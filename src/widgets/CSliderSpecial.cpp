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
