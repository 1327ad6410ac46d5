// Writing to the synthesizer: patch, init-patch and category transfers that
// send one store at a time and wait for its acknowledgement, the rows that
// acknowledge the settings dumps, and the loads of one block that a page
// starts on its own.
//
// Every store waits under a time-out with the same retry limit as a
// refusal, so no transfer can stay active when the device stops answering.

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
    const bool shortForm = reply->item == 0x01;
    if (shortForm || (reply->item == 0x00 && reply->type == sysex::DUMP_PATCH))
    {
        if (reply->accepted)
            patchStoreAccepted();
        else
            patchStoreRefused (shortForm);
        return;
    }

    if (reply->item != 0x00)
        return;

    const bool ok = reply->accepted;
    switch (reply->type)
    {
        case sysex::DUMP_CATEGORY:
            if (ok)
                categoryStoreAccepted();
            else
                categoryStoreRefused();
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
    if (portState == 3 && ! patchDumpActive)
        keepEditsForDeviceSave();

    // 0: the selector's current patch; 1: its bank from number 0; 2: everything.
    const int scope = juce::jlimit (0, 2, fileDialogChoice);
    const int bank = scope == 2 ? 0 : (patchSelectorPanel->currentBank & 3);
    const int number = scope == 0 ? (patchSelectorPanel->currentPatch & 0x7F) : 0;

    startPatchTransfer (scope, bank, number);
}

bool MainContentComponent::startPatchTransfer (int scope, int bank, int number)
{
    if (portState != 3)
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
    sendCurrentStore();
    return true;
}

void MainContentComponent::sendCurrentStore()
{
    if (dumpBank == kInitPatchBank)
        sendInitPatch();
    else
        sendPatchDump (dumpBank, dumpNumber);

    startTimer (TIMER_PATCH_STORE, kStoreTimeoutMs);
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

void MainContentComponent::patchStoreRefused (bool repeatable)
{
    if (! patchDumpActive)
        return;

    if (repeatable)
    {
        repeatRefusedStore();
        return;
    }

    // The long refusal form is final, in every scope.
    endPatchTransfer (patchDumpScope == 0 && dumpBank == kInitPatchBank ? "Save init patch fail." : "Dump patch fail!");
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
        repeatRefusedStore();
}

//==============================================================================
// Category transfers

void MainContentComponent::startCategoryTransfer (const int32_t* list, int count)
{
    if (portState != 3)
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
    sendCategoryDump (categorySendList[(size_t) categorySendPos]);
    startTimer (TIMER_CATEGORY_STORE, kStoreTimeoutMs);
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
    if (categorySendActive)
    {
        ++categorySendPos;
        if (categorySendPos < categorySendCount)
        {
            categorySendRetryCount = 0;
            sendCurrentCategory();
            return;
        }
    }

    endCategoryTransfer();
    addReport ("Dump CATEGORY OK.");
}

void MainContentComponent::categoryStoreRefused()
{
    addReport ("Dump CATEGORY fail.");

    if (! categorySendActive)
        return;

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
        categoryStoreRefused();
}

//==============================================================================
// Loads of one block that a page starts

void MainContentComponent::loadHardwareFromDevice()
{
    if (! loadAllActive)
        loadRetryCount = 0;
    hardwareRequestIndex = 0;
    hardwarePending = true;
    requestHardwareUntimed();
}

void MainContentComponent::loadGlobalFromDevice()
{
    midiCcPending = true;
    requestMidiCc();
    globalPending = true;
    requestGlobal();
}

void MainContentComponent::loadCategoriesFromDevice()
{
    if (! loadAllActive)
        loadRetryCount = 0;
    savedCategoryIndex = categoryManager->getSelectedCategory();
    // The first request waits under a time-out like every later one.
    startCategoryLoad();
}
