#pragma once

#include "device/PortRole.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

/** What a sequence that talks to the device needs of the editor: the link,
    the timers and the monitor. The load-all sequence, the transfers and the
    firmware updater each run behind it, so each can be driven without a
    window (tests connect it to the virtual synthesizer).

    Timer ids are those of device/TimerIds.h: starting an id replaces a
    running one of the same id, and when one fires the device link stops it
    and hands the id to the sequence that subscribed to it. */
class DeviceSequenceHost
{
public:
    virtual ~DeviceSequenceHost() = default;

    /** Both of the synthesizer's ports are open. */
    virtual bool isDeviceConnected() const = 0;

    /** The one question every start of work on the device asks (a load, a
        save, a transfer, a reset of what the device holds, the factory
        reset): why it may not start now, as failureRow and the reason
        ("An update is running.", "Device not connected." while no port of
        the synthesizer's is open, "A load is running." when loadRuns says
        a load that matters to it runs or a factory reset's reload runs,
        "Not reloaded since the factory reset." while that reload is owed).
        Empty when it may start. Lists nothing. */
    virtual juce::String deviceWorkRefusal (const juce::String& failureRow, bool loadRuns) const = 0;

    /** Closes the open ports and opens output and input of the role (the
        firmware loader's, or the synthesizer's again); the port lists show
        them. True when both opened. */
    virtual bool openPorts (PortRole role) = 0;
    /** The open ports' bits: 1, 2 the synthesizer's output and input, 4, 8
        the loader's. */
    virtual uint8_t portState() const = 0;
    /** The name of the port last opened by role; empty when none is. */
    virtual juce::String portName() const = 0;

    /** Sends a System Exclusive message on the device output and lists it
        in the MIDI monitor; nothing goes out while no output is open. */
    virtual void sendSysEx (const std::vector<uint8_t>& message) = 0;

    /** Sends a message on the device output without listing it (the
        firmware loader's bulk traffic would flood the monitor). It is the
        path of the sequence that holds the link, and goes out while the
        link is held, when nothing sent through sendSysEx does. */
    virtual void sendUnlisted (const std::vector<uint8_t>& message) = 0;

    /** Where time stands, in ms (the link's clock: run by hand in tests). */
    virtual int64_t nowMs() const = 0;

    virtual void startTimer (int timerId, int milliseconds) = 0;
    virtual void stopTimer (int timerId) = 0;
    virtual bool isTimerRunning (int timerId) const = 0;
    /** The device is to be connected again after milliseconds, whatever it
        sends meanwhile: the watchdog started as a reconnection due. */
    virtual void startReconnection (int milliseconds) = 0;
    /** The load-all gave up on the device: it is reconnected after
        milliseconds, unless the host waits for it to speak first. */
    virtual void loadAllGaveUp (int milliseconds) { startReconnection (milliseconds); }

    /** A report row in the MIDI monitor. */
    virtual void addReport (const juce::String& text) = 0;

    /** Runs the call on the message thread once every message already
        queued there (the device's answers among them) has been handled.
        Dropped if the editor goes away first. */
    virtual void callAfterQueuedMessages (std::function<void()> call) = 0;

    /** A running sequence holds the link (true) until it releases it
        (false): meanwhile the watchdog and the connection poll do nothing
        and only the holder's messages go out, so no one else opens, closes
        or talks on the ports. */
    virtual void holdLink (bool hold) = 0;
    /** The link is held: a sequence that would start now is refused with
        its failure row. */
    virtual bool isLinkHeld() const = 0;
};
