#pragma once

#include "device/PatchRecord.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

/** How a control's value becomes a stored parameter, and which MIDI
    controller the synthesizer uses for the parameter. */
enum ControllerKind : int32_t
{
    CTL_CC = 0,
    CTL_NRPN = 1,
    CTL_PAIR14 = 2,
    CTL_RPN = 3,
    CTL_BITS = 4,
};

/** One control of a bit-field parameter: the bits it sets and the
    controllers the synthesizer uses for them. */
struct ControllerBitGroup
{
    int32_t mask;
    int32_t valueSet;
    int32_t valueClear;
    int32_t setKind;
    int32_t setNumber;
    int32_t clearKind;
    int32_t clearNumber;
};

struct ParamControllerEntry
{
    int32_t kind;
    int32_t number; // CC 0..127, NRPN MSB * 256 + LSB, RPN; -1 = none
    int32_t offset; // stored value = control value + offset
    int32_t groupCount;
    const ControllerBitGroup* groups;
};

/** The row of parameter 0..187 (the caller checks the number). */
const ParamControllerEntry& paramControllerEntry (int parameter) noexcept;

/** Value offset of a parameter; 0 for any number outside 0..187. */
int parameterOffset (int parameter) noexcept;

//==============================================================================
/** What storing one posted control change does. */
struct ParameterChangeResult
{
    bool changed = false;        // the edit buffer was written
    bool markModified = false;   // the patch becomes modified
    bool mirrorModified = false; // the selector is told the present modified flag
    std::vector<std::pair<int, int>> sends; // parameter changes to send, in order
};

/** Stores a control's change into the edit buffer by the parameter's row and
    tells what to send. A stored value below 0 (a list with nothing selected)
    changes and sends nothing; one above the seven-bit range is clamped. */
ParameterChangeResult storeParameterChange (int32_t* editBuffer, int parameter, int controlValue, int mask);

/** The parameter changes that put a whole patch, parameters 0 to 177, on
    the device, in parameter order and each in the form a control's change
    sends it (the cutoff as its low, then its high seven bits); not its bank
    and number (2, 3), which name its slot, nor its name, which travels
    apart. */
std::vector<std::pair<int, int>> wholePatchSends (const int32_t* editBuffer);

/** Unison is on from 64: its switch, its two knobs and the synthesizer's
    controller all read a stored value the same way. */
constexpr bool isUnisonOn (int value) noexcept
{
    return value >= 64;
}

//==============================================================================
/** What an incoming controller number addresses. */
struct IncomingControllerTarget
{
    enum Kind
    {
        none,
        bankSelect,
        cutoffHigh,   // 3: upper seven bits of the 14-bit cutoff
        cutoffLow,    // 35: lower seven bits
        knob,         // the knob of parameter, value - offset
        rateBox,
        waveList,     // list, then the wave picture
        glideModeList,
        list,
        rateModes,
        dataEntry,
        nrpnLsb,
        nrpnMsb,
        rpnLsb,
        rpnMsb,
        monoPoly,     // value: 0 off, 1 on
    };

    Kind kind = none;
    int parameter = -1;
    int picture = -1; // wave-picture index of a waveList
    int value = 0;    // monoPoly state
};

IncomingControllerTarget incomingControllerTarget (int controller) noexcept;

/** What an incoming NRPN addresses. */
struct IncomingNrpnTarget
{
    enum Kind
    {
        none,
        knob,
        list,          // id value + 1
        listLowBit,    // id (value & 1) + 1
        waveList,      // id value + 1, then the wave picture
        delayTime,     // the FX 3 speed or its division
        syncBit,       // a toggle of parameter 24
        unison,
        modDestination,
        modSource,
    };

    enum FollowUp
    {
        noFollowUp,
        storeTypeValues,
        updateReverb,
        updateInsert,
        updateFx3,
        updateTremoloWave, // the "GLOBAL" page's wave picture
    };

    Kind kind = none;
    int parameter = -1;
    int bit = 0;       // syncBit
    int picture = -1;  // waveList
    int slot = -1;     // modulation slot 0..15
    FollowUp followUp = noFollowUp;
};

IncomingNrpnTarget incomingNrpnTarget (int number) noexcept;

/** The item id of a modulation destination that links slot (0..15) to a
    slot, or 0 when the value links nothing: 64..79 link, also a slot to
    itself, which the router shows although no list offers that item. */
int modulationLinkItemId (int slot, int value) noexcept;
