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

namespace
{
constexpr int kMaxLoadRetries = 5;
constexpr int kBadReplyRetryMs = 500;
constexpr int kFirstCategoryTimeoutMs = 3000;
constexpr int kReconnectAfterFailureMs = 1000;

/** A request of the load-all sequence, named by its timer id: how long it
    waits for its answer and what a time-out lists before asking again. */
struct LoadStep
{
    int timerId;
    int timeoutMs;
    void (MainContentComponent::*request)();
    const char* retryReport;
};

constexpr LoadStep kLoadSteps[] = {
    { TIMER_VERSION, 1000, &MainContentComponent::requestVersion, "Load version fail! Retry..." },
    { TIMER_MACRO, 3000, &MainContentComponent::requestMacro, "Load MACRO fail" },
    { TIMER_GLOBAL, 3000, &MainContentComponent::requestGlobal, "Load GLOBAL fail!" },
    { TIMER_MIDI_CC, 3000, &MainContentComponent::requestMidiCc, "Load MIDI CC fail!" },
    { TIMER_HARDWARE, 3000, &MainContentComponent::requestHardware, "Load HARDWARE fail!" },
    { TIMER_CATEGORY, 2000, &MainContentComponent::requestCategory, "Load CATEGORY fail!" }, // category 0: 3000
    { TIMER_PATCH, 2000, &MainContentComponent::requestPatch, "Load fail! retry..." },
};

const LoadStep* findLoadStep (int timerId)
{
    for (const auto& step : kLoadSteps)
        if (step.timerId == timerId)
            return &step;
    return nullptr;
}
} // namespace

//==============================================================================
// Connecting

void MainContentComponent::connectionPoll()
{
    openSynthOutput();
    openSynthInput();

    if (isDeviceConnected() && patchModified)
        clearModifiedMark();
    if (scheduleLoadAll ("Load all start ..."))
        return;

    if (firstConnectAttempt)
    {
        // Without a device the editor shows the bank it carries (or a text
        // bank named by one blank); nothing is sent for it.
        fileDialogChoice = 0;
        loadSoundBankFile (" ");
    }

    startTimer (TIMER_WATCHDOG, 3000);
}

void MainContentComponent::deviceLost()
{
    if (updateRunning)
        return;

    if (isDeviceConnected())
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

bool* MainContentComponent::loadStepPending (int timerId)
{
    switch (timerId)
    {
        case TIMER_VERSION: return &versionPending;
        case TIMER_MACRO: return &macroPending;
        case TIMER_GLOBAL: return &globalPending;
        case TIMER_MIDI_CC: return &midiCcPending;
        case TIMER_HARDWARE: return &hardwarePending;
        case TIMER_CATEGORY: return &categoryPending;
        case TIMER_PATCH: return &patchRequestPending;
        default: return nullptr;
    }
}

void MainContentComponent::abandonPendingRequests()
{
    for (const auto& step : kLoadSteps)
    {
        stopTimer (step.timerId);
        *loadStepPending (step.timerId) = false;
    }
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

void MainContentComponent::sendTimedRequest (int timerId)
{
    const auto* step = findLoadStep (timerId);
    if (step == nullptr)
        return;

    *loadStepPending (timerId) = true;
    const bool firstCategory = timerId == TIMER_CATEGORY && categoryIndex == 0;
    startTimer (timerId, firstCategory ? kFirstCategoryTimeoutMs : step->timeoutMs);
    (this->*step->request)();
}

void MainContentComponent::startCategoryLoad()
{
    categoryIndex = 0;
    // What the manager holds comes back if the load fails for good: left
    // empty, its next "Save+Write" would erase every category on the device.
    categoryManager->keepCategoriesForLoad();
    categoryManager->clearCategoryCombo();
    sendTimedRequest (TIMER_CATEGORY);
}

void MainContentComponent::startPatchStepOfLoadAll()
{
    stopTimer (TIMER_CATEGORY);
    loadRetryCount = 0;
    requestedBank = 0;
    requestedNumber = 0;
    patchLoadScope = 2;
    addReport ("Start to load all patches:");
    sendTimedRequest (TIMER_PATCH);
}

void MainContentComponent::loadPatchesFromDevice()
{
    // Without the device the dialog closes with a trace, as a store does.
    if (! isDeviceConnected())
    {
        addReport ("Load patch fail! Device not connected.");
        return;
    }
    if (patchRequestPending)
        return;

    // 0: the selector's current patch; 1: its bank from number 0; 2: everything.
    patchLoadScope = juce::jlimit (0, 2, fileDialogChoice);
    requestedBank = (uint8_t) (patchLoadScope == 2 ? 0 : (patchSelectorPanel->getCurrentBank() & 3));
    requestedNumber = (uint8_t) (patchLoadScope == 0 ? (patchSelectorPanel->getCurrentPatch() & 0x7F) : 0);

    if (! isStoreComplete())
        fillStoreFromFactoryBank();

    loadRetryCount = 0;
    sendTimedRequest (TIMER_PATCH);
}

void MainContentComponent::retryAfterBadReply (int timerId)
{
    // The step waits on: its time-out, shortened, counts a repeat and asks again.
    *loadStepPending (timerId) = true;
    startTimer (timerId, kBadReplyRetryMs);
}

//==============================================================================
// Time-outs

void MainContentComponent::loadStepTimedOut (int timerId)
{
    const auto* step = findLoadStep (timerId);
    if (step == nullptr)
        return;

    bool& pending = *loadStepPending (timerId);
    if (! pending)
        return;

    if (loadRetryCount < kMaxLoadRetries)
    {
        ++loadRetryCount;
        addReport (step->retryReport);
        sendTimedRequest (timerId);
        return;
    }

    // The step gives up.
    pending = false;

    if (timerId == TIMER_CATEGORY)
    {
        categoryManager->restoreKeptCategories();
        refreshCategoryFilter();
    }

    if (timerId == TIMER_VERSION)
    {
        addReport ("Load version fail! Ignore");
        loadRetryCount = 0;
        if (loadAllActive)
            sendTimedRequest (TIMER_MACRO);
        return;
    }

    if (loadAllActive)
    {
        // The watchdog treats the device as lost: it reconnects and loads again.
        loadAllActive = false;
        addReport ("Load all fail!");
        startTimer (TIMER_WATCHDOG, kReconnectAfterFailureMs);
        // Patches missing from the store cannot be chosen; after the init
        // patch's request every slot is filled, and the selector stays usable.
        if (timerId == TIMER_PATCH && requestedBank < numBanks)
            patchSelectorPanel->setControlsEnabled (false);
        return;
    }

    // A load that a page or the file dialog started fails alone: the device
    // is still there, so there is nothing to reconnect.
    loadRetryCount = 0;
    if (timerId == TIMER_PATCH)
    {
        switch (patchLoadScope)
        {
            case 0: addReport ("Load patch fail"); break;
            case 1: addReport ("Load bank patches fail!"); break;
            default: addReport ("Load all patches fail!"); break;
        }
        return;
    }

    addReport (step->retryReport);
}
