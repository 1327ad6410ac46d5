/*
 * Gives the allowed stored range of each patch parameter and builds a patch's name from its name
 * parameters.
 */
#include "device/PatchRecord.h"

ParameterRange parameterRange (int p) noexcept
{
    if (p >= P_MOD1_SOURCE && p <= P_MOD16_AMOUNT)
    {
        // Modulation rows come in threes starting at the first slot's source, so the remainder
        // picks the role. For example, P_MOD1_SOURCE + 7 gives remainder 1, a destination with
        // range 0..79.
        switch ((p - P_MOD1_SOURCE) % 3)
        {
            case 0: return { 0, 35 };  // source
            case 1: return { 0, 79 };  // destination: 0..32, 64..79 a link
            default: return { 0, 127 };
        }
    }

    if (p >= P_NAME_0 && p <= P_NAME_9)
        return { 32, 126 };

    switch (p)
    {
        case P_GLIDE_MODE: return { 0, 2 };
        case P_BANK: return { 0, 3 };
        case P_BEND_RANGE: return { 0, 48 };
        case P_OSC1_WAVE:
        case P_OSC2_WAVE:
        case P_OSC3_WAVE: return { 0, 58 };
        case P_OSC1_COARSE:
        case P_OSC2_COARSE:
        case P_OSC3_COARSE: return { 4, 124 };
        case P_LFO1_WAVE:
        case P_LFO2_WAVE:
        case P_LFO3_WAVE: return { 0, 13 };
        case P_EXT_SOURCE:
        case P_FILTER_TYPE: return { 0, 6 };
        case P_MONO_POLY: return { 0, 1 };
        case P_UNI_VOICES: return { 2, 8 };
        case P_FX1_TYPE: return { 0, 5 };
        case P_TREMOLO_WAVE: return { 0, 4 };
        case P_FX1_WAH_TYPE: return { 0, 1 };
        case P_FX1_DIST_TYPE: return { 0, 2 };
        case P_FX1_LOFI_BIT_DEPTH: return { 0, 12 };
        case P_FX2_TYPE: return { 0, 8 };
        case P_FX3_TYPE: return { 0, 17 };
        case P_ARP_BANK:
        case P_ARP_MODE: return { 0, 1 };
        case P_ARP_NOTE_ORDER: return { 0, 8 };
        case P_ARP_OCTAVE: return { 0, 3 };
        case P_ARP_SYNC_BIPOLAR: return { 0, 3 };
        // Every parameter not listed, and any number outside the patch, gets the full seven-bit
        // range.
        default: return { 0, 127 };
    }
}

juce::String patchNameFromValues (const int32_t* parameters)
{
    // Built in one go: every patch name is read on each refresh of the lists.
    juce::juce_wchar characters[kNameLength + 1] {};
    int length = 0;
    // Reads at most the ten name parameters, taking the low eight bits of each. A zero byte ends
    // the name early, so padding blanks are kept, while "Bass" followed by 0 gives four
    // characters.
    for (; length < kNameLength; ++length)
    {
        const auto byte = (uint8_t) (parameters[P_NAME_0 + length] & 0xFF);
        if (byte == 0)
            break;
        characters[length] = (juce::juce_wchar) byte; // Latin-1 maps onto Unicode 1:1
    }
    return juce::String (juce::CharPointer_UTF32 (characters), (size_t) length);
}
