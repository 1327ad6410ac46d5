#pragma once

#include "update/UpdateContainer.h"
#include "update/UpdateLayout.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

/** What the check of an update container found: the reports for the MIDI
    monitor, the exit (0 when the update may be offered), the mode the
    update runs in, the parts that will be sent, each part's version as the
    container names it and the byte sums the part loader compares. */
struct UpdateCheckResult
{
    juce::StringArray rows;
    int exitCode = 0; // 1..6: "Not valid update file! Exit n"
    int mode = UPDATE_MODE_AUTO;
    uint8_t updateParts = 0; // the parts that will be sent
    std::optional<int> resourceDataVersion;
    std::optional<int> firmware1Version;
    std::optional<int> firmware2Version;
    uint16_t resourceDataByteSum = 0;
    uint16_t firmware1ByteSum = 0;
    uint16_t firmware2ByteSum = 0;

    bool passed() const noexcept { return exitCode == 0; }
    juce::String exitMessage() const { return "Not valid update file! Exit " + juce::String (exitCode); }
};

/** Checks a container whose size is the layout's: each part present is
    summed (its word sum against its target) and identified, in the order
    resource data, firmware 1, firmware 2 (with UPDATE_MODE_FLASH firmware 2
    alone); a part that fails is dropped with its row and the check goes on.
    Then the mode is settled from what is valid:
    - UPDATE_MODE_FLASH needs firmware 2 (exit 6) and sends it alone;
    - UPDATE_MODE_AUTO stays while the resource data is valid, else starts
      with firmware 1, else goes to the flash loader, else exit 5;
    - UPDATE_MODE_FIRMWARE1 needs firmware 1, else goes to the flash loader
      when firmware 2 is valid, else exit 5; the resource data is not sent.
    container holds layout.containerSize bytes; only the parts that are
    checked are read. */
UpdateCheckResult checkUpdateContainer (const uint8_t* container,
                                        const UpdateLayout& layout,
                                        int mode,
                                        const update_container::SumTargets& targets);
