#include "widgets/MonitorTextPainter.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Scans are taken this many pixels right of the pixel grid's origin, so that
// every coordinate the renderer divides is positive, as on screen.
constexpr int kScanOrigin = 64;

enum SpanKind : uint8_t
{
    pixel,
    pixelFull,
    line,
    lineFull
};

constexpr bool isNonBreakingSpace (juce::juce_wchar c)
{
    return c == 0x00a0 || c == 0x2007 || c == 0x202f || c == 0x2060;
}

uint64_t scanKey (int glyph, int phase, int levelMultiplier)
{
    return ((uint64_t) (uint32_t) glyph << 32) | ((uint64_t) (uint32_t) levelMultiplier << 8) | (uint64_t) phase;
}
} // namespace

/** Takes down what EdgeTable::iterate hands to a filler. */
struct MonitorTextPainter::Recorder
{
    std::vector<Span>& spans;
    int y = 0;

    void setEdgeTableYPos (int newY) noexcept { y = newY; }
    void handleEdgeTablePixel (int x, int level) { add (x, 1, level, pixel); }
    void handleEdgeTablePixelFull (int x) { add (x, 1, 255, pixelFull); }
    void handleEdgeTableLine (int x, int width, int level) { add (x, width, level, line); }
    void handleEdgeTableLineFull (int x, int width) { add (x, width, 255, lineFull); }

    void add (int x, int width, int level, uint8_t kind)
    {
        spans.push_back ({ (int16_t) y, (int16_t) (x - kScanOrigin), (int16_t) width, (uint8_t) level, kind });
    }
};

MonitorTextPainter::MonitorTextPainter() = default;
MonitorTextPainter::~MonitorTextPainter() = default;

void MonitorTextPainter::useFont (const juce::Font& font)
{
    if (hasFont && font == currentFont)
        return;

    hasFont = true;
    currentFont = font;
    scans.clear();
    hinted = currentFont.getTypefacePtr() != nullptr && currentFont.getTypefacePtr()->isHinted();
}

MonitorTextPainter::Scan& MonitorTextPainter::scanFor (int glyph, int phase, float levelScale)
{
    const int levelMultiplier = levelScale > 0.0f ? (int) (levelScale * 256.0f) : 0;
    const auto key = scanKey (glyph, phase, levelMultiplier);
    auto found = scans.find (key);
    if (found != scans.end())
        return found->second;

    Scan& scan = scans[key];
    scan.glyph = glyph;
    scan.phase = phase;
    scan.levelScale = levelScale;
    scanGlyph (scan);
    for (const auto& s : scan.spans)
        scan.inked = scan.inked.getUnion ({ s.x, s.y, s.width, 1 });
    return scan;
}

void MonitorTextPainter::scanGlyph (Scan& scan)
{
    // The edge table the renderer's glyph cache makes for this font, and
    // what the renderer does with it before it fills it: moves it (here by
    // the sub-pixel part only) and, for a light colour, strengthens it.
    const float height = currentFont.getHeight();
    std::unique_ptr<juce::EdgeTable> table;
    if (auto typeface = currentFont.getTypefacePtr())
        table.reset (typeface->getEdgeTableForGlyph (
            scan.glyph, juce::AffineTransform::scale (height * currentFont.getHorizontalScale(), height), height));
    if (table == nullptr)
        return;

    scan.tableBounds = table->getMaximumBounds();
    table->translate ((float) kScanOrigin + (float) scan.phase / 256.0f, 0);
    if (scan.levelScale > 0.0f)
        table->multiplyLevels (scan.levelScale);

    scan.spans.clear();
    Recorder recorder { scan.spans };
    table->iterate (recorder);
    scan.spans.shrink_to_fit();
}

const std::vector<MonitorTextPainter::Span>& MonitorTextPainter::spansOf (Scan& scan)
{
    if (scan.spans.empty() && ! scan.inked.isEmpty())
        scanGlyph (scan);
    return scan.spans;
}

void MonitorTextPainter::replay (const std::vector<Span>& spans, const juce::Image::BitmapData& pixels, int x, int y,
                                 juce::PixelARGB colour)
{
    // The renderer's own solid colour filler. On an opaque background its
    // RGB arithmetic gives the same colours as on the screen's ARGB pixels.
    juce::RenderingHelpers::EdgeTableFillers::SolidColour<juce::PixelRGB, false> fill (pixels, colour);
    for (const auto& s : spans)
    {
        const int spanX = s.x + x;
        const int spanY = s.y + y;
        if (spanY < 0 || spanY >= pixels.height || spanX < 0 || spanX + s.width > pixels.width)
            continue; // never: every glyph lies inside the clip; kept off the image's edges
        fill.setEdgeTableYPos (spanY);
        switch (s.kind)
        {
            case pixel: fill.handleEdgeTablePixel (spanX, s.level); break;
            case pixelFull: fill.handleEdgeTablePixelFull (spanX); break;
            case line: fill.handleEdgeTableLine (spanX, s.width, s.level); break;
            case lineFull: fill.handleEdgeTableLineFull (spanX, s.width); break;
            default: break;
        }
    }
}

namespace
{
void fillWith (const juce::Image::BitmapData& pixels, juce::PixelARGB colour)
{
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    auto* first = pixels.getLinePointer (0);
    for (int x = 0; x < pixels.width; ++x)
        reinterpret_cast<juce::PixelRGB*> (first + x * pixels.pixelStride)->set (colour);
    for (int y = 1; y < pixels.height; ++y)
        std::memcpy (pixels.getLinePointer (y), first, (size_t) (pixels.width * pixels.pixelStride));
}

/** Makes the scratch image at least w x h, never smaller than it was, so
    that it is made anew only while the texts grow. */
void growToHold (juce::Image& image, int w, int h)
{
    if (! image.isNull() && image.getWidth() >= w && image.getHeight() >= h)
        return;
    if (! image.isNull())
    {
        w = juce::jmax (w, image.getWidth());
        h = juce::jmax (h, image.getHeight());
    }
    image = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
}
} // namespace

const MonitorTextPainter::Tile& MonitorTextPainter::tileFor (Scan& scan, juce::PixelARGB colour, juce::PixelARGB background)
{
    for (const auto& tile : scan.tiles)
        if (tile.colour == colour.getNativeARGB() && tile.background == background.getNativeARGB())
            return tile;

    const int w = scan.inked.getWidth(), h = scan.inked.getHeight();
    growToHold (tileCanvas, w, h);

    Tile tile { colour.getNativeARGB(), background.getNativeARGB(), {} };
    const juce::Image::BitmapData pixels (tileCanvas, 0, 0, w, h, juce::Image::BitmapData::readWrite);
    fillWith (pixels, background);
    replay (spansOf (scan), pixels, -scan.inked.getX(), -scan.inked.getY(), colour);

    const auto lineBytes = (size_t) (w * pixels.pixelStride);
    tile.rgb.resize (lineBytes * (size_t) h);
    for (int y = 0; y < h; ++y)
        std::memcpy (tile.rgb.data() + lineBytes * (size_t) y, pixels.getLinePointer (y), lineBytes);

    scan.tiles.push_back (std::move (tile));
    if (! scan.keepSpans)
    {
        scan.spans.clear();
        scan.spans.shrink_to_fit();
    }
    return scan.tiles.back();
}

bool MonitorTextPainter::layOut (const juce::String& text, juce::Rectangle<int> areaInt, juce::Justification justification,
                                 float minimumHorizontalScale)
{
    // GlyphArrangement::addFittedText's arithmetic, step for step, for one
    // line that fits without squeezing; anything else is left to it.
    if (text.containsAnyOf ("\r\n") || justification.testFlags (juce::Justification::horizontallyJustified))
        return false;
    if (minimumHorizontalScale == 0.0f)
        minimumHorizontalScale = juce::Font::getDefaultMinimumHorizontalScaleFactor();

    const auto area = areaInt.toFloat();
    const float x = area.getX(), y = area.getY(), width = area.getWidth(), height = area.getHeight();

    const auto trimmed = text.trim();
    glyphNumbers.clearQuick();
    glyphOffsets.clearQuick();
    glyphX.clear();
    glyphWidth.clear();
    glyphIsSpace.clear();
    if (trimmed.isEmpty())
        return true;

    currentFont.getGlyphPositions (trimmed, glyphNumbers, glyphOffsets);
    const int n = glyphNumbers.size();
    if (n == 0 || glyphOffsets.size() < n + 1)
        return n == 0;

    auto t = trimmed.getCharPointer();
    for (int i = 0; i < n; ++i)
    {
        const float thisX = glyphOffsets.getUnchecked (i);
        const float nextX = glyphOffsets.getUnchecked (i + 1);
        glyphIsSpace.push_back (isNonBreakingSpace (*t) || t.isWhitespace());
        glyphX.push_back (x + thisX);
        glyphWidth.push_back (nextX - thisX);
        t.getAndAdvance();
    }

    const float lineWidth = (glyphX.back() + glyphWidth.back()) - glyphX.front();
    if (! (lineWidth > 0.0f) || ! (lineWidth * minimumHorizontalScale < width) || lineWidth > width)
        return false;

    // Justified text was left to the renderer above.
    const bool withSpaces = ! justification.testFlags (juce::Justification::horizontallyCentred);
    const float top = y - currentFont.getAscent();
    const float fontHeight = currentFont.getHeight();
    juce::Rectangle<float> box;
    for (int i = 0; i < n; ++i)
        if (withSpaces || ! glyphIsSpace[(size_t) i])
            box = box.getUnion ({ glyphX[(size_t) i], top, glyphWidth[(size_t) i], fontHeight });

    float deltaX = x, deltaY = y;
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        deltaX += (width - box.getWidth()) * 0.5f - box.getX();
    else if (justification.testFlags (juce::Justification::right))
        deltaX += width - box.getRight();
    else
        deltaX -= box.getX();

    if (justification.testFlags (juce::Justification::top))
        deltaY -= box.getY();
    else if (justification.testFlags (juce::Justification::bottom))
        deltaY += height - box.getBottom();
    else
        deltaY += (height - box.getHeight()) * 0.5f - box.getY();

    baselineY = y;
    if (deltaX != 0.0f || deltaY != 0.0f)
    {
        for (auto& gx : glyphX)
            gx += deltaX;
        baselineY += deltaY;
    }
    return true;
}

void MonitorTextPainter::drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                         juce::Justification justification, int maximumLines,
                                         float minimumHorizontalScale, const juce::Font& font, juce::Colour colour,
                                         juce::PixelARGB background, int originX)
{
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    auto drawnByJuce = [&] {
        ++leftToRenderer;
        g.setFont (font);
        g.setColour (colour);
        g.drawFittedText (text, area, justification, maximumLines, minimumHorizontalScale);
    };

    // Only the software renderer, untransformed, draws as copied here.
    auto& context = g.getInternalContext();
    if (dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context) == nullptr
        || context.getPhysicalPixelScaleFactor() != 1.0f || background.getAlpha() != 0xff || colour.isTransparent())
        return drawnByJuce();

    useFont (font);
    if (hinted || ! layOut (text, area, justification, minimumHorizontalScale))
        return drawnByJuce();

    if (scans.size() >= kMaxScans)
        scans.clear();

    // The renderer's glyph fill strengthens the coverage of light colours.
    const float brightness = colour.getBrightness() - 0.5f;
    const float levelScale = brightness > 0.0f ? 1.0f + 1.6f * brightness : 0.0f;

    const auto clip = g.getClipBounds();
    const int baselinePixel = juce::roundToInt (baselineY);
    placements.clear();
    juce::Rectangle<int> inked;

    for (size_t i = 0; i < glyphX.size(); ++i)
    {
        if (glyphIsSpace[i])
            continue;

        // Where the renderer puts the glyph: its sub-pixel position in the
        // painted area's coordinates, a 256th of a pixel cut off.
        const float x = glyphX[i] + (float) originX;
        const int fixedX = (int) (x * 256.0f);
        if (x < 0.0f || fixedX < 0)
            return drawnByJuce();

        auto& scan = scanFor (glyphNumbers.getUnchecked ((int) i), fixedX & 255, levelScale);
        if (scan.inked.isEmpty())
            continue;

        // The renderer clips a glyph whose table reaches past the clip, which
        // changes how the pixels at the cut are blended.
        const auto tableBounds = scan.tableBounds.translated ((int) std::floor (x) - originX, baselinePixel);
        if (! clip.contains (tableBounds))
            return drawnByJuce();

        const Placement placement { &scan, (fixedX >> 8) - originX, baselinePixel };
        placements.push_back (placement);
        inked = inked.getUnion (scan.inked.translated (placement.x, placement.y));
    }

    inked = inked.getIntersection (clip);
    if (inked.isEmpty() || ! g.clipRegionIntersects (inked))
        return;

    growToHold (canvas, inked.getWidth(), inked.getHeight());

    {
        const juce::Image::BitmapData pixels (canvas, 0, 0, inked.getWidth(), inked.getHeight(),
                                              juce::Image::BitmapData::readWrite);
        fillWith (pixels, background);

        // A glyph clear of the ones before it is copied in as drawn over the
        // background; one that overlaps them is blended over them, as the
        // renderer does.
        const auto ink = colour.getPixelARGB();
        int drawnRight = std::numeric_limits<int>::min();
        for (const auto& placement : placements)
        {
            const int x = placement.x - inked.getX();
            const int y = placement.y - inked.getY();
            const auto box = placement.scan->inked.translated (x, y);
            if (box.getX() >= drawnRight && pixels.getBounds().contains (box))
            {
                const auto& tile = tileFor (*placement.scan, ink, background);
                const auto lineBytes = (size_t) (box.getWidth() * pixels.pixelStride);
                for (int line = 0; line < box.getHeight(); ++line)
                    std::memcpy (pixels.getPixelPointer (box.getX(), box.getY() + line),
                                 tile.rgb.data() + lineBytes * (size_t) line, lineBytes);
            }
            else
            {
                placement.scan->keepSpans = true;
                replay (spansOf (*placement.scan), pixels, x, y, ink);
            }
            drawnRight = juce::jmax (drawnRight, box.getRight());
        }
    }

    // Only the part drawn: a larger image would make the renderer cut its
    // area down to the clip first.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.drawImage (canvas, inked.getX(), inked.getY(), inked.getWidth(), inked.getHeight(), 0, 0, inked.getWidth(),
                 inked.getHeight());
}
