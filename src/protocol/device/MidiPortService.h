#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** An open MIDI output of the computer. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual juce::String getName() const = 0;
    /** Sends one whole message (a System Exclusive one from F0 to F7) at
        once, without scheduling. */
    virtual void sendMessageNow (const uint8_t* bytes, int length) = 0;
};

/** Whom an open input hands each message it receives: one whole message
    (a System Exclusive one from F0 to F7), on the MIDI input thread. */
class MidiInputReceiver
{
public:
    virtual ~MidiInputReceiver() = default;
    virtual void midiReceived (const uint8_t* bytes, int length) = 0;
};

/** An open MIDI input of the computer. Incoming messages are delivered to the
    receiver given when it was opened, on the MIDI input thread, between
    start() and stop(). Deleting the port stops it. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

/** The computer's MIDI ports. The application uses the system's ports;
    tests use scripted ports and a virtual synthesizer. Plain bytes, no
    audio module: the device link and its tests need no display. */
class MidiPortService
{
public:
    virtual ~MidiPortService() = default;

    virtual juce::StringArray getOutputNames() = 0;
    virtual juce::StringArray getInputNames() = 0;

    /** What the system's MIDI service complained of while the ports were
        last listed or opened (for example a missing sequencer), or empty.
        The editor prints it; the service itself stays silent. */
    virtual juce::String getListingError() { return {}; }

    /** Opens the output at a position of getOutputNames(); null on failure. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (int index) = 0;

    /** Opens the input at a position of getInputNames(); null on failure.
        The input is not started yet. */
    virtual std::unique_ptr<MidiInputPort> openInput (int index, MidiInputReceiver& receiver) = 0;
};
