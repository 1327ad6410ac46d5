// The check of an update container on a size-table row's container with
// bytes changed anywhere (sums, identifiers, versions, data): it reads only
// inside the container, and what it lets through holds up. Every part it
// keeps meets its word-sum target and carries its identifier, the parts it
// keeps are the row's, and the mode is one the row allows.
//
// Each input is cheap: the containers are made once and changed in place,
// their bytes put back after the check, and what the check must have found
// is worked out from the changes alone instead of summing the parts again.

#include "support/UpdateContainerGenerator.h"
#include "update/UpdateCheck.h"
#include "update/UpdateContainer.h"
#include "update/UpdateLayout.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

// The smallest rows of each kind: resource data alone, firmware 1 alone,
// both through the part loader, and firmware 2 behind resource data, so
// that its part starts inside the container. A larger row only sums longer.
const int64_t kRows[] = { 0x8000, 0x1E000, 0x26000, 0xE8000 };
constexpr UpdatePart kParts[] = { PART_RESOURCE_DATA, PART_FIRMWARE_1, PART_FIRMWARE_2 };

/** A row's container as made, held at its exact size, so that a read past
    it is caught, and its parts' sums. */
struct Made
{
    const UpdateLayout* layout;
    std::vector<uint8_t> bytes;
    uint16_t wordSums[3] {};
    uint16_t byteSums[3] {};
};

int indexOf (UpdatePart part)
{
    return part == PART_RESOURCE_DATA ? 0 : part == PART_FIRMWARE_1 ? 1 : 2;
}

std::vector<Made>& made()
{
    static std::vector<Made> rows = [] {
        std::vector<Made> r;
        for (auto size : kRows)
        {
            Made m { update_layout::find (size), UpdateContainerGenerator (size).bytes() };
            require (m.layout != nullptr);
            for (auto part : kParts)
            {
                const auto* start = m.bytes.data() + m.layout->partStart (part);
                const auto length = (size_t) m.layout->partSize (part);
                m.wordSums[indexOf (part)] = update_container::wordSum (start, length);
                m.byteSums[indexOf (part)] = update_container::byteSum (start, length);
            }
            r.push_back (std::move (m));
        }
        return r;
    }();
    return rows;
}

/** The changes of one input, each part's sums kept up to date as they are
    made and every byte put back at the end. */
class Changes
{
public:
    explicit Changes (Made& row) : row (row)
    {
        std::copy (std::begin (row.wordSums), std::end (row.wordSums), wordSums);
        std::copy (std::begin (row.byteSums), std::end (row.byteSums), byteSums);
    }

    ~Changes()
    {
        // Backwards, so that a byte changed twice gets its first value back.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            row.bytes[(size_t) it->first] = it->second;
    }

    void set (int64_t at, uint8_t value)
    {
        auto& byte = row.bytes[(size_t) at];
        undo.emplace_back (at, byte);
        for (auto part : kParts)
        {
            const auto start = row.layout->partStart (part);
            if (at < start || at >= start + row.layout->partSize (part))
                continue;
            const auto delta = (uint16_t) (value - byte);
            wordSums[indexOf (part)] = (uint16_t) (wordSums[indexOf (part)] + ((at - start) % 2 == 0 ? delta : delta << 8));
            byteSums[indexOf (part)] = (uint16_t) (byteSums[indexOf (part)] + delta);
        }
        byte = value;
    }

    uint16_t wordSum (UpdatePart part) const { return wordSums[indexOf (part)]; }
    uint16_t byteSum (UpdatePart part) const { return byteSums[indexOf (part)]; }

private:
    Made& row;
    std::vector<std::pair<int64_t, uint8_t>> undo;
    uint16_t wordSums[3];
    uint16_t byteSums[3];
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider in (data, size);
    auto& row = made()[in.ConsumeIntegralInRange<size_t> (0, std::size (kRows) - 1)];
    const auto* layout = row.layout;
    const auto& container = row.bytes;

    Changes changed (row);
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
            changed.set (at, in.ConsumeIntegral<uint8_t>());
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
    for (auto part : kParts)
    {
        if ((result.updateParts & part) == 0)
            continue;
        const auto* start = container.data() + layout->partStart (part);
        const auto length = (size_t) layout->partSize (part);
        require (changed.wordSum (part) == targets.targetFor (part, (int64_t) length));
        if (part == PART_RESOURCE_DATA)
            require (std::memcmp (start, "TolVek", 6) == 0 && result.resourceDataVersion.has_value());
        if (part == PART_FIRMWARE_1)
            require (std::memcmp (start + length - 16, "APPV", 4) == 0 && result.firmware1Version.has_value());
        if (part == PART_FIRMWARE_2)
            require (std::memcmp (start + length - 16, "QEL828", 6) == 0 && result.firmware2Version.has_value());
    }
    if (result.updateParts & PART_RESOURCE_DATA)
        require (result.resourceDataByteSum == changed.byteSum (PART_RESOURCE_DATA));
    return 0;
}
