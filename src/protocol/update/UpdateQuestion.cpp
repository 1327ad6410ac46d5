/*
 * Builds the text and colour of the confirmation asked before an update, comparing the built-in
 * image's versions with the device's to choose the wording.
 */
#include "update/UpdateQuestion.h"

namespace
{
constexpr uint32_t kDarkText = 0xFF151515;
constexpr uint32_t kLightText = 0xFFEFEFEF;
const char* const kProceed = " \n\n   The update may take several minutes.\n   Do you want to proceed?";
} // namespace

juce::String UpdateQuestion::versionLine (std::optional<int> firmware2, std::optional<int> firmware1, std::optional<int> resourceData)
{
    juce::String line ("Version:  ");
    // Firmware 2's word shows its high byte in hex without padding and its low byte in two digits:
    // 0x0105 gives 1.05.
    line << (firmware2 ? juce::String::formatted ("%x.%02x", (*firmware2 >> 8) & 0xFF, *firmware2 & 0xFF) : juce::String ("--"));
    line << (firmware1 ? juce::String::formatted (".%02x", *firmware1 & 0xFF) : juce::String (".--"));
    line << (resourceData ? juce::String::formatted (".%02x", *resourceData & 0xFF) : juce::String (".--"));
    return line;
}

UpdateQuestion UpdateQuestion::forFile (const juce::String& line)
{
    return { line + kProceed, kLightText };
}

uint32_t UpdateQuestion::versionValue (const std::array<int32_t, 3>& w) noexcept
{
    // Firmware 2 fills bits 16 and up, firmware 1's low byte bits 8 to 15 and the resource data's
    // low byte bits 0 to 7, so firmware 2 outranks the others: {0x0105, 2, 3} gives 0x01050203.
    return ((uint32_t) w[0] << 16) | (((uint32_t) w[1] << 8) & 0xFFFF) | ((uint32_t) w[2] & 0xFF);
}

UpdateQuestion UpdateQuestion::forBuiltInImage (const juce::String& line,
                                                const std::array<int32_t, 3>& image,
                                                const std::array<int32_t, 3>& device)
{
    // An image newer than the device gets the version line alone, in the look-and-feel's colour.
    if (versionValue (image) > versionValue (device))
        return { line, std::nullopt };

    juce::String text (line);
    text << "\n\n\n\n\n"
         << "   You already have the newest version included in this editor.  \n"
         << "   A newer firmware comes with a newer release of this editor.     \n"
         << kProceed;
    return { text, kDarkText };
}
