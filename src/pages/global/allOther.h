#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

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

    /** The device's three version words, as the last version reply gave them. */
    const std::array<int, 3>& getFirmwareVersionWords() const noexcept { return firmwareVersionWords; }

    /** Shows a level the device reports (0..100 %); the meter appears with the first one. */
    void showLevel (int percent);
    juce::Slider& getLevelMeter() noexcept { return *levelMeter; }

    juce::Label& getProductNameLabel() noexcept { return productNameLabel; }
    juce::Label& getSerialNumberLabel() noexcept { return serialNumberLabel; }

private:
    juce::MessageListener* mainListener;
    std::array<int, numGlobalParameters> globalValues {};
    std::array<int, numCcSlots> ccMap {};
    juce::Label productNameLabel { "new label", "---" };
    juce::Label serialNumberLabel { "new label", {} };
    std::array<int, 3> firmwareVersionWords {};
    std::unique_ptr<juce::Slider> levelMeter;
    std::unique_ptr<juce::Label> levelPercentLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (allOther)
};
