#pragma once

#include "lookandfeel/userLookAndFeel_toggleButton.h"
#include "lookandfeel/userLookAndFeel_toggleButton2.h"
#include "pages/common/PageBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ControlBindingRegistry;
class CSliderSpecial;
class SliderConvertText;
class CustomComboBox;
class CustomToggleButton;
class ImageButtonWithText;
class sliderComboBox;

/** The "OSC" page: glide, envelopes, oscillators, mixer, filter, LFOs, voice
    mode and unison of the current patch. Every change the user makes is
    posted to the main component as a CCustomMessage; the page keeps no copy
    of any parameter, its controls are the state. */
class tabArgOsc : public juce::Component,
                  public juce::Slider::Listener,
                  public juce::Button::Listener,
                  public juce::ComboBox::Listener
{
public:
    /** Number of child components, in the fixed order of creation. */
    static constexpr int numChildren = 159;

    /** Picture types of setWavePicture. */
    enum PictureType
    {
        pictureOsc1 = 0,
        pictureOsc2,
        pictureOsc3,
        pictureLfo1,
        pictureLfo2,
        pictureLfo3,
        pictureFilter
    };

    explicit tabArgOsc (juce::MessageListener* listener);
    ~tabArgOsc() override;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    /** Shows picture `index` of the type's table, or no picture for an index
        outside it (a value the list has no item for); a type outside 0..6
        changes nothing. */
    void setWavePicture (int type, int index);

    /** Brings the seven pictures in line with their lists' selections. */
    void refreshWavePictures();

    /** Makes the glide toggle follow the mono/poly toggle: off and disabled
        while polyphonic. Posts nothing. */
    void updateMonoPolyState();

    /** Shows bit 6 of parameter 24 (the whole value given) on the glide
        toggle; polyphonic, the toggle stays off. Posts nothing. */
    void showGlideBit (int syncKTrackGlide);

    /** Bits 0..2 TempoSync and bits 3..5 Global of the LFO 1..3 rate boxes
        (bits 0 to 5 of parameter 36). */
    int getLfoRateModes() const;
    void setLfoRateModes (int bits);

    void setUnisonControlsEnabled (bool enabled);

    /** Registers every control that shows a patch parameter. */
    void registerControls (ControlBindingRegistry& registry);

private:
    struct KnobParameter
    {
        juce::Slider* knob;
        int parameter;
    };

    struct ListParameter
    {
        CustomComboBox* list;
        int parameter;
        int pictureType; // -1: the list has no picture
    };

    struct ToggleBit
    {
        juce::Button* toggle;
        int bit;
    };

    void post (int code, int p1, int p2, int p3);
    ImageButtonWithText* pictureButton (int type) const;

    juce::MessageListener* mainListener;

    // Declared before the children, which draw through them.
    juce::userLookAndFeel_toggleButton glideLook;
    juce::userLookAndFeel_toggleButton2 switchLook;

    // Owns the children in the order of creation (the stacking order).
    std::vector<std::unique_ptr<juce::Component>> children;
    PageBuilder kit { *this, children, this, this, this };

    // The children the page works with after construction (not owned); the
    // others are reached through the tables below.
    juce::ToggleButton* glideToggle = nullptr;
    CSliderSpecial* uniVoicesKnob = nullptr;
    CSliderSpecial* detuneKnob = nullptr;
    juce::ToggleButton* monoPolyToggle = nullptr;
    CustomToggleButton* unisonToggle = nullptr;
    sliderComboBox* rateBoxes[3] {};
    SliderConvertText* masterTuneSlider = nullptr;
    ImageButtonWithText* oscPictures[3] {};
    ImageButtonWithText* lfoPictures[3] {};
    ImageButtonWithText* filterPictureButton = nullptr;
    juce::Label* modeLabel = nullptr;

    // Which parameter each control shows, in the order the handlers test them.
    std::vector<KnobParameter> knobParameters;
    std::vector<ListParameter> listParameters;
    std::vector<ToggleBit> parameter24Toggles; // Sync, Sync, KTrack x 3: bits 1..5

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabArgOsc)
};
