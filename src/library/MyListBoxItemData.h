#pragma once

#include "widgets/DraggableListBoxItemData.h"

#include <array>
#include <cstdint>
#include <vector>

/** The items of one of the category manager's lists: patch codes in row
    order, painted as the code and the slot's name ("A001  TolvekGO"). A list
    with no member shows the placeholder item, which paints as an empty row. */
class MyListBoxItemData final : public DraggableListBoxItemData
{
public:
    static constexpr int numSlots = 512;

    MyListBoxItemData() = default;
    ~MyListBoxItemData() = default;

    int32_t getNumItems() override;
    int32_t getItem (int32_t index) override;
    void paintContents (int32_t row, juce::Graphics& g, juce::Rectangle<int> bounds) override;
    void moveBefore (int32_t from, int32_t before) override;
    void moveAfter (int32_t from, int32_t after) override;
    void deleteItem (int32_t index) override;
    void addItem (int32_t code) override;
    void insertItem (int32_t index, int32_t code) override;
    bool contains (int32_t code) override;

    /** The text of a row: empty for the placeholder or past the end. */
    juce::String rowText (int32_t row) const;

    std::vector<int32_t> items;
    /** The patch names by slot, bank * 128 + number. */
    std::array<juce::String, numSlots> names;

private:
    /** Takes the item out and puts it back at the position (the last when
        the position lies outside the list). */
    void moveTo (int32_t from, int32_t position);
    bool isItem (int32_t index) const noexcept { return index >= 0 && index < (int32_t) items.size(); }

    JUCE_DECLARE_NON_COPYABLE (MyListBoxItemData)
};
