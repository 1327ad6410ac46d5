#include "widgets/DraggableListBox.h"

DraggableListBox::DraggableListBox (const juce::String& componentName)
    : juce::ListBox (componentName, nullptr)
{
}

DraggableListBox::~DraggableListBox() = default;
