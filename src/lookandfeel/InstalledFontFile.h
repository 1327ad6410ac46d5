#pragma once

#include <juce_graphics/juce_graphics.h>

/** An installed outline font, found by family and style through the
    system's font configuration and its cache, without opening every font on
    the machine; and a typeface loaded straight from such a file. */
class InstalledFontFile
{
public:
    juce::File file;
    int faceIndex = 0;

    bool exists() const { return file != juce::File(); }

    /** The face whose family name is `family` exactly and whose style is
        `style` (ignoring case); failing that the family's regular face,
        then any of its faces. Nothing when the family is not installed. */
    static InstalledFontFile find (const juce::String& family, const juce::String& style);

    /** Whether an outline face of the family is installed. */
    static bool isInstalled (const juce::String& family);

    /** The face as a typeface, with the outlines, advances and kerning the
        system's own typefaces would give; nullptr when the file does not
        open. */
    juce::Typeface::Ptr load() const;

    /** The same, drawing a printable character the face lacks with the glyph
        of `fallback`, where that face holds it, at the face's own em size in
        place of the face's empty box: JUCE draws a text in one typeface and
        asks no other for a missing character. */
    juce::Typeface::Ptr load (const InstalledFontFile& fallback) const;
};
