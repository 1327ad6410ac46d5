#pragma once

#include "widgets/DraggableListBox.h"
#include "widgets/DraggableListBoxItemData.h"

/** The model of a drag-and-drop list: as many rows as its item data holds
    items. The rows are components and paint themselves. */
class DraggableListBoxModel : public juce::ListBoxModel
{
public:
    DraggableListBoxModel (DraggableListBox& list, DraggableListBoxItemData& data)
        : listBox (list), modelData (data)
    {
    }

    ~DraggableListBoxModel() override = default;

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}

protected:
    DraggableListBox& listBox;
    DraggableListBoxItemData& modelData;

    JUCE_DECLARE_NON_COPYABLE (DraggableListBoxModel)
};
