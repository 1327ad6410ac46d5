// Finding the synthesizer and loading its whole content: the connection
// poll, the device watchdog, the port scan after "Refresh", and the
// editor's names for the load sequence's operations. A running firmware
// update holds the device link, and the watchdog and the poll then do
// nothing (the link sees to it).

#include "editor/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/MidiPortService.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"

//==============================================================================
// Connecting

void MainContentComponent::connectionPoll()
{
    openDeviceOutput();
    openDeviceInput();

    // A silent device's ports, closed by the watch for its silence, are
    // still there: it is waited for as before, and nothing starts. Ports
    // gone end the wait; when they are back, they are loaded as any found.
    if (awaitingSilentDevice)
    {
        if (isDeviceConnected())
        {
            stopTimer (TIMER_CONNECT_POLL);
            startTimer (TIMER_WATCHDOG, DeviceLink::watchdogMs);
            return;
        }
        awaitingSilentDevice = false;
    }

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

bool MainContentComponent::scheduleLoadAll (const juce::String& report)
{
    // An update owns the ports until it lets the link go.
    if (deviceLink.isHeld())
        return false;

    // What ran on the ports before is cut off: the new load starts afresh,
    // and a transfer or a load ends with its failure row.
    transfers.abandonTransfers();
    loadSequence.abandonPendingRequests();
    // An answer now would come inside the new load: the saves end first.
    transfers.endSettingsParts ("No answer.");

    if (! isDeviceConnected())
        return false;
    awaitingSilentDevice = false;

    // The ports are open to the synthesizer: it is found, whether the poll
    // or "Refresh"'s scan opened them. Device work may go out from now on,
    // before the load's first request, so the bank shown while none was
    // found stands in for its patches no more: a slot that holds only the
    // bank's patch holds nothing of the device's until the device's patch
    // (or the user's) arrives, and the pages showing one show no patch.
    dropStandIns();

    addReport (report);
    startTimer (TIMER_LOAD_ALL_START, 200);
    setConnectedPicture (true);
    endThePollsLook();
    return true;
}

void MainContentComponent::endThePollsLook()
{
    // The device is found: the poll looks no more, and its watchdog turns
    // into the watch for the device's silence. A reconnection due stays.
    stopTimer (TIMER_CONNECT_POLL);
    if (deviceLink.isWatchingForSilence())
        startTimer (TIMER_WATCHDOG, DeviceLink::watchdogMs);
}

void MainContentComponent::loadAllGaveUp (int reconnectMs)
{
    // A device that spoke is there and is connected again. One that said
    // nothing since its load started is off behind ports that stay open:
    // loading it again would only hold the editor's own work back for
    // nothing, so the next load waits for its first word or "Refresh".
    if (deviceSpokeSinceLoadAll || ! isDeviceConnected())
    {
        deviceLink.startReconnection (reconnectMs);
        return;
    }
    awaitingSilentDevice = true;
    addReport ("Load all waits for Tolvek to answer ...");
    setConnectedPicture (false);
    // The ports stay open to hear it; the watch for its silence still
    // looks now and then whether they went away.
    startTimer (TIMER_WATCHDOG, DeviceLink::watchdogMs);
}

void MainContentComponent::silentDeviceSpoke()
{
    if (awaitingSilentDevice)
        scheduleLoadAll ("Load all start ...");
}

void MainContentComponent::deviceLost()
{
    if (isDeviceConnected() && ! awaitingSilentDevice)
        addReport ("Device lost, try to connect again...");
    resetReloadCannotStart();
    // Nothing sent before comes back on the ports closed now: every save
    // still waiting for the device ends here, each part with its row.
    transfers.abandonTransfers ("Device lost.");
    transfers.endSettingsParts ("Device lost.");

    closeBothPorts();
    firstConnectAttempt = false;
    startTimer (TIMER_CONNECT_POLL, 1000);
}

void MainContentComponent::portScan()
{
    if (deviceLink.isHeld())
        return;
    deviceLink.setPortState (0);
    openDeviceOutput();
    postMessage (new CCustomMessage (MSG_START_LOAD_ALL));
}

//==============================================================================
// The load-all sequence and the loads a page or the file dialog starts:
// LoadSequence runs them; these keep the editor's names for them.

void MainContentComponent::startLoadAll()
{
    loadSequence.start();
}

void MainContentComponent::loadPatchesFromDevice()
{
    // 0: the selector's current patch; 1: its bank from number 0; 2: everything.
    loadSequence.loadPatches (fileDialogChoice, patchSelectorPanel->getCurrentBank(), patchSelectorPanel->getCurrentPatch());
}

void MainContentComponent::loadCategoriesFromDevice()
{
    loadSequence.loadCategories (categoryManager->getSelectedCategory());
}

void MainContentComponent::loadHardwareFromDevice()
{
    loadSequence.loadHardware();
}

void MainContentComponent::loadGlobalFromDevice()
{
    loadSequence.loadGlobal();
}
