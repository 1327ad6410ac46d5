#pragma once

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "device/TimerIds.h"
#include "editor/MainContentComponent.h"
#include "support/EditorClock.h"
#include "support/FakeDialogService.h"
#include "support/MessagePump.h"
#include "support/ScratchFolder.h"
#include "support/UpdateContainerGenerator.h"
#include "support/VirtualSynth.h"
#include "update/UpdateMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tolvek::test
{
/** The editor connected to the virtual synthesizer, with synthetic update
    data and its timers run by hand, for tests that stop a firmware update
    at a chosen point and look at the window meanwhile. */
class UpdateOnSynthFixture : public ::testing::Test
{
protected:
    /** Firmware 1 through the part loader, then firmware 2 through the flash loader. */
    static constexpr int64_t kContainerSize = 0xFE000;
    static constexpr int64_t kFirmware1Size = 0x1E000;

    VirtualSynth synth;
    FakeDialogService dialogs;
    UpdateSequence::BuiltInData data = UpdateContainerGenerator::syntheticBuiltInData();
    ScratchFolder scratch;
    std::unique_ptr<MainContentComponent> editor;

    void SetUp() override
    {
        editor = std::make_unique<MainContentComponent> (EditorServices { synth, dialogs, &data });
        editor->runTimersByHand();
        connect();
    }

    void TearDown() override
    {
        editor.reset();
        drainMessages (2);
    }

    /** The connection poll finds the synthesizer's ports. */
    void connect()
    {
        editor->timerCallback (TIMER_CONNECT_POLL);
        drainMessages (2);
        ASSERT_EQ (editor->getPortState(), 3);
    }

    const UpdateSequence::State& update() { return editor->getUpdateSequence().state(); }

    /** "Manual update" with the container, up to the question. From here
        on the synthesizer holds its answers until runUpdateUntil gives them. */
    void chooseUpdate()
    {
        synth.holdReplies (true);
        const auto bytes = UpdateContainerGenerator (kContainerSize).bytes();
        dialogs.fileAnswers.push_back (scratch.write ("update.bin", bytes.data(), bytes.size()));
        editor->postMessage (new CCustomMessage (MSG_UPDATE_FROM_FILE));
        drainMessages (2);
        ASSERT_EQ (dialogs.count ("okcancel"), 1);
    }

    /** The update goes on one answer or one time-out at a time until the
        predicate holds, so it cannot run past the point in one delivery. */
    void runUpdateUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 400000 && ! done(); ++i)
        {
            if (synth.heldCount() > 0)
                synth.releaseHeld (1);
            else if (! fireNextDueTimer (*editor, synth))
                break;
            drainMessagesWithoutWaiting (1);
        }
        ASSERT_TRUE (done()) << "the update stopped at part " << update().loaderPart << ", step " << update().loaderStep;
    }

    /** After the update: the user restarts the device and closes the
        panel, and the editor finds the synthesizer again. */
    void restartAndCloseThePanel()
    {
        synth.restartAsSynthesizer();
        editor->getUpdatePanel().getButton().triggerClick();
        drainMessages (2);
        editor->timerCallback (TIMER_WATCHDOG);
        drainMessages (2);
        connect();
    }

    /** Firmware 2 as the container holds it, for comparing with the flash. */
    static std::vector<uint8_t> firmware2()
    {
        const auto bytes = UpdateContainerGenerator (kContainerSize).bytes();
        return { bytes.begin() + kFirmware1Size, bytes.end() };
    }
};
} // namespace tolvek::test
