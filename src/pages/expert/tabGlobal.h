#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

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

    void setHardwareValue (int index, int a, int b);
    /** Stores a curve received in device order (reversed). */
    void setTouchCurve (int curve, const uint8_t* bytes);
    void showKeyParameters (int note);
    void loadCurveIntoEditor (int curve);
    void selectTouchCurve (int curve);

    const Curve& getTouchCurve (int curve) const { return curves[(size_t) juce::jlimit (0, numCurves - 1, curve)]; }
    int getShownCurve() const noexcept { return shownCurve; }
    bool isAdvancedShown() const noexcept { return advancedShown; }

private:
    juce::MessageListener* mainListener;
    std::array<Curve, numCurves> curves {};
    int shownCurve = 0;
    bool advancedShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tabGlobal)
};
