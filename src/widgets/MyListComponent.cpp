/*
 * A list row that lets its list data paint the item, draws the insert mark over it, and carries a
 * right-hand "-" button that removes the item and rebuilds the list.
 */
#include "widgets/MyListComponent.h"

#include <algorithm>

MyListComponent::MyListComponent (DraggableListBox& list, DraggableListBoxItemData& data, int32_t row)
    : DraggableListBoxItem (list, data, row)
{
    deleteButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    deleteButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffef7a00));
    addAndMakeVisible (deleteButton);
    deleteButton.onClick = [this] { deleteClicked(); };
}

MyListComponent::~MyListComponent() = default;

void MyListComponent::paint (juce::Graphics& g)
{
    modelData.paintContents (rowNum, g, getBoundsInParent());
    paintInsertMark (g);
}

void MyListComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The button is centred in a strip 6 pixels wider than itself, capped at the row width; in a
    // 160 by 24 row it is 20 by 16 at x 137, y 4.
    const int buttonWidth = w / 8;
    const int strip = std::min (w, buttonWidth + 6);
    const int buttonHeight = 2 * h / 3;
    deleteButton.setBounds (w - strip + (strip - buttonWidth) / 2, (h - buttonHeight) / 2, buttonWidth, buttonHeight);
}

void MyListComponent::deleteClicked()
{
    const int32_t count = modelData.getNumItems();
    const int32_t value = modelData.getItem (rowNum);

    // A list whose only item is the placeholder has nothing to remove; removing the only real item
    // puts the placeholder back so the list is not left empty.
    if (count == 1 && value == DraggableListBoxItemData::placeholderItem)
        return;

    modelData.deleteItem (rowNum);
    if (count == 1)
        modelData.addItem (DraggableListBoxItemData::placeholderItem);

    // Rebuilds the rows, this one included: nothing may follow.
    listBox.updateContent();
}
