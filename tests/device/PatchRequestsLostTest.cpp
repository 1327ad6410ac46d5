// Patch requests the device leaves unanswered: in the load-all, a slot's or
// the init patch's request lost once, twice in a row, or for two slots; in
// the patch dialog, one lost in each scope. Each costs its repeat and
// nothing later: the load-all's current patch is shown, and so is a patch
// picked on the synthesizer at once after a load. A dump naming another
// slot while a slot is awaited stays the misfit it is: not shown, and its
// request ends.

#include "device/RequestsOutFixture.h"

namespace
{
using namespace tolvek::test;

class PatchRequestsLost : public RequestsOut
{
protected:
    static constexpr int initPatch = 4 * 128; // the init patch's request, as the device logs it

    /** The synthesizer plays 2/10, its glide turned to 99 and not saved. */
    void playTwoTenWithAnEdit()
    {
        synth.choosePatchOnDevice (2, 10);
        pump();
        synth.editBuffer[P_GLIDE_TIME] = 99;
        synth.clearReceived();
        clearTheMonitor();
    }

    /** The slots that do not hold the device's patch; the slot played holds
        what the synthesizer plays, its unsaved edit too. */
    int slotsApartFromTheDevice()
    {
        const auto& store = editor->getPatchStore();
        const int played = synth.currentBank * 128 + synth.currentNumber;
        int apart = 0;
        for (int slot = 0; slot < 512; ++slot)
        {
            const auto& patch = slot == played ? synth.editBuffer : synth.patchInSlot (slot);
            if (! std::equal (patch.begin(), patch.end(), store.begin() + slot * VirtualSynth::patchBytes))
                ++apart;
        }
        return apart;
    }
};

//==============================================================================
TEST_F (PatchRequestsLost, APatchRequestLostInTheLoadAllCostsItsRepeatAndTheCurrentPatchIsShown)
{
    struct Lost
    {
        const char* name;
        std::vector<std::pair<int, int>> silences; // slot, times in a row
    };
    const Lost cases[] = {
        { "slot 1/5 once", { { 1 * 128 + 5, 1 } } },
        { "slot 1/5 twice in a row", { { 1 * 128 + 5, 2 } } },
        { "slots 0/0 and 3/127 once each", { { 0, 1 }, { 3 * 128 + 127, 1 } } },
        { "the init patch once", { { initPatch, 1 } } },
        { "the init patch twice in a row", { { initPatch, 2 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();
        playTwoTenWithAnEdit();

        int repeats = 0;
        for (const auto& [slot, times] : c.silences)
        {
            synth.staySilentOn (Request::patch, slot, times);
            repeats += times;
        }
        ASSERT_NO_FATAL_FAILURE (loadAll());

        EXPECT_EQ (countReports ("Load fail! retry..."), repeats) << "each request lost costs its one repeat";
        for (const char* row : { "Load all patches OK.", "Load init patch OK.", "Change patch OK." })
            EXPECT_EQ (countReports (row), 1) << row << ": " << reports().joinIntoString (" | ");
        EXPECT_EQ (countLog ("current"), 1);
        EXPECT_EQ (rowsAmong ({ "Load all fail!", "Load all patches fail!" }).size(), 0);
        expectTheDevicesCurrentPatchShown();
        EXPECT_EQ (slotsApartFromTheDevice(), 0);

        // The repeat of a slot's lost request was lost in turn once a later
        // slot answered: that slot picked on the synthesizer now is shown.
        const int slot = c.silences.front().first;
        if (slot < initPatch)
        {
            clearTheMonitor();
            synth.choosePatchOnDevice (slot / 128, slot % 128);
            pump();
            EXPECT_EQ (countReports ("Change patch OK."), 1) << "the lost slot picked is not shown";
            expectTheDevicesCurrentPatchShown();
        }
        expectThreePlainLoadAlls();
        expectTheDevicesCurrentPatchShown();
    }
}

TEST_F (PatchRequestsLost, APatchPickedRightAfterADialogLoadThatLostARequestIsShownAtOnce)
{
    struct LoadScope
    {
        const char* name;
        int scope;
        int lostSlot;
        const char* loadRow;
    };
    for (const auto& c : { LoadScope { "the selector's patch 0/0", 0, 0, "Load patch OK." },
                           LoadScope { "its bank, 0/5 lost", 1, 5, "Load bank patches OK." },
                           LoadScope { "its bank, 0/0 lost", 1, 0, "Load bank patches OK." },
                           LoadScope { "all patches, 1/5 lost", 2, 1 * 128 + 5, "Load all patches OK." },
                           LoadScope { "all patches, 3/127 lost", 2, 3 * 128 + 127, "Load all patches OK." } })
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet(); // 0/0 shown, and the selector's patch

        synth.staySilentOn (Request::patch, c.lostSlot, 1);
        ASSERT_NO_FATAL_FAILURE (loadPatchesFromTheDialog (c.scope));
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        EXPECT_EQ (countReports (c.loadRow), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Load fail! retry..."), 1);

        // No time passes.
        synth.clearReceived();
        clearTheMonitor();
        synth.choosePatchOnDevice (2, 10);
        pump();
        EXPECT_EQ (countReports ("Change patch OK."), 1) << "the pick is not shown: " << reports().joinIntoString (" | ");
        EXPECT_EQ (synth.countReceived (Request::currentPatch), 0) << "the picked patch was asked for";
        expectTheDevicesCurrentPatchShown();
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        expectThreePlainLoadAlls();
    }
}

TEST_F (PatchRequestsLost, AnotherSlotsDumpWhileASlotIsAwaitedIsNotShownAndEndsItsRequest)
{
    struct LoadScope
    {
        const char* name;
        int scope;
        int misfitSlot; // its request is answered by the next slot's dump
        const char* loadRow;
    };
    for (const auto& c : { LoadScope { "the selector's patch 0/0", 0, 0, "Load patch OK." },
                           LoadScope { "its bank, at 0/5", 1, 5, "Load bank patches OK." },
                           LoadScope { "all patches, at 1/5", 2, 1 * 128 + 5, "Load all patches OK." } })
    {
        SCOPED_TRACE (c.name);
        startAfresh();
        giveTheDeviceOldValues();
        connectLoadedAndQuiet();

        synth.injectFault (Request::patch, c.misfitSlot, Fault::misfit);
        ASSERT_NO_FATAL_FAILURE (loadPatchesFromTheDialog (c.scope));
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        EXPECT_FALSE (synth.hasFaultsLeft());

        EXPECT_EQ (countReports (c.loadRow), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Change patch OK."), 0) << "the misfit was shown as a pick";
        EXPECT_EQ (askedFor (Request::patch, c.misfitSlot), 2) << "the step did not ask again";
        EXPECT_EQ (access->requestsOut(), 0) << "the misfit's request still counts as out";
        EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), 0);
        EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), 0);
        EXPECT_TRUE (storeHoldsTheDevicesPatches());
        expectThreePlainLoadAlls();
    }
}
} // namespace
