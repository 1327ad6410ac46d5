#include "widgets/CMidiEventTableList.h"

// The row store and the table arrive with the MIDI monitor.
void CMidiEventTableList::addEvent (int, const juce::MidiMessage&) {}
void CMidiEventTableList::clearEvents() {}
juce::String CMidiEventTableList::formatEventText (int, bool) const { return {}; }
int CMidiEventTableList::getNumRows() const { return 0; }
