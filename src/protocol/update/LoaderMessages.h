#pragma once

#include <cstdint>
#include <optional>
#include <vector>

/** The messages of the synthesizer's two firmware loaders, both System
    Exclusive with the bytes F0 00 20 54:

    - the part loader (model 0x7B): F0 00 20 54 7B, part (0 firmware 1,
      1 resource data), step, data, F7; it takes the resource data and
      firmware 1 in 32-byte chunks;
    - the flash loader (model 0x7D): F0 00 20 54 7D, command, data, F7; it
      erases, writes and reads back the flash that holds firmware 2.

    Plain functions over bytes. No byte between F0 and F7 has bit 7 set:
    8-bit data go as two bytes (part loader) or packed 7-in-8 (flash loader). */
namespace loader
{
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kPartModel = 0x7B;
constexpr uint8_t kFlashModel = 0x7D;

constexpr const char* kPortName = "QELHK-FMIDI";
constexpr const char* kUpdatePortName = "QELHK S-Update";

/** Part-loader steps (byte 6). */
enum PartStep : uint8_t
{
    LDR_PART_OPEN = 0,
    LDR_PART_READY = 1,
    LDR_PART_START = 2,
    LDR_PART_NEXT = 3,
    LDR_PART_CHUNK = 6,
    LDR_PART_CHUNK_ACK = 7,
    LDR_PART_FINISH = 8,
    LDR_PART_SUM = 9,
    LDR_PART_RESUME = 12,
};

constexpr int kPartFirmware1 = 0;
constexpr int kPartResourceData = 1;
constexpr int kChunkBytes = 32;
/** A chunk's bytes go as two each in a message of at most 300 bytes. */
constexpr int kMaxChunkBytes = 145;

/** Flash-loader commands (byte 5), editor to device. */
enum FlashCommand : uint8_t
{
    LDR_READ_NEXT = 0x00,
    LDR_WRITE_BLOCK = 0x01,
    LDR_SET_ADDRESS = 0x02,
    LDR_FLASH_TEST = 0x03,
    LDR_ERASE_SECTOR = 0x04,
    LDR_TEST_CHECK = 0x05,
    LDR_ENTER = 0x08,
    LDR_ENTER_UPDATE_PORT = 0x0A,
};

/** Flash-loader replies (byte 5), device to editor. */
enum FlashReply : uint8_t
{
    LDR_REPLY_STEP = 0x00,
    LDR_REPLY_DATA = 0x01,
    LDR_REPLY_READY = 0x09,
    LDR_REPLY_READY_UPDATE_PORT = 0x0B,
};

constexpr int kBlockBytes = 4096;
/** 4096 bytes packed 7-in-8 fill a flash-loader message exactly. */
constexpr int kMaxPackedBytes = 4682;
constexpr int64_t kSectorWords = 0x10000;
/** The sector at this word address is neither erased nor written. */
constexpr int64_t kSkippedSector = 0x50000;

/** Whether a port name is one of the loader's (names compare whole). */
bool isLoaderPortName (const char* name) noexcept;

/** A part-loader message. Step 6 sends each data byte as two (its low seven
    bits, then bit 7 as 0 or 1) and a checksum, the low seven bits of their
    sum; every other step sends the data with bit 7 cleared. Nothing (an
    empty message) for a part other than 0 or 1 or more data than fit. */
Bytes buildPartCommand (int part, int step, const uint8_t* data, int count);

/** A flash-loader message. Commands 0x01 and 0x03 pack their data 7-in-8
    (at most 4096 bytes), all others send the data with bit 7 cleared. */
Bytes buildLoaderCommand (int command, const uint8_t* data, int length);

/** A size or position as four seven-bit groups, least significant first
    (LDR_PART_FINISH, LDR_PART_RESUME). */
std::vector<uint8_t> partNumber (int64_t value);

/** A flash word address as four seven-bit groups, most significant first. */
std::vector<uint8_t> wordAddress (int64_t wordAddress);

Bytes buildSetAddress (int64_t wordAddress, int mode);
Bytes buildEraseSector (int64_t wordAddress);

/** Erasing at flashAddress: the skipped sector is passed over. Gives the
    message and advances flashAddress past the erased sector. */
Bytes eraseFlashSector (int64_t& flashAddress);

/** 7-in-8: each group of seven bytes goes as the seven with bit 7 cleared,
    then a byte of their top bits (bit 6 for the first, bit 0 for the
    seventh); a last group of k < 7 bytes has its top bits right-aligned
    (bit k-1 for the first). */
std::vector<uint8_t> pack7in8 (const uint8_t* data, int length);

/** The inverse, over the packed bytes of a reply (from byte 7 to the byte
    before F7): full groups of eight, then k data bytes and their top-bit
    byte. */
std::vector<uint8_t> unpack7in8 (const uint8_t* packed, int length);

/** The device's 16-bit byte sum from a LDR_PART_SUM reply (bytes 7-10:
    low byte & 0x7F, low byte >> 7, high byte & 0x7F, high byte >> 7). */
std::optional<uint16_t> readPartSum (const uint8_t* message, int length) noexcept;
} // namespace loader
