#pragma once

#include "device/TimerIds.h"
#include "support/UpdateSequenceTestHost.h"
#include "support/VirtualSynth.h"

#include <deque>
#include <map>
#include <memory>

namespace tolvek::test
{
/** A firmware update on the virtual synthesizer and its loaders, without
    the editor: a device link of its own with its timers run by hand, the
    target recording every call, and the device's answers queued as the
    MIDI input thread hands them over, until deliver() passes them on.

    runUntilEnded() lets time pass as the editor's message loop would: it
    delivers what is queued, then fires the due timer of the update and
    lets the answers held back as late go out after the repeat it causes. */
class LoaderBench : public UpdateSequenceTestHost<VirtualSynth>
{
public:
    using Bytes = std::vector<uint8_t>;

    VirtualSynth& synth { ports };
    std::deque<Bytes> queue;
    int timersFired = 0;

    explicit LoaderBench (UpdateSequence::BuiltInData data = withTargets())
        : UpdateSequenceTestHost (std::move (data))
    {
    }

    /** The container as a file, written piece by piece (a large one is never held whole here). */
    juce::File writeContainer (const UpdateContainerGenerator& container)
    {
        auto file = scratch.folder.getChildFile ("update.bin");
        file.deleteFile();
        juce::FileOutputStream out (file);
        std::vector<uint8_t> piece (1 << 20);
        for (int64_t at = 0; at < container.size(); at += (int64_t) piece.size())
        {
            const auto n = std::min<int64_t> ((int64_t) piece.size(), container.size() - at);
            container.read (at, piece.data(), n);
            out.write (piece.data(), (size_t) n);
        }
        out.flush();
        return file;
    }

    /** Opens the ports the device shows, as the editor would have them. */
    void connect()
    {
        if (synth.mode() == VirtualSynth::Mode::synthesizer)
            openPorts (PortRole::synthesizer);
    }

    /** Chooses the file and answers the question with Yes; with run, the
        answers are delivered until the update waits for a timer. */
    bool start (const UpdateContainerGenerator& container, bool run = true)
    {
        connect();
        update->startUpdateFromFile();
        if (! target.choose (writeContainer (container)))
            return false;
        if (target.lastBox() == nullptr || target.lastBox()->kind != "question")
            return false;
        target.answer (true);
        if (run)
            deliver();
        // It may have run to its end already.
        return target.events.contains ("starting");
    }

    /** Hands the oldest queued answer on; false when none waits. */
    bool deliverOne()
    {
        if (queue.empty())
            return false;
        const auto m = std::move (queue.front());
        queue.pop_front();
        link.sysExReceived (m.data(), (int) m.size());
        return true;
    }

    void deliver()
    {
        while (! queue.empty())
        {
            const auto m = std::move (queue.front());
            queue.pop_front();
            link.sysExReceived (m.data(), (int) m.size());
        }
    }

    /** Fires the due timer of the update (the first deadline) and, unless
        told not to, delivers what follows; false when none runs. */
    bool fireDueTimer (bool thenDeliver = true)
    {
        int due = 0;
        for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
            if (link.isTimerRunning (id) && (due == 0 || link.getTimerDeadline (id) < link.getTimerDeadline (due)))
                due = id;
        if (due == 0)
            return false;
        ++timersFired;
        link.timerCallback (due);
        synth.releaseHeld();
        if (thenDeliver)
            deliver();
        return true;
    }

    /** Lets time pass until the update ends; false if it never does. */
    bool runUntilEnded (int maxTimers = 1000)
    {
        deliver();
        for (int i = 0; i < maxTimers && update->state().updateRunning != 0; ++i)
            if (! fireDueTimer())
                break;
        return update->state().updateRunning == 0;
    }

    bool anyUpdateTimerRunning() const
    {
        for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
            if (link.isTimerRunning (id))
                return true;
        return false;
    }

    /** Whether the loader holds the container's parts that were sent. */
    static bool holdsContainer (const VirtualLoader& loader, const UpdateContainerGenerator& c, uint8_t parts)
    {
        const auto& layout = c.layout();
        auto same = [&c] (const Bytes& held, int64_t start, int64_t size) {
            if ((int64_t) held.size() != size)
                return false;
            std::vector<uint8_t> expected ((size_t) size);
            c.read (start, expected.data(), size);
            return held == expected;
        };
        if ((parts & PART_RESOURCE_DATA) && ! same (loader.partData (1), 0, layout.resourceDataSize))
            return false;
        if ((parts & PART_FIRMWARE_1) && ! same (loader.partData (0), layout.firmware1Start(), layout.firmware1Size))
            return false;
        if (parts & PART_FIRMWARE_2)
        {
            std::vector<uint8_t> piece (1 << 16);
            for (int64_t at = 0; at < layout.firmware2Size; at += (int64_t) piece.size())
            {
                if (at >= 0xA0000 && at < 0xC0000)
                    continue; // the skipped sector
                c.read (layout.firmware2Start() + at, piece.data(), (int64_t) piece.size());
                if (! loader.flashHolds (at, piece.data(), (int64_t) piece.size()))
                    return false;
            }
        }
        return true;
    }

    /** The bench as it stands, for restore(): the device (without its
        traffic logs), the update's state, the target's record, the answers
        queued, the monitor rows, the ports open, whether the link is held
        and the time left to each running timer's deadline. */
    struct Snapshot
    {
        VirtualSynth synth;
        UpdateSequence::State state;
        RecordingUpdate target;
        std::deque<Bytes> queue;
        juce::StringArray reports;
        int timersFired = 0;
        uint8_t portState = 0;
        juce::String portName;
        bool outputOpen = false, inputOpen = false, held = false;
        std::map<int, int64_t> timeLeft; // running timers: id -> ms to the deadline
    };

    /** Null while the target waits for the test (a box, the chooser, a
        quiet link). */
    std::unique_ptr<Snapshot> snapshot()
    {
        if (target.waiting())
            return nullptr;
        auto s = std::make_unique<Snapshot>();
        // The logs can be long (every block sent): they stay out of the copy.
        auto sentLog = std::move (synth.allSent);
        auto receivedLog = std::move (synth.received);
        synth.allSent.clear();
        synth.received.clear();
        s->synth = synth;
        synth.allSent = std::move (sentLog);
        synth.received = std::move (receivedLog);

        s->state = update->state();
        s->target.takeRecordFrom (target);
        s->queue = queue;
        s->reports = reports;
        s->timersFired = timersFired;
        s->portState = link.portState();
        s->portName = link.portName();
        s->outputOpen = link.hasOutput();
        s->inputOpen = link.hasInput();
        s->held = link.isHeld();
        const auto now = link.getHandClock();
        for (int id = DeviceLink::firstTimerId; id <= DeviceLink::lastTimerId; ++id)
            if (link.isTimerRunning (id))
                s->timeLeft[id] = link.getTimerDeadline (id) - now;
        return s;
    }

    /** Puts the bench back as the snapshot has it; the device's traffic logs
        start empty. The update sequence keeps its container, its check and
        its entry to itself: the bench's update must have been started as
        the snapshot's was (the same container chosen, the same answer), so
        that those are as they were then. A restored timer has its time
        left as its interval (nothing in the update reads intervals). False
        when the update was started otherwise, the target waits for the
        test, or the ports or the hold do not come out as the snapshot has
        them. */
    bool restore (const Snapshot& s)
    {
        const auto& was = update->state();
        if (was.updateRunning != s.state.updateRunning || was.containerSize != s.state.containerSize
            || was.updateFilePath != s.state.updateFilePath || was.updateMode != s.state.updateMode
            || was.useBuiltInImage != s.state.useBuiltInImage || target.waiting())
            return false;

        link.closeBoth();
        synth = s.synth;
        if (s.portState == DeviceLink::synthConnected)
            openPorts (PortRole::synthesizer);
        else if (s.portState == DeviceLink::loaderConnected)
            openPorts (PortRole::loader);
        // Listing the ports counts the device's restart on: that count is put back.
        if (synth.mode() == VirtualSynth::Mode::restarting)
            synth = s.synth;
        if (link.portState() != s.portState || link.portName() != s.portName || link.hasOutput() != s.outputOpen
            || link.hasInput() != s.inputOpen || link.isHeld() != s.held)
            return false;

        for (int id = DeviceLink::firstTimerId; id <= DeviceLink::lastTimerId; ++id)
            link.stopTimer (id);
        const auto now = link.getHandClock();
        for (const auto& [id, left] : s.timeLeft)
            link.startTimer (id, (int) left);
        for (const auto& [id, left] : s.timeLeft)
            if (link.getTimerDeadline (id) - now != left)
                return false;

        update->state() = s.state;
        target.takeRecordFrom (s.target);
        queue = s.queue;
        reports = s.reports;
        timersFired = s.timersFired;
        return true;
    }

    /** What the synthesizer received of this kind, in order. */
    std::vector<VirtualSynth::Received> receivedOf (VirtualSynth::Request kind) const
    {
        std::vector<VirtualSynth::Received> r;
        for (const auto& m : synth.received)
            if (m.kind == kind)
                r.push_back (m);
        return r;
    }

private:
    void received (const uint8_t* bytes, int length) override
    {
        if (bytes != nullptr && length > 0 && bytes[0] == 0xF0)
            queue.emplace_back (bytes, bytes + length);
    }
};
} // namespace tolvek::test
