/*
 * Converts each GLOBAL setting between its stored value and what its control shows, posts the
 * page's messages to the main component, and keeps the MIDI CC map's item ids along with the page
 * of the map that shows. A fixed table gives every setting index a Holder kind. controlValueFor
 * and settingValueOf both switch on that kind, so a change to one conversion needs the matching
 * change in the other. Every post goes through post(). The static helpers build the dump values
 * and sysex changes, folding in the "AUX" page's tempo, clock state and routing bits.
 */
#include "pages/global/GlobalPageModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/GlobalBlock.h"

#include <cmath>
#include <iterator>

namespace
{
using namespace globalblock;
using H = GlobalPageModel::Holder;

// A stored 64 shows as 0 on the knob, and a shown -3 stores 61.
constexpr int kShift = 64; // the octave and transpose knobs show value - 64

// clang-format off
/** The kind of control that holds each index on the page. */
constexpr std::array<H, kValues> holders { {
    H::slider,    H::list,      H::list,   H::toggle,      //  0 Master Tune, 1 Midi in, 2 Midi out, 3 Local
    H::list,      H::toggle,    H::list,   H::list,        //  4 Patch Change, 5 Wave Display, 6 Default View, 7 Display Time
    H::list,      H::shiftKnob, H::shiftKnob, H::none,     //  8 Sustain Mode, 9 Octave, 10 Transpose, 11 tempo
    H::toggle,    H::list,      H::toggle, H::list,        // 12 DIN MIDI Out, 13 Power Off, 14 Global touch curve, 15 Touch curve
    H::slider,    H::list,      H::list,   H::list,        // 16 Fixed Value, 17 AT curve, 18 AT type, 19 AT First Value
    H::clockToggle, H::list,    H::toggle, H::toggle,      // 20 Receive clock, 21 Mod mode, 22 DIN MIDI In, 23 Audio Interface
    H::none,                                               // 24 routing
} };
// clang-format on

const std::array<GlobalPageModel::Step, 22> defaults = [] {
    // Built once: each step takes its index from defaultsOrder and that setting's defaultValue, or
    // 0 where the setting has none.
    std::array<GlobalPageModel::Step, 22> steps {};
    for (size_t k = 0; k < steps.size(); ++k)
        steps[k] = { defaultsOrder[k], settings[(size_t) defaultsOrder[k]].defaultValue.value_or (0) };
    return steps;
}();
} // namespace

GlobalPageModel::GlobalPageModel (juce::MessageListener* listener) noexcept : mainListener (listener) {}

void GlobalPageModel::post (int code, int p1, int p2) const
{
    // A model made without a listener, as in a test, creates no message and silently drops every
    // post.
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, 0));
}

void GlobalPageModel::postSetting (int index, int value) const
{
    post (MSG_GLOBAL_PARAM, index, value);
}

void GlobalPageModel::postPatchParameter (int parameter, double value) const
{
    // std::trunc cuts toward zero, so 12.9 posts 12 and -12.9 posts -12.
    post (MSG_PATCH_PARAM, parameter, (int) std::trunc (value));
}

void GlobalPageModel::postAction (Action action) const
{
    switch (action)
    {
        case Action::factoryReset: post (MSG_FACTORY_RESET); break;
        case Action::updateFirmware: post (MSG_UPDATE_BUILT_IN); break;
        case Action::manualUpdate: post (MSG_UPDATE_FROM_FILE); break;
        case Action::saveFile: post (MSG_SAVE_GLOBAL_FILE); break;
        case Action::loadFile: post (MSG_OPEN_GLOBAL_FILE); break;
        case Action::saveToDevice:
            // The main component handles them in this order: the device
            // gets the map before the block.
            post (MSG_SEND_MIDI_CC_MAP);
            post (MSG_SEND_GLOBAL);
            break;
        case Action::loadFromDevice: post (MSG_LOAD_GLOBAL); break;
        case Action::resetGlobal: post (MSG_RESET_GLOBAL); break;
    }
}

void GlobalPageModel::postRealWaveSense (double value) const
{
    post (MSG_REAL_WAVE_SENSE, (int) std::trunc (value));
}

std::optional<int> GlobalPageModel::tremoloWavePicture (int wave) noexcept
{
    // The LFO pictures of the same shapes: Sin, Triangle, Saw up, Saw down, Square.
    static constexpr int pictures[] = { 0, 2, 3, 12, 4 };
    // Negative waves and waves of 5 or more give nothing rather than reading past the table; wave
    // 3 (Saw down) gives picture 12.
    if (! juce::isPositiveAndBelow (wave, (int) std::size (pictures)))
        return std::nullopt;
    return pictures[wave];
}

//==============================================================================
bool GlobalPageModel::setCcMapEntry (int slot, int itemId)
{
    // The item id is checked through its controller before anything changes, so a refused entry
    // leaves the slot alone and posts nothing.
    const auto controller = ccmap::controllerOfItem (itemId);
    if (! juce::isPositiveAndBelow (slot, ccmap::kSlots) || ! controller)
        return false;

    // The slot keeps the item id, not the controller; getCcNumber maps it back.
    ccSlots[(size_t) slot] = (uint8_t) itemId;
    post (MSG_CC_MAP_ENTRY, slot, *controller);
    return true;
}

bool GlobalPageModel::setCcNumber (int slot, int controller) noexcept
{
    // Stores the same way as setCcMapEntry, but nothing is posted.
    const auto item = ccmap::itemOfController (controller);
    if (! juce::isPositiveAndBelow (slot, ccmap::kSlots) || ! item)
        return false;

    ccSlots[(size_t) slot] = (uint8_t) *item;
    return true;
}

int GlobalPageModel::getCcItem (int slot) const noexcept
{
    // For a slot outside the map, getCcNumber then gives whatever controllerOfItem makes of 0, or
    // 0 when that is nothing.
    return juce::isPositiveAndBelow (slot, ccmap::kSlots) ? ccSlots[(size_t) slot] : 0;
}

int GlobalPageModel::getCcNumber (int slot) const noexcept
{
    return ccmap::controllerOfItem (getCcItem (slot)).value_or (0);
}

void GlobalPageModel::resetCcMap()
{
    ccSlots = ccmap::ccMapDefaults;
    // The whole array is replaced before the first post, so each post carries the slot's default
    // controller.
    for (int slot = 0; slot < ccmap::kSlots; ++slot)
        post (MSG_CC_MAP_ENTRY, slot, getCcNumber (slot));
}

bool GlobalPageModel::selectCcPage (int page, bool force) noexcept
{
    // force makes selecting the already shown page return true, so the caller can refill it.
    if (! juce::isPositiveAndBelow (page, ccPages) || (page == ccPage && ! force))
        return false;
    ccPage = page;
    return true;
}

std::optional<int> GlobalPageModel::ccColumnOfSlot (int slot) const noexcept
{
    // slot / ccColumns is the slot's page: with four columns, slot 9 lies on page 2 in column 1,
    // and has a column only while page 2 shows.
    if (! juce::isPositiveAndBelow (slot, ccmap::kSlots) || slot / ccColumns != ccPage)
        return std::nullopt;
    return slot % ccColumns;
}

GlobalPageModel::Holder GlobalPageModel::holderOf (int index) noexcept
{
    // Indexes outside the page's values count as none, so the table is never read past its end.
    return juce::isPositiveAndBelow (index, kPageValues) ? holders[(size_t) index] : Holder::none;
}

std::optional<int> GlobalPageModel::controlValueFor (int index, int value) noexcept
{
    // The value takenValue gives is what gets converted, not the raw one: a list taking 3 shows
    // item id 4, and a shift knob taking 70 shows 6.
    const auto taken = takenValue (index, value);
    if (! taken)
        return std::nullopt;

    switch (holderOf (index))
    {
        case Holder::none: return std::nullopt;
        case Holder::list: return *taken + 1;
        case Holder::toggle:
        case Holder::clockToggle:
        case Holder::slider: return *taken;
        case Holder::shiftKnob: return *taken - kShift;
    }
    return std::nullopt;
}

int GlobalPageModel::settingValueOf (int index, double shown) noexcept
{
    // The shift knob adds 64 before truncating: a shown -2.5 stores trunc(61.5) = 61, not
    // trunc(-2.5) + 64 = 62.
    const int whole = (int) std::trunc (shown);
    switch (holderOf (index))
    {
        case Holder::none: return 0;
        case Holder::list: return whole - 1;
        case Holder::toggle:
        // Any nonzero shown value counts as on.
        case Holder::clockToggle: return whole != 0 ? 1 : 0;
        case Holder::slider: return whole;
        case Holder::shiftKnob: return (int) std::trunc (shown + kShift);
    }
    return 0;
}

std::optional<int> GlobalPageModel::atStartValue (int index) noexcept
{
    // holderOf gives none both for settings no control holds and for indexes out of range, so
    // settings is read only for indexes a control holds.
    if (holderOf (index) == Holder::none)
        return std::nullopt;
    return settings[(size_t) index].atStart;
}

const std::array<GlobalPageModel::Step, 22>& GlobalPageModel::defaultSteps() noexcept
{
    return defaults;
}

std::array<int, GlobalPageModel::numSettings> GlobalPageModel::dumpValues (const std::function<int (int)>& pageValue,
                                                                          const AuxValues& aux)
{
    std::array<int, numSettings> values {};
    // Indexes with no holder take 0 without pageValue being called; 11 and 24 are then filled from
    // aux below.
    for (int k = 0; k < numSettings; ++k)
        values[(size_t) k] = holderOf (k) == Holder::none ? 0 : pageValue (k);

    values[GB_TEMPO] = aux.tempo;
    // Index 20 keeps the receive-clock switch in its low seven bits and puts the clock state,
    // shifted by seven, above them.
    values[GB_CLOCK] = ((aux.clockRunning ? kClockRunningBit : 0) << 7) | (values[GB_CLOCK] & 0x7F);
    // Only seven bits of routing go into the dump.
    values[GB_AUDIO_ROUTING] = aux.routingBits & 0x7F;
    return values;
}

sysex::Bytes GlobalPageModel::settingChange (int index, int value, bool clockRunning)
{
    if (index == GB_CLOCK)
        value = ((clockRunning ? kClockRunningBit : 0) << 7) | (value & 0x7F);
    return sysex::buildGlobalChange (index, value);
}

sysex::Bytes GlobalPageModel::clockRunChange (int index, int running, int receiveClock)
{
    // Each part is masked to seven bits: running 2 with receive-clock 1 gives (2 << 7) | 1 = 257.
    return sysex::buildGlobalChange (index, ((running & 0x7F) << 7) | (receiveClock & 0x7F));
}
