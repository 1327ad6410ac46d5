/*
 * Implements the category manager panel that edits the user categories. Each category lives in a
 * fixed slot: a row of up to 64 patch codes ended by -1, plus a name, and the combo box lists
 * slots 0 to categoryCount - 1 with ids one above the slot index. The left list shows the selected
 * slot's members and is written back only by storeCurrentMembers. The right list is rebuilt from
 * every patch not in the left list. Snapshots let findChangedCategories report what to send, and a
 * kept copy lets a failed load from the device be undone.
 */
#include "library/category_manage.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/FactoryPatchNames.h"
#include "library/PatchCode.h"
#include "lookandfeel/Palette.h"

#include <algorithm>
#include <bitset>

namespace
{
// Each of these 16 starting categories gets the first kFirstMembers patches of bank i % 4, so
// category 5 starts with bank 0, numbers 0 to 9.
constexpr int kInitialCategories = 16;
constexpr int kFirstMembers = 10;
constexpr int kListTop = 102;
constexpr int kListWidth = 160;
// The lists end kListsBelowHeight pixels above the panel's bottom, counted from kListTop; at the
// panel's 512 pixels that makes them 384 high, from y 102 to 486.
constexpr int kListsBelowHeight = 128;
constexpr int kMemberListX = 48;
constexpr int kAllPatchesListX = 303;
// While the member list is attached to its model it carries an id that
// does not report rebuilt rows, so that building the panel posts nothing.
constexpr int32_t kAttachingListId = 2;
constexpr int32_t kAllPatchesListId = 1;

// Turns a code with the bank in the high byte and the number in the low seven bits into an index
// into the 512 name slots; bank 2, number 5 gives 2 * 128 + 5 = 261.
int slotOf (int code) noexcept
{
    return (code >> 8) * 128 + (code & 0x7F);
}

juce::String defaultName (int n)
{
    return "Category " + juce::String (n);
}

struct Member
{
    int32_t code;
    juce::String name;
};

bool lessByCode (const Member& a, const Member& b)
{
    return a.code < b.code; // bank in the high byte, so bank first, then number
}

bool lessByName (const Member& a, const Member& b)
{
    // Both names are upper-cased before comparing, so sorting ignores case.
    return a.name.toUpperCase().compare (b.name.toUpperCase()) < 0;
}
} // namespace

category_manage::category_manage (juce::MessageListener* ownerListener) : owner (ownerListener)
{
    // Slots past the first 16 still get ten default members and a name, but they are not in use
    // until the combo count reaches them.
    changedCategories.fill (-1);
    for (int i = 0; i < numCategories; ++i)
    {
        auto& row = categoryTable[(size_t) i];
        row.fill (-1);
        for (int k = 0; k < kFirstMembers; ++k)
            row[(size_t) k] = patchCodeOrNone (i % 4, k);
        categoryNames[(size_t) i] = defaultName (i + 1);
    }
    snapshotTable = categoryTable;
    snapshotNames = categoryNames;
    snapshotCount = kInitialCategories;

    // The member model starts with kAttachingListId and is switched to memberListId only after
    // setModel at the end of the constructor.
    memberModel = std::make_unique<MyListBoxModel> (memberList, memberData, kAttachingListId, true, true, true, owner);
    allPatchesModel = std::make_unique<MyListBoxModel> (allPatchesList, allPatchesData, kAllPatchesListId, false, false,
                                                        false, owner);

    for (auto* list : { &memberList, &allPatchesList })
    {
        addAndMakeVisible (*list);
        list->setRowHeight (24);
        list->setOutlineThickness (1);
        list->setColour (juce::ListBox::backgroundColourId, palette::transparent);
        list->setColour (juce::ListBox::textColourId, palette::accentOrange);
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, palette::accentOrange);
    }
    memberList.setColour (juce::ListBox::outlineColourId, palette::textGrey);
    allPatchesList.setColour (juce::ListBox::outlineColourId, palette::lineGrey);

    auto makeButton = [this] (const juce::String& text, const juce::String& tooltip, juce::Rectangle<int> bounds)
    {
        auto button = std::make_unique<juce::TextButton> ("new button");
        addAndMakeVisible (*button);
        button->setButtonText (TRANS (text));
        if (tooltip.isNotEmpty())
            button->setTooltip (TRANS (tooltip));
        button->setBounds (bounds);
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::white);
        button->setColour (juce::TextButton::buttonOnColourId, palette::lightBackground);
        button->setColour (juce::TextButton::textColourOffId, palette::headerOrange);
        button->setColour (juce::TextButton::textColourOnId, palette::headerOrange);
        button->addListener (this);
        return button;
    };

    addButton = makeButton ("Add", "Add one category", { 48, 43, 75, 24 });
    exitButton = makeButton ("Exit", {}, { 370, 12, 88, 24 });
    exitButton->setColour (juce::TextButton::buttonColourId, palette::levelBoxOrange);
    exitButton->setColour (juce::TextButton::buttonOnColourId, palette::lightBackground);
    exitButton->setColour (juce::TextButton::textColourOffId, palette::textDarkest);
    exitButton->setColour (juce::TextButton::textColourOnId, palette::textDark);
    deleteButton = makeButton ("Delete", "Delete current category", { 133, 43, 75, 24 });

    categoryCombo = std::make_unique<CustomComboBox> ("new combo box");
    addAndMakeVisible (*categoryCombo);
    categoryCombo->setBounds (48, 72, 160, 24);
    categoryCombo->setEditableText (true);
    categoryCombo->setJustificationType (juce::Justification::centred);
    categoryCombo->setTextWhenNothingSelected ({});
    categoryCombo->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    categoryCombo->setColour (juce::ComboBox::backgroundColourId, palette::transparent);
    categoryCombo->setColour (juce::ComboBox::textColourId, palette::textDark);
    categoryCombo->setColour (juce::ComboBox::outlineColourId, palette::accentOrange);
    categoryCombo->setColour (juce::ComboBox::arrowColourId, palette::accentOrange);
    categoryCombo->setColour (juce::TextEditor::highlightColourId, palette::accentOrange);
    categoryCombo->hasPopupItemHeight = true;
    categoryCombo->popupItemHeight = 22;
    categoryCombo->addListener (this);

    sortNumButton = makeButton ("Sort(Num)", "Sort by number", { 218, 12, 75, 24 });
    loadButton = makeButton ("Load", "Load one category", { 48, 12, 75, 24 });
    saveWriteButton = makeButton ("Save+Write", "Save to Tolvek", { 133, 12, 75, 24 });
    sortNameButton = makeButton ("Sort(Name)", "Sort by name", { 218, 43, 75, 24 });

    setSize (500, 512);

    for (int i = 0; i < kInitialCategories; ++i)
        categoryCombo->addItem (categoryNames[(size_t) i], i + 1);
    categoryCombo->addSeparator();
    // categoryCount must be set before setCategoryMembers below, because isInUse (0) is false
    // while it is zero and the call would do nothing.
    categoryCount = kInitialCategories;

    // 128 is clamped to maxMembers inside setCategoryMembers. This fills the member list and the
    // all-patches list before either list has its model attached.
    setCategoryMembers (0, categoryTable[0].data(), 128);
    initPatchNames();
    memberList.setModel (memberModel.get());
    rebuildAllPatchesList();
    allPatchesList.setModel (allPatchesModel.get());
    categoryCombo->setSelectedId (1, juce::dontSendNotification);
    selectedCategory = 0;
    // From here on, rebuilt member rows are reported under the member list's own id.
    memberModel->listId = MyListBoxModel::memberListId;
}

category_manage::~category_manage()
{
    addButton.reset();
    exitButton.reset();
    deleteButton.reset();
    categoryCombo.reset();
    sortNumButton.reset();
    loadButton.reset();
    saveWriteButton.reset();
    sortNameButton.reset();
    // The lists are detached from their models explicitly rather than left to the order in which
    // members are destroyed.
    memberList.setModel (nullptr);
    allPatchesList.setModel (nullptr);
}

// The slot is bank * 128 + number, the same index slotOf gives, and the panel's copy and both list
// data copies are kept equal; setPatchName keeps them in step afterwards.
void category_manage::initPatchNames()
{
    for (int bank = 0; bank < 4; ++bank)
        for (int number = 0; number < 128; ++number)
        {
            const auto slot = (size_t) (bank * 128 + number);
            patchNames[slot] = factoryPatchName (bank, number);
            memberData.names[slot] = patchNames[slot];
            allPatchesData.names[slot] = patchNames[slot];
        }
}

//==============================================================================
void category_manage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (palette::headerOrange.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (25.0f, 2.0f, 453.0f, 501.0f, 16.0f);
    g.setColour (palette::headerOrange.withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (25.0f, 2.0f, 453.0f, 501.0f, 16.0f, 4.0f);
    g.setColour (palette::textDarkest);
    // Outlines the all-patches list at its default bounds, x 303 and y 102, 384 high; the
    // half-pixel offset centres the one-pixel line on whole pixels.
    g.drawRoundedRectangle (303.5f, 102.5f, 161.0f, 384.0f, 1.0f, 1.0f);
}

void category_manage::resized()
{
    const int height = getHeight() - kListsBelowHeight;
    memberList.setBounds (kMemberListX, kListTop, kListWidth, height);
    allPatchesList.setBounds (kAllPatchesListX, kListTop, kListWidth, height);
}

void category_manage::post (int32_t code)
{
    // Without an owner the request is dropped; postMessage takes over the new message.
    if (owner != nullptr)
        owner->postMessage (new CCustomMessage (code));
}

void category_manage::buttonClicked (juce::Button* button)
{
    if (button == addButton.get())
        addCategory();
    else if (button == exitButton.get())
    {
        // Exit, Load and Save+Write first write the shown list into its slot, so the owner reads
        // the user's latest edits.
        storeCurrentMembers();
        post (MSG_TOGGLE_CATEGORY_MANAGER);
    }
    else if (button == deleteButton.get())
        deleteCategory();
    else if (button == sortNumButton.get())
        sortCategory (0);
    else if (button == sortNameButton.get())
        sortCategory (1);
    else if (button == loadButton.get())
    {
        storeCurrentMembers();
        post (MSG_LOAD_CATEGORIES);
    }
    else if (button == saveWriteButton.get())
    {
        // Save+Write also puts back any patch that ended up in neither list before the categories
        // are sent.
        storeCurrentMembers();
        refreshAllPatchesList();
        post (MSG_SEND_CATEGORIES);
    }
}

//==============================================================================
// Reading and writing the tables

int category_manage::getNumCategories() const
{
    // Counting the list's items walks its menu; the selector's filter asks often.
    return categoryCount;
}

juce::String category_manage::getCategoryName (int index) const
{
    return isInUse (index) ? categoryNames[(size_t) index] : juce::String();
}

std::vector<int32_t> category_manage::getCategoryMembers (int index) const
{
    if (! isInUse (index))
        return {};

    const auto& row = categoryTable[(size_t) index];
    return { row.begin(), row.begin() + countPatchCodes (row.data(), maxMembers) };
}

const juce::String& category_manage::getPatchName (int bank, int number) const
{
    // The masks keep any input inside the 512 names instead of rejecting it; bank 5, number 130
    // reads bank 1, number 2, slot 130.
    return patchNames[(size_t) ((bank & 3) * 128 + (number & 0x7F))];
}

void category_manage::setPatchName (int bank, int number, const juce::String& name)
{
    // Unlike getPatchName, out-of-range input is ignored here.
    if (! juce::isPositiveAndBelow (bank, 4) || ! juce::isPositiveAndBelow (number, 128))
        return;

    const auto slot = (size_t) (bank * 128 + number);
    patchNames[slot] = name;
    memberData.names[slot] = name;
    allPatchesData.names[slot] = name;
}

void category_manage::storeCurrentMembers()
{
    // With no category in use nothing is shown, so nothing may be written.
    if (! isInUse (selectedCategory))
        return;

    // The row is cleared first, so members removed from the list do not survive past the new end.
    auto& row = categoryTable[(size_t) selectedCategory];
    row.fill (-1);
    int n = 0;
    // Copying stops at the first item that is not a valid code or at 64 codes, so anything after
    // that item is not stored.
    for (auto code : memberData.items)
    {
        if (n == maxMembers || ! isValidPatchCode (code))
            break;
        row[(size_t) n++] = code;
    }
}

void category_manage::setCategoryMembers (int index, const int32_t* codes, int count)
{
    if (! isInUse (index))
        return;

    // The codes may be the slot's own row.
    CodeList copied;
    copied.fill (-1);
    // Reading stops at the first invalid code or at min (count, 64) codes; the rest of the copied
    // row stays -1 as its end mark.
    const int n = countPatchCodes (codes, juce::jmin (count, maxMembers));
    std::copy_n (codes, n, copied.begin());
    categoryTable[(size_t) index] = copied;

    if (index == selectedCategory)
        showMembers (copied);
}

void category_manage::showMembers (const CodeList& codes)
{
    const int n = countPatchCodes (codes.data(), maxMembers);
    memberData.items.assign (codes.begin(), codes.begin() + n);
    if (n == 0)
        memberData.items.push_back (DraggableListBoxItemData::placeholderItem);
    memberList.updateContent();
    // The right list must be rebuilt each time so that it never offers a patch already shown as a
    // member.
    rebuildAllPatchesList();
}

void category_manage::rebuildAllPatchesList()
{
    // Indexed by the raw code, which with the bank in the high byte stays below 0x400. Marking
    // stops at the first invalid item, as storing does.
    std::bitset<0x400> isMember;
    for (auto code : memberData.items)
    {
        if (! isValidPatchCode (code))
            break;
        isMember.set ((size_t) code);
    }

    allPatchesData.items.clear();
    // Patches are added in bank, then number order; with ten members, 502 of the 512 remain.
    for (int bank = 0; bank < 4; ++bank)
        for (int number = 0; number < 128; ++number)
            if (const int code = patchCodeOrNone (bank, number); ! isMember.test ((size_t) code))
                allPatchesData.items.push_back (code);

    allPatchesList.updateContent();
    allPatchesList.repaint();
}

void category_manage::refreshAllPatchesList()
{
    const auto members = std::count_if (memberData.items.begin(), memberData.items.end(),
                                        [] (int32_t code) { return isValidPatchCode (code); });
    // In the two lists together fewer than 512 valid codes means some patch dropped out of both.
    // For example, 10 members plus 501 others is 511, which forces a rebuild; at 512 nothing is
    // done.
    if ((int) members + allPatchesData.getNumItems() < numSlots)
        rebuildAllPatchesList();
}

//==============================================================================
// The category list

void category_manage::refillCombo (int count)
{
    categoryCombo->clear (juce::dontSendNotification);
    for (int i = 0; i < count; ++i)
        categoryCombo->addItem (categoryNames[(size_t) i], i + 1);
    categoryCount = count;
    // With no categories the text cannot be edited, so no name can be typed for a slot that is not
    // in use.
    categoryCombo->setEditableText (count > 0);
}

void category_manage::showInCombo (int index)
{
    if (isInUse (index))
        categoryCombo->setSelectedId (index + 1, juce::dontSendNotification);
    else
        categoryCombo->setText ({}, juce::dontSendNotification);
}

void category_manage::clearCategoryCombo()
{
    // Index 0 stays here but is no longer in use, so storeCurrentMembers writes nothing until the
    // list is refilled.
    selectedCategory = 0;
    categoryCombo->clear (juce::dontSendNotification);
    categoryCount = 0;
}

void category_manage::setCategoryName (int index, const juce::String& name)
{
    if (! isInUse (index))
        return;

    // Names longer than 14 characters are cut, not refused, and unlike typed names they are not
    // checked for printable characters.
    const auto kept = name.substring (0, maxNameLength);
    categoryNames[(size_t) index] = kept;
    categoryCombo->changeItemText (index + 1, kept);
    // The selected category is shown again, so the box text stays correct when the renamed item is
    // the one on display.
    showInCombo (selectedCategory);
}

void category_manage::selectCategory (int index)
{
    // The combo's item index equals the slot index because items are added in slot order.
    // Re-selecting the shown category reloads nothing, and nothing is stored first here.
    if (isInUse (index) && index != categoryCombo->getSelectedItemIndex())
    {
        selectedCategory = index;
        showInCombo (index);
        setCategoryMembers (index, categoryTable[(size_t) index].data(), 128);
    }
    rebuildAllPatchesList();
}

void category_manage::addCategory()
{
    // The shown category is stored before anything changes, because the member list is about to be
    // cleared.
    storeCurrentMembers();

    const int n = getNumCategories();
    if (n >= numCategories)
        return;

    juce::String name;
    // Picks the lowest "Category N" not already used. With "Category 1" and "Category 3" in use it
    // picks "Category 2". Because fewer than numCategories names exist, one of 1 to numCategories
    // is always free.
    for (int number = 1; number <= numCategories && name.isEmpty(); ++number)
    {
        bool taken = false;
        for (int i = 0; i < n && ! taken; ++i)
            taken = categoryCombo->getItemText (i) == defaultName (number);
        if (! taken)
            name = defaultName (number);
    }

    categoryCombo->addItem (name, n + 1);
    categoryCount = n + 1;
    categoryNames[(size_t) n] = name;
    categoryCombo->setEditableText (true);
    selectedCategory = n;
    categoryTable[(size_t) n].fill (-1);
    // A new category starts empty, shown as the placeholder, and its slot was cleared just above.
    memberData.items.assign (1, DraggableListBoxItemData::placeholderItem);
    memberList.updateContent();
    showInCombo (n);
    rebuildAllPatchesList();
}

void category_manage::deleteCategory()
{
    storeCurrentMembers();

    const int n = getNumCategories();
    if (n == 0)
        return;

    // The clamp keeps the shift inside the used slots even if selectedCategory is out of range.
    const int s = juce::jlimit (0, n - 1, selectedCategory);
    for (int j = s; j < n - 1; ++j)
    {
        categoryNames[(size_t) j] = categoryNames[(size_t) j + 1];
        categoryTable[(size_t) j] = categoryTable[(size_t) j + 1];
    }
    // The freed slot holds nothing, so nothing of the deleted category can
    // come back from it.
    categoryNames[(size_t) n - 1] = {};
    categoryTable[(size_t) n - 1].fill (-1);
    refillCombo (n - 1);

    // The same index then shows the category that moved up into it. Only deleting the last one
    // steps back: with 5 in use, deleting slot 4 selects slot 3, while deleting slot 2 shows the
    // former slot 3.
    const int t = s == n - 1 ? s - 1 : s;
    if (n > 1)
    {
        selectedCategory = t;
        showInCombo (t);
        setCategoryMembers (t, categoryTable[(size_t) t].data(), maxMembers);
    }
    else
    {
        selectedCategory = 0;
        memberData.items.clear();
        memberList.updateContent();
        showInCombo (-1);
    }
    rebuildAllPatchesList();
}

bool category_manage::isAcceptableName (const juce::String& name)
{
    // Printable 7-bit text only, and never empty: an empty name would go to
    // the device as the end of its list.
    if (name.isEmpty())
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Only characters from space (0x20) to tilde (0x7E) pass.
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

void category_manage::comboBoxChanged (juce::ComboBox* combo)
{
    if (combo != categoryCombo.get())
        return;

    // A non-zero id means an item was picked. storeCurrentMembers must run before selectedCategory
    // changes, or the old list would be written into the new slot.
    if (const int id = categoryCombo->getSelectedId(); id != 0)
    {
        // An edit in rows scrolled away from the first is not reported by
        // the list, so it is kept here before another category is shown.
        storeCurrentMembers();
        selectedCategory = id - 1;
        setCategoryMembers (selectedCategory, categoryTable[(size_t) selectedCategory].data(), 128);
        rebuildAllPatchesList();
        return;
    }

    // A name was typed.
    if (getNumCategories() == 0)
    {
        categoryCombo->setText ({}, juce::dontSendNotification);
        selectedCategory = 0;
        return;
    }

    // Any other change is treated as a typed name for the selected slot, cut to 14 characters.
    const auto typed = categoryCombo->getText().substring (0, maxNameLength);
    if (isAcceptableName (typed))
    {
        categoryNames[(size_t) selectedCategory] = typed;
        categoryCombo->changeItemText (selectedCategory + 1, typed);
    }
    // Runs whether or not the name was accepted, so a refused name disappears and the stored name
    // shows again.
    showInCombo (selectedCategory);
}

void category_manage::sortCategory (int mode)
{
    // Sorting works on the slot, so the list's current content is stored first.
    storeCurrentMembers();
    refreshAllPatchesList();

    if (! isInUse (selectedCategory))
        return;

    auto& row = categoryTable[(size_t) selectedCategory];
    const int count = countPatchCodes (row.data(), maxMembers);
    if (count < 2)
        return;

    std::vector<Member> members;
    // Each code is paired with its patch name through slotOf. Any mode other than 0 sorts by name.
    for (int j = 0; j < count; ++j)
        members.push_back ({ row[(size_t) j], patchNames[(size_t) slotOf (row[(size_t) j])] });

    // Stable, so members of equal names keep the user's order.
    std::stable_sort (members.begin(), members.end(), mode == 0 ? lessByCode : lessByName);

    for (int j = 0; j < count; ++j)
        row[(size_t) j] = members[(size_t) j].code;
    // Passes the slot's own row, the aliasing case setCategoryMembers copies for, and shows the
    // sorted list.
    setCategoryMembers (selectedCategory, row.data(), count);
}

//==============================================================================
// Opening, closing and loading

void category_manage::snapshotCategories()
{
    snapshotTable = categoryTable;
    snapshotNames = categoryNames;
    snapshotCount = getNumCategories();
}

void category_manage::findChangedCategories()
{
    // Every entry is reset, so slots not found below read -1.
    changedCategories.fill (-1);

    // While a load runs the device's list is being read: what the manager
    // holds meanwhile (nothing, or part of it) must not be written back.
    if (keptBeforeLoad.has_value())
        return;

    const int count = getNumCategories();
    size_t found = 0;

    for (int j = 0; j < numCategories; ++j)
    {
        bool changed = false;
        if (j < count)
        {
            const auto& now = categoryTable[(size_t) j];
            const auto& before = snapshotTable[(size_t) j];
            const int members = countPatchCodes (now.data(), maxMembers);
            // A slot in use counts as changed when it is new since the snapshot, renamed, has a
            // different member count, or has different members in order.
            changed = j >= snapshotCount || categoryNames[(size_t) j] != snapshotNames[(size_t) j]
                      || members != countPatchCodes (before.data(), maxMembers)
                      || ! std::equal (now.begin(), now.begin() + members, before.begin());
        }
        else
        {
            // Only the first slot past the end matters to the device.
            changed = j == count && j < snapshotCount;
        }

        if (changed)
            changedCategories[found++] = j;
    }
}

void category_manage::keepCategoriesForLoad()
{
    // A copy kept by an earlier load that never ended is the one restored, not the partial state
    // since.
    if (keptBeforeLoad.has_value())
        return;

    keptBeforeLoad = KeptCategories { getNumCategories(), selectedCategory, categoryTable, categoryNames };
}

void category_manage::forgetKeptCategories()
{
    keptBeforeLoad.reset();
}

bool category_manage::restoreKeptCategories()
{
    if (! keptBeforeLoad.has_value())
        return false;

    // The kept copy is cleared before the tables are restored, so a second call returns false.
    const auto kept = std::move (*keptBeforeLoad);
    keptBeforeLoad.reset();

    categoryTable = kept.table;
    categoryNames = kept.names;
    refillCombo (kept.count);

    if (kept.count > 0)
    {
        // The kept selection is clamped into the restored count, then its members are shown from
        // the restored row without writing it again.
        selectedCategory = juce::jlimit (0, kept.count - 1, kept.selected);
        showInCombo (selectedCategory);
        showMembers (categoryTable[(size_t) selectedCategory]);
    }
    else
    {
        selectedCategory = 0;
        showInCombo (-1);
        memberData.items.clear();
        memberList.updateContent();
        // showMembers is not called in this branch, so the all-patches list is rebuilt here from
        // the emptied member list.
        rebuildAllPatchesList();
    }
    return true;
}
