#pragma once

#include "device/SysExMessages.h"
#include "library/CategoryFilterSource.h"
#include "library/MyListBoxItemData.h"
#include "widgets/CustomComboBox.h"
#include "widgets/DraggableListBox.h"
#include "widgets/MyListBoxModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/** The panel in which the user edits the 32 user categories: one category
    at a time, chosen and renamed in an editable list, its members on the
    left and every other patch on the right, moved by drag and drop.

    It never talks MIDI: it posts its requests ("Exit", "Load", "Save+Write")
    to its owner, which reads the categories back through the accessors and
    calls the operations below. The number of categories in use is the number
    of items in the category list. */
class category_manage : public juce::Component,
                        public juce::MessageListener,
                        public juce::Button::Listener,
                        public juce::ComboBox::Listener,
                        public CategoryFilterSource
{
public:
    static constexpr int numCategories = sysex::kCategories;
    static constexpr int maxMembers = 64;
    static constexpr int numSlots = 512;
    /** The whole name field of a category on the wire. */
    static constexpr int maxNameLength = 14;

    explicit category_manage (juce::MessageListener* owner);
    ~category_manage() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void handleMessage (const juce::Message&) override {}
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    //==============================================================================
    // Operations the owner calls

    /** Writes the member list into the shown category. */
    void storeCurrentMembers();
    /** Rebuilds the all-patches list when a patch is in neither list (after "-"). */
    void refreshAllPatchesList();
    void snapshotCategories();
    /** Lists the categories to send since the snapshot: those in use whose
        name or members changed or that are new, and, when categories were
        deleted, the first slot no longer in use (sent unnamed, it ends the
        device's list there). Nothing while a load from the device runs. */
    void findChangedCategories();
    void selectCategory (int index);
    /** Empties the category list (a load from the device refills it); the
        slots' names and members stay. */
    void clearCategoryCombo();
    void setPatchName (int bank, int number, const juce::String& name);
    /** Sets a category's members from a code list read up to its first
        invalid code, at most count and 64 codes. Only for a category in use. */
    void setCategoryMembers (int index, const int32_t* codes, int count = maxMembers);
    /** A name the device holds for a category in use (cut to 14 characters). */
    void setCategoryName (int index, const juce::String& name);
    void addCategory();
    void deleteCategory();
    /** Sorts the shown category's members: 0 by slot, 1 by patch name. */
    void sortCategory (int mode);

    /** A load from the device empties the list first. The categories held
        before it are kept until the load ends: forgotten when it succeeds,
        put back when it fails for good. A load that starts while an earlier
        one never ended keeps the earlier copy. */
    void keepCategoriesForLoad();
    void forgetKeptCategories();
    /** False when nothing was kept. */
    bool restoreKeptCategories();

    //==============================================================================
    // What the owner reads
    int getNumCategories() const override;
    juce::String getCategoryName (int index) const override;
    /** The members of a category in use, up to its end mark. */
    std::vector<int32_t> getCategoryMembers (int index) const override;
    int getSelectedCategory() const noexcept { return selectedCategory; }
    /** The slots found by findChangedCategories in rising order, then -1. */
    const std::array<int32_t, numCategories>& getChangedCategories() const noexcept { return changedCategories; }
    const juce::String& getPatchName (int bank, int number) const;

    //==============================================================================
    // The panel's parts, for the owner's tools and the tests
    DraggableListBox& getMemberList() noexcept { return memberList; }
    DraggableListBox& getAllPatchesList() noexcept { return allPatchesList; }
    MyListBoxItemData& getMemberData() noexcept { return memberData; }
    MyListBoxItemData& getAllPatchesData() noexcept { return allPatchesData; }
    MyListBoxModel& getMemberModel() noexcept { return *memberModel; }
    CustomComboBox& getCategoryCombo() noexcept { return *categoryCombo; }
    juce::TextButton& getAddButton() noexcept { return *addButton; }
    juce::TextButton& getExitButton() noexcept { return *exitButton; }
    juce::TextButton& getDeleteButton() noexcept { return *deleteButton; }
    juce::TextButton& getSortNumButton() noexcept { return *sortNumButton; }
    juce::TextButton& getLoadButton() noexcept { return *loadButton; }
    juce::TextButton& getSaveWriteButton() noexcept { return *saveWriteButton; }
    juce::TextButton& getSortNameButton() noexcept { return *sortNameButton; }

private:
    using CodeList = std::array<int32_t, maxMembers>;

    struct KeptCategories
    {
        int count = 0;
        int selected = 0;
        std::array<CodeList, numCategories> table;
        std::array<juce::String, numCategories> names;
    };

    void initPatchNames();
    void rebuildAllPatchesList();
    /** Shows the category's members, or the placeholder when it has none. */
    void showMembers (const CodeList& codes);
    /** Gives the category list the names of slots 0 to count - 1. */
    void refillCombo (int count);
    /** Shows category index in the list without notification, or nothing. */
    void showInCombo (int index);
    void post (int32_t code);
    static bool isAcceptableName (const juce::String& name);
    bool isInUse (int index) const { return index >= 0 && index < getNumCategories(); }

    juce::MessageListener* owner;
    std::array<juce::String, numSlots> patchNames;

    MyListBoxItemData memberData;
    std::unique_ptr<MyListBoxModel> memberModel;
    DraggableListBox memberList { "new component" };

    MyListBoxItemData allPatchesData;
    std::unique_ptr<MyListBoxModel> allPatchesModel;
    DraggableListBox allPatchesList { "new component" };

    int selectedCategory = 0;
    /** Always the category list's number of items. */
    int categoryCount = 0;
    std::array<CodeList, numCategories> categoryTable;
    std::array<CodeList, numCategories> snapshotTable;
    std::array<int32_t, numCategories> changedCategories;
    std::array<juce::String, numCategories> categoryNames;
    // Closing compares names and the number in use too, so the snapshot keeps them.
    std::array<juce::String, numCategories> snapshotNames;
    int snapshotCount = 0;
    std::optional<KeptCategories> keptBeforeLoad;

    std::unique_ptr<juce::TextButton> addButton;
    std::unique_ptr<juce::TextButton> exitButton;
    std::unique_ptr<juce::TextButton> deleteButton;
    std::unique_ptr<CustomComboBox> categoryCombo;
    std::unique_ptr<juce::TextButton> sortNumButton;
    std::unique_ptr<juce::TextButton> loadButton;
    std::unique_ptr<juce::TextButton> saveWriteButton;
    std::unique_ptr<juce::TextButton> sortNameButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (category_manage)
};
