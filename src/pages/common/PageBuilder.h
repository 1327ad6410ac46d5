#pragma once

#include "lookandfeel/Palette.h"
#include "widgets/CSliderSpecial.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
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

    juce::Label* makeLabel (const juce::String& text, juce::Rectangle<int> bounds, float points, bool bold,
                            juce::Justification justification, juce::Colour colour, float kerning = 0.0f);
    /** A grey caption under or beside a control. */
    juce::Label* makeCaption (const juce::String& text, juce::Rectangle<int> bounds, float points = 15.0f,
                              juce::Justification justification = juce::Justification::centred);
    /** A bold 18-point section header. */
    juce::Label* makeHeader (const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour);
    /** An invisible group: the visible frames are painted by the page. */
    juce::GroupComponent* makeFrame (const juce::String& title, juce::Rectangle<int> bounds);
    CustomComboBox* makeList (juce::Rectangle<int> bounds);
    /** A text button with a white face, grey text and a grey outline. */
    juce::TextButton* makeButton (const juce::String& text, juce::Rectangle<int> bounds);
    juce::ToggleButton* makeToggle (const juce::String& text, juce::Rectangle<int> bounds);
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

    juce::Component& page;
    std::vector<std::unique_ptr<juce::Component>>& owned;
    juce::Slider::Listener* sliderListener;
    juce::ComboBox::Listener* listListener;
    juce::Button::Listener* buttonListener;
};
