#pragma once

#include "pages/common/ControlBindingRegistry.h"
#include "app/EditorServices.h"
#include "app/PageTabs.h"
#include "device/MidiPortService.h"
#include "editor/EditorSequenceHost.h"
#include "editor/EditorUpdateTarget.h"
#include "device/DeviceLink.h"
#include "device/LoadSequence.h"
#include "device/DeviceValues.h"
#include "device/PatchRecord.h"
#include "device/TransferEngine.h"
#include "update/UpdateSequence.h"
#include "library/PatchFileHost.h"
#include "library/HeldContent.h"
#include "library/PagesShown.h"
#include "library/PatchFiles.h"
#include "lookandfeel/userLookAnddFeel_V4Custom.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DialogService;
class CustomComboBox;
class CMidiEventTableList;
class sliderComboBox;
class tabArgOsc;
class ModulationRouter;
class allOther;
class InsertEffect;
class tabGlobal;
class tabMacro;
class category_manage;
class patchSelector;
class saveLoadFileDialog;
class UpdateMessage;
class SettingsFilePages;
class SettingsFiles;

/** The one component inside the main window and the hub of the editor: it
    owns every page, panel and control, the device link (ports, timers and
    the routing of the device's messages), the patch store and the device
    sequences, and handles every posted CCustomMessage on the message thread.

    Its work is split by concern across files: construction and ownership
    here and in MainContentComponent.cpp; the window's own controls, the port
    link, the message set, the load-all sequence, device replies, transfers,
    the dispatcher, the patch store and the control bindings each in a file
    of their own. */
class MainContentComponent : public juce::Component,
                             public juce::MessageListener,
                             public juce::MidiKeyboardState::Listener,
                             public MidiInputReceiver,
                             public juce::ComboBox::Listener,
                             public juce::Button::Listener,
                             public ControlBindingRegistry,
                             private PatchFileHost
{
public:
    static constexpr int numBanks = kNumBanks;
    static constexpr int patchesPerBank = kPatchesPerBank;
    static constexpr int patchSize = kPatchSize;
    static constexpr int patchStoreSize = kPatchStoreSize;
    static constexpr int numInputSlots = 256; // input port x 16 + channel
    static constexpr int expertTabIndex = 5;  // "EXPERT MODE", the last of the six tabs

    /** The application's editor: the system's MIDI ports and JUCE's boxes. */
    MainContentComponent();

    /** An editor on the given ports and dialogs (tests, tools). */
    explicit MainContentComponent (EditorServices services);

    ~MainContentComponent() override;

    //==============================================================================
    // juce::Component
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    // Listeners
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void midiReceived (const uint8_t* bytes, int length) override;
    void handleMessage (const juce::Message& message) override;

    // The device link's timers (device/TimerIds.h), which it hands to their
    // subscribers. After runTimersByHand() they are only recorded, and a
    // test fires them by calling timerCallback, so no real timer can fire
    // while a slow run is still delivering replies.
    void timerCallback (int timerID) { deviceLink.timerCallback (timerID); }
    void startTimer (int timerID, int intervalInMilliseconds) { deviceLink.startTimer (timerID, intervalInMilliseconds); }
    void stopTimer (int timerID) { deviceLink.stopTimer (timerID); }
    bool isTimerRunning (int timerID) const { return deviceLink.isTimerRunning (timerID); }
    int getTimerInterval (int timerID) const { return deviceLink.getTimerInterval (timerID); }
    void runTimersByHand() { deviceLink.runTimersByHand(); }
    /** Run by hand: when the timer is due, in ms of the hand clock, which
        stands at the deadline of the timer fired last. */
    int64_t getTimerDeadline (int timerID) const { return deviceLink.getTimerDeadline (timerID); }
    DeviceLink& getDeviceLink() noexcept { return deviceLink; }
    int64_t nowMs() const noexcept { return deviceLink.now(); }
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

    //==============================================================================
    // Port link: the ports of a role found, opened and shown in the port lists
    void openDeviceOutput (PortRole role = PortRole::synthesizer);
    void openDeviceInput (PortRole role = PortRole::synthesizer);
    void openChosenOutput();
    void openChosenInput();
    void closeInput();
    /** Closes output and input and clears every port bit. */
    void closeBothPorts();
    /** Forgets every input's RPN and NRPN selection (a new input opened). */
    void resetControllerSelection();
    void allNotesOff();
    /** True when the message went out (an output is open and no update holds the link). */
    bool sendSysEx (const uint8_t* bytes, int length);
    /** Sends on the "Send Channel" list's channel. */
    void sendChannelMessage (int status, int data1, int data2);

    /** Lists a report of the editor in the MIDI monitor. */
    void addReport (const juce::String& text);
    /** Lists a refusal row; true when there is none, and the work may run. */
    bool listsNoRefusal (const juce::String& refusal);

    //==============================================================================
    // System Exclusive message set: each operation builds one message (two
    // for requestVersion) and sends it through sendSysEx; the load's
    // requests are built by the load sequence from its state. Pending flags
    // and time-outs belong to the load-all sequence and the transfers.
    void requestVersion();
    void requestMacro();
    void requestGlobal();
    void requestMidiCc();
    void requestHardware();          // n = hardwareRequestIndex
    void requestHardwareUntimed() { requestHardware(); } // the load sequence keeps the time-outs
    void requestCategory();          // i = categoryIndex
    void requestPatch();             // requestedBank & 3, requestedNumber & 0x7F
    /** The 25 values of the GLOBAL dump and the global file, gathered from
        the "GLOBAL" and "AUX" pages. */
    std::array<int, 25> globalDumpValues();
    void sendGlobalDump();
    void sendMacroDump();
    void sendMidiCcDump();
    void sendCategoryDump (int index);
    /** The store message of a slot, or with bank 4 of the init patch, as
        held now; empty for a slot the store does not hold. */
    std::vector<uint8_t> patchStoreMessage (int bank, int number) const;
    /** True when it went out. */
    bool sendKeyStream (bool start);
    bool sendSysEx (const std::vector<uint8_t>& message) { return sendSysEx (message.data(), (int) message.size()); }

    //==============================================================================
    // Main window controls
    void setControlsEnabled (bool enabled);
    /** The editor's warning box; an empty button text shows "OK". Shown
        asynchronously through the dialog service. */
    void showAlertMessage (const juce::String& title, const juce::String& message, const juce::String& buttonText);
    /** Writes the MIDI monitor's rows, one line each, to the file; shows the
        "Error" box and leaves no file behind when that fails. */
    void saveMonitorText (const juce::String& path);
    /** Shows the connected or the not-connected picture in the indicator. */
    void setConnectedPicture (bool connected);

    //==============================================================================
    // Patch store and edit buffer
    /** Makes a slot (bank 0..3, number 0..127) the patch being edited, or,
        with bit 7 of bank set, loads the init patch into the current slot. */
    void selectPatch (int bank, int number);
    bool isPatchModified();
    /** The editor holds a patch in the slot: one taken from the device, a
        patch file, or saved into it, or the built-in bank's while no
        synthesizer was found; and the current slot while the pages show its
        patch, which a save puts there. Nothing of any other slot is shown,
        sent or written as a patch. */
    bool holdsPatch (int bank, int number) const override;
    void askToSavePatch();
    void updateAllPatchNames();
    /** Fills the whole store with the editor's built-in bank. */
    void fillStoreFromFactoryBank();
    /** Fills the store from the text bank at path (a relative path is looked
        up in the text-bank folder), or from the factory bank when that gives
        no complete bank; then shows the current patch again, gives out all
        names and refills the selector. Sends nothing. */
    void loadSoundBankFile (const juce::String& path);
    /** The folder in which loadSoundBankFile finds a relative path; until
        set, the current folder at the time of the load. */
    void setTextBankFolder (const juce::File& folder) { textBankFolder = folder; }

    //==============================================================================
    // Control bindings
    void registerSlider (int parameter, juce::Slider* slider) override;
    void registerToggle (int parameter, int bit, juce::Button* toggle) override;
    void registerCombo (int parameter, juce::ComboBox* combo) override;
    void registerRateBox (int parameter, sliderComboBox* box) override;
    void showPatchInControls();
    /** What the controls of the patch being edited show, its name in the
        selector too (and in its open editor): a change the user makes shows
        here at once, before the control reports it. */
    std::vector<int64_t> patchShownInControls() const;
    void revertParameter (int parameter);

    //==============================================================================
    // Incoming controllers
    void applyNrpn (int number, int value);

    //==============================================================================
    // Operations that the dispatcher calls and that are built with their own
    // concern (message set, device replies, transfers, patch library, updater).
    void showKeyLevel (const sysex::KeyLevel& report);
    /** A level report's level (seven bits) on the global page. */
    void showLevelReport (int level);
    /** Every message the device sends that the sequences do not take goes
        to these handlers, subscribed to the device link like a sequence. */
    void subscribeValueHandlers();
    /** A message in the synthesizer's frame arrived: listed in the monitor
        (keep-alives and key levels excepted) and the key stream follows the page. */
    void synthMessageArrived (const sysex::Classification& message, const uint8_t* bytes, int length);
    /** Category transfers: all categories, the ones changed while the
        manager was open, and loading them from the device. */
    void sendAllCategories();
    void sendChangedCategories();
    void loadCategoriesFromDevice();
    void copyFilterCategoryMembers();
    void refreshCategoryFilter();
    void exportPatchesToFile (int choice);
    void loadPatchesFromFile (const juce::String& path, int fileKind, int bank, int number);
    void loadPatchesFromDevice();
    void savePatchesToDevice();
    void saveSinglePatch (int bank, int number);
    void keepEditedPatchAfterRefusedSave();
    /** Whether the pages may go into a slot the user names: anything but
        the untouched start values (else the row, failureRow and why). */
    bool mayPutThePagesIntoANamedSlot (const juce::String& failureRow);
    /** Whether a save may keep the pages as their slot, or as the init
        patch: only the slot's patch or the user's edit of it (else the
        row, failureRow and why). */
    bool mayKeepThePagesAsTheirSlot (const juce::String& failureRow);
    /** Whether the init patch's store may carry the pages (the edit buffer):
        what the pages show is their slot's patch or the user's edit of it. */
    bool pagesMayGoOutAsTheirSlot() const { return pagesShown.standForTheirSlot(); }
    /** Before a save to the device: settles a pending rename and keeps the
        edit buffer in the current slot, which then counts as unmodified. */
    void keepEditsForDeviceSave();
    void saveGlobalFile (const juce::String& path);
    void saveExpertFile (const juce::String& path);
    void loadGlobalFile();
    void loadExpertFile();
    void saveMacroFile();
    void loadMacroFile();
    /** A settings file may be loaded now; a row says why not. */
    bool maySetSettingsFromFile();
    /** Why a page's own block (its "Save to Tolvek", its settings file) may
        not go to the device now, as failureRow and the reason ("An update
        is running.", "Device not connected.", "A load is running.", and
        for a save of the blocks the editor holds, " Not loaded: MACRO." for
        those it never loaded); empty when it may. */
    juce::String blockSaveRefusal (const juce::String& failureRow, std::initializer_list<HeldContent::Block> saved = {}) const;
    /** True when the block may go out; otherwise lists the refusal. */
    bool maySaveBlock (const juce::String& failureRow, std::initializer_list<HeldContent::Block> saved = {});
    /** A settings file set these blocks on the pages: they are the user's. */
    void settingsBlockTakenFromFile (HeldContent::Block block) { held.take (block); }
    /** A settings file set one global value (0..24) or one key record
        (0..24) on the pages, whatever else it brought: it is the user's, and
        a change packed with it may go out. */
    void globalValueTakenFromFile (int index) { held.takeGlobalValue (index); }
    void keyRecordTakenFromFile (int key) { held.takeKeyRecord (key); }
    // Firmware update (UpdateSequence; these forward to it)
    void startUpdateFromFile();
    void startBuiltInUpdate();
    UpdateSequence& getUpdateSequence() noexcept { return *updateSequence; }
    // Closing the window (MainContentComponentClose.cpp)
    /** Whether the window may close now. Not while an update runs: a box
        says so, and closeLater runs once the update has finished. */
    bool mayCloseNow (std::function<void()> closeLater);
    /** The update ended: a close asked for meanwhile goes ahead when it
        finished and is dropped when it failed, so the failure stays shown. */
    void closeIfAskedDuringUpdate (bool finished);

    //==============================================================================
    // Connection, load-all sequence and timers (the sequence itself is
    // LoadSequence; these forward to it)
    void connectionPoll();
    /** Forgets any load or patch transfer in progress and, when both ports
        are open, lists the report and starts the load-all sequence after
        200 ms. False when the device is not connected. */
    bool scheduleLoadAll (const juce::String& report);
    /** A load starts: the poll's look for a device that was not there ends. */
    void endThePollsLook();
    void deviceLost();
    void portScan();
    void startLoadAll();
    /** The load-all gave up: a device that spoke since it started is
        reconnected after reconnectMs; one that said nothing is waited for
        (awaitingSilentDevice). */
    void loadAllGaveUp (int reconnectMs);
    /** The device spoke: a load-all waiting for a silent device starts. */
    void silentDeviceSpoke();

    //==============================================================================
    // Device replies the editor's value handlers take
    /** Switches the stream as the page wants it, on each message from the
        device; a key level the page does not want stops the stream again. */
    void updateKeyStream (sysex::MessageKind arrived);
    /** Tells the device to stop a stream the editor started; called
        whenever the editor stops listening on the ports it was started on. */
    void stopKeyStream();
    /** A global, parameter or macro value the device reports. */
    void handleDeviceValue (sysex::MessageKind kind, const sysex::IndexValue& change);
    void applyDeviceParameter (int parameter, int value);
    void applyGlobalValue (int index, const devicevalues::GlobalValue& value);
    void handlePatchSaved (const std::optional<sysex::PatchData>& patch);
    void storePatchBytes (int bank, int number, const uint8_t* parameters);
    /** A synthesizer was found: the built-in bank's patches stop standing
        in for its slots, and the pages on one show a patch in no slot. */
    void dropStandIns();
    /** Gives a slot's stored name to the selector, the category manager and
        the file dialog. */
    void showStoredPatchName (int bank, int number);
    /** A slot's name as the lists show it: the stored one, or for a slot
        that holds no patch, that it is not loaded. */
    juce::String storedPatchName (int bank, int number) const;
    /** The name of the patch the pages show: its slot's, as the lists name
        it, or, on a slot that holds none (the init sound there), its own. */
    juce::String nameOfPatchShown() const;
    /** The selector's name box names the patch the pages show. */
    void showNameOfPatchShown();
    /** The pages show a patch (the init sound) on a slot that holds none. */
    bool pagesShowAPatchTheSlotLacks() const;
    void applyMacroValues (const std::array<int, 64>& values);

    //==============================================================================
    // Work that selects a patch or stores one (MainContentComponentPatchWork.cpp)
    enum class PatchWork
    {
        select,           // shows a slot and sends it: the step buttons, the patch, bank and filter lists
        keep,             // writes the editor's slots or a file only: "Save to Editor only", a file, an export
        keepAndStoreIfThere, // the editor's slots, and the device's when it is connected: "Save Patch", a file to it
        store             // the device's slots: "Save Patch(es) to Tolvek", the init patch
    };
    /** The one question every path that selects or stores a patch asks:
        may it run now? Empty when it may; otherwise the row that says why
        not, failureRow followed by the reason ("An update is running.",
        "A load is running.", and for the device's slots the transfers' own
        rows: "Device not connected.", "Another transfer is running.").
        The load-all counts as running until the device's current patch is
        shown, its verdict given; scope and bank name a store (as
        startPatchTransfer takes them). Lists nothing. */
    juce::String patchWorkRefusal (PatchWork work, const juce::String& failureRow, int scope = 0, int bank = 0, int number = -1) const;
    /** Asks patchWorkRefusal and lists its row; true when the work may run.
        A store given its first slot (number) is refused too when it would
        write a slot the editor holds no patch in. */
    bool mayRunPatchWork (PatchWork work, const juce::String& failureRow, int scope = 0, int bank = 0, int number = -1);

    //==============================================================================
    // Transfers to the device (TransferEngine; these forward to it)
    /** Starts sending patches: scope 0 one (bank 4: the init patch), 1 a
        bank from number, 2 all from bank/number. False when not connected
        (a row says so) or when a transfer already runs. */
    bool startPatchTransfer (int scope, int bank, int number);
    /** Sends the listed categories one at a time (the list ends early at an
        entry outside 0..31). */
    void startCategoryTransfer (const int32_t* list, int count);
    void loadHardwareFromDevice();
    void loadGlobalFromDevice();

    //==============================================================================
    // Access for the application's tools and the tests.
    uint8_t getPortState() const noexcept { return deviceLink.portState(); }
    const juce::Array<int32_t>& getPatchStore() const noexcept { return patchStore; }
    const std::array<uint8_t, patchSize>& getInitPatch() const noexcept { return initPatch; }
    PageTabs& getPageTabs() noexcept { return *pageTabs; }
    CMidiEventTableList& getMonitor() noexcept { return *monitor; }
    juce::ComboBox& getChannelList() noexcept { return *channelList; }
    juce::ComboBox& getOutputList();
    juce::ComboBox& getInputList() noexcept { return *inputList; }
    category_manage& getCategoryManager() noexcept { return *categoryManager; }
    saveLoadFileDialog& getFileDialog() noexcept { return *fileDialog; }
    UpdateMessage& getUpdatePanel() noexcept { return *updatePanel; }
    patchSelector& getPatchSelector() noexcept { return *patchSelectorPanel; }
    juce::MidiKeyboardComponent& getKeyboard() noexcept { return *keyboard; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    juce::Label& getTempoLabel() noexcept { return *tempoLabel; }
    tabArgOsc& getOscPage() noexcept { return *oscPage; }
    ModulationRouter& getModPage() noexcept { return *modPage; }
    allOther& getGlobalPage() noexcept { return *globalPage; }
    InsertEffect& getAuxPage() noexcept { return *auxPage; }
    tabGlobal& getExpertPage() noexcept { return *expertPage; }
    tabMacro& getMacroPage() noexcept { return *macroPage; }

private:
    MainContentComponent (std::unique_ptr<MidiPortService> ports, std::unique_ptr<DialogService> dialogs);

    void buildChildren();
    void buildPageTabs();

    //==============================================================================
    // Services. Owned only when the application's constructor made them.
    std::unique_ptr<MidiPortService> ownedPortService;
    std::unique_ptr<DialogService> ownedDialogService;
    MidiPortService& portService;
    DialogService& dialogService;

    //==============================================================================
    // The device link: ports, timers and where the device's messages go
    DeviceLink deviceLink { portService };

    //==============================================================================
    // Control bindings
    juce::String printedPortError; // the port service's complaint last printed
    // The output list's next change opens the computer's first output for
    // want of the synthesizer's.
    bool standInOutputDue = false;
    std::array<juce::Slider*, patchSize> boundSliders {};
    std::array<std::vector<juce::Button*>, patchSize> boundToggles;
    std::array<juce::ComboBox*, patchSize> boundCombos {};
    std::array<sliderComboBox*, patchSize> boundRateBoxes {};

    //==============================================================================
    // Patch store and edit buffer
    juce::Array<int32_t> patchStore;
    /** What of the device's content the editor holds: the slots of
        patchStore that hold a patch (the others hold nothing anybody made;
        the store starts as such), the categories and the settings blocks.
        Every path that sends or writes them as the device's asks it. */
    HeldContent held;
    /** What the "AUX" and "GLOBAL" pages showed of the global values that
        travel packed (20, 24) before the user changed them: as the device
        or a file last gave them, or as the pages started. */
    struct PackedGlobalValues
    {
        bool clockRunning = false;
        int receiveClock = 0;
        int routingBits = 0;
    };
    PackedGlobalValues packedGlobalValuesKept;
    int32_t deviceBankSelect = 0;
    int32_t deviceProgram = 0;
    int32_t currentBank = 0;
    int32_t currentProgram = 0;
    std::array<int32_t, patchSize> editBuffer {};
    bool patchModified = false;
    /** What the pages show: every save, export and choice asks it. */
    PagesShown pagesShown;
    bool sendOnSelect = true;
    /** Patches made current that have still to go out whole. */
    int wholePatchSendsDue = 0;
    /** MSG_PATCH_SHOWN posted and not yet handled: while one is on its way,
        a report handled was posted before that patch came to be shown. */
    int patchShownMarksAhead = 0;
    /** Counts the patches made current in the edit buffer, by any path. */
    uint32_t patchesMadeCurrent = 0;
    bool firstConnectAttempt = true;
    /** The synthesizer sent something since the last load-all's first request. */
    bool deviceSpokeSinceLoadAll = false;
    /** A load-all gave up on a device that said nothing (off behind ports
        that stay open): no load starts again until it speaks, "Refresh" is
        pressed or its ports go away, so the editor's own work is not held
        back by loads that cannot succeed. */
    bool awaitingSilentDevice = false;
    bool nameEdited = false;
    juce::String savedName;
    int32_t savedBank = 0;
    int32_t savedProgram = 0;
    bool selectionPending = false;
    int32_t pendingBank = 0;
    int32_t pendingProgram = 0;
    std::array<uint8_t, patchSize> initPatch {};
    // The edit buffer as the init patch, on its way to the device: the
    // editor's init patch becomes it only once the device keeps it.
    std::optional<std::array<uint8_t, patchSize>> initPatchToStore;
    juce::File textBankFolder;
    std::array<int32_t, numInputSlots> rpnNumber;
    std::array<int32_t, numInputSlots> nrpnNumber;
    std::array<bool, numInputSlots> rpnSelected {};

    //==============================================================================
    // The device sequences with their state
    bool isDeviceConnected() const noexcept { return deviceLink.isSynthConnected(); }

    EditorSequenceHost sequenceHost { *this };
    LoadSequence loadSequence { sequenceHost, sequenceHost };
    TransferEngine transfers { sequenceHost, sequenceHost };
    EditorUpdateTarget updateTarget { *this };
    std::unique_ptr<UpdateSequence> updateSequence;

    // What the file dialog and the transfers' entries read of the
    // sequences' state, under the editor's own names; only the sequences
    // set it.
    bool& loadAllActive = loadSequence.state().loadAllActive;
    bool& patchRequestPending = loadSequence.state().patchRequestPending;
    bool& patchDumpActive = transfers.state().patchDumpActive;

    //==============================================================================
    // Device information
    bool keyStreamOn = false;
    int32_t fileDialogChoice = 0;
    std::function<void()> closeAfterUpdate; // a close asked for during an update
    bool closeBoxOpen = false;
    juce::MidiKeyboardState keyboardState;

    //==============================================================================
    // Notes the on-screen keyboard sounds on the device
    /** Where a note-on went out: its channel (0..15) and the output. */
    struct SoundingNote
    {
        int channel = 0;
        uint32_t output = 0;
    };
    std::array<std::optional<SoundingNote>, 128> soundingNotes;
    /** True when the message went out on channel (0..15). */
    bool sendChannelMessageOn (int channel, int status, int data1, int data2);
    /** Ends the note where its note-on went, if that output is still open. */
    void endSoundingNote (int note);
    /** Lets every key go while the output they sound on can still send:
        before it is closed or replaced. */
    void releaseKeysBeforeOutputCloses();

    //==============================================================================
    // Pages, look-and-feel and children
    std::unique_ptr<tabArgOsc> oscPage;
    std::unique_ptr<ModulationRouter> modPage;
    std::unique_ptr<allOther> globalPage;
    std::unique_ptr<InsertEffect> auxPage;
    std::unique_ptr<tabGlobal> expertPage;
    std::unique_ptr<tabMacro> macroPage;
    std::unique_ptr<SettingsFilePages> settingsPages; // the settings files' view of the pages
    std::unique_ptr<SettingsFiles> settingsFiles;
    juce::userLookAnddFeel_V4Custom lookAndFeel;

    std::unique_ptr<category_manage> categoryManager;
    std::unique_ptr<juce::Label> sendChannelLabel;
    std::unique_ptr<CustomComboBox> outputList;
    std::unique_ptr<PageTabs> pageTabs;
    std::unique_ptr<juce::TextButton> refreshButton;
    std::unique_ptr<juce::Label> outputLabel;
    std::unique_ptr<juce::TextButton> loadPatchesButton;
    std::unique_ptr<juce::Label> fileNameLabel;
    std::unique_ptr<juce::TextButton> clearButton;
    std::unique_ptr<juce::TextButton> exportPatchesButton;
    std::unique_ptr<patchSelector> patchSelectorPanel;
    std::unique_ptr<juce::ComboBox> channelList;
    std::unique_ptr<juce::Label> tempoLabel;
    std::unique_ptr<juce::Label> inputLabel;
    std::unique_ptr<juce::ComboBox> inputList;
    std::unique_ptr<juce::TextButton> saveToDeviceButton;
    std::unique_ptr<juce::TextButton> loadFromDeviceButton;
    std::unique_ptr<juce::TextButton> saveMonitorButton;
    std::unique_ptr<juce::Label> patchHeading;
    std::unique_ptr<juce::Label> messageHeading;
    std::unique_ptr<juce::Label> keyboardHeading;
    std::unique_ptr<juce::TextButton> initSoundButton;
    std::unique_ptr<CMidiEventTableList> monitor;
    std::unique_ptr<juce::ImageButton> connectionIndicator;
    std::unique_ptr<juce::Label> tempoHeading;
    std::unique_ptr<juce::Label> expertTabLabel;
    std::unique_ptr<juce::Label> spareLabel;
    std::unique_ptr<UpdateMessage> updatePanel;
    std::unique_ptr<juce::Label> computerHeading;
    std::unique_ptr<juce::Label> hardwareHeading;
    std::unique_ptr<saveLoadFileDialog> fileDialog;
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;

    //==============================================================================
    // Dispatcher, patch store, controllers and bindings (one file each)
    void handleChannelMessage (int code, int p1, int p2, int p3);
    void handlePatchParameter (int parameter, int controlValue, int mask);
    void handleIncomingController (int p1, int controller, int value);
    /** A program change from the device; `arrivalStamp` is what the input
        stamped it with (0: none, stamped now). */
    void handleProgramChange (int program, uint32_t arrivalStamp);
    void handleSelectPatchMessage (int bank, int number);
    /** The selector's rename: the new name goes into the edit buffer and to the device. */
    void handlePatchRenamed();
    /** The mark switch on and the patch unmodified. */
    void clearModifiedMark();
    void handleFileDialogCancel();
    /** An update runs, or its panel waits for "OK": the controls stay disabled. */
    bool updateOwnsTheWindow() const;
    void handleFileDialogExecute (int mode, int choice, int slot);
    void handleToggleCategoryManager();
    /** Parameter 36 from the rate-mode switches of the pages; the FX 3 time
        too unless its own control reports it (timeFromItsControl). */
    void handleRateModes (bool markModified, bool timeFromItsControl);
    /** A patch parameter to the device, or, while a patch made current waits
        to go out whole, nothing: it goes out with the rest. */
    void sendPatchValue (int parameter, int value);
    /** After a patch made current and what its show pass posted: its whole
        sound to the device (the last of several made current at once). */
    void sendWholePatch();
    /** Takes back the notifications still to come (LaterNotification) from
        the controls that show the patch: they would report on the patch
        shown before. */
    void cancelLaterNotifications();
    /** A page's report (a value, a revert, the rate modes) or a show pass's
        own message, posted before the last patch came to be shown. */
    bool postedBeforeThePatchShown (int code) const noexcept;
    /** Asks for the file to save the global or the expert settings in. */
    void askForSettingsFileToSave (bool global);
    /** A global value to the device (11 also shows the tempo; 20 carries the clock's run bit). */
    void sendGlobalParameter (int number, int value);
    /** The clock's run switch, sent with global value 20 in its low bits. */
    void sendClockRun (int number, int running);
    /** A change of global value 20 or 24 packs the user's value with its
        neighbours: with a synthesizer to take it, it goes out only when the
        editor holds that value (loaded, or from a file). Otherwise lists
        failureRow with the block named, shows the value as it was kept and
        sends nothing; false then. Any other index may go. */
    bool mayPackGlobalValue (int index, const juce::String& failureRow);
    /** A key's record to the device (curve << 8 | minimum, maximum << 8 |
        gain): its four values travel together, so a change beside three
        never loaded is refused with a row and the record shown as before.
        A reset's record is the user's whole and is taken first. */
    void sendKeyRecord (int index, int curveAndMinimum, int maximumAndGain, bool usersWhole);
    /** Whether the editor holds what a message carries: the device link's
        one question before anything goes out. The init patch carries the
        edit buffer: only what the pages show as their slot's patch. */
    bool holdsWhatGoesOut (const OutgoingContent& content) const;
    /** Tempo 120, the global defaults and the default controller map. */
    void resetGlobalSettings();
    /** Asks before the device is reset to its factory state; refused with a
        row while other work talks to the device, or with no device. */
    void askForFactoryReset();
    /** "Yes": the reset goes out, unless work started meanwhile. */
    void factoryResetConfirmed();
    /** Why a factory reset may not go out now, as its row; empty when it may. */
    juce::String factoryResetRefusal() const;
    /** A load, a page's load included, runs or awaits the device's current patch. */
    bool deviceLoadRuns() const;
    /** The device spoke: a reload a reset owes starts. */
    void deviceAnswersAfterReset();
    /** The device was lost while a reset's reload waited for it to speak:
        the reload fails with its row and stays owed. */
    void resetReloadCannotStart();
    /** From a factory reset until the load that follows has run as far as
        the device's current patch, the editor holds content the device no
        longer has: nothing of it is saved or sent, as while a load runs. */
    bool reloadAfterResetRuns() const noexcept
    {
        return resetReload != ResetReload::none && resetReload != ResetReload::owed;
    }
    /** From a factory reset until a load-all shows the device's current
        patch: nothing the editor held before goes to the device. */
    bool reloadAfterResetOwed() const noexcept { return resetReload != ResetReload::none; }
    /** The one question before any work on the device starts
        (DeviceSequenceHost::deviceWorkRefusal): as failureRow and its
        reason, or empty when the work may start. */
    juce::String deviceWorkRefusal (const juce::String& failureRow, bool loadRuns) const;
    /** A load writes into what the editor would store or send: a load of
        the device's (LoadSequence::loadRunning) or the reload a reset owes. */
    bool patchLoadRuns() const noexcept { return loadSequence.loadRunning() || reloadAfterResetRuns(); }
    /** Where that reload stands; the load sequence moves it on. */
    enum class ResetReload
    {
        none,
        awaitingDevice,       // the reset went out; the load starts once the device speaks
        loading,              // the load-all runs
        awaitingCurrentPatch, // it asked for the device's current patch, still to be shown
        owed,                 // no load runs: the device went away first, or the load ended
                              // without the current patch; the next load-all is the reload
    };
    ResetReload resetReload = ResetReload::none;
    /** The edit buffer is stored on the device as its init patch, and
        becomes the editor's once the device keeps it. */
    void saveEditsAsInitPatch();
    /** The init patch's store ended, kept by the device or not. */
    void initPatchStoreEnded (bool kept);
    /** "Refresh": both ports closed, looked for again after a pause. */
    void refreshPorts();
    /** A port scan opened the output: the input opens and the load starts. */
    void loadAllAfterPortScan();
    /** While an update holds the link, "Refresh" and the scan's load are refused with a row. */
    bool loadAllRefusedWhileHeld();
    void markPatchModified();
    void setIncomingKnob (int parameter, int controlValue);
    /** Shows one bit of a bit-field parameter from the device and keeps it in the edit buffer. */
    void setIncomingBit (int parameter, int bit, bool on);
    /** Shows a patch the device chose (selector slot, then the edit buffer
        from selectBank) without echoing it back. */
    void showPatchChosenOnDevice (int selectorBank, int number, int selectBank);
    /** The toggle registered for a parameter's bit, or nullptr. */
    juce::Button* boundToggle (int parameter, int bit = 0) const;
    void registerPageControls();
    /** Prints the port service's complaint of the last listing, once. */
    void reportPortError();
    bool isStoreComplete() const noexcept { return patchStore.size() == patchStoreSize; }

    //==============================================================================
    // What the patch files reach of the editor
    const juce::Array<int32_t>& readPatchStore() const override { return patchStore; }
    juce::Array<int32_t>& changePatchStore() override { return patchStore; }
    /** The current slot as an export takes it: the edit buffer, or, while
        the pages show no patch, the slot as the store holds it. */
    const int32_t* readEditBuffer() const override;
    int editedBank() const override { return currentBank; }
    int editedProgram() const override { return currentProgram; }
    void patchesTaken (int bank, int number, int count) override;
    void listReport (const juce::String& text) override { addReport (text); }
    /** Gives a slot's name to the three name lists: the selector, the
        category manager and the file dialog. */
    void nameSlot (int bank, int number, const juce::String& name) override;
    /** The name lists other than the selector, which can take all names at once. */
    void nameSlotBesideSelector (int bank, int number, const juce::String& name);
    void nameAllSlots() override { updateAllPatchNames(); }
    void showBankFilePath (const juce::String& path) override;
    void enableSelector() override;
    void unmarkModified (int bank, int number) override;
    void makeCurrent (int bank, int number) override;
    void showInSelector (int bank, int number) override;
    void refreshWavePictures() override;
    void startStore (int scope, int bank, int number) override;
    bool isStoreHeldUp() const override;

    /** Patch files: export and load. Declared last, so it is destroyed first. */
    PatchFiles patchFiles { *this, dialogService };

    friend class MainContentComponentTestAccess;
    friend class EditorSequenceHost;
    friend class EditorUpdateTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
