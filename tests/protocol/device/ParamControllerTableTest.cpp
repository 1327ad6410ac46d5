/*
 * Checks the patch parameter table and the code built on it. The table tells how each parameter
 * reaches the synthesizer: as a CC, RPN, NRPN, bit groups, or a 14-bit pair. storeParameterChange
 * writes a control's value into the edit buffer and returns what to send and whether the patch
 * counts as modified. wholePatchSends lists what to send for a whole patch. The reverse lookups
 * map incoming controllers and NRPNs to parameters. Further checks cover modulation link items,
 * the init patch, name decoding, store indexes and ranges.
 */
#include "device/ParamControllerTable.h"
#include "device/PatchRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace
{
using Sends = std::vector<std::pair<int, int>>;

// Across every parameter, only these eight carry an offset of 64; all the others carry 0.
TEST (ParamControllerTable, OnlyTheTuningParametersCarryAnOffset)
{
    const std::set<int> tuning { 27, 28, 30, 31, 33, 34, 111, 112 };
    for (int p = 0; p < kPatchSize; ++p)
        EXPECT_EQ (paramControllerEntry (p).offset, tuning.count (p) != 0 ? 64 : 0) << "parameter " << p;
}

// Spot checks of kind and number; several CC rows carry number -1. CTL_BITS rows also carry groups
// with set and clear numbers, and parameter 1 has no groups at all.
TEST (ParamControllerTable, RowsRecordTheSynthesizersAssignment)
{
    struct Row { int parameter; int kind; int number; };
    const Row rows[] = {
        { 0, CTL_CC, 65 },     { 2, CTL_CC, -1 },      { 16, CTL_CC, 27 },     { 21, CTL_RPN, 0 },
        { 24, CTL_BITS, 0 },   { 26, CTL_NRPN, 634 },  { 34, CTL_CC, 63 },     { 36, CTL_CC, -1 },
        { 38, CTL_CC, 86 },    { 51, CTL_CC, 42 },     { 52, CTL_NRPN, 800 },  { 98, CTL_NRPN, 783 },
        { 99, CTL_NRPN, 847 }, { 104, CTL_CC, 55 },    { 106, CTL_PAIR14, 0 }, { 111, CTL_RPN, 2 },
        { 113, CTL_BITS, 0 },  { 114, CTL_NRPN, 618 }, { 121, CTL_CC, 93 },    { 141, CTL_NRPN, 588 },
        { 160, CTL_NRPN, 530 }, { 167, CTL_NRPN, 608 }, { 175, CTL_BITS, 0 },  { 187, CTL_CC, -1 },
    };
    for (const auto& row : rows)
    {
        const auto& entry = paramControllerEntry (row.parameter);
        EXPECT_EQ (entry.kind, row.kind) << "parameter " << row.parameter;
        EXPECT_EQ (entry.number, row.number) << "parameter " << row.parameter;
    }

    EXPECT_EQ (paramControllerEntry (24).groupCount, 6);
    EXPECT_EQ (paramControllerEntry (24).groups[2].setNumber, 613);
    EXPECT_EQ (paramControllerEntry (113).groups[0].clearNumber, 126);
    EXPECT_EQ (paramControllerEntry (175).groupCount, 2);
    EXPECT_EQ (paramControllerEntry (1).groups, nullptr);
}

// One call to storeParameterChange and its expected effect. mask picks a bit group (0 means the
// whole field), presetValue seeds the edit buffer, and sends lists parameter and value pairs in
// order.
struct StoreCase
{
    const char* name;
    int parameter, controlValue, mask;
    int presetValue;      // edit buffer value of the parameter before
    int storedValue;      // after
    bool markModified;
    Sends sends;
};

// Traces: coarse -60 plus offset 64 stores 4. Cutoff 300 is 2 times 128 plus 44, so 44 goes to 107
// first, then 2 to 106. 20000 is clamped to 14 bits, so both halves send 127. Mask 8 sets a bit:
// 0x41 becomes 0x49. Mask 64 clears one: 0x49 becomes 0x09. A mask with no group, or mask 0 on
// parameter 175, leaves the value, still sends it, and marks nothing. A list value of -1 stores
// and sends nothing.
TEST (ParamControllerTable, StoringRule)
{
    const StoreCase cases[] = {
        { "coarse -60 stores 4", 27, -60, 0, 0, 4, true, { { 27, 4 } } },
        { "coarse 0 stores 64", 27, 0, 0, 0, 64, true, { { 27, 64 } } },
        { "transpose -64 stores 0", 111, -64, 0, 50, 0, true, { { 111, 0 } } },
        { "cutoff 300 splits, low part first", 106, 300, 0, 0, 2, true, { { 107, 44 }, { 106, 2 } } },
        { "cutoff above 14 bits is clamped", 106, 20000, 0, 0, 127, true, { { 107, 127 }, { 106, 127 } } },
        { "bit 3 of parameter 24 set", 24, 1, 8, 0x41, 0x49, true, { { 24, 0x49 } } },
        { "bit 6 of parameter 24 cleared", 24, 0, 64, 0x49, 0x09, true, { { 24, 0x09 } } },
        { "no group with mask 1: unchanged, still sent", 24, 1, 1, 0x40, 0x40, false, { { 24, 0x40 } } },
        { "mask 0 sends the whole field", 175, 3, 0, 2, 2, false, { { 175, 2 } } },
        { "external level is not a modification", 103, 90, 0, 0, 90, false, { { 103, 90 } } },
        { "external source is not a modification", 104, 3, 0, 0, 3, false, { { 104, 3 } } },
        { "a parameter without controller number marks", 170, 1, 0, 0, 1, true, { { 170, 1 } } },
        { "values above seven bits are clamped", 1, 300, 0, 0, 127, true, { { 1, 127 } } },
        { "a list with nothing selected changes nothing", 26, -1, 0, 7, 7, false, {} },
    };

    for (const auto& c : cases)
    {
        // The buffer is zero except the parameter under test, so only that slot's change shows.
        std::array<int32_t, kPatchSize> edit {};
        edit[(size_t) c.parameter] = c.presetValue;
        const auto result = storeParameterChange (edit.data(), c.parameter, c.controlValue, c.mask);
        EXPECT_EQ (edit[(size_t) c.parameter], c.storedValue) << c.name;
        EXPECT_EQ (result.markModified, c.markModified) << c.name;
        EXPECT_EQ (result.sends, c.sends) << c.name;
    }

    // The cutoff split also writes its low part into the edit buffer. Parameters 188 and -1 lie
    // outside the table and give no sends.
    std::array<int32_t, kPatchSize> edit {};
    storeParameterChange (edit.data(), 106, 300, 0);
    EXPECT_EQ (edit[107], 44);
    EXPECT_TRUE (storeParameterChange (edit.data(), 188, 1, 0).sends.empty());
    EXPECT_TRUE (storeParameterChange (edit.data(), -1, 1, 0).sends.empty());
}

// A patch made current goes to the device whole: each parameter 0 to 177
// once, in parameter order, with the value the edit buffer holds. Its bank
// and number name a slot and stay out; the cutoff goes as its control sends
// it, the low seven bits first.
TEST (ParamControllerTable, AWholePatchSendsEachParameterOnceInParameterOrder)
{
    // Values differ from one parameter to the next, so a swapped or missing send changes the list.
    std::array<int32_t, kPatchSize> edit {};
    for (int p = 0; p < kPatchSize; ++p)
        edit[(size_t) p] = (p * 7 + 3) & 127;

    Sends expected;
    // Every parameter below the name, except bank and patch number, is expected in parameter
    // order.
    for (int p = 0; p < P_NAME_0; ++p)
        if (p != P_BANK && p != P_PATCH)
            expected.emplace_back (p, edit[(size_t) p]);
    // This swap assumes the cutoff's low part directly follows its high part in the list; swapping
    // them puts the low seven bits first.
    const auto cutoff = std::find (expected.begin(), expected.end(), std::pair { (int) P_FILTER_CUTOFF_MSB, edit[P_FILTER_CUTOFF_MSB] });
    ASSERT_NE (cutoff + 1, expected.end());
    std::iter_swap (cutoff, cutoff + 1);
    // 176 is the 178 parameters from 0 to 177 minus bank and patch.
    ASSERT_EQ (expected.size(), 176u);

    EXPECT_EQ (wholePatchSends (edit.data()), expected);
}

// Controllers 3 and 35 carry the high and low halves of the cutoff, parameter 106. Controller 0 is
// bank select. Controllers with no parameter give none and -1.
TEST (ParamControllerTable, IncomingControllerTargets)
{
    using T = IncomingControllerTarget;
    struct Case { int controller; T::Kind kind; int parameter; };
    const Case cases[] = {
        { 0, T::bankSelect, -1 },  { 3, T::cutoffHigh, 106 }, { 35, T::cutoffLow, 106 }, { 5, T::knob, 1 },
        { 20, T::knob, 9 },        { 27, T::knob, 16 },       { 29, T::knob, 27 },       { 63, T::knob, 34 },
        { 14, T::rateBox, 43 },    { 86, T::rateBox, 38 },    { 85, T::waveList, 47 },   { 65, T::glideModeList, 0 },
        { 70, T::waveList, 105 },  { 103, T::knob, 54 },      { 118, T::knob, 99 },      { 83, T::rateModes, 36 },
        { 126, T::monoPoly, 113 }, { 10, T::knob, 118 },      { 19, T::knob, 119 },      { 55, T::none, -1 },
        { 32, T::none, -1 },
    };
    for (const auto& c : cases)
    {
        const auto target = incomingControllerTarget (c.controller);
        EXPECT_EQ (target.kind, c.kind) << "controller " << c.controller;
        EXPECT_EQ (target.parameter, c.parameter) << "controller " << c.controller;
    }
}

// Besides kind and parameter, some targets carry a bit, a modulation slot, a picture or a
// follow-up step; unused NRPNs such as 514 and 588 give none.
TEST (ParamControllerTable, IncomingNrpnTargets)
{
    using T = IncomingNrpnTarget;
    struct Case { int number; T::Kind kind; int parameter; };
    const Case cases[] = {
        { 513, T::list, 153 },     { 529, T::list, 160 },     { 530, T::none, -1 },       { 535, T::delayTime, 163 },
        { 579, T::listLowBit, 131 }, { 588, T::none, -1 },    { 612, T::syncBit, 24 },    { 618, T::unison, 114 },
        { 634, T::waveList, 26 },  { 770, T::modDestination, 59 }, { 815, T::modSource, 97 }, { 847, T::knob, 99 },
        { 514, T::none, -1 },      { 593, T::knob, 128 },     { 594, T::list, 127 },      { 596, T::knob, 130 },
    };
    for (const auto& c : cases)
    {
        const auto target = incomingNrpnTarget (c.number);
        EXPECT_EQ (target.kind, c.kind) << "NRPN " << c.number;
        EXPECT_EQ (target.parameter, c.parameter) << "NRPN " << c.number;
    }
    EXPECT_EQ (incomingNrpnTarget (612).bit, 6);
    EXPECT_EQ (incomingNrpnTarget (637).bit, 1);
    EXPECT_EQ (incomingNrpnTarget (770).slot, 2);
    EXPECT_EQ (incomingNrpnTarget (815).slot, 15);
    EXPECT_EQ (incomingNrpnTarget (636).picture, 2);
    EXPECT_EQ (incomingNrpnTarget (535).followUp, T::storeTypeValues);
    EXPECT_EQ (incomingNrpnTarget (513).followUp, T::updateReverb);
    EXPECT_EQ (incomingNrpnTarget (549).followUp, T::noFollowUp);
}

// Values 64 to 79 give item value plus 1, the same for every slot, including a slot linking to
// itself. Any other value gives 0.
TEST (ParamControllerTable, ModulationLinksToAnySlotItselfIncluded)
{
    struct Case { int slot, value, itemId; };
    const Case cases[] = {
        { 0, 64, 65 },  // slot 1 to itself
        { 0, 65, 66 },  // slot 1 links to slot 2
        { 3, 64, 65 },
        { 15, 79, 80 }, // slot 16 to itself
        { 14, 79, 80 },
        { 2, 63, 0 },   { 2, 80, 0 }, { 2, 0, 0 }, { 2, -1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (modulationLinkItemId (c.slot, c.value), c.itemId) << c.slot << " " << c.value;
}

// The init patch's values are int32, so they are copied into a record before its name is read. The
// name is "Init" padded with blanks to ten.
TEST (PatchRecord, InitPatchValuesAndName)
{
    const std::pair<int, int> values[] = {
        { 0, 2 }, { 4, 1 }, { 7, 127 }, { 21, 2 }, { 24, 57 }, { 27, 64 }, { 29, 3 }, { 32, 6 },
        { 48, 67 }, { 52, 25 }, { 93, 102 }, { 106, 127 }, { 107, 127 }, { 115, 4 }, { 163, 3 }, { 177, 60 },
    };
    for (const auto& [p, v] : values)
        EXPECT_EQ (kInitPatch[(size_t) p], v) << "parameter " << p;

    std::array<int32_t, kPatchSize> record {};
    std::copy (kInitPatch.begin(), kInitPatch.end(), record.begin());
    EXPECT_EQ (patchNameFromValues (record.data()), "Init      ");
}

// The name stops at the first zero byte, reads 0xE9 as one Latin-1 character, and uses only the
// low byte of each value, so 0x100 + 'A' reads as 'A'.
TEST (PatchRecord, NameEndsAtAZeroByteAndReadsLatin1)
{
    std::array<int32_t, kPatchSize> record {};
    const char* text = "Bright Pad";
    for (int j = 0; j < 10; ++j)
        record[(size_t) (P_NAME_0 + j)] = text[j];
    record[P_NAME_5] = 0;
    EXPECT_EQ (patchNameFromValues (record.data()), "Brigh");

    record[P_NAME_0] = 0xE9;
    EXPECT_EQ (patchNameFromValues (record.data()), juce::String::charToString (0xE9) + "righ");

    // A name that fills its ten places has no zero byte; bits above the
    // byte are not the name's.
    for (int j = 0; j < kNameLength; ++j)
        record[(size_t) (P_NAME_0 + j)] = 0x100 + 'A' + j;
    EXPECT_EQ (patchNameFromValues (record.data()), "ABCDEFGHIJ");
}

// The index is (bank times 128 plus number) times 188: bank 1, number 0 gives 24064, and 3 and 127
// give 511 times 188. Bank is masked to two bits and number to seven, so 7 and 255 land on the
// same place as 3 and 127.
TEST (PatchRecord, StoreIndexAndRanges)
{
    EXPECT_EQ (patchStoreIndex (0, 0), 0);
    EXPECT_EQ (patchStoreIndex (1, 0), 24064);
    EXPECT_EQ (patchStoreIndex (3, 127), 96256 - 188);
    EXPECT_EQ (patchStoreIndex (7, 255), patchStoreIndex (3, 127)); // masked, never outside
    EXPECT_EQ (parameterRange (P_OSC1_COARSE).minimum, 4);
    EXPECT_EQ (parameterRange (P_OSC1_COARSE).maximum, 124);
    EXPECT_EQ (parameterRange (P_UNI_VOICES).minimum, 2);
    EXPECT_EQ (parameterRange (P_MOD3_DEST).maximum, 79);
    EXPECT_EQ (parameterRange (P_NAME_4).minimum, 32);
}
} // namespace
