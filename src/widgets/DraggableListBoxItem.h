#pragma once

#include "widgets/DraggableListBox.h"
#include "widgets/DraggableListBoxItemData.h"

#include <cstdint>

/** One row of a drag-and-drop list: it can be dragged, and dropping a row
    of the same list on it reorders the list while dropping a row of another
    list moves that item here. Hovering drags mark the half they would insert
    at. */
class DraggableListBoxItem : public juce::Component,
                             public juce::DragAndDropTarget
{
public:
    /** The description every row drag carries. */
    static constexpr const char* dragDescription = "DraggableListBoxItem";
    /** No list takes more items than this by a drop. */
    static constexpr int32_t maxItems = 64;

    DraggableListBoxItem (DraggableListBox& list, DraggableListBoxItemData& data, int32_t row);
    ~DraggableListBoxItem() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    /** Draws only the insert mark. */
    void paint (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    /** The component shows another row of the list (a list refreshed keeps
        its row components); no insert mark is left from the row before. */
    void showRow (int32_t row);

    int32_t listId = 0;
    bool allowReorder = true;
    bool allowReceive = true;
    int32_t rowNum;
    DraggableListBoxItemData& modelData;
    DraggableListBox& listBox;
    juce::MouseCursor savedCursor;
    bool insertAfter = false;
    bool insertBefore = false;

protected:
    /** The bar that shows where a hovering drag would insert. */
    void paintInsertMark (juce::Graphics&);

private:
    void updateInsertMarks (const SourceDetails&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableListBoxItem)
};
