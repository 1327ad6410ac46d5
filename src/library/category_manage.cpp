#include "library/category_manage.h"

category_manage::category_manage (juce::MessageListener* listener) : mainListener (listener)
{
    setSize (500, 512);
}

category_manage::~category_manage() = default;

// The category tables, the two lists and their editing arrive with the
// patch library.
void category_manage::clearCategoryCombo() {}
void category_manage::addCategory() {}
void category_manage::setCategoryMembers (int, const int32_t*) {}
void category_manage::selectCategory (int) {}
void category_manage::setPatchName (int, int, const juce::String&) {}
void category_manage::storeCurrentMembers() {}
void category_manage::refreshAllPatchesList() {}
void category_manage::snapshotCategories() {}
void category_manage::findChangedCategories() {}
