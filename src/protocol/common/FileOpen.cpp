/*
 * Opens files named by wide-character strings by encoding path and mode as UTF-8 for fopen, and
 * reads the head of a regular file through that opener after a stat check. toUtf8 writes each
 * wchar_t value as one to four bytes by its size. readFileHead sizes its buffer to the request and
 * shrinks it to what a single fread returned.
 */
#include "common/FileOpen.h"

#include <string>
#include <sys/stat.h>

namespace
{
std::string toUtf8 (const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p)
    {
        const auto c = static_cast<uint32_t> (*p);
        if (c < 0x80)
        {
            out += static_cast<char> (c);
        }
        else if (c < 0x800)
        {
            // Two bytes carry the value's upper five and lower six bits; for example, 0xE9 gives
            // 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
            out += static_cast<char> (0xC0 | (c >> 6));
            out += static_cast<char> (0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char> (0xE0 | (c >> 12));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char> (0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char> (0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char> (0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

std::FILE* fopenWide (const wchar_t* path, const wchar_t* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;

    const auto utf8Path = toUtf8 (path);
    const auto utf8Mode = toUtf8 (mode);
    return std::fopen (utf8Path.c_str(), utf8Mode.c_str());
}

bool isRegularFile (const juce::String& path)
{
    struct stat info {};
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::optional<std::vector<uint8_t>> readFileHead (const juce::String& path, size_t maxBytes)
{
    if (! isRegularFile (path))
        return std::nullopt;

    std::FILE* file = fopenWide (path.toWideCharPointer(), L"rb");
    if (file == nullptr)
        return std::nullopt;

    // Zero-filled to maxBytes, then shrunk to the count read: a 10-byte file asked for 64 yields
    // 10 bytes, and a failed read yields an empty vector rather than nullopt.
    std::vector<uint8_t> bytes (maxBytes);
    const size_t read = std::fread (bytes.data(), 1, bytes.size(), file);
    std::fclose (file);
    bytes.resize (read);
    return bytes;
}
