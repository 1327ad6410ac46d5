/*
 * Checks that, on a machine without the ALSA sequencer device, repeated port listings and a failed
 * open print nothing to stderr, and that getListingError keeps the complaint as one line naming
 * /dev/snd/seq.
 */
#include "device/JuceMidiPortService.h"

#include <gtest/gtest.h>

namespace
{
TEST (JuceMidiPortService, KeepsTheSystemsComplaintInsteadOfPrintingItOnEveryListing)
{
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has a MIDI sequencer: nothing to complain of";

    JuceMidiPortService service;
    testing::internal::CaptureStderr();
    // Three rounds, so a message repeated per listing would show up as more lines.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (service.getOutputNames().isEmpty());
        EXPECT_TRUE (service.getInputNames().isEmpty());
    }
    EXPECT_EQ (service.openOutput (0), nullptr);
    const auto printed = testing::internal::GetCapturedStderr();

    EXPECT_EQ (printed, "");
    const auto error = service.getListingError();
    EXPECT_TRUE (error.contains ("/dev/snd/seq")) << error;
    EXPECT_EQ (juce::StringArray::fromLines (error).size(), 1) << "one line, however often it was said";
}
} // namespace
