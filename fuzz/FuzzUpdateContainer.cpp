// The check of an update container on a size-table row's container with
// bytes changed anywhere (sums, identifiers, versions, data): it reads only
// inside the container, and what it lets through holds up. Every part it
// keeps meets its word-sum target and carries its identifier, the parts it
// keeps are the row's, and the mode is one the row allows.

#include "support/UpdateContainerGenerator.h"
#include "update/UpdateCheck.h"
#include "update/UpdateContainer.h"
#include "update/UpdateLayout.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

// The rows small enough to be made for each input.
const int64_t kRows[] = { 0x8000, 0x1E000, 0x26000, 0xE0000, 0xE8000, 0xFE000, 0x100000, 0x106000, 0x11E000, 0x1FE000 };

struct Made
{
    std::vector<std::vector<uint8_t>> containers;
    Made()
    {
        for (auto size : kRows)
            containers.push_back (UpdateContainerGenerator (size).bytes());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const Made made;
    FuzzedDataProvider in (data, size);
    const auto index = in.ConsumeIntegralInRange<size_t> (0, std::size (kRows) - 1);
    const auto* layout = update_layout::find (kRows[index]);
    require (layout != nullptr);

    // An exact-size copy, so that a read past the container is caught.
    auto container = made.containers[index];
    const int mode = in.ConsumeIntegralInRange (0, 2);
    const int changes = in.ConsumeIntegralInRange (0, 16);
    for (int i = 0; i < changes && in.remaining_bytes() > 0; ++i)
    {
        // Mostly where the check looks: a part's first and last bytes.
        int64_t at = 0;
        switch (in.ConsumeIntegralInRange (0, 3))
        {
            case 0: at = in.ConsumeIntegralInRange<int64_t> (0, 15); break;
            case 1: at = layout->firmware1Start() + layout->firmware1Size - 16 + in.ConsumeIntegralInRange<int64_t> (0, 15); break;
            case 2: at = layout->firmware2Start() + layout->firmware2Size - 16 + in.ConsumeIntegralInRange<int64_t> (0, 15); break;
            default: at = in.ConsumeIntegralInRange<int64_t> (0, layout->containerSize - 1); break;
        }
        if (at >= 0 && at < layout->containerSize)
            container[(size_t) at] = in.ConsumeIntegral<uint8_t>();
    }

    const auto targets = UpdateContainerGenerator::testSumTargets();
    const auto result = checkUpdateContainer (container.data(), *layout, mode, targets);
    if (! result.passed())
    {
        require (result.exitCode >= 1 && result.exitCode <= 6);
        return 0;
    }

    require ((result.updateParts & ~layout->parts) == 0 && result.updateParts != 0);
    require (result.mode >= UPDATE_MODE_FIRMWARE1 && result.mode <= UPDATE_MODE_FLASH);
    if (result.mode == UPDATE_MODE_FLASH)
        require (result.updateParts == PART_FIRMWARE_2);
    for (auto part : { PART_RESOURCE_DATA, PART_FIRMWARE_1, PART_FIRMWARE_2 })
    {
        if ((result.updateParts & part) == 0)
            continue;
        const auto* start = container.data() + layout->partStart (part);
        const auto length = (size_t) layout->partSize (part);
        require (update_container::wordSum (start, length) == targets.targetFor (part, (int64_t) length));
        if (part == PART_RESOURCE_DATA)
            require (std::memcmp (start, "TolVek", 6) == 0 && result.resourceDataVersion.has_value());
        if (part == PART_FIRMWARE_1)
            require (std::memcmp (start + length - 16, "APPV", 4) == 0 && result.firmware1Version.has_value());
        if (part == PART_FIRMWARE_2)
            require (std::memcmp (start + length - 16, "QEL828", 6) == 0 && result.firmware2Version.has_value());
    }
    if (result.updateParts & PART_RESOURCE_DATA)
        require (result.resourceDataByteSum == update_container::byteSum (container.data(), (size_t) layout->resourceDataSize));
    return 0;
}
