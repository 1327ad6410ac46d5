#pragma once

#include <juce_core/juce_core.h>

class DialogService;
class SettingsFileHost;

/** Saving and loading the global, expert and macro settings files. Saving
    reads the pages and writes the file in one step (a temporary beside it,
    renamed once complete); loading checks the whole file first, then sets
    the pages and sends the block to the synthesizer. Every chooser and box
    goes through the dialog service; failures end in the "Error" box and
    change nothing. */
class SettingsFiles
{
public:
    SettingsFiles (SettingsFileHost& host, DialogService& dialogs);
    ~SettingsFiles();

    /** The global and expert files are saved to a path chosen before. */
    void saveGlobalFile (const juce::String& path);
    void saveExpertFile (const juce::String& path);
    /** These ask for the file first. */
    void loadGlobalFile();
    void loadExpertFile();
    void saveMacroFile();
    void loadMacroFile();

    /** The steps after the chooser. */
    void loadGlobalFileFrom (const juce::String& path);
    void loadExpertFileFrom (const juce::String& path);
    void saveMacroFileTo (const juce::String& path);
    void loadMacroFileFrom (const juce::String& path);

private:
    using Step = void (SettingsFiles::*) (const juce::String&);
    void chooseThen (bool save, const juce::String& title, Step step);
    void write (const juce::String& path, const std::vector<uint8_t>& bytes);
    void showOpenFailure (const juce::String& path);

    SettingsFileHost& host;
    DialogService& dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SettingsFiles)
    JUCE_DECLARE_NON_COPYABLE (SettingsFiles)
};
