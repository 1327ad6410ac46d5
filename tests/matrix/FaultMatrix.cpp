// Every load step (also of the hardware loaded alone), every transfer part
// and every step of a firmware update against every fault of a single
// answer, on the real main component and a virtual synthesizer, with time
// let pass by firing the timer due first by hand. The transfers start as the
// user starts them, and meet a second transfer, "Refresh" and a running load;
// the "GLOBAL" page's "Load from Tolvek" starts from its button. A firmware
// update starts while each of them waits, a reconnection meets a page's
// load, the user's starts come while the update holds the link, and a page's
// load or a settings file comes while the load-all sequence waits. A change
// on a page (a control, a curve, the page's save, a settings file) comes
// while the answer that carries its values is awaited (on its way, already
// queued, late, lost, repeated, late after the load gave up, or lost in a
// load before), or once a late answer ended its step while the repeat is
// still out; loads ask a device switched off in vain and give up, a change
// comes while it is off or once it is on again, and the next load follows;
// a knob of the current patch turns while the load-all asks for that
// patch, and further load-alls follow; a patch save comes while a patch
// transfer or a load runs; a patch is picked on the synthesizer, after a
// change, before the answer a load waits for; a patch load starts while
// the load-all asks for a current patch edited on the synthesizer; and a
// page's load loses one to three requests in a row beside a change the
// device does not take.
// Each case checks the same invariants; the tests print how many cases ran
// and list every violation.

#include "editor/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/MidiCcMap.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "device/TouchCurves.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/MacroSetup.h"
#include "pages/macros/tabMacro.h"
#include "support/EditorClock.h"
#include "support/FakeDialogService.h"
#include "support/MainContentComponentTestAccess.h"
#include "support/MessagePump.h"
#include "support/MonitorReports.h"
#include "support/PatchFileBytes.h"
#include "support/ScratchFolder.h"
#include "support/UpdateContainerGenerator.h"
#include "support/VirtualSynth.h"
#include "update/UpdateMessage.h"
#include "update/UpdateTexts.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "widgets/CMidiEventTableList.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>

using namespace tolvek::test;
using Request = VirtualSynth::Request;
using Fault = VirtualSynth::Fault;

namespace
{
constexpr int kNamedCategories = 4;

enum class Sequence
{
    load,
    hardwareLoad, // "Load from Tolvek" on the "EXPERT MODE" page, after the load
    patchTransfer,
    categoryTransfer,
    globalLoad, // "Load from Tolvek": the MIDI CC map and the global block
    update,
};

/** Where a transfer starts: called directly, or the way the user starts it. */
enum class Start
{
    direct,
    saveToDevice,  // the file dialog's mode 3, from the selector's bank or patch
    fileToDevice,  // mode 1: a bank file loaded and stored on the device
    saveIntoSlot,  // mode 4: the edit buffer saved into a slot and stored
    initPatch,     // the edit buffer saved as the init patch
    saveAndWrite,  // the category manager's "Save+Write": every category
    closeManager,  // closing the category manager: the changed categories
};

/** One place where an answer can go wrong: a request of the load, or one
    part of a transfer. */
struct Target
{
    const char* name;
    Sequence sequence;
    Request kind;
    int arg;                        // slot, category or curve of the request or store
    int scope = 0, bank = 0, number = 0; // a patch transfer's start
    Start start = Start::direct;
};

const Target kTargets[] = {
    { "load: version", Sequence::load, Request::version, 0 },
    { "load: macro", Sequence::load, Request::macro, 0 },
    { "load: global", Sequence::load, Request::global, 0 },
    { "load: MIDI CC", Sequence::load, Request::midiCc, 0 },
    { "load: touch curve 0", Sequence::load, Request::hardware, 0 },
    { "load: touch curve 1", Sequence::load, Request::hardware, 1 },
    { "load: touch curve 2", Sequence::load, Request::hardware, 2 },
    { "load: touch curve 3", Sequence::load, Request::hardware, 3 },
    { "load: touch curve 4", Sequence::load, Request::hardware, 4 },
    { "load: hardware values", Sequence::load, Request::hardware, 5 },
    { "load: category 0", Sequence::load, Request::category, 0 },
    { "load: category 2", Sequence::load, Request::category, 2 },
    { "load: category 4 (the empty one)", Sequence::load, Request::category, kNamedCategories },
    { "load: patch A-001", Sequence::load, Request::patch, 0 },
    { "load: patch B-065", Sequence::load, Request::patch, 1 * 128 + 64 },
    { "load: patch D-128", Sequence::load, Request::patch, 3 * 128 + 127 },
    { "load: init patch", Sequence::load, Request::patch, 4 * 128 },
    { "load: current patch", Sequence::load, Request::currentPatch, 0 },
    { "hardware alone: touch curve 0", Sequence::hardwareLoad, Request::hardware, 0 },
    { "hardware alone: touch curve 3", Sequence::hardwareLoad, Request::hardware, 3 },
    { "hardware alone: hardware values", Sequence::hardwareLoad, Request::hardware, 5 },
    { "Load from Tolvek: MIDI CC", Sequence::globalLoad, Request::midiCc, 0 },
    { "Load from Tolvek: global", Sequence::globalLoad, Request::global, 0 },
    { "one patch: C-010", Sequence::patchTransfer, Request::patchStore, 2 * 128 + 9, 0, 2, 9 },
    { "init patch", Sequence::patchTransfer, Request::patchStore, 4 * 128, 0, 4, 0 },
    { "bank B: B-001", Sequence::patchTransfer, Request::patchStore, 1 * 128 + 0, 1, 1, 0 },
    { "bank B: B-065", Sequence::patchTransfer, Request::patchStore, 1 * 128 + 64, 1, 1, 0 },
    { "bank B: B-128", Sequence::patchTransfer, Request::patchStore, 1 * 128 + 127, 1, 1, 0 },
    { "all patches: A-001", Sequence::patchTransfer, Request::patchStore, 0, 2, 0, 0 },
    { "all patches: B-128", Sequence::patchTransfer, Request::patchStore, 1 * 128 + 127, 2, 0, 0 },
    { "all patches: D-128", Sequence::patchTransfer, Request::patchStore, 3 * 128 + 127, 2, 0, 0 },
    { "categories: 0", Sequence::categoryTransfer, Request::categoryStore, 0 },
    { "categories: 2", Sequence::categoryTransfer, Request::categoryStore, 2 },
    { "categories: 3", Sequence::categoryTransfer, Request::categoryStore, 3 },
    { "save bank B to the device: B-065", Sequence::patchTransfer, Request::patchStore, 1 * 128 + 64, 1, 1, 0, Start::saveToDevice },
    { "save A-002 to the device", Sequence::patchTransfer, Request::patchStore, 1, 0, 0, 1, Start::saveToDevice },
    { "bank file to the device: B-128", Sequence::patchTransfer, Request::patchStore, 1 * 128 + 127, 1, 1, 0, Start::fileToDevice },
    { "save into slot C-010 and the device", Sequence::patchTransfer, Request::patchStore, 2 * 128 + 9, 0, 2, 9, Start::saveIntoSlot },
    { "save as the init patch", Sequence::patchTransfer, Request::patchStore, 4 * 128, 0, 4, 0, Start::initPatch },
    { "Save+Write: 2", Sequence::categoryTransfer, Request::categoryStore, 2, 0, 0, 0, Start::saveAndWrite },
    { "closing the manager: 3", Sequence::categoryTransfer, Request::categoryStore, 3, 0, 0, 0, Start::closeManager },
};

/** What else happens while a transfer runs. */
enum class Overlap
{
    none,
    secondTransfer, // the same transfer is asked for again at once
    refresh,        // "Refresh" once the transfer has sent what it could
    duringLoad,     // the transfer is asked for while the load-all sequence runs
};

const char* overlapName (Overlap overlap)
{
    switch (overlap)
    {
        case Overlap::secondTransfer: return "a second transfer";
        case Overlap::refresh: return "Refresh";
        case Overlap::duringLoad: return "during the load";
        case Overlap::none: break;
    }
    return "";
}

// The faults of a single answer, and a store refused in the short form (a
// request it leaves unanswered, as silence does).
std::vector<Fault> transferFaults()
{
    std::vector<Fault> faults (std::begin (VirtualSynth::allFaults), std::end (VirtualSynth::allFaults));
    faults.push_back (Fault::refused);
    return faults;
}

const int32_t kCategoryList[] = { 0, 2, 3 }; // categories in use: the device names four

// Reports that end a step or a transfer: each may appear once per run.
const char* const kOutcomeReports[] = {
    "Get versions.", "Load version fail! Ignore", "Load MACRO OK.", "Load Global data OK.", "Load MIDI CC OK.",
    "Load HARDWARE OK.", "Load CATEGORY OK!", "Start to load all patches:", "Load all patches OK.",
    "Load init patch OK.", "Load all fail!", "Dump patch OK.", "Dump bank patches OK.", "Dump all patches OK.",
    "Save init patch OK.", "Save init patch fail.", "Dump patch fail!", "Dump patch fail.Exit dump", "Save init patch fail.Exit dump",
    "Dump CATEGORY OK.", "Dump patch fail! A load is running.", "Save init patch fail. A load is running.", "Dump CATEGORY fail. A load is running.",
    "Load file fail! A load is running.", "Load GLOBAL fail! A load is running.",
};

juce::String editedCategoryName (int index) { return "Edited " + juce::String (index); }

/** The loaders' messages: the maker's id, then 7B (the part loader) or 7D
    (the flash loader). */
bool isLoaderTraffic (const VirtualSynth::Bytes& m)
{
    return m.size() >= 7 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x54 && (m[4] == 0x7B || m[4] == 0x7D);
}

/** The virtual synthesizer, showing the case each message the editor sends
    on one of its ports before the device reads it, and counting the ports
    opened: what went out while an update held the link, and in which order
    with the monitor's rows, is for the case to judge. It can also fall busy
    at a message: that one and every later one wait unread until the case
    lets the device read them, so that what the device does meanwhile on
    its own (a patch picked on it) comes before their answers. */
class ObservedSynth : public VirtualSynth
{
public:
    std::function<void (const Bytes&)> onSend;
    int portsOpened = 0;

    /** The device falls busy once the editor sends this message. */
    void readLaterFrom (const Bytes& message) { busyFrom = message; }
    bool isBusy() const { return busy; }
    /** The device reads, in order, what waited unread, each on the port it
        went out on (which stays open meanwhile), and reads at once again. */
    void readWhatWaits()
    {
        busy = false;
        busyFrom.reset();
        for (const auto& [port, message] : std::exchange (unread, {}))
            port->sendMessageNow (message.data(), (int) message.size());
    }

    std::unique_ptr<MidiOutputPort> openOutput (int index) override
    {
        auto port = VirtualSynth::openOutput (index);
        if (port == nullptr)
            return nullptr;
        ++portsOpened;
        return std::make_unique<Output> (std::move (port), *this);
    }

    std::unique_ptr<MidiInputPort> openInput (int index, MidiInputReceiver& receiver) override
    {
        auto port = VirtualSynth::openInput (index, receiver);
        if (port != nullptr)
            ++portsOpened;
        return port;
    }

private:
    std::optional<Bytes> busyFrom;
    bool busy = false;
    std::vector<std::pair<MidiOutputPort*, Bytes>> unread;

    class Output : public MidiOutputPort
    {
    public:
        Output (std::unique_ptr<MidiOutputPort> p, ObservedSynth& s) : port (std::move (p)), synth (s) {}
        juce::String getName() const override { return port->getName(); }
        void sendMessageNow (const uint8_t* bytes, int length) override
        {
            if (bytes == nullptr || length <= 0)
            {
                port->sendMessageNow (bytes, length);
                return;
            }
            Bytes message (bytes, bytes + length);
            if (synth.onSend)
                synth.onSend (message);
            if (synth.busyFrom == message)
                synth.busy = true;
            if (synth.busy)
                synth.unread.emplace_back (port.get(), std::move (message));
            else
                port->sendMessageNow (bytes, length);
        }

    private:
        std::unique_ptr<MidiOutputPort> port;
        ObservedSynth& synth;
    };
};

/** One editor on one virtual synthesizer, for one case. */
class Session
{
public:
    ObservedSynth synth; // outlives the editor's ports
    FakeDialogService dialogs;
    std::unique_ptr<MainContentComponent> editor;
    std::unique_ptr<MainContentComponentTestAccess> access;
    std::vector<std::string> violations;

    explicit Session (const UpdateSequence::BuiltInData* updateData = nullptr, bool inFlashLoader = false)
    {
        synth.fillWithTestContent (kNamedCategories);
        giveValuesThePagesShow();
        if (inFlashLoader)
            synth.startInFlashLoader();
        editor = std::make_unique<MainContentComponent> (EditorServices { synth, dialogs, updateData });
        editor->runTimersByHand(); // time passes only where the harness says so
        access = std::make_unique<MainContentComponentTestAccess> (*editor);
        drainMessages (2);
    }

    /** Macro boxes and global values that the pages take as they are and
        that differ from the pages' start values, so that a page holding the
        device's value shows that it was loaded; category names of the
        device's own. */
    void giveValuesThePagesShow()
    {
        for (int box = 0; box < 12; ++box)
        {
            synth.macro[(size_t) (16 + 4 * box)] = 1 + box;      // destination
            synth.macro[(size_t) (17 + 4 * box)] = 10 + box;     // minimum
            synth.macro[(size_t) (18 + 4 * box)] = 100 + box;    // maximum
            synth.macro[(size_t) (19 + 4 * box)] = box & 1;      // mode
        }
        for (auto [index, value] : { std::pair { 1, 4 }, { 2, 7 }, { 5, 0 }, { 10, 60 }, { 12, 1 }, { 19, 0 } })
            synth.global[(size_t) index] = value;
        synth.hardwareValues[2] = { 0, 30 }; // within the noise floor's 0..63

        // Names of the device's own, unlike the manager's "Category 1" to
        // "Category 16", which come back when a category load fails.
        for (int i = 0; i < kNamedCategories; ++i)
            synth.categories[(size_t) i].name = "Device cat " + std::to_string (i);
    }

    ~Session()
    {
        synth.onSend = nullptr; // what the editor sends as it goes is no case's
        access.reset();
        editor.reset();
        drainMessages (2);
        // Whatever the case did, nothing of the device's work reached a
        // port that is not the synthesizer's.
        for (const auto& stray : synth.workSentElsewhere())
            ADD_FAILURE() << "sent to another port: " << stray;
    }

    void pump() { pumpUntilQuiet (synth); }

    /** Fires the running timer that is due first; held (late) answers go
        out right after the repeat it causes. */
    bool fireNextDue()
    {
        if (! fireNextDueTimer (*editor, synth))
            return false;
        pump();
        return true;
    }

    bool loadEnded() { return isLoadEnded (*access); }

    bool transferEnded() { return isTransferEnded (*access); }

    template <typename Ended>
    bool runUntil (Ended ended)
    {
        for (int i = 0; i < 300 && ! ended(); ++i)
            if (! fireNextDue())
                break;
        return ended();
    }

    /** Lets time pass while the device holds every answer: fires the timer
        due first, letting nothing held go, until `ended` holds. With
        `keptAlive` the device is slow, not gone: when the watchdog would
        fire first, a keep-alive goes out ahead of what it holds. */
    template <typename Ended>
    bool runWhileHolding (Ended ended, bool keptAlive)
    {
        for (int i = 0; i < 300 && ! ended(); ++i)
        {
            const int due = nextDueTimer (*editor);
            if (due == 0)
                break;
            if (keptAlive && due == TIMER_WATCHDOG)
            {
                const auto deadline = editor->getTimerDeadline (TIMER_WATCHDOG);
                synth.sendAheadOfHeld (VirtualSynth::keepAlive());
                pump();
                if (! editor->isTimerRunning (TIMER_WATCHDOG) || editor->getTimerDeadline (TIMER_WATCHDOG) != deadline)
                    continue;
            }
            editor->timerCallback (due);
            pump();
        }
        return ended();
    }

    void connect()
    {
        editor->timerCallback (TIMER_CONNECT_POLL);
        pump();
        editor->timerCallback (TIMER_LOAD_ALL_START);
        pump();
    }

    /** Connects and runs the whole load; true when it ended with the row. */
    bool connectAndLoad (const char* row = "Load all patches OK.")
    {
        connect();
        return runUntil ([this] { return loadEnded(); }) && reports().contains (row);
    }

    /** Lets the load run to its end (a violation named `what` if it never
        ends), then checks the bytes sent, that each row came once and the
        content loaded; gives the monitor's rows. */
    juce::StringArray finishLoadAndCheck (const std::string& what)
    {
        if (! runUntil ([this] { return loadEnded(); }))
            violation (what + " did not end");
        const auto texts = reports();
        checkSentBytes();
        checkReportedOnce (texts);
        checkLoadedContent (texts);
        return texts;
    }

    /** Forgets the traffic so far: the monitor's rows and both directions. */
    void forgetTraffic()
    {
        editor->getMonitor().clearEvents();
        synth.allSent.clear();
        synth.clearReceived();
    }

    juce::StringArray reports() { return monitorReports (*editor); }

    void handle (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        editor->handleMessage (CCustomMessage (code, p1, p2, p3));
        pump();
    }

    /** "Refresh": the ports close, the scan finds them and the load starts. */
    void refresh()
    {
        handle (MSG_REFRESH_PORTS, -1);
        editor->timerCallback (TIMER_PORT_SCAN);
        pump();
        // The load starts only when the scan found the device.
        if (editor->isTimerRunning (TIMER_LOAD_ALL_START))
        {
            editor->timerCallback (TIMER_LOAD_ALL_START);
            pump();
        }
    }

    /** How often the device has had this request or store. */
    int receivedOf (Request kind, int arg) const
    {
        return (int) std::count_if (synth.received.begin(), synth.received.end(),
                                    [&] (const VirtualSynth::Received& r) { return r.kind == kind && r.arg == arg; });
    }

    /** The device's answers are held back from the work's start on (the
        caller holds them): lets them go one at a time, with whatever the
        editor posts meanwhile, until the device has had (kind, arg) more
        often than `before`. Its answer, if it gave one, is then held: on
        its way. False when the editor fell quiet first. */
    bool stepUntilAsked (Request kind, int arg, int before)
    {
        return stepUntil ([&] { return receivedOf (kind, arg) > before; });
    }

    /** As stepUntilAsked, until `reached` holds. */
    template <typename Reached>
    bool stepUntil (Reached reached)
    {
        int quiet = 0;
        for (int i = 0; i < 20000 && quiet < 3; ++i)
        {
            drainMessagesWithoutWaiting (1);
            if (reached())
                break;
            quiet = synth.heldCount() == 0 ? quiet + 1 : 0;
            synth.releaseHeld (1);
        }
        synth.holdReplies (false);
        return reached();
    }

    void violation (const std::string& text) { violations.push_back (text); }

    /** A fault that never met its request or store would leave the case
        testing nothing. */
    void checkFaultFell()
    {
        if (synth.hasFaultsLeft())
            violation ("the injected fault fell on no answer: its request or store never came");
    }

    //==============================================================================
    // Invariants

    void checkSentBytes()
    {
        for (const auto& problem : synth.malformedSent())
            violation (problem);
    }

    void checkReportedOnce (const juce::StringArray& texts)
    {
        for (const char* outcome : kOutcomeReports)
        {
            const auto n = std::count (texts.begin(), texts.end(), juce::String (outcome));
            if (n > 1)
                violation (std::string ("\"") + outcome + "\" reported " + std::to_string (n) + " times");
        }
    }

    bool storeSlotIs (int slot, const std::array<uint8_t, 188>& patch)
    {
        const auto& store = editor->getPatchStore();
        for (int k = 0; k < 188; ++k)
            if (store[slot * 188 + k] != patch[(size_t) k])
                return false;
        return true;
    }

    void checkLoadedContent (const juce::StringArray& texts)
    {
        const auto reported = [&texts] (const char* text) { return texts.contains (text); };

        // No patch slot holds another slot's patch, and no curve another curve.
        for (int slot = 0; slot < 512; ++slot)
        {
            const auto& store = editor->getPatchStore();
            const int named = store[slot * 188 + 2] * 128 + store[slot * 188 + 3];
            if (named != slot && named < 512 && storeSlotIs (slot, synth.patchInSlot (named)))
                violation ("slot " + std::to_string (slot) + " holds the patch of slot " + std::to_string (named));
        }
        for (int n = 0; n < 5; ++n)
            for (int m = 0; m < 5; ++m)
                if (m != n && curveIs (n, m))
                    violation ("touch curve " + std::to_string (n) + " holds curve " + std::to_string (m));
        auto& manager = editor->getCategoryManager();
        for (int i = 0; i < manager.getNumCategories(); ++i)
            for (int j = 0; j < kNamedCategories; ++j)
                if (j != i && manager.getCategoryName (i) == juce::String (synth.categories[(size_t) j].name))
                    violation ("category " + std::to_string (i) + " holds category " + std::to_string (j));

        // Success only when everything it stands for is in place.
        // The device's current patch comes last, as the patch it plays: an
        // edit buffer that differs from its slot (after a save into a slot
        // was selected and echoed) is stored in that slot.
        const int playedSlot = synth.editBuffer[2] * 128 + synth.editBuffer[3];
        if (reported ("Load all patches OK."))
            for (int slot = 0; slot < 512; ++slot)
                if (! storeSlotIs (slot, synth.patchInSlot (slot)) && ! (slot == playedSlot && storeSlotIs (slot, synth.editBuffer)))
                {
                    violation ("\"Load all patches OK.\" with slot " + std::to_string (slot) + " not loaded");
                    break;
                }
        if (reported ("Load init patch OK.")
            && ! std::equal (synth.initPatch.begin(), synth.initPatch.end(), editor->getInitPatch().begin()))
            violation ("\"Load init patch OK.\" without the device's init patch");
        if (reported ("Load HARDWARE OK."))
            for (int n = 0; n < 5; ++n)
                if (! curveIs (n, n))
                    violation ("\"Load HARDWARE OK.\" without touch curve " + std::to_string (n));
        if (reported ("Load CATEGORY OK!"))
        {
            if (manager.getNumCategories() != kNamedCategories)
                violation ("\"Load CATEGORY OK!\" with " + std::to_string (manager.getNumCategories()) + " categories");
            for (int i = 0; i < juce::jmin (kNamedCategories, manager.getNumCategories()); ++i)
                if (manager.getCategoryName (i) != juce::String (synth.categories[(size_t) i].name))
                    violation ("\"Load CATEGORY OK!\" without category " + std::to_string (i));
        }
        if (reported ("Load MACRO OK."))
            for (int k = 16; k < 64; ++k)
                if (editor->getMacroPage().getValue (k) != synth.macro[(size_t) k])
                {
                    violation ("\"Load MACRO OK.\" without macro value " + std::to_string (k));
                    break;
                }
        if (reported ("Load MIDI CC OK."))
            for (int s = 0; s < 16; ++s)
                if (editor->getGlobalPage().getCcNumber (s) != synth.ccMap[(size_t) s])
                {
                    violation ("\"Load MIDI CC OK.\" without controller slot " + std::to_string (s));
                    break;
                }
        if (reported ("Load Global data OK."))
            for (int k : { 1, 2, 5, 10, 12, 19 })
                if (editor->getGlobalPage().getGlobalParameter (k) != (synth.global[(size_t) k] & 0x7F))
                {
                    violation ("\"Load Global data OK.\" without global value " + std::to_string (k));
                    break;
                }
    }

    /** The page's curve n is the device's curve m (which travels reversed). */
    bool curveIs (int n, int m)
    {
        const auto& curve = editor->getExpertPage().getTouchCurve (n);
        for (int j = 0; j < 256; ++j)
            if (curve[(size_t) j] != synth.curves[(size_t) m][(size_t) (255 - j)])
                return false;
        return true;
    }
};

struct CaseResult
{
    std::string name;
    std::vector<std::string> violations;
};

CaseResult runLoadCase (const Target& target, Fault fault)
{
    Session s;
    s.synth.injectFault (target.kind, target.arg, fault);
    s.connect();
    const auto texts = s.finishLoadAndCheck ("the load");

    // A load that ends without failing has loaded everything. The watchdog
    // may end it first: the device is then reported lost.
    if (! texts.contains ("Load all fail!") && ! texts.contains ("Device lost, try to connect again..."))
        for (const char* step : { "Load MACRO OK.", "Load Global data OK.", "Load MIDI CC OK.", "Load HARDWARE OK.",
                                  "Load CATEGORY OK!", "Load all patches OK.", "Load init patch OK." })
            if (! texts.contains (step))
                s.violation (std::string ("the load ended without failing and without \"") + step + "\"");
    s.checkFaultFell();
    return { {}, s.violations };
}

/** "Load from Tolvek" after a whole load, once the device's map and values
    have changed: each block ends once, with its row, and success is reported
    only with the device's values in place; nothing reconnects. */
CaseResult runGlobalLoadCase (const Target& target, Fault fault)
{
    Session s;
    if (! s.connectAndLoad())
        return { {}, { "the load before \"Load from Tolvek\" failed" } };
    s.forgetTraffic();

    for (int slot = 0; slot < 16; ++slot)
        s.synth.ccMap[(size_t) slot] = 60 + slot;
    for (auto [index, value] : { std::pair { 1, 9 }, { 2, 3 }, { 5, 1 }, { 10, 70 }, { 12, 0 }, { 19, 1 } })
        s.synth.global[(size_t) index] = value;
    s.synth.injectFault (target.kind, target.arg, fault);

    auto& page = s.editor->getGlobalPage();
    for (auto* child : page.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Load from Tolvek")
            button->triggerClick();
    s.pump();
    if (s.synth.countReceived (Request::midiCc) + s.synth.countReceived (Request::global) == 0)
        s.violation ("\"Load from Tolvek\" asked for nothing");
    const auto texts = s.finishLoadAndCheck ("the load");
    for (auto [ok, failed] : { std::pair { "Load MIDI CC OK.", "Load MIDI CC fail!" }, { "Load Global data OK.", "Load GLOBAL fail!" } })
        if (! texts.contains (ok) && ! texts.contains (failed))
            s.violation (std::string ("a block ended without \"") + ok + "\" or \"" + failed + "\"");
    if (texts.contains ("Load all fail!") || texts.contains ("Load all start ..."))
        s.violation ("the page's load reconnected");
    s.checkFaultFell();
    return { {}, s.violations };
}

/** "Load from Tolvek" once the load has ended, over a page whose curves and
    key records were changed meanwhile. */
CaseResult runHardwareLoadCase (const Target& target, Fault fault)
{
    Session s;
    if (! s.connectAndLoad ("Load HARDWARE OK."))
        return { {}, { "the load before \"Load from Tolvek\" failed" } };

    auto& page = s.editor->getExpertPage();
    page.resetAllCurves();
    page.resetAllKeys();
    s.pump();
    s.forgetTraffic();

    s.synth.injectFault (target.kind, target.arg, fault);
    s.handle (MSG_LOAD_HARDWARE);
    const auto texts = s.finishLoadAndCheck ("\"Load from Tolvek\"");
    if (texts.contains ("Load HARDWARE OK."))
    {
        for (int k = 0; k < 25; ++k)
            if (page.getHardwareValue (16 + k, 1) != s.synth.keyRecords[(size_t) k].minVelocity)
            {
                s.violation ("\"Load HARDWARE OK.\" without key record " + std::to_string (k));
                break;
            }
    }
    else if (texts.isEmpty() || (texts.strings.getLast() != "Load HARDWARE fail!" && ! texts.contains ("Device lost, try to connect again...")))
    {
        s.violation ("\"Load from Tolvek\" ended without a row of success or failure");
    }
    s.checkFaultFell();
    return { {}, s.violations };
}

/** What the user does before a start: a bank file is chosen in the dialog,
    its patches the device's bank with parameter 40 changed. */
void prepareTransfer (Session& s, const Target& target, const ScratchFolder& files)
{
    if (target.start != Start::fileToDevice)
        return;

    std::vector<PatchBytes> bank;
    for (int n = 0; n < 128; ++n)
    {
        PatchBytes p {};
        const auto& held = s.synth.patchInSlot (target.bank * 128 + n);
        std::copy (held.begin(), held.end(), p.begin());
        p[40] = (uint8_t) ((p[40] + 2) & 0x7F);
        bank.push_back (p);
    }
    const auto bytes = patchFileOf (bank, target.bank);
    const auto file = files.write ("bank.syx", bytes.data(), bytes.size());
    s.editor->getFileDialog().setMode (1);
    s.dialogs.fileAnswers.push_back (file);
    s.handle (MSG_FILE_DIALOG_OPEN_FILE);
}

/** Starts the transfer the way the target names; false when it did not start. */
bool startTransfer (Session& s, const Target& target)
{
    auto& manager = s.editor->getCategoryManager();
    switch (target.start)
    {
        case Start::direct:
            if (target.sequence == Sequence::categoryTransfer)
            {
                s.editor->startCategoryTransfer (kCategoryList, 3);
                return s.access->categorySendActive();
            }
            return s.editor->startPatchTransfer (target.scope, target.bank, target.number);

        case Start::saveToDevice:
            s.editor->getPatchSelector().selectPatch (target.bank, target.number);
            s.editor->handleMessage (CCustomMessage (MSG_FILE_DIALOG_EXECUTE, 3, target.scope, 0));
            return s.access->patchDumpActive();

        case Start::fileToDevice:
            s.editor->handleMessage (CCustomMessage (MSG_FILE_DIALOG_EXECUTE, 1, 1, target.bank << 8));
            return s.access->patchDumpActive();

        case Start::saveIntoSlot:
            s.editor->getFileDialog().getNameLabel().setText ("Saved", juce::dontSendNotification);
            s.editor->handleMessage (CCustomMessage (MSG_FILE_DIALOG_EXECUTE, 4, 1, target.bank << 8 | target.number));
            return s.access->patchDumpActive();

        case Start::initPatch:
            s.editor->handleMessage (CCustomMessage (MSG_SAVE_INIT_PATCH));
            return s.access->patchDumpActive();

        case Start::saveAndWrite:
            s.editor->handleMessage (CCustomMessage (MSG_SEND_CATEGORIES));
            return s.access->categorySendActive();

        case Start::closeManager:
            s.editor->handleMessage (CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER));
            for (int i : kCategoryList)
                manager.setCategoryName (i, editedCategoryName (i));
            s.editor->handleMessage (CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER));
            return s.access->categorySendActive();
    }
    return false;
}

/** The editor's own edits, unlike what the device holds: parameter 40 of
    every slot, the init patch and the edit buffer, and the names of the
    categories in use. */
void giveTheEditorItsOwnEdits (Session& s, const Target& target)
{
    for (int slot = 0; slot < 512; ++slot)
        s.access->patchStore().set (slot * 188 + 40, (s.synth.patchInSlot (slot)[40] + 1) & 0x7F);
    s.access->initPatch()[40] = (uint8_t) ((s.synth.initPatch[40] + 1) & 0x7F);
    const auto& targetPatch = target.arg == 4 * 128 ? s.synth.initPatch : s.synth.patchInSlot (target.arg);
    s.access->editBuffer()[40] = (targetPatch[40] + 3) & 0x7F; // what a save of the edit buffer sends
    auto& manager = s.editor->getCategoryManager();
    if (target.start != Start::closeManager)
        for (int i : kCategoryList)
            manager.setCategoryName (i, editedCategoryName (i));
}

/** What each part should leave on the device: the editor's slot (512: the
    init patch) as the transfer found it; the edit buffer, saved as the init
    patch. */
std::vector<int> editedParts (Session& s, const Target& target)
{
    std::vector<int> edited (513, -1);
    for (int slot = 0; slot < 512; ++slot)
        edited[(size_t) slot] = s.editor->getPatchStore()[slot * 188 + 40];
    edited[512] = target.start == Start::initPatch ? (s.access->editBuffer()[40] & 0xFF) : s.editor->getInitPatch()[40];
    return edited;
}

/** A transfer ends once, with a row; success only with every part kept, and
    no slot or category of the device holds another's. */
void checkTransferEnding (Session& s, const Target& target, const std::vector<int>& edited, const juce::StringArray& texts)
{
    int endings = 0;
    for (const char* end : { "Dump patch OK.", "Dump bank patches OK.", "Dump all patches OK.", "Save init patch OK.",
                             "Save init patch fail.", "Dump patch fail!", "Dump patch fail.Exit dump",
                             "Save init patch fail.Exit dump", "Dump CATEGORY OK." })
        endings += (int) std::count (texts.begin(), texts.end(), juce::String (end));
    const bool succeeded = texts.contains ("Dump patch OK.") || texts.contains ("Dump bank patches OK.")
                           || texts.contains ("Dump all patches OK.") || texts.contains ("Save init patch OK.")
                           || texts.contains ("Dump CATEGORY OK.");
    if (endings > 1)
        s.violation ("the transfer ended " + std::to_string (endings) + " times");
    if (! succeeded && endings == 0 && ! texts.contains ("Dump CATEGORY fail."))
        s.violation ("the transfer ended without a failure row");

    if (target.sequence == Sequence::patchTransfer)
    {
        // The device's slots: each holds its own patch, edited or not.
        for (int slot = 0; slot < 512; ++slot)
        {
            const auto& p = s.synth.patchInSlot (slot);
            if (p[2] * 128 + p[3] != slot)
                s.violation ("device slot " + std::to_string (slot) + " holds the patch of slot " + std::to_string (p[2] * 128 + p[3]));
        }
        if (s.synth.initPatch[2] != 4)
            s.violation ("the device's init patch holds a patch of a slot");

        if (succeeded)
        {
            std::vector<int> parts;
            if (target.bank == 4)
                parts.push_back (512);
            else if (target.scope == 0)
                parts.push_back (target.bank * 128 + target.number);
            else
                for (int slot = target.scope == 1 ? target.bank * 128 : 0; slot < (target.scope == 1 ? (target.bank + 1) * 128 : 512); ++slot)
                    parts.push_back (slot);
            // The init patch the device kept is the editor's too.
            if (target.start == Start::initPatch && s.editor->getInitPatch() != s.synth.initPatch)
                s.violation ("the device kept the init patch, the editor did not");
            for (int part : parts)
            {
                const int held = part == 512 ? s.synth.initPatch[40] : s.synth.patchInSlot (part)[40];
                if (held != edited[(size_t) part])
                {
                    s.violation ("success reported with part " + std::to_string (part) + " not kept");
                    break;
                }
            }
        }
    }
    else
    {
        for (int i = 0; i < VirtualSynth::numCategories; ++i)
            for (int j : kCategoryList)
                if (i != j && juce::String (s.synth.categories[(size_t) i].name) == editedCategoryName (j))
                    s.violation ("device category " + std::to_string (i) + " holds category " + std::to_string (j));
        for (int i = 0; i < kNamedCategories; ++i)
            if (s.synth.categories[(size_t) i].name.empty())
                s.violation ("device category " + std::to_string (i) + " went out unnamed");
        if (succeeded)
            for (int i : kCategoryList)
                if (juce::String (s.synth.categories[(size_t) i].name) != editedCategoryName (i))
                    s.violation ("\"Dump CATEGORY OK.\" with category " + std::to_string (i) + " not kept");
    }
}

CaseResult runTransferCase (const Target& target, std::optional<Fault> fault, Overlap overlap = Overlap::none)
{
    Session s;
    ScratchFolder files;
    if (! s.connectAndLoad())
        return { {}, { "the load before the transfer failed" } };
    s.forgetTraffic();

    giveTheEditorItsOwnEdits (s, target);
    prepareTransfer (s, target, files);
    s.editor->getMonitor().clearEvents();
    if (fault)
        s.synth.injectFault (target.kind, target.arg, *fault);
    if (overlap == Overlap::duringLoad)
    {
        // The load has sent its first request; its answers wait in the queue.
        s.editor->timerCallback (TIMER_LOAD_ALL_START);
        s.editor->getMonitor().clearEvents();
    }

    const bool started = startTransfer (s, target);

    const auto edited = editedParts (s, target);

    if (overlap == Overlap::duringLoad)
    {
        const auto texts = s.reports();
        if (started || ! s.transferEnded())
            s.violation ("a transfer started while the load ran");
        if (! texts.contains ("Dump patch fail! A load is running.") && ! texts.contains ("Save init patch fail. A load is running.")
            && ! texts.contains ("Dump CATEGORY fail. A load is running.") && ! texts.contains ("Load file fail! A load is running."))
            s.violation ("the transfer asked for during the load was refused without a row");
        if (s.synth.countReceived (Request::patchStore) + s.synth.countReceived (Request::categoryStore) > 0)
            s.violation ("a store went out while the load ran");
        s.pump();
        if (! s.runUntil ([&s] { return s.loadEnded(); }))
            s.violation ("the load did not end");
        const auto after = s.reports();
        s.checkSentBytes();
        s.checkReportedOnce (after);
        s.checkLoadedContent (after);
        if (! after.contains ("Load all patches OK.") || ! after.contains ("Load CATEGORY OK!"))
            s.violation ("the load failed beside a refused transfer");
        return { {}, s.violations };
    }

    if (! started)
        return { {}, { "the transfer did not start" } };

    if (overlap == Overlap::secondTransfer)
    {
        if (target.sequence == Sequence::categoryTransfer)
            s.editor->startCategoryTransfer (kCategoryList, 3);
        else if (s.editor->startPatchTransfer (target.scope, target.bank, target.number))
            s.violation ("a second patch transfer started beside the first");
    }
    s.pump();
    if (overlap == Overlap::refresh)
        s.refresh();
    if (! s.runUntil ([&s] { return s.transferEnded() && s.loadEnded(); }))
        s.violation ("the transfer did not end");

    const auto texts = s.reports();
    s.checkSentBytes();
    s.checkReportedOnce (texts);
    if (overlap == Overlap::refresh)
        s.checkLoadedContent (texts);

    checkTransferEnding (s, target, edited, texts);
    if (fault)
        s.checkFaultFell();
    return { {}, s.violations };
}

//==============================================================================
// The firmware update

/** One answer of a loader that can go wrong, in an update of the smallest
    containers: resource data and firmware 1 through the part loader
    (0x26000), firmware 2 alone on the loader's ports (0xE0000), and
    firmware 1 followed by the flash loader, for which the synthesizer
    restarts (0xFE000). */
struct UpdateStep
{
    const char* name;
    int64_t size;
    bool onLoaderPorts;
    Request kind;
    int arg;
};

const UpdateStep kUpdateSteps[] = {
    { "update 0x26000: open", 0x26000, false, Request::partOpen, 1 },
    { "update 0x26000: resource start", 0x26000, false, Request::partStart, 1 },
    { "update 0x26000: resource chunk 0", 0x26000, false, Request::partChunk, VirtualLoader::chunkArg (1, 0) },
    { "update 0x26000: resource chunk 300", 0x26000, false, Request::partChunk, VirtualLoader::chunkArg (1, 300) },
    { "update 0x26000: resource finish", 0x26000, false, Request::partFinish, 1 },
    { "update 0x26000: firmware-1 start", 0x26000, false, Request::partStart, 0 },
    { "update 0x26000: firmware-1 chunk 1000", 0x26000, false, Request::partChunk, VirtualLoader::chunkArg (0, 1000) },
    { "update 0x26000: firmware-1 finish", 0x26000, false, Request::partFinish, 0 },
    { "update 0xFE000: enter after a restart", 0xFE000, false, Request::loaderEnter, -1 },
    { "update 0xE0000: enter", 0xE0000, true, Request::loaderEnter, -1 },
    { "update 0xE0000: flash test", 0xE0000, true, Request::flashTest, 0 },
    { "update 0xE0000: test check", 0xE0000, true, Request::testCheck, 0 },
    { "update 0xE0000: erase 0", 0xE0000, true, Request::erase, 0 },
    { "update 0xE0000: erase 6", 0xE0000, true, Request::erase, 6 },
    { "update 0xE0000: write 0", 0xE0000, true, Request::flashWrite, 0 },
    { "update 0xE0000: write 159", 0xE0000, true, Request::flashWrite, 159 },
    { "update 0xE0000: write 192", 0xE0000, true, Request::flashWrite, 192 },
    { "update 0xE0000: read back 0", 0xE0000, true, Request::readBack, 0 },
    { "update 0xE0000: read back 192", 0xE0000, true, Request::readBack, 192 },
};

/** The faults that can fall on a step's answer: the sum and the read-back
    byte only where there is one. */
std::vector<Fault> faultsFor (const UpdateStep& step)
{
    std::vector<Fault> faults (std::begin (VirtualSynth::allFaults), std::end (VirtualSynth::allFaults));
    if (step.kind == Request::partFinish)
        faults.push_back (Fault::wrongSum);
    if (step.kind == Request::readBack)
        faults.push_back (Fault::wrongByte);
    return faults;
}

/** Delivers what the editor and the device hand each other until they are quiet. */
void pumpUpdate (Session& s)
{
    pumpUntilQuiet (s.synth, 2000000);
}

/** Lets the update run, its timers fired in the order of their deadlines,
    until it ends. */
void runUpdateToItsEnd (Session& s)
{
    auto& update = s.editor->getUpdateSequence();
    pumpUpdate (s);
    for (int i = 0; i < 2000 && update.state().updateRunning != 0; ++i)
    {
        if (! fireNextDueTimer (*s.editor, s.synth))
            break;
        pumpUpdate (s);
    }
}

CaseResult runUpdateCase (const UpdateStep& step, Fault fault)
{
    static const auto data = UpdateContainerGenerator::syntheticBuiltInData();
    Session s (&data, step.onLoaderPorts);
    const UpdateContainerGenerator container (step.size);
    const auto& layout = container.layout();
    if (! step.onLoaderPorts)
    {
        if (! s.connectAndLoad())
            return { {}, { "the load before the update failed" } };
    }
    ScratchFolder scratch;
    const auto bytes = container.bytes();
    s.synth.allSent.clear();
    s.synth.injectFault (step.kind, step.arg, fault);

    s.dialogs.fileAnswers.push_back (scratch.write ("update.bin", bytes.data(), bytes.size()));
    s.editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
    drainMessages (2);
    if (! s.dialogs.answerOkCancel (true))
        return { {}, { "the update did not ask" } };

    auto& update = s.editor->getUpdateSequence();
    runUpdateToItsEnd (s);

    if (update.state().updateRunning != 0)
        s.violation ("the update did not end");
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        if (s.editor->isTimerRunning (id))
            s.violation ("timer " + std::to_string (id) + " still runs after the end");
    s.checkSentBytes();
    for (const auto& v : s.synth.loader.violations)
        s.violation ("the loader saw " + v);

    // What was sent: the parts the update still counted on at its end.
    const auto parts = update.state().updateParts;
    const auto& loader = s.synth.loader;
    bool inLoader = true;
    if (parts & PART_RESOURCE_DATA)
        inLoader = inLoader && loader.partData (1) == std::vector<uint8_t> (bytes.begin(), bytes.begin() + layout.resourceDataSize);
    if (parts & PART_FIRMWARE_1)
        inLoader = inLoader
                   && loader.partData (0) == std::vector<uint8_t> (bytes.begin() + layout.firmware1Start(),
                                                                   bytes.begin() + layout.firmware1Start() + layout.firmware1Size);
    if (parts & PART_FIRMWARE_2)
        for (int64_t at = 0; at < layout.firmware2Size && inLoader; at += 4096)
            if (at < 0xA0000 || at >= 0xC0000)
                inLoader = loader.flashHolds (at, bytes.data() + layout.firmware2Start() + at, 4096);

    auto& panel = s.editor->getUpdatePanel();
    const auto text = panel.getMessageLabel().getText();
    const bool finishedShown = text == update_texts::finished;
    const bool failedShown = text == update_texts::failed;
    if (! panel.isVisible() || ! panel.getButton().isVisible() || panel.getButton().getButtonText() != "OK")
        s.violation ("the panel does not offer \"OK\" at the end");
    if (finishedShown && ! inLoader)
        s.violation ("\"Update finished\" without the container in the loader");
    if (! finishedShown && ! failedShown)
        s.violation ("the panel shows neither the finished nor the failure text");

    // No part after a refused sum.
    const auto texts = s.reports();
    const bool resourceRefused = std::any_of (texts.begin(), texts.end(), [] (const juce::String& t) { return t.startsWith ("Resource data checksum: "); });
    const bool firmware1Refused = std::any_of (texts.begin(), texts.end(), [] (const juce::String& t) { return t.startsWith ("Firmware 1 checksum: "); });
    if (resourceRefused && s.synth.countReceived (Request::partStart) > 1)
        s.violation ("firmware 1 was sent after the resource data's sum was refused");
    if ((resourceRefused || firmware1Refused) && s.synth.countReceived (Request::loaderEnter) > 0)
        s.violation ("the flash loader was entered after a refused sum");
    s.checkFaultFell();
    return { {}, s.violations };
}

//==============================================================================
// The firmware update meets other device work, and loads meet the load-all

/** Chooses an update file of the smallest container of the size: the
    update checks it and asks, and the question stays open for the case to
    answer. False when it did not ask. */
bool openUpdateQuestion (Session& s, const ScratchFolder& files, int64_t size)
{
    const auto asked = s.dialogs.count ("okcancel");
    const auto bytes = UpdateContainerGenerator (size).bytes();
    s.dialogs.fileAnswers.push_back (files.write ("update.bin", bytes.data(), bytes.size()));
    s.editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
    drainMessages (2);
    return s.dialogs.count ("okcancel") > asked;
}

std::string describeMessage (const VirtualSynth::Bytes& m)
{
    std::string text;
    for (size_t i = 0; i < std::min<size_t> (m.size(), 10); ++i)
        text += juce::String::toHexString ((int) m[i]).paddedLeft ('0', 2).toUpperCase().toStdString() + " ";
    return text + "(" + std::to_string (m.size()) + " bytes)";
}

/** What goes out while an update runs: the number of rows listed when the
    loader's first message went out, and every other message sent after it
    or while the link was held. */
class LinkWatch
{
public:
    std::optional<int> rowsBeforeLoader;
    std::vector<std::string> strays;
    int requestsOutAtLoader = 0; // the load's, when the loader's first message went

    explicit LinkWatch (Session& session) : s (session)
    {
        s.synth.onSend = [this] (const VirtualSynth::Bytes& m) {
            const bool held = s.access->sequenceHost().isLinkHeld();
            if (s.editor->getUpdateSequence().state().updateRunning == 0 && ! held)
                return;
            if (isLoaderTraffic (m))
            {
                if (! rowsBeforeLoader)
                {
                    rowsBeforeLoader = s.reports().size();
                    requestsOutAtLoader = s.access->requestsOut();
                }
                ++loaderMessages;
                if (loaderMessages == atLoaderMessage && atLoaderMessageCall)
                    juce::MessageManager::callAsync (atLoaderMessageCall);
            }
            else if (rowsBeforeLoader || held)
            {
                strays.push_back (describeMessage (m));
            }
        };
    }

    ~LinkWatch() { s.synth.onSend = nullptr; }

    /** Runs the call once the loader's n-th message has gone out, queued
        behind what that message brings. */
    void atLoaderMessageQueue (int n, std::function<void()> call)
    {
        atLoaderMessage = n;
        atLoaderMessageCall = std::move (call);
    }

    void check (const std::string& when)
    {
        for (const auto& m : strays)
            s.violation ("sent " + when + ": " + m);
        if (! rowsBeforeLoader)
            s.violation ("the loader's first message never went out");
    }

    /** The row is listed once, before the loader's first message. */
    void checkListedBeforeLoader (const juce::StringArray& texts, const juce::String& row, const std::string& what)
    {
        const auto n = std::count (texts.begin(), texts.end(), row);
        if (n == 0)
            s.violation (what + " ended without \"" + row.toStdString() + "\"");
        else if (n > 1)
            s.violation (what + " ended with \"" + row.toStdString() + "\" " + std::to_string (n) + " times");
        else if (rowsBeforeLoader && texts.indexOf (row) >= *rowsBeforeLoader)
            s.violation ("\"" + row.toStdString() + "\" listed after the loader's first message");
    }

private:
    Session& s;
    int loaderMessages = 0;
    int atLoaderMessage = -1;
    std::function<void()> atLoaderMessageCall;
};

/** The rows that end the loads and the patch transfer running now when
    they are cut off: the load-all sequence's own, or each waiting page
    load's, and the transfer's. */
std::vector<juce::String> failureRowsOfRunningWork (Session& s)
{
    auto& a = *s.access;
    std::vector<juce::String> rows;
    if (a.loadAllActive())
    {
        rows.push_back ("Load all fail!");
    }
    else
    {
        if (a.midiCcPending())
            rows.push_back ("Load MIDI CC fail!");
        if (a.globalPending())
            rows.push_back ("Load GLOBAL fail!");
        if (a.hardwarePending())
            rows.push_back ("Load HARDWARE fail!");
        if (a.macroPending())
            rows.push_back ("Load MACRO fail");
        if (a.categoryPending())
            rows.push_back ("Load CATEGORY fail!");
        if (a.patchRequestPending())
            rows.push_back (a.patchLoadScope() == 0 ? "Load patch fail" : a.patchLoadScope() == 1 ? "Load bank patches fail!" : "Load all patches fail!");
    }
    if (a.patchDumpActive())
        rows.push_back (a.patchDumpScope() == 0 && a.dumpBank() == 4 ? "Save init patch fail." : "Dump patch fail!");
    return rows;
}

/** Whether the update ended with "Update finished"; a violation if not. */
void checkUpdateFinished (Session& s)
{
    const auto text = s.editor->getUpdatePanel().getMessageLabel().getText();
    if (s.editor->getUpdateSequence().state().updateRunning != 0)
        s.violation ("the update did not end");
    else if (text != update_texts::finished)
        s.violation ("the update did not finish: \"" + text.toStdString() + "\"");
    for (const auto& v : s.synth.loader.violations)
        s.violation ("the loader saw " + v);
}

/** The user answers "Yes" to an update while a transfer, a step of the
    load-all sequence or a page's "Load from Tolvek" waits for the answer
    to (kind, arg): silent, late, or (no fault) still on its way. What runs
    ends with its failure row before the loader's first message, nothing
    else reaches the device after it, and the update finishes. */
CaseResult runUpdateStartsCase (const Target& target, std::optional<Fault> fault)
{
    static const auto data = UpdateContainerGenerator::syntheticBuiltInData();
    Session s (&data);
    ScratchFolder files;
    if (! s.connectAndLoad())
        return { {}, { "the load before the update failed" } };
    s.forgetTraffic();
    const bool transfer = target.sequence == Sequence::patchTransfer || target.sequence == Sequence::categoryTransfer;
    if (transfer)
    {
        giveTheEditorItsOwnEdits (s, target);
        prepareTransfer (s, target, files);
    }
    // The question is on screen while the work starts and runs.
    if (! openUpdateQuestion (s, files, 0x26000))
        return { {}, { "the update did not ask" } };

    if (fault)
        s.synth.injectFault (target.kind, target.arg, *fault);
    const int asked = s.receivedOf (target.kind, target.arg);
    s.synth.holdReplies (true);
    bool started = true;
    switch (target.sequence)
    {
        case Sequence::load: s.editor->timerCallback (TIMER_LOAD_ALL_START); break;
        case Sequence::hardwareLoad: s.editor->handleMessage (CCustomMessage (MSG_LOAD_HARDWARE)); break;
        case Sequence::globalLoad: s.editor->handleMessage (CCustomMessage (MSG_LOAD_GLOBAL)); break;
        case Sequence::patchTransfer:
        case Sequence::categoryTransfer:
        case Sequence::update: started = startTransfer (s, target); break;
    }
    if (! started)
        return { {}, { "the work did not start" } };
    const auto edited = editedParts (s, target);
    if (! s.stepUntilAsked (target.kind, target.arg, asked))
        return { {}, { "the work never reached its cut point" } };

    const auto rows = failureRowsOfRunningWork (s);
    LinkWatch watch (s);
    if (! s.dialogs.answerOkCancel (true))
        return { {}, { "the update's question was gone" } };
    // The answer on its way arrives after the cut; a late one after the
    // update's first repeat.
    if (! fault)
        s.synth.releaseHeld();
    runUpdateToItsEnd (s);

    const auto texts = s.reports();
    checkUpdateFinished (s);
    watch.check ("after the loader's first message");
    // The device restarts: nothing asked before answers any more.
    if (watch.requestsOutAtLoader != 0)
        s.violation (std::to_string (watch.requestsOutAtLoader) + " requests from before the update still counted as out");
    if (s.access->loadAllActive())
        s.violation ("the load-all sequence is still active after the update");
    for (const auto& row : rows)
        watch.checkListedBeforeLoader (texts, row, "the cut work");
    // The manager's categories go out first and end as they end (once, as
    // checkTransferEnding sees); the loader waits for their end.
    s.checkSentBytes();
    s.checkReportedOnce (texts);
    if (transfer)
        checkTransferEnding (s, target, edited, texts);
    if (fault)
        s.checkFaultFell();
    return { {}, s.violations };
}

//==============================================================================
/** A page's "Load from Tolvek" (and the "MACRO" page's load), as a button
    starts it: the requests it waits on and the time-out that repeats them. */
struct PageLoad
{
    const char* name;
    int message;
    std::vector<Request> asks;
    int timerId; // 0: it waits under no time-out
};

const PageLoad kPageLoads[] = {
    { "GLOBAL", MSG_LOAD_GLOBAL, { Request::midiCc, Request::global }, TIMER_MIDI_CC },
    { "EXPERT MODE", MSG_LOAD_HARDWARE, { Request::hardware }, TIMER_HARDWARE },
    { "MACRO", MSG_LOAD_MACRO, { Request::macro }, TIMER_MACRO },
};

enum class Reconnection
{
    watchdog, // the watchdog finds the device silent; the connection poll finds it again
    refresh,  // "Refresh": the port scan's load
};

/** The device is there but answers none of the page's requests; before the
    page's load gives up, the link reconnects and loads everything again.
    The page's load ends with its failure row before "Load all start", and
    the new load, with the device answering again, completes. */
CaseResult runReconnectionCase (const PageLoad& page, Reconnection how, bool afterTimeOut)
{
    Session s;
    if (! s.connectAndLoad())
        return { {}, { "the load before \"Load from Tolvek\" failed" } };
    s.forgetTraffic();
    for (auto kind : page.asks)
        s.synth.staySilent (kind);
    s.handle (page.message);
    if (afterTimeOut)
    {
        // It has asked again once.
        s.editor->timerCallback (page.timerId);
        s.pump();
    }
    const auto rows = failureRowsOfRunningWork (s);
    if (rows.empty())
        return { {}, { "the page's load did not wait" } };
    s.editor->getMonitor().clearEvents();

    // Each timer is fired as it comes due when the page's load was started
    // shortly before: its own time-out would come later.
    if (how == Reconnection::watchdog)
    {
        s.editor->timerCallback (TIMER_WATCHDOG);
        s.pump();
        s.editor->timerCallback (TIMER_CONNECT_POLL);
    }
    else
    {
        s.handle (MSG_REFRESH_PORTS, -1);
        s.editor->timerCallback (TIMER_PORT_SCAN);
    }
    s.pump();

    auto texts = s.reports();
    int newLoad = -1;
    for (int i = 0; i < texts.size() && newLoad < 0; ++i)
        if (texts[i].startsWith ("Load all start"))
            newLoad = i;
    if (newLoad < 0)
        s.violation ("no new load started");
    for (const auto& row : rows)
    {
        const auto n = std::count (texts.begin(), texts.end(), row);
        if (n != 1)
            s.violation ("the page's load ended with \"" + row.toStdString() + "\" " + std::to_string (n) + " times before the new load");
        else if (newLoad >= 0 && texts.indexOf (row) > newLoad)
            s.violation ("\"" + row.toStdString() + "\" listed after \"Load all start\"");
    }

    // The device answers again.
    s.synth.clearFaults();
    if (s.editor->isTimerRunning (TIMER_LOAD_ALL_START))
    {
        s.editor->timerCallback (TIMER_LOAD_ALL_START);
        s.pump();
    }
    texts = s.finishLoadAndCheck ("the new load");
    if (! texts.contains ("Load all patches OK."))
        s.violation ("the new load did not complete");
    return { {}, s.violations };
}

//==============================================================================
/** A start that reaches the editor while an update holds the link, and the
    row that refuses it (" An update is running." follows). A settings file
    is written from the page before the update. */
struct QueuedStart
{
    const char* name;
    int code, p1, p2;
    const char* row;
    int saveFirst = 0;
};

const QueuedStart kQueuedStarts[] = {
    { "Refresh", MSG_REFRESH_PORTS, -1, 0, "Load all fail!" },
    { "the port scan's load", MSG_START_LOAD_ALL, 0, 0, "Load all fail!" },
    { "Load from Tolvek on GLOBAL", MSG_LOAD_GLOBAL, 0, 0, "Load GLOBAL fail!" },
    { "Load from Tolvek on EXPERT MODE", MSG_LOAD_HARDWARE, 0, 0, "Load HARDWARE fail!" },
    { "the MACRO page's load", MSG_LOAD_MACRO, 0, 0, "Load MACRO fail!" },
    { "the categories' load", MSG_LOAD_CATEGORIES, 0, 0, "Load CATEGORY fail!" },
    { "all patches from the device", MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 2, "Load patch fail!" },
    { "saving the patch to the device", MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0, "Dump patch fail!" },
    { "saving the init patch", MSG_SAVE_INIT_PATCH, 0, 0, "Save init patch fail." },
    { "Save+Write", MSG_SEND_CATEGORIES, 0, 0, "Dump CATEGORY fail." },
    { "a GLOBAL settings file", MSG_OPEN_GLOBAL_FILE, 0, 0, "Load file fail!", MSG_SAVE_GLOBAL_FILE },
    { "an EXPERT settings file", MSG_OPEN_EXPERT_FILE, 0, 0, "Load file fail!", MSG_SAVE_EXPERT_FILE },
    { "a MACRO settings file", MSG_OPEN_MACRO_FILE, 0, 0, "Load file fail!", MSG_SAVE_MACRO_FILE },
};

/** An update that holds the link: on the synthesizer's port after a whole
    load, or on the loader's ports of a device that starts in its flash
    loader (the link is held from the question on). */
struct HeldUpdate
{
    const char* name;
    int64_t size;
    bool onLoaderPorts;
};

const HeldUpdate kHeldUpdates[] = {
    { "update 0x26000", 0x26000, false },
    { "update 0xE0000 on the loader's ports", 0xE0000, true },
};

/** The start comes right after "Yes", or once the loader's 20th message
    has gone out; it is refused with its row, the ports stay as they are,
    nothing but the loader's traffic reaches the device and the update
    finishes. */
CaseResult runQueuedStartCase (const HeldUpdate& held, const QueuedStart& start, bool midUpdate)
{
    static const auto data = UpdateContainerGenerator::syntheticBuiltInData();
    Session s (&data, held.onLoaderPorts);
    ScratchFolder files;
    if (! held.onLoaderPorts && ! s.connectAndLoad())
        return { {}, { "the load before the update failed" } };
    const auto settingsFile = files.folder.getChildFile ("settings.syx");
    if (start.saveFirst != 0)
    {
        s.dialogs.fileAnswers.push_back (settingsFile);
        s.handle (start.saveFirst);
    }
    s.forgetTraffic();
    if (! openUpdateQuestion (s, files, held.size))
        return { {}, { "the update did not ask" } };

    auto deliver = [&s, &start, &settingsFile] {
        auto& host = s.access->sequenceHost();
        if (! host.isLinkHeld())
            s.violation ("the start came while the link was not held");
        const auto state = host.portState();
        const auto name = host.portName();
        const auto opened = s.synth.portsOpened;
        if (start.saveFirst != 0)
            s.dialogs.fileAnswers.push_back (settingsFile);
        s.editor->handleMessage (CCustomMessage (start.code, start.p1, start.p2));
        if (host.portState() != state || host.portName() != name || s.synth.portsOpened != opened)
            s.violation ("the ports changed");
    };
    LinkWatch watch (s);
    if (midUpdate)
        watch.atLoaderMessageQueue (20, deliver);
    if (! s.dialogs.answerOkCancel (true))
        return { {}, { "the update's question was gone" } };
    if (! midUpdate)
        juce::MessageManager::callAsync (deliver);
    runUpdateToItsEnd (s);

    const auto texts = s.reports();
    checkUpdateFinished (s);
    watch.check ("while the update held the link");
    // On the loader's ports the synthesizer is not connected: a start that
    // asks for it first may say so instead.
    const auto refused = juce::String (start.row) + " An update is running.";
    const auto n = std::count (texts.begin(), texts.end(), refused)
                   + (held.onLoaderPorts ? std::count_if (texts.begin(), texts.end(),
                                                          [] (const juce::String& t) { return t.endsWith (" Device not connected."); })
                                         : 0);
    if (n != 1)
        s.violation ("\"" + refused.toStdString() + "\" listed " + std::to_string (n) + " times");
    s.checkSentBytes();
    return { {}, s.violations };
}

//==============================================================================
/** A block the pages show, and the device's values of it. */
enum class Block
{
    global,
    expert,
    macro,
};

const char* blockName (Block block)
{
    switch (block)
    {
        case Block::global: return "GLOBAL";
        case Block::expert: return "EXPERT MODE";
        case Block::macro: return "MACRO";
    }
    return "";
}

/** What the device holds of each block, as far as the pages show it. */
struct DeviceValues
{
    std::array<int, 25> global {};
    std::array<int, 16> ccMap {};
    std::array<int, 64> macro {};
    std::array<std::array<int, 256>, 5> curves {};
    std::array<std::array<int, 2>, 16> hardwareValues {};
    std::array<int, 25> minVelocity {};

    explicit DeviceValues (const VirtualSynth& synth)
        : global (synth.global), ccMap (synth.ccMap), macro (synth.macro), curves (synth.curves), hardwareValues (synth.hardwareValues)
    {
        for (int k = 0; k < 25; ++k)
            minVelocity[(size_t) k] = synth.keyRecords[(size_t) k].minVelocity;
    }
};

/** Moves the device's values of every block away from what the pages show. */
void changeTheDevice (VirtualSynth& synth)
{
    for (auto [index, value] : { std::pair { 1, 9 }, { 2, 3 }, { 5, 1 }, { 10, 70 }, { 12, 0 }, { 19, 1 } })
        synth.global[(size_t) index] = value;
    for (int slot = 0; slot < 16; ++slot)
        synth.ccMap[(size_t) slot] = 60 + slot;
    for (int box = 0; box < 12; ++box)
        synth.macro[(size_t) (17 + 4 * box)] = 20 + box;
    synth.hardwareValues[2] = { 0, synth.hardwareValues[2][1] == 20 ? 10 : 20 };
    for (int k = 0; k < 25; ++k)
        synth.keyRecords[(size_t) k].minVelocity = 20 + k;
    for (auto& value : synth.curves[2])
        value = (value + 1) & 0x7F;
}

/** Where the page of the block shows other values than the device holds;
    empty when it shows the device's. */
std::string pageDiffersFromDevice (Session& s, Block block)
{
    auto& synth = s.synth;
    switch (block)
    {
        case Block::global:
            for (int k : { 1, 2, 5, 10, 12, 19 })
                if (s.editor->getGlobalPage().getGlobalParameter (k) != (synth.global[(size_t) k] & 0x7F))
                    return "global value " + std::to_string (k);
            for (int slot = 0; slot < 16; ++slot)
                if (s.editor->getGlobalPage().getCcNumber (slot) != synth.ccMap[(size_t) slot])
                    return "controller slot " + std::to_string (slot);
            return {};
        case Block::expert:
        {
            auto& page = s.editor->getExpertPage();
            if (page.getHardwareValue (2, 0) != (synth.hardwareValues[2][0] << 7 | synth.hardwareValues[2][1]))
                return "hardware value 2";
            for (int k = 0; k < 25; ++k)
                if (page.getHardwareValue (16 + k, 1) != synth.keyRecords[(size_t) k].minVelocity)
                    return "key record " + std::to_string (k);
            for (int n = 0; n < 5; ++n)
                if (! s.curveIs (n, n))
                    return "touch curve " + std::to_string (n);
            return {};
        }
        case Block::macro:
            for (int k = 16; k < 64; ++k)
                if (s.editor->getMacroPage().getValue (k) != synth.macro[(size_t) k])
                    return "macro value " + std::to_string (k);
            return {};
    }
    return {};
}

std::string macroHeld (Session& s, const DeviceValues& shown)
{
    for (int k : { 0, 1, 2, 3 })
        if (s.synth.macro[(size_t) k] != shown.macro[(size_t) k])
            return "macro knob " + std::to_string (k) + " on the device";
    for (int k = 16; k < 64; ++k)
        if (s.synth.macro[(size_t) k] != shown.macro[(size_t) k])
            return "macro value " + std::to_string (k) + " on the device";
    return {};
}

std::string globalHeld (Session& s, const DeviceValues& shown)
{
    for (int k : { 1, 2, 5, 10, 12, 19 })
        if (s.synth.global[(size_t) k] != shown.global[(size_t) k])
            return "global value " + std::to_string (k) + " on the device";
    return s.synth.ccMap == shown.ccMap ? std::string() : std::string ("the MIDI CC map on the device");
}

std::string expertHeld (Session& s, const DeviceValues& shown)
{
    for (int n = 0; n < 5; ++n)
        if (s.synth.curves[(size_t) n] != shown.curves[(size_t) n])
            return "touch curve " + std::to_string (n) + " on the device";
    if (s.synth.hardwareValues[2] != shown.hardwareValues[2])
        return "hardware value 2 on the device";
    for (int k = 0; k < 25; ++k)
        if (s.synth.keyRecords[(size_t) k].minVelocity != shown.minVelocity[(size_t) k])
            return "key " + std::to_string (k) + "'s minimum velocity on the device";
    return {};
}

/** Where the device does not hold the block as the page showed it; empty
    when it does. */
std::string blockHeld (Session& s, Block block, const DeviceValues& shown)
{
    return block == Block::macro ? macroHeld (s, shown) : block == Block::global ? globalHeld (s, shown) : expertHeld (s, shown);
}

/** How often the device read each request a load sends, by kind and argument. */
std::map<std::pair<Request, int>, int> loadRequestsRead (const VirtualSynth& synth)
{
    std::map<std::pair<Request, int>, int> asked;
    for (const auto& r : synth.received)
        if (r.kind == Request::version || r.kind == Request::macro || r.kind == Request::global || r.kind == Request::midiCc
            || r.kind == Request::hardware || r.kind == Request::category || r.kind == Request::patch || r.kind == Request::currentPatch)
            ++asked[{ r.kind, r.arg }];
    return asked;
}

/** What the user starts while the load-all sequence runs: a page's load,
    refused with its row, or a settings file of values other than the
    device's, which goes out. */
struct LoadAllOverlap
{
    const char* name;
    int code, p1, p2;
    const char* row; // nullptr: it goes out
    int saveFirst = 0; // a settings file, written from the page before the device changes
    Block block = Block::macro; // the file's
};

const LoadAllOverlap kLoadAllOverlaps[] = {
    { "Load from Tolvek on EXPERT MODE", MSG_LOAD_HARDWARE, 0, 0, "Load HARDWARE fail! A load is running." },
    { "Load from Tolvek on GLOBAL", MSG_LOAD_GLOBAL, 0, 0, "Load GLOBAL fail! A load is running." },
    { "the MACRO page's load", MSG_LOAD_MACRO, 0, 0, "Load MACRO fail! A load is running." },
    { "the categories' load", MSG_LOAD_CATEGORIES, 0, 0, "Load CATEGORY fail! A load is running." },
    { "all patches from the device", MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 2, "Load patch fail! A load is running." },
    { "a GLOBAL settings file", MSG_OPEN_GLOBAL_FILE, 0, 0, nullptr, MSG_SAVE_GLOBAL_FILE, Block::global },
    { "an EXPERT settings file", MSG_OPEN_EXPERT_FILE, 0, 0, nullptr, MSG_SAVE_EXPERT_FILE, Block::expert },
    { "a MACRO settings file", MSG_OPEN_MACRO_FILE, 0, 0, nullptr, MSG_SAVE_MACRO_FILE, Block::macro },
};

/** Where the load-all sequence waits when the start comes. */
struct LoadAllCut
{
    const char* name;
    Request kind;
    int arg;
};

const LoadAllCut kLoadAllCuts[] = {
    { "the macro block", Request::macro, 0 },
    { "the GLOBAL dump", Request::global, 0 },
    { "the hardware values", Request::hardware, 5 },
    { "category 2", Request::category, 2 },
    { "patch B-065", Request::patch, 1 * 128 + 64 },
};

/** The load-all sequence waits for the cut's answer, late or on its way,
    when the start comes; a page's load is refused with its row, a file goes
    out and the device ends holding it; the load asks for nothing twice (a
    second chain) but the answer a file overtook, and at its end each page
    shows what the device holds. */
CaseResult runLoadAllOverlapCase (const LoadAllCut& cut, const LoadAllOverlap& overlap, std::optional<Fault> fault)
{
    Session s;
    ScratchFolder files;
    if (! s.connectAndLoad())
        return { {}, { "the first load failed" } };
    const auto settingsFile = files.folder.getChildFile ("settings.syx");
    if (overlap.saveFirst != 0)
    {
        s.dialogs.fileAnswers.push_back (settingsFile);
        s.handle (overlap.saveFirst);
    }
    const DeviceValues inTheFile (s.synth);
    changeTheDevice (s.synth);
    s.forgetTraffic();

    if (fault)
        s.synth.injectFault (cut.kind, cut.arg, *fault);
    s.synth.holdReplies (true);
    s.editor->timerCallback (TIMER_LOAD_ALL_START);
    if (! s.stepUntilAsked (cut.kind, cut.arg, 0))
        return { {}, { "the load never reached its cut point" } };
    if (overlap.saveFirst != 0)
        s.dialogs.fileAnswers.push_back (settingsFile);
    s.editor->handleMessage (CCustomMessage (overlap.code, overlap.p1, overlap.p2));
    s.dialogs.fileAnswers.clear();
    // The answer on its way arrives now; a late one after the repeat.
    if (! fault)
        s.synth.releaseHeld();
    s.pump();

    const auto texts = s.finishLoadAndCheck ("the load");
    if (overlap.row != nullptr && std::count (texts.begin(), texts.end(), juce::String (overlap.row)) != 1)
        s.violation (std::string ("the start was not refused once with \"") + overlap.row + "\"");
    if (overlap.row == nullptr)
        if (const auto missing = blockHeld (s, overlap.block, inTheFile); ! missing.empty())
            s.violation ("the file never reached the device: " + missing);
    for (const auto& row : texts)
        if (overlap.row == nullptr && row.startsWith ("Load file fail!"))
            s.violation ("the file was refused: " + row.toStdString());
    if (! texts.contains ("Load all patches OK."))
        s.violation ("the load failed beside the start");

    // A second chain of requests asks again for what the first has had;
    // only the cut's own request is repeated, once, after a late answer.
    const auto asked = loadRequestsRead (s.synth);
    // A file of the cut's block overtakes its answer, which is asked for again.
    const bool fileOvertakesTheCut = overlap.row == nullptr
                                     && (overlap.block == Block::macro    ? cut.kind == Request::macro
                                         : overlap.block == Block::global ? cut.kind == Request::global || cut.kind == Request::midiCc
                                                                          : cut.kind == Request::hardware);
    for (const auto& [request, n] : asked)
    {
        const bool theCut = request == std::pair { cut.kind, cut.arg };
        const int allowed = 1 + (theCut && fault == Fault::late ? 1 : 0) + (theCut && fileOvertakesTheCut ? 1 : 0);
        if (n > allowed)
        {
            s.violation ("a second chain: request " + std::to_string ((int) request.first) + " " + std::to_string (request.second)
                         + " went out " + std::to_string (n) + " times");
            break;
        }
    }
    const int patchRequests = s.synth.countReceived (Request::patch);
    const int categoryRequests = s.synth.countReceived (Request::category);
    const int repeats = fault == Fault::late ? 1 : 0;
    if (patchRequests > 513 + (cut.kind == Request::patch ? repeats : 0))
        s.violation ("a second chain: " + std::to_string (patchRequests) + " patch requests");
    if (categoryRequests > kNamedCategories + 1 + (cut.kind == Request::category ? repeats : 0))
        s.violation ("a second chain: " + std::to_string (categoryRequests) + " category requests");

    for (auto block : { Block::global, Block::expert, Block::macro })
    {
        const auto differs = pageDiffersFromDevice (s, block);
        if (! differs.empty())
            s.violation (std::string ("the ") + blockName (block) + " page shows another " + differs + " than the device"
                         + (blockHeld (s, block, inTheFile).empty() ? ", which holds the file's" : ""));
    }
    if (fault)
        s.checkFaultFell();
    return { {}, s.violations };
}

//==============================================================================
/** What the user changes on a page while a load waits for the answer that
    carries those values: a control, the commit, a curve, the page's "Save
    to Tolvek" or a settings file, each as the page sends it. */
struct BlockChange
{
    const char* name;
    Block block;
    std::function<void (Session&)> make;
    /** Where the change is missing at the end, on the device or the page;
        empty when both hold it. `shown` is what the device held, and the
        page showed, before the device changed. Nothing for a page's save,
        which sends the whole page as it is when pressed: the page must
        then still show that. */
    std::function<std::string (Session&, const DeviceValues& shown)> lost;
    int saveFile = 0; // a settings file, written from the page before the device changes
    int openFile = 0;
};

void postToEditor (Session& s, int code, int p1 = 0, int p2 = 0, int p3 = 0)
{
    s.editor->postMessage (new CCustomMessage (code, p1, p2, p3));
}

/** The value is v on the device and on the page. */
std::string valueHeld (const char* what, int onDevice, int onPage, int v)
{
    if (onDevice != v)
        return std::string (what) + " on the device";
    return onPage != v ? std::string (what) + " on the page" : std::string();
}

std::string curveReset (Session& s, int curve)
{
    const auto defaults = *touchcurves::defaultCurve (curve);
    if (s.editor->getExpertPage().getTouchCurve (curve) != defaults)
        return "touch curve " + std::to_string (curve) + " on the page";
    for (int x = 0; x < 256; ++x)
        if (s.synth.curves[(size_t) curve][(size_t) (255 - x)] != defaults[(size_t) x])
            return "touch curve " + std::to_string (curve) + " on the device";
    return {};
}

BlockChange curveChange (int curve)
{
    static const char* const names[] = { "touch curve 0 reset", "touch curve 1 reset", "touch curve 2 reset",
                                         "touch curve 3 reset", "touch curve 4 reset" };
    return { names[curve], Block::expert, [curve] (Session& s) { s.editor->getExpertPage().resetCurrentCurve (curve); },
             [curve] (Session& s, const DeviceValues&) { return curveReset (s, curve); } };
}

const BlockChange kBlockChanges[] = {
    { "33 typed into box 1's Min label", Block::macro,
      [] (Session& s) { s.editor->getMacroPage().getBox (1).getMinimumLabel().setText ("33", juce::sendNotificationSync); },
      [] (Session& s, const DeviceValues&) { return valueHeld ("box 1's minimum", s.synth.macro[21], s.editor->getMacroPage().getValue (21), 33); } },
    { "Save to Tolvek on MACRO", Block::macro, [] (Session& s) { postToEditor (s, MSG_SEND_MACRO); }, nullptr },
    { "a MACRO settings file", Block::macro, [] (Session& s) { postToEditor (s, MSG_OPEN_MACRO_FILE); }, macroHeld,
      MSG_SAVE_MACRO_FILE, MSG_OPEN_MACRO_FILE },

    { "Transpose set to 66", Block::global, [] (Session& s) { s.editor->getGlobalPage().setGlobalParameter (10, 66, true); },
      [] (Session& s, const DeviceValues&) { return valueHeld ("Transpose", s.synth.global[10], s.editor->getGlobalPage().getGlobalParameter (10), 66); } },
    { "MIDI CC map slot 1 set to 40", Block::global,
      [] (Session& s) { s.editor->getGlobalPage().setCcMapEntry (1, *ccmap::itemOfController (40)); },
      [] (Session& s, const DeviceValues&) { return valueHeld ("MIDI CC slot 1", s.synth.ccMap[1], s.editor->getGlobalPage().getCcNumber (1), 40); } },
    { "Save to Tolvek on GLOBAL", Block::global,
      [] (Session& s) {
          postToEditor (s, MSG_SEND_MIDI_CC_MAP);
          postToEditor (s, MSG_SEND_GLOBAL);
      },
      nullptr },
    { "a GLOBAL settings file", Block::global, [] (Session& s) { postToEditor (s, MSG_OPEN_GLOBAL_FILE); }, globalHeld,
      MSG_SAVE_GLOBAL_FILE, MSG_OPEN_GLOBAL_FILE },

    { "the noise floor set to 33", Block::expert,
      // As the page makes it: its slider shows the value and posts it.
      [] (Session& s) { expertpage::child<juce::Slider> (s.editor->getExpertPage(), "noiseFloorSlider").setValue (33, juce::sendNotificationSync); },
      [] (Session& s, const DeviceValues&) {
          return valueHeld ("the noise floor", s.synth.hardwareValues[2][0] << 7 | s.synth.hardwareValues[2][1],
                            s.editor->getExpertPage().getHardwareValue (2, 0), 33);
      } },
    { "key 3's minimum velocity set to 50", Block::expert,
      [] (Session& s) {
          // The page shows the key's new minimum and posts its record.
          auto& page = s.editor->getExpertPage();
          const int curveAndMinimum = page.getHardwareValue (19, 0) << 8 | 50;
          const int maximumAndGain = page.getHardwareValue (19, 2) << 8 | page.getHardwareValue (19, 3);
          page.setHardwareValue (19, curveAndMinimum, maximumAndGain);
          postToEditor (s, MSG_HARDWARE_VALUE, 19, curveAndMinimum, maximumAndGain);
      },
      [] (Session& s, const DeviceValues&) {
          return valueHeld ("key 3's minimum velocity", s.synth.keyRecords[3].minVelocity, s.editor->getExpertPage().getHardwareValue (19, 1), 50);
      } },
    { "the hardware commit", Block::expert, [] (Session& s) { postToEditor (s, MSG_HARDWARE_COMMIT); },
      [] (Session& s, const DeviceValues&) { return s.synth.hardwareCommitted ? std::string() : std::string ("the commit on the device"); } },
    curveChange (0),
    curveChange (1),
    curveChange (2),
    curveChange (3),
    curveChange (4),
    { "Save to Tolvek on EXPERT MODE", Block::expert, [] (Session& s) { postToEditor (s, MSG_SAVE_HARDWARE); }, nullptr },
    { "an EXPERT settings file", Block::expert, [] (Session& s) { postToEditor (s, MSG_OPEN_EXPERT_FILE); }, expertHeld,
      MSG_SAVE_EXPERT_FILE, MSG_OPEN_EXPERT_FILE },
};

/** Where a load waits for an answer of the block: the page's own load
    (its message), or the load-all sequence (0). */
struct BlockWait
{
    const char* name;
    Block block;
    int load;
    Request kind;
    int arg;
};

const BlockWait kBlockWaits[] = {
    { "the MACRO page's load", Block::macro, MSG_LOAD_MACRO, Request::macro, 0 },
    { "Load from Tolvek on GLOBAL: the global block", Block::global, MSG_LOAD_GLOBAL, Request::global, 0 },
    { "Load from Tolvek on GLOBAL: the MIDI CC map", Block::global, MSG_LOAD_GLOBAL, Request::midiCc, 0 },
    { "Load from Tolvek on EXPERT MODE: touch curve 0", Block::expert, MSG_LOAD_HARDWARE, Request::hardware, 0 },
    { "Load from Tolvek on EXPERT MODE: touch curve 1", Block::expert, MSG_LOAD_HARDWARE, Request::hardware, 1 },
    { "Load from Tolvek on EXPERT MODE: touch curve 2", Block::expert, MSG_LOAD_HARDWARE, Request::hardware, 2 },
    { "Load from Tolvek on EXPERT MODE: touch curve 3", Block::expert, MSG_LOAD_HARDWARE, Request::hardware, 3 },
    { "Load from Tolvek on EXPERT MODE: touch curve 4", Block::expert, MSG_LOAD_HARDWARE, Request::hardware, 4 },
    { "Load from Tolvek on EXPERT MODE: hardware values", Block::expert, MSG_LOAD_HARDWARE, Request::hardware, 5 },
    { "the load-all: macro", Block::macro, 0, Request::macro, 0 },
    { "the load-all: global", Block::global, 0, Request::global, 0 },
    { "the load-all: MIDI CC", Block::global, 0, Request::midiCc, 0 },
    { "the load-all: touch curve 0", Block::expert, 0, Request::hardware, 0 },
    { "the load-all: touch curve 1", Block::expert, 0, Request::hardware, 1 },
    { "the load-all: touch curve 2", Block::expert, 0, Request::hardware, 2 },
    { "the load-all: touch curve 3", Block::expert, 0, Request::hardware, 3 },
    { "the load-all: touch curve 4", Block::expert, 0, Request::hardware, 4 },
    { "the load-all: hardware values", Block::expert, 0, Request::hardware, 5 },
};

/** How the answer asked for before the change reaches the editor. */
enum class Answer
{
    onItsWay,    // sent before the change arrived, handed over after it
    late,        // after the step's repeat
    lost,        // never: the repeat's answer comes
    inQueue,     // posted by the editor's input, still queued while the change is handled
    repeated,    // sent twice, both handed over after the change
    afterGiveUp, // held while the step gives up; they come, first, in the next load after the change
    lostEarlier, // lost in a load that ended before the change; the next load follows the change
};

const char* answerName (Answer answer)
{
    switch (answer)
    {
        case Answer::onItsWay: return "answer on its way";
        case Answer::late: return "answer late";
        case Answer::lost: return "answer lost";
        case Answer::inQueue: return "answer in the queue";
        case Answer::repeated: return "answer repeated";
        case Answer::afterGiveUp: return "answers late after a give-up";
        case Answer::lostEarlier: return "answer lost, then a change and a load";
    }
    return "";
}

/** The device's fault on the answer, where one makes it. */
std::optional<Fault> faultOf (Answer answer)
{
    switch (answer)
    {
        case Answer::late: return Fault::late;
        case Answer::lost:
        case Answer::lostEarlier: return Fault::silent;
        case Answer::repeated: return Fault::repeated;
        case Answer::onItsWay:
        case Answer::inQueue:
        case Answer::afterGiveUp: break;
    }
    return std::nullopt;
}

/** The rows a load lists for its steps: an answer in the queue is handled
    along with the change, and its rows are not the change's. */
bool isLoadStepRow (const juce::String& row)
{
    for (const char* step : { "Load MACRO OK.", "Load Global data OK.", "Load MIDI CC OK.", "Load HARDWARE OK.",
                              "MACRO data error.", "Global data error.", "MIDI CC data error." })
        if (row == step)
            return true;
    return false;
}

/** The row a load lists once it took the answer to the request. */
const char* okRowOf (Request kind)
{
    return kind == Request::macro    ? "Load MACRO OK."
           : kind == Request::global ? "Load Global data OK."
           : kind == Request::midiCc ? "Load MIDI CC OK."
                                     : "Load HARDWARE OK.";
}

/** The requests a load of the block sends. */
std::vector<std::pair<Request, int>> requestsOf (Block block)
{
    switch (block)
    {
        case Block::macro: return { { Request::macro, 0 } };
        case Block::global: return { { Request::midiCc, 0 }, { Request::global, 0 } };
        case Block::expert: return { { Request::hardware, 0 }, { Request::hardware, 1 }, { Request::hardware, 2 },
                                     { Request::hardware, 3 }, { Request::hardware, 4 }, { Request::hardware, 5 } };
    }
    return {};
}

/** Every value of the block as the page shows it. */
std::vector<int> pageBlock (Session& s, Block block)
{
    std::vector<int> values;
    switch (block)
    {
        case Block::macro:
            for (int k = 0; k < 64; ++k)
                values.push_back (s.editor->getMacroPage().getValue (k));
            break;
        case Block::global:
            for (int k = 0; k < 24; ++k)
                values.push_back (s.editor->getGlobalPage().getGlobalParameter (k));
            for (int slot = 0; slot < 16; ++slot)
                values.push_back (s.editor->getGlobalPage().getCcNumber (slot));
            break;
        case Block::expert:
        {
            auto& page = s.editor->getExpertPage();
            for (int index = 0; index < 16; ++index)
                values.push_back (page.getHardwareValue (index, 0));
            for (int key = 16; key <= 40; ++key)
                for (int part = 0; part < 4; ++part)
                    values.push_back (page.getHardwareValue (key, part));
            for (int curve = 0; curve < tabGlobal::numCurves; ++curve)
                for (int v : page.getTouchCurve (curve))
                    values.push_back (v);
            break;
        }
    }
    return values;
}

int pageLoadOf (Block block)
{
    return block == Block::macro ? MSG_LOAD_MACRO : block == Block::global ? MSG_LOAD_GLOBAL : MSG_LOAD_HARDWARE;
}


/** Before a change: the first load, then the change's settings file
    written from the page. Empty when both went as they should, else why
    the case cannot run. */
std::string loadAndWriteTheFile (Session& s, const BlockChange& change, const juce::File& settingsFile)
{
    if (! s.connectAndLoad())
        return "the first load failed";
    if (change.saveFile != 0)
    {
        s.dialogs.fileAnswers.push_back (settingsFile);
        s.handle (change.saveFile);
        if (! settingsFile.existsAsFile())
            return "the settings file was not written";
    }
    return {};
}

/** The device moves away from what the pages show, uncommitted, and the
    traffic so far is forgotten. */
void moveTheDevice (Session& s)
{
    changeTheDevice (s.synth);
    s.synth.hardwareCommitted = false;
    s.forgetTraffic();
}

/** Starts the wait's load: the page's own, or the load-all sequence. */
void startTheLoad (Session& s, const BlockWait& wait)
{
    if (wait.load != 0)
        s.editor->handleMessage (CCustomMessage (wait.load));
    else
        s.editor->timerCallback (TIMER_LOAD_ALL_START);
}

/** Makes the change as the user does and checks what the editor lists for
    the change itself, before the device says anything more: at most one
    row, none refusing it. Rows of the load's steps are dropped when an
    answer in the queue is handled along with the change. */
void makeTheChange (Session& s, const BlockChange& change, const juce::File& settingsFile, bool dropLoadStepRows)
{
    const int rowsBefore = s.reports().size();
    if (change.openFile != 0)
        s.dialogs.fileAnswers.push_back (settingsFile);
    change.make (s);
    s.pump();
    s.dialogs.fileAnswers.clear();
    auto rows = s.reports();
    rows.removeRange (0, rowsBefore);
    if (dropLoadStepRows)
        for (int i = rows.size(); --i >= 0;)
            if (isLoadStepRow (rows[i]))
                rows.remove (i);
    if (rows.size() > 1)
        s.violation ("the change listed " + std::to_string (rows.size()) + " rows: " + rows.joinIntoString (" | ").toStdString());
    for (const auto& row : rows)
        if (row.contains ("A load is running."))
            s.violation ("refused: " + row.toStdString());
}

/** The change is on the device and the page; a page's save, which has no
    single value to look for, leaves the page showing what it saved. */
void checkTheChangeHeld (Session& s, const BlockChange& change, const DeviceValues& shown, const std::vector<int>& pageAtTheChange)
{
    if (change.lost)
    {
        if (const auto missing = change.lost (s, shown); ! missing.empty())
            s.violation ("the change was lost: " + missing);
    }
    else if (pageBlock (s, change.block) != pageAtTheChange)
    {
        s.violation ("the saved page was lost: the page shows other values than it saved");
    }
}

/** The page shows what the device holds: loading the block again changes
    nothing on it. */
void checkTheBlockReloadsAlike (Session& s, Block block)
{
    const auto atTheEnd = pageBlock (s, block);
    s.synth.clearFaults();
    s.handle (pageLoadOf (block));
    if (! s.runUntil ([&s] { return s.loadEnded(); }))
        s.violation ("the page's second load did not end");
    const auto reloaded = pageBlock (s, block);
    for (size_t i = 0; i < atTheEnd.size(); ++i)
        if (atTheEnd[i] != reloaded[i])
        {
            s.violation (std::string ("the ") + blockName (block) + " page and the device disagree at value " + std::to_string (i)
                         + ": " + std::to_string (atTheEnd[i]) + " shown, " + std::to_string (reloaded[i]) + " held");
            break;
        }
}

/** The page shows the device's old values and the device holds others
    when the change comes, while the load waits for the answer that
    carries them (see Answer). Once everything has settled, the change is
    on the device and the page, the page shows what the device holds for
    the whole block, nothing was refused and the change listed at most one
    row. A lost answer costs no later load: it asks for each request of
    the block once. */
CaseResult runChangeCase (const BlockChange& change, const BlockWait& wait, Answer answer)
{
    Session s;
    ScratchFolder files;
    const auto settingsFile = files.folder.getChildFile ("settings.syx");
    if (const auto failed = loadAndWriteTheFile (s, change, settingsFile); ! failed.empty())
        return { {}, { failed } };
    const DeviceValues shown (s.synth);
    moveTheDevice (s);

    const auto fault = faultOf (answer);
    if (fault)
        s.synth.injectFault (wait.kind, wait.arg, *fault);

    if (answer == Answer::lostEarlier)
    {
        // That load ends on its repeat's answer before anything changes.
        startTheLoad (s, wait);
        s.pump();
        if (! s.runUntil ([&s] { return s.loadEnded(); }) || ! s.reports().contains (okRowOf (wait.kind)))
            return { {}, { "the load before the change did not take the repeat's answer" } };
        s.forgetTraffic();
    }
    else
    {
        s.synth.holdReplies (true);
        startTheLoad (s, wait);
        if (! s.stepUntilAsked (wait.kind, wait.arg, 0))
            return { {}, { "the load never asked for the answer" } };
    }

    if (answer == Answer::inQueue)
    {
        // The editor's input posts what it receives: nothing is handled yet.
        s.synth.releaseHeld();
    }
    else if (answer == Answer::afterGiveUp)
    {
        // The device is slow, not gone: it keeps the link alive while the
        // step asks in vain and gives up.
        s.synth.holdReplies (true);
        if (! s.runWhileHolding ([&s] { return s.loadEnded(); }, true))
            return { {}, { "the load never gave up" } };
    }

    const auto pageAtTheChange = pageBlock (s, change.block);
    s.synth.holdReplies (true);
    makeTheChange (s, change, settingsFile, answer == Answer::inQueue);
    if (answer != Answer::afterGiveUp)
        s.synth.holdReplies (false);

    switch (answer)
    {
        case Answer::onItsWay:
        case Answer::inQueue:
        case Answer::repeated:
            s.synth.releaseHeld();
            break;
        case Answer::afterGiveUp:
            // Only this load's rows count from here on.
            s.editor->getMonitor().clearEvents();
            if (wait.load != 0)
                startTheLoad (s, wait);
            // The load-all's give-up has the watchdog reconnect, and the
            // load starts again by itself.
            else if (! s.runWhileHolding ([&s] { return s.access->loadAllActive(); }, false))
                s.violation ("the load-all did not start again after it gave up");
            // The device answers in order: the old answers go first.
            s.synth.holdReplies (false);
            s.synth.releaseHeld();
            break;
        case Answer::lostEarlier:
            s.synth.clearReceived();
            startTheLoad (s, wait);
            break;
        case Answer::late:
        case Answer::lost:
            break;
    }
    s.pump();
    const auto texts = s.finishLoadAndCheck ("the load");
    for (const auto& row : texts)
        if (row.contains ("A load is running."))
            s.violation ("refused: " + row.toStdString());
    if (wait.load == 0 && ! texts.contains ("Load all patches OK."))
        s.violation ("the load-all failed beside the change");
    if (answer == Answer::lostEarlier)
        for (const auto& [kind, arg] : requestsOf (change.block))
            if (const int n = s.receivedOf (kind, arg); n != 1)
                s.violation ("the load after the change asked " + std::to_string (n) + " times for request "
                             + std::to_string ((int) kind) + " " + std::to_string (arg));

    checkTheChangeHeld (s, change, shown, pageAtTheChange);
    if (fault && s.synth.hasFaultsLeft())
        s.violation ("the fault fell on no answer: its request never came");
    checkTheBlockReloadsAlike (s, change.block);
    return { {}, s.violations };
}

/** The timer of the step that sends the request. */
int stepTimerOf (Request kind)
{
    return kind == Request::macro    ? TIMER_MACRO
           : kind == Request::global ? TIMER_GLOBAL
           : kind == Request::midiCc ? TIMER_MIDI_CC
                                     : TIMER_HARDWARE;
}

/** The load's step still waits for the answer to the wait's request. */
bool stillAwaits (Session& s, const BlockWait& wait)
{
    auto& access = *s.access;
    return wait.kind == Request::macro    ? access.macroPending()
           : wait.kind == Request::global ? access.globalPending()
           : wait.kind == Request::midiCc ? access.midiCcPending()
                                          : access.hardwarePending() && access.hardwareRequestIndex() == wait.arg;
}

/** The answer to the wait's request is held until the step's time-out has
    asked again: the late answer then ends the step, the change comes while
    the repeat is still out, and the repeat's answer, from before the
    change, comes last. Checked as runChangeCase does; besides, the old
    answer lists no row: the step's own row comes once. */
CaseResult runRepeatStillOutCase (const BlockChange& change, const BlockWait& wait)
{
    Session s;
    ScratchFolder files;
    const auto settingsFile = files.folder.getChildFile ("settings.syx");
    if (const auto failed = loadAndWriteTheFile (s, change, settingsFile); ! failed.empty())
        return { {}, { failed } };
    const DeviceValues shown (s.synth);
    moveTheDevice (s);

    s.synth.holdReplies (true);
    startTheLoad (s, wait);
    if (! s.stepUntilAsked (wait.kind, wait.arg, 0))
        return { {}, { "the load never asked for the answer" } };
    s.synth.holdReplies (true);

    // The step's time-out asks again; the device holds that answer too,
    // after the first.
    s.editor->timerCallback (stepTimerOf (wait.kind));
    s.pump();
    if (s.receivedOf (wait.kind, wait.arg) != 2)
        return { {}, { "the step's time-out did not ask again" } };
    // The device answers in order: what it holds up to the late answer goes out.
    for (int i = 0; i < 100 && stillAwaits (s, wait) && s.synth.heldCount() > 0; ++i)
    {
        s.synth.releaseHeldAnswer();
        s.pump();
    }
    if (stillAwaits (s, wait))
        s.violation ("the late answer did not end the step");

    const auto pageAtTheChange = pageBlock (s, change.block);
    makeTheChange (s, change, settingsFile, false);
    // The repeat's answer, then whatever the device answered after it.
    s.synth.holdReplies (false);
    s.synth.releaseHeld();
    s.pump();

    const auto texts = s.finishLoadAndCheck ("the load");
    for (const auto& row : texts)
        if (row.contains ("A load is running."))
            s.violation ("refused: " + row.toStdString());
    if (wait.load == 0 && ! texts.contains ("Load all patches OK."))
        s.violation ("the load-all failed beside the change");
    if (const auto n = std::count (texts.begin(), texts.end(), juce::String (okRowOf (wait.kind))); n != 1)
        s.violation (std::string ("\"") + okRowOf (wait.kind) + "\" listed " + std::to_string (n) + " times");

    checkTheChangeHeld (s, change, shown, pageAtTheChange);
    checkTheBlockReloadsAlike (s, change.block);
    return { {}, s.violations };
}

//==============================================================================
/** The device is switched off while loads ask it in vain: the page's own
    load, pressed again after each give-up, or the load-all sequence, which
    gives up and has the watchdog reconnect and load again. The load-all
    meets the silence from its start, or from its first request of the
    change's block on (the device has read it, but its answer is lost). */
enum class Silence
{
    pagesLoad,
    loadAllFromItsStart,
    loadAllFromTheBlock,
};

const char* silenceName (Silence silence)
{
    switch (silence)
    {
        case Silence::pagesLoad: return "the page's load";
        case Silence::loadAllFromItsStart: return "the load-all, off from its start";
        case Silence::loadAllFromTheBlock: return "the load-all, off from its first request of the block";
    }
    return "";
}

struct Outage
{
    Silence silence;
    int attempts; // loads that give up
};

/** The load-all's first request of the block. */
std::pair<Request, int> firstLoadAllRequestOf (Block block)
{
    return block == Block::macro    ? std::pair { Request::macro, 0 }
           : block == Block::global ? std::pair { Request::global, 0 }
                                    : std::pair { Request::hardware, 0 };
}


/** How often the next load asked for a request of the block, at most,
    over the cases where the device took the change and where it lacks it. */
struct AskTally
{
    std::map<int, int> tookTheChange, lacksTheChange; // most asks -> cases

    void print() const
    {
        const auto line = [] (const char* what, const std::map<int, int>& counts) {
            if (counts.empty())
                return;
            std::cout << "  the next load's most requests of one kind, where the device " << what << ":";
            for (const auto& [asks, cases] : counts)
                std::cout << " " << asks << " in " << cases << " cases;";
            std::cout << "\n";
        };
        line ("took the change", tookTheChange);
        line ("lacks the change", lacksTheChange);
    }
};

/** The device is switched off across the outage's loads, which go
    unanswered and give up (a load-all the device answered nothing is the
    last: the editor then waits for its word, which it sends once on); the change is made while it is off (and it
    does not take it) or once it is on again. Then the next load: the
    page's own after more than 20 s, or the load-all the watchdog starts
    right away. It ends without a failure row, the page shows what the
    device holds for the whole block (the change too where the device took
    it), and it asks for each request of the block once where the device
    holds what the page shows, at most three times where the page shows a
    change the device lacks: the device has the last word. */
CaseResult runOutageCase (const BlockChange& change, const Outage& outage, bool changeWhileOff, AskTally& tally)
{
    Session s;
    ScratchFolder files;
    const auto settingsFile = files.folder.getChildFile ("settings.syx");
    if (const auto failed = loadAndWriteTheFile (s, change, settingsFile); ! failed.empty())
        return { {}, { failed } };
    const DeviceValues shown (s.synth);
    moveTheDevice (s);

    const bool loadAll = outage.silence != Silence::pagesLoad;
    if (outage.silence != Silence::loadAllFromTheBlock)
        s.synth.switchOff();
    if (! loadAll)
    {
        // The watchdog would take the silence for a lost device and have the
        // load-all start (the load-all's outages meet that): here the
        // page's own loads give up.
        s.editor->stopTimer (TIMER_WATCHDOG);
        for (int attempt = 1; attempt <= outage.attempts; ++attempt)
        {
            s.handle (pageLoadOf (change.block));
            if (! s.runUntil ([&s] { return s.loadEnded(); }))
                return { {}, { "the page's load " + std::to_string (attempt) + " did not give up" } };
        }
    }
    else
    {
        const auto gaveUp = [&s] {
            const auto rows = s.reports();
            return (int) std::count (rows.begin(), rows.end(), juce::String ("Load all fail!"));
        };
        if (outage.silence == Silence::loadAllFromTheBlock)
        {
            const auto [kind, arg] = firstLoadAllRequestOf (change.block);
            s.synth.holdReplies (true);
            s.editor->timerCallback (TIMER_LOAD_ALL_START);
            if (! s.stepUntilAsked (kind, arg, 0))
                return { {}, { "the load-all never asked for the block" } };
            s.synth.switchOff();
        }
        else
        {
            s.editor->timerCallback (TIMER_LOAD_ALL_START);
        }
        s.pump();
        const auto waits = [&s] { return s.reports().contains ("Load all waits for Tolvek to answer ..."); };
        const auto loadAllStarts = [&s] {
            const auto rows = s.reports();
            return (int) std::count_if (rows.begin(), rows.end(), [] (const juce::String& row) { return row.startsWith ("Load all start"); });
        };
        for (int i = 0; i < 1000 && gaveUp() < outage.attempts && ! waits(); ++i)
            if (! s.fireNextDue())
                break;
        // The load-all running as the device goes off ends with the device
        // found lost (the watch for its silence runs on from its last word);
        // the next, answered nothing, is the last: then the editor waits
        // for the device's word.
        const int lastGiveUp = 2;
        if (gaveUp() != std::min (outage.attempts, lastGiveUp) || waits() != (outage.attempts >= lastGiveUp))
            return { {}, { "the load-all gave up " + std::to_string (gaveUp()) + (waits() ? " times, then waited" : " times") } };
        if (waits())
        {
            // The rest of the outage, as long as the give-ups it would have
            // had, passes with no load.
            const int starts = loadAllStarts();
            letTimePass (*s.editor, s.synth, (outage.attempts - gaveUp()) * 26000 + 2000, [&s] { s.pump(); });
            if (loadAllStarts() != starts)
                s.violation ("a load-all started again for a device that said nothing");
        }
    }

    const DeviceValues beforeTheChange (s.synth);
    if (! changeWhileOff)
        s.synth.switchOn();
    const auto pageAtTheChange = pageBlock (s, change.block);
    // The device's acknowledgements come after the rows of the change itself.
    s.synth.holdReplies (true);
    makeTheChange (s, change, settingsFile, false);
    s.synth.holdReplies (false);
    s.synth.releaseHeld();
    s.pump();
    if (changeWhileOff)
    {
        if (! blockHeld (s, change.block, beforeTheChange).empty() || s.synth.hardwareCommitted)
            s.violation ("the device took the change while switched off");
        s.synth.switchOn();
    }
    // A device on again speaks: an editor that waits for it loads it.
    s.synth.sendKeepAlive();
    s.pump();

    // Only the next load's rows and requests count from here on.
    s.forgetTraffic();
    if (! loadAll)
    {
        letTimePass (*s.editor, s.synth, 21000, [&s] { s.pump(); });
        if (const auto asked = s.synth.requestLog(); ! asked.empty())
            s.violation ("the device was asked for \"" + asked.front() + "\" while the time passed");
        s.editor->getMonitor().clearEvents();
        s.synth.clearReceived();
        s.handle (pageLoadOf (change.block));
        if (! s.runUntil ([&s] { return s.loadEnded(); }))
            s.violation ("the next load did not end");
    }
    else
    {
        // The watchdog reconnects (unless it has already), and the load-all
        // starts again: it asks for the version first.
        if (! s.runUntil ([&s] { return s.synth.countReceived (Request::version) > 0 && s.loadEnded(); }))
            s.violation ("no load-all started again");
        const auto texts = s.finishLoadAndCheck ("the next load-all");
        if (! texts.contains ("Load all patches OK."))
            s.violation ("the next load-all did not complete");
    }
    // A save made while the device was off ends with its failure row when
    // the device is found lost, before the next load starts: only what the
    // next load lists from its start on counts against it.
    const auto rows = s.reports();
    int loadStart = 0;
    if (loadAll)
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].startsWith ("Load all start"))
                loadStart = i;
    std::map<std::string, int> failureRows;
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (! (row.containsIgnoreCase ("fail") || row.containsIgnoreCase ("error")))
            continue;
        if (i < loadStart && changeWhileOff && row.endsWith ("fail. Device lost."))
            continue;
        ++failureRows[row.toStdString()];
    }
    for (const auto& [row, n] : failureRows)
        s.violation ("the next load listed \"" + row + "\" " + std::to_string (n) + (n == 1 ? " time" : " times"));

    int mostAsks = 0;
    for (const auto& [kind, arg] : requestsOf (change.block))
    {
        const int n = s.receivedOf (kind, arg);
        mostAsks = std::max (mostAsks, n);
        if (n < 1 || n > (changeWhileOff ? 3 : 1))
            s.violation ("the next load asked " + std::to_string (n) + " times for request " + std::to_string ((int) kind) + " "
                         + std::to_string (arg));
    }
    ++(changeWhileOff ? tally.lacksTheChange : tally.tookTheChange)[mostAsks];

    if (const auto differs = pageDiffersFromDevice (s, change.block); ! differs.empty())
        s.violation (std::string ("the ") + blockName (change.block) + " page shows another " + differs + " than the device");
    if (! changeWhileOff)
        checkTheChangeHeld (s, change, shown, pageAtTheChange);
    checkTheBlockReloadsAlike (s, change.block);
    return { {}, s.violations };
}

//==============================================================================
/** A patch parameter the user changes on a voice page by moving its knob,
    and what the edit buffers then hold. */
struct PatchChange
{
    const char* name;
    int parameter;
    int knobValue;
    std::vector<std::pair<int, int>> held; // parameter, value
};

const PatchChange kPatchChanges[] = {
    { "the resonance knob to 40", P_FILTER_RESONANCE, 40, { { P_FILTER_RESONANCE, 40 } } },
    // The whole 14-bit value: two parameters go out.
    { "the cutoff knob to 5000", P_FILTER_CUTOFF_MSB, 5000, { { P_FILTER_CUTOFF_MSB, 5000 >> 7 }, { P_FILTER_CUTOFF_LSB, 5000 & 0x7F } } },
};

/** The patch the device plays from the start. */
struct PlayedPatch
{
    const char* name;
    int bank, number;
};

const PlayedPatch kPlayedPatches[] = {
    { "A-001", 0, 0 },
    { "C-010", 2, 9 }, // where the selector does not stand by itself
};

/** The selector shows the patch the device plays, bank and number, and the
    edit buffer holds it as the device plays it, values and name. */
void checkShowsThePlayedPatch (Session& s, const std::string& which, int bank, int number)
{
    auto& selector = s.editor->getPatchSelector();
    if (selector.getCurrentBank() != bank || selector.getCurrentPatch() != number)
        s.violation (which + ": the selector shows bank " + std::to_string (selector.getCurrentBank()) + " number "
                     + std::to_string (selector.getCurrentPatch()) + ", the device plays bank " + std::to_string (bank)
                     + " number " + std::to_string (number));
    for (int k = 0; k < VirtualSynth::patchBytes; ++k)
        if (s.access->editBuffer()[(size_t) k] != s.synth.editBuffer[(size_t) k])
        {
            s.violation (which + ": the edit buffer holds " + std::to_string (s.access->editBuffer()[(size_t) k]) + " at "
                         + (k >= P_NAME_0 ? "name byte " + std::to_string (k - P_NAME_0) : "parameter " + std::to_string (k))
                         + ", the device's current patch " + std::to_string (s.synth.editBuffer[(size_t) k]));
            break;
        }
}

/** Rows that say something failed or was spoiled, each a violation. */
void checkNoFailureRow (Session& s, const juce::StringArray& texts, const std::string& which)
{
    for (const auto& row : texts)
        if (row.containsIgnoreCase ("fail") || row.containsIgnoreCase ("error"))
            s.violation (which + ": failure row: " + row.toStdString());
}

/** A load-all once nothing changes any more: it completes, lists the
    device's current patch once, and the selector and the edit buffer show
    that patch, values and name. */
void checkAFurtherLoadAll (Session& s, int n)
{
    const auto which = "load-all " + std::to_string (n) + " after the change";
    s.forgetTraffic();
    s.editor->timerCallback (TIMER_LOAD_ALL_START);
    s.pump();
    const auto texts = s.finishLoadAndCheck (which);
    if (! texts.contains ("Load all patches OK."))
        s.violation (which + " failed");
    if (const auto listed = std::count (texts.begin(), texts.end(), juce::String ("Change patch OK.")); listed != 1)
        s.violation (which + " listed \"Change patch OK.\" " + std::to_string (listed) + " times");
    checkNoFailureRow (s, texts, which);
    checkShowsThePlayedPatch (s, which, s.synth.currentBank, s.synth.currentNumber);
}

/** The load-all's last request, for the device's current patch, is out
    when the user moves a knob of that patch; its answer comes as `answer`
    says (late: once the device sends anything more). The device and the
    editor end with the new value, the knob shows it, the patch is listed
    as changed at most once and nothing fails. Further load-alls may
    follow (see checkAFurtherLoadAll), with the device playing `played`. */
CaseResult runCurrentPatchCase (const PatchChange& change, Answer answer, const PlayedPatch& played = kPlayedPatches[0],
                                int furtherLoadAlls = 0)
{
    Session s;
    s.synth.currentBank = played.bank;
    s.synth.currentNumber = played.number;
    s.synth.editBuffer = s.synth.patches[(size_t) played.bank][(size_t) played.number];
    if (! s.connectAndLoad())
        return { {}, { "the first load failed" } };
    s.forgetTraffic();
    auto* knob = s.access->boundSlider (change.parameter);
    if (knob == nullptr)
        return { {}, { "no knob shows the parameter" } };

    const auto fault = faultOf (answer);
    if (fault)
        s.synth.injectFault (Request::currentPatch, 0, *fault);
    s.synth.holdReplies (true);
    s.editor->timerCallback (TIMER_LOAD_ALL_START);
    if (! s.stepUntilAsked (Request::currentPatch, 0, 0))
        return { {}, { "the load never asked for the current patch" } };
    if (answer == Answer::inQueue)
        s.synth.releaseHeld();

    s.synth.holdReplies (true);
    knob->setValue (change.knobValue, juce::sendNotificationSync);
    if ((int) knob->getValue() != change.knobValue)
        return { {}, { "the knob does not take the value" } };
    s.pump();
    s.synth.holdReplies (false);
    if (answer == Answer::late)
        s.synth.sendKeepAlive();
    else
        s.synth.releaseHeld();
    s.pump();

    auto texts = s.finishLoadAndCheck ("the load");
    if (! texts.contains ("Load all patches OK."))
        s.violation ("the load-all failed beside the change");
    // A current patch that never comes ends the load-all, with its row,
    // once its patience has run out.
    if (answer == Answer::lost)
    {
        const juce::String ended ("Load current patch fail!");
        if (! s.runUntil ([&s, &ended] { return s.reports().contains (ended); }))
            s.violation ("the load-all never ended without its current patch");
        texts = s.reports();
        texts.removeString (ended);
    }
    for (const auto& [parameter, value] : change.held)
    {
        if (s.synth.editBuffer[(size_t) parameter] != value)
            s.violation ("the device's edit buffer holds " + std::to_string (s.synth.editBuffer[(size_t) parameter]) + " at parameter "
                         + std::to_string (parameter));
        if (s.access->editBuffer()[(size_t) parameter] != value)
            s.violation ("the editor's edit buffer holds " + std::to_string (s.access->editBuffer()[(size_t) parameter])
                         + " at parameter " + std::to_string (parameter));
    }
    if ((int) knob->getValue() != change.knobValue)
        s.violation ("the knob shows " + std::to_string ((int) knob->getValue()));
    if (const auto n = std::count (texts.begin(), texts.end(), juce::String ("Change patch OK.")); n > 1)
        s.violation ("\"Change patch OK.\" listed " + std::to_string (n) + " times");
    for (const auto& row : texts)
        if (row.containsIgnoreCase ("fail") || row.containsIgnoreCase ("error"))
            s.violation ("failure row: " + row.toStdString());
    if (fault && s.synth.hasFaultsLeft())
        s.violation ("the fault fell on no answer: its request never came");
    s.synth.clearFaults();
    for (int n = 1; n <= furtherLoadAlls; ++n)
        checkAFurtherLoadAll (s, n);
    return { {}, s.violations };
}

//==============================================================================
// A patch picked on the synthesizer, the current patch beside a patch load,
// and requests lost within a page's load

/** The patch the user picks on the synthesizer: another than the one it plays. */
constexpr int kPickedBank = 2, kPickedNumber = 9; // C-010

/** A request of a page's load or of the current patch, as the editor sends it. */
VirtualSynth::Bytes requestMessage (Request kind, int arg)
{
    if (kind == Request::macro)
        return sysex::buildRequestMacro();
    if (kind == Request::global)
        return sysex::buildRequestGlobal();
    if (kind == Request::midiCc)
        return sysex::buildRequestMidiCc();
    if (kind == Request::hardware)
        return sysex::buildRequestHardware (arg);
    return sysex::buildRequestCurrentPatch();
}

/** How often the editor sent the request since the traffic was last
    forgotten, whether the device read it or not. */
int requestsSent (Session& s, Request kind, int arg)
{
    return (int) std::count (s.synth.allSent.begin(), s.synth.allSent.end(), requestMessage (kind, arg));
}

/** The block's next load (the page's own): the page still shows what it
    loads (checkTheBlockReloadsAlike), and it asks for each request once,
    since nothing out or kept from before may cost it anything. The most
    asks of one request go to the tally. */
void checkTheNextLoadAsksOnce (Session& s, Block block, std::map<int, int>& tally)
{
    s.synth.clearReceived();
    checkTheBlockReloadsAlike (s, block);
    int mostAsks = 0;
    for (const auto& [kind, arg] : requestsOf (block))
    {
        const int n = s.receivedOf (kind, arg);
        mostAsks = std::max (mostAsks, n);
        if (n != 1)
            s.violation ("the next load asked " + std::to_string (n) + " times for request " + std::to_string ((int) kind) + " "
                         + std::to_string (arg));
    }
    ++tally[mostAsks];
}

/** The row each step of the block lists once it took its answer: once each. */
void checkOkRowsOnce (Session& s, Block block, const juce::StringArray& texts)
{
    std::vector<juce::String> rows;
    for (const auto& [kind, arg] : requestsOf (block))
        if (std::find (rows.begin(), rows.end(), juce::String (okRowOf (kind))) == rows.end())
            rows.push_back (okRowOf (kind));
    for (const auto& row : rows)
        if (const auto n = std::count (texts.begin(), texts.end(), row); n != 1)
            s.violation ("\"" + row.toStdString() + "\" listed " + std::to_string (n) + " times");
}

/** The load waits for the answer to the wait's request, which the device,
    busy, has not read yet, when the user changes the block and then picks
    another patch on the synthesizer: the pick's dump comes first, then the
    device reads the request and the change, in order. The change ends on
    the device and the page, the page shows what the device holds for the
    whole block, the load ends with each of its rows once and no failure
    row, the selector and the edit buffer show the picked patch as the
    device plays it, and the block's next load asks for each request once. */
CaseResult runPickedPatchCase (const BlockChange& change, const BlockWait& wait, AskTally& tally)
{
    Session s;
    ScratchFolder files;
    const auto settingsFile = files.folder.getChildFile ("settings.syx");
    if (const auto failed = loadAndWriteTheFile (s, change, settingsFile); ! failed.empty())
        return { {}, { failed } };
    const DeviceValues shown (s.synth);
    moveTheDevice (s);

    s.synth.readLaterFrom (requestMessage (wait.kind, wait.arg));
    s.synth.holdReplies (true);
    startTheLoad (s, wait);
    if (! s.stepUntil ([&s] { return s.synth.isBusy(); }))
        return { {}, { "the load never asked for the answer" } };

    const auto pageAtTheChange = pageBlock (s, change.block);
    makeTheChange (s, change, settingsFile, false);
    s.synth.choosePatchOnDevice (kPickedBank, kPickedNumber);
    s.synth.readWhatWaits();
    s.pump();

    const auto texts = s.finishLoadAndCheck ("the load");
    checkNoFailureRow (s, texts, "the load");
    if (wait.load == 0 && ! texts.contains ("Load all patches OK."))
        s.violation ("the load-all failed beside the change and the pick");
    checkOkRowsOnce (s, wait.block, texts);
    checkTheChangeHeld (s, change, shown, pageAtTheChange);
    checkShowsThePlayedPatch (s, "at the load's end", s.synth.currentBank, s.synth.currentNumber);
    checkTheNextLoadAsksOnce (s, change.block, tally.tookTheChange);
    return { {}, s.violations };
}

/** The load-all's request for the current patch is out, not read yet by
    the busy device, when the user moves a knob of that patch and then
    picks another patch on the synthesizer: the pick's dump comes first,
    then the device reads the request and the knob's change, which it
    applies to the picked patch. The load-all ends without a failure row,
    the selector and the edit buffer show the picked patch as the device
    plays it, the knob's value in it, and a further load-all asks for each
    request once. */
CaseResult runPickedPatchAtTheCurrentPatchCase (const PatchChange& change, AskTally& tally)
{
    Session s;
    if (! s.connectAndLoad())
        return { {}, { "the first load failed" } };
    s.forgetTraffic();
    auto* knob = s.access->boundSlider (change.parameter);
    if (knob == nullptr)
        return { {}, { "no knob shows the parameter" } };

    s.synth.readLaterFrom (requestMessage (Request::currentPatch, 0));
    s.synth.holdReplies (true);
    s.editor->timerCallback (TIMER_LOAD_ALL_START);
    if (! s.stepUntil ([&s] { return s.synth.isBusy(); }))
        return { {}, { "the load never asked for the current patch" } };
    knob->setValue (change.knobValue, juce::sendNotificationSync);
    if ((int) knob->getValue() != change.knobValue)
        return { {}, { "the knob does not take the value" } };
    s.pump();
    s.synth.choosePatchOnDevice (kPickedBank, kPickedNumber);
    s.synth.readWhatWaits();
    s.pump();

    const auto texts = s.finishLoadAndCheck ("the load");
    if (! texts.contains ("Load all patches OK."))
        s.violation ("the load-all failed beside the change and the pick");
    checkNoFailureRow (s, texts, "the load");
    for (const auto& [parameter, value] : change.held)
        if (s.synth.editBuffer[(size_t) parameter] != value)
            s.violation ("the change was lost: the device's edit buffer holds " + std::to_string (s.synth.editBuffer[(size_t) parameter])
                         + " at parameter " + std::to_string (parameter));
    if ((int) knob->getValue() != change.knobValue)
        s.violation ("the knob shows " + std::to_string ((int) knob->getValue()));
    checkShowsThePlayedPatch (s, "at the load's end", s.synth.currentBank, s.synth.currentNumber);

    checkAFurtherLoadAll (s, 1);
    int mostAsks = 0;
    for (const auto& [request, n] : loadRequestsRead (s.synth))
    {
        mostAsks = std::max (mostAsks, n);
        if (n > 1)
            s.violation ("the further load-all asked " + std::to_string (n) + " times for request " + std::to_string ((int) request.first)
                         + " " + std::to_string (request.second));
    }
    ++tally.tookTheChange[mostAsks];
    return { {}, s.violations };
}

/** A load of patches from the device as the file dialog starts it: the
    selector's patch, its bank or every patch, and the row it ends with. */
struct PatchLoad
{
    const char* name;
    int scope;
    const char* okRow;
};

const PatchLoad kPatchLoads[] = {
    { "the selector's patch", 0, "Load patch OK." },
    { "the selector's bank", 1, "Load bank patches OK." },
    { "all patches", 2, "Load all patches OK." },
};

/** The device plays `played` with an edit made on the synthesizer and never
    saved (its edit buffer differs from the slot). The load-all the
    connection starts has asked for the current patch, whose answer is on
    its way, when the user starts the patch load. The current patch is
    shown as the device plays it, once, before the patch load's row; every
    slot the load asked for holds the device's slot, not its edit buffer;
    nothing fails; and at the end the edit buffer holds what the device
    plays and the selector shows that patch. A load of one patch makes the
    loaded slot the edited patch and sends it to the device, which then
    plays its values. */
CaseResult runPatchLoadBesideTheCurrentPatchCase (const PatchLoad& load, const PlayedPatch& played)
{
    Session s;
    s.synth.currentBank = played.bank;
    s.synth.currentNumber = played.number;
    s.synth.editBuffer = s.synth.patches[(size_t) played.bank][(size_t) played.number];
    s.synth.editBuffer[P_GLIDE_TIME] = (uint8_t) ((s.synth.editBuffer[P_GLIDE_TIME] + 9) & 0x7F);
    const auto editedOnTheDevice = s.synth.editBuffer;

    s.synth.holdReplies (true);
    s.connect();
    if (! s.stepUntilAsked (Request::currentPatch, 0, 0))
        return { {}, { "the load-all never asked for the current patch" } };
    // Only the rows from here on count.
    s.editor->getMonitor().clearEvents();

    auto& selector = s.editor->getPatchSelector();
    const int bank = selector.getCurrentBank(), number = selector.getCurrentPatch();
    s.synth.holdReplies (true);
    s.editor->handleMessage (CCustomMessage (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, load.scope, 0));
    if (! s.access->patchRequestPending())
        return { {}, { "the patch load did not start: " + s.reports().joinIntoString (" | ").toStdString() } };
    // The device answers in order: the current patch first.
    s.synth.holdReplies (false);
    s.synth.releaseHeld();
    s.pump();

    const auto texts = s.finishLoadAndCheck ("the patch load");
    checkNoFailureRow (s, texts, "the patch load");
    const auto changed = std::count (texts.begin(), texts.end(), juce::String ("Change patch OK."));
    const auto loaded = std::count (texts.begin(), texts.end(), juce::String (load.okRow));
    if (changed != 1)
        s.violation ("\"Change patch OK.\" listed " + std::to_string (changed) + " times");
    if (loaded != 1)
        s.violation (std::string ("\"") + load.okRow + "\" listed " + std::to_string (loaded) + " times");
    if (changed == 1 && loaded == 1 && texts.indexOf ("Change patch OK.") > texts.indexOf (load.okRow))
        s.violation (std::string ("\"Change patch OK.\" listed after \"") + load.okRow + "\"");

    const int first = load.scope == 0 ? bank * 128 + number : load.scope == 1 ? bank * 128 : 0;
    const int slots = load.scope == 0 ? 1 : load.scope == 1 ? 128 : 512;
    for (int slot = first; slot < first + slots; ++slot)
        if (! s.storeSlotIs (slot, s.synth.patchInSlot (slot)))
        {
            s.violation ("slot " + std::to_string (slot) + " holds "
                         + (s.storeSlotIs (slot, editedOnTheDevice) ? "the device's edit buffer" : "another patch")
                         + ", not the device's slot");
            break;
        }

    if (load.scope == 0)
    {
        // Selecting a patch sends its slot and the values its controls show,
        // not every byte: the edit buffer and the device hold the slot's
        // glide, which the device's unsaved edit changed.
        auto& selector = s.editor->getPatchSelector();
        if (selector.getCurrentBank() != bank || selector.getCurrentPatch() != number)
            s.violation ("at the end the selector is not on the loaded patch");
        if (s.access->editBuffer()[P_GLIDE_TIME] != s.synth.patchInSlot (first)[P_GLIDE_TIME])
            s.violation ("at the end the edit buffer does not hold the loaded slot");
        if (s.synth.editBuffer[P_GLIDE_TIME] != s.synth.patchInSlot (first)[P_GLIDE_TIME])
            s.violation ("the device plays its unsaved edit, not the loaded slot");
    }
    else
    {
        checkShowsThePlayedPatch (s, "at the end", s.synth.currentBank, s.synth.currentNumber);
    }
    return { {}, s.violations };
}

/** How a change made while a page's load waits does not stay on the device. */
enum class NotTaken
{
    offWhenSent, // the device is off when it goes out, and on again for the load's repeat
    keptAnother, // it reaches the device, which keeps the value it held instead
};

const char* notTakenName (NotTaken how)
{
    return how == NotTaken::offWhenSent ? "the device off when the change goes out" : "the device keeps its own value";
}

/** The row a step lists when its time-out asks again (and when it gives up). */
const char* timeOutRowOf (Request kind)
{
    return kind == Request::macro    ? "Load MACRO fail"
           : kind == Request::global ? "Load GLOBAL fail!"
           : kind == Request::midiCc ? "Load MIDI CC fail!"
                                     : "Load HARDWARE fail!";
}

/** The device holds the block's values it held before. */
void keepTheValuesHeldBefore (VirtualSynth& synth, Block block, const DeviceValues& before)
{
    switch (block)
    {
        case Block::macro: synth.macro = before.macro; break;
        case Block::global:
            synth.global = before.global;
            synth.ccMap = before.ccMap;
            break;
        case Block::expert:
            synth.curves = before.curves;
            synth.hardwareValues = before.hardwareValues;
            for (int k = 0; k < 25; ++k)
                synth.keyRecords[(size_t) k].minVelocity = before.minVelocity[(size_t) k];
            break;
    }
}

/** The page's own load loses `lost` requests in a row of the wait's (the
    device stays silent on them, or is off), and the user changes the block
    while the first is out, a change the device does not take. The load
    ends with its rows once and never gives up, lists a time-out row for
    each request lost, asks for each request of the block at most once per
    loss, once more and as often as the device is asked before it has the
    last word, and leaves the page showing what the device holds; the
    block's next load asks for each request once. */
CaseResult runLostRequestsCase (const BlockChange& change, const BlockWait& wait, int lost, NotTaken how, AskTally& tally)
{
    Session s;
    ScratchFolder files;
    const auto settingsFile = files.folder.getChildFile ("settings.syx");
    if (const auto failed = loadAndWriteTheFile (s, change, settingsFile); ! failed.empty())
        return { {}, { failed } };
    moveTheDevice (s);

    if (how == NotTaken::keptAnother)
    {
        if (wait.kind == Request::hardware)
            s.synth.staySilentOn (wait.kind, wait.arg, lost);
        else
            s.synth.staySilent (wait.kind, lost);
    }
    s.synth.holdReplies (true);
    startTheLoad (s, wait);
    if (! s.stepUntilAsked (wait.kind, wait.arg, 0))
        return { {}, { "the load never asked for the answer" } };

    // The requests lost: those whose answers the device had not given when
    // it went off (it loses what it held), and those sent while it is off.
    std::map<std::pair<Request, int>, int> lostOf;
    const DeviceValues before (s.synth);
    if (how == NotTaken::offWhenSent)
    {
        for (const auto& [kind, arg] : requestsOf (wait.block))
            if (stillAwaits (s, { "", wait.block, wait.load, kind, arg }))
                lostOf[{ kind, arg }] = 1;
        s.synth.switchOff();
    }
    else
    {
        lostOf[{ wait.kind, wait.arg }] = lost;
    }

    // What the device answers comes after it has read the change (and, for
    // keptAnother, gone back to its own values).
    s.synth.holdReplies (true);
    makeTheChange (s, change, settingsFile, false);
    if (how == NotTaken::keptAnother)
        keepTheValuesHeldBefore (s.synth, wait.block, before);
    s.synth.holdReplies (false);
    s.synth.releaseHeld();
    s.pump();
    if (how == NotTaken::offWhenSent)
    {
        if (const auto taken = blockHeld (s, wait.block, before); ! taken.empty())
            s.violation ("the device took the change while switched off: " + taken);
        // The steps' time-outs ask in vain until the wait's request has gone out `lost` times.
        for (int i = 0; i < 100 && requestsSent (s, wait.kind, wait.arg) < lost; ++i)
            if (! s.fireNextDue())
                break;
        for (auto& [request, n] : lostOf)
            n = requestsSent (s, request.first, request.second);
        s.synth.switchOn();
    }

    // The device answers again, and keeps the link alive while it does.
    if (! s.runWhileHolding ([&s] { return s.loadEnded(); }, true))
        s.violation ("the load did not end");
    const auto texts = s.finishLoadAndCheck ("the load");
    if (texts.contains ("Device lost, try to connect again...") || texts.contains ("Load all start ..."))
        s.violation ("the load gave up the device: it reconnected");
    checkOkRowsOnce (s, wait.block, texts);

    std::map<std::string, int> lostByRow;
    for (const auto& [kind, arg] : requestsOf (wait.block))
        lostByRow[timeOutRowOf (kind)] += lostOf[{ kind, arg }];
    for (const auto& [row, n] : lostByRow)
        if (const auto listed = std::count (texts.begin(), texts.end(), juce::String (row)); listed != n)
            s.violation ("\"" + row + "\" listed " + std::to_string (listed) + " times for " + std::to_string (n) + " requests lost");
    for (const auto& [kind, arg] : requestsOf (wait.block))
    {
        const int most = lostOf[{ kind, arg }] + 1 + RequestsOutAccount::asksBeforeTheDeviceWins;
        if (const int n = requestsSent (s, kind, arg); n > most)
            s.violation ("the load asked " + std::to_string (n) + " times for request " + std::to_string ((int) kind) + " "
                         + std::to_string (arg) + ", more than " + std::to_string (most));
    }

    if (const auto differs = pageDiffersFromDevice (s, wait.block); ! differs.empty())
        s.violation (std::string ("the ") + blockName (wait.block) + " page shows another " + differs + " than the device");
    checkTheNextLoadAsksOnce (s, wait.block, tally.lacksTheChange);
    return { {}, s.violations };
}

//==============================================================================
/** A patch save the user starts (as in kTargets) while other device work
    runs: refused with its failure row and the work's reason, it changes
    nothing on the device or of the editor's init patch, and the work ends
    as it would have. */
const Target kPatchSaves[] = {
    { "save as the init patch", Sequence::patchTransfer, Request::patchStore, 4 * 128, 0, 4, 0, Start::initPatch },
    { "save bank C to the device", Sequence::patchTransfer, Request::patchStore, 2 * 128, 1, 2, 0, Start::saveToDevice },
    { "save all patches to the device", Sequence::patchTransfer, Request::patchStore, 0, 2, 0, 0, Start::saveToDevice },
    { "save C-010 to the device", Sequence::patchTransfer, Request::patchStore, 2 * 128 + 9, 0, 2, 9, Start::saveToDevice },
    { "save into slot C-010 and the device", Sequence::patchTransfer, Request::patchStore, 2 * 128 + 9, 0, 2, 9, Start::saveIntoSlot },
};

struct RunningWork
{
    const char* name;
    std::function<bool (Session&)> start;
    Request kind; // where it waits
    int arg;
    const char* reason;
    const char* endRow;
    int firstSlot, slots; // the device slots it writes (512: the init patch)
};

const RunningWork kRunningWorks[] = {
    { "bank B going out", [] (Session& s) { return s.editor->startPatchTransfer (1, 1, 0); }, Request::patchStore, 1 * 128 + 5,
      "Another transfer is running.", "Dump bank patches OK.", 128, 128 },
    { "the init patch going out", [] (Session& s) { return s.editor->startPatchTransfer (0, 4, 0); }, Request::patchStore, 4 * 128,
      "Another transfer is running.", "Save init patch OK.", 512, 1 },
    { "all patches going out", [] (Session& s) { return s.editor->startPatchTransfer (2, 0, 0); }, Request::patchStore, 3 * 128 + 1,
      "Another transfer is running.", "Dump all patches OK.", 0, 512 },
    { "the load-all",
      [] (Session& s) {
          s.editor->timerCallback (TIMER_LOAD_ALL_START);
          return s.access->loadAllActive();
      },
      Request::patch, 1 * 128 + 64, "A load is running.", "Load all patches OK.", 0, 0 },
    { "bank A loaded from the device",
      [] (Session& s) {
          s.editor->handleMessage (CCustomMessage (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 1, 0));
          return s.access->patchRequestPending();
      },
      Request::patch, 5, "A load is running.", "Load bank patches OK.", 0, 0 },
    { "the categories' load",
      [] (Session& s) {
          s.editor->handleMessage (CCustomMessage (MSG_LOAD_CATEGORIES));
          return s.access->categoryPending();
      },
      Request::category, 2, "A load is running.", "Load CATEGORY OK!", 0, 0 },
};

CaseResult runPatchSaveCase (const Target& save, const RunningWork& work, std::optional<Fault> fault)
{
    Session s;
    if (! s.connectAndLoad())
        return { {}, { "the first load failed" } };
    giveTheEditorItsOwnEdits (s, save);
    s.forgetTraffic();
    const auto initPatch = s.editor->getInitPatch();
    std::vector<int> heldByTheDevice; // byte 40 of every slot, then of the init patch
    for (int slot = 0; slot < 512; ++slot)
        heldByTheDevice.push_back (s.synth.patchInSlot (slot)[40]);
    heldByTheDevice.push_back (s.synth.initPatch[40]);

    if (fault)
        s.synth.injectFault (work.kind, work.arg, *fault);
    s.synth.holdReplies (true);
    if (! work.start (s))
        return { {}, { "the running work did not start" } };
    if (! s.stepUntilAsked (work.kind, work.arg, 0))
        return { {}, { "the running work never reached its wait" } };

    s.editor->getMonitor().clearEvents();
    const int storesBefore = s.synth.countReceived (Request::patchStore);
    startTransfer (s, save); // true for the transfer that runs already
    s.pump();
    const auto refusal = juce::String (save.bank == 4 ? "Save init patch fail." : "Dump patch fail!") + " " + work.reason;
    auto texts = s.reports();
    if (std::count (texts.begin(), texts.end(), refusal) != 1)
        s.violation ("the save was not refused once with \"" + refusal.toStdString() + "\"");
    if (s.synth.countReceived (Request::patchStore) != storesBefore)
        s.violation ("the refused save stored patches");
    if (s.editor->getInitPatch() != initPatch)
        s.violation ("the refused save changed the editor's init patch");

    if (! fault)
        s.synth.releaseHeld();
    s.pump();
    if (! s.runUntil ([&s] { return s.transferEnded() && s.loadEnded(); }))
        s.violation ("the running work did not end");
    texts = s.reports();
    s.checkSentBytes();
    s.checkReportedOnce (texts);
    s.checkLoadedContent (texts);
    if (! texts.contains (work.endRow))
        s.violation (std::string ("the running work did not end with \"") + work.endRow + "\"");

    // What the work did not write still holds what the device held.
    for (int part = 0; part <= 512; ++part)
    {
        const bool written = part >= work.firstSlot && part < work.firstSlot + work.slots;
        const int held = part == 512 ? s.synth.initPatch[40] : s.synth.patchInSlot (part)[40];
        if (! written && held != heldByTheDevice[(size_t) part])
        {
            s.violation ("the refused save wrote device part " + std::to_string (part));
            break;
        }
    }
    if (fault)
        s.checkFaultFell();
    return { {}, s.violations };
}

void report (const std::vector<CaseResult>& failed, int cases, const std::string& what)
{
    int violations = 0;
    for (const auto& f : failed)
    {
        for (const auto& v : f.violations)
            std::cout << "  " << f.name << ": " << v << "\n";
        violations += (int) f.violations.size();
    }
    std::cout << "fault matrix: " << cases << " cases (" << what << "), " << violations << " violations in "
              << failed.size() << " cases" << std::endl;
    EXPECT_EQ (violations, 0);
}

TEST (FaultMatrix, EveryStepAndPartUnderEveryFaultKeepsTheInvariants)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    const auto faultsOfTransfers = transferFaults();
    for (const auto& target : kTargets)
    {
        const bool load = target.sequence == Sequence::load || target.sequence == Sequence::hardwareLoad
                          || target.sequence == Sequence::globalLoad;
        const std::vector<Fault> faults = load ? std::vector<Fault> (std::begin (VirtualSynth::allFaults), std::end (VirtualSynth::allFaults))
                                               : faultsOfTransfers;
        for (auto fault : faults)
        {
            ++cases;
            auto result = target.sequence == Sequence::load           ? runLoadCase (target, fault)
                          : target.sequence == Sequence::hardwareLoad ? runHardwareLoadCase (target, fault)
                          : target.sequence == Sequence::globalLoad   ? runGlobalLoadCase (target, fault)
                                                                      : runTransferCase (target, fault);
            if (! result.violations.empty())
            {
                result.name = std::string (target.name) + " / " + VirtualSynth::faultName (fault);
                failed.push_back (std::move (result));
            }
        }
    }
    report (failed, cases, std::to_string (std::size (kTargets)) + " steps and parts x their faults");
}

TEST (FaultMatrix, OverlappingSequencesKeepTheInvariants)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    // The faults that leave a transfer waiting, refused or cut off, where
    // an overlap meets it.
    const Fault faults[] = { Fault::silent, Fault::late, Fault::refused, Fault::vanish };
    for (const auto& target : kTargets)
    {
        if (target.sequence == Sequence::load || target.sequence == Sequence::hardwareLoad || target.sequence == Sequence::globalLoad)
            continue;
        for (auto overlap : { Overlap::secondTransfer, Overlap::refresh, Overlap::duringLoad })
        {
            // A transfer refused during the load sends nothing a fault could meet.
            std::vector<std::optional<Fault>> faultCases { std::nullopt };
            if (overlap != Overlap::duringLoad)
                faultCases.insert (faultCases.end(), std::begin (faults), std::end (faults));
            for (const auto& fault : faultCases)
            {
                ++cases;
                auto result = runTransferCase (target, fault, overlap);
                if (! result.violations.empty())
                {
                    result.name = std::string (target.name) + " / " + overlapName (overlap) + " / "
                                  + (fault ? VirtualSynth::faultName (*fault) : "no fault");
                    failed.push_back (std::move (result));
                }
            }
        }
    }
    report (failed, cases, "transfers x overlaps x faults");
}
TEST (FaultMatrix, EveryUpdateStepUnderEveryFaultKeepsTheInvariants)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& step : kUpdateSteps)
        for (auto fault : faultsFor (step))
        {
            ++cases;
            auto result = runUpdateCase (step, fault);
            if (! result.violations.empty())
            {
                result.name = std::string (step.name) + " / " + VirtualSynth::faultName (fault);
                failed.push_back (std::move (result));
            }
        }
    report (failed, cases, std::to_string (std::size (kUpdateSteps)) + " firmware-update steps x their faults");
}


// Dealt out to the three shards in turn after the three tables above: the
// load-all overlaps, the patch saves and the reconnections beside the steps,
// the update starts and the changes during a page's load beside the
// overlaps, the queued starts and the changes during the load-all beside
// the update.
TEST (FaultMatrix, APageLoadDuringTheLoadAllIsRefusedAndASettingsFileGoesOut)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    const std::optional<Fault> faults[] = { std::nullopt, Fault::late };
    for (const auto& cut : kLoadAllCuts)
        for (const auto& overlap : kLoadAllOverlaps)
            for (const auto& fault : faults)
            {
                ++cases;
                auto result = runLoadAllOverlapCase (cut, overlap, fault);
                if (! result.violations.empty())
                {
                    result.name = std::string ("load waits for ") + cut.name + " / " + overlap.name + " / "
                                  + (fault ? VirtualSynth::faultName (*fault) : "no fault");
                    failed.push_back (std::move (result));
                }
            }
    report (failed, cases, "load-all cuts x page loads and settings files x 2 waits");
}

TEST (FaultMatrix, AnUpdateStartedDuringDeviceWorkEndsItFirst)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    const std::optional<Fault> faults[] = { std::nullopt, Fault::silent, Fault::late };
    for (const auto& target : kTargets)
        for (const auto& fault : faults)
        {
            ++cases;
            auto result = runUpdateStartsCase (target, fault);
            if (! result.violations.empty())
            {
                result.name = std::string (target.name) + " / an update starts / " + (fault ? VirtualSynth::faultName (*fault) : "no fault");
                failed.push_back (std::move (result));
            }
        }
    report (failed, cases, std::to_string (std::size (kTargets)) + " steps and parts x an update starts x 3 waits");
}

TEST (FaultMatrix, StartsQueuedWhileTheUpdateHoldsTheLinkAreRefused)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& held : kHeldUpdates)
        for (const auto& start : kQueuedStarts)
            for (bool midUpdate : { false, true })
            {
                ++cases;
                auto result = runQueuedStartCase (held, start, midUpdate);
                if (! result.violations.empty())
                {
                    result.name = std::string (held.name) + " / " + start.name + (midUpdate ? " mid-update" : " right after \"Yes\"");
                    failed.push_back (std::move (result));
                }
            }
    report (failed, cases, "held updates x queued starts x 2 moments");
}

TEST (FaultMatrix, APatchSaveWhileATransferOrALoadRunsIsRefused)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    const std::optional<Fault> faults[] = { std::nullopt, Fault::late };
    for (const auto& save : kPatchSaves)
        for (const auto& work : kRunningWorks)
            for (const auto& fault : faults)
            {
                ++cases;
                auto result = runPatchSaveCase (save, work, fault);
                if (! result.violations.empty())
                {
                    result.name = std::string (save.name) + " / while " + work.name + " / "
                                  + (fault ? VirtualSynth::faultName (*fault) : "answer on its way");
                    failed.push_back (std::move (result));
                }
            }
    report (failed, cases, "patch saves x running transfers and loads x 2 answers");
}

/** Every change against every wait of its block in one kind of load (the
    page's own, or the load-all sequence's step), with each of the answers. */
void runChangeTable (bool duringTheLoadAll, std::initializer_list<Answer> answers, const std::string& what)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& change : kBlockChanges)
        for (const auto& wait : kBlockWaits)
        {
            if (wait.block != change.block || (wait.load == 0) != duringTheLoadAll)
                continue;
            for (auto answer : answers)
            {
                ++cases;
                auto result = runChangeCase (change, wait, answer);
                if (! result.violations.empty())
                {
                    result.name = std::string (change.name) + " / " + wait.name + " waits / " + answerName (answer);
                    failed.push_back (std::move (result));
                }
            }
        }
    report (failed, cases, std::string ("changes x their block's waits in ") + (duringTheLoadAll ? "the load-all" : "the page's load")
                               + " x " + what);
}

TEST (FaultMatrix, AChangeWhileThePagesLoadAwaitsItsBlockLeavesThePageAndTheDeviceAlike)
{
    runChangeTable (false, { Answer::onItsWay, Answer::late, Answer::lost }, "3 answers");
}

TEST (FaultMatrix, AChangeWhileTheLoadAllAwaitsItsBlockLeavesThePageAndTheDeviceAlike)
{
    runChangeTable (true, { Answer::onItsWay, Answer::late, Answer::lost }, "3 answers");
}

TEST (FaultMatrix, AReconnectionEndsAPageLoadFirst)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& page : kPageLoads)
        for (auto how : { Reconnection::watchdog, Reconnection::refresh })
            for (bool afterTimeOut : { false, true })
            {
                if (afterTimeOut && page.timerId == 0)
                    continue;
                ++cases;
                auto result = runReconnectionCase (page, how, afterTimeOut);
                if (! result.violations.empty())
                {
                    result.name = std::string ("Load from Tolvek on ") + page.name + " / "
                                  + (how == Reconnection::watchdog ? "watchdog reconnection" : "Refresh")
                                  + (afterTimeOut ? " after a time-out" : "");
                    failed.push_back (std::move (result));
                }
            }
    report (failed, cases, "page loads x reconnections");
}

// The further answers of the changes' tables and the current patch, dealt
// out in turn after the tests above in an order that evens out the shards'
// times: the answers lost earlier and the knobs beside the overlaps; the
// page's queued or repeated answers and its late answers after a give-up
// beside the update; the load-all's beside the steps.
TEST (FaultMatrix, AnAnswerLostBeforeAChangeCostsThePagesNextLoadNothing)
{
    runChangeTable (false, { Answer::lostEarlier }, "an answer lost before the change and the next load");
}

TEST (FaultMatrix, AChangeMeetsThePagesLoadAnswerInTheQueueOrRepeated)
{
    runChangeTable (false, { Answer::inQueue, Answer::repeated }, "the answer in the queue or repeated");
}

TEST (FaultMatrix, AChangeMeetsTheLoadAllsAnswerInTheQueueOrRepeated)
{
    runChangeTable (true, { Answer::inQueue, Answer::repeated }, "the answer in the queue or repeated");
}

TEST (FaultMatrix, AnAnswerLostBeforeAChangeCostsTheNextLoadAllNothing)
{
    runChangeTable (true, { Answer::lostEarlier }, "an answer lost before the change and the next load");
}

TEST (FaultMatrix, AChangeAfterThePagesLoadGaveUpMeetsItsLateAnswersInTheNextLoad)
{
    runChangeTable (false, { Answer::afterGiveUp }, "late answers after a give-up");
}

TEST (FaultMatrix, AChangeAfterTheLoadAllGaveUpMeetsItsLateAnswersInTheNextLoad)
{
    runChangeTable (true, { Answer::afterGiveUp }, "late answers after a give-up");
}

/** Every change against every wait of its block in one kind of load, the
    wait's answer coming only after the step's time-out asked again. */
void runRepeatStillOutTable (bool duringTheLoadAll)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& change : kBlockChanges)
        for (const auto& wait : kBlockWaits)
        {
            if (wait.block != change.block || (wait.load == 0) != duringTheLoadAll)
                continue;
            ++cases;
            auto result = runRepeatStillOutCase (change, wait);
            if (! result.violations.empty())
            {
                result.name = std::string (change.name) + " / " + wait.name + " waits / late answer taken, the repeat's answer after the change";
                failed.push_back (std::move (result));
            }
        }
    report (failed, cases, std::string ("changes x their block's waits in ") + (duringTheLoadAll ? "the load-all" : "the page's load")
                               + " x the late answer taken before the change, the repeat's after it");
}

/** Every change against one kind of outage, as long as one, two and three
    give-ups (a load-all's outage gives up until a load-all the device
    answered nothing, then waits), the change made while the device is off
    or once it is on again. */
void runOutageTable (Silence silence)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    AskTally tally;
    for (const auto& change : kBlockChanges)
        for (int attempts = 1; attempts <= 3; ++attempts)
            for (bool changeWhileOff : { true, false })
            {
                ++cases;
                auto result = runOutageCase (change, { silence, attempts }, changeWhileOff, tally);
                if (! result.violations.empty())
                {
                    result.name = std::string (change.name) + " / " + silenceName (silence) + " given up " + std::to_string (attempts)
                                  + (attempts == 1 ? " time" : " times") + " / the change made "
                                  + (changeWhileOff ? "while the device is off" : "once it is on again");
                    failed.push_back (std::move (result));
                }
            }
    tally.print();
    report (failed, cases, std::string ("changes x ") + silenceName (silence) + " given up 1 to 3 times x 2 moments of the change");
}

TEST (FaultMatrix, APatchParameterWhileTheLoadAllAwaitsTheCurrentPatchStaysOnTheDeviceAndTheKnob)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& change : kPatchChanges)
        for (auto answer : { Answer::onItsWay, Answer::inQueue, Answer::late, Answer::lost, Answer::repeated })
        {
            ++cases;
            auto result = runCurrentPatchCase (change, answer);
            if (! result.violations.empty())
            {
                result.name = std::string (change.name) + " / the current patch awaited / " + answerName (answer);
                failed.push_back (std::move (result));
            }
        }
    report (failed, cases, "knob changes x 5 answers of the current patch at the load-all's end");
}

// The switched-off device, the repeat still out when the change comes and
// the load-alls after a knob change, dealt out after the tests above in an
// order that evens out the shards' times: the page's outages and the page's
// repeat beside the update, the load-all's silence from its start and the
// load-all's repeat beside the steps, its silence from the block and the
// further load-alls beside the overlaps.
TEST (FaultMatrix, RequestsASwitchedOffDeviceNeverAnsweredCostThePagesNextLoadNothing)
{
    runOutageTable (Silence::pagesLoad);
}

TEST (FaultMatrix, RequestsASwitchedOffDeviceNeverAnsweredFromTheLoadAllsStartCostTheNextLoadAllNothing)
{
    runOutageTable (Silence::loadAllFromItsStart);
}

TEST (FaultMatrix, RequestsASwitchedOffDeviceNeverAnsweredFromItsBlockOnCostTheNextLoadAllNothing)
{
    runOutageTable (Silence::loadAllFromTheBlock);
}

TEST (FaultMatrix, AChangeAfterThePagesLateAnswerMeetsItsRepeatsOldAnswer)
{
    runRepeatStillOutTable (false);
}

TEST (FaultMatrix, AChangeAfterTheLoadAllsLateAnswerMeetsItsRepeatsOldAnswer)
{
    runRepeatStillOutTable (true);
}

TEST (FaultMatrix, LoadAllsAfterAPatchParameterShowTheDevicesCurrentPatchOnceEach)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& played : kPlayedPatches)
        for (const auto& change : kPatchChanges)
            for (auto answer : { Answer::onItsWay, Answer::inQueue, Answer::late, Answer::lost, Answer::repeated })
            {
                ++cases;
                auto result = runCurrentPatchCase (change, answer, played, 3);
                if (! result.violations.empty())
                {
                    result.name = std::string ("the device plays ") + played.name + " / " + change.name + " / the current patch awaited / "
                                  + answerName (answer) + " / 3 load-alls after";
                    failed.push_back (std::move (result));
                }
            }
    report (failed, cases, "2 played patches x knob changes x 5 answers of the current patch, then 3 load-alls");
}

/** Each change of a block at a wait of its block, the changes and the
    waits (the page's own load's and the load-all's) taken in turn together
    so that each comes at least once. */
std::vector<std::pair<const BlockChange*, const BlockWait*>> changesAtWaitsInTurn()
{
    std::vector<std::pair<const BlockChange*, const BlockWait*>> cases;
    for (auto block : { Block::macro, Block::global, Block::expert })
    {
        std::vector<const BlockChange*> changes;
        std::vector<const BlockWait*> waits;
        for (const auto& change : kBlockChanges)
            if (change.block == block)
                changes.push_back (&change);
        for (const auto& wait : kBlockWaits)
            if (wait.block == block)
                waits.push_back (&wait);
        for (size_t i = 0; i < std::max (changes.size(), waits.size()); ++i)
            cases.emplace_back (changes[i % changes.size()], waits[i % waits.size()]);
    }
    return cases;
}

/** The row of a table with the name; nullptr if there is none. */
template <typename Row, size_t size>
const Row* rowNamed (const Row (&table)[size], const std::string& name)
{
    for (const auto& row : table)
        if (row.name == name)
            return &row;
    return nullptr;
}

/** Where a page's load loses requests (kBlockWaits), and the changes
    (kBlockChanges) that meet the loss there, taken in turn: each of values
    that the lost request or a later one of the load asks for. (A change
    the device never takes to a curve loaded already waits for the next
    load to be shown as the device holds it.) */
struct LostRequestsWait
{
    const char* wait;
    std::vector<const char*> changes;
};

const LostRequestsWait kLostRequestsWaits[] = {
    { "the MACRO page's load", { "33 typed into box 1's Min label", "Save to Tolvek on MACRO", "a MACRO settings file" } },
    { "Load from Tolvek on GLOBAL: the MIDI CC map",
      { "MIDI CC map slot 1 set to 40", "Transpose set to 66", "Save to Tolvek on GLOBAL", "a GLOBAL settings file" } },
    { "Load from Tolvek on GLOBAL: the global block",
      { "MIDI CC map slot 1 set to 40", "Transpose set to 66", "Save to Tolvek on GLOBAL", "a GLOBAL settings file" } },
    { "Load from Tolvek on EXPERT MODE: touch curve 2",
      { "touch curve 2 reset", "touch curve 4 reset", "the noise floor set to 33", "key 3's minimum velocity set to 50",
        "Save to Tolvek on EXPERT MODE", "an EXPERT settings file" } },
    { "Load from Tolvek on EXPERT MODE: hardware values",
      { "the noise floor set to 33", "key 3's minimum velocity set to 50", "Save to Tolvek on EXPERT MODE" } },
};

// The patch picked on the synthesizer, the patch loads beside the current
// patch and the requests lost within a page's load, dealt out after the
// tests above: the pick beside the update, the patch loads beside the
// steps, the lost requests beside the overlaps.
TEST (FaultMatrix, APatchPickedOnTheSynthesizerWhileALoadWaitsKeepsTheChangeAndShowsThePick)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    AskTally tally;
    for (const auto& [change, wait] : changesAtWaitsInTurn())
    {
        ++cases;
        auto result = runPickedPatchCase (*change, *wait, tally);
        if (! result.violations.empty())
        {
            result.name = std::string (change->name) + " / " + wait->name + " waits / a patch picked on the synthesizer";
            failed.push_back (std::move (result));
        }
    }
    for (const auto& change : kPatchChanges)
    {
        ++cases;
        auto result = runPickedPatchAtTheCurrentPatchCase (change, tally);
        if (! result.violations.empty())
        {
            result.name = std::string (change.name) + " / the current patch awaited / a patch picked on the synthesizer";
            failed.push_back (std::move (result));
        }
    }
    tally.print();
    report (failed, cases, "every wait of the pages' loads and the load-all with a change of its block in turn, and knob changes at the "
                           "load-all's current patch, x a patch picked on the synthesizer");
}

TEST (FaultMatrix, APatchLoadWhileTheLoadAllAwaitsAnEditedCurrentPatchShowsItFirstAndLoadsTheSlots)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& load : kPatchLoads)
        for (const auto& played : kPlayedPatches)
        {
            ++cases;
            auto result = runPatchLoadBesideTheCurrentPatchCase (load, played);
            if (! result.violations.empty())
            {
                result.name = std::string (load.name) + " loaded / the device plays " + played.name
                              + " with an unsaved edit / its answer on its way";
                failed.push_back (std::move (result));
            }
        }
    report (failed, cases, "3 patch loads x 2 patches played with an unsaved edit, while the load-all awaits the current patch");
}

TEST (FaultMatrix, RequestsLostInARowWithinThePagesLoadCostATimeOutEachAndNeverAFailure)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    AskTally tally;
    size_t turn = 0;
    for (const auto& lossAt : kLostRequestsWaits)
    {
        const auto* wait = rowNamed (kBlockWaits, lossAt.wait);
        ASSERT_NE (wait, nullptr) << lossAt.wait;
        for (int lost = 1; lost <= 3; ++lost)
            for (auto how : { NotTaken::offWhenSent, NotTaken::keptAnother })
            {
                const auto* change = rowNamed (kBlockChanges, lossAt.changes[turn++ % lossAt.changes.size()]);
                ASSERT_NE (change, nullptr);
                ++cases;
                auto result = runLostRequestsCase (*change, *wait, lost, how, tally);
                if (! result.violations.empty())
                {
                    result.name = std::string (wait->name) + ": " + std::to_string (lost) + (lost == 1 ? " request" : " requests")
                                  + " lost / " + change->name + " / " + notTakenName (how);
                    failed.push_back (std::move (result));
                }
            }
    }
    tally.print();
    report (failed, cases, "5 waits of the pages' loads x 1 to 3 requests lost x 2 ways the device does not take the change, "
                           "the changes in turn");
}
//==============================================================================
// One patch request lost at each patch wait of the load-all and of the patch
// dialog's scopes, and what follows the load that lost it

/** Where the device leaves one patch request unanswered: a slot of the
    load-all or its init patch (scope -1), or a slot of a dialog's load
    (scope 0 the selector's patch, 1 its bank, 2 all patches). */
struct LostPatchWait
{
    const char* name;
    int scope;
    int slot; // bank * 128 + number; 512: the init patch
};

/** The device plays A-006 with an unsaved edit: the selector stands there
    after the load-all, so its patch is 0/5 and its bank 0. */
constexpr int kLostPlayedNumber = 5;

const LostPatchWait kLostPatchWaits[] = {
    { "the load-all at 0/0", -1, 0 },
    { "the load-all at 1/64", -1, 192 },
    { "the load-all at 3/127", -1, 511 },
    { "the load-all at the init patch", -1, 512 },
    { "the selector's patch 0/5", 0, kLostPlayedNumber },
    { "the selector's bank at 0/0", 1, 0 },
    { "the selector's bank at 0/64", 1, 64 },
    { "the selector's bank at 0/127", 1, 127 },
    { "all patches at 0/0", 2, 0 },
    { "all patches at 1/64", 2, 192 },
    { "all patches at 3/127", 2, 511 },
};

/** What follows the load that lost the request. */
enum class AfterTheLostRequest
{
    currentPatch,     // the load-all's current patch: its own, or the next one's after a dialog's load
    pickAtOnce,       // a patch picked on the synthesizer at once
    anotherPatchLoad, // the dialog loads the selector's patch at once
};

const char* afterTheLostRequestName (AfterTheLostRequest after)
{
    switch (after)
    {
        case AfterTheLostRequest::currentPatch: return "the load-all's current patch";
        case AfterTheLostRequest::pickAtOnce: return "a patch picked at once";
        case AfterTheLostRequest::anotherPatchLoad: return "another patch load at once";
    }
    return "";
}

/** The rows of the load that lost a request: its own rows once each, the
    one repeat's row once and no other failure. */
void checkTheLoadThatLostARequest (Session& s, const juce::StringArray& texts, const std::vector<const char*>& okRows)
{
    for (const char* row : okRows)
        if (const auto n = std::count (texts.begin(), texts.end(), juce::String (row)); n != 1)
            s.violation (std::string ("\"") + row + "\" listed " + std::to_string (n) + " times");
    if (const auto n = std::count (texts.begin(), texts.end(), juce::String ("Load fail! retry...")); n != 1)
        s.violation ("the lost request cost " + std::to_string (n) + " repeats");
    for (const auto& row : texts)
        if ((row.containsIgnoreCase ("fail") || row.containsIgnoreCase ("error")) && row != "Load fail! retry...")
            s.violation ("failure row: " + row.toStdString());
}

/** The device plays A-006 with an unsaved edit and leaves the request of
    `wait` unanswered once: the load asks again once, ends with its rows,
    and stores the device's slots. Then `after`: the load-all's current
    patch is shown (its own, or the next load-all's after a dialog's load),
    a patch picked at once is shown without being asked for, or a load of
    the selector's patch at once ends without a repeat. A load-all after
    that asks for each patch once and shows the device's current patch. */
CaseResult runLostPatchRequestCase (const LostPatchWait& wait, AfterTheLostRequest after)
{
    Session s;
    s.synth.currentBank = 0;
    s.synth.currentNumber = kLostPlayedNumber;
    s.synth.editBuffer = s.synth.patches[0][(size_t) kLostPlayedNumber];
    s.synth.editBuffer[P_GLIDE_TIME] = (uint8_t) ((s.synth.editBuffer[P_GLIDE_TIME] + 9) & 0x7F);

    if (wait.scope < 0)
    {
        s.synth.staySilentOn (Request::patch, wait.slot, 1);
        s.connect();
        const auto texts = s.finishLoadAndCheck ("the load-all");
        checkTheLoadThatLostARequest (s, texts, { "Load all patches OK.", "Load init patch OK.", "Change patch OK." });
        checkShowsThePlayedPatch (s, "after the load-all", s.synth.currentBank, s.synth.currentNumber);
    }
    else
    {
        if (! s.connectAndLoad())
            return { {}, { "the first load failed" } };
        s.forgetTraffic();
        s.synth.staySilentOn (Request::patch, wait.slot, 1);
        s.handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, wait.scope, 0);
        const auto texts = s.finishLoadAndCheck ("the patch load");
        checkTheLoadThatLostARequest (s, texts, { kPatchLoads[wait.scope].okRow });
        const int first = wait.scope == 0 ? kLostPlayedNumber : 0;
        const int slots = wait.scope == 0 ? 1 : wait.scope == 1 ? 128 : 512;
        for (int slot = first; slot < first + slots; ++slot)
            if (! s.storeSlotIs (slot, s.synth.patchInSlot (slot)))
            {
                s.violation ("slot " + std::to_string (slot) + " does not hold the device's patch");
                break;
            }
    }
    if (s.receivedOf (Request::patch, wait.slot) < 2)
        s.violation ("the lost request was never asked for again");

    switch (after)
    {
        case AfterTheLostRequest::currentPatch:
            // The load-all's own was checked above; a dialog's load is
            // followed by one.
            if (wait.scope >= 0)
                checkAFurtherLoadAll (s, 1);
            break;
        case AfterTheLostRequest::pickAtOnce:
        {
            // The lost slot itself when the load asked for a later one,
            // whose answer lost the repeat; C-010 otherwise.
            const int lastAsked = wait.scope < 0 ? 512 : wait.scope == 0 ? kLostPlayedNumber : wait.scope == 1 ? 127 : 511;
            const bool pickTheLostSlot = wait.slot < lastAsked;
            const int bank = pickTheLostSlot ? wait.slot / 128 : kPickedBank;
            const int number = pickTheLostSlot ? wait.slot % 128 : kPickedNumber;
            s.forgetTraffic();
            s.synth.choosePatchOnDevice (bank, number);
            s.pump();
            const auto texts = s.reports();
            if (const auto n = std::count (texts.begin(), texts.end(), juce::String ("Change patch OK.")); n != 1)
                s.violation ("the pick listed \"Change patch OK.\" " + std::to_string (n) + " times");
            if (s.receivedOf (Request::currentPatch, 0) != 0)
                s.violation ("the picked patch was asked for");
            checkShowsThePlayedPatch (s, "after the pick", bank, number);
            break;
        }
        case AfterTheLostRequest::anotherPatchLoad:
        {
            s.forgetTraffic();
            auto& selector = s.editor->getPatchSelector();
            const int slot = selector.getCurrentBank() * 128 + selector.getCurrentPatch();
            s.handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 0, 0);
            const auto texts = s.finishLoadAndCheck ("the next patch load");
            if (! texts.contains ("Load patch OK."))
                s.violation ("the next patch load did not end with its row");
            checkNoFailureRow (s, texts, "the next patch load");
            if (s.receivedOf (Request::patch, slot) != 1)
                s.violation ("the next patch load asked " + std::to_string (s.receivedOf (Request::patch, slot)) + " times for slot "
                             + std::to_string (slot));
            if (! s.storeSlotIs (slot, s.synth.patchInSlot (slot)))
                s.violation ("the next patch load did not store slot " + std::to_string (slot));
            break;
        }
    }
    checkAFurtherLoadAll (s, after == AfterTheLostRequest::currentPatch && wait.scope >= 0 ? 2 : 1);
    return { {}, s.violations };
}

TEST (FaultMatrix, APatchRequestLostOnceCostsItsRepeatAndNothingThatFollows)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    for (const auto& wait : kLostPatchWaits)
        for (auto after : { AfterTheLostRequest::currentPatch, AfterTheLostRequest::pickAtOnce, AfterTheLostRequest::anotherPatchLoad })
        {
            ++cases;
            auto result = runLostPatchRequestCase (wait, after);
            if (! result.violations.empty())
            {
                result.name = std::string (wait.name) + ": one request lost / " + afterTheLostRequestName (after);
                failed.push_back (std::move (result));
            }
        }
    report (failed, cases, "11 patch waits of the load-all and the dialog's scopes x one request lost x 3 things that follow");
}
} // namespace

//==============================================================================
// Library actions beside a load or a bank save: "Save Patch" either way, a
// single-patch file either way and "Export Patch(es)" while a load waits at
// each of its requests, and the file and the editor-only save while each
// part of a bank save waits. Each happens whole or not at all, as its row
// says, and the bank save sends the bank as it was when asked for.
namespace
{
enum class LibraryAction
{
    saveToDevice, // "Save Patch": "Save to Tolvek and Editor"
    saveToEditor, // "Save Patch": "Save to Editor only"
    fileToDevice, // a single-patch file: "Save Patch(es) directly to Tolvek and Editor"
    fileToEditor, // a single-patch file: "Load Patch(es) into Editor only"
    exportAll,    // "Export Patch(es)": all patches
};

struct LibraryStep
{
    const char* name;
    LibraryAction action;
    int bank, number; // the slot saved or loaded into
};

const LibraryStep kStepsBesideALoad[] = {
    { "Save Patch into C-010, to the device", LibraryAction::saveToDevice, 2, 9 },
    { "Save Patch into C-010, to the editor only", LibraryAction::saveToEditor, 2, 9 },
    { "a file into C-010, to the device", LibraryAction::fileToDevice, 2, 9 },
    { "a file into C-010, to the editor only", LibraryAction::fileToEditor, 2, 9 },
    { "an export of all patches", LibraryAction::exportAll, 0, 0 },
};

const LibraryStep kStepsBesideABankSave[] = {
    { "a file into D-101, to the device", LibraryAction::fileToDevice, 3, 100 },
    { "a file into D-102, to the editor only", LibraryAction::fileToEditor, 3, 101 },
    { "Save Patch into D-091, to the editor only", LibraryAction::saveToEditor, 3, 90 },
    { "a file into C-101, to the device", LibraryAction::fileToDevice, 2, 100 },
    { "a file into C-102, to the editor only", LibraryAction::fileToEditor, 2, 101 },
    { "Save Patch into C-091, to the editor only", LibraryAction::saveToEditor, 2, 90 },
};

/** A patch load from "Load Patch(es) from Tolvek" waiting at one request. */
struct PatchLoadWait
{
    const char* name;
    int scope;
    int arg;
    const char* endRow;
};

const PatchLoadWait kPatchLoadWaits[] = {
    { "A-006 loaded", 0, 5, "Load patch OK." },
    { "bank A loaded: A-001", 1, 0, "Load bank patches OK." },
    { "bank A loaded: A-128", 1, 127, "Load bank patches OK." },
    { "all patches loaded: B-065", 2, 1 * 128 + 64, "Load all patches OK." },
    { "all patches loaded: D-128", 2, 3 * 128 + 127, "Load all patches OK." },
};

const int kBankSaveParts[] = { 3 * 128, 3 * 128 + 64, 3 * 128 + 100, 3 * 128 + 127 };

using DevicePatches = decltype (VirtualSynth::patches);

/** The patch a file brings: unlike every slot of the device and the editor. */
PatchBytes filePatch()
{
    auto patch = patchWith (61, "From file");
    patch[40] = 127;
    return patch;
}

std::vector<int32_t> editorSlotOf (Session& s, int bank, int number)
{
    const auto* values = s.editor->getPatchStore().getRawDataPointer() + patchStoreIndex (bank, number);
    return std::vector<int32_t> (values, values + kPatchSize);
}

std::vector<int32_t> deviceSlotOf (const DevicePatches& patches, int bank, int number)
{
    const auto& p = patches[(size_t) bank][(size_t) number];
    return std::vector<int32_t> (p.begin(), p.end());
}

/** Carries the action out the way the user does; the file and the export go
    to `files`. */
void carryOut (Session& s, const LibraryStep& step, const ScratchFolder& files)
{
    const int slot = step.bank << 8 | step.number;
    switch (step.action)
    {
        case LibraryAction::saveToDevice:
        case LibraryAction::saveToEditor:
            s.handle (MSG_SAVE_PATCH_DIALOG);
            s.editor->getFileDialog().getNameLabel().setText ("Saved", juce::dontSendNotification);
            s.handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot,
                      step.action == LibraryAction::saveToDevice ? 1 : 2, slot);
            break;

        case LibraryAction::fileToDevice:
        case LibraryAction::fileToEditor:
        {
            const auto bytes = patchRecord (0, 0, filePatch());
            const auto file = files.write ("single.syx", bytes.data(), bytes.size());
            s.editor->getFileDialog().setMode (saveLoadFileDialog::loadFromFile);
            s.dialogs.fileAnswers.push_back (file);
            s.handle (MSG_FILE_DIALOG_OPEN_FILE);
            s.handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile,
                      step.action == LibraryAction::fileToDevice ? 1 : 2, slot);
            break;
        }

        case LibraryAction::exportAll:
            s.dialogs.fileAnswers.push_back (files.folder.getChildFile ("export.syx"));
            s.handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, 0, 0);
            s.dialogs.fileAnswers.clear();
            break;
    }
}

/** Messages that change the device's slots or the sound it plays. */
int changesSentTo (Session& s)
{
    return s.synth.countReceived (Request::singleValue) + s.synth.countReceived (Request::patchStore)
         + s.synth.countReceived (Request::patchName);
}

/** The action while a load waits for the answer to (kind, arg), on its way:
    the start-up load-all (scope -1) or a patch load of the scope. Refused
    with its row, it changes no slot of the editor or the device and sends
    nothing; the load then ends as it would have. */
CaseResult runLibraryActionDuringLoadCase (const LibraryStep& step, int scope, Request kind, int arg, const char* endRow)
{
    Session s;
    ScratchFolder files;
    const bool loadAll = scope < 0;
    if (! loadAll)
    {
        if (! s.connectAndLoad())
            return { {}, { "the first load failed" } };
        s.editor->getPatchSelector().selectPatch (0, 5);
    }
    const DevicePatches deviceBefore = s.synth.patches;
    const auto soundBefore = s.synth.editBuffer;
    s.forgetTraffic();

    s.synth.holdReplies (true);
    if (loadAll)
        s.connect();
    else
        s.handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, scope, 0);
    if (! s.stepUntilAsked (kind, arg, 0))
        return { {}, { "the load never reached its wait" } };

    const int rowsBefore = s.reports().size();
    const int sentBefore = changesSentTo (s);
    const auto editorBefore = editorSlotOf (s, step.bank, step.number);
    carryOut (s, step, files);

    const juce::String refusal = step.action == LibraryAction::saveToDevice   ? "Dump patch fail! A load is running."
                                 : step.action == LibraryAction::saveToEditor ? "Save patch fail! A load is running."
                                 : step.action == LibraryAction::exportAll    ? "Export all patches fail! A load is running."
                                                                              : "Load file fail! A load is running.";
    auto rows = s.reports();
    rows.removeRange (0, rowsBefore);
    if (std::count (rows.begin(), rows.end(), refusal) != 1)
        s.violation ("not refused once with \"" + refusal.toStdString() + "\"");
    for (const auto& row : rows)
        if (row != refusal && (row.startsWith ("Export") || row.startsWith ("Dump patch") || row.startsWith ("Load /")))
            s.violation ("the refused action listed \"" + row.toStdString() + "\"");
    if (editorSlotOf (s, step.bank, step.number) != editorBefore)
        s.violation ("the refused action changed the editor's copy of the slot");
    if (changesSentTo (s) != sentBefore)
        s.violation ("the refused action sent values, a selection or a store to the device");
    if (files.folder.getChildFile ("export.syx").exists())
        s.violation ("the refused export wrote its file");

    s.synth.releaseHeld();
    s.pump();
    const auto texts = s.finishLoadAndCheck ("the load");
    if (! texts.contains (endRow))
        s.violation (std::string ("the load did not end with \"") + endRow + "\"");
    if (s.synth.patches != deviceBefore)
        s.violation ("a device slot changed");
    if (editorSlotOf (s, step.bank, step.number) != deviceSlotOf (s.synth.patches, step.bank, step.number))
        s.violation ("the editor's copy of the slot is not the device's");
    // A patch load selects the current patch on the device when it ends;
    // the load-all leaves the sound the device plays alone.
    if (loadAll && s.synth.editBuffer != soundBefore)
        s.violation ("the device's current sound changed");
    return { {}, s.violations };
}

/** The action while "Save bank D to Tolvek" waits for the answer to one of
    its stores, on its way. The bank save sends bank D as the editor held it
    when asked for; the action does what its row says in the editor only. */
CaseResult runLibraryActionDuringBankSaveCase (const LibraryStep& step, int part)
{
    Session s;
    ScratchFolder files;
    if (! s.connectAndLoad())
        return { {}, { "the first load failed" } };
    // The editor's own bank D, so that the device shows what was sent.
    for (int n = 0; n < 128; ++n)
        s.access->patchStore().set (patchStoreIndex (3, n) + 40, (s.synth.patches[3][(size_t) n][40] + 1) & 0x7F);
    s.access->editBuffer()[40] = 126; // what an editor-only save keeps
    const DevicePatches deviceBefore = s.synth.patches;
    const auto editorBefore = editorSlotOf (s, step.bank, step.number);
    s.forgetTraffic();

    s.synth.holdReplies (true);
    s.editor->getPatchSelector().selectPatch (3, 0);
    s.handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1, 0);
    if (! s.access->patchDumpActive())
        return { {}, { "the bank save did not start" } };
    std::vector<std::vector<int32_t>> askedFor;
    for (int n = 0; n < 128; ++n)
        askedFor.push_back (editorSlotOf (s, 3, n));
    if (! s.stepUntilAsked (Request::patchStore, part, 0))
        return { {}, { "the bank save never reached its part" } };

    s.editor->getMonitor().clearEvents();
    carryOut (s, step, files);
    const auto rows = s.reports();
    const auto slot = editorSlotOf (s, step.bank, step.number);
    switch (step.action)
    {
        case LibraryAction::fileToDevice:
            if (rows != juce::StringArray ("Dump patch fail! Another transfer is running."))
                s.violation ("the file was not refused with its one row");
            if (slot != editorBefore)
                s.violation ("the refused file changed the editor's copy of the slot");
            break;
        case LibraryAction::fileToEditor:
            if (rows.size() != 1 || ! rows[0].startsWith ("Load "))
                s.violation ("the file was not listed as loaded alone");
            if (slot[40] != 127 || patchNameFromValues (slot.data()) != "From file ")
                s.violation ("the file is not in the editor's copy of the slot");
            break;
        case LibraryAction::saveToDevice:
        case LibraryAction::exportAll:
            break; // not among the steps beside a bank save
        case LibraryAction::saveToEditor:
            if (! rows.isEmpty())
                s.violation ("the editor-only save listed a row");
            if (slot[40] != 126 || patchNameFromValues (slot.data()) != "Saved     ")
                s.violation ("the save is not in the editor's copy of the slot");
            break;
    }

    s.synth.releaseHeld();
    s.pump();
    if (! s.runUntil ([&s] { return s.transferEnded(); }))
        s.violation ("the bank save did not end");
    const auto texts = s.reports();
    s.checkSentBytes();
    s.checkReportedOnce (texts);
    if (! texts.contains ("Dump bank patches OK."))
        s.violation ("the bank save did not end with \"Dump bank patches OK.\"");
    for (int bank = 0; bank < 4; ++bank)
        for (int n = 0; n < 128; ++n)
        {
            const auto expected = bank == 3 ? askedFor[(size_t) n] : deviceSlotOf (deviceBefore, bank, n);
            if (deviceSlotOf (s.synth.patches, bank, n) != expected)
            {
                s.violation ("device slot " + std::to_string (bank * 128 + n)
                             + (bank == 3 ? " is not what the editor held when the bank save was asked for" : " changed"));
                return { {}, s.violations };
            }
        }
    if (editorSlotOf (s, step.bank, step.number) != slot)
        s.violation ("the editor's copy of the slot changed once the bank save went on");
    return { {}, s.violations };
}

TEST (FaultMatrix, LibraryActionsBesideALoadOrABankSaveHappenWholeOrNotAtAll)
{
    int cases = 0;
    std::vector<CaseResult> failed;
    const auto add = [&] (CaseResult result, const std::string& name) {
        ++cases;
        if (! result.violations.empty())
        {
            result.name = name;
            failed.push_back (std::move (result));
        }
    };
    // Every wait of the load-all, its last, for the device's current patch,
    // among them: until that comes the pages show no patch of the device's.
    for (const auto& wait : kTargets)
        if (wait.sequence == Sequence::load)
            for (const auto& step : kStepsBesideALoad)
                add (runLibraryActionDuringLoadCase (step, -1, wait.kind, wait.arg,
                                                     wait.kind == Request::currentPatch ? "Change patch OK." : "Load all patches OK."),
                     std::string (step.name) + " / the load-all waits at " + wait.name);
    for (const auto& wait : kPatchLoadWaits)
        for (const auto& step : kStepsBesideALoad)
            add (runLibraryActionDuringLoadCase (step, wait.scope, Request::patch, wait.arg, wait.endRow),
                 std::string (step.name) + " / " + wait.name + " waits");
    for (const int part : kBankSaveParts)
        for (const auto& step : kStepsBesideABankSave)
            add (runLibraryActionDuringBankSaveCase (step, part),
                 std::string (step.name) + " / bank D saved, D-" + std::to_string (part % 128 + 1) + " waits");
    report (failed, cases, "saves, files and exports x the waits of the load-all and of patch loads, and files and editor-only "
                           "saves x the parts of a bank save");
}
} // namespace
