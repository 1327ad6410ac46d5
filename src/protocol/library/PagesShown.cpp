#include "library/PagesShown.h"

#include <algorithm>

void PagesShown::slotShown (const int32_t* slotPatch) noexcept
{
    shown = Kind::slotsPatch;
    userEdited = false;
    hasShownFrom = slotPatch != nullptr;
    if (hasShownFrom)
        std::copy (slotPatch, slotPatch + kPatchSize, shownFrom.begin());
}

void PagesShown::usersPatchShown (const int32_t* slotPatch) noexcept
{
    slotShown (slotPatch);
    userEdited = true;
}

void PagesShown::keptInTheirSlot (const int32_t* pages) noexcept
{
    slotShown (pages);
}

void PagesShown::edited() noexcept
{
    userEdited = true;
}

void PagesShown::slotStored (const int32_t* slotPatch, const int32_t* pages) noexcept
{
    if (shown == Kind::startValues)
        return;

    if (std::equal (slotPatch, slotPatch + kPatchSize, pages))
    {
        // The slot now holds what the pages show, edits and all.
        slotShown (slotPatch);
        return;
    }

    // The same patch stored again leaves the pages its slot's, edited or
    // not; another one leaves them a patch in no slot.
    const bool sameAsShownFrom = hasShownFrom && std::equal (slotPatch, slotPatch + kPatchSize, shownFrom.begin());
    if (shown == Kind::slotsPatch && ! sameAsShownFrom)
    {
        shown = Kind::patchInNoSlot;
        hasShownFrom = false;
    }
}

void PagesShown::standInDropped() noexcept
{
    if (shown == Kind::slotsPatch)
    {
        shown = Kind::patchInNoSlot;
        hasShownFrom = false;
    }
}

juce::String PagesShown::namedSaveRefusal() const
{
    return untouchedStartValues() ? " Choose a patch first." : juce::String();
}

juce::String PagesShown::implicitSaveRefusal() const
{
    if (standForTheirSlot())
        return {};
    if (untouchedStartValues())
        return " Choose a patch first.";
    // The user's edit of start values or of a patch no slot holds: only
    // the user can say where it goes.
    return " The patch shown is in no slot. Use Save Patch.";
}
