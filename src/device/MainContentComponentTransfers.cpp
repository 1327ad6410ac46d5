// Writing to the synthesizer: patch, init-patch and category transfers that
// send one store at a time and wait for its acknowledgement, and the rows
// that acknowledge the settings dumps.
//
// Every store waits under a time-out with the same retry limit as a
// refusal, so no transfer can stay active when the device stops answering.
// The device's answers name no slot: a StoreAnswerLedger matches them to
// the stores sent, and each part is settled only after the message queue
// has caught up with the answers already received.

#include "app/MainContentComponent.h"

#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"

namespace
{
constexpr int kMaxStoreRetries = 3;
constexpr int kStoreTimeoutMs = 3000;
constexpr int kInitPatchBank = 4;
} // namespace

void MainContentComponent::handleAcknowledgement (const uint8_t* bytes, int length)
{
    const auto reply = sysex::parseAckOrNak (bytes, length);
    if (! reply)
        return;

    // A patch store is answered in the short form (item 01) or the long one
    // (item 00, type 01).
    // The long refusal form is final; the short one may be sent again.
    using Answer = StoreAnswerLedger::Answer;
    const bool shortForm = reply->item == 0x01;
    if (shortForm || (reply->item == 0x00 && reply->type == sysex::DUMP_PATCH))
    {
        answerPatchStore (reply->accepted ? Answer::accepted : shortForm ? Answer::refused : Answer::failed);
        return;
    }

    if (reply->item != 0x00)
        return;

    const bool ok = reply->accepted;
    switch (reply->type)
    {
        case sysex::DUMP_CATEGORY:
            answerCategoryStore (ok ? Answer::accepted : Answer::refused);
            break;
        case sysex::DUMP_GLOBAL: addReport (ok ? "Dump Global OK." : "Dump Global fail."); break;
        case sysex::DUMP_MACRO: addReport (ok ? "Dump MACRO OK." : "Dump MACRO fail."); break;
        case sysex::DUMP_HARDWARE: addReport (ok ? "Dump Hardware OK." : "Dump Hardware fail."); break;
        case sysex::DUMP_TOUCH_CURVE: addReport (ok ? "Dump Touch curve OK." : "Dump Touch curve fail."); break;
        case sysex::DUMP_MIDI_CC: addReport (ok ? "Dump MIDI CC OK." : "Dump MIDI CC fail."); break;
        default: break;
    }
}

//==============================================================================
// Patch transfers

void MainContentComponent::savePatchesToDevice()
{
    // Only a save that can start keeps the edits first; the start lists a
    // missing device, and leaves a transfer that runs already alone.
    if (isDeviceConnected() && ! patchDumpActive)
        keepEditsForDeviceSave();

    // 0: the selector's current patch; 1: its bank from number 0; 2: everything.
    const int scope = juce::jlimit (0, 2, fileDialogChoice);
    const int bank = scope == 2 ? 0 : (patchSelectorPanel->currentBank & 3);
    const int number = scope == 0 ? (patchSelectorPanel->currentPatch & 0x7F) : 0;

    startPatchTransfer (scope, bank, number);
}

bool MainContentComponent::startPatchTransfer (int scope, int bank, int number)
{
    if (! isDeviceConnected())
    {
        addReport ("Dump patch fail! Device not connected.");
        return false;
    }

    if (patchDumpActive)
        return false;

    patchDumpScope = scope;
    dumpBank = (uint8_t) bank;
    dumpNumber = (uint8_t) number;
    patchDumpActive = true;
    patchDumpRetryCount = 0;
    patchStoreAnswers.reset();
    sendCurrentStore();
    return true;
}

void MainContentComponent::sendCurrentStore()
{
    patchStoreAnswers.storeSent();
    if (dumpBank == kInitPatchBank)
        sendInitPatch();
    else
        sendPatchDump (dumpBank, dumpNumber);

    startTimer (TIMER_PATCH_STORE, kStoreTimeoutMs);
}

void MainContentComponent::answerPatchStore (StoreAnswerLedger::Answer answer)
{
    // Surplus answers, and every answer while no transfer runs, are only listed.
    if (! patchDumpActive || ! patchStoreAnswers.take (answer))
        return;

    juce::Component::SafePointer<MainContentComponent> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            self->settlePatchStore (self->patchStoreAnswers.decide());
    });
}

void MainContentComponent::settlePatchStore (StoreAnswerLedger::Decision decision)
{
    if (! patchDumpActive)
        return;

    switch (decision)
    {
        case StoreAnswerLedger::Decision::advance: patchStoreAccepted(); break;
        case StoreAnswerLedger::Decision::repeat: repeatRefusedStore(); break;
        case StoreAnswerLedger::Decision::fail:
            endPatchTransfer (patchDumpScope == 0 && dumpBank == kInitPatchBank ? "Save init patch fail." : "Dump patch fail!");
            break;
        case StoreAnswerLedger::Decision::wait:
            // A running transfer always waits under its time-out.
            if (! isTimerRunning (TIMER_PATCH_STORE))
                startTimer (TIMER_PATCH_STORE, kStoreTimeoutMs);
            break;
    }
}

void MainContentComponent::endPatchTransfer (const juce::String& report)
{
    stopTimer (TIMER_PATCH_STORE);
    patchDumpActive = false;
    if (report.isNotEmpty())
        addReport (report);
}

void MainContentComponent::patchStoreAccepted()
{
    if (! patchDumpActive)
        return;

    // Both acknowledgement forms carry the same meaning: the store was kept.
    switch (patchDumpScope)
    {
        case 0:
            endPatchTransfer (dumpBank == kInitPatchBank ? "Save init patch OK." : "Dump patch OK.");
            return;

        case 1:
            if (++dumpNumber > 127)
            {
                dumpNumber = 0;
                endPatchTransfer ("Dump bank patches OK.");
                return;
            }
            break;

        case 2:
            if (++dumpNumber > 127)
            {
                dumpNumber = 0;
                ++dumpBank;
            }
            if (dumpBank >= numBanks)
            {
                dumpBank = 0;
                endPatchTransfer ("Dump all patches OK.");
                return;
            }
            break;

        default:
            endPatchTransfer ({});
            return;
    }

    patchDumpRetryCount = 0;
    sendCurrentStore();
}

void MainContentComponent::repeatRefusedStore()
{
    if (patchDumpRetryCount++ < kMaxStoreRetries)
    {
        addReport ("Dump patch fail.Retry...");
        sendCurrentStore();
        return;
    }

    patchDumpRetryCount = 0;
    endPatchTransfer ("Dump patch fail.Exit dump");
}

void MainContentComponent::patchStoreTimedOut()
{
    if (patchDumpActive)
        settlePatchStore (patchStoreAnswers.timedOut());
}

//==============================================================================
// Category transfers

void MainContentComponent::startCategoryTransfer (const int32_t* list, int count)
{
    if (! isDeviceConnected())
    {
        addReport ("Dump CATEGORY fail. Device not connected.");
        return;
    }

    categorySendCount = 0;
    for (int i = 0; i < count && i < 32; ++i)
    {
        if (list[i] < 0 || list[i] > 31)
            break;
        categorySendList[(size_t) categorySendCount++] = list[i];
    }

    // With nothing to send there is nothing to wait for.
    if (categorySendCount == 0)
        return;

    categorySendActive = true;
    categorySendPos = 0;
    categorySendRetryCount = 0;
    categoryStoreAnswers.reset();
    sendCurrentCategory();
}

void MainContentComponent::sendAllCategories()
{
    std::array<int32_t, 32> list {};
    const int count = juce::jmin (32, categoryManager->getNumCategories());
    for (int i = 0; i < count; ++i)
        list[(size_t) i] = i;
    // With none in use slot 0 goes out unnamed, which empties the device's list.
    startCategoryTransfer (list.data(), juce::jmax (1, count));
}

void MainContentComponent::sendChangedCategories()
{
    const auto& changed = categoryManager->getChangedCategories();
    int count = 0;
    while (count < (int) changed.size() && changed[(size_t) count] >= 0)
        ++count;
    if (count > 0)
        startCategoryTransfer (changed.data(), count);
}

void MainContentComponent::sendCurrentCategory()
{
    categoryStoreAnswers.storeSent();
    sendCategoryDump (categorySendList[(size_t) categorySendPos]);
    startTimer (TIMER_CATEGORY_STORE, kStoreTimeoutMs);
}

void MainContentComponent::answerCategoryStore (StoreAnswerLedger::Answer answer)
{
    // Surplus answers, and every answer while no transfer runs, are only listed.
    if (! categorySendActive || ! categoryStoreAnswers.take (answer))
        return;

    juce::Component::SafePointer<MainContentComponent> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            self->settleCategoryStore (self->categoryStoreAnswers.decide());
    });
}

void MainContentComponent::settleCategoryStore (StoreAnswerLedger::Decision decision)
{
    if (! categorySendActive)
        return;

    switch (decision)
    {
        case StoreAnswerLedger::Decision::advance: categoryStoreAccepted(); break;
        case StoreAnswerLedger::Decision::repeat:
        case StoreAnswerLedger::Decision::fail: categoryStoreRefused(); break;
        case StoreAnswerLedger::Decision::wait:
            // A running transfer always waits under its time-out.
            if (! isTimerRunning (TIMER_CATEGORY_STORE))
                startTimer (TIMER_CATEGORY_STORE, kStoreTimeoutMs);
            break;
    }
}

void MainContentComponent::endCategoryTransfer()
{
    stopTimer (TIMER_CATEGORY_STORE);
    categorySendActive = false;
    categorySendCount = 0;
}

void MainContentComponent::categoryStoreAccepted()
{
    // A running transfer always holds at least one category, each 0..31.
    if (++categorySendPos < categorySendCount)
    {
        categorySendRetryCount = 0;
        sendCurrentCategory();
        return;
    }

    // Reported once, and only when every category was kept.
    endCategoryTransfer();
    addReport ("Dump CATEGORY OK.");
}

void MainContentComponent::categoryStoreRefused()
{
    addReport ("Dump CATEGORY fail.");

    if (categorySendRetryCount++ >= kMaxStoreRetries)
    {
        endCategoryTransfer();
        return;
    }

    addReport ("Dump CATEGORY retry.");
    sendCurrentCategory();
}

void MainContentComponent::categoryStoreTimedOut()
{
    if (categorySendActive)
        settleCategoryStore (categoryStoreAnswers.timedOut());
}
