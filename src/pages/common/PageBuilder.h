#pragma once

#include "lookandfeel/Palette.h"
#include "widgets/CSliderSpecial.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class CustomComboBox;
class ImageButtonWithText;
class SliderConvertText;
class sliderComboBox;

/** Makes a page's children in the editor's page style: each child is added
    to the page and made visible at its fixed bounds, owned by the page's
    vector in creation (stacking) order, and listened to by the page. */
class PageBuilder
{
public:
    PageBuilder (juce::Component& page, std::vector<std::unique_ptr<juce::Component>>& owned,
                 juce::Slider::Listener* sliderListener, juce::ComboBox::Listener* listListener,
                 juce::Button::Listener* buttonListener);

    /** The page's font: plain or bold, with optional extra kerning. */
    static juce::Font font (float points, bool bold, float kerning = 0.0f);

    template <typename ComponentType>
    ComponentType* adopt (std::unique_ptr<ComponentType> child, juce::Rectangle<int> bounds)
    {
        auto* raw = child.get();
        page.addAndMakeVisible (*raw);
        raw->setBounds (bounds);
        owned.push_back (std::move (child));
        return raw;
    }

    /** A rotary knob, 40 pixels wide, with its value box below. */
    template <typename KnobType = CSliderSpecial>
    KnobType* makeKnob (int x, int y, int minimum, int maximum, int height = 64)
    {
        auto* knob = adopt (std::make_unique<KnobType> ("new slider"), { x, y, 40, height });
        styleKnob (*knob, minimum, maximum);
        return knob;
    }

    /** A knob from -64 to 63 that shows its value through a display table. */
    SliderConvertText* makeFineKnob (int x, int y);

    /** A horizontal slider of 140 x 56 that shows its value through a
        display table (format: a printf format of one double) in an
        editable box of 80 x 26 below it. */
    SliderConvertText* makeTableSlider (int x, int y, int minimum, int maximum, const juce::Array<float>& table,
                                        const wchar_t* format);

    /** A plain linear horizontal slider, with the framework's own wheel and
        double-click, in the slider colours: a pale turquoise background and
        track, an orange thumb and grey text in a box without outline. */
    juce::Slider* makeSlider (juce::Rectangle<int> bounds, double minimum, double maximum, double interval = 1.0,
                              juce::Slider::TextEntryBoxPosition textBox = juce::Slider::NoTextBox, int boxWidth = 0,
                              int boxHeight = 0);
    /** A horizontal slider with a lower and an upper thumb, whole steps,
        no text box, in the slider colours. */
    juce::Slider* makeRangeSlider (juce::Rectangle<int> bounds, int minimum, int maximum);

    juce::Label* makeLabel (const juce::String& text, juce::Rectangle<int> bounds, float points, bool bold,
                            juce::Justification justification, juce::Colour colour, float kerning = 0.0f);
    /** A grey caption under or beside a control. */
    juce::Label* makeCaption (const juce::String& text, juce::Rectangle<int> bounds, float points = 15.0f,
                              juce::Justification justification = juce::Justification::centred);
    /** A bold 18-point section header. */
    juce::Label* makeHeader (const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour);
    /** An invisible group: the visible frames are painted by the page. */
    juce::GroupComponent* makeFrame (const juce::String& title, juce::Rectangle<int> bounds);
    /** A list whose text is centred-left, or as given. */
    CustomComboBox* makeList (juce::Rectangle<int> bounds,
                              juce::Justification justification = juce::Justification::centredLeft);

    /** A text button's colours: its face and text, off and on, and the
        outline the editor's look-and-feel draws around it. A colour left
        empty is not set, so the look-and-feel's own shows. */
    struct ButtonColours
    {
        juce::Colour face = palette::white;
        std::optional<juce::Colour> faceOn;
        juce::Colour text = palette::textGrey;
        std::optional<juce::Colour> textOn;
        std::optional<juce::Colour> outline = palette::lineGrey;
    };
    juce::TextButton* makeButton (const juce::String& text, juce::Rectangle<int> bounds,
                                  const ButtonColours& colours);
    /** A text button with a white face, grey text and a grey outline. */
    juce::TextButton* makeButton (const juce::String& text, juce::Rectangle<int> bounds);
    /** A toggle with grey text, drawn by the given look-and-feel (which
        must outlive it) or by the page's. */
    juce::ToggleButton* makeToggle (const juce::String& text, juce::Rectangle<int> bounds,
                                    juce::LookAndFeel* look = nullptr);
    /** A picture button without pictures: it draws nothing, and its whole
        rectangle takes the clicks, e.g. over a label that shows the state. */
    juce::ImageButton* makeClickArea (juce::Rectangle<int> bounds, const juce::String& tooltip = {},
                                      juce::Colour normalOverlay = palette::transparent);
    ImageButtonWithText* makePicture (int x, int y, const juce::Image& picture);
    sliderComboBox* makeRateBox (juce::Rectangle<int> bounds);

    /** Shows one picture for every state, scaled with its proportions kept. */
    static void showPicture (juce::ImageButton& button, const juce::Image& picture);

    /** Appends the texts as items, numbering on from the list's last id
        (ids 1, 2, 3 ... for an empty list, so that value = id - 1). */
    template <typename Texts>
    static void addItems (juce::ComboBox& list, const Texts& texts)
    {
        int id = list.getNumItems() + 1;
        for (const char* text : texts)
            list.addItem (TRANS (text), id++);
    }
    static void addItems (juce::ComboBox& list, std::initializer_list<const char*> texts)
    {
        addItems<std::initializer_list<const char*>> (list, texts);
    }

    /** The pages' list colours: no face, orange text, grey outline and arrow. */
    static void setListColours (juce::ComboBox& list);

private:
    void styleKnob (CSliderSpecial& knob, int minimum, int maximum);
    void styleSlider (juce::Slider& slider, juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBox,
                      int boxWidth, int boxHeight);

    juce::Component& page;
    std::vector<std::unique_ptr<juce::Component>>& owned;
    juce::Slider::Listener* sliderListener;
    juce::ComboBox::Listener* listListener;
    juce::Button::Listener* buttonListener;
};
