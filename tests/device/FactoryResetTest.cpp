// "Factory reset" against a virtual synthesizer: refused beside other work
// on the device and with no device; once sent, the editor loads the
// device's content again when the device speaks, and until that load has
// shown it, sends and saves nothing it held before the reset.

#include "device/DeviceLinkTestFixture.h"

#include "device/GlobalBlock.h"
#include "library/category_manage.h"
#include "pages/effects/InsertEffect.h"
#include "pages/global/allOther.h"

#include <functional>

using namespace tolvek::test;

namespace
{
class FactoryReset : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        connectLoadedAndQuiet();
    }

    void resetWithYes()
    {
        dialogs.okCancelAnswers.push_back (true);
        handle (MSG_FACTORY_RESET);
    }

    /** What the device's content travels in, from the editor: stores,
        dumps, patch parameters and names. */
    int contentSent() const
    {
        int n = 0;
        for (const auto& r : synth.received)
        {
            const bool patchParameter = r.kind == Request::singleValue && r.bytes.size() > 7 && r.bytes[7] == 0x09;
            if (r.kind == Request::patchStore || r.kind == Request::categoryStore || r.kind == Request::globalStore
                || r.kind == Request::midiCcStore || r.kind == Request::patchName || patchParameter)
                ++n;
        }
        return n;
    }

    /** Every gesture that would send what the editor held before the reset. */
    void tryToSendTheOldContent()
    {
        // "Save to Tolvek" on "GLOBAL".
        handle (MSG_SEND_MIDI_CC_MAP);
        handle (MSG_SEND_GLOBAL);
        // A-006 chosen in the selector.
        select (0, 5);
        // The current patch saved to the device, and as the init patch.
        handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::saveToDevice, 0);
        handle (MSG_SAVE_INIT_PATCH);
    }

    void expectTheOldContentRefused()
    {
        EXPECT_EQ (contentSent(), 0);
        for (const char* row : { "Dump MIDI CC fail. A load is running.", "Dump Global fail. A load is running.",
                                 "Change patch fail! A load is running.", "Dump patch fail! A load is running.",
                                 "Save init patch fail. A load is running." })
            EXPECT_EQ (countReports (row), 1) << row;
        EXPECT_EQ (synth.global, VirtualSynth::factoryGlobal());
        EXPECT_EQ (synth.ccMap, VirtualSynth::factoryCcMap());
        EXPECT_EQ (synth.editBuffer, VirtualSynth::factoryPatch (0, 0));
    }

    /** The editor shows what the device holds: every patch and its name,
        the global settings and the tempo, the CC map, no categories, and
        the patch it plays. */
    void expectTheDevicesContent()
    {
        EXPECT_TRUE (storeHoldsWhatTheDeviceHolds());
        EXPECT_EQ (editor->getPatchSelector().getCurrentName().trimEnd(), "Fac A-001");
        for (int k = 0; k < 24; ++k)
        {
            const auto taken = globalblock::takenValue (k, synth.global[(size_t) k]);
            if (taken.has_value())
            {
                EXPECT_EQ (editor->getGlobalPage().getGlobalParameter (k), *taken) << "global value " << k;
            }
        }
        EXPECT_EQ (editor->getAuxPage().getTempo(), synth.global[globalblock::GB_TEMPO]);
        for (int s = 0; s < 16; ++s)
            EXPECT_EQ (editor->getGlobalPage().getCcNumber (s), synth.ccMap[(size_t) s]) << "slot " << s;
        EXPECT_EQ (editor->getCategoryManager().getNumCategories(), 0);
        for (int p = 0; p < 188; ++p)
            EXPECT_EQ (access->editBuffer()[(size_t) p], synth.editBuffer[(size_t) p]) << "parameter " << p;
    }
};

TEST_F (FactoryReset, TheEditorLoadsTheDevicesContentOnceItSpeaksAndSendsNothingFromBefore)
{
    for (const bool restarts : { false, true })
    {
        SCOPED_TRACE (restarts ? "the device restarts" : "the device goes on at once");
        synth.fillWithTestContent();
        refresh();
        runLoadToItsEnd();
        ASSERT_TRUE (reports().contains ("Change patch OK."));
        synth.clearReceived();
        editor->getMonitor().clearEvents();

        synth.restartsOnReset = restarts;
        resetWithYes();
        EXPECT_EQ (synth.factoryResets, restarts ? 2 : 1);
        EXPECT_EQ (reports(), juce::StringArray ("Factory reset sent."));
        EXPECT_FALSE (editor->isTimerRunning (TIMER_LOAD_ALL_START)) << "the device has not spoken yet";

        tryToSendTheOldContent();
        expectTheOldContentRefused();

        // The device speaks: the load-all starts, and the old content is
        // refused until it has shown the device's current patch.
        synth.clearReceived();
        editor->getMonitor().clearEvents();
        synth.injectFault (Request::currentPatch, -1, VirtualSynth::Fault::late);
        if (restarts)
            synth.finishRestart();
        else
            synth.sendKeepAlive();
        pump();
        EXPECT_EQ (reports(), juce::StringArray ("Load all start ..."));
        fire (TIMER_LOAD_ALL_START);
        runLoadToItsEnd();
        ASSERT_TRUE (reports().contains ("Load init patch OK."));
        ASSERT_FALSE (reports().contains ("Change patch OK."));
        tryToSendTheOldContent();
        expectTheOldContentRefused();

        // Its answer comes.
        synth.clearReceived();
        editor->getMonitor().clearEvents();
        synth.releaseHeld();
        pump();
        ASSERT_TRUE (reports().contains ("Change patch OK."));
        expectTheDevicesContent();

        // Now the editor's content is the device's: it goes out again.
        editor->getMonitor().clearEvents();
        handle (MSG_SEND_GLOBAL);
        select (0, 5);
        EXPECT_EQ (synth.countReceived (Request::globalStore), 1);
        EXPECT_TRUE (failureRows().isEmpty()) << failureRows().joinIntoString (" | ");
        EXPECT_EQ (editor->getPatchSelector().getCurrentName().trimEnd(), "Fac A-006");
        EXPECT_EQ (synth.global, VirtualSynth::factoryGlobal());
    }
}

// Categories a send could not bring to the device are owed to it and go
// out at the category manager's next close; the device holds none after a
// reset, so nothing is owed any more: from the reset on, not only from the
// reload's category step.
TEST_F (FactoryReset, ForgetsTheCategoriesOwedToTheDevice)
{
    synth.refuseCategories (16);
    handle (MSG_SEND_CATEGORIES);
    runTransferToItsEnd();
    synth.clearFaults();
    ASSERT_FALSE (access->unsentCategories().empty()) << "nothing owed to begin with";

    synth.restartsOnReset = true;
    resetWithYes();
    ASSERT_EQ (synth.factoryResets, 1);
    EXPECT_TRUE (access->unsentCategories().empty());

    // Reloaded, the manager opened and left with no edit sends nothing.
    synth.finishRestart();
    pump();
    fire (TIMER_LOAD_ALL_START);
    runLoadToItsEnd();
    ASSERT_TRUE (reports().contains ("Change patch OK."));
    synth.clearReceived();
    editor->handleMessage (CCustomMessage (MSG_TOGGLE_CATEGORY_MANAGER));
    pump();
    editor->getCategoryManager().getExitButton().triggerClick();
    pump();
    runTransferToItsEnd();
    EXPECT_EQ (synth.countReceived (Request::categoryStore), 0);
}

TEST_F (FactoryReset, IsRefusedBesideWorkOnTheDeviceAndWithNoDevice)
{
    const struct
    {
        const char* name;
        std::function<void()> start;
        const char* row;
    } cases[] = {
        { "the load-all", [this] { refresh(); }, "Factory reset fail. A load is running." },
        { "a load of all patches",
          [this] { handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::loadFromDevice, 2, 0); },
          "Factory reset fail. A load is running." },
        { "\"Load from Tolvek\" on \"GLOBAL\"", [this] { handle (MSG_LOAD_GLOBAL); }, "Factory reset fail. A load is running." },
        { "a bank save", [this] { ASSERT_TRUE (editor->startPatchTransfer (1, 3, 0)); },
          "Factory reset fail. A transfer is running." },
        { "a category send", [this] { handle (MSG_SEND_CATEGORIES); }, "Factory reset fail. A transfer is running." },
    };

    for (const bool answeredLater : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (answeredLater ? ", started while the question waits" : ""));
            synth.clearReceived();
            editor->getMonitor().clearEvents();
            const auto storeBefore = editor->getPatchStore();

            const int questions = dialogs.count ("okcancel");
            synth.holdReplies (true);
            if (answeredLater)
                handle (MSG_FACTORY_RESET); // the question waits for its answer
            c.start();
            if (answeredLater)
            {
                ASSERT_TRUE (dialogs.answerOkCancel (true));
            }
            else
            {
                handle (MSG_FACTORY_RESET);
                EXPECT_EQ (dialogs.count ("okcancel"), questions) << "refused without the question";
            }
            pump();

            EXPECT_EQ (synth.factoryResets, 0);
            EXPECT_EQ (countReports (c.row), 1);
            EXPECT_FALSE (reports().contains ("Factory reset sent."));

            // The work ends as it would have, with the device's content.
            synth.holdReplies (false);
            synth.releaseHeld();
            pump();
            runToTheEnd();
            EXPECT_TRUE (failureRows().size() == 1) << failureRows().joinIntoString (" | ");
            if (juce::String (c.row) == "Factory reset fail. A load is running.")
            {
                EXPECT_TRUE (storeHoldsWhatTheDeviceHolds());
            }
            else
            {
                EXPECT_EQ (editor->getPatchStore(), storeBefore);
            }
        }

    // No device: a row, and no question.
    editor->getMonitor().clearEvents();
    access->setPortState (0);
    const auto questions = dialogs.count ("okcancel");
    handle (MSG_FACTORY_RESET);
    EXPECT_EQ (reports(), juce::StringArray ("Factory reset fail. Device not connected."));
    EXPECT_EQ (dialogs.count ("okcancel"), questions);
    EXPECT_EQ (synth.factoryResets, 0);
}
} // namespace
