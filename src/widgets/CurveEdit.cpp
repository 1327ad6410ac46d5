/*
 * Edits a list of curve points through a CurvePointList it is handed as a pointer. The plot on the
 * left takes clicks that select or insert a point and drags that move it. Two vertical sliders on
 * the right show and set the selected point's position and velocity. Mouse and slider edits both
 * go to the list's selected point and repaint. The sliders are refilled without notification, so
 * filling them never writes back. With no list set, only the empty frame is painted and all input
 * is ignored.
 */
#include "widgets/CurveEdit.h"

#include "lookandfeel/Palette.h"

#include <algorithm>

namespace
{
constexpr int plotMargin = 10;
// The remaining 72 pixels hold the 10-pixel left margin, a 10-pixel gap and the 52-pixel column of
// labels and sliders laid out in resized.
constexpr int sliderColumn = 72; // plot width is the editor's width less this
/** A middle point dragged further than this above or below the plot is removed. */
constexpr int removeAbove = -73;
// Both limits are in curve units counted down from the plot's top, the y that screenToCurve gives
// before it is flipped, so 0 is the top edge and maxY the bottom.
constexpr int removeBelow = 177;

std::unique_ptr<juce::Label> makeHeading (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, palette::textGrey);
    label->setColour (juce::Label::outlineColourId, palette::transparent);
    label->setColour (juce::TextEditor::textColourId, palette::textGrey);
    label->setColour (juce::TextEditor::backgroundColourId, palette::transparent);
    return label;
}

// The clamp matches the range here; showSelection later narrows the position slider's clamp to the
// selected point's neighbours, while the range, and so the track, stays whole.
std::unique_ptr<CSliderSpecial> makeSlider (double maximum)
{
    auto slider = std::make_unique<CSliderSpecial> ("new slider");
    slider->clampMin = 0.0;
    slider->clampMax = maximum;
    slider->setRange (0.0, maximum, 1.0);
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::TextBoxAbove, false, 80, 16);
    slider->setColour (juce::Slider::backgroundColourId, palette::rangeBackground);
    slider->setColour (juce::Slider::thumbColourId, palette::headerOrange);
    slider->setColour (juce::Slider::trackColourId, palette::meterTrack);
    slider->setColour (juce::Slider::rotarySliderFillColourId, palette::frameGrey);
    slider->setColour (juce::Slider::rotarySliderOutlineColourId, palette::textGrey);
    slider->setColour (juce::Slider::textBoxTextColourId, palette::textGrey);
    slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
    slider->setColour (juce::Slider::textBoxHighlightColourId, palette::textGrey);
    slider->setColour (juce::Slider::textBoxOutlineColourId, palette::textGrey);
    return slider;
}
} // namespace

CurveEdit::CurveEdit()
{
    posLabel = makeHeading (TRANS ("POS"));
    addAndMakeVisible (*posLabel);
    velLabel = makeHeading (TRANS ("VEL"));
    addAndMakeVisible (*velLabel);

    posSlider = makeSlider (CurvePointList::maxX);
    addAndMakeVisible (*posSlider);
    posSlider->addListener (this);

    velSlider = makeSlider (CurvePointList::maxY);
    addAndMakeVisible (*velSlider);
    velSlider->addListener (this);

    setSize (600, 168);
}

CurveEdit::~CurveEdit()
{
    posSlider->removeListener (this);
    velSlider->removeListener (this);
}

//==============================================================================
juce::Point<int> CurveEdit::pointToScreen (int32_t x, int32_t y, int width, int height)
{
    // Curve y grows upward, so it is subtracted from the plot's bottom edge: (0, 0) lands at (10,
    // height - 10) and (maxX, maxY) at (width - 62, 10).
    return { plotMargin + (width - sliderColumn) * x / CurvePointList::maxX,
             height - plotMargin - (height - 2 * plotMargin) * y / CurvePointList::maxY };
}

juce::Point<int> CurveEdit::screenToCurve (int mouseX, int mouseY, int width, int height)
{
    const int plotWidth = width - sliderColumn;
    const int plotHeight = height - 2 * plotMargin;
    // A plot with no size would divide by zero; -1 puts the result outside the range mouseDown
    // accepts.
    if (plotWidth <= 0 || plotHeight <= 0)
        return { -1, -1 };

    // x is rounded to the nearest unit by adding half the plot width: at width 600 the plot is 528
    // wide, and mouse x 274 gives (264 * maxX + 264) / 528, that is (maxX + 1) / 2 rounded down. y
    // is not flipped, so callers subtract it from maxY.
    return { (CurvePointList::maxX * (mouseX - plotMargin) + plotWidth / 2) / plotWidth,
             CurvePointList::maxY * (mouseY - plotMargin) / plotHeight };
}

//==============================================================================
void CurveEdit::setCurve (CurvePointList* list)
{
    curve = list;
    if (curve == nullptr)
    {
        repaint();
        return;
    }

    if (curve->points.empty())
    {
        // An empty list gets the two end points, so there is always a first and a last point to
        // select and pin.
        curve->points = { { 0, 0 }, { CurvePointList::maxX, CurvePointList::maxY } };
        curve->selected = 0;
    }
    // A selection left from another list, or a negative one, falls back to the first point,
    // because showSelection indexes the points with it.
    if (curve->selected < 0 || curve->selected >= curve->size())
        curve->selected = 0;

    showSelection (false);
}

bool CurveEdit::insertOrSelectPoint (int32_t x, int32_t y)
{
    if (curve == nullptr)
        return false;

    // Either way the selected point is shown and the drag is armed, so the following mouseDrag
    // moves it.
    const bool inserted = curve->selectOrInsert (x, y);
    showSelection (true);
    return inserted;
}

void CurveEdit::buildCurveTable (uint8_t* table) const
{
    // With no curve the caller's table is left as it was.
    if (curve != nullptr)
        curve->buildCurveTable (table);
}

// Dereferences curve, so it needs a list: both callers return earlier when it is null.
void CurveEdit::showSelection (bool armDrag)
{
    repaint();
    if (armDrag)
        dragging = true;

    showSelectedInSliders();

    const int s = curve->selected;
    const int n = curve->size();
    // End points keep their x, so the position slider is pinned to 0 or maxX. A middle point stays
    // strictly between its neighbours: neighbours at x 10 and 20 give a clamp of 11 to 19.
    if (s == 0)
        posSlider->clampMin = posSlider->clampMax = 0;
    else if (s == n - 1)
        posSlider->clampMin = posSlider->clampMax = CurvePointList::maxX;
    else
    {
        posSlider->clampMin = curve->points[(size_t) s - 1].x + 1;
        posSlider->clampMax = curve->points[(size_t) s + 1].x - 1;
    }
}

void CurveEdit::showSelectedInSliders()
{
    if (curve == nullptr || curve->selected < 0 || curve->selected >= curve->size())
        return;

    const auto& point = curve->points[(size_t) curve->selected];
    // dontSendNotification keeps sliderValueChanged from firing and writing the same values back
    // through moveSelected.
    posSlider->setValue (point.x, juce::dontSendNotification);
    velSlider->setValue (point.y, juce::dontSendNotification);
}

//==============================================================================
void CurveEdit::mouseDown (const juce::MouseEvent& e)
{
    if (curve == nullptr || ! isEnabled() || ! e.mods.isLeftButtonDown())
        return;

    const auto c = screenToCurve (e.x, e.y, getWidth(), getHeight());
    // Clicks outside the plot's curve range select nothing, including positions that screenToCurve
    // marks with -1.
    if (c.x < 0 || c.x > CurvePointList::maxX || c.y < 0 || c.y > CurvePointList::maxY)
        return;

    insertOrSelectPoint (c.x, CurvePointList::maxY - c.y);
}

void CurveEdit::mouseDrag (const juce::MouseEvent& e)
{
    if (curve == nullptr || ! dragging)
        return;

    const auto c = screenToCurve (e.x, e.y, getWidth(), getHeight());
    // Only y is clamped here: a drag above or below the plot pins the point to maxY or 0 until the
    // drag passes a removal limit.
    const int32_t y = std::clamp (CurvePointList::maxY - c.y, 0, CurvePointList::maxY);
    const int s = curve->selected;
    const bool endPoint = s == 0 || s == curve->size() - 1;

    // End points are never removed. Removing a middle point also disarms the drag, so further
    // movement before mouseUp does nothing.
    if (! endPoint && (c.y < removeAbove || c.y > removeBelow))
    {
        curve->removeSelected();
        dragging = false;
    }
    else
    {
        curve->moveSelected (c.x, y);
    }

    showSelectedInSliders();
    repaint();
}

void CurveEdit::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void CurveEdit::sliderValueChanged (juce::Slider*)
{
    if (curve == nullptr)
        return;

    // Either slider writes both values, so the point moves to the pair shown. The interval of 1
    // keeps the values whole before the cast.
    curve->moveSelected (static_cast<int32_t> (posSlider->getValue()),
                         static_cast<int32_t> (velSlider->getValue()));
    repaint();
}

//==============================================================================
void CurveEdit::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.fillAll (palette::lightBackground);
    g.setColour (palette::textGrey.withMultipliedAlpha (0.5f));
    // The frame is drawn even without a curve.
    g.drawRect (juce::Rectangle<int> (plotMargin, plotMargin, w - sliderColumn, h - 2 * plotMargin).toFloat(), 1.0f);

    if (curve == nullptr)
        return;

    juce::Point<float> previous;
    // Consecutive points are joined in list order, each segment drawn after its end dot and so
    // over it.
    for (int i = 0; i < curve->size(); ++i)
    {
        const auto& point = curve->points[(size_t) i];
        const auto centre = pointToScreen (point.x, point.y, w, h).toFloat();

        if (i == curve->selected)
            g.setColour (palette::accentOrange);
        else
            g.setColour (palette::textDark.withMultipliedAlpha (0.5f));
        g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));

        if (i > 0)
        {
            g.setColour (palette::textDark);
            g.drawLine ({ previous, centre }, 1.5f);
        }
        previous = centre;
    }

    // A disabled editor gets a translucent wash; mouseDown ignores clicks in that state too.
    if (! isEnabled())
    {
        g.setColour (palette::lightBackground.withMultipliedAlpha (0.5f));
        g.fillRect (8, plotMargin, w - 52, h - 2 * plotMargin);
    }
}

void CurveEdit::resized()
{
    const int w = getWidth();
    // Labels and sliders sit in a 44-pixel column starting 52 pixels from the right edge, clear of
    // the plot, which ends at width - 62.
    posLabel->setBounds (w - 52, 4, 44, 16);
    posSlider->setBounds (w - 52, 20, 44, 90);
    velLabel->setBounds (w - 52, 114, 44, 16);
    velSlider->setBounds (w - 52, 130, 44, 90);
}
