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
    auto* rowComponent = dynamic_cast<MyListComponent*> (existing);
    if (rowComponent == nullptr)
        kept.reset();

    if (static_cast<uint32_t> (row) >= static_cast<uint32_t> (modelData.getNumItems()))
        return kept.release();

    // A row paints its item from the list's data, so a row component kept
    // only moves to the row it now shows: a list refilled with every
    // category a load brings would otherwise build all its rows anew. While
    // a row is dragged, the drop finds the dragged item by its component's
    // row: rows are built afresh then, so a moved item is never taken for it.
    const auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&listBox);
    if (rowComponent != nullptr && (container == nullptr || ! container->isDragAndDropActive()))
    {
        rowComponent->showRow (row);
    }
    else
    {
        kept = std::make_unique<MyListComponent> (listBox, modelData, row);
        rowComponent = static_cast<MyListComponent*> (kept.get());
    }
    rowComponent->deleteButton.setVisible (showDeleteButton);
    rowComponent->allowReorder = allowReorder;
    rowComponent->allowReceive = allowReceive;
    rowComponent->listId = listId;

    if (listId == memberListId && row == 0 && listener != nullptr)
        listener->postMessage (new CCustomMessage (MSG_CATEGORY_LIST_CHANGED));

    return kept.release();
}
