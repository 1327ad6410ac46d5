/*
 * Tests that each outgoing SysEx message the editor builds (requests, global, macro and MIDI CC
 * dumps, patch stores and category dumps) matches what the sysex builders produce or parses back
 * to the values put on the pages. Every test starts from an editor whose output is open on the
 * synthesizer's port, with every settings block held, pending messages drained and the sent log
 * cleared. Because of that setup, `only()` can read the single message an action sends. Requests
 * are also checked against the editor's count of requests out.
 */
#include "support/EditorFixture.h"

#include "device/SysExMessages.h"
#include "library/category_manage.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"

#include <numeric>

using namespace tolvek::test;

namespace
{
using Bytes = std::vector<uint8_t>;

class MessageSetOperations : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The same name on both sides, so openDeviceOutput finds the synthesizer's port.
        ports.outputNames = { "TolVek MIDI 1" };
        ports.inputNames = { "TolVek MIDI 1" };
        makeEditor();
        editor->openDeviceOutput();
        // What each message carries, as the editor holding it would send it.
        access->holdEverySettingsBlock();
        // Messages queued while the editor opens are processed before the log is cleared, so the
        // log holds only what a test sends.
        drainMessages (2);
        ports.clearSent();
    }

    // Reads the one message an action sent. If the count is not one, a failure is recorded, but
    // the test goes on with the last message, or an empty one when nothing was sent.
    Bytes only()
    {
        EXPECT_EQ (ports.sent.size(), 1u);
        return ports.sent.empty() ? Bytes() : ports.sent.back().bytes;
    }
};

TEST_F (MessageSetOperations, RequestsCarryTheirIndexes)
{
    // The serial request goes with the version's, both counted as out.
    const int outBefore = access->requestsOut();
    editor->requestVersion();
    // One call sends two requests, and the count must grow by both.
    EXPECT_EQ (access->requestsOut(), outBefore + 2) << "version and serial not both counted as out";
    ASSERT_EQ (ports.sent.size(), 2u);
    EXPECT_EQ (ports.sent[0].bytes, sysex::buildVersionRequest());
    EXPECT_EQ (ports.sent[1].bytes, sysex::buildSerialRequest());
    // Right after the request, with no answer received yet, the serial field still reads "---".
    EXPECT_EQ (editor->getGlobalPage().getSerialNumberValue().getText(), "---");

    // Each request goes out through the load's account, which then counts
    // it as out: one sent around it would leave its answer matched to none.
    struct Case { const char* name; std::function<void()> send; Bytes expected; bool isRequest = true; };
    // Key stream messages are sent but are not requests, so isRequest is false and the count must
    // stay the same. In the masked case, bank 6 and number 0x85 (133) come out as 2 and 5 (0x85 &
    // 0x7F = 5).
    const Case cases[] = {
        { "macro", [&] { editor->requestMacro(); }, sysex::buildRequestMacro() },
        { "global", [&] { editor->requestGlobal(); }, sysex::buildRequestGlobal() },
        { "MIDI CC", [&] { editor->requestMidiCc(); }, sysex::buildRequestMidiCc() },
        { "hardware 3", [&] { access->hardwareRequestIndex() = 3; editor->requestHardware(); }, sysex::buildRequestHardware (3) },
        { "hardware values", [&] { access->hardwareRequestIndex() = 5; editor->requestHardwareUntimed(); }, sysex::buildRequestHardware (5) },
        { "category 5", [&] { access->categoryIndex() = 5; editor->requestCategory(); },
          { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x03, 0x15, 0x05, 0x1D, 0xF7 } },
        { "patch, bank and number masked", [&] { access->requestedBank() = 6; access->requestedNumber() = 0x85; editor->requestPatch(); },
          sysex::buildRequestPatch (2, 5) },
        { "init patch", [&] { access->requestedBank() = 4; access->requestedNumber() = 0; editor->requestPatch(); },
          { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x01, 0x01, 0x04, 0x00, 0xF7 } },
        { "key stream start", [&] { editor->sendKeyStream (true); }, sysex::buildKeyStream (true), false },
        { "key stream stop", [&] { editor->sendKeyStream (false); }, sysex::buildKeyStream (false), false },
    };
    for (const auto& c : cases)
    {
        // Cleared for every case, so only() sees just that case's message.
        ports.clearSent();
        const int out = access->requestsOut();
        c.send();
        EXPECT_EQ (only(), c.expected) << c.name;
        EXPECT_EQ (access->requestsOut(), out + (c.isRequest ? 1 : 0)) << c.name << ": not counted as out";
    }
}

TEST_F (MessageSetOperations, GlobalDumpGathersTheTwoPages)
{
    // A value each setting takes, none of them its value at the start.
    const int values[24] = { 1000, 16, 15, 0, 0, 0, 2, 0, 0, 60, 76, 0, 1, 100, 1, 5, 1, 0, 2, 0, 1, 0, 1, 0 };
    for (int k = 0; k < 24; ++k)
        editor->getGlobalPage().setGlobalParameter (k, values[k], false);
    editor->getAuxPage().setTempo (133, juce::dontSendNotification);

    editor->sendGlobalDump();
    const auto m = only();
    const auto dump = sysex::parseGlobalDump (m.data(), (int) m.size());
    ASSERT_TRUE (dump.has_value());
    EXPECT_EQ (m.size(), 62u);
    EXPECT_TRUE (dump->checksumOk);
    // Indexes 11 and 20 are left out of the comparison with the GLOBAL page values; 11 is checked
    // below against the AUX tempo.
    for (int k = 0; k < 24; ++k)
        if (k != 11 && k != 20)
        {
            EXPECT_EQ (dump->values[(size_t) k], values[k]) << k;
        }
    EXPECT_EQ (dump->values[11], 133); // the AUX page's tempo
    // Byte 50 follows the AUX page's clock state: 0x02 while running, 0x00 otherwise.
    EXPECT_EQ (m[50], editor->getAuxPage().isClockRunning() ? 0x02 : 0x00);
    EXPECT_EQ (m[51], 1);              // receive clock from the GLOBAL page
    // Index 24, past the 24 GLOBAL settings, carries the AUX page's routing bits.
    EXPECT_EQ (dump->values[24], editor->getAuxPage().getRoutingBits());
}

TEST_F (MessageSetOperations, MacroAndMidiCcDumpsComeFromThePages)
{
    // The first four values are 5, 35, 65 and 95. Indexes 4 to 15 stay zero. From index 16 there
    // are twelve groups of four values.
    std::array<int, 64> block {};
    for (int i = 0; i < 4; ++i)
        block[(size_t) i] = 30 * i + 5;
    for (int k = 0; k < 12; ++k)
    {
        block[(size_t) (16 + 4 * k)] = k + 1;
        block[(size_t) (17 + 4 * k)] = 10 + k;
        block[(size_t) (18 + 4 * k)] = 100 + k;
        block[(size_t) (19 + 4 * k)] = k % 2;
    }
    editor->getMacroPage().setValues (block);
    editor->sendMacroDump();
    auto m = only();
    // The editor's form of the macro dump is 76 bytes, and it is parsed with DumpForm::editor to
    // match.
    ASSERT_EQ (m.size(), 76u); // the editor's form
    const auto macro = sysex::parseMacroDump (m.data(), (int) m.size(), sysex::DumpForm::editor);
    ASSERT_TRUE (macro.has_value());
    EXPECT_TRUE (macro->checksumOk);
    EXPECT_EQ (macro->values, block);

    ports.clearSent();
    for (int slot = 0; slot < 16; ++slot)
        editor->getGlobalPage().setCcNumber (slot, 20 + slot);
    editor->sendMidiCcDump();
    m = only();
    const auto cc = sysex::parseMidiCcDump (m.data(), (int) m.size());
    ASSERT_TRUE (cc.has_value());
    EXPECT_TRUE (cc->checksumOk);
    // Slot 15 was given 20 + 15 = 35.
    EXPECT_EQ (cc->controllers[15], 35);
}

TEST_F (MessageSetOperations, PatchStoresFromTheStoreAndTheInitPatch)
{
    // A slot the editor never loaded holds no patch: there is nothing to store.
    EXPECT_TRUE (editor->patchStoreMessage (1, 5).empty());
    editor->fillStoreFromFactoryBank();

    // Slot B 006 holds 188 bytes that add up to 1000 besides its own slot,
    // which names another one (127/127): the store names the slot it writes.
    auto& store = access->patchStore();
    const int base = patchStoreIndex (1, 5);
    // The body sum: five bytes of 127 (635), plus 45 at byte 7, plus ten spaces at 178..187 (320),
    // gives 1000.
    for (int i = 0; i < 188; ++i)
        store.set (base + i, i >= 178 ? ' ' : 0);
    for (int i : { 0, 1, 4, 5, 6 })
        store.set (base + i, 127);
    store.set (base + 7, 45);
    store.set (base + P_BANK, 127);
    store.set (base + P_PATCH, 127);

    // What a transfer sends for the slot.
    auto m = editor->patchStoreMessage (1, 5);
    ASSERT_EQ (m.size(), 200u);
    // The header and the slot fields in the body are rewritten to the slot written, B 006 (bank 1,
    // number 5), not to the 127/127 stored.
    EXPECT_EQ (m[8], 1);
    EXPECT_EQ (m[9], 5);
    EXPECT_EQ (m[10 + P_BANK], 1);
    EXPECT_EQ (m[10 + P_PATCH], 5);
    // The sum is 3 + 1 + 5 + 1000 + 1 + 5 = 1015, and 1015 & 0x7F = 119.
    EXPECT_EQ (m[198], (3 + 1 + 5 + 1000 + 1 + 5) & 0x7F);

    // Slots that do not exist have none.
    EXPECT_TRUE (editor->patchStoreMessage (0, 128).empty());
    EXPECT_TRUE (editor->patchStoreMessage (-1, 0).empty());
    EXPECT_TRUE (editor->patchStoreMessage (5, 0).empty());

    m = editor->patchStoreMessage (kInitPatchBank, 0);
    ASSERT_EQ (m.size(), 200u);
    EXPECT_EQ (m[8], 4);
    EXPECT_EQ (m[9], 0);
    EXPECT_EQ (m[10 + P_BANK], 4);
    EXPECT_EQ (m[10 + P_PATCH], 0);
    const auto& init = editor->getInitPatch();
    // Outside the two slot fields, which read 4 and 0 here, the body is the init patch byte for
    // byte.
    EXPECT_TRUE (std::equal (m.begin() + 10 + P_PATCH + 1, m.begin() + 178, init.begin() + P_PATCH + 1));
    EXPECT_TRUE (std::equal (m.begin() + 10, m.begin() + 10 + P_BANK, init.begin()));
    // The same checksum rule as above, over the whole body plus 3 and the bank 4.
    EXPECT_EQ (m[198], (3 + 4 + std::accumulate (m.begin() + 10, m.begin() + 198, 0)) & 0x7F);
}

TEST_F (MessageSetOperations, CategoryDumpIsNamedOnlyForANamedCategoryInUse)
{
    auto& categories = editor->getCategoryManager();
    ASSERT_EQ (categories.getNumCategories(), 16);
    // In the expected bytes each member takes two bytes: 0x0003 becomes 00 03, 0x0210 becomes 02
    // 10, and -1 becomes 7F 7F. The name "Pads" is padded with zeros to ten bytes.
    const int32_t members[] = { 0x0003, 0x0210, -1 };
    categories.setCategoryMembers (0, members);
    categories.setCategoryName (0, "Pads");
    categories.setCategoryName (3, "");

    editor->sendCategoryDump (0);
    const Bytes named { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x15, 0x00, 'P', 'a', 'd', 's',
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x03, 0x02, 0x10, 0x7F, 0x7F,
                        (0x17 + 'P' + 'a' + 'd' + 's' + 0x03 + 0x02 + 0x10 + 0x7F + 0x7F) & 0x7F, 0xF7 };
    EXPECT_EQ (only(), named);

    // Past the categories in use, or without a name: the 14-byte unnamed form.
    for (const int slot : { 16, 31, 3 })
    {
        ports.clearSent();
        editor->sendCategoryDump (slot);
        const Bytes unnamed { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x15, (uint8_t) slot,
                              0x00, 0x00, (uint8_t) ((0x17 + slot) & 0x7F), 0xF7 };
        EXPECT_EQ (only(), unnamed) << slot;
    }

    ports.clearSent();
    // Slots 32 and -1 are outside 0..31, so nothing is sent at all.
    editor->sendCategoryDump (32);
    editor->sendCategoryDump (-1);
    EXPECT_TRUE (ports.sent.empty());
}
} // namespace
