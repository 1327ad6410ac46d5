#pragma once

#include "editor/MainContentComponent.h"

/** Reads and writes the main component's private state for tests. Add an
    accessor here when a test needs one; keep them plain. */
class MainContentComponentTestAccess
{
public:
    explicit MainContentComponentTestAccess (MainContentComponent& c) : mc (c) {}

    MainContentComponent& mc;

    void setPortState (uint8_t bits) { mc.deviceLink.setPortState (bits); }
    juce::Array<int32_t>& patchStore() { return mc.patchStore; }
    std::array<int32_t, MainContentComponent::patchSize>& editBuffer() { return mc.editBuffer; }
    std::array<uint8_t, MainContentComponent::patchSize>& initPatch() { return mc.initPatch; }
    int32_t& currentBank() { return mc.currentBank; }
    int32_t& currentProgram() { return mc.currentProgram; }
    int32_t& deviceBankSelect() { return mc.deviceBankSelect; }
    int32_t& deviceProgram() { return mc.deviceProgram; }
    bool& patchModified() { return mc.patchModified; }
    PagesShown& pagesShown() { return mc.pagesShown; }
    HeldContent& held() { return mc.held; }
    /** The editor holds every settings block and the categories, as after a
        load that brought them: for tests of what a message carries, not of
        whether it may leave. */
    void holdEverySettingsBlock()
    {
        for (int block = 0; block < HeldContent::numBlocks; ++block)
            mc.held.take ((HeldContent::Block) block);
        mc.held.takeCategories();
    }
    bool& sendOnSelect() { return mc.sendOnSelect; }
    bool& firstConnectAttempt() { return mc.firstConnectAttempt; }
    bool& nameEdited() { return mc.nameEdited; }
    bool& selectionPending() { return mc.selectionPending; }
    int32_t& pendingBank() { return mc.pendingBank; }
    int32_t& pendingProgram() { return mc.pendingProgram; }
    bool& loadAllActive() { return mc.loadSequence.state().loadAllActive; }
    /** The load's requests still out, of every kind. */
    int requestsOut() const
    {
        int out = 0;
        for (int k = 0; k < RequestsOutAccount::numKinds; ++k)
            out += mc.loadSequence.requestsOut().requestsOut ((RequestsOutAccount::Kind) k);
        return out;
    }
    /** Whether a request of the kind may still bring its answer (out, its answer not arrived). */
    bool awaits (RequestsOutAccount::Kind kind) const { return mc.loadSequence.requestsOut().awaits (kind, mc.nowMs()); }
    bool& patchRequestPending() { return mc.loadSequence.state().patchRequestPending; }
    int32_t& patchLoadScope() { return mc.loadSequence.state().patchLoadScope; }
    int32_t& loadRetryCount() { return mc.loadSequence.state().loadRetryCount; }
    uint8_t& requestedBank() { return mc.loadSequence.state().requestedBank; }
    uint8_t& requestedNumber() { return mc.loadSequence.state().requestedNumber; }
    bool& patchDumpActive() { return mc.transfers.state().patchDumpActive; }
    int32_t& patchDumpScope() { return mc.transfers.state().patchDumpScope; }
    int32_t& patchDumpRetryCount() { return mc.transfers.state().patchDumpRetryCount; }
    uint8_t& dumpBank() { return mc.transfers.state().dumpBank; }
    uint8_t& dumpNumber() { return mc.transfers.state().dumpNumber; }
    bool& hardwarePending() { return mc.loadSequence.state().hardwarePending; }
    int32_t& hardwareRequestIndex() { return mc.loadSequence.state().hardwareRequestIndex; }
    bool& globalPending() { return mc.loadSequence.state().globalPending; }
    bool& midiCcPending() { return mc.loadSequence.state().midiCcPending; }
    bool& macroPending() { return mc.loadSequence.state().macroPending; }
    bool& versionPending() { return mc.loadSequence.state().versionPending; }
    bool& categoryPending() { return mc.loadSequence.state().categoryPending; }
    int32_t& categoryIndex() { return mc.loadSequence.state().categoryIndex; }
    bool& categorySendActive() { return mc.transfers.state().categorySendActive; }
    /** The editor holds the device's categories, as after a load that brought them. */
    void holdTheDevicesCategories() { mc.held.takeCategories(); }
    /** The categories a send still owes the device. */
    std::vector<int32_t> unsentCategories() const { return mc.transfers.unsentCategories(); }
    /** The editor as the device sequences (load, transfers, updater) see it. */
    DeviceSequenceHost& sequenceHost() { return mc.sequenceHost; }
    /** Ends every load that waits, as an update's start does. */
    void abandonLoads() { mc.loadSequence.abandonPendingRequests(); }
    bool& keyStreamOn() { return mc.keyStreamOn; }
    int32_t& fileDialogChoice() { return mc.fileDialogChoice; }
    std::array<int32_t, MainContentComponent::numInputSlots>& rpnNumber() { return mc.rpnNumber; }
    std::array<int32_t, MainContentComponent::numInputSlots>& nrpnNumber() { return mc.nrpnNumber; }
    std::array<bool, MainContentComponent::numInputSlots>& rpnSelected() { return mc.rpnSelected; }
    /** Forgets every control binding, so a test can bind controls of its own. */
    void clearBindings()
    {
        mc.boundSliders.fill (nullptr);
        for (auto& toggles : mc.boundToggles)
            toggles.clear();
        mc.boundCombos.fill (nullptr);
        mc.boundRateBoxes.fill (nullptr);
    }
    juce::Slider* boundSlider (int parameter) const { return mc.boundSliders[(size_t) parameter]; }
    juce::ComboBox* boundCombo (int parameter) const { return mc.boundCombos[(size_t) parameter]; }
    juce::Button* boundToggle (int parameter, int bit = 0) const { return mc.boundToggle (parameter, bit); }
    sliderComboBox* boundRateBox (int parameter) const { return mc.boundRateBoxes[(size_t) parameter]; }
    bool hasSynthOutput() const { return mc.deviceLink.hasOutput(); }
    bool hasSynthInput() const { return mc.deviceLink.hasInput(); }

    juce::Label& sendChannelLabel() { return *mc.sendChannelLabel; }
    juce::Label& expertTabLabel() { return *mc.expertTabLabel; }
    juce::Label& fileNameLabel() { return *mc.fileNameLabel; }
    juce::TextButton& refreshButton() { return *mc.refreshButton; }
    juce::TextButton& loadPatchesButton() { return *mc.loadPatchesButton; }
    juce::TextButton& exportPatchesButton() { return *mc.exportPatchesButton; }
    juce::TextButton& loadFromDeviceButton() { return *mc.loadFromDeviceButton; }
    juce::TextButton& saveToDeviceButton() { return *mc.saveToDeviceButton; }
    juce::TextButton& clearButton() { return *mc.clearButton; }
    juce::TextButton& saveMonitorButton() { return *mc.saveMonitorButton; }
    juce::TextButton& initSoundButton() { return *mc.initSoundButton; }
    juce::ImageButton& connectionIndicator() { return *mc.connectionIndicator; }
    juce::Label& outputLabel() { return *mc.outputLabel; }
    juce::Label& inputLabel() { return *mc.inputLabel; }
    juce::Label& patchHeading() { return *mc.patchHeading; }
    juce::Label& messageHeading() { return *mc.messageHeading; }
    juce::Label& keyboardHeading() { return *mc.keyboardHeading; }
    juce::Label& tempoHeading() { return *mc.tempoHeading; }
    juce::Label& spareLabel() { return *mc.spareLabel; }
    juce::Label& computerHeading() { return *mc.computerHeading; }
    juce::Label& hardwareHeading() { return *mc.hardwareHeading; }
};
