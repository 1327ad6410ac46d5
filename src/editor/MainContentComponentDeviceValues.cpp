// The values the synthesizer reports on its own, one at a time: global,
// parameter, macro and hardware values, key levels and the level report
// (the firmware version and the serial number come through the load
// sequence). Each is shown on its page, never
// sent back; a patch's arpeggiator value is also kept in the edit buffer, as
// a controller's is. The rules of how live in DeviceValues.

#include "editor/MainContentComponent.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/GlobalBlock.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"
#include "widgets/CSliderSpecial.h"

//==============================================================================
// Single values

void MainContentComponent::handleDeviceValue (sysex::MessageKind kind, const sysex::IndexValue& change)
{
    if (kind == sysex::MessageKind::globalChange)
    {
        const auto value = devicevalues::fromGlobalChange (change.index, change.value);
        applyGlobalValue (change.index, value);
        if (value.tempo)
            tempoLabel->setText (juce::String (*value.tempo), juce::dontSendNotification);
    }
    else if (kind == sysex::MessageKind::paramChange)
    {
        applyDeviceParameter (change.index, change.value);
    }
    else if (kind == sysex::MessageKind::macroChange && change.index < sysex::kMacroValues)
    {
        macroPage->setValue (change.index, change.value);
    }
}

void MainContentComponent::applyGlobalValue (int index, const devicevalues::GlobalValue& value)
{
    if (value.tempo)
        auxPage->setTempo (*value.tempo, juce::sendNotificationAsync);
    if (value.clockRunning)
        auxPage->setClockRunning (*value.clockRunning);
    if (value.parameter)
        globalPage->setGlobalParameter (index, *value.parameter, false);
    if (value.routingBits)
        auxPage->setRoutingBits (*value.routingBits);

    // What the device holds of the values that travel packed, as shown.
    if (value.clockRunning)
        packedGlobalValuesKept.clockRunning = auxPage->isClockRunning();
    if (value.parameter && index == globalblock::GB_CLOCK)
        packedGlobalValuesKept.receiveClock = globalPage->getGlobalParameter (globalblock::GB_CLOCK);
    if (value.routingBits)
        packedGlobalValuesKept.routingBits = auxPage->getRoutingBits();
}

void MainContentComponent::applyDeviceParameter (int parameter, int value)
{
    // The synthesizer plays the arpeggiator value it reports: the edit buffer
    // keeps it, for a save or an export, and the patch counts as edited.
    if (parameter >= P_ARP_ENABLE && parameter <= P_ARP_LATCH && parameter != P_ARP_EXTRA)
    {
        editBuffer[(size_t) parameter] = juce::jlimit (0, 127, value);
        markPatchModified();
    }

    switch (parameter)
    {
        case P_ARP_ENABLE:
        case P_ARP_LATCH:
            // On for any value but 0, as a patch shown has them.
            if (auto* toggle = boundToggle (parameter))
                toggle->setToggleState (value != 0, juce::dontSendNotification);
            break;

        case P_ARP_BANK:
        case P_ARP_PATTERN:
        case P_ARP_MODE:
        case P_ARP_NOTE_ORDER:
            if (auto* combo = boundCombos[(size_t) parameter])
                combo->setSelectedId (value + 1, juce::dontSendNotification);
            if (parameter == P_ARP_MODE)
                auxPage->updateArpModeControls();
            break;

        case P_ARP_OCTAVE:
            if (auto* slider = boundSliders[(size_t) parameter])
                showKnobValue (*slider, value);
            break;

        case P_ARP_SYNC_BIPOLAR:
        {
            const auto& toggles = boundToggles[(size_t) parameter];
            if (toggles.size() > 0)
                toggles[0]->setToggleState ((value & 1) != 0, juce::dontSendNotification);
            if (toggles.size() > 1)
                toggles[1]->setToggleState ((value & 2) != 0, juce::dontSendNotification);
            auxPage->getTempoSlider().setEnabled ((value & 2) == 0);
            break;
        }

        case kPseudoFilterSwitch:
            patchSelectorPanel->setFilterEnabled (value != 0);
            patchSelectorPanel->filterSwitched (*categoryManager);
            break;

        case kPseudoFilterCategory:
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

//==============================================================================
// Levels

void MainContentComponent::showKeyLevel (const sysex::KeyLevel& report)
{
    if (report.level == 0 || ! expertPage->isAdvancedShown())
        return;

    auto& label = devicevalues::isWhiteKey (report.note) ? expertPage->getWhiteKeyLevelLabel() : expertPage->getBlackKeyLevelLabel();
    label.setText (devicevalues::keyLevelText (report.level), juce::dontSendNotification);
}

void MainContentComponent::showLevelReport (int level)
{
    globalPage->showLevel (devicevalues::levelPercent (level));
}

