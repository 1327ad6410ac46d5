#pragma once

#include <cstdio>
#include <string>

/** Scoped writer of one text file: opened through fopenWide, closed when the
    logger goes out of scope. Writes are counted as failed once any write or
    the close fails, so callers can report an incomplete file. */
class TextLogger
{
public:
    static constexpr size_t maxPathLength = 1023;

    TextLogger() = default;
    ~TextLogger();

    /** Takes the path (at most maxPathLength characters) and opens the file
        with the given mode. Returns false when the path is too long or the
        file does not open. */
    bool open (const std::wstring& filePath, const wchar_t* mode = L"wt");

    /** Closes the file; returns false when the close or an earlier write failed. */
    bool close();

    bool isOpen() const noexcept { return file != nullptr; }
    bool hasFailed() const noexcept { return failed; }
    const std::wstring& getPath() const noexcept { return path; }

    /** Writes raw bytes; used by logWrite. */
    void writeBytes (const char* bytes, size_t count);

private:
    std::wstring path;
    std::FILE* file = nullptr;
    bool failed = false;

    TextLogger (const TextLogger&) = delete;
    TextLogger& operator= (const TextLogger&) = delete;
};

/** Writes the text character for character (never read as a format) as
    UTF-8; does nothing when the logger has no open file. */
void logWrite (TextLogger& logger, const wchar_t* text);

/** Formats like printf into at most 1023 bytes, then writes the result with
    logWrite. */
void logPrint (TextLogger& logger, const char* format, ...);
