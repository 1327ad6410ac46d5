#pragma once

#include "common/CCustomMessage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tolvek::test
{
/** Records every CCustomMessage posted to it, in delivery order. */
class RecordingListener : public juce::MessageListener
{
public:
    struct Posted
    {
        int32_t code, p1, p2, p3;
        bool operator== (const Posted& o) const
        {
            return code == o.code && p1 == o.p1 && p2 == o.p2 && p3 == o.p3;
        }
    };

    void handleMessage (const juce::Message& message) override
    {
        if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
            posted.push_back ({ m->code, m->p1, m->p2, m->p3 });
    }

    std::vector<Posted> posted;
};

inline void PrintTo (const RecordingListener::Posted& p, std::ostream* os)
{
    *os << "{0x" << std::hex << p.code << std::dec << ", " << p.p1 << ", " << p.p2 << ", " << p.p3 << "}";
}

/** A mouse event on a component at a given time stamp (ms). */
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::int64 stampMs,
                                      juce::Point<float> position = {},
                                      juce::ModifierKeys mods = {})
{
    const juce::Time time (stampMs);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, time, position, time, 1, false);
}

inline juce::MouseWheelDetails wheelDetails (float deltaX, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails w {};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isReversed = reversed;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

/** A page stand-in that records what its controls hand to it. */
class RecordingParent : public juce::Component
{
public:
    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        doubleClicks.push_back (e.eventComponent);
        lastDoubleClickPosition = e.position;
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
    {
        wheelEvents.push_back (e.eventComponent);
        lastWheelPosition = e.position;
    }

    std::vector<juce::Component*> doubleClicks;
    std::vector<juce::Component*> wheelEvents;
    juce::Point<float> lastDoubleClickPosition, lastWheelPosition;
};
} // namespace tolvek::test
