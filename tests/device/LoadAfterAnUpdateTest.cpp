#include "pages/macros/tabMacro.h"
#include "support/UpdateOnSynthFixture.h"

using namespace tolvek::test;

namespace
{
/** A page's load the start of a firmware update cut short, and the same
    page loaded once the device runs again. */
class LoadAfterAnUpdate : public UpdateOnSynthFixture
{
protected:
    tabMacro& macroPage() { return editor->getMacroPage(); }

    void loadMacroPage()
    {
        editor->postMessage (new CCustomMessage (MSG_LOAD_MACRO));
        drainMessages (2);
    }
};

TEST_F (LoadAfterAnUpdate, ThePagesNextLoadShowsWhatTheDeviceHoldsAtOnce)
{
    // The MACRO page's load waits, and a value is typed meanwhile; then the
    // update starts, and the device, restarted, never answers what was
    // asked before it.
    synth.macro[21] = 17;
    synth.macro[22] = 100; // box 1's maximum, above what is typed
    synth.holdReplies (true);
    loadMacroPage();
    ASSERT_EQ (synth.countReceived (VirtualSynth::Request::macro), 1);
    macroPage().getBox (1).getMinimumLabel().setText ("33", juce::sendNotificationSync);
    drainMessages (2);
    ASSERT_EQ (synth.macro[21], 33);
    synth.dropHeld();

    chooseUpdate();
    ASSERT_TRUE (dialogs.answerOkCancel (true));
    drainMessages (2);
    runUpdateUntil ([this] { return update().updateRunning == 0; });
    restartAndCloseThePanel();

    // The new firmware holds another value: the page's next load shows it
    // with its one answer. A request from before the update still counted
    // would take that answer and hold it against the value typed then.
    synth.macro[21] = 44;
    synth.holdReplies (false);
    const int asked = synth.countReceived (VirtualSynth::Request::macro);
    loadMacroPage();
    EXPECT_EQ (synth.countReceived (VirtualSynth::Request::macro), asked + 1);
    EXPECT_EQ (macroPage().getValue (21), 44) << "the device's value is not shown after its answer";
}
} // namespace
