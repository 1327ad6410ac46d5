/*
 * Declares the adapter through which the settings-file code reads and writes the editor. Each
 * SettingsFileHost override maps to a method on one of four pages or on the main component,
 * grouped as global, hardware and macro blocks. All five members are references, so an instance
 * cannot be default-built or reseated, and it must not outlive what it refers to.
 */
#pragma once

#include "library/SettingsFileHost.h"

/* Forward declarations are enough here because the class holds only references. */
class MainContentComponent;
class allOther;
class InsertEffect;
class tabGlobal;
class tabMacro;

/** The settings files' view of the editor: the pages that hold the global,
    expert and macro blocks, and the main component's dumps. */
class SettingsFilePages : public SettingsFileHost
{
public:
    SettingsFilePages (MainContentComponent& main, allOther& global, InsertEffect& aux, tabGlobal& expert,
                       tabMacro& macro);

    bool mayLoadFile() override;
    void blockTakenFromFile (HeldContent::Block block) override;
    bool mayDumpBlock (const juce::String& failureRow, HeldContent::Block block) override;

    std::array<int, 25> getGlobalDumpValues() override;
    int getCcNumber (int slot) override;
    void setGlobalParameter (int index, int value) override;
    void setTempo (int bpm) override;
    void setClockRunning (bool running) override;
    void setRoutingBits (int bits) override;
    void setCcNumber (int slot, int controller) override;
    void sendGlobalDump() override;
    void sendMidiCcDump() override;

    int getHardwareValue (int index, int part) override;
    std::array<int, 256> getTouchCurve (int curve) override;
    void setHardwareValue (int index, int a, int b) override;
    void setTouchCurve (int curve, const uint8_t* deviceOrder) override;
    void sendHardwareBlock (bool hardware, const std::array<bool, 5>& curves) override;

    int getMacroValue (int index) override;
    void setMacroValues (const std::array<int, 64>& values) override;
    void sendMacroDump() override;

private:
    MainContentComponent& main;
    allOther& globalPage;
    InsertEffect& auxPage;
    tabGlobal& expertPage;
    tabMacro& macroPage;
};
