#include "common/AtomicFileWriter.h"

#include "common/FileOpen.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

/** True for the temporary names of a target: the base name alone or
    followed by digits. */
bool isTemporaryName (const char* name, const std::string& baseName)
{
    if (std::strncmp (name, baseName.c_str(), baseName.size()) != 0)
        return false;
    for (const char* c = name + baseName.size(); *c != 0; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

/** Removes what a save of the same target left when it was killed before
    it could clean up: regular files at the target's temporary names that
    belong to this user. Links, folders and other users' files stay. */
void removeStaleTemporaries (const juce::File& folder, const std::string& baseName)
{
    const auto folderPath = nativePath (folder);
    DIR* dir = ::opendir (folderPath.c_str());
    if (dir == nullptr)
        return;

    std::vector<std::string> stale;
    while (auto* entry = ::readdir (dir))
    {
        if (! isTemporaryName (entry->d_name, baseName))
            continue;
        const auto path = folderPath + "/" + entry->d_name;
        struct stat info {};
        if (::lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == ::geteuid())
            stale.push_back (path);
    }
    ::closedir (dir);

    for (const auto& path : stale)
        ::unlink (path.c_str());
}

/** Whether the user may write the existing file, as its permission bits
    say. The superuser may write any file, but a file that grants nobody
    write access has been made read-only on purpose: that counts for it too. */
bool userMayWrite (const std::string& path, const struct stat& info)
{
    if (::geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat (AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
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

    // Renaming over a file needs only the folder's permission: a file the
    // user may not write is refused here, as a plain write would be.
    if (targetExisted && ! userMayWrite (nativePath (resolved), info))
        return false;

    // Private until complete when it replaces a file whose bits it then
    // takes; a new file gets what the process's file mask allows.
    const mode_t mode = targetExisted ? 0600 : 0666;
    const auto folder = resolved.getParentDirectory();
    const auto baseName = "." + resolved.getFileName() + ".part";
    removeStaleTemporaries (folder, baseName.toStdString());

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
