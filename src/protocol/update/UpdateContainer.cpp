#include "update/UpdateContainer.h"

#include <cstring>

namespace update_container
{
uint16_t wordSum (const uint8_t* bytes, size_t length) noexcept
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
        sum += (uint32_t) bytes[i] | ((uint32_t) bytes[i + 1] << 8);
    if (i < length)
        sum += bytes[i];
    return (uint16_t) sum;
}

uint16_t byteSum (const uint8_t* bytes, size_t length) noexcept
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += bytes[i];
    return (uint16_t) sum;
}

std::optional<int> readResourceDataVersion (const uint8_t* header) noexcept
{
    if (std::memcmp (header, "TolVek", 6) != 0)
        return std::nullopt;
    return (int) header[8] | ((int) header[9] << 8);
}

std::optional<int> readFirmware1Version (const uint8_t* trailer) noexcept
{
    if (std::memcmp (trailer, "APPV", 4) != 0)
        return std::nullopt;
    return ((int) trailer[4] << 8) | (int) trailer[5];
}

std::optional<int> readFirmware2Version (const uint8_t* trailer) noexcept
{
    if (std::memcmp (trailer, "QEL828", 6) != 0)
        return std::nullopt;
    return (int) trailer[6] | ((int) trailer[7] << 8);
}
} // namespace update_container
