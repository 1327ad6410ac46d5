/*
 * Decides which parts of a loaded update container will be sent and in which mode.
 * checkUpdateContainer walks the three-row part table twice. The first pass compares each checked
 * part's word sum with its target and records its byte sum. The second pass reads each part's
 * identification and drops every part that fails, with its report row. The reference helpers map a
 * part to its fields of the result, and the final switch settles the mode from the parts that are
 * left; any nonzero exit empties the part set.
 */
#include "update/UpdateCheck.h"

namespace
{
struct PartCheck
{
    UpdatePart part;
    const char* sumRow;
    const char* idRow;
    int sumExit; // 0: a failed sum never ends the check
    // The exit given when a failed identification leaves no part; unlike a zero sum exit, it
    // always ends the check then.
    int idExit;
};

// The rows follow the order in which the check visits the parts; that order decides which exit is
// reported when the last part falls.
constexpr PartCheck kParts[] = {
    { PART_RESOURCE_DATA, "The checksum of resource data is not correct! Ignore", "Check resource data ID error! Ignore", 0, 2 },
    { PART_FIRMWARE_1, "The checksum of firmware 1 is not correct! Ignore", "Check firmware 1 ID error! Ignore", 0, 3 },
    { PART_FIRMWARE_2, "The checksum of firmware 2 is not correct! Ignore", "Check firmware 2 ID error! Ignore", 1, 4 },
};

uint16_t& byteSumOf (UpdateCheckResult& r, UpdatePart part) noexcept
{
    switch (part)
    {
        case PART_RESOURCE_DATA: return r.resourceDataByteSum;
        case PART_FIRMWARE_1: return r.firmware1ByteSum;
        case PART_FIRMWARE_2: break;
    }
    // Firmware 2, and any value outside the enum, maps to firmware 2's field.
    return r.firmware2ByteSum;
}

std::optional<int> identify (const uint8_t* container, const UpdateLayout& layout, UpdatePart part)
{
    using namespace update_container;
    switch (part)
    {
        case PART_RESOURCE_DATA: return readResourceDataVersion (container);
        case PART_FIRMWARE_1: return readFirmware1Version (container + layout.firmware1TrailerOffset());
        case PART_FIRMWARE_2: break;
    }
    return readFirmware2Version (container + layout.firmware2TrailerOffset());
}

std::optional<int>& versionOf (UpdateCheckResult& r, UpdatePart part) noexcept
{
    switch (part)
    {
        case PART_RESOURCE_DATA: return r.resourceDataVersion;
        case PART_FIRMWARE_1: return r.firmware1Version;
        case PART_FIRMWARE_2: break;
    }
    return r.firmware2Version;
}
} // namespace

UpdateCheckResult checkUpdateContainer (const uint8_t* container,
                                        const UpdateLayout& layout,
                                        int mode,
                                        const update_container::SumTargets& targets)
{
    UpdateCheckResult r;
    r.mode = mode;
    r.updateParts = layout.parts;

    // Under UPDATE_MODE_FLASH only firmware 2 is checked; the other parts stay in the set
    // unchecked until the mode switch replaces the set.
    const auto checked = [mode] (UpdatePart part) { return mode != UPDATE_MODE_FLASH || part == PART_FIRMWARE_2; };
    const auto has = [&r] (UpdatePart part) { return (r.updateParts & part) != 0; };

    // Sums first, for every part, then the identifications.
    for (const auto& p : kParts)
    {
        if (! checked (p.part) || ! has (p.part))
            continue;

        const auto* bytes = container + layout.partStart (p.part);
        const auto size = (size_t) layout.partSize (p.part);
        const auto sums = update_container::sums (bytes, size);
        byteSumOf (r, p.part) = sums.byteSum;
        // The target depends on the part and, for resource data, on its size.
        if (sums.wordSum == targets.targetFor (p.part, (int64_t) size))
            continue;

        r.rows.add (p.sumRow);
        r.updateParts = (uint8_t) (r.updateParts & ~p.part);
        // Only firmware 2's failed sum can end the check here, and only when it leaves the set
        // empty; otherwise the mode switch decides the exit.
        if (p.sumExit != 0 && r.updateParts == 0)
        {
            r.exitCode = p.sumExit;
            return r;
        }
    }

    for (const auto& p : kParts)
    {
        if (! checked (p.part) || ! has (p.part))
            continue;

        // identify reads the resource header at the container's start and each firmware trailer 16
        // bytes before the part's end; a wrong name gives no version.
        if (auto version = identify (container, layout, p.part))
        {
            versionOf (r, p.part) = version;
            continue;
        }

        r.rows.add (p.idRow);
        r.updateParts = (uint8_t) (r.updateParts & ~p.part);
        if (r.updateParts == 0)
        {
            r.exitCode = p.idExit;
            return r;
        }
    }

    switch (mode)
    {
        case UPDATE_MODE_FLASH:
            if (! has (PART_FIRMWARE_2))
                r.exitCode = 6;
            // The flash mode always sends firmware 2 alone, whatever else the container holds.
            r.updateParts = PART_FIRMWARE_2;
            break;

        case UPDATE_MODE_AUTO:
            // AUTO keeps its mode and every valid part as long as the resource data is valid.
            if (has (PART_RESOURCE_DATA))
                break;
            if (has (PART_FIRMWARE_1))
                r.mode = UPDATE_MODE_FIRMWARE1;
            else if (has (PART_FIRMWARE_2))
                r.mode = UPDATE_MODE_FLASH;
            else
                r.exitCode = 5;
            break;

        default:
            // The part loader is opened on firmware 1: without a valid one
            // only the flash loader is left.
            r.updateParts = (uint8_t) (r.updateParts & ~PART_RESOURCE_DATA);
            if (has (PART_FIRMWARE_1))
                break;
            if (has (PART_FIRMWARE_2))
                r.mode = UPDATE_MODE_FLASH;
            else
                r.exitCode = 5;
            break;
    }

    if (r.exitCode != 0)
        r.updateParts = 0;
    return r;
}
