#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace tolvek::test
{
/** A folder of its own under the temporary folder, removed with the object.
    Its name is unique, so that tests running side by side in several
    processes never share one. */
struct ScratchFolder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tolvek-test-" + juce::Uuid().toDashedString());

    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const void* data, size_t size) const
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (data, size);
        if (size == 0)
            file.create(); // replaceWithData removes the file for no data
        return file;
    }

    juce::File write (const juce::String& name, const std::string& text) const
    {
        return write (name, text.data(), text.size());
    }
};
} // namespace tolvek::test
