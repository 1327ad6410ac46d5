#pragma once

#include "device/DeviceSequenceHost.h"
#include "device/DeviceValues.h"
#include "device/RequestsOutAccount.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DeviceLink;

/** Where the load sequence puts what the device sends, and the pages it
    tells. The editor implements it over its patch store, init patch,
    category manager and patch selector. */
class LoadSequenceTarget
{
public:
    virtual ~LoadSequenceTarget() = default;

    /** The load-all sequence begins: the category manager and the
        selector's category filter close. */
    virtual void loadAllStarting() = 0;
    /** The version was asked for: the serial number shows "---" until its
        answer comes (the serial request follows). */
    virtual void versionRequested() = 0;
    /** The device's version came: the page shows it. */
    virtual void showVersion (const sysex::VersionWords& words) = 0;
    /** The device's serial number came: the page shows it. */
    virtual void showSerialNumber (const std::array<uint8_t, 6>& serial) = 0;

    /** A block came whole; its values go to the pages. */
    virtual void globalValuesLoaded (const sysex::GlobalDump& dump) = 0;
    virtual void midiCcLoaded (const std::array<int, sysex::kCcSlots>& controllers) = 0;
    /** The macro block, or a hardware dump nobody asked for, read as one. */
    virtual void macroValuesLoaded (const std::array<int, sysex::kMacroValues>& values) = 0;
    virtual void touchCurveLoaded (int curve, const std::array<int, sysex::kTouchCurveValues>& values) = 0;
    /** A hardware value (0..15: its two bytes) or key record (16..40: its
        two words) came, as the expert page takes it. */
    virtual void hardwareValueLoaded (int index, int first, int second) = 0;
    /** The hardware step's answer came whole: every value of the block is
        the device's. */
    virtual void hardwareBlockLoaded() = 0;

    /** The categories are asked for from category 0: the manager keeps
        what it holds, to take it back if the load fails, and empties its
        list. */
    virtual void categoryLoadStarting() = 0;
    virtual void categoryLoaded (int index, const juce::String& name, const std::vector<int32_t>& members) = 0;
    /** Every category came: the manager forgets its kept copy and selects
        the category chosen before the load. */
    virtual void categoryLoadFinished (int selectedCategory) = 0;
    /** The category load gave up: the manager takes back what it held. */
    virtual void categoryLoadFailed() = 0;
    /** The categories changed: the selector's category list follows. */
    virtual void categoriesChanged() = 0;

    /** Before patches are asked for: a store that is not complete yet is
        filled first, so that every slot can be read meanwhile. */
    virtual void completePatchStore() = 0;
    virtual void storePatch (int bank, int number, const uint8_t* parameters) = 0;
    virtual void storeInitPatch (const uint8_t* parameters) = 0;

    /** One patch came (scope 0): it becomes the patch being edited... */
    virtual void editLoadedPatch (int bank, int number) = 0;
    /** ...and, once reported, the selector shows it with its name. */
    virtual void showLoadedPatch (int bank, int number) = 0;
    /** A bank came (scope 1). */
    virtual void bankLoaded (int bank) = 0;
    /** All 512 patches came (scope 2), during the load-all sequence or alone. */
    virtual void allPatchesLoaded (bool duringLoadAll) = 0;
    /** The load-all sequence gave up in its patch step: the slots after
        the one it gave up at were not loaded (loadAllEnded came first). */
    virtual void patchSlotsMissing() = 0;
    /** A bank or all-patches load (scope 1, 2) gave up: the slots loaded
        so far keep the device's patches, and their names follow them. */
    virtual void patchLoadFailed (int scope) = 0;

    /** What the pages show now of the values an answer of the kind
        carries (the blocks, the curves, the hardware values, the patch
        being edited with its name), in a form of the target's own that
        changes whenever they do: a change the user makes shows here at
        once, before its control's notification sends it. The hardware
        values take one entry an index, 0..40, first; any kind may take
        more entries. */
    virtual std::vector<int64_t> valuesShown (RequestsOutAccount::Kind kind) const = 0;

    /** The device sent a patch unasked (its current patch, or one chosen on
        it); already stored, it is shown and not sent back. */
    virtual void devicePatchChosen (int bank, int number) = 0;
    /** The device's patch just shown holds a change the user made on the
        pages while the patch picked on the device came in, and its slot
        the patch as picked: the edit stays marked as modified. */
    virtual void devicePatchHoldsUsersChange() {}
    /** The load-all ended: its device patch is shown (just after
        devicePatchChosen), or it ended without it (given up, abandoned, the
        current patch's patience run out), its failure row listed. Either
        way no load runs any more, and what selects a patch may run again. */
    virtual void loadAllEnded (bool currentPatchShown) = 0;

    /** A patch or category transfer to the device runs: a load of patches
        or categories would change what it sends. */
    virtual bool transferRunning() const = 0;
};

/** The load-all sequence and the loads of one block: version and serial
    number, macro block, global block, MIDI CC map, touch curves and
    hardware values, up to 32 categories, the 512 patches, then the init
    patch and the device's current patch.

    One request at a time, each under the time-out of its own timer id and
    its pending flag. The answer, not the timer, moves the sequence on; a
    timer that fires while its step still waits asks again (up to five
    times) and then gives the step up: an unanswered version is skipped,
    any other step ends the load and the watchdog reconnects. A reply is
    taken only while its step waits, and the flag is cleared when it is
    accepted, so a late answer crossing a repeated request is taken once.

    Every request and answer is noted in RequestsOutAccount as it goes out
    or comes in, which settles the request each answer answers and the
    requests lost. A block, touch curve, hardware or current-patch answer,
    or a patch picked on the device, is judged once the messages queued
    when it came are handled, so that a change the page already shows goes
    out first. A change the pages show by then that has not gone out yet
    (its control notifies from the queue) counts against the answer as one
    sent after every request out (a patch picked on the device and changed
    so is asked for again as the device's current patch); a hardware
    answer, shown value by value as it comes, shows nothing more once such
    a change is made. One that lacks a value the editor sent while it was
    asked for is not applied: its step asks
    again, without counting a repeat, unless a request sent after the
    change is out already; the answer to that holds the change. Should
    that request bring no answer of its own by its time-out, the answer
    held was its and is judged again as such, without a repeat or a row.
    What the user changes meanwhile, by a control, a page's save or a
    settings file, is never refused for a load.

    Every answer is read and checked here, from the device link it
    subscribes to; the values go to the LoadSequenceTarget, the rows to
    the monitor. */
class LoadSequence
{
public:
    static constexpr int maxRetries = 5;

    /** The sequence's state, under the names the editor's reply handlers
        and the tests read it by. */
    struct State
    {
        bool loadAllActive = false;
        bool patchRequestPending = false;
        int32_t patchLoadScope = 0; // 0 one patch, 1 a bank from its first, 2 all
        int32_t loadRetryCount = 0;
        uint8_t requestedBank = 0;  // 4: the init patch
        uint8_t requestedNumber = 0;
        bool hardwarePending = false;
        int32_t hardwareRequestIndex = 0; // 0..4 a touch curve, 5 the hardware values
        bool globalPending = false;
        bool midiCcPending = false;
        bool macroPending = false;
        bool versionPending = false;
        bool categoryPending = false;
        int32_t categoryIndex = 0;
        int32_t savedCategoryIndex = 0;
        // The repeats of the MIDI CC map and the global block that a page
        // asked for alone: both wait at once, each counts its own.
        int32_t midiCcRetryCount = 0;
        int32_t globalRetryCount = 0;
        int32_t macroRetryCount = 0; // the "MACRO" page's load alone
        // A load-all started and has neither shown the device's current
        // patch nor ended without it: until then the pages hold no patch of
        // the device's.
        bool currentPatchUnshown = false;
        // Outside the load-all, the device's current patch was asked for (a
        // pick a change overtook, a program change to a slot the editor
        // lacks) and its answer is still to come, and the repeats made.
        bool currentPatchPending = false;
        int32_t currentPatchRetryCount = 0;
    };

    LoadSequence (DeviceSequenceHost& host, LoadSequenceTarget& target);

    /** Takes the version replies and the data dumps from the link, the
        time-outs of its steps, and every message the link sends (the
        changes that overtake answers). */
    void subscribe (DeviceLink& link);

    State& state() noexcept { return s; }
    const State& state() const noexcept { return s; }
    /** The account of the requests out and the changes kept. */
    const RequestsOutAccount& requestsOut() const noexcept { return account; }

    /** The load-all sequence, a patch load or a category load runs: each
        writes into what a transfer would send. */
    bool isLoading() const noexcept { return s.loadAllActive || s.patchRequestPending || s.categoryPending; }
    /** The load-all runs until the device's current patch, its last
        answer, is shown: not only while it asks, but also once that patch
        came and waits for its verdict. Until then the edit buffer holds
        what the pages showed before the load, no patch of the device's. It
        ends without that patch, with a failure row, once it gives up or is
        abandoned, or once the current patch's patience has run out. */
    bool loadAllRunning() const noexcept { return s.loadAllActive || s.currentPatchUnshown; }
    /** A load runs that writes into what the editor would store or send:
        the load-all (as loadAllRunning() counts it), a patch load or a
        category load. */
    bool loadRunning() const noexcept { return isLoading() || s.currentPatchUnshown; }

    //==============================================================================
    // Starting
    /** Starts the load-all sequence with the version request; whatever an
        earlier connection left waiting is abandoned first. */
    void start();
    /** Stops every step's time-out and ends whatever load runs as if it
        had given up: each waiting step lists its failure row (the load-all
        sequence "Load all fail!") and the manager takes back its kept
        categories; nothing reconnects. Every flag, the load-all sequence's
        among them, is cleared. */
    void abandonPendingRequests();
    /** The device restarts for an update: no answer to what was asked
        before comes any more, and what was sent is not known. A
        reconnection forgets nothing: the device may only have been slow,
        and its answers may still come on the ports opened again. */
    void forgetDevice();
    /** An update takes the device: whatever load waits ends with its
        failure row, and every request out is forgotten with the device
        (abandonPendingRequests, then forgetDevice). */
    void endForUpdate();
    /** Asks for the categories from category 0. */
    void startCategoryLoad();
    /** The categories alone (a page asked); the selected one is selected
        again at the end. Each load a page starts is refused with its row
        while a transfer runs, while the load-all sequence or the same load
        runs, and while an update holds the link. */
    void loadCategories (int selectedCategory);
    /** The patches alone: scope 0 one patch, 1 a bank from number 0, 2 all.
        Refused with a row while a transfer runs. */
    void loadPatches (int scope, int bank, int number);
    /** The touch curves and hardware values alone, each request under the
        step's time-out; a device that stays silent ends the load with
        "Load HARDWARE fail!". */
    void loadHardware();
    /** The MIDI CC map and the global block alone: both asked for at once,
        each under its own time-out and repeats, a spoiled answer asked for
        again; a step that gives up lists its failure row and nothing
        reconnects. Refused with a row while the load-all sequence runs,
        which asks for both itself. */
    void loadGlobal();
    /** The macro block alone, timed and repeated as the load-all's macro
        step; a step that gives up lists "Load MACRO fail" and nothing
        reconnects. Refused as the others. */
    void loadMacro();

    //==============================================================================
    // Requests and time-outs
    /** Sets the step's pending flag, starts its time-out and sends its request. */
    void sendTimedRequest (int timerId);
    /** Sends the step's request alone: the version (with the serial number),
        a block, touch curve or values n = hardwareRequestIndex, category
        categoryIndex, or patch requestedBank/requestedNumber (bank 4: the
        init patch). */
    void sendRequest (int timerId);
    /** Asks for the patch the device plays; its answer is shown, not sent
        back. During the load-all the request waits under the patience of
        its own timer. Outside it, the request is timed and repeated as a
        block's is, and given up with "Load current patch fail!"; asked
        again while it waits, it counts no repeat. */
    void requestCurrentPatch();
    /** The current patch's timer fired. During the load-all its patience
        ran out: unless it came meanwhile, or was asked for again, the
        load-all ends without it. Outside, the request asks again or gives
        up, which ends the wait of a pick a change overtook. */
    void currentPatchTimedOut();
    /** A step's answer came but was spoiled: the step waits on, its
        time-out shortened, and then asks again as after a time-out. */
    void retryAfterBadReply (int timerId);
    /** The step's timer fired. */
    void stepTimedOut (int timerId);
    /** The pending flag of the step a timer id names; nullptr for other ids. */
    bool* pendingFlag (int timerId) noexcept;
    const bool* pendingFlag (int timerId) const noexcept;

    //==============================================================================
    // Answers
    /** A version reply, or one cut short: taken once while the version is
        awaited, and the load goes on after the messages already queued; an
        unasked one is only shown. */
    void versionReplyReceived (const uint8_t* bytes, int length);
    /** A serial number reply: shown whenever it comes; no step waits for it. */
    void serialReplyReceived (const uint8_t* bytes, int length);
    /** A data dump of any type, as classified. */
    void dataDumpReceived (const sysex::Classification& message, const uint8_t* bytes, int length);
    void patchDumpReceived (const uint8_t* bytes, int length);
    void categoryDumpReceived (const uint8_t* bytes, int length);
    /** A hardware value or key record (index 0..40), asked for or not. */
    void hardwareValueReceived (const uint8_t* bytes, int length);
    /** A message went out to the device: a change it makes overtakes the
        answers to the requests for its values that are out now. */
    void messageSent (const uint8_t* bytes, int length);
    /** A patch picked on the device by program change, of a slot the
        editor holds (`held`, as the editor holds it), which reached the
        input at `arrivalStamp`. It is judged as a picked dump is,
        once the messages queued now are handled: `show` shows it as the
        editor holds it, unless a patch value or name went out since it
        reached the input or the pages changed since it was handled. The
        device plays it with that change, so its current patch is asked for
        and shown with it, marked, the slot keeping `held`. Once
        `superseded` says another patch was made current meanwhile, the
        pick is dropped: nothing shown, nothing asked. */
    void patchPickedByProgramChange (const std::array<uint8_t, sysex::kPatchBytes>& held, uint32_t arrivalStamp,
                                     std::function<bool()> superseded, std::function<void()> show);

    //==============================================================================
    // Steps
    /** True while the step a timer id names waits for its answer. */
    bool isWaiting (int timerId) const noexcept;
    /** Clears the step's pending flag; true when the step was waiting. */
    bool takeAnswer (int timerId) noexcept;
    /** The macro, global or MIDI CC answer taken was spoiled: the step asks
        again as after a bad reply, during the load-all sequence and for the
        global and MIDI CC blocks always; the macro block a page asked for
        alone ends with it, its time-out stopped. */
    void answerSpoiled (int timerId);
    /** True while the hardware step waits for this touch curve. */
    bool awaitsTouchCurve (int curve) const noexcept;
    /** True while the hardware step waits for the hardware values, its last request. */
    bool awaitsHardwareValues() const noexcept;
    /** The version, macro, global or MIDI CC answer was taken and applied:
        the load moves on to the next block (the version's always, the
        others' only during the load-all sequence). */
    void stepAnswered (int timerId);
    /** Touch curve n was taken and applied: the next curve, or after the
        last the hardware values, is asked for. */
    void touchCurveAnswered (int curve);

private:
    /** The hardware answer the step awaited came whole and was shown: the
        step ends and the load goes on with the categories. */
    void hardwareValuesAnswered();
    /** An answer of the values came: whether it is applied. One that its
        step awaits and that lacks a change asks again or waits for the
        answer to a request sent after the change; held meanwhile, it is
        judged again with judgeAgain. */
    bool settleAnswer (int timerId, const RequestsOutAccount::Arrival& arrival, const int* answer, bool awaited,
                       RequestsOutAccount::JudgeAgain judgeAgain, bool changedSinceArrival);
    /** A macro, global or MIDI CC block (nullptr: spoiled): taken once
        while its step waits; a spoiled one lists its error row and is asked
        for again, a whole one goes to the pages and lists its row before
        the load goes on. */
    template <typename Apply>
    void blockReceived (int timerId, const RequestsOutAccount::Arrival& arrival, const int* answer, const char* errorRow,
                        const char* okRow, RequestsOutAccount::JudgeAgain judgeAgain, bool changedSinceArrival, Apply&& apply);
    /** What the pages showed of the kind's values when an answer came. */
    using Shown = std::vector<int64_t>;
    /** A block or curve answer, with what the pages showed of its values
        when it came. */
    void blockDumpArrived (const sysex::Classification& message, const RequestsOutAccount::Arrival& arrival, const uint8_t* bytes,
                           int length, const Shown& shownAtArrival);
    void touchCurveReceived (int curve, const RequestsOutAccount::Arrival& arrival, const uint8_t* bytes, int length,
                             RequestsOutAccount::JudgeAgain judgeAgain, bool changedSinceArrival);
    /** Whether the pages show other values of the kind than they did. */
    bool changedSince (RequestsOutAccount::Kind kind, const Shown& shown) const;
    /** A hardware value, of an answer or sent alone; the last of an answer
        comes with the request it answers. `shownAtStart` is what the pages
        showed of the hardware values when the answer's first value came,
        as the load has shown values since (none for a value sent alone). */
    void hardwareValueArrived (const sysex::HardwareChange& change, bool inAnswer,
                               const std::optional<RequestsOutAccount::Arrival>& arrival, const std::shared_ptr<Shown>& shownAtStart);
    /** Shows a hardware value; what it changes on the pages is the load's
        own, not the user's: `shownAtStart` follows it. `shownNow` is what
        the pages show right before, when the caller has it already. */
    void showHardwareValue (const devicevalues::HardwareValue& value, Shown* shownAtStart, const Shown* shownNow = nullptr);
    /** A whole hardware answer came: judged, and shown with the values held
        back from it when applied. */
    void hardwareAnswerCame (const RequestsOutAccount::Arrival& arrival, const std::array<int, sysex::kHardwareKeyLast + 1>& answer,
                             const std::vector<devicevalues::HardwareValue>& heldBack, const std::shared_ptr<Shown>& shownAtStart);
    /** The step timed out with an answer held for its last request, or
        the device answered a later request first: the held answer is
        judged as that request's. False when none is held. */
    bool takeHeldAnswer (int timerId);
    /** A held answer whose request is known is judged as its answer, and
        the step's wait restarts or ends with it. */
    void judgeHeldAgain (int timerId, const RequestsOutAccount::HeldAnswer& held);
    /** After an answer was noted: the held answers it shows answered. */
    void judgeOwnedHeldAnswers();
    /** The device sent a patch unasked, or its current patch, with what
        the pages showed of the patch being edited when it came. */
    void devicePatchArrived (const std::array<uint8_t, sysex::kPatchBytes>& parameters, const RequestsOutAccount::Arrival& arrival,
                             const Shown& shownAtArrival, uint32_t arrivalStamp);
    /** A slot's answer (or the init patch's) is stored and the patch load
        goes on, once the answers that came before it are judged. */
    void takeSlotAfterEarlierAnswers (const std::array<uint8_t, sysex::kPatchBytes>& parameters);
    /** Every request goes out here, and is noted in the account (a patch
        request with its slot). */
    void sendNoted (const sysex::Bytes& request, RequestsOutAccount::Kind kind, int lostAfterMs, std::optional<int> slot);
    /** The slot the patch step asks for (bank * 128 + number; the init
        patch RequestsOutAccount::initPatchSlot). */
    int requestedSlot() const noexcept;
    /** The slot a patch dump names (bank * 128 + number; any of bank 4
        RequestsOutAccount::initPatchSlot). */
    static int slotNamed (const std::array<uint8_t, sysex::kPatchBytes>& parameters) noexcept;
    /** The slot a patch load waits for; nothing while none waits. */
    std::optional<int> awaitedSlot() const noexcept;
    /** An answer of the kind came: noted now, in the order of arrival. */
    RequestsOutAccount::Arrival arrived (RequestsOutAccount::Kind kind);
    void judgeAfterQueuedMessages (std::function<void()> judge);
    /** Calls after the messages queued now, and after what they post in turn. */
    void afterQueuedMessages (std::function<void()> call);
    void startPatchStep();
    void advancePatchLoad();
    void finishCategoryLoad();
    /** The repeats a step has made so far: the global, MIDI CC and macro
        blocks that a page asked for alone count their own, every other
        step the load's. */
    int32_t& retryCount (int timerId) noexcept;
    void takeInitPatch (const uint8_t* parameters);
    /** The load-all ends without showing the device's current patch: its
        wait stops, the row (if any) is listed and the target told. */
    void endWithoutCurrentPatch (const char* failureRow);
    /** The load-all's wait for the device's current patch ends, shown or
        not: its time-out stops and the target is told, once. */
    void endCurrentPatchWait (bool shown);
    /** The request for the current patch outside the load-all waits no
        more: answered, or given up with `failureRow`, which also ends the
        wait of a pick a change overtook. */
    void endCurrentPatchRequest (const char* failureRow);
    /** A patch value or name went out after a message that reached the
        input at `arrivalStamp`: the device played what that message told
        with it. */
    bool patchValueSentSince (uint32_t arrivalStamp) const;
    /** A step that waited no longer ends: its failure row, and the pages
        take back what they kept; the load-all sequence ends with it and,
        when asked to, the watchdog reconnects. */
    void stepGivenUp (int timerId, bool reconnect);
    /** A load a page starts may not start now (the host's question, with
        the load-all or the same load running): its row says why. */
    bool refusedToStart (const char* failureRow, bool alreadyRunning);
    /** What the step's next request asks for; nothing for a timer id of
        no step. */
    std::optional<RequestsOutAccount::Kind> requestedKind (int timerId) const noexcept;
    /** An answer came for values the step waits for, but a change overtook
        it: the step asks again, under its full time-out, counting no repeat. */
    void askAgain (int timerId);

    DeviceSequenceHost& host;
    LoadSequenceTarget& target;
    State s;
    RequestsOutAccount account;
    /** The hardware answer coming, by index (-1: not come yet), and the
        values of it not shown yet, since they contradict a change. */
    std::array<int, sysex::kHardwareKeyLast + 1> hardwareAnswer;
    std::vector<devicevalues::HardwareValue> heldBackHardware;
    /** The index of the hardware answer's value that came last; -1 between answers. */
    int hardwareAnswerLast = -1;
    /** What the pages showed of the hardware values when the answer coming
        began (shared with its values, which are judged later). */
    std::shared_ptr<Shown> hardwareShownAtStart;
    /** Answers noted on arrival whose verdict waits behind the queued
        messages, of any kind. */
    int verdictsDeferred = 0;
    /** Counts the load-all sequences started: a step deferred behind the
        queued messages goes on only within the load that deferred it. */
    uint32_t loadAllsStarted = 0;
    /** The link's order of the traffic: when a patch dump reached the input
        and when the last patch value or name went out. */
    const DeviceLink* traffic = nullptr;
    std::optional<uint32_t> patchValueSentStamp;
    /** A patch picked on the device that a change on the pages overtook,
        as the device sent it: its slot keeps it, and the device's current
        patch, asked for again, is shown with the change, marked. */
    std::optional<std::array<uint8_t, sysex::kPatchBytes>> overtakenPick;
};
