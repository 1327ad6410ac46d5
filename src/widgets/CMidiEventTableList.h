#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Sources of MIDI monitor rows. */
enum MonitorSource
{
    MONITOR_IN = 0,
    MONITOR_OUT = 1,
    MONITOR_REPORT = 128,
    MONITOR_IN_CONTINUED = 129,
    MONITOR_OUT_CONTINUED = 130,
};

/** The MIDI monitor: every message sent or received and every report of the
    editor, one row each. */
class CMidiEventTableList : public juce::Component
{
public:
    CMidiEventTableList() = default;

    void addEvent (int source, const juce::MidiMessage& message);
    void clearEvents();
    juce::String formatEventText (int row, bool hex) const;
    int getNumRows() const;
};
