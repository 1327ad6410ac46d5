#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** The editor's default look-and-feel. */
class userLookAnddFeel_V4Custom : public LookAndFeel_V4
{
public:
    userLookAnddFeel_V4Custom();
    ~userLookAnddFeel_V4Custom() override = default;

    /** Maps the font names the editor asks for ("Arial Unicode MS", "Arial",
        the default sans-serif) to an installed family with the same metrics,
        so that bold and monospace survive on systems without those fonts. */
    Typeface::Ptr getTypefaceForFont (const Font& font) override;

    /** The family that a requested family name is drawn with. */
    static String resolveFamily (const String& requested);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (userLookAnddFeel_V4Custom)
};
} // namespace juce
