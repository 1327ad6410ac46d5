#pragma once

#include "device/GlobalBlock.h"
#include "device/MidiCcMap.h"
#include "lookandfeel/userLookAndFeel_toggleButton2.h"
#include "pages/global/GlobalPageModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class ControlBindingRegistry;
class CSliderSpecial;
class CustomComboBox;
class SliderConvertText;

/** The "GLOBAL" page: global settings, MIDI CC map, touch settings, the
    current patch's channel and tremolo, system information and the
    device-level actions, each control at a fixed place. The controls hold
    the global settings; GlobalPageModel holds the CC map and says what the
    controls take and post. */
class allOther : public juce::Component,
                 public juce::Slider::Listener,
                 public juce::ComboBox::Listener,
                 public juce::Button::Listener
{
public:
    static constexpr int numGlobalParameters = globalblock::kPageValues; // 0..23; 24 is the "AUX" page's
    static constexpr int numCcSlots = ccmap::kSlots;
    /** Number of child components, in the fixed order of creation. */
    static constexpr int numChildren = 108;

    explicit allOther (juce::MessageListener* listener);
    ~allOther() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    /** Global setting 0..23 into the control that holds it. A value the
        control does not take is ignored (switches take any value, non-zero
        being on; index 20 looks at its low seven bits only; octave and
        transpose are clamped); indexes 11 and 24, the "AUX" page's, and any
        other index change nothing. With notify a changed value is posted as
        MSG_GLOBAL_PARAM at once, as the user's change would be. */
    void setGlobalParameter (int index, int value, bool notify);
    /** The value of global setting 0..23 as its control shows it; 0 for 11
        and any other index. */
    int getGlobalParameter (int index) const;
    /** Sets every setting but 23 to its default, in a fixed order, posting each change. */
    void loadGlobalDefaults();

    /** Shows the device's firmware version ("1.02.03.04") and keeps the
        three words for the firmware update. */
    void setFirmwareVersion (int a, int b, int c);
    /** Shows the picture of the tremolo wave the list shows; a list without
        a selection leaves the picture as it is. */
    void updateWavePicture();

    /** Registers the current patch's channel and tremolo controls: the
        eight knobs as sliders of 117..121 and 128..130, the wave list as the
        list of 127. */
    void registerControls (ControlBindingRegistry& registry);

    /** A user's choice of item id 1..118 for CC-map slot 0..15: stored and
        posted as MSG_CC_MAP_ENTRY with its controller; anything else is
        refused. A slot on the page shown shows it. */
    void setCcMapEntry (int slot, int itemId);
    /** Shows page 0..3 of the CC map: its tab in the shown look, its four
        slots' items and numbers, posting nothing. Not forced, the page
        shown already is left as it is. */
    void selectCcPage (int page, bool force);
    /** The CC map's defaults, every slot posted in order; page 1 shown afresh. */
    void resetCcMap();
    /** Puts a controller number from the device or a file into slot
        0..15 of the CC map, posting nothing. The map offers controllers 1
        to 5 and 7 to 119: 0 and 6 become 1, a number above 119 is refused. */
    void setCcNumber (int slot, int controller);
    /** The controller number of a CC-map slot (1..5, 7..119); 0 for no slot. */
    int getCcNumber (int slot) const;
    /** The item id a CC-map list of the page shown, column 0..3, shows:
        a choice shows there before the list reports it. */
    int getCcListChoice (int column) const;
    /** The CC map's page shown, 0..3. */
    int getCcPage() const noexcept { return model.getCcPage(); }

    /** The device's three version words, as the last version reply gave them. */
    const std::array<int, 3>& getFirmwareVersionWords() const noexcept { return firmwareVersionWords; }

    /** Shows a level the device reports (0..100 %); the meter appears with the first one. */
    void showLevel (int percent);
    juce::Slider& getLevelMeter() noexcept { return *levelMeter; }

    /** The SYSTEM INFO values the main component writes: the synthesizer's
        port name and its serial number (a hidden line). */
    juce::Label& getProductNameValue() noexcept { return *productNameValue; }
    juce::Label& getSerialNumberValue() noexcept { return *serialNumberValue; }

    /** The switches the main component sets when the device reports them. */
    juce::ToggleButton& getReceiveClockToggle() noexcept { return *receiveClockToggle; }
    juce::ToggleButton& getAudioInterfaceToggle() noexcept { return *audioInterfaceToggle; }
    SliderConvertText& getMasterTuneSlider() noexcept { return *masterTuneSlider; }

private:
    void buildChannelAndTremolo();
    void buildTouchAndMidi();
    /** The SYSTEM section and the SYSTEM INFO block, whose controls are made interleaved. */
    void buildSystemAndInfo();
    void buildCcMap();
    void buildAudioInterface();
    void finishConstruction();

    /** The control that holds a setting, nullptr for 11, 24 and any other index. */
    juce::Component* controlOf (int index) const;
    /** The setting a control holds, -1 for a control that holds none. */
    int settingOf (const juce::Component* control) const;
    /** Posts the setting a control holds with the value it now shows. */
    void postSettingOf (const juce::Component* control);
    /** The patch parameter a channel or tremolo knob shows; 0 for any other slider. */
    int channelParameterOf (const juce::Slider* slider) const;
    /** The CC map's four lists and numbers show the slots of the page shown. */
    void showCcColumns();

    std::array<int, 3> firmwareVersionWords {};
    GlobalPageModel model; // posts to the main component; holds the CC map

    // Declared before the children, which draw through it: it outlives them.
    juce::userLookAndFeel_toggleButton2 toggleLook;

    // Owns the children in the order of creation (the stacking order).
    std::vector<std::unique_ptr<juce::Component>> children;

    // The children by name (not owned).
    std::array<juce::Label*, 4> ccPageLabels {}; // "Page  1".."Page  4"
    std::array<juce::ImageButton*, 4> ccPageAreas {}; // the click areas over them
    CSliderSpecial* tremoloRateSlider = nullptr;
    CSliderSpecial* tremoloVolDepthSlider = nullptr;
    CSliderSpecial* tremoloPanDepthSlider = nullptr;
    CSliderSpecial* volumeSlider = nullptr;
    CSliderSpecial* panSlider = nullptr;
    CSliderSpecial* directSlider = nullptr;
    CSliderSpecial* fx2SendSlider = nullptr;
    juce::Label* fx2SendLabel = nullptr;
    CSliderSpecial* fx3SendSlider = nullptr;
    juce::Label* fx3SendLabel = nullptr;
    CustomComboBox* tremoloWaveBox = nullptr;

    CustomComboBox* touchCurveBox = nullptr;
    CustomComboBox* atCurveBox = nullptr;
    CSliderSpecial* fixedValueSlider = nullptr;
    CustomComboBox* midiInChannelBox = nullptr;
    CustomComboBox* midiOutChannelBox = nullptr;
    juce::ToggleButton* receiveClockToggle = nullptr;
    juce::ImageButton* tremoloWavePicture = nullptr;
    juce::ToggleButton* localToggle = nullptr;
    CustomComboBox* patchChangeBox = nullptr;
    juce::Label* defaultViewLabel = nullptr;
    CustomComboBox* defaultViewBox = nullptr;
    CustomComboBox* displayTimeBox = nullptr;
    CustomComboBox* sustainModeBox = nullptr;
    juce::Label* powerOffLabel = nullptr;
    CustomComboBox* powerOffBox = nullptr;
    CustomComboBox* atTypeBox = nullptr;

    juce::Label* serialNumberLabel = nullptr;
    juce::Label* productNameValue = nullptr;
    juce::Label* serialNumberValue = nullptr;
    juce::Label* firmwareVersionValue = nullptr;
    juce::Label* appVersionValue = nullptr;
    /** The action buttons, each with the action it posts. */
    std::vector<std::pair<juce::Button*, GlobalPageModel::Action>> actionButtons;
    juce::ToggleButton* globalTouchCurveToggle = nullptr;
    CustomComboBox* atFirstValueBox = nullptr;
    CustomComboBox* modModeBox = nullptr;
    CSliderSpecial* octaveSlider = nullptr;
    CSliderSpecial* transposeSlider = nullptr;
    SliderConvertText* masterTuneSlider = nullptr;
    juce::Slider* levelMeter = nullptr;
    juce::Label* levelPercentLabel = nullptr;
    CSliderSpecial* realWaveSenseSlider = nullptr;
    juce::ToggleButton* waveDisplayToggle = nullptr;

    std::array<juce::Label*, 4> ccSlotLabels {};
    std::array<CustomComboBox*, 4> ccSlotBoxes {};
    juce::TextButton* ccResetButton = nullptr;

    juce::ToggleButton* audioInterfaceToggle = nullptr;
    juce::ToggleButton* dinMidiOutToggle = nullptr;
    juce::ToggleButton* dinMidiInToggle = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (allOther)
};
