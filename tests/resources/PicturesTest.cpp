/*
 * Checks the oscillator, LFO and filter pictures and the connection indicator pictures. The checks
 * cover size, a transparent background, a line drawn in the expected hue, invalid images for
 * out-of-range indexes, decoding once per picture, waves that look different from each other, and
 * filter curves whose heights order as their types require. Each of the three tables is described
 * by a PictureTable, so the parameterised tests run unchanged on all of them. summarise counts a
 * picture's pixels against a hue predicate.
 */
#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
struct PixelSummary
{
    int drawn = 0;      // pixels with any opacity
    int dominant = 0;   // drawn pixels whose hue is the expected one
};

// A faint, antialiased pixel counts as drawn but never as dominant, because dominant pixels also
// need an alpha above 200.
PixelSummary summarise (const juce::Image& image, const std::function<bool (juce::Colour)>& isExpectedHue)
{
    PixelSummary s;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() == 0)
                continue;
            ++s.drawn;
            if (c.getAlpha() > 200 && isExpectedHue (c))
                ++s.dominant;
        }
    return s;
}

// Thresholds are on 0-255 channels. Orange needs high red, mid-range green and little blue.
bool orange (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 90 && c.getGreen() < 160 && c.getBlue() < 60; }
bool red (juce::Colour c) { return c.getRed() > 180 && c.getGreen() < 90 && c.getBlue() < 90; }
bool green (juce::Colour c) { return c.getGreen() > 140 && c.getRed() < 110 && c.getBlue() < 120; }

// Describes one picture table: a picture for each index below `count`, and the hue its line must
// be drawn in.
struct PictureTable
{
    const char* name;
    std::function<juce::Image (int)> picture;
    int count;
    std::function<bool (juce::Colour)> hue;
    int firstDrawn; // index of the first picture that has a drawing
};

// Lets GoogleTest print a table by its name in failure messages instead of dumping its raw bytes.
void PrintTo (const PictureTable& table, std::ostream* os) { *os << table.name; }

class WavePictureTables : public testing::TestWithParam<PictureTable>
{
};

TEST_P (WavePictureTables, EveryPictureIs120By43WithALineInItsColour)
{
    const auto& table = GetParam();
    for (int i = 0; i < table.count; ++i)
    {
        const auto image = table.picture (i);
        ASSERT_TRUE (image.isValid()) << table.name << " " << i;
        EXPECT_EQ (image.getWidth(), 120) << table.name << " " << i;
        EXPECT_EQ (image.getHeight(), 43) << table.name << " " << i;
        EXPECT_TRUE (image.hasAlphaChannel());
        // Only the top-left corner is sampled as the background.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the background is transparent";

        const auto summary = summarise (image, table.hue);
        // Pictures before firstDrawn must have no pixel of any opacity. This applies to the filter
        // table's first picture.
        if (i < table.firstDrawn)
        {
            EXPECT_EQ (summary.drawn, 0) << table.name << " " << i << " is blank";
            continue;
        }
        // More than 60 opaque pixels must be in the table's hue.
        EXPECT_GT (summary.dominant, 60) << table.name << " " << i << " shows no line in its colour";
    }
}

TEST_P (WavePictureTables, IndexesOutsideTheTableGiveNoPicture)
{
    const auto& table = GetParam();
    EXPECT_FALSE (table.picture (-1).isValid());
    // `count` is one past the last index.
    EXPECT_FALSE (table.picture (table.count).isValid());
}

TEST_P (WavePictureTables, EachPictureIsDecodedOnceAndShared)
{
    const auto& table = GetParam();
    const auto first = table.picture (table.count - 1);
    const auto again = table.picture (table.count - 1);
    // juce::Image equality compares the shared pixel data, not the pixels, so two equal results
    // mean one decoding is being reused.
    EXPECT_EQ (first, again) << "the same pixel data, not a second decoding";
    // The first and last pictures must differ, which shows the shared picture is kept per index.
    EXPECT_NE (table.picture (0), first);
}

INSTANTIATE_TEST_SUITE_P (Pictures, WavePictureTables,
                          testing::Values (PictureTable { "oscillator wave", oscWavePicture, kOscWavePictureCount, orange, 0 },
                                           PictureTable { "LFO wave", lfoWavePicture, kLfoWavePictureCount, red, 0 },
                                           PictureTable { "filter type", filterPicture, kFilterPictureCount, green, 1 }),
                          [] (const auto& testCase) { return juce::String (testCase.param.name).removeCharacters (" ").toStdString(); });

TEST (WavePictures, EveryWaveHasAPictureOfItsOwn)
{
    // Two waves drawn alike would make the picture useless for telling them apart.
    std::vector<std::vector<uint8_t>> alphas;
    for (int i = 0; i < kOscWavePictureCount; ++i)
    {
        // Reads every pixel's alpha row by row through read-only bitmap access.
        const juce::Image::BitmapData pixels (oscWavePicture (i), juce::Image::BitmapData::readOnly);
        std::vector<uint8_t> alpha;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                alpha.push_back (pixels.getPixelColour (x, y).getAlpha());
        alphas.push_back (std::move (alpha));
    }

    // Every pair of waves is compared and must differ in more than 100 alpha values.
    for (size_t a = 0; a < alphas.size(); ++a)
        for (size_t b = a + 1; b < alphas.size(); ++b)
        {
            int differing = 0;
            for (size_t k = 0; k < alphas[a].size(); ++k)
                differing += alphas[a][k] != alphas[b][k] ? 1 : 0;
            EXPECT_GT (differing, 100) << "waves " << a << " and " << b;
        }
}

TEST (FilterPictures, SteepTypesFallFasterThanGentleOnes)
{
    // Height of the curve's drawn column, measured as the lowest opaque line
    // pixel above the fill, a quarter of the way past the cutoff.
    const auto curveY = [] (const juce::Image& image, int x) {
        // Scans down from the top, so the first match is the topmost line pixel. A column with no
        // match returns the image height, which counts as the lowest point.
        for (int y = 0; y < image.getHeight(); ++y)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 200 && green (c))
                return y;
        return image.getHeight();
    };
    constexpr int pastCutoff = 80, beforeCutoff = 40;
    // A larger y is drawn lower. Past the cutoff, the steeper low-pass curve must sit below the
    // gentler one.
    EXPECT_GT (curveY (filterPicture (4), pastCutoff), curveY (filterPicture (1), pastCutoff)) << "low pass 24 below 12";
    EXPECT_GT (curveY (filterPicture (6), beforeCutoff), curveY (filterPicture (3), beforeCutoff)) << "high pass 24 below 12";
    EXPECT_LT (curveY (filterPicture (1), beforeCutoff), curveY (filterPicture (3), beforeCutoff)) << "low pass passes the lows";
}

TEST (ConnectionPictures, HaveTheIndicatorsSizes)
{
    const auto off = connectionPicture (false);
    const auto on = connectionPicture (true);
    ASSERT_TRUE (off.isValid());
    ASSERT_TRUE (on.isValid());
    // The off picture and the on picture have different sizes.
    EXPECT_EQ (off.getBounds(), juce::Rectangle<int> (0, 0, 450, 304));
    EXPECT_EQ (on.getBounds(), juce::Rectangle<int> (0, 0, 143, 62));
    // Asking again for the on picture returns the same pixel data.
    EXPECT_EQ (connectionPicture (true), on);
}
} // namespace
