#pragma once

#include "support/FakeMidiPorts.h"

#include <functional>
#include <vector>

namespace tolvek::test
{
/** Scripted MIDI ports: names to list, ports that fail to open, and a record
    of everything sent. An open input can be fed messages as if they came
    from the MIDI input thread (they are delivered on the calling thread). */
class FakeMidiPortService : public MidiPortService
{
public:
    struct SentMessage
    {
        juce::String port;
        std::vector<uint8_t> bytes;
    };

    juce::StringArray outputNames;
    juce::StringArray inputNames;
    juce::StringArray failingOutputs; // names that do not open
    juce::StringArray failingInputs;
    juce::String listingError;         // what the system complains of on every listing

    std::vector<SentMessage> sent;
    int outputsOpened = 0;
    int inputsOpened = 0;

    /** Called whenever an open input is stopped. */
    std::function<void (const juce::String& port)> onInputStopped;

    /** Called for every message sent on any open output (after recording). */
    std::function<void (const juce::String& port, const std::vector<uint8_t>& bytes)> onSend;

    juce::StringArray getOutputNames() override { return outputNames; }
    juce::StringArray getInputNames() override { return inputNames; }
    juce::String getListingError() override { return listingError; }
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, MidiInputReceiver& receiver) override;

    /** Delivers a message to every started input, as the MIDI input thread would. */
    void deliver (const std::vector<uint8_t>& bytes) { ports.deliver (bytes); }

    /** Names of the inputs that are open and started. */
    juce::StringArray startedInputs() const { return ports.startedInputs(); }
    int openInputCount() const { return ports.openInputCount(); }

    std::vector<std::vector<uint8_t>> sentBytes() const;
    void clearSent() { sent.clear(); }

private:
    FakeMidiPorts ports;
};
} // namespace tolvek::test
