// Everything the synthesizer sends in System Exclusive: listed, validated
// (length first, then checksum), applied to the patch store or handed to the
// page that shows it, and, during a load, answered with the next request.
//
// A reply is taken only while its request is pending, and the pending flag
// is cleared when it is accepted: a late answer that crosses a repeated
// request is taken once, never as the start of a second chain, and a dump
// nobody waits for is listed in the monitor and otherwise ignored.

#include "app/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"
#include "widgets/CMidiEventTableList.h"

#include <utility>

namespace
{
// Whole-message lengths of the device's replies, F0 and F7 included.
constexpr int kPatchReplyLength = 200;
// The hardware dump is checked against this same length, because it is read as a macro block.
constexpr int kMacroReplyLength = 75;
constexpr int kTouchCurveReplyLength = 268;
constexpr int kMidiCcReplyLength = 28;
constexpr int kVersionReplyMinLength = 15;
constexpr int kSerialReplyLength = 16;
constexpr int kValueChangeMinLength = 13;   // fields up to position 11, then F7
constexpr int kHardwareKeyMinLength = 15;   // fields up to position 13
// An acknowledgement whose item is this value carries a level rather than an acknowledgement.
constexpr int kLevelReportItem = 0x17;
// When this hardware index arrives, the load sequence learns that the hardware values are
// complete.
constexpr int kLastHardwareIndex = 40;

/** The global dump ends at the first F7 from position 57 on; it must lie
    inside what was received. */
bool globalReplyComplete (const uint8_t* bytes, int length)
{
    // Scans positions 57 to 100 inclusive, bounded by length: with length 60 only 57 to 59 are
    // checked, so an F7 at 80 counts only if at least 81 bytes arrived.
    for (int p = 57; p <= 100 && p < length; ++p)
        if (bytes[p] == 0xF7)
            return true;
    return false;
}
} // namespace

void MainContentComponent::updateKeyStream()
{
    // The key stream is wanted only on tab index 5 with the advanced view shown; keyStreamOn makes
    // the device hear on or off once per change, not with every reply.
    const bool wanted = pageTabs->getCurrentTabIndex() == 5 && expertPage->isAdvancedShown();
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
    // Eight bytes at least, so that positions 6 and 7 can be read.
    if (bytes == nullptr || length < 8)
        return;

    const int command = bytes[6];
    const int item = bytes[7];

    // Keep-alive and key-level messages are left out of the monitor but are still handled below,
    // and still push back the watchdog.
    const bool quiet = command == sysex::CMD_KEEP_ALIVE || (command == sysex::CMD_DATA && item == sysex::ITEM_KEY_LEVEL);
    if (! quiet)
        monitor->addSysEx (MONITOR_IN, bytes, length);

    // Any reply, a quiet one included, restarts the watchdog at 12 seconds.
    startTimer (TIMER_WATCHDOG, 12000);
    updateKeyStream();

    switch (command)
    {
        case sysex::CMD_VERSION: handleVersionReply (bytes, length); break;
        case sysex::CMD_SERIAL: handleSerialReply (bytes, length); break;

        case sysex::CMD_DATA:
            switch (item)
            {
                case sysex::ITEM_DATA_DUMP: parseDataDump (bytes, length); break;
                case sysex::ITEM_GLOBAL_CHANGE:
                case sysex::ITEM_PARAM_CHANGE:
                case sysex::ITEM_MACRO_CHANGE:
                case sysex::ITEM_HARDWARE_CHANGE: handleDeviceValue (bytes, length); break;
                case sysex::ITEM_KEY_LEVEL: showKeyLevel (bytes, length); break;
                default: break;
            }
            break;

        case sysex::CMD_PATCH_SAVED: handlePatchSaved (bytes, length); break;

        case sysex::CMD_ACK:
            // Item kLevelReportItem turns an acknowledgement into a level report; every other
            // acknowledgement is handled as a NAK is.
            if (item == kLevelReportItem)
                showLevelReport (bytes, length);
            else
                handleAcknowledgement (bytes, length);
            break;

        case sysex::CMD_NAK: handleAcknowledgement (bytes, length); break;
        default: break;
    }
}

//==============================================================================
// Levels

void MainContentComponent::showKeyLevel (const uint8_t* bytes, int length)
{
    const auto report = sysex::parseKeyLevel (bytes, length);
    // A zero level is ignored, so the label keeps the last non-zero reading; nothing is shown
    // unless the advanced view is.
    if (! report || report->level == 0 || ! expertPage->isAdvancedShown())
        return;

    // The white and black keys of an octave from C: note 60 gives index 0, white, and note 61
    // gives index 1, black.
    static constexpr bool whiteKeys[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
    auto& label = whiteKeys[report->note % 12] ? expertPage->getWhiteKeyLevelLabel() : expertPage->getBlackKeyLevelLabel();
    // The level is shown in 128ths with one decimal: 192 shows as "1.5".
    label.setText (juce::String::formatted ("%2.1f", report->level / 128.0), juce::dontSendNotification);
}

void MainContentComponent::showLevelReport (const uint8_t* bytes, int length)
{
    if (length < 11) // the level is byte 9, followed at least by F7
        return;
    // The 7-bit level is scaled to 0 to 100 in integers: 127 gives 100 and 64 gives 50.
    globalPage->showLevel ((bytes[9] & 0x7F) * 100 / 127);
}

//==============================================================================
// Version and serial

void MainContentComponent::handleVersionReply (const uint8_t* bytes, int length)
{
    // A reply that is too short is not parsed; a failed parse while the request is pending
    // shortens its time-out to 500 ms, so the time-out handler asks again sooner.
    const auto words = length >= kVersionReplyMinLength ? sysex::parseVersionReply (bytes, length) : std::nullopt;
    if (! words)
    {
        if (versionPending)
            startTimer (TIMER_VERSION, 500);
        return;
    }

    if (! versionPending)
    {
        // Shown, but an answer nobody waits for moves nothing on.
        deviceVersion = { words->v2, words->v3, words->v1 };
        globalPage->setFirmwareVersion (words->v1, words->v2, words->v3);
        return;
    }

    // Cleared before the message is posted, so a second answer to a repeated request goes down the
    // branch above; the next step is taken from the message handler.
    versionPending = false;
    postMessage (new CCustomMessage (MSG_VERSION_RECEIVED, words->v1, words->v2, words->v3));
}

void MainContentComponent::handleSerialReply (const uint8_t* bytes, int length)
{
    // Only a reply of exactly 16 bytes is parsed.
    if (length != kSerialReplyLength)
        return;

    const auto serial = sysex::parseSerialReply (bytes, length);
    if (! serial)
        return;

    // "T", then the first byte in hex without padding, then five bytes of two digits each: 1, 2,
    // 3, 4, 5, 6 gives "T10203040506".
    juce::String text ("T");
    text << juce::String::formatted ("%x", (*serial)[0]);
    for (int i = 1; i < 6; ++i)
        text << juce::String::formatted ("%02x", (*serial)[(size_t) i]);
    globalPage->getSerialNumberLabel().setText (text, juce::dontSendNotification);
}

//==============================================================================
// Single values the device reports: shown only, never stored or sent back.

void MainContentComponent::handleDeviceValue (const uint8_t* bytes, int length)
{
    const auto change = length >= kValueChangeMinLength ? sysex::parseIndexValue (bytes, length) : std::nullopt;
    if (! change)
        return;

    const int index = change->index;
    const int value = change->value;
    // The value split into two 7-bit parts: 300 gives a high part of 2 and a low part of 44.
    const int high = value >> 7; // VH
    const int low = value & 0x7F; // VL

    switch (bytes[7])
    {
        case sysex::ITEM_GLOBAL_CHANGE:
            if (index == 11)
            {
                // A tempo outside 40 to 240 is dropped entirely, label included.
                if (value >= 40 && value <= 240)
                {
                    auxPage->setTempo (value, juce::sendNotificationAsync);
                    tempoLabel->setText (juce::String (value), juce::dontSendNotification);
                }
            }
            else if (index == 20)
            {
                // Index 20 carries the clock state in its high part and the global flag in its low
                // part.
                auxPage->setClockRunning (high != 0);
                globalPage->setGlobalParameter (20, low != 0 ? 1 : 0, false);
            }
            else if (index == 23)
            {
                globalPage->setGlobalParameter (23, value != 0 ? 1 : 0, false);
            }
            else if (index == 24)
            {
                auxPage->setRoutingBits (low);
            }
            else if (index <= 19)
            {
                // The remaining indices up to 19 go through unchanged; 21, 22 and anything above
                // 24 are dropped.
                globalPage->setGlobalParameter (index, value, false);
            }
            break;

        case sysex::ITEM_PARAM_CHANGE:
            applyDeviceParameter (index, value);
            break;

        case sysex::ITEM_MACRO_CHANGE:
            // The macro page holds 64 values, so a larger index is dropped.
            if (index < 64)
                macroPage->setValue (index, value);
            break;

        case sysex::ITEM_HARDWARE_CHANGE:
            handleHardwareValue (bytes, length);
            break;

        default: break;
    }
}

void MainContentComponent::applyDeviceParameter (int parameter, int value)
{
    switch (parameter)
    {
        case 168:
        case 176:
            // Only the first toggle bound to the parameter follows it, and a value of 64 or more
            // turns it on; a parameter with no toggle is skipped.
            if (! boundToggles[(size_t) parameter].empty())
                boundToggles[(size_t) parameter][0]->setToggleState (value >= 64, juce::dontSendNotification);
            break;

        case 170:
        case 171:
        case 172:
        case 173:
            // Combo ids start at 1, because a JUCE ComboBox id of 0 means no selection: value 0
            // selects id 1.
            if (auto* combo = boundCombos[(size_t) parameter])
                combo->setSelectedId (value + 1, juce::dontSendNotification);
            if (parameter == 172)
                auxPage->updateArpModeControls();
            break;

        case 174:
            if (auto* slider = boundSliders[(size_t) parameter])
                slider->setValue (value, juce::dontSendNotification);
            break;

        case 175:
        {
            const auto& toggles = boundToggles[(size_t) parameter];
            // Bit 0 drives the first toggle and bit 1 the second; bit 1 also disables the tempo
            // slider, so value 3 turns both on and disables it.
            if (toggles.size() > 0)
                toggles[0]->setToggleState ((value & 1) != 0, juce::dontSendNotification);
            if (toggles.size() > 1)
                toggles[1]->setToggleState ((value & 2) != 0, juce::dontSendNotification);
            auxPage->getTempoSlider().setEnabled ((value & 2) == 0);
            break;
        }

        case 224:
            patchSelectorPanel->setFilterEnabled (value != 0);
            refreshCategoryFilter();
            patchSelectorPanel->refreshPatchLabels();
            patchSelectorPanel->updateNavigationButtons();
            break;

        // A new category refills the filtered list only while the filter is on.
        case 225:
            patchSelectorPanel->selectCategory (value);
            if (patchSelectorPanel->isFilterEnabled())
            {
                copyFilterCategoryMembers();
                patchSelectorPanel->fillFilteredPatchCombo();
            }
            break;

        default: break;
    }
}

void MainContentComponent::handleHardwareValue (const uint8_t* bytes, int length)
{
    // Two 7-bit bytes give the index: 0 and 40 give 40, 1 and 0 give 128.
    const int index = bytes[8] * 128 + bytes[9];

    // The caller has already made sure of 13 bytes, so bytes 10 and 11 are there; indices 16 to 40
    // combine byte pairs in base 256 and need two more.
    if (index <= 15)
        expertPage->setHardwareValue (index, bytes[10], bytes[11]);
    else if (index <= 40)
    {
        if (length < kHardwareKeyMinLength)
            return;
        expertPage->setHardwareValue (index, bytes[10] * 256 + bytes[11], bytes[12] * 256 + bytes[13]);
    }
    else
        return;

    // Indices above 40 have returned already, so only index 40 marks the values answered.
    if (index == kLastHardwareIndex)
        loadSequence.hardwareValuesAnswered();
}

//==============================================================================
// Patches the device saved by itself

void MainContentComponent::handlePatchSaved (const uint8_t* bytes, int length)
{
    // Only a 200-byte message with a correct checksum is stored; anything else is reported and
    // otherwise dropped.
    const auto patch = length == kPatchReplyLength ? sysex::parsePatchSaved (bytes, length) : std::nullopt;
    if (! patch || ! patch->checksumOk)
    {
        addReport ("Patch data error.");
        return;
    }

    // The masks keep the bank to 0 to 3 and the number to 0 to 127 before the store is indexed.
    const int bank = patch->parameters[P_BANK] & 3;
    const int number = patch->parameters[P_PATCH] & 0x7F;
    storePatchBytes (bank, number, patch->parameters.data());
    showStoredPatchName (bank, number);
    addReport ("Save patch OK.");
}

//==============================================================================
// Data dumps

void MainContentComponent::parseDataDump (const uint8_t* bytes, int length)
{
    // Byte 8 selects the dump type, and byte 9 has to exist for the touch curve.
    if (length < 10)
        return;

    switch (bytes[8])
    {
        case sysex::DUMP_GLOBAL: handleGlobalDump (bytes, length); break;
        case sysex::DUMP_MIDI_CC: handleMidiCcDump (bytes, length); break;
        case sysex::DUMP_MACRO: handleMacroDump (bytes, length); break;
        case sysex::DUMP_HARDWARE: handleHardwareDump (bytes, length); break;
        case sysex::DUMP_TOUCH_CURVE: handleTouchCurveDump (bytes, length); break;
        case sysex::DUMP_CATEGORY: handleCategoryDump (bytes, length); break;
        case sysex::DUMP_PATCH: handlePatchDump (bytes, length); break;
        default: break;
    }
}

void MainContentComponent::handleGlobalDump (const uint8_t* bytes, int length)
{
    // Reads and clears the pending flag at once, so a dump nobody waits for changes nothing; after
    // a bad dump outside load-all the flag stays cleared, and the step's time-out finds nothing
    // pending.
    if (! std::exchange (globalPending, false))
        return;

    const auto dump = globalReplyComplete (bytes, length) ? sysex::parseGlobalDump (bytes, length) : std::nullopt;
    if (! dump || ! dump->checksumOk)
    {
        addReport ("Global data error.");
        if (loadAllActive)
            retryAfterBadReply (TIMER_GLOBAL);
        return;
    }

    // Value 0 is taken whole up to 1023; the others up to 23 take their low 7 bits; 20 also reads
    // the clock from bit 8, so 256 means running; values past 24 are ignored.
    for (int k = 0; k < dump->valueCount; ++k)
    {
        const int value = dump->values[(size_t) k];
        const int low = value & 0x7F;

        if (k == 0)
        {
            if (value <= 1023)
                globalPage->setGlobalParameter (0, value, false);
        }
        else if (k == 11)
        {
            if (value >= 40 && value <= 240)
                auxPage->setTempo (value, juce::sendNotificationAsync);
        }
        else if (k <= 23)
        {
            if (k == 20)
                auxPage->setClockRunning (((value >> 7) & 0x02) != 0);
            globalPage->setGlobalParameter (k, low, false);
        }
        else if (k == 24)
        {
            auxPage->setRoutingBits (low);
        }
    }

    addReport ("Load Global data OK.");
    loadSequence.stepAnswered (TIMER_GLOBAL);
}

void MainContentComponent::handleMidiCcDump (const uint8_t* bytes, int length)
{
    if (! std::exchange (midiCcPending, false))
        return;

    const auto dump = length == kMidiCcReplyLength ? sysex::parseMidiCcDump (bytes, length) : std::nullopt;
    if (! dump || ! dump->checksumOk)
    {
        addReport ("MIDI CC data error.");
        if (loadAllActive)
            retryAfterBadReply (TIMER_MIDI_CC);
        return;
    }

    // A controller above 119 leaves its slot as it was, and 0 or 6 is shown as 1.
    for (int slot = 0; slot < 16; ++slot)
    {
        int controller = dump->controllers[(size_t) slot];
        if (controller > 119)
            continue;
        if (controller == 0 || controller == 6)
            controller = 1;
        globalPage->setCcNumber (slot, controller);
    }

    addReport ("Load MIDI CC OK.");
    loadSequence.stepAnswered (TIMER_MIDI_CC);
}

void MainContentComponent::handleMacroDump (const uint8_t* bytes, int length)
{
    if (! std::exchange (macroPending, false))
        return;

    const auto dump = length == kMacroReplyLength ? sysex::parseMacroDump (bytes, length, sysex::DumpForm::device)
                                                  : std::nullopt;
    if (! dump || ! dump->checksumOk)
    {
        addReport ("MACRO data error.");
        if (loadAllActive)
            retryAfterBadReply (TIMER_MACRO);
        return;
    }

    applyMacroValues (dump->values);

    addReport ("Load MACRO OK.");
    loadSequence.stepAnswered (TIMER_MACRO);
}

void MainContentComponent::applyMacroValues (const std::array<int, 64>& values)
{
    // As one block, so that each range arrives as a pair.
    macroPage->setValues (values);
}

void MainContentComponent::handleHardwareDump (const uint8_t* bytes, int length)
{
    // Nothing asks for it; when it comes and holds, it is read as a macro block.
    const auto dump = length == kMacroReplyLength ? sysex::parseHardwareDump (bytes, length) : std::nullopt;
    // A hardware dump that fails its length or checksum is dropped without a report.
    if (dump && dump->checksumOk)
        applyMacroValues (dump->values);
}

void MainContentComponent::handleTouchCurveDump (const uint8_t* bytes, int length)
{
    // Byte 9 names the curve; only the curve currently asked for is taken, and the pending flag is
    // left as it is.
    const int curve = bytes[9];
    if (! hardwarePending || curve != hardwareRequestIndex)
        return;

    const auto dump = length == kTouchCurveReplyLength ? sysex::parseTouchCurveDump (bytes, length, sysex::DumpForm::device)
                                                       : std::nullopt;
    if (! dump || ! dump->checksumOk)
    {
        // Unlike the other dumps, a bad curve is not reported and is asked for again whether or
        // not load-all is running.
        retryAfterBadReply (TIMER_HARDWARE);
        return;
    }

    // The curve data starts at position 10 of the message.
    expertPage->setTouchCurve (curve, bytes + 10);

    loadSequence.touchCurveAnswered (curve);
}
