// "Save current patch as Init patch" against a virtual synthesizer: the
// editor's init patch becomes the edit buffer only once the device keeps
// it; refused or never answered, it stays the device's, and every row of
// the failure names the init patch.

#include "device/DeviceLinkTestFixture.h"

using namespace tolvek::test;

namespace
{
class InitPatchSave : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        connectLoadedAndQuiet();
        ASSERT_TRUE (editorInitPatchIsTheDevices());
        deviceInitPatch = synth.initPatch;
        // What "INIT  SOUND" and the init patch picked on the synthesizer
        // bring from the device's init patch, as the pages take it.
        initSoundOfTheDevice = initSound();
        pickedOfTheDevice = initPatchPickedOnTheSynthesizer();
        // The edit buffer differs from the device's init patch in every
        // value a patch shows.
        for (int p = 0; p < P_NAME_0; ++p)
            if (p != P_BANK && p != P_PATCH)
                access->editBuffer()[(size_t) p] = (synth.initPatch[(size_t) p] + 1) & 0x7F;
        ASSERT_GT (valuesOffTheDevicesInitPatch (initSoundOfTheDevice), 100);
    }

    bool editorInitPatchIsTheDevices() const { return editor->getInitPatch() == synth.initPatch; }

    /** The values of the edit buffer that differ from those the device's
        init patch brings. */
    int valuesOffTheDevicesInitPatch (const std::array<int32_t, 188>& deviceSound)
    {
        int off = 0;
        for (int p = 0; p < P_NAME_0; ++p)
            if (p != P_BANK && p != P_PATCH && access->editBuffer()[(size_t) p] != deviceSound[(size_t) p])
                ++off;
        return off;
    }

    std::array<int32_t, 188> initSound()
    {
        editor->buttonClicked (&access->initSoundButton());
        pump();
        return access->editBuffer();
    }

    std::array<int32_t, 188> initPatchPickedOnTheSynthesizer()
    {
        select (0, 3);
        synth.pickPatchByProgramChange (4, 0);
        pump();
        return access->editBuffer();
    }

    void expectTheDevicesInitPatchEverywhere()
    {
        EXPECT_EQ (synth.initPatch, deviceInitPatch) << "the device kept its init patch";
        EXPECT_TRUE (editorInitPatchIsTheDevices());
        EXPECT_EQ (initSound(), initSoundOfTheDevice) << "\"INIT  SOUND\"";
        EXPECT_EQ (initPatchPickedOnTheSynthesizer(), pickedOfTheDevice) << "the init patch picked on the synthesizer";
    }

    static juce::StringArray repeatedAndGivenUp()
    {
        return { "Save init patch fail.Retry...", "Save init patch fail.Retry...", "Save init patch fail.Retry...",
                 "Save init patch fail.Exit dump" };
    }

    /** The save with the fault planned: its rows, then the device's init
        patch in the editor, in "INIT  SOUND" and in the one picked on the
        synthesizer. */
    void saveAndFail (const juce::StringArray& rows)
    {
        handle (MSG_SAVE_INIT_PATCH);
        for (int i = 0; i < 4 && access->patchDumpActive(); ++i)
            fire (TIMER_PATCH_STORE);

        EXPECT_FALSE (access->patchDumpActive());
        EXPECT_EQ (reports(), rows);
        expectTheDevicesInitPatchEverywhere();
    }

    std::array<uint8_t, 188> deviceInitPatch {};
    std::array<int32_t, 188> initSoundOfTheDevice {}, pickedOfTheDevice {};
};

TEST_F (InitPatchSave, TheEditorsInitPatchChangesOnlyWhenTheDeviceKeepsIt)
{
    const auto edits = access->editBuffer();
    handle (MSG_SAVE_INIT_PATCH);

    EXPECT_EQ (reports(), juce::StringArray ("Save init patch OK."));
    EXPECT_FALSE (access->patchDumpActive());
    EXPECT_EQ (synth.initPatch[40], edits[40]);
    EXPECT_TRUE (editorInitPatchIsTheDevices());
}

TEST_F (InitPatchSave, RefusedInTheLongFormItStaysTheDevices)
{
    synth.refuseStores (1, VirtualSynth::Refusal::longForm);
    saveAndFail (juce::StringArray ("Save init patch fail."));
}

TEST_F (InitPatchSave, RefusedFourTimesInTheShortFormItStaysTheDevices)
{
    synth.refuseStores (4, VirtualSynth::Refusal::shortForm);
    saveAndFail (repeatedAndGivenUp());
}

TEST_F (InitPatchSave, NeverAcknowledgedItStaysTheDevices)
{
    synth.staySilent (Request::patchStore);
    saveAndFail (repeatedAndGivenUp());
}

TEST_F (InitPatchSave, ASaveRefusedBesideARunningOneLeavesThatOnesPatch)
{
    // The first save waits for its answer; a second, with other values,
    // is refused and changes nothing of the first.
    synth.holdReplies (true);
    const auto first = access->editBuffer();
    handle (MSG_SAVE_INIT_PATCH);
    ASSERT_TRUE (access->patchDumpActive());
    access->editBuffer()[40] = (first[40] + 9) & 0x7F;
    handle (MSG_SAVE_INIT_PATCH);
    EXPECT_EQ (reports().strings.getLast(), "Save init patch fail. Another transfer is running.");
    EXPECT_EQ (editor->getInitPatch(), deviceInitPatch) << "nothing kept yet";

    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    EXPECT_EQ (reports().strings.getLast(), "Save init patch OK.");
    EXPECT_EQ (synth.initPatch[40], first[40]);
    EXPECT_TRUE (editorInitPatchIsTheDevices());

    // A bank save running: the init patch is not touched either.
    synth.holdReplies (true);
    const auto kept = editor->getInitPatch();
    ASSERT_TRUE (editor->startPatchTransfer (1, 2, 0));
    handle (MSG_SAVE_INIT_PATCH);
    EXPECT_EQ (reports().strings.getLast(), "Save init patch fail. Another transfer is running.");
    synth.holdReplies (false);
    synth.releaseHeld();
    pump();
    EXPECT_EQ (editor->getInitPatch(), kept);
    EXPECT_EQ (synth.initPatch, kept);
}
} // namespace
