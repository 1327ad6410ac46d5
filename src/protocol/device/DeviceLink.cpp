/*
 * Connects the editor to the device's MIDI ports through a MidiPortService, sends outgoing System
 * Exclusive messages through a set of gates, and hands incoming messages and timer ticks to
 * subscribers. Subscribers register once per message kind, loader kind or timer id; sysExReceived
 * classifies each message and calls the one handler for its kind. send refuses messages while
 * held, device work on a port not known as the synthesizer's, and content the holdsContent check
 * rejects. Timers run on MultiTimer or, after runTimersByHand, on a clock that moves to each
 * deadline as its timer fires.
 */
#include "device/DeviceLink.h"

#include "device/MidiInputFilter.h"
#include "device/TimerIds.h"
#include "update/LoaderMessages.h"

namespace
{
// Timer handlers are indexed by id, so ids outside firstTimerId..lastTimerId are refused here
// before any indexing.
bool isValidTimerId (int timerId) noexcept
{
    return timerId >= DeviceLink::firstTimerId && timerId <= DeviceLink::lastTimerId;
}
} // namespace

bool DeviceLink::isPortOfRole (const juce::String& name, PortRole role)
{
    // Synthesizer ports are matched by isSynthPortName; any other role accepts only the loader's
    // two port names.
    if (role == PortRole::synthesizer)
        return isSynthPortName (name);
    return name == loader::kPortName || name == loader::kUpdatePortName;
}

DeviceLink::DeviceLink (MidiPortService& p) : ports (p) {}

DeviceLink::~DeviceLink()
{
    // Each id in the range is stopped on MultiTimer so no tick arrives during teardown; timers run
    // by hand have no MultiTimer entry to stop.
    for (int id = firstTimerId; id <= lastTimerId; ++id)
        juce::MultiTimer::stopTimer (id);
    // Whoever listened may be gone already.
    onOutputClosing = nullptr;
    closeBoth();
}

//==============================================================================
// Subscribers

bool DeviceLink::subscribe (sysex::MessageKind kind, MessageHandler handler)
{
    // A kind already taken, the unknown kind or an empty handler is refused with false, and the
    // first subscriber stays in place; the assertion flags the first two in debug builds.
    const bool taken = messageHandlers.count (kind) != 0;
    jassert (! taken && kind != sysex::MessageKind::unknown); // one subscriber per kind
    if (taken || kind == sysex::MessageKind::unknown || ! handler)
        return false;
    messageHandlers[kind] = std::move (handler);
    return true;
}

bool DeviceLink::subscribe (sysex::LoaderKind kind, MessageHandler handler)
{
    // LoaderKind::none is never dispatched by sysExReceived, so it cannot be subscribed either.
    const bool taken = loaderHandlers.count (kind) != 0;
    jassert (! taken && kind != sysex::LoaderKind::none);
    if (taken || kind == sysex::LoaderKind::none || ! handler)
        return false;
    loaderHandlers[kind] = std::move (handler);
    return true;
}

bool DeviceLink::subscribeTimer (int timerId, TimerHandler handler)
{
    const bool valid = isValidTimerId (timerId);
    // Validity is tested first so an out-of-range id never indexes timerHandlers.
    const bool taken = valid && timerHandlers[(size_t) timerId] != nullptr;
    jassert (valid && ! taken);
    if (! valid || taken || ! handler)
        return false;
    timerHandlers[(size_t) timerId] = std::move (handler);
    return true;
}

bool DeviceLink::subscribeSent (SentHandler handler)
{
    jassert (sentHandler == nullptr); // one subscriber
    if (sentHandler != nullptr || ! handler)
        return false;
    sentHandler = std::move (handler);
    return true;
}

//==============================================================================
// Ports

DeviceLink::Listing DeviceLink::openOutput (PortRole role)
{
    Listing listing { ports.getOutputNames(), -1 };
    // The old output is closed before the search, so it is gone even when no port of the role is
    // listed and chosen stays -1.
    closeOutput();

    for (int i = 0; i < listing.names.size(); ++i)
    {
        if (! isPortOfRole (listing.names[i], role))
            continue;

        // The first port of the role is the device's, whether it opens or not.
        listing.chosen = i;
        takeOutput (i);
        // Only a synthesizer port that actually opened counts as the synthesizer's, which lets
        // send pass device work through it.
        outputIsSynths = output != nullptr && role == PortRole::synthesizer;
        if (output != nullptr)
        {
            // state only gains bits here; closeBoth is what clears them.
            state |= role == PortRole::synthesizer ? synthOutputOpen : loaderOutputOpen;
            currentPortName = listing.names[i];
        }
        break;
    }
    return listing;
}

DeviceLink::Listing DeviceLink::openInput (PortRole role, MidiInputReceiver& receiver)
{
    Listing listing { ports.getInputNames(), -1 };

    // With no matching port the current input stays open and running; matching ports are tried in
    // turn and the first that opens is started and chosen.
    for (int i = 0; i < listing.names.size(); ++i)
    {
        if (! isPortOfRole (listing.names[i], role))
            continue;

        // A port of the role that does not open is passed over.
        if (input != nullptr)
            input->stop();
        // The attempt replaces the previous input even when it returns null.
        input = ports.openInput (i, receiver);
        if (input == nullptr)
            continue;

        input->start();
        listing.chosen = i;
        state |= role == PortRole::synthesizer ? synthInputOpen : loaderInputOpen;
        currentPortName = listing.names[i];
        break;
    }
    return listing;
}

bool DeviceLink::openOutputAt (int index, bool chosenByHand)
{
    closeOutput();
    if (index >= 0)
        takeOutput (index);
    // outputIsSynths follows chosenByHand rather than the port name; a negative index just closes
    // the output and returns false.
    outputIsSynths = output != nullptr && chosenByHand;
    return output != nullptr;
}

bool DeviceLink::openInputAt (int index, MidiInputReceiver& receiver)
{
    if (input != nullptr)
        input->stop();
    // The old input is dropped before the new index is tried, so a failed open leaves no input at
    // all; state and currentPortName are left as they were.
    input.reset();
    if (index >= 0)
        input = ports.openInput (index, receiver);
    if (input == nullptr)
        return false;
    input->start();
    return true;
}

void DeviceLink::closeOutput()
{
    if (output == nullptr)
        return;
    // The callback runs before the reset, while the output is still open.
    if (onOutputClosing)
        onOutputClosing();
    output.reset();
    outputIsSynths = false;
}

void DeviceLink::takeOutput (int index)
{
    output = ports.openOutput (index);
    // outputsOpened counts successful opens only.
    if (output != nullptr)
        ++outputsOpened;
}

void DeviceLink::closeInput()
{
    if (input == nullptr)
        return;
    input->stop();
    input.reset();
}

void DeviceLink::closeBoth()
{
    // state and the port name are cleared before the closes, so onOutputClosing already sees
    // nothing reported open.
    state = 0;
    currentPortName.clear();
    closeOutput();
    closeInput();
}

bool DeviceLink::send (const uint8_t* bytes, int length)
{
    // The holder may be half way through writing the device's flash: a
    // stray message would land in its loader. Requests, stores and resets
    // meant for the synthesizer would reach whatever else listens on a
    // port that is not its own.
    if (held || (! outputIsSynths && sysex::isDeviceWork (bytes, length)) || ! carriesOnlyWhatIsHeld (bytes, length)
        || ! sendAsHolder (bytes, length))
        return false;
    // Only a message that passed every gate and reached the port is stamped and reported to the
    // sent handler.
    sentStamp = stampArrival();
    if (sentHandler)
        sentHandler (bytes, length);
    return true;
}

bool DeviceLink::carriesOnlyWhatIsHeld (const uint8_t* bytes, int length) const
{
    // Read from the message itself, so no path can send around it.
    if (holdsContent == nullptr || bytes == nullptr)
        return true;
    const auto content = OutgoingContent::of (bytes, length);
    return ! content.carriesContent() || holdsContent (content);
}

bool DeviceLink::sendAsHolder (const uint8_t* bytes, int length)
{
    // The holder's own path: only these argument checks, none of send's gates, and no stamp or
    // sent callback.
    if (output == nullptr || bytes == nullptr || length <= 0)
        return false;
    output->sendMessageNow (bytes, length);
    return true;
}

//==============================================================================
// Messages

void DeviceLink::sysExReceived (const uint8_t* bytes, int length, uint32_t arrivalStamp)
{
    const auto message = sysex::classify (bytes, length);
    // An arrival stamp of 0 means none was given, so the time of handling is used instead.
    handedOnStamp = arrivalStamp != 0 ? arrivalStamp : stampArrival();

    if (message.frame == sysex::Frame::synth)
    {
        // The device is there: a watchdog, if one is kept, waits afresh,
        // unless it is a reconnection due, which nothing the device sends
        // may put off.
        if (timerHandlers[(size_t) TIMER_WATCHDOG] != nullptr && ! isReconnectionDue())
            startTimer (TIMER_WATCHDOG, watchdogMs);
        // onSynthMessage sees every synthesizer message, whether or not a per-kind subscriber
        // exists.
        if (onSynthMessage)
            onSynthMessage (message, bytes, length);

        const auto handler = messageHandlers.find (message.kind);
        if (handler != messageHandlers.end())
            handler->second (message, bytes, length);
        return;
    }

    // A loader reply goes on only when it holds all its kind's bytes.
    if (message.frame == sysex::Frame::loader && message.loaderKind != sysex::LoaderKind::none
        && message.flaw == sysex::Flaw::none)
    {
        const auto handler = loaderHandlers.find (message.loaderKind);
        if (handler != loaderHandlers.end())
            handler->second (message, bytes, length);
    }
}

//==============================================================================
// Timers

void DeviceLink::startReconnection (int milliseconds)
{
    // reconnectionDue is set after startTimer because startTimer clears it for the watchdog; in
    // the other order the flag would never stay set.
    startTimer (TIMER_WATCHDOG, milliseconds);
    reconnectionDue = true;
}

void DeviceLink::startTimer (int timerId, int milliseconds)
{
    // Any restart or stop of the watchdog cancels a due reconnection.
    if (timerId == TIMER_WATCHDOG)
        reconnectionDue = false;
    if (timersByHand)
    {
        // By hand a timer is just an interval and a deadline on handClockMs: at clock 1000 a 250
        // ms timer is due at 1250.
        handTimers[timerId] = milliseconds;
        handDeadlines[timerId] = handClockMs + milliseconds;
    }
    else
        juce::MultiTimer::startTimer (timerId, milliseconds);
}

void DeviceLink::stopTimer (int timerId)
{
    if (timerId == TIMER_WATCHDOG)
        reconnectionDue = false;
    if (timersByHand)
    {
        handTimers.erase (timerId);
        handDeadlines.erase (timerId);
    }
    else
        juce::MultiTimer::stopTimer (timerId);
}

bool DeviceLink::isTimerRunning (int timerId) const
{
    return timersByHand ? handTimers.count (timerId) != 0 : juce::MultiTimer::isTimerRunning (timerId);
}

int DeviceLink::getTimerInterval (int timerId) const
{
    if (! timersByHand)
        return juce::MultiTimer::getTimerInterval (timerId);
    const auto it = handTimers.find (timerId);
    // 0 for a timer not running by hand, as MultiTimer reports for a stopped one.
    return it != handTimers.end() ? it->second : 0;
}

void DeviceLink::runTimersByHand()
{
    // Whatever already runs carries on as a timer run by hand.
    for (int id = firstTimerId; id <= lastTimerId; ++id)
    {
        if (juce::MultiTimer::isTimerRunning (id))
        {
            // Each running MultiTimer moves over with a full fresh interval from handClockMs, not
            // the time it had left.
            handTimers[id] = juce::MultiTimer::getTimerInterval (id);
            handDeadlines[id] = handClockMs + handTimers[id];
            juce::MultiTimer::stopTimer (id);
        }
    }
    timersByHand = true;
}

int64_t DeviceLink::now() const noexcept
{
    // The hand clock advances only in timerCallback, so by hand now() stands still between
    // firings.
    return timersByHand ? handClockMs : (int64_t) juce::Time::getMillisecondCounterHiRes();
}

int64_t DeviceLink::getTimerDeadline (int timerId) const
{
    const auto it = handDeadlines.find (timerId);
    // 0 for a timer with no deadline; deadlines exist only for timers started by hand.
    return it != handDeadlines.end() ? it->second : 0;
}

void DeviceLink::timerCallback (int timerId)
{
    // Run by hand, time moves on to the deadline of the timer that fires.
    if (const auto due = handDeadlines.find (timerId); timersByHand && due != handDeadlines.end())
        handClockMs = juce::jmax (handClockMs, due->second);

    // Every timer is one-shot: it is stopped before its handler runs, which for the watchdog also
    // clears reconnectionDue; a handler wanting another tick must start it again.
    stopTimer (timerId);

    // An invalid id is stopped too, but no handler is looked up for it.
    if (! isValidTimerId (timerId))
        return;
    // A running update holds the link: the device is away on purpose.
    if (held && (timerId == TIMER_WATCHDOG || timerId == TIMER_CONNECT_POLL))
        return;

    // A valid id without a subscriber does nothing.
    if (const auto& handler = timerHandlers[(size_t) timerId])
        handler (timerId);
}
