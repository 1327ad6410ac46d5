/*
 * Draws the table's outline only when a paint's clip reaches past the inner area, leaving row-only
 * repaints unframed.
 */
#include "widgets/CJuceTableListBox.h"

CJuceTableListBox::CJuceTableListBox (const juce::String& name, juce::TableListBoxModel* tableModel)
    : juce::TableListBox (name, tableModel)
{
}

void CJuceTableListBox::paintOverChildren (juce::Graphics& g)
{
    if (! getLocalBounds().reduced (getOutlineThickness()).contains (g.getClipBounds()))
        juce::TableListBox::paintOverChildren (g);
}
