/*
 * Stands in for the MIDI port service with scripted port names. Each output records every sent
 * message, with its port name, in `sent` and passes it to onSend. Inputs register with the service
 * while they are alive, and deliver hands incoming bytes to each started input. Opening a port
 * gives nullptr for an index out of range or for a name listed as failing. Otherwise it counts the
 * opening.
 */
#include "support/FakeMidiPortService.h"

#include <algorithm>

namespace tolvek::test
{
class FakeMidiPortService::Output : public MidiOutputPort
{
public:
    Output (FakeMidiPortService& s, juce::String n) : service (s), name (std::move (n)) {}
    juce::String getName() const override { return name; }

    void sendMessageNow (const juce::MidiMessage& m) override
    {
        // Copies the message's raw bytes so the record outlives the message.
        std::vector<uint8_t> bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
        service.sent.push_back ({ name, bytes });
        if (service.onSend)
            service.onSend (name, bytes);
    }

private:
    FakeMidiPortService& service;
    juce::String name;
};

class FakeMidiPortService::Input : public MidiInputPort
{
public:
    Input (FakeMidiPortService& s, juce::String n, juce::MidiInputCallback& cb)
        : service (s), name (std::move (n)), callback (cb)
    {
        // Registration here and removal in the destructor keep `inputs` limited to ports that are
        // still open.
        service.inputs.push_back (this);
    }

    ~Input() override
    {
        auto& v = service.inputs;
        v.erase (std::remove (v.begin(), v.end(), this), v.end());
    }

    juce::String getName() const override { return name; }
    void start() override { started = true; }
    void stop() override { started = false; }

    FakeMidiPortService& service;
    juce::String name;
    juce::MidiInputCallback& callback;
    bool started = false;
};

std::unique_ptr<MidiOutputPort> FakeMidiPortService::openOutput (int index)
{
    // isPositiveAndBelow rejects negative indexes and indexes at or past the end.
    if (! juce::isPositiveAndBelow (index, outputNames.size()) || failingOutputs.contains (outputNames[index]))
        return nullptr;
    ++outputsOpened;
    return std::make_unique<Output> (*this, outputNames[index]);
}

std::unique_ptr<MidiInputPort> FakeMidiPortService::openInput (int index, juce::MidiInputCallback& callback)
{
    if (! juce::isPositiveAndBelow (index, inputNames.size()) || failingInputs.contains (inputNames[index]))
        return nullptr;
    ++inputsOpened;
    return std::make_unique<Input> (*this, inputNames[index], callback);
}

void FakeMidiPortService::deliver (const std::vector<uint8_t>& bytes)
{
    // Empty input is dropped before a MidiMessage is built from it.
    if (bytes.empty())
        return;
    const juce::MidiMessage message (bytes.data(), (int) bytes.size(), 0.0);
    // Iterates over a copy, so a callback that opens or closes an input cannot disturb the loop.
    const auto targets = inputs;
    for (auto* input : targets)
        if (input->started)
            input->callback.handleIncomingMidiMessage (nullptr, message);
}

// Lists the names of started inputs in the order they were opened.
juce::StringArray FakeMidiPortService::startedInputs() const
{
    juce::StringArray names;
    for (auto* input : inputs)
        if (input->started)
            names.add (input->name);
    return names;
}

// Keeps only the bytes of each sent message and drops the port names.
std::vector<std::vector<uint8_t>> FakeMidiPortService::sentBytes() const
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& s : sent)
        out.push_back (s.bytes);
    return out;
}
} // namespace tolvek::test
