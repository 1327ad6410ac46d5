/*
 * Maps a slider's integer value to an entry of a float table for its text box, and maps typed text
 * back to the value of the nearest entry; both conversions are hooked into the slider's text
 * functions at construction.
 */
#include "widgets/SliderConvertText.h"

#include <cwchar>

SliderConvertText::SliderConvertText (const juce::String& name)
    : CSliderSpecial (name)
{
    textFromValueFunction = [this] (double value) { return convertValueToText (value); };
    valueFromTextFunction = [this] (const juce::String& text) { return convertTextToValue (text); };
}

void SliderConvertText::setDisplayTable (const juce::Array<float>& values, int offset)
{
    displayTable = values;
    indexOffset = offset;
    updateText();
}

void SliderConvertText::setDisplayFormat (const wchar_t* format)
{
    if (format == nullptr)
        return;

    constexpr size_t capacity = sizeof (displayFormat) / sizeof (displayFormat[0]);
    // Longer formats are cut to 9 characters and stay terminated.
    std::wcsncpy (displayFormat, format, capacity - 1);
    displayFormat[capacity - 1] = L'\0';
}

juce::String SliderConvertText::convertValueToText (double value) const
{
    // The value is truncated and shifted by the offset: with offset 2, value 5 shows entry 3.
    // Values outside the table show as plain numbers.
    const int index = (int) value - indexOffset;

    if (index < 0 || index >= displayTable.size())
        return juce::String (value);

    return juce::String::formatted (juce::String (displayFormat), (double) displayTable.getUnchecked (index));
}

double SliderConvertText::convertTextToValue (const juce::String& text) const
{
    auto t = text.trimStart();

    const auto suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && t.endsWithIgnoreCase (suffix))
        t = t.dropLastCharacters (suffix.length());

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    const float g = (float) t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();

    const int n = displayTable.size();
    const auto& table = displayTable;
    int index = 0;

    // Below the first entry, or with an empty table, the text maps to entry 0.
    if (n == 0 || g < table[0])
    {
        index = 0;
    }
    else if (g > table[n - 1])
    {
        // One past the last entry; the clamp range and the slider's range limit it.
        index = n;
    }
    else
    {
        int lo = 0;

        // Bisects so that table[lo] <= g < table[hi]; with one or two entries lo stays 0. With {1,
        // 2, 4, 8} and 5, lo goes to 1, then 2, and the search stops.
        if (n > 2)
        {
            int hi = n - 1;
            int mid = (n - 1) / 2;

            for (;;)
            {
                if (table[mid] == g)
                {
                    lo = mid;
                    break;
                }

                if (g > table[mid])
                    lo = mid;
                else
                    hi = mid;

                mid = (lo + hi) / 2;
                if (mid == lo)
                    break;
            }
        }

        index = lo;
        if (lo != n - 1)
        {
            // Takes the nearer neighbouring entry, the lower one on a tie: 5 is 1 from 4 and 3
            // from 8, so the result is entry 2.
            const double below = (double) g - (double) table[lo];
            const double above = (double) table[lo + 1] - (double) g;
            if (above < below)
                index = lo + 1;
        }
    }

    return (double) (index + indexOffset);
}
