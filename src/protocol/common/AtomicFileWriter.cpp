#include "common/AtomicFileWriter.h"

#include "common/FileOpen.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// As many links as the system itself follows before it gives up.
constexpr int maxLinksFollowed = 40;
constexpr int maxTemporaryNames = 100;

std::string nativePath (const juce::File& f)
{
    return f.getFullPathName().toStdString();
}

/** The file a path names once every link on its last component is
    followed; a dangling link resolves to the file it would create. Empty
    when the links loop or cannot be read. */
juce::File resolveLinks (const juce::File& start)
{
    auto current = start;
    for (int i = 0; i < maxLinksFollowed; ++i)
    {
        struct stat info {};
        if (::lstat (nativePath (current).c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return current;

        char buffer[PATH_MAX];
        const auto length = ::readlink (nativePath (current).c_str(), buffer, sizeof (buffer) - 1);
        if (length <= 0)
            return {};
        buffer[length] = 0;

        const auto linkText = juce::String::fromUTF8 (buffer, (int) length);
        current = juce::File::isAbsolutePath (linkText) ? juce::File (linkText)
                                                        : current.getParentDirectory().getChildFile (linkText);
    }
    return {};
}
} // namespace

AtomicFileWriter::AtomicFileWriter (const juce::File& targetFile) : target (targetFile) {}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::begin()
{
    discard();

    resolved = resolveLinks (target);
    if (resolved == juce::File())
        return false;

    struct stat info {};
    const bool targetExisted = ::stat (nativePath (resolved).c_str(), &info) == 0;
    if (targetExisted && ! S_ISREG (info.st_mode))
        return false;

    // Private until complete when it replaces a file whose bits it then
    // takes; a new file gets what the process's file mask allows.
    const mode_t mode = targetExisted ? 0600 : 0666;
    const auto folder = resolved.getParentDirectory();
    const auto baseName = "." + resolved.getFileName() + ".part";

    for (int n = 0; n < maxTemporaryNames; ++n)
    {
        const auto candidate = folder.getChildFile (n == 0 ? baseName : baseName + juce::String (n));

        // Exclusive creation fails on anything already there, a planted
        // link included, so nobody else's file is ever written.
        const int fd = ::open (nativePath (candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
        {
            ::close (fd);
            temporary = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool AtomicFileWriter::commit()
{
    if (temporary == juce::File())
        return false;

    const auto temporaryPath = nativePath (temporary);
    const auto resolvedPath = nativePath (resolved);

    struct stat info {};
    const bool exists = ::lstat (resolvedPath.c_str(), &info) == 0;
    if (exists && ! S_ISREG (info.st_mode))
    {
        discard();
        return false;
    }

    if (exists)
    {
        // Only root or a member of the group may hand the file on; the
        // bits are set afterwards, since a change of owner may clear some.
        if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid())
            && ::chown (temporaryPath.c_str(), info.st_uid, info.st_gid) != 0)
        {
            // Not permitted: the new file belongs to the writer.
        }

        if (::chmod (temporaryPath.c_str(), info.st_mode & 0777) != 0)
        {
            discard();
            return false;
        }
    }

    // On the disk before it replaces the old content.
    const int fd = ::open (temporaryPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync (fd) == 0;
    if (fd >= 0)
        ::close (fd);

    if (! synced || std::rename (temporaryPath.c_str(), resolvedPath.c_str()) != 0)
    {
        discard();
        return false;
    }

    temporary = juce::File();
    return true;
}

void AtomicFileWriter::discard()
{
    if (temporary != juce::File())
        ::unlink (nativePath (temporary).c_str());
    temporary = juce::File();
}

bool AtomicFileWriter::replaceWithBytes (const juce::File& target, const void* data, size_t size)
{
    AtomicFileWriter writer (target);
    if (! writer.begin())
        return false;

    std::FILE* stream = fopenWide (writer.getTemporaryFile().getFullPathName().toWideCharPointer(), L"wb");
    if (stream == nullptr)
        return false;

    const bool written = std::fwrite (data, 1, size, stream) == size;
    const bool closed = std::fclose (stream) == 0;
    return written && closed && writer.commit();
}
