#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The table of a CJuceTableList: a juce::TableListBox that draws its
    outline only in paints that reach it. The list draws the outline over
    its rows after every paint; a refresh of the rows lies inside it, and
    the renderer would build the whole frame only to clip it all away. */
class CJuceTableListBox : public juce::TableListBox
{
public:
    CJuceTableListBox (const juce::String& name, juce::TableListBoxModel* tableModel);

    void paintOverChildren (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJuceTableListBox)
};
