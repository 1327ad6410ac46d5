// Rules of the load sequence and the transfers that hold whatever the
// editor does around them, checked on their own against the virtual
// synthesizer: an unasked hardware dump waits for its verdict, an update
// forgets every request out, a patch transfer sends what it took at its
// start, a category send refused at its start is owed to the next, and a
// load a page starts where no work on the device may start asks nothing.

#include "support/DeviceSequenceTestHost.h"

#include "device/TimerIds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvek::test;

namespace
{
class SequenceRules : public ::testing::Test
{
protected:
    VirtualSynth synth;
    DeviceSequenceTestHost host { synth };

    int requestsOut() const
    {
        int out = 0;
        for (int k = 0; k < RequestsOutAccount::numKinds; ++k)
            out += host.load.requestsOut().requestsOut ((RequestsOutAccount::Kind) k);
        return out;
    }
};

// The device sends a hardware dump, read as a macro block, while the macro
// block is asked for and after a value of it was typed: it holds the old
// value, so it is not shown; the answer with the typed value is.
TEST_F (SequenceRules, AnUnaskedHardwareDumpLackingAChangeIsNotShown)
{
    synth.fillWithTestContent();
    synth.macro[21] = 17;
    const auto before = synth.macro;
    synth.holdReplies (true);
    host.load.loadMacro();
    host.deliver();
    host.sendSysEx (sysex::buildMacroChange (21, 33));
    host.deliver();
    ASSERT_EQ (synth.macro[21], 33);

    synth.sendAheadOfHeld (VirtualSynth::hardwareDump (before));
    host.deliver();
    EXPECT_FALSE (host.loaded.contains ("macro values")) << "the dump was shown without its verdict";

    synth.holdReplies (false);
    synth.releaseHeld();
    host.deliver();
    EXPECT_EQ (host.macroValues[21], 33);
    EXPECT_EQ (host.countReports ("Load MACRO OK."), 1);
}

// An update takes the device: the load ends with its row and no request
// of it counts as out any more, so nothing the restarted device sends is
// taken for an answer and no later load pays for them.
TEST_F (SequenceRules, AnUpdateForgetsEveryRequestOut)
{
    synth.fillWithTestContent();
    synth.holdReplies (true);
    host.load.start();
    host.deliver();
    synth.releaseHeldAnswer(); // the version: the macro block is asked for next
    host.deliver();
    ASSERT_GT (requestsOut(), 0);
    host.reports.clear();

    host.load.endForUpdate();
    EXPECT_EQ (requestsOut(), 0) << "requests from before the update still count as out";
    EXPECT_EQ (host.reports.joinIntoString (" | "), "Load all fail!");
}

// A bank goes out as the editor held it when the transfer started: a slot
// changed in the editor meanwhile waits for the next transfer.
TEST_F (SequenceRules, APatchTransferSendsWhatItTookAtItsStart)
{
    for (int slot = 0; slot < 512; ++slot)
        host.store[(size_t) slot].fill ((uint8_t) (slot % 100));
    auto asStarted = host.store[128 + 5];
    asStarted[P_BANK] = 1; // a store names the slot it writes
    asStarted[P_PATCH] = 5;
    synth.holdReplies (true);
    ASSERT_TRUE (host.transfers.startPatchTransfer (1, 1, 0));
    host.deliver();
    host.store[128 + 5].fill (99);

    synth.holdReplies (false);
    synth.releaseHeld();
    host.deliver();
    EXPECT_EQ (host.reports.strings.getLast(), "Dump bank patches OK.");
    EXPECT_EQ (synth.patchInSlot (128 + 5), asStarted) << "the store was built when sent, not when the transfer started";
}

// A category send refused at its start (a load running, an update holding
// the link, no device) leaves the categories owed: the next send takes
// them along, and once the device took them nothing is owed.
TEST_F (SequenceRules, ACategorySendRefusedAtItsStartIsOwedToTheNext)
{
    struct Cause
    {
        const char* name;
        std::function<void (DeviceSequenceTestHost&, VirtualSynth&)> begin, end;
        const char* row;
    };
    const Cause causes[] = {
        { "a load", [] (DeviceSequenceTestHost& h, VirtualSynth& s) { s.holdReplies (true); h.load.loadCategories (0); h.deliver(); },
          [] (DeviceSequenceTestHost& h, VirtualSynth& s) { s.holdReplies (false); s.releaseHeld(); h.deliver(); },
          "Dump CATEGORY fail. A load is running." },
        { "an update", [] (DeviceSequenceTestHost& h, VirtualSynth&) { h.link.hold(); },
          [] (DeviceSequenceTestHost& h, VirtualSynth&) { h.link.release(); }, "Dump CATEGORY fail. An update is running." },
        { "no device", [] (DeviceSequenceTestHost& h, VirtualSynth&) { h.connected = false; },
          [] (DeviceSequenceTestHost& h, VirtualSynth&) { h.connected = true; }, "Dump CATEGORY fail. Device not connected." },
    };
    for (const auto& cause : causes)
    {
        SCOPED_TRACE (cause.name);
        VirtualSynth device;
        DeviceSequenceTestHost h { device };
        device.fillWithTestContent();
        cause.begin (h, device);
        h.categories = { { "Pads", { 0x0003 } }, { "Owed 1", {} }, { "Bass", { 0x0300 } }, { "Owed 3", { 0x0101 } } };
        const int32_t list[] = { 1, 3 };
        h.transfers.startCategoryTransfer (list, 2);
        h.deliver();
        EXPECT_TRUE (h.reports.contains (cause.row)) << h.reports.joinIntoString (" | ");
        EXPECT_EQ (h.transfers.unsentCategories(), (std::vector<int32_t> { 1, 3 })) << "the refused send is not owed";

        cause.end (h, device);
        h.categories = { { "Pads", { 0x0003 } }, { "Owed 1", {} }, { "Bass", { 0x0300 } }, { "Owed 3", { 0x0101 } } };
        const auto owed = h.transfers.unsentCategories();
        h.transfers.startCategoryTransfer (owed.data(), (int) owed.size());
        h.deliver();
        EXPECT_EQ (device.categories[3].name, "Owed 3");
        EXPECT_EQ (device.categories[1].name, "Owed 1");
        EXPECT_TRUE (h.transfers.unsentCategories().empty());
    }
}

// A page's load asks the one question before its first request: with no
// device, an update holding the link or the device's content not loaded
// since its factory reset, it lists its row, asks the device nothing and
// waits for nothing.
TEST_F (SequenceRules, APageLoadThatMayNotStartAsksNothing)
{
    struct Load
    {
        const char* name;
        std::function<void (LoadSequence&)> start;
        const char* failureRow;
    };
    const Load loads[] = {
        { "MACRO", [] (LoadSequence& l) { l.loadMacro(); }, "Load MACRO fail!" },
        { "GLOBAL", [] (LoadSequence& l) { l.loadGlobal(); }, "Load GLOBAL fail!" },
        { "EXPERT MODE", [] (LoadSequence& l) { l.loadHardware(); }, "Load HARDWARE fail!" },
        { "the categories", [] (LoadSequence& l) { l.loadCategories (0); }, "Load CATEGORY fail!" },
        { "a patch", [] (LoadSequence& l) { l.loadPatches (0, 1, 5); }, "Load patch fail!" },
        { "all patches", [] (LoadSequence& l) { l.loadPatches (2, 0, 0); }, "Load patch fail!" },
    };
    struct Cause
    {
        const char* name;
        std::function<void (DeviceSequenceTestHost&)> begin;
        const char* reason;
    };
    const Cause causes[] = {
        { "no device", [] (DeviceSequenceTestHost& h) { h.connected = false; }, "Device not connected." },
        { "an update", [] (DeviceSequenceTestHost& h) { h.link.hold(); }, "An update is running." },
        { "not reloaded since a factory reset", [] (DeviceSequenceTestHost& h) { h.resetNotReloaded = true; },
          "Not reloaded since the factory reset." },
    };
    for (const auto& cause : causes)
        for (const auto& load : loads)
        {
            SCOPED_TRACE (std::string (cause.name) + ": " + load.name);
            VirtualSynth device;
            DeviceSequenceTestHost h { device };
            device.fillWithTestContent();
            cause.begin (h);

            load.start (h.load);
            h.deliver();

            EXPECT_EQ (h.reports, juce::StringArray (juce::String (load.failureRow) + " " + cause.reason));
            EXPECT_TRUE (device.received.empty()) << device.received.size() << " messages reached the device";
            EXPECT_FALSE (h.load.isLoading());
            EXPECT_TRUE (h.timers.empty()) << h.timers.size() << " waits started";
        }
}
} // namespace
