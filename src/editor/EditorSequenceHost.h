/*
 * Presents one MainContentComponent to the device sequences under three interfaces:
 * DeviceSequenceHost for ports, SysEx sending, timers, reports and holding the link;
 * LoadSequenceTarget for taking in what a load brings, from version and serial number through
 * global values, categories and patches; and TransferSource for what a patch or category transfer
 * needs from the editor. It keeps no state of its own beyond a reference to the editor, so any
 * number of calls in any order reach the same window.
 */
#pragma once

#include "device/DeviceSequenceHost.h"
#include "device/LoadSequence.h"
#include "device/TransferEngine.h"

// Declared only, not included: the class stores just a reference to it, which needs no complete
// type.
class MainContentComponent;

/** The editor as the device sequences see it: its output and monitor, its
    timers, its stores and the pages that show what a load brings. */
class EditorSequenceHost final : public DeviceSequenceHost,
                                 public LoadSequenceTarget,
                                 public TransferSource
{
public:
    // Explicit, so an editor never converts silently into a host. It only binds the reference, so
    // constructing the host opens no port and starts no timer.
    explicit EditorSequenceHost (MainContentComponent& owner) : editor (owner) {}

    // DeviceSequenceHost
    bool isDeviceConnected() const override;
    juce::String deviceWorkRefusal (const juce::String& failureRow, bool loadRuns) const override;
    bool openPorts (PortRole role) override;
    uint8_t portState() const override;
    juce::String portName() const override;
    void sendSysEx (const std::vector<uint8_t>& message) override;
    void sendUnlisted (const std::vector<uint8_t>& message) override;
    void startTimer (int timerId, int milliseconds) override;
    void stopTimer (int timerId) override;
    bool isTimerRunning (int timerId) const override;
    void startReconnection (int milliseconds) override;
    void loadAllGaveUp (int milliseconds) override;
    int64_t nowMs() const override;
    void addReport (const juce::String& text) override;
    void callAfterQueuedMessages (std::function<void()> call) override;
    void holdLink (bool hold) override;
    bool isLinkHeld() const override;

    // LoadSequenceTarget
    void loadAllStarting() override;
    void versionRequested() override;
    void showVersion (const sysex::VersionWords& words) override;
    void showSerialNumber (const std::array<uint8_t, 6>& serial) override;
    void globalValuesLoaded (const sysex::GlobalDump& dump) override;
    void midiCcLoaded (const std::array<int, sysex::kCcSlots>& controllers) override;
    void macroValuesLoaded (const std::array<int, sysex::kMacroValues>& values) override;
    void touchCurveLoaded (int curve, const std::array<int, sysex::kTouchCurveValues>& values) override;
    void hardwareValueLoaded (int index, int first, int second) override;
    void hardwareBlockLoaded() override;
    void categoryLoadStarting() override;
    void categoryLoaded (int index, const juce::String& name, const std::vector<int32_t>& members) override;
    void categoryLoadFinished (int selectedCategory) override;
    void categoryLoadFailed() override;
    void categoriesChanged() override;
    void completePatchStore() override;
    void storePatch (int bank, int number, const uint8_t* parameters) override;
    void storeInitPatch (const uint8_t* parameters) override;
    void editLoadedPatch (int bank, int number) override;
    void showLoadedPatch (int bank, int number) override;
    void bankLoaded (int bank) override;
    void allPatchesLoaded (bool duringLoadAll) override;
    void patchSlotsMissing() override;
    void patchLoadFailed (int scope) override;
    std::vector<int64_t> valuesShown (RequestsOutAccount::Kind kind) const override;
    void devicePatchChosen (int bank, int number) override;
    void devicePatchHoldsUsersChange() override;
    void loadAllEnded (bool currentPatchShown) override;
    // Lets the load side ask about a running transfer; loadRunning below asks the reverse from the
    // transfer side.
    bool transferRunning() const override;

    // TransferSource
    std::vector<uint8_t> patchStoreMessage (int bank, int number) const override;
    bool holdsPatch (int bank, int number) const override;
    bool holdsCategories() const override;
    void sendCategoryStore (int index) override;
    bool loadRunning() const override;
    void levelReported (int level) override;
    void initPatchStoreEnded (bool kept) override;

private:
    // Bound once at construction and never reseated. As a reference member it deletes the implicit
    // copy assignment, and the editor must outlive this host.
    MainContentComponent& editor;
};
