#pragma once

#include "device/SysExMessages.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <optional>

/** The global settings of the "GLOBAL" page without its controls: the
    messages the page posts, how each setting maps to the control that holds
    it and back, the order in which the defaults are set, and what the main
    component sends for a setting, the clock and a whole dump. The page owns
    the controls and asks this what to show and post; nothing here draws. */
class GlobalPageModel
{
public:
    static constexpr int numSettings = 25;

    /** The kind of control that holds a setting on the page. */
    enum class Holder
    {
        none,       // not the page's: 11 the "AUX" tempo, 24 its routing
        list,       // item id = value + 1
        toggle,     // on for any value but 0
        clockToggle, // the receive-clock switch: on when the low seven bits are not 0
        slider,     // the value itself (Master Tune, Fixed Value)
        shiftKnob   // value - 64, clamped by the knob (Global Octave, Global Transpose)
    };

    /** A step of the defaults: a setting and the value it takes. */
    struct Step
    {
        int index, value;
    };

    /** What the "AUX" page holds of the block. */
    struct AuxValues
    {
        int tempo = 0;
        bool clockRunning = false;
        int routingBits = 0;
    };

    explicit GlobalPageModel (juce::MessageListener* mainListener) noexcept;

    /** Posts a CCustomMessage (p3 0) to the main component; nothing without one. */
    void post (int code, int p1 = 0, int p2 = 0) const;
    /** Posts MSG_GLOBAL_PARAM: a setting and the value its control now shows. */
    void postSetting (int index, int value) const;

    static Holder holderOf (int index) noexcept;

    /** What the setting's control is set to for a value (item id, state 0 or
        1, slider or knob value); nothing when the control does not take the
        value or the index is not the page's. */
    static std::optional<int> controlValueFor (int index, int value) noexcept;

    /** The setting's value for what its control shows (item id, state 0 or
        1, slider or knob value, truncated); 0 for an index not the page's. */
    static int settingValueOf (int index, double shown) noexcept;

    /** The value the page's constructor gives a setting's control; nothing
        for an index not the page's. */
    static std::optional<int> atStartValue (int index) noexcept;

    /** "Reset Global"'s defaults, in the order they are set; 23 is not among them. */
    static const std::array<Step, 22>& defaultSteps() noexcept;

    /** The 25 values of a dump: the page's settings, with the "AUX" page's
        tempo at 11, its routing bits at 24, and its clock state beside the
        receive-clock switch at 20. */
    static std::array<int, numSettings> dumpValues (const std::function<int (int)>& pageValue, const AuxValues& aux);

    /** The change MSG_GLOBAL_PARAM sends: for 20 the high byte is the "AUX"
        clock state, whatever the value holds. */
    static sysex::Bytes settingChange (int index, int value, bool clockRunning);
    /** The change MSG_CLOCK_RUN sends: the clock state (0 or 2) in the high
        byte, the receive-clock switch in the low one. */
    static sysex::Bytes clockRunChange (int index, int running, int receiveClock);

private:
    juce::MessageListener* mainListener;
};
