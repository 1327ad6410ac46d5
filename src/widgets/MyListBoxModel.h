#pragma once

#include "widgets/DraggableListBoxModel.h"

#include <cstdint>

/** The model of the category manager's two lists: builds a MyListComponent
    per row and, for the member list (list id 0), tells the listener each
    time the list has been rebuilt so that it can store the new members. */
class MyListBoxModel : public DraggableListBoxModel
{
public:
    /** The list whose rebuilding is reported. */
    static constexpr int32_t memberListId = 0;

    MyListBoxModel (DraggableListBox& list, DraggableListBoxItemData& data, int32_t listId,
                    bool showDeleteButton, bool allowReorder, bool allowReceive,
                    juce::MessageListener* listener);
    ~MyListBoxModel() override;

    juce::Component* refreshComponentForRow (int row, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void listWasScrolled() override {}

    /** Owners that fill the member list without wanting it reported switch
        the id meanwhile. */
    int32_t listId;
    bool showDeleteButton;
    bool allowReorder;
    bool allowReceive;
    juce::MessageListener* listener;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyListBoxModel)
};
