#pragma once

#include "lookandfeel/KnobShapes.h"
#include "lookandfeel/LabelTextLayouts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** The editor's default look-and-feel: dot-ring rotary knobs, flat combo
    boxes, buttons, labels, tabs, table headers and tooltips in the editor's
    colours. */
class userLookAnddFeel_V4Custom : public LookAndFeel_V4
{
public:
    userLookAnddFeel_V4Custom();
    ~userLookAnddFeel_V4Custom() override = default;

    /** The face the editor's text is drawn in unless a control names another;
        the main component makes it the default sans-serif typeface name. */
    static constexpr const char* defaultSansFamily = "Arial Unicode MS";

    /** The face whose glyphs stand in for characters that the face of a text
        lacks, such as the full-width colon: JUCE draws a text in one typeface
        and, on Linux, takes no other for a missing character. */
    static constexpr const char* glyphFallbackFamily = "Droid Sans Fallback";

    /** Maps the font names the editor asks for ("Arial Unicode MS", "Arial",
        the default sans-serif, which stands for defaultSansFamily) to an
        installed family, so that bold and monospace survive on systems
        without those fonts. A family whose letters are smaller at the same
        height than the installed one's is drawn scaled to its own size. */
    Typeface::Ptr getTypefaceForFont (const Font& font) override;

    /** The family that a requested family name is drawn with. */
    static String resolveFamily (const String& requested);

    /** The factor by which the installed family's letters are drawn when it
        stands in for the requested one: 1 for a family of the same
        proportions ("Arial" and Liberation Sans), below 1 for one whose
        letters are smaller at the same height ("Arial Unicode MS"). */
    static float sizeScaleFor (const String& requested, const String& family);

    int getDefaultScrollbarWidth() override;

    void drawButtonBackground (Graphics&, Button&, const Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    Font getTextButtonFont (TextButton&, int buttonHeight) override;
    void drawButtonText (Graphics&, TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawComboBox (Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, ComboBox&) override;
    void positionComboBoxText (ComboBox&, Label&) override;

    void drawLabel (Graphics&, Label&) override;

    void drawGroupComponentOutline (Graphics&, int width, int height, const String& text,
                                    const Justification&, GroupComponent&) override;

    void drawRotarySlider (Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, Slider&) override;

    Rectangle<int> getTooltipBounds (const String& tipText, Point<int> screenPos, Rectangle<int> parentArea) override;
    void drawTooltip (Graphics&, const String& text, int width, int height) override;

    void drawTabButton (TabBarButton&, Graphics&, bool isMouseOver, bool isMouseDown) override;

    void drawTableHeaderColumn (Graphics&, TableHeaderComponent&, const String& columnName, int columnId,
                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;

    /** JUCE's own file browser row, with the size and date in the row's text
        colour: JUCE draws them in a fixed dark grey that the editor's dark
        panels make unreadable. */
    void drawFileBrowserRow (Graphics&, int width, int height, const File&, const String& filename, Image* icon,
                             const String& fileSizeDescription, const String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             DirectoryContentsDisplayComponent&) override;

    /** Diameter of a ring dot as a fraction of the knob radius. */
    float dotSize = 0.15f;
    /** Dot steps between a rotary slider's start and end angle. */
    int32_t dotCount = 18;

private:
    KnobShapes knobShapes;
    LabelTextLayouts labelLayouts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (userLookAnddFeel_V4Custom)
};
} // namespace juce
