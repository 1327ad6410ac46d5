#include "device/LoadSequence.h"

#include "device/DeviceLink.h"
#include "device/DeviceValues.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace
{
constexpr int kBadReplyRetryMs = 500;
constexpr int kFirstCategoryTimeoutMs = 3000;
constexpr int kReconnectAfterFailureMs = 1000;
constexpr int kLastTouchCurve = 4;
constexpr int kHardwareValuesRequest = 5; // n of the request after the five touch curves
/** The steps whose answers carry values the user changes. */
constexpr int kBlockTimers[] = { TIMER_MACRO, TIMER_GLOBAL, TIMER_MIDI_CC, TIMER_HARDWARE };

/** A request of the load, named by its timer id: how long it waits for its
    answer and what a time-out lists before asking again. */
struct LoadStep
{
    int timerId;
    int timeoutMs;
    const char* retryReport;
};

constexpr LoadStep kLoadSteps[] = {
    { TIMER_VERSION, 1000, "Load version fail! Retry..." },
    { TIMER_MACRO, 3000, "Load MACRO fail" },
    { TIMER_GLOBAL, 3000, "Load GLOBAL fail!" },
    { TIMER_MIDI_CC, 3000, "Load MIDI CC fail!" },
    { TIMER_HARDWARE, 3000, "Load HARDWARE fail!" },
    { TIMER_CATEGORY, 2000, "Load CATEGORY fail!" }, // category 0: 3000
    { TIMER_PATCH, 2000, "Load fail! retry..." },
};

const LoadStep* findLoadStep (int timerId)
{
    for (const auto& step : kLoadSteps)
        if (step.timerId == timerId)
            return &step;
    return nullptr;
}

/** How long an unanswered request of a step may still be answered: as
    long as the step waits in all before it gives up. */
int patienceMs (int timerId)
{
    return (LoadSequence::maxRetries + 1) * findLoadStep (timerId)->timeoutMs;
}

/** The current patch has no step of its own: its request may be answered
    as long as a block's. */
const int kCurrentPatchPatienceMs = patienceMs (TIMER_MACRO);
/** Outside the load-all each of its requests waits as long as a block's,
    and as often. */
const int kCurrentPatchTimeoutMs = findLoadStep (TIMER_MACRO)->timeoutMs;

/** No step waits for the serial number, so a slow device may answer it
    after the load went on, or gave up and started again: its request is
    lost only once the device answers one sent after it. Lost by time, its
    late answer would be taken for the next serial request's and lose the
    requests between the two that are still to be answered. */
const int kSerialPatienceMs = std::numeric_limits<int>::max();
/** How many serial requests a silent device leaves out at most: as many
    as one version step sends. */
constexpr int kSerialRequestsKept = LoadSequence::maxRetries + 1;

} // namespace

LoadSequence::LoadSequence (DeviceSequenceHost& h, LoadSequenceTarget& t) : host (h), target (t)
{
    hardwareAnswer.fill (-1);
}

void LoadSequence::subscribe (DeviceLink& link)
{
    const auto version = [this] (const sysex::Classification&, const uint8_t* bytes, int length) {
        versionReplyReceived (bytes, length);
    };
    link.subscribe (sysex::MessageKind::versionReply, version);
    link.subscribe (sysex::MessageKind::versionRequest, version); // a reply cut short
    link.subscribe (sysex::MessageKind::serial, [this] (const sysex::Classification&, const uint8_t* bytes, int length) {
        serialReplyReceived (bytes, length);
    });
    link.subscribe (sysex::MessageKind::dataDump, [this] (const sysex::Classification& message, const uint8_t* bytes, int length) {
        dataDumpReceived (message, bytes, length);
    });
    link.subscribe (sysex::MessageKind::hardwareChange, [this] (const sysex::Classification&, const uint8_t* bytes, int length) {
        hardwareValueReceived (bytes, length);
    });
    for (const auto& step : kLoadSteps)
        link.subscribeTimer (step.timerId, [this] (int timerId) { stepTimedOut (timerId); });
    link.subscribeTimer (TIMER_CURRENT_PATCH, [this] (int) { currentPatchTimedOut(); });
    link.subscribeSent ([this] (const uint8_t* bytes, int length) { messageSent (bytes, length); });
    traffic = &link;
}

bool* LoadSequence::pendingFlag (int timerId) noexcept
{
    return const_cast<bool*> (std::as_const (*this).pendingFlag (timerId));
}

const bool* LoadSequence::pendingFlag (int timerId) const noexcept
{
    switch (timerId)
    {
        case TIMER_VERSION: return &s.versionPending;
        case TIMER_MACRO: return &s.macroPending;
        case TIMER_GLOBAL: return &s.globalPending;
        case TIMER_MIDI_CC: return &s.midiCcPending;
        case TIMER_HARDWARE: return &s.hardwarePending;
        case TIMER_CATEGORY: return &s.categoryPending;
        case TIMER_PATCH: return &s.patchRequestPending;
        default: return nullptr;
    }
}

//==============================================================================
// Starting

void LoadSequence::abandonPendingRequests()
{
    for (const auto& step : kLoadSteps)
        host.stopTimer (step.timerId);

    // Whatever waits ends as it would when it gives up: with its failure
    // row, and the manager takes back the categories it kept. Cut short
    // without a word, the user would take half a load for a whole one.
    for (const auto& step : kLoadSteps)
        if (std::exchange (*pendingFlag (step.timerId), false))
            stepGivenUp (step.timerId, false);

    // The load-all sequence also ends between its steps (its next request
    // may still be queued behind an answer), and while it waits for the
    // device's current patch, its last answer: one row for the one load,
    // the current patch's own only once nothing else of it was left.
    const bool loadAllAsking = std::exchange (s.loadAllActive, false);
    if (loadAllAsking)
        host.addReport ("Load all fail!");
    endWithoutCurrentPatch (loadAllAsking ? nullptr : "Load current patch fail!");
    endCurrentPatchRequest ("Load current patch fail!");
    s.hardwareRequestIndex = 0;
    // What was asked is still counted: its answers may yet come, late, and
    // must not pass for answers to the next load.
}

void LoadSequence::forgetDevice()
{
    account.forgetAll();
    hardwareAnswer.fill (-1);
    hardwareAnswerLast = -1;
    heldBackHardware.clear();
    hardwareShownAtStart.reset();
}

void LoadSequence::endForUpdate()
{
    abandonPendingRequests();
    forgetDevice();
}

bool LoadSequence::refusedToStart (const char* failureRow, bool alreadyRunning)
{
    // A second chain of requests beside a running one: each answer would
    // be taken by one of them and the other would ask on.
    const auto refusal = host.deviceWorkRefusal (failureRow, s.loadAllActive || alreadyRunning);
    if (refusal.isEmpty())
        return false;
    host.addReport (refusal);
    return true;
}

void LoadSequence::start()
{
    if (host.isLinkHeld())
    {
        host.addReport ("Load all fail! An update is running.");
        return;
    }

    // Whatever a previous connection left waiting must not answer into
    // this sequence: its replies would start a second chain of requests.
    abandonPendingRequests();

    s.loadRetryCount = 0;
    s.loadAllActive = true;
    ++loadAllsStarted;
    overtakenPick.reset();
    s.currentPatchUnshown = true;
    target.loadAllStarting();
    sendTimedRequest (TIMER_VERSION);
}

void LoadSequence::startCategoryLoad()
{
    s.categoryIndex = 0;
    // What the manager holds comes back if the load fails for good: left
    // empty, its next "Save+Write" would erase every category on the device.
    target.categoryLoadStarting();
    sendTimedRequest (TIMER_CATEGORY);
}

void LoadSequence::loadCategories (int selectedCategory)
{
    if (refusedToStart ("Load CATEGORY fail!", s.categoryPending))
        return;
    // The load empties the manager, from which a running transfer builds
    // its next store.
    if (target.transferRunning())
    {
        host.addReport ("Load CATEGORY fail! A transfer is running.");
        return;
    }
    s.loadRetryCount = 0;
    s.savedCategoryIndex = selectedCategory;
    // The first request waits under a time-out like every later one.
    startCategoryLoad();
}

void LoadSequence::startPatchStep()
{
    host.stopTimer (TIMER_CATEGORY);
    s.loadRetryCount = 0;
    s.requestedBank = 0;
    s.requestedNumber = 0;
    s.patchLoadScope = 2;
    host.addReport ("Start to load all patches:");
    sendTimedRequest (TIMER_PATCH);
}

void LoadSequence::loadPatches (int scope, int bank, int number)
{
    // Without the device the dialog closes with a trace, as a store does.
    if (refusedToStart ("Load patch fail!", s.patchRequestPending))
        return;
    // The load writes into the store a running transfer sends from.
    if (target.transferRunning())
    {
        host.addReport ("Load patch fail! A transfer is running.");
        return;
    }

    s.patchLoadScope = juce::jlimit (0, 2, scope);
    s.requestedBank = (uint8_t) (s.patchLoadScope == 2 ? 0 : (bank & 3));
    s.requestedNumber = (uint8_t) (s.patchLoadScope == 0 ? (number & 0x7F) : 0);

    target.completePatchStore();

    s.loadRetryCount = 0;
    sendTimedRequest (TIMER_PATCH);
}

void LoadSequence::loadHardware()
{
    // The load-all sequence asks for the curves and values itself.
    if (refusedToStart ("Load HARDWARE fail!", s.hardwarePending))
        return;
    s.loadRetryCount = 0;
    s.hardwareRequestIndex = 0;
    // Timed like the curves and values that follow: a silent device ends
    // in the step's failure row instead of waiting for ever.
    sendTimedRequest (TIMER_HARDWARE);
}

void LoadSequence::loadGlobal()
{
    // The load-all sequence asks for both blocks itself: their answers would
    // start a second chain of its requests beside the first.
    if (refusedToStart ("Load GLOBAL fail!", s.globalPending || s.midiCcPending))
        return;

    // Timed as the load's steps are, so that a silent device is reported.
    s.midiCcRetryCount = 0;
    s.globalRetryCount = 0;
    sendTimedRequest (TIMER_MIDI_CC);
    sendTimedRequest (TIMER_GLOBAL);
}

void LoadSequence::loadMacro()
{
    if (refusedToStart ("Load MACRO fail!", s.macroPending))
        return;
    // Timed as the load-all's macro step: an answer that never comes would
    // otherwise leave the load waiting for ever, and every later press and
    // macro file refused as beside a running load.
    s.macroRetryCount = 0;
    sendTimedRequest (TIMER_MACRO);
}

//==============================================================================
// Requests and time-outs

void LoadSequence::sendRequest (int timerId)
{
    const auto kind = requestedKind (timerId);
    if (! kind)
        return;
    sysex::Bytes request;
    std::optional<int> slot;
    switch (timerId)
    {
        case TIMER_VERSION: request = sysex::buildVersionRequest(); break;
        case TIMER_MACRO: request = sysex::buildRequestMacro(); break;
        case TIMER_GLOBAL: request = sysex::buildRequestGlobal(); break;
        case TIMER_MIDI_CC: request = sysex::buildRequestMidiCc(); break;
        case TIMER_HARDWARE: request = sysex::buildRequestHardware (s.hardwareRequestIndex); break;
        case TIMER_CATEGORY: request = sysex::buildRequestCategory (s.categoryIndex); break;
        case TIMER_PATCH:
            slot = requestedSlot();
            request = sysex::buildRequestPatch (*slot / 128, *slot % 128);
            break;
        default: return;
    }
    sendNoted (request, *kind, patienceMs (timerId), slot);

    // The serial number comes with the version; its answer is only shown,
    // but it takes its place in the order like any other.
    if (timerId == TIMER_VERSION)
    {
        target.versionRequested();
        sendNoted (sysex::buildSerialRequest(), RequestsOutAccount::Kind::serial, kSerialPatienceMs, std::nullopt);
        account.loseAllButNewest (RequestsOutAccount::Kind::serial, kSerialRequestsKept);
    }
}

void LoadSequence::sendNoted (const sysex::Bytes& request, RequestsOutAccount::Kind kind, int lostAfterMs, std::optional<int> slot)
{
    host.sendSysEx (request);
    account.requestSent (kind, host.nowMs(), lostAfterMs, slot.value_or (RequestsOutAccount::noSlot));
}

int LoadSequence::requestedSlot() const noexcept
{
    // Bank 4 is the device's init patch; any other bank is one of the four.
    const int bank = s.requestedBank == kInitPatchBank ? kInitPatchBank : (s.requestedBank & 0x03);
    return bank * 128 + (s.requestedNumber & 0x7F);
}

std::optional<int> LoadSequence::awaitedSlot() const noexcept
{
    if (! s.patchRequestPending)
        return std::nullopt;
    return requestedSlot();
}

std::optional<RequestsOutAccount::Kind> LoadSequence::requestedKind (int timerId) const noexcept
{
    switch (timerId)
    {
        case TIMER_VERSION: return RequestsOutAccount::Kind::version;
        case TIMER_CATEGORY: return RequestsOutAccount::Kind::category;
        case TIMER_PATCH: return RequestsOutAccount::Kind::patch;
        case TIMER_MACRO: return RequestsOutAccount::Kind::macro;
        case TIMER_GLOBAL: return RequestsOutAccount::Kind::global;
        case TIMER_MIDI_CC: return RequestsOutAccount::Kind::midiCc;
        case TIMER_HARDWARE:
            return s.hardwareRequestIndex == kHardwareValuesRequest ? RequestsOutAccount::Kind::hardwareValues
                                                                    : RequestsOutAccount::touchCurve (s.hardwareRequestIndex);
        default: return std::nullopt;
    }
}

void LoadSequence::askAgain (int timerId)
{
    // No repeat is counted: the device answered, only too early. A user who
    // keeps changing the values keeps the step waiting, but each answer
    // asked for after the last change ends it.
    sendTimedRequest (timerId);
}

RequestsOutAccount::Arrival LoadSequence::arrived (RequestsOutAccount::Kind kind)
{
    const auto arrival = account.answerArrived (kind, host.nowMs());
    judgeOwnedHeldAnswers();
    return arrival;
}

void LoadSequence::judgeOwnedHeldAnswers()
{
    // The device answered a request sent after one whose answer is held:
    // the held answer was that one's, and it is judged now rather than at
    // its step's time-out, which would ask again for nothing.
    while (const auto owned = account.takeOwnedHeldAnswer (host.nowMs()))
    {
        const auto kind = owned->arrival.kind();
        const auto waiting = std::find_if (std::begin (kBlockTimers), std::end (kBlockTimers),
                                           [&] (int timerId) { return isWaiting (timerId) && requestedKind (timerId) == kind; });
        if (waiting != std::end (kBlockTimers))
            judgeHeldAgain (*waiting, *owned);
        else
            account.endWithoutVerdict (owned->arrival); // its step no longer waits: the request ends all the same
    }
}

void LoadSequence::messageSent (const uint8_t* bytes, int length)
{
    account.messageSent (bytes, length, host.nowMs());
    // A patch value or name: no patch the device sent before it holds it.
    if (const auto change = RequestsOutAccount::changeIn (bytes, length);
        traffic != nullptr && change && change->kind == RequestsOutAccount::Kind::currentPatch)
        patchValueSentStamp = traffic->lastSentStamp();
}

bool LoadSequence::patchValueSentSince (uint32_t arrivalStamp) const
{
    return traffic != nullptr && patchValueSentStamp && DeviceLink::isStampedAfter (*patchValueSentStamp, arrivalStamp);
}

void LoadSequence::sendTimedRequest (int timerId)
{
    const auto* step = findLoadStep (timerId);
    if (step == nullptr)
        return;

    *pendingFlag (timerId) = true;
    const bool firstCategory = timerId == TIMER_CATEGORY && s.categoryIndex == 0;
    host.startTimer (timerId, firstCategory ? kFirstCategoryTimeoutMs : step->timeoutMs);
    sendRequest (timerId);
}

void LoadSequence::retryAfterBadReply (int timerId)
{
    auto* pending = pendingFlag (timerId);
    if (pending == nullptr)
        return;

    // The step waits on: its time-out, shortened, counts a repeat and asks again.
    *pending = true;
    host.startTimer (timerId, kBadReplyRetryMs);
}

void LoadSequence::stepTimedOut (int timerId)
{
    const auto* step = findLoadStep (timerId);
    if (step == nullptr)
        return;

    bool& pending = *pendingFlag (timerId);
    if (! pending)
        return;

    // An answer held for the step's last request, which brought none of its
    // own in time: the device answered that one, and lost those before.
    if (takeHeldAnswer (timerId))
        return;

    auto& retries = retryCount (timerId);
    if (retries < maxRetries)
    {
        ++retries;
        host.addReport (step->retryReport);
        sendTimedRequest (timerId);
        return;
    }

    // The step gives up.
    pending = false;

    if (timerId == TIMER_VERSION)
    {
        host.addReport ("Load version fail! Ignore");
        s.loadRetryCount = 0;
        if (s.loadAllActive)
            sendTimedRequest (TIMER_MACRO);
        return;
    }

    stepGivenUp (timerId, true);
}

void LoadSequence::stepGivenUp (int timerId, bool reconnect)
{
    if (timerId == TIMER_CATEGORY)
    {
        target.categoryLoadFailed();
        target.categoriesChanged();
    }

    if (s.loadAllActive)
    {
        s.loadAllActive = false;
        host.addReport ("Load all fail!");
        endWithoutCurrentPatch (nullptr);
        // The watchdog treats the device as lost: it reconnects and loads
        // again (the host may wait for a silent device to speak first).
        if (reconnect)
            host.loadAllGaveUp (kReconnectAfterFailureMs);
        // Slots the patch step never reached were not loaded; after the init
        // patch's request every slot was.
        if (timerId == TIMER_PATCH && s.requestedBank < kNumBanks)
            target.patchSlotsMissing();
        return;
    }

    // A load that a page or the file dialog started fails alone: the device
    // is still there, so there is nothing to reconnect.
    retryCount (timerId) = 0;
    if (timerId == TIMER_PATCH)
    {
        if (s.patchLoadScope != 0)
            target.patchLoadFailed (s.patchLoadScope);
        switch (s.patchLoadScope)
        {
            case 0: host.addReport ("Load patch fail"); break;
            case 1: host.addReport ("Load bank patches fail!"); break;
            default: host.addReport ("Load all patches fail!"); break;
        }
        return;
    }

    // Only the load-all sequence asks for the version.
    if (timerId != TIMER_VERSION)
        host.addReport (findLoadStep (timerId)->retryReport);
}

//==============================================================================
// Answers the editor reads

bool LoadSequence::isWaiting (int timerId) const noexcept
{
    const auto* pending = pendingFlag (timerId);
    return pending != nullptr && *pending;
}

bool LoadSequence::takeAnswer (int timerId) noexcept
{
    auto* pending = pendingFlag (timerId);
    return pending != nullptr && std::exchange (*pending, false);
}

void LoadSequence::answerSpoiled (int timerId)
{
    if (s.loadAllActive || timerId == TIMER_GLOBAL || timerId == TIMER_MIDI_CC)
        retryAfterBadReply (timerId);
    else
        host.stopTimer (timerId); // the page's macro load ends with its error row
}

int32_t& LoadSequence::retryCount (int timerId) noexcept
{
    if (! s.loadAllActive && timerId == TIMER_GLOBAL)
        return s.globalRetryCount;
    if (! s.loadAllActive && timerId == TIMER_MIDI_CC)
        return s.midiCcRetryCount;
    if (! s.loadAllActive && timerId == TIMER_MACRO)
        return s.macroRetryCount;
    return s.loadRetryCount;
}

bool LoadSequence::awaitsTouchCurve (int curve) const noexcept
{
    return s.hardwarePending && curve == s.hardwareRequestIndex;
}

bool LoadSequence::awaitsHardwareValues() const noexcept
{
    return s.hardwarePending && s.hardwareRequestIndex == kHardwareValuesRequest;
}

void LoadSequence::stepAnswered (int timerId)
{
    int next = 0;
    switch (timerId)
    {
        case TIMER_VERSION: next = TIMER_MACRO; break;
        case TIMER_MACRO: next = TIMER_GLOBAL; break;
        case TIMER_GLOBAL: next = TIMER_MIDI_CC; break;
        case TIMER_MIDI_CC: next = TIMER_HARDWARE; break;
        default: return;
    }

    // Only the load-all sequence asks for the version; a block a page asked
    // for alone ends with its answer.
    if (timerId != TIMER_VERSION && ! s.loadAllActive)
    {
        host.stopTimer (timerId);
        return;
    }

    host.stopTimer (timerId);
    s.loadRetryCount = 0;
    if (next == TIMER_HARDWARE)
        s.hardwareRequestIndex = 0;
    sendTimedRequest (next);
}

void LoadSequence::touchCurveAnswered (int curve)
{
    ++s.hardwareRequestIndex;
    if (curve <= kLastTouchCurve)
    {
        s.loadRetryCount = 0;
        sendTimedRequest (TIMER_HARDWARE);
    }
}

void LoadSequence::hardwareValuesAnswered()
{
    target.hardwareBlockLoaded();
    host.addReport ("Load HARDWARE OK.");
    s.hardwarePending = false;
    s.hardwareRequestIndex = 0;
    host.stopTimer (TIMER_HARDWARE);

    if (s.loadAllActive)
    {
        s.loadRetryCount = 0;
        startCategoryLoad();
    }
}

//==============================================================================
// Answers

void LoadSequence::serialReplyReceived (const uint8_t* bytes, int length)
{
    const auto serial = sysex::parseSerialReply (bytes, length);
    if (! serial)
        return;
    // It shows which requests sent before it will not be answered.
    account.endWithoutVerdict (arrived (RequestsOutAccount::Kind::serial));
    target.showSerialNumber (*serial);
}

void LoadSequence::versionReplyReceived (const uint8_t* bytes, int length)
{
    const auto words = sysex::parseVersionReply (bytes, length);
    if (! words)
    {
        if (isWaiting (TIMER_VERSION))
            retryAfterBadReply (TIMER_VERSION);
        return;
    }
    // It shows which requests sent before it will not be answered.
    account.endWithoutVerdict (arrived (RequestsOutAccount::Kind::version));

    if (! takeAnswer (TIMER_VERSION))
    {
        // Shown, but an answer nobody waits for moves nothing on.
        target.showVersion (*words);
        return;
    }

    // The load goes on once what the device sent with it is handled, if it
    // still runs then: abandoned meanwhile, it asks nothing more.
    host.callAfterQueuedMessages ([this, shown = *words, load = loadAllsStarted] {
        target.showVersion (shown);
        if (! s.loadAllActive || load != loadAllsStarted)
            return;
        host.addReport ("Get versions.");
        stepAnswered (TIMER_VERSION);
    });
}

bool LoadSequence::settleAnswer (int timerId, const RequestsOutAccount::Arrival& arrival, const int* answer, bool awaited,
                                 RequestsOutAccount::JudgeAgain judgeAgain, bool changedSinceArrival)
{
    const auto verdict = account.endWithVerdict (arrival, answer, awaited, std::move (judgeAgain), changedSinceArrival);
    // It holds values from before a change the device has since taken:
    // the answer to a request sent after the change holds it.
    if (verdict == RequestsOutAccount::Verdict::askAgain)
        askAgain (timerId);
    return verdict == RequestsOutAccount::Verdict::apply;
}

template <typename Apply>
void LoadSequence::blockReceived (int timerId, const RequestsOutAccount::Arrival& arrival, const int* answer, const char* errorRow,
                                  const char* okRow, RequestsOutAccount::JudgeAgain judgeAgain, bool changedSinceArrival,
                                  Apply&& apply)
{
    const bool awaited = takeAnswer (timerId);

    // A spoiled answer ends its request too.
    if (answer == nullptr)
    {
        account.endWithoutVerdict (arrival);
        if (awaited)
        {
            host.addReport (errorRow);
            answerSpoiled (timerId);
        }
        return;
    }

    if (! settleAnswer (timerId, arrival, answer, awaited, std::move (judgeAgain), changedSinceArrival) || ! awaited)
    {
        // Still waiting for the answer that holds the change.
        if (awaited)
            *pendingFlag (timerId) = true;
        return;
    }

    apply();
    host.addReport (okRow);
    stepAnswered (timerId);
}

void LoadSequence::dataDumpReceived (const sysex::Classification& message, const uint8_t* bytes, int length)
{
    switch (message.dumpType)
    {
        case sysex::DUMP_GLOBAL:
        case sysex::DUMP_MIDI_CC:
        case sysex::DUMP_MACRO:
        case sysex::DUMP_TOUCH_CURVE:
        {
            // Which request it answers follows the order the answers came
            // in; what it holds is judged later.
            const auto kind = RequestsOutAccount::kindOfDump (message);
            if (! kind)
                break;
            judgeAfterQueuedMessages ([this, message, arrival = arrived (*kind), copy = sysex::Bytes (bytes, bytes + length),
                                       shown = target.valuesShown (*kind)] {
                blockDumpArrived (message, arrival, copy.data(), (int) copy.size(), shown);
            });
            break;
        }
        case sysex::DUMP_HARDWARE:
        {
            // Nothing asks for it; when it comes and holds, it is read as a
            // macro block, judged as one that answers no request: it is not
            // shown while it lacks a macro change an answer may still bring.
            const auto dump = sysex::parseHardwareDump (bytes, length);
            const auto macro = RequestsOutAccount::Kind::macro;
            if (dump && dump->checksumOk)
                judgeAfterQueuedMessages ([this, values = dump->values, shown = target.valuesShown (macro)] {
                    const auto unasked = RequestsOutAccount::unasked (macro);
                    if (account.endWithVerdict (unasked, values.data(), false, {}, changedSince (macro, shown))
                        == RequestsOutAccount::Verdict::apply)
                        target.macroValuesLoaded (values);
                });
            break;
        }
        case sysex::DUMP_CATEGORY: categoryDumpReceived (bytes, length); break;
        case sysex::DUMP_PATCH: patchDumpReceived (bytes, length); break;
        default: break; // a type the set does not have, or too short for one
    }
}

bool LoadSequence::takeHeldAnswer (int timerId)
{
    const auto kind = requestedKind (timerId);
    if (! kind)
        return false;
    const auto held = account.heldAnswerOwner (*kind, host.nowMs());
    if (! held)
        return false;
    judgeHeldAgain (timerId, *held);
    return true;
}

void LoadSequence::judgeHeldAgain (int timerId, const RequestsOutAccount::HeldAnswer& held)
{
    // Judged again as the answer to the request it turned out to answer;
    // whatever it leads to (applied, or asked for again) restarts or ends
    // the step's wait.
    if (held.judgeAgain)
        held.judgeAgain (held.arrival);
    if (isWaiting (timerId))
        host.startTimer (timerId, findLoadStep (timerId)->timeoutMs);
}

void LoadSequence::blockDumpArrived (const sysex::Classification& message, const RequestsOutAccount::Arrival& arrival,
                                     const uint8_t* bytes, int length, const Shown& shownAtArrival)
{
    // Should it be held for a later request, it is judged again as that
    // one's answer, against what the pages showed when it came.
    RequestsOutAccount::JudgeAgain judgeAgain = [this, message, copy = sysex::Bytes (bytes, bytes + length),
                                                 shownAtArrival] (const auto& owner) {
        blockDumpArrived (message, owner, copy.data(), (int) copy.size(), shownAtArrival);
    };
    // A change the user made since it came, which its control may not have
    // sent yet, is newer than the answer.
    const auto kind = RequestsOutAccount::kindOfDump (message);
    const bool changed = kind && changedSince (*kind, shownAtArrival);

    switch (message.dumpType)
    {
        case sysex::DUMP_GLOBAL:
        {
            // A short answer sets the values it holds; those it lacks hold no change.
            const auto dump = sysex::parseGlobalDump (bytes, length);
            auto held = dump ? dump->values : std::array<int, sysex::kGlobalValues> {};
            for (int k = dump ? dump->valueCount : 0; k < sysex::kGlobalValues; ++k)
                held[(size_t) k] = -1;
            blockReceived (TIMER_GLOBAL, arrival, dump && dump->checksumOk ? held.data() : nullptr, "Global data error.",
                           "Load Global data OK.", std::move (judgeAgain), changed, [&] { target.globalValuesLoaded (*dump); });
            break;
        }
        case sysex::DUMP_MIDI_CC:
        {
            const auto dump = sysex::parseMidiCcDump (bytes, length);
            blockReceived (TIMER_MIDI_CC, arrival, dump && dump->checksumOk ? dump->controllers.data() : nullptr, "MIDI CC data error.",
                           "Load MIDI CC OK.", std::move (judgeAgain), changed, [&] { target.midiCcLoaded (dump->controllers); });
            break;
        }
        case sysex::DUMP_MACRO:
        {
            const auto dump = sysex::parseMacroDump (bytes, length, sysex::DumpForm::device);
            blockReceived (TIMER_MACRO, arrival, dump && dump->checksumOk ? dump->values.data() : nullptr, "MACRO data error.",
                           "Load MACRO OK.", std::move (judgeAgain), changed, [&] { target.macroValuesLoaded (dump->values); });
            break;
        }
        case sysex::DUMP_TOUCH_CURVE: touchCurveReceived (message.index, arrival, bytes, length, std::move (judgeAgain), changed); break;
        default: break;
    }
}

void LoadSequence::touchCurveReceived (int curve, const RequestsOutAccount::Arrival& arrival, const uint8_t* bytes, int length,
                                       RequestsOutAccount::JudgeAgain judgeAgain, bool changedSinceArrival)
{
    const auto dump = sysex::parseTouchCurveDump (bytes, length, sysex::DumpForm::device);
    const bool awaited = awaitsTouchCurve (curve);
    if (! dump || ! dump->checksumOk)
    {
        account.endWithoutVerdict (arrival);
        if (awaited)
            retryAfterBadReply (TIMER_HARDWARE);
        return;
    }

    if (! settleAnswer (TIMER_HARDWARE, arrival, dump->values.data(), awaited, std::move (judgeAgain), changedSinceArrival) || ! awaited)
        return;

    target.touchCurveLoaded (curve, dump->values);
    touchCurveAnswered (curve);
}

void LoadSequence::hardwareValueReceived (const uint8_t* bytes, int length)
{
    const auto change = sysex::parseHardwareChange (bytes, length);
    if (! change || change->index > sysex::kHardwareKeyLast)
        return;
    // An answer sends the values from the first on, in order; a value out
    // of that order is one the device sends alone (turned on it).
    const int index = change->index;
    const bool inAnswer = index == 0 || (hardwareAnswerLast >= 0 && index > hardwareAnswerLast);
    if (inAnswer)
        hardwareAnswerLast = index;
    // The last value ends an answer: it answers a request in the order the
    // answers came.
    std::optional<RequestsOutAccount::Arrival> arrival;
    if (inAnswer && index == sysex::kHardwareKeyLast)
    {
        arrival = arrived (RequestsOutAccount::Kind::hardwareValues);
        hardwareAnswerLast = -1;
    }
    // What the pages show as the answer begins: a change the user makes
    // after it is newer than the answer, whenever its control sends it.
    if (inAnswer && index == 0)
        hardwareShownAtStart = std::make_shared<Shown> (target.valuesShown (RequestsOutAccount::Kind::hardwareValues));
    auto shown = hardwareShownAtStart;
    if (arrival)
        hardwareShownAtStart.reset();
    judgeAfterQueuedMessages ([this, value = *change, inAnswer, arrival, shown] { hardwareValueArrived (value, inAnswer, arrival, shown); });
}

void LoadSequence::hardwareValueArrived (const sysex::HardwareChange& change, bool inAnswer,
                                         const std::optional<RequestsOutAccount::Arrival>& arrival, const std::shared_ptr<Shown>& shownAtStart)
{
    const auto values = RequestsOutAccount::Kind::hardwareValues;
    const auto shown = devicevalues::shownHardwareValue (change);
    const int word = RequestsOutAccount::hardwareWord (change);

    // What the device holds now, whatever was asked.
    if (! inAnswer)
    {
        if (shown)
            showHardwareValue (*shown, shownAtStart.get());
        return;
    }

    // The first value begins an answer: what was held back of one cut
    // short before it is not shown.
    if (change.index == 0)
        heldBackHardware.clear();

    // Shown as it comes, unless it contradicts a change that an answer from
    // before it may still carry; then it waits for its answer's verdict.
    // Once the user changed a value on the pages since the answer began,
    // sent or not, the answer is older than the change and nothing more of
    // it is shown: showing one value may move another's control (a valid
    // range's thumbs), a move its slider has not reported yet among them.
    if (shown)
    {
        hardwareAnswer[(size_t) change.index] = word;
        // What the pages show now is also what the showing starts from.
        const auto now = shownAtStart != nullptr ? target.valuesShown (values) : Shown {};
        const bool changedOnThePage = shownAtStart != nullptr && now != *shownAtStart;
        if (! changedOnThePage && account.agrees (values, change.index, word))
            showHardwareValue (*shown, shownAtStart.get(), &now);
        else if (! changedOnThePage)
            heldBackHardware.push_back (*shown);
    }

    if (! arrival)
        return;

    // The last value ends an answer; a value missing from it holds nothing.
    const auto answer = hardwareAnswer;
    hardwareAnswer.fill (-1);
    auto heldBack = std::exchange (heldBackHardware, {});
    // A spoiled last value ends its request, and nothing else: the step
    // waits on for its time-out.
    if (! shown)
    {
        account.endWithoutVerdict (*arrival);
        return;
    }
    hardwareAnswerCame (*arrival, answer, heldBack, shownAtStart);
}

void LoadSequence::showHardwareValue (const devicevalues::HardwareValue& value, Shown* shownAtStart, const Shown* shownNow)
{
    if (shownAtStart == nullptr)
    {
        target.hardwareValueLoaded (value.index, value.first, value.second);
        return;
    }
    // What the showing changes on the pages (a valid range's other end
    // too) is not the user's; a value the user changed stays counted.
    const auto hardware = RequestsOutAccount::Kind::hardwareValues;
    const auto before = shownNow != nullptr ? *shownNow : target.valuesShown (hardware);
    target.hardwareValueLoaded (value.index, value.first, value.second);
    const auto after = target.valuesShown (hardware);
    for (size_t k = 0; k < std::min ({ before.size(), after.size(), shownAtStart->size() }); ++k)
        if (before[k] != after[k] && before[k] == (*shownAtStart)[k])
            (*shownAtStart)[k] = after[k];
}

void LoadSequence::hardwareAnswerCame (const RequestsOutAccount::Arrival& arrival, const std::array<int, sysex::kHardwareKeyLast + 1>& answer,
                                       const std::vector<devicevalues::HardwareValue>& heldBack, const std::shared_ptr<Shown>& shownAtStart)
{
    // Only the answer to the step's last request ends it: a key record that
    // comes while a touch curve is awaited would skip the curves still to come.
    const bool awaited = awaitsHardwareValues();
    const auto judgeAgain = [this, answer, heldBack, shownAtStart] (const auto& owner) {
        hardwareAnswerCame (owner, answer, heldBack, shownAtStart);
    };
    const bool changed = shownAtStart != nullptr && changedSince (RequestsOutAccount::Kind::hardwareValues, *shownAtStart);
    if (! settleAnswer (TIMER_HARDWARE, arrival, answer.data(), awaited, judgeAgain, changed))
        return;

    // The device has the last word on values it keeps otherwise.
    for (const auto& value : heldBack)
        target.hardwareValueLoaded (value.index, value.first, value.second);
    if (awaited)
        hardwareValuesAnswered();
}

//==============================================================================
// Categories

void LoadSequence::categoryDumpReceived (const uint8_t* bytes, int length)
{
    // It answers a request, whatever it holds: the device answers in order.
    account.endWithoutVerdict (arrived (RequestsOutAccount::Kind::category));

    // Only the category asked for is taken, once.
    if (! s.categoryPending)
        return;

    const auto dump = sysex::parseCategoryDump (bytes, length);
    if (! dump || ! dump->checksumOk || dump->index != s.categoryIndex)
    {
        retryAfterBadReply (TIMER_CATEGORY);
        return;
    }
    if (dump->unnamed)
    {
        finishCategoryLoad();
        return;
    }

    target.categoryLoaded (s.categoryIndex, dump->name, dump->members);

    ++s.categoryIndex;
    host.stopTimer (TIMER_CATEGORY);

    if (s.categoryIndex >= sysex::kCategories)
        finishCategoryLoad();
    else
        sendTimedRequest (TIMER_CATEGORY);
}

void LoadSequence::finishCategoryLoad()
{
    s.categoryPending = false;
    host.stopTimer (TIMER_CATEGORY);
    target.categoryLoadFinished (s.savedCategoryIndex);
    host.addReport ("Load CATEGORY OK!");
    target.categoriesChanged();

    if (s.loadAllActive)
        startPatchStep();
}

//==============================================================================
// Patches

void LoadSequence::patchDumpReceived (const uint8_t* bytes, int length)
{
    // The account settles which request the dump answers, by the order the
    // requests went out and the slot it names, spoiled or not.
    const auto patch = sysex::parsePatchDump (bytes, length);
    const bool readable = patch && patch->checksumOk;
    std::optional<int> named;
    if (readable)
        named = slotNamed (patch->parameters);
    const auto [arrival, is] = account.patchDumpArrived (named, awaitedSlot(), host.nowMs());

    using PatchDump = RequestsOutAccount::PatchDump;
    if (! readable)
    {
        account.endWithoutVerdict (arrival);
        if (s.patchRequestPending && (arrival.kind() == RequestsOutAccount::Kind::patch || ! arrival.answersARequest()))
            retryAfterBadReply (TIMER_PATCH);
        else
            host.addReport ("Patch data error.");
        return;
    }

    const auto& p = patch->parameters;
    switch (is)
    {
        case PatchDump::slotAwaited:
            account.endWithoutVerdict (arrival);
            takeSlotAfterEarlierAnswers (p);
            return;
        case PatchDump::currentPatch:
        case PatchDump::picked:
        {
            // The device's current patch, asked for or picked on it: either
            // is judged against what the pages showed when it came.
            judgeAfterQueuedMessages ([this, parameters = p, arrival = arrival,
                                       shown = target.valuesShown (RequestsOutAccount::Kind::currentPatch),
                                       stamp = traffic != nullptr ? traffic->arrivalStampHandedOn() : 0u] {
                devicePatchArrived (parameters, arrival, shown, stamp);
            });
            return;
        }
        case PatchDump::lateAnswer:
        case PatchDump::misfit:
        case PatchDump::surplus:
        case PatchDump::spoiled:
            // Nothing is stored or shown: a misfit's step asks again at its
            // time-out, and the editor asks for the init patch itself.
            account.endWithoutVerdict (arrival);
            return;
    }
}

void LoadSequence::takeSlotAfterEarlierAnswers (const std::array<uint8_t, sysex::kPatchBytes>& p)
{
    const auto take = [this, p] {
        // Judged later, it is taken only while its step still awaits it
        // (a copy of it may have been taken meanwhile).
        if (awaitedSlot() != slotNamed (p))
            return;
        if (s.requestedBank == kInitPatchBank)
        {
            takeInitPatch (p.data());
            return;
        }
        target.storePatch (s.requestedBank, s.requestedNumber, p.data());
        advancePatchLoad();
    };
    // An answer that came before it and waits for its verdict (the current
    // patch) is shown first.
    if (verdictsDeferred > 0)
        judgeAfterQueuedMessages (take);
    else
        take();
}

int LoadSequence::slotNamed (const std::array<uint8_t, sysex::kPatchBytes>& p) noexcept
{
    // Bank 4 marks the init patch, whatever number it carries.
    if (p[P_BANK] == kInitPatchBank)
        return RequestsOutAccount::initPatchSlot;
    return p[P_BANK] * 128 + p[P_PATCH];
}

void LoadSequence::judgeAfterQueuedMessages (std::function<void()> judge)
{
    // A change the page shows before the answer is handled goes out first:
    // the answer is judged after the messages queued now, and after what
    // they post in turn (a button pressed by key or a dialog's answer is
    // itself handled from the queue and posts its change from there).
    ++verdictsDeferred;
    afterQueuedMessages ([this, judge = std::move (judge)] {
        --verdictsDeferred;
        judge();
    });
}

void LoadSequence::afterQueuedMessages (std::function<void()> call)
{
    host.callAfterQueuedMessages ([this, call = std::move (call)]() mutable {
        host.callAfterQueuedMessages (std::move (call));
    });
}

bool LoadSequence::changedSince (RequestsOutAccount::Kind kind, const Shown& shown) const
{
    return target.valuesShown (kind) != shown;
}

void LoadSequence::devicePatchArrived (const std::array<uint8_t, sysex::kPatchBytes>& p, const RequestsOutAccount::Arrival& arrival,
                                       const Shown& shownAtArrival, uint32_t arrivalStamp)
{
    // An answer to the request for the current patch that a patch value
    // or name sent after it overtook holds the old one: the patch is asked
    // for again, and nothing of it is shown. So does one that a change made
    // on the pages since it came overtakes, sent or not yet.
    std::array<int, sysex::kPatchBytes> answer {};
    std::copy (p.begin(), p.end(), answer.begin());
    // A patch picked on the device is its state when it sent it: a value
    // sent once it reached the input, before it was taken in, is a change
    // it lacks too, whichever turn of the message loop sent it.
    const bool picked = ! arrival.answersARequest();
    const bool sentSinceItArrived = picked && patchValueSentSince (arrivalStamp);
    const bool changed = changedSince (RequestsOutAccount::Kind::currentPatch, shownAtArrival) || sentSinceItArrived;
    const auto verdict = account.endWithVerdict (arrival, answer.data(), true, {}, changed);
    // A patch picked on the device that a change on the pages overtook: the
    // device plays it with the change, which its current patch holds.
    if (changed && picked)
        overtakenPick = p;
    if (verdict == RequestsOutAccount::Verdict::askAgain || (changed && picked))
        requestCurrentPatch();
    if (verdict != RequestsOutAccount::Verdict::apply)
        return;
    // The device told what it plays: a request for it waits no more.
    endCurrentPatchRequest (nullptr);

    // Shown, not sent back; a patch load started meanwhile keeps its slot.
    const int bank = p[P_BANK] & 3;
    const int number = p[P_PATCH] & 0x7F;
    if (! s.patchRequestPending)
    {
        s.requestedBank = (uint8_t) bank;
        s.requestedNumber = (uint8_t) number;
    }
    target.storePatch (bank, number, p.data());
    target.devicePatchChosen (bank, number);
    // The pick a change overtook, now shown with it: the slot holds the
    // patch as the device keeps it, and the pages the user's edit of it.
    if (const auto pick = std::exchange (overtakenPick, std::nullopt); pick && slotNamed (*pick) == slotNamed (p))
    {
        target.storePatch (bank, number, pick->data());
        target.devicePatchHoldsUsersChange();
    }
    host.addReport ("Change patch OK.");
    // A patch picked on the device while the load-all still asks shows no
    // end of it: its own current patch comes last.
    if (! s.loadAllActive)
        endCurrentPatchWait (true);
}

void LoadSequence::patchPickedByProgramChange (const std::array<uint8_t, sysex::kPatchBytes>& held, uint32_t arrivalStamp,
                                               std::function<bool()> superseded, std::function<void()> show)
{
    // A change the user makes as the pick comes ends as it does beside a
    // picked dump: on the page and the device, marked.
    judgeAfterQueuedMessages ([this, held, arrivalStamp, superseded = std::move (superseded), show = std::move (show),
                               shown = target.valuesShown (RequestsOutAccount::Kind::currentPatch)] {
        // A patch made current since is the later choice, its whole patch
        // sent: not a change made to this one.
        if (superseded())
            return;
        if (! patchValueSentSince (arrivalStamp) && ! changedSince (RequestsOutAccount::Kind::currentPatch, shown))
        {
            show();
            return;
        }
        overtakenPick = held;
        requestCurrentPatch();
    });
}

void LoadSequence::requestCurrentPatch()
{
    sendNoted (sysex::buildRequestCurrentPatch(), RequestsOutAccount::Kind::currentPatch, kCurrentPatchPatienceMs, std::nullopt);
    // Without a time-out a current patch that never comes would leave the
    // load-all running for ever, and every choice refused for it.
    if (s.currentPatchUnshown)
    {
        host.startTimer (TIMER_CURRENT_PATCH, kCurrentPatchPatienceMs);
        return;
    }
    // Outside it, a lost request would leave a pick a change overtook
    // waiting for ever, to be taken for a later pick of its slot.
    s.currentPatchPending = true;
    host.startTimer (TIMER_CURRENT_PATCH, kCurrentPatchTimeoutMs);
}

void LoadSequence::currentPatchTimedOut()
{
    // An answer that came before the time-out is judged first: shown, it
    // ends the wait as it should; taken for too old, it asks again and the
    // wait goes on.
    afterQueuedMessages ([this] {
        const bool loadAllWaits = ! s.loadAllActive && s.currentPatchUnshown;
        if (host.isTimerRunning (TIMER_CURRENT_PATCH) || (! loadAllWaits && ! s.currentPatchPending))
            return;
        if (verdictsDeferred > 0)
        {
            currentPatchTimedOut();
            return;
        }
        if (loadAllWaits)
        {
            endWithoutCurrentPatch ("Load current patch fail!");
            return;
        }
        if (s.currentPatchRetryCount < maxRetries)
        {
            ++s.currentPatchRetryCount;
            host.addReport ("Load current patch fail! retry...");
            requestCurrentPatch();
            return;
        }
        endCurrentPatchRequest ("Load current patch fail!");
    });
}

void LoadSequence::endCurrentPatchRequest (const char* failureRow)
{
    if (! std::exchange (s.currentPatchPending, false))
        return;
    s.currentPatchRetryCount = 0;
    if (! s.currentPatchUnshown)
        host.stopTimer (TIMER_CURRENT_PATCH);
    if (failureRow == nullptr)
        return;
    // Given up: no answer tells how the pick a change overtook is played,
    // and a later pick of its slot is the device's own. A dump that still
    // comes is taken as one the device sent on its own, never as the
    // answer the pick waited for.
    overtakenPick.reset();
    account.loseAllButNewest (RequestsOutAccount::Kind::currentPatch, 0);
    host.addReport (failureRow);
}

void LoadSequence::endWithoutCurrentPatch (const char* failureRow)
{
    if (s.currentPatchUnshown && failureRow != nullptr)
        host.addReport (failureRow);
    endCurrentPatchWait (false);
}

void LoadSequence::endCurrentPatchWait (bool shown)
{
    host.stopTimer (TIMER_CURRENT_PATCH);
    if (std::exchange (s.currentPatchUnshown, false))
        target.loadAllEnded (shown);
}

void LoadSequence::advancePatchLoad()
{
    switch (s.patchLoadScope)
    {
        case 2:
        {
            if (++s.requestedNumber > 127)
            {
                s.requestedNumber = 0;
                ++s.requestedBank;
            }

            if (s.requestedBank < kNumBanks)
            {
                sendTimedRequest (TIMER_PATCH);
                return;
            }

            s.requestedBank = 0;
            s.patchRequestPending = false;
            host.addReport ("Load all patches OK.");
            host.stopTimer (TIMER_PATCH);
            target.allPatchesLoaded (s.loadAllActive);

            if (s.loadAllActive)
            {
                // The device's init patch is asked for like every other
                // load request: under a time-out, repeated, and given up
                // as a failed load.
                s.loadRetryCount = 0;
                s.requestedBank = kInitPatchBank;
                s.requestedNumber = 0;
                sendTimedRequest (TIMER_PATCH);
            }
            return;
        }

        case 1:
        {
            if (++s.requestedNumber < 128)
            {
                sendTimedRequest (TIMER_PATCH);
                return;
            }

            s.requestedNumber = 0;
            s.patchRequestPending = false;
            host.addReport ("Load bank patches OK.");
            target.bankLoaded (s.requestedBank);
            host.stopTimer (TIMER_PATCH);
            return;
        }

        default:
        {
            host.stopTimer (TIMER_PATCH);
            s.patchRequestPending = false;
            target.editLoadedPatch (s.requestedBank, s.requestedNumber);
            host.addReport ("Load patch OK.");
            target.showLoadedPatch (s.requestedBank, s.requestedNumber);
            return;
        }
    }
}

void LoadSequence::takeInitPatch (const uint8_t* parameters)
{
    host.stopTimer (TIMER_PATCH);
    s.patchRequestPending = false;
    s.requestedBank = 0;
    target.storeInitPatch (parameters);
    host.addReport ("Load init patch OK.");

    // The last step: the device's current patch is shown once it comes.
    requestCurrentPatch();
    s.loadAllActive = false;
}
