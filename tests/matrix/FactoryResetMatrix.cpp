// The fault matrix's table of factory resets and init-patch saves, on the
// real main component and a virtual synthesizer. A factory reset asked for
// at every wait of the load-all and at every part of a transfer is refused
// with its row, nothing of it reaches the device and the work ends as it
// would have; one allowed (the device going on at once or restarting, its
// reload meeting a fault) leaves the editor holding what the device holds,
// with nothing from before the reset sent meanwhile. A save of the init
// patch that fails in each of its ways leaves the editor's init patch the
// device's. Each case checks its invariants; the tests print how many
// cases ran and list every violation.

#include "device/DeviceLinkTestFixture.h"

#include "device/GlobalBlock.h"
#include "device/SysExMessages.h"
#include "library/category_manage.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"

#include <functional>
#include <iostream>

using namespace tolvek::test;
using Fault = VirtualSynth::Fault;

namespace
{
/** A request of the load-all, or a store of a transfer: where work waits. */
struct Wait
{
    const char* name;
    VirtualSynth::Request kind;
    int arg;
};

const Wait kLoadAllWaits[] = {
    { "version", VirtualSynth::Request::version, 0 },
    { "macro", VirtualSynth::Request::macro, 0 },
    { "global", VirtualSynth::Request::global, 0 },
    { "MIDI CC", VirtualSynth::Request::midiCc, 0 },
    { "touch curve 0", VirtualSynth::Request::hardware, 0 },
    { "touch curve 4", VirtualSynth::Request::hardware, 4 },
    { "hardware values", VirtualSynth::Request::hardware, 5 },
    { "category 0", VirtualSynth::Request::category, 0 },
    { "category 2", VirtualSynth::Request::category, 2 },
    { "category 4 (the empty one)", VirtualSynth::Request::category, 4 },
    { "patch A-001", VirtualSynth::Request::patch, 0 },
    { "patch B-065", VirtualSynth::Request::patch, 1 * 128 + 64 },
    { "patch D-128", VirtualSynth::Request::patch, 3 * 128 + 127 },
    { "init patch", VirtualSynth::Request::patch, 4 * 128 },
    { "current patch", VirtualSynth::Request::currentPatch, 0 },
};

/** A transfer, started as the user starts it, and the row it ends with. */
struct Transfer
{
    const char* name;
    int code, p1, p2; // the message that starts it
    int bank, number; // the selector's slot, where the file dialog's saves start
    const char* okRow;
    std::vector<Wait> parts;
};

const Transfer kTransfers[] = {
    { "save C-010 to the device", MSG_FILE_DIALOG_EXECUTE, 3, 0, 2, 9, "Dump patch OK.",
      { { "C-010", VirtualSynth::Request::patchStore, 2 * 128 + 9 } } },
    { "save as the init patch", MSG_SAVE_INIT_PATCH, 0, 0, 0, 0, "Save init patch OK.",
      { { "the init patch", VirtualSynth::Request::patchStore, 4 * 128 } } },
    { "save bank B to the device", MSG_FILE_DIALOG_EXECUTE, 3, 1, 1, 0, "Dump bank patches OK.",
      { { "B-001", VirtualSynth::Request::patchStore, 1 * 128 },
        { "B-065", VirtualSynth::Request::patchStore, 1 * 128 + 64 },
        { "B-128", VirtualSynth::Request::patchStore, 1 * 128 + 127 } } },
    { "save all patches to the device", MSG_FILE_DIALOG_EXECUTE, 3, 2, 0, 0, "Dump all patches OK.",
      { { "A-001", VirtualSynth::Request::patchStore, 0 },
        { "B-128", VirtualSynth::Request::patchStore, 1 * 128 + 127 },
        { "D-128", VirtualSynth::Request::patchStore, 3 * 128 + 127 } } },
    { "Save+Write", MSG_SEND_CATEGORIES, 0, 0, 0, 0, "Dump CATEGORY OK.",
      { { "category 0", VirtualSynth::Request::categoryStore, 0 },
        { "category 2", VirtualSynth::Request::categoryStore, 2 },
        { "category 3", VirtualSynth::Request::categoryStore, 3 } } },
};

class ResetMatrix : public DeviceLinkTest
{
protected:
    /** A new editor on a new device, loaded and with the monitor and the
        device's log empty. */
    void startCase (const std::string& name)
    {
        TearDown();
        synth = VirtualSynth();
        SetUp();
        caseName = name;
        ++cases;
        connectLoadedAndQuiet();
        if (! reports().isEmpty() || ! loadEnded())
            violation ("the first load did not end");
    }

    void violation (const std::string& text) { violations.push_back (caseName + ": " + text); }

    /** Lets the held answers go one at a time until the device has been
        asked for `wait` (its answer, if any, then held: on its way). */
    bool stepUntilAsked (const Wait& wait)
    {
        for (int i = 0; i < 20000; ++i)
        {
            drainMessagesWithoutWaiting (1);
            if (askedFor (wait.kind, wait.arg) > 0)
                return true;
            if (synth.heldCount() == 0 && ! fireNextDue())
                return false;
            synth.releaseHeld (1);
        }
        return false;
    }

    void pressResetAndYes()
    {
        dialogs.okCancelAnswers.push_back (true);
        handle (MSG_FACTORY_RESET);
    }

    void checkRefused (const char* row)
    {
        if (countReports (row) != 1)
            violation (std::string ("the reset was not refused once with \"") + row + "\"");
        if (synth.factoryResets != 0 || askedFor (VirtualSynth::Request::factoryReset, 0) != 0)
            violation ("the refused reset reached the device");
        if (reports().contains ("Factory reset sent."))
            violation ("the refused reset was reported sent");
    }

    /** The editor shows the device's content: its patches, global settings,
        CC map, categories, init patch and the patch it plays. */
    void checkHoldsTheDevicesContent()
    {
        if (! storeHoldsWhatTheDeviceHolds())
            violation ("the store does not hold the device's patches");
        for (int k = 0; k < 24; ++k)
            if (const auto taken = globalblock::takenValue (k, synth.global[(size_t) k]))
                if (editor->getGlobalPage().getGlobalParameter (k) != *taken)
                {
                    violation ("global value " + std::to_string (k) + " is not the device's");
                    break;
                }
        for (int s = 0; s < 16; ++s)
            if (editor->getGlobalPage().getCcNumber (s) != synth.ccMap[(size_t) s])
            {
                violation ("CC slot " + std::to_string (s) + " is not the device's");
                break;
            }
        auto& manager = editor->getCategoryManager();
        int named = 0;
        while (named < VirtualSynth::numCategories && ! synth.categories[(size_t) named].name.empty())
            ++named;
        if (manager.getNumCategories() != named)
            violation ("the manager holds " + std::to_string (manager.getNumCategories()) + " categories, the device "
                       + std::to_string (named));
        if (editor->getInitPatch() != synth.initPatch)
            violation ("the editor's init patch is not the device's");
        for (int p = 0; p < 188; ++p)
            if (access->editBuffer()[(size_t) p] != synth.editBuffer[(size_t) p])
            {
                violation ("the edit buffer is not the patch the device plays");
                break;
            }
    }

    void report (const std::string& what)
    {
        for (const auto& v : violations)
            std::cout << "  " << v << "\n";
        std::cout << "fault matrix: " << cases << " cases (" << what << "), " << violations.size() << " violations"
                  << std::endl;
        EXPECT_TRUE (violations.empty());
    }

    std::string caseName;
    std::vector<std::string> violations;
    int cases = 0;
};

TEST_F (ResetMatrix, AResetAtEveryWaitOfTheLoadAllIsRefused)
{
    for (const auto& wait : kLoadAllWaits)
    {
        startCase (std::string ("load-all: ") + wait.name);
        synth.holdReplies (true);
        refresh();
        if (! stepUntilAsked (wait))
        {
            violation ("the load never reached its wait");
            continue;
        }
        pressResetAndYes();
        checkRefused ("Factory reset fail. A load is running.");

        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        runToTheEnd();
        if (! reports().contains ("Change patch OK."))
            violation ("the load did not show the device's current patch");
        if (! failureRows().isEmpty() && failureRows() != juce::StringArray ("Factory reset fail. A load is running."))
            violation ("the load failed: " + failureRows().joinIntoString (" | ").toStdString());
        checkHoldsTheDevicesContent();
    }
    report ("a factory reset at every wait of the load-all");
}

TEST_F (ResetMatrix, AResetAtEveryPartOfATransferIsRefused)
{
    for (const auto& transfer : kTransfers)
        for (const auto& part : transfer.parts)
        {
            startCase (std::string (transfer.name) + ": " + part.name);
            // The editor's own edits, so that what the transfer leaves on the device shows.
            for (int slot = 0; slot < 512; ++slot)
                access->patchStore().set (slot * 188 + 40, (synth.patchInSlot (slot)[40] + 1) & 0x7F);
            access->editBuffer()[40] = (synth.initPatch[40] + 3) & 0x7F;
            editor->getPatchSelector().selectPatch (transfer.bank, transfer.number);
            const auto store = editor->getPatchStore();

            synth.holdReplies (true);
            handle (transfer.code, transfer.p1, transfer.p2, 0);
            if (! stepUntilAsked (part))
            {
                violation ("the transfer never reached its part");
                continue;
            }
            pressResetAndYes();
            checkRefused ("Factory reset fail. A transfer is running.");

            synth.holdReplies (false);
            synth.releaseHeld();
            pump();
            runToTheEnd();
            if (! reports().contains (transfer.okRow))
                violation (std::string ("the transfer did not end with \"") + transfer.okRow + "\"");
            if (editor->getPatchStore() != store && transfer.code != MSG_FILE_DIALOG_EXECUTE)
                violation ("the editor's patches changed");
            if (editor->getInitPatch() != synth.initPatch)
                violation ("the editor's init patch is not the device's");
        }
    report ("a factory reset at every part of a transfer");
}

TEST_F (ResetMatrix, AResetWithNoDeviceIsRefused)
{
    const struct
    {
        const char* name;
        std::function<void()> loseTheDevice;
        bool duringTheQuestion; // the device goes while "Yes" or "No" is still to be answered
    } ways[] = {
        { "never connected", [this] { fire (TIMER_CONNECT_POLL); }, false },
        { "lost and looked for",
          [this] {
              synth.vanish();
              fire (TIMER_WATCHDOG);
              fire (TIMER_CONNECT_POLL);
          },
          false },
        { "lost while the question waits",
          [this] {
              synth.vanish();
              fire (TIMER_WATCHDOG);
          },
          true },
        { "\"Refresh\", before the port scan", [this] { handle (MSG_REFRESH_PORTS, -1); }, false },
        { "\"Refresh\", the scan finding none",
          [this] {
              synth.vanish();
              handle (MSG_REFRESH_PORTS, -1);
              fire (TIMER_PORT_SCAN);
          },
          false },
        { "\"Refresh\" while the question waits", [this] { handle (MSG_REFRESH_PORTS, -1); }, true },
    };

    for (const auto& way : ways)
    {
        const bool neverConnected = way.name == std::string ("never connected");
        if (neverConnected)
        {
            TearDown();
            synth = VirtualSynth();
            synth.vanish();
            SetUp();
            caseName = way.name;
            ++cases;
        }
        else
        {
            startCase (way.name);
        }
        // Another port of the computer, which the editor opens without a device.
        synth.otherOutputs = { "Other Out" };
        // A refused reset asks nothing: an answer a case left must not answer the next question.
        dialogs.okCancelAnswers.clear();

        if (way.duringTheQuestion)
        {
            handle (MSG_FACTORY_RESET);
            way.loseTheDevice();
            if (! dialogs.answerOkCancel (true))
                violation ("no question was asked");
        }
        else
        {
            way.loseTheDevice();
            pressResetAndYes();
        }
        checkRefused ("Factory reset fail. Device not connected.");
        for (const auto& m : synth.sentElsewhere)
            if (m == sysex::buildFactoryReset())
                violation ("the reset went out on another port");

        // The device is found again: the editor loads and shows what it holds.
        synth.reappear();
        editor->getMonitor().clearEvents();
        for (int i = 0; i < 50 && ! (loadEnded() && reports().contains ("Change patch OK.")); ++i)
            if (! fireNextDue())
                break;
        if (! reports().contains ("Change patch OK."))
            violation ("the device was not loaded again: " + reports().joinIntoString (" | ").toStdString());
        if (! failureRows().isEmpty() && ! neverConnected)
            violation ("rows " + failureRows().joinIntoString (" | ").toStdString());
        checkHoldsTheDevicesContent();
    }
    report ("a factory reset with no device");
}

TEST_F (ResetMatrix, AnAllowedResetLeavesTheEditorHoldingTheDevicesContent)
{
    const struct
    {
        const char* name;
        std::function<void (VirtualSynth&)> fault;
    } reloads[] = {
        { "the reload answered", [] (VirtualSynth&) {} },
        { "its version late", [] (VirtualSynth& s) { s.injectFault (VirtualSynth::Request::version, -1, Fault::late); } },
        { "its first request lost", [] (VirtualSynth& s) { s.loseNextRequest(); } },
        { "its global block silent", [] (VirtualSynth& s) { s.injectFault (VirtualSynth::Request::global, -1, Fault::silent); } },
        { "its patch B-065 corrupt",
          [] (VirtualSynth& s) { s.injectFault (VirtualSynth::Request::patch, 1 * 128 + 64, Fault::corruptChecksum); } },
        { "its current patch late",
          [] (VirtualSynth& s) { s.injectFault (VirtualSynth::Request::currentPatch, -1, Fault::late); } },
    };

    for (const bool restarts : { false, true })
        for (const auto& reload : reloads)
        {
            startCase (std::string (restarts ? "restarting" : "going on at once") + ", " + reload.name);
            // The settings files of the pages as they stand before the reset.
            const ScratchFolder files;
            const struct
            {
                int save, open;
                juce::File file;
            } settingsFiles[] = {
                { MSG_SAVE_GLOBAL_FILE, MSG_OPEN_GLOBAL_FILE, files.folder.getChildFile ("global.syx") },
                { MSG_SAVE_EXPERT_FILE, MSG_OPEN_EXPERT_FILE, files.folder.getChildFile ("expert.syx") },
                { MSG_SAVE_MACRO_FILE, MSG_OPEN_MACRO_FILE, files.folder.getChildFile ("macro.syx") },
            };
            for (const auto& f : settingsFiles)
            {
                dialogs.fileAnswers.push_back (f.file);
                handle (f.save);
                if (! f.file.existsAsFile())
                    violation ("a settings file was not written");
            }
            synth.restartsOnReset = restarts;
            pressResetAndYes();
            const auto sentAtReset = synth.allSent.size();
            if (synth.factoryResets != 1 || countReports ("Factory reset sent.") != 1)
                violation ("the reset did not go out once with its row");

            // Before the device speaks, and again during the reload: the
            // content from before is asked to go out.
            const auto tryTheOldContent = [this, &settingsFiles] {
                handle (MSG_SEND_MIDI_CC_MAP);
                handle (MSG_SEND_GLOBAL);
                handle (MSG_SEND_MACRO);
                handle (MSG_SAVE_HARDWARE);
                handle (MSG_SAVE_TOUCH_CURVE, 2);
                for (const auto& f : settingsFiles)
                {
                    dialogs.fileAnswers.push_back (f.file);
                    handle (f.open);
                }
                select (0, 5);
                handle (MSG_FILE_DIALOG_EXECUTE, 3, 2, 0);
                handle (MSG_SAVE_INIT_PATCH);
                handle (MSG_SEND_CATEGORIES);
            };
            tryTheOldContent();

            reload.fault (synth);
            if (restarts)
                synth.finishRestart();
            else
                synth.sendKeepAlive();
            pump();
            if (! editor->isTimerRunning (TIMER_LOAD_ALL_START))
                violation ("no load followed once the device spoke");
            // Again while the reload runs, its first answer on its way.
            synth.holdReplies (true);
            fire (TIMER_LOAD_ALL_START);
            tryTheOldContent();
            synth.holdReplies (false);
            synth.releaseHeld();
            pump();
            runToTheEnd();
            for (int i = 0; i < 20 && ! reports().contains ("Change patch OK."); ++i)
            {
                synth.releaseHeld();
                if (! fireNextDue())
                    break;
            }

            // Content travels in data messages (02): stores, dumps, names
            // and single values; a global value aside, as the reload's
            // tempo comes back as one. Counted as sent, also while the
            // device restarts and reads nothing.
            for (size_t i = sentAtReset; i < synth.allSent.size(); ++i)
                if (const auto& m = synth.allSent[i]; m.size() > 7 && m[6] == 0x02 && m[7] != 0x08)
                {
                    violation ("content from before the reset went out");
                    break;
                }
            if (synth.global != VirtualSynth::factoryGlobal() || synth.ccMap != VirtualSynth::factoryCcMap())
                violation ("the device's factory settings were written over");
            if (! reports().contains ("Change patch OK."))
                violation ("the reload did not show the device's current patch");
            checkHoldsTheDevicesContent();
        }
    report ("an allowed factory reset, the device going on at once or restarting, its reload meeting a fault");
}

TEST_F (ResetMatrix, AFailedInitPatchSaveLeavesTheDevicesInitPatch)
{
    const juce::StringArray repeats { "Save init patch fail.Retry...", "Save init patch fail.Retry...",
                                      "Save init patch fail.Retry...", "Save init patch fail.Exit dump" };
    const struct
    {
        const char* name;
        std::function<void (VirtualSynth&)> fault;
        juce::StringArray rows;
    } ways[] = {
        { "refused in the long form", [] (VirtualSynth& s) { s.refuseStores (1, VirtualSynth::Refusal::longForm); },
          juce::StringArray ("Save init patch fail.") },
        { "refused four times in the short form",
          [] (VirtualSynth& s) { s.refuseStores (4, VirtualSynth::Refusal::shortForm); }, repeats },
        { "never acknowledged", [] (VirtualSynth& s) { s.staySilent (VirtualSynth::Request::patchStore); }, repeats },
        { "acknowledged", [] (VirtualSynth&) {}, juce::StringArray ("Save init patch OK.") },
    };

    for (const auto& way : ways)
        for (const bool shortAck : { false, true })
        {
            startCase (std::string (way.name) + (shortAck ? ", short acknowledgements" : ""));
            synth.storeAck = shortAck ? VirtualSynth::StoreAck::shortForm : VirtualSynth::StoreAck::longForm;
            const auto before = synth.initPatch;
            // What "INIT  SOUND" brings from the device's init patch, as the pages take it.
            editor->buttonClicked (&access->initSoundButton());
            pump();
            const auto initSound = access->editBuffer();
            for (int p = 0; p < P_NAME_0; ++p)
                if (p != P_BANK && p != P_PATCH)
                    access->editBuffer()[(size_t) p] = (synth.initPatch[(size_t) p] + 1) & 0x7F;
            way.fault (synth);

            handle (MSG_SAVE_INIT_PATCH);
            runTransferToItsEnd();
            if (reports() != way.rows)
                violation ("rows " + reports().joinIntoString (" | ").toStdString());
            const bool kept = way.rows.contains ("Save init patch OK.");
            if (kept == (synth.initPatch == before))
                violation (kept ? "the device did not keep the init patch" : "the device's init patch changed");
            if (editor->getInitPatch() != synth.initPatch)
                violation ("the editor's init patch is not the device's");

            editor->buttonClicked (&access->initSoundButton());
            pump();
            if (! kept && access->editBuffer() != initSound)
                violation ("\"INIT  SOUND\" is not the device's init patch");
        }
    report ("an init-patch save failing in each of its ways");
}
} // namespace
