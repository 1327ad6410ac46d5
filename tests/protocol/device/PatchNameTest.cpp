// The ten bytes a typed patch name is stored and sent as.

#include "device/PatchName.h"

#include <gtest/gtest.h>

namespace
{
// typed is the name as entered; stored is what encode must produce.
struct NameCase
{
    const char* what;
    juce::String typed;
    const char* stored; // exactly ten characters
};

// Copies the ten stored bytes into a std::string for comparison.
std::string storedText (const patchname::StoredName& stored)
{
    return std::string (stored.begin(), stored.end());
}
} // namespace

// encode pads with blanks and cuts at ten. Each control character and each byte of a UTF-8
// sequence becomes one blank, so the two bytes of é in "Café X" give two blanks. Every stored byte
// must lie in 0x20 to 0x7E.
TEST (PatchName, EncodesTheTypedNameAsTenPrintableBytes)
{
    const NameCase cases[] = {
        { "short, blank-padded", "Bass 1", "Bass 1    " },
        { "exactly ten", "0123456789", "0123456789" },
        { "cut at ten", "Strings Ensemble", "Strings En" },
        { "empty", "", "          " },
        { "control characters become blanks", "A\tB\x7f" "C", "A B C     " },
        { "each UTF-8 byte of a character is a blank", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 X")), "Caf   X   " },
        { "a UTF-8 character cut in the middle", juce::String (juce::CharPointer_UTF8 ("123456789\xc3\xa9")), "123456789 " },
    };

    for (const auto& c : cases)
    {
        const auto stored = patchname::encode (c.typed);
        EXPECT_EQ (storedText (stored), std::string (c.stored)) << c.what;
        for (const auto byte : stored)
            EXPECT_TRUE (byte >= 0x20 && byte <= 0x7E) << c.what;
    }
}

// toText gives one character per stored byte, blanks included, so the text is kNameLength long and
// encoding it again yields the same bytes.
TEST (PatchName, TextHoldsOneCharacterPerStoredByte)
{
    const auto stored = patchname::encode ("Pad");
    const auto text = patchname::toText (stored);
    EXPECT_EQ (text, "Pad       ");
    EXPECT_EQ (text.length(), kNameLength);
    EXPECT_EQ (patchname::encode (text), stored) << "encoding stored text changes nothing";
}
