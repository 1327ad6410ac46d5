/*
 * Checks that MonitorTextPainter::drawFittedText gives exactly the pixels of
 * juce::Graphics::drawFittedText for the same text, area, justification, font and colour. Each
 * case paints a row twice with paintRow: once through the renderer and once through the painter,
 * which is also given the background it draws over and the cell's x origin. The two images are
 * compared with differingPixels. The painter's counters are checked too: getNumLeftToRenderer for
 * the cases it passes back to the renderer, and getNumScans for the scans it keeps and drops once
 * past kMaxScans. Each test reuses one painter across all its paints, so state carried between
 * calls is exercised.
 */
#include "widgets/MonitorTextPainter.h"

#include "support/PixelCompare.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using tolvek::test::differingPixels;

const juce::Colour dark (0xff151515);
const juce::Colour orange (0xe0ef7a00);
const juce::Colour grey (0xff585858);
// Half-transparent, so a selected row's background differs from `under`; paintRow blends it the
// same way for the painter.
const juce::Colour selection (0x80898989);

// One table row: what to draw and where, what lies under it, and whether the painter is expected
// to hand it to the renderer.
struct Case
{
    const char* name;
    juce::String text;
    juce::Justification justification;
    int originX;                // the cell's left edge in its row
    juce::Rectangle<int> area;  // the text's area in the cell
    // cellWidth is also the clip width in paintRow, so a cell narrower than `area` cuts the text
    // off at the column edge.
    int cellWidth, cellHeight;
    float fontHeight;
    juce::Colour colour;
    juce::Colour under;         // what the row holds before the text
    bool selected;
    // When true, the case must raise getNumLeftToRenderer by exactly one; when false, by none.
    bool leftToRenderer;
};

// 32 upper-case two-digit hex bytes separated by single spaces; stepping by 37 modulo 256 mixes
// the digit pairs, e.g. i = 0 gives "F0" and i = 1 gives (37 + 240) & 0xFF = 0x15, "15".
juce::String hexRow()
{
    juce::String s;
    for (int i = 0; i < 32; ++i)
        s << (i > 0 ? " " : "") << juce::String::toHexString ((i * 37 + 0xF0) & 0xFF).paddedLeft ('0', 2).toUpperCase();
    return s;
}

// Each value is preceded by a space, so the row starts with one; digits stay lower case, e.g. i =
// 19 gives (133 & 0x7F) = 5, "05".
juce::String continuationRow()
{
    juce::String s;
    for (int i = 0; i < 32; ++i)
        s << " " << juce::String::toHexString ((i * 7) & 0x7F).paddedLeft ('0', 2);
    return s;
}

/** A row holding one cell, painted as the table does (row background, then
    the cell clipped to its column with its origin there). */
juce::Image paintRow (const Case& c, const std::function<void (juce::Graphics&, juce::PixelARGB)>& paintCell)
{
    // The 8 columns past the cell's right edge let any drawing that escapes the clip show up as
    // differing pixels.
    juce::Image image (juce::Image::ARGB, c.originX + c.cellWidth + 8, c.cellHeight, true);
    juce::Graphics g (image);
    g.fillAll (c.under);
    if (c.selected)
        g.fillAll (selection);

    // The painter gets the colour the fills leave behind, with the selection blended over `under`
    // when selected.
    auto background = c.under.getPixelARGB();
    if (c.selected)
        background.blend (selection.getPixelARGB());

    // Declared after g, so the clip and origin are restored before g is destroyed.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (c.originX, 0, c.cellWidth, c.cellHeight);
    // Coordinates inside the callback are cell-relative; the painter receives originX separately
    // as its last argument.
    g.setOrigin (c.originX, 0);
    paintCell (g, background);
    return image;
}

} // namespace

TEST (MonitorTextPainter, DrawsTheRenderersPixelsOrLeavesTheTextToIt)
{
    // Built from UTF-8 bytes so the string holds characters beyond ASCII.
    const auto cells = juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "bertragung \xe2\x80\x93 100 % fertig"));
    const juce::Justification left (0);
    // The rows marked true are the ones the painter must pass on: text squeezed or cut to a narrow
    // area, two lines, an area wider than its column or taller than the row, justified text, and a
    // background that isn't opaque. The last row goes back to 14.4 after the 20.0 case.
    const Case cases[] = {
        { "received bytes", hexRow(), left, 50, { 2, 0, 872, 16 }, 876, 16, 14.4f, dark, juce::Colours::white, false, false },
        { "sent continuation", continuationRow(), left, 50, { 2, 0, 872, 16 }, 876, 16, 14.4f, orange, juce::Colours::white, false, false },
        { "selected report", "Load init patch OK.", left, 50, { 2, 0, 872, 16 }, 876, 16, 14.4f, orange, juce::Colours::white, true, false },
        { "row number", "4241", juce::Justification::horizontallyCentred, 0, { 2, 0, 40, 16 }, 50, 16, 14.4f, grey, juce::Colours::white, false, false },
        { "source", "Msg", juce::Justification::centredLeft, 926, { 2, 0, 52, 16 }, 62, 16, 14.4f, grey, juce::Colours::white, true, false },
        { "text beyond ASCII", cells, left, 50, { 2, 0, 872, 16 }, 876, 16, 14.4f, dark, juce::Colours::white, false, false },
        { "crowded glyphs", "WWMMmm%%@@ww", left, 50, { 2, 0, 872, 16 }, 876, 16, 14.4f, orange, juce::Colours::white, true, false },
        { "right-aligned, other background", "12.345", juce::Justification::right, 988, { 2, 0, 96, 16 }, 100, 16, 14.4f, grey, juce::Colour (0xffe8f0ff), false, false },
        { "larger font", hexRow().substring (0, 40), left, 50, { 2, 0, 872, 24 }, 876, 24, 20.0f, dark, juce::Colours::white, false, false },
        { "squeezed to fit", hexRow(), left, 50, { 2, 0, 700, 16 }, 876, 16, 14.4f, dark, juce::Colours::white, false, true },
        { "cut short", hexRow(), left, 50, { 2, 0, 300, 16 }, 876, 16, 14.4f, dark, juce::Colours::white, false, true },
        { "two lines", "first\nsecond", left, 50, { 2, 0, 872, 32 }, 876, 32, 14.4f, dark, juce::Colours::white, false, true },
        { "reaching past the column", hexRow(), left, 50, { 2, 0, 872, 16 }, 120, 16, 14.4f, dark, juce::Colours::white, false, true },
        { "taller than the row", "4241", left, 0, { 2, 0, 40, 10 }, 50, 10, 14.4f, grey, juce::Colours::white, false, true },
        { "justified", "Load init patch OK.", juce::Justification::horizontallyJustified, 50, { 2, 0, 872, 16 }, 876, 16, 14.4f, orange, juce::Colours::white, false, true },
        { "translucent background", "4241", left, 0, { 2, 0, 40, 16 }, 50, 16, 14.4f, grey, juce::Colour (0x80ffffff), false, true },
        { "back to the first font", hexRow(), left, 51, { 2, 0, 872, 16 }, 876, 16, 14.4f, dark, juce::Colours::white, false, false },
    };

    MonitorTextPainter painter; // one for all: fonts and colours change between cases
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built per case because the larger-font case needs height 20.0.
        const juce::Font font ("PT Mono", c.fontHeight, juce::Font::plain);

        // The reference: the renderer's own call with at most 3 lines and a minimum horizontal
        // scale of 0.8, the same arguments the painter gets.
        const auto expected = paintRow (c, [&] (juce::Graphics& g, juce::PixelARGB) {
            g.setFont (font);
            g.setColour (c.colour);
            g.drawFittedText (c.text, c.area, c.justification, 3, 0.8f);
        });

        // Taken per case so each case checks its own step, not the running total.
        const int before = painter.getNumLeftToRenderer();
        const auto painted = paintRow (c, [&] (juce::Graphics& g, juce::PixelARGB background) {
            painter.drawFittedText (g, c.text, c.area, c.justification, 3, 0.8f, font, c.colour, background, c.originX);
        });

        EXPECT_EQ (differingPixels (expected, painted), 0);
        EXPECT_EQ (painter.getNumLeftToRenderer() - before, c.leftToRenderer ? 1 : 0);
    }
    EXPECT_GT (painter.getNumScans(), 0u);
}

// Origins 0 to 595 in steps of 7 must all match exactly, and none may be passed to the renderer.
TEST (MonitorTextPainter, EverySubPixelPlacementMatchesTheRenderer)
{
    // A row of bytes at each column position a pixel apart, and at the
    // window's own offsets: each glyph lands at many sub-pixel phases.
    MonitorTextPainter painter;
    const juce::Font font ("PT Mono", 14.4f, juce::Font::plain);
    for (int originX = 0; originX < 600; originX += 7)
    {
        SCOPED_TRACE (originX);
        // The colour follows parity and the selection multiples of 3: e.g. 21 is orange and
        // selected, 42 dark and selected.
        Case c { "", continuationRow(), juce::Justification (0), originX, { 2, 0, 872, 16 }, 876, 16, 14.4f,
                 originX % 2 == 0 ? dark : orange, juce::Colours::white, originX % 3 == 0, false };

        const auto expected = paintRow (c, [&] (juce::Graphics& g, juce::PixelARGB) {
            g.setFont (font);
            g.setColour (c.colour);
            g.drawFittedText (c.text, c.area, c.justification, 3, 0.8f);
        });
        const auto painted = paintRow (c, [&] (juce::Graphics& g, juce::PixelARGB background) {
            painter.drawFittedText (g, c.text, c.area, c.justification, 3, 0.8f, font, c.colour, background, c.originX);
        });
        // ASSERT stops at the first origin that differs, so its trace names it.
        ASSERT_EQ (differingPixels (expected, painted), 0);
    }
    EXPECT_EQ (painter.getNumLeftToRenderer(), 0);
}

TEST (MonitorTextPainter, DropsItsScansAtTheLimitAndStillDrawsTheRenderersPixels)
{
    // Every printable character at every column and half-pixel shift, so at
    // many sub-pixel phases, in colours of four coverage strengths: far more
    // scans than are kept.
    juce::String glyphs;
    // 0x21 to 0x7E gives 94 characters, so `shift` runs from 0 to 93 and there are 94 × 8 paints.
    for (juce::juce_wchar ch = 0x21; ch < 0x7f; ++ch)
        glyphs += juce::String::charToString (ch);
    const juce::Colour colours[] = { dark, orange, juce::Colour (0xffa0a0a0), juce::Colour (0xff9090ff) };
    constexpr int perRow = 60;

    MonitorTextPainter painter;
    const juce::Font font ("PT Mono", 14.4f, juce::Font::plain);
    size_t most = 0;
    bool dropped = false;
    for (int shift = 0; shift < glyphs.length(); ++shift)
    {
        // i / 4 gives width 871 for i 0 to 3 and 872 for 4 to 7, moving centred text by half a
        // pixel; i % 4 gives each width all four colours.
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE (shift * 8 + i);
            // Centred in areas one pixel apart in width: half-pixel shifts.
            const auto rotated = glyphs.substring (shift) + glyphs.substring (0, shift);
            Case c { "", rotated.substring (0, perRow), juce::Justification::horizontallyCentred, 50,
                     { 2, 0, 871 + i / 4, 16 }, 876, 16, 14.4f, colours[i % 4], juce::Colours::white, false, false };

            const auto expected = paintRow (c, [&] (juce::Graphics& g, juce::PixelARGB) {
                g.setFont (font);
                g.setColour (c.colour);
                g.drawFittedText (c.text, c.area, c.justification, 3, 0.8f);
            });
            const size_t before = painter.getNumScans();
            const auto painted = paintRow (c, [&] (juce::Graphics& g, juce::PixelARGB background) {
                painter.drawFittedText (g, c.text, c.area, c.justification, 3, 0.8f, font, c.colour, background,
                                        c.originX);
            });
            ASSERT_EQ (differingPixels (expected, painted), 0);

            // A drop shows as the count falling below what it was before the call.
            dropped = dropped || painter.getNumScans() < before;
            most = std::max (most, painter.getNumScans());
        }
    }
    EXPECT_TRUE (dropped);
    // The count may run past kMaxScans by less than one row's 60 glyphs before it is cut back.
    EXPECT_LT (most, MonitorTextPainter::kMaxScans + (size_t) perRow);
    EXPECT_EQ (painter.getNumLeftToRenderer(), 0);
}
