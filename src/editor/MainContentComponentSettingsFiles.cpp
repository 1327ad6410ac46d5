// The settings files' operations of the main component: each hands over to
// the settings files, which read and set the pages and send the block.

#include "editor/MainContentComponent.h"

#include "common/DialogService.h"
#include "library/SettingsFiles.h"

void MainContentComponent::saveGlobalFile (const juce::String& path)
{
    settingsFiles->saveGlobalFile (path);
}

void MainContentComponent::saveExpertFile (const juce::String& path)
{
    settingsFiles->saveExpertFile (path);
}

void MainContentComponent::loadGlobalFile()
{
    settingsFiles->loadGlobalFile();
}

void MainContentComponent::loadExpertFile()
{
    settingsFiles->loadExpertFile();
}

void MainContentComponent::saveMacroFile()
{
    settingsFiles->saveMacroFile();
}

void MainContentComponent::loadMacroFile()
{
    settingsFiles->loadMacroFile();
}

bool MainContentComponent::maySetSettingsFromFile()
{
    // A file beside a load goes out: an answer it overtakes is asked for
    // again by the load, which then brings the file's values. Refused, the
    // file sets nothing either: the values it sets go out one by one.
    return maySaveBlock ("Load file fail!");
}

void MainContentComponent::askForSettingsFileToSave (bool global)
{
    juce::Component::SafePointer<MainContentComponent> self (this);
    dialogService.chooseFileToSave (global ? TRANS ("save Global parameters to file...")
                                           : TRANS ("save SETUP parameters to file..."),
                                    juce::File(), "*.syx", [self, global] (const juce::File& file) {
                                        if (self == nullptr || file == juce::File())
                                            return;
                                        if (global)
                                            self->saveGlobalFile (file.getFullPathName());
                                        else
                                            self->saveExpertFile (file.getFullPathName());
                                    });
}
