// The pages' own saves to the synthesizer ("Save to Tolvek" on "GLOBAL",
// "MACRO" and "EXPERT MODE", the curve area's, and each settings file
// loaded into it): they go out to the synthesizer, and only there. With no
// synthesizer found the output open is some other port of the computer's,
// between "Refresh" and its port scan the ports are closed, and after a
// factory reset the pages hold the blocks from before it until
// the reload has shown the device's content: each is then refused with its
// row, and nothing reaches any port.

#include "device/PagesOnTheSynthFixture.h"

#include "library/SettingsFileFormat.h"
#include "pages/effects/InsertEffect.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/global/allOther.h"
#include "pages/macros/tabMacro.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace
{
using namespace tolvek::test;

class PageSavesOnTheSynth : public PagesOnTheSynth
{
protected:
    ScratchFolder scratch;
    juce::File globalFile, expertFile, macroFile;

    struct PageSave
    {
        const char* name;
        std::function<void()> press;
        juce::StringArray refusalRows;                // each followed by the reason
        std::vector<std::pair<Request, int>> reaches; // what the synthesizer receives when it goes out
    };

    std::vector<PageSave> saves()
    {
        return {
            { "Save to Tolvek on GLOBAL", [this] { click (globalPageButton ("Save to Tolvek")); },
              { "Dump MIDI CC fail.", "Dump Global fail." }, { { Request::midiCcStore, 1 }, { Request::globalStore, 1 } } },
            { "Save to Tolvek on MACRO", [this] { click (editor->getMacroPage().getSaveToDeviceButton()); },
              { "Dump MACRO fail." }, { { Request::macroStore, 1 } } },
            { "Save to Tolvek on EXPERT MODE", [this] { click (expertPageButton ("saveToDeviceButton")); },
              { "Dump Hardware fail." }, { { Request::touchCurveStore, 5 }, { Request::singleValue, 39 } } },
            { "the curve area's Save to Tolvek", [this] { click (expertPageButton ("sendCurveButton")); },
              { "Dump Touch curve fail." }, { { Request::touchCurveStore, 1 } } },
            { "a GLOBAL settings file",
              [this] {
                  dialogs.fileAnswers.push_back (globalFile);
                  click (globalPageButton ("Load file"));
              },
              { "Load file fail!" }, { { Request::globalStore, 1 }, { Request::midiCcStore, 1 } } },
            { "an EXPERT settings file",
              [this] {
                  dialogs.fileAnswers.push_back (expertFile);
                  click (expertPageButton ("loadFileButton"));
              },
              { "Load file fail!" }, { { Request::touchCurveStore, 5 }, { Request::singleValue, 39 } } },
            { "a MACRO settings file",
              [this] {
                  dialogs.fileAnswers.push_back (macroFile);
                  click (editor->getMacroPage().getLoadFileButton());
              },
              { "Load file fail!" }, { { Request::macroStore, 1 } } },
        };
    }

    /** The three settings files, saved from the pages; the pages then show
        other values, so that a file taken would show. */
    void writeSettingsFiles()
    {
        globalFile = scratch.folder.getChildFile ("global.syx");
        expertFile = scratch.folder.getChildFile ("expert.syx");
        macroFile = scratch.folder.getChildFile ("macro.syx");
        for (const auto& [code, file] : { std::make_pair (MSG_SAVE_GLOBAL_FILE, globalFile),
                                          std::make_pair (MSG_SAVE_EXPERT_FILE, expertFile),
                                          std::make_pair (MSG_SAVE_MACRO_FILE, macroFile) })
        {
            dialogs.fileAnswers.push_back (file);
            handle (code);
            ASSERT_TRUE (file.existsAsFile());
        }

        auto& global = editor->getGlobalPage();
        global.setGlobalParameter (13, (global.getGlobalParameter (13) + 1) % 100, false);
        auto& expert = editor->getExpertPage();
        expert.setHardwareValue (2, 0, (expert.getHardwareValue (2, 0) + 5) % 64);
        auto& macro = editor->getMacroPage();
        std::array<int, tabMacro::numValues> block {};
        for (int i = 0; i < tabMacro::numValues; ++i)
            block[(size_t) i] = macro.getValue (i);
        block[0] = (block[0] + 9) % 100;
        macro.setValues (block);
        pump();
    }

    /** What the three pages show of their blocks. */
    std::vector<int> pagesContent()
    {
        std::vector<int> values;
        for (int k = 0; k < 24; ++k)
            values.push_back (editor->getGlobalPage().getGlobalParameter (k));
        for (int s = 0; s < 16; ++s)
            values.push_back (editor->getGlobalPage().getCcNumber (s));
        for (int i = 0; i < tabMacro::numValues; ++i)
            values.push_back (editor->getMacroPage().getValue (i));
        const auto [expertValues, curves] = expertpage::content (editor->getExpertPage());
        values.insert (values.end(), expertValues.begin(), expertValues.end());
        for (const auto& curve : curves)
            values.insert (values.end(), curve.begin(), curve.end());
        return values;
    }

    int outRows()
    {
        auto& monitor = editor->getMonitor();
        int n = 0;
        for (int row = 0; row < monitor.getNumRows(); ++row)
            if (monitor.getEventSource (row) == MONITOR_OUT)
                ++n;
        return n;
    }

    /** Each save is refused with its rows, sends nothing to any port, lists
        nothing as sent and leaves the pages as they were. */
    void expectEachRefused (const juce::String& reason)
    {
        for (const auto& save : saves())
        {
            SCOPED_TRACE (save.name);
            editor->getMonitor().clearEvents();
            const auto sentBefore = synth.allSent.size();
            const auto elsewhereBefore = synth.sentElsewhere.size();
            const auto pagesBefore = pagesContent();

            save.press();

            juce::StringArray expected;
            for (const auto& row : save.refusalRows)
                expected.add (row + " " + reason);
            EXPECT_EQ (reports().joinIntoString (" | "), expected.joinIntoString (" | "));
            EXPECT_EQ (synth.allSent.size(), sentBefore) << "reached the synthesizer's port";
            EXPECT_EQ (synth.sentElsewhere.size(), elsewhereBefore) << "reached another port";
            EXPECT_EQ (outRows(), 0);
            EXPECT_EQ (pagesContent(), pagesBefore);
        }
    }

    /** The save reaches the synthesizer whole and lists no failure. */
    void expectGoesOut (const PageSave& save)
    {
        SCOPED_TRACE (save.name);
        editor->getMonitor().clearEvents();
        synth.clearReceived();

        save.press();

        for (const auto& [kind, count] : save.reaches)
            EXPECT_EQ (synth.countReceived (kind), count) << (int) kind;
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        EXPECT_GT (outRows(), 0);
    }

    void expectEachGoesOut()
    {
        for (const auto& save : saves())
            expectGoesOut (save);
    }

    /** A new editor on the same synthesizer, its start-up load-all run to
        its end with `fault` set; then a quiet monitor and request log. */
    void restartWith (const std::function<void()>& fault)
    {
        access.reset();
        editor.reset();
        drainMessages (2);
        DeviceLinkTest::SetUp();
        synth.choosePatchOnDevice (0, 0);
        fault();
        connect();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    /** Every value of the device's settings blocks. */
    std::vector<int> deviceBlocks() const
    {
        std::vector<int> values (synth.global.begin(), synth.global.end());
        values.insert (values.end(), synth.ccMap.begin(), synth.ccMap.end());
        values.insert (values.end(), synth.macro.begin(), synth.macro.end());
        for (const auto& curve : synth.curves)
            values.insert (values.end(), curve.begin(), curve.end());
        for (const auto& pair : synth.hardwareValues)
            values.insert (values.end(), pair.begin(), pair.end());
        for (const auto& key : synth.keyRecords)
            values.insert (values.end(), { key.curve, key.minVelocity, key.maxVelocity, key.gain });
        return values;
    }

    void resetWithYes()
    {
        dialogs.okCancelAnswers.push_back (true);
        handle (MSG_FACTORY_RESET);
        ASSERT_EQ (synth.factoryResets, 1);
    }
};

TEST_F (PageSavesOnTheSynth, WithTheDeviceThereEachSaveGoesOut)
{
    connectLoadedAndQuiet();
    writeSettingsFiles();
    expectEachGoesOut();
    EXPECT_TRUE (synth.sentElsewhere.empty());
}

TEST_F (PageSavesOnTheSynth, WithNoDeviceEachSaveIsRefusedAndNothingReachesTheOtherPortOpen)
{
    ASSERT_NO_FATAL_FAILURE (startWithoutTheSynth());
    ASSERT_EQ (editor->getPortState(), 0);

    writeSettingsFiles();
    synth.sentElsewhere.clear();
    expectEachRefused ("Device not connected.");

    // Once the synthesizer is there and loaded, they go out to it.
    synth.reappear();
    connectLoadedAndQuiet();
    synth.sentElsewhere.clear();
    expectEachGoesOut();
    EXPECT_TRUE (synth.sentElsewhere.empty());
}

TEST_F (PageSavesOnTheSynth, BetweenRefreshAndItsScanEachSaveIsRefusedAndAFileSetsNothing)
{
    connectLoadedAndQuiet();
    writeSettingsFiles();

    // The ports are closed; the scan has not counted them closed yet.
    handle (MSG_REFRESH_PORTS, -1);
    ASSERT_EQ (editor->getPortState(), 3);
    expectEachRefused ("Device not connected.");

    fire (TIMER_PORT_SCAN);
    fire (TIMER_LOAD_ALL_START);
    runLoadToItsEnd (300);
    ASSERT_TRUE (reports().contains ("Change patch OK.")) << reports().joinIntoString (" | ");
    writeSettingsFiles();
    expectEachGoesOut();
    EXPECT_TRUE (synth.sentElsewhere.empty());
}

TEST_F (PageSavesOnTheSynth, AfterAFactoryResetEachSaveIsRefusedUntilTheReloadShowsTheDevicesContent)
{
    connectLoadedAndQuiet();
    writeSettingsFiles();

    synth.restartsOnReset = true;
    resetWithYes();
    {
        SCOPED_TRACE ("the device restarting");
        expectEachRefused ("A load is running.");
    }

    synth.injectFault (Request::currentPatch, -1, VirtualSynth::Fault::late);
    synth.finishRestart();
    pump();
    fire (TIMER_LOAD_ALL_START);
    runLoadToItsEnd();
    ASSERT_TRUE (reports().contains ("Load init patch OK."));
    ASSERT_FALSE (reports().contains ("Change patch OK."));
    {
        SCOPED_TRACE ("the reload, before the device's current patch");
        expectEachRefused ("A load is running.");
    }

    synth.releaseHeld();
    pump();
    ASSERT_TRUE (reports().contains ("Change patch OK."));
    writeSettingsFiles();
    expectEachGoesOut();
}
//==============================================================================
// What a page started with is no block of the device's: after a load-all
// that never brought a block, its page's save is refused with the block
// named and sends nothing; a settings file or the page's own load makes the
// block the user's or the device's, and it goes out from then on.
TEST_F (PageSavesOnTheSynth, ABlockNeverLoadedIsNotSavedUntilAFileOrALoadBringsIt)
{
    connectLoadedAndQuiet();
    writeSettingsFiles(); // the user's files

    const auto givenUpInTheMacroStep = [this] { synth.staySilent (Request::macro, 6); };
    ASSERT_NO_FATAL_FAILURE (restartWith (givenUpInTheMacroStep));
    const auto deviceBefore = deviceBlocks();
    auto all = saves();
    const std::pair<size_t, const char*> refusals[] = {
        { 0, "Dump MIDI CC fail. Not loaded: MIDI CC. | Dump Global fail. Not loaded: Global." },
        { 1, "Dump MACRO fail. Not loaded: MACRO." },
        { 2, "Dump Hardware fail. Not loaded: Hardware, Touch curves 1, 2, 3, 4, 5." },
        { 3, "Dump Touch curve fail. Not loaded: Touch curve 1." },
    };
    for (const auto& [index, rows] : refusals)
    {
        SCOPED_TRACE (all[index].name);
        editor->getMonitor().clearEvents();
        const auto sentBefore = synth.allSent.size();
        all[index].press();
        EXPECT_EQ (reports().joinIntoString (" | "), rows);
        EXPECT_EQ (synth.allSent.size(), sentBefore);
        EXPECT_EQ (outRows(), 0);
    }
    EXPECT_EQ (deviceBlocks(), deviceBefore);

    // The files are the user's: taken, they go out, and so does every save after them.
    for (size_t index = 4; index < all.size(); ++index)
        expectGoesOut (all[index]);
    expectEachGoesOut();

    // A page's own "Load from Tolvek" brings its blocks.
    ASSERT_NO_FATAL_FAILURE (restartWith (givenUpInTheMacroStep));
    click (globalPageButton ("Load from Tolvek"));
    runLoadToItsEnd();
    click (editor->getMacroPage().getLoadFromDeviceButton());
    runLoadToItsEnd();
    ASSERT_TRUE (reports().contains ("Load MACRO OK.")) << reports().joinIntoString (" | ");
    for (size_t index = 0; index < 2; ++index)
        expectGoesOut (all[index]);

    // Control: a load-all given up after the blocks came leaves each save
    // free, and the device as it was.
    ASSERT_NO_FATAL_FAILURE (restartWith ([this] { synth.staySilentOn (Request::category, 3, 6); }));
    const auto loaded = deviceBlocks();
    for (size_t index = 0; index < 4; ++index)
        expectGoesOut (all[index]);
    EXPECT_EQ (deviceBlocks(), loaded);
}

//==============================================================================
// A file that brings a block only in part: the short global form (no audio
// routing) and an expert file with one spoiled key message. What it leaves
// out stays as the page held it, which after a load-all given up in its
// macro step are start values: that block's dump is refused with its block
// named, while the file's values are shown and its other dumps go out.
// After a whole load the file's values go out onto the device's own.
TEST_F (PageSavesOnTheSynth, AFileThatBringsABlockInPartSendsItOnlyOntoTheDevicesOwn)
{
    connectLoadedAndQuiet();
    const int routing = synth.global[24];
    const auto key3 = synth.keyRecords[2];
    ASSERT_EQ (routing, 1 | 4 | 16);
    ASSERT_EQ (std::vector<int> ({ key3.curve, key3.minVelocity, key3.maxVelocity, key3.gain }),
               std::vector<int> ({ 2, 12, 102, 62 }));

    // The user's files, with values the device does not hold.
    auto& globalPage = editor->getGlobalPage();
    const int fileSetting = (globalPage.getGlobalParameter (13) + 1) % 100;
    globalPage.setGlobalParameter (13, fileSetting, false);
    globalPage.setCcNumber (3, 90);
    auto& expertPage = editor->getExpertPage();
    expertPage.setHardwareValue (17, 4 << 8 | 20, 90 << 8 | 30);
    std::array<uint8_t, 256> fileCurve {};
    for (int j = 0; j < 256; ++j)
        fileCurve[(size_t) j] = (uint8_t) (j / 3);
    expertPage.setTouchCurve (1, fileCurve.data());
    const auto saved = [this] (int code, const char* name) {
        const auto file = scratch.folder.getChildFile (name);
        dialogs.fileAnswers.push_back (file);
        handle (code);
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return settingsfile::Bytes (data, data + block.getSize());
    };
    const auto whole = saved (MSG_SAVE_GLOBAL_FILE, "global.syx");
    ASSERT_EQ (whole.size(), settingsfile::kGlobalFileSize);
    settingsfile::Bytes shortForm (whole.begin(), whole.begin() + 58);
    int sum = 0;
    for (size_t i = 6; i < 58; ++i)
        sum += shortForm[i];
    shortForm.insert (shortForm.end(), { (uint8_t) (sum & 0x7F), 0xF7 });
    shortForm.insert (shortForm.end(), whole.begin() + 62, whole.end());
    const auto shortGlobal = scratch.write ("short-global.syx", shortForm.data(), shortForm.size());
    auto spoiled = saved (MSG_SAVE_EXPERT_FILE, "expert.syx");
    ASSERT_EQ (spoiled.size(), settingsfile::kExpertFileSize);
    auto curveSpoiled = spoiled;
    curveSpoiled[settingsfile::kCurveDumpsOffset + 4 * settingsfile::kCurveDumpSize + 100] = 0xC0; // curve 5
    const auto curveSpoiledExpert = scratch.write ("curve-spoiled.syx", curveSpoiled.data(), curveSpoiled.size());
    spoiled[settingsfile::kKeyMessagesOffset + 2 * settingsfile::kKeyMessageSize + 9] = 17; // names key 2
    const auto spoiledExpert = scratch.write ("spoiled-expert.syx", spoiled.data(), spoiled.size());

    const auto givenUpInTheMacroStep = [this] { synth.staySilent (Request::macro, 6); };
    struct End
    {
        const char* name;
        std::function<void()> fault;
        bool loaded;
    };
    const End ends[] = { { "given up in the macro step", givenUpInTheMacroStep, false },
                         { "a whole load", [] {}, true } };
    for (const auto& end : ends)
    {
        SCOPED_TRACE (end.name);
        ASSERT_NO_FATAL_FAILURE (restartWith (end.fault));
        auto& global = editor->getGlobalPage();
        auto& aux = editor->getAuxPage();
        auto& expert = editor->getExpertPage();

        // The short global file.
        dialogs.fileAnswers.push_back (shortGlobal);
        click (globalPageButton ("Load file"));
        EXPECT_EQ (global.getGlobalParameter (13), fileSetting);
        EXPECT_EQ (global.getCcNumber (3), 90);
        EXPECT_EQ (aux.getRoutingBits(), end.loaded ? routing : 2 | 4 | 16) << "the routing the page held";
        EXPECT_EQ (countReports ("Dump MIDI CC OK."), 1);
        EXPECT_EQ (synth.ccMap[3], 90);
        EXPECT_EQ (synth.global[24], routing);
        if (end.loaded)
        {
            EXPECT_EQ (countReports ("Dump Global OK."), 1);
            EXPECT_EQ (synth.countReceived (Request::globalStore), 1);
            EXPECT_EQ (synth.global[13], fileSetting);
        }
        else
        {
            EXPECT_EQ (failureRows().joinIntoString (" | "), "Dump Global fail. Not loaded: Global.");
            EXPECT_EQ (countReports ("Dump Global OK."), 0);
            EXPECT_EQ (synth.countReceived (Request::globalStore), 0);
        }

        // The expert file with key 3's message spoiled.
        editor->getMonitor().clearEvents();
        synth.clearReceived();
        synth.hardwareCommitted = false;
        dialogs.fileAnswers.push_back (spoiledExpert);
        click (expertPageButton ("loadFileButton"));
        EXPECT_EQ (expert.getHardwareValue (17, 0), 4);
        EXPECT_EQ (expert.getHardwareValue (17, 3), 30);
        EXPECT_EQ (expert.getHardwareValue (18, 1), end.loaded ? key3.minVelocity : 1) << "key 3 as the page held it";
        EXPECT_EQ (countReports ("Dump Touch curve OK."), 5);
        EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 5);
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ (synth.curves[1][(size_t) j], fileCurve[(size_t) j]) << j;
        const auto& deviceKey3 = synth.keyRecords[2];
        EXPECT_EQ (std::vector<int> ({ deviceKey3.curve, deviceKey3.minVelocity, deviceKey3.maxVelocity, deviceKey3.gain }),
                   std::vector<int> ({ key3.curve, key3.minVelocity, key3.maxVelocity, key3.gain }));
        if (end.loaded)
        {
            EXPECT_EQ (countReports ("Dump Hardware OK."), 1);
            EXPECT_TRUE (synth.hardwareCommitted);
            EXPECT_EQ (synth.keyRecords[1].curve, 4);
            EXPECT_EQ (synth.keyRecords[1].gain, 30);
            continue;
        }
        EXPECT_EQ (failureRows().joinIntoString (" | "), "Dump Hardware fail. Not loaded: Hardware.");
        EXPECT_EQ (countReports ("Dump Hardware OK."), 0);
        EXPECT_EQ (synth.countReceived (Request::singleValue), 0) << "no hardware value";
        EXPECT_FALSE (synth.hardwareCommitted);

        // The pages show the files' values beside start values: the blocks
        // stay not loaded, and their own saves are refused as before.
        editor->getMonitor().clearEvents();
        synth.clearReceived();
        click (globalPageButton ("Save to Tolvek"));
        click (expertPageButton ("saveToDeviceButton"));
        EXPECT_EQ (failureRows().joinIntoString (" | "),
                   "Dump Global fail. Not loaded: Global. | Dump Hardware fail. Not loaded: Hardware.");
        EXPECT_EQ (synth.countReceived (Request::globalStore), 0);
        EXPECT_EQ (synth.countReceived (Request::midiCcStore), 1) << "the file made the MIDI CC block the user's";
        EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 0);
        EXPECT_EQ (synth.countReceived (Request::singleValue), 0);
        EXPECT_EQ (synth.global[24], routing);
        EXPECT_EQ (synth.keyRecords[2].minVelocity, key3.minVelocity);
    }

    // A curve the file spoiled is the one dump refused when it was never
    // loaded; the hardware block the file brought whole goes out.
    ASSERT_NO_FATAL_FAILURE (restartWith (givenUpInTheMacroStep));
    const auto curve5 = synth.curves[4];
    dialogs.fileAnswers.push_back (curveSpoiledExpert);
    click (expertPageButton ("loadFileButton"));
    EXPECT_EQ (failureRows().joinIntoString (" | "), "Dump Touch curve fail. Not loaded: Touch curve 5.");
    EXPECT_EQ (countReports ("Dump Hardware OK."), 1);
    EXPECT_EQ (countReports ("Dump Touch curve OK."), 4);
    EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 4);
    EXPECT_EQ (synth.curves[4], curve5);
    EXPECT_EQ (synth.keyRecords[1].curve, 4);
}

//==============================================================================
// Each touch curve the load-all brought is held, and only that one: given
// up at the hardware step's third request (curves 1 and 2 came, 3 never
// did), the curve area's save goes out for curves 1 and 2 and is refused,
// named, for the others, the device's curves staying as they were.
TEST_F (PageSavesOnTheSynth, ATouchCurveLoadedIsHeldAndNoOther)
{
    ASSERT_NO_FATAL_FAILURE (restartWith ([this] { synth.staySilentOn (Request::hardware, 2, 6); }));
    const auto curvesBefore = synth.curves;
    const char* const selects[] = { "curveSelect1", "curveSelect2", "curveSelect3", "curveSelect4", "curveSelectAT" };
    for (const int curve : { 2, 0, 3, 1, 4 })
    {
        SCOPED_TRACE ("touch curve " + std::to_string (curve + 1));
        click (expertPageButton (selects[curve]));
        ASSERT_EQ (editor->getExpertPage().getShownCurve(), curve);
        editor->getMonitor().clearEvents();
        synth.clearReceived();

        click (expertPageButton ("sendCurveButton"));
        if (curve < 2)
        {
            EXPECT_EQ (reports().joinIntoString (" | "), "Dump Touch curve OK.");
            EXPECT_EQ (askedFor (Request::touchCurveStore, curve), 1);
        }
        else
        {
            EXPECT_EQ (reports().joinIntoString (" | "),
                       "Dump Touch curve fail. Not loaded: Touch curve " + juce::String (curve + 1) + ".");
            EXPECT_EQ (synth.countReceived (Request::touchCurveStore), 0);
        }
        EXPECT_EQ (synth.curves[(size_t) curve], curvesBefore[(size_t) curve]);
    }
}
} // namespace
