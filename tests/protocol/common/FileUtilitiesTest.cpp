/*
 * Tests the C-level file helpers: fopenWide with wide-character paths, TextLogger with logPrint
 * and logWrite, and readFileHead. Each test works in its own folder named by a JUCE TemporaryFile,
 * created in SetUp and removed in TearDown. Results are compared byte for byte, including paths
 * with non-ASCII names, text cut to a fixed length, and refusals for null, empty, overlong,
 * missing and non-regular inputs.
 */
#include "common/FileOpen.h"
#include "common/TextLogger.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <juce_core/juce_core.h>

namespace
{
class FileUtilities : public ::testing::Test
{
protected:
    // TemporaryFile only supplies a unique name here, and SetUp creates the folder at it.
    juce::TemporaryFile tempFolder;
    juce::File folder;

    void SetUp() override
    {
        folder = tempFolder.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // A failed read leaves the block empty, so the comparison that follows fails instead of the
    // test stopping.
    static juce::MemoryBlock contents (const juce::File& f)
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return block;
    }
};

TEST_F (FileUtilities, FopenWideRefusesNullAndEmptyNames)
{
    // A null name, a null mode, an empty name and a missing file must each give nullptr.
    EXPECT_EQ (fopenWide (nullptr, L"rb"), nullptr);
    const auto path = folder.getChildFile ("a.syx").getFullPathName();
    EXPECT_EQ (fopenWide (path.toWideCharPointer(), nullptr), nullptr);
    EXPECT_EQ (fopenWide (L"", L"rb"), nullptr);
    EXPECT_EQ (fopenWide (folder.getChildFile ("missing.syx").getFullPathName().toWideCharPointer(), L"rb"), nullptr);
}

TEST_F (FileUtilities, FopenWideOpensNonAsciiPathsUnderTheirUtf8Name)
{
    // Accented, CJK and a character outside the basic plane.
    const auto sub = folder.getChildFile (juce::String (juce::CharPointer_UTF8 ("K\xc3\xa4nguru \xe9\x9f\xb3 \xf0\x9f\x8e\xb9")));
    ASSERT_TRUE (sub.createDirectory());
    const auto file = sub.getChildFile (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9.syx")));

    std::FILE* f = fopenWide (file.getFullPathName().toWideCharPointer(), L"wb");
    ASSERT_NE (f, nullptr);
    const uint8_t bytes[] = { 0xF0, 0x7E, 0xF7 };
    EXPECT_EQ (std::fwrite (bytes, 1, 3, f), 3u);
    EXPECT_EQ (std::fclose (f), 0);

    EXPECT_TRUE (file.existsAsFile());
    // Reading back through juce::File shows the file exists under the name JUCE itself uses.
    EXPECT_EQ (contents (file), juce::MemoryBlock (bytes, 3));
}

TEST_F (FileUtilities, LogPrintWritesExactlyItsFormattedText)
{
    const auto file = folder.getChildFile ("monitor.txt");
    {
        TextLogger logger;
        ASSERT_TRUE (logger.open (file.getFullPathName().toWideCharPointer()));
        logPrint (logger, "\n");
        logWrite (logger, L"100% F0 7E");
        logPrint (logger, "%d-%s", 7, "x");
        EXPECT_TRUE (logger.close());
    }
    // Neither helper adds separators or newlines, and logWrite passes "100%" through unformatted.
    EXPECT_EQ (file.loadFileAsString(), "\n100% F0 7E7-x");

    // Without an open file nothing is written and nothing breaks.
    TextLogger closed;
    // Calls on a logger that was never opened are ignored.
    logPrint (closed, "\n");
    logWrite (closed, L"text");
    EXPECT_FALSE (closed.isOpen());
}

TEST_F (FileUtilities, LogPrintWritesTextThatOutlivesItsFormatting)
{
    // Freed memory is overwritten at once, so a formatted text that is read
    // after its buffer was released comes out as garbage instead of by luck.
    mallopt (M_PERTURB, 0x5A);
    const std::string longText (1000, 'q');
    const auto file = folder.getChildFile ("rows.txt");
    {
        TextLogger logger;
        ASSERT_TRUE (logger.open (file.getFullPathName().toWideCharPointer()));
        logPrint (logger, "%s|", longText.c_str());
        logPrint (logger, "\n");
        // The 1000-character line is kept whole, so the 2000-character text is cut to 1023
        // characters by length alone.
        logPrint (logger, "%s", std::string (2000, 'z').c_str()); // cut at 1023 bytes
    }
    // Turned off again before the check so later tests run with normal allocation.
    mallopt (M_PERTURB, 0);
    EXPECT_EQ (file.loadFileAsString().toStdString(), longText + "|\n" + std::string (1023, 'z'));
}

TEST_F (FileUtilities, LogWriteKeepsNonAsciiTextAsUtf8)
{
    const auto file = folder.getChildFile ("report.txt");
    const juce::String text (juce::CharPointer_UTF8 ("Load C:\\Users\\J\xc3\xb6rg\\\xe9\x9f\xb3.syx"));
    {
        TextLogger logger;
        ASSERT_TRUE (logger.open (file.getFullPathName().toWideCharPointer()));
        logWrite (logger, text.toWideCharPointer());
    }
    // Decoding the raw bytes as UTF-8 must give back the original text, so logWrite stored UTF-8
    // and not wide characters.
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) contents (file).getData(), (int) contents (file).getSize()), text);
}

TEST_F (FileUtilities, TextLoggerRefusesOverlongPathsAndMissingFolders)
{
    TextLogger logger;
    // One character past maxPathLength must be refused.
    const std::wstring tooLong (TextLogger::maxPathLength + 1, L'a');
    EXPECT_FALSE (logger.open (tooLong));
    EXPECT_FALSE (logger.open (folder.getChildFile ("no/such/folder.txt").getFullPathName().toWideCharPointer()));
    // Neither failed open leaves the logger open.
    EXPECT_FALSE (logger.isOpen());
}
TEST_F (FileUtilities, ReadFileHeadReadsTheStartOfRegularFilesOnly)
{
    const uint8_t bytes[] = { 0xF0, 0x00, 0x20, 0x54, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7 };
    const auto file = folder.getChildFile ("head.syx");
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));
    const auto path = file.getFullPathName();

    // Asking for fewer bytes than the file holds returns that prefix, and asking for more returns
    // all ten. Asking for zero returns an empty vector that still counts as success.
    EXPECT_EQ (readFileHead (path, 4), std::vector<uint8_t> (bytes, bytes + 4));
    EXPECT_EQ (readFileHead (path, 100), std::vector<uint8_t> (bytes, bytes + sizeof (bytes)));
    EXPECT_EQ (readFileHead (path, 0), std::vector<uint8_t>());

    // The result tests false for an empty path, a missing file and a folder.
    EXPECT_FALSE (readFileHead ({}, 100));
    EXPECT_FALSE (readFileHead (folder.getChildFile ("missing.syx").getFullPathName(), 100));
    EXPECT_FALSE (readFileHead (folder.getFullPathName(), 100));

    // Opening a FIFO would wait for a writer that never comes.
    const auto fifo = folder.getChildFile ("pipe.syx");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // The FIFO must be refused without blocking, since opening it would wait for a writer.
    EXPECT_FALSE (readFileHead (fifo.getFullPathName(), 100));
}
} // namespace
