#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A list box whose rows are components that can be dragged to reorder the
    list or to move an item into another such list; the list is itself the
    drag container of its rows. */
class DraggableListBox : public juce::ListBox,
                         public juce::DragAndDropContainer
{
public:
    explicit DraggableListBox (const juce::String& name = {});
    ~DraggableListBox() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableListBox)
};
