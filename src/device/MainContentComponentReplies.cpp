// Everything the synthesizer sends in System Exclusive: listed in the
// monitor, classified once (sysex::classify decides its kind and whether it
// is well formed) and handed, read, to the part that takes it: single values
// and levels (MainContentComponentDeviceValues), settings dumps
// (MainContentComponentSettingsDumps), store answers (Transfers), and here
// the patches and categories the load asks for.
//
// A reply is taken only while its request is pending, and the pending flag
// is cleared when it is accepted: a late answer that crosses a repeated
// request is taken once, never as the start of a second chain, and a dump
// nobody waits for is listed in the monitor and otherwise ignored.

#include "app/MainContentComponent.h"

#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/expert/tabGlobal.h"
#include "widgets/CMidiEventTableList.h"


namespace
{
constexpr uint8_t kInitPatchBank = 4;

/** A category's member codes as the pages take them: at most 64, the rest -1. */
std::array<int32_t, sysex::kCategoryMaxMembers> memberCodes (const std::vector<int32_t>& members)
{
    std::array<int32_t, sysex::kCategoryMaxMembers> codes;
    codes.fill (-1);
    std::copy_n (members.begin(), juce::jmin ((int) members.size(), sysex::kCategoryMaxMembers), codes.begin());
    return codes;
}
} // namespace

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
        case Kind::dataDump: parseDataDump (bytes, length); break;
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
            if (const auto reply = sysex::parseAckOrNak (bytes, length); reply && reply->item == 0x17)
                showLevelReport (reply->level);
            else
                handleAcknowledgement (bytes, length);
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

void MainContentComponent::parseDataDump (const uint8_t* bytes, int length)
{
    const auto message = sysex::classify (bytes, length);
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

void MainContentComponent::storePatchBytes (int bank, int number, const uint8_t* parameters)
{
    if (! isStoreComplete())
        fillStoreFromFactoryBank();

    const int offset = patchStoreIndex (bank, number);
    for (int k = 0; k < patchSize; ++k)
        patchStore.set (offset + k, parameters[k]);
}

void MainContentComponent::showStoredPatchName (int bank, int number)
{
    const auto name = patchNameFromValues (patchStore.getRawDataPointer() + patchStoreIndex (bank, number));
    nameSlot (bank, number, name);
}

//==============================================================================
// Categories and patches of the load

void MainContentComponent::handleCategoryDump (const uint8_t* bytes, int length)
{
    // Only the category asked for is taken, once.
    if (! categoryPending)
        return;

    const auto dump = sysex::parseCategoryDump (bytes, length);
    if (! dump || ! dump->checksumOk || dump->index != categoryIndex)
    {
        retryAfterBadReply (TIMER_CATEGORY);
        return;
    }

    if (dump->unnamed)
    {
        finishCategoryLoad();
        return;
    }

    const int i = categoryIndex;
    if (i >= categoryManager->getNumCategories())
        categoryManager->addCategory();

    categoryManager->setCategoryMembers (i, memberCodes (dump->members).data());

    if (categoryManager->getNumCategories() > i)
        categoryManager->setCategoryName (i, dump->name);

    ++categoryIndex;
    stopTimer (TIMER_CATEGORY);

    if (categoryIndex >= 32)
        finishCategoryLoad();
    else
        sendTimedRequest (TIMER_CATEGORY);
}

void MainContentComponent::finishCategoryLoad()
{
    categoryPending = false;
    stopTimer (TIMER_CATEGORY);
    categoryManager->forgetKeptCategories();
    categoryManager->selectCategory (savedCategoryIndex);
    addReport ("Load CATEGORY OK!");
    refreshCategoryFilter();

    if (loadAllActive)
        startPatchStepOfLoadAll();
}

void MainContentComponent::handlePatchDump (const uint8_t* bytes, int length)
{
    const auto patch = sysex::parsePatchDump (bytes, length);
    if (! patch || ! patch->checksumOk)
    {
        if (patchRequestPending)
            retryAfterBadReply (TIMER_PATCH);
        else
            addReport ("Patch data error.");
        return;
    }

    const auto& p = patch->parameters;

    if (patchRequestPending)
    {
        // Only the slot asked for is taken, and only once. A late second
        // answer, a patch picked on the device meanwhile or a dump naming
        // another slot is listed and otherwise ignored: stored here, it would
        // land in the wrong slot and shift every later one.
        if (p[P_BANK] != requestedBank || p[P_PATCH] != requestedNumber)
            return;

        if (requestedBank == kInitPatchBank)
        {
            takeInitPatch (p.data());
            return;
        }

        storePatchBytes (requestedBank, requestedNumber, p.data());
        advancePatchLoad();
        return;
    }

    // The editor asks for the device's init patch itself; one nobody waits
    // for is a surplus answer.
    if (p[P_BANK] == kInitPatchBank)
        return;

    // The device's current patch, or one the user chose on it: shown, not sent back.
    const int bank = p[P_BANK] & 3;
    const int number = p[P_PATCH] & 0x7F;
    requestedBank = (uint8_t) bank;
    requestedNumber = (uint8_t) number;
    storePatchBytes (bank, number, p.data());
    showPatchChosenOnDevice (bank, number, bank);
    addReport ("Change patch OK.");
}

void MainContentComponent::advancePatchLoad()
{
    switch (patchLoadScope)
    {
        case 2:
        {
            if (++requestedNumber > 127)
            {
                requestedNumber = 0;
                ++requestedBank;
            }

            if (requestedBank < numBanks)
            {
                sendTimedRequest (TIMER_PATCH);
                return;
            }

            requestedBank = 0;
            patchRequestPending = false;
            addReport ("Load all patches OK.");
            stopTimer (TIMER_PATCH);

            if (loadAllActive)
            {
                updateAllPatchNames();
                patchSelectorPanel->setControlsEnabled (true);
                patchSelectorPanel->fillPatchCombo (0);
                patchSelectorPanel->selectPatch (0, 0);

                // The device's init patch is asked for like every other
                // load request: under a time-out, repeated, and given up
                // as a failed load.
                loadRetryCount = 0;
                requestedBank = kInitPatchBank;
                requestedNumber = 0;
                sendTimedRequest (TIMER_PATCH);
            }
            else
            {
                selectPatch (currentBank, currentProgram);
                updateAllPatchNames();
                patchSelectorPanel->setControlsEnabled (true);
                patchSelectorPanel->fillPatchCombo (currentBank);
                patchSelectorPanel->selectPatch (currentBank, currentProgram);
            }
            return;
        }

        case 1:
        {
            if (++requestedNumber < 128)
            {
                sendTimedRequest (TIMER_PATCH);
                return;
            }

            requestedNumber = 0;
            patchRequestPending = false;
            addReport ("Load bank patches OK.");
            updateAllPatchNames();
            patchSelectorPanel->setControlsEnabled (true);
            if (currentBank == requestedBank)
            {
                selectPatch (currentBank, currentProgram);
                patchSelectorPanel->fillPatchCombo (currentBank);
                patchSelectorPanel->selectPatch (currentBank, currentProgram);
            }
            stopTimer (TIMER_PATCH);
            return;
        }

        default:
        {
            stopTimer (TIMER_PATCH);
            patchRequestPending = false;
            selectPatch (requestedBank, requestedNumber);
            addReport ("Load patch OK.");
            showStoredPatchName (requestedBank, requestedNumber);
            patchSelectorPanel->selectPatch (requestedBank, requestedNumber);
            return;
        }
    }
}

void MainContentComponent::takeInitPatch (const uint8_t* parameters)
{
    stopTimer (TIMER_PATCH);
    patchRequestPending = false;
    requestedBank = 0;
    std::copy (parameters, parameters + patchSize, initPatch.begin());
    addReport ("Load init patch OK.");

    // The last step: the device's current patch is shown once it comes.
    requestCurrentPatch();
    loadAllActive = false;
}
