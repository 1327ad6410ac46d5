#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

/** Each label's laid-out text, kept from one paint to the next.

    JUCE keeps the last 128 laid-out texts for all drawing; a page shows more
    labels than that, so every repaint of a page laid out each label's text
    again. Here a label keeps its own layout until its text, font, area or
    fitting changes, and draws exactly the glyphs JUCE's drawFittedText would. */
class LabelTextLayouts
{
public:
    /** Draws the text fitted into the area, in the graphics context's
        current font and colour, as Graphics::drawFittedText does. */
    void drawFitted (juce::Graphics& g, juce::Label& label, const juce::String& text, juce::Rectangle<int> area,
                     juce::Justification justification, int maximumLines, float minimumHorizontalScale);

    /** Layouts held now, counting those of labels that have gone. */
    size_t size() const noexcept { return layouts.size(); }

private:
    struct Layout
    {
        juce::Component::SafePointer<juce::Component> owner;
        juce::Font font;
        juce::String text;
        juce::Rectangle<int> area;
        juce::Justification justification { 0 };
        int maximumLines = 0;
        float minimumHorizontalScale = 0.0f;
        juce::GlyphArrangement glyphs;
    };

    void forgetGoneLabels();

    std::unordered_map<const juce::Component*, Layout> layouts;
    size_t sizeAfterLastSweep = 0;
};
