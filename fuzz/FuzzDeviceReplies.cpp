// The main component against a virtual synthesizer, fed through its MIDI
// input path. Each input is a script: messages from the device (made up or
// well formed, the firmware loaders' among them), timers fired by hand,
// loads, transfers and firmware updates started, faults of the device,
// vanishing and coming back. Whatever happens, nothing the
// editor sends may carry a byte with bit 7 set inside a System Exclusive
// message, and the sanitizers watch every step.
//
// Between two steps the script lets one to three rounds pass. In a round
// what the device sent so far reaches the editor's input and the message
// loop runs; what the device answers meanwhile waits on the wire for the
// next round (VirtualSynth::deferDelivery). So a load or an update moves by
// about one answer a round and an input runs a stretch of it, never all of
// it: JUCE's loop runs whatever is posted while it runs, and answers that
// came at once ran a whole load of 512 patches, or an update's thousands of
// chunks, within a single step. A script takes at most 64 steps, and none
// once the editor has sent 400 messages in it.

#include "editor/MainContentComponent.h"
#include "device/TimerIds.h"
#include "support/FakeDialogService.h"
#include "support/MainContentComponentTestAccess.h"
#include "support/MessagePump.h"
#include "support/ScratchFolder.h"
#include "support/UpdateContainerGenerator.h"
#include "support/VirtualSynth.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "update/UpdateMessage.h"
#include "widgets/CMidiEventTableList.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

using namespace tolvek::test;
using Request = VirtualSynth::Request;

namespace
{
juce::JUCEApplicationBase* createNoApplication() { return nullptr; }

const int kTimers[] = { TIMER_PORT_SCAN, TIMER_PATCH_STORE, TIMER_LOAD_ALL_START, TIMER_CONNECT_POLL, TIMER_VERSION,
                        TIMER_MACRO, TIMER_GLOBAL, TIMER_HARDWARE, TIMER_PATCH, TIMER_CATEGORY_STORE, TIMER_CATEGORY,
                        TIMER_MIDI_CC, TIMER_LOADER_STEP, TIMER_LOADER_PORTS, TIMER_UPDATE_PROGRESS, TIMER_WATCHDOG };

const Request kFaultKinds[] = { Request::version, Request::macro, Request::global, Request::midiCc, Request::hardware,
                                Request::category, Request::patch, Request::currentPatch, Request::patchStore,
                                Request::categoryStore, Request::partOpen, Request::partStart, Request::partChunk,
                                Request::partFinish, Request::loaderEnter, Request::flashTest, Request::testCheck,
                                Request::erase, Request::flashWrite, Request::readBack };

// A script's bounds: its steps, and what the editor may send before no
// further step is taken. A load of the current patch sends some 160
// messages, and it and the patch's selection take tens of milliseconds
// under the sanitizers: scripts of one such load after another would
// otherwise take the run over.
constexpr int kMaxSteps = 64;
constexpr size_t kMaxSentMessages = 400;

const VirtualSynth::Fault kFaults[] = { VirtualSynth::Fault::silent, VirtualSynth::Fault::late, VirtualSynth::Fault::repeated,
                                        VirtualSynth::Fault::corruptChecksum, VirtualSynth::Fault::truncated,
                                        VirtualSynth::Fault::lengthened, VirtualSynth::Fault::misfit,
                                        VirtualSynth::Fault::unasked, VirtualSynth::Fault::vanish, VirtualSynth::Fault::refused,
                                        VirtualSynth::Fault::wrongSum, VirtualSynth::Fault::wrongByte };

/** One editor for the whole run: building one takes far longer than a run
    of a script. Each script starts from a fresh connection. */
struct Harness
{
    juce::ScopedJuceInitialiser_GUI gui;
    VirtualSynth synth;
    FakeDialogService dialogs;
    UpdateSequence::BuiltInData updateData = UpdateContainerGenerator::syntheticBuiltInData();
    ScratchFolder scratch;
    std::vector<juce::File> containers; // small update files: part loader, flash loader, both
    std::unique_ptr<MainContentComponent> editor;
    std::unique_ptr<MainContentComponentTestAccess> access;

    Harness()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        synth.deferDelivery (true);
        for (int64_t size : { 0x8000, 0x26000, 0xE0000, 0xE8000 })
        {
            const auto bytes = UpdateContainerGenerator (size).bytes();
            containers.push_back (scratch.write ("update-" + juce::String (size) + ".bin", bytes.data(), bytes.size()));
        }
        editor = std::make_unique<MainContentComponent> (EditorServices { synth, dialogs, &updateData });
        editor->runTimersByHand(); // time passes only where the harness says so
        access = std::make_unique<MainContentComponentTestAccess> (*editor);
        drainMessages (2);
    }

    ~Harness()
    {
        access.reset();
        editor.reset();
        drainMessages (2);
    }
};

Harness* harness = nullptr;

void destroyHarness()
{
    delete harness;
    harness = nullptr;
}

VirtualSynth::Bytes madeUpMessage (FuzzedDataProvider& in)
{
    // Mostly well framed (the frame and F7 around seven-bit data), sometimes
    // raw, sometimes in a loader's frame.
    const int form = in.ConsumeIntegralInRange (0, 7);
    auto body = in.ConsumeBytes<uint8_t> (in.ConsumeIntegralInRange<size_t> (0, form >= 6 ? 4800 : 300));
    if (form == 0)
        return body;
    VirtualSynth::Bytes m { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00 };
    if (form >= 6)
        m = { 0xF0, 0x00, 0x20, 0x54, (uint8_t) (form == 6 ? 0x7B : 0x7D) };
    for (auto b : body)
        m.push_back ((uint8_t) (b & 0x7F));
    m.push_back (0xF7);
    return m;
}

VirtualSynth::Bytes wellFormedMessage (FuzzedDataProvider& in, const VirtualSynth& synth)
{
    const int arg = in.ConsumeIntegral<uint16_t>();
    switch (in.ConsumeIntegralInRange (0, 16))
    {
        // The loaders' replies: READY, NEXT, a chunk's acknowledgement, a sum, a step, a piece read back.
        case 13: return { 0xF0, 0x00, 0x20, 0x54, 0x7B, (uint8_t) (arg & 1), 0x01, (uint8_t) ((arg >> 1) & 1), 0, 0, 0, 0xF7 };
        case 14: return { 0xF0, 0x00, 0x20, 0x54, 0x7B, (uint8_t) (arg & 1), (uint8_t) ((arg >> 1) & 1 ? 0x03 : 0x07), 0x00, 0xF7 };
        case 15: return { 0xF0, 0x00, 0x20, 0x54, 0x7B, (uint8_t) (arg & 1), 0x09, (uint8_t) ((arg >> 1) & 0x7F),
                          (uint8_t) ((arg >> 8) & 1), (uint8_t) ((arg >> 9) & 0x7F), 0x00, 0xF7 };
        case 16:
            if (arg & 1)
                return { 0xF0, 0x00, 0x20, 0x54, 0x7D, (uint8_t) (arg & 2 ? 0x09 : 0x00), (uint8_t) ((arg >> 2) & 1), 0xF7 };
            return { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x01, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7 };
        case 0: return VirtualSynth::versionReply (synth.version);
        case 1: return VirtualSynth::serialReply (synth.serial);
        case 2: return VirtualSynth::globalDump (synth.global);
        case 3: return VirtualSynth::midiCcDump (synth.ccMap);
        case 4: return VirtualSynth::macroDump (synth.macro);
        case 5: return VirtualSynth::touchCurveDump (arg % 5, synth.curves[(size_t) (arg % 5)]);
        case 6: return VirtualSynth::categoryDump (arg % 32, synth.categories[(size_t) (arg % 32)]);
        case 7: return VirtualSynth::patchDump (arg % 513 == 512 ? synth.initPatch : synth.patchInSlot (arg));
        case 8: return VirtualSynth::patchSaved (synth.patchInSlot (arg));
        case 9: return VirtualSynth::hardwareKey (16 + arg % 26, synth.keyRecords[(size_t) (arg % 25)]);
        case 10: return VirtualSynth::hardwareValue (arg % 16, arg & 0x7F, (arg >> 7) & 0x7F);
        case 11: return arg & 1 ? VirtualSynth::ack ({ 0x00, (arg >> 1) & 0x7F }) : VirtualSynth::nak ({ 0x00, (arg >> 1) & 0x7F });
        default: return arg & 1 ? VirtualSynth::ack ({ 0x01 }) : VirtualSynth::nak ({ 0x01 });
    }
}

/** Rounds of the device's wire and the message loop: what the device sent
    so far reaches the editor and the loop runs; the answers wait for the
    next round. */
void letRoundsPass (VirtualSynth& synth, int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        synth.deliverDeferred();
        drainMessagesWithoutWaiting (1);
    }
}

void checkSentBytes (const VirtualSynth& synth)
{
    if (! synth.malformedSent().empty())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Without an application JUCE's X11 layer would abort on the first X error.
    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    harness = new Harness();
    std::atexit (destroyHarness);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = *harness;
    auto& synth = h.synth;
    auto& editor = *h.editor;

    // A fresh start: no update running, no box open, the device back as a
    // synthesizer, nothing held, planned or on the wire, the ports closed
    // and found again, and the load-all about to start.
    editor.getUpdateSequence().failUpdate();
    while (h.dialogs.answerOkCancel (false) || h.dialogs.dismissAlert() || h.dialogs.answerFile (juce::File()))
    {
    }
    if (editor.getUpdatePanel().isVisible())
        editor.getUpdatePanel().getButton().triggerClick();
    drainMessagesWithoutWaiting (1);
    synth.restartAsSynthesizer();
    synth.reappear();
    synth.clearFaults();
    synth.dropHeld();
    synth.dropDeferred();
    synth.holdReplies (false);
    synth.clearReceived();
    synth.allSent.clear();
    editor.getMonitor().clearEvents();
    editor.timerCallback (TIMER_WATCHDOG);
    editor.timerCallback (TIMER_CONNECT_POLL);
    // After a script that left the device silent, the editor waits for its
    // word before it loads again: the device back says something.
    if (! editor.isTimerRunning (TIMER_LOAD_ALL_START))
        synth.sendKeepAlive();
    letRoundsPass (synth, 1);

    FuzzedDataProvider in (data, size);
    for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0 && synth.allSent.size() < kMaxSentMessages; ++step)
    {
        switch (in.ConsumeIntegralInRange (0, 12))
        {
            case 12:
                // A firmware update from one of the small files, answered Yes.
                h.dialogs.fileAnswers.push_back (h.containers[(size_t) in.ConsumeIntegralInRange (0, 3)]);
                editor.postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
                letRoundsPass (synth, 1);
                h.dialogs.answerOkCancel (true);
                h.dialogs.fileAnswers.clear();
                break;
            case 0:
            case 1:
            case 2:
                synth.sendUnasked (madeUpMessage (in));
                break;
            case 3:
                synth.sendUnasked (wellFormedMessage (in, synth));
                break;
            case 4:
            case 5:
                editor.timerCallback (in.PickValueInArray (kTimers));
                break;
            case 6:
                synth.injectFault (in.PickValueInArray (kFaultKinds), in.ConsumeIntegralInRange (-1, 520), in.PickValueInArray (kFaults));
                break;
            case 7:
                synth.holdReplies (in.ConsumeBool());
                synth.releaseHeld (in.ConsumeIntegralInRange (-1, 4));
                break;
            case 8:
                if (in.ConsumeBool())
                    synth.vanish();
                else
                    synth.reappear();
                break;
            case 9:
                editor.startPatchTransfer (in.ConsumeIntegralInRange (0, 2), in.ConsumeIntegralInRange (0, 4),
                                           in.ConsumeIntegralInRange (0, 127));
                break;
            case 10:
            {
                int32_t list[4];
                for (auto& entry : list)
                    entry = in.ConsumeIntegralInRange (-1, 40);
                editor.startCategoryTransfer (list, in.ConsumeIntegralInRange (0, 4));
                break;
            }
            default:
                h.access->fileDialogChoice() = in.ConsumeIntegralInRange (0, 2);
                switch (in.ConsumeIntegralInRange (0, 3))
                {
                    case 0: editor.loadPatchesFromDevice(); break;
                    case 1: editor.loadHardwareFromDevice(); break;
                    case 2: editor.loadGlobalFromDevice(); break;
                    default: editor.loadCategoriesFromDevice(); break;
                }
                break;
        }

        // A few rounds: sequences move on a little between the script's
        // steps, never all at once.
        letRoundsPass (synth, in.ConsumeIntegralInRange (1, 3));
    }

    checkSentBytes (synth);
    return 0;
}
