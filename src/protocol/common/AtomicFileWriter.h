#pragma once

#include <juce_core/juce_core.h>

/** Replaces a file in one step. The new content is written to a temporary
    file beside the target, which takes the target's place only once it is
    complete, so a failed write never leaves a half-written file or destroys
    what the target held.

    A target that exists and is not a regular file (a folder, a FIFO, a
    socket, a device), or that the user may not write, is refused and left
    alone. A link is written through:
    the file it names is replaced, not the link. An existing file keeps its
    permission bits, and its owner and group where the process may set them.

    Typical use: begin(), write the file named by getTemporaryFile() through
    the editor's own file functions, then commit(). Whatever is not committed
    is removed when the writer goes out of scope. */
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter (const juce::File& target);
    ~AtomicFileWriter();

    /** Resolves the target and creates an empty temporary beside it, never
        following a link at the temporary's name. Temporaries of the same
        target that a killed save left behind (this user's regular files)
        are removed first. False when the target
        exists but is no regular file or not writable for the user, its
        links cannot be resolved, or no
        temporary can be created; nothing is created then. */
    bool begin();

    /** The temporary to write, once begin() succeeded. */
    const juce::File& getTemporaryFile() const noexcept { return temporary; }

    /** The file that commit() replaces: the target with its links resolved. */
    const juce::File& getResolvedTarget() const noexcept { return resolved; }

    /** Gives the temporary the target's permission bits, flushes it to the
        disk and moves it over the target. False when that fails or when the
        target has become something other than a regular file meanwhile; the
        target is then untouched and the temporary removed. */
    bool commit();

    /** Removes the temporary; the target stays as it was. */
    void discard();

    /** The whole round for bytes: begin(), the bytes written to the
        temporary with fopenWide, commit(). False when any step fails; the
        target then holds what it held before. */
    static bool replaceWithBytes (const juce::File& target, const void* data, size_t size);

private:
    juce::File target;
    juce::File resolved;
    juce::File temporary;

    JUCE_DECLARE_NON_COPYABLE (AtomicFileWriter)
};
