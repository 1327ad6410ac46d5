#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The items of one drag-and-drop list, as the list machinery reads and
    changes them. Items are integers; a list with no real item holds exactly
    one item, placeholderItem.

    Implementations are owned by value by whoever shows the list and are never
    deleted through this interface, hence the protected destructor. */
class DraggableListBoxItemData
{
public:
    static constexpr int32_t placeholderItem = -1;

    virtual int32_t getNumItems() = 0;
    /** The item at the index; placeholderItem when the index is not below getNumItems(). */
    virtual int32_t getItem (int32_t index) = 0;
    virtual void paintContents (int32_t row, juce::Graphics& g, juce::Rectangle<int> bounds) = 0;
    /** Moves an item so that it ends just before the other. */
    virtual void moveBefore (int32_t indexToMove, int32_t indexToPlaceBefore) = 0;
    /** Moves an item so that it ends just after the other. */
    virtual void moveAfter (int32_t indexToMove, int32_t indexToPlaceAfter) = 0;
    virtual void deleteItem (int32_t index) = 0;
    virtual void addItem (int32_t value) = 0;
    /** Inserts at the index; at or past the end it appends. */
    virtual void insertItem (int32_t index, int32_t value) = 0;
    virtual bool contains (int32_t value) = 0;

protected:
    DraggableListBoxItemData() = default;
    ~DraggableListBoxItemData() = default;
    DraggableListBoxItemData (const DraggableListBoxItemData&) = default;
    DraggableListBoxItemData& operator= (const DraggableListBoxItemData&) = default;
};
