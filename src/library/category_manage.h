#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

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

private:
    juce::MessageListener* mainListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (category_manage)
};
