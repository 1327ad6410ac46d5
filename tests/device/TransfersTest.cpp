// Transfers to a virtual synthesizer: patch, init-patch and category stores
// with every acknowledgement form, refusals, silence, and the settings rows.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"

#include <functional>

using namespace tolvek::test;

namespace
{
// Each test starts with the virtual synthesizer filled with test content and connected, with no
// load-all running, and with both the synthesizer's log of received requests and the monitor's
// rows emptied, so every count and report a test checks comes from its own transfer.
class Transfers : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        // The category test below relies on this fill, together with the connection, leaving eight
        // categories in the category manager.
        synth.fillWithTestContent (8);
        connect();
        // Connecting must have finished its load-all: a load still running would add its own
        // requests and report rows to the ones the transfers are checked by.
        ASSERT_FALSE (access->loadAllActive());
        // Clearing after connecting drops the requests and rows the connection itself produced.
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    // Lists the argument of each patch store the synthesizer received, in arrival order and with
    // repeats kept, so a refused store that goes out again shows up as the same slot twice; the
    // tests read the argument as bank * 128 + number.
    std::vector<int> storedSlots()
    {
        std::vector<int> slots;
        for (const auto& r : synth.received)
            if (r.kind == Request::patchStore)
                slots.push_back (r.arg);
        return slots;
    }
};

// Runs once for each acknowledgement form the synthesizer can answer a store with; the received
// log and the monitor are cleared per round because the fixture clears them only once.
TEST_F (Transfers, BankIsSentStoreByStoreWithEitherAcknowledgementForm)
{
    for (auto form : { VirtualSynth::StoreAck::longForm, VirtualSynth::StoreAck::shortForm })
    {
        SCOPED_TRACE ((int) form);
        synth.clearReceived();
        editor->getMonitor().clearEvents();
        synth.storeAck = form;
        for (int n = 0; n < 128; ++n)
            access->patchStore().set ((2 * 128 + n) * 188 + 40, (n + (int) form) & 0x7F);

        // Scope 1 with bank 2 sends the whole of bank 2; the patch number is not used for a bank.
        ASSERT_TRUE (editor->startPatchTransfer (1, 2, 0));
        pump();

        const auto slots = storedSlots();
        ASSERT_EQ (slots.size(), 128u);
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ (slots[(size_t) n], 2 * 128 + n);
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ (synth.patches[2][(size_t) n][40], (n + (int) form) & 0x7F);

        EXPECT_EQ (reports(), juce::StringArray ("Dump bank patches OK."));
        EXPECT_FALSE (access->patchDumpActive());
        // Once the transfer has ended, its counter is back at zero and its store time-out is
        // stopped, so a later transfer starts from a clean state.
        EXPECT_EQ (access->dumpNumber(), 0);
        EXPECT_FALSE (editor->isTimerRunning (TIMER_PATCH_STORE));
    }
}

// Scope 2 covers every bank from slot 0 to slot 3 * 128 + 127 = 511, one store per slot.
TEST_F (Transfers, AllPatchesGoOutInOrderAndEnd)
{
    ASSERT_TRUE (editor->startPatchTransfer (2, 0, 0));
    pump();
    const auto slots = storedSlots();
    ASSERT_EQ (slots.size(), 512u);
    EXPECT_EQ (slots.front(), 0);
    EXPECT_EQ (slots.back(), 3 * 128 + 127);
    EXPECT_EQ (reports(), juce::StringArray ("Dump all patches OK."));
    EXPECT_FALSE (access->patchDumpActive());
}

TEST_F (Transfers, ShortRefusalsRepeatAStoreThreeTimesAtMost)
{
    // Three refusals, then accepted: the transfer goes on with a fresh count.
    synth.refuseStores (3, VirtualSynth::Refusal::shortForm);
    ASSERT_TRUE (editor->startPatchTransfer (1, 1, 0));
    pump();
    auto slots = storedSlots();
    // Slot 128 goes out four times, once plus three repeats, and the following 127 slots once
    // each: 131 stores in all, because the three refusals are spread over a single slot.
    ASSERT_EQ (slots.size(), 128u + 3u);
    EXPECT_EQ (std::count (slots.begin(), slots.end(), 1 * 128 + 0), 4);
    EXPECT_EQ (countReports ("Dump patch fail.Retry..."), 3);
    EXPECT_EQ (countReports ("Dump bank patches OK."), 1);

    // Four refusals: the store goes out four times and the transfer ends.
    synth.clearReceived();
    editor->getMonitor().clearEvents();
    synth.refuseStores (4, VirtualSynth::Refusal::shortForm);
    // Scope 0 sends one patch, bank 3, number 9, which is slot 393. With four refusals it goes out
    // four times and the fourth refusal ends the transfer.
    ASSERT_TRUE (editor->startPatchTransfer (0, 3, 9));
    pump();
    slots = storedSlots();
    EXPECT_EQ (slots, std::vector<int> (4, 3 * 128 + 9));
    const juce::StringArray expected { "Dump patch fail.Retry...", "Dump patch fail.Retry...", "Dump patch fail.Retry...",
                                       "Dump patch fail.Exit dump" };
    EXPECT_EQ (reports(), expected);
    EXPECT_FALSE (access->patchDumpActive());
}

TEST_F (Transfers, LongRefusalEndsTheTransferInEveryScope)
{
    // Each case pairs a scope and a bank with the single report a refusal in the long form
    // produces; scope 0 with bank 4 is the init patch, which has its own wording.
    const struct
    {
        int scope, bank;
        const char* report;
    } cases[] = { { 0, 1, "Dump patch fail!" }, { 1, 1, "Dump patch fail!" }, { 2, 0, "Dump patch fail!" },
                  { 0, 4, "Save init patch fail." } };

    for (const auto& c : cases)
    {
        // The trace number reads as scope then bank: 1, 11, 20 and 4 for the four cases.
        SCOPED_TRACE (c.scope * 10 + c.bank);
        synth.clearReceived();
        editor->getMonitor().clearEvents();
        synth.refuseStores (1, VirtualSynth::Refusal::longForm);
        ASSERT_TRUE (editor->startPatchTransfer (c.scope, c.bank, 0));
        pump();
        // A long refusal ends the transfer at once, so only the first store ever goes out,
        // whatever the scope.
        EXPECT_EQ (storedSlots().size(), 1u);
        EXPECT_EQ (reports(), juce::StringArray (c.report));
        EXPECT_FALSE (access->patchDumpActive());
        EXPECT_FALSE (editor->isTimerRunning (TIMER_PATCH_STORE));
    }

    // The editor can send again straight away.
    EXPECT_TRUE (editor->startPatchTransfer (0, 0, 1));
}

// Byte 60 of the editor's init patch is set so that the synthesizer's copy can show it arrived;
// one refusal in the short form makes the store go out a second time.
TEST_F (Transfers, InitPatchGoesToBankFourAndIsRepeatedAsTheInitPatch)
{
    access->initPatch()[60] = 42;
    synth.refuseStores (1, VirtualSynth::Refusal::shortForm);
    ASSERT_TRUE (editor->startPatchTransfer (0, 4, 0));
    pump();

    // The init patch is stored under slot 4 * 128 = 512, just past the 512 ordinary slots, both
    // times.
    EXPECT_EQ (storedSlots(), std::vector<int> ({ 4 * 128, 4 * 128 }));
    // Every request in the log, the repeat included, carries 200 bytes.
    for (const auto& r : synth.received)
        EXPECT_EQ (r.bytes.size(), 200u);
    EXPECT_EQ (synth.initPatch[60], 42);
    const juce::StringArray expected { "Save init patch fail.Retry...", "Save init patch OK." };
    EXPECT_EQ (reports(), expected);
}

TEST_F (Transfers, SilentDeviceEndsAStoreAfterItsRepeats)
{
    // Only the store for slot 4 goes unanswered; the number of requests the synthesizer ignores is
    // set well above the four stores the editor sends.
    synth.staySilentOn (Request::patchStore, 0 * 128 + 4, 10);
    ASSERT_TRUE (editor->startPatchTransfer (0, 0, 4));
    pump();
    EXPECT_TRUE (editor->isTimerRunning (TIMER_PATCH_STORE));

    // Each time-out sends the unanswered store again until the limit is reached: after four
    // firings four stores have gone out and the transfer has ended with "Exit dump".
    for (int i = 0; i < 4; ++i)
        fire (TIMER_PATCH_STORE);
    EXPECT_EQ (storedSlots().size(), 4u);
    EXPECT_EQ (countReports ("Dump patch fail.Exit dump"), 1);
    EXPECT_FALSE (access->patchDumpActive());
}

// This is the category form of the test above: category 2 gets no answer, and its time-out is
// expected at 3000 ms.
TEST_F (Transfers, SilentDeviceEndsACategoryStoreAfterItsRepeats)
{
    synth.staySilentOn (Request::categoryStore, 2, 10);
    const int32_t list[] = { 2, 5 };
    editor->startCategoryTransfer (list, 2);
    pump();
    EXPECT_TRUE (timerAt (TIMER_CATEGORY_STORE, 3000));

    for (int i = 0; i < 4; ++i)
        fire (TIMER_CATEGORY_STORE);
    // Four stores go out and three retry rows appear, because the first send is not counted as a
    // retry; category 5 never goes out, since the transfer ends at category 2.
    EXPECT_EQ (synth.countReceived (Request::categoryStore), 4);
    EXPECT_EQ (countReports ("Dump CATEGORY retry."), 3);
    EXPECT_EQ (countReports ("Dump CATEGORY OK."), 0);
    EXPECT_FALSE (access->categorySendActive());
    EXPECT_FALSE (editor->isTimerRunning (TIMER_CATEGORY_STORE));
}

TEST_F (Transfers, CategoriesThreeAndSevenGoOutInOrder)
{
    ASSERT_EQ (editor->getCategoryManager().getNumCategories(), 8);
    // Categories 3 and 7 are emptied on the synthesizer, so any name and members they hold
    // afterwards must have come from the transfer.
    synth.categories[3] = {};
    synth.categories[7] = {};
    synth.refuseCategories (1);

    // The length passed is 3, but the -1 entry sends nothing: only categories 3 and 7 reach the
    // synthesizer.
    const int32_t list[] = { 3, 7, -1 };
    // With replies held back, exactly one category store may be out before its answer arrives;
    // this shows the stores go out one at a time.
    synth.holdReplies (true);
    editor->startCategoryTransfer (list, 3);
    ASSERT_EQ (synth.countReceived (Request::categoryStore), 1);
    EXPECT_EQ (synth.received.back().arg, 3);
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();

    std::vector<int> sent;
    for (const auto& r : synth.received)
        if (r.kind == Request::categoryStore)
            sent.push_back (r.arg);
    // Category 3 appears twice because the single refusal repeats it; category 7 goes out only
    // once category 3 has been accepted.
    EXPECT_EQ (sent, std::vector<int> ({ 3, 3, 7 }));
    EXPECT_EQ (synth.categories[3].name, "Category 3");
    EXPECT_EQ (synth.categories[7].name, "Category 7");
    EXPECT_EQ (synth.categories[7].members.size(), 8u);
    const juce::StringArray expected { "Dump CATEGORY fail.", "Dump CATEGORY retry.", "Dump CATEGORY OK." };
    EXPECT_EQ (reports(), expected);
    EXPECT_FALSE (access->categorySendActive());
}

TEST_F (Transfers, RefusedCategoryIsSentFourTimesAtMost)
{
    // Ten refusals are more than the limit, so the count of four shows the cap: four fails, three
    // of them followed by a retry.
    synth.refuseCategories (10);
    const int32_t list[] = { 2 };
    editor->startCategoryTransfer (list, 1);
    pump();
    EXPECT_EQ (synth.countReceived (Request::categoryStore), 4);
    EXPECT_EQ (countReports ("Dump CATEGORY fail."), 4);
    EXPECT_EQ (countReports ("Dump CATEGORY retry."), 3);
    EXPECT_FALSE (access->categorySendActive());
}

// One row of the parameterised test; printing a case prints only its name, so a failure message
// names the case.
struct AnswerFaultCase
{
    const char* name;
    int scope, bank, number; // the transfer: scope 0 one patch (bank 4: the init patch), 1 a bank, 2 everything
    std::vector<std::pair<int, VirtualSynth::Fault>> faults; // by store slot, bank * 128 + number
    const char* report;
    friend std::ostream& operator<< (std::ostream& os, const AnswerFaultCase& c) { return os << c.name; }
};

// A parameterised form of the Transfers fixture, so every case starts from the same connected and
// cleared state.
class PatchStoreAnswers : public Transfers, public ::testing::WithParamInterface<AnswerFaultCase>
{
};

// Acknowledgements name no slot: each one may settle one store that still
// awaits its answer, and a part is done only when the device kept it.
TEST_P (PatchStoreAnswers, SettleOneStoreEachAndNoPartIsSkipped)
{
    const auto& c = GetParam();
    // For example, scope 1 with bank 1 gives slots 128 to 255. Scope 0 with bank 4 gives first =
    // 512, which the bound below skips, so the init patch is checked on its own.
    const int first = c.bank * 128 + c.number;
    const int count = c.scope == 0 ? 1 : c.scope == 1 ? 128 : 512;
    std::vector<int> edited (512, -1); // the editor's own edits, unlike what the device holds
    for (int slot = first; slot < first + count && slot < 512; ++slot)
    {
        // Each slot gets the device's value plus one, wrapped to 7 bits, so a slot the transfer
        // skipped keeps the device's old value and fails the check below.
        edited[(size_t) slot] = (synth.patchInSlot (slot)[40] + 1) & 0x7F;
        access->patchStore().set (slot * 188 + 40, edited[(size_t) slot]);
    }
    // The init patch is changed in the same way for the bank 4 case.
    access->initPatch()[40] = (uint8_t) ((synth.initPatch[40] + 1) & 0x7F);
    for (const auto& [slot, fault] : c.faults)
        synth.injectFault (Request::patchStore, slot, fault);

    ASSERT_TRUE (editor->startPatchTransfer (c.scope, c.bank, c.number));
    pump();
    runTransferToItsEnd();

    EXPECT_FALSE (access->patchDumpActive());
    if (c.bank == 4)
    {
        EXPECT_EQ (synth.initPatch[40], access->initPatch()[40]);
    }
    for (int slot = first; slot < first + count && slot < 512; ++slot)
        ASSERT_EQ (synth.patchInSlot (slot)[40], edited[(size_t) slot]) << "slot " << slot << " was not written";
    EXPECT_EQ (countReports (c.report), 1);
    // No case may use up a store's repeats: every fault has to be settled by the answer logic, not
    // by giving up.
    EXPECT_EQ (countReports ("Dump patch fail.Exit dump"), 0);
}

using Fault = VirtualSynth::Fault;
// The name lambda makes each case's name the suffix of its test name, which is why the names use
// underscores in place of spaces.
INSTANTIATE_TEST_SUITE_P (
    Transfers, PatchStoreAnswers,
    ::testing::Values (
        AnswerFaultCase { "repeated_acknowledgement_then_a_refusal", 1, 1, 0,
                          { { 1 * 128 + 64, Fault::repeated }, { 1 * 128 + 65, Fault::refused } }, "Dump bank patches OK." },
        AnswerFaultCase { "acknowledgement_after_the_repeat_then_a_refusal", 1, 1, 0,
                          { { 1 * 128 + 64, Fault::late }, { 1 * 128 + 66, Fault::refused } }, "Dump bank patches OK." },
        AnswerFaultCase { "stray_acknowledgement_before_a_refusal_one_patch", 0, 2, 9, { { 2 * 128 + 9, Fault::unasked } }, "Dump patch OK." },
        AnswerFaultCase { "stray_acknowledgement_before_a_refusal_bank", 1, 3, 0, { { 3 * 128 + 0, Fault::unasked } }, "Dump bank patches OK." },
        AnswerFaultCase { "stray_acknowledgement_before_a_refusal_all", 2, 0, 0, { { 0 * 128 + 127, Fault::unasked } }, "Dump all patches OK." },
        AnswerFaultCase { "stray_acknowledgement_before_a_refusal_init_patch", 0, 4, 0, { { 4 * 128, Fault::unasked } }, "Save init patch OK." }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (Transfers, ATimeOutWhileAnswersAreBeingSettledLeavesTheStoreWaitingUnderItsTimeOut)
{
    // Slot 2 * 128 + 9 = 265; the synthesizer stays silent for its first two stores.
    const int slot = 2 * 128 + 9;
    synth.staySilentOn (Request::patchStore, slot, 2);
    ASSERT_TRUE (editor->startPatchTransfer (0, 2, 9));
    pump();
    // Calling the callback directly stands in for the time-out without waiting for it.
    editor->timerCallback (TIMER_PATCH_STORE); // no answer: the store goes out again
    pump();
    ASSERT_EQ (storedSlots().size(), 2u);

    // One of the two copies is accepted, and the time-out comes before that
    // answer is settled.
    const auto accepted = VirtualSynth::ack ({ 0x00, 0x01 });
    // The acknowledgement goes straight into the link and the time-out fires before pump() runs,
    // so the time-out comes while that answer is still unsettled.
    editor->getDeviceLink().sysExReceived (accepted.data(), (int) accepted.size());
    editor->timerCallback (TIMER_PATCH_STORE);
    pump();
    // After the accepted answer and the time-out, the transfer must still be running with its
    // time-out armed, waiting on the second copy.
    EXPECT_TRUE (access->patchDumpActive());
    ASSERT_TRUE (editor->isTimerRunning (TIMER_PATCH_STORE)) << "nothing would ever end the transfer";

    // The other copy stays unanswered: the time-out gives it up.
    fire (TIMER_PATCH_STORE);
    // The accepted copy produces "Dump patch OK." after the one retry row, and the final time-out
    // ends the transfer without a further "Exit dump".
    EXPECT_FALSE (access->patchDumpActive());
    EXPECT_EQ (reports(), juce::StringArray ({ "Dump patch fail.Retry...", "Dump patch OK." }));
}

TEST_F (Transfers, CategoryAnswersSettleOneStoreEachAndSuccessIsReportedOnce)
{
    auto& manager = editor->getCategoryManager();
    const struct
    {
        const char* name;
        std::vector<std::pair<int, VirtualSynth::Fault>> faults; // by category
    } cases[] = {
        { "acknowledgement after the repeat, then a refusal", { { 3, Fault::late }, { 5, Fault::refused } } },
        { "stray acknowledgement before a refusal", { { 5, Fault::unasked } } },
        { "the last acknowledgement repeated", { { 7, Fault::repeated } } },
    };

    // The round number goes into every name, so each case writes names that differ from the
    // previous round's and a skipped store would be caught.
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->getMonitor().clearEvents();
        ++round;
        for (int i : { 3, 5, 7 })
            manager.setCategoryName (i, "Edit " + juce::String (round) + "/" + juce::String (i));
        // Faults are keyed by category index here, rather than by slot as in the patch cases.
        for (const auto& [index, fault] : c.faults)
            synth.injectFault (Request::categoryStore, index, fault);

        const int32_t list[] = { 3, 5, 7 };
        editor->startCategoryTransfer (list, 3);
        pump();
        runTransferToItsEnd();

        EXPECT_FALSE (access->categorySendActive());
        for (int i : { 3, 5, 7 })
            EXPECT_EQ (synth.categories[(size_t) i].name, ("Edit " + juce::String (round) + "/" + juce::String (i)).toStdString());
        // A late or repeated acknowledgement must not produce a second success row.
        EXPECT_EQ (countReports ("Dump CATEGORY OK."), 1);
    }
}

TEST_F (Transfers, SettingsDumpsAreAcknowledgedByARowOnly)
{
    // Each settings dump gets exactly one report row, in the order the dumps were sent.
    editor->sendGlobalDump();
    editor->sendMacroDump();
    editor->sendMidiCcDump();
    pump();
    const juce::StringArray expected { "Dump Global OK.", "Dump MACRO OK.", "Dump MIDI CC OK." };
    EXPECT_EQ (reports(), expected);
    EXPECT_EQ (synth.countReceived (Request::globalStore), 1);

    // Answers to nothing sent: listed as they came, and no row says a save
    // went well or failed.
    synth.sendUnasked (VirtualSynth::nak ({ 0x00, 0x14 }));
    synth.sendUnasked (VirtualSynth::ack ({ 0x00, 0x13 }));
    synth.sendUnasked (VirtualSynth::ack ({ 0x00, 0x15 })); // no transfer runs: listed only
    synth.sendUnasked (VirtualSynth::ack ({ 0x00, 0x01 }));
    pump();
    EXPECT_EQ (countReports ("Dump Touch curve fail."), 0);
    EXPECT_EQ (countReports ("Dump Hardware OK."), 0);
    EXPECT_EQ (countReports ("Dump CATEGORY OK."), 0);
    EXPECT_EQ (countReports ("Dump patch OK."), 0);
}
} // namespace

namespace
{
// The file dialog's device operations take their scope from the dialog's
// choice and the patch selector's slot.
TEST_F (Transfers, FileDialogSavesAndLoadsByTheChosenScope)
{
    auto& selector = editor->getPatchSelector();
    // Bank 2, patch 9 is slot 2 * 128 + 9 = 265, which the dialog's one-patch operations use.
    selector.selectPatch (2, 9);
    ASSERT_EQ (selector.getCurrentBank(), 2);
    ASSERT_EQ (selector.getCurrentPatch(), 9);

    // The dialog's choice takes the values of the transfer scope: 0 one patch, 1 the bank, 2
    // everything.
    access->fileDialogChoice() = 0;
    editor->savePatchesToDevice();
    pump();
    EXPECT_EQ (storedSlots(), std::vector<int> { 2 * 128 + 9 });

    synth.clearReceived();
    access->fileDialogChoice() = 1;
    editor->savePatchesToDevice();
    pump();
    const auto bank = storedSlots();
    ASSERT_EQ (bank.size(), 128u);
    EXPECT_EQ (bank.front(), 2 * 128);
    EXPECT_EQ (bank.back(), 2 * 128 + 127);

    // A single patch comes back into its slot.
    synth.clearReceived();
    // Changing byte 50 on the synthesizer only means the value read back proves that this slot was
    // requested and written.
    synth.patches[2][9][50] = 99;
    access->fileDialogChoice() = 0;
    editor->loadPatchesFromDevice();
    // Before pump() the request is waiting on its time-out, so the load has started but is not yet
    // finished.
    EXPECT_TRUE (editor->isTimerRunning (TIMER_PATCH));
    pump();
    ASSERT_EQ (synth.countReceived (Request::patch), 1);
    EXPECT_EQ (synth.received.front().arg, 2 * 128 + 9);
    // The reply lands at record 265: byte 50 of that record is 265 * 188 + 50 = 49870.
    EXPECT_EQ (editor->getPatchStore()[(2 * 128 + 9) * 188 + 50], 99);
    EXPECT_FALSE (access->patchRequestPending());
}

TEST_F (Transfers, NothingStartsWithoutTheDevice)
{
    // Every way a transfer starts, called directly or through a posted
    // message, while the ports are closed or only one of them is open.
    struct Start
    {
        const char* name;
        std::function<void()> start;
        const char* report; // what the monitor lists, if anything
    };
    // Each start pairs a way of beginning a transfer with the single row it must leave in the
    // monitor; the posted messages go through the editor's message handling instead of direct
    // calls.
    const Start starts[] = {
        { "patch transfer", [this] { EXPECT_FALSE (editor->startPatchTransfer (0, 0, 0)); },
          "Dump patch fail! Device not connected." },
        { "category transfer", [this] { const int32_t list[] = { 0, 1 }; editor->startCategoryTransfer (list, 2); },
          "Dump CATEGORY fail. Device not connected." },
        { "save all patches to the device", [this] { access->fileDialogChoice() = 2; editor->savePatchesToDevice(); },
          "Dump patch fail! Device not connected." },
        { "load patches from the device", [this] { access->fileDialogChoice() = 2; editor->loadPatchesFromDevice(); },
          "Load patch fail! Device not connected." },
        { "file dialog, save one patch to the device",
          [this] { editor->postMessage (new CCustomMessage (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0)); },
          "Dump patch fail! Device not connected." },
        { "file dialog, save a bank to the device",
          [this] { editor->postMessage (new CCustomMessage (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1)); },
          "Dump patch fail! Device not connected." },
        { "file dialog, save all patches to the device",
          [this] { editor->postMessage (new CCustomMessage (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 2)); },
          "Dump patch fail! Device not connected." },
        { "save the init patch", [this] { editor->postMessage (new CCustomMessage (MSG_SAVE_INIT_PATCH)); },
          "Save init patch fail. Device not connected." },
    };

    for (const auto& s : starts)
    {
        for (const uint8_t portState : std::initializer_list<uint8_t> { 0, 1, 2 }) // closed, output only, input only
        {
            SCOPED_TRACE (juce::String (s.name) + ", port state " + juce::String (portState));
            editor->getMonitor().clearEvents();
            synth.clearReceived();
            // The port state is set after the log is cleared, so nothing sent while changing ports
            // is counted.
            access->setPortState (portState);

            s.start();
            pump();

            // Joining the rows must give exactly the one expected report: a second row or a
            // missing one fails.
            EXPECT_EQ (reports().joinIntoString (" | "), s.report);
            // No byte may reach the synthesizer, and no transfer, request or category send may be
            // left marked as running.
            EXPECT_TRUE (synth.received.empty());
            EXPECT_FALSE (access->patchDumpActive());
            EXPECT_FALSE (access->patchRequestPending());
            EXPECT_FALSE (access->categorySendActive());
        }
    }
}

TEST_F (Transfers, ClosingTheCategoryManagerSendsOnlyTheChangedCategories)
{
    auto& manager = editor->getCategoryManager();
    // Opening takes the snapshot that the changes are compared with on closing, so the edits below
    // must come after it.
    editor->handleMessage (CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER)); // open: snapshot
    ASSERT_TRUE (manager.isVisible());

    manager.setCategoryName (5, "Pads");
    // The -1 ends the list; the synthesizer receives only the two codes before it.
    const int32_t members[] = { 0x0102, 0x0003, -1 };
    manager.setCategoryMembers (1, members);

    editor->handleMessage (CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER)); // close: send the changes
    pump();
    EXPECT_FALSE (manager.isVisible());

    std::vector<int> sent;
    for (const auto& r : synth.received)
        if (r.kind == Request::categoryStore)
            sent.push_back (r.arg);
    // Only the two changed categories go out, in index order, 1 before 5, even though category 5
    // was edited first.
    EXPECT_EQ (sent, std::vector<int> ({ 1, 5 }));
    EXPECT_EQ (synth.categories[5].name, "Pads");
    EXPECT_EQ (synth.categories[1].members, std::vector<int> ({ 0x0102, 0x0003 }));
}

TEST_F (Transfers, TheSelectorsFilterTakesTheManagersCategories)
{
    auto& manager = editor->getCategoryManager();
    auto& selector = editor->getPatchSelector();
    // The copy into the filter stops at 0x0400, so 0x0001 after it never reaches the filter.
    const int32_t members[] = { 0x0005, 0x0311, 0x0400 /* not a patch code */, 0x0001, -1 };
    manager.setCategoryMembers (2, members);

    // The selection is made without a notification, so the filter is rebuilt only by the explicit
    // refresh on the next line.
    selector.getCategoryCombo().setSelectedItemIndex (2, juce::dontSendNotification);
    editor->refreshCategoryFilter();

    EXPECT_EQ (selector.getCategoryCombo().getNumItems(), manager.getNumCategories());
    EXPECT_EQ (selector.getCategoryCombo().getItemText (2), manager.getCategoryName (2));
    EXPECT_EQ (selector.getCategoryCombo().getSelectedItemIndex(), 2);
    EXPECT_EQ (selector.getFilterMembers()[0], 0x0005);
    EXPECT_EQ (selector.getFilterMembers()[1], 0x0311);
    EXPECT_EQ (selector.getFilterMembers()[2], -1) << "the copy stops at the first code that is not a patch";
}
} // namespace
