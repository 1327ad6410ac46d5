/*
 * Opens scripted ports by index into the name lists. An index out of range, or a name listed as
 * failing, gives nullptr. Every output message goes into the sent record before the onSend hook
 * sees it.
 */
#include "support/FakeMidiPortService.h"

namespace tolvek::test
{
std::unique_ptr<MidiOutputPort> FakeMidiPortService::openOutput (int index)
{
    if (! juce::isPositiveAndBelow (index, outputNames.size()) || failingOutputs.contains (outputNames[index]))
        return nullptr;
    ++outputsOpened;
    // Each port's handler captures this service, so an open port must not outlive it. A failed
    // open returns before the counters are incremented.
    return ports.makeOutput (outputNames[index], [this] (const juce::String& port, const std::vector<uint8_t>& bytes)
    {
        sent.push_back ({ port, bytes });
        if (onSend)
            onSend (port, bytes);
    });
}

std::unique_ptr<MidiInputPort> FakeMidiPortService::openInput (int index, MidiInputReceiver& callback)
{
    if (! juce::isPositiveAndBelow (index, inputNames.size()) || failingInputs.contains (inputNames[index]))
        return nullptr;
    ++inputsOpened;
    return ports.makeInput (inputNames[index], callback, true, [this] (const juce::String& port)
    {
        if (onInputStopped)
            onInputStopped (port);
    });
}

std::vector<std::vector<uint8_t>> FakeMidiPortService::sentBytes() const
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& s : sent)
        out.push_back (s.bytes);
    return out;
}
} // namespace tolvek::test
