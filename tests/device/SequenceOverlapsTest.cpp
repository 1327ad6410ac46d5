// Sequences that would overlap on the device: a connection attempt while a
// transfer waits, a transfer asked for while a load runs, and a load asked
// for while a transfer runs. One sequence at a time talks to the device.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/saveLoadFileDialog.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"
#include "support/PatchFileBytes.h"

using namespace tolvek::test;

namespace
{
class SequenceOverlaps : public DeviceLinkTest
{
protected:
    // Each case starts from a synthesizer filled with the same test content, so the counts and
    // names checked below do not depend on what an earlier test left on the device.
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    // Counts the requests of one kind the synthesizer has received since its last clearReceived();
    // the tests clear right after setting up, so the count holds only what the step under test
    // sent.
    int stores (Request kind) { return synth.countReceived (kind); }

    /** A bank file of other patches, chosen in the dialog and loaded into
        bank B, for the editor and the device (choice 1). */
    void loadBankFile()
    {
        // The bank is written as a real .syx file, so the refusal is checked on the whole file
        // path: the dialog open, the chosen file and the execute message.
        const auto bytes = patchFileOf (patchesFrom (128, 7), 1);
        const auto file = files.write ("bank.syx", bytes.data(), bytes.size());
        editor->getFileDialog().setMode (1);
        dialogs.fileAnswers.push_back (file);
        handle (MSG_FILE_DIALOG_OPEN_FILE);
        // The last argument packs the bank into the high byte, the same way savePatchIntoTheEditor
        // builds bank << 8 | number; 1 << 8 is bank B with number 0.
        handle (MSG_FILE_DIALOG_EXECUTE, 1, 1, 1 << 8);
    }

    // Holds the bank file written by loadBankFile() for as long as the fixture lives, so the
    // dialog can still read it when the execute message is handled.
    ScratchFolder files;
};

TEST_F (SequenceOverlaps, ARefreshEndsAWaitingCategoryTransferWithItsFailureRowAndLosesNoCategory)
{
    connectLoadedAndQuiet();
    auto& manager = editor->getCategoryManager();
    for (int i = 0; i < 4; ++i)
        manager.setCategoryName (i, "Edited " + juce::String (i));
    // Four categories are sent, but the refresh comes while the first store still waits; the
    // checks below show where the transfer stopped.
    const int32_t list[] = { 0, 1, 2, 3 };
    editor->startCategoryTransfer (list, 4);
    ASSERT_TRUE (access->categorySendActive());
    // The load's first category request goes unanswered: the load waits
    // with the manager emptied while the store's time-out comes due.
    synth.staySilentOn (Request::category, 0, 1);

    // refresh() starts a new load while the category store is still out. runToTheEnd() then lets
    // the store's time-out and the load both finish.
    refresh();
    runToTheEnd();

    EXPECT_FALSE (access->categorySendActive());
    EXPECT_EQ (countReports ("Dump CATEGORY OK."), 0);
    // At least one failure row: the waiting store ends with a failure instead of a later OK.
    EXPECT_GE (countReports ("Dump CATEGORY fail."), 1);
    EXPECT_EQ (countReports ("Load CATEGORY OK!"), 1);
    // No category went out unnamed, and the editor holds what the device holds.
    ASSERT_EQ (manager.getNumCategories(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (manager.getCategoryName (i), juce::String (synth.categories[(size_t) i].name)) << i;
    // Only category 0 reached the device under its new name, and category 1 still holds its old
    // one. Because the loop above finds the editor equal to the device, the editor's "Edited 1" to
    // "Edited 3" were replaced by the device's names.
    EXPECT_EQ (synth.categories[0].name, "Edited 0");
    EXPECT_EQ (synth.categories[1].name, "Category 1");
}

TEST_F (SequenceOverlaps, AConnectionAttemptEndsAWaitingPatchTransferWithItsFailureRow)
{
    struct Case
    {
        const char* name;
        int bank;
        const char* failure;
    };
    // The two cases differ only in the arguments passed to startPatchTransfer and in the failure
    // row each should end with.
    for (const auto& c : { Case { "bank B", 1, "Dump patch fail!" }, Case { "init patch", 4, "Save init patch fail." } })
    {
        SCOPED_TRACE (c.name);
        connectLoadedAndQuiet();
        // The device ignores one patch store, so the transfer is still waiting when refresh()
        // starts the connection attempt.
        synth.staySilent (Request::patchStore, 1);
        ASSERT_TRUE (editor->startPatchTransfer (c.bank == 4 ? 0 : 1, c.bank, 0));

        refresh();
        runToTheEnd();

        EXPECT_FALSE (access->patchDumpActive());
        EXPECT_EQ (countReports (c.failure), 1);
        EXPECT_EQ (countReports ("Dump bank patches OK."), 0);
        EXPECT_EQ (countReports ("Save init patch OK."), 0);
        EXPECT_EQ (countReports ("Load all patches OK."), 1);
        // Clears the silence, so the next case's transfer is not left without an answer by a
        // leftover fault.
        synth.clearFaults();
    }
}

TEST_F (SequenceOverlaps, ATransferAskedForWhileTheLoadRunsIsRefusedWithARow)
{
    struct Case
    {
        const char* name;
        std::function<void()> start;
        const char* refusal;
    };
    const Case cases[] = {
        { "save a bank to the device", [this] { handle (MSG_FILE_DIALOG_EXECUTE, 3, 1, 0); },
          "Dump patch fail! A load is running." },
        { "save the init patch", [this] { handle (MSG_SAVE_INIT_PATCH); },
          "Save init patch fail. A load is running." },
        { "Save+Write", [this] { handle (MSG_SEND_CATEGORIES); },
          "Dump CATEGORY fail. A load is running." },
        // The file would fill slots the load has taken already.
        { "a bank file for the editor and the device", [this] { loadBankFile(); },
          "Load file fail! A load is running." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // connect() starts a fresh load on each pass, and the silence keeps that load running
        // while c.start() is handled.
        synth.staySilentOn (Request::patch, 200, 1); // the load waits on slot B-073
        connect();
        ASSERT_TRUE (access->loadAllActive());
        // Clears the load's own requests from the count, so the check on stores below sees only
        // what the refused request sent, which should be nothing.
        synth.clearReceived();

        c.start();

        EXPECT_EQ (countReports (c.refusal), 1);
        EXPECT_EQ (stores (Request::patchStore) + stores (Request::categoryStore), 0);
        EXPECT_TRUE (isTransferEnded (*access));

        runToTheEnd();
        EXPECT_EQ (countReports ("Load all patches OK."), 1);
        EXPECT_TRUE (storeHoldsTheDevicesPatches());
        // Clears the monitor, so the next case's refusal count of exactly 1 does not also count
        // this case's rows.
        editor->getMonitor().clearEvents();
    }
}

TEST_F (SequenceOverlaps, ALoadAskedForWhileATransferRunsIsRefusedWithARow)
{
    connectLoadedAndQuiet();
    // While replies are held, both transfers stay running, so the load and the category load
    // requested below meet a busy device.
    synth.holdReplies (true);
    ASSERT_TRUE (editor->startPatchTransfer (2, 0, 0));
    const int32_t list[] = { 0, 1 };
    editor->startCategoryTransfer (list, 2);

    handle (MSG_FILE_DIALOG_EXECUTE, 2, 2, 0);
    handle (MSG_LOAD_CATEGORIES);

    EXPECT_EQ (countReports ("Load patch fail! A transfer is running."), 1);
    EXPECT_EQ (countReports ("Load CATEGORY fail! A transfer is running."), 1);
    EXPECT_EQ (stores (Request::patch) + stores (Request::category), 0);
    // A category load empties the manager before it asks the device. Still holding 4 categories
    // shows the refused load never got that far.
    EXPECT_EQ (editor->getCategoryManager().getNumCategories(), 4) << "the manager was not emptied";

    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    // Once the held replies are released, the two running transfers finish normally, so the
    // refusals did not harm them.
    EXPECT_EQ (countReports ("Dump all patches OK."), 1);
    EXPECT_EQ (countReports ("Dump CATEGORY OK."), 1);
}

TEST_F (SequenceOverlaps, APatchSaveStartedWhileAnotherPatchTransferRunsIsRefusedWithItsOwnRow)
{
    struct Case
    {
        const char* name;
        std::function<bool()> startRunning;
        int runningStores;
        const char* runningEnd;
        std::function<void()> save;
        const char* refusal;
    };
    // runningStores is how many patch stores the running transfer alone makes: 128 for a bank and
    // 1 for the init patch. The final count proves the refused save added none.
    const Case cases[] = {
        { "Save init patch while a bank goes out", [this] { return editor->startPatchTransfer (1, 1, 0); }, 128,
          "Dump bank patches OK.", [this] { handle (MSG_SAVE_INIT_PATCH); }, "Save init patch fail. Another transfer is running." },
        { "a bank saved to the device while the init patch goes out", [this] { return editor->startPatchTransfer (0, 4, 0); }, 1,
          "Save init patch OK.", [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1, 0); },
          "Dump patch fail! Another transfer is running." },
        { "all patches saved to the device while a bank goes out", [this] { return editor->startPatchTransfer (1, 2, 0); }, 128,
          "Dump bank patches OK.", [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 2, 0); },
          "Dump patch fail! Another transfer is running." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        connectLoadedAndQuiet();
        // Taken before the running transfer starts, so a refused save that had copied the edit
        // buffer into the init patch would show up as a difference.
        const auto initPatch = editor->getInitPatch();
        synth.holdReplies (true);
        ASSERT_TRUE (c.startRunning());

        c.save();
        EXPECT_EQ (countReports (c.refusal), 1);
        EXPECT_EQ (editor->getInitPatch(), initPatch) << "a refused save changed the editor's init patch";

        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        runTransferToItsEnd();
        EXPECT_EQ (countReports (c.runningEnd), 1);
        EXPECT_EQ (stores (Request::patchStore), c.runningStores) << "the refused save stored patches";
    }
}

TEST_F (SequenceOverlaps, ARefusedInitPatchSaveKeepsTheInitPatchTheDeviceHolds)
{
    struct Case
    {
        const char* name;
        std::function<void()> occupy;
        const char* refusal;
    };
    const Case cases[] = {
        { "during the load", [this] { synth.staySilentOn (Request::patch, 200, 1); refresh(); },
          "Save init patch fail. A load is running." },
        { "during a category load", [this] { synth.staySilent (Request::category, 1); handle (MSG_LOAD_CATEGORIES); },
          "Save init patch fail. A load is running." },
        { "while a bank goes out", [this] { synth.staySilent (Request::patchStore, 1); editor->startPatchTransfer (1, 0, 0); },
          "Save init patch fail. Another transfer is running." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        connectLoadedAndQuiet();
        // Precondition: after the load the editor's init patch equals the device's. The refused
        // saves must leave it that way.
        ASSERT_TRUE (std::equal (synth.initPatch.begin(), synth.initPatch.end(), editor->getInitPatch().begin()));
        c.occupy();
        // Cleared after occupy(), so a patch store sent by the occupying step is not counted
        // against the refused save.
        synth.clearReceived();

        handle (MSG_SAVE_INIT_PATCH);
        EXPECT_EQ (countReports (c.refusal), 1);
        EXPECT_EQ (stores (Request::patchStore), 0);
        EXPECT_TRUE (std::equal (synth.initPatch.begin(), synth.initPatch.end(), editor->getInitPatch().begin()))
            << "the editor took the edit buffer as its init patch although the device did not";

        runToTheEnd();
        // Clears the silence and the rows, so each case and the final save start without leftover
        // faults or reports.
        synth.clearFaults();
        editor->getMonitor().clearEvents();
    }

    // Once nothing else runs, the save goes out with the edit buffer.
    connectLoadedAndQuiet();
    handle (MSG_SAVE_INIT_PATCH);
    runToTheEnd();
    EXPECT_EQ (countReports ("Save init patch OK."), 1);
    EXPECT_EQ (synth.initPatch[2], 4);
    EXPECT_EQ (synth.initPatch[40], synth.patchInSlot (0)[40]);
    // Only here, with nothing else running, do the device's and the editor's init patches change,
    // and they change together.
    EXPECT_TRUE (std::equal (synth.initPatch.begin(), synth.initPatch.end(), editor->getInitPatch().begin()));
}

//==============================================================================
/** A page's "Save to Tolvek" pressed while the same page's "Load from
    Tolvek" still waits for an answer the device has sent: the answer holds
    the device's values from before the save. */
class PageSaveDuringItsLoad : public SequenceOverlaps
{
protected:
    struct Case
    {
        const char* name;
        // The message code that starts the page's load; it is sent again at the end to compare the
        // page with the device.
        int load;
        // For example, 1 in the GLOBAL case releases the MIDI CC map's answer and keeps the global
        // block's answer held.
        int answersFirst; // the answers that come before the save
        std::function<void()> changeDevice; // away from what the page shows
        // Reads the page into a flat list of values, so two readings can be compared with one
        // EXPECT_EQ.
        std::function<std::vector<int>()> page;
        std::function<void()> save;
        bool keepsThePage; // the save went out before any answer of the page's load came
        // The request kinds whose count proves the save reached the device.
        std::vector<Request> stores;
    };

    std::vector<int> macroPage()
    {
        std::vector<int> values;
        for (int k = 0; k < 64; ++k)
            values.push_back (editor->getMacroPage().getValue (k));
        return values;
    }

    // 25 global parameters followed by 16 CC numbers, 41 values in all.
    std::vector<int> globalPage()
    {
        std::vector<int> values;
        for (int k = 0; k < 25; ++k)
            values.push_back (editor->getGlobalPage().getGlobalParameter (k));
        for (int slot = 0; slot < 16; ++slot)
            values.push_back (editor->getGlobalPage().getCcNumber (slot));
        return values;
    }

    // 16 values at part 0, then 25 keys times 4 parts starting at index 16, then every touch
    // curve's values, in a fixed order so that two readings line up.
    std::vector<int> expertPage()
    {
        auto& page = editor->getExpertPage();
        std::vector<int> values;
        for (int index = 0; index < 16; ++index)
            values.push_back (page.getHardwareValue (index, 0));
        for (int key = 0; key < 25; ++key)
            for (int part = 0; part < 4; ++part)
                values.push_back (page.getHardwareValue (16 + key, part));
        for (int curve = 0; curve < tabGlobal::numCurves; ++curve)
            for (int v : page.getTouchCurveForDevice (curve))
                values.push_back (v);
        return values;
    }

    void post (int code, int p1 = 0)
    {
        // Goes through the editor's message queue, and the pump handles it before the caller's
        // next step.
        editor->postMessage (new CCustomMessage (code, p1));
        pump();
    }

    int storesOf (const std::vector<Request>& kinds)
    {
        int n = 0;
        for (auto kind : kinds)
            n += stores (kind);
        return n;
    }
};

TEST_F (PageSaveDuringItsLoad, GoesOutAndThePageEndsShowingWhatTheDeviceHolds)
{
    const auto globalSave = [this] {
        post (MSG_SEND_MIDI_CC_MAP);
        post (MSG_SEND_GLOBAL);
    };
    const auto changeGlobal = [this] {
        // Toggles between two values so each case changes the device whatever it held: 4 becomes
        // 9, and anything else becomes 4. The CC map entry flips between 70 and 71 the same way.
        synth.global[1] = synth.global[1] == 4 ? 9 : 4;
        synth.ccMap[3] = synth.ccMap[3] == 70 ? 71 : 70;
    };
    const auto changeHardware = [this] {
        synth.hardwareValues[2] = { 0, synth.hardwareValues[2][1] == 20 ? 10 : 20 };
        for (auto& value : synth.curves[2])
            value = (value + 1) & 0x7F;
    };
    const Case cases[] = {
        { "MACRO", MSG_LOAD_MACRO, 0, [this] { synth.macro[25] = synth.macro[25] == 49 ? 48 : 49; },
          [this] { return macroPage(); }, [this] { post (MSG_SEND_MACRO); }, true, { Request::macroStore } },
        { "GLOBAL, both blocks awaited", MSG_LOAD_GLOBAL, 0, changeGlobal, [this] { return globalPage(); }, globalSave, true,
          { Request::midiCcStore, Request::globalStore } },
        // The map came before the save: the save sends the device's map back.
        { "GLOBAL, the global block awaited", MSG_LOAD_GLOBAL, 1, changeGlobal, [this] { return globalPage(); }, globalSave, false,
          { Request::midiCcStore, Request::globalStore } },
        { "EXPERT MODE, touch curve 2 awaited, the curve saved", MSG_LOAD_HARDWARE, 2, changeHardware,
          [this] { return expertPage(); }, [this] { post (MSG_SAVE_TOUCH_CURVE, 2); }, false, { Request::touchCurveStore } },
        { "EXPERT MODE, the hardware values awaited, everything saved", MSG_LOAD_HARDWARE, 5, changeHardware,
          [this] { return expertPage(); },
          [this] { post (MSG_SAVE_HARDWARE); },
          false, { Request::singleValue, Request::touchCurveStore } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        connectLoadedAndQuiet();
        // The device is changed before the page is read, so the page still shows the old values
        // and any answer from the device would differ from them.
        c.changeDevice();
        const auto shownBefore = c.page();

        synth.holdReplies (true);
        handle (c.load);
        // Answers are let out one at a time and pumped, so exactly answersFirst of them reach the
        // page before the save.
        for (int i = 0; i < c.answersFirst; ++i)
        {
            ASSERT_GT (synth.heldCount(), 0);
            synth.releaseHeld (1);
            pump();
        }
        // At least one answer must still be held, otherwise the save would not overlap the load.
        ASSERT_GT (synth.heldCount(), 0) << "the load does not wait";
        c.save();
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        runLoadToItsEnd();
        ASSERT_TRUE (loadEnded());

        EXPECT_GT (storesOf (c.stores), 0) << "the save never went out";
        // Neither the load nor the save may end with a failure row.
        for (const auto& row : reports())
            EXPECT_FALSE (row.contains ("fail")) << row;

        // The page shows what the device holds: loading it again changes
        // nothing. A whole page's save left the page as it was.
        const auto shown = c.page();
        // Only when the save went out before any of the load's answers arrived does the page keep
        // its values. In the other cases, answers that came first changed it before the save.
        if (c.keepsThePage)
            EXPECT_EQ (shown, shownBefore) << "the answer from before the save came back onto the page";
        // A second load of the same page must bring back exactly what the page shows, so after the
        // overlap the page and the device agree.
        handle (c.load);
        runLoadToItsEnd();
        EXPECT_EQ (c.page(), shown) << "the page and the device disagree";
    }
}
} // namespace
