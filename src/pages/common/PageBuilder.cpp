/*
 * Builds a page's children in the editor's page style. Every maker creates its JUCE control
 * through adopt, which adds it to the page, sets its bounds and moves its ownership into the
 * page's vector. The maker then sets range, style, colours and translated text, and only then
 * attaches the page's listener for that kind of control. Knobs and linear sliders share their
 * styling in styleKnob and styleSlider, and labels take their font from font. The builder keeps
 * references to the page, the vector and the listeners, so all of them must outlive it; it owns
 * nothing itself.
 */
#include "pages/common/PageBuilder.h"

#include "widgets/CustomComboBox.h"
#include "widgets/ImageButtonWithText.h"
#include "widgets/SliderConvertText.h"
#include "widgets/sliderComboBox.h"

// Any of the three listeners may be null; each maker checks for null, so controls of that kind are
// then made without a listener.
PageBuilder::PageBuilder (juce::Component& pageToBuild, std::vector<std::unique_ptr<juce::Component>>& ownedChildren,
                          juce::Slider::Listener* sliders, juce::ComboBox::Listener* lists, juce::Button::Listener* buttons)
    : page (pageToBuild), owned (ownedChildren), sliderListener (sliders), listListener (lists), buttonListener (buttons)
{
}

// For example, font (18, true) gives an 18-point bold font whose style name is "Bold"; the style
// name is set to match the bold flag as well.
juce::Font PageBuilder::font (float points, bool bold, float kerning)
{
    juce::Font result (points, bold ? juce::Font::bold : juce::Font::plain);
    result.setTypefaceStyle (bold ? "Bold" : "Regular");
    // A kerning of 0 leaves the font's own spacing, so only a non-zero factor is set.
    if (kerning != 0.0f)
        result.setExtraKerningFactor (kerning);
    return result;
}

// The knob moves in whole steps over minimum..maximum, and the same bounds go into clampMin and
// clampMax; a 0..127 knob has 128 positions.
void PageBuilder::styleKnob (CSliderSpecial& knob, int minimum, int maximum)
{
    knob.clampMin = minimum;
    knob.clampMax = maximum;
    knob.setRange (minimum, maximum, 1.0);
    // A slider builds its value box anew on every change of style or colour;
    // without a box until the colours are in, it builds the box once.
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 16);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setColour (juce::Slider::textBoxTextColourId, palette::textGrey);
    knob.setColour (juce::Slider::textBoxOutlineColourId, palette::frameGrey);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 16);
    // The listener comes last, so none of the styling above reaches the page's handler.
    if (sliderListener != nullptr)
        knob.addListener (sliderListener);
}

// The same 128 steps as a 0..127 knob, shifted so that the centre step is 0, at the default height
// of 64.
SliderConvertText* PageBuilder::makeFineKnob (int x, int y)
{
    return makeKnob<SliderConvertText> (x, y, -64, 63);
}

// Shared by the linear and the two-value slider. The caller sets the range before calling this,
// and the listener is attached last.
void PageBuilder::styleSlider (juce::Slider& slider, juce::Slider::SliderStyle style,
                               juce::Slider::TextEntryBoxPosition textBox, int boxWidth, int boxHeight)
{
    // As for a knob: the value box is built once, after the colours.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, boxWidth, boxHeight);
    slider.setSliderStyle (style);
    slider.setColour (juce::Slider::backgroundColourId, palette::rangeBackground);
    slider.setColour (juce::Slider::thumbColourId, palette::headerOrange);
    slider.setColour (juce::Slider::trackColourId, palette::meterTrack);
    slider.setColour (juce::Slider::textBoxTextColourId, palette::textGrey);
    // With NoTextBox the no-box style set first simply stays, and no outline colour is set.
    if (textBox != juce::Slider::NoTextBox)
    {
        slider.setColour (juce::Slider::textBoxOutlineColourId, palette::transparent);
        slider.setTextBoxStyle (textBox, false, boxWidth, boxHeight);
    }
    if (sliderListener != nullptr)
        slider.addListener (sliderListener);
}

// The default interval of 1 gives whole steps; a smaller interval gives fractional values.
juce::Slider* PageBuilder::makeSlider (juce::Rectangle<int> bounds, double minimum, double maximum, double interval,
                                       juce::Slider::TextEntryBoxPosition textBox, int boxWidth, int boxHeight)
{
    auto* slider = adopt (std::make_unique<juce::Slider> ("new slider"), bounds);
    slider->setRange (minimum, maximum, interval);
    styleSlider (*slider, juce::Slider::LinearHorizontal, textBox, boxWidth, boxHeight);
    return slider;
}

// Both thumbs share the range and move in whole steps; with NoTextBox neither value is shown as
// text.
juce::Slider* PageBuilder::makeRangeSlider (juce::Rectangle<int> bounds, int minimum, int maximum)
{
    auto* slider = adopt (std::make_unique<juce::Slider> ("new slider"), bounds);
    slider->setRange (minimum, maximum, 1.0);
    styleSlider (*slider, juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox, 0, 0);
    return slider;
}

// Built without styleSlider, so it keeps the look-and-feel's default slider colours; its size is
// always 140 by 56, whatever the range.
SliderConvertText* PageBuilder::makeTableSlider (int x, int y, int minimum, int maximum,
                                                 const juce::Array<float>& table, const wchar_t* format)
{
    auto* slider = adopt (std::make_unique<SliderConvertText> ("new slider"), { x, y, 140, 56 });
    slider->clampMin = minimum;
    slider->clampMax = maximum;
    slider->setRange (minimum, maximum, 1.0);
    slider->setDisplayFormat (format);
    slider->setDisplayTable (table, 0);
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    // The false keeps the value box editable.
    slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 26);
    if (sliderListener != nullptr)
        slider->addListener (sliderListener);
    return slider;
}

// Unlike makeCaption and makeHeader, this passes the text on untranslated. The label cannot be
// edited by click or double-click, so the editor colours below apply only if its editor is opened
// some other way.
juce::Label* PageBuilder::makeLabel (const juce::String& text, juce::Rectangle<int> bounds, float points, bool bold,
                                     juce::Justification justification, juce::Colour colour, float kerning)
{
    auto* label = adopt (std::make_unique<juce::Label> ("new label", text), bounds);
    label->setFont (font (points, bold, kerning));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, colour);
    label->setColour (juce::TextEditor::textColourId, palette::textGrey);
    label->setColour (juce::TextEditor::backgroundColourId, palette::transparent);
    return label;
}

// A plain grey label whose text goes through TRANS first.
juce::Label* PageBuilder::makeCaption (const juce::String& text, juce::Rectangle<int> bounds, float points,
                                       juce::Justification justification)
{
    return makeLabel (TRANS (text), bounds, points, false, justification, palette::textGrey);
}

juce::Label* PageBuilder::makeHeader (const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour)
{
    // Bold 18-point text, centred-left, on a transparent background so the page's painted frames
    // show through.
    auto* header = makeLabel (TRANS (text), bounds, 18.0f, true, juce::Justification::centredLeft, colour);
    header->setColour (juce::Label::backgroundColourId, palette::transparent);
    return header;
}

juce::GroupComponent* PageBuilder::makeFrame (const juce::String& title, juce::Rectangle<int> bounds)
{
    auto* frame = adopt (std::make_unique<juce::GroupComponent> ("new group", TRANS (title)), bounds);
    // Outline and title are both transparent, so the group draws nothing visible; the translated
    // title is still kept as its text.
    frame->setColour (juce::GroupComponent::outlineColourId, palette::transparent);
    frame->setColour (juce::GroupComponent::textColourId, palette::transparent);
    return frame;
}

// The empty text for no selection shows a value that names no item as a blank list; a list without
// items shows the translated "(no choices)".
CustomComboBox* PageBuilder::makeList (juce::Rectangle<int> bounds, juce::Justification justification)
{
    auto* list = adopt (std::make_unique<CustomComboBox> ("new combo box"), bounds);
    list->setEditableText (false);
    list->setJustificationType (justification);
    list->setTextWhenNothingSelected ({});
    list->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    if (listListener != nullptr)
        list->addListener (listListener);
    return list;
}

// Only the optional colours that hold a value are set; an empty one leaves the look-and-feel's
// colour in place.
juce::TextButton* PageBuilder::makeButton (const juce::String& text, juce::Rectangle<int> bounds,
                                          const ButtonColours& colours)
{
    auto* button = adopt (std::make_unique<juce::TextButton> ("new button"), bounds);
    button->setButtonText (TRANS (text));
    button->setColour (juce::TextButton::buttonColourId, colours.face);
    if (colours.faceOn)
        button->setColour (juce::TextButton::buttonOnColourId, *colours.faceOn);
    button->setColour (juce::TextButton::textColourOffId, colours.text);
    if (colours.textOn)
        button->setColour (juce::TextButton::textColourOnId, *colours.textOn);
    // The editor's look-and-feel draws a button's outline in this colour.
    if (colours.outline)
        button->setColour (juce::ComboBox::outlineColourId, *colours.outline);
    if (buttonListener != nullptr)
        button->addListener (buttonListener);
    return button;
}

juce::TextButton* PageBuilder::makeButton (const juce::String& text, juce::Rectangle<int> bounds)
{
    // Takes the ButtonColours defaults: a white face, grey text, a grey outline, and no colours of
    // its own for the on state.
    return makeButton (text, bounds, ButtonColours {});
}

juce::ToggleButton* PageBuilder::makeToggle (const juce::String& text, juce::Rectangle<int> bounds,
                                             juce::LookAndFeel* look)
{
    auto* toggle = adopt (std::make_unique<juce::ToggleButton>(), bounds);
    toggle->setName ("new toggle button");
    // An empty text stays empty instead of going through TRANS.
    toggle->setButtonText (text.isEmpty() ? juce::String() : TRANS (text));
    if (buttonListener != nullptr)
        toggle->addListener (buttonListener);
    toggle->setColour (juce::ToggleButton::textColourId, palette::textGrey);
    // Without a look-and-feel given, the toggle draws with the page's own.
    if (look != nullptr)
        toggle->setLookAndFeel (look);
    return toggle;
}

juce::ImageButton* PageBuilder::makeClickArea (juce::Rectangle<int> bounds, const juce::String& tooltip,
                                               juce::Colour normalOverlay)
{
    auto* area = adopt (std::make_unique<juce::ImageButton> ("new button"), bounds);
    // No image for any state: the normal state shows only the given overlay colour, over and down
    // a transparent black one. The three flags keep the button's own size, rescale images when it
    // is resized and keep their proportions.
    area->setImages (false, true, true,
                     juce::Image(), 1.0f, normalOverlay,
                     juce::Image(), 1.0f, juce::Colours::transparentBlack,
                     juce::Image(), 1.0f, juce::Colours::transparentBlack);
    // An empty tooltip sets none.
    if (tooltip.isNotEmpty())
        area->setTooltip (TRANS (tooltip));
    if (buttonListener != nullptr)
        area->addListener (buttonListener);
    return area;
}

void PageBuilder::showPicture (juce::ImageButton& button, const juce::Image& picture)
{
    // The picture is the normal image with no overlay; the over and down states get no image of
    // their own.
    button.setImages (false, true, true,
                      picture, 1.0f, juce::Colours::transparentBlack,
                      juce::Image(), 1.0f, juce::Colours::transparentBlack,
                      juce::Image(), 1.0f, juce::Colours::transparentBlack);
}

ImageButtonWithText* PageBuilder::makePicture (int x, int y, const juce::Image& picture)
{
    // Always 80 by 50 pixels with no text; the picture goes in after the listener is attached.
    auto* button = adopt (std::make_unique<ImageButtonWithText> ("new button"), { x, y, 80, 50 });
    button->setButtonText ({});
    if (buttonListener != nullptr)
        button->addListener (buttonListener);
    showPicture (*button, picture);
    return button;
}

void PageBuilder::setListColours (juce::ComboBox& list)
{
    list.setColour (juce::ComboBox::backgroundColourId, palette::transparent);
    list.setColour (juce::ComboBox::textColourId, palette::accentOrange);
    list.setColour (juce::ComboBox::outlineColourId, palette::lineGrey);
    list.setColour (juce::ComboBox::arrowColourId, palette::lineGrey);
}

sliderComboBox* PageBuilder::makeRateBox (juce::Rectangle<int> bounds)
{
    // Added, placed and owned like every other child, but the builder attaches none of its
    // listeners to the rate box.
    return adopt (std::make_unique<sliderComboBox>(), bounds);
}
