/*
 * Plays the program's side of a device link against a VirtualSynth, under the test's control.
 * Incoming SysEx is only queued, and nothing reaches the link until deliver or deliverOne runs, so
 * a test decides when replies land and in what order relative to queued calls. The load and
 * transfer callbacks copy what they receive into member state and log short strings to loaded and
 * events, which tests compare. valuesShown turns that state into one list of numbers for each
 * request kind.
 */
#include "support/DeviceSequenceTestHost.h"

#include "device/SysExMessages.h"
#include "device/TimerIds.h"

#include <algorithm>

namespace tolvek::test
{
// The store has one patch slot for each bank and patch number of the VirtualSynth.
DeviceSequenceTestHost::DeviceSequenceTestHost (VirtualSynth& s)
    : link (s), timers (link.timersRunByHand()), store ((size_t) (VirtualSynth::numBanks * VirtualSynth::patchesPerBank)),
      synth (s)
{
    link.runTimersByHand();
    load.subscribe (link);
    transfers.subscribe (link);
    const bool opened = openPorts (PortRole::synthesizer);
    // The result is only asserted, so builds without assertions need ignoreUnused.
    jassert (opened);
    juce::ignoreUnused (opened);
}

DeviceSequenceTestHost::~DeviceSequenceTestHost()
{
    link.closeBoth();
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

bool DeviceSequenceTestHost::openPorts (PortRole role)
{
    // Closing both ports first makes a reopen with another role start from closed ports.
    link.closeBoth();
    link.openOutput (role);
    link.openInput (role, *this);
    // The open counts as a success only when the port state matches the role that was asked for.
    return link.portState() == (role == PortRole::synthesizer ? DeviceLink::synthConnected : DeviceLink::loaderConnected);
}

void DeviceSequenceTestHost::sendSysEx (const std::vector<uint8_t>& message)
{
    link.send (message.data(), (int) message.size());
}

void DeviceSequenceTestHost::sendUnlisted (const std::vector<uint8_t>& message)
{
    link.sendAsHolder (message.data(), (int) message.size());
}

void DeviceSequenceTestHost::midiReceived (const uint8_t* bytes, int length)
{
    // Only messages starting with 0xF0 are queued, as copies. Empty input and other messages are
    // dropped.
    if (length > 0 && bytes[0] == 0xF0)
        queue.emplace_back (Bytes (bytes, bytes + length));
}

// Releases one held reply per round and delivers it, until the request shows up in the synth's log
// or the bound is used up. If the request was already asked, nothing is released. The result says
// whether the request was seen.
bool DeviceSequenceTestHost::releaseUntilAsked (const std::string& request, int bound)
{
    const auto asked = [this, &request] {
        const auto log = synth.requestLog();
        return std::find (log.begin(), log.end(), request) != log.end();
    };
    for (int i = 0; i < bound && ! asked(); ++i)
    {
        synth.releaseHeld (1);
        deliver();
    }
    return asked();
}

void DeviceSequenceTestHost::deliver()
{
    // Keeps going until the queue is empty, including anything queued while delivering.
    while (deliverOne() != Delivered::nothing)
    {
    }
}

DeviceSequenceTestHost::Delivered DeviceSequenceTestHost::deliverOne()
{
    if (queue.empty())
        return Delivered::nothing;

    // The item is taken off the queue before it runs, so a call that queues more does not disturb
    // the front.
    auto next = std::move (queue.front());
    queue.pop_front();
    if (auto* bytes = std::get_if<Bytes> (&next))
    {
        link.sysExReceived (bytes->data(), (int) bytes->size());
        return Delivered::message;
    }
    // Any item that is not bytes is a queued call, and it runs here in its turn.
    std::get<std::function<void()>> (next)();
    return Delivered::call;
}

//==============================================================================
// Values the load hands over

void DeviceSequenceTestHost::showVersion (const sysex::VersionWords& words)
{
    version = words;
    loaded.add ("version " + juce::String (words.v1) + "." + juce::String (words.v2) + "." + juce::String (words.v3));
}

void DeviceSequenceTestHost::globalValuesLoaded (const sysex::GlobalDump& dump)
{
    // Only valueCount entries are copied. Later entries keep their earlier values.
    std::copy (dump.values.begin(), dump.values.begin() + dump.valueCount, globalValues.begin());
    loaded.add ("global values");
}

void DeviceSequenceTestHost::midiCcLoaded (const std::array<int, sysex::kCcSlots>& controllers)
{
    ccMap = controllers;
    loaded.add ("MIDI CC map");
}

void DeviceSequenceTestHost::macroValuesLoaded (const std::array<int, sysex::kMacroValues>& values)
{
    macroValues = values;
    loaded.add ("macro values");
}

void DeviceSequenceTestHost::touchCurveLoaded (int curve, const std::array<int, sysex::kTouchCurveValues>& values)
{
    touchCurves[curve] = values;
    loaded.add ("touch curve " + juce::String (curve));
}

void DeviceSequenceTestHost::hardwareValueLoaded (int index, int first, int second)
{
    hardwareValues.add (index);
    // valuesShown joins the two parts as first × 128 + second; for example, 3 and 5 give 389.
    hardwareShown[index] = { first, second };
}

//==============================================================================
// Content and pages

void DeviceSequenceTestHost::categoryLoadStarting()
{
    // The old list is saved before the load. A failure restores it and a finish discards it.
    keptCategories = categories;
    categories.clear();
    events.add ("categories kept");
}

void DeviceSequenceTestHost::categoryLoaded (int index, const juce::String& name, const std::vector<int32_t>& members)
{
    // The list grows to fit any index, and any gap is left default-constructed.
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
    // Patches are found at bank × 128 + number.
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

std::vector<int64_t> DeviceSequenceTestHost::valuesShown (RequestsOutAccount::Kind kind) const
{
    using Kind = RequestsOutAccount::Kind;
    std::vector<int64_t> shown;
    const auto take = [&shown] (const auto& values) { shown.assign (values.begin(), values.end()); };
    switch (kind)
    {
        case Kind::macro: take (macroValues); break;
        case Kind::global: take (globalValues); break;
        case Kind::midiCc: take (ccMap); break;
        case Kind::hardwareValues:
            for (int index = 0; index <= sysex::kHardwareKeyLast; ++index)
            {
                const auto value = hardwareShown.find (index);
                // An index never loaded shows as -1.
                shown.push_back (value == hardwareShown.end() ? -1 : value->second.first * 128 + value->second.second);
            }
            break;
        case Kind::currentPatch: take (shownPatch); break;
        case Kind::touchCurve0:
        case Kind::touchCurve1:
        case Kind::touchCurve2:
        case Kind::touchCurve3:
        case Kind::touchCurve4:
            // The kind's offset from touchCurve0 is the curve number. A curve never loaded gives
            // an empty list.
            if (const auto curve = touchCurves.find ((int) kind - (int) Kind::touchCurve0); curve != touchCurves.end())
                take (curve->second);
            break;
        // These kinds have no stored values here, so they give an empty list.
        case Kind::version:
        case Kind::serial:
        case Kind::category:
        case Kind::patch:
        case Kind::endOfKinds: break;
    }
    return shown;
}

void DeviceSequenceTestHost::devicePatchChosen (int bank, int number)
{
    // Copies the stored patch into shownPatch, which is what the currentPatch kind reports.
    shownPatch = store[(size_t) (bank * 128 + number)];
    events.add ("device chose " + juce::String (bank) + " " + juce::String (number));
}

std::vector<uint8_t> DeviceSequenceTestHost::patchStoreMessage (int bank, int number) const
{
    // kInitPatchBank selects the init patch, whatever the number.
    const auto& p = bank == kInitPatchBank ? initPatch : store[(size_t) (bank * 128 + number)];
    return sysex::buildPatchStore (bank, number, p.data());
}

void DeviceSequenceTestHost::sendCategoryStore (int index)
{
    // An index past the loaded categories sends an empty name and no members.
    const bool inUse = index < (int) categories.size();
    sendSysEx (sysex::buildCategoryDump (index, inUse ? categories[(size_t) index].name : juce::String(),
                                         inUse ? categories[(size_t) index].members : std::vector<int32_t>()));
}
} // namespace tolvek::test
