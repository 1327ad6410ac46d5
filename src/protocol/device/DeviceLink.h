#pragma once

#include "device/MidiPortService.h"
#include "device/PortRole.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/OutgoingContent.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

/** The editor's one link to the device: the output and the input it talks
    through, the timers of every sequence, and where each System Exclusive
    message the device sends goes.

    Ports are found by role: the synthesizer's (isSynthPortName) or the
    firmware loader's ("QELHK-FMIDI" or "QELHK S-Update", names compared
    whole). Each open port sets its bit of portState(): 1 synthesizer
    output, 2 synthesizer input, 4 loader output, 8 loader input.

    A message is classified once and handed, with its length, to the one
    subscriber of its kind; a timer id 1..17 that fires is stopped and handed
    to the one subscriber of that id. What nobody took is dropped. Sequences,
    the editor's value handlers alike, subscribe once for their kinds and
    ids, so no switch over kinds or ids lives anywhere else.

    While a running sequence holds the link (the firmware update), the link
    is that sequence's alone: the watchdog and the connection poll do
    nothing when they fire, and only the holder's messages go out
    (sendAsHolder); whatever anyone else sends is dropped.

    Everything here runs on the message thread. */
class DeviceLink : public juce::MultiTimer
{
public:
    static constexpr uint8_t synthOutputOpen = 0x01, synthInputOpen = 0x02;
    static constexpr uint8_t loaderOutputOpen = 0x04, loaderInputOpen = 0x08;
    static constexpr uint8_t synthConnected = synthOutputOpen | synthInputOpen; // 3
    static constexpr uint8_t loaderConnected = loaderOutputOpen | loaderInputOpen; // 12
    static constexpr int firstTimerId = 1, lastTimerId = 17;
    static constexpr int watchdogMs = 12000;

    using PortRole = ::PortRole;

    /** Whether a port of this name belongs to the role. */
    static bool isPortOfRole (const juce::String& name, PortRole role);

    /** What the device sent: its classification, the whole message (F0 to
        F7) and its length. */
    using MessageHandler = std::function<void (const sysex::Classification& message, const uint8_t* bytes, int length)>;
    using TimerHandler = std::function<void (int timerId)>;
    /** A message that went out on the device's output, whole (F0 to F7). */
    using SentHandler = std::function<void (const uint8_t* bytes, int length)>;

    explicit DeviceLink (MidiPortService& ports);
    ~DeviceLink() override;

    //==============================================================================
    // Subscribers: one per kind and one per timer id. A second is refused
    // (an assertion says so) and the first stays.
    bool subscribe (sysex::MessageKind kind, MessageHandler handler);
    bool subscribe (sysex::LoaderKind kind, MessageHandler handler);
    bool subscribeTimer (int timerId, TimerHandler handler);
    /** The one subscriber that sees every message send() put on the
        output: whoever must know what the device has been told, whichever
        page, file or sequence told it. */
    bool subscribeSent (SentHandler handler);

    /** Every message in the synthesizer's frame, before it is handed on
        and after the watchdog (when subscribed) restarted with watchdogMs,
        unless a reconnection is due (startReconnection): the editor lists
        it and follows the key stream. Loader messages are never listed. */
    std::function<void (const sysex::Classification& message, const uint8_t* bytes, int length)> onSynthMessage;

    //==============================================================================
    // Ports
    /** A listing of ports and the one opened from it. */
    struct Listing
    {
        juce::StringArray names;
        int chosen = -1; // the port of the role taken from names, -1 none
    };

    /** Lists the outputs, closes the open one and opens the first whose
        name fits the role; its bit is set when it opened. */
    Listing openOutput (PortRole role);
    /** Lists the inputs and opens and starts the first of the role that
        opens (the open input is stopped and replaced on each try); its bit
        is set when one did. */
    Listing openInput (PortRole role, MidiInputReceiver& receiver);
    /** Opens the output or input at a position of the listing as the
        device's, without a bit (a port chosen by hand). An output opened
        only for want of the synthesizer's (chosenByHand false: the
        computer's first) is no port of the device's: nothing of its work
        goes out there. */
    bool openOutputAt (int index, bool chosenByHand = true);
    bool openInputAt (int index, MidiInputReceiver& receiver);
    /** Closes the open output, telling onOutputClosing first. */
    void closeOutput();
    void closeInput();
    /** Closes output and input and clears every port bit. */
    void closeBoth();

    /** Told just before the open output is closed or replaced, while it
        can still send: what only that port can end (a note still sounding)
        is ended there. */
    std::function<void()> onOutputClosing;
    /** Which output is open: each one opened gets a new number, so that a
        message meant for the port an earlier one stood for is never sent
        on another. */
    uint32_t outputNumber() const noexcept { return outputsOpened; }

    uint8_t portState() const noexcept { return state; }
    /** Marks which ports count as open, whatever is open (the updater
        clears the bits before it looks for the loader's ports). */
    void setPortState (uint8_t bits) noexcept { state = bits; }
    bool isSynthConnected() const noexcept { return state == synthConnected; }
    bool isLoaderConnected() const noexcept { return state == loaderConnected; }
    /** The name of the port last opened by role, empty after closeBoth(). */
    const juce::String& portName() const noexcept { return currentPortName; }
    bool hasOutput() const noexcept { return output != nullptr; }
    /** The synthesizer is there to work with: both its bits, an input open
        and an output that is the synthesizer's (found by role or chosen by
        hand). Not so between "Refresh" and its port scan, whose bits still
        stand while the ports are closed, nor on a stand-in output. */
    bool isSynthReachable() const noexcept
    {
        return isSynthConnected() && output != nullptr && outputIsSynths && input != nullptr;
    }
    bool hasInput() const noexcept { return input != nullptr; }
    MidiPortService& getPortService() noexcept { return ports; }

    /** Sends at once on the open output; nothing without one, nothing
        while the link is held, nothing of the device's work
        (sysex::isDeviceWork) on an output that is not the synthesizer's,
        and nothing that carries content holdsContent does not hold.
        True when the message went out; the sent subscriber then sees it. */
    bool send (const uint8_t* bytes, int length);

    /** Whether the editor holds what a message carries (OutgoingContent):
        asked for every message that carries some, right before it would go
        out. Whichever path sends and forgets to ask first, nothing it does
        not hold reaches the device; the path's own refusal lists the row.
        Unset, everything passes. */
    std::function<bool (const OutgoingContent& content)> holdsContent;
    /** The holding sequence's own messages: they go out while the link is
        held as well. */
    bool sendAsHolder (const uint8_t* bytes, int length);

    //==============================================================================
    // Messages from the device, on the message thread
    /** `arrivalStamp` is what stampArrival() gave the message on the input
        thread; 0 stamps it now. */
    void sysExReceived (const uint8_t* bytes, int length, uint32_t arrivalStamp = 0);

    //==============================================================================
    // The order of the traffic both ways. A message from the device takes
    // a stamp as it reaches the input, on the input thread; each message
    // sent takes the next one. So whoever handles a message can tell what
    // went out after it arrived and before it was taken in.
    /** The input thread's one call: lock-free, it only counts. */
    uint32_t stampArrival() noexcept { return trafficStamps.fetch_add (1, std::memory_order_relaxed) + 1; }
    /** While a message is handed on: the stamp it took on arrival. */
    uint32_t arrivalStampHandedOn() const noexcept { return handedOnStamp; }
    /** The stamp of the message last sent; 0 before the first. */
    uint32_t lastSentStamp() const noexcept { return sentStamp; }
    /** The stamp `later` was taken after `earlier` (stamps wrap around). */
    static bool isStampedAfter (uint32_t later, uint32_t earlier) noexcept { return (int32_t) (later - earlier) > 0; }

    //==============================================================================
    // Timers. Starting an id replaces a running one; each is stopped when
    // it fires. After runTimersByHand() they are only recorded, and a test
    // fires them by calling timerCallback, so no real timer can fire while
    // a slow run still delivers replies.
    void startTimer (int timerId, int milliseconds);
    void stopTimer (int timerId);
    bool isTimerRunning (int timerId) const;
    int getTimerInterval (int timerId) const;
    void runTimersByHand();
    /** Starts the watchdog as a reconnection due: the device is to be
        connected again after milliseconds (a load-all that gave up, an
        update's end), and nothing it sends meanwhile puts that off. The
        watchdog started any other way is a watch for the device's
        silence, which each of its messages restarts. */
    void startReconnection (int milliseconds);
    /** The watchdog runs as a reconnection due. */
    bool isReconnectionDue() const { return reconnectionDue && isTimerRunning (TIMER_WATCHDOG); }
    /** The watchdog runs as a watch for the device's silence (the poll's
        look among them), not as a reconnection due. */
    bool isWatchingForSilence() const { return ! reconnectionDue && isTimerRunning (TIMER_WATCHDOG); }
    /** The timers run by hand and their intervals. */
    const std::map<int, int>& timersRunByHand() const noexcept { return handTimers; }
    /** Run by hand: when the timer is due, in ms of the hand clock, which
        stands at the deadline of the timer fired last; 0 when not running. */
    int64_t getTimerDeadline (int timerId) const;
    /** Run by hand: where the hand clock stands, in ms. */
    int64_t getHandClock() const noexcept { return handClockMs; }
    /** Where time stands for the sequences, in ms: the hand clock while the
        timers run by hand, the system's steady clock otherwise. */
    int64_t now() const noexcept;
    void timerCallback (int timerId) override;

    //==============================================================================
    // Hold
    /** A running sequence holds the link: until it is released, the
        watchdog and the connection poll do nothing when they fire and
        send() sends nothing, so no one else reaches the device. */
    void hold() noexcept { held = true; }
    void release() noexcept { held = false; }
    bool isHeld() const noexcept { return held; }

private:
    MidiPortService& ports;
    std::unique_ptr<MidiOutputPort> output;
    uint32_t outputsOpened = 0;
    // The open output is the synthesizer's: found by its role, or chosen by hand.
    bool outputIsSynths = false;
    std::unique_ptr<MidiInputPort> input;
    uint8_t state = 0;
    juce::String currentPortName;
    bool held = false;
    bool timersByHand = false;
    std::map<int, int> handTimers; // id -> interval, while run by hand
    std::map<int, int64_t> handDeadlines; // id -> deadline on the hand clock
    int64_t handClockMs = 0;
    // The watchdog was started by startReconnection.
    bool reconnectionDue = false;
    std::atomic<uint32_t> trafficStamps { 0 };
    uint32_t handedOnStamp = 0;
    uint32_t sentStamp = 0;

    std::map<sysex::MessageKind, MessageHandler> messageHandlers;
    std::map<sysex::LoaderKind, MessageHandler> loaderHandlers;
    std::array<TimerHandler, lastTimerId + 1> timerHandlers;
    SentHandler sentHandler;

    bool carriesOnlyWhatIsHeld (const uint8_t* bytes, int length) const;
    /** Opens the output at a position of the listing; a new number when it opened. */
    void takeOutput (int index);

    JUCE_DECLARE_NON_COPYABLE (DeviceLink)
};
