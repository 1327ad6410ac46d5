/*
 * Keeps one GlyphArrangement per label, keyed by the label's address, and draws it again while
 * every input to the layout is unchanged. drawFitted lays the text out again when text, font,
 * area, justification, line count or scale differs, or when the entry belonged to a label that has
 * gone. forgetGoneLabels drops the entries of deleted labels, only when a new key is about to be
 * added.
 */
#include "lookandfeel/LabelTextLayouts.h"

#include <functional>

void LabelTextLayouts::drawFitted (juce::Graphics& g, juce::Label& label, const juce::String& text,
                                   juce::Rectangle<int> area, juce::Justification justification, int maximumLines,
                                   float minimumHorizontalScale)
{
    // Text outside the clip is neither laid out nor drawn, so a hidden label keeps its old layout.
    if (text.isEmpty() || area.isEmpty() || ! g.getInternalContext().clipRegionIntersects (area))
        return;

    const auto font = g.getCurrentFont();
    auto found = layouts.find (&label);

    // A label that has gone may have left its address to a new one.
    const bool current = found != layouts.end() && found->second.owner.getComponent() == &label
                         && found->second.text == text && found->second.font == font && found->second.area == area
                         && found->second.justification == justification && found->second.maximumLines == maximumLines
                         && std::equal_to<float>() (found->second.minimumHorizontalScale, minimumHorizontalScale);

    if (! current)
    {
        if (found == layouts.end())
        {
            // The sweep runs only before a new key is inserted, so an entry just matched is never
            // erased under it.
            forgetGoneLabels();
            found = layouts.emplace (&label, Layout {}).first;
        }

        auto& layout = found->second;
        layout.owner = &label;
        layout.font = font;
        layout.text = text;
        layout.area = area;
        layout.justification = justification;
        layout.maximumLines = maximumLines;
        layout.minimumHorizontalScale = minimumHorizontalScale;
        layout.glyphs.clear();
        const auto box = area.toFloat();
        layout.glyphs.addFittedText (font, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification,
                                     maximumLines, minimumHorizontalScale);
    }

    // The glyphs already carry their positions in the context's coordinates, so they are drawn
    // with an identity transform.
    found->second.glyphs.draw (g, {});
}

void LabelTextLayouts::forgetGoneLabels()
{
    // Swept only when the table has doubled, so each sweep is paid for by
    // the labels added since the last one.
    if (layouts.size() < 2 * sizeAfterLastSweep + 64)
        return;

    for (auto it = layouts.begin(); it != layouts.end();)
        it = it->second.owner == nullptr ? layouts.erase (it) : std::next (it);

    sizeAfterLastSweep = layouts.size();
}
