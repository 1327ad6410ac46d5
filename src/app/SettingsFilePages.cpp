/*
 * Answers each call of the settings-file host by forwarding it to the page or main-component
 * method that owns the value, and keeps only references. Several setters first tell the main
 * component which value the file supplied and then set it on the page, so that record is in place
 * before the page's listeners react. The referenced pages and main component must outlive this
 * object.
 */
#include "app/SettingsFilePages.h"

#include "editor/MainContentComponent.h"
#include "device/GlobalBlock.h"
#include "device/HardwareBlock.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"

SettingsFilePages::SettingsFilePages (MainContentComponent& mainComponent, allOther& global, InsertEffect& aux,
                                      tabGlobal& expert, tabMacro& macro)
    : main (mainComponent), globalPage (global), auxPage (aux), expertPage (expert), macroPage (macro)
{
}

//==============================================================================
bool SettingsFilePages::mayLoadFile()
{
    return main.maySetSettingsFromFile();
}

std::array<int, 25> SettingsFilePages::getGlobalDumpValues()
{
    return main.globalDumpValues();
}

int SettingsFilePages::getCcNumber (int slot)
{
    return globalPage.getCcNumber (slot);
}

void SettingsFilePages::setGlobalParameter (int index, int value)
{
    // Each value a file brings is the user's, whatever else it lacks.
    main.globalValueTakenFromFile (index);
    globalPage.setGlobalParameter (index, value, true);
}

void SettingsFilePages::setTempo (int bpm)
{
    // Synchronous notification: the tempo's listeners have run before this returns.
    auxPage.setTempo (bpm, juce::sendNotificationSync);
}

void SettingsFilePages::setClockRunning (bool running)
{
    main.globalValueTakenFromFile (globalblock::GB_CLOCK);
    // The toggle's listeners run synchronously, as they would for a click.
    auxPage.getClockToggle().setToggleState (running, juce::sendNotificationSync);
}

void SettingsFilePages::setRoutingBits (int bits)
{
    main.globalValueTakenFromFile (globalblock::GB_AUDIO_ROUTING);
    // The first three switches silently; a change of the fourth posts the
    // whole field, which by then holds all four.
    const auto& bitValues = InsertEffect::routingBitValues;
    // For example, bits holding only bitValues[0] and bitValues[3] turns toggles 0 and 3 on and
    // toggles 1 and 2 off, and only toggle 3 may notify.
    for (int i = 0; i < 3; ++i)
        auxPage.getRoutingToggle (i).setToggleState ((bits & bitValues[(size_t) i]) != 0, juce::dontSendNotification);
    auxPage.getRoutingToggle (3).setToggleState ((bits & bitValues[3]) != 0, juce::sendNotificationSync);
}

void SettingsFilePages::setCcNumber (int slot, int controller)
{
    globalPage.setCcNumber (slot, controller);
}

void SettingsFilePages::blockTakenFromFile (HeldContent::Block block)
{
    main.settingsBlockTakenFromFile (block);
}

bool SettingsFilePages::mayDumpBlock (const juce::String& failureRow, HeldContent::Block block)
{
    // Wraps the single block in a braced list, the form maySaveBlock takes.
    return main.maySaveBlock (failureRow, { block });
}

void SettingsFilePages::sendGlobalDump()
{
    main.sendGlobalDump();
}

void SettingsFilePages::sendMidiCcDump()
{
    main.sendMidiCcDump();
}

//==============================================================================
int SettingsFilePages::getHardwareValue (int index, int part)
{
    return expertPage.getHardwareValue (index, part);
}

std::array<int, 256> SettingsFilePages::getTouchCurve (int curve)
{
    const auto& kept = expertPage.getTouchCurve (curve);
    // Zero-initialised, so if the kept curve holds fewer than 256 values, the rest of the returned
    // array stays 0.
    std::array<int, 256> values {};
    std::copy (kept.begin(), kept.end(), values.begin());
    return values;
}

void SettingsFilePages::setHardwareValue (int index, int a, int b)
{
    // Indices from kFirstKeyIndex up are key records. The main component gets the key's own
    // number: kFirstKeyIndex + 2 is reported as key 2. Lower indices are set without any record.
    if (index >= hardwareblock::kFirstKeyIndex)
        main.keyRecordTakenFromFile (index - hardwareblock::kFirstKeyIndex);
    expertPage.setHardwareValue (index, a, b);
}

void SettingsFilePages::setTouchCurve (int curve, const uint8_t* deviceOrder)
{
    expertPage.setTouchCurve (curve, deviceOrder);
}

void SettingsFilePages::sendHardwareBlock (bool hardware, const std::array<bool, 5>& curves)
{
    // Packs the hardware flag and the five curve flags into one request, so the expert page sends
    // them together.
    expertPage.sendToDevice ({ hardware, curves });
}

//==============================================================================
int SettingsFilePages::getMacroValue (int index)
{
    return macroPage.getValue (index);
}

void SettingsFilePages::setMacroValues (const std::array<int, 64>& values)
{
    // All 64 macro values are handed over in one call rather than one at a time.
    macroPage.setValues (values);
}

void SettingsFilePages::sendMacroDump()
{
    main.sendMacroDump();
}
