#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

/** The question asked before an update: its text and the text colour its
    box takes (none: the box keeps the look-and-feel's). */
struct UpdateQuestion
{
    static constexpr const char* title = "Update";
    static constexpr const char* yes = "Yes";
    static constexpr const char* no = "No";

    juce::String text;
    std::optional<uint32_t> textColour; // ARGB

    /** "Version:  " and the versions of firmware 2 ("%x.%02x" of its two
        bytes), firmware 1 and the resource data (".%02x" of the low byte
        each); "--" or ".--" for a part the container does not validly hold. */
    static juce::String versionLine (std::optional<int> firmware2, std::optional<int> firmware1, std::optional<int> resourceData);

    /** The question for an update file. */
    static UpdateQuestion forFile (const juce::String& versionLine);

    /** The question for the editor's built-in image. image and device are
        the version words {firmware 2, firmware 1, resource data} of the image
        and of what the "GLOBAL" page last showed: when the image is not newer
        the user is told so and asked whether to proceed; when it is newer the
        version line alone is shown. */
    static UpdateQuestion forBuiltInImage (const juce::String& versionLine,
                                           const std::array<int32_t, 3>& image,
                                           const std::array<int32_t, 3>& device);

    /** The three words as one number that orders versions. */
    static uint32_t versionValue (const std::array<int32_t, 3>& words) noexcept;
};
