#include "device/TransferEngine.h"

#include "device/DeviceLink.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/HeldContent.h"

#include <algorithm>

namespace
{
constexpr int kLevelReportItem = 0x17;
} // namespace

TransferEngine::TransferEngine (DeviceSequenceHost& h, TransferSource& src) : host (h), source (src) {}

void TransferEngine::subscribe (DeviceLink& link)
{
    const auto answer = [this] (const sysex::Classification&, const uint8_t* bytes, int length) {
        const auto reply = sysex::parseAckOrNak (bytes, length);
        if (! reply)
            return;
        if (reply->item == kLevelReportItem)
            source.levelReported (reply->level);
        else
            acknowledgementReceived (*reply);
    };
    link.subscribe (sysex::MessageKind::ack, answer);
    link.subscribe (sysex::MessageKind::nak, answer);
    for (int id : { TIMER_PATCH_STORE, TIMER_CATEGORY_STORE })
        link.subscribeTimer (id, [this] (int timerId) { storeTimedOut (timerId); });
}

void TransferEngine::storeTimedOut (int timerId)
{
    if (timerId == TIMER_PATCH_STORE && s.patchDumpActive)
        settlePatchStore (s.patchStoreAnswers.timedOut());
    else if (timerId == TIMER_CATEGORY_STORE && s.categorySendActive)
        settleCategoryStore (s.categoryStoreAnswers.timedOut());
}

void TransferEngine::acknowledgementReceived (const sysex::Reply& reply)
{
    // A patch store is answered in the short form (item 01) or the long one
    // (item 00, type 01).
    // The long refusal form is final; the short one may be sent again.
    const bool shortForm = reply.item == 0x01;
    if (shortForm || (reply.item == 0x00 && reply.type == sysex::DUMP_PATCH))
    {
        answerPatchStore (reply.accepted ? Answer::accepted : shortForm ? Answer::refused : Answer::failed);
        return;
    }

    if (reply.item != 0x00)
        return;

    const bool ok = reply.accepted;
    switch (reply.type)
    {
        case sysex::DUMP_CATEGORY:
            answerCategoryStore (ok ? Answer::accepted : Answer::refused);
            break;
        case sysex::DUMP_GLOBAL:
        case sysex::DUMP_MACRO:
        case sysex::DUMP_HARDWARE:
        case sysex::DUMP_TOUCH_CURVE:
        case sysex::DUMP_MIDI_CC:
            // A part already said to have failed keeps its row.
            if (const auto row = settingsParts.answered ((sysex::DumpType) reply.type, ok); row.isNotEmpty())
                host.addReport (row);
            break;
        default: break;
    }
}

void TransferEngine::messageSent (const uint8_t* bytes, int length)
{
    if (const auto part = SettingsDumpsOut::partIn (bytes, length))
        settingsParts.sent (*part);
}

void TransferEngine::endSettingsParts (const juce::String& reason)
{
    for (const auto& row : settingsParts.endAll (reason))
        host.addReport (row);
}

void TransferEngine::abandonTransfers (const juce::String& reason)
{
    const auto withReason = [&reason] (const juce::String& row) { return reason.isEmpty() ? row : row + " " + reason; };
    if (s.patchDumpActive)
        endPatchTransfer (withReason (patchFailureRow (s.patchDumpScope, s.dumpBank)));
    if (s.categorySendActive)
    {
        markRestUnsent();
        // The row comes first: whoever waits for the end may start talking.
        host.addReport (withReason ("Dump CATEGORY fail."));
        endCategoryTransfer();
    }
}

void TransferEngine::keepWaiting (int timerId)
{
    // A running transfer always waits under its time-out.
    if (! host.isTimerRunning (timerId))
        host.startTimer (timerId, storeTimeoutMs);
}

//==============================================================================
// Patch transfers

juce::String TransferEngine::patchTransferRefusal (int scope, int bank, int number) const
{
    // The load writes into the store the transfer would send from.
    if (const auto refusal = host.deviceWorkRefusal (patchFailureRow (scope, bank), source.loadRunning()); refusal.isNotEmpty())
        return refusal;
    // A transfer that runs is not cut short: its remaining patches would
    // never reach the device.
    if (s.patchDumpActive)
        return patchFailureRow (scope, bank) + " Another transfer is running.";
    if (bank != kInitPatchBank && number >= 0)
    {
        std::vector<int> missing;
        for (std::optional<std::pair<int, int>> slot { { bank, number } }; slot; slot = nextStoreSlot (scope, slot->first, slot->second))
            if (! source.holdsPatch (slot->first, slot->second))
                missing.push_back (slot->first * kPatchesPerBank + slot->second);
        if (! missing.empty())
            return patchFailureRow (scope, bank) + HeldPatchSlots::notLoadedReason (missing);
    }
    return {};
}

bool TransferEngine::startPatchTransfer (int scope, int bank, int number)
{
    const auto refusal = patchTransferRefusal (scope, bank, number);
    if (refusal.isNotEmpty())
    {
        host.addReport (refusal);
        return false;
    }

    s.patchDumpScope = scope;
    s.dumpBank = (uint8_t) bank;
    s.dumpNumber = (uint8_t) number;
    s.patchDumpActive = true;
    s.patchDumpRetryCount = 0;
    s.patchStoreAnswers.reset();
    takeStoresToSend();
    sendCurrentStore();
    return true;
}

std::optional<std::pair<int, int>> TransferEngine::nextStoreSlot (int scope, int bank, int number)
{
    if (scope != 1 && scope != 2)
        return std::nullopt;
    if (++number < kPatchesPerBank)
        return std::pair { bank, number };
    if (scope == 1 || ++bank >= kNumBanks)
        return std::nullopt;
    return std::pair { bank, 0 };
}

void TransferEngine::takeStoresToSend()
{
    // What the editor holds when asked is what goes out: a file loaded or a
    // patch saved into the editor meanwhile does not ride along.
    storesToSend.clear();
    firstStoreSlot = s.dumpBank * kPatchesPerBank + s.dumpNumber;
    for (std::optional<std::pair<int, int>> slot { { s.dumpBank, s.dumpNumber } }; slot;
         slot = nextStoreSlot (s.patchDumpScope, slot->first, slot->second))
        storesToSend.push_back (source.patchStoreMessage (slot->first, slot->second));
}

void TransferEngine::sendCurrentStore()
{
    s.patchStoreAnswers.storeSent();
    const int index = s.dumpBank * kPatchesPerBank + s.dumpNumber - firstStoreSlot;
    if (juce::isPositiveAndBelow (index, (int) storesToSend.size()) && ! storesToSend[(size_t) index].empty())
        host.sendSysEx (storesToSend[(size_t) index]);
    host.startTimer (TIMER_PATCH_STORE, storeTimeoutMs);
}

void TransferEngine::answerPatchStore (Answer answer)
{
    // Surplus answers, and every answer while no transfer runs, are only listed.
    if (! s.patchDumpActive || ! s.patchStoreAnswers.take (answer))
        return;

    host.callAfterQueuedMessages ([this] { settlePatchStore (s.patchStoreAnswers.decide()); });
}

void TransferEngine::settlePatchStore (Decision decision)
{
    if (! s.patchDumpActive)
        return;

    switch (decision)
    {
        case Decision::advance: patchStoreAccepted(); break;
        case Decision::repeat: repeatRefusedStore(); break;
        case Decision::fail: endPatchTransfer (patchFailureRow (s.patchDumpScope, s.dumpBank)); break;
        case Decision::wait: keepWaiting (TIMER_PATCH_STORE); break;
    }
}

void TransferEngine::endPatchTransfer (const juce::String& report, bool kept)
{
    host.stopTimer (TIMER_PATCH_STORE);
    s.patchDumpActive = false;
    storesToSend.clear();
    // The editor's init patch follows the device's before the row tells of it.
    if (s.patchDumpScope == 0 && s.dumpBank == kInitPatchBank)
        source.initPatchStoreEnded (kept);
    if (report.isNotEmpty())
        host.addReport (report);
}

void TransferEngine::patchStoreAccepted()
{
    // Both acknowledgement forms carry the same meaning: the store was kept.
    const int scope = s.patchDumpScope;
    if (scope == 0)
    {
        endPatchTransfer (s.dumpBank == kInitPatchBank ? "Save init patch OK." : "Dump patch OK.", true);
        return;
    }
    if (scope != 1 && scope != 2)
    {
        endPatchTransfer ({});
        return;
    }

    const auto next = nextStoreSlot (scope, s.dumpBank, s.dumpNumber);
    if (! next)
    {
        // The last store of the bank, or of all, was kept.
        s.dumpNumber = 0;
        if (scope == 2)
            s.dumpBank = 0;
        endPatchTransfer (scope == 1 ? "Dump bank patches OK." : "Dump all patches OK.", true);
        return;
    }

    s.dumpBank = (uint8_t) next->first;
    s.dumpNumber = (uint8_t) next->second;
    s.patchDumpRetryCount = 0;
    sendCurrentStore();
}

void TransferEngine::repeatRefusedStore()
{
    if (s.patchDumpRetryCount++ < maxRetries)
    {
        host.addReport (patchRepeatRow (s.patchDumpScope, s.dumpBank, "Retry..."));
        sendCurrentStore();
        return;
    }

    s.patchDumpRetryCount = 0;
    endPatchTransfer (patchRepeatRow (s.patchDumpScope, s.dumpBank, "Exit dump"));
}

//==============================================================================
// Category transfers

void TransferEngine::startCategoryTransfer (const int32_t* list, int count)
{
    int valid = 0;
    while (valid < count && valid < sysex::kCategories && list[valid] >= 0 && list[valid] < sysex::kCategories)
        ++valid;

    // A refused send stays owed: the next one takes these categories along.
    const auto refuse = [this, list, valid] (const juce::String& row) {
        for (int i = 0; i < valid; ++i)
            s.categoryUnsent[(size_t) list[i]] = true;
        host.addReport (row);
    };

    // A category load empties the manager the stores are built from.
    if (const auto refusal = host.deviceWorkRefusal ("Dump CATEGORY fail.", source.loadRunning()); refusal.isNotEmpty())
        return refuse (refusal);
    if (! source.holdsCategories())
        return refuse ("Dump CATEGORY fail." + HeldContent::categoriesNotLoadedReason());

    // Started again, the running send would lose its place and take the
    // answer to its store for the first of the new list.
    if (s.categorySendActive)
    {
        joinCategoryTransfer (list, valid);
        return;
    }

    s.categorySendCount = 0;
    for (int i = 0; i < valid; ++i)
        s.categorySendList[(size_t) s.categorySendCount++] = list[i];

    // With nothing to send there is nothing to wait for.
    if (s.categorySendCount == 0)
        return;

    s.categorySendActive = true;
    s.categorySendPos = 0;
    s.categorySendRetryCount = 0;
    s.categoryStoreAnswers.reset();
    sendCurrentCategory();
}

void TransferEngine::joinCategoryTransfer (const int32_t* list, int count)
{
    // The categories already kept leave the list; the one awaiting its
    // answer stays first.
    const int remaining = s.categorySendCount - s.categorySendPos;
    std::copy_n (s.categorySendList.begin() + s.categorySendPos, remaining, s.categorySendList.begin());
    s.categorySendPos = 0;
    s.categorySendCount = remaining;

    // A category still to be sent goes out as it is then; any other,
    // the one on its way included, is sent once more at the end.
    for (int i = 0; i < count; ++i)
    {
        const auto waiting = s.categorySendList.begin() + 1;
        const auto end = s.categorySendList.begin() + s.categorySendCount;
        if (std::find (waiting, end, list[i]) == end && s.categorySendCount < (int) s.categorySendList.size())
            s.categorySendList[(size_t) s.categorySendCount++] = list[i];
    }
}

void TransferEngine::sendCurrentCategory()
{
    s.categoryStoreAnswers.storeSent();
    source.sendCategoryStore (s.categorySendList[(size_t) s.categorySendPos]);
    host.startTimer (TIMER_CATEGORY_STORE, storeTimeoutMs);
}

void TransferEngine::answerCategoryStore (Answer answer)
{
    // Surplus answers, and every answer while no transfer runs, are only listed.
    if (! s.categorySendActive || ! s.categoryStoreAnswers.take (answer))
        return;

    host.callAfterQueuedMessages ([this] { settleCategoryStore (s.categoryStoreAnswers.decide()); });
}

void TransferEngine::settleCategoryStore (Decision decision)
{
    if (! s.categorySendActive)
        return;

    switch (decision)
    {
        case Decision::advance: categoryStoreAccepted(); break;
        case Decision::repeat:
        case Decision::fail: categoryStoreRefused(); break;
        case Decision::wait: keepWaiting (TIMER_CATEGORY_STORE); break;
    }
}

void TransferEngine::endCategoryTransfer()
{
    host.stopTimer (TIMER_CATEGORY_STORE);
    s.categorySendActive = false;
    s.categorySendCount = 0;

    auto calls = std::move (afterCategories);
    afterCategories.clear();
    for (auto& call : calls)
        call();
}

void TransferEngine::whenCategoriesSent (std::function<void()> call)
{
    if (s.categorySendActive)
        afterCategories.push_back (std::move (call));
    else
        call();
}

void TransferEngine::abandonPatchTransfer()
{
    // The device holds part of what was sent: the row tells the user.
    if (s.patchDumpActive)
        endPatchTransfer (patchFailureRow (s.patchDumpScope, s.dumpBank));
}

juce::String TransferEngine::patchFailureRow (int scope, int bank)
{
    return scope == 0 && bank == kInitPatchBank ? "Save init patch fail." : "Dump patch fail!";
}

juce::String TransferEngine::patchRepeatRow (int scope, int bank, const char* what)
{
    return juce::String (scope == 0 && bank == kInitPatchBank ? "Save init patch fail." : "Dump patch fail.") + what;
}

std::vector<int32_t> TransferEngine::unsentCategories() const
{
    std::vector<int32_t> list;
    for (int i = 0; i < sysex::kCategories; ++i)
        if (s.categoryUnsent[(size_t) i])
            list.push_back (i);
    return list;
}

void TransferEngine::markRestUnsent()
{
    for (int i = s.categorySendPos; i < s.categorySendCount; ++i)
        s.categoryUnsent[(size_t) s.categorySendList[(size_t) i]] = true;
}

void TransferEngine::categoryStoreAccepted()
{
    s.categoryUnsent[(size_t) s.categorySendList[(size_t) s.categorySendPos]] = false;

    // A running transfer always holds at least one category, each 0..31.
    if (++s.categorySendPos < s.categorySendCount)
    {
        s.categorySendRetryCount = 0;
        sendCurrentCategory();
        return;
    }

    // Reported once, and only when every category was kept; before the
    // calls waiting for the end, the update's first message among them.
    host.addReport ("Dump CATEGORY OK.");
    endCategoryTransfer();
}

void TransferEngine::categoryStoreRefused()
{
    host.addReport ("Dump CATEGORY fail.");

    if (s.categorySendRetryCount++ >= maxRetries)
    {
        markRestUnsent();
        endCategoryTransfer();
        return;
    }

    host.addReport ("Dump CATEGORY retry.");
    sendCurrentCategory();
}
