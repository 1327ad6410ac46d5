#include "library/PagesShown.h"

#include <gtest/gtest.h>

namespace
{
PagesShown::Patch patchWithGlide (int glide)
{
    PagesShown::Patch patch {};
    patch[P_GLIDE_TIME] = glide;
    return patch;
}
} // namespace

// Only the untouched start values are refused by a save naming a slot; only
// the slot's patch, or the user's edit of it, goes into the slot implicitly.
TEST (PagesShown, TheUsersEditIsAlwaysHisToNameASlotForAndTheSlotsOnlyWhileItHoldsItsPatch)
{
    PagesShown shown;
    EXPECT_TRUE (shown.untouchedStartValues());
    EXPECT_EQ (shown.namedSaveRefusal(), " Choose a patch first.");
    EXPECT_EQ (shown.implicitSaveRefusal(), " Choose a patch first.");

    shown.edited(); // the start values changed by the user
    EXPECT_EQ (shown.namedSaveRefusal(), "");
    EXPECT_EQ (shown.implicitSaveRefusal(), " The patch shown is in no slot. Use Save Patch.");

    const auto held = patchWithGlide (10);
    auto pages = held;
    shown.slotShown (held.data());
    EXPECT_TRUE (shown.standForTheirSlot());
    shown.edited();
    pages[P_GLIDE_TIME] = 99;

    // The same patch stored again: still the slot's, and still edited.
    shown.slotStored (held.data(), pages.data());
    EXPECT_TRUE (shown.standForTheirSlot());
    EXPECT_TRUE (shown.isEdited());

    // What the pages show, edits and all, stored there: the slot's, unedited.
    shown.slotStored (pages.data(), pages.data());
    EXPECT_TRUE (shown.standForTheirSlot());
    EXPECT_FALSE (shown.isEdited());

    // Another patch: the pages' patch is in no slot; still the user's to save.
    const auto another = patchWithGlide (20);
    shown.slotStored (another.data(), pages.data());
    EXPECT_EQ (shown.kind(), PagesShown::Kind::patchInNoSlot);
    EXPECT_EQ (shown.namedSaveRefusal(), "");
    EXPECT_EQ (shown.implicitSaveRefusal(), " The patch shown is in no slot. Use Save Patch.");

    // A stand-in untouched: the same.
    shown.slotShown (held.data());
    shown.standInDropped();
    EXPECT_FALSE (shown.standForTheirSlot());
    EXPECT_EQ (shown.namedSaveRefusal(), "");

    // The init sound on a slot that holds nothing is the user's for that slot.
    shown.usersPatchShown (nullptr);
    EXPECT_TRUE (shown.standForTheirSlot());
    shown.slotStored (another.data(), pages.data());
    EXPECT_FALSE (shown.standForTheirSlot());
}
