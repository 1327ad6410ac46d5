/*
 * Declares the editor's central component and lays out its state. patchStore keeps every bank's
 * patches as int32 values, and editBuffer keeps the patch in hand. The bound* arrays map each
 * parameter number to the control showing it. The pending, active and retry fields follow the
 * device requests in flight. The two public constructors differ in where the services come from,
 * and the private one takes ownership of them. Tests reach the internals through a friend class,
 * and tools reach them through the public getters.
 */
#pragma once

#include "app/EditorServices.h"
#include "device/InitPatch.h"
#include "lookandfeel/userLookAnddFeel_V4Custom.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class MidiPortService;
class MidiOutputPort;
class MidiInputPort;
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

/** The one component inside the main window and the hub of the editor: it
    owns every page, panel and control, the MIDI ports, the patch store and
    the state of the device protocol, and handles every posted
    CCustomMessage on the message thread.

    Its work is split by concern across files: construction and ownership
    here and in MainContentComponent.cpp; the window's own controls, the port
    link, the message set, the load-all sequence, device replies, transfers,
    the dispatcher, the patch store and the control bindings each in a file
    of their own. */
class MainContentComponent : public juce::Component,
                             public juce::MessageListener,
                             public juce::MidiKeyboardState::Listener,
                             public juce::MidiInputCallback,
                             public juce::MultiTimer,
                             public juce::ComboBox::Listener,
                             public juce::Button::Listener
{
public:
    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 128;
    static constexpr int patchSize = kPatchSize;
    // Four banks of 128 patches of patchSize values each. The total of 96256 means patchSize is
    // 188 (96256 / 512).
    static constexpr int patchStoreSize = numBanks * patchesPerBank * patchSize; // 96256
    // Size of the per-slot RPN and NRPN state below.
    static constexpr int numInputSlots = 256; // input port x 16 + channel

    /** The application's editor: the system's MIDI ports and JUCE's boxes. */
    MainContentComponent();

    /** An editor on the given ports and dialogs (tests, tools). */
    explicit MainContentComponent (EditorServices services);

    // Declared here and defined in the .cpp, where the members' types are complete, because many
    // members are unique_ptrs to classes only forward-declared in this header.
    ~MainContentComponent() override;

    //==============================================================================
    // juce::Component
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    // Empty, so nothing is laid out again on resize.
    void resized() override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    // Listeners
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    // JUCE calls this on the MIDI input's own thread, not the message thread.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    // Ignores any message that is not a CCustomMessage.
    void handleMessage (const juce::Message& message) override;
    // timerID picks the task, e.g. TIMER_PORT_SCAN or TIMER_WATCHDOG, as started in the
    // dispatcher.
    void timerCallback (int timerID) override;
    // Keyboard listener: notes played on the on-screen keyboard.
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

    //==============================================================================
    // Port link
    void openSynthOutput();
    void openSynthInput();
    void openChosenOutput();
    void openChosenInput();
    void closeInput();
    void allNotesOff();
    // length is the number of bytes from bytes to send as one SysEx message.
    void sendSysEx (const uint8_t* bytes, int length);
    void sendChannelMessage (int status, int data1, int data2);

    /** Lists a report of the editor in the MIDI monitor. */
    void addReport (const juce::String& text);

    //==============================================================================
    // Main window controls
    void setControlsEnabled (bool enabled);
    /** The editor's warning box; an empty button text shows "OK". Shown
        asynchronously through the dialog service. */
    void showAlertMessage (const juce::String& title, const juce::String& message, const juce::String& buttonText);

    //==============================================================================
    // Access for the application's tools and the tests.
    uint8_t getPortState() const noexcept { return portState; }
    // The whole store, read-only; callers cannot change the editor's copy.
    const juce::Array<int32_t>& getPatchStore() const noexcept { return patchStore; }
    const std::array<uint8_t, patchSize>& getInitPatch() const noexcept { return initPatch; }
    // Dereferences a unique_ptr, so it is valid only while the child exists. The same holds for
    // the other getters that return *member.
    juce::TabbedComponent& getPageTabs() noexcept { return *pageTabs; }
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
    // Takes ownership of both services, which then live in ownedPortService and
    // ownedDialogService.
    MainContentComponent (std::unique_ptr<MidiPortService> ports, std::unique_ptr<DialogService> dialogs);

    // Creates the child components and the pages behind the getters above.
    void buildChildren();
    void buildPageTabs();

    //==============================================================================
    // Services. Owned only when the application's constructor made them.
    std::unique_ptr<MidiPortService> ownedPortService;
    // Declared before the references below, so it is initialised first and a reference can bind to
    // it.
    std::unique_ptr<DialogService> ownedDialogService;
    // Points at the owned service or at the one passed in EditorServices; in the second case the
    // caller keeps it alive.
    MidiPortService& portService;
    DialogService& dialogService;

    //==============================================================================
    // Ports and control bindings
    std::unique_ptr<MidiOutputPort> synthOutput;
    std::unique_ptr<MidiInputPort> synthInput;
    // Indexed by parameter number. {} starts every entry as nullptr, so an unbound parameter has
    // no control.
    std::array<juce::Slider*, patchSize> boundSliders {};
    // A vector per parameter, since several buttons may share one parameter number.
    std::array<std::vector<juce::Button*>, patchSize> boundToggles;
    std::array<juce::ComboBox*, patchSize> boundCombos {};
    // One sliderComboBox per parameter number, nullptr where none is bound.
    std::array<sliderComboBox*, patchSize> boundRateBoxes {};

    //==============================================================================
    // Patch store and edit buffer
    juce::Array<int32_t> patchStore;
    // The device's own selection, kept apart from currentBank and currentProgram, which name the
    // patch shown in the editor.
    int32_t deviceBankSelect = 0;
    int32_t deviceProgram = 0;
    int32_t currentBank = 0;
    int32_t currentProgram = 0;
    // The patch being edited, by parameter number. Values are int32, while initPatch keeps only
    // low bytes.
    std::array<int32_t, patchSize> editBuffer {};
    bool patchModified = false;
    // Whether selecting a patch also sends it to the device.
    bool sendOnSelect = true;
    bool firstConnectAttempt = true;
    // Set when the current patch is renamed; handleFileDialogCancel uses it to put back the stored
    // name.
    bool nameEdited = false;
    // The name, bank and program captured at the last rename.
    juce::String savedName;
    int32_t savedBank = 0;
    int32_t savedProgram = 0;
    // Set when a selection waits on the save question for a modified patch; pendingBank and
    // pendingProgram name its target.
    bool selectionPending = false;
    int32_t pendingBank = 0;
    int32_t pendingProgram = 0;
    // Bytes of the init patch. MSG_SAVE_INIT_PATCH fills it from the low bytes of editBuffer.
    std::array<uint8_t, patchSize> initPatch {};
    std::array<int32_t, numInputSlots> rpnNumber;
    std::array<int32_t, numInputSlots> nrpnNumber;
    // Per input slot: whether an RPN, and not an NRPN, was selected last.
    std::array<bool, numInputSlots> rpnSelected {};

    //==============================================================================
    // Load-all and transfer state
    bool loadAllActive = false;
    bool patchRequestPending = false;
    int32_t patchLoadScope = 0;
    int32_t loadRetryCount = 0;
    // Bank and number of the patch last requested from the device.
    uint8_t requestedBank = 0;
    uint8_t requestedNumber = 0;
    bool patchDumpActive = false;
    int32_t patchDumpScope = 0;
    int32_t patchDumpRetryCount = 0;
    uint8_t dumpBank = 0;
    uint8_t dumpNumber = 0;
    // Returned by getPortState for tools and tests.
    uint8_t portState = 0;
    bool hardwarePending = false;
    // Position in the sequence of hardware requests.
    int32_t hardwareRequestIndex = 0;
    bool globalPending = false;
    bool midiCcPending = false;
    // Set just before the macro request goes out on MSG_LOAD_MACRO.
    bool macroPending = false;
    bool versionPending = false;
    bool categoryPending = false;
    int32_t categoryIndex = 0;
    int32_t savedCategoryIndex = 0;
    bool categorySendActive = false;
    int32_t categorySendPos = 0;
    int32_t categorySendCount = 0;
    int32_t categorySendRetryCount = 0;
    // Up to 32 categories queued for sending; categorySendPos and categorySendCount walk through
    // it.
    std::array<int32_t, 32> categorySendList {};

    //==============================================================================
    // Firmware update and device information
    bool updateRunning = false;
    // Filled as {p2, p3, p1} from MSG_VERSION_RECEIVED, which is not the order the message carries
    // them in.
    std::array<int32_t, 3> deviceVersion {};
    bool keyStreamOn = false;
    // The file dialog's choice for the action in progress, stored before that action starts.
    int32_t fileDialogChoice = 0;
    // Declared before the keyboard component, so it is built before that component and destroyed
    // after it.
    juce::MidiKeyboardState keyboardState;

    //==============================================================================
    // Pages, look-and-feel and children
    std::unique_ptr<tabArgOsc> oscPage;
    std::unique_ptr<ModulationRouter> modPage;
    std::unique_ptr<allOther> globalPage;
    std::unique_ptr<InsertEffect> auxPage;
    std::unique_ptr<tabGlobal> expertPage;
    std::unique_ptr<tabMacro> macroPage;
    // Members are destroyed in reverse order: the children declared below go before this
    // look-and-feel, and the pages above go after it.
    juce::userLookAnddFeel_V4Custom lookAndFeel;

    std::unique_ptr<category_manage> categoryManager;
    std::unique_ptr<juce::Label> sendChannelLabel;
    // A CustomComboBox, which getOutputList returns as a juce::ComboBox.
    std::unique_ptr<CustomComboBox> outputList;
    std::unique_ptr<juce::TabbedComponent> pageTabs;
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
    // The firmware update panel; MSG_UPDATE_PANEL_CLOSED re-enables the controls when it closes.
    std::unique_ptr<UpdateMessage> updatePanel;
    std::unique_ptr<juce::Label> computerHeading;
    std::unique_ptr<juce::Label> hardwareHeading;
    std::unique_ptr<saveLoadFileDialog> fileDialog;
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;

    // Gives the tests access to private state.
    friend class MainContentComponentTestAccess;

    // Copying is disabled, and leaked instances are reported in debug builds.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
