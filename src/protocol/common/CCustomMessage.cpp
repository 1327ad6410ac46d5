/*
 * Builds a CCustomMessage from a code and three numbers, or from a byte payload cut to
 * kMessageDataSize.
 */
#include "common/CCustomMessage.h"

#include <algorithm>
#include <cstring>

CCustomMessage::CCustomMessage (int32_t c, int32_t a, int32_t b, int32_t d) noexcept
    : code (c), p1 (a), p2 (b), p3 (d)
{
    data[0] = 0;
}

CCustomMessage::CCustomMessage (int32_t c, uint16_t byteCount, const uint8_t* bytes) noexcept
    : code (c)
{
    const int count = std::min<int> (byteCount, kMessageDataSize);
    if (count > 0 && bytes != nullptr)
        std::memcpy (data, bytes, (size_t) count);
    else
        data[0] = 0;
    // With null bytes p1 is 0, otherwise the copied count: 9000 bytes give 8192.
    p1 = (bytes != nullptr) ? count : 0;
}
