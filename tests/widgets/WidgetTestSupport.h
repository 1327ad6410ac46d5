#pragma once

#include "support/RecordingListener.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace tolvek::test
{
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

/** One row of a wheel table: a control at `start` turned by one wheel event
    ends at `expected` (a slider value or a list's item index). */
template <typename Value>
struct WheelCase
{
    const char* name;
    Value start;
    float deltaX, deltaY;
    bool reversed;
    Value expected;

    juce::MouseWheelDetails details() const { return wheelDetails (deltaX, deltaY, reversed); }
};

/** Names each instance of a parameterised test after its case's `name`. */
struct CaseName
{
    template <typename Case>
    std::string operator() (const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

/** Counts the change notifications of the sliders and lists it listens to. */
class ChangeCounter : public juce::Slider::Listener,
                      public juce::ComboBox::Listener
{
public:
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    int changes = 0;
};

/** Gives a slider its text box below it and a size; returns the box's label,
    into which a test types as the user would. */
inline juce::Label* showTextBox (juce::Slider& slider)
{
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 16);
    slider.setBounds (0, 0, 80, 80);
    return dynamic_cast<juce::Label*> (slider.getChildComponent (0));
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
