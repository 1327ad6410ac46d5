// A complete firmware update of a 0x1FE000-byte container (resource data,
// firmware 1 and firmware 2) through both loaders of a virtual synthesizer
// that answers at once. Prints the wall time, the editor's own time (the
// virtual device's work is measured apart and taken out), the editor's time
// per chunk round trip of the part loader, the bytes each way and the
// editor's share of the time those bytes need on a 48 KB/s link.
//
// Run under an X server (xvfb-run -a), like the tests; build it optimised
// for figures that mean something.

#include "BenchSupport.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "support/ScratchFolder.h"
#include "support/UpdateContainerGenerator.h"
#include "update/UpdateMessage.h"

namespace
{
using namespace tolvek::bench;
using tolvek::test::VirtualSynth;
using Request = VirtualSynth::Request;

void run (int index, const juce::File& file)
{
    VirtualSynth synth;
    synth.listingsWhileRestarting = 0; // the loader's ports are there at the first search
    MeasuredPorts ports (synth);
    tolvek::test::FakeDialogService dialogs;
    const auto data = UpdateContainerGenerator::syntheticBuiltInData();
    auto editor = std::make_unique<TimedEditor> (EditorServices { ports, dialogs, &data });
    editor->runTimersByHand();

    // Connected and loaded, so that the device's firmware 1 makes the update start with the resource data.
    editor->timerCallback (TIMER_CONNECT_POLL);
    deliverEverythingPosted (*editor);
    editor->timerCallback (TIMER_LOAD_ALL_START);
    runUntil ([&] { return loadFinished (synth, *editor); });
    deliverEverythingPosted (*editor);

    dialogs.fileAnswers.push_back (file);
    editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
    deliverEverythingPosted (*editor);

    synth.clearReceived();
    synth.allSent.clear();
    ports.synthSeconds = 0.0;
    ports.bytesToDevice = ports.bytesFromDevice = 0;
    editor->handlingSeconds = 0.0;
    editor->handled = 0;
    auto& update = editor->getUpdateSequence();

    const auto wallStart = Clock::now();
    auto answerStart = Clock::now();
    dialogs.answerOkCancel (true);
    const double answerSeconds = secondsSince (answerStart);

    // The part loader's share: until the flash loader's stage begins.
    double partEditorSeconds = -1.0;
    auto* mm = juce::MessageManager::getInstance();
    while (update.state().updateRunning != 0 && secondsSince (wallStart) < 600.0)
    {
        const int before = editor->handled;
        mm->runDispatchLoopUntil (0);
        if (partEditorSeconds < 0.0 && update.state().loaderPart == 2)
            partEditorSeconds = editor->handlingSeconds + answerSeconds - ports.synthSeconds;
        // Only the port search waits on a clock (the device restarts): it is let go at once.
        if (editor->handled == before && editor->isTimerRunning (TIMER_LOADER_PORTS))
        {
            const auto start = Clock::now();
            editor->timerCallback (TIMER_LOADER_PORTS);
            editor->handlingSeconds += secondsSince (start);
        }
    }
    const double wall = secondsSince (wallStart);

    const bool finished = editor->getUpdatePanel().getMessageLabel().getText().startsWith ("Update finished");
    const int chunks = synth.countReceived (Request::partChunk);
    const double editorSeconds = editor->handlingSeconds + answerSeconds - ports.synthSeconds;
    const double wireSeconds = (double) (ports.bytesToDevice + ports.bytesFromDevice) / 48000.0;

    std::printf ("run %d: %s, %d chunks, %d blocks written, %d pieces read back, %d messages handled\n", index + 1,
                 finished ? "finished" : "NOT FINISHED", chunks, synth.loader.blocksWritten,
                 synth.countReceived (Request::readBack), editor->handled);
    std::printf ("  bytes to the device %zu, from the device %zu; on a 48 KB/s link %.1f s\n", ports.bytesToDevice,
                 ports.bytesFromDevice, wireSeconds);
    std::printf ("  wall time %.0f ms; virtual device %.0f ms; editor's own time %.0f ms, %.3f %% of the wire time\n",
                 wall * 1000.0, ports.synthSeconds * 1000.0, editorSeconds * 1000.0, 100.0 * editorSeconds / wireSeconds);
    std::printf ("  part loader: editor's own time %.0f ms, %.2f us per chunk round trip\n", partEditorSeconds * 1000.0,
                 partEditorSeconds * 1.0e6 / juce::jmax (1, chunks));
    std::fflush (stdout);

    editor.reset();
    mm->runDispatchLoopUntil (5);
}
} // namespace

int main()
{
    WindowSystem gui;
    tolvek::test::ScratchFolder scratch;
    const auto bytes = UpdateContainerGenerator (0x1FE000).bytes();
    const auto file = scratch.write ("update.bin", bytes.data(), bytes.size());
    constexpr int runs = 3;
    for (int i = 0; i < runs; ++i)
        run (i, file);
    return 0;
}
