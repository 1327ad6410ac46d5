// What making a patch current costs on the wire: the messages and bytes the
// editor sends the synthesizer for a patch chosen in the selector and for
// "INIT  SOUND", and the time those bytes need on a USB MIDI link of about
// 48 KB/s (the wire time), counted as the load's and the update's benches
// count it. It also says how many of the sound's parameters (0 to 177) went
// out, and how many went out more than once.
//
//   PatchWireBench [--selections N]
//
// The editor runs off screen against a virtual synthesizer that holds a
// full load of distinct patches. Run under an X server (xvfb-run -a), like
// the tests.

#include "BenchSupport.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/PatchRecord.h"
#include "device/SysExMessages.h"
#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "support/MainContentComponentTestAccess.h"

#include <array>

namespace
{
using namespace tolvek::bench;
using tolvek::test::VirtualSynth;

constexpr double linkBytesPerSecond = 48000.0;

struct WireFigures
{
    std::vector<double> messages, bytes, wireMs, soundParameters, repeated;

    void add (const VirtualSynth& synth, size_t firstReceived, size_t bytesOnTheWire)
    {
        int count = 0;
        std::array<int, kPatchSize> times {};
        for (size_t i = firstReceived; i < synth.received.size(); ++i)
        {
            const auto& message = synth.received[i].bytes;
            ++count;
            if (const auto change = sysex::parseIndexValue (message.data(), (int) message.size());
                change && message.size() > 7 && message[7] == 0x09 && juce::isPositiveAndBelow (change->index, P_NAME_0))
                ++times[(size_t) change->index];
        }

        messages.push_back (count);
        bytes.push_back ((double) bytesOnTheWire);
        wireMs.push_back ((double) bytesOnTheWire / linkBytesPerSecond * 1000.0);
        soundParameters.push_back ((double) std::count_if (times.begin(), times.end(), [] (int n) { return n > 0; }));
        repeated.push_back ((double) std::count_if (times.begin(), times.end(), [] (int n) { return n > 1; }));
    }

    void print (const char* what) const
    {
        std::printf ("%s (min / median / max of %zu): %s messages, %s bytes, %s ms on a 48 KB/s link; "
                     "sound parameters 0-177 sent %s, sent more than once %s\n",
                     what, messages.size(), Spread::of (messages).text ("%.0f").c_str(),
                     Spread::of (bytes).text ("%.0f").c_str(), Spread::of (wireMs).text ("%.1f").c_str(),
                     Spread::of (soundParameters).text ("%.0f").c_str(), Spread::of (repeated).text ("%.0f").c_str());
    }
};
} // namespace

int main (int argc, char** argv)
{
    WindowSystem gui;

    int selections = 40;
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--selections")
            selections = juce::jmax (1, juce::String (argv[i + 1]).getIntValue());

    VirtualSynth synth;
    synth.fillWithTestContent();
    MeasuredPorts ports (synth);
    tolvek::test::FakeDialogService dialogs;
    auto editor = std::make_unique<TimedEditor> (EditorServices { ports, dialogs });
    MainContentComponentTestAccess access (*editor);

    editor->timerCallback (TIMER_CONNECT_POLL);
    editor->timerCallback (TIMER_LOAD_ALL_START);
    runUntil ([&] { return loadFinished (synth, *editor); });
    deliverEverythingPosted (*editor);

    const auto measure = [&] (WireFigures& figures, const std::function<void()>& makeCurrent) {
        const size_t first = synth.received.size();
        const size_t bytesBefore = ports.bytesToDevice + ports.bytesFromDevice;
        makeCurrent();
        deliverEverythingPosted (*editor);
        figures.add (synth, first, ports.bytesToDevice + ports.bytesFromDevice - bytesBefore);
    };

    const auto select = [&] (int bank, int number) {
        const juce::Message::Ptr message = new CCustomMessage (MSG_SELECT_PATCH, bank, number);
        editor->handleMessage (*message);
    };

    WireFigures selected, initSound;
    for (int i = 0; i < selections; ++i)
    {
        const int bank = (i + 1) % 4;
        const int number = (i * 37 + 11) % 128;
        measure (selected, [&] { select (bank, number); });

        measure (initSound, [&] { editor->buttonClicked (&access.initSoundButton()); });
        // The init sound leaves the patch modified: the next choice asks
        // nothing.
        access.patchModified() = false;
    }

    selected.print ("patch chosen in the selector");
    initSound.print ("INIT SOUND");

    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return 0;
}
