#pragma once

#include "widgets/CSliderSpecial.h"

/** A special slider whose integer value indexes a display table: the text box
    shows the table entry, and typed text maps back to the nearest entry. */
class SliderConvertText : public CSliderSpecial
{
public:
    explicit SliderConvertText (const juce::String& name = {});
    ~SliderConvertText() override = default;

    /** Copies the table (non-decreasing) and the slider value that shows entry 0,
        and refreshes the text box. */
    void setDisplayTable (const juce::Array<float>& values, int offset);

    /** A printf format consuming one double, at most 9 characters; takes
        effect at the next refresh of the text box. */
    void setDisplayFormat (const wchar_t* format);

    juce::String convertValueToText (double value) const;
    double convertTextToValue (const juce::String& text) const;

    juce::Array<float> displayTable;
    wchar_t displayFormat[10] = L"%.f";
    int32_t indexOffset = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderConvertText)
};
