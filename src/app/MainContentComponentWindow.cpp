// The main window's own controls: the list and button handlers, the switch
// that disables them during transfers, and the editor's message box.

#include "app/MainContentComponent.h"

#include "app/DialogService.h"
#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "library/patchSelector.h"
#include "widgets/CustomComboBox.h"

// Only the output and input lists post anything: each change posts a port-change message instead
// of switching the port here, and any other list, the channel list included, falls through without
// one.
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
    // Only the refresh button is handled here, and its message carries -1 as its value; any other
    // button reaching this handler does nothing.
    if (button == refreshButton.get())
        postMessage (new CCustomMessage (MSG_REFRESH_PORTS, -1));
}

void MainContentComponent::setControlsEnabled (bool enabled)
{
    // Every control in this list is switched together, so a control left out stays usable during a
    // transfer. Each entry is dereferenced without a check, so all of them must already exist when
    // this is called.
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
}

void MainContentComponent::showAlertMessage (const juce::String& title, const juce::String& message,
                                             const juce::String& buttonText)
{
    // Passed through unchanged, so an empty button text, as the monitor export gives, reaches the
    // dialog service as it is.
    dialogService.showAlert (title, message, buttonText);
}
