#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ControlBindingRegistry;

/** The "GLOBAL" page: global settings, MIDI CC map, touch settings and
    system information. */
class allOther : public juce::Component
{
public:
    static constexpr int numGlobalParameters = 24;
    static constexpr int numCcSlots = 16;

    explicit allOther (juce::MessageListener* listener);
    ~allOther() override;

    void setGlobalParameter (int index, int value);
    int getGlobalParameter (int index) const;
    void setFirmwareVersion (int a, int b, int c);
    void loadGlobalDefaults();
    void resetCcMap();
    void updateWavePicture();

    /** Registers the current patch's channel and tremolo controls. */
    void registerControls (ControlBindingRegistry& registry);

    /** The controller number held by a CC-map slot. */
    void setCcMapController (int slot, int controller);
    int getCcMapController (int slot) const;

    juce::Label& getProductNameLabel() noexcept { return productNameLabel; }
    juce::Label& getSerialNumberLabel() noexcept { return serialNumberLabel; }

private:
    juce::MessageListener* mainListener;
    std::array<int, numGlobalParameters> globalValues {};
    std::array<int, numCcSlots> ccMap {};
    juce::Label productNameLabel { "new label", "---" };
    juce::Label serialNumberLabel { "new label", {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (allOther)
};
