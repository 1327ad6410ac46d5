#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The wheel rule of the editor's sliders and lists: one step per wheel
    event whatever its size (a delta of 0 counts as upward), and an event
    with the same time stamp as the last one acted on is ignored. */
class WheelStep
{
public:
    /** +1 for a step up, -1 for a step down, 0 for an event to ignore. */
    int next (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        const auto stamp = e.eventTime.toMilliseconds();
        if (stamp == lastTime)
            return 0;
        lastTime = stamp;

        float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
        if (wheel.isReversed)
            delta = -delta;
        return delta < 0.0f ? -1 : 1;
    }

    /** next for a control that takes the event only while enabled and
        `usable`; otherwise the event goes on to the nearest enabled ancestor
        and 0 is returned, its time stamp not remembered. */
    int next (juce::Component& control, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel,
              bool usable = true)
    {
        if (! usable || ! control.isEnabled())
        {
            control.juce::Component::mouseWheelMove (e, wheel);
            return 0;
        }
        return next (e, wheel);
    }

private:
    int64_t lastTime = 0;
};
