/*
 * Reports the row count straight from the list's item data on every call.
 */
#include "widgets/DraggableListBoxModel.h"

int DraggableListBoxModel::getNumRows()
{
    return modelData.getNumItems();
}
