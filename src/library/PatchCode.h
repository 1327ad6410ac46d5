#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** A patch code refers to one slot of the store: bank << 8 | number, bank
    0..3 shown as "A".."D", number 0..127 shown from "001". Any other value
    (-1 among them) is no slot and ends a list of codes. */
namespace patchcode
{
/** True when no bit lies outside 0x37F, that is a bank 0..3 and a number 0..127. */
inline bool isValid (int code) noexcept
{
    return (code & ~0x37F) == 0;
}

/** "B005" for bank 1, number 4; an empty text for a code that is no slot. */
inline juce::String toText (int code)
{
    if (! isValid (code))
        return {};

    return juce::String::charToString ((juce::juce_wchar) ('A' + (code >> 8)))
           + juce::String (1 + (code & 0x7F)).paddedLeft ('0', 3);
}

/** The code of a slot; -1 for a bank or number out of range. */
inline int make (int bank, int number) noexcept
{
    if (bank < 0 || bank > 3 || number < 0 || number > 127)
        return -1;
    return bank << 8 | number;
}

/** How many codes a list holds: those before its first invalid code, at
    most max and never more than a category's 64. */
inline int countList (const int32_t* codes, int max) noexcept
{
    if (codes == nullptr)
        return 0;

    const int limit = juce::jmin (max, 64);
    int n = 0;
    while (n < limit && isValid (codes[n]))
        ++n;
    return n;
}
} // namespace patchcode
