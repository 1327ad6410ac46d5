/*
 * Checks the update_layout table of container sizes and the update_container readers. Every row
 * must split its size into resource data, firmware 1 and firmware 2 of allowed sizes. Its part
 * bits must match its nonzero sizes, its progress marks must rise in order, and find must return
 * that same row. Other tests pin one row's marks and trailer offsets, refuse sizes outside the
 * table, and check the 16-bit word and byte sums. They also check each part's name match and
 * version read, and which sum target the resource data uses.
 */
#include "update/UpdateContainer.h"
#include "update/UpdateLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (UpdateLayout, EveryRowHoldsItsPartsBackToBackAndItsMarksInOrder)
{
    // insert reports false on a duplicate, so every size is unique and find can never have two
    // rows to choose from.
    std::set<int64_t> sizes;
    for (int i = 0; i < update_layout::kRowCount; ++i)
    {
        const auto& row = update_layout::rows()[i];
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) row.containerSize).toStdString());
        EXPECT_TRUE (sizes.insert (row.containerSize).second);

        // The parts lie back to back, so their sizes add up to the container, e.g. 0x100000 +
        // 0x1E000 + 0xE0000 = 0x1FE000.
        EXPECT_EQ (row.resourceDataSize + row.firmware1Size + row.firmware2Size, row.containerSize);
        EXPECT_EQ ((row.parts & PART_RESOURCE_DATA) != 0, row.resourceDataSize > 0);
        EXPECT_EQ ((row.parts & PART_FIRMWARE_1) != 0, row.firmware1Size > 0);
        EXPECT_EQ ((row.parts & PART_FIRMWARE_2) != 0, row.firmware2Size > 0);
        EXPECT_TRUE (row.resourceDataSize == 0 || row.resourceDataSize == 0x8000 || row.resourceDataSize == 0x100000
                     || row.resourceDataSize == 0x800000);
        EXPECT_TRUE (row.firmware1Size == 0 || row.firmware1Size == 0x1E000);
        EXPECT_TRUE (row.firmware2Size == 0 || row.firmware2Size == 0xE0000 || row.firmware2Size == 0x8000000);
        // firmware2Small holds exactly for the 0xE0000 firmware 2; the 0x8000000 one is the large
        // kind.
        EXPECT_EQ (row.firmware2Small, row.firmware2Size == 0xE0000);

        // The marks never go down: resource done ≤ firmware 1 done ≤ flash start ≤ 1.0.
        EXPECT_LE (row.resourceDoneMark, row.firmware1DoneMark);
        EXPECT_LE (row.firmware1DoneMark, row.flashStartMark);
        EXPECT_LE (row.flashStartMark, 1.0);
        // Without firmware 2 there is no flash stage: its marks stand at the end.
        if (row.firmware2Size == 0)
        {
            EXPECT_EQ (row.flashStartMark, 1.0);
        }
        else
        {
            EXPECT_LT (row.flashStartMark, 1.0);
        }
        // A missing resource data leaves its mark at 0. A missing firmware 1 repeats the resource
        // mark, so the bar does not move for it.
        if (row.resourceDataSize == 0)
        {
            EXPECT_EQ (row.resourceDoneMark, 0.0);
        }
        if (row.firmware1Size == 0)
        {
            EXPECT_EQ (row.firmware1DoneMark, row.resourceDoneMark);
        }

        // find returns a pointer into the table itself, so the row's address is compared, not its
        // value.
        EXPECT_EQ (update_layout::find (row.containerSize), &row);
    }
    EXPECT_EQ (sizes.size(), 20u);
}

TEST (UpdateLayout, TheBuiltInImageRowAndTheTrailers)
{
    const auto* row = update_layout::find (0x1FE000);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->parts, 0x07);
    EXPECT_EQ (row->resourceDoneMark, 0.9);
    EXPECT_EQ (row->firmware1DoneMark, 0.92);
    EXPECT_EQ (row->flashStartMark, 0.96);
    // Each trailer sits 0x10 bytes before its part's end. Firmware 1 runs from 0x100000 to
    // 0x11E000, so its trailer is at 0x11DFF0, and firmware 2's at 0x1FDFF0.
    EXPECT_EQ (row->firmware1TrailerOffset(), 0x100000 + 0x1DFF0);
    EXPECT_EQ (row->firmware2TrailerOffset(), 0x11E000 + 0xDFFF0);

    // 0x8026000 is 0x8000 of resource data, 0x1E000 of firmware 1 and the large 0x8000000 firmware
    // 2 that starts at 0x26000.
    const auto* large = update_layout::find (0x8026000);
    ASSERT_NE (large, nullptr);
    EXPECT_FALSE (large->firmware2Small);
    EXPECT_EQ (large->firmware2TrailerOffset(), 0x26000 + 0x7FFFFF0);
}

TEST (UpdateLayout, SizesOutsideTheTableAreRefused)
{
    // Zero, one byte below and above a table size, a negative size and one beyond every row all
    // give nullptr: only exact table sizes are found.
    for (int64_t size : { (int64_t) 0, (int64_t) 0x1FDFFF, (int64_t) 0x1FE001, (int64_t) -1, (int64_t) 0x10000000 })
        EXPECT_EQ (update_layout::find (size), nullptr) << size;
}

TEST (UpdateContainerReaders, SumsOverLittleEndianWordsAndBytes)
{
    const uint8_t bytes[] = { 0x01, 0x02, 0xFF, 0xFF, 0x10, 0x00 };
    // Words are read little-endian: 01 02 is 0x0201, FF FF is 0xFFFF and 10 00 is 0x0010, and the
    // total wraps at 16 bits.
    EXPECT_EQ (update_container::wordSum (bytes, 6), (uint16_t) (0x0201 + 0xFFFF + 0x0010));
    EXPECT_EQ (update_container::byteSum (bytes, 6), 0x01 + 0x02 + 0xFF + 0xFF + 0x10);

    std::vector<uint8_t> many (0x20000, 0xFF);
    // Both sums wrap to zero here: 0x20000 × 0xFF = 0x1FE0000 and 0x10000 × 0xFFFF = 0xFFFF0000,
    // whose low 16 bits are 0.
    EXPECT_EQ (update_container::byteSum (many.data(), many.size()), (uint16_t) (0x20000 * 0xFF));
    EXPECT_EQ (update_container::wordSum (many.data(), many.size()), (uint16_t) (0x10000u * 0xFFFFu));
}

TEST (UpdateContainerReaders, EachPartIsKnownByItsNameAndGivesItsVersion)
{
    const uint8_t header[] = { 'T', 'o', 'l', 'V', 'e', 'k', '2', '5', '5', 0x01 };
    EXPECT_EQ (update_container::readResourceDataVersion (header), 0x0135);
    const uint8_t wrongCase[] = { 'T', 'o', 'l', 'v', 'e', 'k', '2', '5', '5', 0x01 };
    // The name match is case-sensitive: one letter in the other case makes the read return no
    // value.
    EXPECT_FALSE (update_container::readResourceDataVersion (wrongCase));

    // Only the two bytes right after the four-letter name form the version; 0xAA and 0xBB do not
    // enter it.
    const uint8_t firmware1[] = { 'A', 'P', 'P', 'V', 0x00, 0x58, 0xAA, 0xBB };
    EXPECT_EQ (update_container::readFirmware1Version (firmware1), 0x0058); // big-endian
    const uint8_t notFirmware1[] = { 'A', 'P', 'P', 'W', 0x00, 0x58, 0, 0 };
    EXPECT_FALSE (update_container::readFirmware1Version (notFirmware1));

    const uint8_t firmware2[] = { 'Q', 'E', 'L', '8', '2', '8', 0x63, 0x01 };
    EXPECT_EQ (update_container::readFirmware2Version (firmware2), 0x0163); // little-endian
    // One changed character in the name is enough to refuse the part.
    const uint8_t notFirmware2[] = { 'Q', 'E', 'L', '8', '2', '9', 0x63, 0x01 };
    EXPECT_FALSE (update_container::readFirmware2Version (notFirmware2));
}

TEST (UpdateContainerReaders, TheLargeResourceDataHasATargetOfItsOwn)
{
    // The first value is the shared target, the second the large-resource one. Only resource data
    // of exactly 0x800000 uses the second; smaller resource data and both firmwares use the first.
    const update_container::SumTargets targets { 0x1111, 0x2222 };
    EXPECT_EQ (targets.targetFor (PART_RESOURCE_DATA, 0x800000), 0x2222);
    EXPECT_EQ (targets.targetFor (PART_RESOURCE_DATA, 0x100000), 0x1111);
    EXPECT_EQ (targets.targetFor (PART_RESOURCE_DATA, 0x8000), 0x1111);
    EXPECT_EQ (targets.targetFor (PART_FIRMWARE_1, 0x1E000), 0x1111);
    EXPECT_EQ (targets.targetFor (PART_FIRMWARE_2, 0x8000000), 0x1111);
}
} // namespace
