#include "widgets/DraggableListBox.h"

// Constructs the list box under the given name with no model attached.
DraggableListBox::DraggableListBox (const juce::String& name)
    : juce::ListBox (name, nullptr)
{
}

DraggableListBox::~DraggableListBox() = default;
