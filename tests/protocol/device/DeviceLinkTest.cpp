// The device link: which subscriber gets a message or a timer, the hold
// that a running sequence puts on the watchdog and the connection poll, and
// the ports it finds by role.

#include "device/DeviceLink.h"

#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "support/AssertionsFailTests.h"
#include "support/FakeMidiPortService.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace
{
using tolvek::test::FakeMidiPortService;
using Bytes = std::vector<uint8_t>;
using sysex::LoaderKind;
using sysex::MessageKind;

/** One message of each kind the link routes. */
struct Sample
{
    // Used both in failure messages and as the recorder's subscriber name, so a delivery to the
    // wrong handler shows up as a different name.
    const char* name;
    Bytes bytes;
    // For loader replies this stays unknown, and the reply is told apart by loaderKind instead.
    MessageKind kind = MessageKind::unknown;
    // When this is not none, the test subscribes by loader kind rather than by message kind.
    LoaderKind loaderKind = LoaderKind::none;
};

// Builds a loader reply by putting the body between 0xF0 with the three header bytes and a closing
// 0xF7. Each int is narrowed to uint8_t, so a three-byte body gives an 8-byte message.
Bytes loader (std::initializer_list<int> body)
{
    Bytes m { 0xF0, 0x00, 0x20, 0x54 };
    for (int b : body)
        m.push_back ((uint8_t) b);
    m.push_back (0xF7);
    return m;
}

// Rebuilt on each call. The table's order is the order in which the routing test subscribes and
// then delivers.
std::vector<Sample> samples()
{
    // Both arrays are zero-filled and only give the builders a buffer of full patch size.
    std::array<uint8_t, sysex::kPatchBytes> patch {};
    std::array<int32_t, sysex::kPatchBytes> patchValues {};
    return {
        { "version request", sysex::buildVersionRequest(), MessageKind::versionRequest },
        { "version reply", sysex::buildVersionReply (1, 2, 3), MessageKind::versionReply },
        { "block request", sysex::buildRequestGlobal(), MessageKind::blockRequest },
        { "data dump", sysex::buildMidiCcDump ({}), MessageKind::dataDump },
        { "patch store", sysex::buildPatchStore (0, 0, patchValues.data()), MessageKind::patchStore },
        { "patch name", sysex::buildPatchName (0, 0, "Name"), MessageKind::patchName },
        { "global change", sysex::buildGlobalChange (1, 2), MessageKind::globalChange },
        { "parameter change", sysex::buildParamChange (1, 2), MessageKind::paramChange },
        { "macro change", sysex::buildMacroChange (1, 2), MessageKind::macroChange },
        { "hardware change", sysex::buildHardwareChange (1, 2), MessageKind::hardwareChange },
        { "key level", sysex::buildKeyLevel (60, 5), MessageKind::keyLevel },
        { "CC map change", sysex::buildCcMapChange (1, 2), MessageKind::ccMapChange },
        { "macro request", sysex::buildRequestMacro(), MessageKind::requestMacro },
        { "category request", sysex::buildRequestCategory (3), MessageKind::requestCategory },
        { "patch saved", sysex::buildPatchSaved (patch.data()), MessageKind::patchSaved },
        { "factory reset", sysex::buildFactoryReset(), MessageKind::factoryReset },
        { "serial", sysex::buildSerialReply ({ 1, 2, 3, 4, 5, 6 }), MessageKind::serial },
        { "key stream", sysex::buildKeyStream (true), MessageKind::keyStream },
        { "keep-alive", sysex::buildKeepAlive(), MessageKind::keepAlive },
        { "real wave sense", sysex::buildRealWaveSense (5), MessageKind::realWaveSense },
        { "ACK", sysex::buildAck (0x00, 0x16), MessageKind::ack },
        { "NAK", sysex::buildNak (0x01), MessageKind::nak },
        { "part READY", loader ({ 0x7B, 0x01, 0x01, 0, 0, 0, 0 }), MessageKind::unknown, LoaderKind::partReady },
        { "part NEXT", loader ({ 0x7B, 0x01, 0x03 }), MessageKind::unknown, LoaderKind::partNext },
        { "part ACK", loader ({ 0x7B, 0x00, 0x07, 0x00 }), MessageKind::unknown, LoaderKind::partChunkAck },
        { "part SUM", loader ({ 0x7B, 0x00, 0x09, 1, 0, 2, 1 }), MessageKind::unknown, LoaderKind::partSum },
        { "flash STEP", loader ({ 0x7D, 0x00, 0x00 }), MessageKind::unknown, LoaderKind::flashStep },
        { "flash DATA", loader ({ 0x7D, 0x01, 0x00, 1, 2, 3, 4, 5, 6, 7, 0 }), MessageKind::unknown, LoaderKind::flashData },
        { "flash READY", loader ({ 0x7D, 0x0B, 0x00 }), MessageKind::unknown, LoaderKind::flashReady },
    };
}

// Records what one recorder was handed. The routing tests expect firstByte to be 0xF0, which shows
// the handler got the message from its first byte.
struct Delivery
{
    std::string subscriber;
    int length = 0;
    int firstByte = 0;
    // Needed so that EXPECT_EQ can compare whole vectors of deliveries.
    bool operator== (const Delivery& o) const { return subscriber == o.subscriber && length == o.length && firstByte == o.firstByte; }
};

class DeviceLinkRouting : public ::testing::Test
{
protected:
    FakeMidiPortService ports;
    DeviceLink link { ports };
    std::vector<Delivery> deliveries;
    std::vector<int> firedTimers;

    DeviceLink::MessageHandler recorder (std::string name)
    {
        // Captures the name by value and the fixture by pointer. It reads bytes[0], so the handler
        // relies on the link never passing an empty message.
        return [this, name] (const sysex::Classification&, const uint8_t* bytes, int length) {
            deliveries.push_back ({ name, length, bytes[0] });
        };
    }

    // Each test in the fixture starts from here and then fires timers only by calling
    // timerCallback itself.
    void SetUp() override { link.runTimersByHand(); }
};

// Each sample is first checked to classify as its table says, then subscribed. A second pass
// delivers every sample and expects exactly one delivery to its own subscriber, except the sample
// left without one.
TEST_F (DeviceLinkRouting, EachKindReachesItsOneSubscriberWithItsLengthAndAnUntakenKindNone)
{
    const auto all = samples();
    // The serial reply is kept without a subscriber to show that a classified kind nobody took is
    // dropped.
    const std::string untaken = "serial";
    for (const auto& s : all)
    {
        // Classification is checked before routing, so a builder that gives another kind fails
        // here rather than as a misrouted delivery.
        ASSERT_EQ (sysex::classify (s.bytes.data(), (int) s.bytes.size()).kind, s.kind) << s.name;
        ASSERT_EQ (sysex::classify (s.bytes.data(), (int) s.bytes.size()).loaderKind, s.loaderKind) << s.name;
        if (s.name == untaken)
            continue;

        // All loader replies classify as MessageKind::unknown, so subscribing them by message kind
        // would collide on that one key. They are keyed by loaderKind instead.
        const bool taken = s.loaderKind != LoaderKind::none ? link.subscribe (s.loaderKind, recorder (s.name))
                                                            : link.subscribe (s.kind, recorder (s.name));
        // subscribe refuses a second subscriber for a key, so this also proves that no two samples
        // share a kind.
        ASSERT_TRUE (taken) << s.name;
    }

    for (const auto& s : all)
    {
        // Cleared for each message, so each expectation sees only what that one message caused.
        deliveries.clear();
        link.sysExReceived (s.bytes.data(), (int) s.bytes.size());
        // The expected length is the whole message, including 0xF0 and 0xF7.
        const auto expected = s.name == untaken ? std::vector<Delivery>()
                                                : std::vector<Delivery> { { s.name, (int) s.bytes.size(), 0xF0 } };
        EXPECT_EQ (deliveries, expected) << s.name;
    }
}

// The loader kinds whose messages are cut short or made too long are subscribed, so an empty
// record shows that the link dropped them and not that nobody listened.
TEST_F (DeviceLinkRouting, AnUnknownMessageOrALoaderReplyShorterThanItsKindReachesNobody)
{
    link.subscribe (LoaderKind::partReady, recorder ("ready"));
    link.subscribe (LoaderKind::partSum, recorder ("sum"));
    link.subscribe (LoaderKind::flashData, recorder ("data"));

    // The header is followed by command bytes that classify as no known kind, and nothing is
    // subscribed to unknown.
    const Bytes unknownCommand { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x55, 0x00, 0xF7 };
    const Bytes shortReady = loader ({ 0x7B, 0x01, 0x01, 0, 0 });          // 9 bytes of 12
    const Bytes shortSum = loader ({ 0x7B, 0x00, 0x09, 1, 0, 2 });         // 11 bytes of 12
    Bytes longData = loader ({ 0x7D, 0x01, 0x00 });
    // Inserting before end() - 1 keeps 0xF7 last. The length becomes 8 + (kMaxReadBackMessage - 7)
    // = kMaxReadBackMessage + 1.
    longData.insert (longData.end() - 1, (size_t) (sysex::kMaxReadBackMessage - 7), 0x01); // one past the limit
    // Iterates over pointers so that the four vectors are not copied.
    for (const Bytes* m : std::initializer_list<const Bytes*> { &unknownCommand, &shortReady, &shortSum, &longData })
        link.sysExReceived (m->data(), (int) m->size());
    EXPECT_TRUE (deliveries.empty());
}

// Walks the whole inclusive id range from firstTimerId to lastTimerId and leaves one id without a
// subscriber.
TEST_F (DeviceLinkRouting, EveryTimerIdReachesItsSubscriberAndOneWithoutIsStoppedAndDoesNothing)
{
    const int untaken = TIMER_UPDATE_PROGRESS;
    for (int id = DeviceLink::firstTimerId; id <= DeviceLink::lastTimerId; ++id)
    {
        if (id == untaken)
            continue;
        ASSERT_TRUE (link.subscribeTimer (id, [this] (int fired) { firedTimers.push_back (fired); }));
    }

    for (int id = DeviceLink::firstTimerId; id <= DeviceLink::lastTimerId; ++id)
    {
        firedTimers.clear();
        // Each timer is started and then fired by hand. After the callback it must be stopped,
        // whether or not anyone subscribed to it.
        link.startTimer (id, 100);
        link.timerCallback (id);
        EXPECT_FALSE (link.isTimerRunning (id)) << id;
        EXPECT_EQ (firedTimers, id == untaken ? std::vector<int>() : std::vector<int> { id }) << id;
    }
}

// After one refused kind, one refused id and one id past lastTimerId, the first subscribers must
// still get the keep-alive and the watchdog.
TEST_F (DeviceLinkRouting, ASecondSubscriberForAKindOrAnIdIsRefusedAndTheFirstStays)
{
    ASSERT_TRUE (link.subscribe (MessageKind::keepAlive, recorder ("first")));
    ASSERT_TRUE (link.subscribeTimer (TIMER_WATCHDOG, [this] (int id) { firedTimers.push_back (id); }));
    // Each refusal is an assertion, which the tests turn into a failure.
    EXPECT_JUCE_ASSERTION (EXPECT_FALSE (link.subscribe (MessageKind::keepAlive, recorder ("second"))));
    EXPECT_JUCE_ASSERTION (EXPECT_FALSE (link.subscribeTimer (TIMER_WATCHDOG, [] (int) {})));
    // An id one past lastTimerId is refused as well, even though no one holds it.
    EXPECT_JUCE_ASSERTION (EXPECT_FALSE (link.subscribeTimer (DeviceLink::lastTimerId + 1, [] (int) {})));

    const auto keepAlive = sysex::buildKeepAlive();
    link.sysExReceived (keepAlive.data(), (int) keepAlive.size());
    link.timerCallback (TIMER_WATCHDOG);
    // Exactly one delivery, to "first", shows that the refused "second" handler was never stored.
    EXPECT_EQ (deliveries, (std::vector<Delivery> { { "first", (int) keepAlive.size(), 0xF0 } }));
    EXPECT_EQ (firedTimers, std::vector<int> { TIMER_WATCHDOG });
}

/** A sequence made up here: one class, one registration. */
class ProbeSequence
{
public:
    // Subscribes to one loader kind and one timer id in the constructor. Both handlers capture
    // this, so the probe must stay alive for as long as the link can deliver to it.
    explicit ProbeSequence (DeviceLink& link)
    {
        link.subscribe (LoaderKind::flashStep, [this] (const sysex::Classification&, const uint8_t* bytes, int length) {
            // A step that parseLoaderStatus cannot read is recorded as -1, so a parse failure is
            // visible in the statuses.
            statuses.push_back (sysex::parseLoaderStatus (bytes, length).value_or (-1));
        });
        // Counts each firing of the step timer, which the test treats as a time-out.
        link.subscribeTimer (TIMER_LOADER_STEP, [this] (int) { ++timeOuts; });
    }

    std::vector<int> statuses;
    int timeOuts = 0;
};

TEST_F (DeviceLinkRouting, AMadeUpSequenceRegisteredForAKindAndAnIdGetsBoth)
{
    ProbeSequence probe (link);
    // Built with the same shape as the flash STEP sample. Its last body byte, 5, is the status the
    // probe must record.
    const auto step = loader ({ 0x7D, 0x00, 0x05 });
    link.sysExReceived (step.data(), (int) step.size());
    link.startTimer (TIMER_LOADER_STEP, 2000);
    link.timerCallback (TIMER_LOADER_STEP);
    EXPECT_EQ (probe.statuses, std::vector<int> { 5 });
    EXPECT_EQ (probe.timeOuts, 1);
}

// While held, the watchdog and the connection poll are stopped without calling their subscribers,
// but the loader step timer still reaches its own.
TEST_F (DeviceLinkRouting, WhileHeldTheWatchdogAndThePollDoNothingAndAfterTheReleaseTheyAct)
{
    for (int id : { TIMER_WATCHDOG, TIMER_CONNECT_POLL, TIMER_LOADER_STEP })
        link.subscribeTimer (id, [this] (int fired) { firedTimers.push_back (fired); });

    link.hold();
    for (int id : { TIMER_WATCHDOG, TIMER_CONNECT_POLL, TIMER_LOADER_STEP })
    {
        link.startTimer (id, 1000);
        link.timerCallback (id);
        // Held or not, every timer is stopped after its callback.
        EXPECT_FALSE (link.isTimerRunning (id)) << id;
    }
    EXPECT_EQ (firedTimers, std::vector<int> { TIMER_LOADER_STEP }) << "the holding sequence's own timer still runs";

    link.release();
    firedTimers.clear();
    // After release, the two timers fire even though they were stopped by the loop above, so
    // timerCallback dispatches regardless of whether a timer is running.
    link.timerCallback (TIMER_WATCHDOG);
    link.timerCallback (TIMER_CONNECT_POLL);
    EXPECT_EQ (firedTimers, (std::vector<int> { TIMER_WATCHDOG, TIMER_CONNECT_POLL }));
}

// The watchdog is subscribed but never started. A loader reply must leave it stopped and unlisted,
// while a keep-alive must start it at watchdogMs and reach onSynthMessage once.
TEST_F (DeviceLinkRouting, ASynthesizerMessageRestartsAKeptWatchdogAndALoaderReplyDoesNot)
{
    link.subscribeTimer (TIMER_WATCHDOG, [] (int) {});
    int seen = 0;
    // Counts every synthesizer message the link passes on to this listener.
    link.onSynthMessage = [&seen] (const sysex::Classification&, const uint8_t*, int) { ++seen; };
    const auto ready = loader ({ 0x7D, 0x09, 0x00 });
    link.sysExReceived (ready.data(), (int) ready.size());
    // The loader reply did not start the watchdog, which was never running.
    EXPECT_FALSE (link.isTimerRunning (TIMER_WATCHDOG));
    EXPECT_EQ (seen, 0) << "loader replies are never listed";

    const auto keepAlive = sysex::buildKeepAlive();
    link.sysExReceived (keepAlive.data(), (int) keepAlive.size());
    // The keep-alive started the watchdog with the interval watchdogMs.
    EXPECT_EQ (link.getTimerInterval (TIMER_WATCHDOG), DeviceLink::watchdogMs);
    EXPECT_EQ (seen, 1);
}

// A plain watchdog is restarted at watchdogMs by each message. A due reconnection keeps its own
// interval and deadline however many messages arrive, until it has fired.
TEST_F (DeviceLinkRouting, AReconnectionDueIsNotPutOffByTheDevicesMessages)
{
    int fired = 0;
    link.subscribeTimer (TIMER_WATCHDOG, [&fired] (int) { ++fired; });
    link.runTimersByHand();
    const auto keepAlive = sysex::buildKeepAlive();

    // A watchdog started as a plain one, however short (the poll's look for
    // a device not there), waits afresh for each message.
    link.startTimer (TIMER_WATCHDOG, 1000);
    EXPECT_FALSE (link.isReconnectionDue());
    link.sysExReceived (keepAlive.data(), (int) keepAlive.size());
    // The message replaced the 1000 ms start with watchdogMs.
    EXPECT_EQ (link.getTimerInterval (TIMER_WATCHDOG), DeviceLink::watchdogMs);

    // A load that gave up: the device is to be connected again in a second.
    link.startReconnection (1000);
    EXPECT_TRUE (link.isReconnectionDue());
    // The deadline is taken before the messages, so it can be compared after them.
    const auto due = link.getTimerDeadline (TIMER_WATCHDOG);
    for (int k = 0; k < 3; ++k)
        link.sysExReceived (keepAlive.data(), (int) keepAlive.size());
    EXPECT_EQ (link.getTimerInterval (TIMER_WATCHDOG), 1000);
    // The same deadline after three keep-alives shows that the messages did not restart the timer.
    EXPECT_EQ (link.getTimerDeadline (TIMER_WATCHDOG), due);

    // Once it has fired, the device's messages keep the watch for its silence again.
    link.timerCallback (TIMER_WATCHDOG);
    EXPECT_EQ (fired, 1);
    // Firing the watchdog ends the due reconnection.
    EXPECT_FALSE (link.isReconnectionDue());
    link.sysExReceived (keepAlive.data(), (int) keepAlive.size());
    EXPECT_EQ (link.getTimerInterval (TIMER_WATCHDOG), DeviceLink::watchdogMs);
}

// openInput needs a receiver. This one ignores whatever arrives.
struct NullReceiver : MidiInputReceiver
{
    void midiReceived (const uint8_t*, int) override {}
};

// Each case offers one port besides "Other" in both lists. The port must match its role by its
// whole name, or nothing opens.
TEST (DeviceLinkPorts, PortsAreFoundByRoleAndNamedWhole)
{
    struct Case
    {
        const char* name;
        DeviceLink::PortRole role;
        uint8_t state;
        const char* portName;
    };
    using Role = DeviceLink::PortRole;
    // The rows with state 0 are a known name with a suffix added, and known names asked for under
    // the other role. None of them opens anything.
    const Case cases[] = {
        { "TolVek MIDI 1", Role::synthesizer, DeviceLink::synthConnected, "TolVek MIDI 1" },
        { "QELHK-FMIDI", Role::loader, DeviceLink::loaderConnected, "QELHK-FMIDI" },
        { "QELHK S-Update", Role::loader, DeviceLink::loaderConnected, "QELHK S-Update" },
        { "QELHK-FMIDI 2", Role::loader, 0, "" },
        { "TolVek MIDI 1", Role::loader, 0, "" },
        { "QELHK-FMIDI", Role::synthesizer, 0, "" },
    };
    for (const auto& c : cases)
    {
        FakeMidiPortService ports;
        ports.outputNames = { "Other", c.name };
        ports.inputNames = { "Other", c.name };
        DeviceLink link (ports);
        NullReceiver receiver;
        link.openOutput (c.role);
        link.openInput (c.role, receiver);
        EXPECT_EQ (link.portState(), c.state) << c.name;
        EXPECT_EQ (link.portName(), juce::String (c.portName)) << c.name;
        EXPECT_EQ (link.isSynthConnected(), c.state == DeviceLink::synthConnected) << c.name;
        EXPECT_EQ (link.isLoaderConnected(), c.state == DeviceLink::loaderConnected) << c.name;
        // Only an input that was found and opened is started, under its own name.
        EXPECT_EQ (ports.startedInputs(), c.state != 0 ? juce::StringArray (c.name) : juce::StringArray()) << c.name;

        // closeBoth clears the state, the name and the started inputs together.
        link.closeBoth();
        EXPECT_EQ (link.portState(), 0);
        EXPECT_TRUE (link.portName().isEmpty());
        EXPECT_TRUE (ports.startedInputs().isEmpty());
    }
}

TEST (DeviceLinkPorts, WhileHeldOnlyTheHoldersMessagesGoOut)
{
    FakeMidiPortService ports;
    ports.outputNames = { "QELHK-FMIDI" };
    DeviceLink link (ports);
    link.openOutput (DeviceLink::PortRole::loader);
    // A plain note, and a short message that carries the loader header.
    const Bytes note { 0x90, 0x3C, 0x40 }, loaderStep { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x01, 0xF7 };

    EXPECT_TRUE (link.send (note.data(), (int) note.size()));
    link.hold();
    // While held, a plain send is refused and nothing reaches the port.
    EXPECT_FALSE (link.send (note.data(), (int) note.size())) << "a stray message would land in the loader";
    EXPECT_TRUE (link.sendAsHolder (loaderStep.data(), (int) loaderStep.size()));
    link.release();
    EXPECT_TRUE (link.send (note.data(), (int) note.size()));
    // The refused note is missing here, so only three messages were sent.
    EXPECT_EQ (ports.sentBytes(), (std::vector<Bytes> { note, loaderStep, note }));

    // Without an output nothing goes out, for the holder either.
    link.closeBoth();
    EXPECT_FALSE (link.sendAsHolder (loaderStep.data(), (int) loaderStep.size()));
    // The count stays at 3, because the refused holder message was not recorded.
    EXPECT_EQ (ports.sentBytes().size(), 3u);
}

// What only the open output can still end (a note sounding on it) is ended
// there: the link's listener is told before an output is closed or
// replaced, while it still sends, and each output opened gets a new number.
TEST (DeviceLinkPorts, AnOutputIsAnnouncedWhileItCanStillSendBeforeItClosesOrIsReplaced)
{
    FakeMidiPortService ports;
    ports.outputNames = { "Other", "TolVek MIDI 1" };
    DeviceLink link (ports);
    const Bytes noteOff { 0x90, 0x3C, 0x00 };
    // The listener sends a note-off through the link. The EXPECT_TRUE inside it checks that the
    // output still sends at the moment it is announced.
    link.onOutputClosing = [&] { EXPECT_TRUE (link.send (noteOff.data(), (int) noteOff.size())); };

    struct Step
    {
        const char* name;
        std::function<void()> act;
        const char* endedOn; // nullptr: nothing was open
        // Whether the step opens an output, which must give outputNumber a new value.
        bool opens;
    };
    const Step steps[] = {
        { "the device's output found", [&] { link.openOutput (DeviceLink::PortRole::synthesizer); }, nullptr, true },
        { "found again", [&] { link.openOutput (DeviceLink::PortRole::synthesizer); }, "TolVek MIDI 1", true },
        { "another chosen by hand", [&] { link.openOutputAt (0); }, "TolVek MIDI 1", true },
        { "closed", [&] { link.closeOutput(); }, "Other", false },
        { "closed again", [&] { link.closeOutput(); }, nullptr, false },
        { "chosen by hand", [&] { link.openOutputAt (1); }, nullptr, true },
        { "both closed", [&] { link.closeBoth(); }, "TolVek MIDI 1", false },
    };
    // Each step compares against the number left by the step before it, so reopening the same port
    // must still change the number.
    auto number = link.outputNumber();
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        ports.clearSent();
        step.act();
        if (step.endedOn == nullptr)
        {
            EXPECT_TRUE (ports.sent.empty());
        }
        else
        {
            // An announced close sends exactly one message, the listener's note-off.
            ASSERT_EQ (ports.sent.size(), 1u);
            // The note-off goes out on the output that is being closed or replaced, not on the one
            // that takes its place.
            EXPECT_EQ (ports.sent[0].port, step.endedOn);
        }
        EXPECT_EQ (link.outputNumber() != number, step.opens);
        number = link.outputNumber();
    }
}

// The first loader name fails to open, so openInput moves on. chosen is the index, 1, of the
// second name in inputNames.
TEST (DeviceLinkPorts, ALoaderInputThatDoesNotOpenIsPassedOver)
{
    FakeMidiPortService ports;
    ports.inputNames = { "QELHK-FMIDI", "QELHK S-Update" };
    ports.failingInputs = { "QELHK-FMIDI" };
    DeviceLink link (ports);
    NullReceiver receiver;
    const auto listing = link.openInput (DeviceLink::PortRole::loader, receiver);
    EXPECT_EQ (listing.chosen, 1);
    // With only the input open, the state is loaderInputOpen rather than loaderConnected.
    EXPECT_EQ (link.portState(), DeviceLink::loaderInputOpen);
    EXPECT_EQ (link.portName(), "QELHK S-Update");
}

// Nothing of the device's work (requests, stores, blocks, curves, hardware
// values, the factory reset) goes to an output that is not the
// synthesizer's: the computer's first output opened for want of it, or the
// loader's. A port chosen by hand counts as the synthesizer's. Changes of
// the moment and notes go wherever the output is.
TEST (DeviceLinkPorts, TheDevicesWorkGoesOutOnlyOnTheSynthesizersOutput)
{
    struct Message
    {
        const char* name;
        Bytes bytes;
        // Whether the message is the device's work, which only the synthesizer's output may carry.
        bool work;
    };
    // Zero-filled arrays that only give the builders their full sizes.
    const std::array<int, sysex::kTouchCurveValues> curve {};
    const std::array<uint8_t, sysex::kPatchBytes> patch {};
    const Message messages[] = {
        { "version request", sysex::buildVersionRequest(), true },
        { "serial request", sysex::buildSerialRequest(), true },
        { "global request", sysex::buildRequestGlobal(), true },
        { "curve request", sysex::buildRequestHardware (2), true },
        { "patch request", sysex::buildRequestPatch (1, 5), true },
        { "current patch request", sysex::buildRequestCurrentPatch(), true },
        { "macro request", sysex::buildRequestMacro(), true },
        { "category request", sysex::buildRequestCategory (3), true },
        { "patch store", sysex::buildPatchStore (1, 5, patch.data()), true },
        { "global dump", sysex::buildGlobalDump ({}), true },
        { "macro dump", sysex::buildMacroDump ({}), true },
        { "MIDI CC dump", sysex::buildMidiCcDump ({}), true },
        { "touch curve dump", sysex::buildTouchCurveDump (1, curve), true },
        { "category dump", sysex::buildCategoryDump (2, "Pads", { 5 }), true },
        { "hardware value", sysex::buildHardwareChange (2, 30), true },
        { "key record", sysex::buildHardwareKey (16, 2, 1, 127, 0), true },
        { "hardware commit", sysex::buildHardwareCommit(), true },
        { "factory reset", sysex::buildFactoryReset(), true },
        { "patch parameter", sysex::buildParamChange (40, 7), false },
        { "global value", sysex::buildGlobalChange (10, 60), false },
        { "macro value", sysex::buildMacroChange (16, 3), false },
        { "MIDI CC slot", sysex::buildCcMapChange (1, 40), false },
        { "patch name", sysex::buildPatchName (0, 0, "Name"), false },
        { "key stream", sysex::buildKeyStream (true), false },
        { "real-wave sense", sysex::buildRealWaveSense (9), false },
        { "note", { 0x90, 0x3C, 0x40 }, false },
    };

    FakeMidiPortService ports;
    // The order matters: openOutputAt takes an index into this list.
    ports.outputNames = { "Midi Through Port-0", "TolVek MIDI 1", "QELHK-FMIDI" };
    DeviceLink link (ports);
    const struct
    {
        const char* name;
        std::function<void()> open;
        const char* port;
        // Whether the open output counts as the synthesizer's. openOutputAt(0, false) opens the
        // same port as openOutputAt(0) but does not count.
        bool synths;
    } outputs[] = {
        { "the synthesizer's, found", [&] { link.openOutput (DeviceLink::PortRole::synthesizer); }, "TolVek MIDI 1", true },
        { "the first, for want of the synthesizer's", [&] { link.openOutputAt (0, false); }, "Midi Through Port-0", false },
        { "the first, chosen by hand", [&] { link.openOutputAt (0); }, "Midi Through Port-0", true },
        { "the first again, for want of it", [&] { link.openOutputAt (0, false); }, "Midi Through Port-0", false },
        { "the synthesizer's, found again", [&] { link.openOutput (DeviceLink::PortRole::synthesizer); }, "TolVek MIDI 1", true },
        { "the loader's", [&] { link.openOutput (DeviceLink::PortRole::loader); }, "QELHK-FMIDI", false },
        { "the synthesizer's, chosen by hand", [&] { link.openOutputAt (1); }, "TolVek MIDI 1", true },
    };
    for (const auto& output : outputs)
    {
        SCOPED_TRACE (output.name);
        output.open();
        for (const auto& message : messages)
        {
            ports.clearSent();
            // For example, a patch store on the loader's output gives false || false. send then
            // returns false and nothing is recorded.
            const bool goes = output.synths || ! message.work;
            EXPECT_EQ (link.send (message.bytes.data(), (int) message.bytes.size()), goes) << message.name;
            // ASSERT here keeps ports.sent[0] from being read when nothing was sent.
            ASSERT_EQ (ports.sent.size(), goes ? 1u : 0u) << message.name;
            if (goes)
                EXPECT_EQ (ports.sent[0].port, output.port) << message.name;
        }
    }
}

// The synthesizer is there to work with only while both its ports are open
// and the output is its own: not between "Refresh" closing them and the
// scan clearing their bits, nor on an output opened for want of it.
TEST (DeviceLinkPorts, TheSynthesizerIsReachableOnlyWhileBothItsPortsAreOpen)
{
    FakeMidiPortService ports;
    ports.outputNames = { "Midi Through Port-0", "TolVek MIDI 1" };
    ports.inputNames = { "TolVek MIDI 1" };
    DeviceLink link (ports);
    NullReceiver receiver;
    const struct
    {
        const char* name;
        std::function<void()> act;
        // connected follows the port bits, while reachable also needs both ports open and an
        // output of the synthesizer's own.
        bool connected, reachable;
    } steps[] = {
        { "both found", [&] {
              link.openOutput (DeviceLink::PortRole::synthesizer);
              link.openInput (DeviceLink::PortRole::synthesizer, receiver);
          }, true, true },
        { "both closed, the bits still set", [&] {
              link.closeOutput();
              link.closeInput();
          }, true, false },
        { "the output opened again alone", [&] { link.openOutput (DeviceLink::PortRole::synthesizer); }, true, false },
        { "the input opened again", [&] { link.openInput (DeviceLink::PortRole::synthesizer, receiver); }, true, true },
        { "the first output, for want of the synthesizer's", [&] { link.openOutputAt (0, false); }, true, false },
        { "the first output, chosen by hand", [&] { link.openOutputAt (0); }, true, true },
        { "both closed and the bits cleared", [&] { link.closeBoth(); }, false, false },
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (link.isSynthConnected(), step.connected) << step.name;
        EXPECT_EQ (link.isSynthReachable(), step.reachable) << step.name;
    }
}
} // namespace
