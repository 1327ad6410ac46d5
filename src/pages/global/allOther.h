#pragma once

#include "device/GlobalBlock.h"
#include "device/MidiCcMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ControlBindingRegistry;

/** The "GLOBAL" page: global settings, MIDI CC map, touch settings and
    system information. */
class allOther : public juce::Component
{
public:
    static constexpr int numGlobalParameters = globalblock::kPageValues;
    static constexpr int numCcSlots = ccmap::kSlots;

    explicit allOther (juce::MessageListener* listener);
    ~allOther() override;

    /** Global setting 0..23 as the page holds it. A value the setting does
        not take is ignored (switches take any value, non-zero being on;
        index 20 looks at its low seven bits only; octave and transpose are
        clamped); indexes 11 and 24, the "AUX" page's, and any other index
        change nothing. With notify a changed value is posted as
        MSG_GLOBAL_PARAM at once, as the user's change would be. */
    void setGlobalParameter (int index, int value, bool notify);
    /** The value of global setting 0..23; 0 for 11 and any other index. */
    int getGlobalParameter (int index) const;
    void setFirmwareVersion (int a, int b, int c);
    void loadGlobalDefaults();
    void resetCcMap();
    void updateWavePicture();

    /** Registers the current patch's channel and tremolo controls. */
    void registerControls (ControlBindingRegistry& registry);

    /** Puts a controller number from the device or a file into slot
        0..15 of the CC map, posting nothing. The map offers controllers 1
        to 5 and 7 to 119: 0 and 6 become 1, a number above 119 is refused. */
    void setCcNumber (int slot, int controller);
    /** The controller number of a CC-map slot (1..5, 7..119); 0 for no slot. */
    int getCcNumber (int slot) const;

    /** The device's three version words, as the last version reply gave them. */
    const std::array<int, 3>& getFirmwareVersionWords() const noexcept { return firmwareVersionWords; }

    /** Shows a level the device reports (0..100 %); the meter appears with the first one. */
    void showLevel (int percent);
    juce::Slider& getLevelMeter() noexcept { return *levelMeter; }

    juce::Label& getProductNameLabel() noexcept { return productNameLabel; }
    juce::Label& getSerialNumberLabel() noexcept { return serialNumberLabel; }

private:
    void initialiseValues();

    juce::MessageListener* mainListener;
    std::array<int, numGlobalParameters> globalValues {};
    std::array<uint8_t, numCcSlots> ccSlots {}; // list entries 1..118: controllers 1..5, 7..119
    juce::Label productNameLabel { "new label", "---" };
    juce::Label serialNumberLabel { "new label", {} };
    std::array<int, 3> firmwareVersionWords {};
    std::unique_ptr<juce::Slider> levelMeter;
    std::unique_ptr<juce::Label> levelPercentLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (allOther)
};
