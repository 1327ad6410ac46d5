// Two of the editor's texts end their caption with the full-width colon,
// which the editor's own faces lack: drawn from them alone it is an empty box.

#include "support/EditorFixture.h"

#include "lookandfeel/InstalledFontFile.h"
#include "lookandfeel/userLookAnddFeel_V4Custom.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "widgets/SliderConvertText.h"

#include <vector>

namespace
{
using namespace tolvek::test;

constexpr juce::juce_wchar fullWidthColon = 0xff1a;

/** A connected patch of ink, as the box of its pixels. */
using InkBlob = juce::Rectangle<int>;

/** The patches of ink in the columns of an image: pixels that differ clearly
    from the background, joined through their eight neighbours. */
std::vector<InkBlob> inkBlobsIn (const juce::Image& image, juce::Range<int> columns, juce::Colour background)
{
    const auto isInk = [&] (int x, int y) {
        const auto p = image.getPixelAt (x, y);
        const auto far = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) > 80; };
        return far (p.getAlpha(), background.getAlpha()) || far (p.getRed(), background.getRed())
               || far (p.getGreen(), background.getGreen()) || far (p.getBlue(), background.getBlue());
    };

    const int w = columns.getLength();
    const int h = image.getHeight();
    std::vector<bool> seen ((size_t) (w * h), false);
    std::vector<InkBlob> blobs;

    for (int y = 0; y < h; ++y)
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        {
            if (seen[(size_t) (y * w + x - columns.getStart())] || ! isInk (x, y))
                continue;

            InkBlob blob (x, y, 1, 1);
            std::vector<juce::Point<int>> open { { x, y } };
            seen[(size_t) (y * w + x - columns.getStart())] = true;
            while (! open.empty())
            {
                const auto p = open.back();
                open.pop_back();
                blob = blob.getUnion ({ p.x, p.y, 1, 1 });
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const juce::Point<int> q (p.x + dx, p.y + dy);
                        if (! columns.contains (q.x) || q.y < 0 || q.y >= h)
                            continue;
                        auto&& mark = seen[(size_t) (q.y * w + q.x - columns.getStart())];
                        if (! mark && isInk (q.x, q.y))
                        {
                            mark = true;
                            open.push_back (q);
                        }
                    }
            }
            blobs.push_back (blob);
        }
    return blobs;
}

/** The columns of the full-width colon in laid-out text, a pixel in from
    each side so that no neighbour's edge reaches in. */
juce::Range<int> colonColumns (const juce::GlyphArrangement& glyphs)
{
    for (const auto& glyph : glyphs)
        if (glyph.getCharacter() == fullWidthColon)
        {
            const auto bounds = glyph.getBounds();
            return { (int) std::ceil (bounds.getX()) + 1, (int) std::floor (bounds.getRight()) - 1 };
        }
    return {};
}

struct ColonPicture
{
    juce::Image image;
    juce::Range<int> colon;
    juce::Colour background;
};

class FullWidthColon : public EditorFixture
{
protected:
    void SetUp() override { makeEditor(); }

    static juce::Label* labelShowing (juce::Component& root, const juce::String& text)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->getText() == text)
                    return label;
            if (auto* found = labelShowing (*child, text))
                return found;
        }
        return nullptr;
    }

    /** The "EXPERT MODE" page's heading of its range section, as the page shows it. */
    ColonPicture validRangeHeading()
    {
        auto* label = labelShowing (editor->getExpertPage(), juce::CharPointer_UTF8 ("Valid Range\xef\xbc\x9a"));
        if (label == nullptr)
            return {};

        auto& lf = label->getLookAndFeel();
        const auto area = lf.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds()).toFloat();
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (lf.getLabelFont (*label), label->getText(), area.getX(), area.getY(), area.getWidth(),
                              area.getHeight(), label->getJustificationType(), 1, label->getMinimumHorizontalScale());

        return { label->createComponentSnapshot (label->getLocalBounds()), colonColumns (glyphs),
                 juce::Colours::transparentBlack };
    }

    /** The Master Tune knob's tooltip as the editor's tooltip window draws
        it: one centred line, 10 pixels in from each side. */
    ColonPicture masterTuneTooltip()
    {
        const auto tip = editor->getGlobalPage().getMasterTuneSlider().getTooltip();
        auto& lf = editor->getExpertPage().getTooltipWindow().getLookAndFeel();
        const auto bounds = lf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 1000, 1000 });

        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        {
            juce::Graphics g (image);
            lf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
        }

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (18.0f, juce::Font::plain), tip, 10.0f, 0.0f);

        // The frame's rounded outline runs along the top and bottom rows.
        const auto inside = image.getClippedImage (image.getBounds().reduced (0, 3));
        return { inside.createCopy(), colonColumns (glyphs), lf.findColour (juce::TooltipWindow::backgroundColourId) };
    }
};

// The colon shows as its two dots, one above the other, and not as the
// outline of an empty box.
TEST_F (FullWidthColon, ShowsItsTwoDotsInTheRangeHeadingAndTheMasterTuneTooltip)
{
    ASSERT_TRUE (InstalledFontFile::isInstalled (juce::userLookAnddFeel_V4Custom::glyphFallbackFamily))
        << "the set-up installs the face that holds the colon";

    const std::pair<const char*, ColonPicture> pictures[] = {
        { "range heading", validRangeHeading() },
        { "Master Tune tooltip", masterTuneTooltip() },
    };

    for (const auto& [name, picture] : pictures)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (picture.image.isValid());
        ASSERT_GE (picture.colon.getLength(), 4) << "the text holds the colon";

        const auto blobs = inkBlobsIn (picture.image, picture.colon, picture.background);
        EXPECT_EQ (blobs.size(), 2u);
        if (blobs.size() != 2)
            continue;
        const auto& upper = blobs[0];
        const auto& lower = blobs[1];
        EXPECT_TRUE (upper.getHorizontalRange().intersects (lower.getHorizontalRange()));
        EXPECT_LT (upper.getBottom(), lower.getY());
        for (const auto& dot : blobs)
        {
            EXPECT_LE (std::abs (dot.getWidth() - dot.getHeight()), 2) << "a dot, not a stroke";
            EXPECT_LE (dot.getHeight(), picture.image.getHeight() / 4);
        }
    }
}
} // namespace
