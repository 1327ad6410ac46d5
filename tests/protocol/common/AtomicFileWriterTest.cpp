/*
 * Tests AtomicFileWriter, which replaces a target by writing a temporary beside it and committing
 * that into place. Each test gets a fresh folder from the fixture. writeThrough drives the usual
 * sequence of begin, writing the temporary by path, then commit. expectFolderHolds lists every
 * directory entry, which proves that no temporary stayed behind. The cases check that existing
 * files keep their mode and owner, and that read-only targets and anything that is not a regular
 * file are refused and left unchanged. They also check that symbolic links are followed to the
 * file they name, and that abandoned or failed writes keep the old content.
 */
#include "common/AtomicFileWriter.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Gives each test its own empty folder and deletes it with all its contents afterwards, so tests
// can reuse names like kept.txt.
class AtomicFileWriting : public ::testing::Test
{
protected:
    juce::File folder;

    void SetUp() override
    {
        // createTempFile only yields an unused name, and the folder is made at that path next. If
        // the folder cannot be made, the test stops before any writer runs.
        folder = juce::File::createTempFile ("atomic-writer");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    static std::string pathOf (const juce::File& f) { return f.getFullPathName().toStdString(); }

    // Uses lstat, so a link reports its own mode rather than its target's. A failed call is logged
    // as a failure with the path, and the zeroed mode is returned.
    static mode_t modeOf (const juce::File& f)
    {
        struct stat info {};
        EXPECT_EQ (::lstat (pathOf (f).c_str(), &info), 0) << pathOf (f);
        return info.st_mode;
    }

    /** Writes the text through the writer the way the editor's files are
        written: C standard I/O on the temporary's path. */
    static bool writeThrough (AtomicFileWriter& writer, const char* text)
    {
        // getTemporaryFile only names a path after begin succeeded. A failed begin returns false
        // with the target untouched.
        if (! writer.begin())
            return false;
        // Opening with "wb" creates or truncates the temporary as a separate writer would, so
        // commit has to work on a file it did not write itself.
        auto* file = std::fopen (pathOf (writer.getTemporaryFile()).c_str(), "wb");
        if (file == nullptr)
            return false;
        std::fputs (text, file);
        std::fclose (file);
        return writer.commit();
    }

    /** Nothing but the given names is in the folder (links, nodes and hidden
        files included): no temporary is left. */
    void expectFolderHolds (std::vector<std::string> names)
    {
        // readdir also reports hidden names such as ".out.txt.part" and dangling links. Only "."
        // and ".." are dropped.
        std::vector<std::string> found;
        if (auto* dir = ::opendir (pathOf (folder).c_str()))
        {
            while (auto* entry = ::readdir (dir))
                if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                    found.emplace_back (entry->d_name);
            ::closedir (dir);
        }
        // Both lists are sorted so the order in which readdir returns entries does not matter.
        // names is taken by value so that it can be sorted here.
        std::sort (found.begin(), found.end());
        std::sort (names.begin(), names.end());
        EXPECT_EQ (found, names);
    }

    /** A socket node at the path, as a running service leaves one. */
    static int bindSocketAt (const juce::File& f)
    {
        // Binding leaves a socket node in the file system. The descriptor is returned so the test
        // can close it after its checks. snprintf cuts an overlong path to fit sun_path.
        const int s = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf (address.sun_path, sizeof (address.sun_path), "%s", pathOf (f).c_str());
        EXPECT_EQ (::bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        return s;
    }
};

TEST_F (AtomicFileWriting, NewFileGetsTheContentAndTheModeAPlainCreationGives)
{
    // The reference file is created plainly with fopen, so its mode reflects the process umask.
    // The new target must end with those same bits, not the temporary's.
    const auto target = folder.getChildFile ("new.syx");
    const auto reference = folder.getChildFile ("reference");
    std::fclose (std::fopen (pathOf (reference).c_str(), "wb"));

    AtomicFileWriter writer (target);
    ASSERT_TRUE (writeThrough (writer, "content"));

    EXPECT_EQ (target.loadFileAsString(), "content");
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type.
    EXPECT_EQ (modeOf (target) & 07777, modeOf (reference) & 07777);
    expectFolderHolds ({ "new.syx", "reference" });
}

TEST_F (AtomicFileWriting, ExistingFileKeepsItsPermissionBits)
{
    // Each round rewrites kept.txt, sets the bits under test and writes through the writer.
    // Although the writer creates a new file, 0604, for example, must still read 0604 afterwards.
    for (const mode_t bits : { mode_t { 0640 }, mode_t { 0604 }, mode_t { 0600 }, mode_t { 0755 } })
    {
        SCOPED_TRACE (bits);
        const auto target = folder.getChildFile ("kept.txt");
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chmod (pathOf (target).c_str(), bits), 0);

        AtomicFileWriter writer (target);
        ASSERT_TRUE (writeThrough (writer, "new"));

        EXPECT_EQ (target.loadFileAsString(), "new");
        EXPECT_EQ (modeOf (target) & 07777, bits);
        // The commit must leave a regular file at the name, not a link or any other node.
        EXPECT_TRUE (S_ISREG (modeOf (target)));
    }
    expectFolderHolds ({ "kept.txt" });
}

TEST_F (AtomicFileWriting, AFileTheUserMayNotWriteIsRefusedAndLeftAsItWas)
{
    // The folder is writable, so a rename over the file would succeed; the
    // file's own bits forbid the write (for the superuser too: a file that
    // grants nobody write access was made read-only on purpose).
    for (const mode_t bits : { mode_t { 0444 }, mode_t { 0400 }, mode_t { 0555 } })
    {
        SCOPED_TRACE (bits);
        const auto target = folder.getChildFile ("locked.syx");
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chmod (pathOf (target).c_str(), bits), 0);

        AtomicFileWriter writer (target);
        // Both the begin/commit path and the static replaceWithBytes must refuse the write.
        EXPECT_FALSE (writeThrough (writer, "new"));
        EXPECT_FALSE (AtomicFileWriter::replaceWithBytes (target, "new", 3));

        EXPECT_EQ (target.loadFileAsString(), "old");
        EXPECT_EQ (modeOf (target) & 07777, bits);
        expectFolderHolds ({ "locked.syx" });
        // Restoring 0644 lets the next round's replaceWithText rewrite the file. After the loop
        // the file holds "old" with mode 0644.
        ASSERT_EQ (::chmod (pathOf (target).c_str(), 0644), 0);
    }

    // Through a link the file it names counts.
    const auto target = folder.getChildFile ("locked.syx");
    // The file is made read-only again and then named through a link, so the test checks the bits
    // of the file the link names, not the link's.
    ASSERT_EQ (::chmod (pathOf (target).c_str(), 0444), 0);
    const auto link = folder.getChildFile ("link.syx");
    ASSERT_TRUE (target.createSymbolicLink (link, false));
    EXPECT_FALSE (AtomicFileWriter::replaceWithBytes (link, "new", 3));
    EXPECT_EQ (target.loadFileAsString(), "old");
    // The refused write must also leave the link as a link rather than replace it with a file.
    EXPECT_TRUE (link.isSymbolicLink());
}

TEST_F (AtomicFileWriting, ExistingFileKeepsItsOwnerWhereTheWriterMaySetIt)
{
    // Only root can give a file to another user, so the test skips otherwise. As root, the writer
    // can put the original uid and gid on the new file.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";

    const auto target = folder.getChildFile ("owned.txt");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // Any uid and gid other than root's would do. The checks below compare against the same two
    // values.
    ASSERT_EQ (::chown (pathOf (target).c_str(), 65534, 65534), 0);
    ASSERT_EQ (::chmod (pathOf (target).c_str(), 0640), 0);

    AtomicFileWriter writer (target);
    ASSERT_TRUE (writeThrough (writer, "new"));

    struct stat info {};
    ASSERT_EQ (::stat (pathOf (target).c_str(), &info), 0);
    EXPECT_EQ (info.st_uid, 65534u);
    EXPECT_EQ (info.st_gid, 65534u);
    EXPECT_EQ (info.st_mode & 07777, 0640u);
}

TEST_F (AtomicFileWriting, TargetsThatAreNoRegularFileAreRefusedAndLeftAlone)
{
    const auto fifo = folder.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (pathOf (fifo).c_str(), 0644), 0);
    const auto subfolder = folder.getChildFile ("subfolder");
    ASSERT_TRUE (subfolder.createDirectory());
    const auto socketNode = folder.getChildFile ("socket");
    const int socketHandle = bindSocketAt (socketNode);
    const auto linkToFifo = folder.getChildFile ("link-to-fifo");
    ASSERT_TRUE (fifo.createSymbolicLink (linkToFifo, false));

    struct Case
    {
        // target is the path given to the writer, and node is the entry whose mode must stay the
        // same. For the link case, node is the FIFO it names.
        const char* name;
        juce::File target;
        juce::File node; // what must stay as it is
    };
    const Case cases[] = {
        { "a FIFO", fifo, fifo },
        { "a folder", subfolder, subfolder },
        { "a socket", socketNode, socketNode },
        { "a link to a FIFO", linkToFifo, fifo },
        { "a device", juce::File ("/dev/null"), juce::File ("/dev/null") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // modeOf uses lstat, so the mode compared before and after is the node's own mode.
        const auto before = modeOf (c.node);
        {
            // Only begin(): a writer that wrongly accepted a device must
            // still not be able to replace it here.
            AtomicFileWriter writer (c.target);
            EXPECT_FALSE (writer.begin());
            // A refused begin must leave no temporary, so getTemporaryFile returns a
            // default-constructed File.
            EXPECT_EQ (writer.getTemporaryFile(), juce::File());
        }
        EXPECT_EQ (modeOf (c.node), before);
    }

    // With the temporary named after the target, as the planted-name test relies on, a /dev/null
    // target would put it in /dev. This checks that nothing was made there.
    EXPECT_NE (::access ("/dev/.null.part", F_OK), 0);
    ::close (socketHandle);
    // The socket is closed, but its node stays, so all four names remain and there is no temporary
    // among them.
    expectFolderHolds ({ "fifo", "subfolder", "socket", "link-to-fifo" });
}

TEST_F (AtomicFileWriting, LinksAreWrittenThroughToTheFileTheyName)
{
    const auto real = folder.getChildFile ("real.txt");
    ASSERT_TRUE (real.replaceWithText ("old"));
    const auto link = folder.getChildFile ("link.txt");
    ASSERT_TRUE (real.createSymbolicLink (link, false));
    const auto chain = folder.getChildFile ("chain.txt");
    // A relative link to another link: resolution must work from the link's own folder and through
    // two levels to reach real.txt.
    ASSERT_EQ (::symlink ("link.txt", pathOf (chain).c_str()), 0); // relative, through another link
    const auto dangling = folder.getChildFile ("dangling.txt");
    // The link names a file that does not exist yet. Writing through it must create created.txt
    // and keep the link as it is.
    ASSERT_EQ (::symlink ("created.txt", pathOf (dangling).c_str()), 0);

    AtomicFileWriter throughChain (chain);
    ASSERT_TRUE (writeThrough (throughChain, "new"));
    EXPECT_EQ (real.loadFileAsString(), "new");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (chain.isSymbolicLink());

    AtomicFileWriter throughDangling (dangling);
    ASSERT_TRUE (writeThrough (throughDangling, "made"));
    EXPECT_EQ (folder.getChildFile ("created.txt").loadFileAsString(), "made");
    EXPECT_TRUE (dangling.isSymbolicLink());

    const auto loop = folder.getChildFile ("loop");
    // A link to itself never resolves, so begin must fail rather than loop.
    ASSERT_EQ (::symlink ("loop", pathOf (loop).c_str()), 0);
    AtomicFileWriter throughLoop (loop);
    EXPECT_FALSE (throughLoop.begin());

    expectFolderHolds ({ "real.txt", "link.txt", "chain.txt", "dangling.txt", "created.txt", "loop" });
}

TEST_F (AtomicFileWriting, WhatIsNotCommittedLeavesTheOldFileAndNoTemporary)
{
    const auto target = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (target.replaceWithText ("old"));

    {
        AtomicFileWriter writer (target);
        ASSERT_TRUE (writer.begin());
        ASSERT_TRUE (writer.getTemporaryFile().replaceWithText ("half"));
        // The temporary sits in the target's own folder, so the commit stays within one file
        // system.
        EXPECT_EQ (writer.getTemporaryFile().getParentDirectory(), folder);
    } // abandoned, as after a write error
    // Leaving scope without commit must delete the half-written temporary and keep "old".
    EXPECT_EQ (target.loadFileAsString(), "old");
    expectFolderHolds ({ "kept.txt" });

    // The target turned into a folder between the start and the end: the
    // commit refuses it.
    AtomicFileWriter writer (target);
    ASSERT_TRUE (writer.begin());
    ASSERT_TRUE (writer.getTemporaryFile().replaceWithText ("new"));
    ASSERT_TRUE (target.deleteFile());
    ASSERT_TRUE (target.createDirectory());
    // When the target turns into a folder after begin, commit must refuse. The folder stays, and
    // the temporary is removed, so the listing shows only kept.txt.
    EXPECT_FALSE (writer.commit());
    EXPECT_TRUE (target.isDirectory());
    expectFolderHolds ({ "kept.txt" });
}

TEST_F (AtomicFileWriting, ATemporaryNameTakenAlreadyIsNeitherUsedNorTouched)
{
    const auto target = folder.getChildFile ("out.txt");
    const auto elsewhere = folder.getChildFile ("elsewhere.txt");
    ASSERT_TRUE (elsewhere.replaceWithText ("not yours"));
    // Someone planted a link where the first temporary would go, and a
    // folder where the second would.
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder.getChildFile (".out.txt.part"), false));
    // create() also makes the folder .out.txt.part1 that holds the file inside.
    ASSERT_TRUE (folder.getChildFile (".out.txt.part1/inside").create());

    AtomicFileWriter writer (target);
    // The writer must pass over both taken names and use a further one. The link's target and the
    // folder's file stay as they were.
    ASSERT_TRUE (writeThrough (writer, "mine"));

    EXPECT_EQ (target.loadFileAsString(), "mine");
    EXPECT_EQ (elsewhere.loadFileAsString(), "not yours");
    EXPECT_TRUE (folder.getChildFile (".out.txt.part1/inside").existsAsFile());
    // Both planted entries remain, and the writer's own temporary is gone after the commit.
    expectFolderHolds ({ "out.txt", "elsewhere.txt", ".out.txt.part", ".out.txt.part1" });
}

TEST_F (AtomicFileWriting, TemporariesOfKilledSavesAreClearedByTheNextSaveOfTheirTarget)
{
    // A save killed before it could clean up leaves its temporary; a
    // hundred of them take every name a save used to try.
    const auto target = folder.getChildFile ("voice.syx");
    ASSERT_TRUE (target.replaceWithText ("whole"));
    // Index 0 is the target itself, so the loops start at 1. The other four names look like
    // temporaries but differ in base name or suffix (".partial", ".part1x"), so they must survive.
    std::vector<std::string> others { "voice.syx", "other.syx", ".other.syx.part", ".voice.syx.partial", ".voice.syx.part1x" };
    for (size_t i = 1; i < others.size(); ++i)
        ASSERT_TRUE (folder.getChildFile (others[i]).replaceWithText ("not a temporary of voice.syx"));
    // Makes 150 leftovers: .voice.syx.part, then .voice.syx.part1 through .voice.syx.part149.
    for (int n = 0; n < 150; ++n)
        ASSERT_TRUE (folder.getChildFile (".voice.syx.part" + (n == 0 ? juce::String() : juce::String (n)))
                         .replaceWithText ("half"));

    AtomicFileWriter writer (target);
    ASSERT_TRUE (writeThrough (writer, "new"));

    EXPECT_EQ (target.loadFileAsString(), "new");
    for (size_t i = 1; i < others.size(); ++i)
        EXPECT_EQ (folder.getChildFile (others[i]).loadFileAsString(), "not a temporary of voice.syx");
    // The listing must hold exactly these five names, so every one of the 150 leftovers was
    // removed and nothing else was.
    expectFolderHolds (others);
}

TEST_F (AtomicFileWriting, AFolderWithoutTemporaryRoomRefusesAtTheStart)
{
    // The parent folder does not exist, so no temporary can be made and begin fails at once.
    AtomicFileWriter missingFolder (folder.getChildFile ("missing/out.txt"));
    EXPECT_FALSE (missingFolder.begin());

    // Ordinary files cannot be created under /proc, so begin fails and the target never appears.
    AtomicFileWriter procFile (juce::File ("/proc/tolvek-atomic-writer.txt"));
    EXPECT_FALSE (procFile.begin());
    EXPECT_FALSE (juce::File ("/proc/tolvek-atomic-writer.txt").exists());
}
TEST_F (AtomicFileWriting, ReplaceWithBytesWritesEveryByteOrLeavesTheTargetAsItWas)
{
    const auto target = folder.getChildFile ("bytes.syx");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_EQ (::chmod (pathOf (target).c_str(), 0640), 0);

    // Zero and high bytes go through unchanged, and the file keeps its bits.
    const uint8_t bytes[] = { 0xF0, 0x00, 0x20, 0x54, 0x7F, 0x00, 0xF7 };
    // Bytes are passed with an explicit length, so each zero byte is written rather than ending
    // the data.
    ASSERT_TRUE (AtomicFileWriter::replaceWithBytes (target, bytes, sizeof (bytes)));
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written, juce::MemoryBlock (bytes, sizeof (bytes)));
    // Mask 0777 compares only the permission bits.
    EXPECT_EQ (modeOf (target) & 0777, 0640u);

    // A write that fails half-way leaves the old content and no temporary.
    const std::vector<uint8_t> large (64 * 1024, 0x55);
    {
        tolvek::test::ScopedFileSizeLimit limit (4096);
        // isActive is checked so that the failure expected below really comes from the limit.
        ASSERT_TRUE (limit.isActive());
        EXPECT_FALSE (AtomicFileWriter::replaceWithBytes (target, large.data(), large.size()));
    }
    juce::MemoryBlock kept;
    ASSERT_TRUE (target.loadFileAsData (kept));
    // The seven bytes from before are still the whole file.
    EXPECT_EQ (kept, juce::MemoryBlock (bytes, sizeof (bytes)));

    // A target that is no regular file is refused at the start.
    const auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    // The folder is refused and stays a folder. The listing then shows that none of the three
    // calls left a temporary.
    EXPECT_FALSE (AtomicFileWriter::replaceWithBytes (sub, bytes, sizeof (bytes)));
    EXPECT_TRUE (sub.isDirectory());
    expectFolderHolds ({ "bytes.syx", "sub" });
}
} // namespace
