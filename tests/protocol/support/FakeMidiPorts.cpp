/*
 * Outputs copy each sent buffer into a byte vector and pass it, with the port's name, to the send
 * handler. Inputs add themselves to the owner's list when constructed and remove themselves when
 * destroyed. This way deliver() and startedInputs() reach only live, listed inputs, and only the
 * started ones among them.
 */
#include "support/FakeMidiPorts.h"

#include <algorithm>

namespace tolvek::test
{
class FakeMidiPorts::Output : public MidiOutputPort
{
public:
    Output (juce::String n, SendHandler h) : name (std::move (n)), onSend (std::move (h)) {}
    juce::String getName() const override { return name; }

    void sendMessageNow (const uint8_t* data, int length) override
    {
        const Bytes bytes (data, data + length);
        onSend (name, bytes);
    }

private:
    juce::String name;
    SendHandler onSend;
};

class FakeMidiPorts::Input : public MidiInputPort
{
public:
    // An unlisted input gets a null list, so deliver() never reaches it and openInputCount() never
    // counts it.
    Input (std::vector<Input*>* l, juce::String n, MidiInputReceiver& cb, StopHandler h)
        : list (l), name (std::move (n)), callback (cb), onStop (std::move (h))
    {
        if (list != nullptr)
            list->push_back (this);
    }

    ~Input() override
    {
        if (list != nullptr)
            list->erase (std::remove (list->begin(), list->end(), this), list->end());
    }

    juce::String getName() const override { return name; }
    void start() override { started = true; }
    // The stop handler is told on each call, even when the input was already stopped.
    void stop() override
    {
        started = false;
        if (onStop)
            onStop (name);
    }

    std::vector<Input*>* list;
    juce::String name;
    MidiInputReceiver& callback;
    StopHandler onStop;
    bool started = false;
};

std::unique_ptr<MidiOutputPort> FakeMidiPorts::makeOutput (const juce::String& name, SendHandler onSend)
{
    return std::make_unique<Output> (name, std::move (onSend));
}

std::unique_ptr<MidiInputPort> FakeMidiPorts::makeInput (const juce::String& name, MidiInputReceiver& callback,
                                                         bool listed, StopHandler onStop)
{
    return std::make_unique<Input> (listed ? &inputs : nullptr, name, callback, std::move (onStop));
}

void FakeMidiPorts::deliver (const Bytes& bytes) const
{
    // An empty message reaches no input, so receivers never see a length of zero.
    if (bytes.empty())
        return;

    // Iterating over a copy keeps the loop valid when a receiver creates or destroys an input
    // during delivery.
    const auto targets = inputs; // the list may change while delivering
    for (auto* input : targets)
        if (input->started)
            input->callback.midiReceived (bytes.data(), (int) bytes.size());
}

juce::StringArray FakeMidiPorts::startedInputs() const
{
    juce::StringArray names;
    for (auto* input : inputs)
        if (input->started)
            names.add (input->name);
    return names;
}
} // namespace tolvek::test
