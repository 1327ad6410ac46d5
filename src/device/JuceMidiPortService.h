#pragma once

#include "device/MidiPortService.h"

#include <juce_audio_devices/juce_audio_devices.h>

/** The system's MIDI ports, through JUCE. Ports are opened by identifier in
    the order JUCE lists them.

    On Linux the ALSA library prints its complaints itself, on every try:
    without a sequencer that is once per listing, every second while the
    editor looks for the device. While this service lists or opens ports it
    keeps those complaints to hand them over through getListingError();
    outside that, the library's messages go to the standard error as before. */
class JuceMidiPortService : public MidiPortService
{
public:
    JuceMidiPortService();
    ~JuceMidiPortService() override;

    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, MidiInputReceiver& receiver) override;
    juce::String getListingError() override { return listingError; }

private:
    class ErrorCapture;

    juce::String listingError;
};
