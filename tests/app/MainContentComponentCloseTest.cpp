// Closing the window: at once while no update runs; during an update a box
// says that the window closes when it ends, the update runs to its end, and
// the close follows then, finished or failed.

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
    const char* name;
    int loaderPart;        // 0 the part loader (firmware 1), 2 the flash loader (firmware 2)
    bool failReadBack;     // a byte read back differs: the update fails
};

class CloseRequestedDuringUpdate : public CloseDuringUpdate, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P (CloseRequestedDuringUpdate, ShowsTheBoxAndTheWindowClosesWhenTheUpdateHasEnded)
{
    const auto& c = GetParam();
    if (c.failReadBack)
        synth.injectFault (VirtualSynth::Request::readBack, -1, VirtualSynth::Fault::wrongByte);
    chooseUpdate();
    ASSERT_TRUE (dialogs.answerOkCancel (true));
    drainMessages (2);
    runUpdateUntil ([&] { return update().loaderPart == c.loaderPart && update().transferPosition >= 0x10000; });

    EXPECT_FALSE (requestClose());
    ASSERT_EQ (dialogs.count ("alert"), 1);
    const auto* box = dialogs.last ("alert");
    EXPECT_EQ (box->title, "Warning");
    EXPECT_EQ (box->message, "Update in progress! The window closes when the update ends.");
    EXPECT_EQ (box->button, "OK");
    EXPECT_FALSE (requestClose()) << "the window manager asks again";
    EXPECT_EQ (dialogs.count ("alert"), 1) << "one box while it is open";

    runUpdateUntil ([this] { return update().updateRunning == 0; });
    drainMessages (2);
    const auto* endText = c.failReadBack ? update_texts::failed : update_texts::finished;
    ASSERT_EQ (closes.size(), 1u) << "the window closes once";
    EXPECT_FALSE (closes[0].updateRunning) << "never while the device is being written";
    EXPECT_EQ (closes[0].panelText, endText);
    EXPECT_TRUE (synth.loader.violations.empty());
    if (! c.failReadBack)
        EXPECT_TRUE (synth.loader.flashHolds (0, firmware2().data(), 0xA0000));

    dialogs.dismissAlert();
    EXPECT_TRUE (requestClose()) << "after the end a close goes ahead at once";
    drainMessages (2);
    EXPECT_EQ (closes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P (Ends, CloseRequestedDuringUpdate,
                          ::testing::Values (CloseCase { "PartLoaderThenFinished", 0, false },
                                             CloseCase { "FlashLoaderThenFailed", 2, true }),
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
