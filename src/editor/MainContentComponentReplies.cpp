// Everything the synthesizer sends in System Exclusive is classified once
// by the device link, listed in the monitor here and handed to the one
// subscriber of its kind: the version, the serial number and every dump to
// the load sequence, acknowledgements to the transfers, and here the
// editor's value handlers: single values and levels
// (MainContentComponentDeviceValues) and the patches the device saved by
// itself. The editor's own timers (port scan, load start, connection poll,
// watchdog) subscribe here too.
//
// A reply is taken only while its request is pending, and the pending flag
// is cleared when it is accepted: a late answer that crosses a repeated
// request is taken once, never as the start of a second chain, and a dump
// nobody waits for is listed in the monitor and otherwise ignored.

#include "editor/MainContentComponent.h"

#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/expert/tabGlobal.h"
#include "widgets/CMidiEventTableList.h"

void MainContentComponent::updateKeyStream (sysex::MessageKind arrived)
{
    const bool wanted = pageTabs->getCurrentTabIndex() == expertTabIndex && expertPage->isAdvancedShown();
    if (wanted && ! keyStreamOn)
        keyStreamOn = sendKeyStream (true); // a start that could not go out is tried again
    else if (! wanted && keyStreamOn)
        stopKeyStream();
    else if (! wanted && arrived == sysex::MessageKind::keyLevel)
        sendKeyStream (false); // a stream whose stop was lost while the device was away
}

void MainContentComponent::stopKeyStream()
{
    // The device streams until it is told to stop: the stop goes out while
    // the port it went out on is still open. Once the editor listens again,
    // the next message starts the stream afresh if the page still wants it.
    if (! keyStreamOn)
        return;
    keyStreamOn = false;
    sendKeyStream (false);
}

void MainContentComponent::synthMessageArrived (const sysex::Classification& message, const uint8_t* bytes, int length)
{
    // Keep-alives and key levels come too often to list; one that is not
    // well formed is listed like any other malformed message.
    const bool unlisted = message.kind == sysex::MessageKind::keepAlive || message.kind == sysex::MessageKind::keyLevel;
    if (! unlisted || ! message.wellFormed())
        monitor->addSysEx (MONITOR_IN, bytes, length);

    updateKeyStream (message.kind);
    deviceSpokeSinceLoadAll = true;
    deviceAnswersAfterReset();
    silentDeviceSpoke();
}

void MainContentComponent::subscribeValueHandlers()
{
    using Kind = sysex::MessageKind;
    auto& link = deviceLink;

    link.onSynthMessage = [this] (const sysex::Classification& message, const uint8_t* bytes, int length) {
        synthMessageArrived (message, bytes, length);
    };

    link.subscribe (Kind::patchSaved, [this] (const sysex::Classification&, const uint8_t* bytes, int length) {
        handlePatchSaved (sysex::parsePatchSaved (bytes, length));
    });
    for (auto kind : { Kind::globalChange, Kind::paramChange, Kind::macroChange })
        link.subscribe (kind, [this] (const sysex::Classification& message, const uint8_t* bytes, int length) {
            if (const auto change = sysex::parseIndexValue (bytes, length))
                handleDeviceValue (message.kind, *change);
        });
    link.subscribe (Kind::keyLevel, [this] (const sysex::Classification&, const uint8_t* bytes, int length) {
        if (const auto report = sysex::parseKeyLevel (bytes, length))
            showKeyLevel (*report);
    });

    // The editor's own connection work.
    link.subscribeTimer (TIMER_PORT_SCAN, [this] (int) { portScan(); });
    link.subscribeTimer (TIMER_LOAD_ALL_START, [this] (int) { startLoadAll(); });
    link.subscribeTimer (TIMER_CONNECT_POLL, [this] (int) { connectionPoll(); });
    link.subscribeTimer (TIMER_WATCHDOG, [this] (int) { deviceLost(); });

    // Messages only the editor sends, and anything unknown, are listed and
    // taken by nobody.
}

//==============================================================================
// Patches the device saved by itself

void MainContentComponent::handlePatchSaved (const std::optional<sysex::PatchData>& patch)
{
    if (! patch || ! patch->checksumOk)
    {
        addReport ("Patch data error.");
        return;
    }

    const int bank = patch->parameters[P_BANK] & 3;
    const int number = patch->parameters[P_PATCH] & 0x7F;
    storePatchBytes (bank, number, patch->parameters.data());
    showStoredPatchName (bank, number);
    addReport ("Save patch OK.");
}
