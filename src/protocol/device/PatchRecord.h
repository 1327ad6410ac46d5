#pragma once

#include "device/InitPatch.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** The patch record: 188 parameters, one seven-bit value each on the wire
    and in files, int32 in the editor. Parameter numbers index the edit
    buffer, the patch store, the controller table and the control bindings
    alike. */
enum PatchParameter : int
{
    P_GLIDE_MODE = 0,
    P_GLIDE_TIME = 1,
    P_BANK = 2,
    P_PATCH = 3,
    P_ENV1_ATTACK = 4,
    P_ENV1_HOLD = 5,
    P_ENV1_DECAY = 6,
    P_ENV1_SUSTAIN = 7,
    P_ENV1_RELEASE = 8,
    P_ENV2_ATTACK = 9,
    P_ENV2_HOLD = 10,
    P_ENV2_DECAY = 11,
    P_ENV2_SUSTAIN = 12,
    P_ENV2_RELEASE = 13,
    P_ENV3_ATTACK = 14,
    P_ENV3_HOLD = 15,
    P_ENV3_DECAY = 16,
    P_ENV3_SUSTAIN = 17,
    P_ENV3_RELEASE = 18,
    P_START_MOD = 19,
    P_DRIFT = 20,
    P_BEND_RANGE = 21,
    P_RING_MOD = 22,
    P_FM = 23,
    P_SYNC_KTRACK_GLIDE = 24,
    P_PWM = 25,
    P_OSC1_WAVE = 26,
    P_OSC1_COARSE = 27,
    P_OSC1_FINE = 28,
    P_OSC2_WAVE = 29,
    P_OSC2_COARSE = 30,
    P_OSC2_FINE = 31,
    P_OSC3_WAVE = 32,
    P_OSC3_COARSE = 33,
    P_OSC3_FINE = 34,
    P_FILTER_ENV_AMT = 35,
    P_TEMPO_SYNC_BITS = 36,
    P_LFO1_WAVE = 37,
    P_LFO1_RATE = 38,
    P_LFO1_DELAY = 39,
    P_LFO1_ATTACK = 40,
    P_LFO1_START_PHASE = 41,
    P_LFO2_WAVE = 42,
    P_LFO2_RATE = 43,
    P_LFO2_DELAY = 44,
    P_LFO2_ATTACK = 45,
    P_LFO2_START_PHASE = 46,
    P_LFO3_WAVE = 47,
    P_LFO3_RATE = 48,
    P_LFO3_DELAY = 49,
    P_LFO3_ATTACK = 50,
    P_LFO3_START_PHASE = 51,

    // Modulation slot k + 1 (k = 0..15): source 52 + 3k, destination 53 + 3k, amount 54 + 3k.
    P_MOD1_SOURCE = 52, P_MOD1_DEST, P_MOD1_AMOUNT,
    P_MOD2_SOURCE, P_MOD2_DEST, P_MOD2_AMOUNT,
    P_MOD3_SOURCE, P_MOD3_DEST, P_MOD3_AMOUNT,
    P_MOD4_SOURCE, P_MOD4_DEST, P_MOD4_AMOUNT,
    P_MOD5_SOURCE, P_MOD5_DEST, P_MOD5_AMOUNT,
    P_MOD6_SOURCE, P_MOD6_DEST, P_MOD6_AMOUNT,
    P_MOD7_SOURCE, P_MOD7_DEST, P_MOD7_AMOUNT,
    P_MOD8_SOURCE, P_MOD8_DEST, P_MOD8_AMOUNT,
    P_MOD9_SOURCE, P_MOD9_DEST, P_MOD9_AMOUNT,
    P_MOD10_SOURCE, P_MOD10_DEST, P_MOD10_AMOUNT,
    P_MOD11_SOURCE, P_MOD11_DEST, P_MOD11_AMOUNT,
    P_MOD12_SOURCE, P_MOD12_DEST, P_MOD12_AMOUNT,
    P_MOD13_SOURCE, P_MOD13_DEST, P_MOD13_AMOUNT,
    P_MOD14_SOURCE, P_MOD14_DEST, P_MOD14_AMOUNT,
    P_MOD15_SOURCE, P_MOD15_DEST, P_MOD15_AMOUNT,
    P_MOD16_SOURCE, P_MOD16_DEST, P_MOD16_AMOUNT,

    P_MIX_OSC1 = 100,
    P_MIX_OSC2 = 101,
    P_MIX_OSC3 = 102,
    P_MIX_EXTERNAL = 103,
    P_EXT_SOURCE = 104,
    P_FILTER_TYPE = 105,
    P_FILTER_CUTOFF_MSB = 106,
    P_FILTER_CUTOFF_LSB = 107,
    P_FILTER_RESONANCE = 108,
    P_PRE_FILTER = 109,
    P_FILTER_KTRACK = 110,
    P_TRANSPOSE = 111,
    P_FINE_TUNE = 112,
    P_MONO_POLY = 113,
    P_UNISON = 114,
    P_UNI_VOICES = 115,
    P_DETUNE = 116,
    P_VOLUME = 117,
    P_PAN = 118,
    P_DIRECT = 119,
    P_FX2_SEND = 120,
    P_FX3_SEND = 121,
    P_FX1_TYPE = 122,
    P_EQ_LOW_FREQ = 123,
    P_EQ_LOW_GAIN = 124,
    P_EQ_HIGH_FREQ = 125,
    P_EQ_HIGH_GAIN = 126,
    P_TREMOLO_WAVE = 127,
    P_TREMOLO_RATE = 128,
    P_TREMOLO_VOL_DEPTH = 129,
    P_TREMOLO_PAN_DEPTH = 130,
    P_FX1_WAH_TYPE = 131,
    P_FX1_WAH_FREQUENCY = 132,
    P_FX1_WAH_RESONANCE = 133,
    P_FX1_WAH_ATTACK = 134,
    P_FX1_WAH_DECAY = 135,
    P_FX1_WAH_THRESHOLD = 136,
    P_FX1_COMP_ATTACK = 137,
    P_FX1_COMP_RELEASE = 138,
    P_FX1_COMP_THRESHOLD = 139,
    P_FX1_COMP_RATIO = 140,
    P_FX1_COMP_EXTRA = 141,
    P_FX1_DIST_TYPE = 142,
    P_FX1_DIST_DEPTH = 143,
    P_FX1_DIST_PRE_GAIN = 144,
    P_FX1_DIST_POST_GAIN = 145,
    P_FX1_DIST_HIGH_CUTOFF = 146,
    P_FX1_BP_MID_FREQ = 147,
    P_FX1_BP_MID_GAIN = 148,
    P_FX1_BP_MID_Q = 149,
    P_FX1_LOFI_BIT_DEPTH = 150,
    P_FX1_LOFI_SAMPLE_RATE = 151,
    P_FX2_EXTRA_1 = 152,
    P_FX2_TYPE = 153,
    P_FX2_LEVEL = 154,
    P_FX2_EXTRA_2 = 155,
    P_FX2_PRE_DELAY = 156,
    P_FX2_EXTRA_3 = 157,
    P_FX2_TIME = 158,
    P_FX3_EXTRA_1 = 159,
    P_FX3_TYPE = 160,
    P_FX3_DEPTH_TIME_R = 161,
    P_FX3_LEVEL = 162,
    P_FX3_SPEED_TIME_L = 163,
    P_FX3_FEEDBACK = 164,
    P_FX3_EXTRA_2 = 165,
    P_PATCH_VOLUME = 166,
    P_FX1_LEVEL = 167,
    P_ARP_ENABLE = 168,
    P_ARP_EXTRA = 169,
    P_ARP_BANK = 170,
    P_ARP_PATTERN = 171,
    P_ARP_MODE = 172,
    P_ARP_NOTE_ORDER = 173,
    P_ARP_OCTAVE = 174,
    P_ARP_SYNC_BIPOLAR = 175,
    P_ARP_LATCH = 176,
    P_ARP_ROOT_NOTE = 177,
    P_NAME_0 = 178, P_NAME_1, P_NAME_2, P_NAME_3, P_NAME_4,
    P_NAME_5, P_NAME_6, P_NAME_7, P_NAME_8, P_NAME_9,
};

static_assert (P_MOD16_AMOUNT == 99, "modulation slots end at 99");
static_assert (P_NAME_9 == kPatchSize - 1, "the name ends the record");

/** Pseudo-parameters: numbers that exist only in the device's parameter
    change message (category filter on/off, filter category, modified). */
constexpr int kPseudoFilterSwitch = 224;
constexpr int kPseudoFilterCategory = 225;
constexpr int kPseudoModified = 226;

/** Set in the bank given to selectPatch: load the init patch into that slot. */
constexpr int kSelectInitPatch = 0x80;

constexpr int kNameLength = 10;
constexpr int kNumBanks = 4;
/** The bank number by which the device's init patch travels in requests,
    stores and dumps. */
constexpr int kInitPatchBank = 4;
constexpr int kPatchesPerBank = 128;
constexpr int kBankSize = kPatchesPerBank * kPatchSize;  // 24064
constexpr int kPatchStoreSize = kNumBanks * kBankSize;   // 96256

/** The values a parameter may hold in a patch (what the device stores). */
struct ParameterRange
{
    int minimum = 0;
    int maximum = 127;
};

/** Range of parameter 0..187; 0..127 for any other number. */
ParameterRange parameterRange (int parameter) noexcept;

/** Index of parameter 0 of a slot in the patch store. Bank and number are
    masked, so no caller can address outside the 96256 values. */
constexpr int patchStoreIndex (int bank, int number) noexcept
{
    return (bank & 3) * kBankSize + (number & 0x7F) * kPatchSize;
}

/** The name held by parameters 178..187: the low byte of each value read as
    Latin-1, ending early at a zero byte; trailing blanks stay. */
juce::String patchNameFromValues (const int32_t* parameters);
