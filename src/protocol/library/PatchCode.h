#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** A reference to one patch slot in lists (category members, the selector's
    filter list): bank << 8 | number, bank 0..3, number 0..127. A list holds
    its codes in order and -1 after the last one, unless it is full. */
using PatchCode = int32_t;

/** The bits a slot can use; a code with any other bit set is no slot. */
constexpr PatchCode kPatchCodeMask = 0x37F;
constexpr int kMaxPatchCodes = 64;

/** A full-size code list, as the filter and the categories keep it. */
using PatchCodeList = std::array<PatchCode, kMaxPatchCodes>;

constexpr PatchCode makePatchCode (int bank, int number) noexcept
{
    return (PatchCode) ((bank & 3) << 8 | (number & 0x7F));
}

constexpr bool isValidPatchCode (PatchCode code) noexcept
{
    return (code & ~kPatchCodeMask) == 0;
}

/** The code of a slot, or -1 for a bank or number outside the store. */
constexpr PatchCode patchCodeOrNone (int bank, int number) noexcept
{
    return (bank < 0 || bank > 3 || number < 0 || number > 127) ? -1 : makePatchCode (bank, number);
}

/** How many codes a list holds: those before its first invalid code, at
    most `max` and never more than 64. */
inline int countPatchCodes (const PatchCode* codes, int max) noexcept
{
    if (codes == nullptr)
        return 0;
    const int limit = juce::jmin (max, kMaxPatchCodes);
    int n = 0;
    while (n < limit && isValidPatchCode (codes[n]))
        ++n;
    return n;
}

constexpr int patchCodeBank (PatchCode code) noexcept { return (code >> 8) & 3; }
constexpr int patchCodeNumber (PatchCode code) noexcept { return code & 0x7F; }

/** "B005" for bank 1, number 4; empty for a code that is no slot. */
inline juce::String patchCodeText (PatchCode code)
{
    if (! isValidPatchCode (code))
        return {};
    return juce::String::charToString ((juce::juce_wchar) ('A' + patchCodeBank (code)))
           + juce::String::formatted ("%03d", patchCodeNumber (code) + 1);
}

/** Copies the codes up to the first one that is no slot, at most 64 and at
    most `count`, and puts -1 after them unless the list is full. Returns the
    number copied. */
inline int readPatchCodeList (const PatchCode* codes, int count, PatchCodeList& list)
{
    int copied = 0;
    if (codes != nullptr)
        while (copied < juce::jmin (count, kMaxPatchCodes) && isValidPatchCode (codes[copied]))
        {
            list[(size_t) copied] = codes[copied];
            ++copied;
        }

    if (copied < kMaxPatchCodes)
        list[(size_t) copied] = -1;
    return copied;
}

/** The number of codes a list holds: those before its first invalid code. */
inline int patchCodeListLength (const PatchCodeList& list)
{
    return countPatchCodes (list.data(), kMaxPatchCodes);
}

/** The position of a code in a list (read as patchCodeListLength does), or -1. */
inline int findPatchCode (const PatchCodeList& list, PatchCode code)
{
    const int n = patchCodeListLength (list);
    for (int i = 0; i < n; ++i)
        if (list[(size_t) i] == code)
            return i;
    return -1;
}
