#pragma once

#include "device/DeviceLink.h"
#include "device/DeviceSequenceHost.h"
#include "support/RecordingUpdate.h"
#include "support/ScratchFolder.h"
#include "support/UpdateContainerGenerator.h"
#include "update/UpdateSequence.h"

#include <memory>

namespace tolvek::test
{
/** A firmware update without the editor, over the port service it owns: a
    device link of its own with its timers run by hand, the target recording
    every call and the monitor's rows. What the input hands over goes to
    received(), which ignores it unless a subclass takes it. */
template <class Ports>
class UpdateSequenceTestHost : public DeviceSequenceHost, private MidiInputReceiver
{
public:
    Ports ports;
    DeviceLink link { ports };
    ScratchFolder scratch;
    RecordingUpdate target;
    juce::StringArray reports; // monitor rows
    std::unique_ptr<UpdateSequence> update;

    explicit UpdateSequenceTestHost (UpdateSequence::BuiltInData data)
    {
        link.runTimersByHand();
        update = std::make_unique<UpdateSequence> (*this, target, std::move (data));
        update->subscribe (link);
    }

    static UpdateSequence::BuiltInData withTargets()
    {
        return UpdateContainerGenerator::syntheticBuiltInData();
    }

    // DeviceSequenceHost
    bool isDeviceConnected() const override { return link.isSynthConnected(); }
    juce::String deviceWorkRefusal (const juce::String& failureRow, bool loadRuns) const override
    {
        if (link.isHeld())
            return failureRow + " An update is running.";
        if (! link.isSynthReachable())
            return failureRow + " Device not connected.";
        return loadRuns ? failureRow + " A load is running." : juce::String();
    }
    bool openPorts (PortRole role) override
    {
        link.closeBoth();
        link.openOutput (role);
        link.openInput (role, *this);
        return role == PortRole::loader ? link.isLoaderConnected() : link.isSynthConnected();
    }
    uint8_t portState() const override { return link.portState(); }
    juce::String portName() const override { return link.portName(); }
    void sendSysEx (const std::vector<uint8_t>& m) override { link.send (m.data(), (int) m.size()); }
    void sendUnlisted (const std::vector<uint8_t>& m) override { link.sendAsHolder (m.data(), (int) m.size()); }
    void startTimer (int id, int ms) override { link.startTimer (id, ms); }
    void stopTimer (int id) override { link.stopTimer (id); }
    bool isTimerRunning (int id) const override { return link.isTimerRunning (id); }
    void startReconnection (int ms) override { link.startReconnection (ms); }
    int64_t nowMs() const override { return link.now(); }
    void addReport (const juce::String& text) override { reports.add (text); }
    void callAfterQueuedMessages (std::function<void()> call) override { call(); }
    void holdLink (bool hold) override
    {
        if (hold)
            link.hold();
        else
            link.release();
    }
    bool isLinkHeld() const override { return link.isHeld(); }

protected:
    /** Called on the input's thread, as the link's receiver is. */
    virtual void received (const uint8_t*, int) {}

private:
    void midiReceived (const uint8_t* bytes, int length) override { received (bytes, length); }
};
} // namespace tolvek::test
