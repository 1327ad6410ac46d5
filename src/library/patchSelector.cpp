#include "library/patchSelector.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchName.h"
#include "device/PatchRecord.h"
#include "library/FactoryPatchNames.h"
#include "lookandfeel/Palette.h"

namespace
{
const juce::Colour numberGrey (0xff787878);

const char* const kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567890 _.()@#$[]{}-";

// Width of the "%3d " prefix of a bank-view item and of the "A001 " prefix
// of a filter-view item.
constexpr int kBankPrefix = 4;
constexpr int kFilterPrefix = 5;

juce::Font selectorFont (float height, bool bold)
{
    juce::Font font (height, bold ? juce::Font::bold : juce::Font::plain);
    font.setTypefaceStyle (bold ? "Bold" : "Regular");
    return font;
}

std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Font font, juce::Justification justification,
                                        juce::Colour textColour)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (font);
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, textColour);
    label->setColour (juce::Label::backgroundColourId, palette::transparent);
    return label;
}

/** Lets a label squeeze its text as far as it takes to show it whole: a
    long name keeps its last letters and the modified mark, where JUCE would
    cut it with "..." below its usual squeeze. */
void narrowToFit (juce::Label& label)
{
    auto& lf = label.getLookAndFeel();
    const float room = (float) lf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).getWidth();
    const float width = lf.getLabelFont (label).getStringWidthFloat (label.getText().trim());
    const float usual = juce::Font::getDefaultMinimumHorizontalScaleFactor();
    label.setMinimumHorizontalScale (room > 0.0f && width > room / usual ? 0.99f * room / width : usual);
}

std::unique_ptr<CustomComboBox> makeCombo()
{
    auto combo = std::make_unique<CustomComboBox> ("new combo box");
    combo->setEditableText (false);
    combo->setJustificationType (juce::Justification::centred);
    combo->setTextWhenNothingSelected ({});
    combo->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    // A label lies on each list and shows its text.
    combo->setColour (juce::ComboBox::backgroundColourId, palette::transparent);
    combo->setColour (juce::ComboBox::textColourId, palette::transparent);
    combo->setColour (juce::ComboBox::outlineColourId, palette::lineGrey);
    combo->setColour (juce::ComboBox::arrowColourId, palette::lineGrey);
    combo->hasPopupItemHeight = true;
    combo->popupItemHeight = 22;
    return combo;
}

std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text)
{
    auto button = std::make_unique<juce::TextButton> ("new button");
    button->setButtonText (text);
    button->setColour (juce::TextButton::buttonColourId, palette::white);
    button->setColour (juce::TextButton::buttonOnColourId, palette::lightBackground);
    button->setColour (juce::TextButton::textColourOffId, palette::textDark);
    button->setColour (juce::TextButton::textColourOnId, palette::textGrey);
    return button;
}

/** A step button: no pictures, so it draws nothing over its label, but its
    whole rectangle takes clicks. */
std::unique_ptr<juce::ImageButton> makeStepButton()
{
    return std::make_unique<juce::ImageButton> ("new button");
}
} // namespace

//==============================================================================
patchSelector::patchSelector (juce::MessageListener* listener) : mainListener (listener)
{
    filterMembers.fill (-1);

    // Banks C and D hold copies of the init patch.
    for (int bank = 0; bank < numBanks; ++bank)
        for (int patch = 0; patch < patchesPerBank; ++patch)
            patchNames[(size_t) bank][(size_t) patch] = bank < 2 ? factoryPatchName (bank, patch) : juce::String ("Init");

    const auto adopt = [this] (juce::Component& child, juce::Rectangle<int> bounds) {
        addAndMakeVisible (child);
        child.setBounds (bounds);
    };

    prevLabel = makeLabel ("<", selectorFont (24.0f, false), juce::Justification::centred, palette::textGrey);
    prevLabel->setColour (juce::Label::outlineColourId, palette::lineGrey);
    adopt (*prevLabel, { 73, 41, 43, 24 });

    nextLabel = makeLabel (">", selectorFont (24.0f, false), juce::Justification::centred, palette::textGrey);
    nextLabel->setColour (juce::Label::outlineColourId, palette::lineGrey);
    adopt (*nextLabel, { 118, 41, 43, 24 });

    bankLabel = makeLabel (TRANS ("BANK A"), selectorFont (24.0f, true), juce::Justification::centredLeft, palette::headerOrange);
    adopt (*bankLabel, { 8, 72, 130, 30 });

    patchCombo = makeCombo();
    patchCombo->addListener (this);
    adopt (*patchCombo, { 8, 5, 153, 30 });

    auto numberFont = selectorFont (26.0f, true);
    numberFont.setExtraKerningFactor (0.2f);
    patchNumberLabel = makeLabel ("001", numberFont, juce::Justification::centred, numberGrey);
    patchNumberLabel->setColour (juce::Label::backgroundColourId, juce::Colour (0x00003f54));
    adopt (*patchNumberLabel, { 8, 39, 64, 30 });

    prevButton = makeStepButton();
    prevButton->addListener (this);
    adopt (*prevButton, { 72, 41, 43, 24 });

    nextButton = makeStepButton();
    nextButton->addListener (this);
    adopt (*nextButton, { 117, 41, 43, 24 });

    categoryLabel = makeLabel (TRANS ("CATEGORY"), selectorFont (22.0f, true), juce::Justification::centredLeft, palette::headerOrange);
    adopt (*categoryLabel, { 8, 182, 130, 30 });

    filterToggle = std::make_unique<juce::ToggleButton> ("new toggle button");
    filterToggle->setButtonText (TRANS ("Enable"));
    filterToggle->setColour (juce::ToggleButton::textColourId, palette::textGrey);
    filterToggle->setLookAndFeel (&toggleLookAndFeel);
    filterToggle->addListener (this);
    adopt (*filterToggle, { 16, 211, 40, 52 });

    editButton = makeTextButton (TRANS ("Edit"));
    editButton->setTooltip (TRANS ("Manage user categories"));
    editButton->addListener (this);
    adopt (*editButton, { 86, 220, 75, 24 });

    nameLabel = makeLabel (patchNames[0][0], selectorFont (24.0f, true), juce::Justification::centredLeft, palette::headerOrange);
    nameLabel->setTooltip (TRANS ("Click to edit current patch's name."));
    nameLabel->setEditable (true, true, false);
    nameLabel->setColour (juce::Label::textWhenEditingColourId, palette::textDarkest);
    nameLabel->setColour (juce::Label::backgroundWhenEditingColourId, palette::headerOrange);
    nameLabel->setColour (juce::TextEditor::highlightColourId, palette::lineGrey);
    nameLabel->addListener (this);
    adopt (*nameLabel, { 8, 5, 130, 30 });

    bankCombo = makeCombo();
    for (const char* text : { "BANK A", "BANK B", "BANK C", "BANK D" })
        bankCombo->addItem (juce::translate (text), bankCombo->getNumItems() + 1);
    bankCombo->addListener (this);
    adopt (*bankCombo, { 8, 72, 153, 30 });

    categoryCombo = makeCombo();
    for (int i = 1; i <= 14; ++i)
        categoryCombo->addItem (juce::translate ("Category " + juce::String (i)), i);
    categoryCombo->addItem (TRANS ("User Category 1"), 15);
    categoryCombo->addItem (TRANS ("User Category 2"), 16);
    categoryCombo->addListener (this);
    adopt (*categoryCombo, { 8, 182, 153, 30 });

    savePatchButton = makeTextButton (TRANS ("Save Patch"));
    savePatchButton->addListener (this);
    adopt (*savePatchButton, { 86, 110, 75, 24 });

    filterTitleLabel = makeLabel (TRANS ("Category Filter"), selectorFont (24.0f, false), juce::Justification::centred, palette::textGrey);
    adopt (*filterTitleLabel, { 8, 152, 156, 30 });

    fillPatchCombo (0);
    categoryCombo->setSelectedItemIndex (0, juce::dontSendNotification);
    categoryLabel->setText (categoryCombo->getText(), juce::dontSendNotification);

    // Nothing can be chosen until the main component has a complete store.
    for (auto* c : std::initializer_list<juce::Component*> { prevButton.get(), nextButton.get(), prevLabel.get(),
                                                             nextLabel.get(), categoryCombo.get(), editButton.get(),
                                                             bankCombo.get(), patchCombo.get(), categoryLabel.get(),
                                                             bankLabel.get(), nameLabel.get(), patchNumberLabel.get(),
                                                             filterToggle.get() })
        c->setEnabled (false);

    setSize (172, 265);
    // No cached image: the bar changes with every patch chosen or edited, and
    // a cache would be redrawn and copied each time.
    // Presses and wheel moves over the name (and its editor) reach mouseDown
    // and mouseWheelMove.
    nameLabel->addMouseListener (this, true);
}

patchSelector::~patchSelector()
{
    nameLabel->removeMouseListener (this);
    nameLabel->removeListener (this);
    filterToggle->setLookAndFeel (nullptr);

    // In their order of creation; the look-and-feel outlives the toggle.
    prevLabel.reset();
    nextLabel.reset();
    bankLabel.reset();
    patchCombo.reset();
    patchNumberLabel.reset();
    prevButton.reset();
    nextButton.reset();
    categoryLabel.reset();
    filterToggle.reset();
    editButton.reset();
    nameLabel.reset();
    bankCombo.reset();
    categoryCombo.reset();
    savePatchButton.reset();
    filterTitleLabel.reset();
}

void patchSelector::post (int code, int p1, int p2) const
{
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (code, p1, p2, 0));
}

//==============================================================================
// Item texts and labels

juce::String patchSelector::bankItemText (int bank, int patch) const
{
    return juce::String::formatted ("%3d ", patch + 1) + patchNames[(size_t) (bank & 3)][(size_t) (patch & 0x7F)];
}

juce::String patchSelector::filterItemText (PatchCode code) const
{
    return patchCodeText (code) + " " + patchNames[(size_t) patchCodeBank (code)][(size_t) patchCodeNumber (code)];
}

int patchSelector::currentMemberPosition() const
{
    return findPatchCode (filterMembers, makePatchCode (currentBank, currentPatch));
}

void patchSelector::selectPosition (juce::ComboBox& combo, int position, juce::NotificationType notification)
{
    // A position past the items would clear the selection instead.
    if (juce::isPositiveAndBelow (position, combo.getNumItems()))
        combo.setSelectedItemIndex (position, notification);
}

void patchSelector::updateLabelTexts()
{
    if (! isFilterEnabled())
    {
        numberText = juce::String::formatted ("%03d", currentPatch + 1);
        if (patchCombo->getSelectedItemIndex() < 0)
            selectPosition (*patchCombo, currentPatch);
        if (! renamePending)
            currentName = patchCombo->getItemText (patchCombo->getSelectedItemIndex()).substring (kBankPrefix);
        nameText = currentName;
        return;
    }

    numberText = {};
    const int p = currentMemberPosition();
    if (p < 0)
    {
        if (! renamePending)
            currentName = patchNames[(size_t) (currentBank & 3)][(size_t) (currentPatch & 0x7F)];
        nameText = currentName;
        return;
    }

    selectPosition (*patchCombo, p);
    // The list may not have been refilled for these members yet.
    const auto itemText = p < patchCombo->getNumItems() ? patchCombo->getItemText (p)
                                                         : filterItemText (filterMembers[(size_t) p]);
    if (! renamePending)
    {
        nameText = itemText;
        currentName = itemText.substring (kFilterPrefix);
    }
    else
    {
        nameText = itemText.length() < kFilterPrefix ? itemText : itemText.substring (0, kFilterPrefix) + currentName;
    }
}

bool patchSelector::markRuleHolds() const noexcept
{
    return showModifiedMark && modifiedFlag && modifiedBank == currentBank && modifiedPatch == currentPatch;
}

void patchSelector::showName (bool marked)
{
    nameLabel->setText (marked ? nameText + "*" : nameText, juce::dontSendNotification);
    narrowToFit (*nameLabel);
}

void patchSelector::refreshPatchLabels()
{
    updateLabelTexts();
    patchNumberLabel->setText (numberText, juce::dontSendNotification);
    showName (markRuleHolds());
}

void patchSelector::updateNavigationButtons()
{
    const int n = patchCombo->getNumItems();
    const int c = patchCombo->getSelectedItemIndex();

    const bool canGoBack = choosingAllowed() && n > 0 && c != 0;
    const bool canGoOn = choosingAllowed() && n > 0 && c != n - 1;
    prevButton->setEnabled (canGoBack);
    prevLabel->setEnabled (canGoBack);
    nextButton->setEnabled (canGoOn);
    nextLabel->setEnabled (canGoOn);
}

//==============================================================================
// Lists

void patchSelector::fillPatchCombo (int bank)
{
    if ((unsigned) bank >= (unsigned) numBanks)
        return;

    // The list is filled again whenever choosing comes back; the items of
    // the bank it holds already follow every name given since.
    if (bank != bankInPatchCombo)
    {
        patchCombo->clear (juce::dontSendNotification);
        // Straight into the list's menu: in a debug build the combo box's own
        // addItem scans the items for the id first, which made every fill
        // quadratic.
        auto& items = *patchCombo->getRootMenu();
        for (int patch = 0; patch < patchesPerBank; ++patch)
            items.addItem (patch + 1, bankItemText (bank, patch), true, false);
        bankInPatchCombo = bank;
    }
    patchCombo->setSelectedId (1, juce::dontSendNotification);
}

void patchSelector::fillFilteredPatchCombo()
{
    patchCombo->clear (juce::dontSendNotification);
    bankInPatchCombo = -1;
    if (categoryCombo->getSelectedItemIndex() < 0)
        return;

    const int n = patchCodeListLength (filterMembers);
    for (int p = 0; p < n; ++p)
        patchCombo->addItem (filterItemText (filterMembers[(size_t) p]), p + 1);
}

void patchSelector::selectCurrentInFilter (juce::NotificationType notification)
{
    selectPosition (*patchCombo, currentMemberPosition(), notification);
}

void patchSelector::selectPatch (int bank, int patch)
{
    // Callers pass slots from the device, files and transfers: a slot
    // outside the banks must not index the name table.
    if (! juce::isPositiveAndBelow (bank, numBanks) || ! juce::isPositiveAndBelow (patch, patchesPerBank))
        return;

    if (isFilterEnabled())
    {
        const int p = findPatchCode (filterMembers, makePatchCode (bank, patch));
        if (p >= 0 && p != patchCombo->getSelectedItemIndex())
            selectPosition (*patchCombo, p);
        currentBank = bank;
        currentPatch = patch;
        updateNavigationButtons();
    }
    else
    {
        bankCombo->setSelectedItemIndex (bank, juce::dontSendNotification);
        if (bank != currentBank)
        {
            currentBank = bank;
            fillPatchCombo (bank);
        }
        selectPosition (*patchCombo, patch);
        currentPatch = patch;
        updateNavigationButtons();
        bankLabel->setText (bankCombo->getText(), juce::dontSendNotification);
    }

    refreshPatchLabels();
}

void patchSelector::setPatchName (int bank, int patch, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (bank, numBanks) || ! juce::isPositiveAndBelow (patch, patchesPerBank))
        return;

    patchNames[(size_t) bank][(size_t) patch] = name;

    if (isFilterEnabled())
    {
        const int p = findPatchCode (filterMembers, makePatchCode (bank, patch));
        if (p >= 0 && p < patchCombo->getNumItems())
        {
            const int selected = patchCombo->getSelectedItemIndex();
            patchCombo->changeItemText (p + 1, filterItemText (filterMembers[(size_t) p]));
            // Selecting again makes the list's own text follow.
            selectPosition (*patchCombo, selected);
        }
    }
    else
    {
        if (bank != currentBank)
            return;
        patchCombo->changeItemText (patch + 1, bankItemText (bank, patch));
        selectPosition (*patchCombo, currentPatch);
    }

    updateLabelTexts();
    showName (markRuleHolds());
}

void patchSelector::setAllPatchNames (const PatchNameTable& names)
{
    // The items read their names from the table alone: the same names
    // leave every item's text as it is (a load-all's end names every slot).
    const bool renamed = names != patchNames;
    patchNames = names;

    // Naming slot by slot touches the labels only for slots the list in view
    // holds, which a bank outside the banks has none of.
    const bool filtered = isFilterEnabled();
    if (! filtered && ! juce::isPositiveAndBelow (currentBank, numBanks))
        return;

    // One pass over the list's items: the combo box finds an item by its id
    // with a scan of its own, which made naming a whole bank quadratic.
    const int selected = patchCombo->getSelectedItemIndex();
    const int members = filtered ? patchCodeListLength (filterMembers) : patchesPerBank;
    for (juce::PopupMenu::MenuItemIterator items (*patchCombo->getRootMenu()); renamed && items.next();)
    {
        auto& item = items.getItem();
        const int position = item.itemID - 1; // the lists number their items from 1
        if (! juce::isPositiveAndBelow (position, members))
            continue;
        item.text = filtered ? filterItemText (filterMembers[(size_t) position]) : bankItemText (currentBank, position);
    }

    // Selecting again makes the list's own text follow.
    selectPosition (*patchCombo, filtered ? selected : currentPatch);
    updateLabelTexts();
    showName (markRuleHolds());
}

int patchSelector::getSelectedCategory() const
{
    // Category items carry their position + 1 as their id.
    const int id = (int) categoryCombo->getSelectedIdAsValue().getValue();
    return id > 0 ? id - 1 : -1;
}

void patchSelector::setCategoryMembers (int category, const PatchCode* codes, int count)
{
    if (category < 0 || category != getSelectedCategory())
        return;
    readPatchCodeList (codes, count, filterMembers);
}

void patchSelector::selectCategory (int index)
{
    if (! juce::isPositiveAndBelow (index, categoryCombo->getNumItems())
        || index == categoryCombo->getSelectedItemIndex())
        return;

    categoryCombo->setSelectedItemIndex (index, juce::dontSendNotification);
    categoryLabel->setText (categoryCombo->getText(), juce::dontSendNotification);
}

void patchSelector::takeCategoryMembers (const CategoryFilterSource& categories)
{
    const int n = categories.getNumCategories();
    const int c = getSelectedCategory();
    if (n == 0 || c < 0 || c >= n)
        return;

    const auto codes = categories.getCategoryMembers (c);
    setCategoryMembers (c, codes.data(), (int) codes.size());
}

void patchSelector::refreshCategoryFilter (const CategoryFilterSource& categories)
{
    const int remembered = categoryCombo->getSelectedItemIndex();
    categoryCombo->clear (juce::dontSendNotification);

    const int n = categories.getNumCategories();
    for (int i = 0; i < n; ++i)
        categoryCombo->addItem (categories.getCategoryName (i), i + 1);
    if (n == 0)
        return;

    // A list that had no selection gets none.
    if (remembered >= 0)
        selectCategory (remembered < n ? remembered : 0);
    takeCategoryMembers (categories);

    if (! isFilterEnabled())
        return;

    fillFilteredPatchCombo();
    selectCurrentInFilter (juce::dontSendNotification);
}

void patchSelector::filterCategoryChosen (const CategoryFilterSource& categories)
{
    takeCategoryMembers (categories);
    if (isFilterEnabled())
    {
        fillFilteredPatchCombo();
        // The member in view is chosen again, which reloads it.
        selectCurrentInFilter (juce::sendNotificationSync);
        refreshPatchLabels();
    }
    updateNavigationButtons();
}

void patchSelector::filterSwitched (const CategoryFilterSource& categories)
{
    refreshCategoryFilter (categories);
    refreshPatchLabels();
    updateNavigationButtons();
}

//==============================================================================
// Filter mode and enabling

bool patchSelector::isFilterEnabled() const
{
    return filterToggle->getToggleState();
}

void patchSelector::setFilterEnabled (bool on)
{
    if (filterToggle->getToggleState() == on)
        return;
    filterToggle->setToggleState (on, juce::dontSendNotification);
    applyFilterMode();
}

void patchSelector::applyFilterMode()
{
    if (isFilterEnabled())
    {
        categoryLabel->setText (categoryCombo->getText(), juce::dontSendNotification);
        categoryLabel->setEnabled (choosingAllowed());
        categoryCombo->setEnabled (choosingAllowed());
        bankCombo->setVisible (false);
        bankLabel->setVisible (false);
        return;
    }

    categoryLabel->setEnabled (false);
    categoryCombo->setEnabled (false);
    bankCombo->setVisible (true);
    bankCombo->setSelectedItemIndex (currentBank, juce::dontSendNotification);
    bankLabel->setText (bankCombo->getText(), juce::dontSendNotification);
    bankLabel->setVisible (true);
    fillPatchCombo (currentBank);
    selectPosition (*patchCombo, currentPatch);
    refreshPatchLabels();
    updateNavigationButtons();
}

void patchSelector::setControlsEnabled (bool on)
{
    controlsEnabled = on;
    for (auto* c : std::initializer_list<juce::Component*> { editButton.get(), bankLabel.get(), nameLabel.get(),
                                                             patchNumberLabel.get() })
        c->setEnabled (on);
    enableChoosing();
}

void patchSelector::holdChoosing (bool held)
{
    choosingHeld = held;
    enableChoosing();
}

void patchSelector::enableChoosing()
{
    const bool on = choosingAllowed();
    for (auto* c : std::initializer_list<juce::Component*> { prevButton.get(), nextButton.get(), prevLabel.get(),
                                                             nextLabel.get(), bankCombo.get(), patchCombo.get() })
        c->setEnabled (on);

    if (on)
    {
        filterToggle->setEnabled (true);
        applyFilterMode();
    }
    else
    {
        filterToggle->setEnabled (false);
        categoryLabel->setEnabled (false);
        categoryCombo->setEnabled (false);
    }
}

//==============================================================================
// The modified mark

void patchSelector::setModified (int bank, int patch, bool modified)
{
    modifiedBank = (uint8_t) bank;
    modifiedPatch = (uint8_t) patch;

    if (modified == modifiedFlag)
        return;
    modifiedFlag = modified;

    int value = 0;
    if (modified)
    {
        updateLabelTexts();
        // The slot is not compared: the main component marks the patch it edits.
        showName (showModifiedMark);
        value = showModifiedMark ? 1 : 0;
    }
    else
    {
        renamePending = false;
        updateLabelTexts();
        showName (false);
    }

    if (showModifiedMark)
        post (MSG_MODIFIED_FLAG, kPseudoModified, value);
}

void patchSelector::setShowModified (bool show, bool notify)
{
    showModifiedMark = show;
    updateLabelTexts();

    const bool marked = modifiedFlag && modifiedBank == currentBank && modifiedPatch == currentPatch;
    showName (marked);
    if (notify)
        post (MSG_MODIFIED_FLAG, kPseudoModified, marked ? 1 : 0);
}

void patchSelector::keepRename (const juce::String& name)
{
    currentName = name;
    renamePending = true;
    refreshPatchLabels();
}

void patchSelector::forgetEdits()
{
    modifiedFlag = false;
    modifiedBank = 255;
    modifiedPatch = 255;
    nameEditing = false;
    renamePending = false;
}

//==============================================================================
// The user's choices

void patchSelector::comboBoxChanged (juce::ComboBox* combo)
{
    if (combo == patchCombo.get())
    {
        const int position = patchCombo->getSelectedItemIndex();
        if (position < 0)
            return;

        const int bankBefore = currentBank;
        const int patchBefore = currentPatch;
        if (isFilterEnabled())
        {
            const auto code = position < maxMembers ? filterMembers[(size_t) position] : -1;
            if (! isValidPatchCode (code))
                return;
            // The member in view is chosen again on purpose: it reloads the slot.
            currentBank = patchCodeBank (code);
            currentPatch = patchCodeNumber (code);
        }
        else
        {
            if (position == currentPatch)
                return;
            currentPatch = position;
        }

        // A rename not yet stored is the slot in view's: the main component
        // keeps it, edits and all, when that slot is chosen again.
        if (currentBank != bankBefore || currentPatch != patchBefore)
            renamePending = false;
        post (MSG_SELECT_PATCH, currentBank, currentPatch);
        updateNavigationButtons();
        refreshPatchLabels();
        return;
    }

    if (combo == bankCombo.get())
    {
        const int position = bankCombo->getSelectedItemIndex();
        if (position < 0)
            return;

        // The same number in the new bank; the labels follow when the main
        // component has loaded it.
        currentBank = position;
        post (MSG_SELECT_PATCH, currentBank, currentPatch);
        updateNavigationButtons();
        bankLabel->setText (bankCombo->getText(), juce::dontSendNotification);
        fillPatchCombo (currentBank);
        selectPosition (*patchCombo, currentPatch);
        return;
    }

    if (combo == categoryCombo.get())
    {
        const int position = categoryCombo->getSelectedItemIndex();
        if (position < 0)
            return;
        categoryLabel->setText (categoryCombo->getText(), juce::dontSendNotification);
        post (MSG_CATEGORY_FILTER, kPseudoFilterCategory, position);
    }
}

void patchSelector::buttonClicked (juce::Button* button)
{
    if (button == prevButton.get() || button == nextButton.get())
    {
        const int c = patchCombo->getSelectedItemIndex();
        const int n = patchCombo->getNumItems();
        int target = -1;

        if (button == prevButton.get())
            target = c >= 1 ? c - 1 : (c == -1 && n > 0 ? 0 : -1);
        else
            target = c + 1 < n ? c + 1 : -1;

        // Nothing wraps and nothing passes into the next bank.
        if (target >= 0)
            patchCombo->setSelectedItemIndex (target, juce::sendNotificationSync);
        return;
    }

    if (button == filterToggle.get())
    {
        applyFilterMode();
        post (MSG_CATEGORY_FILTER, kPseudoFilterSwitch, isFilterEnabled() ? 1 : 0);
        return;
    }

    if (button == editButton.get())
        post (MSG_TOGGLE_CATEGORY_MANAGER, 0, 0);
    else if (button == savePatchButton.get())
        post (MSG_SAVE_PATCH_DIALOG, 0, 0);
}

//==============================================================================
// Press and wheel over the name

bool patchSelector::nameAcceptsInput() const
{
    return nameLabel->isEnabled() && patchCombo->isEnabled();
}

bool patchSelector::nameAcceptsRename() const
{
    // While choosing is held (a load-all) the patch being edited may still be renamed.
    return nameLabel->isEnabled() && (patchCombo->isEnabled() || (controlsEnabled && choosingHeld));
}

void patchSelector::mouseDown (const juce::MouseEvent& e)
{
    // Only the label itself: a press inside its open editor is the editor's.
    if (e.eventComponent != nameLabel.get() || ! nameAcceptsRename())
        return;

    // The edit begins when the editor shows (beginNameEdit), as it does when
    // the Tab key or an accessibility action opens it.
    nameLabel->showEditor();
}

void patchSelector::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent != nameLabel.get())
        return;

    if (! isEnabled())
    {
        // The base class hands it to the nearest enabled ancestor.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    if (! nameAcceptsInput())
        return;

    const int step = wheelStep.next (e, wheel);
    if (step == 0)
        return;

    const int c = patchCombo->getSelectedItemIndex();
    const int n = patchCombo->getNumItems();
    int target = -1;
    if (step > 0)
        target = c > 0 ? c - 1 : c; // stays at the first; nothing selected stays so
    else if (c < n - 1)
        target = c + 1;

    if (target >= 0)
        patchCombo->setSelectedItemIndex (target, juce::sendNotificationSync);
}

//==============================================================================
// The end of a name edit

void patchSelector::labelTextChanged (juce::Label* label)
{
    if (label == nameLabel.get())
        commitNameEdit();
}

void patchSelector::editorShown (juce::Label* label, juce::TextEditor& editor)
{
    if (label == nameLabel.get())
        beginNameEdit (editor);
}

void patchSelector::editorHidden (juce::Label* label, juce::TextEditor&)
{
    if (label == nameLabel.get())
        commitNameEdit();
}

const juce::String& patchSelector::heldName() const
{
    return renamePending ? currentName : getPatchName (currentBank, currentPatch);
}

void patchSelector::beginNameEdit (juce::TextEditor& editor)
{
    // The editor opens on the name alone, without the member's code, the mark
    // or the blanks that pad a stored name to ten characters, so that typing
    // goes on at its end. The label keeps its text (setting it would close the
    // editor): Escape leaves that text, which the end of the edit tells apart.
    labelTextBeforeEdit = nameLabel->getText();
    editor.setText (heldName().trimEnd(), false);
    editor.selectAll();

    // Only what a patch can store; while the selector takes no rename (a
    // dialog or a transfer holds it) nothing at all. A load-all that holds
    // the choosing still lets the edited patch be renamed.
    editor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (kNameLength, kNameCharacters), true);
    editor.setReadOnly (! nameAcceptsRename());
    nameEditing = true;
}

void patchSelector::commitNameEdit()
{
    // Both the editor's closing and the label's change arrive; the first acts.
    if (! nameEditing)
        return;
    nameEditing = false;

    // The label's own text (an edit called off) or one ending in the mark is
    // no name: the label shows the name again.
    const auto text = nameLabel->getText();
    if (text == labelTextBeforeEdit || text.endsWithChar ('*'))
    {
        showName (markRuleHolds());
        return;
    }

    // Names compare as the patch stores them: blank-padded ten bytes. A
    // rename back to the stored name is a rename too, since the edit buffer
    // and the device hold the pending one.
    if (text.isNotEmpty() && patchname::encode (text) != patchname::encode (heldName()))
    {
        currentName = text;
        renamePending = true;
        modifiedFlag = true;
        modifiedBank = (uint8_t) currentBank;
        modifiedPatch = (uint8_t) currentPatch;
        post (MSG_PATCH_RENAMED, currentBank, currentPatch);
    }

    updateLabelTexts();
    showName (markRuleHolds());
}
