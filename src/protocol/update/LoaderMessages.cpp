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

void appendSevenBit (Bytes& m, const uint8_t* data, int length)
{
    for (int i = 0; i < length; ++i)
        m.push_back ((uint8_t) (data[i] & 0x7F));
}
} // namespace

bool isLoaderPortName (const char* name) noexcept
{
    return name != nullptr && (std::strcmp (name, kPortName) == 0 || std::strcmp (name, kUpdatePortName) == 0);
}

Bytes buildPartCommand (int part, int step, const uint8_t* data, int count)
{
    constexpr int kMaxMessage = 300;
    if ((part != kPartFirmware1 && part != kPartResourceData) || count < 0 || (count > 0 && data == nullptr))
        return {};
    const int dataBytes = step == LDR_PART_CHUNK ? 2 * count + 1 : count;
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
    if (command == LDR_WRITE_BLOCK || command == LDR_FLASH_TEST)
    {
        // Packing stops where the message would outgrow one block's worth.
        const auto packed = pack7in8 (data, std::min (length, kBlockBytes));
        m.insert (m.end(), packed.begin(), packed.end());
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
    return { (uint8_t) (value & 0x7F), (uint8_t) ((value >> 7) & 0x7F),
             (uint8_t) ((value >> 14) & 0x7F), (uint8_t) ((value >> 21) & 0x7F) };
}

std::vector<uint8_t> wordAddress (int64_t a)
{
    return { (uint8_t) ((a >> 21) & 0x7F), (uint8_t) ((a >> 14) & 0x7F),
             (uint8_t) ((a >> 7) & 0x7F), (uint8_t) (a & 0x7F) };
}

Bytes buildSetAddress (int64_t address, int mode)
{
    auto data = wordAddress (address);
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
    if (flashAddress == kSkippedSector)
        flashAddress += kSectorWords;
    auto m = buildEraseSector (flashAddress);
    flashAddress += kSectorWords;
    return m;
}

std::vector<uint8_t> pack7in8 (const uint8_t* data, int length)
{
    std::vector<uint8_t> out;
    if (length <= 0 || data == nullptr)
        return out;
    out.reserve ((size_t) (length + length / 7 + 1));
    for (int start = 0; start < length; start += 7)
    {
        const int k = std::min (7, length - start);
        uint8_t top = 0;
        for (int i = 0; i < k; ++i)
        {
            out.push_back ((uint8_t) (data[start + i] & 0x7F));
            top = (uint8_t) ((top << 1) | (data[start + i] >> 7));
        }
        out.push_back (top);
    }
    return out;
}

std::vector<uint8_t> unpack7in8 (const uint8_t* packed, int length)
{
    std::vector<uint8_t> out;
    if (length <= 0 || packed == nullptr)
        return out;
    out.reserve ((size_t) length);
    for (int start = 0; start < length; start += 8)
    {
        const int k = std::min (8, length - start) - 1; // data bytes of this group
        const uint8_t top = (uint8_t) (packed[start + k] << (7 - k));
        for (int i = 0; i < k; ++i)
            out.push_back ((uint8_t) ((packed[start + i] & 0x7F) | (((top >> (6 - i)) & 1) << 7)));
    }
    return out;
}

std::optional<uint16_t> readPartSum (const uint8_t* m, int length) noexcept
{
    if (m == nullptr || length < 12)
        return std::nullopt;
    const int low = m[7] + 128 * (m[8] & 1);
    const int high = m[9] + 128 * (m[10] & 1);
    return (uint16_t) (low + 256 * high);
}
} // namespace loader
