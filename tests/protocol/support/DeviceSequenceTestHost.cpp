#include "support/DeviceSequenceTestHost.h"

#include "device/SysExMessages.h"
#include "device/TimerIds.h"

namespace tolvek::test
{
namespace
{
constexpr int kLevelReportItem = 0x17;
} // namespace

DeviceSequenceTestHost::DeviceSequenceTestHost (VirtualSynth& s)
    : store ((size_t) (VirtualSynth::numBanks * VirtualSynth::patchesPerBank)), synth (s)
{
    const int out = synth.getOutputNames().indexOf (VirtualSynth::portName());
    const int in = synth.getInputNames().indexOf (VirtualSynth::portName());
    output = synth.openOutput (out);
    input = synth.openInput (in, *this);
    jassert (output != nullptr && input != nullptr);
    input->start();
}

DeviceSequenceTestHost::~DeviceSequenceTestHost()
{
    input->stop();
}

int DeviceSequenceTestHost::countReports (const juce::String& text) const
{
    int n = 0;
    for (const auto& r : reports)
        n += r == text ? 1 : 0;
    return n;
}

//==============================================================================
// The link

void DeviceSequenceTestHost::sendSysEx (const std::vector<uint8_t>& message)
{
    output->sendMessageNow (message.data(), (int) message.size());
}

void DeviceSequenceTestHost::sendUnlisted (const std::vector<uint8_t>& message)
{
    sendSysEx (message);
}

void DeviceSequenceTestHost::midiReceived (const uint8_t* bytes, int length)
{
    if (length > 0 && bytes[0] == 0xF0)
        queue.emplace_back (Bytes (bytes, bytes + length));
}

void DeviceSequenceTestHost::deliver()
{
    while (! queue.empty())
    {
        auto next = std::move (queue.front());
        queue.pop_front();
        if (auto* bytes = std::get_if<Bytes> (&next))
            handleReply (*bytes);
        else
            std::get<std::function<void()>> (next)();
    }
}

void DeviceSequenceTestHost::fireTimer (int timerId)
{
    timers.erase (timerId);
    if (LoadSequence::isStepTimer (timerId))
        load.stepTimedOut (timerId);
    else if (TransferEngine::isStoreTimer (timerId))
        transfers.storeTimedOut (timerId);
}

//==============================================================================
// Replies, read as the editor's reply handlers read them

void DeviceSequenceTestHost::handleReply (const Bytes& b)
{
    const int length = (int) b.size();
    if (length < 8)
        return;

    switch (b[6])
    {
        case sysex::CMD_VERSION:
            if (sysex::parseVersionReply (b.data(), length) && load.takeAnswer (TIMER_VERSION))
                load.stepAnswered (TIMER_VERSION);
            break;

        case sysex::CMD_DATA:
            if (b[7] == sysex::ITEM_DATA_DUMP && length >= 10)
                handleDataDump (b);
            else if (b[7] == sysex::ITEM_HARDWARE_CHANGE && b[8] * 128 + b[9] == sysex::kHardwareKeyLast)
                load.hardwareValuesAnswered();
            break;

        case sysex::CMD_ACK:
        case sysex::CMD_NAK:
            if (const auto reply = sysex::parseAckOrNak (b.data(), length); reply && reply->item != kLevelReportItem)
                transfers.acknowledgementReceived (*reply);
            break;

        default: break;
    }
}

void DeviceSequenceTestHost::handleDataDump (const Bytes& b)
{
    const int length = (int) b.size();
    auto block = [this] (int timerId, bool ok) {
        if (! load.takeAnswer (timerId))
            return;
        if (ok)
            load.stepAnswered (timerId);
        else
            load.answerSpoiled (timerId);
    };

    switch (b[8])
    {
        case sysex::DUMP_GLOBAL:
        {
            const auto dump = sysex::parseGlobalDump (b.data(), length);
            block (TIMER_GLOBAL, dump && dump->checksumOk);
            break;
        }
        case sysex::DUMP_MIDI_CC:
        {
            const auto dump = sysex::parseMidiCcDump (b.data(), length);
            block (TIMER_MIDI_CC, dump && dump->checksumOk);
            break;
        }
        case sysex::DUMP_MACRO:
        {
            const auto dump = sysex::parseMacroDump (b.data(), length, sysex::DumpForm::device);
            block (TIMER_MACRO, dump && dump->checksumOk);
            break;
        }
        case sysex::DUMP_TOUCH_CURVE:
        {
            const int curve = b[9];
            if (! load.awaitsTouchCurve (curve))
                break;
            const auto dump = sysex::parseTouchCurveDump (b.data(), length, sysex::DumpForm::device);
            if (dump && dump->checksumOk)
                load.touchCurveAnswered (curve);
            else
                load.retryAfterBadReply (TIMER_HARDWARE);
            break;
        }
        case sysex::DUMP_CATEGORY: load.categoryDumpReceived (b.data(), length); break;
        case sysex::DUMP_PATCH: load.patchDumpReceived (b.data(), length); break;
        default: break;
    }
}

//==============================================================================
// Content and pages

void DeviceSequenceTestHost::categoryLoadStarting()
{
    keptCategories = categories;
    categories.clear();
    events.add ("categories kept");
}

void DeviceSequenceTestHost::categoryLoaded (int index, const juce::String& name, const std::vector<int32_t>& members)
{
    if (index >= (int) categories.size())
        categories.resize ((size_t) index + 1);
    categories[(size_t) index] = { name, members };
}

void DeviceSequenceTestHost::categoryLoadFinished (int selectedCategory)
{
    keptCategories.clear();
    events.add ("categories loaded, " + juce::String (selectedCategory) + " selected");
}

void DeviceSequenceTestHost::categoryLoadFailed()
{
    categories = keptCategories;
    events.add ("categories restored");
}

void DeviceSequenceTestHost::storePatch (int bank, int number, const uint8_t* parameters)
{
    std::copy (parameters, parameters + VirtualSynth::patchBytes, store[(size_t) (bank * 128 + number)].begin());
}

void DeviceSequenceTestHost::storeInitPatch (const uint8_t* parameters)
{
    std::copy (parameters, parameters + VirtualSynth::patchBytes, initPatch.begin());
    events.add ("init patch");
}

void DeviceSequenceTestHost::editLoadedPatch (int bank, int number)
{
    events.add ("edit " + juce::String (bank) + " " + juce::String (number));
}

void DeviceSequenceTestHost::showLoadedPatch (int bank, int number)
{
    events.add ("show " + juce::String (bank) + " " + juce::String (number));
}

void DeviceSequenceTestHost::bankLoaded (int bank)
{
    events.add ("bank " + juce::String (bank));
}

void DeviceSequenceTestHost::allPatchesLoaded (bool duringLoadAll)
{
    events.add (duringLoadAll ? "all patches, load all" : "all patches");
}

void DeviceSequenceTestHost::devicePatchChosen (int bank, int number)
{
    events.add ("device chose " + juce::String (bank) + " " + juce::String (number));
}

void DeviceSequenceTestHost::sendPatchStore (int bank, int number)
{
    const auto& p = bank == kInitPatchBank ? initPatch : store[(size_t) (bank * 128 + number)];
    sendSysEx (sysex::buildPatchStore (bank, number, p.data()));
}

void DeviceSequenceTestHost::sendCategoryStore (int index)
{
    const bool inUse = index < (int) categories.size();
    sendSysEx (sysex::buildCategoryDump (index, inUse ? categories[(size_t) index].name : juce::String(),
                                         inUse ? categories[(size_t) index].members : std::vector<int32_t>()));
}
} // namespace tolvek::test
