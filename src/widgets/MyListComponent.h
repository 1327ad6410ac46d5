#pragma once

#include "widgets/DraggableListBoxItem.h"

/** The row the editor's lists use: the item as its list data draws it, the
    insert mark, and a "-" button that removes the item from the list. */
class MyListComponent : public DraggableListBoxItem
{
public:
    MyListComponent (DraggableListBox& list, DraggableListBoxItemData& data, int32_t row);
    ~MyListComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton deleteButton { "-" };

private:
    void deleteClicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyListComponent)
};
