// The patch store without a device: the factory bank the editor carries, or
// a text bank that replaces it.

#include "editor/MainContentComponent.h"

#include "common/FileOpen.h"
#include "library/TextBankReader.h"
#include "library/patchSelector.h"
#include "pages/voice/tabArgOsc.h"
#include "resources/FactoryBank.h"

#include <cstdio>

void MainContentComponent::fillStoreFromFactoryBank()
{
    static_assert (FactoryBank::size == patchStoreSize, "the factory bank fills the store exactly");

    patchStore.clearQuick();
    patchStore.ensureStorageAllocated (patchStoreSize);
    for (const auto byte : FactoryBank::data())
        patchStore.add (byte & 0x7F);
    held.patches().takeAllAsStandIns();
}

void MainContentComponent::loadSoundBankFile (const juce::String& path)
{
    // An absolute path stays itself; anything else, the one blank included,
    // is a name in the text-bank folder.
    const auto folder = textBankFolder == juce::File() ? juce::File::getCurrentWorkingDirectory() : textBankFolder;
    const auto file = folder.getChildFile (path);

    std::vector<int32_t> values;
    if (std::FILE* stream = fopenWide (file.getFullPathName().toWideCharPointer(), L"rt"))
    {
        values = textbank::readTextBank (stream);
        std::fclose (stream);
    }

    if ((int) values.size() == patchStoreSize)
    {
        textbank::tidyTextBank (values);
        patchStore.clearQuick();
        patchStore.addArray (values.data(), patchStoreSize);
        held.patches().takeAllAsStandIns();
        fileNameLabel->setText (file.getFullPathName(), juce::dontSendNotification);
        addReport ("Load " + file.getFullPathName());
    }
    else
    {
        fillStoreFromFactoryBank(); // silently, whatever was wrong with the text
    }

    patchSelectorPanel->setControlsEnabled (true);

    // Shown, not sent: whatever output is open, the bank is the editor's own.
    const bool sendBefore = sendOnSelect;
    sendOnSelect = false;
    selectPatch (currentBank, currentProgram);
    sendOnSelect = sendBefore;
    oscPage->refreshWavePictures(); // the lists were set silently

    updateAllPatchNames();
    patchSelectorPanel->fillPatchCombo (currentBank);
    patchSelectorPanel->selectPatch (currentBank, currentProgram);
}
