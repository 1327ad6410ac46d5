#include "widgets/MyListBoxModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "widgets/MyListComponent.h"

#include <memory>

MyListBoxModel::MyListBoxModel (DraggableListBox& list, DraggableListBoxItemData& data, int32_t id,
                                bool deleteButtonShown, bool reorderAllowed, bool receiveAllowed,
                                juce::MessageListener* messageListener)
    : DraggableListBoxModel (list, data),
      listId (id),
      showDeleteButton (deleteButtonShown),
      allowReorder (reorderAllowed),
      allowReceive (receiveAllowed),
      listener (messageListener)
{
}

MyListBoxModel::~MyListBoxModel() = default;

juce::Component* MyListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // A row component of some other kind is not ours to keep.
    std::unique_ptr<juce::Component> kept (existing);
    if (dynamic_cast<MyListComponent*> (existing) == nullptr)
        kept.reset();

    if (static_cast<uint32_t> (row) >= static_cast<uint32_t> (modelData.getNumItems()))
        return kept.release();

    // The row's item may have changed with any update, so every refresh
    // builds the row afresh.
    auto component = std::make_unique<MyListComponent> (listBox, modelData, row);
    component->deleteButton.setVisible (showDeleteButton);
    component->allowReorder = allowReorder;
    component->allowReceive = allowReceive;
    component->listId = listId;
    kept.reset();

    if (listId == memberListId && row == 0 && listener != nullptr)
        listener->postMessage (new CCustomMessage (MSG_CATEGORY_LIST_CHANGED));

    return component.release();
}
