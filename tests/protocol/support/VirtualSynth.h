#pragma once

#include "support/FakeMidiPorts.h"
#include "support/VirtualLoader.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvek::test
{
/** The plumbing of a virtual device's ports, which belongs to the device
    object itself: a copy of a device starts with none, and a device
    assigned another's state keeps its own, with whatever is open on it (a
    port opened on the other never reaches it). */
class VirtualSynthPorts : public MidiPortService
{
public:
    VirtualSynthPorts() = default;
    VirtualSynthPorts (const VirtualSynthPorts&) : MidiPortService() {}
    VirtualSynthPorts& operator= (const VirtualSynthPorts&) { return *this; }
    ~VirtualSynthPorts() override = default;

protected:
    FakeMidiPorts ports; // only the synthesizer's own input is listed, so only it is reached
    FakeMidiPorts loaderPorts; // the same for the loader's input
};

/** A stand-in for the synthesizer behind the ports "TolVek MIDI 1".

    It holds the device's whole content, reads every message the editor
    sends, answers requests, stores what the editor writes, acknowledges it
    and applies single-value changes, all in its own encoding of the wire
    format (it shares no code with the editor's builders, so a mistake on
    one side shows up on the other).

    Replies go to the editor's input callback at once, on the calling
    thread, as the MIDI input thread would hand them over; the editor then
    posts them, and the test delivers them by pumping messages. It can be
    told to misbehave: stay silent, hold its answers until released, corrupt
    a checksum, refuse stores, acknowledge in the short form, send unasked
    messages, or vanish; and each answer can be given one fault of its own
    (injectFault). A harness that pumps JUCE's message loop can have its
    answers wait on the wire until it hands them over (deferDelivery).

    It also runs the firmware loaders (VirtualLoader): the part loader on
    its own ports, and after an enter command the flash loader, for which it
    restarts and, after a number of listings without ports, lists the
    loader's ports in place of its own. Each loader step is a Request kind,
    so every fault applies to its answer. */
class VirtualSynth : public VirtualSynthPorts
{
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 128;
    static constexpr int patchBytes = 188;
    static constexpr int numCategories = 32;
    static constexpr int numHardwareValues = 41;

    /** What the editor asked for or wrote, as the synthesizer read it. */
    enum class Request
    {
        version,
        serial,
        macro,
        global,
        midiCc,
        hardware,       // arg: n 0..5
        category,       // arg: index
        patch,          // arg: bank * 128 + number (bank 4: the init patch)
        currentPatch,
        patchStore,     // arg: bank * 128 + number
        categoryStore,  // arg: index
        globalStore,
        macroStore,
        midiCcStore,
        touchCurveStore, // arg: curve
        singleValue,
        patchName,
        keyStream,      // arg: 1 start, 0 stop
        realWaveSense,  // arg: the sensitivity
        factoryReset,
        // The firmware loaders' steps (VirtualLoader::Step says the args)
        partOpen,
        partStart,
        partChunk,      // arg: VirtualLoader::chunkArg (part, index)
        partResume,
        partFinish,     // arg: the part; its answer is the byte sum
        loaderEnter,
        flashTest,      // arg: the flash-test blocks tried before
        testCheck,
        erase,          // arg: the sector
        flashWrite,     // arg: the block
        setAddress,
        readBack,       // arg: the block; each piece is an answer
        other,
    };

    struct Received
    {
        Request kind = Request::other;
        int arg = 0;
        Bytes bytes;
    };

    struct Category
    {
        std::string name;              // empty: an unused slot
        std::vector<int> members;      // PatchCode bank << 8 | number
    };

    struct KeyRecord
    {
        int curve = 0, minVelocity = 0, maxVelocity = 0, gain = 0;
    };

    enum class StoreAck
    {
        longForm,  // 7E 00 01
        shortForm, // 7E 01
    };

    enum class Refusal
    {
        shortForm, // 7F 01
        longForm,  // 7F 00 01
    };

    /** What can go wrong with one answer. Stores (patch, category) take
        the fault on their acknowledgement. */
    enum class Fault
    {
        silent,          // never answered (a store is not kept)
        late,            // answered, but held until releaseHeld() or until the
                         // device next sends anything
        repeated,        // answered twice, back to back
        corruptChecksum, // the byte before F7 of the (last) answer is off by one
        truncated,       // the byte before F7 of the (last) answer is missing
        lengthened,      // a zero byte is added before F7 of the (last) answer
        misfit,          // answered with something that fits another request
        unasked,         // something unasked goes out first; a store is then refused
        vanish,          // the device disappears when the request arrives
        refused,         // a store is refused in the short form (requests: silent)
        wrongSum,        // a part's byte sum is reported one too high
        wrongByte,       // a read-back piece has its first byte's lowest bit flipped
    };
    static constexpr Fault allFaults[] = { Fault::silent, Fault::late, Fault::repeated, Fault::corruptChecksum,
                                          Fault::truncated, Fault::lengthened, Fault::misfit, Fault::unasked,
                                          Fault::vanish };
    /** The faults of a loader's answers: those above and the loaders' own. */
    static constexpr Fault loaderFaults[] = { Fault::silent, Fault::late, Fault::repeated, Fault::corruptChecksum,
                                             Fault::truncated, Fault::lengthened, Fault::misfit, Fault::unasked,
                                             Fault::vanish, Fault::wrongSum, Fault::wrongByte };
    static const char* faultName (Fault fault);

    VirtualSynth();
    ~VirtualSynth() override;
    /** A copy takes the device's whole state: content, script, faults, held
        answers and those on the wire, mode, loaders (their flash shared
        until written) and traffic logs; never the ports' plumbing (see
        VirtualSynthPorts). */
    VirtualSynth (const VirtualSynth&) = default;
    VirtualSynth& operator= (const VirtualSynth&) = default;

    //==============================================================================
    // Content
    std::array<std::array<std::array<uint8_t, patchBytes>, patchesPerBank>, numBanks> patches {};
    std::array<uint8_t, patchBytes> initPatch {};
    std::array<uint8_t, patchBytes> editBuffer {}; // the patch it plays
    std::array<int, 25> global {};
    std::array<int, 16> ccMap {};
    std::array<int, 64> macro {};
    std::array<std::array<int, 256>, 5> curves {}; // in the device's order (wire order)
    std::array<std::array<int, 2>, 16> hardwareValues {}; // the two value bytes of indexes 0..15
    std::array<KeyRecord, 25> keyRecords {};
    std::array<Category, numCategories> categories;
    std::array<int, 3> version { 1, 9, 3 };
    std::array<uint8_t, 6> serial { 0x81, 0x22, 0x33, 0x44, 0x55, 0x66 };
    int currentBank = 0;
    int currentNumber = 0;
    bool keyStreamOn = false;
    /** The notes it plays from what it heard on its port, as (channel
        1..16, note): a note-on with a velocity starts one, a note-off or a
        note-on with velocity 0 ends it. */
    std::set<std::pair<int, int>> notesSounding;
    bool hardwareCommitted = false;
    /** The single values 0..15 as they stood when the last commit came. */
    std::array<std::array<int, 2>, 16> hardwareValuesAtCommit {};
    int realWaveSense = 16;
    int factoryResets = 0;

    /** Fills every patch, curve and table with recognisable values: patch
        (bank, number) byte k is (bank * 37 + number * 5 + k) & 0x7F, its
        parameters 2 and 3 its slot, its name "B-nnn". */
    void fillWithTestContent (int namedCategories = 4);

    /** The patch of slot bank * 128 + number (taken modulo 512). */
    const std::array<uint8_t, patchBytes>& patchInSlot (int slot) const;

    //==============================================================================
    // Traffic
    std::vector<Received> received;
    /** Every message sent on the synthesizer's output, also while it was away. */
    std::vector<Bytes> allSent;

    /** What is wrong with the System Exclusive messages in allSent: one that
        does not end in F7, or the first byte inside one with bit 7 set.
        Empty when every one is well formed. */
    std::vector<std::string> malformedSent() const;

    /** Every request (not stores or value changes) in order, as text:
        "version", "serial", "macro", "global", "midicc", "hw 3", "cat 5",
        "patch 1 5", "init", "current". */
    std::vector<std::string> requestLog() const;
    int countReceived (Request kind) const;
    void clearReceived() { received.clear(); }

    //==============================================================================
    // Misbehaviour

    /** Requests of this kind go unanswered: the next count of them, or all
        with count -1. */
    void staySilent (Request kind, int count = -1);

    /** The next count requests of this kind with this argument (a patch
        slot bank * 128 + number, a category, a curve) go unanswered. */
    void staySilentOn (Request kind, int arg, int count = 1);

    /** The next request it receives, whatever it asks (not a store or a
        value change), goes unanswered. */
    void loseNextRequest() { losingNextRequest = true; }
    /** Whether that request is still to come. */
    bool losesNextRequest() const { return losingNextRequest; }

    /** The answer to the next count requests of this kind carries a wrong
        checksum. */
    void corruptNext (Request kind, int count = 1);

    /** The next count patch stores are refused in the given form. */
    void refuseStores (int count, Refusal form);

    /** The next count category stores are refused. */
    void refuseCategories (int count);

    /** The answer to the next request (or store) of this kind with this
        argument (a slot bank * 128 + number, a category, a curve; -1: any)
        suffers the fault, once. */
    void injectFault (Request kind, int arg, Fault fault);

    /** Forgets every misbehaviour still planned: silences, corruptions,
        refusals and injected faults. */
    void clearFaults();

    /** Whether an injected fault still waits for its request or store. */
    bool hasFaultsLeft() const { return ! faults.empty(); }

    StoreAck storeAck = StoreAck::longForm;

    /** While held, answers queue up instead of going out. Once no longer
        held, what is still queued is on the wire: the device answers in
        order, so it goes out before anything the device sends next. */
    void holdReplies (bool hold) { holding = hold; }
    int heldCount() const { return (int) held.size(); }
    /** Sends the held answers, in order (all, or the first count). */
    void releaseHeld (int count = -1);
    /** Sends the first held answer whole: every message held from the
        device's reading of one message of the editor's (the 41 hardware
        values of one request, a dump), or one unasked message. What of it
        releaseHeld already sent is not sent again. Returns how many
        messages went. */
    int releaseHeldAnswer();
    void dropHeld() { held.clear(); }

    /** Sends a message on its own: a keep-alive, a patch the user chose on
        the device, anything. */
    void sendKeepAlive();
    void sendUnasked (const Bytes& bytes);
    /** Sends a message at once, ahead of whatever is held: for a harness
        whose held answers stand for answers the device is still working
        out, not for ones already on the wire. */
    void sendAheadOfHeld (const Bytes& bytes) { deliver (bytes); }
    void choosePatchOnDevice (int bank, int number); // sends that patch's dump unasked
    void saveCurrentPatchOnDevice();                  // sends a patch-saved message
    /** The user saves the patch it plays into another slot on its panel:
        the slot takes it, naming itself inside, the device plays that slot
        and sends a patch-saved message, unasked. */
    void savePatchOnDeviceInto (int bank, int number);
    /** The user picks a patch on the device: a bank select and a program
        change on its MIDI out channel (bank 4 is the init patch), no dump. */
    void pickPatchByProgramChange (int bank, int number);
    /** The user changes a patch parameter on the device's panel: the edit
        buffer plays the value and the device reports it with these
        messages (controllers, an NRPN, a single-value report). */
    void changeOnDevice (int parameter, int value, const std::vector<Bytes>& reports);
    /** A controller message on the device's MIDI out channel (global 2). */
    Bytes controller (int number, int value) const;
    /** The controllers of an NRPN on that channel: its number (high byte,
        low byte), then data entry. */
    std::vector<Bytes> nrpn (int number, int value) const;
    /** A single patch-parameter value reported on its own (02 09). */
    static Bytes parameterReport (int parameter, int value);
    /** A patch parameter set on the device: its edit buffer takes the value
        and it sends it as the parameter's NRPN (number = MSB x 256 + LSB) on
        the device's MIDI out channel. */
    void setParameterOnDevice (int parameter, int nrpn, int value);

    /** While deferring, what the device sends (answers, unasked messages,
        released held ones) waits on the wire instead of reaching the input
        at once, until deliverDeferred() hands it over. A harness that pumps
        JUCE's message loop needs this to move the editor's sequences a step
        at a time: the loop runs whatever is posted while it runs, so
        answers that come at once would run a whole load or update in one
        go. */
    void deferDelivery (bool defer) { deferring = defer; }
    /** Hands over, in order, what waits on the wire now; what the editor
        sends meanwhile is answered onto the wire for the next call. Returns
        how many messages went. */
    int deliverDeferred();
    int deferredCount() const { return (int) deferred.size(); }
    void dropDeferred() { deferred.clear(); }

    /** The device disappears: its ports leave the lists and nothing more is
        delivered or answered (what waits on the wire is lost too); back
        again with reappear(). */
    void vanish();
    void reappear();
    bool isPresent() const { return present; }

    /** The device is switched off behind ports that stay listed and open (a
        powered-down unit behind an interface): it reads nothing the editor
        sends, so it neither answers nor takes a change, until switched on
        again. What it held or had on the wire is lost. */
    void switchOff();
    void switchOn() { poweredOn = true; }
    bool isSwitchedOn() const { return poweredOn; }

    //==============================================================================
    // The key-level stream
    /** A key pressed on the keyboard with this level (0..16383): while the
        stream is on the device reports it (02 18 00 note LH LL 00), and
        otherwise sends nothing. True when it reported it. */
    bool pressKey (int note, int level);

    //==============================================================================
    // Factory reset

    /** The factory content, unlike the test content: patch (bank, number)
        byte k is (bank * 19 + number * 3 + k * 7 + 9) & 0x7F, its
        parameters 2 and 3 its slot, its name "Fac B-nnn"; the global
        settings and the MIDI CC map as the device leaves the factory. */
    static std::array<uint8_t, patchBytes> factoryPatch (int bank, int number);
    static std::array<int, 25> factoryGlobal();
    static std::array<int, 16> factoryCcMap();

    /** The device restarts on a factory reset, as a real one does: it
        reads nothing and sends nothing until finishRestart(). Without, it
        takes the factory content and goes on at once. */
    bool restartsOnReset = false;
    /** The restart after a reset ends: the device reads again and says so
        with a keep-alive. */
    void finishRestart();
    bool isRestartingAfterReset() const { return restartingAfterReset; }

    //==============================================================================
    // The firmware loaders
    VirtualLoader loader;

    /** Which ports the device shows: its own, none while it restarts into
        the flash loader, or the loader's. */
    enum class Mode
    {
        synthesizer,
        restarting,
        flashLoader,
    };
    Mode mode() const noexcept { return deviceMode; }
    /** The loader's ports: "QELHK-FMIDI" (each block read back with 4 bytes
        more) or "QELHK S-Update". */
    void setLoaderPortName (const char* name);
    const juce::String& loaderPortName() const noexcept { return loaderName; }
    /** Output listings without any port of the device's after an enter
        command, before the loader's ports appear. */
    int listingsWhileRestarting = 1;
    /** The device starts in its flash loader (its ports are the loader's). */
    void startInFlashLoader();
    /** The device runs its synthesizer again, as after a power cycle. */
    void restartAsSynthesizer();

    /** Other ports of the computer, listed before the synthesizer's. */
    juce::StringArray otherOutputs, otherInputs;
    static const char* portName() { return "TolVek MIDI 1"; }

    //==============================================================================
    // The device's own encoding of its replies (also used by tests to make
    // hand-written replies).
    static Bytes frame (std::initializer_list<int> body);
    static Bytes keepAlive();
    static Bytes versionReply (const std::array<int, 3>& words);
    static Bytes serialReply (const std::array<uint8_t, 6>& bytes);
    static Bytes globalDump (const std::array<int, 25>& values);
    static Bytes midiCcDump (const std::array<int, 16>& slots);
    static Bytes macroDump (const std::array<int, 64>& values);
    static Bytes hardwareDump (const std::array<int, 64>& values); // the macro layout, type 13
    static Bytes touchCurveDump (int curve, const std::array<int, 256>& wireValues);
    static Bytes categoryDump (int index, const Category& category);
    static Bytes patchDump (const std::array<uint8_t, patchBytes>& parameters);
    static Bytes patchSaved (const std::array<uint8_t, patchBytes>& parameters);
    static Bytes hardwareValue (int index, int b10, int b11);
    static Bytes hardwareKey (int index, const KeyRecord& record);
    static Bytes ack (std::initializer_list<int> body);  // 7E ...
    static Bytes nak (std::initializer_list<int> body);  // 7F ...
    /** Breaks the checksum (the byte before F7) of a dump. */
    static void corrupt (Bytes& message);

    //==============================================================================
    // MidiPortService
    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, MidiInputReceiver& callback) override;

    /** Sent messages on the other outputs (not the synthesizer's). */
    std::vector<Bytes> sentElsewhere;
    /** What of sentElsewhere is work meant for the device, read as the
        device reads its own messages: a request, a store or dump, a
        hardware value or the factory reset, one line each with its bytes. */
    std::vector<std::string> workSentElsewhere() const;

private:
    void receive (const juce::String& port, const Bytes& bytes);
    void readMessage (const juce::String& port, const Bytes& bytes);
    /** Queues a message that is held, with the answer it belongs to. */
    void hold (Bytes bytes);
    void receiveLoaderMessage (const Bytes& bytes);
    juce::String devicePortName() const;
    void handleRequest (const Bytes& m);
    void handleData (const Bytes& m);
    void reply (Bytes bytes, Request answering);
    /** Sends the answers to a request, with the fault injected for it, if any. */
    void respond (Request kind, int arg, std::vector<Bytes> replies);
    void deliverWithFault (std::optional<Fault> fault, Request kind, int arg, std::vector<Bytes> replies);
    std::optional<Fault> takeFault (Request kind, int arg);
    /** The dump of the category after the given one. */
    Bytes neighbourCategoryDump (int index) const;
    /** An answer that fits another request than (kind, arg). */
    std::vector<Bytes> misfitFor (Request kind, int arg) const;
    /** What the device sends unasked just before answering (kind, arg). */
    std::vector<Bytes> strayFor (Request kind, int arg) const;
    void deliver (const Bytes& bytes);
    bool consumeSilence (Request kind, int arg = -1);
    bool consumeCorruption (Request kind);

    std::map<Request, int> silence;
    std::map<std::pair<Request, int>, int> silenceOn;
    bool losingNextRequest = false;
    std::map<Request, int> corruption;
    std::map<std::pair<Request, int>, Fault> faults;
    int storeRefusals = 0;
    Refusal storeRefusalForm = Refusal::shortForm;
    int categoryRefusals = 0;
    bool holding = false;
    bool present = true;
    bool poweredOn = true;
    struct Held
    {
        Bytes bytes;
        int answer = 0; // the messages of one answer share the number
    };
    std::deque<Held> held;
    /** The answer being sent: that to the message the device reads, or
        0 when it sends on its own (each such message is an answer). */
    int answerNow = 0;
    int answersNumbered = 0;
    struct OnTheWire
    {
        bool fromLoader = false; // sent on the loader's ports, not the synthesizer's
        Bytes bytes;
    };
    bool deferring = false;
    std::vector<OnTheWire> deferred;
    Mode deviceMode = Mode::synthesizer;
    juce::String loaderName { "QELHK-FMIDI" };
    int restartListings = 0;

    /** A factory reset: every patch, the global settings and the MIDI CC map
        as they left the factory, no categories, and the device plays its
        A-001; the init patch, the macro block, the curves and the hardware
        values stay. */
    void takeFactoryContent();
    bool restartingAfterReset = false;
};
} // namespace tolvek::test
