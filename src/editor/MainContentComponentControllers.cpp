// Patch-parameter changes from the pages (stored and sent), and controllers,
// NRPNs, RPNs and program changes from the synthesizer (shown, and kept in
// the edit buffer, but never sent back).

#include "editor/MainContentComponent.h"

#include "device/GlobalBlock.h"
#include "device/ParamControllerTable.h"
#include "device/SysExMessages.h"
#include "library/patchSelector.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "pages/modulation/ModulationRouter.h"
#include "pages/voice/tabArgOsc.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/sliderComboBox.h"

namespace
{
int clampStored (int value) noexcept
{
    return juce::jlimit (0, 127, value);
}
} // namespace

void MainContentComponent::handlePatchParameter (int p, int controlValue, int mask)
{
    if (! juce::isPositiveAndBelow (p, patchSize))
        return;

    if (p == P_UNISON)
        oscPage->setUnisonControlsEnabled (isUnisonOn (controlValue));

    const auto result = storeParameterChange (editBuffer.data(), p, controlValue, mask);

    // Back in mono play the glide toggle shows the bit polyphonic play kept.
    if (p == P_MONO_POLY)
        oscPage->showGlideBit (editBuffer[P_SYNC_KTRACK_GLIDE]);

    if (result.markModified)
    {
        patchModified = true;
        pagesShown.edited();
    }
    if (result.mirrorModified)
        patchSelectorPanel->setModified (currentBank, currentProgram, patchModified);

    for (const auto& [parameter, value] : result.sends)
        sendPatchValue (parameter, value);
}

void MainContentComponent::setIncomingKnob (int p, int controlValue)
{
    if (auto* knob = boundSliders[(size_t) p])
        showKnobValue (*knob, controlValue);
    editBuffer[(size_t) p] = clampStored (controlValue + parameterOffset (p));
}

void MainContentComponent::setIncomingBit (int p, int bit, bool on)
{
    if (auto* toggle = boundToggle (p, bit))
        toggle->setToggleState (on, juce::dontSendNotification);
    const int mask = 1 << bit;
    editBuffer[(size_t) p] = on ? (editBuffer[(size_t) p] | mask) : (editBuffer[(size_t) p] & ~mask);
}

void MainContentComponent::handleIncomingController (int p1, int controller, int value)
{
    if (! juce::isPositiveAndBelow (controller, 128))
        return;

    value &= 127;
    const int channel = (p1 - 1) & 15;
    const int port = (p1 >> 8) & 15;
    const auto index = (size_t) (port * 16 + channel);

    using T = IncomingControllerTarget;
    const auto target = incomingControllerTarget (controller);
    const int p = target.parameter;

    switch (target.kind)
    {
        case T::none:
            return;

        case T::bankSelect:
            // Banks 0..3 and the init patch (4); anything else selects nothing.
            if (channel == globalPage->getGlobalParameter (globalblock::GB_MIDI_OUT_CHANNEL) && value <= 4)
                deviceBankSelect = value;
            return;

        case T::dataEntry:
            if (rpnSelected[index])
            {
                if (rpnNumber[index] != 0)
                    return; // only the pitch-bend range is shown
                setIncomingKnob (P_BEND_RANGE, value);
            }
            else
            {
                applyNrpn (nrpnNumber[index], value);
                return; // applyNrpn marks the patch itself
            }
            break;

        case T::cutoffHigh:
        case T::cutoffLow:
        {
            const int present = editBuffer[(size_t) P_FILTER_CUTOFF_MSB] * 128 + editBuffer[(size_t) P_FILTER_CUTOFF_LSB];
            const int cutoff = target.kind == T::cutoffHigh ? value * 128 + (present & 127)
                                                             : (present & 0x3F80) + value;
            if (auto* knob = boundSliders[(size_t) P_FILTER_CUTOFF_MSB])
                showKnobValue (*knob, cutoff);
            editBuffer[(size_t) P_FILTER_CUTOFF_MSB] = (cutoff >> 7) & 127;
            editBuffer[(size_t) P_FILTER_CUTOFF_LSB] = cutoff & 127;
            break;
        }

        case T::knob:
            setIncomingKnob (p, value - parameterOffset (p));
            break;

        case T::rateBox:
        {
            // A division beyond the list is kept, the list blank.
            if (auto* box = boundRateBoxes[(size_t) p])
                box->setValue (value, false);
            editBuffer[(size_t) p] = value;
            break;
        }

        case T::waveList:
            if (auto* list = boundCombos[(size_t) p])
                list->setSelectedId (value + 1, juce::dontSendNotification);
            oscPage->setWavePicture (target.picture, value);
            editBuffer[(size_t) p] = value;
            break;

        case T::glideModeList:
        {
            const int id = value < 3 ? value + 1 : 2;
            if (auto* list = boundCombos[(size_t) p])
                list->setSelectedId (id, juce::dontSendNotification);
            editBuffer[(size_t) p] = id - 1;
            break;
        }

        case T::list:
            if (auto* list = boundCombos[(size_t) p])
                list->setSelectedId (value + 1, juce::dontSendNotification);
            editBuffer[(size_t) p] = value;
            break;

        case T::rateModes:
            editBuffer[(size_t) P_TEMPO_SYNC_BITS] = value;
            oscPage->setLfoRateModes (value);
            auxPage->setTempoSyncBit (value);
            // A switched form shows the rate the edit buffer holds, as a
            // patch shown does, never the one the control had before.
            for (const int rate : { P_LFO1_RATE, P_LFO2_RATE, P_LFO3_RATE })
                if (auto* box = boundRateBoxes[(size_t) rate])
                    box->setValue (editBuffer[(size_t) rate], false);
            auxPage->setDelayTime (editBuffer[(size_t) P_FX3_SPEED_TIME_L]);
            auxPage->updateFx3Controls();
            break;

        case T::nrpnLsb:
        case T::nrpnMsb:
        case T::rpnLsb:
        case T::rpnMsb:
        {
            // The MSB starts a new number; the LSB replaces its low byte.
            const bool rpn = target.kind == T::rpnLsb || target.kind == T::rpnMsb;
            auto& number = rpn ? rpnNumber[index] : nrpnNumber[index];
            number = (target.kind == T::nrpnLsb || target.kind == T::rpnLsb) ? (number & ~0xFF) | value : value * 256;
            rpnSelected[index] = rpn;
            break;
        }

        case T::monoPoly:
            setIncomingBit (P_MONO_POLY, 0, target.value != 0);
            oscPage->updateMonoPolyState();
            oscPage->showGlideBit (editBuffer[P_SYNC_KTRACK_GLIDE]);
            break;
    }

    markPatchModified();
}

void MainContentComponent::applyNrpn (int number, int value)
{
    using T = IncomingNrpnTarget;
    const auto target = incomingNrpnTarget (number);
    if (target.kind == T::none)
        return;

    value &= 127;
    const int p = target.parameter;
    const auto selectItem = [this, p] (int id) {
        if (auto* list = boundCombos[(size_t) p])
            list->setSelectedId (id, juce::dontSendNotification);
    };

    switch (target.kind)
    {
        case T::none:
            return;

        case T::knob:
            setIncomingKnob (p, value);
            break;

        case T::list:
            selectItem (value + 1);
            editBuffer[(size_t) p] = value;
            break;

        case T::listLowBit:
            selectItem ((value & 1) + 1);
            editBuffer[(size_t) p] = value & 1;
            break;

        case T::waveList:
            selectItem (value + 1);
            oscPage->setWavePicture (target.picture, value);
            editBuffer[(size_t) p] = value;
            break;

        case T::delayTime:
            auxPage->setDelayTime (value);
            editBuffer[(size_t) p] = value;
            break;

        case T::syncBit:
            setIncomingBit (p, target.bit, value >= 64);
            oscPage->showGlideBit (editBuffer[P_SYNC_KTRACK_GLIDE]); // polyphonic, glide stays off
            break;

        case T::unison:
        {
            const bool on = isUnisonOn (value);
            if (auto* toggle = boundToggle (p))
                toggle->setToggleState (on, juce::dontSendNotification);
            oscPage->setUnisonControlsEnabled (on);
            editBuffer[(size_t) p] = on ? 127 : 0;
            break;
        }

        case T::modDestination:
            selectItem (value + 1);
            modPage->setNodeLink (target.slot, modulationLinkItemId (target.slot, value));
            editBuffer[(size_t) p] = value;
            break;

        case T::modSource:
            if (value < 33)
            {
                auto* node = modPage->getNode (target.slot);
                const int linked = node != nullptr ? node->getLinkTarget() : 0;
                if (auto* targetNode = modPage->getNode (linked - 1))
                {
                    if (value != 0)
                        targetNode->markIncomingLink (target.slot);
                    else
                        targetNode->clearIncomingLink (target.slot);
                }
            }
            selectItem (value + 1);
            editBuffer[(size_t) p] = value;
            break;
    }

    switch (target.followUp)
    {
        case T::noFollowUp: break;
        case T::storeTypeValues: auxPage->storeTypeValues(); break;
        case T::updateReverb: auxPage->updateReverbControls(); break;
        case T::updateInsert: auxPage->updateInsertControls(); break;
        case T::updateFx3: auxPage->updateFx3Controls(); break;
        case T::updateTremoloWave: globalPage->updateWavePicture(); break;
    }

    markPatchModified();
}

void MainContentComponent::handleProgramChange (int program, uint32_t arrivalStamp)
{
    deviceProgram = program;
    if (deviceBankSelect < 0)
        return;

    // The device's choice has its own slot: a patch load that may be running
    // keeps its requested bank and number.
    const bool initPatchChosen = deviceBankSelect == kInitPatchBank;
    const int selectorBank = initPatchChosen ? (currentBank & 3) : (deviceBankSelect & 3);
    const int selectorNumber = initPatchChosen ? currentProgram : (program & 0x7F);
    const int selectBank = initPatchChosen ? (currentBank | kSelectInitPatch) : selectorBank;

    // The editor holds no patch in the slot chosen: the device's own is
    // asked for, stored there and shown when it comes. A load-all asks for
    // the device's current patch last anyway.
    if (! initPatchChosen && ! held.patches().holds (selectorBank, selectorNumber))
    {
        deviceBankSelect = -1;
        if (! loadSequence.loadAllRunning())
            loadSequence.requestCurrentPatch();
        return;
    }

    deviceBankSelect = -1;
    // A patch chosen in the editor before this was handled, whose whole
    // patch has still to go out, is superseded by the device's choice: shown
    // now, the pick cancels that send and the choice's echoes.
    if (initPatchChosen || wholePatchSendsDue > 0)
    {
        showPatchChosenOnDevice (selectorBank, selectorNumber, selectBank);
        patchModified = initPatchChosen;
        patchSelectorPanel->setModified (currentBank, currentProgram, patchModified);
        return;
    }

    // Judged as a picked dump is: a change the user makes as it comes, on
    // its way from the pages or already sent, is one the device plays it
    // with, and stays.
    if (! isStoreComplete())
        fillStoreFromFactoryBank();
    std::array<uint8_t, sysex::kPatchBytes> stored {};
    const int base = patchStoreIndex (selectorBank, selectorNumber);
    for (int p = 0; p < sysex::kPatchBytes; ++p)
        stored[(size_t) p] = (uint8_t) patchStore[base + p];
    // A patch the editor makes current before the verdict is the user's
    // later choice: the pick is neither shown nor asked for again.
    loadSequence.patchPickedByProgramChange (stored, arrivalStamp != 0 ? arrivalStamp : deviceLink.stampArrival(),
                                             [this, madeCurrent = patchesMadeCurrent] { return patchesMadeCurrent != madeCurrent; },
                                             [this, selectorBank, selectorNumber] {
                                                 if (! held.patches().holds (selectorBank, selectorNumber))
                                                     return;
                                                 showPatchChosenOnDevice (selectorBank, selectorNumber, selectorBank);
                                                 patchModified = false;
                                                 patchSelectorPanel->setModified (currentBank, currentProgram, false);
                                             });
}

void MainContentComponent::showPatchChosenOnDevice (int selectorBank, int number, int selectBank)
{
    // The device's patch replaces the edit buffer: its edits, an edit of the
    // name in progress and a rename not yet stored all end here, so that no
    // later choice offers to save them.
    patchModified = false;
    nameEdited = false;
    patchSelectorPanel->forgetEdits();
    patchSelectorPanel->selectPatch (selectorBank, number);

    // The device made the choice: nothing is echoed back to it.
    sendOnSelect = false;
    selectPatch (selectBank, number);
    sendOnSelect = true;

    oscPage->refreshWavePictures();
}
