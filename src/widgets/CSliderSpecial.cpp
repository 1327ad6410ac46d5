#include "widgets/CSliderSpecial.h"

CSliderSpecial::CSliderSpecial (const juce::String& name)
    : juce::Slider (name)
{
    // First listener of its own, so the drag flag is set before a page hears of the drag.
    addListener (this);
}

CSliderSpecial::~CSliderSpecial()
{
    removeListener (this);
}

void CSliderSpecial::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The page reverts the parameter; it recognises the slider by the event component.
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (e);
}

void CSliderSpecial::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto style = getSliderStyle();

    if (! isEnabled() || style == TwoValueHorizontal || style == TwoValueVertical)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    const int step = wheelStep.next (e, wheel);
    if (step == 0)
        return;

    // Read only here: a two-value slider has no single value.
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
