#pragma once

#include "device/DeviceSequenceHost.h"
#include "update/UpdateCheck.h"
#include "update/UpdateContainer.h"
#include "update/UpdateLayout.h"
#include "update/UpdateSource.h"
#include "update/UpdateTarget.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DeviceLink;

/** The firmware update: its two entries (an update file the user picks, or
    the image the editor carries), the routing to the synthesizer's or the
    loader's ports, the check of the container, the question, the start of
    the part loader or the flash loader, the loader's port search and the
    progress shown in the update panel.

    Display-free, like the load sequence: it talks through DeviceSequenceHost
    (ports by role, loader messages, timers 13 to 15), reads through
    UpdateSource and shows and asks through UpdateTarget. The container is
    read into memory once, at the check, so what is sent is what was checked.

    From an entry to the user's answer, and while an update runs, the entries
    do nothing. Nothing reaches the device before "Yes"; an exit, a "No" or a
    cancelled chooser changes nothing. */
class UpdateSequence
{
public:
    /** What the editor carries for updates; each is optional build-time data. */
    struct BuiltInData
    {
        const uint8_t* image = nullptr;
        int64_t imageSize = 0;
        std::optional<update_container::SumTargets> sumTargets;
        std::vector<std::vector<uint8_t>> flashTestBlocks; // 4096 bytes each, tried in order
    };

    static constexpr int kPartStepTimeoutMs = 4000;
    static constexpr int kFlashStepTimeoutMs = 2000;
    static constexpr int kLoaderPortsMs = 2000;
    static constexpr int kCreepSlowMs = 1000;
    static constexpr int kCreepFastMs = 250;
    /** A refused chunk or failed step is repeated after this. */
    static constexpr int kRepeatSoonMs = 10;
    /** The waits for a part's sum: the device checks the resource data for long. */
    static constexpr int kResourceSumMs = 90000;
    static constexpr int kFirmware1SumMs = 10000;
    /** Port searches, each sending the enter command, before the loader must have answered. */
    static constexpr int kEnterCycles = 15;
    static constexpr int kMaxRetries = 3;

    /** The updater's state under its own names. */
    struct State
    {
        int updateRunning = 0;
        int loaderPart = 0; // 0 part loader with firmware 1, 1 with resource data, 2 flash loader
        int loaderStep = 0;
        int64_t transferPosition = 0;
        int64_t containerSize = 0;
        int loaderRetries = 0;
        int flashTestIndex = 0;
        int64_t flashAddress = 0;
        juce::String updateFilePath;
        int firmware1Version = 0;
        int resourceDataVersion = 0;
        int firmware2Version = 0;
        uint16_t firmware1ByteSum = 0;
        uint16_t resourceDataByteSum = 0;
        uint16_t firmware2ByteSum = 0;
        uint8_t updateParts = 0;
        int verifyPhase = 0;
        int readBackCount = 0;
        double progressValue = 0.0;
        int onUpdatePort = 0;
        int firmware2Small = 0;
        int64_t firmware2Size = 0;
        int64_t resourceDataSize = 0;
        int64_t firmware1Size = 0;
        double resourceDoneMark = 0.0;
        double firmware1DoneMark = 0.0;
        double flashStartMark = 0.0;
        int useBuiltInImage = 0;
        int64_t readPosition = 0; // in the container held in memory
        int updateMode = UPDATE_MODE_AUTO;
        int enterCycles = 0;        // port searches since the enter command first went out
        bool blockUnconfirmed = false; // a written block waits for its step reply
        int64_t writtenUpTo = 0;    // firmware-2 bytes whose writing was confirmed, the furthest yet
        bool addressAgain = false;  // the loader's write address is set again before the next block
    };

    UpdateSequence (DeviceSequenceHost& host, UpdateTarget& target, BuiltInData builtIn);

    /** Takes the loader's replies and timers 13 to 15 from the link. */
    void subscribe (DeviceLink& link);

    /** How a chosen update file is read: from disk unless given otherwise
        (tests give containers too large to write out). */
    using FileOpener = std::function<std::unique_ptr<UpdateSource> (const juce::File&)>;
    void setFileOpener (FileOpener opener) { openFile = std::move (opener); }

    State& state() noexcept { return s; }
    const State& state() const noexcept { return s; }
    /** An entry is between its start and the user's answer, or an update runs. */
    bool isBusy() const noexcept { return entryOpen || s.updateRunning != 0; }

    //==============================================================================
    // Entries
    void startUpdateFromFile();
    void startBuiltInUpdate();

    //==============================================================================
    // Loader messages and starts
    /** A part-loader message; TIMER_LOADER_STEP restarts with 4000 ms. */
    void sendPartCommand (int part, int step, const uint8_t* data, int count);
    /** A flash-loader message; TIMER_LOADER_STEP restarts with 2000 ms. */
    void sendLoaderCommand (int command, const uint8_t* data, int length);
    void eraseFlashSector();
    /** Looks for the loader's output and input; true when both opened. */
    bool openLoaderPorts();
    void startPartLoader();
    void enterFlashLoader();

    //==============================================================================
    // Progress and ends
    void showUpdateProgress (double fraction);
    /** The update completed: the panel's finished text, and the versions of
        the parts sent become the device's. */
    void finishUpdate();
    /** The update failed: the panel's failure text. */
    void failUpdate();

    //==============================================================================
    // Replies and timers
    void partReplyReceived (const uint8_t* bytes, int length);
    void loaderReplyReceived (const uint8_t* bytes, int length);
    void timerFired (int timerId);

    /** The container held in memory (for the loader sequences). */
    int64_t readUpdateData (uint8_t* destination, int64_t length);
    void seekUpdateData (int64_t offset);

private:
    void route();
    void validateUpdateFile (int mode);
    bool loadContainer();
    void endEntry();
    void answered (bool yes);
    void beginTransfer();
    void startTransferByMode();
    void sendLoaderMessage (const std::vector<uint8_t>& message);
    void stopUpdateTimers();
    void endUpdate();
    void progressTimerFired();
    void loaderPortsTimerFired();

    // The part loader
    int64_t partStart() const noexcept;
    int64_t partEnd() const noexcept;
    void sendChunk();
    void sendFinish();
    void chunkAcknowledged (int status);
    void partSumReceived (int sum);
    void skipResourceData();
    void resourceDataDone();
    void continueAfterResourceData (bool resourceDataSent);
    void partStepTimedOut();

    // The flash loader
    void sendFlashTest();
    void sendBlock();
    void setAddress (int64_t wordAddress, int mode);
    void flashStepReceived (int status);
    void blockWritten();
    void beginReadBack();
    void readBackReceived (const uint8_t* bytes, int length);
    void flashStepTimedOut();
    void sendEnter();

    /** Stores and shows a progress value. */
    void progressTo (double value);

    DeviceSequenceHost& host;
    UpdateTarget& target;
    BuiltInData builtIn;
    State s;
    bool entryOpen = false;
    bool heldForLoaderPorts = false;
    FileOpener openFile;
    std::unique_ptr<UpdateSource> source;
    std::vector<uint8_t> container;
    UpdateCheckResult checked;
};
