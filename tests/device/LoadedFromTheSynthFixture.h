#pragma once

#include "device/DeviceLinkTestFixture.h"

#include "device/GlobalBlock.h"
#include "device/SysExMessages.h"
#include "pages/global/allOther.h"

#include <utility>
#include <vector>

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

    /** The patch picked on the synthesizer is current, unmodified, and
        nothing more went back to it. */
    void expectThePickShownAsItIs (int bank, int number)
    {
        ASSERT_EQ (access->currentBank(), bank);
        ASSERT_EQ (access->currentProgram(), number);
        EXPECT_EQ (changesReceived(), (std::vector<std::pair<int, int>> {})) << "nothing more is sent";
        EXPECT_FALSE (access->patchModified());
        EXPECT_FALSE (editor->getPatchSelector().isModified());
    }

    /** Patch parameter changes the synthesizer received, in order. */
    std::vector<std::pair<int, int>> changesReceived() const
    {
        std::vector<std::pair<int, int>> changes;
        for (const auto& r : synth.received)
            if (r.kind == Request::singleValue)
                if (const auto change = sysex::parseIndexValue (r.bytes.data(), (int) r.bytes.size());
                    change && r.bytes[7] == 0x09 && change->index < kPatchSize)
                    changes.emplace_back (change->index, change->value);
        return changes;
    }
};
} // namespace tolvek::test
