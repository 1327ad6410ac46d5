#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

/** The panel that edits the 32 user categories. */
class category_manage : public juce::Component
{
public:
    static constexpr int numCategories = 32;
    static constexpr int maxMembers = 64;

    explicit category_manage (juce::MessageListener* listener);
    ~category_manage() override;

    void clearCategoryCombo();
    void addCategory();
    void setCategoryMembers (int category, const int32_t* codes);
    void selectCategory (int index);
    void setPatchName (int bank, int number, const juce::String& name);
    void storeCurrentMembers();
    void refreshAllPatchesList();
    void snapshotCategories();
    void findChangedCategories();

    /** The categories held: how many, and each one's name and members
        (PatchCode bank << 8 | number; the list ends early at -1). */
    int getNumCategories() const noexcept { return (int) categories.size(); }
    juce::String getCategoryName (int category) const;
    void setCategoryName (int category, const juce::String& name);
    std::vector<int32_t> getCategoryMembers (int category) const;

    int getSelectedCategory() const noexcept { return selectedCategory; }

    /** The categories that differ from the last snapshot, in increasing
        order, then -1 (filled by findChangedCategories). */
    const std::array<int32_t, numCategories>& getChangedCategories() const noexcept { return changedCategories; }

private:
    struct Category
    {
        juce::String name;
        std::vector<int32_t> members;

        bool operator== (const Category& other) const { return name == other.name && members == other.members; }
    };

    juce::MessageListener* mainListener;
    std::vector<Category> categories;
    std::vector<Category> snapshot;
    std::array<int32_t, numCategories> changedCategories;
    int selectedCategory = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (category_manage)
};
