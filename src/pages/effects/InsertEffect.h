#pragma once

#include "lookandfeel/userLookAndFeel_toggleButton2.h"
#include "pages/effects/EffectTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ControlBindingRegistry;
class CSliderSpecial;
class CustomComboBox;

/** The "AUX" page: the current patch's insert effect (FX 1), EQ, reverb
    (FX 2), modulation and delay effect (FX 3), patch volume and arpeggiator,
    and three global settings shown only here: tempo, clock start/stop and
    audio routing. The page keeps no copy of the patch; its controls are the
    state, and it remembers knob values per effect type in a store of its own. */
class InsertEffect : public juce::Component,
                     public juce::MessageListener,
                     public juce::Slider::Listener,
                     public juce::ComboBox::Listener,
                     public juce::Button::Listener
{
public:
    /** Number of child components, in the fixed order of creation. */
    static constexpr int numChildren = 106;

    /** Flags of refresh(). */
    enum RefreshFlags
    {
        restoreFx2 = 1,
        restoreFx3 = 2,
        restoreFx1 = 4,
        storeAfterwards = 8
    };

    explicit InsertEffect (juce::MessageListener* listener);
    ~InsertEffect() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void handleMessage (const juce::Message&) override;

    /** Brings the shown, hidden and enabled controls in line with the three
        effect types and the TempoSync switch. */
    void refresh (int flags);
    /** FX 1: the chosen type's own controls shown, every other one hidden. */
    void updateInsertControls();
    /** FX 2: level, Time and PreDelay enabled while a reverb type is chosen. */
    void updateReverbControls();
    /** FX 3: enabled by type; speed knob or division list by TempoSync;
        captions by modulation or delay type. */
    void updateFx3Controls();
    /** Root note, note order, BiPolar and octave shown by arpeggiator mode. */
    void updateArpModeControls();
    /** Sets the FX 1 level and the distortion knobs of the chosen
        distortion type to what that type remembers. */
    void restoreDistortionValues();
    /** Sets the FX 1 level and the wah knobs of the chosen wah type to what
        that type remembers. */
    void restoreWahValues();
    /** Writes the knob values of the chosen types into their rows. */
    void storeTypeValues();
    /** Refills the pattern list with "1" to "128" and selects "1", silently. */
    void fillPatternList (int bank);

    /** Bit 64 of patch parameter 36: the FX 3 TempoSync switch. */
    int getTempoSyncBit() const;
    void setTempoSyncBit (int value);
    /** Patch parameter 163: the division index while TempoSync is on, else
        the speed knob's value. A time the division list or the knob cannot
        show is kept as it is, the list blank or the knob marked, until the
        user chooses another. */
    void setDelayTime (int value);
    int getDelayTime() const;

    /** The bit of global setting 24 that each of the four routing switches stands for. */
    static constexpr std::array<int, 4> routingBitValues { 1, 2, 4, 16 };
    /** Global setting 24: the bits of the routing switches that are on. */
    int getRoutingBits() const;
    /** Sets the four routing switches from those bits, without notification. */
    void setRoutingBits (int value);
    void sendRoutingBits();

    /** The clock START/STOP switch (global setting 20). */
    bool isClockRunning() const;
    /** Sets the clock switch without notification. */
    void setClockRunning (bool running);
    void sendClockRun();

    /** The tempo knob (global setting 11, 40..240). */
    void setTempo (int bpm, juce::NotificationType notification);
    int getTempo() const;

    /** Registers every knob, list and toggle that shows a patch parameter. */
    void registerControls (ControlBindingRegistry& registry);

    juce::Slider& getTempoSlider() noexcept;
    juce::ToggleButton& getClockToggle() noexcept { return *clockToggle; }
    juce::ToggleButton& getRoutingToggle (int i) noexcept { return *routingToggles[(size_t) juce::jlimit (0, 3, i)]; }
    /** The FX 3 TempoSync switch and division list: they send patch values
        but are bound to no parameter of their own. */
    juce::ToggleButton& getFx3TempoSyncToggle() noexcept { return *fx3TempoSyncToggle; }
    juce::ComboBox& getFx3DivisionList() noexcept;

    /** The knob values remembered per effect type and sub-type. */
    const TypeValueStore& getTypeValueStore() const noexcept { return typeValueStore; }
    int getSyncOffValue() const noexcept { return syncOffValue; }
    int getSyncDivisionId() const noexcept { return syncDivisionId; }

private:
    /** Which row of the value store a knob is remembered in. */
    enum class Memory
    {
        none,
        fx1Level,   // the chosen insert type's Post level
        distortion, // the chosen distortion type's row
        wah,        // the chosen wah type's row
        reverb,     // the chosen FX 2 type's row
        fx3         // the chosen FX 3 type's row
    };

    /** A knob, the patch parameter it posts, and where it is remembered. */
    struct KnobRoute
    {
        juce::Slider* knob;
        int parameter;
        Memory memory;
        int field;
    };

    void post (int code, int p1, int p2, int p3 = 0);
    /** The FX 3 type's position in its list, or -1 without a selection. */
    int fx3Type() const;
    /** Store position of a field in the row the current selections name;
        -1 when that row's list has no selection, or for "Off" of FX 1. */
    int storeSlot (Memory memory, int field) const;
    void remember (int slot, int value);
    int recall (int slot) const;
    void restoreInsertType();
    void restoreReverbType();
    void restoreFx3Type();
    /** The FX 3 TempoSync switch was clicked. */
    void switchTempoSync();

    juce::MessageListener* mainListener;

    // Declared before the children, which draw through it: it outlives them.
    juce::userLookAndFeel_toggleButton2 toggleLookAndFeel;

    int32_t syncOffValue = 0;   // the speed a knob takes when TempoSync goes off
    int32_t syncDivisionId = 0; // the division ("1/4") the list takes when it goes on
    TypeValueStore typeValueStore {};
    int32_t timeBeyondDivisions = 0; // parameter 163 while synced and the division list shows none

    // Owns the children in the order of creation (the stacking order).
    std::vector<std::unique_ptr<juce::Component>> children;
    std::vector<KnobRoute> knobRoutes;

    // The children by name (not owned), in the order of creation.
    juce::Label* distTypeLabel = nullptr;
    juce::Label* wahTypeLabel = nullptr;
    CSliderSpecial* distDepthSlider = nullptr;
    juce::Label* distHighCutoffLabel = nullptr;
    juce::Label* wahDecayLabel = nullptr;
    juce::Label* compThresholdLabel = nullptr;
    juce::Label* distPostGainLabel = nullptr;
    juce::Label* bpMidQLabel = nullptr;
    juce::Label* compReleaseLabel = nullptr;
    juce::Label* distPreGainLabel = nullptr;
    juce::Label* bpMidGainLabel = nullptr;
    juce::Label* wahAttackLabel = nullptr;
    juce::Label* lofiSampleRateLabel = nullptr;
    juce::Label* distDepthLabel = nullptr;
    juce::Label* lofiBitDepthLabel = nullptr;
    juce::Label* bpMidFreqLabel = nullptr;
    juce::Label* wahFrequencyLabel = nullptr;
    juce::Label* wahResonanceLabel = nullptr;
    juce::Label* compRatioLabel = nullptr;
    CSliderSpecial* distPreGainSlider = nullptr;
    CSliderSpecial* compRatioSlider = nullptr;
    CSliderSpecial* compThresholdSlider = nullptr;
    CSliderSpecial* distHighCutoffSlider = nullptr;
    CSliderSpecial* lofiSampleRateSlider = nullptr;
    CSliderSpecial* bpMidQSlider = nullptr;
    CSliderSpecial* wahThresholdSlider = nullptr;
    CSliderSpecial* distPostGainSlider = nullptr;
    CSliderSpecial* bpMidGainSlider = nullptr;
    CSliderSpecial* wahDecaySlider = nullptr;
    CSliderSpecial* lofiBitDepthSlider = nullptr;
    CSliderSpecial* compAttackSlider = nullptr;
    CSliderSpecial* bpMidFreqSlider = nullptr;
    juce::Label* compAttackLabel = nullptr;
    juce::Label* wahThresholdLabel = nullptr;
    CSliderSpecial* wahFrequencySlider = nullptr;
    CSliderSpecial* wahResonanceSlider = nullptr;
    CSliderSpecial* wahAttackSlider = nullptr;
    CSliderSpecial* compReleaseSlider = nullptr;
    CSliderSpecial* fx2LevelSlider = nullptr;
    CSliderSpecial* fx2PreDelaySlider = nullptr;
    CSliderSpecial* fx2TimeSlider = nullptr;
    juce::Label* fx2LevelLabel = nullptr;
    juce::Label* fx2PreDelayLabel = nullptr;
    juce::Label* fx2TimeLabel = nullptr;
    CSliderSpecial* fx3LevelSlider = nullptr;
    juce::Label* fx3LevelLabel = nullptr;
    CSliderSpecial* patchVolumeSlider = nullptr;
    juce::Label* arpBankLabel = nullptr;
    juce::Label* arpModeLabel = nullptr;
    juce::Label* arpNoteOrderLabel = nullptr;
    juce::Label* arpRootNoteLabel = nullptr;
    CustomComboBox* fx1TypeCombo = nullptr;
    CustomComboBox* fx2TypeCombo = nullptr;
    juce::Label* fx2TitleLabel = nullptr;
    CustomComboBox* fx3TypeCombo = nullptr;
    juce::Label* fx3TitleLabel = nullptr;
    CSliderSpecial* fx3SpeedSlider = nullptr;
    juce::Label* fx3SpeedLabel = nullptr;
    CSliderSpecial* eqLowFreqSlider = nullptr;
    CSliderSpecial* eqLowGainSlider = nullptr;
    juce::Label* eqLowFreqLabel = nullptr;
    juce::Label* eqLowGainLabel = nullptr;
    CSliderSpecial* eqHighFreqSlider = nullptr;
    CSliderSpecial* eqHighGainSlider = nullptr;
    juce::Label* eqHighFreqLabel = nullptr;
    juce::Label* eqHighGainLabel = nullptr;
    CSliderSpecial* fx3FeedbackSlider = nullptr;
    juce::Label* fx3FeedbackLabel = nullptr;
    CSliderSpecial* fx1LevelSlider = nullptr;
    juce::Label* fx1LevelLabel = nullptr;
    CSliderSpecial* fx3DepthSlider = nullptr;
    juce::Label* fx3DepthLabel = nullptr;
    juce::Label* fx1TitleLabel = nullptr;
    juce::Label* eqTitleLabel = nullptr;
    CSliderSpecial* tempoSlider = nullptr;
    juce::Label* tempoLabel = nullptr;
    CustomComboBox* arpNoteOrderCombo = nullptr;
    juce::Label* arpTitleLabel = nullptr;
    CSliderSpecial* arpOctaveSlider = nullptr;
    juce::Label* arpOctaveLabel = nullptr;
    CustomComboBox* arpBankCombo = nullptr;
    juce::Label* arpPatternLabel = nullptr;
    CustomComboBox* arpPatternCombo = nullptr;
    juce::ToggleButton* arpEnableToggle = nullptr;
    juce::ToggleButton* arpLatchToggle = nullptr;
    juce::ToggleButton* arpSyncToggle = nullptr;
    CustomComboBox* arpModeCombo = nullptr;
    CustomComboBox* arpRootNoteCombo = nullptr;
    juce::ToggleButton* arpBipolarToggle = nullptr;
    juce::ToggleButton* fx3TempoSyncToggle = nullptr;
    juce::Label* fx3TempoSyncLabel = nullptr;
    CustomComboBox* fx3DivisionCombo = nullptr;
    CustomComboBox* wahTypeCombo = nullptr;
    CustomComboBox* distTypeCombo = nullptr;
    juce::Label* patchVolumeLabel = nullptr;
    std::array<juce::ToggleButton*, 4> routingToggles {};
    std::array<juce::Label*, 4> routingLabels {};
    juce::Label* routingTitleLabel = nullptr;
    juce::ToggleButton* clockToggle = nullptr;
    juce::Label* clockLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InsertEffect)
};
