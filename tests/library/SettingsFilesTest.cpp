// Saving and loading the settings files through a recording host: what is
// read from and set on the pages, in which order, and what a failure leaves.

#include "library/SettingsFiles.h"

#include "library/SettingsFileFormat.h"
#include "library/SettingsFileHost.h"
#include "support/FakeDialogService.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
using namespace tolvek::test;
using Calls = std::vector<std::string>;

/** Pages that answer with fixed values and note every change and send. */
class RecordingSettingsHost : public SettingsFileHost
{
public:
    // Values the pages answer with; the constructor fills them so each slot can be told apart both
    // in the saved files and in the noted calls.
    std::array<int, 25> globals {};
    std::array<int, 16> ccNumbers {};
    std::array<int, 16> hardware {};
    std::array<std::array<int, 4>, 25> keys {};
    std::array<std::array<int, 256>, 5> curves {};
    std::array<int, 64> macro {};
    // Every change and send, as text in call order; tests compare it whole, search it, or read its
    // last entries.
    Calls calls;
    bool mayLoad = true;

    bool mayLoadFile() override { return mayLoad; }
    void blockTakenFromFile (HeldContent::Block block) override { blocksTaken.insert (block); }
    // Blocks the loader reported as coming whole from the file; tests clear it between loads.
    std::set<HeldContent::Block> blocksTaken;
    /** The blocks held before the file; all, as after a whole load. */
    bool loadedBefore = true;
    // A dump is allowed when the blocks were all held before or when this load took the block from
    // the file; otherwise the refusal is noted with the failure row and block name, e.g. "refused
    // Dump Global fail. Global".
    bool mayDumpBlock (const juce::String& failureRow, HeldContent::Block block) override
    {
        if (loadedBefore || blocksTaken.count (block) > 0)
            return true;
        note ("refused " + failureRow.toStdString() + " " + HeldContent::blockName (block).toStdString());
        return false;
    }

    // Slots get distinct values, and a few get values the loaders treat specially: global 11,
    // which the loader turns into a tempo, is 150; global 20 is 2<<7|1 = 257; global 24 is 1|16 =
    // 17; hardware 4 is 300, more than one seven-bit byte holds.
    RecordingSettingsHost()
    {
        for (int k = 0; k < 25; ++k)
            globals[(size_t) k] = k;
        globals[0] = 700;
        globals[11] = 150;
        globals[20] = 2 << 7 | 1;
        globals[24] = 1 | 16;
        for (int s = 0; s < 16; ++s)
            ccNumbers[(size_t) s] = 40 + s;
        for (int i = 0; i < 16; ++i)
            hardware[(size_t) i] = 10 + i;
        hardware[4] = 300;
        // Each key record is {k%6, k, 100+k, k}, so the third field of key 3 is 103, the value the
        // save test looks for.
        for (int k = 0; k < 25; ++k)
            keys[(size_t) k] = { k % 6, k, 100 + k, k };
        // Curve c holds (j+c)&0x7F, so curve 2's last entry is (255+2)&0x7F = 1.
        for (int c = 0; c < 5; ++c)
            for (int j = 0; j < 256; ++j)
                curves[(size_t) c][(size_t) j] = (j + c) & 0x7F;
        for (int i = 0; i < 64; ++i)
            macro[(size_t) i] = i;
    }

    std::array<int, 25> getGlobalDumpValues() override { return globals; }
    int getCcNumber (int slot) override { return ccNumbers[(size_t) slot]; }
    void setGlobalParameter (int index, int value) override { note ("global " + std::to_string (index) + "=" + std::to_string (value)); }
    void setTempo (int bpm) override { note ("tempo " + std::to_string (bpm)); }
    void setClockRunning (bool running) override { note (running ? "clock on" : "clock off"); }
    void setRoutingBits (int bits) override { note ("routing " + std::to_string (bits)); }
    void setCcNumber (int slot, int controller) override { note ("cc " + std::to_string (slot) + "=" + std::to_string (controller)); }
    void sendGlobalDump() override { note ("send global"); }
    void sendMidiCcDump() override { note ("send cc"); }

    // Indices 0..15 read the hardware slots; 16 and above read field part of key index-16.
    int getHardwareValue (int index, int part) override
    {
        return index < 16 ? hardware[(size_t) index] : keys[(size_t) (index - 16)][(size_t) part];
    }
    std::array<int, 256> getTouchCurve (int curve) override { return curves[(size_t) curve]; }
    void setHardwareValue (int index, int a, int b) override
    {
        note ("hw " + std::to_string (index) + " " + std::to_string (a) + " " + std::to_string (b));
    }
    // Notes only the first and last of the 256 entries given in device order.
    void setTouchCurve (int curve, const uint8_t* deviceOrder) override
    {
        note ("curve " + std::to_string (curve) + " " + std::to_string (deviceOrder[0]) + ".."
              + std::to_string (deviceOrder[255]));
    }
    // A send with hardware and all five curves is noted as "send hardware"; any other mix lists
    // what went, e.g. "send curves 0 1 2 3 4" when the hardware block was held back.
    void sendHardwareBlock (bool withHardware, const std::array<bool, 5>& withCurves) override
    {
        std::string curvesSent;
        for (int c = 0; c < 5; ++c)
            if (withCurves[(size_t) c])
                curvesSent += " " + std::to_string (c);
        note (withHardware && curvesSent == " 0 1 2 3 4" ? "send hardware"
                                                          : std::string ("send") + (withHardware ? " hardware" : "") + " curves" + curvesSent);
    }

    int getMacroValue (int index) override { return macro[(size_t) index]; }
    void setMacroValues (const std::array<int, 64>& values) override
    {
        note ("macro " + std::to_string (values[0]) + ".." + std::to_string (values[63]));
    }
    void sendMacroDump() override { note ("send macro"); }

private:
    void note (std::string call) { calls.push_back (std::move (call)); }
};

// Each test gets a fresh host, dialog fake, scratch folder and SettingsFiles; files is declared
// last because members are built in declaration order, so host and dialogs exist when it takes
// them.
class SettingsFileOperations : public testing::Test
{
protected:
    RecordingSettingsHost host;
    FakeDialogService dialogs;
    ScratchFolder scratch;
    SettingsFiles files { host, dialogs };

    juce::File fileWith (const juce::String& name, const settingsfile::Bytes& bytes)
    {
        return scratch.write (name, bytes.data(), bytes.size());
    }

    // Reads a whole file back into Bytes for byte-wise comparison with what a build function
    // produces.
    static settingsfile::Bytes bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return settingsfile::Bytes (data, data + block.getSize());
    }

    // Built from the host's current values, so a test may change host.globals first and get the
    // matching file.
    settingsfile::Bytes globalFileOfHost()
    {
        return settingsfile::buildGlobalFile (host.globals, host.ccNumbers);
    }

    // Exactly one alert since the last clear, with the error title, the given text and an OK
    // button; loops clear dialogs.shown before each case so the count starts at zero.
    void expectBox (const juce::String& text)
    {
        ASSERT_EQ (dialogs.count ("alert"), 1) << text;
        EXPECT_EQ (dialogs.last ("alert")->title, "Error");
        EXPECT_EQ (dialogs.last ("alert")->message, text);
        EXPECT_EQ (dialogs.last ("alert")->button, "OK");
    }

    // Checks the latest chooser of that kind, "open" or "save", by its title and the *.syx
    // pattern.
    void expectChooser (const juce::String& kind, const juce::String& title)
    {
        const auto* shown = dialogs.last (kind);
        ASSERT_NE (shown, nullptr) << title;
        EXPECT_EQ (shown->title, title);
        EXPECT_EQ (shown->patterns, "*.syx");
    }

    /** Only what the folder should hold: no temporary left behind. */
    void expectFolderHolds (juce::StringArray names)
    {
        juce::StringArray found;
        for (const auto& f : scratch.folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            found.add (f.getFileName());
        found.sort (false);
        names.sort (false);
        EXPECT_EQ (found, names);
    }
};

//==============================================================================
TEST_F (SettingsFileOperations, SavingWritesThePagesValuesAndChangesNothing)
{
    // Global and expert saves take a path directly; the macro save asks a chooser, answered by the
    // queued file.
    const auto global = scratch.folder.getChildFile ("global.syx");
    files.saveGlobalFile (global.getFullPathName());
    EXPECT_EQ (bytesOf (global), globalFileOfHost());

    const auto expert = scratch.folder.getChildFile ("expert.syx");
    files.saveExpertFile (expert.getFullPathName());
    const auto expertBytes = bytesOf (expert);
    // Hardware 4 holds 300, which the file stores as 300>>7 = 2 and 300&0x7F = 44 (0x2C) at
    // offsets 66 and 67.
    ASSERT_EQ (expertBytes.size(), 1974u);
    EXPECT_EQ (expertBytes[66], 0x02);
    EXPECT_EQ (expertBytes[67], 0x2C);
    // Key messages start at 224, 16 bytes apart, and curve messages at 624, 270 apart; the fourth
    // key message holds 100+3 and the third curve message holds curve 2's last entry.
    EXPECT_EQ (expertBytes[224 + 16 * 3 + 12], 103) << "the fourth key's maximum";
    EXPECT_EQ (expertBytes[624 + 270 * 2 + 12], host.curves[2][255]);

    const auto macro = scratch.folder.getChildFile ("macro.syx");
    dialogs.fileAnswers.push_back (macro);
    files.saveMacroFile();
    expectChooser ("save", "save MACRO parameters to file...");
    const auto macroBytes = bytesOf (macro);
    // The 64 macro values start at offset 10, so value 63 sits at offset 73.
    ASSERT_EQ (macroBytes.size(), 76u);
    EXPECT_EQ (macroBytes[10 + 63], 63);

    // Saving only reads the pages: no set or send call is noted, no alert is shown, and the folder
    // holds just the three files.
    EXPECT_TRUE (host.calls.empty());
    EXPECT_EQ (dialogs.count ("alert"), 0);
    expectFolderHolds ({ "global.syx", "expert.syx", "macro.syx" });
}

TEST_F (SettingsFileOperations, AGlobalFileSetsEachValueItsWayThenSendsTheDumps)
{
    // Loading the host's own global file replays each value: index 11 as a tempo, 20 (257) as
    // "clock on" plus its low part 1, 24 as routing, the rest as plain globals. Then come the CC
    // numbers, each block sent after its values.
    const auto file = fileWith ("global.syx", globalFileOfHost());
    dialogs.fileAnswers.push_back (file);
    files.loadGlobalFile();
    expectChooser ("open", "Open GLOBAL parameters file");

    Calls expected;
    for (int i = 0; i < 25; ++i)
    {
        if (i == 11)
            expected.push_back ("tempo 150");
        else if (i == 20)
        {
            expected.push_back ("clock on");
            expected.push_back ("global 20=1");
        }
        else if (i == 24)
            expected.push_back ("routing 17");
        else
            expected.push_back ("global " + std::to_string (i) + "=" + std::to_string (host.globals[(size_t) i]));
    }
    expected.push_back ("send global");
    for (int s = 0; s < 16; ++s)
        expected.push_back ("cc " + std::to_string (s) + "=" + std::to_string (40 + s));
    expected.push_back ("send cc");
    EXPECT_EQ (host.calls, expected);
    EXPECT_EQ (dialogs.count ("alert"), 0);
    // Both blocks came whole from the file.
    EXPECT_EQ (host.blocksTaken, (std::set<HeldContent::Block> { HeldContent::Block::global, HeldContent::Block::midiCc }));
}

TEST_F (SettingsFileOperations, TheShortGlobalFormLeavesTheRoutingAndATempoOutOfRangeIsLeftOut)
{
    // Tempo 300 and clock off; the global message is then cut to its first 58 bytes, closed with a
    // new seven-bit checksum over bytes 6..57 and F7, and followed by the file from byte 62,
    // giving 60 + 28 = 88 bytes.
    host.globals[11] = 300;
    host.globals[20] = 0;
    auto full = globalFileOfHost();
    settingsfile::Bytes bytes (full.begin(), full.begin() + 58);
    int sum = 0;
    for (size_t i = 6; i < 58; ++i)
        sum += bytes[i];
    bytes.push_back ((uint8_t) (sum & 0x7F));
    bytes.push_back (0xF7);
    bytes.insert (bytes.end(), full.begin() + 62, full.end());
    ASSERT_EQ (bytes.size(), 88u);

    files.loadGlobalFileFrom (fileWith ("short.syx", bytes).getFullPathName());
    const auto has = [this] (const std::string& call) {
        return std::find (host.calls.begin(), host.calls.end(), call) != host.calls.end();
    };
    // The short form carries no routing and the out-of-range tempo gets no call, while the other
    // values still arrive.
    EXPECT_FALSE (has ("routing 17"));
    EXPECT_FALSE (has ("tempo 300"));
    EXPECT_TRUE (has ("clock off"));
    EXPECT_TRUE (has ("global 23=23"));
    EXPECT_TRUE (has ("cc 15=55"));
    EXPECT_EQ (host.calls.back(), "send cc");
    EXPECT_EQ (host.blocksTaken, (std::set<HeldContent::Block> { HeldContent::Block::midiCc }))
        << "the routing left on the page is not the file's";
    EXPECT_TRUE (has ("send global")) << "the routing shown is the device's";

    // Onto a block never loaded, the dump is refused; the MIDI CC block is the file's whole.
    host.calls.clear();
    host.blocksTaken.clear();
    // With loadedBefore false, mayDumpBlock allows only blocks taken from this file, so the global
    // dump is refused while the CC dump still goes out.
    host.loadedBefore = false;
    files.loadGlobalFileFrom (fileWith ("short.syx", bytes).getFullPathName());
    EXPECT_TRUE (has ("global 23=23"));
    EXPECT_TRUE (has ("refused Dump Global fail. Global"));
    EXPECT_FALSE (has ("send global"));
    EXPECT_EQ (host.calls.back(), "send cc");
}

TEST_F (SettingsFileOperations, AFileThatFailsAnyCheckChangesAndSendsNothing)
{
    // Broken variants: byte 88 off by one breaks the CC checksum, byte 20 with its top bit set is
    // not seven-bit data, and a trailing byte past 90 must still be accepted.
    auto global = globalFileOfHost();
    auto badChecksum = global;
    ++badChecksum[88];
    auto eightBit = global;
    eightBit[20] = (uint8_t) (eightBit[20] | 0x80);
    auto withTail = global;
    withTail.push_back (0x42); // only the first 90 bytes are read

    // An expert file one byte short, and a macro file with byte 74 off by one.
    auto expert = settingsfile::buildExpertFile ({}, {}, {});
    expert.pop_back();
    auto macro = settingsfile::buildMacroFile (host.macro);
    ++macro[74];

    const auto missing = scratch.folder.getChildFile ("missing.syx");
    // A directory named like a settings file must fail like a missing file.
    scratch.folder.getChildFile ("folder.syx").createDirectory();
    const auto folder = scratch.folder.getChildFile ("folder.syx");

    using Load = void (SettingsFiles::*) (const juce::String&);
    struct Case
    {
        const char* name;
        Load load;
        juce::File file;
    };
    const Case cases[] = {
        { "global of 89 bytes", &SettingsFiles::loadGlobalFileFrom,
          fileWith ("89.syx", settingsfile::Bytes (global.begin(), global.end() - 1)) },
        { "global with a wrong CC checksum", &SettingsFiles::loadGlobalFileFrom, fileWith ("cs.syx", badChecksum) },
        { "global with an eight-bit value", &SettingsFiles::loadGlobalFileFrom, fileWith ("80.syx", eightBit) },
        { "expert of 1973 bytes", &SettingsFiles::loadExpertFileFrom, fileWith ("1973.syx", expert) },
        { "macro with a wrong checksum", &SettingsFiles::loadMacroFileFrom, fileWith ("macro.syx", macro) },
        { "no such file", &SettingsFiles::loadGlobalFileFrom, missing },
        { "a folder", &SettingsFiles::loadMacroFileFrom, folder },
    };
    // Each failure shows the same open error naming the path, and leaves no set call, send or
    // taken block.
    for (const auto& c : cases)
    {
        dialogs.shown.clear();
        (files.*c.load) (c.file.getFullPathName());
        expectBox ("Error openning file:" + c.file.getFullPathName());
        EXPECT_TRUE (host.calls.empty()) << c.name;
        EXPECT_TRUE (host.blocksTaken.empty()) << c.name;
    }

    // 91 bytes load, since only the first 90 are read.
    files.loadGlobalFileFrom (fileWith ("91.syx", withTail).getFullPathName());
    EXPECT_EQ (host.calls.back(), "send cc") << "91 bytes with 90 valid ones are taken";
}

TEST_F (SettingsFileOperations, AnExpertFileSkipsAFailingMessageAndSendsWhatTheEditorHolds)
{
    // Sixteen hardware values, with hardware 4 again 300, one key record and no curves.
    auto bytes = settingsfile::buildExpertFile ({ 2, 1, 4, 60, 300, 30, 35, 16, 16, 2, 14, 2, 13, 2, 16, 0 },
                                                { settingsfile::KeyRecord { 1, 1, 127, 0 } }, {});
    bytes[224 + 2 * 16 + 9] = 99; // the third key message names another key

    dialogs.fileAnswers.push_back (fileWith ("expert.syx", bytes));
    files.loadExpertFile();
    expectChooser ("open", "Open EXPERT parameters file");

    // 16 hardware calls, 24 key calls with one skipped, 5 curve calls and the send; the bad
    // message is passed over without an alert.
    ASSERT_EQ (host.calls.size(), 16u + 24u + 5u + 1u);
    EXPECT_EQ (host.calls[4], "hw 4 2 44");
    // The key record {1,1,127,0} arrives packed as 1*256+1 = 257 and 127*256+0 = 32512.
    EXPECT_EQ (host.calls[16], "hw 16 257 32512");
    // With key 18 skipped, call 18 belongs to key 19, whose record the file left at zeros.
    EXPECT_EQ (host.calls[18], "hw 19 0 0") << "key 18 is skipped";
    // Curves the file leaves empty load as zeros.
    EXPECT_EQ (host.calls[40], "curve 0 0..0");
    EXPECT_EQ (host.calls.back(), "send hardware");
    EXPECT_EQ (dialogs.count ("alert"), 0);

    // Key 18 stays as the page held it: the hardware block is not the
    // file's, its curves are.
    std::set<HeldContent::Block> curves;
    for (int c = 0; c < HeldContent::numTouchCurves; ++c)
        curves.insert (HeldContent::touchCurve (c));
    EXPECT_EQ (host.blocksTaken, curves);

    // Onto a block never loaded, only its curves go out.
    host.calls.clear();
    host.blocksTaken.clear();
    host.loadedBefore = false;
    // Without earlier loads the hardware block is refused and only the curves go out, as the last
    // two calls show.
    files.loadExpertFileFrom (fileWith ("one-bad.syx", bytes).getFullPathName());
    ASSERT_GE (host.calls.size(), 2u);
    EXPECT_EQ (host.calls[host.calls.size() - 2], "refused Dump Hardware fail. Hardware");
    EXPECT_EQ (host.calls.back(), "send curves 0 1 2 3 4");

    // Whole, the file brings the block too.
    bytes[224 + 2 * 16 + 9] = 16 + 2;
    host.calls.clear();
    host.blocksTaken.clear();
    files.loadExpertFileFrom (fileWith ("whole.syx", bytes).getFullPathName());
    curves.insert (HeldContent::Block::hardware);
    EXPECT_EQ (host.blocksTaken, curves);
    EXPECT_EQ (host.calls.back(), "send hardware");
}

TEST_F (SettingsFileOperations, AMacroFileShowsItsBlockAndSendsIt)
{
    // The macro values are set, then their dump is sent, and the block counts as taken.
    dialogs.fileAnswers.push_back (fileWith ("macro.syx", settingsfile::buildMacroFile (host.macro)));
    files.loadMacroFile();
    expectChooser ("open", "Open MACRO parameters file");
    EXPECT_EQ (host.calls, (Calls { "macro 0..63", "send macro" }));
    EXPECT_EQ (host.blocksTaken, (std::set<HeldContent::Block> { HeldContent::Block::macro }));
}

TEST_F (SettingsFileOperations, ACancelledChooserDoesNothing)
{
    // Each operation gets an empty File as its chooser answer, which counts as a cancel: three
    // opens and one save are shown, and nothing is set, written or alerted.
    for (auto operation : { &SettingsFiles::loadGlobalFile, &SettingsFiles::loadExpertFile,
                            &SettingsFiles::saveMacroFile, &SettingsFiles::loadMacroFile })
    {
        dialogs.fileAnswers.push_back (juce::File());
        (files.*operation)();
    }
    EXPECT_EQ (dialogs.count ("open"), 3);
    EXPECT_EQ (dialogs.count ("save"), 1);
    EXPECT_EQ (dialogs.count ("alert"), 0);
    EXPECT_TRUE (host.calls.empty());
    expectFolderHolds ({});
}

TEST_F (SettingsFileOperations, AChooserAnsweredAfterTheFilesAreGoneDoesNothing)
{
    // The chooser is left pending while its SettingsFiles is destroyed; answering it afterwards
    // must reach no host call.
    auto later = std::make_unique<SettingsFiles> (host, dialogs);
    later->loadMacroFile();
    later.reset();
    EXPECT_TRUE (dialogs.answerFile (fileWith ("macro.syx", settingsfile::buildMacroFile (host.macro))));
    EXPECT_TRUE (host.calls.empty());
}

//==============================================================================
TEST_F (SettingsFileOperations, AFailedSaveShowsTheBoxAndLeavesWhatWasThere)
{
    // A folder that takes no file, a folder where the file would go.
    const juce::String procPath ("/proc/tolvek-settings.syx");
    files.saveGlobalFile (procPath);
    expectBox ("Fail to save file!" + procPath);
    EXPECT_FALSE (juce::File (procPath).exists());

    dialogs.shown.clear();
    // A directory already stands at the target path; it must survive the failed save.
    const auto folder = scratch.folder.getChildFile ("taken.syx");
    ASSERT_TRUE (folder.createDirectory());
    files.saveExpertFile (folder.getFullPathName());
    expectBox ("Fail to save file!" + folder.getFullPathName());
    EXPECT_TRUE (folder.isDirectory());

    dialogs.shown.clear();
    // The parent folder does not exist, and the save must not create it.
    const auto missingFolder = scratch.folder.getChildFile ("missing/macro.syx");
    files.saveMacroFileTo (missingFolder.getFullPathName());
    expectBox ("Fail to save file!" + missingFolder.getFullPathName());
    // Only the directory remains: no partial or temporary file is left behind.
    expectFolderHolds ({ "taken.syx" });
}

TEST_F (SettingsFileOperations, AReadOnlyFileIsRefusedWithTheBoxAndLeftAsItWas)
{
    // Mode 0444 in a writable folder: the user may not write the file, so
    // no replacement may take its place (for the superuser neither).
    const std::function<void (const juce::String&)> saves[] = {
        [this] (const juce::String& path) { files.saveGlobalFile (path); },
        [this] (const juce::String& path) { files.saveMacroFileTo (path); },
        [this] (const juce::String& path) { files.saveExpertFile (path); },
    };
    for (const auto& save : saves)
    {
        dialogs.shown.clear();
        // A new 20-byte file each round, made read-only; its mode goes back to 0644 at the end so
        // that the next round's fileWith can overwrite it.
        const auto file = fileWith ("locked.syx", settingsfile::Bytes (20, 0x22));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

        save (file.getFullPathName());

        expectBox ("Fail to save file!" + file.getFullPathName());
        EXPECT_EQ (bytesOf (file), settingsfile::Bytes (20, 0x22));
        struct stat info {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        // The permission bits are still 0444, so no new file took the old one's place.
        EXPECT_EQ (info.st_mode & 07777, 0444u);
        expectFolderHolds ({ "locked.syx" });
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
    }
}

TEST_F (SettingsFileOperations, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    const auto file = fileWith ("expert.syx", settingsfile::Bytes (100, 0x11));

    // The process may write no more than 64 bytes per file: the expert
    // file's write fails after the first of them.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; with the signal
    // ignored, the write returns an error instead. Limit and handler are restored right after the
    // save, before the checks.
    rlimit previous {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 64;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    files.saveExpertFile (file.getFullPathName());
    ::setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    expectBox ("Fail to save file!" + file.getFullPathName());
    // The old 100 bytes are intact and no temporary file remains.
    EXPECT_EQ (bytesOf (file), settingsfile::Bytes (100, 0x11));
    expectFolderHolds ({ "expert.syx" });
}
} // namespace
