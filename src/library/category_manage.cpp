#include "library/category_manage.h"

category_manage::category_manage (juce::MessageListener* listener) : mainListener (listener)
{
    changedCategories.fill (-1);
    setSize (500, 512);
}

category_manage::~category_manage() = default;

// The category tables, the two lists and their editing arrive with the
// patch library.
void category_manage::clearCategoryCombo()
{
    selectedCategory = 0;
    categories.clear();
}

void category_manage::addCategory()
{
    if (getNumCategories() < numCategories)
        categories.push_back ({});
}

void category_manage::setCategoryMembers (int category, const int32_t* codes)
{
    if (category < 0 || category >= getNumCategories() || codes == nullptr)
        return;

    auto& members = categories[(size_t) category].members;
    members.clear();
    for (int i = 0; i < maxMembers && codes[i] >= 0; ++i)
        members.push_back (codes[i]);
}

juce::String category_manage::getCategoryName (int category) const
{
    return (category >= 0 && category < getNumCategories()) ? categories[(size_t) category].name : juce::String();
}

void category_manage::setCategoryName (int category, const juce::String& name)
{
    if (category >= 0 && category < getNumCategories())
        categories[(size_t) category].name = name;
}

std::vector<int32_t> category_manage::getCategoryMembers (int category) const
{
    return (category >= 0 && category < getNumCategories()) ? categories[(size_t) category].members : std::vector<int32_t>();
}
void category_manage::selectCategory (int index)
{
    if (index >= 0 && index < getNumCategories())
        selectedCategory = index;
}

void category_manage::snapshotCategories()
{
    snapshot = categories;
}

void category_manage::findChangedCategories()
{
    changedCategories.fill (-1);
    size_t count = 0;
    for (int i = 0; i < getNumCategories(); ++i)
    {
        const bool changed = i >= (int) snapshot.size() || ! (categories[(size_t) i] == snapshot[(size_t) i]);
        if (changed)
            changedCategories[count++] = i;
    }
}
void category_manage::setPatchName (int, int, const juce::String&) {}
void category_manage::storeCurrentMembers() {}
void category_manage::refreshAllPatchesList() {}
