#pragma once

#include "editor/MainContentComponent.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "support/EditorClock.h"
#include "support/FakeDialogService.h"
#include "support/MainContentComponentTestAccess.h"
#include "support/MessagePump.h"
#include "support/MonitorReports.h"
#include "support/ScratchFolder.h"
#include "support/VirtualSynth.h"
#include "widgets/CMidiEventTableList.h"

#include <gtest/gtest.h>

namespace tolvek::test
{
/** The real main component connected to a virtual synthesizer. Timers are
    fired by hand; replies travel the MIDI-input path and are delivered by
    pumping messages. */
class DeviceLinkTest : public ::testing::Test
{
protected:
    using Request = VirtualSynth::Request;

    VirtualSynth synth; // outlives the editor's ports
    FakeDialogService dialogs;
    ScratchFolder textBanks; // an empty text-bank folder: never the real current one
    std::unique_ptr<MainContentComponent> editor;
    std::unique_ptr<MainContentComponentTestAccess> access;
    /** What the firmware updater of the next editor made carries: a test
        that starts an update gives synthetic data. */
    const UpdateSequence::BuiltInData* updateData = nullptr;

    void SetUp() override
    {
        editor = std::make_unique<MainContentComponent> (EditorServices { synth, dialogs, updateData });
        editor->runTimersByHand(); // time passes only where the test says so
        editor->setTextBankFolder (textBanks.folder);
        access = std::make_unique<MainContentComponentTestAccess> (*editor);
        drainMessages (2);
    }

    void TearDown() override
    {
        access.reset();
        editor.reset();
        drainMessages (2);
        // Whatever the test did, nothing of the device's work reached a
        // port that is not the synthesizer's.
        for (const auto& stray : synth.workSentElsewhere())
            ADD_FAILURE() << "sent to another port: " << stray;
    }

    /** Delivers replies until nothing more moves (or the bound is hit). */
    void pump (int rounds = 3000)
    {
        int quiet = 0;
        size_t last = synth.received.size();
        for (int i = 0; i < rounds && quiet < 3; ++i)
        {
            drainMessages (1);
            quiet = synth.received.size() == last ? quiet + 1 : 0;
            last = synth.received.size();
        }
    }

    void fire (int timerId)
    {
        editor->timerCallback (timerId);
        pump();
    }

    /** Handles one message now, as the message loop would, then delivers replies. */
    void handle (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        editor->handleMessage (CCustomMessage (code, p1, p2, p3));
        pump();
    }

    /** A choice in the selector: it shows the slot, then posts it. */
    void select (int bank, int number)
    {
        editor->getPatchSelector().selectPatch (bank, number);
        handle (MSG_SELECT_PATCH, bank, number);
    }

    /** "Load Patch(es)" and "Open File...": the open panel answers the
        file, and the dialog checks it. */
    void chooseFile (const juce::File& file)
    {
        editor->getFileDialog().setMode (saveLoadFileDialog::loadFromFile);
        dialogs.fileAnswers.push_back (file);
        handle (MSG_FILE_DIALOG_OPEN_FILE);
    }

    /** The file chosen, then "Load" with the dialog's choice (1 also to the
        device, 2 to the editor only) into bank and number. */
    void loadFile (const juce::File& file, int choice, int bank, int number)
    {
        chooseFile (file);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, choice, bank << 8 | number);
    }

    /** A new editor with no synthesizer: the computer lists only another
        port, which the editor opens as its output. */
    void startWithoutTheSynth()
    {
        access.reset();
        editor.reset();
        drainMessages (2);
        synth.vanish();
        synth.otherOutputs = { "Midi Through Port-0" };
        synth.otherInputs = { "Midi Through Port-0" };
        DeviceLinkTest::SetUp();
        pump();
        ASSERT_TRUE (editor->getDeviceLink().hasOutput());
        ASSERT_EQ (editor->getOutputList().getText(), "Midi Through Port-0");
    }

    /** "Refresh": the ports close, the scan finds them and the load starts. */
    void refresh()
    {
        handle (MSG_REFRESH_PORTS, -1);
        fire (TIMER_PORT_SCAN);
        fire (TIMER_LOAD_ALL_START);
    }

    /** The connection poll finds the device and the load starts. */
    void connect()
    {
        fire (TIMER_CONNECT_POLL);
        ASSERT_EQ (editor->getPortState(), 3);
        fire (TIMER_LOAD_ALL_START);
    }

    /** Connected and loaded with patch 0/0 current on the device, then with
        nothing in the request log or the monitor: a test sees only its own
        traffic. */
    void connectLoadedAndQuiet()
    {
        synth.choosePatchOnDevice (0, 0);
        connect();
        ASSERT_FALSE (access->loadAllActive());
        synth.clearReceived();
        editor->getMonitor().clearEvents();
    }

    juce::StringArray reports() { return monitorReports (*editor); }

    /** Rows that say a gesture or a load failed. */
    juce::StringArray failureRows()
    {
        juce::StringArray rows;
        for (const auto& row : reports())
            if (row.containsIgnoreCase ("fail"))
                rows.add (row);
        return rows;
    }

    /** How often the synthesizer was asked for (kind, arg). */
    int askedFor (Request kind, int arg)
    {
        return (int) std::count_if (synth.received.begin(), synth.received.end(),
                                    [&] (const VirtualSynth::Received& r) { return r.kind == kind && r.arg == arg; });
    }

    int countReports (const juce::String& text)
    {
        const auto all = reports();
        return (int) std::count (all.begin(), all.end(), text);
    }

    int countLog (const std::string& entry)
    {
        const auto log = synth.requestLog();
        return (int) std::count (log.begin(), log.end(), entry);
    }

    bool timerAt (int id, int ms) { return editor->isTimerRunning (id) && editor->getTimerInterval (id) == ms; }

    /** Lets time pass: fires the running timer that is due first. An
        answer held back as late goes out right after the editor's repeat,
        so the two arrive together. False when no timer runs. */
    bool fireNextDue()
    {
        if (! fireNextDueTimer (*editor, synth))
            return false;
        pump();
        return true;
    }

    /** Lets ms of idle time pass on the hand clock, with the device
        keeping the link alive while it is on. */
    void letTimePass (int ms)
    {
        tolvek::test::letTimePass (*editor, synth, ms, [this] { pump(); });
    }

    bool loadEnded() { return isLoadEnded (*access); }

    /** Fires timers until the running load has ended (completed or failed). */
    void runLoadToItsEnd (int maxFirings = 100)
    {
        for (int i = 0; i < maxFirings && ! loadEnded(); ++i)
            if (! fireNextDue())
                break;
    }

    /** Lets time pass until no load or transfer is left. */
    void runToTheEnd()
    {
        for (int i = 0; i < 300 && ! (loadEnded() && isTransferEnded (*access)); ++i)
            if (! fireNextDue())
                break;
    }

    /** Fires timers until the running transfer has ended. */
    void runTransferToItsEnd (int maxFirings = 100)
    {
        for (int i = 0; i < maxFirings && ! isTransferEnded (*access); ++i)
            if (! fireNextDue())
                break;
    }

    /** Every patch slot of the store holds the device's patch for it. */
    bool storeHoldsTheDevicesPatches()
    {
        const auto& store = editor->getPatchStore();
        for (int slot = 0; slot < 512; ++slot)
            for (int k = 0; k < 188; ++k)
                if (store[slot * 188 + k] != synth.patches[(size_t) (slot / 128)][(size_t) (slot % 128)][(size_t) k])
                    return false;
        return true;
    }

    /** As storeHoldsTheDevicesPatches, but the slot of the patch the device
        plays may hold it as played (with changes not saved on the device). */
    bool storeHoldsWhatTheDeviceHolds()
    {
        const auto& store = editor->getPatchStore();
        const int played = synth.editBuffer[2] * 128 + synth.editBuffer[3];
        for (int slot = 0; slot < 512; ++slot)
        {
            const auto& patch = synth.patches[(size_t) (slot / 128)][(size_t) (slot % 128)];
            const auto holds = [&] (const std::array<uint8_t, 188>& p) {
                for (int k = 0; k < 188; ++k)
                    if (store[slot * 188 + k] != p[(size_t) k])
                        return false;
                return true;
            };
            if (! holds (patch) && ! (slot == played && holds (synth.editBuffer)))
                return false;
        }
        return true;
    }

    /** Connects with one kind of request unanswered: it goes out once under
        its time-out, and five expiries send it five times more, each after
        a retry row. The sixth expiry, which gives the step up, is the
        caller's. */
    void connectAndExhaustRepeats (Request silent, const std::string& logEntry, int timerId, int timeoutMs,
                                   const juce::String& retryReport)
    {
        synth.staySilent (silent);
        connect();
        ASSERT_EQ (countLog (logEntry), 1);
        EXPECT_TRUE (timerAt (timerId, timeoutMs));

        for (int i = 0; i < 5; ++i)
            fire (timerId);
        EXPECT_EQ (countLog (logEntry), 6);
        EXPECT_EQ (countReports (retryReport), 5);
    }
};
} // namespace tolvek::test
