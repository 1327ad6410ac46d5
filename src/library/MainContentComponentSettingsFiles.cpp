// The settings files' operations of the main component: each hands over to
// the settings files, which read and set the pages and send the block.

#include "app/MainContentComponent.h"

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
