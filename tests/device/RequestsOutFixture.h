#pragma once

// The editor on a virtual synthesizer, with what the tests of the load's
// requests out do to it: hold the device's answers until a request is out,
// change a value meanwhile, switch the device off and on, pick a patch on
// it, and check that the pages and the device agree afterwards.

#include "device/DeviceLinkTestFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "pages/expert/ExpertPageChildren.h"
#include "pages/expert/tabGlobal.h"
#include "pages/macros/MacroSetup.h"
#include "pages/macros/tabMacro.h"
#include "resources/FactoryBank.h"
#include "support/TextBankFiles.h"

#include <functional>

namespace tolvek::test
{
/** How the editor met the synthesizer before the load-all a test runs. */
enum class Start
{
    withTheSynth,
    withoutTheSynth,            // the built-in bank shown, then the synthesizer found
    withoutTheSynthOnATextBank  // the same with a text bank named by one blank in its place
};

inline const char* startName (Start start)
{
    switch (start)
    {
        case Start::withTheSynth: return "started with the synthesizer";
        case Start::withoutTheSynth: return "started without the synthesizer";
        case Start::withoutTheSynthOnATextBank: return "started without the synthesizer, on a text bank";
    }
    return "";
}

/** What opens the synthesizer's ports once it is there. */
enum class Finding
{
    byThePoll,
    byRefresh // "Refresh", its port scan
};

inline const char* findingName (Finding finding)
{
    return finding == Finding::byThePoll ? "found by the connection poll" : "found by Refresh's port scan";
}

class RequestsOut : public DeviceLinkTest
{
protected:
    using Fault = VirtualSynth::Fault;

    ScratchFolder files;

    /** Each case on an editor and a device of its own: what one case left
        out must not answer into the next. */
    void startAfresh()
    {
        DeviceLinkTest::TearDown();
        synth = VirtualSynth();
        DeviceLinkTest::SetUp();
    }

    /** startAfresh, then the start-up load-all of the test content, A-001
        played, run to its end. */
    void startAfreshAndLoadWhole()
    {
        startAfresh();
        synth.fillWithTestContent (4);
        synth.choosePatchOnDevice (0, 0);
        connect();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
    }

    /** A new editor and device (test content, A-001 played); with `fault`
        set, the start-up load-all runs to its end, after the editor showed
        its own bank for want of a synthesizer if `start` says so, and the
        user did `offline` on it. Nothing lets the watchdog reconnect yet. */
    void startThenLoad (Start start, const std::function<void()>& fault, const std::function<void()>& offline = {})
    {
        ASSERT_NO_FATAL_FAILURE (startThenFind (start, Finding::byThePoll, fault, offline));
        fire (TIMER_LOAD_ALL_START);
        ASSERT_NO_FATAL_FAILURE (runTheLoadAllToItsLastRow());
        synth.clearReceived();
        clearTheMonitor();
    }

    /** The rows that say a work failed, and those that say it went out. */
    static std::pair<juce::StringArray, juce::StringArray> refusalsAndOks (const juce::StringArray& rows)
    {
        juce::StringArray refusals, oks;
        for (const auto& row : rows)
        {
            if (row.containsIgnoreCase ("fail"))
                refusals.add (row);
            else if (row.contains ("OK"))
                oks.add (row);
        }
        return { refusals, oks };
    }

    /** Lets time pass until the running load-all listed its last row: a
        load-all that lost the device's current patch ends once that
        patch's patience ran out. */
    void runTheLoadAllToItsLastRow()
    {
        const auto ended = [this] {
            return countReports ("Load all fail!") + countReports ("Load current patch fail!") + countReports ("Change patch OK.") > 0;
        };
        for (int i = 0; i < 300 && ! ended(); ++i)
            ASSERT_TRUE (fireNextDue());
        ASSERT_TRUE (ended());
    }

    /** As startThenLoad up to the moment the synthesizer is found: its
        ports are open and the load-all waits to send its first request. */
    void startThenFind (Start start, Finding finding, const std::function<void()>& fault = {}, const std::function<void()>& offline = {})
    {
        startAfresh();
        synth.fillWithTestContent (4);
        const auto textBank = textBanks.folder.getChildFile (" ");
        textBank.deleteFile();
        if (start == Start::withoutTheSynthOnATextBank)
            textBanks.write (" ", completeTextBank());
        if (start != Start::withTheSynth)
        {
            ASSERT_NO_FATAL_FAILURE (startWithoutTheSynth());
            fire (TIMER_CONNECT_POLL);
            const auto carried = start == Start::withoutTheSynth ? builtInName : textBankName;
            ASSERT_EQ (patchNameFromValues (access->editBuffer().data()).trimEnd(), carried (0));
            ASSERT_EQ (editor->getPatchSelector().getPatchName (1, 59).trimEnd(), carried (128 + 59));
            if (offline)
                offline();
            synth.reappear();
        }
        synth.choosePatchOnDevice (0, 0);
        if (fault)
            fault();
        if (finding == Finding::byThePoll)
        {
            fire (TIMER_CONNECT_POLL);
        }
        else
        {
            handle (MSG_REFRESH_PORTS, -1);
            fire (TIMER_PORT_SCAN);
        }
        ASSERT_EQ (editor->getPortState(), 3);
        ASSERT_TRUE (editor->isTimerRunning (TIMER_LOAD_ALL_START));
        ASSERT_FALSE (access->loadAllActive());
        synth.clearReceived();
        clearTheMonitor();
    }

    static juce::String builtInName (int slot)
    {
        std::array<int32_t, kPatchSize> values {};
        for (int k = 0; k < kPatchSize; ++k)
            values[(size_t) k] = FactoryBank::data()[(size_t) (slot * kPatchSize + k)];
        return patchNameFromValues (values.data()).trimEnd();
    }

    /** The name of a slot of completeTextBank(). */
    static juce::String textBankName (int slot)
    {
        std::array<int32_t, kPatchSize> values {};
        for (int k = 0; k < kPatchSize; ++k)
            values[(size_t) k] = textBankValue (slot / 128, slot % 128, k);
        return patchNameFromValues (values.data()).trimEnd();
    }

    /** The file's records, each the device's own patch of the slot it names. */
    ::testing::AssertionResult holdsOnlyTheDevicesPatches (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes) || bytes.getSize() % 200 != 0 || bytes.getSize() == 0)
            return ::testing::AssertionFailure() << "no patch file: " << file.getSize() << " bytes";
        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        for (size_t offset = 0; offset < bytes.getSize(); offset += 200)
        {
            const auto* record = data + offset + 10; // the parameters behind the store's header
            const int slot = (record[P_BANK] & 3) * 128 + (record[P_PATCH] & 0x7F);
            const auto& patch = synth.patchInSlot (slot);
            for (int k = 0; k < kPatchSize; ++k)
                if (k != P_BANK && k != P_PATCH && record[k] != patch[(size_t) k])
                    return ::testing::AssertionFailure() << slotName (slot) << " byte " << k << " is not the device's";
        }
        return ::testing::AssertionSuccess();
    }

    tabMacro& macroPage() { return editor->getMacroPage(); }
    tabGlobal& expertPage() { return editor->getExpertPage(); }
    juce::Slider& noiseFloor() { return expertpage::child<juce::Slider> (expertPage(), "noiseFloorSlider"); }

    /** Box 1's minimum is macro value 21; its maximum is set high above. */
    void typeBox1Minimum (int value)
    {
        macroPage().getBox (1).getMinimumLabel().setText (juce::String (value), juce::sendNotificationSync);
        pump();
    }

    void setNoiseFloor (int value)
    {
        noiseFloor().setValue (value, juce::sendNotificationSync);
        pump();
    }

    /** The device holds other values than the tests change them to. */
    void giveTheDeviceOldValues()
    {
        synth.macro[21] = 17;
        synth.macro[22] = 100;
        synth.hardwareValues[2] = { 0, 5 };
        synth.patches[0][0][P_GLIDE_TIME] = 3;
    }

    /** A page's button that opens a chooser, answered with the file. */
    void runChooser (int code, const juce::File& answer)
    {
        dialogs.fileAnswers.push_back (answer);
        editor->postMessage (new CCustomMessage (code));
        pump();
    }

    /** Starts the page's load (its message), or the load-all sequence (0),
        with the device's answers held, and lets them out one at a time
        until (kind, arg) has been asked for: its answer is the first held. */
    void holdFrom (int load, Request kind, int arg)
    {
        synth.holdReplies (true);
        if (load != 0)
            editor->handleMessage (CCustomMessage (load));
        else
            editor->timerCallback (TIMER_LOAD_ALL_START);
        int ahead = 0;
        for (int i = 0; i < 5000 && askedFor (kind, arg) == 0; ++i)
        {
            synth.releaseHeld (1);
            ahead = synth.heldCount();
            drainMessages (1);
        }
        ASSERT_EQ (askedFor (kind, arg), 1) << "the load never asked for the answer";
        // What the device answered before it was asked (the serial number
        // after the version) goes out first.
        synth.releaseHeld (ahead);
        pump();
    }

    /** The device plays C-011 with an edit it never saved (glide 99); the
        ports open and the start-up load runs with the device's answers
        held until (kind, arg) is asked for. */
    void startUpPlayingAnUnsavedEditHeldAt (Request kind, int arg)
    {
        synth.currentBank = 2;
        synth.currentNumber = 10;
        synth.editBuffer = synth.patches[2][10];
        synth.editBuffer[P_GLIDE_TIME] = 99;
        fire (TIMER_CONNECT_POLL);
        ASSERT_EQ (editor->getPortState(), 3);
        ASSERT_NO_FATAL_FAILURE (holdFrom (0, kind, arg));
    }

    /** The patch dialog in "Load Patch(es) from Tolvek", run with one of
        its scopes: 0 the selector's patch, 1 its bank, 2 all patches. */
    void loadPatchesFromTheDialog (int scope)
    {
        access->loadFromDeviceButton().triggerClick();
        pump();
        auto& dialog = editor->getFileDialog();
        ASSERT_TRUE (dialog.isVisible());
        ASSERT_EQ (dialog.getMode(), saveLoadFileDialog::loadFromDevice);
        dialog.getOptionToggle (scope).setToggleState (true, juce::sendNotificationSync);
        dialog.getExecuteButton().triggerClick();
        pump();
        ASSERT_FALSE (dialog.isVisible());
    }

    /** The rows listed that are among the texts, in their order. */
    juce::StringArray rowsAmong (const juce::StringArray& texts)
    {
        juce::StringArray rows;
        for (const auto& row : reports())
            if (texts.contains (row))
                rows.add (row);
        return rows;
    }

    void clearTheMonitor() { editor->getMonitor().clearEvents(); }

    /** "Export Patch(es)" with its choice (0 all, 1 the current patch, 2 the current bank) to a new file. */
    juce::File exportTo (const juce::String& name, int choice)
    {
        const auto file = files.folder.getChildFile (name);
        file.deleteFile();
        dialogs.fileAnswers.push_back (file);
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, choice, 0);
        dialogs.fileAnswers.clear(); // a refused export asks for no file
        return file;
    }

    /** "Save Patch(es) to Tolvek" with its choice (0 the current patch, 1 its bank, 2 all). */
    void saveToTheDevice (int choice) { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, choice); }

    const int32_t* editorSlot (int slot) { return editor->getPatchStore().getRawDataPointer() + slot * kPatchSize; }

    bool editorHoldsTheDevicesPatch (int slot)
    {
        const auto& patch = synth.patchInSlot (slot);
        return std::equal (patch.begin(), patch.end(), editorSlot (slot));
    }

    /** A slot (bank * 128 + number) as the rows name it: "C-045". */
    static juce::String slotName (int slot)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + slot / 128)) + "-" + juce::String (slot % 128 + 1).paddedLeft ('0', 3);
    }

    /** The device, switched on again, is heard from before anything is due. */
    void switchTheDeviceOn()
    {
        synth.switchOn();
        synth.sendKeepAlive();
        pump();
    }

    /** Lets time pass until the next load-all has run to its end: the one
        about to start (a device that spoke after a wait for it), or the one
        the watchdog's reconnection starts. */
    void runTheNextLoadAll()
    {
        const int started = countReports ("Load all start ...") - (editor->isTimerRunning (TIMER_LOAD_ALL_START) ? 1 : 0);
        for (int i = 0; i < 400; ++i)
        {
            if (countReports ("Load all start ...") > started && ! editor->isTimerRunning (TIMER_LOAD_ALL_START) && loadEnded())
                return;
            if (! fireNextDue())
                return;
        }
    }

    /** The load-all sequence, started and run to its end. */
    void loadAll()
    {
        editor->timerCallback (TIMER_LOAD_ALL_START);
        pump();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
    }

    /** Three load-alls more, each asking for every block once and listing
        no failure, the pages showing what the device holds: nothing lost or
        answered before costs them a request. */
    void expectThreePlainLoadAlls()
    {
        for (int round = 1; round <= 3; ++round)
        {
            SCOPED_TRACE ("load-all " + std::to_string (round) + " after");
            synth.clearReceived();
            clearTheMonitor();
            ASSERT_NO_FATAL_FAILURE (loadAll());
            for (const char* request : { "version", "macro", "global", "midicc", "hw 0", "hw 1", "hw 2", "hw 3", "hw 4", "hw 5", "current" })
                EXPECT_EQ (countLog (request), 1) << request;
            for (const char* row : { "Load MACRO OK.", "Load Global data OK.", "Load MIDI CC OK.", "Load HARDWARE OK.",
                                     "Load all patches OK.", "Change patch OK." })
                EXPECT_EQ (countReports (row), 1) << row;
            EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
            EXPECT_EQ (macroPage().getValue (21), synth.macro[21]);
            EXPECT_EQ (expertPage().getHardwareValue (2, 0), synth.hardwareValues[2][1]);
        }
    }

    /** The edit buffer, the patch selector and the device agree on the patch
        the device plays: its slot, its values and its name. */
    void expectTheDevicesCurrentPatchShown()
    {
        EXPECT_EQ (editor->getPatchSelector().getCurrentBank(), synth.currentBank);
        EXPECT_EQ (editor->getPatchSelector().getCurrentPatch(), synth.currentNumber);
        const auto& buffer = access->editBuffer();
        int differing = 0;
        for (int k = 0; k < VirtualSynth::patchBytes; ++k)
            if (buffer[(size_t) k] != synth.editBuffer[(size_t) k])
                ++differing;
        EXPECT_EQ (differing, 0) << "edit buffer: glide " << buffer[P_GLIDE_TIME] << ", name " << nameIn (buffer)
                                 << "; device: glide " << (int) synth.editBuffer[P_GLIDE_TIME] << ", name "
                                 << nameIn (synth.editBuffer);
    }

    template <typename Buffer>
    static std::string nameIn (const Buffer& buffer)
    {
        std::string name;
        for (int k = P_NAME_0; k <= P_NAME_9; ++k)
            name += (char) buffer[(size_t) k];
        return name;
    }

    /** How the answer to the load-all's current-patch request comes, the
        knob having been turned after it was asked for. */
    enum class PatchAnswer
    {
        onItsWay,   // sent before the knob's value arrived, handed over after it
        inTheQueue, // in the editor's message queue already while the knob turns
        repeated,   // on its way, and sent twice
        late,       // a while after, before the next thing the device sends
        lost,       // never
    };

    static const char* patchAnswerName (PatchAnswer answer)
    {
        switch (answer)
        {
            case PatchAnswer::onItsWay: return "answer on its way";
            case PatchAnswer::inTheQueue: return "answer in the queue";
            case PatchAnswer::repeated: return "answer repeated";
            case PatchAnswer::late: return "answer late";
            case PatchAnswer::lost: return "answer lost";
        }
        return "";
    }

    static constexpr PatchAnswer allPatchAnswers[] = { PatchAnswer::onItsWay, PatchAnswer::inTheQueue, PatchAnswer::repeated,
                                                       PatchAnswer::late, PatchAnswer::lost };

    /** The load-all runs up to its last request, the current patch; the
        change is made while that is out, and the answer comes as it says. */
    void changeWhileTheCurrentPatchIsAwaited (PatchAnswer answer, const std::function<void()>& make)
    {
        if (answer == PatchAnswer::repeated)
            synth.injectFault (Request::currentPatch, -1, Fault::repeated);
        else if (answer == PatchAnswer::late)
            synth.injectFault (Request::currentPatch, -1, Fault::late);
        else if (answer == PatchAnswer::lost)
            synth.injectFault (Request::currentPatch, -1, Fault::silent);
        holdFrom (0, Request::currentPatch, 0);
        if (answer == PatchAnswer::inTheQueue)
        {
            synth.holdReplies (false);
            synth.releaseHeld();
        }
        make();
        pump();

        synth.holdReplies (false);
        if (answer == PatchAnswer::onItsWay || answer == PatchAnswer::repeated)
            synth.releaseHeld();
        pump();
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
        // The late answer goes out before what the device sends next.
        if (answer == PatchAnswer::late)
        {
            synth.sendKeepAlive();
            pump();
        }
        EXPECT_FALSE (synth.hasFaultsLeft()) << "the fault fell on no answer";
        synth.clearFaults();
    }

    /** What the device holds back is let out, and time passes until the
        load has ended. */
    void letTheAnswersCome()
    {
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        // An editor that never lets the device have the last word would ask
        // for its current patch again at each answer, without end.
        ASSERT_LE (askedFor (Request::currentPatch, 0), 4) << "the current patch is asked for on and on";
        runLoadToItsEnd (300);
        ASSERT_TRUE (loadEnded());
    }

    /** Steps taken as the message loop hands them over, without letting
        anything else in. */
    void handleNow (int code, int p1 = 0, int p2 = 0, int p3 = 0) { editor->handleMessage (CCustomMessage (code, p1, p2, p3)); }

    /** Messages that change the device's slots or its current sound. */
    int changesSent()
    {
        return synth.countReceived (Request::singleValue) + synth.countReceived (Request::patchStore)
             + synth.countReceived (Request::patchName);
    }

    /** The selector's step buttons and lists, the filter's list among them, are off. */
    bool choosingIsOff()
    {
        auto& selector = editor->getPatchSelector();
        return ! selector.getNextButton().isEnabled() && ! selector.getPrevButton().isEnabled()
            && ! selector.getPatchCombo().isEnabled() && ! selector.getBankCombo().isEnabled()
            && ! selector.getCategoryCombo().isEnabled();
    }

    /** What the device holds back goes, but the current patch, which it
        never sends, and the load-all's patience for it runs out. */
    void letTheCurrentPatchsPatiencePass()
    {
        synth.holdReplies (false);
        synth.releaseHeld();
        pump();
        letTimePass (30000);
    }

    /** The load-all's request for the current patch is out: its answer is
        lost, the step `code` names (0: none) is handled, and the current
        patch's patience runs out. */
    void loseTheCurrentPatchBeside (int code)
    {
        synth.dropHeld();
        if (code != 0)
            handle (code);
        letTheCurrentPatchsPatiencePass();
    }

    /** The device's held answers go, the current patch's last, and the steps
        are handled from the queue after its arrival and before its verdict,
        which the editor gives two turns of the message loop later, as a
        choice or a save the user made meanwhile would be. False when they
        did not come in that gap. */
    bool runInTheGapBeforeTheVerdict (const std::function<void()>& steps)
    {
        synth.holdReplies (false);
        synth.releaseHeld();
        bool inTheGap = false;
        juce::MessageManager::callAsync ([&] {
            inTheGap = ! access->awaits (RequestsOutAccount::Kind::currentPatch) && ! reports().contains ("Change patch OK.");
            steps();
        });
        drainMessages (1);
        return inTheGap;
    }

    void turnTheGlideKnob (int value) { editor->postMessage (new CCustomMessage (MSG_PATCH_PARAM, P_GLIDE_TIME, value)); }

    /** The glide knob turned to 108 while the load-all's current patch is
        awaited, its answer coming as `answer` says; the device takes it. */
    void turnTheGlideKnobWhileTheCurrentPatchIsAwaited (PatchAnswer answer)
    {
        changeWhileTheCurrentPatchIsAwaited (answer, [this] { turnTheGlideKnob (108); });
        ASSERT_EQ (synth.editBuffer[P_GLIDE_TIME], 108) << "the knob's value never reached the device";
    }

    /** Box 1's Min typed with no request out, then "Load from Tolvek" on
        "MACRO": nothing kept from before costs it a request. */
    void expectAChangeWithNothingOutCostsTheNextMacroLoadNothing (int value)
    {
        typeBox1Minimum (value);
        ASSERT_EQ (synth.macro[21], value);
        synth.clearReceived();
        clearTheMonitor();
        handle (MSG_LOAD_MACRO);
        runLoadToItsEnd();
        ASSERT_TRUE (loadEnded());

        EXPECT_EQ (synth.countReceived (Request::macro), 1) << "the load asked again for the answer it had";
        EXPECT_EQ (macroPage().getValue (21), value);
        EXPECT_EQ (countReports ("Load MACRO OK."), 1);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
    }
};
} // namespace tolvek::test
