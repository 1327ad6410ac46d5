#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

/** Draws a line of text over a plain, opaque background with exactly the
    pixels that juce::Graphics::drawFittedText gives in JUCE's software
    renderer, at a fraction of its cost.

    For every glyph the renderer looks the glyph up, copies its edge table,
    moves and clips the copy and scans it into pixels. Here the scan of each
    glyph (its runs of pixels with their coverage, as the renderer hands them
    to its pixel operations) is recorded once per glyph, sub-pixel offset and
    colour brightness, and replayed with the renderer's own pixel operations
    into an image of the text's area, filled first with the background; a
    glyph clear of its neighbours is copied in as a tile, replayed once per
    colour and background. That image is then copied in one call. The line
    is laid out with the same arithmetic as drawFittedText, without building
    a GlyphArrangement.

    Text that the renderer would treat otherwise is drawn by drawFittedText
    itself: line breaks, text squeezed or split to fit, justified text, a
    hinted typeface, glyphs reaching beyond the clip, a translucent
    background, a context other than the untransformed software renderer. */
class MonitorTextPainter
{
public:
    MonitorTextPainter();
    ~MonitorTextPainter();

    /** Draws what g.drawFittedText (text, area, justification,
        maximumLines, minimumHorizontalScale) draws with font and colour.
        background is what g holds under the area (it must be opaque for the
        fast way). g's origin lies originX pixels right of the origin of the
        area the renderer is painting (for a table cell: the column's left
        edge in its row); the renderer rounds sub-pixel positions there. */
    void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                         juce::Justification justification, int maximumLines, float minimumHorizontalScale,
                         const juce::Font& font, juce::Colour colour, juce::PixelARGB background, int originX);

    /** How many glyph scans are kept; they are dropped together when a
        call starts with kMaxScans of them. */
    size_t getNumScans() const noexcept { return scans.size(); }

    /** How many calls so far were left to drawFittedText itself. */
    int getNumLeftToRenderer() const noexcept { return leftToRenderer; }

    static constexpr size_t kMaxScans = 4096;

private:
    struct Span
    {
        int16_t y, x, width;
        uint8_t level, kind;
    };

    /** The glyph's pixels (its inked box, RGB, line by line) drawn over a
        background in one colour. */
    struct Tile
    {
        uint32_t colour, background;
        std::vector<uint8_t> rgb;
    };

    /** A glyph at one sub-pixel phase and coverage strength. Its spans are
        dropped once it has a tile, unless it has had to be blended over a
        neighbour; they are scanned again when needed. */
    struct Scan
    {
        int glyph = 0, phase = 0;
        float levelScale = 0.0f;
        std::vector<Span> spans;
        bool keepSpans = false;
        juce::Rectangle<int> tableBounds; // the glyph's edge table before it is moved
        juce::Rectangle<int> inked;       // the pixels the spans touch, relative to the glyph's pixel origin
        std::vector<Tile> tiles;
    };

    struct Placement
    {
        Scan* scan;
        int x, y; // the glyph's pixel origin in g's coordinates
    };

    struct Recorder;

    bool layOut (const juce::String& text, juce::Rectangle<int> area, juce::Justification, float minimumHorizontalScale);
    /** The glyph's scan at the sub-pixel phase and coverage strength, kept
        by the strength in 256ths, as the renderer's filler takes it. */
    Scan& scanFor (int glyph, int phase, float levelScale);
    void scanGlyph (Scan&);
    const std::vector<Span>& spansOf (Scan&);
    const Tile& tileFor (Scan&, juce::PixelARGB colour, juce::PixelARGB background);
    static void replay (const std::vector<Span>&, const juce::Image::BitmapData&, int x, int y, juce::PixelARGB colour);
    void useFont (const juce::Font&);

    juce::Font currentFont;
    bool hasFont = false;
    int leftToRenderer = 0;
    bool hinted = false;
    std::unordered_map<uint64_t, Scan> scans;

    // Scratch, kept between calls so that drawing allocates nothing.
    juce::Array<int> glyphNumbers;
    juce::Array<float> glyphOffsets;
    std::vector<float> glyphX, glyphWidth;
    std::vector<bool> glyphIsSpace;
    float baselineY = 0.0f;
    std::vector<Placement> placements;
    juce::Image canvas, tileCanvas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonitorTextPainter)
};
