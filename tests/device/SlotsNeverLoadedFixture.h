#pragma once

#include "device/RequestsOutFixture.h"

#include "support/PatchFileBytes.h"

namespace tolvek::test
{
/** The editor on a virtual synthesizer with test content, and a start-up
    load-all that can be given up at a slot: the slots after it hold nothing. */
class SlotsNeverLoaded : public RequestsOut
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        synth.fillWithTestContent (4);
    }

    /** A new editor and device, and the start-up load-all with every
        request for the slot lost: it gives up there, and nothing lets the
        watchdog reconnect yet. */
    void giveUpAt (int slot)
    {
        startAfresh();
        synth.fillWithTestContent (4);
        synth.choosePatchOnDevice (0, 0);
        synth.staySilentOn (Request::patch, slot, 6);
        connect();
        runLoadToItsEnd (300);
        ASSERT_EQ (countReports ("Load all fail!"), 1) << reports().joinIntoString (" | ");
        ASSERT_FALSE (access->loadAllActive());
        synth.clearReceived();
        clearTheMonitor();
    }

    juce::File bankFile (int seed)
    {
        std::vector<PatchBytes> patches;
        for (int n = 0; n < 128; ++n)
            patches.push_back (patchWith (seed + n, "Bank " + juce::String (n)));
        const auto bytes = patchFileOf (patches);
        return files.write ("bank" + juce::String (seed) + ".syx", bytes.data(), bytes.size());
    }
};
} // namespace tolvek::test
