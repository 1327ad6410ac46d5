// The message set's operations of the main component: each builds one
// message from the pages or the stores and sends it.

#include "editor/MainContentComponent.h"

#include "device/GlobalBlock.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "library/category_manage.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"

// The load's requests are built by the load sequence, from its own state
// (the curve, category or slot it asks for); these send one without its
// time-out.

void MainContentComponent::requestVersion()
{
    loadSequence.sendRequest (TIMER_VERSION);
}

void MainContentComponent::requestMacro()
{
    loadSequence.sendRequest (TIMER_MACRO);
}

void MainContentComponent::requestGlobal()
{
    loadSequence.sendRequest (TIMER_GLOBAL);
}

void MainContentComponent::requestMidiCc()
{
    loadSequence.sendRequest (TIMER_MIDI_CC);
}

void MainContentComponent::requestHardware()
{
    loadSequence.sendRequest (TIMER_HARDWARE);
}

void MainContentComponent::requestCategory()
{
    loadSequence.sendRequest (TIMER_CATEGORY);
}

void MainContentComponent::requestPatch()
{
    loadSequence.sendRequest (TIMER_PATCH);
}

std::array<int, 25> MainContentComponent::globalDumpValues()
{
    return GlobalPageModel::dumpValues ([this] (int index) { return globalPage->getGlobalParameter (index); },
                                        { auxPage->getTempo(), auxPage->isClockRunning(), auxPage->getRoutingBits() });
}

void MainContentComponent::sendGlobalDump()
{
    sendSysEx (sysex::buildGlobalDump (globalDumpValues()));
}

void MainContentComponent::sendMacroDump()
{
    std::array<int, sysex::kMacroValues> values {};
    for (int i = 0; i < sysex::kMacroValues; ++i)
        values[(size_t) i] = macroPage->getValue (i);

    sendSysEx (sysex::buildMacroDump (values, sysex::DumpForm::editor));
}

void MainContentComponent::sendMidiCcDump()
{
    std::array<int, sysex::kCcSlots> controllers {};
    for (int slot = 0; slot < sysex::kCcSlots; ++slot)
        controllers[(size_t) slot] = globalPage->getCcNumber (slot);

    sendSysEx (sysex::buildMidiCcDump (controllers));
}

void MainContentComponent::sendCategoryDump (int index)
{
    if (index < 0 || index >= sysex::kCategories)
        return;

    // A slot not in use, or without a name, goes out unnamed: the device's
    // list ends there.
    const bool inUse = index < categoryManager->getNumCategories();
    sendSysEx (sysex::buildCategoryDump (index, inUse ? categoryManager->getCategoryName (index) : juce::String(),
                                         inUse ? categoryManager->getCategoryMembers (index) : std::vector<int32_t>()));
}

std::vector<uint8_t> MainContentComponent::patchStoreMessage (int bank, int number) const
{
    if (bank == kInitPatchBank)
        return sysex::buildPatchStore (kInitPatchBank, 0, (initPatchToStore ? *initPatchToStore : initPatch).data());

    if (bank < 0 || bank >= numBanks || number < 0 || number >= patchesPerBank)
        return {};

    const int slot = patchStoreIndex (bank, number);
    if (slot + patchSize > patchStore.size() || ! holdsPatch (bank, number))
        return {};

    return sysex::buildPatchStore (bank, number, patchStore.getRawDataPointer() + slot);
}

bool MainContentComponent::sendKeyStream (bool start)
{
    return sendSysEx (sysex::buildKeyStream (start));
}
