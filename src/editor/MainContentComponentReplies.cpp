// Everything the synthesizer sends in System Exclusive: listed in the
// monitor, classified once (sysex::classify decides its kind and whether it
// is well formed) and handed, read, to the part that takes it: single values
// and levels (MainContentComponentDeviceValues), settings dumps
// (MainContentComponentSettingsDumps), store answers (Transfers), the
// patches and categories the load asks for (LoadSequence), and here the
// patches the device saved by itself.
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

void MainContentComponent::updateKeyStream()
{
    const bool wanted = pageTabs->getCurrentTabIndex() == expertTabIndex && expertPage->isAdvancedShown();
    if (wanted && ! keyStreamOn)
    {
        keyStreamOn = true;
        sendKeyStream (true);
    }
    else if (! wanted && keyStreamOn)
    {
        keyStreamOn = false;
        sendKeyStream (false);
    }
}

void MainContentComponent::handleDeviceReply (int length, const uint8_t* bytes)
{
    if (bytes == nullptr || length < 8)
        return;

    using Kind = sysex::MessageKind;
    const auto message = sysex::classify (bytes, length);

    if (message.kind != Kind::keepAlive && message.kind != Kind::keyLevel)
        monitor->addSysEx (MONITOR_IN, bytes, length);

    startTimer (TIMER_WATCHDOG, 12000);
    updateKeyStream();

    switch (message.kind)
    {
        case Kind::versionRequest: // a version reply cut short
        case Kind::versionReply: handleVersionReply (sysex::parseVersionReply (bytes, length)); break;
        case Kind::dataDump: parseDataDump (message, bytes, length); break;
        case Kind::patchSaved: handlePatchSaved (sysex::parsePatchSaved (bytes, length)); break;

        case Kind::serial:
            if (const auto serial = sysex::parseSerialReply (bytes, length))
                handleSerialReply (*serial);
            break;

        case Kind::globalChange:
        case Kind::paramChange:
        case Kind::macroChange:
            if (const auto change = sysex::parseIndexValue (bytes, length))
                handleDeviceValue (message.kind, *change);
            break;

        case Kind::hardwareChange:
            if (const auto change = sysex::parseHardwareChange (bytes, length))
                handleHardwareValue (*change);
            break;

        case Kind::keyLevel:
            if (const auto report = sysex::parseKeyLevel (bytes, length))
                showKeyLevel (*report);
            break;

        case Kind::ack:
        case Kind::nak:
            if (const auto reply = sysex::parseAckOrNak (bytes, length))
            {
                if (reply->item == 0x17)
                    showLevelReport (reply->level);
                else
                    transfers.acknowledgementReceived (*reply);
            }
            break;

        // Messages only the editor sends, and anything unknown: listed only.
        case Kind::unknown:
        case Kind::blockRequest:
        case Kind::patchStore:
        case Kind::patchName:
        case Kind::ccMapChange:
        case Kind::requestMacro:
        case Kind::requestCategory:
        case Kind::factoryReset:
        case Kind::keyStream:
        case Kind::keepAlive:
        case Kind::realWaveSense:
            break;
    }
}

void MainContentComponent::parseDataDump (const sysex::Classification& message, const uint8_t* bytes, int length)
{
    switch (message.dumpType)
    {
        case sysex::DUMP_GLOBAL: handleGlobalDump (sysex::parseGlobalDump (bytes, length)); break;
        case sysex::DUMP_MIDI_CC: handleMidiCcDump (sysex::parseMidiCcDump (bytes, length)); break;
        case sysex::DUMP_MACRO: handleMacroDump (sysex::parseMacroDump (bytes, length, sysex::DumpForm::device)); break;
        case sysex::DUMP_HARDWARE: handleHardwareDump (sysex::parseHardwareDump (bytes, length)); break;
        case sysex::DUMP_TOUCH_CURVE:
            handleTouchCurveDump (message.index, sysex::parseTouchCurveDump (bytes, length, sysex::DumpForm::device));
            break;
        case sysex::DUMP_CATEGORY: handleCategoryDump (bytes, length); break;
        case sysex::DUMP_PATCH: handlePatchDump (bytes, length); break;
        default: break; // a type the set does not have, or too short for one
    }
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
