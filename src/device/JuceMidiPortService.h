#pragma once

#include "device/MidiPortService.h"

/** The system's MIDI ports, through JUCE. Ports are opened by identifier in
    the order JUCE lists them. */
class JuceMidiPortService : public MidiPortService
{
public:
    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;
};
