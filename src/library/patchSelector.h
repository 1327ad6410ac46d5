#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

/** The bank and patch selector at the right of the main window. */
class patchSelector : public juce::Component
{
public:
    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 128;
    static constexpr int maxMembers = 64;

    explicit patchSelector (juce::MessageListener* listener);
    ~patchSelector() override;

    void setModified (int bank, int number, bool flag);
    void setShowModified (bool show, bool post);
    void setFilterEnabled (bool on);
    /** The category-filter switch. */
    bool isFilterEnabled() const noexcept { return filterEnabled; }
    void setControlsEnabled (bool on);
    void setPatchName (int bank, int number, const juce::String& name);
    void selectPatch (int bank, int number);
    void fillPatchCombo (int bank);
    void fillFilteredPatchCombo();
    void refreshPatchLabels();
    void updateNavigationButtons();
    void selectCurrentInFilter (juce::NotificationType notification);
    void selectCategory (int index);
    void setCategoryMembers (int category, const int32_t* codes);

    const juce::String& getPatchName (int bank, int number) const;

    // The modified record, written directly by the main component when the
    // device shows a patch of its own choice.
    bool modifiedFlag = false;
    uint8_t modifiedBank = 255;
    uint8_t modifiedNumber = 255;
    bool nameEditStarted = false;
    bool showModified = true;
    bool filterEnabled = false;

    /** The name the user typed for the current patch. */
    juce::String editedName;

    int currentBank = 0;
    int currentNumber = 0;
    int filterCategory = 0;
    std::array<int32_t, maxMembers> filterMembers;

    /** The filter's category list (item i + 1 is the category manager's
        category i) and the patch list; the main component fills the first
        and selects in the second. */
    juce::ComboBox categoryCombo { "new combo box" };
    juce::ComboBox patchCombo { "new combo box" };

private:
    void postModifiedFlag();

    juce::MessageListener* mainListener;
    std::array<std::array<juce::String, patchesPerBank>, numBanks> names;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (patchSelector)
};
