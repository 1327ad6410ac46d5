/*
 * Builds and runs an expert settings page for a keyboard device: scanner, timing and key-range
 * values, per-key velocity parameters and five editable touch curves. The constructor makes every
 * child through kit in a fixed order, and finishConstruction then fills the children from start
 * values and from model without notifying any listener. User changes arrive through the listener
 * callbacks and go to model, which keeps key records, curves and ranges and posts messages. Values
 * from the device come back through setHardwareValue and setTouchCurve and are shown with
 * dontSendNotification. The curve editor works on points sampled from the current curve, so
 * keepShownCurveIfEdited must run before that curve is switched, sent, saved or smoothed, and
 * every reset goes through resetAsAllowed, which asks once per outermost reset.
 */
#include "pages/expert/tabGlobal.h"

#include "common/MessageCodes.h"
#include "device/TouchCurves.h"
#include "widgets/CustomComboBox.h"

namespace
{

// Headings and the settings button use the turquoise pair, and highlightCurveNumber switches a
// curve number between the "other" and "shown" faces and texts.
const juce::Colour headingTurquoise { 0xff17f8ad };
const juce::Colour settingsButtonOn { 0xb017f8ad };
const juce::Colour otherCurveFace { 0xd0efefef };
const juce::Colour otherCurveText { 0xff003050 };
const juce::Colour shownCurveFace { 0xd0ef7a00 };

// Shown in warningLabel, which is one of the two children setAdvancedVisible leaves visible while
// the settings are hidden.
const char* const warningText = "WARNING:  The settings on this page are for advanced users.\n"
                                "                Normally, these settings do not have to be changed. \n"
                                "                Do not modify them, unless you know what you are doing.";

// The hardware value indexes of the four timing sliders, in on-screen order; timingSlider maps
// each one back to its slider, and finishConstruction uses them to set the start values.
constexpr std::array<int, 4> timingIndexes { 4, 6, 7, 8 };

/** The value a control starts with, which its reset also restores. */
int atStart (int index) { return hardwareblock::singleValues[(size_t) index].atStart; }

PageBuilder::ButtonColours buttonColours (juce::Colour face, juce::Colour faceOn, juce::Colour text, juce::Colour textOn)
{
    // The frame comes at the end of construction, and only to the buttons that have one.
    return { face, faceOn, text, textOn, std::nullopt };
}

// plainColours serve the device, file, curve and init-patch buttons; resetColours, with orange
// text, serve the five buttons made by the resetButton helper.
const auto plainColours = buttonColours (palette::white, palette::lightBackground, palette::textGrey, palette::textGrey);
const auto resetColours = buttonColours (palette::white, palette::lightBackground, palette::headerOrange, palette::levelBoxOrange);
} // namespace

//==============================================================================
tabGlobal::tabGlobal (juce::MessageListener* listener) : model (listener)
{
    // The builders fill children through kit; the assertion checks that together they made exactly
    // numChildren children.
    children.reserve ((size_t) numChildren);
    buildScannerTimingAndCurveControls();
    buildKeyParametersAndActions();
    jassert ((int) children.size() == numChildren);
    // Runs only after every child exists, since it sets values, colours and visibility across all
    // of them.
    finishConstruction();
}

tabGlobal::~tabGlobal()
{
    // Released in the order of creation.
    for (auto& child : children)
        child.reset();
}

void tabGlobal::buildScannerTimingAndCurveControls()
{
    // These helpers keep each kind of child's font, size and colour in one place; every call still
    // goes through kit.
    const auto label = [this] (const char* text, juce::Rectangle<int> bounds, juce::Justification justification) {
        return kit.makeLabel (TRANS (text), bounds, 16.0f, false, justification, palette::textGrey);
    };
    const auto heading = [this] (const char* text, juce::Rectangle<int> bounds) {
        return kit.makeLabel (TRANS (text), bounds, 18.0f, true, juce::Justification::centredLeft, headingTurquoise);
    };
    const auto group = [this] (juce::Rectangle<int> bounds) {
        auto* frame = kit.makeFrame ({}, bounds);
        frame->setColour (juce::GroupComponent::textColourId, palette::textGrey);
        return frame;
    };
    const auto list = [this] (juce::Rectangle<int> bounds, std::initializer_list<const char*> items, int focusOrder) {
        auto* box = kit.makeList (bounds);
        PageBuilder::addItems (*box, items);
        box->setExplicitFocusOrder (focusOrder);
        return box;
    };

    // Bounds are absolute pixel positions within the fixed 1018 by 550 size set in
    // finishConstruction.
    touchCurveGroup = group ({ 480, 240, 536, 304 });
    timingGroup = group ({ 480, 84, 532, 153 });
    keyboardGroup = group ({ 4, 72, 464, 472 });
    // Item order matters: an item's position is the value of hardware value 0 here, and of value 1
    // for the sample speed list, in getHardwareValue and showSingleValue.
    filterTypeBox = list ({ 18, 149, 90, 20 }, { "1:None", "2:Soft", "3:Normal", "4:Hard" }, 3);
    saveToDeviceButton = kit.makeButton ("Save to Tolvek", { 667, 67, 110, 24 }, plainColours);
    loadFromDeviceButton = kit.makeButton ("Load from Tolvek", { 786, 67, 110, 24 }, plainColours);
    sampleSpeedLabel = label ("Sample speed", { 120, 127, 94, 16 }, juce::Justification::centred);
    sampleSpeedBox = list ({ 122, 149, 90, 20 }, { "1:Fast", "2:Normal", "3:Slow", "4:Very slow" }, 2);
    scannerHeading = heading ("Keyboard Scanner", { 16, 100, 160, 26 });
    noiseFloorLabel = label ("Noise floor", { 288, 127, 75, 16 }, juce::Justification::centredLeft);

    const char* const timingCaptions[] = { "After touch delay time", "Smooth note trig time", "After touch Period",
                                           "Modulation/Pitch period" };
    std::array<juce::Slider*, 4> timing {};
    std::array<juce::Label*, 4> timingLabels {};
    for (size_t i = 0; i < timing.size(); ++i)
    {
        const int y = 120 + 24 * (int) i;
        // The after-touch delay slider runs from 10 to 400 and the three others from 10 to 200,
        // all in steps of 1, each row 24 pixels below the last (y = 120, 144, 168, 192).
        timing[i] = kit.makeSlider ({ 660, y, 320, 36 }, 10.0, i == 0 ? 400.0 : 200.0, 1.0, juce::Slider::TextBoxRight, 40, 20);
        timingLabels[i] = label (timingCaptions[i], { 491, y + 8, 150, 16 }, juce::Justification::centredLeft);
    }
    // The loop's arrays are copied into the named members that sliderValueChanged, timingSlider
    // and finishConstruction compare against.
    afterTouchDelaySlider = timing[0];
    afterTouchDelayLabel = timingLabels[0];
    noteTrigSmoothSlider = timing[1];
    noteTrigSmoothLabel = timingLabels[1];
    afterTouchPeriodSlider = timing[2];
    afterTouchPeriodLabel = timingLabels[2];
    modPitchPeriodSlider = timing[3];
    modPitchPeriodLabel = timingLabels[3];
    timingHeading = heading ("TIMING", { 492, 100, 104, 26 });

    // kit adopts the curve editor as a child; loadCurveIntoEditor hands it curvePoints to draw and
    // edit.
    curveEdit = kit.adopt (std::make_unique<CurveEdit>(), { 490, 304, 510, 220 });
    curveEdit->setName ("new component");
    touchCurveHeading = heading ("User Touch Curve", { 488, 245, 144, 26 });

    const char* const curveNumbers[numCurves] = { "1", "2", "3", "4", "AT" };
    for (int k = 0; k < numCurves; ++k)
    {
        // Each number sits 32 pixels right of the one before; number 0 starts orange because curve
        // 0 is the one shown at start.
        auto* number = kit.makeLabel (TRANS (curveNumbers[k]), { 840 + 32 * k, 278, 33, 26 }, 22.0f, true,
                                      juce::Justification::centred, palette::textDark, k == 0 ? -0.07f : 0.0f);
        number->setColour (juce::Label::outlineColourId, palette::frameGrey);
        number->setColour (juce::Label::backgroundColourId, k == 0 ? palette::headerOrange : otherCurveFace);
        curveNumberLabels[(size_t) k] = number;
    }

    sendCurveButton = kit.makeButton ("Save to Tolvek", { 720, 248, 105, 24 }, plainColours);
    smoothButton = kit.makeButton ("Smooth", { 839, 248, 75, 24 }, plainColours);
    smoothButton->setTooltip (TRANS ("Smooth current curve"));

    const char* const curveNames[numCurves] = { "Soft", "Normal", "Hard 1", "Hard 2", "After Touch" };
    // Each click area takes the same bounds as its number label, so a click on a number reaches
    // buttonClicked, which selects that curve.
    for (int k = 0; k < numCurves; ++k)
        curveSelectButtons[(size_t) k] = kit.makeClickArea ({ 840 + 32 * k, 278, 33, 26 }, curveNames[k], palette::lightBackground);

    // Runs from 0 to 63 in steps of 1; its value is hardware value 2.
    noiseFloorSlider = kit.makeSlider ({ 232, 138, 216, 36 }, 0.0, 63.0, 1.0, juce::Slider::TextBoxRight, 32, 16);
    filterTypeLabel = label ("Filter type", { 18, 127, 90, 16 }, juce::Justification::centred);

    keyCurveLabel = label ("Curve", { 160, 400, 45, 16 }, juce::Justification::centredLeft);
    keyCurveCombo = kit.makeList ({ 224, 400, 90, 20 });
    PageBuilder::addItems (*keyCurveCombo, { "1 Soft", "2 Normal", "3 Hard 1", "4 Hard 2", "5 Linear", "6 Fixed" });
    // The velocity range runs from 1 to 127, so a record minimum of 0 sits on the thumb at 1 (see
    // sliderValueChanged).
    velocityRangeSlider = kit.makeRangeSlider ({ 162, 471, 208, 36 }, 1.0, 127.0);
    velocityMinLabel = label ("0", { 118, 481, 48, 16 }, juce::Justification::centred);
}

void tabGlobal::buildKeyParametersAndActions()
{
    // Unlike the first builder's helper, this one takes text already translated or left raw, such
    // as "%" or "127", plus an optional size and colour.
    const auto label = [this] (const juce::String& text, juce::Rectangle<int> bounds, juce::Justification justification,
                               float points = 16.0f, juce::Colour colour = palette::textGrey) {
        return kit.makeLabel (text, bounds, points, false, justification, colour);
    };
    const auto resetButton = [this] (const char* text, juce::Rectangle<int> bounds, const char* tooltip) {
        auto* button = kit.makeButton (text, bounds, resetColours);
        if (tooltip != nullptr)
            button->setTooltip (TRANS (tooltip));
        return button;
    };
    // The level boxes start as "-" and finishConstruction blanks them; markPlayedNote later writes
    // the played velocity into the velocity box.
    const auto levelLabel = [this] (juce::Rectangle<int> bounds) {
        return kit.makeLabel ("-", bounds, 24.0f, true, juce::Justification::centred, palette::levelBoxOrange);
    };

    keyParametersLabel = kit.makeLabel (TRANS ("KEY Parameters"), { 16, 349, 152, 26 }, 18.0f, true,
                                        juce::Justification::centredLeft, headingTurquoise);
    // Runs from 100 to 300 in steps of 2; ExpertPageModel converts between this value and the
    // record's gain in both directions.
    velocityGainSlider = kit.makeSlider ({ 162, 430, 248, 36 }, 100.0, 300.0, 2.0, juce::Slider::TextBoxRight, 40, 20);
    keyNameLabel = kit.makeLabel ("C2", { 24, 387, 90, 48 }, 40.0f, true, juce::Justification::centred,
                                  palette::headerOrange);
    keyNameLabel->setColour (juce::Label::backgroundColourId, palette::transparent);
    keyNameLabel->setColour (juce::Label::outlineColourId, palette::transparent);
    keyNameLabel->setTooltip (TRANS ("\n   Key name   \n"));
    gainPercentLabel = label ("%", { 395, 440, 32, 16 }, juce::Justification::centred, 18.0f);
    velocityMaxLabel = label ("127", { 370, 481, 48, 16 }, juce::Justification::centred);
    keyHintLabel = label (TRANS ("Note: Please click keyboard to get KEY parameters "), { 16, 508, 376, 26 },
                          juce::Justification::centredLeft, 18.0f, palette::levelBoxOrange);

    // Each key range gets one row, 40 pixels below the one before (y = 212, 252 and 292 for three
    // rows), with number labels for its two thumbs.
    for (int row = 0; row < ExpertPageModel::numRanges; ++row)
    {
        const int y = 212 + 40 * row;
        rangeSliders[(size_t) row] = kit.makeRangeSlider ({ 162, y, 208, 36 }, 0.0, 32.0);
        rangeMinLabels[(size_t) row] = label ("0", { 118, y + 10, 48, 16 }, juce::Justification::centred);
        rangeMaxLabels[(size_t) row] = label ("32", { 370, y + 10, 48, 16 }, juce::Justification::centred);
    }
    // The captions sit 8 pixels below each row's top and are written for rows 0 to 2 only.
    rangeCaptions[0] = label (TRANS ("Modulation/Pitch"), { 18, 220, 110, 16 }, juce::Justification::centredLeft);
    rangeCaptions[1] = label (TRANS ("Black key"), { 18, 260, 70, 16 }, juce::Justification::centredLeft);
    rangeCaptions[2] = label (TRANS ("White key"), { 18, 300, 70, 16 }, juce::Justification::centredLeft);
    validRangeLabel = label (TRANS (juce::CharPointer_UTF8 ("Valid Range\xef\xbc\x9a")), { 16, 186, 104, 26 },
                             juce::Justification::centredLeft, 18.0f, palette::headerOrange);

    // The scanner reset gets no tooltip, because resetButton skips setTooltip when it is given
    // nullptr.
    resetScannerButton = resetButton ("Reset", { 387, 103, 75, 24 }, nullptr);
    resetKeyButton = resetButton ("Reset", { 387, 352, 75, 24 }, "Reset current key's parameters  ");
    resetTimingButton = resetButton ("Reset", { 929, 104, 75, 24 }, "Reset timing paramters to default");
    resetCurveButton = resetButton ("Reset", { 927, 248, 75, 24 }, "Reset current curve to default");
    resetAllKeysButton = resetButton ("Reset All", { 298, 352, 75, 24 }, " Reset all keyes' parameters ");
    velocityRangeLabel = label (TRANS ("Velocity Range"), { 26, 478, 100, 16 }, juce::Justification::centredLeft);
    velocityGainLabel = label (TRANS ("Velocity Gain"), { 26, 440, 100, 16 }, juce::Justification::centredLeft);
    curveAxisLabels[0] = label ("0", { 480, 523, 48, 16 }, juce::Justification::centred);
    curveAxisLabels[1] = label ("127", { 480, 289, 48, 16 }, juce::Justification::centred);
    curveAxisLabels[2] = label ("255", { 914, 522, 48, 16 }, juce::Justification::centred);

    // The warning lies on the orange band that paint fills across the top 56 pixels.
    warningLabel = kit.makeLabel (TRANS (warningText), { 11, 1, 997, 56 }, 18.0f, false, juce::Justification::centredLeft,
                                  palette::textDark, 0.14f);
    warningLabel->setColour (juce::Label::outlineColourId, palette::transparent);

    saveFileButton = kit.makeButton ("Save file", { 485, 67, 75, 24 }, plainColours);
    loadFileButton = kit.makeButton ("Load file", { 570, 67, 75, 24 }, plainColours);
    resetEverythingButton = kit.makeButton ("Reset All", { 918, 67, 88, 24 },
                                            buttonColours (palette::headerOrange, palette::levelBoxOrange,
                                                           palette::textDark, palette::textDark));

    // Each timing row gets one "ms" label, on the same 24-pixel rows as the timing captions.
    for (size_t i = 0; i < timingUnitLabels.size(); ++i)
        timingUnitLabels[i] = label (TRANS ("ms"), { 976, 128 + 24 * (int) i, 25, 16 }, juce::Justification::centredLeft);

    showSettingsButton = kit.makeButton ("Show Settings", { 11, 61, 110, 30 },
                                         buttonColours (headingTurquoise, settingsButtonOn, palette::textDark,
                                                        palette::textGrey));

    blackKeyLevelLabel = levelLabel ({ 418, 262, 48, 20 });
    whiteKeyLevelLabel = levelLabel ({ 418, 298, 48, 20 });
    velocityLevelLabel = levelLabel ({ 568, 280, 48, 20 });
    saveInitPatchButton = kit.makeButton ("Save current patch as Init patch", { 280, 64, 182, 24 }, plainColours);
}

void tabGlobal::finishConstruction()
{
    // Nothing below notifies a listener: building the page posts nothing.
    setSize (1018, 550);

    // The lists get their colours and then their start selections, all with dontSendNotification,
    // so nothing is posted.
    for (auto* box : { filterTypeBox, sampleSpeedBox, keyCurveCombo })
        PageBuilder::setListColours (*box);
    filterTypeBox->setSelectedItemIndex (atStart (0), juce::dontSendNotification);
    sampleSpeedBox->setSelectedItemIndex (atStart (1), juce::dontSendNotification);

    // Only indexes 4, 6, 7 and 8 have timing sliders; index 5 has no control, and getHardwareValue
    // reports its start value.
    for (int index : timingIndexes)
        timingSlider (index)->setValue (atStart (index), juce::dontSendNotification);

    // Key 0 becomes current so the velocity controls start from its record, but they stay hidden
    // or disabled below until showKeyParameters enables them.
    model.setCurrentKey (0);
    const auto& shownKey = model.keyRecord (0);
    velocityRangeSlider->setMinAndMaxValues (shownKey.minimum, shownKey.maximum, juce::dontSendNotification);
    velocityGainSlider->setValue (ExpertPageModel::gainToSliderValue (shownKey.gain), juce::dontSendNotification);

    // The key name stays blank until a key is shown.
    keyNameLabel->setText ({}, juce::dontSendNotification);
    velocityRangeSlider->setVisible (false);
    velocityGainSlider->setEnabled (false);
    keyCurveCombo->setEnabled (false);

    // The model starts with the default curves, curve 0 shown.
    loadCurveIntoEditor (model.getCurrentCurve());

    // Row r reads its lower end at firstRangeIndex + 2r and its upper end at the next index; with
    // a first range index of 9, row 1 reads indexes 11 and 12.
    for (int row = 0; row < ExpertPageModel::numRanges; ++row)
    {
        const int lower = model.getRangeValue (ExpertPageModel::firstRangeIndex + 2 * row);
        const int upper = model.getRangeValue (ExpertPageModel::firstRangeIndex + 2 * row + 1);
        rangeSliders[(size_t) row]->setMinAndMaxValues (lower, upper, juce::dontSendNotification);
        rangeMinLabels[(size_t) row]->setText (juce::String (lower), juce::dontSendNotification);
        rangeMaxLabels[(size_t) row]->setText (juce::String (upper), juce::dontSendNotification);
    }

    // The editor's only tooltip window: its colours go on the look-and-feel
    // it draws with, the editor's default one.
    auto& tooltipLook = tooltipWindow.getLookAndFeel();
    tooltipLook.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xb0e0e0e0));
    tooltipLook.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffa52a2a));
    tooltipLook.setColour (juce::TooltipWindow::outlineColourId, palette::lightBackground);
    tooltipWindow.setMillisecondsBeforeTipAppears (tooltipDelayMs);
    tooltipWindow.setAlpha (0.9f);

    noiseFloorSlider->setValue (atStart (2), juce::dontSendNotification);

    for (auto* c : { velocityRangeLabel, velocityMinLabel, velocityMaxLabel })
        c->setVisible (false);

    for (auto* button : { saveToDeviceButton, loadFromDeviceButton, sendCurveButton, smoothButton, resetScannerButton,
                          resetKeyButton, resetTimingButton, resetCurveButton, resetAllKeysButton, resetEverythingButton,
                          saveFileButton, loadFileButton })
        button->setColour (juce::ComboBox::outlineColourId, palette::lineGrey);

    // Starting hidden: setAdvancedVisible hides every child except the warning and the Show
    // Settings button.
    settingsShown = false;
    setAdvancedVisible();

    for (auto* level : { blackKeyLevelLabel, whiteKeyLevelLabel, velocityLevelLabel })
        level->setText (" ", juce::dontSendNotification);
}

juce::Slider* tabGlobal::timingSlider (int index) const
{
    // Any index other than the four timing indexes, 5 included, gives nullptr; showSingleValue
    // relies on that to fall through to its range case.
    switch (index)
    {
        case 4: return afterTouchDelaySlider;
        case 6: return noteTrigSmoothSlider;
        case 7: return afterTouchPeriodSlider;
        case 8: return modPitchPeriodSlider;
        default: return nullptr;
    }
}

//==============================================================================
void tabGlobal::paint (juce::Graphics& g)
{
    // The four group frames are drawn only while the settings are shown; with the transparent
    // colour the same calls leave nothing visible.
    g.setColour (settingsShown ? palette::frameGrey : palette::transparent);
    for (const auto& frame : { juce::Rectangle<float> (6.5f, 345.5f, 460.0f, 195.0f),
                               juce::Rectangle<float> (7.5f, 97.5f, 460.0f, 238.0f),
                               juce::Rectangle<float> (482.5f, 97.5f, 528.0f, 134.0f),
                               juce::Rectangle<float> (482.5f, 241.5f, 528.0f, 299.0f) })
        g.drawRoundedRectangle (frame, 10.0f, 1.0f);

    // This orange band spans the full width and the top 56 pixels, behind the warning text.
    g.setColour (palette::headerOrange);
    g.fillRoundedRectangle (0.0f, 0.0f, 1018.0f, 56.0f, 1.0f);
}

void tabGlobal::setAdvancedVisible()
{
    // Every child except the warning label and the settings button follows settingsShown.
    for (auto& child : children)
        if (child.get() != warningLabel && child.get() != showSettingsButton)
            child->setVisible (settingsShown);

    // With the settings shown and a key current, that key's curve narrows the result: curve 4 ("5
    // Linear", since the list id is curve + 1) shows the velocity range, and curve 5 ("6 Fixed")
    // hides and disables the gain. With no key current, every child stays shown.
    if (settingsShown && ExpertPageModel::isKey (model.getCurrentKey()))
    {
        const int curve = model.keyRecord (model.getCurrentKey()).curve;
        for (auto* c : std::initializer_list<juce::Component*> { velocityRangeSlider, velocityMinLabel,
                                                                 velocityMaxLabel, velocityRangeLabel })
            c->setVisible (curve == 4);
        velocityGainSlider->setEnabled (curve != 5);
        for (auto* c : std::initializer_list<juce::Component*> { velocityGainSlider, gainPercentLabel, velocityGainLabel })
            c->setVisible (curve != 5);
    }
    repaint();
}

//==============================================================================
template <typename Reset>
void tabGlobal::resetAsAllowed (const char* failureRow, Reset&& reset)
{
    // One answer for a whole reset: a refused "Reset All" lists one row.
    if (resetsRunning++ == 0)
        model.dropPosts (mayResetOnDevice != nullptr && ! mayResetOnDevice (failureRow));
    // reset() runs whatever the answer. Nested resets, such as resetCurrentKey inside
    // resetAllKeys, enter with resetsRunning above 0 and ask nothing, so the outermost answer
    // holds for them all. dropPosts gets true only when mayResetOnDevice exists and refuses.
    reset();
    // Only the call that brings the count back to 0 clears the flag.
    if (--resetsRunning == 0)
        model.dropPosts (false);
}

void tabGlobal::buttonClicked (juce::Button* button)
{
    // Saves to the device and to a file first write editor changes into the current curve, so the
    // posted data includes them.
    if (button == saveToDeviceButton)
    {
        // The main component decides whether the block may go out now and
        // then has the page post it.
        keepShownCurveIfEdited();
        model.post (MSG_SAVE_HARDWARE);
    }
    else if (button == loadFromDeviceButton)
        model.post (MSG_LOAD_HARDWARE);
    else if (button == sendCurveButton)
        sendCurrentCurve();
    else if (button == smoothButton)
        smoothCurrentCurve();
    else if (button == resetScannerButton)
        resetScannerSettings();
    else if (button == resetKeyButton)
        resetCurrentKey (model.getCurrentKey());
    else if (button == resetTimingButton)
        resetTimingSettings();
    else if (button == resetCurveButton)
        resetCurrentCurve (model.getCurrentCurve());
    else if (button == resetAllKeysButton)
        resetAllKeys();
    else if (button == saveFileButton)
    {
        // As with the device save, the edited curve is kept before the file request is posted.
        keepShownCurveIfEdited();
        model.post (MSG_SAVE_EXPERT_FILE);
    }
    else if (button == loadFileButton)
        model.post (MSG_OPEN_EXPERT_FILE);
    else if (button == resetEverythingButton)
    {
        // One question, with the hardware row, covers all four resets in this order. The count
        // goes from 0 to 1 here, and the nested curve resets raise it to 2 and 3, so their "Dump
        // Touch curve fail." row is never asked.
        resetAsAllowed ("Dump Hardware fail.", [this] {
            resetScannerSettings();
            resetAllKeys();
            resetTimingSettings();
            resetAllCurves();
        });
    }
    else if (button == showSettingsButton)
    {
        settingsShown = ! settingsShown;
        // The caption names what the next click will do.
        showSettingsButton->setButtonText (TRANS (settingsShown ? "Hide Settings" : "Show Settings"));
        setAdvancedVisible();
    }
    else if (button == saveInitPatchButton)
        model.post (MSG_SAVE_INIT_PATCH);
    else
        for (int k = 0; k < numCurves; ++k)
            if (button == curveSelectButtons[(size_t) k])
                selectTouchCurve (k);
}

void tabGlobal::comboBoxChanged (juce::ComboBox* box)
{
    // Hardware values 0 and 1 are posted as the list id minus 1, which is the item's position.
    if (box == filterTypeBox)
        model.postHardwareValue (0, filterTypeBox->getSelectedId() - 1);
    else if (box == sampleSpeedBox)
        model.postHardwareValue (1, sampleSpeedBox->getSelectedId() - 1);
    else if (box == keyCurveCombo)
    {
        // Nothing happens when no key is current or the list has no selection, since id 0 gives
        // -1.
        const int key = model.getCurrentKey();
        const int curve = keyCurveCombo->getSelectedId() - 1;
        if (! ExpertPageModel::isKey (key) || curve < 0)
            return;
        // The record changes first and the key is posted next. The key's controls are then shown
        // again, so the velocity controls' visibility and the shown touch curve follow the new
        // curve.
        model.keyRecord (key).curve = curve;
        model.postKey (key);
        showKeyParameters (ExpertPageModel::firstKeyNote + key);
    }
}

void tabGlobal::sliderValueChanged (juce::Slider* slider)
{
    // Only a single-value slider has a value of its own; a range slider has two.
    const int value = slider->isTwoValue() ? 0 : (int) slider->getValue();

    // Each single-value slider posts its own hardware index; the range sliders fall through to the
    // last branch.
    if (slider == noiseFloorSlider)
        model.postHardwareValue (2, value);
    else if (slider == afterTouchDelaySlider)
        model.postHardwareValue (4, value);
    else if (slider == noteTrigSmoothSlider)
        model.postHardwareValue (6, value);
    else if (slider == afterTouchPeriodSlider)
        model.postHardwareValue (7, value);
    else if (slider == modPitchPeriodSlider)
        model.postHardwareValue (8, value);
    else if (slider == velocityRangeSlider || slider == velocityGainSlider)
    {
        const int key = model.getCurrentKey();
        if (! ExpertPageModel::isKey (key))
            return;
        // Both velocity controls write the current key's record and then post the whole key.
        auto& record = model.keyRecord (key);
        if (slider == velocityRangeSlider)
        {
            // Only the thumb that moved changes its end: the other keeps the
            // record's value, also one the slider cannot show (a minimum of 0
            // sits on the thumb at 1).
            const auto shown = [this] (int end) { return (int) velocityRangeSlider->getRange().clipValue (end); };
            // Example: a record minimum of 0 on the 1 to 127 slider is shown at 1. If only the
            // upper thumb moves, lower is 1, which equals shown(0), so the minimum stays 0; a
            // lower thumb dragged to 5 makes it 5.
            const int lower = (int) velocityRangeSlider->getMinValue();
            const int upper = (int) velocityRangeSlider->getMaxValue();
            if (lower != shown (record.minimum))
                record.minimum = lower;
            if (upper != shown (record.maximum))
                record.maximum = upper;
            velocityMinLabel->setText (juce::String (record.minimum), juce::dontSendNotification);
            velocityMaxLabel->setText (juce::String (record.maximum), juce::dontSendNotification);
        }
        else
        {
            // The gain is stored in the record's own units, converted from the slider's 100 to 300
            // scale.
            record.gain = ExpertPageModel::sliderValueToGain (value);
        }
        sendKeyParameters (key);
    }
    else
    {
        // A range row hands both ends to the model; takeRange reports which ends moved, and only
        // those labels are rewritten.
        for (int row = 0; row < ExpertPageModel::numRanges; ++row)
            if (slider == rangeSliders[(size_t) row])
            {
                const int lower = (int) slider->getMinValue();
                const int upper = (int) slider->getMaxValue();
                const auto moved = model.takeRange (row, lower, upper);
                if (moved.lower)
                    rangeMinLabels[(size_t) row]->setText (juce::String (lower), juce::dontSendNotification);
                if (moved.upper)
                    rangeMaxLabels[(size_t) row]->setText (juce::String (upper), juce::dontSendNotification);
            }
    }
}

//==============================================================================
void tabGlobal::setTouchCurve (int curve, const uint8_t* bytes)
{
    // Edits of the shown curve not yet kept give way to what arrived.
    if (model.takeDeviceCurve (curve, bytes) && curve == model.getCurrentCurve())
        loadCurveIntoEditor (curve);
}

void tabGlobal::setTouchCurve (int curve, const std::array<int, curveLength>& values)
{
    // Works like the byte overload, for values already given as ints: the editor reloads only when
    // the model took the curve and that curve is the one shown.
    if (model.takeCurve (curve, values) && curve == model.getCurrentCurve())
        loadCurveIntoEditor (curve);
}

void tabGlobal::loadCurveIntoEditor (int curve)
{
    // A curve number outside 0 to numCurves - 1 is ignored.
    if (! juce::isPositiveAndBelow (curve, numCurves))
        return;

    const auto& c = model.curve (curve);
    curvePoints.points.clear();
    // Points sample every 8th x and then the last x: for a length of 256 that gives x = 0, 8, ...,
    // 248 and then 255, 33 points in all.
    for (int x = 0; x < curveLength; x += 8)
        curvePoints.points.push_back ({ x, c[(size_t) x] });
    curvePoints.points.push_back ({ curveLength - 1, c[curveLength - 1] });
    // The loaded points are copied, so keepShownCurveIfEdited can tell whether the user has
    // changed them.
    curvePoints.selected = 0;
    pointsAsLoaded = curvePoints.points;

    // The editor shows the first point, which cannot move sideways.
    curveEdit->setCurve (&curvePoints);
}

void tabGlobal::keepShownCurveIfEdited()
{
    // The points sample the curve every 8 steps: drawn again untouched they
    // would straighten what bends between them.
    if (curvePoints.points == pointsAsLoaded)
        return;
    // The editor rebuilds the whole table from its points into the current curve's storage in the
    // model; the copy is then updated, so an immediate second call does nothing.
    curveEdit->buildCurveTable (model.editableCurve (model.getCurrentCurve()).data());
    pointsAsLoaded = curvePoints.points;
}

void tabGlobal::highlightCurveNumber (int curve, bool shown)
{
    auto* number = curveNumberLabels[(size_t) curve];
    number->setColour (juce::Label::backgroundColourId, shown ? shownCurveFace : otherCurveFace);
    number->setColour (juce::Label::textColourId, shown ? palette::textGrey : otherCurveText);
}

void tabGlobal::selectTouchCurve (int curve)
{
    // Selecting the curve already shown, or one out of range, does nothing.
    if (! juce::isPositiveAndBelow (curve, numCurves) || curve == model.getCurrentCurve())
        return;

    // Order matters: edits are kept while the old curve is still current, because
    // keepShownCurveIfEdited writes into model.getCurrentCurve(); after selectCurve they would
    // land in the new curve.
    keepShownCurveIfEdited();
    highlightCurveNumber (model.getCurrentCurve(), false);
    model.selectCurve (curve);
    loadCurveIntoEditor (curve);
    highlightCurveNumber (curve, true);
}

void tabGlobal::sendCurrentCurve()
{
    // Keeping and then reloading resamples the points from the stored curve, so the editor shows
    // the data that MSG_SAVE_TOUCH_CURVE refers to.
    keepShownCurveIfEdited();
    loadCurveIntoEditor (model.getCurrentCurve());
    model.post (MSG_SAVE_TOUCH_CURVE, model.getCurrentCurve());
}

void tabGlobal::smoothCurrentCurve()
{
    // Kept smoothed; it reaches the device with the next send.
    keepShownCurveIfEdited();
    // Smoothing works on the stored curve, so edits must be kept first; reloading then shows the
    // result.
    model.smoothCurve (model.getCurrentCurve());
    loadCurveIntoEditor (model.getCurrentCurve());
}

void tabGlobal::resetCurrentCurve (int curve)
{
    resetAsAllowed ("Dump Touch curve fail.", [this, curve] {
        // The editor reloads only when the reset changed the curve and that curve is the one
        // shown.
        if (model.resetCurve (curve) && curve == model.getCurrentCurve())
            loadCurveIntoEditor (curve);
    });
}

void tabGlobal::resetAllCurves()
{
    resetAsAllowed ("Dump Touch curve fail.", [this] {
        // All numCurves curves are reset under one question; each inner resetCurrentCurve finds
        // the count above 0 and asks nothing.
        for (int k = 0; k < numCurves; ++k)
            resetCurrentCurve (k);
    });
}

//==============================================================================
void tabGlobal::showRange (int row, int lower, int upper)
{
    // Sets the values without notification, so neither sliderValueChanged nor takeRange sees the
    // change.
    rangeSliders[(size_t) row]->setMinAndMaxValues (lower, upper, juce::dontSendNotification);
    rangeMinLabels[(size_t) row]->setText (juce::String (lower), juce::dontSendNotification);
    rangeMaxLabels[(size_t) row]->setText (juce::String (upper), juce::dontSendNotification);
}

void tabGlobal::showSingleValue (int index, int value)
{
    // Indexes 0 and 1 are the lists, 2 is the noise floor, and 4, 6, 7 and 8 are the timing
    // sliders. A range index reloads its whole row from the model; any other index shows nothing.
    if (index <= 1)
        (index == 0 ? filterTypeBox : sampleSpeedBox)->setSelectedItemIndex (value, juce::dontSendNotification);
    else if (index == 2)
        noiseFloorSlider->setValue (value, juce::dontSendNotification);
    else if (auto* timing = timingSlider (index))
        timing->setValue (value, juce::dontSendNotification);
    else if (index >= ExpertPageModel::firstRangeIndex && index < ExpertPageModel::firstRangeIndex + 2 * ExpertPageModel::numRanges)
    {
        // With a first range index of 9, index 12 gives row 1 and lower index 11, so the row shows
        // indexes 11 and 12 together.
        const int row = (index - ExpertPageModel::firstRangeIndex) / 2;
        const int lowerIndex = ExpertPageModel::firstRangeIndex + 2 * row;
        showRange (row, model.getRangeValue (lowerIndex), model.getRangeValue (lowerIndex + 1));
    }
}

std::vector<int64_t> tabGlobal::hardwareValuesShown() const
{
    // Holds one entry per single value and one per key, plus one more for the shown controls while
    // a key is current.
    std::vector<int64_t> shown;
    shown.reserve ((size_t) numHardwareValues);
    for (int index = 0; index < firstKeyIndex; ++index)
    {
        int64_t value = getHardwareValue (index, 0);
        const int rangeEnd = index - ExpertPageModel::firstRangeIndex;
        if (juce::isPositiveAndBelow (rangeEnd, 2 * ExpertPageModel::numRanges))
        {
            const auto* slider = rangeSliders[(size_t) (rangeEnd / 2)];
            // A range end packs the model's value above the slider's shown end in the low byte: a
            // model value of 5 with the thumb at 7 gives 5 * 256 + 7 = 1287, so a change in either
            // one changes the entry.
            value = value * 256 + (int) (rangeEnd % 2 == 0 ? slider->getMinValue() : slider->getMaxValue());
        }
        shown.push_back (value);
    }
    for (int key = 0; key < numKeys; ++key)
    {
        // Each key packs its four record fields in base 256, field 0 highest; an index that is not
        // a key stays 0.
        int64_t record = 0;
        if (ExpertPageModel::isKey (key))
        {
            const auto& keyRecord = model.keyRecord (key);
            for (int part = 0; part < 4; ++part)
                record = record * 256 + hardwareblock::keyField (keyRecord, part);
        }
        shown.push_back (record);
    }
    // The shown key's controls take the user's move before its record does:
    // how far they stand from the record (showing another key moves nothing).
    if (! ExpertPageModel::isKey (model.getCurrentKey()))
        return shown;
    const auto& record = model.keyRecord (model.getCurrentKey());
    const auto clipped = [this] (int end) { return (int) velocityRangeSlider->getRange().clipValue (end); };
    int64_t moved = 0;
    // Each offset is biased by 512 and packed in base 1024. With nothing moved, each digit is 512;
    // a minimum thumb 3 above the clipped record minimum makes the second digit 515.
    for (int offset : { keyCurveCombo->getSelectedId() - 1 - record.curve,
                        (int) velocityRangeSlider->getMinValue() - clipped (record.minimum),
                        (int) velocityRangeSlider->getMaxValue() - clipped (record.maximum),
                        (int) velocityGainSlider->getValue() - ExpertPageModel::gainToSliderValue (record.gain) })
        moved = moved * 1024 + 512 + offset;
    shown.push_back (moved);
    return shown;
}

ExpertPageModel::SingleValues tabGlobal::heldSingleValues() const
{
    // Each single value is read as getHardwareValue gives it for part 0: controls where they
    // exist, the model for ranges, and start values for the others.
    ExpertPageModel::SingleValues values {};
    for (int index = 0; index < ExpertPageModel::numSingleValues; ++index)
        values[(size_t) index] = getHardwareValue (index, 0);
    return values;
}

void tabGlobal::setHardwareValue (int index, int a, int b)
{
    if (juce::isPositiveAndBelow (index, firstKeyIndex))
    {
        // takenSingleValue turns the two arriving numbers into one value; when it yields none, the
        // message is ignored.
        const auto value = hardwareblock::takenSingleValue (index, a, b);
        if (! value)
            return;

        const int rangeEnd = index - ExpertPageModel::firstRangeIndex;
        if (juce::isPositiveAndBelow (rangeEnd, 2 * ExpertPageModel::numRanges))
        {
            // Kept as it comes, the pair's other end follows one message later.
            const auto shown = model.takeArrivedRangeValue (index, *value);
            showRange (rangeEnd / 2, shown.first, shown.second);
        }
        else
        {
            showSingleValue (index, *value);
        }
        return;
    }

    // Indexes from firstKeyIndex onward name keys; an index that is not a key is ignored.
    const int key = index - firstKeyIndex;
    if (! ExpertPageModel::isKey (key))
        return;
    // The arriving numbers are merged into the key's record, which the model then keeps; the
    // controls reload only for the current key.
    model.keyRecord (key) = hardwareblock::takenKeyRecord (model.keyRecord (key), a, b);
    model.keepKeyRecord (key);
    if (key == model.getCurrentKey())
        showKeyParameters (ExpertPageModel::firstKeyNote + key);
}

void tabGlobal::restoreKeyRecord (int key)
{
    // The controls reload only when the model restored something and the key is the one shown.
    if (model.restoreKeyRecord (key) && key == model.getCurrentKey())
        showKeyParameters (ExpertPageModel::firstKeyNote + key);
}

int tabGlobal::getHardwareValue (int index, int part) const
{
    switch (index)
    {
        // Lists report their item position and sliders their value; indexes 9 to 14 come from the
        // model's ranges rather than from the range sliders.
        case 0: return filterTypeBox->getSelectedItemIndex();
        case 1: return sampleSpeedBox->getSelectedItemIndex();
        case 2: return (int) noiseFloorSlider->getValue();
        case 4: case 6: case 7: case 8: return (int) timingSlider (index)->getValue();
        case 9: case 10: case 11: case 12: case 13: case 14: return model.getRangeValue (index);
        default: break;
    }
    if (juce::isPositiveAndBelow (index, firstKeyIndex))
        return atStart (index); // the device's own values 3, 5 and 15

    const int key = index - firstKeyIndex;
    // For a key, part picks one of the record's fields; any other index gives 0.
    return ExpertPageModel::isKey (key) ? hardwareblock::keyField (model.keyRecord (key), part) : 0;
}

void tabGlobal::sendAllToDevice()
{
    sendToDevice (ExpertPageModel::Parts {});
}

void tabGlobal::sendToDevice (const ExpertPageModel::Parts& parts)
{
    // The single values are read from the controls at the moment of sending.
    model.postAll (heldSingleValues(), parts);
}

void tabGlobal::sendKeyParameters (int key)
{
    model.postKey (key);
}

void tabGlobal::resetScannerSettings()
{
    resetAsAllowed ("Dump Hardware fail.", [this] {
        // The model returns each setting it reset, and only those are shown again.
        for (const auto& setting : model.resetScanner (heldSingleValues()))
            showSingleValue (setting.index, setting.value);
    });
}

void tabGlobal::resetTimingSettings()
{
    resetAsAllowed ("Dump Hardware fail.", [this] {
        for (const auto& setting : model.resetTiming (heldSingleValues()))
            showSingleValue (setting.index, setting.value);
    });
}

void tabGlobal::resetCurrentKey (int key)
{
    resetAsAllowed ("Dump Hardware fail.", [this, key] {
        if (model.resetKey (key) && key == model.getCurrentKey())
            showKeyParameters (ExpertPageModel::firstKeyNote + key);
    });
}

void tabGlobal::resetAllKeys()
{
    resetAsAllowed ("Dump Hardware fail.", [this] {
        // Every key index is tried; resetCurrentKey passes each one to the model, and the outer
        // call asks only once.
        for (int key = 0; key < numKeys; ++key)
            resetCurrentKey (key);
    });
}

void tabGlobal::showKeyParameters (int note)
{
    // A note outside the keys gives -1 and is ignored.
    const int key = ExpertPageModel::keyOfNote (note);
    if (key < 0)
        return;

    const auto& record = model.keyRecord (key);
    keyNameLabel->setText (hardwareblock::keyNoteName (key), juce::dontSendNotification);

    // The velocity range belongs to "5 Linear", the gain to every curve but "6 Fixed".
    const bool linear = record.curve == hardwareblock::kLinearCurve;
    const bool fixed = record.curve == hardwareblock::kFixedCurve;
    // The slider clips what it cannot show, while the labels show the record's own numbers, so a
    // minimum of 0 reads 0 with the thumb at 1.
    velocityRangeSlider->setMinAndMaxValues (record.minimum, record.maximum, juce::dontSendNotification);
    velocityMinLabel->setText (juce::String (record.minimum), juce::dontSendNotification);
    velocityMaxLabel->setText (juce::String (record.maximum), juce::dontSendNotification);
    // settingsShown also gates visibility, so a key shown while the settings are hidden keeps
    // these controls hidden.
    for (auto* c : std::initializer_list<juce::Component*> { velocityRangeSlider, velocityMaxLabel, velocityMinLabel,
                                                             velocityRangeLabel })
        c->setVisible (linear && settingsShown);

    velocityGainSlider->setValue (ExpertPageModel::gainToSliderValue (record.gain), juce::dontSendNotification);
    velocityGainSlider->setEnabled (! fixed);
    for (auto* c : std::initializer_list<juce::Component*> { velocityGainSlider, gainPercentLabel, velocityGainLabel })
        c->setVisible (! fixed && settingsShown);

    // Enabled for "6 Fixed" too: a key first shown on it must be able to leave it.
    keyCurveCombo->setSelectedId (record.curve + 1, juce::dontSendNotification);
    keyCurveCombo->setEnabled (true);

    // The key becomes current only after its controls are set; sliderValueChanged and
    // comboBoxChanged act on it from then on.
    model.setCurrentKey (key);

    // A key whose curve is one of the touch curve kinds brings that curve into the editor;
    // selectTouchCurve keeps the previous curve's edits first.
    if (juce::isPositiveAndBelow (record.curve, hardwareblock::kTouchCurveKinds))
        selectTouchCurve (record.curve);
}

//==============================================================================
void tabGlobal::markPlayedNote (int note, int velocity)
{
    // The played note first becomes the shown key.
    showKeyParameters (note);
    if (velocity == 0)
        return;

    // The point of the shown curve where this velocity is first reached.
    const auto& curve = model.curve (model.getCurrentCurve());
    // Example: for curve values 0, 3, 6, 9 and velocity 5, x stops at 2, because 6 >= 5; a
    // velocity above every value leaves x at the curve's length.
    int x = 0;
    while (x < (int) curve.size() && curve[(size_t) x] < velocity)
        ++x;

    curveEdit->insertOrSelectPoint (x, velocity);
    // The velocity box shows the last played velocity; a velocity of 0 returns earlier and leaves
    // it as it was.
    velocityLevelLabel->setText (juce::String (velocity), juce::dontSendNotification);
}
