/*
 * Drives the patch editor against plain JUCE controls and checks what selecting, initialising,
 * renaming and naming patches do to the edit buffer, the patch store, the selector and the
 * parameter changes sent. Each test binds the fixture's controls or leaves them out, seeds values
 * through setStoreValue or the access object, then posts or handles a message. After draining the
 * queue, it compares the sent changes and the controls' states. Selections are checked in their
 * plain, echo-less, init, incomplete-store, pending-save and same-slot forms.
 */
#include "device/PatchEditorFixture.h"

#include "library/category_manage.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"

#include <tuple>

using namespace tolvek::test;

namespace
{
// Stands in for the pages. Its members are registered with the editor so that a selection has
// controls to set and values to echo.
class PatchStore : public PatchEditorFixture
{
protected:
    // Plain controls in the pages' places.
    juce::ComboBox glideMode;
    juce::Slider glideTime, coarse1, fx3Speed;
    juce::ToggleButton sync2, sync3, ktrack1, ktrack2, ktrack3, glide;
    juce::ComboBox arpMode;
    juce::ToggleButton latch;

    // Gives the controls the ranges and items the checks rely on: glide-mode ids 1 to 3, arp-mode
    // ids 1 and 2, glide time 0 to 127 and coarse tuning -64 to 63.
    void bindControls()
    {
        for (int i = 1; i <= 3; ++i)
            glideMode.addItem (juce::String (i), i);
        arpMode.addItem ("Standard", 1);
        arpMode.addItem ("Phrase", 2);
        glideTime.setRange (0, 127, 1);
        coarse1.setRange (-64, 63, 1);

        editor->registerCombo (P_GLIDE_MODE, &glideMode);
        editor->registerSlider (P_GLIDE_TIME, &glideTime);
        juce::Button* bits[] = { &sync2, &sync3, &ktrack1, &ktrack2, &ktrack3, &glide };
        // Bits 1 to 6 of the packed parameter each get a toggle, indexed from bits[0]. Bit 0 gets
        // none, so its value shows only in what is sent.
        for (int bit = 1; bit <= 6; ++bit)
            editor->registerToggle (P_SYNC_KTRACK_GLIDE, bit, bits[bit - 1]);
        editor->registerSlider (P_OSC1_COARSE, &coarse1);
        editor->registerCombo (P_ARP_MODE, &arpMode);
        editor->registerToggle (P_ARP_LATCH, 0, &latch);
    }
};

TEST_F (PatchStore, SelectionInTheEditorSendsTheSlotThenTheWholeSoundInParameterOrder)
{
    bindControls();
    setStoreValue (1, 5, P_GLIDE_MODE, 1);
    setStoreValue (1, 5, P_GLIDE_TIME, 33);
    // 0x0B is binary 1011: bits 0, 1 and 3 are set and bit 2 is clear, which the toggle checks
    // below read back.
    setStoreValue (1, 5, P_SYNC_KTRACK_GLIDE, 0x0B); // bit 0 has no toggle but is sent
    setStoreValue (1, 5, P_OSC1_COARSE, 70);
    setStoreValue (1, 5, P_TEMPO_SYNC_BITS, 0);
    setStoreValue (1, 5, P_ARP_MODE, 5);
    setStoreValue (1, 5, P_ARP_LATCH, 1);

    // The selection is posted rather than called, so drainMessages is what delivers it together
    // with the echoes it causes.
    editor->postMessage (new CCustomMessage (MSG_SELECT_PATCH, 1, 5));
    drainMessages();

    // The slot first, then every parameter of the sound, bound to a control
    // or not, in the form its control gives it (the latch on as 127, the
    // cutoff's low seven bits before its high ones), each once; then the
    // clearing of the modified mark.
    std::vector<std::pair<int, int>> expected { { 2, 1 }, { 3, 5 } };
    for (int p = 0; p < P_NAME_0; ++p)
    {
        if (p == P_BANK || p == P_PATCH || p == P_FILTER_CUTOFF_LSB)
            continue;
        // The cutoff's LSB is skipped at its own index and inserted just before the MSB, so the
        // expected list follows the order the control sends them in.
        if (p == P_FILTER_CUTOFF_MSB)
            expected.emplace_back (P_FILTER_CUTOFF_LSB, storeValue (1, 5, P_FILTER_CUTOFF_LSB));
        expected.emplace_back (p, p == P_ARP_LATCH ? 127 : storeValue (1, 5, p));
    }
    expected.emplace_back (226, 0);
    EXPECT_EQ (parameterChangesSent(), expected);

    // Stored values map onto controls with offsets: glide mode 1 selects id 2, and coarse 70 shows
    // as 70 - 64 = 6 on the -64..63 slider.
    EXPECT_EQ (glideMode.getSelectedId(), 2);
    EXPECT_EQ (glideTime.getValue(), 33.0);
    EXPECT_EQ (coarse1.getValue(), 6.0);
    EXPECT_TRUE (sync2.getToggleState());   // bit 1
    EXPECT_FALSE (sync3.getToggleState());  // bit 2
    EXPECT_TRUE (ktrack1.getToggleState()); // bit 3
    EXPECT_EQ (arpMode.getSelectedId(), 0);  // 5 is no mode: none shown, 5 echoed
    EXPECT_TRUE (latch.getToggleState());

    // The echoes stored what they carried; the patch ends unmodified.
    EXPECT_EQ (access->editBuffer()[P_OSC1_COARSE], 70);
    EXPECT_EQ (access->editBuffer()[P_ARP_LATCH], 127);
    EXPECT_FALSE (access->patchModified());
    EXPECT_FALSE (editor->getPatchSelector().isModified());
    EXPECT_EQ (access->currentBank(), 1);
    EXPECT_EQ (access->currentProgram(), 5);
}

TEST_F (PatchStore, SelectionWithoutEchoSendsAndPostsNothing)
{
    bindControls();
    setStoreValue (2, 9, P_GLIDE_TIME, 99);

    // Sending is off only around this one call; it is turned back on before draining so that later
    // messages behave as usual.
    access->sendOnSelect() = false;
    editor->selectPatch (2, 9);
    access->sendOnSelect() = true;
    drainMessages();

    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (glideTime.getValue(), 99.0);
    EXPECT_EQ (access->editBuffer()[P_BANK], 2);
    EXPECT_EQ (access->editBuffer()[P_PATCH], 9);
    // Nothing was echoed to clear the modified mark, so it stays shown.
    EXPECT_TRUE (editor->getPatchSelector().isModifiedMarkShown());
}

TEST_F (PatchStore, InitPatchKeepsSlotAndNameAndSendsNoSlotChange)
{
    bindControls();
    const char* name = "MyLead    ";
    for (int j = 0; j < kNameLength; ++j)
        access->editBuffer()[(size_t) (P_NAME_0 + j)] = name[j];
    access->editBuffer()[P_GLIDE_TIME] = 55;

    // Setting bit 7 of the bank asks for the init patch rather than slot 0/0. Every value below
    // the name then comes from kInitPatch, except bank and number, which read 0.
    editor->selectPatch (0 | 0x80, 0);

    for (int p = 0; p < P_NAME_0; ++p)
    {
        const int expected = p == P_BANK || p == P_PATCH ? 0 : kInitPatch[(size_t) p];
        EXPECT_EQ (access->editBuffer()[(size_t) p], expected) << "parameter " << p;
    }
    EXPECT_EQ (patchNameFromValues (access->editBuffer().data()), "MyLead    ");
    EXPECT_EQ (access->currentBank(), 0);
    EXPECT_EQ (access->currentProgram(), 0);
    drainMessages();

    // No bank or number change; the bound controls' values go out.
    const auto changes = parameterChangesSent();
    for (const auto& change : changes)
        EXPECT_TRUE (change.first != P_BANK && change.first != P_PATCH);
    // At least the change for parameter 1, carrying its init value, must be among the sends.
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::make_pair (1, (int) kInitPatch[1])), changes.end());
}

TEST_F (PatchStore, IncompleteStoreIsNeverReadAndNeverReportsModified)
{
    // With a store shorter than the full one, isPatchModified answers false and also clears the
    // stored flag and the selector's mark.
    access->patchModified() = true;
    access->patchStore().resize (1000);
    EXPECT_FALSE (editor->isPatchModified());
    EXPECT_FALSE (access->patchModified());
    EXPECT_FALSE (editor->getPatchSelector().isModified());

    // A selection refills the store from the built-in bank first.
    editor->selectPatch (3, 127);
    drainMessages();
    EXPECT_EQ (editor->getPatchStore().size(), 96256);
    EXPECT_EQ (access->editBuffer()[P_BANK], 3);
    EXPECT_EQ (access->editBuffer()[P_PATCH], 127);
}

TEST_F (PatchStore, ModifiedPatchWaitsForTheSaveDialogAndCancelSelects)
{
    access->patchModified() = true;
    editor->getPatchSelector().setCurrentName ("Renamed");
    handle (MSG_PATCH_RENAMED);
    editor->getPatchSelector().setPatchName (0, 0, "Original");

    // With an edited patch, the selection is held as pending and the save-to-slot dialog opens.
    // The current program stays 0 until the dialog ends.
    handle (MSG_SELECT_PATCH, 5, 130); // masked to bank 1, number 2
    EXPECT_TRUE (access->selectionPending());
    EXPECT_EQ (access->pendingBank(), 1);
    EXPECT_EQ (access->pendingProgram(), 2);
    EXPECT_TRUE (editor->getFileDialog().isVisible());
    EXPECT_EQ (editor->getFileDialog().getMode(), saveLoadFileDialog::savePatchToSlot);
    EXPECT_EQ (access->currentProgram(), 0);

    // Cancelling drops the save but still carries out the pending selection, clearing the modified
    // and name-edited flags.
    handle (MSG_FILE_DIALOG_CANCEL);
    drainMessages();
    EXPECT_FALSE (access->selectionPending());
    EXPECT_FALSE (access->nameEdited());
    EXPECT_EQ (access->currentBank(), 1);
    EXPECT_EQ (access->currentProgram(), 2);
    EXPECT_FALSE (access->patchModified());
}

TEST_F (PatchStore, ChoosingTheCurrentPatchKeepsUnsavedEdits)
{
    access->editBuffer()[P_GLIDE_TIME] = 77;
    access->patchModified() = true;

    // 0/0 is already the current slot, so the modified patch neither prompts a save nor reloads
    // from the store.
    handle (MSG_SELECT_PATCH, 0, 0);
    drainMessages();

    EXPECT_FALSE (editor->getFileDialog().isVisible());
    EXPECT_FALSE (access->selectionPending());
    EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], 77);
    EXPECT_TRUE (access->patchModified());
    EXPECT_TRUE (sent().empty());
}

TEST_F (PatchStore, AllStoredNamesReachTheLists)
{
    // The embedded zero ends the shown name, so the bytes after it never reach the lists. All
    // three views must agree for each slot.
    const char* name = "Bass 1\0xyz";
    for (int j = 0; j < kNameLength; ++j)
        setStoreValue (2, 100, P_NAME_0 + j, (uint8_t) name[j]);
    editor->updateAllPatchNames();
    for (const auto& [bank, number, expected] : { std::tuple<int, int, const char*> { 2, 100, "Bass 1" },
                                                  { 3, 0, "Init      " }, { 0, 0, "TolvekGO  " } })
    {
        SCOPED_TRACE (juce::String (bank) + "/" + juce::String (number));
        EXPECT_EQ (editor->getPatchSelector().getPatchNames()[(size_t) bank][(size_t) number], expected);
        EXPECT_EQ (editor->getCategoryManager().getPatchName (bank, number), expected);
        EXPECT_EQ (editor->getFileDialog().getPatchName (bank, number), expected);
    }
}

TEST_F (PatchStore, RenameStoresBlankPaddedSevenBitName)
{
    editor->getPatchSelector().setCurrentName ("Pad");
    handle (MSG_PATCH_RENAMED);

    // 80, 97 and 100 are 'P', 'a' and 'd' in ASCII, padded with spaces (32) to the full name
    // length.
    const int expected[] = { 80, 97, 100, 32, 32, 32, 32, 32, 32, 32 };
    for (int j = 0; j < kNameLength; ++j)
        EXPECT_EQ (access->editBuffer()[(size_t) (P_NAME_0 + j)], expected[j]);
    EXPECT_TRUE (access->patchModified());
    EXPECT_TRUE (access->nameEdited());

    const auto bytes = sent();
    ASSERT_EQ (bytes.size(), 1u);
    // The rename goes out at once, without a drain, as one framed message carrying all ten name
    // bytes.
    EXPECT_EQ (bytes[0], framed ({ 0x02, 0x05, 0x00, 0x00, 80, 97, 100, 32, 32, 32, 32, 32, 32, 32, 0xF7 }));
}
} // namespace
