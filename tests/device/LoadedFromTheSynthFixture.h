#pragma once

#include "device/DeviceLinkTestFixture.h"

#include "device/GlobalBlock.h"
#include "pages/global/allOther.h"

namespace tolvek::test
{
/** The editor connected to a virtual synthesizer with its test content,
    loaded and quiet, on a MIDI channel the synthesizer's own choices are
    heard on. */
class LoadedFromTheSynth : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent();
        connectLoadedAndQuiet();
        ASSERT_LT (editor->getGlobalPage().getGlobalParameter (globalblock::GB_MIDI_OUT_CHANNEL), 16)
            << "the synthesizer's choices are heard on it";
    }
};
} // namespace tolvek::test
