/*
 * Handles one draggable row: hovering swaps the cursor, dragging starts a drag through the
 * enclosing container, and a drop either reorders the row's own list or moves an item here from
 * another list. While a drag hovers, the row turns off its list's scroll-on-drag and scrollbar;
 * mouse exit turns them back on. Insert marks follow the half under the drag and are cleared on
 * drag exit, on a drop and by showRow.
 */
#include "widgets/DraggableListBoxItem.h"

DraggableListBoxItem::DraggableListBoxItem (DraggableListBox& list, DraggableListBoxItemData& data, int32_t row)
    : rowNum (row), modelData (data), listBox (list)
{
}

DraggableListBoxItem::~DraggableListBoxItem() = default;

//==============================================================================
void DraggableListBoxItem::mouseEnter (const juce::MouseEvent&)
{
    // The cursor is saved so that mouseExit can put the same one back.
    savedCursor = getMouseCursor();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void DraggableListBoxItem::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (savedCursor);
    if (auto* viewport = listBox.getViewport())
    {
        // This restores what itemDragEnter switched off, on mouse exit rather than on drag exit.
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        viewport->getVerticalScrollBar().setVisible (true);
    }
}

void DraggableListBoxItem::mouseDrag (const juce::MouseEvent&)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // Drag events keep arriving during a drag, so a drag already running is not started again.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    container->startDragging (dragDescription, this, juce::ScaledImage(), true);
}

//==============================================================================
void DraggableListBoxItem::showRow (int32_t row)
{
    rowNum = row;
    insertAfter = insertBefore = false;
    repaint();
}

void DraggableListBoxItem::paint (juce::Graphics& g)
{
    paintInsertMark (g);
}

void DraggableListBoxItem::paintInsertMark (juce::Graphics& g)
{
    if (! allowReceive)
        return;

    const int w = getWidth();
    const int h = getHeight();
    g.setColour (juce::Colour (0xffef7a00));
    if (insertAfter)
        g.fillRect (0, h - 3, w, 3);
    else if (insertBefore)
        g.fillRect (0, 0, w, 3);
}

//==============================================================================
void DraggableListBoxItem::updateInsertMarks (const SourceDetails& details)
{
    // Example with a height of 20: y 0 to 9 marks before, y 10 and up marks after.
    const bool upperHalf = details.localPosition.y < getHeight() / 2;
    insertBefore = upperHalf;
    insertAfter = ! upperHalf;
    repaint();
}

void DraggableListBoxItem::itemDragEnter (const SourceDetails& details)
{
    updateInsertMarks (details);
    if (auto* viewport = listBox.getViewport())
    {
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
        viewport->getVerticalScrollBar().setVisible (false);
    }
}

void DraggableListBoxItem::itemDragMove (const SourceDetails& details)
{
    updateInsertMarks (details);
}

void DraggableListBoxItem::itemDragExit (const SourceDetails&)
{
    insertBefore = false;
    insertAfter = false;
    repaint();
}

void DraggableListBoxItem::itemDropped (const SourceDetails& details)
{
    // Updating a list may rebuild its row components, this one included,
    // so the row finishes with itself before any list is changed.
    insertBefore = false;
    insertAfter = false;
    repaint();

    auto* source = dynamic_cast<DraggableListBoxItem*> (details.sourceComponent.get());
    if (source == nullptr)
        return;

    // This uses the same half test as the marks, so the drop lands where the bar showed.
    const bool lowerHalf = details.localPosition.y >= getHeight() / 2;
    // Rows and the value are read before any list changes, since updating may rebuild these
    // components.
    const int32_t targetRow = rowNum;
    const int32_t sourceRow = source->rowNum;
    const int32_t value = source->modelData.getItem (sourceRow);
    auto& targetData = modelData;
    auto& targetList = listBox;

    // A value already in this list means a reorder. Across lists a duplicate value is refused,
    // which keeps items unique per list.
    if (targetData.contains (value))
    {
        // Reordering needs the same listId and a different row; a row dropped on itself does
        // nothing.
        if (! allowReorder || source->listId != listId || sourceRow == targetRow)
            return;

        if (lowerHalf)
            targetData.moveAfter (sourceRow, targetRow);
        else
            targetData.moveBefore (sourceRow, targetRow);

        targetList.updateContent();
        return;
    }

    if (! allowReceive)
        return;

    // The lone placeholder gives way to the real item, while a list already at maxItems refuses
    // it.
    if (targetData.getNumItems() == 1 && targetData.getItem (0) == DraggableListBoxItemData::placeholderItem)
        targetData.deleteItem (0);
    else if (targetData.getNumItems() >= maxItems)
        return;

    auto& sourceData = source->modelData;
    auto& sourceList = source->listBox;
    sourceData.deleteItem (sourceRow);
    sourceList.updateContent();

    // A lower-half drop inserts after the row. Example: a drop on the lower half of row 2 inserts
    // at 3.
    targetData.insertItem (lowerHalf ? targetRow + 1 : targetRow, value);
    targetList.updateContent();
}
