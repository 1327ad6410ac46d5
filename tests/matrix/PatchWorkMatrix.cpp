// Every way to select a patch and every way to store one, taken at each wait
// of the start-up load's end: a patch slot, the init patch, the device's
// current patch while it is asked for, and between its arrival and its
// verdict. Before the device's current patch is shown nothing reaches the
// device, nothing is selected or stored, the step buttons and the lists
// stay off, and each refusal lists its row; once it is shown each works.
// Then each way the load-all ends without that patch, each followed by
// every way to select or store: each works as after a complete load, but
// what the pages started with is never saved. The tables print their case
// counts and list every violation.

#include "device/RequestsOutFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "support/PatchFileBytes.h"

#include <functional>
#include <iostream>
#include <sstream>

using namespace tolvek::test;

namespace
{
enum class Wait
{
    aSlot,          // the load at A-118
    theInitPatch,   // the init patch, the step before the current patch
    asked,          // the current patch asked for
    beforeVerdict,  // the current patch arrived, its verdict not given
};

const char* waitName (Wait wait)
{
    switch (wait)
    {
        case Wait::aSlot: return "the load at A-118";
        case Wait::theInitPatch: return "the init patch";
        case Wait::asked: return "the current patch asked for";
        case Wait::beforeVerdict: return "the current patch before its verdict";
    }
    return "";
}

constexpr Wait kWaits[] = { Wait::aSlot, Wait::theInitPatch, Wait::asked, Wait::beforeVerdict };

class PatchWorkAtTheLoadsEnd : public RequestsOut
{
protected:
    /** One way to select or store: how it runs (without letting the message
        loop turn, so that it can come between an answer and its verdict),
        the row its refusal lists (none for a step that has nowhere to go),
        and whether it did its work once allowed. */
    struct Work
    {
        const char* name;
        std::function<void (PatchWorkAtTheLoadsEnd&)> run;
        const char* refusalRow;
        bool selects;
        std::function<bool (PatchWorkAtTheLoadsEnd&)> done;
        /** It saves what the pages show, which must be a patch. */
        bool savesThePages = false;
        /** What it writes of the device: nothing, the device's slots when
            there is a device (after the editor's), or only the device's. */
        enum class Device
        {
            nothing,
            ifThere,
            only
        } device = Device::nothing;
    };

    juce::File patchFile, exportFile;
    std::vector<int32_t> storeBefore;
    std::array<uint8_t, 188> initBefore {};

    patchSelector& selector() { return editor->getPatchSelector(); }

    std::vector<int32_t> store() const
    {
        const auto& s = editor->getPatchStore();
        return std::vector<int32_t> (s.begin(), s.end());
    }

    void saveInto (int choice)
    {
        handleNow (MSG_SAVE_PATCH_DIALOG);
        editor->getFileDialog().getNameLabel().setText ("Saved", juce::dontSendNotification);
        handleNow (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, choice, 2 << 8 | 9);
    }

    void loadTheFile (int choice)
    {
        editor->getFileDialog().setMode (saveLoadFileDialog::loadFromFile);
        dialogs.fileAnswers.push_back (patchFile);
        handleNow (MSG_FILE_DIALOG_OPEN_FILE);
        handleNow (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromFile, choice, 2 << 8 | 9);
    }

    bool slotSaved() { return patchNameFromValues (editor->getPatchStore().getRawDataPointer() + patchStoreIndex (2, 9)).trimEnd() == "Saved"; }
    bool slotFromFile() { return patchNameFromValues (editor->getPatchStore().getRawDataPointer() + patchStoreIndex (2, 9)).trimEnd() == "File 3"; }
    bool storesWentOut() { return synth.countReceived (Request::patchStore) > 0; }
    bool selectedOtherThan (int bank, int number) { return access->currentBank() != bank || access->currentProgram() != number; }

    /** The editor, and the device where it is there, play the editor's
        init patch (its latch as the switch sends it: 127 for any value
        but 0). */
    bool playsTheInitPatch()
    {
        const auto& init = editor->getInitPatch();
        for (int p = 0; p < P_NAME_0; ++p)
        {
            if (p == P_BANK || p == P_PATCH)
                continue;
            const int expected = p == P_ARP_LATCH && init[(size_t) p] != 0 ? 127 : init[(size_t) p];
            if (access->editBuffer()[(size_t) p] != expected || (synth.isPresent() && synth.editBuffer[(size_t) p] != expected))
                return false;
        }
        return true;
    }

    std::vector<Work> works()
    {
        const auto selected = [] (PatchWorkAtTheLoadsEnd& t) { return t.selectedOtherThan (2, 10); };
        return {
            { "\">\"", [] (PatchWorkAtTheLoadsEnd& t) { t.selector().buttonClicked (&t.selector().getNextButton()); },
              "Change patch fail! A load is running.", true, selected },
            { "\"<\"", [] (PatchWorkAtTheLoadsEnd& t) { t.selector().buttonClicked (&t.selector().getPrevButton()); },
              "Change patch fail! A load is running.", true, selected },
            { "the patch list", [] (PatchWorkAtTheLoadsEnd& t) { t.selector().getPatchCombo().setSelectedItemIndex (40, juce::sendNotificationSync); },
              "Change patch fail! A load is running.", true, selected },
            { "the bank list", [] (PatchWorkAtTheLoadsEnd& t) { t.selector().getBankCombo().setSelectedItemIndex (3, juce::sendNotificationSync); },
              "Change patch fail! A load is running.", true, selected },
            { "the category filter's list",
              [] (PatchWorkAtTheLoadsEnd& t) {
                  t.selector().setFilterEnabled (true);
                  t.selector().takeCategoryMembers (t.editor->getCategoryManager());
                  t.selector().fillFilteredPatchCombo();
                  t.selector().getPatchCombo().setSelectedItemIndex (1, juce::sendNotificationSync);
              },
              // The filter's members need not hold another patch: asked for, the choice is not refused.
              "Change patch fail! A load is running.", true, [] (PatchWorkAtTheLoadsEnd& t) { return t.failureRows().isEmpty(); } },
            { "\"INIT  SOUND\"", [] (PatchWorkAtTheLoadsEnd& t) { t.editor->buttonClicked (&t.access->initSoundButton()); },
              "Change patch fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.playsTheInitPatch(); } },
            { "\"Save Patch\" to Tolvek and Editor", [] (PatchWorkAtTheLoadsEnd& t) { t.saveInto (1); },
              "Dump patch fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.slotSaved() && t.storesWentOut(); },
              true, Work::Device::ifThere },
            { "\"Save Patch\" to Editor only", [] (PatchWorkAtTheLoadsEnd& t) { t.saveInto (2); },
              "Save patch fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.slotSaved(); }, true },
            { "\"Save Patch(es) to Tolvek\", the patch",
              [] (PatchWorkAtTheLoadsEnd& t) { t.handleNow (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0, 0); },
              "Dump patch fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.storesWentOut(); }, true, Work::Device::only },
            { "\"Save Patch(es) to Tolvek\", the bank",
              [] (PatchWorkAtTheLoadsEnd& t) { t.handleNow (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 1, 0); },
              "Dump patch fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.storesWentOut(); }, false, Work::Device::only },
            { "\"Save Patch(es) to Tolvek\", all",
              [] (PatchWorkAtTheLoadsEnd& t) { t.handleNow (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 2, 0); },
              "Dump patch fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.storesWentOut(); }, false, Work::Device::only },
            { "\"Save current patch as Init patch\"", [] (PatchWorkAtTheLoadsEnd& t) { t.handleNow (MSG_SAVE_INIT_PATCH); },
              "Save init patch fail. A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.storesWentOut(); }, true, Work::Device::only },
            { "a patch file to Tolvek and Editor", [] (PatchWorkAtTheLoadsEnd& t) { t.loadTheFile (1); },
              "Load file fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.slotFromFile() && t.storesWentOut(); },
              false, Work::Device::ifThere },
            { "a patch file to the Editor", [] (PatchWorkAtTheLoadsEnd& t) { t.loadTheFile (2); },
              "Load file fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.slotFromFile(); } },
            { "an export of all patches",
              [] (PatchWorkAtTheLoadsEnd& t) {
                  t.dialogs.fileAnswers.push_back (t.exportFile);
                  t.handleNow (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::exportToFile, 0, 0);
              },
              "Export all patches fail! A load is running.", false, [] (PatchWorkAtTheLoadsEnd& t) { return t.exportFile.existsAsFile(); } },
        };
    }

    /** The work, run on a quiet monitor and device, a step from C-011
        where it steps, to its transfer's end. */
    void runToItsEnd (const Work& work)
    {
        clearTheMonitor();
        synth.clearReceived();
        exportFile.deleteFile();
        if (work.name == std::string ("\"<\"") || work.name == std::string ("\">\""))
            selector().selectPatch (2, 10);
        work.run (*this);
        pump();
        runTransferToItsEnd();
    }

    /** The device plays C-011 with an edit it never saved; the start-up
        load runs to the wait, where the work runs. */
    void runAtTheWait (Wait wait, const Work& work, std::vector<std::string>& violations)
    {
        const auto violation = [&] (const std::string& what) { violations.push_back (std::string (work.name) + " at " + waitName (wait) + ": " + what); };

        startAfresh();
        synth.fillWithTestContent (4);
        const auto bytes = patchRecord (0, 0, patchWith (3, "File 3"));
        patchFile = files.write ("single3.syx", bytes.data(), bytes.size());
        exportFile = files.folder.getChildFile ("export.syx");
        exportFile.deleteFile();

        startUpPlayingAnUnsavedEditHeldAt (wait == Wait::aSlot ? Request::patch : wait == Wait::theInitPatch ? Request::patch : Request::currentPatch,
                                           wait == Wait::aSlot ? 117 : wait == Wait::theInitPatch ? 4 * 128 : 0);
        clearTheMonitor();
        const int sentBefore = changesSent();
        storeBefore = store();
        std::copy (editor->getInitPatch().begin(), editor->getInitPatch().end(), initBefore.begin());
        const auto bufferBefore = access->editBuffer();
        const int bankBefore = access->currentBank(), numberBefore = access->currentProgram();

        bool choosingOff = false;
        const auto runIt = [&] {
            work.run (*this);
            choosingOff = choosingIsOff();
        };
        if (wait == Wait::beforeVerdict)
        {
            if (! runInTheGapBeforeTheVerdict (runIt))
                violation ("did not run between the current patch's arrival and its verdict");
        }
        else
        {
            runIt();
        }
        // What the work posted is handled; the answers stay held.
        if (wait != Wait::beforeVerdict)
            drainMessages (4);

        const auto rows = failureRows();
        const bool rowAsExpected = rows == juce::StringArray (work.refusalRow) || (work.selects && rows.isEmpty());
        if (! rowAsExpected)
            violation ("rows \"" + rows.joinIntoString (" | ").toStdString() + "\", not \"" + work.refusalRow + "\"");
        if (changesSent() != sentBefore)
            violation ("sent " + std::to_string (changesSent() - sentBefore) + " changes or stores to the device");
        // The verdict stores and shows the device's current patch: before
        // it, nothing else changes.
        if (wait != Wait::beforeVerdict)
        {
            if (store() != storeBefore)
                violation ("the editor's slots changed");
            if (access->editBuffer() != bufferBefore || access->currentBank() != bankBefore || access->currentProgram() != numberBefore)
                violation ("a patch was selected");
        }
        else if (! std::equal (storeBefore.begin() + patchStoreIndex (2, 9), storeBefore.begin() + patchStoreIndex (2, 10),
                               editor->getPatchStore().begin() + patchStoreIndex (2, 9)))
        {
            violation ("the slot saved into changed");
        }
        if (! std::equal (initBefore.begin(), initBefore.end(), editor->getInitPatch().begin()))
            violation ("the editor's init patch changed");
        if (! choosingOff)
            violation ("the step buttons or lists are on");
        if (exportFile.existsAsFile())
            violation ("a file was written");
        dialogs.fileAnswers.clear();

        // The device's current patch comes: it is shown, and the work now works.
        letTheAnswersCome();
        if (countReports ("Change patch OK.") != 1)
            violation ("\"Change patch OK.\" listed " + std::to_string (countReports ("Change patch OK.")) + " times");
        if (access->currentBank() != 2 || access->currentProgram() != 10 || selector().getCurrentBank() != 2 || selector().getCurrentPatch() != 10)
            violation ("the device's current patch is not the one shown");
        if (synth.editBuffer[P_GLIDE_TIME] != 99)
            violation ("the device's unsaved sound was replaced");
        if (! work.selects && changesSent() != sentBefore)
            violation ("a refused save went out after the load");
        if (choosingIsOff())
            violation ("the step buttons stay off after the load");

        runToItsEnd (work);
        if (! work.done (*this))
            violation ("does not work once the current patch is shown: " + reports().joinIntoString (" | ").toStdString());
    }

    /** A way the start-up load-all ends before it shows the device's
        current patch: where it is held, what ends it, its row, and whether
        the device's ports are gone after it. */
    struct Ending
    {
        const char* name;
        Request heldAt;
        int arg;
        std::function<void (PatchWorkAtTheLoadsEnd&)> end;
        const char* row;
        bool deviceGone;
        /** The slots the load never reached, as an export of all names them. */
        const char* notLoaded = "";
    };

    std::vector<Ending> endings()
    {
        return {
            // Late in the patch step: the slots the works use were loaded.
            { "the ports gone at D-118", Request::patch, 3 * 128 + 117,
              [] (PatchWorkAtTheLoadsEnd& t) {
                  t.synth.vanish();
                  t.letTimePass (60000);
              },
              "Load all fail!", true, "D-118 to D-128" },
            { "the ports gone after the current patch's request", Request::currentPatch, 0,
              [] (PatchWorkAtTheLoadsEnd& t) {
                  t.synth.vanish();
                  t.letTimePass (16000);
              },
              "Load current patch fail!", true },
            { "\"Refresh\", the ports gone before the scan", Request::currentPatch, 0,
              [] (PatchWorkAtTheLoadsEnd& t) {
                  t.handle (MSG_REFRESH_PORTS, -1);
                  t.synth.vanish();
                  t.fire (TIMER_PORT_SCAN);
              },
              "Load current patch fail!", true },
            { "the current patch's patience", Request::currentPatch, 0, [] (PatchWorkAtTheLoadsEnd& t) { t.loseTheCurrentPatchBeside (0); },
              "Load current patch fail!", false },
            { "the output chosen by hand", Request::currentPatch, 0,
              [] (PatchWorkAtTheLoadsEnd& t) { t.loseTheCurrentPatchBeside (MSG_OUTPUT_PORT_CHANGED); }, "Load current patch fail!", false },
            { "the input chosen by hand", Request::currentPatch, 0,
              [] (PatchWorkAtTheLoadsEnd& t) { t.loseTheCurrentPatchBeside (MSG_INPUT_PORT_CHANGED); }, "Load current patch fail!", false },
        };
    }

    /** The device plays C-011 with an edit it never saved; the start-up
        load ends as `ending` says, then the work runs: it works as after a
        complete load, except that what the pages started with is no patch
        to save, and the device's slots need the device. */
    void runAfterTheEnd (const Ending& ending, const Work& work, std::vector<std::string>& violations)
    {
        const auto violation = [&] (const std::string& what) { violations.push_back (std::string (work.name) + " after " + ending.name + ": " + what); };

        startAfresh();
        dialogs.fileAnswers.clear(); // a file panel a refused work never opened
        synth.fillWithTestContent (4);
        const auto bytes = patchRecord (0, 0, patchWith (3, "File 3"));
        patchFile = files.write ("single3.syx", bytes.data(), bytes.size());
        exportFile = files.folder.getChildFile ("export.syx");
        exportFile.deleteFile();

        startUpPlayingAnUnsavedEditHeldAt (ending.heldAt, ending.arg);
        synth.holdReplies (false);
        clearTheMonitor();
        ending.end (*this);
        if (countReports (ending.row) != 1)
            violation (std::string ("the load-all's end did not list \"") + ending.row + "\" once: " + reports().joinIntoString (" | ").toStdString());
        if (! loadEnded() || editor->getPatchSelector().isChoosingHeld())
            violation ("a load still counts as running");
        if (choosingIsOff())
            violation ("the step buttons or lists are off");
        if (synth.editBuffer[P_GLIDE_TIME] != 99)
            violation ("the device's unsaved sound was replaced before anything was chosen");

        // The refusal a save of the pages meets before a patch is chosen,
        // and a write of the device's slots without the device; a write
        // of the editor's slots and the device's keeps the editor's.
        const auto head = juce::String (work.refusalRow).upToFirstOccurrenceOf (" A load is running.", false, false);
        const bool deviceRefuses = ending.deviceGone && work.device != Work::Device::nothing;
        const auto notConnected = (work.device == Work::Device::ifThere && ! work.savesThePages ? juce::String ("Dump patch fail!") : head)
                                  + " Device not connected.";
        juce::String refusal;
        // A slot the load never reached is no patch to write into a file.
        if (*ending.notLoaded != 0 && work.name == std::string ("an export of all patches"))
            refusal = juce::String ("Export all patches fail! Not loaded: ") + ending.notLoaded + ".";
        else if (deviceRefuses && work.device == Work::Device::only)
            refusal = notConnected;
        else if (work.savesThePages)
            refusal = head + " Choose a patch first.";
        else if (deviceRefuses)
            refusal = notConnected;

        const auto expectItWorks = [&] (const char* when) {
            const auto rows = failureRows();
            if (refusal.isEmpty())
            {
                if (! rows.isEmpty())
                    violation (std::string (when) + ": rows \"" + rows.joinIntoString (" | ").toStdString() + "\"");
                if (! work.done (*this))
                    violation (std::string (when) + ": does not work: " + reports().joinIntoString (" | ").toStdString());
            }
            else if (rows != juce::StringArray (refusal))
            {
                violation (std::string (when) + ": rows \"" + rows.joinIntoString (" | ").toStdString() + "\", not \"" + refusal.toStdString() + "\"");
            }
        };

        const int bankBefore = access->currentBank(), numberBefore = access->currentProgram();
        const auto bufferBefore = access->editBuffer();
        runToItsEnd (work);
        expectItWorks ("at once");
        if (work.savesThePages && (access->editBuffer() != bufferBefore || access->currentBank() != bankBefore || access->currentProgram() != numberBefore))
            violation ("a refused save changed what the pages show");
        if (work.savesThePages && refusal.endsWith ("Choose a patch first.") && synth.countReceived (Request::patchStore) > 0)
            violation ("the values the pages started with went to the device");

        // Once a patch is chosen the pages' saves work too.
        if (work.savesThePages)
        {
            select (1, 4);
            if (access->currentBank() != 1 || access->currentProgram() != 4)
                violation ("B-005 could not be chosen");
            refusal = deviceRefuses ? notConnected : juce::String();
            runToItsEnd (work);
            expectItWorks ("chosen");
        }
        if (reports().joinIntoString (" | ").contains ("A load is running"))
            violation ("a row says a load runs");
    }
};

TEST_F (PatchWorkAtTheLoadsEnd, EverySelectionAndSaveWaitsForTheDevicesCurrentPatchToBeShown)
{
    std::vector<std::string> violations;
    int cases = 0;
    for (const auto wait : kWaits)
        for (const auto& work : works())
        {
            ++cases;
            runAtTheWait (wait, work, violations);
        }
    for (const auto& v : violations)
        std::cout << "  " << v << "\n";
    std::cout << "fault matrix: " << cases << " cases (selections and saves x the waits of the load-all's end), " << violations.size()
              << " violations" << std::endl;
    EXPECT_TRUE (violations.empty());
}

TEST_F (PatchWorkAtTheLoadsEnd, EachEndOfTheLoadAllBeforeTheCurrentPatchLeavesEveryPatchActionWorking)
{
    std::vector<std::string> violations;
    int cases = 0;
    for (const auto& ending : endings())
        for (const auto& work : works())
        {
            ++cases;
            runAfterTheEnd (ending, work, violations);
        }
    for (const auto& v : violations)
        std::cout << "  " << v << "\n";
    std::cout << "fault matrix: " << cases << " cases (the load-all's ends before its current patch x selections and saves), "
              << violations.size() << " violations" << std::endl;
    EXPECT_TRUE (violations.empty());
}
} // namespace
