#pragma once

#include "device/DeviceLink.h"
#include "device/DeviceSequenceHost.h"
#include "device/LoadSequence.h"
#include "device/TransferEngine.h"
#include "support/VirtualSynth.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace tolvek::test
{
/** The load sequence and the transfers on the virtual synthesizer, without
    the editor: this host opens the synthesizer's ports through a device
    link of its own, keeps a patch store, an init patch and categories of
    its own, lists every report and event, and runs the link's timers by
    hand, as a table that a test fires.

    The synthesizer answers at once; its answers and the sequences' deferred
    calls wait in one queue, in order, as on the message thread, until
    deliver() hands them to the link, which gives each to the sequence that
    subscribed to its kind. */
class DeviceSequenceTestHost final : public DeviceSequenceHost,
                                     public LoadSequenceTarget,
                                     public TransferSource,
                                     private MidiInputReceiver
{
public:
    using Bytes = std::vector<uint8_t>;
    using Patch = std::array<uint8_t, VirtualSynth::patchBytes>;

    explicit DeviceSequenceTestHost (VirtualSynth& synth);
    ~DeviceSequenceTestHost() override;

    DeviceLink link;
    LoadSequence load { *this, *this };
    TransferEngine transfers { *this, *this };

    /** Handles the queued answers and deferred calls, also those that come
        meanwhile, until none is left. */
    void deliver();
    /** With the device holding its answers, lets them out one at a time
        until `request` (as the device's request log names it) has been
        asked for; false when it never was within `bound` answers. */
    bool releaseUntilAsked (const std::string& request, int bound = 2000);
    /** What deliverOne() handed over. */
    enum class Delivered
    {
        nothing,
        message,
        call,
    };
    /** Handles the first queued answer or deferred call alone: one turn of
        the message loop. */
    Delivered deliverOne();

    /** The timer fires: stopped, then handed to the sequence that owns it. */
    void fireTimer (int timerId) { link.timerCallback (timerId); }
    /** The running timers and their time-outs in ms. */
    const std::map<int, int>& timers;

    /** The reports in order. */
    juce::StringArray reports;
    int countReports (const juce::String& text) const;
    /** The store and page events the sequences caused, in order, as text
        ("store 1 5", "categories kept", "all patches", ...). */
    juce::StringArray events;

    bool connected = true;
    /** The device was reset and its content not loaded since. */
    bool resetNotReloaded = false;
    /** Slots (bank * 128 + number) the host holds no patch in; it holds every other. */
    std::set<int> slotsHoldingNothing;
    /** The host holds the categories it would send (tests of the refusal clear it). */
    bool categoriesHeld = true;

    // Content
    std::vector<Patch> store;   // bank * 128 + number
    Patch initPatch {};
    struct Category
    {
        juce::String name;
        std::vector<int32_t> members;
    };
    std::vector<Category> categories;

    // DeviceSequenceHost
    bool isDeviceConnected() const override { return connected; }
    juce::String deviceWorkRefusal (const juce::String& failureRow, bool loadRuns) const override
    {
        if (link.isHeld())
            return failureRow + " An update is running.";
        if (! connected)
            return failureRow + " Device not connected.";
        if (loadRuns)
            return failureRow + " A load is running.";
        if (resetNotReloaded)
            return failureRow + " " + TransferEngine::notReloadedSinceReset;
        return {};
    }
    bool openPorts (PortRole role) override;
    uint8_t portState() const override { return link.portState(); }
    juce::String portName() const override { return link.portName(); }
    void sendSysEx (const std::vector<uint8_t>& message) override;
    void sendUnlisted (const std::vector<uint8_t>& message) override;
    void startTimer (int timerId, int milliseconds) override { link.startTimer (timerId, milliseconds); }
    void stopTimer (int timerId) override { link.stopTimer (timerId); }
    bool isTimerRunning (int timerId) const override { return link.isTimerRunning (timerId); }
    void startReconnection (int milliseconds) override { link.startReconnection (milliseconds); }
    int64_t nowMs() const override { return link.now(); }
    void addReport (const juce::String& text) override { reports.add (text); }
    void callAfterQueuedMessages (std::function<void()> call) override { queue.emplace_back (std::move (call)); }
    void holdLink (bool hold) override
    {
        if (hold)
            link.hold();
        else
            link.release();
    }
    bool isLinkHeld() const override { return link.isHeld(); }

    // LoadSequenceTarget
    void loadAllStarting() override { events.add ("load all"); }
    void versionRequested() override { events.add ("version asked"); }
    void showVersion (const sysex::VersionWords& words) override;
    void showSerialNumber (const std::array<uint8_t, 6>& shown) override { serialNumber = shown; }
    void globalValuesLoaded (const sysex::GlobalDump& dump) override;
    void midiCcLoaded (const std::array<int, sysex::kCcSlots>& controllers) override;
    void macroValuesLoaded (const std::array<int, sysex::kMacroValues>& values) override;
    void touchCurveLoaded (int curve, const std::array<int, sysex::kTouchCurveValues>& values) override;
    void hardwareValueLoaded (int index, int first, int second) override;
    void hardwareBlockLoaded() override { ++hardwareBlocksLoaded; }
    void categoryLoadStarting() override;
    void categoryLoaded (int index, const juce::String& name, const std::vector<int32_t>& members) override;
    void categoryLoadFinished (int selectedCategory) override;
    void categoryLoadFailed() override;
    void categoriesChanged() override { events.add ("categories shown"); }
    void completePatchStore() override { events.add ("store completed"); }
    void storePatch (int bank, int number, const uint8_t* parameters) override;
    void storeInitPatch (const uint8_t* parameters) override;
    void editLoadedPatch (int bank, int number) override;
    void showLoadedPatch (int bank, int number) override;
    void bankLoaded (int bank) override;
    void allPatchesLoaded (bool duringLoadAll) override;
    void patchSlotsMissing() override { events.add ("slots missing"); }
    void patchLoadFailed (int scope) override { events.add ("patch load failed " + juce::String (scope)); }
    std::vector<int64_t> valuesShown (RequestsOutAccount::Kind kind) const override;
    void devicePatchChosen (int bank, int number) override;
    void loadAllEnded (bool currentPatchShown) override
    {
        events.add (currentPatchShown ? "load-all ended" : "load-all ended without the current patch");
    }
    bool transferRunning() const override { return transfers.isTransferring(); }

    // TransferSource
    std::vector<uint8_t> patchStoreMessage (int bank, int number) const override;
    bool holdsPatch (int bank, int number) const override { return slotsHoldingNothing.count (bank * 128 + number) == 0; }
    bool holdsCategories() const override { return categoriesHeld; }
    void sendCategoryStore (int index) override;
    bool loadRunning() const override { return load.loadRunning(); }
    void levelReported (int level) override { events.add ("level " + juce::String (level)); }
    void initPatchStoreEnded (bool kept) override { events.add (kept ? "init patch kept" : "init patch not kept"); }

    // The blocks' values as they came, for the tests to compare, and what
    // came in order ("version 1.2.3", "global values", "MIDI CC map",
    // "macro values", "touch curve 2").
    juce::StringArray loaded;
    sysex::VersionWords version;
    std::optional<std::array<uint8_t, 6>> serialNumber;
    std::array<int, sysex::kGlobalValues> globalValues {};
    std::array<int, sysex::kCcSlots> ccMap {};
    std::array<int, sysex::kMacroValues> macroValues {};
    std::map<int, std::array<int, sysex::kTouchCurveValues>> touchCurves;
    /** The indexes of the hardware values shown, in order, and what each showed last. */
    juce::Array<int> hardwareValues;
    std::map<int, std::pair<int, int>> hardwareShown;
    int hardwareBlocksLoaded = 0;
    /** The patch the pages show: the device's current patch once it is
        chosen. The values above and this stand for the pages: a test that
        changes one makes a change on a page (LoadSequenceTarget::valuesShown). */
    Patch shownPatch {};

private:
    void midiReceived (const uint8_t* bytes, int length) override;
    VirtualSynth& synth;
    std::deque<std::variant<Bytes, std::function<void()>>> queue;
    std::vector<Category> keptCategories;
};
} // namespace tolvek::test
