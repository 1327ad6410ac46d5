#pragma once

#include "device/PatchRecord.h"
#include "support/ScratchFolder.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <functional>
#include <string>

namespace tolvek::test
{
/** The line of a complete text bank for one parameter of one slot: its value
    in decimal, the keys on the lines of parameters 2, 3 and 187 (after a
    comment semicolon, where the reader still finds them). Lines 2 and 3 carry
    99, which the keys replace by the slot's own bank and number. */
inline std::string textBankLine (int parameter, int value)
{
    std::string line = std::to_string (parameter == P_BANK || parameter == P_PATCH ? 99 : value);
    if (parameter == P_BANK)
        line += " ; SglParam.SaveBank";
    else if (parameter == P_PATCH)
        line += " ; SglParam.SavePatch";
    else if (parameter == P_NAME_9)
        line += " ; ArpHeader.PatchName[9]";
    return line + "\n";
}

/** A value for every parameter of every slot that differs from slot to slot. */
inline int textBankValue (int bank, int number, int parameter)
{
    if (parameter >= P_NAME_0)
        return 'A' + (bank * 7 + number + parameter) % 26;
    return (bank * 31 + number * 3 + parameter) % 128;
}

/** A complete text bank of 96256 lines; skipLine (0-based) leaves one out. */
inline std::string completeTextBank (int skipLine = -1)
{
    std::string text;
    text.reserve ((size_t) kPatchStoreSize * 8);
    int line = 0;
    for (int bank = 0; bank < kNumBanks; ++bank)
        for (int number = 0; number < kPatchesPerBank; ++number)
            for (int p = 0; p < kPatchSize; ++p, ++line)
                if (line != skipLine)
                    text += textBankLine (p, textBankValue (bank, number, p));
    return text;
}

/** An open stream over a text, rewound; closed by the caller. */
inline std::FILE* streamOf (const std::string& text)
{
    std::FILE* f = std::tmpfile();
    if (f != nullptr)
    {
        std::fwrite (text.data(), 1, text.size(), f);
        std::rewind (f);
    }
    return f;
}

} // namespace tolvek::test
