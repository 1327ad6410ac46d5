#include "editor/EditorUpdateTarget.h"

#include "common/DialogService.h"
#include "device/TimerIds.h"
#include "editor/MainContentComponent.h"
#include "library/category_manage.h"
#include "pages/global/allOther.h"
#include "update/UpdateMessage.h"
#include "widgets/CMidiEventTableList.h"

void EditorUpdateTarget::updateStarting()
{
    editor.setControlsEnabled (false);
}

void EditorUpdateTarget::showProgress (double value)
{
    editor.updatePanel->showProgress (value);
}

void EditorUpdateTarget::showUpdateMessage (const juce::String& text)
{
    editor.updatePanel->setMessage (text);
}

void EditorUpdateTarget::updateEnded (bool finished)
{
    if (finished)
        editor.updatePanel->showFinished();
    else
        editor.updatePanel->showFailure();
    editor.closeIfAskedDuringUpdate (finished);
}

void EditorUpdateTarget::chooseUpdateFile (std::function<void (const juce::File&)> onChosen)
{
    editor.dialogService.chooseFileToOpen (TRANS ("Please Select a file for updating..."), juce::File(), "*.bin",
                                           std::move (onChosen));
}

void EditorUpdateTarget::showUpdateAlert (const juce::String& title, const juce::String& message,
                                          const juce::String& buttonText, std::function<void()> onDismissed)
{
    editor.dialogService.showAlert (TRANS (title), TRANS (message), TRANS (buttonText), std::move (onDismissed));
}

void EditorUpdateTarget::askUpdateQuestion (const juce::String& title, const juce::String& text,
                                            const juce::String& yesText, const juce::String& noText,
                                            std::optional<uint32_t> textColour, std::function<void (bool)> onAnswer)
{
    std::optional<juce::Colour> colour;
    if (textColour.has_value())
        colour = juce::Colour (*textColour);
    editor.dialogService.showOkCancel (TRANS (title), text, TRANS (yesText), TRANS (noText), std::move (onAnswer), colour);
}

void EditorUpdateTarget::clearMonitor()
{
    editor.monitor->clearEvents();
}

int EditorUpdateTarget::deviceFirmware1Version() const
{
    // The page keeps the words the device last reported: {firmware 2, firmware 1, resource data}.
    return editor.globalPage->getFirmwareVersionWords()[1];
}

std::array<int32_t, 3> EditorUpdateTarget::pageVersionWords() const
{
    const auto& words = editor.globalPage->getFirmwareVersionWords();
    return { words[0], words[1], words[2] };
}

void EditorUpdateTarget::showVersions (const std::array<int32_t, 3>& words)
{
    // What the device now runs: the next update's routing reads it too.
    editor.globalPage->setFirmwareVersion (words[0], words[1], words[2]);
}

void EditorUpdateTarget::showLoaderPortName (const juce::String& name)
{
    editor.globalPage->getProductNameValue().setText (name, juce::dontSendNotification);
}

void EditorUpdateTarget::quietenLink (std::function<void()> whenQuiet)
{
    endDeviceWork();

    // The manager closes as the user would close it, sending its changed
    // categories; the loader waits until they are through. What a queued
    // message started meanwhile ends too, before the update holds the link.
    if (editor.categoryManager->isVisible())
        editor.handleToggleCategoryManager();
    juce::Component::SafePointer<MainContentComponent> alive (&editor);
    editor.transfers.whenCategoriesSent ([this, alive, whenQuiet = std::move (whenQuiet)] {
        if (alive == nullptr)
            return;
        endDeviceWork();
        whenQuiet();
    });
}

void EditorUpdateTarget::endDeviceWork()
{
    editor.stopTimer (TIMER_PORT_SCAN);
    // A load the connection poll has just scheduled would talk into the update.
    editor.stopTimer (TIMER_LOAD_ALL_START);
    // Each ends with its failure row: the device may hold part of it.
    editor.loadSequence.endForUpdate();
    editor.transfers.abandonPatchTransfer();
    // The device leaves for its loader: a stream it was asked for is
    // stopped while the link still lets the stop out.
    editor.stopKeyStream();
}
