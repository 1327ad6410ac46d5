#pragma once

#include "device/MidiCcMap.h"
#include "device/SysExMessages.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <optional>

/** The "GLOBAL" page without its controls: the messages the page posts,
    how each global setting maps to the control that holds it and back, the
    order in which the defaults are set, and what the main component sends
    for a setting, the clock and a whole dump; the MIDI CC map with the page
    of it that shows; the current patch's channel and tremolo parameters and
    the device actions as posts. The page owns the controls and asks this
    what to show and post; nothing here draws. */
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

    /** The buttons of the device-level actions. */
    enum class Action
    {
        factoryReset,
        updateFirmware, // from the image the editor carries
        manualUpdate,   // from a file the user chooses
        saveFile,
        loadFile,
        saveToDevice,   // the CC map, then the global block
        loadFromDevice,
        resetGlobal,
    };

    /** The map shows four slots a page, on four pages. */
    static constexpr int ccColumns = 4;
    static constexpr int ccPages = ccmap::kSlots / ccColumns;

    explicit GlobalPageModel (juce::MessageListener* mainListener) noexcept;

    /** Posts a CCustomMessage (p3 0) to the main component; nothing without one. */
    void post (int code, int p1 = 0, int p2 = 0) const;
    /** Posts MSG_GLOBAL_PARAM: a setting and the value its control now shows. */
    void postSetting (int index, int value) const;

    /** Posts MSG_PATCH_PARAM for one of the current patch's channel or
        tremolo parameters; the value is truncated to a whole number. */
    void postPatchParameter (int parameter, double value) const;
    /** Posts what an action's button starts: for "Save to Tolvek" the CC
        map's dump first, then the global block's. */
    void postAction (Action action) const;
    /** Posts MSG_REAL_WAVE_SENSE with the knob's value, truncated. */
    void postRealWaveSense (double value) const;

    /** The LFO wave picture that shows tremolo wave 0..4 (Sin, Triangle,
        Saw up, Saw down, Square); nothing for any other wave. */
    static std::optional<int> tremoloWavePicture (int wave) noexcept;

    //==============================================================================
    // The MIDI CC map: the item id (1..118) of each slot, as its list shows it.

    /** A user's choice: the item id goes into the slot and its controller
        is posted as MSG_CC_MAP_ENTRY. A slot outside 0..15 or an id outside
        1..118 is refused (false): nothing is stored or posted. */
    bool setCcMapEntry (int slot, int itemId);
    /** A controller number from the device or a file into slot 0..15, posting
        nothing: 0 and 6, which no item offers, become 1; a number outside
        0..119 or a slot outside 0..15 is refused (false). */
    bool setCcNumber (int slot, int controller) noexcept;
    /** The controller of a slot (1..5, 7..119); 0 for no slot. */
    int getCcNumber (int slot) const noexcept;
    /** The item id a slot holds; 0 for no slot. */
    int getCcItem (int slot) const noexcept;
    /** Restores the defaults and posts every slot, changed or not, in slot
        order; the page then shows page 1 afresh. */
    void resetCcMap();

    /** Makes page 0..3 the one shown: false when it already is and the
        change is not forced, or for any other page, and then nothing changes. */
    bool selectCcPage (int page, bool force) noexcept;
    int getCcPage() const noexcept { return ccPage; }
    /** The slot that column 0..3 of the shown page holds. */
    int ccSlotOfColumn (int column) const noexcept { return ccPage * ccColumns + column; }
    /** The column that shows a slot, or nothing while its page is not shown. */
    std::optional<int> ccColumnOfSlot (int slot) const noexcept;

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
    std::array<uint8_t, ccmap::kSlots> ccSlots = ccmap::ccMapDefaults;
    int ccPage = 0;
};
