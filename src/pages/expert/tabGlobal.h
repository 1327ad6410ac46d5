#pragma once

#include "device/HardwareBlock.h"
#include "device/TouchCurves.h"
#include "widgets/CurveEdit.h"
#include "widgets/CurvePointList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

/** The "EXPERT MODE" page: keyboard scanner, timing, per-key velocity and
    the five touch curves. */
class tabGlobal : public juce::Component, public juce::MessageListener
{
public:
    static constexpr int numCurves = touchcurves::kCurves;
    static constexpr int curveLength = touchcurves::kLength;
    using Curve = touchcurves::Curve;

    explicit tabGlobal (juce::MessageListener* listener);
    ~tabGlobal() override;

    void handleMessage (const juce::Message&) override {}
    void resized() override;

    static constexpr int numHardwareValues = hardwareblock::kValues; // 0..15 single values, 16..40 the key records
    static constexpr int firstKeyIndex = hardwareblock::kFirstKeyIndex;
    static constexpr int numKeys = hardwareblock::kKeys; // MIDI notes 48..72

    /** The velocity settings of one key. */
    using KeyRecord = hardwareblock::KeyRecord;

    /** Takes one hardware value from the device or a file, kept at once
        and posting nothing. Index 0..15: a and b are the value's high and
        low seven bits, taken within that value's range; 3, 5 and 15 are
        ignored. Index 16..40: a = curve << 8 | minimum, b = maximum << 8 |
        gain; the curve is taken below 6, the gain up to 99, and a maximum
        below the minimum becomes 127. Any other index is ignored. */
    void setHardwareValue (int index, int a, int b);
    /** Index 0..14 the value (3 and 5 give the device's fixed 60 and 30);
        index 16..40 a field of that key's record, part 0 curve, 1 minimum,
        2 maximum, 3 gain; 0 for 15 and anything else. */
    int getHardwareValue (int index, int part) const;
    /** Posts every hardware value (2, 0, 1, 9..14, 4, 6, 7, 8), the 25 key
        records, the five touch curves and last the commit. */
    void sendAllToDevice();
    /** Stores a curve received in device order (reversed) and reloads the
        editor when that curve is shown. */
    void setTouchCurve (int curve, const uint8_t* bytes);
    /** The same for a curve already in the editor's order, as the device's
        dump reader gives it. */
    void setTouchCurve (int curve, const std::array<int, curveLength>& values);
    void showKeyParameters (int note);
    /** A note played on the device: shows its key and, for a velocity above
        0, selects or adds the point of the shown curve where that velocity
        is first reached and shows the velocity. */
    void markPlayedNote (int note, int velocity);
    /** Fills the editor's points from a curve: x = 0, 8, ..., 248 and 255. */
    void loadCurveIntoEditor (int curve);
    /** Keeps the edited curve and shows another one in the editor. */
    void selectTouchCurve (int curve);

    const Curve& getTouchCurve (int curve) const { return touchCurves[(size_t) juce::jlimit (0, numCurves - 1, curve)]; }
    int getShownCurve() const noexcept { return currentCurve; }
    /** A curve's values as the device takes them, seven bits each. */
    std::array<int, curveLength> getTouchCurveForDevice (int curve) const;

    /** Whether the advanced settings are shown; the key-level stream follows it. */
    bool isAdvancedShown() const noexcept { return settingsShown; }
    void setAdvancedShown (bool shown);

    CurveEdit& getCurveEdit() noexcept { return *curveEdit; }
    juce::Label& getBlackKeyLevelLabel() noexcept { return *blackKeyLevelLabel; }
    juce::Label& getWhiteKeyLevelLabel() noexcept { return *whiteKeyLevelLabel; }
    juce::Label& getVelocityLevelLabel() noexcept { return *velocityLevelLabel; }

private:
    juce::MessageListener* mainListener;
    std::array<Curve, numCurves> touchCurves {};
    std::array<int, firstKeyIndex> hardwareValues {};
    std::array<KeyRecord, numKeys> keyRecords {};
    int currentCurve = 0;
    bool settingsShown = false;
    CurvePointList curvePoints;

    std::unique_ptr<CurveEdit> curveEdit;
    std::unique_ptr<juce::Label> blackKeyLevelLabel;
    std::unique_ptr<juce::Label> whiteKeyLevelLabel;
    std::unique_ptr<juce::Label> velocityLevelLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabGlobal)
};
