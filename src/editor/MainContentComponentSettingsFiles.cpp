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

bool MainContentComponent::maySetSettingsFromFile (SettingsFileHost::Block block)
{
    if (deviceLink.isHeld())
    {
        addReport ("Load file fail! An update is running.");
        return false;
    }
    // The device's answer, asked for before, would put its old values back
    // on the page after the file's went to the device: later saves would
    // then write stale values.
    const bool loading = block == SettingsFileHost::Block::global   ? loadSequence.isLoadingGlobal()
                         : block == SettingsFileHost::Block::expert ? loadSequence.isLoadingHardware()
                                                                    : loadSequence.isLoadingMacro();
    if (loading)
    {
        addReport ("Load file fail! A load is running.");
        return false;
    }
    return true;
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
