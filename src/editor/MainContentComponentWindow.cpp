// The main window's own controls: the list and button handlers, the switch
// that disables them during transfers, the connection indicator and the
// editor's message box.

#include "editor/MainContentComponent.h"

#include "common/DialogService.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/patchSelector.h"
#include "library/saveLoadFileDialog.h"
#include "resources/Pictures.h"
#include "widgets/CMidiEventTableList.h"
#include "widgets/CustomComboBox.h"

void MainContentComponent::comboBoxChanged (juce::ComboBox* list)
{
    if (list == outputList.get())
        postMessage (new CCustomMessage (MSG_OUTPUT_PORT_CHANGED));
    else if (list == inputList.get())
        postMessage (new CCustomMessage (MSG_INPUT_PORT_CHANGED));
    // The channel list is read whenever a channel message is sent.
}

void MainContentComponent::buttonClicked (juce::Button* button)
{
    const auto openFileDialog = [this] (int mode) {
        setControlsEnabled (false);
        fileDialog->setMode (mode);
        fileDialog->setVisible (true);
    };

    if (button == refreshButton.get())
    {
        postMessage (new CCustomMessage (MSG_REFRESH_PORTS, -1));
    }
    else if (button == loadPatchesButton.get())
    {
        openFileDialog (saveLoadFileDialog::loadFromFile);
    }
    else if (button == exportPatchesButton.get())
    {
        openFileDialog (saveLoadFileDialog::exportToFile);
    }
    else if (button == loadFromDeviceButton.get())
    {
        openFileDialog (saveLoadFileDialog::loadFromDevice);
    }
    else if (button == saveToDeviceButton.get())
    {
        openFileDialog (saveLoadFileDialog::saveToDevice);
    }
    else if (button == clearButton.get())
    {
        monitor->clearEvents();
    }
    else if (button == saveMonitorButton.get())
    {
        // The component may be gone by the time the chooser returns.
        juce::Component::SafePointer<MainContentComponent> self (this);
        dialogService.chooseFileToSave (TRANS ("save MIDI messages to file..."), juce::File(), "*.txt",
                                        [self] (const juce::File& file) {
                                            if (self != nullptr && file != juce::File())
                                                self->saveMonitorText (file.getFullPathName());
                                        });
    }
    else if (button == initSoundButton.get())
    {
        // It replaces the device's sound: not before the load-all has read
        // and shown the one the device plays.
        if (! mayRunPatchWork (PatchWork::select, "Change patch fail!"))
            return;
        selectPatch (currentBank | kSelectInitPatch, currentProgram);
        markPatchModified();
    }
    // The connection indicator and anything else: nothing.
}

void MainContentComponent::setControlsEnabled (bool enabled)
{
    // A key still held ends while its note-off can go out: before the
    // keyboard is disabled, and before an update takes the device.
    if (! enabled && keyboard->isEnabled())
        keyboardState.allNotesOff (keyboard->getMidiChannel());

    juce::Component* const controls[] = {
        sendChannelLabel.get(), outputList.get(),     pageTabs.get(),           refreshButton.get(),
        outputLabel.get(),      loadPatchesButton.get(), fileNameLabel.get(),   clearButton.get(),
        exportPatchesButton.get(), patchSelectorPanel.get(), channelList.get(), tempoLabel.get(),
        inputLabel.get(),       inputList.get(),      saveToDeviceButton.get(), loadFromDeviceButton.get(),
        saveMonitorButton.get(), patchHeading.get(),  messageHeading.get(),     keyboardHeading.get(),
        keyboard.get(),         initSoundButton.get(), tempoHeading.get(),
    };

    for (auto* control : controls)
        control->setEnabled (enabled);

    // JUCE still hands a disabled component its clicks: the disabled
    // keyboard lets them through, so no key lights up under the mouse.
    keyboard->setInterceptsMouseClicks (enabled, enabled);
}

void MainContentComponent::setConnectedPicture (bool connected)
{
    const auto picture = connectionPicture (connected);
    const float opacity = connected ? 0.9f : 0.286f;

    connectionIndicator->setImages (false, true, true,
                                    picture, opacity, juce::Colour (0x00000000),
                                    picture, 1.0f, juce::Colour (0x00000000),
                                    picture, 1.0f, juce::Colour (0x00000000));
}

void MainContentComponent::showAlertMessage (const juce::String& title, const juce::String& message,
                                             const juce::String& buttonText)
{
    dialogService.showAlert (title, message, buttonText);
}
