/*
 * These tests run an UpdateSequence on scripted MIDI ports and a recording target, and check its
 * routing, refusals, questions, sent bytes, timers and progress. Each test builds an UpdateBench,
 * names or opens ports, writes or generates an update container, and chooses it through
 * startUpdateFromFile followed by target.choose. It then answers the box that appears. No timer
 * runs by itself: a test advances the sequence only by calling fire, or by passing a loader reply
 * in. Ports must be named before the file is chosen, because the loader ports are opened while the
 * choice is handled, before the question is shown.
 */
#include "device/TimerIds.h"
#include "support/FakeMidiPortService.h"
#include "support/GeneratedUpdateSource.h"
#include "support/UpdateContainerGenerator.h"
#include "support/UpdateSequenceTestHost.h"
#include "update/LoaderMessages.h"
#include "update/UpdateSequence.h"
#include "update/UpdateTarget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace tolvek::test;

namespace
{
using Bytes = std::vector<uint8_t>;

// Builds the expected SysEx frame: 0xF0, the fixed three-byte header, the inner bytes, then 0xF7.
// For example, { 0x7D, 0x03 } gives the seven bytes F0 00 20 54 7D 03 F7.
Bytes loaderFrame (std::initializer_list<uint8_t> inner)
{
    Bytes m { 0xF0, 0x00, 0x20, 0x54 };
    m.insert (m.end(), inner);
    m.push_back (0xF7);
    return m;
}

// These are the first messages that the routing tests expect. The part loader starts with
// kPartOpen when the device reports a nonzero firmware 1, and with kFirmware1Start when it reports
// zero. The flash loader is entered with kEnter on the plain loader port and with kEnterUpdatePort
// on the update port; the two differ only in their second inner byte.
const Bytes kPartOpen = loaderFrame ({ 0x7B, 0x01, 0x00 });
const Bytes kFirmware1Start = loaderFrame ({ 0x7B, 0x00, 0x02 });
const Bytes kEnter = loaderFrame ({ 0x7D, 0x08, 0x01, 0x01 });
const Bytes kEnterUpdatePort = loaderFrame ({ 0x7D, 0x0A, 0x01, 0x01 });

/** The update on scripted ports: the boxes and the chooser wait for the
    test's answer. */
class UpdateBench : public UpdateSequenceTestHost<FakeMidiPortService>
{
public:
    // The default data carries the targets. A default-constructed BuiltInData carries no firmware
    // image, and WithoutWhatTheEditorCarriesNothingStarts relies on that.
    explicit UpdateBench (UpdateSequence::BuiltInData data = withTargets())
        : UpdateSequenceTestHost (std::move (data))
    {
    }

    // Opens the synthesizer's port pair and requires port state 3. A failing ASSERT here returns
    // only from this helper, so the calling test goes on.
    void connectSynthesizer()
    {
        ports.outputNames = { "TolVek MIDI 1" };
        ports.inputNames = { "TolVek MIDI 1" };
        openPorts (PortRole::synthesizer);
        ASSERT_EQ (link.portState(), 3);
    }

    // Puts a decoy port first, so the loader port has to be found by its name at index 1 rather
    // than taken at index 0.
    void useLoaderPorts (const char* name)
    {
        ports.outputNames = { "Other", name };
        ports.inputNames = { "Other", name };
    }

    // Writes the whole container to disk as update.bin. Containers too large to write are served
    // through setFileOpener instead.
    juce::File writeContainer (const UpdateContainerGenerator& container)
    {
        const auto bytes = container.bytes();
        return scratch.write ("update.bin", bytes.data(), bytes.size());
    }

    // The chooser only waits after startUpdateFromFile, so the choice has to come second.
    void chooseFile (const juce::File& file)
    {
        update->startUpdateFromFile();
        ASSERT_TRUE (target.choose (file));
    }

    bool answer (bool yes) { return target.answer (yes); }
    const RecordingUpdate::Box* lastBox() const { return target.lastBox(); }
    std::vector<Bytes> sent() const { return ports.sentBytes(); }
    // The timer queries read what the sequence last set on the link. fire calls the link's
    // callback directly, as a real timer tick would.
    bool timerRunning (int id) const { return link.isTimerRunning (id); }
    int interval (int id) const { return link.getTimerInterval (id); }
    void fire (int id) { link.timerCallback (id); }

};

//==============================================================================
TEST (UpdateRouting, TheSynthesizersPortsChooseTheStartByTheDevicesFirmware1)
{
    struct Case
    {
        int deviceFirmware1;
        Bytes firstMessage;
    };
    // The device's firmware 1 alone picks the start: 0x0050 opens a part, and 0 starts with
    // firmware 1.
    for (const auto& c : { Case { 0x0050, kPartOpen }, Case { 0, kFirmware1Start } })
    {
        UpdateBench b;
        b.connectSynthesizer();
        b.target.deviceFirmware1 = c.deviceFirmware1;
        // 0x1FE000 is the built-in image's size; the refusal cases are one byte either side of it.
        b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x1FE000)));

        ASSERT_EQ (b.target.boxes.back().kind, "question");
        // Up to the Yes, the link is neither written to nor held.
        EXPECT_TRUE (b.sent().empty()) << "nothing before Yes";
        EXPECT_FALSE (b.link.isHeld());

        // After Yes, the first message goes out and the step timer is set to wait 4000 ms for its
        // answer. The events come in a fixed order: the monitor is cleared, then the update
        // starts, then the link is told to quieten.
        b.answer (true);
        EXPECT_EQ (b.sent(), std::vector<Bytes> { c.firstMessage });
        EXPECT_EQ (b.interval (TIMER_LOADER_STEP), 4000);
        EXPECT_TRUE (b.link.isHeld());
        EXPECT_EQ (b.target.events, juce::StringArray ({ "monitor cleared", "starting", "quieten" }));
        EXPECT_EQ (b.update->state().updateRunning, 1);
    }
}

TEST (UpdateRouting, TheLoadersPortsGoToTheFlashLoader)
{
    struct Case
    {
        const char* port;
        int onUpdatePort;
        Bytes enter;
    };
    // Each loader port name brings its own onUpdatePort value and its own enter command.
    for (const auto& c : { Case { "QELHK-FMIDI", 0, kEnter }, Case { "QELHK S-Update", 1, kEnterUpdatePort } })
    {
        SCOPED_TRACE (c.port);
        UpdateBench b;
        b.ports.outputNames = { "Other", c.port };
        b.ports.inputNames = { "Other", c.port };
        b.chooseFile (b.writeContainer (UpdateContainerGenerator (0xE0000)));

        // Port state 12 means the loader's pair was opened while the file was chosen. The
        // synthesizer's pair gives 3.
        EXPECT_EQ (b.link.portState(), 12);
        EXPECT_EQ (b.update->state().onUpdatePort, c.onUpdatePort);
        EXPECT_TRUE (b.target.events.contains ("product " + juce::String (c.port)));
        ASSERT_EQ (b.target.boxes.back().kind, "question");
        EXPECT_TRUE (b.sent().empty());

        b.answer (true);
        EXPECT_EQ (b.sent(), std::vector<Bytes> { c.enter });
        // The flash loader is reached through the port search and progress timers; the step timer
        // is not used on this path.
        EXPECT_EQ (b.interval (TIMER_LOADER_PORTS), 2000);
        EXPECT_EQ (b.interval (TIMER_UPDATE_PROGRESS), 250);
        EXPECT_FALSE (b.timerRunning (TIMER_LOADER_STEP));
        EXPECT_EQ (b.update->state().progressValue, 0.0); // the 0xE0000 row's firmware-1 mark
        EXPECT_EQ (b.update->state().loaderPart, 2);
    }
}

TEST (UpdateRouting, NoPortOfEitherKindIsNotConnected)
{
    UpdateBench b;
    // "QELHK-FMIDI 2" is not the loader's exact name, so no port is taken and the not-connected
    // alert is shown.
    b.ports.outputNames = { "QELHK-FMIDI 2" };
    b.ports.inputNames = { "QELHK-FMIDI 2" };
    b.chooseFile (b.writeContainer (UpdateContainerGenerator (0xE0000)));

    ASSERT_EQ (b.target.boxes.back().kind, "alert");
    EXPECT_EQ (b.target.boxes.back().title, "Error");
    EXPECT_EQ (b.target.boxes.back().text, "Tolvek is not connected!");
    EXPECT_EQ (b.target.boxes.back().button, "OK");
    EXPECT_EQ (b.link.portState(), 0);
    EXPECT_FALSE (b.link.hasOutput()) << "no port is opened as a stand-in";
    EXPECT_TRUE (b.sent().empty());

    // Dismissing the alert releases the link and restarts the watchdog, so the device is searched
    // for again.
    b.answer (true);
    EXPECT_FALSE (b.link.isHeld());
    EXPECT_TRUE (b.timerRunning (TIMER_WATCHDOG)) << "the device is looked for again";
    EXPECT_FALSE (b.update->isBusy());
}

//==============================================================================
TEST (UpdateCheckInSequence, EachRefusalShowsItsBoxAndChangesNothing)
{
    struct Case
    {
        const char* name;
        int64_t size;
        bool generated; // a container of the table, else a file of this size
        UpdateContainerGenerator::Options options;
        const char* text;
        const char* button;
    };
    // The sums of the resource data part are broken. With firmware 1 missing too, the part loader
    // has nothing it can start with.
    UpdateContainerGenerator::Options badResource;
    badResource.brokenSums = PART_RESOURCE_DATA;
    const Case cases[] = {
        { "empty", 0, false, {}, "File size is not correct!", "EXIT" },
        { "a byte short of the built-in image's size", 0x1FDFFF, false, {}, "File size is not correct!", "EXIT" },
        { "a byte over it", 0x1FE001, false, {}, "File size is not correct!", "EXIT" },
        { "no firmware 1 for the part loader", 0x8000, true, badResource, "Not valid update file! Exit 5", "EXIT" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateBench b;
        b.connectSynthesizer();
        // Zero makes the part loader start with firmware 1, so a container without firmware 1 has
        // to be refused.
        b.target.deviceFirmware1 = 0;
        // The version words are kept, to prove that a refusal leaves them unchanged.
        const auto before = b.target.pageWords;
        if (c.generated)
        {
            b.chooseFile (b.writeContainer (UpdateContainerGenerator (c.size, c.options)));
        }
        else
        {
            // The file is filled with 0x11 and only its size matters: 0, 0x1FDFFF and 0x1FE001 are
            // each refused before the content is read.
            const Bytes odd ((size_t) c.size, 0x11);
            b.chooseFile (b.scratch.write ("odd.bin", odd.data(), odd.size()));
        }

        ASSERT_NE (b.lastBox(), nullptr);
        EXPECT_EQ (b.lastBox()->kind, "alert");
        EXPECT_EQ (b.lastBox()->title, "Error");
        EXPECT_EQ (b.lastBox()->text, c.text);
        EXPECT_EQ (b.lastBox()->button, c.button);
        EXPECT_TRUE (b.sent().empty());
        EXPECT_EQ (b.target.pageWords, before);
        b.answer (true);
        EXPECT_FALSE (b.update->isBusy());
        // After a refusal is dismissed, nothing may still look busy, running or held.
        EXPECT_EQ (b.update->state().updateRunning, 0);
        EXPECT_FALSE (b.link.isHeld());
    }
}

TEST (UpdateCheckInSequence, TheRowsWithTheLargeFirmware2AreReadPieceByPiece)
{
    // Generated as they are read: 128 MB and more are never written out.
    struct Case
    {
        const char* name;
        int64_t size;
        uint8_t brokenIds;
        bool onLoaderPorts;
        juce::StringArray rows;
        const char* versionLine;
        Bytes firstMessage;
    };
    // 0x8000000 bytes is 128 MB of firmware 2 alone. The other two sizes add more parts to that
    // same firmware 2, which is why firmware2Size is 0x8000000 in every case.
    const Case cases[] = {
        { "firmware 2 alone, on the loader's ports", 0x8000000, 0, true, {}, "Version:  1.63.--.--", kEnter },
        { "all three with the large resource data", 0x881E000, 0, false, {}, "Version:  1.63.58.35", kPartOpen },
        { "the trailer is read at the large part's end", 0x801E000, PART_FIRMWARE_2, false,
          { "Check firmware 2 ID error! Ignore" }, "Version:  --.58.--", kFirmware1Start },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateContainerGenerator::Options options;
        options.brokenIds = c.brokenIds;
        // The container is shared, so the opener lambda keeps it alive for as long as the sequence
        // holds the opener.
        auto container = std::make_shared<const UpdateContainerGenerator> (c.size, options);
        UpdateBench b;
        // Reads are served from the generator, so generated.bin never exists on disk and the large
        // sizes are never written out.
        b.update->setFileOpener ([container] (const juce::File&) { return std::make_unique<GeneratedUpdateSource> (container); });
        if (c.onLoaderPorts)
            b.useLoaderPorts ("QELHK-FMIDI");
        else
            b.connectSynthesizer();
        b.chooseFile (b.scratch.folder.getChildFile ("generated.bin"));

        // A broken firmware 2 ID is only reported as a row ending in "Ignore"; the question is
        // still asked.
        EXPECT_EQ (b.reports, c.rows);
        ASSERT_EQ (b.lastBox()->kind, "question");
        // Only the version line is compared. The text's first line is cut at the newline and
        // stripped of trailing spaces.
        EXPECT_EQ (b.lastBox()->text.upToFirstOccurrenceOf ("\n", false, false).trimEnd(), juce::String (c.versionLine));
        EXPECT_EQ (b.update->state().firmware2Small, 0);
        EXPECT_EQ (b.update->state().firmware2Size, 0x8000000);
        b.answer (true);
        EXPECT_EQ (b.sent(), std::vector<Bytes> { c.firstMessage });
    }
}

TEST (UpdateCheckInSequence, AFileThatCannotBeReadIsAnOpeningError)
{
    UpdateBench b;
    b.connectSynthesizer();
    // The path is never created, so opening it fails.
    b.chooseFile (b.scratch.folder.getChildFile ("missing.bin"));
    EXPECT_EQ (b.lastBox()->text, "Error opening file!");
    EXPECT_EQ (b.lastBox()->button, "EXIT");
}

TEST (UpdateCheckInSequence, OnlyARegularFileIsReadAsAnUpdateFile)
{
    using Make = std::function<juce::File (const juce::File& folder, const juce::File& container)>;
    const auto fifo = [] (const juce::File& folder) {
        const auto f = folder.getChildFile ("pipe.bin");
        // mode 0600 gives the FIFO owner-only read and write.
        EXPECT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0);
        return f;
    };
    const auto link = [] (const juce::File& folder, const juce::File& to) {
        const auto f = folder.getChildFile ("link.bin");
        // The link is created even when its target does not exist, which gives the dangling case.
        EXPECT_EQ (::symlink (to.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
        return f;
    };
    struct Case
    {
        const char* name;
        Make make;
        bool readable;
    };
    // Links are followed: a link counts as what it points to. FIFOs, directories, devices and
    // dangling links are all refused with the opening error.
    const Case cases[] = {
        { "a regular file", [] (const juce::File&, const juce::File& container) { return container; }, true },
        { "a link to a regular file", [&] (const juce::File& folder, const juce::File& container) { return link (folder, container); }, true },
        { "a FIFO", [&] (const juce::File& folder, const juce::File&) { return fifo (folder); }, false },
        { "a link to a FIFO", [&] (const juce::File& folder, const juce::File&) { return link (folder, fifo (folder)); }, false },
        { "a directory", [] (const juce::File& folder, const juce::File&) {
             const auto d = folder.getChildFile ("folder.bin");
             EXPECT_TRUE (d.createDirectory());
             return d;
         }, false },
        { "a device", [] (const juce::File&, const juce::File&) { return juce::File ("/dev/zero"); }, false },
        { "a dangling link", [&] (const juce::File& folder, const juce::File&) { return link (folder, folder.getChildFile ("gone.bin")); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateBench b;
        b.connectSynthesizer();
        // The container is always written first, so the link cases have a regular file to point
        // to. make is called once for each case.
        const auto chosen = c.make (b.scratch.folder, b.writeContainer (UpdateContainerGenerator (0x8000)));
        // The chooser must be waiting before choose runs on the other thread.
        b.update->startUpdateFromFile();

        // Opening a FIFO waits for a writer: the choice runs on a thread of
        // its own and, should it hang, writers open and close the FIFO until
        // it returns, so that the test fails instead of waiting for ever.
        auto choice = std::async (std::launch::async, [&b, chosen] { return b.target.choose (chosen); });
        if (choice.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
        {
            ADD_FAILURE() << "choosing it blocked";
            // A non-blocking write-only open of a FIFO succeeds only while a reader has it open.
            // Each successful open followed by a close hands the blocked reader an end of file.
            while (choice.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready)
                if (const int writer = ::open (chosen.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); writer >= 0)
                    ::close (writer);
        }
        // get also rejoins the thread, so the bench it references is not destroyed while the
        // choice still runs.
        ASSERT_TRUE (choice.get());

        ASSERT_NE (b.lastBox(), nullptr);
        // For a readable case, reaching the question is enough; the alert checks below do not
        // apply.
        if (c.readable)
        {
            EXPECT_EQ (b.lastBox()->kind, "question");
            continue;
        }
        EXPECT_EQ (b.lastBox()->kind, "alert");
        EXPECT_EQ (b.lastBox()->title, "Error");
        EXPECT_EQ (b.lastBox()->text, "Error opening file!");
        EXPECT_EQ (b.lastBox()->button, "EXIT");
        b.answer (true);
        EXPECT_FALSE (b.update->isBusy());
        EXPECT_TRUE (b.sent().empty());
    }
}

TEST (UpdateCheckInSequence, WithoutWhatTheEditorCarriesNothingStarts)
{
    {
        // With empty built-in data, the built-in update is refused before any port is opened.
        UpdateBench b { UpdateSequence::BuiltInData {} };
        b.ports.outputNames = { "QELHK-FMIDI" };
        b.ports.inputNames = { "QELHK-FMIDI" };
        b.update->startBuiltInUpdate();
        ASSERT_EQ (b.target.boxes.size(), 1u);
        EXPECT_EQ (b.target.boxes[0].title, "Error");
        EXPECT_EQ (b.target.boxes[0].text, "This editor carries no firmware image. Use \"Manual update\" with an update file.");
        EXPECT_EQ (b.target.boxes[0].button, "OK");
        EXPECT_EQ (b.ports.outputsOpened + b.ports.inputsOpened, 0) << "no port is touched";
        EXPECT_FALSE (b.link.isHeld());
    }
    {
        auto data = UpdateBench::withTargets();
        // Without sum targets, the file cannot be verified and is refused.
        data.sumTargets.reset();
        UpdateBench b { std::move (data) };
        b.connectSynthesizer();
        b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x26000)));
        ASSERT_EQ (b.target.boxes.back().kind, "alert");
        EXPECT_TRUE (b.target.boxes.back().text.contains ("cannot be verified"));
        EXPECT_TRUE (b.sent().empty());
    }
}

//==============================================================================
TEST (UpdateQuestionInSequence, TheBuiltInImageAndAFileAskInTheirColours)
{
    const UpdateContainerGenerator image (0x1FE000);
    const auto imageBytes = image.bytes();
    auto data = UpdateBench::withTargets();
    // data.image points into imageBytes, which is declared first in this scope and so outlives all
    // three benches. Each bench takes its own copy of data.
    data.image = imageBytes.data();
    data.imageSize = (int64_t) imageBytes.size();

    {
        UpdateBench b { data };
        b.connectSynthesizer();
        // When the version words match the image's, the question says so and uses the dark colour.
        b.target.pageWords = { 0x0163, 0x0058, 0x0135 };
        b.update->startBuiltInUpdate();
        ASSERT_EQ (b.target.boxes.back().kind, "question");
        EXPECT_EQ (b.target.boxes.back().title, "Update");
        EXPECT_TRUE (b.target.boxes.back().text.startsWith ("Version:  1.63.58.35\n\n\n\n\n   You already have the newest version"));
        EXPECT_EQ (b.target.boxes.back().colour, 0xFF151515u);
        b.answer (false);
        EXPECT_TRUE (b.sent().empty());
        EXPECT_FALSE (b.update->isBusy());
    }
    {
        UpdateBench b { data };
        b.connectSynthesizer();
        // With one word lower, the question is plain: the version line alone and no colour.
        b.target.pageWords = { 0x0162, 0x0058, 0x0135 };
        b.update->startBuiltInUpdate();
        EXPECT_EQ (b.target.boxes.back().text, "Version:  1.63.58.35");
        EXPECT_FALSE (b.target.boxes.back().colour.has_value());
    }
    {
        UpdateBench b { data };
        b.connectSynthesizer();
        // A chosen file asks in the light colour and ends with the proceed line.
        b.chooseFile (b.writeContainer (image));
        EXPECT_EQ (b.target.boxes.back().colour, 0xFFEFEFEFu);
        EXPECT_TRUE (b.target.boxes.back().text.endsWith ("Do you want to proceed?"));
    }
}

TEST (UpdateQuestionInSequence, EntriesWaitForTheAnswerAndForTheUpdate)
{
    UpdateBench b;
    b.connectSynthesizer();
    const auto file = b.writeContainer (UpdateContainerGenerator (0x26000));
    b.chooseFile (file);
    // While the question is open, both entries are ignored, and neither adds a box.
    b.update->startUpdateFromFile();
    b.update->startBuiltInUpdate();
    EXPECT_EQ (b.target.boxes.size(), 2u) << "the chooser and one question";
    EXPECT_TRUE (! b.target.choosing());

    // Once Yes has started the update, the entries are still ignored: no new box appears, and only
    // the first message was sent.
    b.answer (true);
    b.update->startUpdateFromFile();
    b.update->startBuiltInUpdate();
    EXPECT_EQ (b.target.boxes.size(), 2u);
    EXPECT_EQ (b.sent().size(), 1u);
}

TEST (UpdateQuestionInSequence, NoChangesNothing)
{
    UpdateBench b;
    b.connectSynthesizer();
    const auto words = b.target.pageWords;
    b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x1FE000)));
    // No leaves the versions, the link and all three update timers as they were before the choice.
    b.answer (false);
    EXPECT_TRUE (b.sent().empty());
    EXPECT_EQ (b.target.pageWords, words);
    EXPECT_FALSE (b.link.isHeld());
    EXPECT_FALSE (b.update->isBusy());
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        EXPECT_FALSE (b.timerRunning (id));
}

TEST (UpdateQuestionInSequence, TheLoadersFirstMessageWaitsUntilTheLinkIsQuiet)
{
    UpdateBench b;
    b.connectSynthesizer();
    // The target keeps the continuation in afterQuiet instead of running it, so the first message
    // goes only once the test calls it.
    b.target.quietAtOnce = false;
    b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x1FE000)));
    b.answer (true);
    EXPECT_TRUE (b.sent().empty());
    ASSERT_TRUE (b.target.afterQuiet);
    b.target.afterQuiet();
    EXPECT_EQ (b.sent(), std::vector<Bytes> { kPartOpen });
}

//==============================================================================
class RunningUpdate : public ::testing::Test
{
protected:
    // gtest builds a fresh fixture, and so a fresh bench, for each test.
    UpdateBench b;

    // Routes to the flash loader and answers Yes. The events are cleared afterwards, so the tests
    // see only what follows the start.
    void startFlash (int64_t size)
    {
        b.ports.outputNames = { "QELHK-FMIDI" };
        b.ports.inputNames = { "QELHK-FMIDI" };
        b.chooseFile (b.writeContainer (UpdateContainerGenerator (size)));
        ASSERT_TRUE (b.answer (true));
        b.target.events.clear();
    }
};

TEST_F (RunningUpdate, TimersDoNothingWhileNoUpdateRuns)
{
    // With no update running, each timer is a no-op: it sends nothing, records nothing and opens
    // no port.
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        b.fire (id);
    EXPECT_TRUE (b.sent().empty());
    EXPECT_TRUE (b.target.events.isEmpty());
    EXPECT_EQ (b.ports.outputsOpened, 0);
}

TEST_F (RunningUpdate, AStepIsRepeatedThreeTimesAndTheFourthTimeOutEndsInTheFailureEnd)
{
    b.connectSynthesizer();
    b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x26000)));
    b.answer (true);
    b.target.events.clear();

    // Each of the three time-outs sends kPartOpen again and restarts the 4000 ms wait, without
    // recording an event.
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        b.ports.sent.clear();
        b.fire (TIMER_LOADER_STEP);
        EXPECT_EQ (b.sent(), std::vector<Bytes> { kPartOpen });
        EXPECT_EQ (b.interval (TIMER_LOADER_STEP), 4000);
    }
    EXPECT_TRUE (b.target.events.isEmpty());
    // The fourth time-out fails the update. It stops all three timers and releases the link.
    b.fire (TIMER_LOADER_STEP);
    EXPECT_EQ (b.target.events, juce::StringArray ({ "message Update failed! please try again!", "ended failed" }));
    EXPECT_EQ (b.update->state().updateRunning, 0);
    EXPECT_FALSE (b.link.isHeld());
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        EXPECT_FALSE (b.timerRunning (id));
    EXPECT_FALSE (b.update->isBusy());
}

TEST_F (RunningUpdate, TheBarCreepsTowardsTheFlashMarkAndStopsBelowIt)
{
    // The built-in image's row: 0.9, 0.92, 0.96.
    b.ports.outputNames = { "QELHK-FMIDI" };
    b.ports.inputNames = { "QELHK-FMIDI" };
    b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x1FE000)));
    b.answer (true);
    // The Yes puts the bar at the row's middle mark, 0.92.
    EXPECT_DOUBLE_EQ (b.update->state().progressValue, 0.92);

    b.target.progress.clear();
    // The 20-tick bound keeps a timer that never stops from looping here for ever.
    for (int tick = 0; tick < 20 && b.timerRunning (TIMER_UPDATE_PROGRESS); ++tick)
    {
        EXPECT_EQ (b.interval (TIMER_UPDATE_PROGRESS), 250);
        b.fire (TIMER_UPDATE_PROGRESS);
    }
    EXPECT_FALSE (b.timerRunning (TIMER_UPDATE_PROGRESS));
    const auto& shown = b.target.progress;
    // Each tick adds 0.004, so nine ticks show 0.924 up to 0.956. A tenth tick would reach the
    // 0.96 mark, so the timer stops instead.
    ASSERT_EQ (shown.size(), 9u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR (shown[i], 0.92 + 0.004 * (double) (i + 1), 1.0e-9);
}

TEST_F (RunningUpdate, TheLoaderPortsAreLookedForUntilBothOpen)
{
    startFlash (0xE0000);
    b.ports.sent.clear();
    // With no ports listed, the search opens nothing, sends nothing and keeps its 2000 ms period.
    b.ports.outputNames = {};
    b.ports.inputNames = {};

    b.fire (TIMER_LOADER_PORTS);
    EXPECT_EQ (b.link.portState(), 0);
    EXPECT_TRUE (b.sent().empty()) << "no output, nothing goes anywhere";
    EXPECT_EQ (b.interval (TIMER_LOADER_PORTS), 2000);

    b.ports.outputNames = { "QELHK S-Update" };
    b.ports.inputNames = { "QELHK S-Update" };
    b.fire (TIMER_LOADER_PORTS);
    EXPECT_EQ (b.link.portState(), 12);
    EXPECT_EQ (b.sent(), std::vector<Bytes> { kEnterUpdatePort });
    EXPECT_EQ (b.interval (TIMER_LOADER_PORTS), 2000) << "the enter command goes again until the loader answers";
    EXPECT_EQ (b.update->state().onUpdatePort, 1);

    // Not forever: after fifteen searches in all the update fails.
    for (int cycle = 2; cycle < 15; ++cycle)
        b.fire (TIMER_LOADER_PORTS);
    EXPECT_EQ (b.update->state().updateRunning, 1);
    b.fire (TIMER_LOADER_PORTS);
    EXPECT_EQ (b.update->state().updateRunning, 0);
    EXPECT_TRUE (b.target.events.contains ("message Update failed! please try again!"));
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        EXPECT_FALSE (b.timerRunning (id));
}

TEST_F (RunningUpdate, AResourceOnlyRowNeverCreepsToTheEnd)
{
    // Marks 1.0: the slow creep of the wait for the resource sum stops short.
    b.connectSynthesizer();
    b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x8000)));
    b.answer (true);
    // The bar is set by hand to 0.998 and the progress timer restarted, so that the creep near the
    // 1.0 mark can be watched.
    b.update->state().progressValue = 0.998;
    b.startTimer (TIMER_UPDATE_PROGRESS, 1000);
    b.target.progress.clear();
    for (int tick = 0; tick < 5; ++tick)
        b.fire (TIMER_UPDATE_PROGRESS);
    // From 0.998, only one step, to 0.999, is shown; the timer then stops short of 1.0.
    ASSERT_EQ (b.target.progress.size(), 1u);
    EXPECT_NEAR (b.target.progress[0], 0.999, 1.0e-9);
    EXPECT_FALSE (b.timerRunning (TIMER_UPDATE_PROGRESS));
}

TEST_F (RunningUpdate, AFinishedUpdateMakesTheSentVersionsTheDevices)
{
    b.connectSynthesizer();
    b.target.deviceFirmware1 = 0; // the part loader starts with firmware 1: the resource data is not sent
    b.chooseFile (b.writeContainer (UpdateContainerGenerator (0x1FE000)));
    b.answer (true);
    b.target.events.clear();
    // Finishing reports the bar at 1.0, shows the restart message and takes the sent versions as
    // the device's.
    b.update->finishUpdate();
    ASSERT_EQ (b.target.progress, std::vector<double> { 1.0 });
    // events[0] is compared with itself, so only the events after it are pinned.
    EXPECT_EQ (b.target.events.joinIntoString ("|"),
               b.target.events[0] + "|message Update finished, please restart device!\n\nClick [Ok] to restart Editor|ended finished");
    EXPECT_EQ (b.target.pageWords, (std::array<int32_t, 3> { 0x0163, 0x0058, 0x0030 }));
    EXPECT_FALSE (b.link.isHeld());
}
TEST_F (RunningUpdate, TheLoadersReadyEndsThePortSearchAndTriesTheFirstFlashTestBlock)
{
    startFlash (0xE0000);
    b.ports.sent.clear();
    // The reply frame F0 00 20 54 7D 09 01 F7 is eight bytes, which is why the length 8 is passed.
    b.update->loaderReplyReceived (loaderFrame ({ 0x7D, 0x09, 0x01 }).data(), 8);

    EXPECT_FALSE (b.timerRunning (TIMER_LOADER_PORTS));
    const auto sent = b.sent();
    // The loader's ready reply brings two messages, 7D 03 and then the first 4096-byte flash test
    // block. The step timer waits 2000 ms for the answer.
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0], loaderFrame ({ 0x7D, 0x03 }));
    EXPECT_EQ (sent[1], loader::buildLoaderCommand (loader::LDR_WRITE_BLOCK, UpdateBench::withTargets().flashTestBlocks[0].data(), 4096));
    EXPECT_EQ (b.interval (TIMER_LOADER_STEP), 2000);

    // An unanswered flash test is tried again; the fourth time-out ends the update.
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        b.ports.sent.clear();
        b.fire (TIMER_LOADER_STEP);
        EXPECT_EQ (b.sent(), sent);
    }
    b.fire (TIMER_LOADER_STEP);
    EXPECT_EQ (b.update->state().updateRunning, 0);
    EXPECT_TRUE (b.target.events.contains ("ended failed"));
}
} // namespace
