#include "update/UpdateSequence.h"

#include "device/DeviceLink.h"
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
constexpr uint8_t kLoaderBothOpen = 12;
constexpr uint8_t kLoaderInputOpen = 8;
// A creeping bar stops short of a mark by less than the panel shows (0.005 %).
constexpr double kMarkMargin = 0.00005;
} // namespace

UpdateSequence::UpdateSequence (DeviceSequenceHost& h, UpdateTarget& t, BuiltInData data)
    : host (h), target (t), builtIn (std::move (data))
{
}

void UpdateSequence::subscribe (DeviceLink& link)
{
    for (auto kind : { sysex::LoaderKind::partReady, sysex::LoaderKind::partNext, sysex::LoaderKind::partChunkAck,
                       sysex::LoaderKind::partSum })
        link.subscribe (kind, [this] (const sysex::Classification&, const uint8_t* bytes, int length) { partReplyReceived (bytes, length); });
    for (auto kind : { sysex::LoaderKind::flashStep, sysex::LoaderKind::flashData, sysex::LoaderKind::flashReady })
        link.subscribe (kind, [this] (const sysex::Classification&, const uint8_t* bytes, int length) { loaderReplyReceived (bytes, length); });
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
        if (file == juce::File())
        {
            endEntry();
            return;
        }
        s.useBuiltInImage = 0;
        s.updateFilePath = file.getFullPathName();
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
    container.clear();
    container.shrink_to_fit();
    if (heldForLoaderPorts)
    {
        // The synthesizer's ports were given up for the loader's: the
        // watchdog looks for the device again.
        heldForLoaderPorts = false;
        host.holdLink (false);
        host.startTimer (TIMER_WATCHDOG, 2000);
    }
}

void UpdateSequence::route()
{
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
    if (openLoaderPorts())
        validateUpdateFile (UPDATE_MODE_FLASH);
    else
        target.showUpdateAlert (kError, "Tolvek is not connected!", kOk, [this] { endEntry(); });
}

bool UpdateSequence::openLoaderPorts()
{
    host.openPorts (PortRole::loader);
    const auto name = host.portName();
    s.onUpdatePort = name == loader::kUpdatePortName ? 1 : 0;
    if ((host.portState() & kLoaderInputOpen) != 0)
        target.showLoaderPortName (name);
    return host.portState() == kLoaderBothOpen;
}

//==============================================================================
// The check

bool UpdateSequence::loadContainer()
{
    const auto size = source->size();
    container.assign ((size_t) size, 0);
    // Each read must bring what it was asked for: a short read would leave
    // zeros that could pass for data.
    constexpr int64_t kPiece = 1 << 20;
    if (! source->seek (0))
        return false;
    for (int64_t done = 0; done < size;)
    {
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

    if (source == nullptr || source->size() < 0)
    {
        target.showUpdateAlert (kError, "Error opening file!", kExit, [this] { endEntry(); });
        return;
    }

    const auto* layout = update_layout::find (source->size());
    if (layout == nullptr)
    {
        target.showUpdateAlert (kError, "File size is not correct!", kExit, [this] { endEntry(); });
        return;
    }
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
    s.firmware2Version = checked.firmware2Version.value_or (device[0]);
    s.firmware1Version = checked.firmware1Version.value_or (device[1]);
    s.resourceDataVersion = checked.resourceDataVersion.value_or (device[2]);

    const auto line = UpdateQuestion::versionLine (checked.firmware2Version, checked.firmware1Version, checked.resourceDataVersion);
    const auto question = s.useBuiltInImage != 0
                              ? UpdateQuestion::forBuiltInImage (line, { s.firmware2Version, s.firmware1Version, s.resourceDataVersion }, device)
                              : UpdateQuestion::forFile (line);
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
    entryOpen = false;
    heldForLoaderPorts = false;
    s.updateRunning = 1;
    host.holdLink (true);
    target.updateStarting();
    // Whatever else talks on the link ends first; the categories the manager
    // sends as it closes go out before the loader's first message.
    target.quietenLink ([this] {
        if (s.updateRunning != 0)
            startTransferByMode();
    });
}

void UpdateSequence::startTransferByMode()
{
    switch (s.updateMode)
    {
        case UPDATE_MODE_FLASH: enterFlashLoader(); break;
        case UPDATE_MODE_AUTO:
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
    s.transferPosition = 0;
    const int command = s.onUpdatePort != 0 ? loader::LDR_ENTER_UPDATE_PORT : loader::LDR_ENTER;
    const uint8_t enter[] = { 1, 1 };
    host.sendUnlisted (loader::buildLoaderCommand (command, enter, 2));
    s.loaderStep = command;
    s.loaderPart = 2;
    s.loaderRetries = 0;
    host.stopTimer (TIMER_LOADER_STEP);
    host.startTimer (TIMER_LOADER_PORTS, kLoaderPortsMs);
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
    stopUpdateTimers();
    s.updateRunning = 0;
    source.reset();
    container.clear();
    container.shrink_to_fit();
    host.holdLink (false);
}

void UpdateSequence::finishUpdate()
{
    if (s.updateRunning == 0)
        return;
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
// Replies and timers

void UpdateSequence::partReplyReceived (const uint8_t*, int)
{
    // The part loader's replies move the transfer on; until it is built an
    // update waits for its step time-out.
}

void UpdateSequence::loaderReplyReceived (const uint8_t* bytes, int length)
{
    // Only the flash-loader stage listens to the flash loader.
    if (s.updateRunning == 0 || s.loaderPart != 2 || length < 7 || builtIn.flashTestBlocks.empty())
        return;
    host.stopTimer (TIMER_LOADER_STEP);
    const auto command = bytes[5];
    if (command != loader::LDR_REPLY_READY && command != loader::LDR_REPLY_READY_UPDATE_PORT)
        return;

    // The loader runs: the port search ends and the flash chip is looked
    // for with the first flash-test block.
    host.stopTimer (TIMER_LOADER_PORTS);
    s.flashTestIndex = 0;
    sendLoaderCommand (loader::LDR_FLASH_TEST, nullptr, 0);
    const auto& block = builtIn.flashTestBlocks.front();
    host.sendUnlisted (loader::buildLoaderCommand (loader::LDR_WRITE_BLOCK, block.data(), (int) block.size()));
    s.loaderStep = loader::LDR_FLASH_TEST;
    s.loaderRetries = 0;
}

void UpdateSequence::timerFired (int timerId)
{
    // No update, no work: a stray expiry must not send or show anything.
    if (s.updateRunning == 0)
        return;
    switch (timerId)
    {
        case TIMER_LOADER_STEP: failUpdate(); break;
        case TIMER_LOADER_PORTS: loaderPortsTimerFired(); break;
        case TIMER_UPDATE_PROGRESS: progressTimerFired(); break;
        default: break;
    }
}

void UpdateSequence::loaderPortsTimerFired()
{
    s.onUpdatePort = 0;
    const bool open = openLoaderPorts();
    const int command = s.onUpdatePort != 0 ? loader::LDR_ENTER_UPDATE_PORT : loader::LDR_ENTER;
    const uint8_t enter[] = { 1, 1 };
    host.sendUnlisted (loader::buildLoaderCommand (command, enter, 2));
    s.loaderStep = command;
    s.loaderPart = 2;
    if (! open)
        host.startTimer (TIMER_LOADER_PORTS, kLoaderPortsMs);
}

void UpdateSequence::progressTimerFired()
{
    // The bar creeps during long waits but never reaches the next mark:
    // only the step that gets there shows it.
    if (s.progressValue < s.resourceDoneMark)
    {
        const auto next = s.progressValue + 0.001;
        if (next > s.resourceDoneMark - kMarkMargin)
            return;
        s.progressValue = next;
        showUpdateProgress (s.progressValue);
        host.startTimer (TIMER_UPDATE_PROGRESS, kCreepSlowMs);
    }
    else if (s.firmware1DoneMark <= s.progressValue && s.progressValue < s.flashStartMark)
    {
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
    const auto n = std::max<int64_t> (0, std::min<int64_t> (length, (int64_t) container.size() - s.readPosition));
    std::copy_n (container.data() + s.readPosition, n, destination);
    s.readPosition += n;
    return n;
}

void UpdateSequence::seekUpdateData (int64_t offset)
{
    s.readPosition = juce::jlimit<int64_t> (0, (int64_t) container.size(), offset);
}
