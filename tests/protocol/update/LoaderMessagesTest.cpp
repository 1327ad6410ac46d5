/*
 * Checks the loader's message builders byte for byte. Every message is framed as a MIDI System
 * Exclusive message (0xF0 … 0xF7) with the same four bytes after the start, and part-loader and
 * flash-loader commands differ in the byte that follows. Their payloads are spread over 7-bit
 * bytes. The tests pin the exact encodings of sizes and addresses, the 7-in-8 packing and its
 * unpacking round trip, and the limits past which a builder returns an empty message. They also
 * pin how the device's checksum reply is read and which port names match.
 */
#include "update/LoaderMessages.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using Bytes = std::vector<uint8_t>;

// Wraps the inner bytes in the start byte, the four fixed header bytes and the end byte.
Bytes frame (std::initializer_list<uint8_t> inner)
{
    Bytes m { 0xF0, 0x00, 0x20, 0x54 };
    m.insert (m.end(), inner);
    m.push_back (0xF7);
    return m;
}

// Between the start and the end, System Exclusive allows only bytes below 0x80.
void expectSevenBitInside (const Bytes& m)
{
    ASSERT_GE (m.size(), 2u);
    EXPECT_EQ (m.front(), 0xF0);
    EXPECT_EQ (m.back(), 0xF7);
    for (size_t i = 1; i + 1 < m.size(); ++i)
        ASSERT_LT (m[i], 0x80) << "at " << i;
}

TEST (LoaderMessages, PartLoaderMessages)
{
    // After 0x7B come the part number and then the command code.
    EXPECT_EQ (loader::buildPartCommand (1, loader::LDR_PART_OPEN, nullptr, 0), frame ({ 0x7B, 0x01, 0x00 }));
    EXPECT_EQ (loader::buildPartCommand (0, loader::LDR_PART_START, nullptr, 0), frame ({ 0x7B, 0x00, 0x02 }));

    const Bytes chunk (32, 0x80);
    const auto m = loader::buildPartCommand (1, loader::LDR_PART_CHUNK, chunk.data(), 32);
    // Each byte 0x80 becomes two bytes, its low seven bits (0x00) and then its top bit (0x01).
    // That gives 7 header bytes, 64 payload bytes, a final byte (0x20 here) and 0xF7, 73 in all.
    ASSERT_EQ (m.size(), 73u);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (m[(size_t) (7 + 2 * i)], 0x00);
        EXPECT_EQ (m[(size_t) (8 + 2 * i)], 0x01);
    }
    EXPECT_EQ (m[71], 0x20);
    expectSevenBitInside (m);

    const auto finish = [] (int64_t size) {
        // partNumber yields four 7-bit groups, least significant first. For 0x1E000: (0x1E000 >>
        // 7) & 0x7F = 0x40 and 0x1E000 >> 14 = 0x07.
        const auto code = loader::partNumber (size);
        return loader::buildPartCommand (0, loader::LDR_PART_FINISH, code.data(), 4);
    };
    EXPECT_EQ (finish (0x1E000), frame ({ 0x7B, 0x00, 0x08, 0x00, 0x40, 0x07, 0x00 }));
    EXPECT_EQ (loader::partNumber (0x8000), (Bytes { 0x00, 0x00, 0x02, 0x00 }));
    EXPECT_EQ (loader::partNumber (0x100000), (Bytes { 0x00, 0x00, 0x40, 0x00 }));
    EXPECT_EQ (loader::partNumber (0x800000), (Bytes { 0x00, 0x00, 0x00, 0x04 }));
    const auto resume = loader::partNumber (0x2000);
    EXPECT_EQ (loader::buildPartCommand (1, loader::LDR_PART_RESUME, resume.data(), 4),
               frame ({ 0x7B, 0x01, 0x0C, 0x00, 0x40, 0x00, 0x00 }));

    // Only parts 0 and 1 exist; a chunk too big for the loader's buffer is not built.
    EXPECT_TRUE (loader::buildPartCommand (2, loader::LDR_PART_START, nullptr, 0).empty());
    EXPECT_TRUE (loader::buildPartCommand (-1, loader::LDR_PART_START, nullptr, 0).empty());
    const Bytes big (146, 0x11);
    EXPECT_TRUE (loader::buildPartCommand (0, loader::LDR_PART_CHUNK, big.data(), 146).empty());
    // 145 bytes is the largest chunk: 7 + 2 × 145 + 1 + 1 = 299.
    EXPECT_EQ (loader::buildPartCommand (0, loader::LDR_PART_CHUNK, big.data(), 145).size(), 299u);
}

TEST (LoaderMessages, FlashLoaderMessages)
{
    // Flash addresses go out as four 7-bit groups, most significant first: 0x60000 >> 14 = 0x18.
    EXPECT_EQ (loader::buildEraseSector (0x60000), frame ({ 0x7D, 0x04, 0x00, 0x18, 0x00, 0x00 }));
    EXPECT_EQ (loader::buildSetAddress (0x800, 1), frame ({ 0x7D, 0x02, 0x00, 0x00, 0x10, 0x00, 0x01 }));
    // 0x3FF0000 >> 21 = 0x1F and (0x3FF0000 >> 14) & 0x7F = 0x7C.
    EXPECT_EQ (loader::buildSetAddress (0x3FF0000, 0), frame ({ 0x7D, 0x02, 0x1F, 0x7C, 0x00, 0x00, 0x00 }));
    EXPECT_EQ (loader::buildLoaderCommand (loader::LDR_FLASH_TEST, nullptr, 0), frame ({ 0x7D, 0x03 }));
    const uint8_t enter[] = { 1, 1 };
    EXPECT_EQ (loader::buildLoaderCommand (loader::LDR_ENTER_UPDATE_PORT, enter, 2), frame ({ 0x7D, 0x0A, 0x01, 0x01 }));
    const uint8_t testCheck[] = { 0, 0 };
    EXPECT_EQ (loader::buildLoaderCommand (loader::LDR_TEST_CHECK, testCheck, 2), frame ({ 0x7D, 0x05, 0x00, 0x00 }));

    // The sector at word 0x50000 is never erased: the erase goes on at 0x60000.
    int64_t address = 0x40000;
    // Each call builds the erase for the current address and moves it on by 0x10000. From 0x50000
    // it erases 0x60000 instead.
    EXPECT_EQ (loader::eraseFlashSector (address), loader::buildEraseSector (0x40000));
    EXPECT_EQ (address, 0x50000);
    EXPECT_EQ (loader::eraseFlashSector (address), loader::buildEraseSector (0x60000));
    EXPECT_EQ (address, 0x70000);
}

TEST (LoaderMessages, SevenInEight)
{
    const Bytes ones (4096, 0xFF);
    const auto block = loader::buildLoaderCommand (loader::LDR_WRITE_BLOCK, ones.data(), 4096);
    // 4096 = 585 × 7 + 1. Each group of seven goes out as 7 low-bit bytes plus one byte of top
    // bits, so 585 × 8 + 2 + 6 header bytes + 0xF7 = 4689.
    ASSERT_EQ (block.size(), 4689u);
    for (size_t i = 6; i < 6 + 585 * 8; ++i)
        ASSERT_EQ (block[i], 0x7F) << i;
    EXPECT_EQ (Bytes (block.end() - 3, block.end()), (Bytes { 0x7F, 0x01, 0xF7 }));

    const Bytes three { 0x80, 0x01, 0xFF };
    // The top-bit byte has bit i set for input byte i: 0x80 and 0xFF give 0x01 | 0x04 = 0x05.
    EXPECT_EQ (loader::buildLoaderCommand (loader::LDR_FLASH_TEST, three.data(), 3), frame ({ 0x7D, 0x03, 0x00, 0x01, 0x7F, 0x05 }));
    const Bytes packed { 0x00, 0x01, 0x7F, 0x05 };
    EXPECT_EQ (loader::unpack7in8 (packed.data(), 4), three);

    // A block never outgrows one message.
    const Bytes more (5000, 0x55);
    // The same 4689 bytes as a 4096-byte block, so the 5000-byte input is cut to one block.
    EXPECT_EQ (loader::buildLoaderCommand (loader::LDR_WRITE_BLOCK, more.data(), 5000).size(), 4689u);

    // A fixed seed keeps the data the same on every run. The lengths sit around multiples of 7 to
    // cover partial last groups.
    std::mt19937 random (34);
    for (int length : { 1, 6, 7, 8, 13, 14, 15, 1000, 1024, 1028, 4095, 4096 })
    {
        Bytes data ((size_t) length);
        for (auto& b : data)
            b = (uint8_t) random();
        const auto m = loader::buildLoaderCommand (loader::LDR_WRITE_BLOCK, data.data(), length);
        expectSevenBitInside (m);
        // Skips the six header bytes and the closing 0xF7, hence size minus 7.
        EXPECT_EQ (loader::unpack7in8 (m.data() + 6, (int) m.size() - 7), data) << length;
    }
}

TEST (LoaderMessages, TheDevicesSumAndThePortNames)
{
    const Bytes sum = frame ({ 0x7B, 0x01, 0x09, 0x34, 0x01, 0x12, 0x01 });
    // Each pair is low seven bits then top bit: 0x34 | 0x80 = 0xB4 is the low byte and 0x12 | 0x80
    // = 0x92 the high one, giving 0x92B4.
    EXPECT_EQ (loader::readPartSum (sum.data(), (int) sum.size()), (uint16_t) 0x92B4);
    // Cut to 11 bytes the reply loses its closing 0xF7 and yields no sum.
    EXPECT_FALSE (loader::readPartSum (sum.data(), 11));

    // The match is exact: no extra suffix and no change of case.
    EXPECT_TRUE (loader::isLoaderPortName ("QELHK-FMIDI"));
    EXPECT_TRUE (loader::isLoaderPortName ("QELHK S-Update"));
    EXPECT_FALSE (loader::isLoaderPortName ("QELHK-FMIDI 2"));
    EXPECT_FALSE (loader::isLoaderPortName ("qelhk-fmidi"));
}
} // namespace
