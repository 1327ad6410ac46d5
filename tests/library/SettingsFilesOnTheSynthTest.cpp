// The settings files in the editor, on the virtual synthesizer: the pages'
// buttons, the choosers, what the pages show after a load and what reaches
// the device, in which order.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/SettingsFileFormat.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"
#include "resources/FactoryBank.h"
#include "support/PatchFileBytes.h"

#include <numeric>

namespace
{
using namespace tolvek::test;
using Request = VirtualSynth::Request;
using Bytes = settingsfile::Bytes;

// Editor linked to the virtual synthesizer, plus a scratch folder for the files the tests save and
// open.
class SettingsFilesOnTheSynth : public DeviceLinkTest
{
protected:
    ScratchFolder scratch;

    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        // Runs after the base SetUp, which provides the editor and link it uses; each test then
        // starts with a loaded, quiet device.
        connectLoadedAndQuiet();
    }

    allOther& global() { return editor->getGlobalPage(); }
    InsertEffect& aux() { return editor->getAuxPage(); }
    tabGlobal& expert() { return editor->getExpertPage(); }
    tabMacro& macro() { return editor->getMacroPage(); }

    /** The page's button message, answered with the file (or cancelled). */
    void run (int code, const juce::File& answer)
    {
        // The answer is queued before the message is posted; pump then handles the message, which
        // opens the chooser that takes this answer.
        dialogs.fileAnswers.push_back (answer);
        editor->postMessage (new CCustomMessage (code));
        pump();
    }

    juce::File fileWith (const juce::String& name, const Bytes& bytes)
    {
        return scratch.write (name, bytes.data(), bytes.size());
    }

    // Reads a file back whole, so tests can check sizes and byte offsets.
    static Bytes bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    // Only the request kinds, in arrival order, for the order checks.
    std::vector<Request> receivedKinds() const
    {
        std::vector<Request> kinds;
        for (const auto& r : synth.received)
            kinds.push_back (r.kind);
        return kinds;
    }

    // The page's values and curves together, compared whole to show a refused load left the page
    // untouched.
    std::pair<std::vector<int>, std::vector<tabGlobal::Curve>> expertContent() { return expertpage::content (expert()); }

    // All 64 macro values, for the same whole-page comparison.
    std::vector<int> macroContent()
    {
        std::vector<int> values;
        for (int i = 0; i < 64; ++i)
            values.push_back (macro().getValue (i));
        return values;
    }

    void clickOnExpertPage (const std::string& name)
    {
        expertpage::child<juce::Button> (expert(), name).triggerClick();
        pump();
    }

    // Exactly one alert, with the title and text the editor shows, spelling included.
    void expectOpenFailureFor (const juce::File& file)
    {
        ASSERT_EQ (dialogs.count ("alert"), 1);
        EXPECT_EQ (dialogs.last ("alert")->title, "Error");
        EXPECT_EQ (dialogs.last ("alert")->message, "Error openning file:" + file.getFullPathName());
    }

    /** The bytes opened with the page's "Load file": the box, and nothing sent. */
    void expectRefused (int openCode, const Bytes& bytes)
    {
        // Clearing first makes the alert count and the received list refer to this load alone.
        dialogs.shown.clear();
        synth.clearReceived();
        const auto file = fileWith ("other.syx", bytes);
        run (openCode, file);
        expectOpenFailureFor (file);
        EXPECT_TRUE (synth.received.empty());
    }

    // A distinctive global state: every setting away from its start.
    static constexpr int globalValues[24] = { 1000, 16, 15, 0, 0, 0, 2, 0, 0, 60, 76, 0,
                                              1, 100, 1, 5, 1, 0, 2, 0, 1, 0, 1, 0 };

    // Sets the 24 parameters without sending them. The CC numbers skip 6: slots 0 to 4 get 1 to 5,
    // slots 5 to 15 get 7 to 17. Also sets tempo 133, a running clock and routing 1 | 2 | 16.
    void setDistinctiveGlobals()
    {
        for (int k = 0; k < 24; ++k)
            global().setGlobalParameter (k, globalValues[k], false);
        for (int s = 0; s < 16; ++s)
            global().setCcNumber (s, s < 5 ? s + 1 : s + 2);
        aux().setTempo (133, juce::dontSendNotification);
        aux().setClockRunning (true);
        aux().setRoutingBits (1 | 2 | 16);
    }

    // A second state that differs in most settings, so that what a load restores shows on the
    // page.
    void setOtherGlobals()
    {
        for (int k = 0; k < 24; ++k)
            global().setGlobalParameter (k, k == 16 ? 127 : k == 9 || k == 10 ? 64 : 0, false);
        for (int s = 0; s < 16; ++s)
            global().setCcNumber (s, 90);
        aux().setTempo (90, juce::dontSendNotification);
        aux().setClockRunning (false);
        aux().setRoutingBits (4);
    }
};

//==============================================================================
TEST_F (SettingsFilesOnTheSynth, AGlobalFileRestoresEveryValueAndSendsBothDumpsBeforeTheSingleChanges)
{
    setDistinctiveGlobals();
    const auto file = scratch.folder.getChildFile ("global.syx");
    // Saving must not touch the device: the received list is still empty afterwards.
    run (MSG_SAVE_GLOBAL_FILE, file);
    EXPECT_EQ (dialogs.last ("save")->title, "save Global parameters to file...");
    EXPECT_EQ (dialogs.last ("save")->patterns, "*.syx");
    const auto bytes = bytesOf (file);
    // A global file is 90 bytes.
    ASSERT_EQ (bytes.size(), 90u);
    EXPECT_EQ (bytes[50], 0x02) << "the clock runs";
    EXPECT_EQ (bytes[88], 0x2B) << "CC slots 1 to 5, 7 to 17";
    EXPECT_TRUE (synth.received.empty()) << "saving sends nothing";

    setOtherGlobals();
    run (MSG_OPEN_GLOBAL_FILE, file);
    EXPECT_EQ (dialogs.last ("open")->title, "Open GLOBAL parameters file");
    EXPECT_EQ (dialogs.count ("alert"), 0);

    // Parameter 11 is left out here. On the device, slot 11 carries the tempo, checked below as
    // 133.
    for (int k = 0; k < 24; ++k)
        if (k != 11)
        {
            EXPECT_EQ (global().getGlobalParameter (k), globalValues[k]) << k;
        }
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (global().getCcNumber (s), s < 5 ? s + 1 : s + 2) << s;
    EXPECT_EQ (aux().getTempo(), 133);
    EXPECT_TRUE (aux().isClockRunning());
    EXPECT_EQ (aux().getRoutingBits(), 1 | 2 | 16);

    // The two dumps first, then one single change per value that changed.
    const auto kinds = receivedKinds();
    // The two dumps, plus at least one single change.
    ASSERT_GE (kinds.size(), 3u);
    EXPECT_EQ (kinds[0], Request::globalStore);
    EXPECT_EQ (kinds[1], Request::midiCcStore);
    EXPECT_TRUE (std::all_of (kinds.begin() + 2, kinds.end(), [] (Request k) { return k == Request::singleValue; }));
    EXPECT_EQ (synth.global[0], 1000);
    EXPECT_EQ (synth.global[11], 133);
    // Slot 20 packs the clock above bit 7 and parameter 20 below it: 2 << 7 | 1 = 257, for a
    // running clock and value 1.
    EXPECT_EQ (synth.global[20], 2 << 7 | 1);
    // Slot 24 holds the routing bits, 1 | 2 | 16 = 19.
    EXPECT_EQ (synth.global[24], 1 | 2 | 16);
    // Slot 5 holds 7, the number after the skipped 6.
    EXPECT_EQ (synth.ccMap[5], 7);
    EXPECT_EQ (countReports ("Dump Global OK."), 1);
}

TEST_F (SettingsFilesOnTheSynth, ALoadedClockAndRoutingAreSwitchedAndCcNumbersTheMapLacksAreMended)
{
    // Starts from the page's own values, so only 11, 20 and 24 differ in the file.
    std::array<int, 25> values {};
    for (int k = 0; k < 24; ++k)
        values[(size_t) k] = global().getGlobalParameter (k);
    values[11] = 120;
    // A running clock, with a low part of 0.
    values[20] = 2 << 7;
    values[24] = 2;
    std::array<int, 16> cc {};
    for (int s = 0; s < 16; ++s)
        cc[(size_t) s] = global().getCcNumber (s);
    // Slot 0 is given 6 and slot 1 is given 120. After the load, slot 0 reads 1 and slot 1 keeps
    // its old number.
    cc[0] = 6;
    cc[1] = 120;
    const int slot1 = global().getCcNumber (1);

    aux().setClockRunning (false);
    aux().setRoutingBits (16);
    run (MSG_OPEN_GLOBAL_FILE, fileWith ("clock.syx", settingsfile::buildGlobalFile (values, cc)));

    EXPECT_TRUE (aux().isClockRunning());
    EXPECT_EQ (aux().getRoutingBits(), 2);
    EXPECT_EQ (global().getCcNumber (0), 1);
    EXPECT_EQ (global().getCcNumber (1), slot1);

    // The clock went out on its own, and the routing as a whole when its
    // fourth switch changed.
    const auto sent = [this] (const std::vector<uint8_t>& message) {
        return std::any_of (synth.received.begin(), synth.received.end(),
                            [&message] (const auto& r) { return r.bytes == message; });
    };
    // Index 20 with 0x02, 0x00: the clock sent as its own change.
    EXPECT_TRUE (sent (VirtualSynth::frame ({ 0x02, 0x08, 0x00, 20, 0x02, 0x00, 0x00 })));
    // Index 24 with 0x00, 0x02: the whole routing value.
    EXPECT_TRUE (sent (VirtualSynth::frame ({ 0x02, 0x08, 0x00, 24, 0x00, 0x02, 0x00 })));
}

TEST_F (SettingsFilesOnTheSynth, ABadGlobalFileChangesAndSendsNothing)
{
    setDistinctiveGlobals();
    const auto file = scratch.folder.getChildFile ("global.syx");
    run (MSG_SAVE_GLOBAL_FILE, file);
    auto bytes = bytesOf (file);
    // One changed byte inside the dump is enough for the loader to refuse the file.
    ++bytes[30];
    const auto bad = fileWith ("bad.syx", bytes);

    setOtherGlobals();
    run (MSG_OPEN_GLOBAL_FILE, bad);
    expectOpenFailureFor (bad);
    // Still 0 and 90 from setOtherGlobals.
    EXPECT_EQ (global().getGlobalParameter (0), 0);
    EXPECT_EQ (aux().getTempo(), 90);
    EXPECT_TRUE (synth.received.empty());
}

//==============================================================================
TEST_F (SettingsFilesOnTheSynth, AnExpertFileRoundTripsAndReachesTheDeviceInOrderBeforeTheCommit)
{
    // The page combines the two parts as 2 * 128 + 44 = 300.
    expert().setHardwareValue (4, 2, 44); // 300 ms
    expert().setHardwareValue (12, 0, 20);
    // Key values pack two parts per argument: (18, 0) reads 3 and (18, 3) reads 12 after the load.
    expert().setHardwareValue (18, 3 << 8 | 30, 90 << 8 | 12);
    std::array<uint8_t, 256> curve {};
    for (int j = 0; j < 256; ++j)
        curve[(size_t) j] = (uint8_t) (j / 2);
    // setTouchCurve takes the curve in the device's order; the page reads it reversed, so
    // getTouchCurve (2)[0] below is curve[255] = 127.
    expert().setTouchCurve (2, curve.data());

    const auto file = scratch.folder.getChildFile ("expert.syx");
    run (MSG_SAVE_EXPERT_FILE, file);
    EXPECT_EQ (dialogs.last ("save")->title, "save SETUP parameters to file...");
    const auto bytes = bytesOf (file);
    // 1974 bytes: sixteen 14-byte values (224), twenty-five 16-byte key messages (up to 624), then
    // five 270-byte curve dumps.
    ASSERT_EQ (bytes.size(), 1974u);
    // Value message k sits at 14 * k, with its two parts at bytes 10 and 11; index 4 gives 66 and
    // 67.
    EXPECT_EQ (bytes[66], 0x02);
    EXPECT_EQ (bytes[67], 0x2C);
    EXPECT_EQ (bytes[14 * 3 + 11], 60);
    EXPECT_EQ (bytes[14 * 5 + 11], 30);
    EXPECT_EQ (bytes[14 * 15 + 11], 0);
    EXPECT_EQ (bytes[624 + 2 * 270 + 12], curve[0]) << "the page's last position, as the device keeps it";

    // Moves every saved setting, so the load's effect shows.
    expert().setHardwareValue (4, 0, 120);
    expert().setHardwareValue (12, 0, 13);
    expert().setHardwareValue (18, 1 << 8 | 1, 127 << 8);
    expert().setTouchCurve (2, std::array<uint8_t, 256> {}.data());
    // Clearing leaves only the load's messages in the order check.
    synth.clearReceived();

    run (MSG_OPEN_EXPERT_FILE, file);
    EXPECT_EQ (dialogs.last ("open")->title, "Open EXPERT parameters file");
    EXPECT_EQ (dialogs.count ("alert"), 0);
    EXPECT_EQ (expert().getHardwareValue (4, 0), 300);
    EXPECT_EQ (expert().getHardwareValue (12, 0), 20);
    EXPECT_EQ (expert().getHardwareValue (18, 0), 3);
    EXPECT_EQ (expert().getHardwareValue (18, 3), 12);
    EXPECT_EQ (expert().getTouchCurve (2)[0], 127);
    EXPECT_EQ (expert().getTouchCurve (2)[255], 0);

    // The values 2, 0, 1, 9 to 14, 4, 6, 7, 8, the keys, the curves, the commit.
    std::vector<int> order;
    for (const auto& r : synth.received)
        order.push_back (r.kind == Request::touchCurveStore ? 1000 + r.arg : r.bytes[9]);
    std::vector<int> expected { 2, 0, 1, 9, 10, 11, 12, 13, 14, 4, 6, 7, 8 };
    for (int k = 16; k <= 40; ++k)
        expected.push_back (k);
    for (int c = 0; c < 5; ++c)
        expected.push_back (1000 + c);
    // Index 127 is the commit, last of all.
    expected.push_back (127);
    EXPECT_EQ (order, expected);
    EXPECT_TRUE (synth.hardwareCommitted);
    EXPECT_EQ (synth.hardwareValues[4], (std::array<int, 2> { 2, 44 }));
    // Index 16 + k is key k: key 18's first part, 3, is key 2's curve.
    EXPECT_EQ (synth.keyRecords[2].curve, 3);
    // The device holds the curve in the order given to setTouchCurve.
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ (synth.curves[2][(size_t) j], curve[(size_t) j]) << "in the device's order, " << j;
}

TEST_F (SettingsFilesOnTheSynth, AnExpertFileLoadsAroundABadKeyMessageAndRefusesAShortFile)
{
    // Keys 1 and 2 get the same values.
    expert().setHardwareValue (17, 2 << 8 | 5, 120 << 8 | 9);
    expert().setHardwareValue (18, 2 << 8 | 5, 120 << 8 | 9);
    const int noiseFloor = expert().getHardwareValue (2, 0); // as the device gave it
    const auto file = scratch.folder.getChildFile ("expert.syx");
    run (MSG_SAVE_EXPERT_FILE, file);
    auto bytes = bytesOf (file);
    // Key messages are 16 bytes from 224, with the index at byte 9. Writing 17 into the third
    // message makes it name key 1 again.
    bytes[224 + 2 * 16 + 9] = 17; // the third key message names the second key

    expert().setHardwareValue (17, 0, 0);
    expert().setHardwareValue (18, 0, 0);
    expert().setHardwareValue (2, 0, 50);
    run (MSG_OPEN_EXPERT_FILE, fileWith ("one-bad.syx", bytes));
    EXPECT_EQ (expert().getHardwareValue (17, 0), 2);
    // Key 2's message is the one altered, and its value stays at 0.
    EXPECT_EQ (expert().getHardwareValue (18, 0), 0) << "its message is skipped";
    // Values around the bad message still load: the noise floor comes back from the file.
    EXPECT_EQ (expert().getHardwareValue (2, 0), noiseFloor);
    EXPECT_NE (noiseFloor, 50);
    EXPECT_TRUE (synth.hardwareCommitted);

    synth.clearReceived();
    expert().setHardwareValue (2, 0, 50);
    // One byte short, 1973 bytes: the whole file is refused.
    bytes.pop_back();
    const auto shortFile = fileWith ("short.syx", bytes);
    run (MSG_OPEN_EXPERT_FILE, shortFile);
    expectOpenFailureFor (shortFile);
    EXPECT_EQ (expert().getHardwareValue (2, 0), 50);
    EXPECT_TRUE (synth.received.empty());
}

TEST_F (SettingsFilesOnTheSynth, AnExpertFileKeepsValuesAtTheControlsEnds)
{
    // The tops of the timing sliders, a range's lower thumb at 32 and the
    // gain at 300 %: what the editor writes it reads back.
    expert().setHardwareValue (4, 3, 16);  // 400 ms
    // 1 * 128 + 72 = 200 ms.
    for (int index : { 6, 7, 8 })
        expert().setHardwareValue (index, 1, 72); // 200 ms
    expert().setHardwareValue (13, 0, 32);
    expert().setHardwareValue (14, 0, 32);
    expert().setHardwareValue (9, 0, 0);
    // Key 7's gain, 100, is the low byte of the second argument.
    expert().setHardwareValue (16 + 7, 1 << 8 | 1, 127 << 8 | 100);
    const auto file = scratch.folder.getChildFile ("ends.syx");
    run (MSG_SAVE_EXPERT_FILE, file);
    // 3 * 128 + 16 = 400 ms, stored as 3 and 16.
    EXPECT_EQ (bytesOf (file)[14 * 4 + 10], 3);
    EXPECT_EQ (bytesOf (file)[14 * 4 + 11], 16);

    for (int index : { 4, 6, 7, 8 })
        expert().setHardwareValue (index, 0, 50);
    expert().setHardwareValue (13, 0, 2);
    expert().setHardwareValue (14, 0, 16);
    expert().setHardwareValue (9, 0, 2);
    expert().setHardwareValue (16 + 7, 1 << 8 | 1, 127 << 8);
    synth.clearReceived();

    run (MSG_OPEN_EXPERT_FILE, file);
    EXPECT_EQ (dialogs.count ("alert"), 0);
    EXPECT_EQ (expert().getHardwareValue (4, 0), 400);
    for (int index : { 6, 7, 8 })
        EXPECT_EQ (expert().getHardwareValue (index, 0), 200) << index;
    EXPECT_EQ (expert().getHardwareValue (13, 0), 32);
    EXPECT_EQ (expert().getHardwareValue (14, 0), 32);
    EXPECT_EQ (expert().getHardwareValue (9, 0), 0);
    EXPECT_EQ (expert().getHardwareValue (16 + 7, 3), 100);

    // And the device, which the load sends everything to, holds them too.
    ASSERT_TRUE (synth.hardwareCommitted);
    // The values as the device held them when the commit arrived.
    EXPECT_EQ (synth.hardwareValuesAtCommit[4], (std::array<int, 2> { 3, 16 }));
    EXPECT_EQ (synth.hardwareValuesAtCommit[13], (std::array<int, 2> { 0, 32 }));
    EXPECT_EQ (synth.keyRecords[7].gain, 100);
}

TEST_F (SettingsFilesOnTheSynth, AFileOfAnotherKindOpenedAsAnExpertFileIsRefusedWithTheBoxAndNothingSent)
{
    const auto own = scratch.folder.getChildFile ("expert.syx");
    run (MSG_SAVE_EXPERT_FILE, own);
    auto oneDamaged = bytesOf (own);
    // Damages one curve message; the rest of the file stays the editor's own.
    oneDamaged[624 + 270 + 100] = 0xC0; // curve 1 with an eight-bit value

    // Another curve and another noise floor on the page: a file taken would show.
    expert().setHardwareValue (2, 0, expert().getHardwareValue (2, 0) == 50 ? 40 : 50);
    expert().setTouchCurve (1, std::array<uint8_t, 256> {}.data());
    const auto page = expertContent();

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // Each case is at least 1974 bytes long (10 patch records are 2000), so length alone does not
    // refuse them.
    const Case cases[] = {
        { "ten patch-store messages", patchFileOf (patchesFrom (10, 1)) },
        { "1974 zero bytes", Bytes (1974, 0x00) },
        { "a bank of 128 patches", patchFileOf (patchesFrom (128, 20)) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_GE (c.bytes.size(), 1974u);
        expectRefused (MSG_OPEN_EXPERT_FILE, c.bytes);
        EXPECT_FALSE (synth.hardwareCommitted);
        EXPECT_TRUE (expertContent() == page) << "the page is as it was";
    }

    // The editor's own file, and one with a damaged message, still load.
    for (const auto* name : { "own", "one damaged" })
    {
        SCOPED_TRACE (name);
        dialogs.shown.clear();
        synth.clearReceived();
        run (MSG_OPEN_EXPERT_FILE, juce::String (name) == "own" ? own : fileWith ("damaged.syx", oneDamaged));
        EXPECT_EQ (dialogs.count ("alert"), 0);
        EXPECT_TRUE (synth.hardwareCommitted);
        EXPECT_NE (expert().getHardwareValue (2, 0), page.first[2]) << "the file's noise floor is shown";
        // Resets the noise floor and the commit flag, so the next case starts from the same page.
        expert().setHardwareValue (2, 0, page.first[2]);
        synth.hardwareCommitted = false;
    }
}

TEST_F (SettingsFilesOnTheSynth, TheExpertPagesSavesCarryTheCurveThePageShows)
{
    auto& edit = expert().getCurveEdit();
    // Picks the point at x, then sets its height through the slider, synchronously, as a drag
    // does.
    const auto movePoint = [this, &edit] (int x, int y) {
        // As a drag leaves it: the point picked, then moved by its "VEL" slider.
        edit.insertOrSelectPoint (x, 0);
        edit.getVelSlider().setValue (y, juce::sendNotificationSync);
        pump();
    };
    // The kept curves, the shown one as the editor's points draw it.
    const auto shownCurves = [this, &edit] {
        std::array<tabGlobal::Curve, 5> curves {};
        for (int c = 0; c < 5; ++c)
            curves[(size_t) c] = expert().getTouchCurve (c);
        edit.getCurve()->buildCurveTable (curves[(size_t) expert().getShownCurve()].data());
        return curves;
    };

    // Each edit is made anew before each save, a little lower each round, so
    // that either save alone has an edit to carry.
    struct Case
    {
        const char* name;
        std::function<void (int lower)> edit;
    };
    const Case cases[] = {
        { "a point moved", [&] (int lower) { movePoint (128, 20 - lower); } },
        { "smoothed, then a point moved",
          [&] (int lower) {
              movePoint (128, 20 - lower);
              clickOnExpertPage ("smoothButton");
              movePoint (64, 100 - lower);
          } },
        { "a point moved, another curve chosen and a point of it moved",
          [&] (int lower) {
              movePoint (128, 20 - lower);
              clickOnExpertPage (expert().getShownCurve() == 3 ? "curveSelect1" : "curveSelect4");
              movePoint (200, 10 - lower);
          } },
    };
    // Each call raises lower, so every edit differs from the one already saved.
    int lower = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.edit (++lower);
        const int shown = expert().getShownCurve();
        auto expected = shownCurves();
        // Checks that the edit lives only in the curve editor, not yet in the kept curve.
        ASSERT_NE (expected[(size_t) shown], expert().getTouchCurve (shown)) << "the edit is not kept yet";

        synth.clearReceived();
        synth.hardwareCommitted = false;
        clickOnExpertPage ("saveToDeviceButton");
        ASSERT_TRUE (synth.hardwareCommitted);
        // The device stores curves reversed: synth.curves[k][255 - x] holds the page's value at x.
        for (int k = 0; k < 5; ++k)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ (synth.curves[(size_t) k][(size_t) (255 - x)], expected[(size_t) k][(size_t) x])
                    << "device, curve " << k << ", x = " << x;
        // After the save, the kept curve matches what was sent.
        EXPECT_EQ (shownCurves(), expected) << "the page shows what it saved";

        // A fresh edit, so the file save has its own unsaved change to carry.
        c.edit (++lower);
        expected = shownCurves();
        ASSERT_NE (expected[(size_t) expert().getShownCurve()], expert().getTouchCurve (expert().getShownCurve()));
        const auto file = scratch.folder.getChildFile ("curves.syx");
        dialogs.fileAnswers.push_back (file);
        clickOnExpertPage ("saveFileButton");
        const auto bytes = bytesOf (file);
        ASSERT_EQ (bytes.size(), settingsfile::kExpertFileSize);
        for (int k = 0; k < 5; ++k)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ (bytes[settingsfile::kCurveDumpsOffset + settingsfile::kCurveDumpSize * (size_t) k + 12 + (size_t) (255 - x)],
                           expected[(size_t) k][(size_t) x])
                    << "file, curve " << k << ", x = " << x;
        EXPECT_EQ (shownCurves(), expected) << "the page shows what it saved";
    }

    // The curve area's own send carries the point being edited as well.
    movePoint (96, 5);
    const int shown = expert().getShownCurve();
    const auto expected = shownCurves();
    synth.clearReceived();
    clickOnExpertPage ("sendCurveButton");
    ASSERT_EQ (synth.countReceived (Request::touchCurveStore), 1);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ (synth.curves[(size_t) shown][(size_t) (255 - x)], expected[(size_t) shown][(size_t) x]) << x;
}

//==============================================================================
TEST_F (SettingsFilesOnTheSynth, AMacroFileIsTheMacroDumpAndALoadShowsAndSendsIt)
{
    // All 64 values are zero, so the dump is its header, zeros and the checksum.
    macro().setValues ({});
    const auto file = scratch.folder.getChildFile ("macro.syx");
    run (MSG_SAVE_MACRO_FILE, file);
    EXPECT_EQ (dialogs.last ("save")->title, "save MACRO parameters to file...");
    Bytes expected { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x12, 0x00 };
    expected.resize (74, 0x00);
    // Byte 74 is the sum of bytes 6 to 73, masked to seven bits, as the later lambda checks: 0x02
    // + 0x12 = 0x14 with every value zero.
    expected.insert (expected.end(), { 0x14, 0xF7 });
    EXPECT_EQ (bytesOf (file), expected);

    std::array<int, 64> block {};
    block[0] = 40;
    block[16] = 3;
    block[17] = 60;
    block[18] = 100;
    block[19] = 1;
    // Values 17 and 18 are box 0's minimum and maximum; the file's 60 and 100 replace the 50 set
    // here.
    macro().setValue (18, 50); // box 0 shows 0 to 50
    run (MSG_OPEN_MACRO_FILE, fileWith ("block.syx", settingsfile::buildMacroFile (block)));
    EXPECT_EQ (dialogs.last ("open")->title, "Open MACRO parameters file");
    EXPECT_EQ (macro().getValue (17), 60);
    EXPECT_EQ (macro().getValue (18), 100);
    EXPECT_EQ (macro().getBox (0).getMinimumLabel().getText(), "60");
    EXPECT_EQ (macro().getBox (0).getMaximumLabel().getText(), "100");
    EXPECT_EQ (macro().getValue (0), 40);

    // One macro dump of 76 bytes goes to the device.
    ASSERT_EQ (synth.countReceived (Request::macroStore), 1);
    const auto& dump = synth.received.back().bytes;
    EXPECT_EQ (dump.size(), 76u);
    EXPECT_EQ (synth.macro[17], 60);
    EXPECT_EQ (synth.macro[18], 100);

    synth.clearReceived();
    auto bad = settingsfile::buildMacroFile ({});
    // 0x15 in place of the correct 0x14.
    bad[74] = 0x15;
    const auto badFile = fileWith ("bad.syx", bad);
    run (MSG_OPEN_MACRO_FILE, badFile);
    expectOpenFailureFor (badFile);
    EXPECT_EQ (macro().getValue (17), 60);
    EXPECT_TRUE (synth.received.empty());
}

TEST_F (SettingsFilesOnTheSynth, APatchFileOpenedAsAMacroFileIsRefusedWithTheBoxAndNothingSent)
{
    // A reader that checked only the checksum at 74 and the values would take these.
    const auto passesTheChecksumAlone = [] (const Bytes& bytes) {
        return bytes.size() >= 76 && bytes[74] == (std::accumulate (bytes.begin() + 6, bytes.begin() + 74, 0) & 0x7F);
    };
    const auto factoryPatch = [] (int bank, int number) {
        PatchBytes p {};
        std::copy_n (FactoryBank::record (bank, number), p.size(), p.begin());
        return patchRecord (bank, number, p);
    };
    // Files of 1, 128 and 512 patches whose first record passes that check.
    const auto patchFileOfSize = [&passesTheChecksumAlone] (int count) {
        int seed = 0;
        while (! passesTheChecksumAlone (patchRecord (0, 0, patchWith (seed))))
            ++seed;
        return patchFileOf (patchesFrom (count, seed));
    };

    // The file is saved with 60 and the page then set to 20, so reloading it shows.
    macro().setValue (17, 60);
    const auto own = scratch.folder.getChildFile ("macro.syx");
    run (MSG_SAVE_MACRO_FILE, own);
    macro().setValue (17, 20);
    const auto page = macroContent();

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        { "C-050", factoryPatch (2, 49) },
        { "C-114", factoryPatch (2, 113) },
        { "D-049", factoryPatch (3, 48) },
        { "D-113", factoryPatch (3, 112) },
        { "a file of 1 patch", patchFileOfSize (1) },
        { "a file of 128 patches", patchFileOfSize (128) },
        { "a file of 512 patches", patchFileOfSize (512) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Confirms each case would pass that checksum check alone, so its refusal rests on the
        // other checks.
        ASSERT_TRUE (passesTheChecksumAlone (c.bytes));
        expectRefused (MSG_OPEN_MACRO_FILE, c.bytes);
        EXPECT_EQ (macroContent(), page) << "the page is as it was";
    }

    // The editor's own macro file still loads and is sent.
    dialogs.shown.clear();
    run (MSG_OPEN_MACRO_FILE, own);
    EXPECT_EQ (dialogs.count ("alert"), 0);
    EXPECT_EQ (macro().getValue (17), 60);
    EXPECT_EQ (synth.countReceived (Request::macroStore), 1);
    EXPECT_EQ (synth.macro[17], 60);
}

TEST_F (SettingsFilesOnTheSynth, CancelledChoosersDoNothing)
{
    // An empty juce::File cancels each of the six choosers.
    for (int code : { MSG_SAVE_GLOBAL_FILE, MSG_OPEN_GLOBAL_FILE, MSG_SAVE_EXPERT_FILE, MSG_OPEN_EXPERT_FILE,
                      MSG_SAVE_MACRO_FILE, MSG_OPEN_MACRO_FILE })
        run (code, juce::File());
    // Three save and three open choosers were shown; nothing was written, sent or alerted.
    EXPECT_EQ (dialogs.count ("save"), 3);
    EXPECT_EQ (dialogs.count ("open"), 3);
    EXPECT_EQ (dialogs.count ("alert"), 0);
    EXPECT_TRUE (synth.received.empty());
    EXPECT_TRUE (scratch.folder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}
} // namespace

//==============================================================================
TEST_F (SettingsFilesOnTheSynth, AFileLoadedWhileTheLoadWaitsForItsBlockGoesOutAndThePageEndsShowingIt)
{
    struct Case
    {
        const char* name;
        int save, open;
        Request block;
        std::function<void()> changeDevice; // away from what the file holds
        std::function<bool()> pageShowsTheDevice;
        std::function<int()> deviceValue;
    };
    // Each change toggles the device value between two numbers, so it always differs from the
    // value the file holds.
    const Case cases[] = {
        { "global", MSG_SAVE_GLOBAL_FILE, MSG_OPEN_GLOBAL_FILE, Request::global,
          [this] { synth.global[2] = synth.global[2] == 9 ? 7 : 9; },
          [this] { return global().getGlobalParameter (2) == synth.global[2]; }, [this] { return synth.global[2]; } },
        { "expert", MSG_SAVE_EXPERT_FILE, MSG_OPEN_EXPERT_FILE, Request::hardware,
          [this] { synth.hardwareValues[2] = { 0, synth.hardwareValues[2][1] == 20 ? 10 : 20 }; },
          [this] { return expert().getHardwareValue (2, 0) == synth.hardwareValues[2][1]; },
          [this] { return synth.hardwareValues[2][1]; } },
        { "macro", MSG_SAVE_MACRO_FILE, MSG_OPEN_MACRO_FILE, Request::macro,
          [this] { synth.macro[0] = synth.macro[0] == 30 ? 40 : 30; },
          [this] { return macro().getValue (0) == synth.macro[0]; }, [this] { return synth.macro[0]; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Relies on the previous load having left the page equal to the device.
        ASSERT_TRUE (c.pageShowsTheDevice()) << "the load before showed the device's values";
        const auto file = scratch.folder.getChildFile (juce::String (c.name) + ".syx");
        run (c.save, file);
        ASSERT_TRUE (file.existsAsFile());
        // The device's value before the change is what the save wrote.
        const int inTheFile = c.deviceValue();
        c.changeDevice();

        // The load-all asks for the block again; its answer is on its way
        // when the file is loaded.
        synth.holdReplies (true);
        editor->handleMessage (CCustomMessage (MSG_REFRESH_PORTS, -1));
        pump();
        fire (TIMER_PORT_SCAN);
        fire (TIMER_LOAD_ALL_START);
        for (int i = 0; i < 100 && synth.countReceived (c.block) == 0; ++i)
        {
            synth.releaseHeld();
            pump();
        }
        ASSERT_GT (synth.countReceived (c.block), 0);
        // Clears the reports, so the counts below see only what follows.
        editor->getMonitor().clearEvents();
        run (c.open, file);
        // The file is not refused while the load is running.
        EXPECT_EQ (countReports ("Load file fail! A load is running."), 0);

        // The answer on its way holds the values from before the file: the
        // load asks for them again, and the page ends with the file's.
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        runLoadToItsEnd();
        ASSERT_TRUE (loadEnded());
        EXPECT_EQ (countReports ("Load all patches OK."), 1);
        // The device was changed away from the file's value, so holding it again shows the load
        // sent it.
        EXPECT_EQ (c.deviceValue(), inTheFile) << "the file never reached the device";
        EXPECT_TRUE (c.pageShowsTheDevice()) << "a later save would write stale values";
        // Clears the list so the next case starts with no received requests.
        synth.clearReceived();
    }
}
