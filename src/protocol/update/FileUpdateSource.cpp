/*
 * Reads an update image from disk through a file stream opened only for a regular file; when there
 * is no stream, size gives -1, seek fails and read gives 0.
 */
#include "update/FileUpdateSource.h"

#include "common/FileOpen.h"

FileUpdateSource::FileUpdateSource (const juce::File& file)
{
    // Opening a FIFO would block the message thread until a writer comes.
    if (! isRegularFile (file.getFullPathName()))
        return;
    auto opened = std::make_unique<juce::FileInputStream> (file);
    if (opened->openedOk())
        stream = std::move (opened);
}

int64_t FileUpdateSource::size() const
{
    return stream != nullptr ? stream->getTotalLength() : -1;
}

bool FileUpdateSource::seek (int64_t position)
{
    // A position past the end is refused.
    return stream != nullptr && position >= 0 && position <= size() && stream->setPosition (position);
}

int FileUpdateSource::read (uint8_t* buffer, int count)
{
    // A negative read result becomes 0.
    return stream != nullptr && count > 0 ? juce::jmax (0, stream->read (buffer, count)) : 0;
}
