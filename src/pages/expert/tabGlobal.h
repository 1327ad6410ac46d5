#pragma once

#include "device/TouchCurves.h"
#include "pages/common/PageBuilder.h"
#include "pages/expert/ExpertPageModel.h"
#include "widgets/CurveEdit.h"
#include "widgets/CurvePointList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CustomComboBox;

/** The "EXPERT MODE" page: keyboard scanner, timing, valid ranges, per-key
    velocity and the five touch curves, all behind an advanced-settings
    gate: until "Show Settings" only the warning and that button show. The
    controls hold the single values; the page's model keeps the key records,
    the valid ranges' last values and the touch curves, knows the resets and
    posts every change. The page also owns the editor's only tooltip window. */
class tabGlobal : public juce::Component,
                  public juce::MessageListener,
                  public juce::ComboBox::Listener,
                  public juce::Button::Listener,
                  public juce::Slider::Listener
{
public:
    static constexpr int numCurves = touchcurves::kCurves;
    static constexpr int curveLength = touchcurves::kLength;
    using Curve = touchcurves::Curve;

    static constexpr int numHardwareValues = hardwareblock::kValues; // 0..15 single values, 16..40 the key records
    static constexpr int firstKeyIndex = ExpertPageModel::firstKeyIndex;
    static constexpr int numKeys = ExpertPageModel::numKeys;
    using KeyRecord = ExpertPageModel::KeyRecord;

    /** Number of child components, in the fixed order of creation. */
    static constexpr int numChildren = 81;
    /** How long the mouse rests on a control before its tooltip shows. */
    static constexpr int tooltipDelayMs = 300;

    explicit tabGlobal (juce::MessageListener* listener);
    ~tabGlobal() override;

    void handleMessage (const juce::Message&) override {}
    void paint (juce::Graphics&) override;
    void resized() override {}

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    /** Takes one hardware value from the device or a file, shown at once
        and posting nothing. Index 0..15: a and b are the value's high and
        low seven bits (the high half only for the timing values), taken
        within what the value's control offers; 3, 5 and 15 are ignored. A
        valid range's end is kept as it comes; while the other end of an
        inverted pair is still to come, the slider shows the new end at both
        thumbs. Index 16..40: a = curve << 8 | minimum, b = maximum << 8 |
        gain; the curve is taken below 6, the gain up to 100, and a maximum
        below the minimum becomes 127; the shown key's record is shown at
        once. Any other index is ignored. */
    void setHardwareValue (int index, int a, int b);
    /** A key's record back to what it held before the user's changes (as it
        arrived, was reset or started), shown when it is the shown key: a
        change the device may not take. */
    void restoreKeyRecord (int key);
    /** Index 0..14 the value (3 and 5 give the device's fixed 60 and 30);
        index 16..40 a field of that key's record, part 0 curve, 1 minimum,
        2 maximum, 3 gain; 0 for 15 and anything else. */
    int getHardwareValue (int index, int part) const;
    /** Each hardware value 0..40 as the page holds it, with the slider
        that shows it where the slider may hold a move it has not reported
        yet (a thumb drag reports from the message queue): a valid range's
        thumbs; then the shown key's curve list, velocity range and gain.
        Any change of the user's shows here at once. */
    std::vector<int64_t> hardwareValuesShown() const;
    /** Posts every hardware value (2, 0, 1, 9..14, 4, 6, 7, 8), the 25 key
        records, the five touch curves as they are kept and last the commit. */
    void sendAllToDevice();
    /** The same, of only the parts named (ExpertPageModel::postAll). */
    void sendToDevice (const ExpertPageModel::Parts& parts);
    /** Posts the record of one key 0..24. */
    void sendKeyParameters (int key);
    /** Asked once before a reset posts what it resets to the device, with
        the row head it lists when refused ("Dump Touch curve fail." for a
        curve, "Dump Hardware fail." for the rest); true when it may. A
        reset refused still resets the page, and posts nothing. Unset,
        every reset is posted. */
    std::function<bool (const juce::String& failureRow)> mayResetOnDevice;

    /** Filter type, sample speed, noise floor and the valid ranges back to
        their defaults; each value that changes is posted. */
    void resetScannerSettings();
    /** The four timing values back to their defaults; each that changes is posted. */
    void resetTimingSettings();
    /** The key's record back to "3 Hard 1", 1..127, gain 0, always posted;
        shown when it is the shown key. */
    void resetCurrentKey (int key);
    /** Every key as resetCurrentKey, key 0 to 24: 25 posts. */
    void resetAllKeys();
    /** The curve back to its default and posted; shown when it is the shown one. */
    void resetCurrentCurve (int curve);
    /** Curves 0 to 4 as resetCurrentCurve: 5 posts. */
    void resetAllCurves();
    /** Keeps the curve as edited (an untouched one as it is), shows it
        again as the editor's points and asks the main component to save it. */
    void sendCurrentCurve();
    /** Keeps the curve as edited, smoothed, and shows it again; nothing is posted. */
    void smoothCurrentCurve();

    /** Stores a curve received in device order (reversed) and reloads the
        editor when that curve is shown; a number above 4 changes nothing. */
    void setTouchCurve (int curve, const uint8_t* bytes);
    /** The same for a curve already in the editor's order, as the device's
        dump reader gives it. */
    void setTouchCurve (int curve, const std::array<int, curveLength>& values);
    /** Shows the record of the key a note 48..72 names and makes it the
        shown key; the editor switches to the key's touch curve (0..3). Any
        other note changes nothing; nothing is posted. */
    void showKeyParameters (int note);
    /** A note played on the device: shows its key and, for a velocity above
        0, selects or adds the point of the shown curve where that velocity
        is first reached and shows the velocity. */
    void markPlayedNote (int note, int velocity);
    /** Fills the editor's points from a curve: x = 0, 8, ..., 248 and 255. */
    void loadCurveIntoEditor (int curve);
    /** Keeps the edited curve and shows another one in the editor. */
    void selectTouchCurve (int curve);

    const Curve& getTouchCurve (int curve) const { return model.curve (curve); }
    int getShownCurve() const noexcept { return model.getCurrentCurve(); }
    /** A curve's values as the device takes them, seven bits each. */
    std::array<int, curveLength> getTouchCurveForDevice (int curve) const { return model.curveForDevice (curve); }

    /** Whether the advanced settings are shown; the key-level stream follows it. */
    bool isAdvancedShown() const noexcept { return settingsShown; }
    /** Shows or hides everything but the warning and "Show Settings" as
        the gate stands; of the key's controls only those its curve uses. */
    void setAdvancedVisible();

    int getCurrentKey() const noexcept { return model.getCurrentKey(); }

    CurveEdit& getCurveEdit() noexcept { return *curveEdit; }
    juce::Label& getBlackKeyLevelLabel() noexcept { return *blackKeyLevelLabel; }
    juce::Label& getWhiteKeyLevelLabel() noexcept { return *whiteKeyLevelLabel; }
    juce::Label& getVelocityLevelLabel() noexcept { return *velocityLevelLabel; }
    juce::TextButton& getShowSettingsButton() noexcept { return *showSettingsButton; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

private:
    bool settingsShown = false;
    CurvePointList curvePoints;
    std::vector<CurvePointList::Point> pointsAsLoaded; // what loadCurveIntoEditor gave the editor
    ExpertPageModel model; // holds the main component's listener
    /** Resets running, one inside another ("Reset All" runs the others). */
    int resetsRunning = 0;
    /** Runs a reset: the outermost one asks mayResetOnDevice, and while it
        is refused the model posts nothing. */
    template <typename Reset>
    void resetAsAllowed (const char* failureRow, Reset&& reset);
    juce::TooltipWindow tooltipWindow { nullptr, tooltipDelayMs };

    // Owns the children in the order of creation (the stacking order).
    std::vector<std::unique_ptr<juce::Component>> children;
    PageBuilder kit { *this, children, this, this, this };

    // Scanner, timing and touch curves.
    juce::GroupComponent* touchCurveGroup = nullptr;
    juce::GroupComponent* timingGroup = nullptr;
    juce::GroupComponent* keyboardGroup = nullptr;
    CustomComboBox* filterTypeBox = nullptr;
    juce::TextButton* saveToDeviceButton = nullptr;
    juce::TextButton* loadFromDeviceButton = nullptr;
    juce::Label* sampleSpeedLabel = nullptr;
    CustomComboBox* sampleSpeedBox = nullptr;
    juce::Label* scannerHeading = nullptr;
    juce::Label* noiseFloorLabel = nullptr;
    juce::Slider* afterTouchDelaySlider = nullptr;
    juce::Label* afterTouchDelayLabel = nullptr;
    juce::Slider* noteTrigSmoothSlider = nullptr;
    juce::Label* noteTrigSmoothLabel = nullptr;
    juce::Slider* afterTouchPeriodSlider = nullptr;
    juce::Label* afterTouchPeriodLabel = nullptr;
    juce::Slider* modPitchPeriodSlider = nullptr;
    juce::Label* modPitchPeriodLabel = nullptr;
    juce::Label* timingHeading = nullptr;
    CurveEdit* curveEdit = nullptr;
    juce::Label* touchCurveHeading = nullptr;
    std::array<juce::Label*, numCurves> curveNumberLabels {};
    juce::TextButton* sendCurveButton = nullptr;
    juce::TextButton* smoothButton = nullptr;
    std::array<juce::ImageButton*, numCurves> curveSelectButtons {};
    juce::Slider* noiseFloorSlider = nullptr;
    juce::Label* filterTypeLabel = nullptr;

    // Key parameters, valid ranges and the page's actions.
    juce::Label* keyCurveLabel = nullptr;
    CustomComboBox* keyCurveCombo = nullptr;
    juce::Slider* velocityRangeSlider = nullptr;
    juce::Label* velocityMinLabel = nullptr;
    juce::Label* keyParametersLabel = nullptr;
    juce::Slider* velocityGainSlider = nullptr;
    juce::Label* keyNameLabel = nullptr;
    juce::Label* gainPercentLabel = nullptr;
    juce::Label* velocityMaxLabel = nullptr;
    juce::Label* keyHintLabel = nullptr;
    std::array<juce::Slider*, ExpertPageModel::numRanges> rangeSliders {}; // modulation/pitch, black key, white key
    std::array<juce::Label*, ExpertPageModel::numRanges> rangeMinLabels {};
    std::array<juce::Label*, ExpertPageModel::numRanges> rangeMaxLabels {};
    std::array<juce::Label*, ExpertPageModel::numRanges> rangeCaptions {};
    juce::Label* validRangeLabel = nullptr;
    juce::TextButton* resetScannerButton = nullptr;
    juce::TextButton* resetKeyButton = nullptr;
    juce::TextButton* resetTimingButton = nullptr;
    juce::TextButton* resetCurveButton = nullptr;
    juce::TextButton* resetAllKeysButton = nullptr;
    juce::Label* velocityRangeLabel = nullptr;
    juce::Label* velocityGainLabel = nullptr;
    std::array<juce::Label*, 3> curveAxisLabels {};
    juce::Label* warningLabel = nullptr;
    juce::TextButton* saveFileButton = nullptr;
    juce::TextButton* loadFileButton = nullptr;
    juce::TextButton* resetEverythingButton = nullptr;
    std::array<juce::Label*, 4> timingUnitLabels {};
    juce::TextButton* showSettingsButton = nullptr;
    juce::Label* blackKeyLevelLabel = nullptr;
    juce::Label* whiteKeyLevelLabel = nullptr;
    juce::Label* velocityLevelLabel = nullptr;
    juce::TextButton* saveInitPatchButton = nullptr;

    void buildScannerTimingAndCurveControls();
    void buildKeyParametersAndActions();
    void finishConstruction();
    juce::Slider* timingSlider (int index) const;
    /** The single values 0..15 as the controls hold them. */
    ExpertPageModel::SingleValues heldSingleValues() const;
    /** A single value on its control, without notification; a valid range's
        end with its row's other end as the model keeps it. */
    void showSingleValue (int index, int value);
    /** A valid range's slider and labels at a pair, without notification. */
    void showRange (int row, int lower, int upper);
    /** Before anything reads the shown curve (a save, a smoothing, another
        curve shown): the curve as its points are drawn, once they were
        edited; an untouched curve stays as it was kept. */
    void keepShownCurveIfEdited();
    /** Marks a curve's number as the shown one or not. */
    void highlightCurveNumber (int curve, bool shown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabGlobal)
};
