/*
 * Builds the System Exclusive messages of the part loader and the flash loader, and unpacks the
 * flash loader's read-back data. Every builder starts from header(), which appends a model byte to
 * the fixed four-byte prefix. It then adds the part or command byte and the data, with bit 7
 * cleared or split off, and ends with 0xF7. The flash loader's write and test blocks go through
 * packInto, the same 7-in-8 packing that pack7in8 offers, and unpack7in8 reverses it. The
 * word-address helpers feed the set-address and erase builders, and eraseFlashSector advances the
 * caller's address.
 */
#include "update/LoaderMessages.h"

#include <algorithm>
#include <cstring>

namespace loader
{
namespace
{
constexpr uint8_t kHeader[] = { 0xF0, 0x00, 0x20, 0x54 };

Bytes header (uint8_t model)
{
    Bytes m (std::begin (kHeader), std::end (kHeader));
    m.push_back (model);
    return m;
}

size_t packedSize (int length)
{
    // Each started group of seven bytes adds one top-bit byte: 4096 bytes give 4096 + 586 = 4682,
    // and 1 byte gives 2. A zero or negative length gives 0.
    return length <= 0 ? 0 : (size_t) (length + (length + 6) / 7);
}

/** Writes packedSize (length) bytes: each group of up to 7 bytes with bit 7
    cleared, then their top bits, the first byte's highest. */
void packInto (uint8_t* out, const uint8_t* data, int length)
{
    for (int start = 0; start < length; start += 7)
    {
        const int k = std::min (7, length - start);
        const auto* in = data + start;
        uint8_t top = 0;
        for (int i = 0; i < k; ++i)
        {
            *out++ = (uint8_t) (in[i] & 0x7F);
            // Shifting left once per byte puts the first byte's top bit highest: in bit 6 for a
            // full group, in bit 2 for a last group of 3.
            top = (uint8_t) ((top << 1) | (in[i] >> 7));
        }
        *out++ = top;
    }
}

void appendSevenBit (Bytes& m, const uint8_t* data, int length)
{
    for (int i = 0; i < length; ++i)
        m.push_back ((uint8_t) (data[i] & 0x7F));
}
} // namespace

bool isLoaderPortName (const char* name) noexcept
{
    // A null name is never a loader port; any other name must equal one of the two names exactly.
    return name != nullptr && (std::strcmp (name, kPortName) == 0 || std::strcmp (name, kUpdatePortName) == 0);
}

Bytes buildPartCommand (int part, int step, const uint8_t* data, int count)
{
    constexpr int kMaxMessage = 300;
    // Only parts 0 and 1 are accepted, and a null data pointer is allowed only with no data.
    if ((part != kPartFirmware1 && part != kPartResourceData) || count < 0 || (count > 0 && data == nullptr))
        return {};
    // A chunk costs two bytes per data byte plus its checksum: 32 bytes give 65, which with the 7
    // bytes up to the step and the F7 make a 73-byte message.
    const int dataBytes = step == LDR_PART_CHUNK ? 2 * count + 1 : count;
    // For chunks the size test caps count at 145, since 7 + 291 + 1 = 299 while 146 would need
    // 301.
    if (7 + dataBytes + 1 > kMaxMessage || count > 255)
        return {};

    auto m = header (kPartModel);
    m.push_back ((uint8_t) part);
    m.push_back ((uint8_t) (step & 0x7F));
    if (step == LDR_PART_CHUNK)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
        {
            const uint8_t low = data[i] & 0x7F, high = (uint8_t) (data[i] >> 7);
            m.push_back (low);
            m.push_back (high);
            // The checksum adds up the sent halves, not the data bytes: a data byte 0x80 adds 0 +
            // 1.
            sum += low + high;
        }
        m.push_back ((uint8_t) (sum & 0x7F));
    }
    else
    {
        appendSevenBit (m, data, count);
    }
    m.push_back (0xF7);
    return m;
}

Bytes buildLoaderCommand (int command, const uint8_t* data, int length)
{
    if (length < 0 || (length > 0 && data == nullptr))
        return {};

    auto m = header (kFlashModel);
    m.push_back ((uint8_t) (command & 0x7F));
    // Only these two commands carry 8-bit data, packed; any other command's data is sent
    // seven-bit, with each byte's top bit dropped.
    if (command == LDR_WRITE_BLOCK || command == LDR_FLASH_TEST)
    {
        // Packing stops where the message would outgrow one block's worth.
        // Packed in place: a block's message is allocated once.
        const int n = std::min (length, kBlockBytes);
        const auto at = m.size();
        m.reserve (at + packedSize (n) + 1);
        // The packed bytes are written straight into the grown message after the command byte; the
        // one extra byte reserved lets the final F7 go in without another allocation.
        m.resize (at + packedSize (n));
        packInto (m.data() + at, data, n);
    }
    else
    {
        appendSevenBit (m, data, length);
    }
    m.push_back (0xF7);
    return m;
}

std::vector<uint8_t> partNumber (int64_t value)
{
    // Least significant group first: 0x12345 gives 45 46 04 00.
    return { (uint8_t) (value & 0x7F), (uint8_t) ((value >> 7) & 0x7F),
             (uint8_t) ((value >> 14) & 0x7F), (uint8_t) ((value >> 21) & 0x7F) };
}

std::vector<uint8_t> wordAddress (int64_t a)
{
    // Most significant group first, the reverse of partNumber: 0x12345 gives 00 04 46 45. Bits
    // above bit 27 are dropped.
    return { (uint8_t) ((a >> 21) & 0x7F), (uint8_t) ((a >> 14) & 0x7F),
             (uint8_t) ((a >> 7) & 0x7F), (uint8_t) (a & 0x7F) };
}

Bytes buildSetAddress (int64_t address, int mode)
{
    auto data = wordAddress (address);
    // The mode byte follows the four address groups and is sent seven-bit by buildLoaderCommand.
    data.push_back ((uint8_t) mode);
    return buildLoaderCommand (LDR_SET_ADDRESS, data.data(), (int) data.size());
}

Bytes buildEraseSector (int64_t address)
{
    const auto data = wordAddress (address);
    return buildLoaderCommand (LDR_ERASE_SECTOR, data.data(), (int) data.size());
}

Bytes eraseFlashSector (int64_t& flashAddress)
{
    // Only an address that lands exactly on the skipped sector jumps it, so the erase goes to the
    // sector after it.
    if (flashAddress == kSkippedSector)
        flashAddress += kSectorWords;
    auto m = buildEraseSector (flashAddress);
    // The advance always follows the erase, so the next call erases the next sector.
    flashAddress += kSectorWords;
    return m;
}

// Both write through a pointer into storage sized once: a push_back per
// byte of every block cost much of an update under the sanitizers.
std::vector<uint8_t> pack7in8 (const uint8_t* data, int length)
{
    std::vector<uint8_t> out;
    if (length <= 0 || data == nullptr)
        return out;
    // Sized once to the packed length, so packInto never has to grow the vector.
    out.resize (packedSize (length));
    packInto (out.data(), data, length);
    return out;
}

std::vector<uint8_t> unpack7in8 (const uint8_t* packed, int length)
{
    std::vector<uint8_t> out;
    if (length <= 0 || packed == nullptr)
        return out;
    // Each full group of 8 carries 7 bytes, the last one of g bytes g - 1.
    out.resize ((size_t) (length / 8 * 7 + std::max (length % 8 - 1, 0)));
    auto* o = out.data();
    for (int start = 0; start < length; start += 8)
    {
        const int k = std::min (8, length - start) - 1; // data bytes of this group
        const auto* in = packed + start;
        // Shifting left by 7 - k aligns a short group's right-aligned top bits with a full
        // group's, so bit 6 - i holds byte i's top bit in either case. A lone trailing byte (k =
        // 0) yields nothing.
        const uint8_t top = (uint8_t) (in[k] << (7 - k));
        for (int i = 0; i < k; ++i)
            *o++ = (uint8_t) ((in[i] & 0x7F) | (((top >> (6 - i)) & 1) << 7));
    }
    return out;
}

std::optional<uint16_t> readPartSum (const uint8_t* m, int length) noexcept
{
    // At least twelve bytes are needed: the header through byte 6, the four sum bytes and one
    // more.
    if (m == nullptr || length < 12)
        return std::nullopt;
    // Each byte of the sum arrives as its low seven bits and then its bit 7; only bit 0 of the
    // second byte is used.
    const int low = m[7] + 128 * (m[8] & 1);
    const int high = m[9] + 128 * (m[10] & 1);
    return (uint16_t) (low + 256 * high);
}
} // namespace loader
