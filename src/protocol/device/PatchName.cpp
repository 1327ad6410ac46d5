/*
 * Converts patch names between editor text and the ten stored bytes: encode takes the text's UTF-8
 * bytes, pads past their end with blanks and passes each byte through sysex::nameByte, and toText
 * turns every stored byte, padding included, back into one character.
 */
#include "device/PatchName.h"

#include "device/SysExMessages.h"

#include <cstring>

namespace patchname
{
StoredName encode (const juce::String& name)
{
    const char* utf8 = name.toRawUTF8();
    const auto byteCount = std::strlen (utf8);
    StoredName stored {};
    for (size_t j = 0; j < stored.size(); ++j)
    {
        const auto byte = j < byteCount ? (uint8_t) utf8[j] : (uint8_t) 32;
        stored[j] = sysex::nameByte ((juce::juce_wchar) byte);
    }
    return stored;
}

juce::String toText (const StoredName& stored)
{
    juce::String text;
    for (const auto byte : stored)
        text += juce::String::charToString ((juce::juce_wchar) byte);
    return text;
}
} // namespace patchname
