#pragma once

#include "device/MidiPortService.h"

#include <functional>
#include <vector>

namespace tolvek::test
{
/** The port plumbing of the test port services: outputs that hand every
    message sent to a function, and inputs that stay listed here while they
    exist, so that a message can be delivered to the started ones as the MIDI
    input thread would (on the calling thread). Ports must not outlive this. */
class FakeMidiPorts
{
public:
    using Bytes = std::vector<uint8_t>;
    using SendHandler = std::function<void (const juce::String& port, const Bytes& bytes)>;

    std::unique_ptr<MidiOutputPort> makeOutput (const juce::String& name, SendHandler onSend);

    using StopHandler = std::function<void (const juce::String& port)>;

    /** An input; only a listed one is reached by deliver() and counted. The
        handler, if any, is told each time the input is stopped. */
    std::unique_ptr<MidiInputPort> makeInput (const juce::String& name, MidiInputReceiver& receiver,
                                              bool listed = true, StopHandler onStop = {});

    /** Hands the message to every listed input that is started. */
    void deliver (const Bytes& bytes) const;

    /** Names of the listed inputs that are started. */
    juce::StringArray startedInputs() const;
    int openInputCount() const { return (int) inputs.size(); }

private:
    class Output;
    class Input;

    std::vector<Input*> inputs;
};
} // namespace tolvek::test
