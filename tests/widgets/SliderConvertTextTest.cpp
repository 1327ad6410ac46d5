/*
 * Checks SliderConvertText's mapping between slider values and a display table. A value minus the
 * offset is truncated to an index, and that table entry is shown through a printf-style format.
 * Text is read as a number and becomes the index of the nearest entry plus the offset. The cases
 * cover ties, numbers outside the table, unreadable text, suffixes, empty and tiny tables, equal
 * neighbours, a large table and the format's length limit.
 */
#include "widgets/SliderConvertText.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tolvek::test;

namespace
{
struct TextCase
{
    const char* text;
    double expected;
};

// Lets gtest show a case as its text and expected value in failure output.
void PrintTo (const TextCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" -> " << c.expected;
}

class SliderConvertTextToValue : public testing::TestWithParam<TextCase>
{
protected:
    // With offset 5, values 5, 6 and 7 stand for 10, 20 and 30.
    SliderConvertTextToValue() { slider.setDisplayTable ({ 10.0f, 20.0f, 30.0f }, 5); }
    SliderConvertText slider { "table" };
};

TEST_P (SliderConvertTextToValue, MapsToTheNearestEntryPlusTheOffset)
{
    EXPECT_DOUBLE_EQ (slider.convertTextToValue (GetParam().text), GetParam().expected) << GetParam().text;
}

// Worked: "24" is nearest 20 at index 1, giving 1 + 5 = 6; "26" is nearest 30, giving 7. Below the
// table the result stays at index 0 ("9", "-4"), but above it comes out one past ("31" gives 8).
// Leading spaces and plus signs are skipped ("  +  + 29.6" reads as 29.6, giving 7), and trailing
// letters end the number ("15.01xyz" is nearer 20, giving 6).
INSTANTIATE_TEST_SUITE_P (TableTenTwentyThirtyOffsetFive, SliderConvertTextToValue,
                          testing::Values (TextCase { "24", 6 }, TextCase { "25", 6 }, // a tie takes the lower index
                                           TextCase { "26", 7 }, TextCase { "30", 7 },
                                           TextCase { "20", 6 }, TextCase { "10", 5 },
                                           TextCase { "9", 5 },                         // below the first entry
                                           TextCase { "31", 8 },                        // one past the last entry
                                           TextCase { "abc", 5 },                       // no number reads as 0
                                           TextCase { "  +  + 29.6", 7 },
                                           TextCase { "15.01xyz", 6 },
                                           TextCase { "-4", 5 }));

TEST (SliderConvertText, ValueToTextLooksUpTheTableWithTheFormat)
{
    SliderConvertText slider ("table");
    slider.setDisplayTable ({ 10.0f, 20.0f, 30.0f }, 5);

    EXPECT_EQ (slider.convertValueToText (5.0), "10");
    // 7.9 - 5 = 2.9 truncates to index 2, the entry 30.
    EXPECT_EQ (slider.convertValueToText (7.9), "30") << "the value is truncated to an index";
    EXPECT_EQ (slider.convertValueToText (4.0), "4") << "an index below the table shows the plain number";
    EXPECT_EQ (slider.convertValueToText (8.0), "8") << "an index past the table shows the plain number";

    // The format is applied to the table entry, and "%%" prints a literal percent sign.
    slider.setDisplayFormat (L"%.2fHz");
    EXPECT_EQ (slider.convertValueToText (6.0), "20.00Hz");
    slider.setDisplayFormat (L"%.0f%%");
    EXPECT_EQ (slider.convertValueToText (6.0), "20%");
}

// The range and clamps allow values 0 to 2 only, so a text that maps past the table must be
// limited.
TEST (SliderConvertText, TextBoxShowsAndReadsTableValues)
{
    SliderConvertText slider ("tune");
    slider.setRange (0.0, 2.0, 1.0);
    slider.clampMin = 0.0;
    slider.clampMax = 2.0;
    auto* box = showTextBox (slider);
    ASSERT_NE (box, nullptr);
    slider.setDisplayFormat (L"%.2fHz");
    slider.setValue (1.0, juce::dontSendNotification);
    slider.setDisplayTable ({ 439.5f, 440.0f, 440.5f }, 0);

    // Value 1 is index 1, the entry 440, shown as "440.00Hz".
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "440.00Hz");
    EXPECT_EQ (box->getText(), "440.00Hz") << "setDisplayTable refreshes the text box";

    // 440.4 is nearest 440.5 at index 2, so the trailing " hz" does not stop the read; "100" is
    // nearest 439.5, giving 0.
    box->setText ("440.4 hz", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0);
    box->setText ("999", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0) << "one past the last entry is limited to the highest allowed value";
    box->setText ("100", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}

TEST (SliderConvertText, SuffixIsRemovedIgnoringCase)
{
    SliderConvertText slider ("percent");
    slider.setTextValueSuffix (" dB");
    slider.setDisplayTable ({ -6.0f, 0.0f, 6.0f }, 1);
    // 5.9 is nearest 6 at index 2, plus offset 1, giving 3.
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("5.9 DB"), 3.0);
}

// A fresh slider has no table; with an empty table and offset 12, every text gives 12.
TEST (SliderConvertText, EmptyTableShowsPlainNumbersAndMapsEveryTextToTheOffset)
{
    SliderConvertText slider ("empty");
    EXPECT_EQ (slider.convertValueToText (511.0), "511");

    slider.setDisplayTable ({}, 12);
    EXPECT_EQ (slider.convertValueToText (12.0), "12");
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("440"), 12.0);
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("-3"), 12.0);
}

TEST (SliderConvertText, SmallTablesAndEqualNeighbours)
{
    SliderConvertText slider ("small");

    // With one entry, "6" lies above it and gives index 1, one past the end as with "31" above.
    slider.setDisplayTable ({ 5.0f }, 0);
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("5"), 0.0);
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("6"), 1.0);

    slider.setDisplayTable ({ 0.0f, 1.0f }, 0);
    // 0.5 is a tie between 0 and 1 and takes the lower index; 0.51 is not.
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("0.5"), 0.0);
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("0.51"), 1.0);

    // The halving search meets the run of 2s at its middle probe first.
    slider.setDisplayTable ({ 1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 3.0f, 4.0f }, 0);
    // The result is index 3, not index 1 where the run of 2s begins; the search does not look for
    // the lowest equal entry.
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("2"), 3.0);
    // A run below the first probe is met by the second one.
    slider.setDisplayTable ({ 1.0f, 2.0f, 2.0f, 5.0f, 6.0f, 7.0f, 8.0f }, 0);
    EXPECT_DOUBLE_EQ (slider.convertTextToValue ("2"), 1.0);
}

TEST (SliderConvertText, LargeTableFindsEveryEntry)
{
    juce::Array<float> hz;
    // 1025 entries 0.05 apart, from 440 - 511 × 0.05 = 414.45 up to 465.65.
    for (int i = 0; i < 1025; ++i)
        hz.add (440.0f + (float) (i - 511) * 0.05f);

    SliderConvertText slider ("master");
    slider.setDisplayTable (hz, 0);

    // Every 7th entry, written with 3 decimals, must map back to its own index.
    for (int i = 0; i < hz.size(); i += 7)
        ASSERT_DOUBLE_EQ (slider.convertTextToValue (juce::String (hz[i], 3)), (double) i) << i;
}

TEST (SliderConvertText, FormatLongerThanNineCharactersIsCutToFit)
{
    SliderConvertText slider ("long");
    slider.setDisplayFormat (L"%.1f units of x");
    // displayFormat keeps only nine characters: "%.1f unit".
    EXPECT_STREQ (slider.displayFormat, L"%.1f unit");
}
} // namespace
