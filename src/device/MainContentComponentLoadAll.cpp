// Finding the synthesizer and loading its whole content: the connection
// poll, the device watchdog, the port scan after "Refresh", and the load-all
// sequence with one request at a time, each guarded by its own time-out.

#include "app/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/MidiPortService.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "pages/voice/tabArgOsc.h"

namespace
{
constexpr int kMaxLoadRetries = 5;
constexpr int kBadReplyRetryMs = 500;
} // namespace

//==============================================================================
// Connecting

void MainContentComponent::connectionPoll()
{
    openSynthOutput();
    openSynthInput();

    patchDumpActive = false;
    loadAllActive = false;
    patchRequestPending = false;

    if (portState == 3)
    {
        if (patchModified)
        {
            patchSelectorPanel->setShowModified (true, false);
            patchModified = false;
            patchSelectorPanel->setModified (currentBank, currentProgram, false);
        }

        addReport ("Load all start ...");
        startTimer (TIMER_LOAD_ALL_START, 200);
        setConnectedPicture (true);
        return;
    }

    if (firstConnectAttempt)
    {
        // Without a device the editor shows the bank it carries; nothing is
        // sent for it.
        fileDialogChoice = 0;
        fillStoreFromFactoryBank();
        patchSelectorPanel->setControlsEnabled (true);
        const bool sendBefore = sendOnSelect;
        sendOnSelect = false; // whatever output is open, it is not the synthesizer
        selectPatch (currentBank, currentProgram);
        sendOnSelect = sendBefore;
        oscPage->refreshWavePictures(); // the lists were set silently
        updateAllPatchNames();
        patchSelectorPanel->fillPatchCombo (currentBank);
        patchSelectorPanel->selectPatch (currentBank, currentProgram);
    }

    startTimer (TIMER_WATCHDOG, 3000);
}

void MainContentComponent::deviceLost()
{
    if (updateRunning)
        return;

    if (portState == 3)
        addReport ("Device lost, try to connect again...");

    closeBothPorts();
    firstConnectAttempt = false;
    startTimer (TIMER_CONNECT_POLL, 1000);
}

void MainContentComponent::portScan()
{
    portState = 0;
    openSynthOutput();
    postMessage (new CCustomMessage (MSG_START_LOAD_ALL));
}

//==============================================================================
// The load-all sequence

void MainContentComponent::abandonPendingRequests()
{
    for (int id : { TIMER_VERSION, TIMER_MACRO, TIMER_GLOBAL, TIMER_MIDI_CC, TIMER_HARDWARE, TIMER_CATEGORY, TIMER_PATCH })
        stopTimer (id);

    versionPending = macroPending = globalPending = midiCcPending = false;
    hardwarePending = categoryPending = patchRequestPending = false;
}

void MainContentComponent::startLoadAll()
{
    // Whatever a previous connection left waiting must not answer into
    // this sequence: its replies would start a second chain of requests.
    abandonPendingRequests();

    loadRetryCount = 0;
    loadAllActive = true;

    if (categoryManager->isVisible())
    {
        categoryManager->setVisible (false);
        patchSelectorPanel->setVisible (true);
        refreshCategoryFilter();
    }

    if (patchSelectorPanel->isFilterEnabled())
        patchSelectorPanel->setFilterEnabled (false);

    sendTimedRequest (TIMER_VERSION);
}

void MainContentComponent::sendTimedRequest (int timerId, int timeoutMs)
{
    switch (timerId)
    {
        case TIMER_VERSION:
            versionPending = true;
            startTimer (TIMER_VERSION, timeoutMs > 0 ? timeoutMs : 1000);
            requestVersion();
            break;
        case TIMER_MACRO:
            macroPending = true;
            startTimer (TIMER_MACRO, timeoutMs > 0 ? timeoutMs : 3000);
            requestMacro();
            break;
        case TIMER_GLOBAL:
            globalPending = true;
            startTimer (TIMER_GLOBAL, timeoutMs > 0 ? timeoutMs : 3000);
            requestGlobal();
            break;
        case TIMER_MIDI_CC:
            midiCcPending = true;
            startTimer (TIMER_MIDI_CC, timeoutMs > 0 ? timeoutMs : 3000);
            requestMidiCc();
            break;
        case TIMER_HARDWARE:
            hardwarePending = true;
            startTimer (TIMER_HARDWARE, timeoutMs > 0 ? timeoutMs : 3000);
            requestHardware();
            break;
        case TIMER_CATEGORY:
            categoryPending = true;
            startTimer (TIMER_CATEGORY, timeoutMs > 0 ? timeoutMs : 3000);
            requestCategory();
            break;
        case TIMER_PATCH:
            // The caller sets patchRequestPending and the slot.
            startTimer (TIMER_PATCH, timeoutMs > 0 ? timeoutMs : 2000);
            requestPatch();
            break;
        default:
            break;
    }
}

void MainContentComponent::startPatchStepOfLoadAll()
{
    stopTimer (TIMER_CATEGORY);
    loadRetryCount = 0;
    requestedBank = 0;
    requestedNumber = 0;
    patchRequestPending = true;
    patchLoadScope = 2;
    addReport ("Start to load all patches:");
    sendTimedRequest (TIMER_PATCH);
}

void MainContentComponent::loadPatchesFromDevice()
{
    if (portState != 3 || patchRequestPending)
        return;

    // 0: the selector's current patch; 1: its bank from number 0; 2: everything.
    patchLoadScope = juce::jlimit (0, 2, fileDialogChoice);
    requestedBank = (uint8_t) (patchLoadScope == 2 ? 0 : (patchSelectorPanel->currentBank & 3));
    requestedNumber = (uint8_t) (patchLoadScope == 0 ? (patchSelectorPanel->currentNumber & 0x7F) : 0);

    if (patchStore.size() != patchStoreSize)
        fillStoreFromFactoryBank();

    patchRequestPending = true;
    loadRetryCount = 0;
    sendTimedRequest (TIMER_PATCH);
}

void MainContentComponent::retryAfterBadReply (int timerId)
{
    startTimer (timerId, kBadReplyRetryMs);
}

//==============================================================================
// Time-outs

void MainContentComponent::loadStepTimedOut (int timerId)
{
    struct Step
    {
        bool* flag;
        const char* retryReport;
    };

    Step step { nullptr, nullptr };
    switch (timerId)
    {
        case TIMER_VERSION: step = { &versionPending, "Load version fail! Retry..." }; break;
        case TIMER_MACRO: step = { &macroPending, "Load MACRO fail" }; break;
        case TIMER_GLOBAL: step = { &globalPending, "Load GLOBAL fail!" }; break;
        case TIMER_HARDWARE: step = { &hardwarePending, "Load HARDWARE fail!" }; break;
        case TIMER_CATEGORY: step = { &categoryPending, "Load CATEGORY fail!" }; break;
        case TIMER_MIDI_CC: step = { &midiCcPending, "Load MIDI CC fail!" }; break;
        case TIMER_PATCH: step = { &patchRequestPending, "Load fail! retry..." }; break;
        default: return;
    }

    if (! *step.flag)
        return;

    if (loadRetryCount < kMaxLoadRetries)
    {
        ++loadRetryCount;
        addReport (step.retryReport);
        if (timerId == TIMER_CATEGORY)
            sendTimedRequest (TIMER_CATEGORY, categoryIndex == 0 ? 3000 : 2000);
        else
            sendTimedRequest (timerId);
        return;
    }

    // The step gives up.
    *step.flag = false;

    if (timerId == TIMER_VERSION)
    {
        addReport ("Load version fail! Ignore");
        loadRetryCount = 0;
        if (loadAllActive)
            sendTimedRequest (TIMER_MACRO);
        return;
    }

    if (timerId == TIMER_PATCH)
    {
        if (loadAllActive)
        {
            loadAllActive = false;
            addReport ("Load all fail!");
            startTimer (TIMER_WATCHDOG, 1000);
            patchSelectorPanel->setControlsEnabled (false);
            return;
        }

        // A load from the file dialog fails alone, without a reconnection.
        loadRetryCount = 0;
        switch (patchLoadScope)
        {
            case 0: addReport ("Load patch fail"); break;
            case 1: addReport ("Load bank patches fail!"); break;
            default: addReport ("Load all patches fail!"); break;
        }
        return;
    }

    if (loadAllActive)
    {
        loadAllActive = false;
        addReport ("Load all fail!");
        startTimer (TIMER_WATCHDOG, 1000);
        return;
    }

    // A load that a page started on its own fails alone: the device is
    // still there, so there is nothing to reconnect.
    loadRetryCount = 0;
    addReport (step.retryReport);
    if (timerId == TIMER_CATEGORY)
    {
        categoryManager->selectCategory (savedCategoryIndex);
        refreshCategoryFilter();
    }
}
