#pragma once

#include "device/PatchRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** What the editor's pages show, judged by the patch itself and not by what
    touched its slot. Every save, export and choice asks it:

    - the values the pages started with: nobody's patch, saved nowhere
      unless the user changes them;
    - the patch the editor holds in the slot they are on, or the user's edit
      of it (values, name, the init sound): kept into that slot by the saves
      that keep the pages implicitly;
    - a patch in no slot: a stand-in once a synthesizer is found, or the
      patch a load replaced with another under the pages. Only a save that
      names a slot puts it anywhere.

    What the user made on the pages is the user's: anything but the
    untouched start values may go into a slot the user names. */
class PagesShown
{
public:
    enum class Kind
    {
        startValues,
        slotsPatch,
        patchInNoSlot,
    };

    using Patch = std::array<int32_t, kPatchSize>;

    /** The pages show `slotPatch`, the patch the editor holds in their slot. */
    void slotShown (const int32_t* slotPatch) noexcept;
    /** The user put a patch of his own on the pages for their slot (the
        init sound); `slotPatch` is what the slot holds, or null for none. */
    void usersPatchShown (const int32_t* slotPatch) noexcept;
    /** The pages were kept into their slot as they are. */
    void keptInTheirSlot (const int32_t* pages) noexcept;
    /** The user changed a value or the name on the pages. */
    void edited() noexcept;
    /** Their slot was stored: it still holds their patch if it holds the
        one they were shown from, or exactly what they show. */
    void slotStored (const int32_t* slotPatch, const int32_t* pages) noexcept;
    /** The stand-in under the pages no longer stands for the device. */
    void standInDropped() noexcept;
    /** The values the pages start with, untouched. */
    void startValuesShown() noexcept { *this = PagesShown(); }

    Kind kind() const noexcept { return shown; }
    bool isEdited() const noexcept { return userEdited; }

    bool untouchedStartValues() const noexcept { return shown == Kind::startValues && ! userEdited; }
    /** The slot's patch or the user's edit of it: the saves that keep the
        pages into their slot implicitly, the init patch save and the
        single export may take them as that slot. */
    bool standForTheirSlot() const noexcept { return shown == Kind::slotsPatch; }

    /** Why a save into a slot the user names is refused; empty if it may go. */
    juce::String namedSaveRefusal() const;
    /** Why a save that keeps the pages as their slot (or as the init patch)
        is refused; empty if it may go. */
    juce::String implicitSaveRefusal() const;

private:
    Kind shown = Kind::startValues;
    bool userEdited = false;
    /** The slot's patch the pages were shown from, while they stand for it. */
    Patch shownFrom {};
    bool hasShownFrom = false;
};
