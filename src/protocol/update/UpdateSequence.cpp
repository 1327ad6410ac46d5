/*
 * Drives a firmware update from entry to end: picking a file or the built-in image, loading and
 * checking the container, asking the user, then sending the parts through the part loader and the
 * flash loader. Control moves by callbacks: each message sent starts TIMER_LOADER_STEP, each
 * expected reply subscribed in subscribe stops it and sends the next message, and each expiry
 * repeats a step until kMaxRetries. The state s carries the step, the part, the positions and the
 * progress marks, and s.loaderPart equal to 2 routes replies and time-outs to the flash stage.
 * Reads come from the in-memory container at s.readPosition, which seekUpdateData sets.
 */
#include "update/UpdateSequence.h"

#include "device/DeviceLink.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "update/LoaderMessages.h"
#include "update/FileUpdateSource.h"
#include "update/MemoryUpdateSource.h"
#include "update/UpdateQuestion.h"
#include "update/UpdateTexts.h"

namespace
{
const char* const kError = "Error";
const char* const kExit = "EXIT";
const char* const kOk = "OK";
// openLoaderPorts compares the whole port state with 12 and tests 8 as a bit.
constexpr uint8_t kLoaderBothOpen = 12;
constexpr uint8_t kLoaderInputOpen = 8;
// A creeping bar stops short of a mark by less than the panel shows (0.005 %).
constexpr double kMarkMargin = 0.00005;

/** Empties the container after an update. Its buffer stays for the next
    one up to the size of the built-in image: fresh memory of a megabyte or
    two per update costs more than holding it, and a large-flash container
    is not held for ever. */
void releaseContainer (std::vector<uint8_t>& container)
{
    container.clear();
    if (container.capacity() > (size_t) UpdateLayout::kBuiltInImageSize)
        container.shrink_to_fit();
}
} // namespace

UpdateSequence::UpdateSequence (DeviceSequenceHost& h, UpdateTarget& t, BuiltInData data)
    : host (h), target (t), builtIn (std::move (data))
{
}

void UpdateSequence::subscribe (DeviceLink& link)
{
    // Part-loader and flash-loader replies go to separate handlers; each handler checks
    // s.loaderPart itself, so all stay subscribed for the life of the sequence.
    for (auto kind : { sysex::LoaderKind::partReady, sysex::LoaderKind::partNext, sysex::LoaderKind::partChunkAck,
                       sysex::LoaderKind::partSum })
        link.subscribe (kind, [this] (const sysex::Classification&, const uint8_t* bytes, int length) { partReplyReceived (bytes, length); });
    for (auto kind : { sysex::LoaderKind::flashStep, sysex::LoaderKind::flashData, sysex::LoaderKind::flashReady })
        link.subscribe (kind, [this] (const sysex::Classification&, const uint8_t* bytes, int length) { loaderReplyReceived (bytes, length); });
    // All three timers share one handler, which does nothing while no update runs.
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        link.subscribeTimer (id, [this] (int timerId) { timerFired (timerId); });
}

//==============================================================================
// Entries

void UpdateSequence::startUpdateFromFile()
{
    if (isBusy())
        return;
    entryOpen = true;
    target.chooseUpdateFile ([this] (const juce::File& file) {
        // An empty File means the chooser was dismissed: the entry closes without loading
        // anything.
        if (file == juce::File())
        {
            endEntry();
            return;
        }
        s.useBuiltInImage = 0;
        s.updateFilePath = file.getFullPathName();
        // openFile, when set, takes the place of the file-backed source.
        source = openFile != nullptr ? openFile (file) : std::make_unique<FileUpdateSource> (file);
        route();
    });
}

void UpdateSequence::startBuiltInUpdate()
{
    if (isBusy())
        return;
    entryOpen = true;
    // A synthetic image could ruin a device: without the real one nothing starts.
    if (builtIn.image == nullptr || builtIn.imageSize != UpdateLayout::kBuiltInImageSize)
    {
        target.showUpdateAlert (kError, "This editor carries no firmware image. Use \"Manual update\" with an update file.", kOk,
                          [this] { endEntry(); });
        return;
    }
    s.useBuiltInImage = 1;
    source = std::make_unique<MemoryUpdateSource> (builtIn.image, builtIn.imageSize);
    route();
}

void UpdateSequence::endEntry()
{
    entryOpen = false;
    source.reset();
    releaseContainer (container);
    // Only an entry that took the loader's ports holds the link, so only then is it released and
    // the device searched for again.
    if (heldForLoaderPorts)
    {
        // The synthesizer's ports were given up for the loader's: the
        // watchdog looks for the device again.
        heldForLoaderPorts = false;
        host.holdLink (false);
        host.startReconnection (2000);
    }
}

void UpdateSequence::route()
{
    // With the synthesizer connected, a device reporting firmware 1 version 0 starts at firmware 1
    // and any other device runs in AUTO.
    if (host.portState() == DeviceLink::synthConnected)
    {
        s.onUpdatePort = 0;
        validateUpdateFile (target.deviceFirmware1Version() != 0 ? UPDATE_MODE_AUTO : UPDATE_MODE_FIRMWARE1);
        return;
    }

    // The loader's ports stay open while the user is asked: nothing may
    // replace them meanwhile.
    host.holdLink (true);
    heldForLoaderPorts = true;
    // Without the synthesizer only the flash loader can be reached, so the check runs in
    // UPDATE_MODE_FLASH.
    if (openLoaderPorts())
        validateUpdateFile (UPDATE_MODE_FLASH);
    else
        target.showUpdateAlert (kError, "Tolvek is not connected!", kOk, [this] { endEntry(); });
}

bool UpdateSequence::openLoaderPorts()
{
    host.openPorts (PortRole::loader);
    const auto name = host.portName();
    // The port's name decides which enter command sendEnter sends later.
    s.onUpdatePort = name == loader::kUpdatePortName ? 1 : 0;
    if ((host.portState() & kLoaderInputOpen) != 0)
        target.showLoaderPortName (name);
    // Success needs the state to equal 12 exactly; an open input alone shows the name but fails.
    return host.portState() == kLoaderBothOpen;
}

//==============================================================================
// The check

bool UpdateSequence::loadContainer()
{
    const auto size = source->size();
    // The buffer is zero-filled to the full size before any read; a size of zero leaves it empty
    // and the loop never runs.
    container.assign ((size_t) size, 0);
    // Each read must bring what it was asked for: a short read would leave
    // zeros that could pass for data.
    constexpr int64_t kPiece = 1 << 20;
    if (! source->seek (0))
        return false;
    for (int64_t done = 0; done < size;)
    {
        // Reads go in pieces of at most 1 MiB: a 0x881E000-byte container takes 137 reads.
        const auto n = (int) std::min (kPiece, size - done);
        if (source->read (container.data() + done, n) != n)
            return false;
        done += n;
    }
    return true;
}

void UpdateSequence::validateUpdateFile (int mode)
{
    target.clearMonitor();

    // A missing source or a negative size is reported as an open failure.
    if (source == nullptr || source->size() < 0)
    {
        target.showUpdateAlert (kError, "Error opening file!", kExit, [this] { endEntry(); });
        return;
    }

    // The size alone chooses the layout, before anything is read.
    const auto* layout = update_layout::find (source->size());
    if (layout == nullptr)
    {
        target.showUpdateAlert (kError, "File size is not correct!", kExit, [this] { endEntry(); });
        return;
    }
    // Without sum targets no container could pass, so nothing is loaded.
    if (! builtIn.sumTargets.has_value())
    {
        target.showUpdateAlert (kError, "This editor carries no checksum targets: update files cannot be verified.", kOk,
                          [this] { endEntry(); });
        return;
    }
    if (! loadContainer())
    {
        target.showUpdateAlert (kError, "Error opening file!", kExit, [this] { endEntry(); });
        return;
    }

    // The layout's sizes and marks are copied into s; the transfer works from s alone.
    s.containerSize = layout->containerSize;
    s.resourceDataSize = layout->resourceDataSize;
    s.firmware1Size = layout->firmware1Size;
    s.firmware2Size = layout->firmware2Size;
    s.firmware2Small = layout->firmware2Small ? 1 : 0;
    s.resourceDoneMark = layout->resourceDoneMark;
    s.firmware1DoneMark = layout->firmware1DoneMark;
    s.flashStartMark = layout->flashStartMark;
    s.transferPosition = 0;

    checked = checkUpdateContainer (container.data(), *layout, mode, *builtIn.sumTargets);
    for (const auto& row : checked.rows)
        host.addReport (row);

    if (! checked.passed())
    {
        target.showUpdateAlert (kError, checked.exitMessage(), kExit, [this] { endEntry(); });
        return;
    }

    // The flash loader finds its chip with the flash-test blocks.
    if ((checked.updateParts & PART_FIRMWARE_2) != 0 && builtIn.flashTestBlocks.empty())
    {
        target.showUpdateAlert (kError, "This editor carries no flash-test blocks: firmware 2 cannot be written.", kOk,
                          [this] { endEntry(); });
        return;
    }

    s.updateParts = checked.updateParts;
    s.updateMode = checked.mode;
    s.resourceDataByteSum = checked.resourceDataByteSum;
    s.firmware1ByteSum = checked.firmware1ByteSum;
    s.firmware2ByteSum = checked.firmware2ByteSum;
    const auto device = target.pageVersionWords(); // {firmware 2, firmware 1, resource data}
    // A part the container does not validly identify keeps the device's word, so the built-in
    // comparison sees the device's own version for it.
    s.firmware2Version = checked.firmware2Version.value_or (device[0]);
    s.firmware1Version = checked.firmware1Version.value_or (device[1]);
    s.resourceDataVersion = checked.resourceDataVersion.value_or (device[2]);

    // The version line takes the container's own values, with dashes for unidentified parts, while
    // the built-in question compares the filled-in words.
    const auto line = UpdateQuestion::versionLine (checked.firmware2Version, checked.firmware1Version, checked.resourceDataVersion);
    const auto question = s.useBuiltInImage != 0
                              ? UpdateQuestion::forBuiltInImage (line, { s.firmware2Version, s.firmware1Version, s.resourceDataVersion }, device)
                              : UpdateQuestion::forFile (line);
    // The user's answer arrives through answered.
    target.askUpdateQuestion (UpdateQuestion::title, question.text, UpdateQuestion::yes, UpdateQuestion::no, question.textColour,
                        [this] (bool yes) { answered (yes); });
}

void UpdateSequence::answered (bool yes)
{
    if (! yes)
    {
        endEntry();
        return;
    }
    beginTransfer();
}

//==============================================================================
// The start

void UpdateSequence::beginTransfer()
{
    // Clearing heldForLoaderPorts hands the held link to the update, whose endUpdate releases it.
    entryOpen = false;
    heldForLoaderPorts = false;
    s.updateRunning = 1;
    target.updateStarting();
    // Whatever else talks on the link ends first, each with its failure
    // row; the categories the manager sends as it closes go out before the
    // loader's first message. From then on the link is the update's alone.
    target.quietenLink ([this] {
        // The update may have ended while the link was being quietened; then nothing starts.
        if (s.updateRunning == 0)
            return;
        host.holdLink (true);
        startTransferByMode();
    });
}

void UpdateSequence::startTransferByMode()
{
    switch (s.updateMode)
    {
        case UPDATE_MODE_FLASH: enterFlashLoader(); break;
        case UPDATE_MODE_AUTO:
            // AUTO opens the part loader on resource data, and the step timer sendPartCommand
            // starts repeats OPEN until the ready reply comes.
            seekUpdateData (0);
            s.transferPosition = 0;
            s.loaderPart = loader::kPartResourceData;
            s.loaderStep = loader::LDR_PART_OPEN;
            s.loaderRetries = 0;
            sendPartCommand (loader::kPartResourceData, loader::LDR_PART_OPEN, nullptr, 0);
            break;
        default: startPartLoader(); break;
    }
}

void UpdateSequence::sendPartCommand (int part, int step, const uint8_t* data, int count)
{
    const auto message = loader::buildPartCommand (part, step, data, count);
    // A message the builder refuses is dropped and starts no time-out.
    if (message.empty())
        return;
    host.sendUnlisted (message);
    host.startTimer (TIMER_LOADER_STEP, kPartStepTimeoutMs);
}

void UpdateSequence::sendLoaderCommand (int command, const uint8_t* data, int length)
{
    sendLoaderMessage (loader::buildLoaderCommand (command, data, length));
}

void UpdateSequence::sendLoaderMessage (const std::vector<uint8_t>& message)
{
    host.sendUnlisted (message);
    host.startTimer (TIMER_LOADER_STEP, kFlashStepTimeoutMs);
}

void UpdateSequence::eraseFlashSector()
{
    sendLoaderMessage (loader::eraseFlashSector (s.flashAddress));
}

void UpdateSequence::startPartLoader()
{
    // Firmware 1 follows the resource data in the container, so reading starts past it.
    seekUpdateData (s.resourceDataSize);
    s.transferPosition = s.resourceDataSize;
    s.loaderPart = loader::kPartFirmware1;
    s.loaderStep = loader::LDR_PART_START;
    s.loaderRetries = 0;
    sendPartCommand (loader::kPartFirmware1, loader::LDR_PART_START, nullptr, 0);
}

void UpdateSequence::enterFlashLoader()
{
    seekUpdateData (s.resourceDataSize + s.firmware1Size);
    // In the flash stage transferPosition counts bytes from firmware 2's start.
    s.transferPosition = 0;
    s.loaderRetries = 0;
    s.enterCycles = 0;
    s.verifyPhase = 0;
    // Any step time-out left from the part loader is cancelled before the flash stage begins.
    host.stopTimer (TIMER_LOADER_STEP);
    sendEnter();
    // The enter phase runs on the port timer alone.
    host.stopTimer (TIMER_LOADER_STEP);
    host.startTimer (TIMER_LOADER_PORTS, kLoaderPortsMs);
    // The bar starts creeping from firmware 1's mark toward the flash-start mark.
    s.progressValue = s.firmware1DoneMark;
    host.startTimer (TIMER_UPDATE_PROGRESS, kCreepFastMs);
}

//==============================================================================
// Progress and ends

void UpdateSequence::showUpdateProgress (double fraction)
{
    target.showProgress (fraction);
}

void UpdateSequence::stopUpdateTimers()
{
    for (int id : { TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS })
        host.stopTimer (id);
}

void UpdateSequence::endUpdate()
{
    // The timers stop before the link is released, so no time-out fires into a finished update.
    stopUpdateTimers();
    s.updateRunning = 0;
    source.reset();
    releaseContainer (container);
    host.holdLink (false);
}

void UpdateSequence::finishUpdate()
{
    if (s.updateRunning == 0)
        return;
    // endUpdate clears updateRunning, so any later finish or fail call returns at once.
    endUpdate();
    showUpdateProgress (1.0);
    target.showUpdateMessage (update_texts::finished);
    // Only the parts sent take the container's versions.
    auto words = target.pageVersionWords();
    if ((s.updateParts & PART_FIRMWARE_2) != 0) words[0] = s.firmware2Version;
    if ((s.updateParts & PART_FIRMWARE_1) != 0) words[1] = s.firmware1Version;
    if ((s.updateParts & PART_RESOURCE_DATA) != 0) words[2] = s.resourceDataVersion;
    target.showVersions (words);
    target.updateEnded (true);
}

void UpdateSequence::failUpdate()
{
    if (s.updateRunning == 0)
        return;
    endUpdate();
    target.showUpdateMessage (update_texts::failed);
    target.updateEnded (false);
}

//==============================================================================
// The part loader

int64_t UpdateSequence::partStart() const noexcept
{
    // Firmware 1 spans from the resource data's size to that size plus firmware 1's size in the
    // container.
    return s.loaderPart == loader::kPartResourceData ? 0 : s.resourceDataSize;
}

int64_t UpdateSequence::partEnd() const noexcept
{
    return s.loaderPart == loader::kPartResourceData ? s.resourceDataSize : s.resourceDataSize + s.firmware1Size;
}

void UpdateSequence::progressTo (double value)
{
    s.progressValue = value;
    showUpdateProgress (value);
}

void UpdateSequence::sendChunk()
{
    // A chunk running past the container's end is padded with zeros, because readUpdateData copies
    // only what is left.
    uint8_t chunk[loader::kChunkBytes] {};
    readUpdateData (chunk, loader::kChunkBytes);
    // The position always advances by a whole chunk; every part size in the table is a multiple of
    // 32, so the chunks end exactly at partEnd.
    s.transferPosition += loader::kChunkBytes;
    s.loaderStep = loader::LDR_PART_CHUNK;
    sendPartCommand (s.loaderPart, loader::LDR_PART_CHUNK, chunk, loader::kChunkBytes);
}

void UpdateSequence::sendFinish()
{
    // FINISH carries the whole part's size, least significant group first.
    const auto size = loader::partNumber (s.loaderPart == loader::kPartResourceData ? s.resourceDataSize : s.firmware1Size);
    s.loaderStep = loader::LDR_PART_FINISH;
    sendPartCommand (s.loaderPart, loader::LDR_PART_FINISH, size.data(), (int) size.size());
    // The device sums the part before it answers.
    host.startTimer (TIMER_LOADER_STEP, s.loaderPart == loader::kPartResourceData ? kResourceSumMs : kFirmware1SumMs);
}

void UpdateSequence::partReplyReceived (const uint8_t* bytes, int length)
{
    // The flash loader's stage, or no update: the part loader has nothing to say.
    if (s.updateRunning == 0 || (s.loaderPart != loader::kPartFirmware1 && s.loaderPart != loader::kPartResourceData)
        || bytes == nullptr || length < 8)
        return;
    // Byte 5 is the part and byte 6 the step; a reply must carry the step after the one last sent.
    // READY answers OPEN and skips the part match here, because its own case checks the part.
    const int part = bytes[5], step = bytes[6];
    if (step != s.loaderStep + 1 || (step != loader::LDR_PART_READY && part != s.loaderPart))
        return;

    // Only a reply acted on stops the step's time-out; anything else
    // (oversized, for the other part) leaves it running.
    switch (step)
    {
        case loader::LDR_PART_READY:
        {
            // READY counts only for resource data while that is the current part, and only at
            // exactly 12 bytes.
            if (part != loader::kPartResourceData || s.loaderPart != loader::kPartResourceData || length != 12)
                return;
            const auto values = sysex::parsePartReady (bytes, length);
            if (! values)
                return;
            host.stopTimer (TIMER_LOADER_STEP);
            // Four zero values in the ready reply mean the device wants no resource data.
            if ((*values)[0] == 0 && (*values)[1] == 0 && (*values)[2] == 0 && (*values)[3] == 0)
            {
                skipResourceData();
                return;
            }
            // loaderStep becomes START, so the NEXT reply (step 3) is the one awaited.
            s.loaderStep = loader::LDR_PART_START;
            sendPartCommand (loader::kPartResourceData, loader::LDR_PART_START, nullptr, 0);
            progressTo (0.0);
            return;
        }

        case loader::LDR_PART_NEXT:
            // NEXT must be exactly 8 bytes.
            if (length != 8)
                return;
            host.stopTimer (TIMER_LOADER_STEP);
            // The loader takes the part from its start.
            s.transferPosition = partStart();
            seekUpdateData (s.transferPosition);
            sendChunk();
            return;

        case loader::LDR_PART_CHUNK_ACK:
        {
            // A chunk acknowledgement must be exactly 9 bytes; anything else leaves the time-out
            // running.
            const auto status = length == 9 ? sysex::parseLoaderStatus (bytes, length) : std::nullopt;
            if (! status)
                return;
            host.stopTimer (TIMER_LOADER_STEP);
            chunkAcknowledged (*status);
            return;
        }

        case loader::LDR_PART_SUM:
        {
            // The sum reply answers FINISH (8 + 1 = 9) and must be exactly 12 bytes.
            const auto sum = length == 12 ? sysex::parsePartSum (bytes, length) : std::nullopt;
            if (! sum)
                return;
            host.stopTimer (TIMER_LOADER_STEP);
            partSumReceived (*sum);
            return;
        }

        default: return;
    }
}

void UpdateSequence::chunkAcknowledged (int status)
{
    if (status != 0)
    {
        // Refused: the time-out rule sends it again, at once.
        host.startTimer (TIMER_LOADER_STEP, kRepeatSoonMs);
        return;
    }

    s.loaderRetries = 0;
    // transferPosition already counts the chunk just acknowledged, so another chunk goes only
    // while the part has bytes left.
    if (s.transferPosition < partEnd())
    {
        sendChunk();
        if (s.loaderPart == loader::kPartResourceData)
        {
            // The bar moves once every 4096 bytes, and resource data fills 90 % of its share: at
            // 0x4000 of 0x8000 with a mark of 0.2 the bar shows 0.2 × 0.9 × 0.5 = 0.09.
            if (s.transferPosition % loader::kBlockBytes == 0)
                progressTo (s.resourceDoneMark * 0.9 * (double) s.transferPosition / (double) s.resourceDataSize);
        }
        else
        {
            const auto offset = s.transferPosition - s.resourceDataSize;
            if (offset % loader::kBlockBytes == 0)
                progressTo (s.resourceDoneMark
                            + (s.firmware1DoneMark - 0.002 - s.resourceDoneMark) * (double) offset / (double) s.firmware1Size);
        }
        return;
    }

    sendFinish();
    s.loaderRetries = 2; // one repetition, then the failure end
    if (s.loaderPart == loader::kPartResourceData)
        host.startTimer (TIMER_UPDATE_PROGRESS, kCreepSlowMs);
}

void UpdateSequence::partSumReceived (int sum)
{
    if (s.loaderPart == loader::kPartResourceData)
    {
        host.stopTimer (TIMER_UPDATE_PROGRESS);
        // Some devices report the resource data's sum 0x7F80 too high, wrapping.
        const bool accepted = sum == s.resourceDataByteSum || ((sum - 0x7F80) & 0xFFFF) == s.resourceDataByteSum;
        if (! accepted)
        {
            host.addReport ("Resource data checksum: " + juce::String::formatted ("%04x", sum) + " error! Update failed! need:"
                            + juce::String::formatted ("%04x", (int) s.resourceDataByteSum));
            failUpdate();
            return;
        }
        resourceDataDone();
        return;
    }

    if (sum != s.firmware1ByteSum)
    {
        host.addReport ("Firmware 1 checksum: " + juce::String::formatted ("%04x", sum) + " error! Update failed! need:"
                        + juce::String::formatted ("%04x", (int) s.firmware1ByteSum));
        failUpdate();
        return;
    }
    // After firmware 1, the flash loader follows only when firmware 2 is still in the set.
    if ((s.updateParts & PART_FIRMWARE_2) != 0)
    {
        progressTo (s.firmware1DoneMark);
        enterFlashLoader();
        return;
    }
    finishUpdate();
}

void UpdateSequence::resourceDataDone()
{
    continueAfterResourceData (true);
}

void UpdateSequence::skipResourceData()
{
    // The device wants no resource data: the next valid part follows, and
    // the resource data keeps the device's version.
    s.updateParts = (uint8_t) (s.updateParts & ~PART_RESOURCE_DATA);
    continueAfterResourceData (false);
}

void UpdateSequence::continueAfterResourceData (bool resourceDataSent)
{
    // The order is fixed: firmware 1 through the part loader, then firmware 2 through the flash
    // loader, else the end.
    if ((s.updateParts & PART_FIRMWARE_1) != 0)
    {
        if (resourceDataSent)
            progressTo (s.resourceDoneMark);
        startPartLoader();
    }
    else if ((s.updateParts & PART_FIRMWARE_2) != 0)
    {
        progressTo (s.firmware1DoneMark);
        enterFlashLoader();
    }
    else
    {
        finishUpdate();
    }
}

void UpdateSequence::partStepTimedOut()
{
    // The count is read before the increment, so the time-out that comes after kMaxRetries
    // repetitions fails the update.
    if (s.loaderRetries++ >= kMaxRetries)
    {
        failUpdate();
        return;
    }

    switch (s.loaderStep)
    {
        case loader::LDR_PART_OPEN: sendPartCommand (loader::kPartResourceData, loader::LDR_PART_OPEN, nullptr, 0); break;
        case loader::LDR_PART_START: sendPartCommand (s.loaderPart, loader::LDR_PART_START, nullptr, 0); break;
        case loader::LDR_PART_CHUNK:
            if (s.loaderPart == loader::kPartResourceData)
            {
                // The resource data resumes at the last 8192-byte boundary.
                constexpr int64_t kResumeBoundary = 8192;
                // The position backs off the unacknowledged chunk, then down to 8192: a chunk that
                // times out with the position at 0x2820 resends from 0x2000.
                s.transferPosition = std::max<int64_t> (0, (s.transferPosition - loader::kChunkBytes) / kResumeBoundary * kResumeBoundary);
                seekUpdateData (s.transferPosition);
                const auto position = loader::partNumber (s.transferPosition);
                // RESUME gives the loader the position, and the chunk there follows at once; the
                // step stays CHUNK.
                sendPartCommand (loader::kPartResourceData, loader::LDR_PART_RESUME, position.data(), (int) position.size());
                sendChunk();
            }
            else
            {
                // Firmware 1 starts over.
                s.transferPosition = s.resourceDataSize;
                seekUpdateData (s.transferPosition);
                s.loaderStep = loader::LDR_PART_START;
                sendPartCommand (loader::kPartFirmware1, loader::LDR_PART_START, nullptr, 0);
            }
            break;
        case loader::LDR_PART_FINISH:
            sendFinish();
            // Setting the count past kMaxRetries lets FINISH go once more and makes the next
            // time-out fail the update.
            s.loaderRetries = kMaxRetries + 1;
            break;
        default: break;
    }
}

//==============================================================================
// The flash loader

void UpdateSequence::sendEnter()
{
    // The update port takes its own enter command. From here loaderPart 2 routes replies and
    // time-outs to the flash-stage handlers.
    const int command = s.onUpdatePort != 0 ? loader::LDR_ENTER_UPDATE_PORT : loader::LDR_ENTER;
    const uint8_t enter[] = { 1, 1 };
    s.loaderStep = command;
    s.loaderPart = 2;
    host.sendUnlisted (loader::buildLoaderCommand (command, enter, 2));
}

void UpdateSequence::setAddress (int64_t wordAddress, int mode)
{
    auto data = loader::wordAddress (wordAddress);
    data.push_back ((uint8_t) mode);
    sendLoaderCommand (loader::LDR_SET_ADDRESS, data.data(), (int) data.size());
}

void UpdateSequence::sendFlashTest()
{
    // s.flashTestIndex must lie within the blocks; loaderReplyReceived ignores every reply when
    // there are none.
    const auto& block = builtIn.flashTestBlocks[(size_t) s.flashTestIndex];
    s.loaderStep = loader::LDR_FLASH_TEST;
    // The empty test command starts the step time-out; the block follows as a write message that
    // starts none.
    sendLoaderCommand (loader::LDR_FLASH_TEST, nullptr, 0);
    host.sendUnlisted (loader::buildLoaderCommand (loader::LDR_WRITE_BLOCK, block.data(), (int) block.size()));
}

void UpdateSequence::sendBlock()
{
    std::array<uint8_t, loader::kBlockBytes> block {};
    // Each block is read at firmware 2's start plus the position, so a rewind only has to change
    // transferPosition.
    seekUpdateData (s.resourceDataSize + s.firmware1Size + s.transferPosition);
    readUpdateData (block.data(), loader::kBlockBytes);
    s.transferPosition += loader::kBlockBytes;
    s.loaderStep = loader::LDR_WRITE_BLOCK;
    // blockUnconfirmed marks a block that was sent but whose step reply has not come; a time-out
    // then steps back over it.
    s.blockUnconfirmed = true;
    sendLoaderCommand (loader::LDR_WRITE_BLOCK, block.data(), loader::kBlockBytes);
}

void UpdateSequence::loaderReplyReceived (const uint8_t* bytes, int length)
{
    // Only the flash-loader stage listens to the flash loader.
    if (s.updateRunning == 0 || s.loaderPart != 2 || bytes == nullptr || length < 8 || builtIn.flashTestBlocks.empty())
        return;

    switch (bytes[5])
    {
        case loader::LDR_REPLY_READY:
        case loader::LDR_REPLY_READY_UPDATE_PORT:
            // Only the answer to the enter command; a later one would start
            // the flash test again in the middle of the update.
            if (length != 8 || (s.loaderStep != loader::LDR_ENTER && s.loaderStep != loader::LDR_ENTER_UPDATE_PORT))
                return;
            host.stopTimer (TIMER_LOADER_STEP);
            // The loader runs: the port search ends and the flash chip is
            // looked for with the first flash-test block.
            host.stopTimer (TIMER_LOADER_PORTS);
            s.flashTestIndex = 0;
            s.loaderRetries = 0;
            // From the flash test on, step replies drive the stage through flashStepReceived.
            sendFlashTest();
            return;

        case loader::LDR_REPLY_STEP:
        {
            // A step reply while reading back never writes.
            const auto status = length == 8 && s.verifyPhase == 0 ? sysex::parseLoaderStatus (bytes, length) : std::nullopt;
            if (! status)
                return;
            flashStepReceived (*status);
            return;
        }

        case loader::LDR_REPLY_DATA:
            // Read-back data is taken only while verifying, after an address was set; READ_NEXT
            // leaves loaderStep unchanged.
            if (s.verifyPhase != 1 || s.loaderStep != loader::LDR_SET_ADDRESS)
                return;
            host.stopTimer (TIMER_LOADER_STEP);
            readBackReceived (bytes, length);
            return;

        default: return;
    }
}

void UpdateSequence::flashStepReceived (int status)
{
    switch (s.loaderStep)
    {
        case loader::LDR_FLASH_TEST:
            host.stopTimer (TIMER_LOADER_STEP);
            if (status != 0)
            {
                // A refusal is repeated soon through the time-out rule, and counts as a retry.
                host.startTimer (TIMER_LOADER_STEP, kRepeatSoonMs);
                return;
            }
            {
                const uint8_t check[] = { 0, 0 };
                s.loaderStep = loader::LDR_TEST_CHECK;
                s.loaderRetries = 0;
                sendLoaderCommand (loader::LDR_TEST_CHECK, check, 2);
            }
            return;

        case loader::LDR_TEST_CHECK:
            host.stopTimer (TIMER_LOADER_STEP);
            if (status != 0)
            {
                // The chip is not this block's: the next one is tried; none left fails.
                if (s.flashTestIndex + 1 >= (int) builtIn.flashTestBlocks.size())
                {
                    host.addReport ("Flash test failed!");
                    failUpdate();
                    return;
                }
                // Each new block starts with fresh retries.
                ++s.flashTestIndex;
                s.loaderRetries = 0;
                sendFlashTest();
                return;
            }
            host.stopTimer (TIMER_UPDATE_PROGRESS);
            // The chip passed: erasing starts at word address 0 and the creeping bar stops.
            s.flashAddress = 0;
            s.loaderStep = loader::LDR_ERASE_SECTOR;
            s.loaderRetries = 0;
            s.verifyPhase = 0;
            eraseFlashSector();
            return;

        case loader::LDR_ERASE_SECTOR:
            host.stopTimer (TIMER_LOADER_STEP);
            if (status != 0)
            {
                host.startTimer (TIMER_LOADER_STEP, kRepeatSoonMs);
                return;
            }
            // Erase time-outs count over the whole erase: no reset here.
            if (s.flashAddress < s.firmware2Size / 2)
            {
                // flashAddress counts words, half the bytes: for a 0xE0000-byte firmware 2 the
                // sectors at 0 through 0x40000 and at 0x60000 are erased, six in all. Erasing
                // fills the first 20 % of the flash share.
                progressTo (s.flashStartMark + (1.0 - s.flashStartMark) * 0.2 * (2.0 * (double) s.flashAddress / (double) s.firmware2Size));
                eraseFlashSector();
                return;
            }
            s.transferPosition = 0;
            s.flashAddress = 0;
            s.loaderRetries = 0;
            s.writtenUpTo = 0;
            s.addressAgain = false;
            // Writing starts at address 0, and the first block goes right after the address
            // without waiting for its reply.
            setAddress (0, 0);
            sendBlock();
            return;

        case loader::LDR_WRITE_BLOCK:
            host.stopTimer (TIMER_LOADER_STEP);
            if (status != 0)
            {
                host.startTimer (TIMER_LOADER_STEP, kRepeatSoonMs);
                return;
            }
            blockWritten();
            return;

        default: return;
    }
}

void UpdateSequence::blockWritten()
{
    // Retries reset only when writing gets further than ever: a block that
    // never gets through fails the update instead of being written for ever.
    if (s.blockUnconfirmed)
    {
        s.blockUnconfirmed = false;
        if (s.transferPosition > s.writtenUpTo)
        {
            // writtenUpTo only grows, so re-sending a rewound block does not reset the retries.
            s.writtenUpTo = s.transferPosition;
            s.loaderRetries = 0;
        }
    }

    if (s.transferPosition >= s.firmware2Size)
    {
        beginReadBack();
        return;
    }
    // In bytes the skipped sector starts at twice its word address, 0xA0000; writing jumps to
    // 0xC0000, at address 0x60000.
    if (s.transferPosition == 2 * loader::kSkippedSector)
    {
        // The skipped sector is not written.
        s.transferPosition = 2 * (loader::kSkippedSector + loader::kSectorWords);
        s.flashAddress = loader::kSkippedSector + loader::kSectorWords;
        setAddress (s.flashAddress, 0);
        s.addressAgain = false;
    }
    else if (s.addressAgain)
    {
        // After a rewind the answer taken for the erase may be a late one of
        // a block from before, and the rewind's own address may never have
        // reached the loader: the address goes with the first block again,
        // so that no block lands where the loader's own count would put it.
        s.addressAgain = false;
        setAddress (s.transferPosition / 2, 0);
    }
    sendBlock();
    const auto rest = 1.0 - s.flashStartMark;
    // Writing fills the flash share from 20 % to 60 %.
    progressTo (s.flashStartMark + 0.2 * rest + 0.4 * rest * (double) s.transferPosition / (double) s.firmware2Size);
}

void UpdateSequence::beginReadBack()
{
    s.transferPosition = 0;
    s.flashAddress = 0;
    s.loaderStep = loader::LDR_SET_ADDRESS;
    s.loaderRetries = 0;
    // verifyPhase 1 blocks step replies and admits read-back data; reading back starts at address
    // 0 with mode 1.
    s.verifyPhase = 1;
    s.readBackCount = 0;
    seekUpdateData (s.resourceDataSize + s.firmware1Size);
    setAddress (0, 1);
}

void UpdateSequence::readBackReceived (const uint8_t* bytes, int length)
{
    const auto data = sysex::parseReadBack (bytes, length);
    if (! data)
        return;

    const int n = (int) data->size();
    // On "QELHK-FMIDI" each block comes with 4 bytes more, which are not compared.
    const int blockLength = loader::kBlockBytes + (s.onUpdatePort == 0 ? 4 : 0);
    const int after = s.readBackCount + n;
    // Only bytes up to the block's 4096th are compared: with 4090 in and 10 more arriving, 6 are
    // compared and 4 ignored.
    const int compared = n - std::max (0, after - loader::kBlockBytes);
    // More than a block with its extra bytes, or data past firmware 2's end, fails the update.
    if (after > blockLength || s.transferPosition + compared > s.firmware2Size)
    {
        host.addReport ("Check error! addr: " + juce::String::formatted (" %08x ", (unsigned) s.transferPosition)
                        + "read data too long");
        failUpdate();
        return;
    }
    // The count starts again for each block once its 4096 data bytes are in.
    s.readBackCount = after >= loader::kBlockBytes ? 0 : after;

    const auto* expected = container.data() + s.resourceDataSize + s.firmware1Size + s.transferPosition;
    for (int j = 0; j < compared; ++j)
    {
        if ((*data)[(size_t) j] == expected[j])
            continue;
        // The reported address is that of the first byte that differs.
        s.transferPosition += j;
        host.addReport ("Check error! addr: " + juce::String::formatted (" %08x ", (unsigned) s.transferPosition) + "read data: "
                        + juce::String::formatted (" 0x%02x ", (int) (*data)[(size_t) j]) + "should be: "
                        + juce::String::formatted (" 0x%02x ", (int) expected[j]));
        failUpdate();
        return;
    }
    s.transferPosition += compared;
    seekUpdateData (s.resourceDataSize + s.firmware1Size + s.transferPosition);

    // All of firmware 2 compared: the update ends successfully.
    if (s.transferPosition >= s.firmware2Size)
    {
        finishUpdate();
        return;
    }
    // Inside a block the loader is asked for the next piece; at a block's end a new address is
    // set.
    if (s.transferPosition % loader::kBlockBytes != 0)
    {
        const uint8_t next[] = { 0 };
        sendLoaderCommand (loader::LDR_READ_NEXT, next, 1);
        return;
    }
    // The skipped sector was never written: what was written is what is read.
    if (s.transferPosition == 2 * loader::kSkippedSector)
        s.transferPosition = 2 * (loader::kSkippedSector + loader::kSectorWords);
    s.flashAddress = s.transferPosition / 2;
    setAddress (s.flashAddress, 1);
    const auto rest = 1.0 - s.flashStartMark;
    // Reading back fills the last 40 % of the flash share.
    progressTo (s.flashStartMark + 0.6 * rest + 0.4 * rest * (double) s.transferPosition / (double) s.firmware2Size);
}

void UpdateSequence::flashStepTimedOut()
{
    if (s.loaderRetries++ >= kMaxRetries)
    {
        failUpdate();
        return;
    }

    constexpr int64_t kSectorBytes = 2 * loader::kSectorWords;
    switch (s.loaderStep)
    {
        case loader::LDR_WRITE_BLOCK:
            // The sector of the unconfirmed block is erased and written again;
            // the erase's reply sends its first block.
            if (s.blockUnconfirmed)
                s.transferPosition -= loader::kBlockBytes;
            s.blockUnconfirmed = false;
            s.transferPosition = s.transferPosition / kSectorBytes * kSectorBytes;
            seekUpdateData (s.resourceDataSize + s.firmware1Size + s.transferPosition);
            s.flashAddress = s.transferPosition / 2;
            setAddress (s.flashAddress, 0);
            // loaderStep stays LDR_WRITE_BLOCK, so blockWritten takes the erase's step reply as a
            // written block and sends the sector's first block, with the address again as
            // addressAgain asks.
            eraseFlashSector();
            s.addressAgain = true;
            break;
        case loader::LDR_SET_ADDRESS:
            if (s.verifyPhase != 1)
                break;
            // Reading back starts again at the sector's start, address and
            // comparison alike.
            s.transferPosition = s.transferPosition / kSectorBytes * kSectorBytes;
            s.readBackCount = 0;
            seekUpdateData (s.resourceDataSize + s.firmware1Size + s.transferPosition);
            s.flashAddress = s.transferPosition / 2;
            setAddress (s.flashAddress, 1);
            break;
        // A test time-out sends both the test command and its block again.
        case loader::LDR_FLASH_TEST: sendFlashTest(); break;
        case loader::LDR_ERASE_SECTOR:
            // The erase repeats at the same sector, since eraseFlashSector had already advanced
            // the address past it.
            s.flashAddress -= loader::kSectorWords;
            eraseFlashSector();
            break;
        case loader::LDR_TEST_CHECK:
        {
            const uint8_t check[] = { 0, 0 };
            sendLoaderCommand (loader::LDR_TEST_CHECK, check, 2);
            break;
        }
        default: break;
    }
}

//==============================================================================
// Timers

void UpdateSequence::timerFired (int timerId)
{
    // No update, no work: a stray expiry must not send or show anything.
    if (s.updateRunning == 0)
        return;
    switch (timerId)
    {
        case TIMER_LOADER_STEP:
            // loaderPart 2 marks the flash stage.
            if (s.loaderPart == 2)
                flashStepTimedOut();
            else
                partStepTimedOut();
            break;
        case TIMER_LOADER_PORTS: loaderPortsTimerFired(); break;
        case TIMER_UPDATE_PROGRESS: progressTimerFired(); break;
        default: break;
    }
}

void UpdateSequence::loaderPortsTimerFired()
{
    // The port timer acts only while the enter command waits for its ready reply.
    if (s.loaderPart != 2 || (s.loaderStep != loader::LDR_ENTER && s.loaderStep != loader::LDR_ENTER_UPDATE_PORT))
        return;
    // The loader has its deadline: a device that never answers ends the update.
    if (++s.enterCycles > kEnterCycles)
    {
        failUpdate();
        return;
    }
    // Each cycle reopens the loader's ports, which sets onUpdatePort again from the port's name,
    // and sends enter again.
    s.onUpdatePort = 0;
    openLoaderPorts();
    sendEnter();
    // The search goes on until the loader answers, also once both ports are open.
    host.startTimer (TIMER_LOADER_PORTS, kLoaderPortsMs);
}

void UpdateSequence::progressTimerFired()
{
    // The bar creeps during long waits but never reaches the next mark:
    // only the step that gets there shows it.
    if (s.progressValue < s.resourceDoneMark)
    {
        // Below the resource mark the bar creeps by 0.001 a tick and stops for good once the next
        // step would come within kMarkMargin of the mark.
        const auto next = s.progressValue + 0.001;
        if (next > s.resourceDoneMark - kMarkMargin)
            return;
        s.progressValue = next;
        showUpdateProgress (s.progressValue);
        host.startTimer (TIMER_UPDATE_PROGRESS, kCreepSlowMs);
    }
    else if (s.firmware1DoneMark <= s.progressValue && s.progressValue < s.flashStartMark)
    {
        // Between firmware 1's mark and the flash-start mark the bar moves a tenth of the gap a
        // tick, so it stops short of the mark within ten ticks.
        const auto next = s.progressValue + (s.flashStartMark - s.firmware1DoneMark) / 10.0;
        if (next > s.flashStartMark - kMarkMargin)
            return;
        s.progressValue = next;
        showUpdateProgress (s.progressValue);
        host.startTimer (TIMER_UPDATE_PROGRESS, kCreepFastMs);
    }
}

int64_t UpdateSequence::readUpdateData (uint8_t* destination, int64_t length)
{
    // Copies at most what lies between the read position and the container's end; past the end
    // nothing is copied, and the rest of the destination keeps its contents.
    const auto n = std::max<int64_t> (0, std::min<int64_t> (length, (int64_t) container.size() - s.readPosition));
    std::copy_n (container.data() + s.readPosition, n, destination);
    s.readPosition += n;
    return n;
}

void UpdateSequence::seekUpdateData (int64_t offset)
{
    // Offsets are clamped to the container, so a seek past the end reads nothing.
    s.readPosition = juce::jlimit<int64_t> (0, (int64_t) container.size(), offset);
}
