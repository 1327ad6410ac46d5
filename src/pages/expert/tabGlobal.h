#pragma once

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
    static constexpr int numCurves = 5;
    static constexpr int curveLength = 256;
    using Curve = std::array<uint8_t, curveLength>;

    explicit tabGlobal (juce::MessageListener* listener);
    ~tabGlobal() override;

    void handleMessage (const juce::Message&) override {}
    void resized() override;

    void setHardwareValue (int index, int a, int b);
    /** Stores a curve received in device order (reversed) and reloads the
        editor when that curve is shown. */
    void setTouchCurve (int curve, const uint8_t* bytes);
    void showKeyParameters (int note);
    /** Fills the editor's points from a curve: x = 0, 8, ..., 248 and 255. */
    void loadCurveIntoEditor (int curve);
    /** Keeps the edited curve and shows another one in the editor. */
    void selectTouchCurve (int curve);

    const Curve& getTouchCurve (int curve) const { return touchCurves[(size_t) juce::jlimit (0, numCurves - 1, curve)]; }
    int getShownCurve() const noexcept { return currentCurve; }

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
    int currentCurve = 0;
    bool settingsShown = false;
    CurvePointList curvePoints;

    std::unique_ptr<CurveEdit> curveEdit;
    std::unique_ptr<juce::Label> blackKeyLevelLabel;
    std::unique_ptr<juce::Label> whiteKeyLevelLabel;
    std::unique_ptr<juce::Label> velocityLevelLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabGlobal)
};
