// Closing the window: at once while no update runs; during an update a box
// says that the window closes when it has finished, the update runs to its
// end, and the close follows a finished update; after a failed one the
// window stays on the failure until the user closes it.

#include "support/UpdateOnSynthFixture.h"
#include "update/UpdateMessage.h"
#include "update/UpdateTexts.h"

using namespace tolvek::test;

namespace
{
/** The window's close requests, counted with what the editor showed then. */
class CloseDuringUpdate : public UpdateOnSynthFixture
{
protected:
    struct Close
    {
        bool updateRunning;
        juce::String panelText;
    };
    std::vector<Close> closes;

    /** A close request as the application makes it; true when it may go ahead at once. */
    bool requestClose()
    {
        return editor->mayCloseNow ([this] {
            closes.push_back ({ update().updateRunning != 0, editor->getUpdatePanel().getMessageLabel().getText() });
        });
    }
};

TEST_F (CloseDuringUpdate, WithoutARunningUpdateTheCloseGoesAheadAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        { "no update", [] {} },
        { "the update's question is open, nothing sent yet", [this] { chooseUpdate(); } },
    };
    for (const auto& c : cases)
    {
        c.before();
        EXPECT_TRUE (requestClose()) << c.name;
        drainMessages (2);
        EXPECT_EQ (dialogs.count ("alert"), 0) << c.name;
        EXPECT_TRUE (closes.empty()) << c.name << ": the caller closes, nothing is left to do later";
    }
}

/** When the close is asked for, and how the update ends. */
struct CloseCase
{
    enum class End
    {
        finished,
        readBackDiffers, // a byte read back differs
        deviceVanishes,  // the device goes away right after the close request
    };

    const char* name;
    int loaderPart; // 0 the part loader (firmware 1), 2 the flash loader (firmware 2)
    End end;
};

class CloseRequestedDuringUpdate : public CloseDuringUpdate, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P (CloseRequestedDuringUpdate, ShowsTheBoxAndTheWindowClosesOnlyWhenTheUpdateHasFinished)
{
    const auto& c = GetParam();
    const bool finishes = c.end == CloseCase::End::finished;
    if (c.end == CloseCase::End::readBackDiffers)
        synth.injectFault (VirtualSynth::Request::readBack, -1, VirtualSynth::Fault::wrongByte);
    chooseUpdate();
    ASSERT_TRUE (dialogs.answerOkCancel (true));
    drainMessages (2);
    runUpdateUntil ([&] { return update().loaderPart == c.loaderPart && update().transferPosition >= 0x10000; });

    EXPECT_FALSE (requestClose());
    ASSERT_EQ (dialogs.count ("alert"), 1);
    const auto* box = dialogs.last ("alert");
    EXPECT_EQ (box->title, "Warning");
    EXPECT_EQ (box->message,
               "Update in progress! The window closes when the update has finished. If the update fails, it stays open.");
    EXPECT_EQ (box->button, "OK");
    EXPECT_FALSE (requestClose()) << "the window manager asks again";
    EXPECT_EQ (dialogs.count ("alert"), 1) << "one box while it is open";

    if (c.end == CloseCase::End::deviceVanishes)
        synth.vanish();
    runUpdateUntil ([this] { return update().updateRunning == 0; });
    drainMessages (2);
    auto& panel = editor->getUpdatePanel();
    EXPECT_EQ (panel.getMessageLabel().getText(), finishes ? update_texts::finished : update_texts::failed);
    EXPECT_TRUE (synth.loader.violations.empty());
    if (finishes)
    {
        ASSERT_EQ (closes.size(), 1u) << "the window closes once";
        EXPECT_FALSE (closes[0].updateRunning) << "never while the device is being written";
        EXPECT_EQ (closes[0].panelText, update_texts::finished);
        EXPECT_TRUE (synth.loader.flashHolds (0, firmware2().data(), 0xA0000));
    }
    else
    {
        EXPECT_TRUE (closes.empty()) << "the window stays open on the failure";
        EXPECT_TRUE (panel.isVisible());
        EXPECT_TRUE (panel.getButton().isVisible());
    }

    dialogs.dismissAlert();
    EXPECT_TRUE (requestClose()) << "after the end a close goes ahead at once";
    drainMessages (2);
    EXPECT_EQ (closes.size(), finishes ? 1u : 0u) << "nothing left over from the request during the update";
}

INSTANTIATE_TEST_SUITE_P (Ends, CloseRequestedDuringUpdate,
                          ::testing::Values (CloseCase { "PartLoaderThenFinished", 0, CloseCase::End::finished },
                                             CloseCase { "FlashLoaderThenReadBackFails", 2, CloseCase::End::readBackDiffers },
                                             CloseCase { "PartLoaderThenDeviceVanishes", 0, CloseCase::End::deviceVanishes },
                                             CloseCase { "FlashLoaderThenDeviceVanishes", 2, CloseCase::End::deviceVanishes }),
                          [] (const ::testing::TestParamInfo<CloseCase>& info) { return std::string (info.param.name); });

TEST_F (CloseDuringUpdate, ABoxClosedByTheUserIsShownAgainOnTheNextRequest)
{
    chooseUpdate();
    ASSERT_TRUE (dialogs.answerOkCancel (true));
    drainMessages (2);
    ASSERT_NE (update().updateRunning, 0);

    EXPECT_FALSE (requestClose());
    dialogs.dismissAlert();
    EXPECT_FALSE (requestClose());
    EXPECT_EQ (dialogs.count ("alert"), 2);
    drainMessages (2);
    EXPECT_TRUE (closes.empty());
    EXPECT_NE (update().updateRunning, 0) << "the update goes on";
}
} // namespace
