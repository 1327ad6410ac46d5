#include "common/TextLogger.h"

#include "common/FileOpen.h"

#include <cstdarg>
#include <juce_core/juce_core.h>

TextLogger::~TextLogger()
{
    close();
}

bool TextLogger::open (const std::wstring& filePath, const wchar_t* mode)
{
    close();
    failed = false;

    if (filePath.size() > maxPathLength)
        return false;

    path = filePath;
    file = fopenWide (path.c_str(), mode);
    return file != nullptr;
}

bool TextLogger::close()
{
    if (file != nullptr)
    {
        if (std::fclose (file) != 0)
            failed = true;
        file = nullptr;
    }
    return ! failed;
}

void TextLogger::writeBytes (const char* bytes, size_t count)
{
    if (file == nullptr || count == 0)
        return;

    if (std::fwrite (bytes, 1, count, file) != count)
        failed = true;
}

void logWrite (TextLogger& logger, const wchar_t* text)
{
    if (! logger.isOpen() || text == nullptr)
        return;

    // Written as UTF-8 by the editor itself: the C library's wide output
    // would drop non-ASCII text in the default locale.
    const juce::String s (text);
    const char* utf8 = s.toRawUTF8();
    logger.writeBytes (utf8, std::strlen (utf8));
}

void logPrint (TextLogger& logger, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start (args, format);
    std::vsnprintf (buffer, sizeof (buffer), format, args);
    va_end (args);

    // The wide text lives inside the string that converts it: the string
    // must outlast the write.
    const auto text = juce::String::fromUTF8 (buffer);
    logWrite (logger, text.toWideCharPointer());
}
