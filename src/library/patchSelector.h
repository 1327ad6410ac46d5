#pragma once

#include "library/CategoryFilterSource.h"
#include "library/PatchCode.h"
#include "lookandfeel/userLookAndFeel_toggleButton2.h"
#include "widgets/CustomComboBox.h"
#include "widgets/WheelStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

/** The bar at the right of the main window that chooses the current patch:
    by bank and number, by stepping with "<" and ">" or the wheel over the
    name, or among the members of one user category (the filter view). It
    also shows and edits the current patch's name with a "*" mark while the
    patch has unsaved changes, and opens the category manager and the save
    dialog.

    It holds no patch data, only the 512 names, the slot in view and the
    filter's members. Every user choice is posted to the main component,
    which loads the slot and keeps the selector in step through the
    operations below; those never post, except the two for the mark. */
class patchSelector : public juce::Component,
                      public juce::ComboBox::Listener,
                      public juce::Button::Listener,
                      public juce::Label::Listener
{
public:
    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 128;
    static constexpr int maxMembers = kMaxPatchCodes;
    static constexpr int numChildren = 15;

    explicit patchSelector (juce::MessageListener* listener);
    ~patchSelector() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics&) override {}
    void resized() override {}

    void comboBoxChanged (juce::ComboBox* combo) override;
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor&) override;

    //==============================================================================
    // Operations of the main component. Selections they make are made
    // without notification, so none of them posts a choice.

    /** Fills the bank view of a bank (0..3; anything else is ignored) and
        selects its first item; the slot in view and the labels stay. */
    void fillPatchCombo (int bank);
    /** Shows a slot chosen elsewhere. A slot outside the banks is ignored. */
    void selectPatch (int bank, int patch);
    /** A slot's stored name; a slot outside the banks is ignored. */
    void setPatchName (int bank, int patch, const juce::String& name);
    /** Every slot's name at once: the same lists and labels as naming each
        slot in turn, with the list in view refreshed once. */
    void setAllPatchNames (const std::array<std::array<juce::String, patchesPerBank>, numBanks>& names);
    void refreshPatchLabels();
    void updateNavigationButtons();
    /** The patch counts as modified (or not) for that slot; posts the mark
        while the mark switch is on. */
    void setModified (int bank, int patch, bool modified);
    /** Switches the mark on or off and shows it for the slot in view; posts
        it when asked to. */
    void setShowModified (bool show, bool notify);
    /** Switches the filter from outside: nothing is posted. */
    void setFilterEnabled (bool on);
    bool isFilterEnabled() const;
    /** The members of the selected category (any other category is
        ignored), read as a code list: up to the first invalid code, at most
        64 and at most `count`. The patch list is not refilled. */
    void setCategoryMembers (int category, const PatchCode* codes, int count);
    void selectCategory (int index);
    /** The position of the chosen category, or -1; read without walking the
        list, so that choosing a filter costs the same for 1 or 32 categories. */
    int getSelectedCategory() const;
    /** The filter view: one item per member of the selected category. */
    void fillFilteredPatchCombo();
    /** Selects the slot in view in the filter view when it is a member. */
    void selectCurrentInFilter (juce::NotificationType notification);
    void setControlsEnabled (bool on);
    /** Held, the controls that choose a patch (the step buttons, the bank
        and patch lists, the filter's switch and list) stay off whatever
        else would turn them on: a slot shown, the filter's view changed,
        setControlsEnabled. The name stays as setControlsEnabled left it. */
    void holdChoosing (bool held);
    bool isChoosingHeld() const noexcept { return choosingHeld; }

    /** The text the bank view shows for a slot ("  1 TolvekGO"). */
    juce::String bankItemText (int bank, int patch) const;
    /** The text the filter view shows for a member ("A001 TolvekGO"). */
    juce::String filterItemText (PatchCode code) const;

    /** The slot in view carries a rename not yet stored, which a choice of
        another slot dropped from view before that choice was called off:
        the label shows it again, marked. */
    void keepRename (const juce::String& name);

    /** The device chose a patch: the patch counts as unmodified for every
        slot and a name edit or rename in progress is dropped, without
        touching the labels or posting. */
    void forgetEdits();

    //==============================================================================
    // The category filter, fed from the category list.

    /** Takes the members of the selected category from `categories`
        (nothing when none is selected or it does not exist there). */
    void takeCategoryMembers (const CategoryFilterSource& categories);
    /** Refills the category list from `categories`, keeping the chosen
        position (the first when it is gone; a list without a selection gets
        none), takes its members, and with the filter on shows them in the
        patch list and selects the slot in view among them (without
        notification). */
    void refreshCategoryFilter (const CategoryFilterSource& categories);
    /** Another filter category was chosen: takes its members, and with the
        filter on shows them and chooses the slot in view again (which posts
        it, so that it reloads); the labels and buttons follow. */
    void filterCategoryChosen (const CategoryFilterSource& categories);
    /** The filter was switched: the category list is refreshed and the
        labels and buttons follow. */
    void filterSwitched (const CategoryFilterSource& categories);

    //==============================================================================
    // State.

    /** The members of the chosen filter category, a code list. */
    const PatchCodeList& getFilterMembers() const noexcept { return filterMembers; }
    /** The slot in view. */
    int getCurrentBank() const noexcept { return currentBank; }
    int getCurrentPatch() const noexcept { return currentPatch; }
    /** Whether the mark may be shown and posted. */
    bool isModifiedMarkShown() const noexcept { return showModifiedMark; }
    /** Whether the patch counts as modified, and for which slot (255: none). */
    bool isModified() const noexcept { return modifiedFlag; }
    int getModifiedBank() const noexcept { return modifiedBank; }
    int getModifiedPatch() const noexcept { return modifiedPatch; }
    /** The name in view without number or mark; after a rename, the new name. */
    const juce::String& getCurrentName() const noexcept { return currentName; }
    /** Takes a name for the slot in view as a finished rename leaves it; the
        lists and labels keep what they show. */
    void setCurrentName (const juce::String& name) { currentName = name; }
    /** The name editor was opened (by a press, the Tab key or otherwise) and
        the end of that edit is not handled yet. */
    bool isNameEditing() const noexcept { return nameEditing; }
    /** The current name is a new one that the lists do not have yet. */
    bool isRenamePending() const noexcept { return renamePending; }
    /** The name of a slot (bank and number taken modulo 4 and 128). */
    const juce::String& getPatchName (int bank, int patch) const
    {
        return patchNames[(size_t) (bank & 3)][(size_t) (patch & 0x7F)];
    }
    using PatchNameTable = std::array<std::array<juce::String, patchesPerBank>, numBanks>;
    const PatchNameTable& getPatchNames() const noexcept { return patchNames; }

    //==============================================================================
    // The children, in their order of creation.
    juce::Label& getPrevLabel() noexcept { return *prevLabel; }
    juce::Label& getNextLabel() noexcept { return *nextLabel; }
    juce::Label& getBankLabel() noexcept { return *bankLabel; }
    CustomComboBox& getPatchCombo() noexcept { return *patchCombo; }
    juce::Label& getPatchNumberLabel() noexcept { return *patchNumberLabel; }
    juce::ImageButton& getPrevButton() noexcept { return *prevButton; }
    juce::ImageButton& getNextButton() noexcept { return *nextButton; }
    juce::Label& getCategoryLabel() noexcept { return *categoryLabel; }
    juce::ToggleButton& getFilterToggle() noexcept { return *filterToggle; }
    juce::TextButton& getEditButton() noexcept { return *editButton; }
    juce::Label& getNameLabel() noexcept { return *nameLabel; }
    CustomComboBox& getBankCombo() noexcept { return *bankCombo; }
    CustomComboBox& getCategoryCombo() noexcept { return *categoryCombo; }
    juce::TextButton& getSavePatchButton() noexcept { return *savePatchButton; }
    juce::Label& getFilterTitleLabel() noexcept { return *filterTitleLabel; }

private:
    void post (int code, int p1, int p2) const;
    void updateLabelTexts();
    void applyFilterMode();
    /** Readies an editor just opened on the name, however it was opened. */
    void beginNameEdit (juce::TextEditor& editor);
    void commitNameEdit();
    /** The name the patch in view holds: a rename not yet stored, else the
        slot's stored name. */
    const juce::String& heldName() const;
    /** Shows nameText, with the mark when `marked`. */
    void showName (bool marked);
    bool markRuleHolds() const noexcept;
    /** The position of the slot in view among the filter's members, or -1. */
    int currentMemberPosition() const;
    /** Selects a position of a list without notification, when it exists. */
    static void selectPosition (juce::ComboBox& combo, int position,
                                juce::NotificationType notification = juce::dontSendNotification);
    /** Whether a press or a wheel over the name may act: not while the name,
        the patch list or any ancestor is disabled (a rename or a patch change
        must not start while a dialog or a transfer holds the selector). */
    bool nameAcceptsInput() const;
    /** Whether a press over the name may open its editor: as for
        nameAcceptsInput, but also while choosing is held. */
    bool nameAcceptsRename() const;
    /** The controls that choose a patch follow choosingAllowed(). */
    void enableChoosing();
    /** The controls that choose a patch may be on: enabled and not held. */
    bool choosingAllowed() const noexcept { return controlsEnabled && ! choosingHeld; }

    juce::MessageListener* mainListener;

    PatchCodeList filterMembers;
    int32_t currentBank = 0;
    int32_t currentPatch = 0;
    bool showModifiedMark = false;
    bool modifiedFlag = false;
    uint8_t modifiedBank = 255;
    uint8_t modifiedPatch = 255;
    juce::String currentName;
    bool nameEditing = false;
    bool renamePending = false;
    bool controlsEnabled = false; // off until the main component has a complete store
    bool choosingHeld = false;
    /** What the name label showed when the name editor opened. */
    juce::String labelTextBeforeEdit;
    PatchNameTable patchNames;

    // Declared before the children, one of which draws through it.
    juce::userLookAndFeel_toggleButton2 toggleLookAndFeel;

    /** What the name label and the number label show (the name label may
        add the mark). */
    juce::String nameText;
    juce::String numberText;

    /** The wheel over the name: one step per event, a repeated time stamp ignored. */
    WheelStep wheelStep;

    std::unique_ptr<juce::Label> prevLabel;
    std::unique_ptr<juce::Label> nextLabel;
    std::unique_ptr<juce::Label> bankLabel;
    std::unique_ptr<CustomComboBox> patchCombo;
    // The bank whose items the patch list holds, -1 for none (the filter's members).
    int bankInPatchCombo = -1;
    std::unique_ptr<juce::Label> patchNumberLabel;
    std::unique_ptr<juce::ImageButton> prevButton;
    std::unique_ptr<juce::ImageButton> nextButton;
    std::unique_ptr<juce::Label> categoryLabel;
    std::unique_ptr<juce::ToggleButton> filterToggle;
    std::unique_ptr<juce::TextButton> editButton;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<CustomComboBox> bankCombo;
    std::unique_ptr<CustomComboBox> categoryCombo;
    std::unique_ptr<juce::TextButton> savePatchButton;
    std::unique_ptr<juce::Label> filterTitleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (patchSelector)
};
