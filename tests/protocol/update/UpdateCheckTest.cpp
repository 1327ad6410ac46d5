/*
 * Runs checkUpdateContainer on containers built by UpdateContainerGenerator, with chosen part sums
 * and part IDs spoiled, and checks the outcome. Each case passes the generated bytes, the
 * container's layout, a starting mode and the sum targets to the check. It then compares the
 * monitor rows, the exit code, the final mode, the mask of parts to send, and the version line
 * built from the three part versions. Further tests cover the separate sum target of the 8 MB
 * resource data and the per-part byte sums. The rest check how UpdateQuestion builds the version
 * line and its question texts, and how three versions fold into one comparable number.
 */
#include "support/UpdateContainerGenerator.h"
#include "update/UpdateCheck.h"
#include "update/UpdateQuestion.h"

#include <gtest/gtest.h>

namespace
{
// These are the exact row texts the check puts in r.rows. The cases list them in the order the
// check must emit them, so a change of wording or order in the check has to match these.
const char* const kResourceSumRow = "The checksum of resource data is not correct! Ignore";
const char* const kFirmware2SumRow = "The checksum of firmware 2 is not correct! Ignore";
const char* const kResourceIdRow = "Check resource data ID error! Ignore";
const char* const kFirmware1IdRow = "Check firmware 1 ID error! Ignore";
const char* const kFirmware2IdRow = "Check firmware 2 ID error! Ignore";

// One table row holds the generator size and starting mode, and the masks of parts whose sum or ID
// the generator spoils. The rest is expected: the rows, the exit code, the final mode (compared
// only when exitCode is 0), the mask of parts to send, and the version line.
struct CheckCase
{
    const char* name;
    int64_t size;
    int mode;
    uint8_t brokenSums;
    uint8_t brokenIds;
    std::vector<const char*> rows;
    int exitCode;
    int finalMode;
    uint8_t parts;
    const char* versionLine;
};

// bytes is held in a local, so the pointer given to checkUpdateContainer stays valid for the whole
// call. By default the generator's test targets are used; the large-resource test passes its own.
UpdateCheckResult check (const UpdateContainerGenerator& container, int mode,
                         update_container::SumTargets targets = UpdateContainerGenerator::testSumTargets())
{
    const auto bytes = container.bytes();
    return checkUpdateContainer (bytes.data(), container.layout(), mode, targets);
}

juce::String versionLineOf (const UpdateCheckResult& r)
{
    return UpdateQuestion::versionLine (r.firmware2Version, r.firmware1Version, r.resourceDataVersion);
}

// In the expected masks, 0x01 goes with the resource data, 0x02 with firmware 1 and 0x04 with
// firmware 2, as the version lines of the same rows show.
TEST (UpdateCheck, EachContainerGivesItsRowsExitModeAndParts)
{
    // Example: "bad resource sum starts with firmware 1" is a 0x26000 container in AUTO with the
    // resource sum spoiled. It yields the resource-sum row and exit 0, and mode FIRMWARE1 with
    // only 0x02 left. Its version line therefore shows firmware 1 alone, "--.58.--". In the last
    // row, the firmware 2 sum row comes before the resource ID row, and both parts are dropped.
    const CheckCase cases[] = {
        { "all three parts", 0x1FE000, UPDATE_MODE_AUTO, 0, 0, {}, 0, UPDATE_MODE_AUTO, 0x07, "Version:  1.63.58.35" },
        { "bad resource sum starts with firmware 1", 0x26000, UPDATE_MODE_AUTO, PART_RESOURCE_DATA, 0,
          { kResourceSumRow }, 0, UPDATE_MODE_FIRMWARE1, 0x02, "Version:  --.58.--" },
        { "firmware 2 alone goes to the flash loader", 0xE0000, UPDATE_MODE_AUTO, 0, 0, {}, 0, UPDATE_MODE_FLASH, 0x04, "Version:  1.63.--.--" },
        { "the flash loader looks at firmware 2 only", 0x1FE000, UPDATE_MODE_FLASH, PART_RESOURCE_DATA, PART_FIRMWARE_1,
          {}, 0, UPDATE_MODE_FLASH, 0x04, "Version:  1.63.--.--" },
        { "a spoiled QEL828 ends the flash check", 0xE0000, UPDATE_MODE_FLASH, 0, PART_FIRMWARE_2,
          { kFirmware2IdRow }, 4, UPDATE_MODE_FLASH, 0, "Version:  --.--.--" },
        { "no firmware 2 for the flash loader", 0x26000, UPDATE_MODE_FLASH, 0, 0, {}, 6, UPDATE_MODE_FLASH, 0, "Version:  --.--.--" },
        { "firmware 1 needs a valid firmware 1", 0x8000, UPDATE_MODE_FIRMWARE1, PART_RESOURCE_DATA, 0,
          { kResourceSumRow }, 5, UPDATE_MODE_FIRMWARE1, 0, "Version:  --.--.--" },
        { "firmware 1 mode sends no resource data", 0x1FE000, UPDATE_MODE_FIRMWARE1, 0, 0, {}, 0, UPDATE_MODE_FIRMWARE1, 0x06,
          "Version:  1.63.58.35" },
        { "without firmware 1 the flash loader is left", 0xFE000, UPDATE_MODE_FIRMWARE1, 0, PART_FIRMWARE_1,
          { kFirmware1IdRow }, 0, UPDATE_MODE_FLASH, 0x04, "Version:  1.63.--.--" },
        { "the last part's sum fails", 0xE0000, UPDATE_MODE_AUTO, PART_FIRMWARE_2, 0, { kFirmware2SumRow }, 1, UPDATE_MODE_AUTO, 0,
          "Version:  --.--.--" },
        { "a spoiled resource header", 0x8000, UPDATE_MODE_AUTO, 0, PART_RESOURCE_DATA, { kResourceIdRow }, 2, UPDATE_MODE_AUTO, 0,
          "Version:  --.--.--" },
        { "a spoiled firmware 1 trailer", 0x1E000, UPDATE_MODE_AUTO, 0, PART_FIRMWARE_1, { kFirmware1IdRow }, 3, UPDATE_MODE_AUTO, 0,
          "Version:  --.--.--" },
        { "resource data of 8 MB", 0x800000, UPDATE_MODE_AUTO, 0, 0, {}, 0, UPDATE_MODE_AUTO, 0x01, "Version:  --.--.35" },
        { "sums fail before names are read", 0x106000, UPDATE_MODE_AUTO, PART_FIRMWARE_2, PART_RESOURCE_DATA,
          { kFirmware2SumRow, kResourceIdRow }, 0, UPDATE_MODE_FIRMWARE1, 0x02, "Version:  --.58.--" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateContainerGenerator::Options options;
        options.brokenSums = c.brokenSums;
        options.brokenIds = c.brokenIds;
        // The generator here is a temporary; check copies its bytes before it goes away.
        const auto r = check (UpdateContainerGenerator (c.size, options), c.mode);

        juce::StringArray expectedRows;
        for (auto* row : c.rows)
            expectedRows.add (row);
        EXPECT_EQ (r.rows, expectedRows);
        EXPECT_EQ (r.exitCode, c.exitCode);
        // On a nonzero exit the mode is not compared; the code shows up only in the message, e.g.
        // exit 5 gives "Not valid update file! Exit 5".
        if (c.exitCode == 0)
        {
            EXPECT_EQ (r.mode, c.finalMode);
        }
        else
        {
            EXPECT_EQ (r.exitMessage(), "Not valid update file! Exit " + juce::String (c.exitCode));
        }
        // In every failing row, updateParts is 0 and all three versions are unset, which is why
        // those version lines are all dashes.
        EXPECT_EQ (r.updateParts, c.parts);
        EXPECT_EQ (versionLineOf (r), juce::String (c.versionLine));
    }
}

TEST (UpdateCheck, TheLargeResourceDataIsTestedAgainstItsOwnTarget)
{
    const UpdateContainerGenerator large (0x800000);
    const UpdateContainerGenerator small (0x8000);
    const auto targets = UpdateContainerGenerator::testSumTargets();
    // SumTargets takes the shared target first and the large-resource target second (see
    // UpdateLayoutTest), so swapped exchanges the two.
    const update_container::SumTargets swapped { targets.largeResourceData, targets.shared };

    // With the right targets both containers pass, so the failures below come from the swap alone.
    EXPECT_TRUE (check (large, UPDATE_MODE_AUTO).passed());
    EXPECT_TRUE (check (small, UPDATE_MODE_AUTO).passed());

    // With the targets swapped, each resource data's sum is compared with the other target. The 8
    // MB one gives the resource-sum row and exit 5, and so does the 0x8000 one.
    const auto largeSwapped = check (large, UPDATE_MODE_AUTO, swapped);
    EXPECT_EQ (largeSwapped.rows, juce::StringArray (kResourceSumRow));
    EXPECT_EQ (largeSwapped.exitCode, 5);
    EXPECT_EQ (check (small, UPDATE_MODE_AUTO, swapped).exitCode, 5);
}

// The byte sums the check reports for a 0x1FE000 container, which holds all three parts, must
// equal the generator's own sums over each part's bytes.
TEST (UpdateCheck, TheByteSumsAreThoseOfTheParts)
{
    const UpdateContainerGenerator container (0x1FE000);
    const auto r = check (container, UPDATE_MODE_AUTO);
    EXPECT_EQ (r.resourceDataByteSum, container.partByteSum (PART_RESOURCE_DATA));
    EXPECT_EQ (r.firmware1ByteSum, container.partByteSum (PART_FIRMWARE_1));
    EXPECT_EQ (r.firmware2ByteSum, container.partByteSum (PART_FIRMWARE_2));
}

TEST (UpdateQuestion, TheVersionLineShowsEachPartOrDashes)
{
    // Firmware 2's high byte prints without a leading zero ("a" from 0x0A), and its low byte
    // prints as two hex digits. Firmware 1 and the resource data show only their low bytes, so
    // 0x1234 gives 34 and 0x00FF gives ff. Unset values print three "--" fields.
    EXPECT_EQ (UpdateQuestion::versionLine (0x0163, 0x0058, 0x0135), "Version:  1.63.58.35");
    EXPECT_EQ (UpdateQuestion::versionLine (0x0A05, 0x1234, 0x00FF), "Version:  a.05.34.ff");
    EXPECT_EQ (UpdateQuestion::versionLine ({}, {}, {}), "Version:  --.--.--");
}

TEST (UpdateQuestion, TheBuiltInImageTellsWhenTheDeviceIsUpToDate)
{
    const auto line = UpdateQuestion::versionLine (0x0163, 0x0058, 0x0135);
    const std::array<int32_t, 3> image { 0x0163, 0x0058, 0x0135 };
    const juce::String proceed (" \n\n   The update may take several minutes.\n   Do you want to proceed?");

    // A device equal to the built-in image gets the "already newest" text in the dark colour. So
    // does one whose firmware 2 is newer (0x0164), even though its other two versions are lower.
    for (const auto& device : { image, std::array<int32_t, 3> { 0x0164, 0x0001, 0x0001 } })
    {
        const auto q = UpdateQuestion::forBuiltInImage (line, image, device);
        EXPECT_EQ (q.textColour, 0xFF151515u);
        EXPECT_TRUE (q.text.startsWith (line + "\n\n\n\n\n   You already have the newest version included in this editor.  \n   "));
        EXPECT_TRUE (q.text.endsWith ("\n" + proceed));
        EXPECT_FALSE (q.text.containsIgnoreCase ("http"));
        EXPECT_FALSE (q.text.containsIgnoreCase ("www"));
    }

    // A device older only in its resource data (0x0134 against 0x0135) gets just the version line
    // and no colour.
    const auto older = UpdateQuestion::forBuiltInImage (line, image, { 0x0163, 0x0058, 0x0134 });
    EXPECT_EQ (older.text, line);
    EXPECT_FALSE (older.textColour.has_value());

    // A question for a file always appends the proceed text and uses the light colour.
    const auto file = UpdateQuestion::forFile (line);
    EXPECT_EQ (file.text, line + proceed);
    EXPECT_EQ (file.textColour, 0xFFEFEFEFu);
}

TEST (UpdateQuestion, VersionsCompareAsOneNumber)
{
    // Firmware 1 counts by its low byte, the resource data by its low byte.
    EXPECT_EQ (UpdateQuestion::versionValue ({ 0x0163, 0x0058, 0x0135 }), 0x01635835u);
    EXPECT_EQ (UpdateQuestion::versionValue ({ 0x0163, 0x0158, 0x0235 }), 0x01635835u);
    // Firmware 2 outweighs the rest: 0x0162 with ff and ff still compares below 0x0163 with 0 and
    // 0.
    EXPECT_LT (UpdateQuestion::versionValue ({ 0x0162, 0xFF, 0xFF }), UpdateQuestion::versionValue ({ 0x0163, 0, 0 }));
}
} // namespace
