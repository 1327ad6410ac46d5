#include "library/patchSelector.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

patchSelector::patchSelector (juce::MessageListener* listener) : mainListener (listener)
{
    filterMembers.fill (-1);
    setSize (172, 265);
}

patchSelector::~patchSelector() = default;

void patchSelector::postModifiedFlag()
{
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (MSG_MODIFIED_FLAG, 226, modifiedFlag ? 1 : 0));
}

void patchSelector::setModified (int bank, int number, bool flag)
{
    modifiedBank = (uint8_t) bank;
    modifiedNumber = (uint8_t) number;

    if (flag == modifiedFlag)
        return;

    modifiedFlag = flag;
    refreshPatchLabels();
    postModifiedFlag();
}

void patchSelector::setShowModified (bool show, bool post)
{
    showModified = show;
    refreshPatchLabels();
    if (post)
        postModifiedFlag();
}

void patchSelector::setPatchName (int bank, int number, const juce::String& name)
{
    if (juce::isPositiveAndBelow (bank, numBanks) && juce::isPositiveAndBelow (number, patchesPerBank))
        names[(size_t) bank][(size_t) number] = name;
}

const juce::String& patchSelector::getPatchName (int bank, int number) const
{
    return names[(size_t) (bank & 3)][(size_t) (number & 0x7F)];
}

void patchSelector::selectPatch (int bank, int number)
{
    currentBank = bank & 3;
    currentNumber = number & 0x7F;
}

void patchSelector::setCategoryMembers (int category, const int32_t* codes)
{
    if (category != filterCategory || codes == nullptr)
        return;

    filterMembers.fill (-1);
    for (int i = 0; i < maxMembers && codes[i] != -1; ++i)
        filterMembers[(size_t) i] = codes[i];
}

// The selector's lists, labels and buttons arrive with the patch library.
void patchSelector::setFilterEnabled (bool on) { filterEnabled = on; }
void patchSelector::setControlsEnabled (bool) {}
void patchSelector::fillPatchCombo (int) {}
void patchSelector::fillFilteredPatchCombo() {}
void patchSelector::refreshPatchLabels() {}
void patchSelector::updateNavigationButtons() {}
void patchSelector::selectCurrentInFilter (juce::NotificationType) {}
void patchSelector::selectCategory (int index)
{
    filterCategory = index;
    categoryCombo.setSelectedItemIndex (index, juce::dontSendNotification);
}
