// What of the synthesizer's content each message the editor sends carries,
// read from the message alone, and the device link's net that keeps a
// message carrying what the editor does not hold from going out.

#include "library/OutgoingContent.h"

#include "device/DeviceLink.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "support/FakeMidiPortService.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = sysex::Bytes;
using tolvek::test::FakeMidiPortService;
using Block = HeldContent::Block;

// One message as the editor builds it, its label for failure output and the sent-name lists, and
// what OutgoingContent should report it carries.
struct Outgoing
{
    const char* name;
    Bytes bytes;
    const char* carries; // OutgoingContent::describe(), "" for none
};

// The same list drives both the description test and the DeviceLink test, so a message kind added
// here is checked by both. Of its 42 entries the first 18 carry content and the last 24 do not.
std::vector<Outgoing> everyMessageTheEditorSends()
{
    // Zero-filled payloads: each expectation depends only on which builder is used and on the
    // slot, block or index passed to it.
    const std::array<uint8_t, sysex::kPatchBytes> patch {};
    const std::array<int, sysex::kTouchCurveValues> curve {};
    return {
        // Content, each naming what it carries.
        { "patch store A-001", sysex::buildPatchStore (0, 0, patch.data()), "A-001" },
        { "patch store B-060", sysex::buildPatchStore (1, 59, patch.data()), "B-060" },
        { "patch store D-128", sysex::buildPatchStore (3, 127, patch.data()), "D-128" },
        { "init patch store", sysex::buildPatchStore (kInitPatchBank, 0, patch.data()), "init patch" },
        { "category dump 0", sysex::buildCategoryDump (0, "Pads", { 5 }), "category 0" },
        { "category dump 31, unnamed", sysex::buildCategoryDump (31, {}, {}), "category 31" },
        { "global dump", sysex::buildGlobalDump ({}), "Global" },
        { "MIDI CC dump", sysex::buildMidiCcDump ({}), "MIDI CC" },
        { "macro dump", sysex::buildMacroDump ({}), "MACRO" },
        { "hardware dump", sysex::buildHardwareDump ({}), "Hardware" },
        { "hardware commit, ending a whole send", sysex::buildHardwareCommit(), "Hardware" },
        { "touch curve 1", sysex::buildTouchCurveDump (0, curve), "Touch curve 1" },
        { "touch curve 5", sysex::buildTouchCurveDump (4, curve), "Touch curve 5" },
        { "key record, first key", sysex::buildHardwareKey (16, 2, 1, 127, 0), "key 0" },
        { "key record, last key", sysex::buildHardwareKey (40, 5, 20, 100, 9), "key 24" },
        { "clock run with the receive clock", sysex::buildGlobalChange (20, 2 << 7 | 1), "global value 20" },
        { "audio routing switches", sysex::buildGlobalChange (24, 21), "global value 24" },
        { "the device's own patch dump", sysex::buildPatchDump (patch.data()), "unholdable" },
        // Not content: requests, single values, names, the rest of the device's work.
        { "version request", sysex::buildVersionRequest(), "" },
        { "serial request", sysex::buildSerialRequest(), "" },
        { "global request", sysex::buildRequestGlobal(), "" },
        { "curve request", sysex::buildRequestHardware (2), "" },
        { "patch request", sysex::buildRequestPatch (1, 5), "" },
        { "init patch request", sysex::buildRequestPatch (kInitPatchBank, 0), "" },
        { "current patch request", sysex::buildRequestCurrentPatch(), "" },
        { "macro request", sysex::buildRequestMacro(), "" },
        { "category request", sysex::buildRequestCategory (3), "" },
        { "global value 0", sysex::buildGlobalChange (0, 64), "" },
        { "tempo", sysex::buildGlobalChange (11, 120), "" },
        { "global value 23", sysex::buildGlobalChange (23, 1), "" },
        { "hardware value 2", sysex::buildHardwareChange (2, 30), "" },
        { "valid range end 14", sysex::buildHardwareChange (14, 100), "" },
        { "macro value", sysex::buildMacroChange (16, 3), "" },
        { "MIDI CC slot", sysex::buildCcMapChange (1, 40), "" },
        { "patch parameter", sysex::buildParamChange (40, 7), "" },
        { "patch name", sysex::buildPatchName (0, 0, "Name"), "" },
        { "key stream", sysex::buildKeyStream (true), "" },
        { "real-wave sense", sysex::buildRealWaveSense (9), "" },
        { "factory reset", sysex::buildFactoryReset(), "" },
        { "note", { 0x90, 0x3C, 0x40 }, "" },
        { "loader step", { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x01, 0x00, 0x00, 0x00, 0xF7 }, "" },
        { "cut short", { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x01, 0xF7 }, "" },
    };
}

TEST (OutgoingContent, EachMessageNamesTheSlotCategoryBlockOrPackedValueItCarries)
{
    for (const auto& message : everyMessageTheEditorSends())
    {
        const auto content = OutgoingContent::of (message.bytes.data(), (int) message.bytes.size());
        // carriesContent must agree with describe, true exactly when the description is non-empty;
        // this includes the device's own patch dump, described as "unholdable".
        EXPECT_EQ (content.describe(), juce::String (message.carries)) << message.name;
        EXPECT_EQ (content.carriesContent(), juce::String (message.carries).isNotEmpty()) << message.name;
    }
    // A null buffer with length zero also carries nothing.
    EXPECT_FALSE (OutgoingContent::of (nullptr, 0).carriesContent());
}

// A packed value or a key record held alone (a file's, a reset key) lets
// its change go; the block's dump still needs the whole block.
TEST (OutgoingContent, HeldContentHoldsWhatAMessageCarriesOnlyWhenEveryPartOfItIsHeld)
{
    // Classifies each built message once so the holds checks below reuse the same OutgoingContent
    // values.
    const auto carried = [] (const Bytes& bytes) { return OutgoingContent::of (bytes.data(), (int) bytes.size()); };
    const std::array<uint8_t, sysex::kPatchBytes> patch {};
    const auto storeB060 = carried (sysex::buildPatchStore (1, 59, patch.data()));
    const auto initStore = carried (sysex::buildPatchStore (kInitPatchBank, 0, patch.data()));
    const auto category = carried (sysex::buildCategoryDump (3, "Pads", {}));
    const auto globalDump = carried (sysex::buildGlobalDump ({}));
    const auto clockRun = carried (sysex::buildGlobalChange (20, 1));
    const auto routing = carried (sysex::buildGlobalChange (24, 21));
    const auto key3 = carried (sysex::buildHardwareKey (19, 2, 12, 102, 62));
    const auto curve2 = carried (sysex::buildTouchCurveDump (1, {}));
    const auto single = carried (sysex::buildGlobalChange (10, 60));

    HeldContent held;
    // A fresh HeldContent holds none of these, so each content-carrying message is refused.
    for (const auto& content : std::vector<OutgoingContent> { storeB060, initStore, category, globalDump, clockRun, routing, key3, curve2 })
        EXPECT_FALSE (held.holds (content)) << content.describe();
    // A global change that carries no content, such as value 10, counts as held even with nothing
    // taken.
    EXPECT_TRUE (held.holds (single));

    // Single pieces: global value 20 covers the clock-run change only, and key record 3 covers the
    // key message built from 19. Value 24 and the key built from 20 stay unheld.
    held.takeGlobalValue (20);
    held.takeKeyRecord (3);
    EXPECT_TRUE (held.holds (clockRun));
    EXPECT_FALSE (held.holds (routing));
    EXPECT_FALSE (held.holds (globalDump)) << "a file's part is no block";
    EXPECT_TRUE (held.holds (key3));
    EXPECT_FALSE (held.holds (carried (sysex::buildHardwareKey (20, 2, 12, 102, 62))));

    // Taking the global and hardware blocks, curve index 1, the categories and slot B-060 covers
    // every message in the next list, including the global dump that value 20 alone did not cover.
    held.take (Block::global);
    held.take (Block::hardware);
    held.take (HeldContent::touchCurve (1));
    held.takeCategories();
    held.patches().take (1, 59);
    for (const auto& content : std::vector<OutgoingContent> { storeB060, category, globalDump, clockRun, routing, key3, curve2 })
        EXPECT_TRUE (held.holds (content)) << content.describe();
    // Only what was taken counts: curve index 2 and slot B-061 stay unheld.
    EXPECT_FALSE (held.holds (carried (sysex::buildTouchCurveDump (2, {}))));
    EXPECT_FALSE (held.holds (carried (sysex::buildPatchStore (1, 60, patch.data()))));
    EXPECT_FALSE (held.holds (initStore)) << "the pages answer for the init patch";
}

// The net: the link asks for every message that carries content, and what
// is not held stays, on any output; everything else goes as before.
TEST (OutgoingContent, TheDeviceLinkSendsNoMessageCarryingWhatIsNotHeld)
{
    // One output name lets the link open its synthesizer output on the fake service, which records
    // every byte sent.
    FakeMidiPortService ports;
    ports.outputNames = { "TolVek MIDI 1" };
    DeviceLink link (ports);
    link.openOutput (DeviceLink::PortRole::synthesizer);

    const auto messages = everyMessageTheEditorSends();
    // Sends every message in order and returns the names of those that send accepted, so each
    // round compares to an expected name list.
    const auto sendAll = [&] {
        std::vector<std::string> sent;
        for (const auto& message : messages)
            if (link.send (message.bytes.data(), (int) message.bytes.size()))
                sent.push_back (message.name);
        return sent;
    };
    // noContent is the expected result of a round in which every question about content is
    // answered false.
    std::vector<std::string> everyName, noContent;
    for (const auto& message : messages)
    {
        everyName.push_back (message.name);
        if (juce::String (message.carries).isEmpty())
            noContent.push_back (message.name);
    }

    EXPECT_EQ (sendAll(), everyName) << "with no question set, everything goes";

    std::vector<juce::String> asked;
    bool holdsAll = false;
    // The hook records each description it is asked about and answers with holdsAll, so one flag
    // decides every content-carrying message.
    link.holdsContent = [&] (const OutgoingContent& content) {
        asked.push_back (content.describe());
        return holdsAll;
    };
    // Refusing all content lets exactly the 24 entries with no content through.
    EXPECT_EQ (sendAll(), noContent);
    EXPECT_EQ (asked.size(), everyName.size() - noContent.size()) << "asked once for each message that carries content";
    // The fake counts across rounds: 42 messages from the first round plus 24 from the second
    // gives 66, so no refused message reached the output.
    EXPECT_EQ (ports.sentBytes().size(), everyName.size() + noContent.size());

    holdsAll = true;
    // Once the hook answers true, all 42 go again.
    EXPECT_EQ (sendAll(), everyName);
}
} // namespace
