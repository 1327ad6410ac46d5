// The transfers on their own, driven against the virtual synthesizer
// through their host interface: no editor, no window. Timers are fired by
// hand.

#include "support/DeviceSequenceTestHost.h"

#include "device/TimerIds.h"

#include <gtest/gtest.h>

#include <tuple>

#include <functional>

using namespace tolvek::test;

namespace
{
/** A patch the synthesizer does not hold yet. */
DeviceSequenceTestHost::Patch editedPatch (int bank, int number)
{
    // Each byte mixes bank and number with its own index and is masked to 7 bits so it stays a
    // valid data byte; for bank 2, number 5, k = 0: (22 + 15 + 127) & 0x7F = 164 & 127 = 36.
    DeviceSequenceTestHost::Patch p {};
    for (int k = 0; k < VirtualSynth::patchBytes; ++k)
        p[(size_t) k] = (uint8_t) ((bank * 11 + number * 3 + 127 - k) & 0x7F);
    // Bytes 2 and 3 are overwritten with the slot's own bank and number.
    p[2] = (uint8_t) bank;
    p[3] = (uint8_t) number;
    // From byte 178 to the end the bytes are letters A to Z only.
    for (int k = 178; k < VirtualSynth::patchBytes; ++k) // the name: printable only
        p[(size_t) k] = (uint8_t) ('A' + (k + bank + number) % 26);
    return p;
}
} // namespace

// Each test gets a fresh synthesizer and a host that drives the transfer engine against it; timers
// only fire when a test fires them by hand.
class TransferEngineOnSynth : public ::testing::Test
{
protected:
    VirtualSynth synth;
    // The host is built on the synthesizer, so synth must be declared first: members are
    // initialised in declaration order.
    DeviceSequenceTestHost host { synth };

    void SetUp() override
    {
        // Fills 512 host slots with slot / 128 as the bank and slot % 128 as the number; slot 300
        // is bank 2, number 44.
        for (int slot = 0; slot < 512; ++slot)
            host.store[(size_t) slot] = editedPatch (slot / 128, slot % 128);
    }
};

TEST_F (TransferEngineOnSynth, ABankGoesOutOneStoreAtATimeAndARefusedStoreIsSentAgain)
{
    // The next two stores are refused in the short form; each refusal is expected to cause exactly
    // one resend.
    synth.refuseStores (2, VirtualSynth::Refusal::shortForm);

    // Scope 1 sends a whole bank, here bank 2, one store at a time.
    ASSERT_TRUE (host.transfers.startPatchTransfer (1, 2, 0));
    host.deliver();

    for (int n = 0; n < 128; ++n)
        ASSERT_EQ (synth.patches[2][(size_t) n], editedPatch (2, n)) << "patch " << n;
    // 130 = the bank's 128 stores plus the 2 refused ones sent again.
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::patchStore), 130);
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Dump patch fail.Retry... | Dump patch fail.Retry... | Dump bank patches OK.");
    // Once the transfer ends, no dump is marked active and no timer is left armed.
    EXPECT_FALSE (host.transfers.state().patchDumpActive);
    EXPECT_TRUE (host.timers.empty());
}

TEST_F (TransferEngineOnSynth, RefusalsEndTheTransferAsTheirFormSays)
{
    struct Case
    {
        const char* name;
        int refusals;
        VirtualSynth::Refusal form;
        int scope, bank;
        int storesSent;
        juce::String reports;
    };
    const Case cases[] = {
        { "short form, again and again", 4, VirtualSynth::Refusal::shortForm, 2, 0, 4,
          "Dump patch fail.Retry... | Dump patch fail.Retry... | Dump patch fail.Retry... | Dump patch fail.Exit dump" },
        { "long form, final", 1, VirtualSynth::Refusal::longForm, 2, 0, 1, "Dump patch fail!" },
        { "long form, init patch", 1, VirtualSynth::Refusal::longForm, 0, 4, 1, "Save init patch fail." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own device and host, so refusal counts and reports never carry over
        // from the case before.
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        device.refuseStores (c.refusals, c.form);

        // The first two cases send every bank (scope 2); the third sends a single patch to bank 4,
        // which the host treats as the init patch, so its failure row names the init patch.
        ASSERT_TRUE (h.transfers.startPatchTransfer (c.scope, c.bank, 0));
        h.deliver();

        EXPECT_EQ (device.countReceived (VirtualSynth::Request::patchStore), c.storesSent);
        EXPECT_EQ (h.reports.joinIntoString (" | "), c.reports);
        EXPECT_FALSE (h.transfers.state().patchDumpActive);
        EXPECT_TRUE (h.timers.empty());
        EXPECT_EQ (device.patches[0][0], device.patchInSlot (0)); // nothing was kept
    }
}

TEST_F (TransferEngineOnSynth, AStoreThatIsNeverAnsweredIsSentAgainWhenItsTimerFires)
{
    host.initPatch = editedPatch (4, 0);
    // The first init-patch store goes unanswered, so the engine has to fall back on its store
    // timer.
    synth.injectFault (VirtualSynth::Request::patchStore, 4 * 128, VirtualSynth::Fault::silent);

    ASSERT_TRUE (host.transfers.startPatchTransfer (0, 4, 0));
    host.deliver();
    // After the unanswered store, the store timer is the only one armed, with 3000.
    ASSERT_EQ (host.timers, (std::map<int, int> { { TIMER_PATCH_STORE, 3000 } }));
    // The first store was not answered, so the device still has its old init patch.
    EXPECT_NE (synth.initPatch, host.initPatch);

    // Firing the store timer sends the store again; the device keeps this second copy.
    host.fireTimer (TIMER_PATCH_STORE);
    host.deliver();
    EXPECT_EQ (synth.initPatch, host.initPatch);
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::patchStore), 2);

    // The repeat was kept, but the first copy could still be answered (and
    // refused): the part is settled when its time-out gives that answer up.
    EXPECT_TRUE (host.transfers.state().patchDumpActive);
    ASSERT_EQ (host.timers, (std::map<int, int> { { TIMER_PATCH_STORE, 3000 } }));
    // The second firing gives up waiting on the first copy's answer and ends the transfer without
    // a third store, so the store count stays at 2.
    host.fireTimer (TIMER_PATCH_STORE);
    host.deliver();

    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::patchStore), 2);
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Save init patch fail.Retry... | Save init patch OK.");
    EXPECT_FALSE (host.transfers.state().patchDumpActive);
    EXPECT_TRUE (host.timers.empty());
}

// The editor's init patch follows a save only when the device acknowledged
// it, in either form; refused in either form, or never answered, the
// device keeps the init patch it had.
TEST_F (TransferEngineOnSynth, AnInitPatchSaveCountsAsKeptOnlyWhenAcknowledged)
{
    struct Case
    {
        const char* name;
        // Each case sets up how the device will answer before the transfer starts.
        std::function<void (VirtualSynth&)> answer;
        bool kept;
    };
    const Case cases[] = {
        { "acknowledged in the long form", [] (VirtualSynth& s) { s.storeAck = VirtualSynth::StoreAck::longForm; }, true },
        { "acknowledged in the short form", [] (VirtualSynth& s) { s.storeAck = VirtualSynth::StoreAck::shortForm; }, true },
        { "refused in the long form", [] (VirtualSynth& s) { s.refuseStores (1, VirtualSynth::Refusal::longForm); }, false },
        { "refused in the short form until given up",
          [] (VirtualSynth& s) { s.refuseStores (4, VirtualSynth::Refusal::shortForm); }, false },
        { "never answered", [] (VirtualSynth& s) { s.staySilent (VirtualSynth::Request::patchStore); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        h.initPatch = editedPatch (4, 0);
        const auto before = device.initPatch;
        c.answer (device);

        ASSERT_TRUE (h.transfers.startPatchTransfer (0, kInitPatchBank, 0));
        h.deliver();
        // Fires the store timer up to 10 times while the transfer is still active, so the silent
        // case and the repeated short-form refusals both reach their end; the ASSERT_FALSE that
        // follows checks 10 were enough.
        for (int i = 0; i < 10 && h.transfers.state().patchDumpActive; ++i)
        {
            h.fireTimer (TIMER_PATCH_STORE);
            h.deliver();
        }
        ASSERT_FALSE (h.transfers.state().patchDumpActive);

        // Exactly one event is recorded per save, naming whether the device took the patch.
        EXPECT_EQ (h.events, juce::StringArray (c.kept ? "init patch kept" : "init patch not kept"));
        EXPECT_EQ (device.initPatch, c.kept ? h.initPatch : before);
    }
}

TEST_F (TransferEngineOnSynth, CategoriesGoOutInTheirListedOrderAndARefusedOneIsSentAgain)
{
    // Three categories: two members, none, and one.
    host.categories = { { "Pads", { 0x0003, 0x0104 } }, { "Leads", {} }, { "Bass", { 0x0300 } } };
    // The first category store is refused once, and the store with argument 0 is never answered.
    synth.refuseCategories (1);
    synth.injectFault (VirtualSynth::Request::categoryStore, 0, VirtualSynth::Fault::silent);

    // 40 ends the list, so the 1 after it is never read and category 1 goes out only once.
    const int32_t list[] = { 2, 0, 1, 40, 1 }; // the list ends at 40
    host.transfers.startCategoryTransfer (list, 5);
    host.deliver();

    // Category 2 was refused once and kept the second time; category 0 waits
    // for an answer that does not come, is sent again when its timer fires,
    // and is settled when the second time-out gives the first copy up.
    for (int fired = 0; fired < 2; ++fired)
    {
        ASSERT_EQ (host.timers, (std::map<int, int> { { TIMER_CATEGORY_STORE, 3000 } }));
        host.fireTimer (TIMER_CATEGORY_STORE);
        host.deliver();
    }

    std::vector<int> sent;
    for (const auto& r : synth.received)
        if (r.kind == VirtualSynth::Request::categoryStore)
            sent.push_back (r.arg);
    // Category 2 twice (refused, then kept), category 0 twice (unanswered, then resent), then
    // category 1, in the listed order.
    EXPECT_EQ (sent, (std::vector<int> { 2, 2, 0, 0, 1 }));
    // Host and synthesizer categories are matched by index: name and members must both have
    // arrived.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (juce::String (synth.categories[i].name), host.categories[i].name);
        EXPECT_EQ (std::vector<int32_t> (synth.categories[i].members.begin(), synth.categories[i].members.end()),
                   host.categories[i].members);
    }
    EXPECT_EQ (host.reports.joinIntoString (" | "),
               "Dump CATEGORY fail. | Dump CATEGORY retry. | Dump CATEGORY fail. | Dump CATEGORY retry. | Dump CATEGORY OK.");
    EXPECT_FALSE (host.transfers.state().categorySendActive);
    EXPECT_TRUE (host.timers.empty());
}

TEST_F (TransferEngineOnSynth, ATransferOverASlotHoldingNothingIsRefusedWholeWithTheSlotsNamed)
{
    // Slot index = bank * 128 + number: 146 and 147 are bank 1, numbers 18 and 19; 255 is bank 1,
    // number 127; 300 is bank 2, number 44.
    host.slotsHoldingNothing = { 128 + 18, 128 + 19, 128 + 127, 300 };

    struct Case
    {
        int scope, bank, number;
        const char* row;
    };
    // Rows name slots as a bank letter and a number counted from 1 (146 becomes B-019, 300 becomes
    // C-045), join consecutive slots with "to", and list only the slots the scope covers.
    const Case refused[] = {
        { 0, 1, 18, "Dump patch fail! Not loaded: B-019." },
        { 1, 1, 0, "Dump patch fail! Not loaded: B-019 to B-020, B-128." },
        { 2, 0, 0, "Dump patch fail! Not loaded: B-019 to B-020, B-128, C-045." },
    };
    for (const auto& c : refused)
    {
        host.reports.clear();
        // The refusal text is returned without starting anything; a start then fails and reports
        // that same row.
        EXPECT_EQ (host.transfers.patchTransferRefusal (c.scope, c.bank, c.number), c.row);
        EXPECT_FALSE (host.transfers.startPatchTransfer (c.scope, c.bank, c.number));
        EXPECT_EQ (host.reports.joinIntoString (" | "), c.row);
    }
    // A refusal holds for the whole transfer: not one store went out.
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::patchStore), 0);
    EXPECT_FALSE (host.transfers.state().patchDumpActive);

    // What holds a patch goes out: another slot, another bank, the init patch.
    for (const auto& [scope, bank, number] : { std::tuple { 0, 1, 17 }, std::tuple { 1, 0, 0 }, std::tuple { 0, kInitPatchBank, 0 } })
    {
        ASSERT_TRUE (host.transfers.startPatchTransfer (scope, bank, number));
        host.deliver();
        EXPECT_FALSE (host.transfers.state().patchDumpActive);
    }
    // One single slot, all 128 of bank 0, and the init patch.
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::patchStore), 1 + 128 + 1);
}

TEST_F (TransferEngineOnSynth, CategoriesNeverLoadedAreNotSentAndStayOwedUntilTheyAre)
{
    host.categories = { { "Pads", { 0x0003 } }, { "Leads", {} } };
    // With no categories loaded on the host, a send is refused before anything goes out or any
    // timer is armed.
    host.categoriesHeld = false;
    const int32_t list[] = { 0, 1 };
    host.transfers.startCategoryTransfer (list, 2);
    host.deliver();

    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::categoryStore), 0);
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Dump CATEGORY fail. Not loaded.");
    EXPECT_FALSE (host.transfers.state().categorySendActive);
    EXPECT_TRUE (host.timers.empty());

    // Held, a send goes out; the one refused stays owed to the next.
    host.categoriesHeld = true;
    host.reports.clear();
    const int32_t second[] = { 1 };
    host.transfers.startCategoryTransfer (second, 1);
    host.deliver();
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::categoryStore), 1);
    // Category 0 was only in the refused list, so it stays owed after the second send.
    EXPECT_EQ (host.transfers.unsentCategories(), (std::vector<int32_t> { 0 })) << "category 0 is still owed";
}

TEST_F (TransferEngineOnSynth, NothingStartsWithoutTheDevice)
{
    // Without the device, each kind of transfer fails at once with its own row.
    host.connected = false;
    const int32_t list[] = { 0 };

    EXPECT_FALSE (host.transfers.startPatchTransfer (2, 0, 0));
    host.transfers.startCategoryTransfer (list, 1);

    EXPECT_TRUE (synth.received.empty());
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Dump patch fail! Device not connected. | Dump CATEGORY fail. Device not connected.");
    EXPECT_FALSE (host.transfers.state().patchDumpActive);
    EXPECT_FALSE (host.transfers.state().categorySendActive);
}

TEST_F (TransferEngineOnSynth, APatchTransferRefusedBesideAnotherOrALoadSaysWhyAndItsRefusalAnswersAlike)
{
    // Holding replies keeps the bank's first store unanswered, so the bank transfer is still
    // running while the other starts are tried.
    synth.holdReplies (true);
    ASSERT_TRUE (host.transfers.startPatchTransfer (1, 1, 0));
    // A non-empty refusal means a patch start would fail now.
    EXPECT_FALSE (host.transfers.patchTransferRefusal (0, 0).isEmpty());
    EXPECT_FALSE (host.transfers.startPatchTransfer (0, kInitPatchBank, 0));
    EXPECT_FALSE (host.transfers.startPatchTransfer (2, 0, 0));
    EXPECT_EQ (host.reports.joinIntoString (" | "),
               "Save init patch fail. Another transfer is running. | Dump patch fail! Another transfer is running.");
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::patchStore), 1) << "only the running bank's first store";
    EXPECT_EQ (host.transfers.state().patchDumpScope, 1);

    synth.holdReplies (false);
    // Releasing the held answer lets the bank finish, and after that a patch start is no longer
    // refused.
    synth.releaseHeld();
    host.deliver();
    EXPECT_EQ (host.reports.strings.getLast(), "Dump bank patches OK.");
    EXPECT_TRUE (host.transfers.patchTransferRefusal (0, 0).isEmpty());

    host.reports.clear();
    // Category request 1 goes unanswered, so the load stays running and blocks a patch save.
    synth.staySilent (VirtualSynth::Request::category, 1);
    host.load.loadCategories (0);
    EXPECT_FALSE (host.transfers.patchTransferRefusal (0, 0).isEmpty());
    EXPECT_FALSE (host.transfers.startPatchTransfer (0, kInitPatchBank, 0));
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Save init patch fail. A load is running.");
}

TEST_F (TransferEngineOnSynth, NothingStartsWhileTheLinkIsHeldAndEachSaysSo)
{
    // Held on the loader's ports the synthesizer is away too: the hold is what the rows name.
    host.connected = false;
    host.link.hold();
    const int32_t list[] = { 0, 1 };

    EXPECT_FALSE (host.transfers.startPatchTransfer (2, 0, 0));
    EXPECT_FALSE (host.transfers.startPatchTransfer (0, kInitPatchBank, 0));
    host.transfers.startCategoryTransfer (list, 2);
    host.deliver();

    EXPECT_TRUE (synth.received.empty());
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Dump patch fail! An update is running. | Save init patch fail. An update is running. | "
                                                    "Dump CATEGORY fail. An update is running.");
    // None of the three starts left a transfer running or a timer armed.
    EXPECT_FALSE (host.transfers.isTransferring());
    EXPECT_TRUE (host.timers.empty());
}

TEST_F (TransferEngineOnSynth, APatchTransferCutShortForTheLinkEndsWithItsFailureRow)
{
    struct Case
    {
        int scope, bank, number;
        const char* row;
    };
    for (const auto& c : { Case { 2, 0, 0, "Dump patch fail!" }, Case { 0, kInitPatchBank, 0, "Save init patch fail." } })
    {
        SCOPED_TRACE (c.row);
        // Stores go unanswered, so the transfer is still running when it is abandoned.
        synth.staySilent (VirtualSynth::Request::patchStore);
        host.reports.clear();
        ASSERT_TRUE (host.transfers.startPatchTransfer (c.scope, c.bank, c.number));
        host.deliver();

        // Abandoning ends the transfer with the failure row of its kind and stops the store timer.
        host.transfers.abandonPatchTransfer();
        EXPECT_EQ (host.reports, juce::StringArray (c.row));
        EXPECT_FALSE (host.transfers.isTransferring());
        EXPECT_FALSE (host.link.isTimerRunning (TIMER_PATCH_STORE));

        // With nothing running, a second abandon adds no row.
        host.transfers.abandonPatchTransfer();
        EXPECT_EQ (host.reports.size(), 1) << "ended once";
        // Faults are cleared so the next case starts on a device that answers.
        synth.clearFaults();
    }
}

TEST_F (TransferEngineOnSynth, TheCategoryRowComesBeforeWhatWaitsForTheEnd)
{
    struct Case
    {
        const char* name;
        bool answered;
        const char* row;
    };
    for (const auto& c : { Case { "kept", true, "Dump CATEGORY OK." }, Case { "cut short", false, "Dump CATEGORY fail." } })
    {
        SCOPED_TRACE (c.name);
        host.reports.clear();
        if (! c.answered)
            synth.staySilent (VirtualSynth::Request::categoryStore, 1);
        const int32_t list[] = { 0, 1 };
        host.transfers.startCategoryTransfer (list, 2);
        juce::StringArray rowsAtTheEnd;
        bool called = false;
        // The callback copies the rows at the moment it runs, so the category's own row must
        // already be there when it is called.
        host.transfers.whenCategoriesSent ([&] { rowsAtTheEnd = host.reports; called = true; });
        if (c.answered)
            host.deliver();
        else
            host.transfers.abandonTransfers();
        ASSERT_TRUE (called);
        EXPECT_EQ (rowsAtTheEnd.strings.getLast(), c.row) << "an update waiting for the end sends its first message there";
        synth.clearFaults();
    }
}
