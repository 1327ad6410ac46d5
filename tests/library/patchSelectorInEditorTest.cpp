// The patch selector inside the real main component: on scripted ports and
// against the virtual synthesizer.

#include "device/DeviceLinkTestFixture.h"
#include "device/PatchEditorFixture.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

#include "library/category_manage.h"
#include "library/saveLoadFileDialog.h"
#include "library/patchSelector.h"
#include "support/EditorOnDesktop.h"
#include "support/PatchNameTables.h"
#include "support/SelectedPatchValues.h"
#include "widgets/WidgetTestSupport.h"

namespace
{
using namespace tolvek::test;

juce::String storedName (MainContentComponent& editor, int bank, int number)
{
    // Reads the name out of the editor's patch store at the slot's place in the store.
    return patchNameFromValues (editor.getPatchStore().getRawDataPointer() + patchStoreIndex (bank, number));
}

//==============================================================================
class SelectorInEditor : public EditorFixture
{
};

TEST_F (SelectorInEditor, TheFirstPollWithoutADeviceEnablesTheSelectorOnTheStoresNames)
{
    makeEditor();
    auto& selector = editor->getPatchSelector();
    EXPECT_FALSE (selector.getNameLabel().isEnabled());

    // Without a device, the first connection poll enables the selector on the names already in the
    // patch store.
    editor->timerCallback (TIMER_CONNECT_POLL);
    drainMessages();

    for (juce::Component* c : { (juce::Component*) &selector.getNameLabel(), (juce::Component*) &selector.getPatchCombo(),
                                (juce::Component*) &selector.getBankCombo(), (juce::Component*) &selector.getFilterToggle(),
                                (juce::Component*) &selector.getNextButton(), (juce::Component*) &selector.getEditButton() })
        EXPECT_TRUE (c->isEnabled());
    // Every other control is enabled, but "previous" stays disabled on the first patch.
    EXPECT_FALSE (selector.getPrevButton().isEnabled()) << "001 is the first";

    EXPECT_EQ (selector.getPatchNumberLabel().getText(), "001");
    EXPECT_EQ (selector.getBankLabel().getText(), "BANK A");
    EXPECT_EQ (selector.getNameLabel().getText(), storedName (*editor, 0, 0));
    // Combo items are numbered from 1 with three digits, so item index 99 reads "100 " followed by
    // the name of A100.
    EXPECT_EQ (selector.getPatchCombo().getItemText (99), "100 " + storedName (*editor, 0, 99));
    EXPECT_EQ (selector.getPatchNames()[3][127], storedName (*editor, 3, 127));
    // The poll without a device sends nothing to the ports.
    EXPECT_TRUE (ports.sentBytes().empty());
}

TEST_F (SelectorInEditor, APressOnTheNameInTheWindowOpensTheFilteredEditor)
{
    makeEditor();
    editor->timerCallback (TIMER_CONNECT_POLL);
    juce::DocumentWindow window ("Tolvek Editor", juce::Colours::white, juce::DocumentWindow::closeButton);
    showOnDesktop (window, *editor);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Press and release over the name as the window system reports them.
    auto& selector = editor->getPatchSelector();
    auto& label = selector.getNameLabel();
    // The label's centre is taken to screen coordinates and then into the peer's own space, which
    // is where the window system reports mouse positions.
    const auto where = peer->globalToLocal (label.localPointToGlobal (label.getLocalBounds().getCentre()).toFloat());
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto time = (juce::int64) juce::Time::getMillisecondCounter();
    // A move, a press with the left button and a release are sent at the same point. The
    // timestamps rise so the events arrive in order, as a real click would.
    peer->handleMouseEvent (source, where, {}, juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (source, where, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
    peer->handleMouseEvent (source, where, {}, juce::MouseInputSource::defaultPressure, 0.0f, time + 20);

    EXPECT_TRUE (selector.isNameEditing());
    auto* nameEditor = label.getCurrentTextEditor();
    ASSERT_NE (nameEditor, nullptr);
    nameEditor->selectAll();
    nameEditor->insertTextAtCaret ("Long name with *");
    // The name editor keeps at most ten characters, so "Long name with *" is cut to "Long name ".
    EXPECT_EQ (nameEditor->getText(), "Long name ");

    // The edit is discarded and the editor detached from the window before the window goes out of
    // scope.
    label.hideEditor (true);
    window.removeFromDesktop();
    window.clearContentComponent();
}

//==============================================================================
class SelectorOnPorts : public PatchEditorFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which reads the flag while it builds the editor.
        keepPageBindings = true;
        PatchEditorFixture::SetUp();
        // On screen, as in the window: the name editor takes the keyboard focus.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        editor->getPatchSelector().setControlsEnabled (true);
        editor->updateAllPatchNames();
        editor->selectPatch (0, 0);
        drainMessages();
        // Clearing the sent bytes leaves only what each test itself causes in the record.
        ports.clearSent();
    }

    patchSelector& selector() { return editor->getPatchSelector(); }

    // Gives, in the order sent, every value that went out for the modified-flag pseudo-parameter.
    std::vector<int> modifiedFlagsSent()
    {
        std::vector<int> values;
        for (const auto& [parameter, value] : parameterChangesSent())
            if (parameter == kPseudoModified)
                values.push_back (value);
        return values;
    }
};

TEST_F (SelectorOnPorts, ASelectionInTheEditorShowsNoMarkDuringItsEchoes)
{
    setStoreValue (0, 6, P_GLIDE_TIME, 21);

    // The selector shows the choice at once and posts it; handled here
    // directly, so that its echoes wait in the queue.
    selector().selectPatch (0, 6);
    // Handled directly rather than through the queue, so the device's echoes of the new patch are
    // still queued behind this call.
    handle (MSG_SELECT_PATCH, 0, 6);
    EXPECT_EQ (access->currentProgram(), 6);
    EXPECT_EQ (access->editBuffer()[P_GLIDE_TIME], 21);
    EXPECT_FALSE (selector().isModifiedMarkShown());

    handle (MSG_PATCH_SHOWN); // the pass's mark, ahead of its echoes in the queue
    handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 21); // one echo, as it arrives
    // The echo sets the modified state, but no '*' is shown while the patch's echoes are still
    // arriving.
    EXPECT_TRUE (selector().isModified());
    EXPECT_FALSE (selector().getNameLabel().getText().endsWithChar ('*'));

    drainMessages();
    // Once the queue is drained, a single 0 has gone out for the modified flag, and the mark stays
    // cleared.
    EXPECT_EQ (modifiedFlagsSent(), std::vector<int> { 0 });
    EXPECT_FALSE (selector().isModified());
    EXPECT_FALSE (selector().getNameLabel().getText().endsWithChar ('*'));
    EXPECT_EQ (selector().getNameLabel().getText(), storedName (*editor, 0, 6));

    // An edit afterwards shows the mark and sends it.
    ports.clearSent();
    handle (MSG_PATCH_PARAM, P_GLIDE_TIME, 40);
    drainMessages();
    // An edit made after the echoes sends 1 for the flag and adds the '*'.
    EXPECT_EQ (modifiedFlagsSent(), std::vector<int> { 1 });
    EXPECT_TRUE (selector().getNameLabel().getText().endsWithChar ('*'));
}

TEST_F (SelectorOnPorts, ARenameGoesIntoTheEditBufferAndToTheDevice)
{
    renameInSelector (selector(), "Bass 1");
    drainMessages();

    // The edit buffer holds the name padded with spaces to ten characters.
    EXPECT_EQ (patchNameFromValues (access->editBuffer().data()), "Bass 1    ");
    EXPECT_TRUE (access->patchModified());
    EXPECT_TRUE (access->nameEdited());
    EXPECT_EQ (selector().getNameLabel().getText(), "Bass 1*");
    const auto bytes = sent();
    ASSERT_EQ (bytes.size(), 1u);
    EXPECT_EQ (bytes[0][7], 0x05); // the patch name message
}

TEST_F (SelectorOnPorts, AProgramChangeOnTheDeviceDropsAPendingRename)
{
    renameInSelector (selector(), "Lead 7");
    drainMessages();
    ASSERT_TRUE (selector().isRenamePending());

    // A bank select of 1 followed by program change 30 moves the selector to B031.
    handle (MSG_IN_CONTROLLER, 1, 0, 1); // bank select B
    handle (MSG_IN_PROGRAM_CHANGE, 1, 30);
    drainMessages();

    EXPECT_EQ (selector().getCurrentBank(), 1);
    EXPECT_EQ (selector().getCurrentPatch(), 30);
    EXPECT_FALSE (selector().isRenamePending());
    EXPECT_FALSE (selector().isModified());
    EXPECT_FALSE (access->nameEdited());
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (selector().getPatchNumberLabel().getText(), "031");
    EXPECT_EQ (selector().getNameLabel().getText(), storedName (*editor, 1, 30));

    // The next choice asks nothing: no unsaved edits are left.
    selector().getNextButton().triggerClick();
    drainMessages();
    EXPECT_FALSE (editor->getFileDialog().isVisible());
    EXPECT_EQ (access->currentProgram(), 31);
}

TEST_F (SelectorOnPorts, TheFilterSwitchAndACategoryChoiceFillTheFilterView)
{
    auto& manager = editor->getCategoryManager();
    // Clearing first leaves the two categories added below as the only ones the filter offers.
    manager.clearCategoryCombo(); // the two categories below are the only ones
    const int32_t first[] = { 0x0003, 0x0000, -1 };
    const int32_t second[] = { 0x0105, 0x0480 /* no slot: the list ends */, 0x0002, -1 };
    for (int i = 0; i < 2; ++i)
        manager.addCategory();
    manager.setCategoryName (0, "Basses");
    manager.setCategoryName (1, "Pads");
    manager.setCategoryMembers (0, first);
    manager.setCategoryMembers (1, second);

    selector().getFilterToggle().triggerClick();
    drainMessages();

    auto& categories = selector().getCategoryCombo();
    ASSERT_EQ (categories.getNumItems(), 2);
    EXPECT_EQ (categories.getItemText (1), "Pads");
    EXPECT_EQ (selector().getCategoryLabel().getText(), "Basses");
    auto& list = selector().getPatchCombo();
    ASSERT_EQ (list.getNumItems(), 2);
    // Category "Basses" lists A004 and A001 in member order. A001 is the current slot, so it is
    // selected, and "next" is disabled because it is the last item.
    EXPECT_EQ (list.getItemText (0), "A004 " + storedName (*editor, 0, 3));
    EXPECT_EQ (list.getSelectedItemIndex(), 1) << "A001, in view, is a member";
    EXPECT_EQ (selector().getNameLabel().getText(), "A001 " + storedName (*editor, 0, 0));
    EXPECT_FALSE (selector().getNextButton().isEnabled());
    // Switching the filter on sends exactly one pseudo-parameter change, and nothing else.
    EXPECT_EQ (parameterChangesSent(), (std::vector<std::pair<int, int>> { { kPseudoFilterSwitch, 1 } }));

    // A category without the slot in view: nothing selected, both steps open.
    ports.clearSent();
    categories.setSelectedItemIndex (1, juce::sendNotificationSync);
    drainMessages();
    EXPECT_EQ (parameterChangesSent(), (std::vector<std::pair<int, int>> { { kPseudoFilterCategory, 1 } }));
    ASSERT_EQ (list.getNumItems(), 1);
    // The list stops at 0x0480, so only B006 is shown and 0x0002 is left out. The current slot is
    // not in this list, so nothing is selected and both step buttons stay open.
    EXPECT_EQ (list.getItemText (0), "B006 " + storedName (*editor, 1, 5));
    EXPECT_EQ (list.getSelectedItemIndex(), -1);
    EXPECT_TRUE (selector().getPrevButton().isEnabled());
    EXPECT_TRUE (selector().getNextButton().isEnabled());

    // Back to the first category: the member in view is chosen again.
    ports.clearSent();
    categories.setSelectedItemIndex (0, juce::sendNotificationSync);
    drainMessages();
    EXPECT_EQ (list.getSelectedItemIndex(), 1);
    const auto changes = parameterChangesSent();
    EXPECT_EQ (changes.front(), std::make_pair (kPseudoFilterCategory, 0));
    // Returning to a category that holds the current slot selects it again, which loads it and
    // sends its bank as well.
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::make_pair ((int) P_BANK, 0)), changes.end())
        << "the slot was loaded and sent again";
}

TEST_F (SelectorOnPorts, ACategoryListWithoutSelectionStaysWithoutOne)
{
    auto& manager = editor->getCategoryManager();
    manager.clearCategoryCombo();
    // With no categories, the filter's category list becomes empty.
    editor->refreshCategoryFilter(); // no categories: the list empties
    EXPECT_EQ (selector().getCategoryCombo().getNumItems(), 0);

    manager.addCategory();
    manager.setCategoryName (0, "Leads");
    editor->refreshCategoryFilter();
    EXPECT_EQ (selector().getCategoryCombo().getNumItems(), 1);
    // A category list that had no selection stays without one after it is refilled.
    EXPECT_EQ (selector().getCategoryCombo().getSelectedItemIndex(), -1);
}

//==============================================================================
class SelectorOnDevice : public DeviceLinkTest
{
protected:
    patchSelector& selector() { return editor->getPatchSelector(); }

    /** The device reports a parameter change of its own. */
    void deviceParameter (int parameter, int value)
    {
        // The parameter number and the value are each split into a high and a low 7-bit byte. For
        // example, parameter 200 goes out as 1 and 72.
        synth.sendUnasked (VirtualSynth::frame ({ 0x02, 0x09, parameter >> 7, parameter & 127, value >> 7, value & 127, 0x00 }));
        pump();
    }

    /** "Load Patch(es) from Tolvek" with the dialog's choice: 0 the
        selector's patch, 1 its bank, 2 all. */
    void loadFromDevice (int choice)
    {
        // The file dialog's execute message is sent as if the dialog had confirmed. The load is
        // then pumped and run until it finishes.
        editor->handleMessage (CCustomMessage (MSG_FILE_DIALOG_EXECUTE, 2, choice, 0));
        pump();
        runLoadToItsEnd();
    }

    /** The pseudo-parameters the device received. */
    int pseudoParametersReceived()
    {
        // Bytes 8 and 9 form the parameter number as byte8 * 128 + byte9, the same way the next
        // tests read it. This counts received frames whose parameter number is 224 or higher.
        int count = 0;
        for (const auto& r : synth.received)
            if (r.bytes.size() == 14 && r.bytes[7] == 0x09 && r.bytes[8] == 1 && r.bytes[9] >= 0x60)
                ++count;
        return count;
    }
};

TEST_F (SelectorOnDevice, ChoosingB005LoadsItAndEchoesItToTheDevice)
{
    connect();
    ASSERT_EQ (selector().getPatchNumberLabel().getText(), "001");
    synth.clearReceived();

    // Bank combo index 1 and patch combo index 4 select slot B005, which is bank 1, program 4.
    selector().getBankCombo().setSelectedItemIndex (1, juce::sendNotificationSync);
    pump();
    selector().getPatchCombo().setSelectedItemIndex (4, juce::sendNotificationSync);
    pump();

    // The echo rebuilds two parameters from the pages that show their bits,
    // and the latch switch sends its value as off (0) or on (127).
    const auto rebuiltFromPages = [] (int p) {
        return p == P_ARP_LATCH;
    };

    const auto* stored = editor->getPatchStore().getRawDataPointer() + patchStoreIndex (1, 4);
    for (int p = 0; p < MainContentComponent::patchSize; ++p)
        if (! rebuiltFromPages (p))
        {
            // Except for the latch, the editor's edit buffer matches the value stored for B005,
            // parameter by parameter.
            ASSERT_EQ (access->editBuffer()[(size_t) p], selectedValue (stored, p)) << "parameter " << p;
        }
    EXPECT_EQ (access->currentBank(), 1);
    EXPECT_EQ (access->currentProgram(), 4);

    // The device now plays slot B005: every parameter that went out carries
    // that slot's value.
    const auto& devicePatch = synth.patches[1][4];
    // The device's edit buffer carries bank 1 and program 4.
    EXPECT_EQ (synth.editBuffer[2], 1);
    EXPECT_EQ (synth.editBuffer[3], 4);
    int echoed = 0;
    for (const auto& r : synth.received)
        if (r.bytes.size() == 14 && r.bytes[7] == 0x09)
            if (const int p = r.bytes[8] * 128 + r.bytes[9]; p < VirtualSynth::patchBytes && ! rebuiltFromPages (p))
            {
                EXPECT_EQ (synth.editBuffer[(size_t) p], selectedValue (devicePatch, p)) << "parameter " << p;
                ++echoed;
            }
    EXPECT_GT (echoed, 50);

    EXPECT_EQ (selector().getPatchNumberLabel().getText(), "005");
    EXPECT_EQ (selector().getNameLabel().getText(), "B-005     ");
    EXPECT_FALSE (selector().isModified());
}

TEST_F (SelectorOnDevice, APatchChosenOnTheDeviceShowsItsSlotAndClearsTheMarkAndARename)
{
    // The editor is put on the desktop so that the rename's name editor can take the focus.
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary); // the name editor takes the focus
    editor->setVisible (true);
    connect();
    renameInSelector (selector(), "Bass 1");
    pump();
    ASSERT_EQ (selector().getNameLabel().getText(), "Bass 1*");
    ASSERT_EQ (synth.countReceived (VirtualSynth::Request::patchName), 1);

    // The device picks C011 by itself. The selector follows it and drops the mark, the rename and
    // the open name editor.
    synth.choosePatchOnDevice (2, 10);
    pump();

    EXPECT_EQ (selector().getCurrentBank(), 2);
    EXPECT_EQ (selector().getCurrentPatch(), 10);
    EXPECT_EQ (selector().getBankLabel().getText(), "BANK C");
    EXPECT_EQ (selector().getPatchNumberLabel().getText(), "011");
    EXPECT_EQ (selector().getNameLabel().getText(), "C-011     ");
    EXPECT_FALSE (selector().isRenamePending());
    EXPECT_FALSE (selector().isModified());
    EXPECT_FALSE (selector().isNameEditing());
    EXPECT_FALSE (access->nameEdited());
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (access->editBuffer()[P_PATCH], 10);
}

TEST_F (SelectorOnDevice, TheDevicesFilterSwitchAndCategoryAreShownNotSentBack)
{
    connect();
    // The connected device has four categories.
    ASSERT_EQ (selector().getCategoryCombo().getNumItems(), 4);
    synth.clearReceived();

    deviceParameter (kPseudoFilterSwitch, 1);
    EXPECT_TRUE (selector().isFilterEnabled());
    auto& list = selector().getPatchCombo();
    // Switching the filter on from the device shows category 0, whose only member, A001, is
    // selected.
    ASSERT_EQ (list.getNumItems(), 1); // category 0 holds A001
    EXPECT_EQ (list.getSelectedItemIndex(), 0);
    EXPECT_EQ (selector().getNameLabel().getText(), "A001 A-001     ");

    deviceParameter (kPseudoFilterCategory, 2);
    EXPECT_EQ (selector().getCategoryCombo().getSelectedItemIndex(), 2);
    EXPECT_EQ (selector().getCategoryLabel().getText(), "Category 2");
    ASSERT_EQ (list.getNumItems(), 3);
    EXPECT_EQ (list.getItemText (1), "B006 B-006     ");

    // A category index the device does not have is ignored, and the current choice stays.
    deviceParameter (kPseudoFilterCategory, 9); // no such category
    EXPECT_EQ (selector().getCategoryCombo().getSelectedItemIndex(), 2);

    deviceParameter (kPseudoFilterSwitch, 0);
    EXPECT_FALSE (selector().isFilterEnabled());
    EXPECT_EQ (list.getNumItems(), 128);
    EXPECT_EQ (selector().getPatchNumberLabel().getText(), "001");

    // None of the device's own filter changes are sent back to it.
    EXPECT_EQ (pseudoParametersReceived(), 0);
}
TEST_F (SelectorOnDevice, ADeviceLoadKeepsTheFilterViewAndItsStepping)
{
    // The same check is run for a bank load and for a load of all patches.
    for (int choice : { 1, 2 })
    {
        SCOPED_TRACE (choice == 1 ? "the current bank" : "all patches");
        connect();
        deviceParameter (kPseudoFilterSwitch, 1);
        deviceParameter (kPseudoFilterCategory, 1); // A002 and B005
        auto& list = selector().getPatchCombo();
        list.setSelectedItemIndex (0, juce::sendNotificationSync);
        pump();
        // Slot 1 is A002, the first member of category 1. The slot is written as bank * 128 +
        // program.
        ASSERT_EQ (access->currentBank() * 128 + access->currentProgram(), 1);

        loadFromDevice (choice);

        EXPECT_TRUE (selector().isFilterEnabled());
        ASSERT_EQ (list.getNumItems(), 2);
        EXPECT_EQ (list.getSelectedItemIndex(), 0);
        EXPECT_EQ (list.getText(), "A002 A-002     ");
        EXPECT_EQ (access->currentBank() * 128 + access->currentProgram(), 1);

        selector().getNextButton().triggerClick();
        pump();
        // After the load, "next" still steps within the filtered list: from A002 to B005, which is
        // 1 * 128 + 4.
        EXPECT_EQ (access->currentBank() * 128 + access->currentProgram(), 1 * 128 + 4);
        EXPECT_EQ (list.getSelectedItemIndex(), 1);
        EXPECT_EQ (list.getText(), "B005 B-005     ");
    }
}

TEST_F (SelectorOnDevice, ALoadOfTheCurrentPatchFromTheDeviceEndsAPendingRename)
{
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary); // the name editor takes the focus
    editor->setVisible (true);
    connect();
    renameInSelector (selector(), "Dropped");
    pump();
    ASSERT_TRUE (access->nameEdited());

    // Choice 0 loads only the selector's patch.
    loadFromDevice (0);

    ASSERT_EQ (countReports ("Load patch OK."), 1);
    EXPECT_FALSE (access->nameEdited());
    EXPECT_FALSE (selector().isRenamePending());
    EXPECT_EQ (selector().getNameLabel().getText(), "A-001     ");

    // "Save Patch" offers the stored name, not the dropped one.
    editor->askToSavePatch();
    // Trailing spaces are trimmed because the stored name is padded to ten characters.
    EXPECT_EQ (editor->getFileDialog().getNameLabel().getText().trimEnd(), "A-001");
    EXPECT_EQ (nameInEveryTable (*editor, 0, 0), "A-001     ");
}

TEST_F (SelectorOnDevice, ABankLoadThatFailsHalfWayShowsTheNewNameOfEverySlotItChanged)
{
    connect();
    // The device's bank A now carries other names than the editor shows.
    for (int n = 0; n < 128; ++n)
    {
        // Each name is padded to ten characters. For n = 63, this gives "New 064   ".
        const auto name = ("New " + juce::String (n + 1).paddedLeft ('0', 3)).paddedRight (' ', 10);
        for (int k = 0; k < 10; ++k)
            synth.patches[0][(size_t) n][(size_t) (P_NAME_0 + k)] = (uint8_t) name[k];
    }
    // The device never answers for A065, so the load fails after A001 to A064 have arrived.
    synth.staySilentOn (Request::patch, 64, 6); // A065 never comes

    loadFromDevice (1);

    ASSERT_EQ (countReports ("Load bank patches fail!"), 1);
    ASSERT_EQ (storedName (*editor, 0, 63), "New 064   ");
    ASSERT_EQ (storedName (*editor, 0, 64), "A-065     ");
    auto& list = selector().getPatchCombo();
    // All 512 slots are checked so that every name table agrees with the store. Only bank A's 128
    // items are compared against the patch combo, since that bank is shown.
    for (int slot = 0; slot < 512; ++slot)
    {
        const auto stored = storedName (*editor, slot / 128, slot % 128);
        EXPECT_EQ (nameInEveryTable (*editor, slot / 128, slot % 128), stored) << "slot " << slot;
        if (slot < 128)
        {
            EXPECT_TRUE (list.getItemText (slot).endsWith (stored)) << "slot " << slot;
        }
    }
}

//==============================================================================
// Names typed in the selector, on screen as in the window (the name editor
// takes the keyboard focus): what the label shows is what the edit buffer
// and the device hold.
class NamesOnDevice : public SelectorOnDevice
{
protected:
    void SetUp() override
    {
        SelectorOnDevice::SetUp();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    juce::Label& nameLabel() { return selector().getNameLabel(); }
    juce::String nameInEditBuffer() { return patchNameFromValues (access->editBuffer().data()); }
    juce::String nameOnDevice()
    {
        juce::String name;
        // Reads the device's name bytes one at a time as characters, without trimming.
        for (int k = 0; k < kNameLength; ++k)
            name += juce::String::charToString ((juce::juce_wchar) synth.editBuffer[(size_t) (P_NAME_0 + k)]);
        return name;
    }

    /** Opens the name editor with a press, as the window does. */
    juce::TextEditor& openNameEditor()
    {
        // The fixed number is passed on to the event helper unchanged.
        selector().mouseDown (mouseEventOn (nameLabel(), 1234));
        auto* nameEditor = nameLabel().getCurrentTextEditor();
        // EXPECT is used here rather than ASSERT, because an ASSERT cannot return from a function
        // that returns a reference.
        EXPECT_NE (nameEditor, nullptr);
        return *nameEditor;
    }

    void pressReturn (juce::TextEditor& nameEditor)
    {
        nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Pumping lets the rename's messages reach the device and be answered before the test
        // checks.
        pump();
    }
};

TEST_F (NamesOnDevice, ARenameInTheFilterViewStaysWhenItsSlotIsChosenAgain)
{
    // The device's category 1 holds A001 and A002. A001 is thus a member of both categories 0 and
    // 1.
    synth.categories[1].members = { 0x000, 0x001 }; // A001 in two categories
    connect();
    selector().getFilterToggle().triggerClick();
    pump();
    ASSERT_EQ (nameLabel().getText(), "A001 A-001     ");
    renameInSelector (selector(), "Bass 1");
    pump();
    ASSERT_EQ (nameLabel().getText(), "A001 Bass 1*");

    const auto expectRenameKept = [this] {
        EXPECT_EQ (nameLabel().getText(), "A001 Bass 1*");
        EXPECT_TRUE (selector().isRenamePending());
        EXPECT_EQ (selector().getCurrentName(), "Bass 1");
        EXPECT_EQ (nameInEditBuffer(), "Bass 1    ");
        EXPECT_EQ (nameOnDevice(), "Bass 1    ");
        EXPECT_TRUE (access->nameEdited());
        EXPECT_TRUE (access->patchModified());
        EXPECT_FALSE (editor->getFileDialog().isVisible()) << "the patch being edited asks nothing";
    };

    {
        SCOPED_TRACE ("another category that holds the patch");
        selector().getCategoryCombo().setSelectedItemIndex (1, juce::sendNotificationSync);
        pump();
        ASSERT_EQ (selector().getCategoryLabel().getText(), "Category 1");
        expectRenameKept();
    }
    {
        SCOPED_TRACE ("the same member picked again");
        // Choosing category 0 from the device leaves the list without a selection. The next pick
        // of A001 is then a real selection change.
        deviceParameter (kPseudoFilterCategory, 0); // the device's choice: a list without a selection
        auto& list = selector().getPatchCombo();
        ASSERT_EQ (list.getSelectedItemIndex(), -1);
        list.setSelectedItemIndex (0, juce::sendNotificationSync); // A001, as the popup picks it
        pump();
        expectRenameKept();
    }

    // The rename is still the one "Save Patch" offers when another slot is chosen.
    selector().getFilterToggle().triggerClick();
    pump();
    selector().getNextButton().triggerClick();
    pump();
    ASSERT_TRUE (editor->getFileDialog().isVisible());
    // Switching the filter off and stepping to another slot brings up the save dialog, which
    // offers the pending rename.
    EXPECT_EQ (editor->getFileDialog().getNameLabel().getText(), "Bass 1");
}

TEST_F (NamesOnDevice, ANameEditorTheTabKeyOpensTakesOnlyWhatAPatchStores)
{
    connect();
    synth.clearReceived();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    // Tab presses move the focus on until it reaches the name.
    selector().getPatchCombo().grabKeyboardFocus();
    // The loop is limited to 100 presses, so a name that is never reached ends the loop rather
    // than hanging the test.
    for (int i = 0; i < 100 && ! nameLabel().isBeingEdited(); ++i)
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    auto* nameEditor = nameLabel().getCurrentTextEditor();
    ASSERT_NE (nameEditor, nullptr);
    EXPECT_EQ (nameEditor->getText(), "A-001");

    nameEditor->selectAll();
    nameEditor->insertTextAtCaret (juce::String::fromUTF8 ("Caf\xc3\xa9 twelve chars"));
    // The non-ASCII "é" is dropped and the rest is cut to ten characters. "Caf twelve chars"
    // therefore becomes "Caf twelve".
    EXPECT_EQ (nameEditor->getText(), "Caf twelve");
    pressReturn (*nameEditor);

    EXPECT_EQ (nameLabel().getText(), "Caf twelve*");
    EXPECT_EQ (nameInEditBuffer(), "Caf twelve");
    EXPECT_EQ (nameOnDevice(), "Caf twelve");
    EXPECT_TRUE (access->nameEdited());
    // The rename reaches the device in a single name message.
    EXPECT_EQ (synth.countReceived (Request::patchName), 1);
}

TEST_F (NamesOnDevice, TheStoredNameTypedAgainWithoutItsPaddingIsNoRename)
{
    connect();
    synth.clearReceived();

    // The editor opens on the name alone: typing goes on at its end.
    auto& nameEditor = openNameEditor();
    EXPECT_EQ (nameEditor.getText(), "A-001");
    nameEditor.moveCaretToEnd();
    nameEditor.insertTextAtCaret ("xyz");
    EXPECT_EQ (nameEditor.getText(), "A-001xyz");

    nameEditor.selectAll();
    nameEditor.insertTextAtCaret ("A-001");
    pressReturn (nameEditor);

    // "A-001" typed again equals the stored name once it is padded. So there is no '*', nothing
    // pending and no name message.
    EXPECT_EQ (nameLabel().getText(), "A-001     ");
    EXPECT_FALSE (selector().isRenamePending());
    EXPECT_FALSE (access->nameEdited());
    EXPECT_FALSE (access->patchModified());
    EXPECT_EQ (synth.countReceived (Request::patchName), 0);

    // The next choice has nothing to save.
    selector().getNextButton().triggerClick();
    pump();
    EXPECT_FALSE (editor->getFileDialog().isVisible());
    EXPECT_EQ (access->currentProgram(), 1);
}

TEST_F (NamesOnDevice, TheStoredNameTypedOverAPendingRenameGoesBackToTheDevice)
{
    connect();
    synth.clearReceived();
    renameInSelector (selector(), "Bass 1");
    pump();
    ASSERT_EQ (nameOnDevice(), "Bass 1    ");

    auto& nameEditor = openNameEditor();
    EXPECT_EQ (nameEditor.getText(), "Bass 1");
    nameEditor.selectAll();
    nameEditor.insertTextAtCaret ("A-001");
    pressReturn (nameEditor);

    // Going back to the stored name over a pending rename is sent to the device, which makes two
    // name messages in all. The label still shows the mark.
    EXPECT_EQ (nameOnDevice(), "A-001     ");
    EXPECT_EQ (nameInEditBuffer(), "A-001     ");
    EXPECT_EQ (nameLabel().getText(), "A-001*");
    EXPECT_EQ (synth.countReceived (Request::patchName), 2);
}

TEST_F (NamesOnDevice, ARenameStaysInViewWhenTheSaveAnotherChoiceAskedForIsRefused)
{
    connect();
    renameInSelector (selector(), "Bass 1");
    pump();

    // A bank save runs: the save the next choice asks for is refused.
    synth.staySilent (Request::patchStore, 1);
    ASSERT_TRUE (editor->startPatchTransfer (1, 3, 0));
    selector().getNextButton().triggerClick();
    pump();
    ASSERT_TRUE (editor->getFileDialog().isVisible());
    handle (MSG_FILE_DIALOG_EXECUTE, saveLoadFileDialog::savePatchToSlot, 1, 0 << 8 | 1);
    // The save asked for is refused because another transfer is running. The selection stays on
    // 001 and the rename stays everywhere.
    ASSERT_EQ (countReports ("Dump patch fail! Another transfer is running."), 1);

    EXPECT_EQ (selector().getPatchNumberLabel().getText(), "001");
    EXPECT_EQ (nameLabel().getText(), "Bass 1*");
    EXPECT_EQ (nameInEditBuffer(), "Bass 1    ");
    EXPECT_EQ (nameOnDevice(), "Bass 1    ");
    EXPECT_TRUE (access->nameEdited());
}
} // namespace
