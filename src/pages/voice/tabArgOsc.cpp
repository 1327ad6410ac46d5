/*
 * Builds the voice page (oscillators, envelopes, LFOs, mixer, pitch, filter and voice rows)
 * through PageBuilder in a fixed stacking order, then fills three tables that tie controls to
 * patch parameters: knobParameters, listParameters and parameter24Toggles. The slider, button and
 * combo handlers search those tables and post MSG_PATCH_PARAM to the main listener, and a double
 * click posts MSG_REVERT_PARAM for the parameter found the same way. registerControls hands the
 * same tables to a ControlBindingRegistry, so adding a control to a table makes it post, revert
 * and bind together. Picture lists keep their picture buttons in step through setWavePicture, and
 * the mono/poly toggle gates the glide toggle.
 */
#include "pages/voice/tabArgOsc.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "pages/common/ControlBindingRegistry.h"
#include "pages/common/PageBuilder.h"
#include "pages/voice/VoiceListItems.h"
#include "resources/DisplayTables.h"
#include "resources/Pictures.h"
#include "widgets/CSliderSpecial.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomToggleButton.h"
#include "widgets/ImageButtonWithText.h"
#include "widgets/SliderConvertText.h"
#include "widgets/sliderComboBox.h"

namespace
{
using palette::frameGrey;
using palette::headerOrange;
using palette::textGrey;

// Bits of parameter 24 (P_SYNC_KTRACK_GLIDE).
constexpr int bitSync2 = 1;
// No constant here names bit 0 of the parameter.
constexpr int bitSync3 = 2;
// Key track bits of OSC 1..3; a toggle posts the mask 1 << bit, so OSC 2's KTrack posts 16.
constexpr int bitKeyTrack[3] = { 3, 4, 5 };
// Mask 64; shown by showGlideBit and posted only while the page is in mono mode.
constexpr int bitGlide = 6;

// Indexed by LFO, in step with rateBoxes: the rate box setup, the double-click revert and
// registerControls all pair rateBoxes[i] with entry i.
constexpr int lfoRateParameters[3] = { P_LFO1_RATE, P_LFO2_RATE, P_LFO3_RATE };

/** The page's frames and backings, drawn in this order. */
struct PaintItem
{
    // An ARGB value handed straight to juce::Colour.
    uint32_t colour;
    // True strokes the rounded rectangle with the given thickness; false fills it and ignores
    // thickness.
    bool outline;
    float x, y, w, h;
    // Radius of the rounded corners, also subtracted when paint finds the frame's untouched
    // inside.
    float corner;
    // Stroke width; it also widens the clip test so an outline's edge pixels are not skipped.
    float thickness;
};

// Painted before the children, so every control lies above these. A picture's fill comes right
// before its outline so the outline lies on top of the tint.
constexpr PaintItem paintItems[] = {
    { 0x30f5f5dc, true,  632.5f, 336.5f, 378.0f, 104.0f, 6.0f, 0.2f }, // FILTER
    { 0xff898989, true,  632.5f, 7.5f,   378.0f, 320.0f, 6.0f, 1.0f }, // LFO
    { 0xff898989, true,  8.5f,   7.5f,   358.0f, 320.0f, 6.0f, 1.0f }, // OSCILLATOR
    { 0xff898989, true,  20.5f,  58.5f,  88.0f,  46.0f,  4.0f, 1.0f }, // OSC 1 picture
    { 0xff898989, true,  20.5f,  271.5f, 88.0f,  46.0f,  4.0f, 1.0f }, // OSC 3 picture
    { 0xff898989, true,  20.5f,  164.5f, 88.0f,  46.0f,  4.0f, 1.0f }, // OSC 2 picture
    { 0x40ee7a00, false, 645.5f, 58.5f,  88.0f,  46.0f,  4.0f, 0.0f }, // LFO 1 picture
    { 0xff898989, true,  645.5f, 58.5f,  88.0f,  46.0f,  4.0f, 1.0f },
    { 0x40ee7a00, false, 645.5f, 164.5f, 88.0f,  46.0f,  4.0f, 0.0f }, // LFO 2 picture
    { 0xff898989, true,  645.5f, 164.5f, 88.0f,  46.0f,  4.0f, 1.0f },
    { 0x40ee7a00, false, 645.5f, 271.5f, 88.0f,  46.0f,  4.0f, 0.0f }, // LFO 3 picture
    { 0xff898989, true,  645.5f, 271.5f, 88.0f,  46.0f,  4.0f, 1.0f },
    { 0x409d9d9d, false, 645.5f, 385.5f, 88.0f,  46.0f,  4.0f, 0.0f }, // filter-type picture
    { 0xff898989, true,  645.5f, 385.5f, 88.0f,  46.0f,  4.0f, 1.0f },
    { 0xff898989, true,  375.5f, 7.5f,   248.0f, 320.0f, 6.0f, 1.0f }, // ENV
    { 0xff9d9d9d, false, 376.0f, 113.0f, 246.0f, 1.0f,   1.0f, 0.0f }, // ENV 1 | ENV 2
    { 0xff9d9d9d, false, 376.0f, 221.0f, 246.0f, 1.0f,   1.0f, 0.0f }, // ENV 2 | ENV 3
    { 0x30f5f5dc, true,  8.5f,   336.5f, 358.0f, 104.0f, 6.0f, 0.2f }, // MIXER
    { 0x30f5f5dc, true,  375.5f, 336.5f, 248.0f, 104.0f, 6.0f, 0.2f }, // PITCH
    { 0xff898989, true,  8.5f,   447.5f, 1002.0f, 98.0f, 6.0f, 1.0f }, // VOICE
    { 0xff9d9d9d, false, 633.0f, 113.0f, 376.0f, 1.0f,   1.0f, 0.0f }, // LFO 1 | LFO 2
    { 0xff9d9d9d, false, 633.0f, 221.0f, 376.0f, 1.0f,   1.0f, 0.0f }, // LFO 2 | LFO 3
};

// How many pictures exist for a picture type; 0 for any other type, which makes setWavePicture
// show an empty image.
int pictureCount (int type)
{
    if (type >= tabArgOsc::pictureOsc1 && type <= tabArgOsc::pictureOsc3)
        return kOscWavePictureCount;
    if (type >= tabArgOsc::pictureLfo1 && type <= tabArgOsc::pictureLfo3)
        return kLfoWavePictureCount;
    return type == tabArgOsc::pictureFilter ? kFilterPictureCount : 0;
}

// Relies on the picture types being ordered oscillators, then LFOs, then filter. No range check
// here: setWavePicture checks the index against pictureCount before calling.
juce::Image pictureOf (int type, int index)
{
    if (type <= tabArgOsc::pictureOsc3)
        return oscWavePicture (index);
    if (type <= tabArgOsc::pictureLfo3)
        return lfoWavePicture (index);
    return filterPicture (index);
}

} // namespace

//==============================================================================
tabArgOsc::tabArgOsc (juce::MessageListener* listener) : mainListener (listener)
{
    // numChildren must match the number of controls created below; the jassert after the last one
    // checks it, so adding or removing a control means changing that constant too.
    children.reserve ((size_t) numChildren);

    // Children in their stacking order (a later child lies above an earlier one).
    // Glide backing, frames and the hidden Ext Source caption.
    auto* glideBackingLabel = kit.makeLabel ({}, { 465, 414, 70, 20 }, 15.0f, false, juce::Justification::centredLeft, textGrey);
    // The frame around the Glide toggle, which is created later at the same bounds and so lies
    // above this label.
    glideBackingLabel->setColour (juce::Label::outlineColourId, frameGrey);
    kit.makeFrame ("FILTER", { 640, 327, 364, 115 });
    kit.makeFrame ("OSCILLATOR", { 8, -1, 360, 322 });
    kit.makeFrame ("MIXER", { 8, 330, 362, 106 });
    auto* extSourceCaption = kit.makeCaption ("Ext Source", { 279, 416, 72, 16 }, 14.0f, juce::Justification::centredTop);
    kit.makeFrame ("PITCH", { 372, 330, 272, 106 });

    // Pitch, oscillator and mixer knobs; the hidden Bank and Patch knobs.
    auto* glideTimeKnob = kit.makeKnob (480, 348, 0, 127);
    auto* bankKnob = kit.makeKnob (906, 454, 0, 127);
    auto* patchKnob = kit.makeKnob (954, 454, 0, 127);
    auto* startModKnob = kit.makeKnob (322, 128, 0, 127);
    auto* driftKnob = kit.makeKnob (322, 234, 0, 127);
    // Bend range runs 0..48, unlike the 0..127 of most knobs here.
    auto* bendRangeKnob = kit.makeKnob (550, 348, 0, 48);
    auto* ringModKnob = kit.makeKnob (178, 348, 0, 127);
    auto* fmKnob = kit.makeKnob (274, 22, 0, 127);
    auto* bankCaption = kit.makeCaption ("Bank", { 902, 522, 40, 16 });
    auto* patchCaption = kit.makeCaption ("Patch", { 950, 522, 40, 16 });

    // The three envelopes.
    kit.makeFrame ("ENV", { 376, -1, 248, 322 });
    // Rows are envelopes 1..3, columns the stages named below; knobParameters maps each to its
    // P_ENVn_ parameter.
    CSliderSpecial* envKnobs[3][5] {}; // Attack, Hold, Decay, Sustain, Release
    {
        // Each envelope row sits 106 pixels below the previous one.
        const int knobY[3] = { 22, 128, 234 };
        const int captionY[3] = { 90, 196, 302 };
        const int firstCaptionX[5] = { 376, 432, 472, 520, 568 };
        const int firstCaptionWidth[5] = { 56, 40, 56, 56, 56 };
        const int otherCaptionX[5] = { 376, 424, 472, 520, 568 };
        const char* const names[5] = { "Attack", "Hold", "Decay", "Sustain", "Release" };
        const int knobX[5] = { 384, 432, 480, 528, 576 };

        for (int env = 0; env < 3; ++env)
        {
            // ENV 1 uses its own caption positions and widths, the others a fixed width of 55:
            // Hold sits at x 432, width 40, in ENV 1 but at x 424, width 55, in ENV 2 and ENV 3.
            auto caption = [&] (int stage) {
                const int x = env == 0 ? firstCaptionX[stage] : otherCaptionX[stage];
                const int w = env == 0 ? firstCaptionWidth[stage] : 55;
                kit.makeCaption (names[stage], { x, captionY[env], w, 16 });
            };
            // Knob then caption, except Sustain and Release, whose captions
            // come first.
            for (int stage = 0; stage < 3; ++stage)
            {
                envKnobs[env][stage] = kit.makeKnob (knobX[stage], knobY[env], 0, 127);
                caption (stage);
            }
            for (int stage = 3; stage < 5; ++stage)
            {
                caption (stage);
                envKnobs[env][stage] = kit.makeKnob (knobX[stage], knobY[env], 0, 127);
            }
        }
    }

    auto* pwmKnob = kit.makeKnob (322, 22, 0, 127);
    kit.makeCaption ("StartMod", { 306, 196, 70, 16 });
    kit.makeCaption ("Drift", { 306, 302, 72, 16 });
    kit.makeCaption ("Bend Range", { 534, 416, 72, 16 });
    kit.makeCaption ("RingMod", { 162, 416, 72, 16 }, 14.0f, juce::Justification::centredTop);
    kit.makeCaption ("FM", { 258, 90, 72, 16 });
    kit.makeCaption ("PWM", { 316, 90, 50, 16 }, 14.0f);

    // Oscillator headers and tuning.
    CSliderSpecial* coarseKnobs[3] {};
    // fineKnobs[2] is made much later, after the filter type list, which changes only its stacking
    // position; all three are set before the loops that use them.
    SliderConvertText* fineKnobs[3] {};
    kit.makeHeader ("OSC 1", { 14, 6, 50, 26 }, headerOrange);
    // Coarse tuning runs -60..60 around zero.
    coarseKnobs[0] = kit.makeKnob (178, 22, -60, 60);
    kit.makeCaption ("Coarse", { 170, 90, 55, 16 });
    fineKnobs[0] = kit.makeFineKnob (226, 22);
    kit.makeCaption ("Fine", { 222, 90, 55, 16 });
    kit.makeHeader ("OSC 2", { 14, 115, 50, 26 }, headerOrange);
    coarseKnobs[1] = kit.makeKnob (178, 128, -60, 60);
    kit.makeCaption ("Coarse", { 170, 196, 56, 16 });
    fineKnobs[1] = kit.makeFineKnob (226, 128);
    kit.makeCaption ("Fine", { 218, 196, 55, 16 });
    kit.makeHeader ("OSC 3", { 14, 221, 50, 26 }, headerOrange);
    coarseKnobs[2] = kit.makeKnob (178, 234, -60, 60);
    kit.makeCaption ("Coarse", { 170, 302, 55, 16 });
    kit.makeCaption ("Fine", { 218, 302, 55, 16 });

    // Only OSC 1's Coarse and Fine knobs take these colours; the casts let both knob types share
    // one initializer list.
    for (juce::Slider* knob : { (juce::Slider*) coarseKnobs[0], (juce::Slider*) fineKnobs[0] })
    {
        knob->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff263238));
        knob->setColour (juce::Slider::thumbColourId, juce::Colour (0xff42a2c8));
        knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00263238));
        knob->setColour (juce::Slider::textBoxHighlightColourId, palette::knobTextHighlight);
    }

    // LFO knobs and captions.
    CSliderSpecial* lfoDelayKnobs[3] {};
    CSliderSpecial* lfoAttackKnobs[3] {};
    CSliderSpecial* lfoStartPhaseKnobs[3] {};
    kit.makeFrame ("LFO", { 640, -1, 360, 322 });
    lfoDelayKnobs[0] = kit.makeKnob (865, 22, 0, 127, 63);
    kit.makeCaption ("Delay", { 857, 90, 55, 16 });
    kit.makeCaption ("Attack", { 905, 90, 55, 16 });
    lfoAttackKnobs[0] = kit.makeKnob (913, 22, 0, 127, 63);
    kit.makeLabel (TRANS ("StartPhase"), { 950, 90, 65, 16 }, 15.0f, false, juce::Justification::centredLeft, textGrey, 0.035f);
    lfoStartPhaseKnobs[0] = kit.makeKnob (961, 22, 0, 127, 63);
    lfoDelayKnobs[1] = kit.makeKnob (864, 128, 0, 127, 63);
    lfoAttackKnobs[1] = kit.makeKnob (912, 128, 0, 127, 63);
    lfoStartPhaseKnobs[1] = kit.makeKnob (960, 128, 0, 127, 63);
    lfoDelayKnobs[2] = kit.makeKnob (864, 234, 0, 127);
    lfoAttackKnobs[2] = kit.makeKnob (912, 234, 0, 127);
    lfoStartPhaseKnobs[2] = kit.makeKnob (960, 234, 0, 127);
    kit.makeCaption ("Delay", { 856, 196, 55, 16 });
    kit.makeCaption ("Attack", { 904, 196, 55, 16 });
    kit.makeLabel (TRANS ("StartPhase"), { 949, 196, 65, 16 }, 14.0f, false, juce::Justification::centred, textGrey, 0.035f);
    kit.makeCaption ("Delay", { 856, 302, 55, 17 });
    kit.makeCaption ("Attack", { 904, 302, 55, 17 });
    kit.makeLabel (TRANS ("StartPhase"), { 949, 302, 65, 17 }, 14.0f, false, juce::Justification::centred, textGrey, 0.035f);

    // Toggles and wave lists.
    CustomComboBox* lfoWaveLists[3] {};
    CustomComboBox* oscWaveLists[3] {};
    juce::ToggleButton* keyTrackToggles[3] {};
    // Only OSC 2 and OSC 3 have Sync, matching bitSync2 and bitSync3.
    auto* sync2Toggle = kit.makeToggle ("Sync", { 272, 162, 40, 52 });
    auto* sync3Toggle = kit.makeToggle ("Sync", { 272, 268, 40, 52 });
    keyTrackToggles[0] = kit.makeToggle ("KTrack", { 126, 54, 40, 52 });
    keyTrackToggles[1] = kit.makeToggle ("KTrack", { 126, 162, 40, 52 });
    keyTrackToggles[2] = kit.makeToggle ("KTrack", { 126, 268, 40, 52 });
    // Same bounds as the backing label made first, so the label's outline frames this toggle.
    glideToggle = kit.makeToggle ("Glide Time", { 465, 414, 70, 20 });
    glideToggle->setColour (juce::ToggleButton::textColourId, juce::Colour (0xfff0ffff));
    lfoWaveLists[0] = kit.makeList ({ 645, 34, 88, 20 });
    lfoWaveLists[1] = kit.makeList ({ 644, 140, 88, 20 });
    lfoWaveLists[2] = kit.makeList ({ 644, 247, 88, 20 });
    oscWaveLists[0] = kit.makeList ({ 20, 34, 88, 20 });
    oscWaveLists[1] = kit.makeList ({ 20, 140, 88, 20 });
    oscWaveLists[2] = kit.makeList ({ 20, 247, 88, 20 });

    // Mixer and filter.
    CSliderSpecial* mixKnobs[3] {};
    // Every mixer caption is 14 point and centred at the top.
    const auto mixerCaption = [this] (const char* text, juce::Rectangle<int> bounds) {
        kit.makeCaption (text, bounds, 14.0f, juce::Justification::centredTop);
    };
    mixKnobs[0] = kit.makeKnob (20, 348, 0, 127);
    mixerCaption ("OSC1", { 12, 416, 56, 16 });
    mixKnobs[1] = kit.makeKnob (68, 348, 0, 127);
    mixerCaption ("OSC2", { 60, 416, 56, 16 });
    mixKnobs[2] = kit.makeKnob (116, 348, 0, 127);
    mixerCaption ("OSC3", { 108, 416, 56, 16 });
    auto* externalKnob = kit.makeKnob (226, 348, 0, 127);
    mixerCaption ("External", { 222, 416, 56, 16 });
    auto* preFilterKnob = kit.makeKnob (816, 348, 0, 127);
    kit.makeCaption ("PreFilter", { 800, 416, 72, 16 }, 15.0f, juce::Justification::centredTop);
    // 16383 is the largest 14-bit value; the whole value is posted as one number.
    auto* cutOffKnob = kit.makeKnob (960, 348, 0, 16383);
    kit.makeCaption ("CutOff", { 952, 416, 56, 16 }, 14.0f, juce::Justification::centredTop);
    auto* resonanceKnob = kit.makeKnob (912, 348, 0, 127);
    kit.makeCaption ("Resonance", { 898, 416, 64, 16 }, 13.6f, juce::Justification::centredTop);
    auto* filterTypeList = kit.makeList ({ 644, 361, 88, 20 });
    filterTypeList->setExplicitFocusOrder (1);
    fineKnobs[2] = kit.makeFineKnob (226, 234);

    // Voice, rate boxes, glide mode and the hidden Master Tune and Ext Source.
    uniVoicesKnob = kit.makeKnob (274, 452, 2, 8);
    kit.makeCaption ("Uni Voices", { 264, 522, 60, 16 }, 13.0f);
    detuneKnob = kit.makeKnob (322, 452, 0, 127);
    kit.makeCaption ("Detune", { 314, 522, 56, 16 }, 13.0f);
    // Ticked means polyphonic: updateMonoPolyState, showGlideBit and the glide branch of
    // buttonClicked all read it that way.
    monoPolyToggle = kit.makeToggle ({}, { 117, 487, 40, 52 });
    {
        auto toggle = std::make_unique<CustomToggleButton> (TRANS ("Unison"));
        toggle->setName ("new toggle button");
        // adopt takes ownership and places the toggle; the listener is added here so that
        // buttonClicked sees its clicks and posts P_UNISON.
        unisonToggle = kit.adopt (std::move (toggle), { 204, 487, 40, 52 });
        unisonToggle->addListener (this);
        unisonToggle->setColour (juce::ToggleButton::textColourId, textGrey);
    }
    // The three LFO rate boxes, set up below to post their own changes under lfoRateParameters.
    rateBoxes[0] = kit.makeRateBox ({ 739, 17, 120, 95 });
    rateBoxes[1] = kit.makeRateBox ({ 738, 123, 120, 95 });
    rateBoxes[2] = kit.makeRateBox ({ 740, 230, 120, 96 });
    auto* glideModeList = kit.makeList ({ 385, 392, 70, 20 });
    // Adopted, not made by the kit, and hidden below; it still posts through sliderValueChanged if
    // its value changes.
    masterTuneSlider = kit.adopt (std::make_unique<SliderConvertText> ("new slider"), { 644, 470, 120, 48 });
    auto* masterTuneCaption = kit.makeCaption ("Master Tune", { 665, 522, 80, 16 });
    auto* extSourceList = kit.makeList ({ 280, 392, 70, 20 });
    extSourceList->setExplicitFocusOrder (1);
    kit.makeCaption ("Glide Mode", { 384, 416, 72, 16 });

    // Headers, pictures and the rest of the voice and filter rows.
    kit.makeHeader ("ENV 1", { 384, 7, 70, 26 }, headerOrange);
    kit.makeHeader ("ENV 2", { 384, 113, 70, 26 }, headerOrange);
    kit.makeHeader ("ENV 3", { 384, 221, 70, 26 }, headerOrange);
    // Each picture starts at wave 0, matching the wave lists' first item.
    oscPictures[0] = kit.makePicture (24, 59, oscWavePicture (0));
    oscPictures[1] = kit.makePicture (24, 165, oscWavePicture (0));
    oscPictures[2] = kit.makePicture (24, 272, oscWavePicture (0));
    // Created in the order LFO 3, 2, 1, which affects only their stacking.
    lfoPictures[2] = kit.makePicture (649, 271, lfoWavePicture (0));
    lfoPictures[1] = kit.makePicture (649, 164, lfoWavePicture (0));
    lfoPictures[0] = kit.makePicture (650, 58, lfoWavePicture (0));
    // The low-pass picture until the first patch is shown.
    filterPictureButton = kit.makePicture (649, 384, filterPicture (1));
    kit.makeHeader ("LFO 1", { 639, 7, 65, 26 }, headerOrange);
    kit.makeHeader ("LFO 2", { 639, 113, 65, 26 }, headerOrange);
    kit.makeHeader ("LFO 3", { 637, 220, 65, 26 }, headerOrange);
    kit.makeHeader ("FILTER", { 639, 332, 75, 26 }, textGrey);
    kit.makeHeader ("Amp", { 433, 7, 70, 26 }, frameGrey);
    kit.makeHeader ("Filter", { 433, 113, 70, 26 }, frameGrey);
    kit.makeHeader ("Free", { 433, 221, 70, 26 }, frameGrey);
    kit.makeHeader ("VOICE", { 14, 448, 66, 26 }, headerOrange);
    kit.makeHeader ("PITCH", { 384, 332, 75, 26 }, textGrey);
    kit.makeHeader ("MIXER", { 14, 332, 70, 26 }, textGrey);
    auto* transposeKnob = kit.makeKnob (480, 452, -64, 63);
    kit.makeCaption ("Transpose", { 460, 522, 80, 16 });
    auto* fineTuneKnob = kit.makeKnob (550, 452, -64, 63);
    kit.makeCaption ("Fine Tune", { 530, 522, 80, 16 });
    auto* filterKeyTrackKnob = kit.makeKnob (864, 348, 0, 127);
    kit.makeCaption ("KTrack", { 860, 416, 48, 16 }, 13.6f, juce::Justification::centredTop);
    // Hidden below, but updateMonoPolyState keeps its text in step with the mono/poly toggle.
    modeLabel = kit.makeLabel (TRANS ("Mono"), { 109, 468, 56, 16 }, 13.0f, false, juce::Justification::centred, textGrey, 0.14f);
    modeLabel->setColour (juce::Label::outlineColourId, frameGrey);
    modeLabel->setColour (juce::Label::backgroundColourId, palette::transparent);
    kit.makeLabel (TRANS ("Polyphonic"), { 102, 524, 70, 12 }, 13.0f, false, juce::Justification::centred, textGrey, 0.034f);
    auto* envAmtKnob = kit.makeKnob (768, 348, 0, 127);
    kit.makeCaption ("EnvAmt", { 752, 416, 72, 16 }, 15.0f, juce::Justification::centredTop);

    // Fails in debug builds when the creation sequence above no longer matches numChildren.
    jassert ((int) children.size() == numChildren);

    // The lists' items; the wave lists start at their first wave.
    for (auto* list : oscWaveLists)
    {
        // Each section adds a heading, its waves as ids wave + 1, then a separator, so a selected
        // id minus 1 is the wave value whatever the headings.
        for (const auto& section : kOscWaveSections)
        {
            list->addSectionHeading (TRANS (section.heading));
            for (int wave = section.firstWave; wave < section.firstWave + section.count; ++wave)
                list->addItem (TRANS (kOscWaveNames[wave]), wave + 1);
            list->addSeparator();
        }
        // Silent, so building the page posts nothing.
        list->setSelectedId (1, juce::dontSendNotification);
    }
    for (auto* list : lfoWaveLists)
    {
        for (int wave = 0; wave < kLfoWaveCount; ++wave)
            list->addItem (TRANS (kLfoWaveNames[wave]), wave + 1);
        list->setSelectedId (1, juce::dontSendNotification);
    }
    for (int type = 0; type < kFilterTypeCount; ++type)
        filterTypeList->addItem (TRANS (kFilterTypeNames[type]), type + 1);
    for (int mode = 0; mode < 3; ++mode)
        glideModeList->addItem (TRANS (kGlideModeNames[mode]), mode + 1);
    for (int source = 0; source < 7; ++source)
        extSourceList->addItem (TRANS (kExtSourceNames[source]), source + 1);

    // The Fine knobs show -100.0 .. 100.0.
    for (auto* knob : fineKnobs)
    {
        // One decimal place; the shown text comes from the fine table.
        knob->setDisplayFormat (L"%.1f");
        knob->setDisplayTable (fineDisplayTable(), kFineTableIndexOffset);
    }

    // The rate boxes post their own changes.
    for (int i = 0; i < 3; ++i)
    {
        // With the main listener and a parameter number the box posts its own rate changes; this
        // page's handlers never see them.
        rateBoxes[i]->listener = mainListener;
        rateBoxes[i]->syncModeText = TRANS ("Beat");
        rateBoxes[i]->rateModeText = TRANS ("Rate");
        rateBoxes[i]->parameterNumber = lfoRateParameters[i];
        rateBoxes[i]->setValue (0, false);
    }

    // Master Tune in hertz; built but never shown on this page.
    masterTuneSlider->clampMin = 0;
    masterTuneSlider->clampMax = 1023;
    masterTuneSlider->setRange (0, 1023, 1.0);
    masterTuneSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    masterTuneSlider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 16);
    masterTuneSlider->setTooltip (TRANS (juce::CharPointer_UTF8 ("Default\xef\xbc\x9a" "440.00Hz")));
    masterTuneSlider->setColour (juce::Slider::backgroundColourId, juce::Colour (0x2051d3ff));
    masterTuneSlider->setColour (juce::Slider::thumbColourId, palette::brightOrange);
    masterTuneSlider->setColour (juce::Slider::trackColourId, palette::accentBlue);
    masterTuneSlider->setColour (juce::Slider::textBoxTextColourId, palette::accentBlue);
    masterTuneSlider->setColour (juce::Slider::textBoxOutlineColourId, frameGrey);
    // sliderValueChanged posts this slider as global parameter 0, not as a patch parameter.
    masterTuneSlider->addListener (this);
    masterTuneSlider->setValue (kMasterTuneDefault, juce::dontSendNotification);
    masterTuneSlider->setDisplayFormat (L"%.2fHz");
    masterTuneSlider->setDisplayTable (masterTuneHzTable(), 0);
    masterTuneSlider->setVisible (false);
    masterTuneCaption->setVisible (false);

    // The size the fixed positions above and paintItems are laid out for.
    setSize (1018, 550);

    // The toggle faces: glide names its two readings, the others are switches.
    glideLook.offText = TRANS ("Glide Rate");
    glideLook.onColour = frameGrey;
    glideLook.offColour = palette::faceOrange;
    // The look-and-feel objects are members; the destructor releases every child before they go.
    glideToggle->setLookAndFeel (&glideLook);
    for (juce::Component* toggle : { (juce::Component*) keyTrackToggles[0], (juce::Component*) keyTrackToggles[1],
                                     (juce::Component*) keyTrackToggles[2], (juce::Component*) monoPolyToggle,
                                     (juce::Component*) unisonToggle, (juce::Component*) sync2Toggle,
                                     (juce::Component*) sync3Toggle })
        toggle->setLookAndFeel (&switchLook);
    // No cached image: the page's controls change with every patch and
    // parameter, so a cache would be redrawn and copied on each change.

    // Starting values, set silently.
    glideModeList->setSelectedId (1, juce::dontSendNotification);
    // Silent starting values: the filter type list shows its first item and external input its
    // full 127, nothing posted.
    filterTypeList->setSelectedId (1, juce::dontSendNotification);
    externalKnob->setValue (127, juce::dontSendNotification);
    // Id 7 is the last external source.
    extSourceList->setSelectedId (7, juce::dontSendNotification);

    // Every list in the page's colours.
    for (auto* list : { lfoWaveLists[0], lfoWaveLists[1], lfoWaveLists[2], oscWaveLists[0], oscWaveLists[1],
                        oscWaveLists[2], filterTypeList, glideModeList, extSourceList })
        PageBuilder::setListColours (*list);

    // Controls that exist but are never shown.
    for (juce::Component* hidden : { (juce::Component*) bankKnob, (juce::Component*) patchKnob,
                                     (juce::Component*) bankCaption, (juce::Component*) patchCaption,
                                     (juce::Component*) modeLabel, (juce::Component*) extSourceList,
                                     (juce::Component*) extSourceCaption })
        hidden->setVisible (false);

    // The parameters of the controls, in the order the handlers test them.
    knobParameters = {
        { glideTimeKnob, P_GLIDE_TIME },
        { envKnobs[0][0], P_ENV1_ATTACK }, { envKnobs[0][1], P_ENV1_HOLD }, { envKnobs[0][2], P_ENV1_DECAY },
        { envKnobs[0][3], P_ENV1_SUSTAIN }, { envKnobs[0][4], P_ENV1_RELEASE },
        { envKnobs[1][0], P_ENV2_ATTACK }, { envKnobs[1][1], P_ENV2_HOLD }, { envKnobs[1][2], P_ENV2_DECAY },
        { envKnobs[1][3], P_ENV2_SUSTAIN }, { envKnobs[1][4], P_ENV2_RELEASE },
        { envKnobs[2][0], P_ENV3_ATTACK }, { envKnobs[2][1], P_ENV3_HOLD }, { envKnobs[2][2], P_ENV3_DECAY },
        { envKnobs[2][3], P_ENV3_SUSTAIN }, { envKnobs[2][4], P_ENV3_RELEASE },
        { startModKnob, P_START_MOD }, { driftKnob, P_DRIFT }, { bendRangeKnob, P_BEND_RANGE },
        { ringModKnob, P_RING_MOD }, { fmKnob, P_FM }, { pwmKnob, P_PWM },
        { coarseKnobs[0], P_OSC1_COARSE }, { fineKnobs[0], P_OSC1_FINE },
        { coarseKnobs[1], P_OSC2_COARSE }, { fineKnobs[1], P_OSC2_FINE },
        { coarseKnobs[2], P_OSC3_COARSE }, { fineKnobs[2], P_OSC3_FINE },
        { envAmtKnob, P_FILTER_ENV_AMT },
        { lfoDelayKnobs[0], P_LFO1_DELAY }, { lfoAttackKnobs[0], P_LFO1_ATTACK }, { lfoStartPhaseKnobs[0], P_LFO1_START_PHASE },
        { lfoDelayKnobs[1], P_LFO2_DELAY }, { lfoAttackKnobs[1], P_LFO2_ATTACK }, { lfoStartPhaseKnobs[1], P_LFO2_START_PHASE },
        { lfoDelayKnobs[2], P_LFO3_DELAY }, { lfoAttackKnobs[2], P_LFO3_ATTACK }, { lfoStartPhaseKnobs[2], P_LFO3_START_PHASE },
        { mixKnobs[0], P_MIX_OSC1 }, { mixKnobs[1], P_MIX_OSC2 }, { mixKnobs[2], P_MIX_OSC3 },
        { externalKnob, P_MIX_EXTERNAL },
        { cutOffKnob, P_FILTER_CUTOFF_MSB }, // the whole 14-bit value; the main component splits it
        { resonanceKnob, P_FILTER_RESONANCE }, { preFilterKnob, P_PRE_FILTER }, { filterKeyTrackKnob, P_FILTER_KTRACK },
        { transposeKnob, P_TRANSPOSE }, { fineTuneKnob, P_FINE_TUNE },
        { uniVoicesKnob, P_UNI_VOICES }, { detuneKnob, P_DETUNE },
    };

    // A pictureType of -1 marks a list without picture. Picture lists post their selected id minus
    // 1, the others their item index; refreshWavePictures relies on the picture lists being in
    // picture-type order.
    listParameters = {
        { oscWaveLists[0], P_OSC1_WAVE, pictureOsc1 },
        { oscWaveLists[1], P_OSC2_WAVE, pictureOsc2 },
        { oscWaveLists[2], P_OSC3_WAVE, pictureOsc3 },
        { lfoWaveLists[0], P_LFO1_WAVE, pictureLfo1 },
        { lfoWaveLists[1], P_LFO2_WAVE, pictureLfo2 },
        { lfoWaveLists[2], P_LFO3_WAVE, pictureLfo3 },
        { filterTypeList, P_FILTER_TYPE, pictureFilter },
        { glideModeList, P_GLIDE_MODE, -1 },
        { extSourceList, P_EXT_SOURCE, -1 },
    };

    // Each of these posts P_SYNC_KTRACK_GLIDE with its own bit mask; glide is handled apart
    // because it depends on the mono/poly state.
    parameter24Toggles = {
        { sync2Toggle, bitSync2 },
        { sync3Toggle, bitSync3 },
        { keyTrackToggles[0], bitKeyTrack[0] },
        { keyTrackToggles[1], bitKeyTrack[1] },
        { keyTrackToggles[2], bitKeyTrack[2] },
    };
}

// Resetting the children in the body runs before any member is destroyed, whatever the order the
// members are declared in.
tabArgOsc::~tabArgOsc()
{
    // Released in the order of creation; the look-and-feel members outlive
    // every child that draws through them.
    for (auto& child : children)
        child.reset();
}

//==============================================================================
void tabArgOsc::post (int code, int p1, int p2, int p3)
{
    // With no listener the change is dropped; postMessage takes the new message over.
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, p3));
}

void tabArgOsc::sliderValueChanged (juce::Slider* slider)
{
    const int value = (int) slider->getValue(); // truncated toward zero

    // Master Tune goes out as global parameter 0, outside the patch.
    if (slider == masterTuneSlider)
    {
        post (MSG_GLOBAL_PARAM, 0, value, 0);
        return;
    }

    // Linear search; the first entry whose knob matches decides the parameter.
    for (const auto& entry : knobParameters)
    {
        if (entry.knob == slider)
        {
            post (MSG_PATCH_PARAM, entry.parameter, value, 0);
            return;
        }
    }
    // The hidden Bank and Patch knobs post nothing.
}

void tabArgOsc::buttonClicked (juce::Button* button)
{
    // The new state after the click, 1 for ticked.
    const int state = button->getToggleState() ? 1 : 0;

    for (const auto& entry : parameter24Toggles)
    {
        if (entry.toggle == button)
        {
            // The value is the new bit state and the third argument the bit's mask: ticking OSC
            // 3's KTrack posts (P_SYNC_KTRACK_GLIDE, 1, 32).
            post (MSG_PATCH_PARAM, P_SYNC_KTRACK_GLIDE, state, 1 << entry.bit);
            return;
        }
    }

    if (button == glideToggle)
    {
        // Glide belongs to mono play; polyphonic, the toggle is off and
        // sends nothing.
        if (! monoPolyToggle->getToggleState())
            post (MSG_PATCH_PARAM, P_SYNC_KTRACK_GLIDE, state, 1 << bitGlide);
    }
    else if (button == monoPolyToggle)
    {
        // Third argument 1 is the mask of bit 0. Switching to poly then unticks glide silently, so
        // no glide bit is posted for it.
        post (MSG_PATCH_PARAM, P_MONO_POLY, state, 1);
        updateMonoPolyState();
    }
    else if (button == unisonToggle)
    {
        // Unison goes out as 127 or 0, not as a bit.
        post (MSG_PATCH_PARAM, P_UNISON, state != 0 ? 127 : 0, 0);
    }
    // The picture buttons post nothing.
}

void tabArgOsc::comboBoxChanged (juce::ComboBox* comboBox)
{
    // Only the entry whose list matches is handled; a list missing from the table posts nothing.
    for (const auto& entry : listParameters)
    {
        if (entry.list != comboBox)
            continue;

        // A list without a selection has no value to send: the edit buffer
        // would otherwise take -1.
        const int value = entry.list->getSelectedItemIndex();
        const int id = entry.list->getSelectedId();
        if (value < 0 || id <= 0)
        {
            // Index -1 makes setWavePicture show an empty image.
            if (entry.pictureType >= 0)
                setWavePicture (entry.pictureType, -1);
            return;
        }

        if (entry.pictureType >= 0)
        {
            // For example the first "Bass" wave, item id 10, posts 9 and shows wave picture 9 when
            // such a picture exists.
            post (MSG_PATCH_PARAM, entry.parameter, id - 1, 0);
            setWavePicture (entry.pictureType, id - 1);
        }
        else
        {
            // Lists without pictures post the selected index: glide "Trig", index 2, posts 2.
            post (MSG_PATCH_PARAM, entry.parameter, value, 0);
        }
        return;
    }
}

// Searches the same tables as the handlers; the first match in the fixed order below decides, and
// each later loop is skipped once a parameter is found.
void tabArgOsc::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto* source = e.eventComponent;
    if (source == nullptr)
        return;

    int parameter = -1;

    for (const auto& entry : knobParameters)
        if (parameter < 0 && entry.knob == source)
            parameter = entry.parameter;

    // The rate box's own slider reverts that LFO's rate.
    for (int i = 0; i < 3 && parameter < 0; ++i)
        if (source == rateBoxes[i]->rateSlider.get())
            parameter = lfoRateParameters[i];

    // A click may land on the list itself or on its first child component; both revert the list's
    // parameter.
    for (const auto& entry : listParameters)
        if (parameter < 0 && (source == entry.list || source == entry.list->getChildComponent (0)))
            parameter = entry.parameter;

    // A picture reverts the parameter of the list it shows.
    for (const auto& entry : listParameters)
        if (parameter < 0 && entry.pictureType >= 0 && source == pictureButton (entry.pictureType))
            parameter = entry.parameter;

    // Unison is the only toggle that reverts; the others post nothing on a double click.
    if (parameter < 0 && source == unisonToggle)
        parameter = P_UNISON;

    if (parameter >= 0)
        post (MSG_REVERT_PARAM, parameter, 0, 0);
}

//==============================================================================
void tabArgOsc::paint (juce::Graphics& g)
{
    // Items are drawn in table order; one outside the current clip, widened by its stroke plus a
    // pixel, is skipped.
    for (const auto& item : paintItems)
    {
        const juce::Rectangle<float> area (item.x, item.y, item.w, item.h);
        if (! g.clipRegionIntersects (area.expanded (item.thickness + 1.0f).getSmallestIntegerContainer()))
            continue;

        g.setColour (juce::Colour (item.colour));
        if (! item.outline)
        {
            // Fills are drawn whole; they are small or have no holes cut into them.
            g.fillRoundedRectangle (area, item.corner);
            continue;
        }

        // A frame touches no pixel well inside its corners. It is drawn
        // strip by strip around that inside, each strip clipped on its own:
        // the renderer then never meets the holes that the frame's controls
        // cut into the clip, which cost most of a repaint. Each pixel still
        // gets the same coverage from the same stroke, in one blend.
        juce::Path outline;
        outline.addRoundedRectangle (area, item.corner);
        juce::Path stroke;
        // Strokes at the context's physical pixel scale so the flattened curves stay smooth on
        // high-density displays.
        juce::PathStrokeType (item.thickness)
            .createStrokedPath (stroke, outline, {}, g.getInternalContext().getPhysicalPixelScaleFactor());

        // The whole stroke, grown by two pixels for antialiasing.
        const auto outside = stroke.getBounds().getSmallestIntegerContainer().expanded (2);
        // The area the stroke cannot reach: the frame shrunk past its corners and stroke. For
        // OSCILLATOR, (8.5, 7.5, 358 x 320), corner 6 and thickness 1 shrink it by 9 to
        // 17.5..357.5 by 16.5..318.5, rounded inward to 18..357 by 17..318.
        const auto in = area.reduced (item.corner + item.thickness + 2.0f);
        const auto inside = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (in.getX()), (int) std::ceil (in.getY()),
                                                                      (int) std::floor (in.getRight()),
                                                                      (int) std::floor (in.getBottom()));
        // With no usable inside the stroke is filled in one go.
        if (inside.isEmpty() || ! outside.contains (inside))
        {
            g.fillPath (stroke);
            continue;
        }

        // Top and bottom span the full width, left and right only the inside's rows, so the four
        // strips tile the ring without overlap and no pixel is blended twice.
        const juce::Rectangle<int> strips[] = {
            outside.withBottom (inside.getY()),
            outside.withTop (inside.getBottom()),
            inside.withX (outside.getX()).withRight (inside.getX()),
            inside.withX (inside.getRight()).withRight (outside.getRight()),
        };
        for (const auto& strip : strips)
        {
            // Restores the clip after each strip so the next one starts from the full clip.
            const juce::Graphics::ScopedSaveState state (g);
            // False when the strip lies wholly outside the clip; that strip is then skipped.
            if (g.reduceClipRegion (strip))
                g.fillPath (stroke);
        }
    }
}

//==============================================================================
ImageButtonWithText* tabArgOsc::pictureButton (int type) const
{
    // Picture types up to pictureOsc3 index oscPictures, up to pictureLfo3 lfoPictures; any higher
    // type gets the filter picture.
    if (type <= pictureOsc3)
        return oscPictures[type - pictureOsc1];
    if (type <= pictureLfo3)
        return lfoPictures[type - pictureLfo1];
    return filterPictureButton;
}

void tabArgOsc::setWavePicture (int type, int index)
{
    // Types outside the picture range change nothing.
    if (type < pictureOsc1 || type > pictureFilter)
        return;

    // An unknown wave has no picture; the previous one would name another.
    const bool known = index >= 0 && index < pictureCount (type);
    // A wave past the number of pictures, or -1, shows an empty image rather than keep a stale
    // one.
    PageBuilder::showPicture (*pictureButton (type), known ? pictureOf (type, index) : juce::Image());
}

// A list with no selection gives index -1, which hides its picture.
void tabArgOsc::refreshWavePictures()
{
    // listParameters holds the picture lists in picture-type order.
    for (const auto& entry : listParameters)
        if (entry.pictureType >= 0)
            setWavePicture (entry.pictureType, entry.list->getSelectedItemIndex());
}

// buttonClicked calls this after a mono/poly click; code that sets the toggle silently must call
// it too. Poly unticks glide silently and disables it; mono enables glide but leaves its state
// alone.
void tabArgOsc::updateMonoPolyState()
{
    const bool polyphonic = monoPolyToggle->getToggleState();
    if (polyphonic)
    {
        modeLabel->setText (TRANS ("Poly"), juce::dontSendNotification);
        glideToggle->setToggleState (false, juce::dontSendNotification);
    }
    else
    {
        modeLabel->setText (TRANS ("Mono"), juce::dontSendNotification);
    }
    glideToggle->setEnabled (! polyphonic);
}

// The whole parameter value is passed: 64 ticks glide in mono, while in poly the toggle stays off
// whatever the bit says.
void tabArgOsc::showGlideBit (int syncKTrackGlide)
{
    const bool on = (syncKTrackGlide & (1 << bitGlide)) != 0;
    glideToggle->setToggleState (on && ! monoPolyToggle->getToggleState(), juce::dontSendNotification);
}

// Bits 0..2 are tempo sync of LFO 1..3, bits 3..5 their global toggles: LFO 2 synced and LFO 1
// global give 2 | 8 = 10.
int tabArgOsc::getLfoRateModes() const
{
    int bits = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (rateBoxes[i]->tempoSyncToggle->getToggleState())
            bits |= 1 << i;
        if (rateBoxes[i]->globalToggle->getToggleState())
            bits |= 1 << (i + 3);
    }
    return bits;
}

// The inverse of getLfoRateModes; bits above 5 are ignored and the global toggles change silently.
void tabArgOsc::setLfoRateModes (int bits)
{
    for (int i = 0; i < 3; ++i)
        rateBoxes[i]->setTempoSync (((bits >> i) & 1) != 0);
    for (int i = 0; i < 3; ++i)
        rateBoxes[i]->globalToggle->setToggleState (((bits >> (i + 3)) & 1) != 0, juce::dontSendNotification);
}

// Only the unison voice count and detune follow this; the Unison toggle stays enabled.
void tabArgOsc::setUnisonControlsEnabled (bool enabled)
{
    uniVoicesKnob->setEnabled (enabled);
    detuneKnob->setEnabled (enabled);
}

// Registers every table entry, then the toggles outside parameter24Toggles: glide under its bit,
// mono/poly and unison under bit 0. Master Tune and the hidden Bank and Patch knobs are not
// registered.
void tabArgOsc::registerControls (ControlBindingRegistry& registry)
{
    for (const auto& entry : knobParameters)
        registry.registerSlider (entry.parameter, entry.knob);

    for (const auto& entry : parameter24Toggles)
        registry.registerToggle (P_SYNC_KTRACK_GLIDE, entry.bit, entry.toggle);
    registry.registerToggle (P_SYNC_KTRACK_GLIDE, bitGlide, glideToggle);
    registry.registerToggle (P_MONO_POLY, 0, monoPolyToggle);
    registry.registerToggle (P_UNISON, 0, unisonToggle);

    for (const auto& entry : listParameters)
        registry.registerCombo (entry.parameter, entry.list);

    for (int i = 0; i < 3; ++i)
        registry.registerRateBox (lfoRateParameters[i], rateBoxes[i]);
}
