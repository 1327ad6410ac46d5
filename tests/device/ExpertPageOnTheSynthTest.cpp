// The "EXPERT MODE" page in the editor, against the virtual synthesizer:
// its gate switches the key-level stream, and played notes reach it only
// while it is in front.

#include "device/DeviceLinkTestFixture.h"

#include "pages/expert/tabGlobal.h"

namespace
{
using namespace tolvek::test;

class ExpertPageOnTheSynth : public DeviceLinkTest
{
protected:
    tabGlobal& expertPage() { return editor->getExpertPage(); }

    void toggleSettings()
    {
        expertPage().getShowSettingsButton().triggerClick();
        drainMessages();
    }

    int keyStreamMessages() { return synth.countReceived (Request::keyStream); }
};

TEST_F (ExpertPageOnTheSynth, ShowSettingsStartsTheKeyStreamAtTheNextSynthesizerMessageAndHideStopsIt)
{
    connectLoadedAndQuiet();
    editor->getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
    synth.sendKeepAlive();
    pump();
    EXPECT_EQ (keyStreamMessages(), 0) << "the settings are hidden";

    toggleSettings();
    EXPECT_EQ (keyStreamMessages(), 0) << "the page itself sends nothing";
    synth.sendKeepAlive();
    pump();
    ASSERT_EQ (keyStreamMessages(), 1);
    EXPECT_EQ (synth.received.back().bytes,
               (VirtualSynth::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x76, 0x01, 0x00, 0x00, 0xF7 }));
    EXPECT_TRUE (synth.keyStreamOn);

    synth.sendKeepAlive();
    pump();
    EXPECT_EQ (keyStreamMessages(), 1) << "a running stream is not started again";

    toggleSettings();
    synth.sendKeepAlive();
    pump();
    ASSERT_EQ (keyStreamMessages(), 2);
    EXPECT_EQ (synth.received.back().bytes,
               (VirtualSynth::Bytes { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x76, 0x00, 0x00, 0x00, 0xF7 }));
    EXPECT_FALSE (synth.keyStreamOn);
}

TEST_F (ExpertPageOnTheSynth, ANoteOnWhileAnotherTabIsInFrontLeavesThePageAlone)
{
    connectLoadedAndQuiet();
    toggleSettings();
    editor->getPageTabs().setCurrentTabIndex (0);
    const auto* points = expertPage().getCurveEdit().getCurve();
    ASSERT_NE (points, nullptr);
    const auto before = points->points;

    synth.sendUnasked ({ 0x90, 60, 50 });
    pump();
    EXPECT_EQ (expertPage().getVelocityLevelLabel().getText(), " ");
    EXPECT_EQ (points->points, before);
    EXPECT_EQ (points->selected, 0);

    editor->getPageTabs().setCurrentTabIndex (MainContentComponent::expertTabIndex);
    synth.sendUnasked ({ 0x90, 60, 50 });
    pump();
    EXPECT_EQ (expertPage().getVelocityLevelLabel().getText(), "50") << "in front, the page shows it";
}
} // namespace
