// The load-all sequence against a virtual synthesizer: request order,
// time-outs and retries, bad replies, and losing and finding the device.

#include "device/DeviceLinkTestFixture.h"

#include "device/SysExMessages.h"
#include "library/category_manage.h"
#include "pages/expert/tabGlobal.h"
#include "support/LoadRequestLog.h"
#include "support/UpdateContainerGenerator.h"

using namespace tolvek::test;

namespace
{
class LoadAll : public DeviceLinkTest
{
};

// A value planted at patch 2/9, byte 100, must come back at store index (2*128+9)*188+100 = 49920,
// and the device's playing patch 1/3 must be adopted as the current one.
TEST_F (LoadAll, HealthyLoadAsksForEverythingOnceInOrderAndKeepsIt)
{
    synth.patches[2][9][100] = 77;
    synth.choosePatchOnDevice (1, 3); // the device plays 1/3
    // The received requests are cleared before the patch choice's messages are drained, and the
    // monitor only after, so neither the request log nor the reports hold anything from before the
    // connection.
    synth.clearReceived();
    drainMessages (2);
    editor->getMonitor().clearEvents();

    connect();

    // The log must match the whole sequence exactly, so any repeated or extra request fails the
    // test.
    EXPECT_EQ (synth.requestLog(), wholeLoadRequestLog (4));
    // After a healthy load, neither the load-all flag nor the patch request flag is left set.
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_FALSE (access->patchRequestPending());

    // Every patch is in its slot, the device's init patch replaced the built-in one.
    const auto& store = editor->getPatchStore();
    // Samples bytes k = 0, 37, 74, 111, 148 and 185 of each 188-byte patch, in all 4 banks of 128,
    // where patch b/n starts at (b*128+n)*188.
    for (int b = 0; b < 4; ++b)
        for (int n = 0; n < 128; ++n)
            for (int k = 0; k < 188; k += 37)
                ASSERT_EQ (store[(b * 128 + n) * 188 + k], synth.patches[(size_t) b][(size_t) n][(size_t) k]) << b << "/" << n;
    EXPECT_EQ (store[(2 * 128 + 9) * 188 + 100], 77);
    // The init patch read from the device must equal the synth's own, byte for byte.
    EXPECT_TRUE (std::equal (synth.initPatch.begin(), synth.initPatch.end(), editor->getInitPatch().begin()));

    // The categories and the device's current patch, shown without being sent back.
    EXPECT_EQ (editor->getCategoryManager().getNumCategories(), 4);
    // Category names come from the virtual synth, so index 2 reads "Category 2".
    EXPECT_EQ (editor->getCategoryManager().getCategoryName (2), "Category 2");
    EXPECT_EQ (access->currentBank(), 1);
    EXPECT_EQ (access->currentProgram(), 3);
    // Of all it loaded, only the tempo goes back (its slider posts its own change).
    ASSERT_EQ (synth.countReceived (Request::singleValue), synth.global[11] == 120 ? 0 : 1);

    // The reports must come in this order and no others, from the version step to the patch
    // change.
    const juce::StringArray expected { "Load all start ...", "Get versions.", "Load MACRO OK.", "Load Global data OK.",
                                       "Load MIDI CC OK.", "Load HARDWARE OK.", "Load CATEGORY OK!",
                                       "Start to load all patches:", "Load all patches OK.", "Load init patch OK.",
                                       "Change patch OK." };
    EXPECT_EQ (reports(), expected);
    // A completed load leaves the watchdog armed at 12000 ms.
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 12000));
}

// The version step is the one step whose silence does not fail the load: after six requests it is
// skipped and the sequence goes on.
TEST_F (LoadAll, UnansweredVersionIsAskedSixTimesThenSkipped)
{
    // The helper connects and lets the version request go unanswered through its repeats, with the
    // version timer at 1000 ms and the given retry report.
    ASSERT_NO_FATAL_FAILURE (
        connectAndExhaustRepeats (Request::version, "version", TIMER_VERSION, 1000, "Load version fail! Retry..."));
    // Serial is asked as often as version, because each version request comes with a serial
    // request.
    EXPECT_EQ (countLog ("serial"), 6);
    EXPECT_EQ (countLog ("macro"), 0);

    // The seventh expiry asks for nothing more: it reports the skip and moves on to the macro
    // block.
    fire (TIMER_VERSION);
    EXPECT_EQ (countLog ("version"), 6);
    EXPECT_EQ (countReports ("Load version fail! Ignore"), 1);
    EXPECT_EQ (countReports ("Load all fail!"), 0);
    // The sequence goes on with the macro block and completes.
    EXPECT_EQ (countLog ("macro"), 1);
    EXPECT_EQ (countLog ("current"), 1);
    EXPECT_FALSE (access->loadAllActive());
}

// One step whose silence fails the whole load, with what the test needs to check it: the log name,
// the step's timer, its retry report, its pending flag and the step that must never be reached.
struct SilentStepCase
{
    const char* name;
    VirtualSynth::Request kind;
    const char* request;     // as the request log shows it
    int timerId;
    const char* retryReport;
    // Member pointer to the access accessor that returns the step's pending flag by reference,
    // called as ((*access).*pending)().
    bool& (MainContentComponentTestAccess::*pending)();
    const char* nextRequest; // the step after it, never asked for
    // Lets GoogleTest print a case by its name.
    friend std::ostream& operator<< (std::ostream& os, const SilentStepCase& c) { return os << c.name; }
};

class SilentSteps : public DeviceLinkTest, public ::testing::WithParamInterface<SilentStepCase>
{
};

// After six silent requests, the next expiry fails the load. The watchdog then declares the device
// lost after 1000 ms, and the connect poll finds it again after another 1000 ms and starts a
// second load 200 ms later.
TEST_P (SilentSteps, FailTheLoadAfterSixRequestsAndReconnect)
{
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE (connectAndExhaustRepeats (c.kind, c.request, c.timerId, 3000, c.retryReport));
    EXPECT_TRUE (access->loadAllActive());

    fire (c.timerId);
    EXPECT_EQ (countLog (c.request), 6);
    EXPECT_EQ (countReports ("Load all fail!"), 1);
    EXPECT_FALSE (access->loadAllActive());
    // The failed step's own pending flag is cleared as well, not only the load-all flag.
    EXPECT_FALSE (((*access).*c.pending)());
    EXPECT_EQ (countLog (c.nextRequest), 0);
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 1000));

    fire (TIMER_WATCHDOG);
    EXPECT_EQ (countReports ("Device lost, try to connect again..."), 1);
    EXPECT_EQ (editor->getPortState(), 0);
    EXPECT_TRUE (timerAt (TIMER_CONNECT_POLL, 1000));

    fire (TIMER_CONNECT_POLL);
    EXPECT_EQ (editor->getPortState(), 3);
    // A second "Load all start ..." row shows that the reconnection began a fresh load.
    EXPECT_EQ (countReports ("Load all start ..."), 2);
    EXPECT_TRUE (timerAt (TIMER_LOAD_ALL_START, 200));
}

using Access = MainContentComponentTestAccess;
// The test names take the case name. The curve step logs "hw 0" and the category step "cat 0",
// each with the next index as the request that must not follow.
INSTANTIATE_TEST_SUITE_P (
    EachStep, SilentSteps,
    ::testing::Values (
        SilentStepCase { "macro", VirtualSynth::Request::macro, "macro", TIMER_MACRO, "Load MACRO fail", &Access::macroPending, "global" },
        SilentStepCase { "global", VirtualSynth::Request::global, "global", TIMER_GLOBAL, "Load GLOBAL fail!", &Access::globalPending, "midicc" },
        SilentStepCase { "midicc", VirtualSynth::Request::midiCc, "midicc", TIMER_MIDI_CC, "Load MIDI CC fail!", &Access::midiCcPending, "hw 0" },
        SilentStepCase { "curve", VirtualSynth::Request::hardware, "hw 0", TIMER_HARDWARE, "Load HARDWARE fail!", &Access::hardwarePending, "hw 1" },
        SilentStepCase { "category", VirtualSynth::Request::category, "cat 0", TIMER_CATEGORY, "Load CATEGORY fail!", &Access::categoryPending, "cat 1" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Five repeats serve the whole patch step, not each patch. Three silent patches use three, so
// patch 2/7, silent three times, is asked three times (once plus two repeats), and the next expiry
// fails the load.
TEST_F (LoadAll, PatchStepSharesFiveRepeatsAcrossAllPatches)
{
    // A category time-out does not count against the patch step.
    synth.staySilentOn (Request::category, 1);
    // Three time-outs spread over the first patches ...
    synth.staySilentOn (Request::patch, 0 * 128 + 0);
    synth.staySilentOn (Request::patch, 0 * 128 + 5);
    synth.staySilentOn (Request::patch, 1 * 128 + 0);
    // ... leave two repeats for this one.
    synth.staySilentOn (Request::patch, 2 * 128 + 7, 3);

    connect();
    // Category 1 is left unanswered once, and its expiry is fired first. Its repeat must leave
    // loadRetryCount at 0 (checked below).
    ASSERT_TRUE (access->categoryPending());
    fire (TIMER_CATEGORY);
    EXPECT_EQ (countReports ("Load CATEGORY fail!"), 1);

    // Patch 0/0 is silent, so the load stops there; each fire repeats it, it is answered, and the
    // load runs on to the next silent slot.
    ASSERT_EQ (synth.requestLog().back(), "patch 0 0");
    EXPECT_EQ (access->loadRetryCount(), 0);
    fire (TIMER_PATCH);
    ASSERT_EQ (synth.requestLog().back(), "patch 0 5");
    fire (TIMER_PATCH);
    ASSERT_EQ (synth.requestLog().back(), "patch 1 0");
    fire (TIMER_PATCH);
    ASSERT_EQ (synth.requestLog().back(), "patch 2 7");
    // Three repeats are now used: one each for 0/0, 0/5 and 1/0.
    EXPECT_EQ (access->loadRetryCount(), 3);

    fire (TIMER_PATCH);
    fire (TIMER_PATCH);
    // Two more repeats of 2/7 make three requests and five retry reports in all; the load is still
    // active.
    EXPECT_EQ (countLog ("patch 2 7"), 3);
    EXPECT_EQ (countReports ("Load fail! retry..."), 5);
    EXPECT_TRUE (access->loadAllActive());

    // The sixth expiry finds the count spent: no fourth request for 2/7, the load fails, and 2/8
    // is never asked.
    fire (TIMER_PATCH);
    EXPECT_EQ (countLog ("patch 2 7"), 3);
    EXPECT_EQ (countReports ("Load all fail!"), 1);
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_FALSE (access->patchRequestPending());
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 1000));
    EXPECT_EQ (countLog ("patch 2 8"), 0);
}

// One dump whose reply is corrupted once. The curve, category and patch steps report no data error
// of their own, so errorReport is nullptr for them.
struct BadReplyCase
{
    const char* name;
    VirtualSynth::Request kind;
    int timerId;
    const char* errorReport; // nullptr: none
    const char* retryReport;
    friend std::ostream& operator<< (std::ostream& os, const BadReplyCase& c) { return os << c.name; }
};

class BadReplies : public DeviceLinkTest, public ::testing::WithParamInterface<BadReplyCase>
{
};

// A corrupt dump is asked for again after 500 ms rather than the step's usual wait. The repeat is
// answered and the load then completes without failing.
TEST_P (BadReplies, AreAskedForAgainAfterHalfASecond)
{
    const auto& c = GetParam();
    synth.corruptNext (c.kind);
    connect();

    EXPECT_TRUE (access->loadAllActive());
    EXPECT_TRUE (timerAt (c.timerId, 500));
    if (c.errorReport != nullptr)
    {
        EXPECT_EQ (countReports (c.errorReport), 1);
    }

    const auto before = synth.countReceived (c.kind);
    fire (c.timerId);
    EXPECT_EQ (countReports (c.retryReport), 1);
    // EXPECT_GE because the load goes on after the repeat, and later requests of the same kind
    // (further curves, categories or patches) count too.
    EXPECT_GE (synth.countReceived (c.kind), before + 1);
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_EQ (countLog ("current"), 1);
    EXPECT_EQ (countReports ("Load all fail!"), 0);
}

INSTANTIATE_TEST_SUITE_P (
    EachDump, BadReplies,
    ::testing::Values (BadReplyCase { "macro", VirtualSynth::Request::macro, TIMER_MACRO, "MACRO data error.", "Load MACRO fail" },
                       BadReplyCase { "global", VirtualSynth::Request::global, TIMER_GLOBAL, "Global data error.", "Load GLOBAL fail!" },
                       BadReplyCase { "midicc", VirtualSynth::Request::midiCc, TIMER_MIDI_CC, "MIDI CC data error.", "Load MIDI CC fail!" },
                       BadReplyCase { "curve", VirtualSynth::Request::hardware, TIMER_HARDWARE, nullptr, "Load HARDWARE fail!" },
                       BadReplyCase { "category", VirtualSynth::Request::category, TIMER_CATEGORY, nullptr, "Load CATEGORY fail!" },
                       BadReplyCase { "patch", VirtualSynth::Request::patch, TIMER_PATCH, nullptr, "Load fail! retry..." }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (LoadAll, MalformedRepliesAreNeverReadAndAreAskedForAgain)
{
    // Keeps the first length-1 bytes and ends them with the SysEx end byte 0xF7, so truncated(m,
    // 14) is 14 bytes long whatever m's length.
    auto truncated = [] (VirtualSynth::Bytes m, size_t length) {
        m.resize (length - 1);
        m.push_back (0xF7);
        return m;
    };
    // One zero byte inserted in front of the last two, so the message grows by one.
    auto extended = [] (VirtualSynth::Bytes m) {
        m.insert (m.end() - 2, 0x00);
        return m;
    };

    // Version is silent once, so the editor waits and hand-made replies can be fed to it.
    synth.staySilent (Request::version, 1);
    connect();
    ASSERT_TRUE (access->versionPending());

    // A version reply cut to 14 bytes is refused: the step stays pending, it is asked again at 500
    // ms, and macro is not asked.
    synth.sendUnasked (truncated (VirtualSynth::versionReply (synth.version), 14));
    pump();
    EXPECT_TRUE (access->versionPending());
    EXPECT_TRUE (timerAt (TIMER_VERSION, 500));
    EXPECT_EQ (countLog ("macro"), 0);

    // Macro goes silent before a proper version reply moves the load on, so only the replies below
    // answer the macro request.
    synth.staySilent (Request::macro);
    synth.sendUnasked (VirtualSynth::versionReply (synth.version));
    pump();
    ASSERT_TRUE (access->macroPending());

    // A macro dump one byte too long, one cut to 74 bytes, and the dump in the editor's 76-byte
    // form must each be refused.
    const std::pair<const char*, VirtualSynth::Bytes> macros[] = {
        { "macro too long", extended (VirtualSynth::macroDump (synth.macro)) },
        { "macro too short", truncated (VirtualSynth::macroDump (synth.macro), 74) },
        { "macro in the editor's 76-byte form", sysex::buildMacroDump (synth.macro, sysex::DumpForm::editor) },
    };
    for (const auto& [name, reply] : macros)
    {
        SCOPED_TRACE (name);
        // The timer is stopped before each reply, so timerAt can show that the refusal itself
        // rearmed it at 500 ms.
        editor->stopTimer (TIMER_MACRO);
        synth.sendUnasked (reply);
        pump();
        EXPECT_TRUE (access->macroPending());
        EXPECT_TRUE (timerAt (TIMER_MACRO, 500));
        EXPECT_EQ (countLog ("global"), 0);
    }
    EXPECT_EQ (countReports ("MACRO data error."), 3);

    // A touch curve of the wrong length while curve 0 is asked for.
    synth.staySilent (Request::macro, 0);
    synth.staySilent (Request::hardware);
    fire (TIMER_MACRO);
    ASSERT_TRUE (access->hardwarePending());
    editor->stopTimer (TIMER_HARDWARE);
    // A touch curve 0 reply cut to 267 bytes is refused: the step is re-asked at 500 ms, and the
    // request index stays at curve 0.
    synth.sendUnasked (truncated (VirtualSynth::touchCurveDump (0, synth.curves[0]), 267));
    pump();
    EXPECT_TRUE (timerAt (TIMER_HARDWARE, 500));
    EXPECT_EQ (access->hardwareRequestIndex(), 0);
}

// A reply that passes the checksum but not the length or category-index checks. silence sets up
// the awaited request, and misfit builds the reply from the synth's data.
struct MisfitCase
{
    const char* name;
    void (*silence) (VirtualSynth&);               // the request the misfit stands in for
    VirtualSynth::Bytes (*misfit) (const VirtualSynth&); // a reply that only its length or index gives away
    int timerId;
    bool& (MainContentComponentTestAccess::*pending)();
    const char* nextRequest;
    friend std::ostream& operator<< (std::ostream& os, const MisfitCase& c) { return os << c.name; }
};

class MisfitReplies : public DeviceLinkTest, public ::testing::WithParamInterface<MisfitCase>
{
};

// Each misfit carries a checksum that holds: only the checks of length and
// category index turn it away.
TEST_P (MisfitReplies, AreNotTakenAndAreAskedForAgain)
{
    const auto& c = GetParam();
    c.silence (synth);
    connect();
    ASSERT_TRUE (((*access).*c.pending)());

    // The timer is stopped first, so timerAt proves the misfit rearmed it at 500 ms.
    editor->stopTimer (c.timerId);
    synth.sendUnasked (c.misfit (synth));
    pump();
    EXPECT_TRUE (((*access).*c.pending)());
    EXPECT_TRUE (timerAt (c.timerId, 500));
    EXPECT_EQ (countLog (c.nextRequest), 0);

    // The repeat is answered and the load completes.
    fire (c.timerId);
    // The fired repeat is answered, so the following request is asked exactly once and the load
    // runs to "current".
    EXPECT_EQ (countLog (c.nextRequest), 1);
    EXPECT_EQ (countLog ("current"), 1);
    EXPECT_FALSE (access->loadAllActive());
}

// Adds one zero byte in front of the last byte, so an 11-byte message becomes 12 with its last
// byte unchanged.
VirtualSynth::Bytes padBeforeEnd (VirtualSynth::Bytes m)
{
    m.insert (m.end() - 1, 0x00);
    return m;
}

// Adds one zero byte in front of the last two bytes, which the name takes for the checksum and the
// end byte.
VirtualSynth::Bytes padBeforeChecksum (VirtualSynth::Bytes m)
{
    m.insert (m.end() - 2, 0x00);
    return m;
}

// The misfits are: a MIDI CC dump one byte long, a category 1 dump of odd length, a category 2
// dump while 1 is awaited, and a patch 0/0 dump one byte long.
INSTANTIATE_TEST_SUITE_P (
    EachCheck, MisfitReplies,
    ::testing::Values (
        MisfitCase { "midicc_too_long", [] (VirtualSynth& s) { s.staySilent (VirtualSynth::Request::midiCc, 1); },
                     [] (const VirtualSynth& s) { return padBeforeEnd (VirtualSynth::midiCcDump (s.ccMap)); }, TIMER_MIDI_CC,
                     &MainContentComponentTestAccess::midiCcPending, "hw 0" },
        MisfitCase { "category_of_odd_length", [] (VirtualSynth& s) { s.staySilentOn (VirtualSynth::Request::category, 1); },
                     [] (const VirtualSynth& s) { return padBeforeChecksum (VirtualSynth::categoryDump (1, s.categories[1])); },
                     TIMER_CATEGORY, &MainContentComponentTestAccess::categoryPending, "cat 2" },
        MisfitCase { "category_not_asked_for", [] (VirtualSynth& s) { s.staySilentOn (VirtualSynth::Request::category, 1); },
                     [] (const VirtualSynth& s) { return VirtualSynth::categoryDump (2, s.categories[2]); }, TIMER_CATEGORY,
                     &MainContentComponentTestAccess::categoryPending, "cat 2" },
        MisfitCase { "patch_too_long", [] (VirtualSynth& s) { s.staySilentOn (VirtualSynth::Request::patch, 0); },
                     [] (const VirtualSynth& s) { return padBeforeEnd (VirtualSynth::patchDump (s.patches[0][0])); }, TIMER_PATCH,
                     &MainContentComponentTestAccess::patchRequestPending, "patch 0 1" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// A patch load started from the file dialog (choices 0, 1 and 2) keeps its own count from zero and
// first waits 2000 ms. After five repeats it fails with its own report, not the load-all one, and
// the device stays connected.
TEST_F (LoadAll, PatchLoadFromTheFileDialogFailsAloneByItsScope)
{
    connect();
    ASSERT_FALSE (access->loadAllActive());

    const struct
    {
        int choice;
        const char* report;
    } cases[] = { { 0, "Load patch fail" }, { 1, "Load bank patches fail!" }, { 2, "Load all patches fail!" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.choice);
        editor->getMonitor().clearEvents();
        synth.staySilent (Request::patch);
        // A count left by hand at 3 shows that the dialog load resets it instead of inheriting it.
        access->loadRetryCount() = 3; // left over from an earlier load
        access->fileDialogChoice() = c.choice;

        editor->loadPatchesFromDevice();
        pump();
        EXPECT_EQ (access->loadRetryCount(), 0);
        EXPECT_TRUE (timerAt (TIMER_PATCH, 2000));

        // Six expiries: five repeats, then the sixth gives up.
        for (int i = 0; i < 6; ++i)
            fire (TIMER_PATCH);
        EXPECT_EQ (countReports ("Load fail! retry..."), 5);
        EXPECT_EQ (countReports (c.report), 1);
        EXPECT_EQ (countReports ("Load all fail!"), 0);
        EXPECT_FALSE (access->patchRequestPending());
        // Unlike a failed load-all, no lost-device check is armed.
        EXPECT_FALSE (timerAt (TIMER_WATCHDOG, 1000)); // no reconnection
        EXPECT_EQ (editor->getPortState(), 3);
        // Patch replies are restored for the next case.
        synth.staySilent (Request::patch, 0);
    }
}

// arg is the request's index, -1 where the request has none.
struct LateCase
{
    const char* name;
    VirtualSynth::Request kind;
    int arg;
    int timerId;
    const char* nextRequest; // asked for once the step is done
    friend std::ostream& operator<< (std::ostream& os, const LateCase& c) { return os << c.name; }
};

class LateAnswers : public DeviceLinkTest, public ::testing::WithParamInterface<LateCase>
{
};

// A repeat and the late first answer both arrive; the step must take one answer and move on once,
// so every later request, down to the last patch 3/127 and "current", is asked once.
TEST_P (LateAnswers, AreTakenOnceAndStartNoSecondChain)
{
    const auto& c = GetParam();
    synth.staySilentOn (c.kind, c.arg);
    connect();
    ASSERT_EQ (countLog (c.nextRequest), 0);

    // The editor asks again; then the first answer arrives late, after the
    // repeat's own answer.
    synth.holdReplies (true);
    // The repeat is triggered by calling the timer callback directly while replies are held.
    editor->timerCallback (c.timerId);
    ASSERT_EQ (synth.heldCount(), c.kind == Request::version ? 2 : 1); // version and serial
    // Stands in for the first request's late answer, sent outside any request.
    if (c.kind == Request::version)
        synth.sendUnasked (VirtualSynth::versionReply (synth.version));
    else if (c.kind == Request::macro)
        synth.sendUnasked (VirtualSynth::macroDump (synth.macro));
    else
        synth.sendUnasked (VirtualSynth::categoryDump (c.arg, synth.categories[(size_t) c.arg]));
    // Releasing the held reply lets the repeat's own answer reach the editor as well.
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();

    EXPECT_EQ (countLog (c.nextRequest), 1);
    EXPECT_EQ (countLog ("global"), 1);
    EXPECT_EQ (countLog ("patch 3 127"), 1);
    EXPECT_EQ (countLog ("current"), 1);
    EXPECT_FALSE (access->loadAllActive());
    // The categories are counted once even though one of them was answered twice.
    EXPECT_EQ (editor->getCategoryManager().getNumCategories(), 4);
}

INSTANTIATE_TEST_SUITE_P (
    Steps, LateAnswers,
    ::testing::Values (LateCase { "version", VirtualSynth::Request::version, -1, TIMER_VERSION, "macro" },
                       LateCase { "macro", VirtualSynth::Request::macro, -1, TIMER_MACRO, "global" },
                       LateCase { "category", VirtualSynth::Request::category, 1, TIMER_CATEGORY, "cat 2" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (LoadAll, DeviceLostAndFoundAgain)
{
    connect();
    ASSERT_FALSE (access->loadAllActive());

    // Keep-alives hold the connection without a monitor row.
    const int rows = editor->getMonitor().getNumRows();
    // The watchdog is stopped so timerAt shows the keep-alive rearmed it at 12000 ms.
    editor->stopTimer (TIMER_WATCHDOG);
    synth.sendKeepAlive();
    drainMessages (2);
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 12000));
    EXPECT_EQ (editor->getMonitor().getNumRows(), rows);

    // Twelve silent seconds, and the device is gone.
    synth.vanish();
    // With the device gone, the watchdog's expiry drops the port and the synth input.
    fire (TIMER_WATCHDOG);
    EXPECT_EQ (countReports ("Device lost, try to connect again..."), 1);
    EXPECT_EQ (editor->getPortState(), 0);
    EXPECT_FALSE (access->hasSynthInput());

    // Without it the editor looks every four seconds, quietly.
    fire (TIMER_CONNECT_POLL);
    EXPECT_NE (editor->getPortState(), 3);
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 3000));
    fire (TIMER_WATCHDOG);
    EXPECT_EQ (countReports ("Device lost, try to connect again..."), 1);
    EXPECT_TRUE (timerAt (TIMER_CONNECT_POLL, 1000));

    // Back again: found and loaded in full once more.
    synth.reappear();
    synth.patches[3][1][50] = 99;
    synth.clearReceived();
    fire (TIMER_CONNECT_POLL);
    EXPECT_EQ (editor->getPortState(), 3);
    fire (TIMER_LOAD_ALL_START);
    EXPECT_EQ (synth.requestLog(), wholeLoadRequestLog (4));
    EXPECT_EQ (editor->getPatchStore()[(3 * 128 + 1) * 188 + 50], 99);
}

// With no device, the poll sends nothing and reports nothing, and the store keeps non-zero
// built-in data.
TEST_F (LoadAll, WithoutDeviceTheFactoryBankIsShownOnce)
{
    synth.vanish();
    fire (TIMER_CONNECT_POLL);
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 3000));
    const auto& store = editor->getPatchStore();
    EXPECT_TRUE (std::any_of (store.begin(), store.end(), [] (int32_t v) { return v != 0; }));
    EXPECT_EQ (reports().size(), 0);
    EXPECT_TRUE (synth.received.empty());
}

struct StrayPatchCase
{
    const char* name;
    // For example, 1*128+64 is bank 1, patch 64.
    int slot; // bank * 128 + number of the request that suffers the fault
    VirtualSynth::Fault fault;
    friend std::ostream& operator<< (std::ostream& os, const StrayPatchCase& c) { return os << c.name; }
};

class StrayPatchDumps : public DeviceLinkTest, public ::testing::WithParamInterface<StrayPatchCase>
{
};

// During the patch step only the slot asked for is taken, and only once: a
// dump for any other slot would land in the slot asked for and shift every
// later patch by one.
TEST_P (StrayPatchDumps, NeverLandInTheSlotAskedFor)
{
    // Each fault must leave every slot holding the device's own patch, with the last patch asked
    // once.
    const auto& c = GetParam();
    synth.injectFault (Request::patch, c.slot, c.fault);
    connect();
    runLoadToItsEnd();

    EXPECT_TRUE (loadEnded());
    EXPECT_TRUE (storeHoldsTheDevicesPatches());
    EXPECT_EQ (countReports ("Load all patches OK."), 1);
    EXPECT_EQ (countReports ("Load all fail!"), 0);
    EXPECT_EQ (countLog ("patch 3 127"), 1);
}

INSTANTIATE_TEST_SUITE_P (
    DuringThePatchStep, StrayPatchDumps,
    ::testing::Values (StrayPatchCase { "late_answer_after_the_repeat", 1 * 128 + 64, VirtualSynth::Fault::late },
                       StrayPatchCase { "another_slot_answers", 0 * 128 + 10, VirtualSynth::Fault::misfit },
                       StrayPatchCase { "patch_picked_on_the_device_meanwhile", 2 * 128 + 5, VirtualSynth::Fault::unasked }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// The parameter is the touch curve left awaited.
class HardwareStepEnd : public DeviceLinkTest, public ::testing::WithParamInterface<int>
{
};

// A key record arriving unasked while a curve is awaited must not end the hardware step or start
// the category step.
TEST_P (HardwareStepEnd, ComesOnlyWithTheAnswerToTheLastRequest)
{
    const int curve = GetParam();
    synth.staySilentOn (Request::hardware, curve);
    connect();
    ASSERT_TRUE (access->hardwarePending());
    ASSERT_EQ (access->hardwareRequestIndex(), curve);

    // The last key record (index 40), while a touch curve is awaited.
    synth.sendUnasked ({ 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x16, 0x00, 0x28, 0x04, 0x22, 0x7C, 0x28, 0x00, 0xF7 });
    pump();
    EXPECT_EQ (countReports ("Load HARDWARE OK."), 0);
    EXPECT_TRUE (access->hardwarePending());
    EXPECT_EQ (countLog ("cat 0"), 0);

    runLoadToItsEnd();
    EXPECT_EQ (countReports ("Load HARDWARE OK."), 1);
    // Only the awaited curve is asked twice (its repeat); "hw 0" to "hw 5" each appear otherwise
    // once.
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ (countLog ("hw " + std::to_string (n)), n == curve ? 2 : 1) << n;
    // The editor holds each curve reversed: its byte j is the device's byte 255-j, so byte 0 holds
    // the device's byte 255.
    for (int n = 0; n < 5; ++n)
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ (editor->getExpertPage().getTouchCurve (n)[(size_t) j], synth.curves[(size_t) n][(size_t) (255 - j)])
                << n << "/" << j;
    EXPECT_EQ (countLog ("cat 0"), 1);
}

INSTANTIATE_TEST_SUITE_P (WhicheverCurveIsAwaited, HardwareStepEnd, ::testing::Values (0, 2, 4));

// retryMs is the wait after the fault: 2000 ms for a lost or misfit reply, 500 ms for a corrupt or
// short one.
struct InitPatchCase
{
    const char* name;
    VirtualSynth::Fault fault;
    int retryMs;
    friend std::ostream& operator<< (std::ostream& os, const InitPatchCase& c) { return os << c.name; }
};

class InitPatchRequest : public DeviceLinkTest, public ::testing::WithParamInterface<InitPatchCase>
{
};

// Slot 4*128 = 512, past the four banks, is the init patch, logged as "init".
TEST_P (InitPatchRequest, IsAskedForAgainLikeEveryLoadRequest)
{
    const auto& c = GetParam();
    // One byte is changed so that adopting the device's init patch shows; & 0x7F keeps it in
    // 0..127, so 127 becomes 0.
    synth.initPatch[50] = (uint8_t) ((editor->getInitPatch()[50] + 1) & 0x7F);
    synth.injectFault (Request::patch, 4 * 128, c.fault);
    connect();
    EXPECT_EQ (countLog ("init"), 1);
    EXPECT_TRUE (access->loadAllActive());
    EXPECT_TRUE (timerAt (TIMER_PATCH, c.retryMs));
    EXPECT_EQ (countReports ("Load init patch OK."), 0);

    // One repeat brings the init patch, and the load ends with "current".
    fire (TIMER_PATCH);
    EXPECT_EQ (countReports ("Load fail! retry..."), 1);
    EXPECT_EQ (countLog ("init"), 2);
    EXPECT_EQ (countReports ("Load init patch OK."), 1);
    EXPECT_TRUE (std::equal (synth.initPatch.begin(), synth.initPatch.end(), editor->getInitPatch().begin()));
    EXPECT_EQ (synth.requestLog().back(), "current");
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_TRUE (storeHoldsTheDevicesPatches());
}

INSTANTIATE_TEST_SUITE_P (
    LostOrBad, InitPatchRequest,
    ::testing::Values (InitPatchCase { "lost", VirtualSynth::Fault::silent, 2000 },
                       InitPatchCase { "corrupt", VirtualSynth::Fault::corruptChecksum, 500 },
                       InitPatchCase { "short", VirtualSynth::Fault::truncated, 500 },
                       InitPatchCase { "another_slot", VirtualSynth::Fault::misfit, 2000 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Silent ten times, more than the six requests the step makes: five expiries give six requests,
// and the sixth expiry fails the load before the current patch is asked.
TEST_F (LoadAll, InitPatchThatNeverComesFailsTheLoad)
{
    synth.staySilentOn (Request::patch, 4 * 128, 10);
    connect();
    ASSERT_EQ (countReports ("Load all patches OK."), 1);

    for (int i = 0; i < 5; ++i)
        fire (TIMER_PATCH);
    EXPECT_EQ (countLog ("init"), 6);
    EXPECT_EQ (countReports ("Load fail! retry..."), 5);
    EXPECT_TRUE (access->loadAllActive());

    fire (TIMER_PATCH);
    EXPECT_EQ (countLog ("init"), 6);
    EXPECT_EQ (countReports ("Load all fail!"), 1);
    EXPECT_FALSE (access->loadAllActive());
    EXPECT_FALSE (access->patchRequestPending());
    EXPECT_TRUE (timerAt (TIMER_WATCHDOG, 1000));
    EXPECT_EQ (countLog ("current"), 0);
}

// A category load from the manager resets the count and waits 3000 ms even on its first request.
// It fails alone after six requests, with one fail report per expiry and no reconnection.
TEST_F (LoadAll, CategoryLoadFromTheManagerFailsAloneWithItsOwnCount)
{
    connect();
    access->loadRetryCount() = 3; // left over from an earlier load
    synth.staySilent (Request::category);
    synth.clearReceived();

    editor->loadCategoriesFromDevice();
    pump();
    EXPECT_EQ (countLog ("cat 0"), 1);
    EXPECT_TRUE (timerAt (TIMER_CATEGORY, 3000)); // the first request waits too
    EXPECT_EQ (access->loadRetryCount(), 0);

    for (int i = 0; i < 6; ++i)
        fire (TIMER_CATEGORY);
    EXPECT_EQ (countLog ("cat 0"), 6);
    EXPECT_FALSE (access->categoryPending());
    EXPECT_EQ (countReports ("Load CATEGORY fail!"), 6);
    EXPECT_EQ (countReports ("Load all fail!"), 0);
    EXPECT_FALSE (timerAt (TIMER_WATCHDOG, 1000));
    EXPECT_EQ (editor->getPortState(), 3);
}

// The load-all abandoned in the turn right after its version answer, before
// it moves on from it: by the load "Refresh" starts once its port scan is
// done, or by an update's start. It ends with one row and asks nothing
// more; the next load-all runs whole.
class LoadAllAbandonedAfterTheVersion : public DeviceLinkTest
{
protected:
    UpdateSequence::BuiltInData syntheticUpdate = UpdateContainerGenerator::syntheticBuiltInData();
    ScratchFolder files;

    // updateData is set before the base SetUp runs, so it is already in place when the fixture is
    // built.
    void SetUp() override
    {
        updateData = &syntheticUpdate;
        DeviceLinkTest::SetUp();
    }

    /** "Manual update" with a container, up to its question. */
    void openTheUpdateQuestion()
    {
        // A generated container is written to a scratch file and queued as the file dialog's
        // answer.
        const auto bytes = UpdateContainerGenerator (0x26000).bytes();
        dialogs.fileAnswers.push_back (files.write ("update.bin", bytes.data(), bytes.size()));
        editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        drainMessages (2);
        ASSERT_EQ (dialogs.count ("okcancel"), 1);
    }

    /** A load-all starts and asks for the versions; their answer is held back. */
    void startALoadHoldingTheVersionsAnswer()
    {
        // Replies are held and the load's timer is called directly, so only version and serial are
        // asked; the monitor is then cleared so only the abandonment's rows count.
        synth.holdReplies (true);
        editor->timerCallback (TIMER_LOAD_ALL_START);
        drainMessages (2);
        ASSERT_EQ (synth.requestLog(), (std::vector<std::string> { "version", "serial" }));
        editor->getMonitor().clearEvents();
    }
};

TEST_F (LoadAllAbandonedAfterTheVersion, ListsOneRowAndAsksNothingMore)
{
    for (const bool update : { false, true })
    {
        SCOPED_TRACE (update ? "an update's start" : "the load \"Refresh\" starts after its port scan");
        // Each pass rebuilds the fixture and the synth, so the two ways of abandoning the load
        // start alike.
        TearDown();
        synth = VirtualSynth();
        SetUp();
        connectLoadedAndQuiet();
        if (update)
            ASSERT_NO_FATAL_FAILURE (openTheUpdateQuestion());
        ASSERT_NO_FATAL_FAILURE (startALoadHoldingTheVersionsAnswer());

        // The version's answer reaches the queue; what abandons the load comes right behind it.
        synth.releaseHeld();
        if (update)
        {
            // Answering OK to the open update question is posted behind the version answer.
            juce::MessageManager::callAsync ([this] { EXPECT_TRUE (dialogs.answerOkCancel (true)); });
        }
        else
        {
            // Refresh is handled directly, and firing the port scan posts its load's start.
            editor->handleMessage (CCustomMessage (MSG_REFRESH_PORTS, -1));
            editor->timerCallback (TIMER_PORT_SCAN); // its load's start is posted
        }
        drainMessages (8);

        // The abandoned load never takes its version answer: no "Get versions." row, one "Load all
        // fail!" row, and no macro request.
        EXPECT_EQ (countReports ("Get versions."), 0) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Load current patch fail!"), 0) << reports().joinIntoString (" | ");
        EXPECT_EQ (countLog ("macro"), 0) << "the abandoned load asked on";
        if (update)
            continue;

        // After a refresh, the next load-all, started by its timer, runs to its end, while the
        // fail count stays at one.
        synth.holdReplies (false);
        synth.releaseHeld();
        fire (TIMER_LOAD_ALL_START);
        runLoadToItsEnd (300);
        EXPECT_EQ (countLog ("macro"), 1);
        EXPECT_EQ (countReports ("Load MACRO OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
        EXPECT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        EXPECT_TRUE (loadEnded());
    }
}

// A load-all started in the turn right behind another one's version answer,
// before that answer moves its load on: the abandoned load does not move
// on, so the new one gets its versions once and asks for each block once.
TEST_F (LoadAllAbandonedAfterTheVersion, ALoadStartedRightBehindTheAnswerAsksForEachBlockOnce)
{
    connectLoadedAndQuiet();
    ASSERT_NO_FATAL_FAILURE (startALoadHoldingTheVersionsAnswer());

    // The version's answer reaches the queue; the next load-all starts right behind it.
    synth.releaseHeld();
    synth.holdReplies (false);
    // The new load's start is posted behind the released version answer, so it runs before that
    // answer is handled.
    juce::MessageManager::callAsync ([this] {
        editor->handleMessage (CCustomMessage (MSG_START_LOAD_ALL));
        editor->timerCallback (TIMER_LOAD_ALL_START);
    });
    pump();
    runLoadToItsEnd (300);

    // Only the new load reports its versions, and each block is asked once.
    EXPECT_EQ (countReports ("Get versions."), 1) << reports().joinIntoString (" | ");
    EXPECT_EQ (countLog ("macro"), 1) << "the abandoned load moved on";
    EXPECT_EQ (countReports ("Load MACRO OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
    EXPECT_EQ (countReports ("Change patch OK."), 1) << reports().joinIntoString (" | ");
    EXPECT_TRUE (loadEnded());
}
} // namespace
