#include "lookandfeel/userLookAnddFeel_V4Custom.h"

#include "lookandfeel/InstalledFontFile.h"
#include "lookandfeel/ScaledTypeface.h"

#include <map>

namespace juce
{
namespace
{
/** Whether the family is installed, asked of the system's font configuration
    for that family alone: listing every font would open each font file on
    the machine, a large share of the editor's start-up. */
bool isInstalled (const String& family)
{
    static std::map<String, bool> known; // the message thread asks
    // Each family is asked at most once. Later calls read the cached answer, a negative one
    // included, so a font installed while the editor runs is not seen.
    auto found = known.find (family);
    if (found == known.end())
        found = known.emplace (family, InstalledFontFile::isInstalled (family)).first;
    return found->second;
}

/** The installed face of the font's family and style, loaded from its file,
    with the glyph fallback face for the characters it lacks; JUCE's own
    lookup when the family has no file (it scans every font). */
Typeface::Ptr systemTypefaceFor (const Font& font)
{
    // The fallback face is looked up once, on first use, and passed to every face loaded from a
    // file.
    static const auto fallback = InstalledFontFile::find (userLookAnddFeel_V4Custom::glyphFallbackFamily, "Regular");

    // When no file is found, or loading gives null, JUCE's own lookup takes over.
    if (auto typeface = InstalledFontFile::find (font.getTypefaceName(), font.getTypefaceStyle()).load (fallback))
        return typeface;
    return Typeface::createSystemTypefaceFor (font);
}

// Candidates are tried in order and the first installed one wins. An empty String means none is
// installed, which callers test with isNotEmpty.
String firstInstalled (std::initializer_list<const char*> candidates)
{
    for (auto* name : candidates)
        if (isInstalled (name))
            return name;
    return {};
}

/** Ascent plus descent in ems: JUCE gives a font's height to this span, so
    two typefaces of different spans draw letters of different sizes at the
    same height. The requested families are the ones whose size the editor's
    layout was made for; the installed ones are those they map to. */
struct EmSpan
{
    const char* family;
    float span;
};

constexpr EmSpan requestedSpans[] = {
    { "Arial Unicode MS", 1.340f },
};

constexpr EmSpan installedSpans[] = {
    { "Liberation Sans", 1.117f },
    { "Arimo", 1.117f },
    { "DejaVu Sans", 1.164f },
};

// Matching ignores case. An unlisted family gives 0, which sizeScaleFor reads as an unknown span.
template <size_t n>
float spanOf (const EmSpan (&table)[n], const String& family)
{
    for (const auto& entry : table)
        if (family.equalsIgnoreCase (entry.family))
            return entry.span;
    return 0.0f;
}

// getTooltipBounds and drawTooltip both build their layout here, so the size measured comes from
// the same font, wrapping and 400-pixel width as the text drawn.
TextLayout makeTooltipLayout (const String& text, Colour colour)
{
    AttributedString s;
    s.setJustification (Justification::centred);
    s.setWordWrap (AttributedString::byWord);
    s.append (text, Font (18.0f, Font::plain), colour);

    TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}
} // namespace

userLookAnddFeel_V4Custom::userLookAnddFeel_V4Custom()
{
    // Knob fills default to this colour. A colour set on a slider itself is still found first by
    // findColour.
    setColour (Slider::rotarySliderFillColourId, Colour (0xffef7a00));
}

String userLookAnddFeel_V4Custom::resolveFamily (const String& requested)
{
    // An installed family is kept as asked, even one whose name looks sans or mono.
    if (isInstalled (requested))
        return requested;

    // Any name starting with Arial counts as sans, and so does JUCE's default sans placeholder.
    const bool isSans = requested == Font::getDefaultSansSerifFontName()
                        || requested.startsWithIgnoreCase ("Arial");
    if (isSans)
    {
        auto sans = firstInstalled ({ "Liberation Sans", "Arimo", "DejaVu Sans" });
        if (sans.isNotEmpty())
            return sans;
    }

    if (requested == Font::getDefaultMonospacedFontName() || requested.containsIgnoreCase ("Mono"))
    {
        auto mono = firstInstalled ({ "PT Mono", "Liberation Mono", "DejaVu Sans Mono" });
        if (mono.isNotEmpty())
            return mono;
    }

    return requested;
}

float userLookAnddFeel_V4Custom::sizeScaleFor (const String& requested, const String& family)
{
    const float requestedSpan = spanOf (requestedSpans, requested);
    const float familySpan = spanOf (installedSpans, family);
    if (requestedSpan <= 0.0f || familySpan <= 0.0f || family.equalsIgnoreCase (requested))
        return 1.0f;
    // Liberation Sans standing in for Arial Unicode MS gives 1.117 / 1.340, about 0.834, so its
    // letters draw at that fraction of their usual size.
    return familySpan / requestedSpan;
}

Typeface::Ptr userLookAnddFeel_V4Custom::getTypefaceForFont (const Font& font)
{
    auto requested = font.getTypefaceName();
    if (requested == Font::getDefaultSansSerifFontName())
        requested = defaultSansFamily;

    const auto family = resolveFamily (requested);

    if (family != requested)
    {
        Font mapped (font);
        mapped.setTypefaceName (family);
        auto typeface = systemTypefaceFor (mapped);

        const float scale = sizeScaleFor (requested, family);
        // A null typeface is returned as it is, and a scale of 1 skips the wrapper.
        if (typeface != nullptr && scale != 1.0f)
            return new ScaledTypeface (typeface, scale);
        return typeface;
    }

    // An installed family named as it is; the placeholders for the default
    // serif and monospaced faces are JUCE's to resolve.
    if (! requested.startsWith ("<"))
    {
        Font named (font);
        named.setTypefaceName (requested);
        return systemTypefaceFor (named);
    }

    return LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
int userLookAnddFeel_V4Custom::getDefaultScrollbarWidth()
{
    return 12;
}

void userLookAnddFeel_V4Custom::drawButtonBackground (Graphics& g, Button& button, const Colour& backgroundColour,
                                                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const float cornerSize = 3.0f;
    // The half-pixel inset puts the 1-pixel outline on whole pixels. jmax keeps a button of zero
    // size from giving negative bounds.
    const Rectangle<float> bounds (0.5f, 0.5f,
                                   jmax (0.0f, (float) button.getWidth() - 1.0f),
                                   jmax (0.0f, (float) button.getHeight() - 1.0f));

    // A button with focus is made more saturated (× 1.3) and others less (× 0.9); a disabled
    // button is drawn at half alpha.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressing moves the colour 0.2 toward its contrast and hovering moves it 0.05, so a pressed
    // button stands out more than a hovered one.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    const bool flatOnLeft = button.isConnectedOnLeft();
    const bool flatOnRight = button.isConnectedOnRight();
    const bool flatOnTop = button.isConnectedOnTop();
    const bool flatOnBottom = button.isConnectedOnBottom();

    if (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom)
    {
        Path path;
        // A corner stays round only when neither side it touches is connected. A button joined on
        // its left gets square top-left and bottom-left corners.
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  cornerSize, cornerSize,
                                  ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                  ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

        g.setColour (baseColour);
        g.fillPath (path);
        // The frame colour is read under ComboBox::outlineColourId from the button or, failing
        // that, from the look and feel.
        g.setColour (button.findColour (ComboBox::outlineColourId));
        g.strokePath (path, PathStrokeType (1.0f));
    }
    else
    {
        g.setColour (baseColour);
        g.fillRoundedRectangle (bounds, cornerSize);
        g.setColour (button.findColour (ComboBox::outlineColourId));
        g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
    }
}

Font userLookAnddFeel_V4Custom::getTextButtonFont (TextButton&, int buttonHeight)
{
    // Text height is 70 % of the button's height, up to 16: a 20-pixel button gets 14.
    return Font (jmin (16.0f, (float) buttonHeight * 0.7f), Font::plain);
}

void userLookAnddFeel_V4Custom::drawButtonText (Graphics& g, TextButton& button, bool, bool)
{
    const Font font (getTextButtonFont (button, button.getHeight()));
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? TextButton::textColourOnId
                                                            : TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const int width = button.getWidth();
    const int height = button.getHeight();
    // For a 100 × 24 button: yIndent is 4, cornerSize is 6 and fontHeight is round(16 × 0.6) = 10.
    // Each indent is min(10, 2 + 3) = 5, which leaves 90 pixels for the text. A connected side
    // halves its corner share.
    const int yIndent = jmin (4, roundToInt ((float) height * 0.3f));
    const int cornerSize = jmin (width, height) / 4;
    const int fontHeight = roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = width - leftIndent - rightIndent;

    // A button too narrow for its indents draws no text.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, height - yIndent * 2,
                          Justification::centred, 2);
}

//==============================================================================
void userLookAnddFeel_V4Custom::drawComboBox (Graphics& g, int width, int height, bool, int, int, int, int,
                                              ComboBox& box)
{
    // Boxes inside a ChoicePropertyComponent get square corners; all others get 3-pixel rounding.
    const float cornerSize = box.findParentComponentOfClass<ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);

    g.setColour (box.findColour (ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, cornerSize);

    g.setColour (box.findColour (ComboBox::outlineColourId));
    g.drawRoundedRectangle (area.reduced (0.5f, 0.5f), cornerSize, 1.0f);

    // height / 2 is integer division, so the arrow's centre line lands on a whole pixel: a height
    // of 21 gives 10.
    const float cy = (float) (height / 2);
    Path arrow;
    // A downward triangle 8 pixels wide, with its tip 7 pixels from the right edge and 2 pixels
    // below the centre line.
    arrow.addTriangle ((float) width - 11.0f, cy - 2.0f,
                       (float) width - 7.0f, cy + 2.0f,
                       (float) width - 3.0f, cy - 2.0f);

    // withAlpha replaces the colour's own alpha, so a disabled box's arrow is drawn at 0.2
    // whatever the arrow colour's alpha is.
    g.setColour (box.findColour (ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.fillPath (arrow);
}

void userLookAnddFeel_V4Custom::positionComboBoxText (ComboBox& box, Label& label)
{
    // The text ends where the arrow begins.
    label.setBounds (1, 1, box.getWidth() - 12, box.getHeight() - 2);
    label.setFont (LookAndFeel_V4::getComboBoxFont (box));
}

//==============================================================================
void userLookAnddFeel_V4Custom::drawLabel (Graphics& g, Label& label)
{
    // The background is filled in every state, editing included.
    g.fillAll (label.findColour (Label::backgroundColourId));

    // Most labels have a transparent outline, and some a transparent text:
    // blending nothing over a page changes no pixel, so it is left out.
    bool outlineShows = true;

    // While the label is being edited no text is drawn here, and the outline is set only when the
    // label is enabled.
    if (! label.isBeingEdited())
    {
        // A disabled label's text and outline are drawn at 30 % of their own alpha.
        const float alpha = label.isEnabled() ? 1.0f : 0.3f;
        const Font font (getLabelFont (label));
        const auto textColour = label.findColour (Label::textColourId).withMultipliedAlpha (alpha);

        if (! textColour.isTransparent())
        {
            g.setColour (textColour);
            g.setFont (font);

            const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

            // The line limit is the number of font heights that fit the text area, and at least
            // one: a 40-pixel area with a 15-pixel font allows 2 lines.
            labelLayouts.drawFitted (g, label, label.getText(), textArea, label.getJustificationType(),
                                     jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                                     label.getMinimumHorizontalScale());
        }

        const auto outline = label.findColour (Label::outlineColourId).withMultipliedAlpha (alpha);
        g.setColour (outline);
        // The outline colour stays set on g, so drawRect below draws in it.
        outlineShows = ! outline.isTransparent();
    }
    else if (label.isEnabled())
    {
        const auto outline = label.findColour (Label::outlineColourId);
        g.setColour (outline);
        outlineShows = ! outline.isTransparent();
    }

    if (outlineShows)
        g.drawRect (label.getLocalBounds());
}

//==============================================================================
void userLookAnddFeel_V4Custom::drawGroupComponentOutline (Graphics& g, int width, int height, const String& text,
                                                           const Justification& position, GroupComponent& group)
{
    // A frame in transparent colours only marks out an area of its page:
    // stroking it would change no pixel.
    if (group.findColour (GroupComponent::outlineColourId).isTransparent()
        && group.findColour (GroupComponent::textColourId).isTransparent())
        return;

    // Any frame with a visible outline or title is drawn by V4 unchanged.
    LookAndFeel_V4::drawGroupComponentOutline (g, width, height, text, position, group);
}

//==============================================================================
void userLookAnddFeel_V4Custom::drawRotarySlider (Graphics& g, int x, int y, int width, int height,
                                                  float sliderPosProportional, float rotaryStartAngle,
                                                  float rotaryEndAngle, Slider& slider)
{
    // The radius, centre, dot positions and angle step all come from this geometry, built from the
    // box, the angle range, dotSize and dotCount.
    const KnobShapes::Geometry geometry { x, y, width, height, rotaryStartAngle, rotaryEndAngle, dotSize, dotCount };
    const float r = geometry.radius();
    const float cx = geometry.centreX();
    const float cy = geometry.centreY();
    // angle is used only by the small-knob drawing at the end; the dotted knob works from m
    // instead.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    const bool enabled = slider.isEnabled();
    // A disabled knob ignores hovering and uses one fixed colour. An enabled knob draws at 0.7
    // alpha, and at full alpha while hovered or dragged.
    const bool hot = enabled && slider.isMouseOverOrDragging();

    if (enabled)
        g.setColour (slider.findColour (Slider::rotarySliderFillColourId).withAlpha (hot ? 1.0f : 0.7f));
    else
        g.setColour (Colour (0x80808080));

    // Knobs with a radius above 12 draw as dots with a marker and a ring; smaller ones draw as a
    // stroked circle with a pointer.
    if (r > 12.0f)
    {
        // m is the last lit dot, truncated: with dotCount 40 at position 0.5, m is 20, and dots 0
        // to 20 light up.
        const int m = (int) ((float) dotCount * sliderPosProportional);

        // At position 0 no dots are lit, but the marker below is still drawn, at the first dot's
        // angle.
        if (sliderPosProportional != 0.0f)
        {
            // Dots more than a pixel's diagonal apart never share a pixel,
            // so one fill of them all gives each pixel the same coverage
            // and the same single blend as a fill per dot, at a fraction of
            // the cost. Closer dots are filled one by one.
            if (geometry.dotsApart())
            {
                // knobShapes may give a prepared path for this geometry and count. When it gives
                // null, the path is built from the geometry for this paint alone.
                if (const auto* dots = knobShapes.dotsUpTo (geometry, m))
                    g.fillPath (*dots);
                else
                    g.fillPath (geometry.dotsUpTo (m));
            }
            else
            {
                // The loop includes m, so m + 1 dots are filled, the same as in the single-path
                // case.
                for (int i = 0; i <= m; ++i)
                    g.fillEllipse (geometry.dot (i));
            }
        }

        const float h = r / 2.0f;
        // The marker takes the last lit dot's angle, so it moves in steps of one dot rather than
        // smoothly with the value.
        const float a = rotaryStartAngle + (float) m * geometry.step();
        // rp is the marker's distance from the centre: with r = 20 and dotSize 0.4, h is 10, rp is
        // 8 and dp is 2.
        const float rp = (1.0f - dotSize / 2.0f) * h;
        const float dp = h * dotSize / 2.0f;
        g.fillEllipse (cx + rp * std::sin (a) - dp - 1.0f, cy - rp * std::cos (a) - dp - 1.0f, 3.0f, 3.0f);

        // The ring is filled last, over the dots and the marker, in the same colour.
        g.fillPath (knobShapes.ring (geometry));
        return;
    }

    Path circle;
    // The circle has a radius of 0.8 r and is stroked 0.2 r wide, so it covers 0.7 r to 0.9 r. The
    // pointer runs from the centre out to r and is 0.4 r thick.
    circle.addEllipse (-0.8f * r, -0.8f * r, 1.6f * r, 1.6f * r);

    Path knob;
    PathStrokeType (0.2f * r, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (knob, circle);
    knob.addLineSegment (Line<float> (0.0f, 0.0f, 0.0f, -r), 0.4f * r);

    // The knob is built about the origin, turned to the value's angle less 0.07 radians, then
    // moved to the centre.
    g.fillPath (knob, AffineTransform::rotation (angle - 0.07f).translated (cx, cy));
}

//==============================================================================
Rectangle<int> userLookAnddFeel_V4Custom::getTooltipBounds (const String& tipText, Point<int> screenPos,
                                                            Rectangle<int> parentArea)
{
    const auto layout = makeTooltipLayout (tipText, Colours::black);
    // The tooltip window is 20 pixels wider and 16 taller than its text, for margins.
    const int w = (int) (layout.getWidth() + 20.0f);
    const int h = (int) (layout.getHeight() + 16.0f);

    // The tip opens away from the parent area's centre. Right of centre it sits w + 12 left of the
    // pointer, and below centre it sits h + 26 above it. It is then pushed back inside parentArea.
    return Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                           screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 26) : screenPos.y + 26,
                           w, h)
        .constrainedWithin (parentArea);
}

void userLookAnddFeel_V4Custom::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    const Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);

    g.setColour (findColour (TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (area, 5.0f);

    g.setColour (findColour (TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (area.reduced (0.5f, 0.5f), 5.0f, 1.0f);

    // Rebuilt with the tooltip's text colour. Its size matches what getTooltipBounds measured,
    // since both use makeTooltipLayout.
    makeTooltipLayout (text, findColour (TooltipWindow::textColourId)).draw (g, area);
}

//==============================================================================
void userLookAnddFeel_V4Custom::drawTabButton (TabBarButton& button, Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto activeArea = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto bkg = button.getTabBackgroundColour();
    const bool front = button.getToggleState();

    // The front tab is filled flat. Other tabs get a gradient from a brighter outer edge, the side
    // away from the content, to a darker inner one.
    if (front)
    {
        g.setColour (button.findColour (ComboBox::backgroundColourId));
    }
    else
    {
        Point<int> p1, p2;

        switch (orientation)
        {
            case TabbedButtonBar::TabsAtBottom: p1 = activeArea.getBottomLeft(); p2 = activeArea.getTopLeft();    break;
            case TabbedButtonBar::TabsAtTop:    p1 = activeArea.getTopLeft();    p2 = activeArea.getBottomLeft(); break;
            case TabbedButtonBar::TabsAtRight:  p1 = activeArea.getTopRight();   p2 = activeArea.getTopLeft();    break;
            case TabbedButtonBar::TabsAtLeft:   p1 = activeArea.getTopLeft();    p2 = activeArea.getTopRight();   break;
            default: break;
        }

        g.setGradientFill (ColourGradient (bkg.brighter (0.2f), p1.toFloat(), bkg.darker (0.1f), p2.toFloat(), false));
    }

    g.fillRect (activeArea);

    g.setColour (button.findColour (front ? TabbedButtonBar::frontOutlineColourId
                                          : TabbedButtonBar::tabOutlineColourId));

    // Every edge except the one facing the content gets a 1-pixel line: tabs at the top get no
    // bottom line.
    auto strip = activeArea;
    if (orientation != TabbedButtonBar::TabsAtBottom) g.fillRect (strip.removeFromTop (1));
    if (orientation != TabbedButtonBar::TabsAtTop)    g.fillRect (strip.removeFromBottom (1));
    if (orientation != TabbedButtonBar::TabsAtRight)  g.fillRect (strip.removeFromLeft (1));
    if (orientation != TabbedButtonBar::TabsAtLeft)   g.fillRect (strip.removeFromRight (1));

    // Text alpha is 1 when the tab is hovered or pressed, 0.8 otherwise, and 0.3 when the tab is
    // disabled.
    const float alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    auto textColour = bkg.contrasting().withMultipliedAlpha (alpha);

    // A text colour set on the bar wins over one set on this look and feel. Without either, the
    // tab background's contrasting colour is used.
    if (auto* bar = button.findParentComponentOfClass<TabbedButtonBar>())
    {
        const auto id = button.isFrontTab() ? TabbedButtonBar::frontTextColourId : TabbedButtonBar::tabTextColourId;

        if (bar->isColourSpecified (id))
            textColour = bar->findColour (id);
        else if (isColourSpecified (id))
            textColour = findColour (id);
    }

    const auto area = button.getTextArea().toFloat();
    float length = area.getWidth();
    float depth = area.getHeight();

    // Side tabs run their text along the height, so length and depth swap before the layout is
    // made.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    // The front tab's text is 10 % larger.
    TextLayout layout;
    LookAndFeel_V3::createTabTextLayout (button, length, front ? depth * 11.0f / 10.0f : depth, textColour, layout);

    AffineTransform transform;

    switch (orientation)
    {
        case TabbedButtonBar::TabsAtLeft:
            // Rotating by −90° and moving to the bottom-left puts the layout's top edge on the
            // area's left, with the text reading upward. Tabs on the right are turned the other
            // way and read downward.
            transform = transform.rotated (MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        case TabbedButtonBar::TabsAtTop:
        case TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (area.getX(), area.getY());
            break;
    }

    g.addTransform (transform);
    layout.draw (g, Rectangle<float> (length, depth));
}

//==============================================================================
void userLookAnddFeel_V4Custom::drawTableHeaderColumn (Graphics& g, TableHeaderComponent& header,
                                                       const String& columnName, int, int width, int height,
                                                       bool isMouseOver, bool isMouseDown, int columnFlags)
{
    const auto highlightColour = header.findColour (TableHeaderComponent::highlightColourId);

    // A pressed column gets the full highlight, and a hovered one gets 62.5 % of its alpha.
    if (isMouseDown)
        g.fillAll (highlightColour);
    else if (isMouseOver)
        g.fillAll (highlightColour.withMultipliedAlpha (0.625f));

    Rectangle<int> area (4, 0, jmax (0, width - 8), height);

    // The triangle's tip is at −0.8 for a forward sort, pointing up, and at 0.8 for a backward
    // sort, pointing down. It is scaled to fit a square strip at the right.
    if ((columnFlags & (TableHeaderComponent::sortedForwards | TableHeaderComponent::sortedBackwards)) != 0)
    {
        Path sortArrow;
        sortArrow.addTriangle (0.0f, 0.0f,
                               0.5f, (columnFlags & TableHeaderComponent::sortedForwards) != 0 ? -0.8f : 0.8f,
                               1.0f, 0.0f);

        // The strip is cut from area, so the column name's width below shrinks by it.
        const auto strip = area.removeFromRight (jmin (height / 2, area.getWidth())).reduced (2);
        g.setColour (Colour (0x99000000));
        g.fillPath (sortArrow, sortArrow.getTransformToScaleToFit (strip.toFloat(), true));
    }

    g.setColour (header.findColour (TableHeaderComponent::textColourId));
    g.setFont (Font ((float) height * 0.8f, Font::plain));
    // The name starts 4 pixels in, and its width is whatever area kept after any arrow strip.
    g.drawFittedText (columnName, Rectangle<int> (4, 0, area.getWidth(), jmax (0, height)),
                      Justification::centredLeft, 1);
}
//==============================================================================
void userLookAnddFeel_V4Custom::drawFileBrowserRow (Graphics& g, int width, int height, const File&,
                                                    const String& filename, Image* icon,
                                                    const String& fileSizeDescription,
                                                    const String& fileTimeDescription, bool isDirectory,
                                                    bool isItemSelected, int, DirectoryContentsDisplayComponent& dcc)
{
    auto* list = dynamic_cast<Component*> (&dcc);
    // Colours come from the list's component when dcc is one, and from this look and feel
    // otherwise.
    const auto colour = [this, list] (int id) { return list != nullptr ? list->findColour (id) : findColour (id); };

    if (isItemSelected)
        g.fillAll (colour (DirectoryContentsDisplayComponent::highlightColourId));

    const int iconWidth = 32;
    // A valid icon is drawn within the first 32 pixels, less a 2-pixel margin, and is only ever
    // shrunk. Otherwise the default folder or document image is drawn, if there is one.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin (*icon, 2, 2, iconWidth - 4, height - 4,
                           RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, false);
    else if (auto* d = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        d->drawWithin (g, Rectangle<float> (2.0f, 2.0f, iconWidth - 4.0f, (float) height - 4.0f),
                       RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour (colour (isItemSelected ? DirectoryContentsDisplayComponent::highlightedTextColourId
                                        : DirectoryContentsDisplayComponent::textColourId));
    g.setFont ((float) height * 0.7f);

    // Files in rows wider than 450 split into columns: the name up to 70 %, the size from 70 % to
    // 80 %, and the date from 80 % to 8 pixels from the end. At a width of 600, the size column
    // starts at 420 and the date at 480.
    if (width > 450 && ! isDirectory)
    {
        const auto sizeX = roundToInt ((float) width * 0.7f);
        const auto dateX = roundToInt ((float) width * 0.8f);
        g.drawFittedText (filename, iconWidth, 0, sizeX - iconWidth, height, Justification::centredLeft, 1);

        g.setFont ((float) height * 0.5f);
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, Justification::centredRight, 1);
    }
    else
    {
        // Folders and narrow rows show only the name, across the whole width after the icon.
        g.drawFittedText (filename, iconWidth, 0, width - iconWidth, height, Justification::centredLeft, 1);
    }
}
} // namespace juce
