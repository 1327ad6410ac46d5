// The port link: finding the synthesizer's ports, opening and closing them,
// sending, and handing incoming messages to the message thread.

#include "editor/MainContentComponent.h"

#include "device/MidiInputFilter.h"
#include "device/MidiPortService.h"
#include "pages/global/allOther.h"
#include "widgets/CMidiEventTableList.h"
#include "widgets/CustomComboBox.h"

void MainContentComponent::openSynthOutput()
{
    keyStreamOn = false;

    const auto names = portService.getOutputNames();
    reportPortError();
    outputList->clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        outputList->addItem (names[i], i + 1);

    synthOutput.reset();

    if (names.isEmpty())
        return;

    for (int i = 0; i < names.size(); ++i)
        outputList->setItemEnabled (i + 1, false);

    for (int i = 0; i < names.size(); ++i)
    {
        if (! isSynthPortName (names[i]))
            continue;

        outputList->setItemEnabled (i + 1, true);
        outputList->setSelectedItemIndex (i, juce::dontSendNotification);
        synthOutput = portService.openOutput (i);
        if (synthOutput != nullptr)
            portState |= outputOpen;
        return;
    }

    // No synthesizer: the computer's first output is opened through the
    // list's own change notification.
    outputList->setSelectedItemIndex (0, juce::sendNotificationAsync);
}

void MainContentComponent::openSynthInput()
{
    const auto names = portService.getInputNames();
    reportPortError();
    inputList->clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        inputList->addItem (names[i], i + 1);

    if (! names.isEmpty())
    {
        for (int i = 0; i < names.size(); ++i)
            inputList->setItemEnabled (i + 1, false);

        for (int i = 0; i < names.size(); ++i)
        {
            if (! isSynthPortName (names[i]))
                continue;

            if (synthInput != nullptr)
                synthInput->stop();
            synthInput = portService.openInput (i, *this);
            if (synthInput == nullptr)
                continue;

            inputList->setItemEnabled (i + 1, true);
            synthInput->start();
            inputList->setSelectedItemIndex (i, juce::dontSendNotification);
            portState |= inputOpen;
            globalPage->getProductNameLabel().setText (names[i], juce::dontSendNotification);
            break;
        }
    }

    resetControllerSelection();
}

void MainContentComponent::reportPortError()
{
    // The system repeats its complaint on every listing while it lacks
    // something (no sequencer, say), and the connection poll lists every
    // second: each complaint is printed once, and again only after a
    // listing without it.
    const auto error = portService.getListingError();
    if (error == printedPortError)
        return;

    printedPortError = error;
    if (error.isNotEmpty())
        juce::Logger::writeToLog (error);
}

void MainContentComponent::openChosenOutput()
{
    synthOutput.reset();
    const int index = outputList->getSelectedItemIndex();
    if (index >= 0)
        synthOutput = portService.openOutput (index);
}

void MainContentComponent::openChosenInput()
{
    if (synthInput != nullptr)
        synthInput->stop();

    allNotesOff();

    const int index = inputList->getSelectedItemIndex();
    synthInput.reset();
    if (index >= 0)
        synthInput = portService.openInput (index, *this);

    if (synthInput != nullptr)
    {
        synthInput->start();
        inputList->setSelectedItemIndex (index, juce::dontSendNotification);
    }

    resetControllerSelection();
}

void MainContentComponent::closeBothPorts()
{
    portState = 0;
    synthOutput.reset();
    closeInput();
}

void MainContentComponent::closeInput()
{
    if (synthInput == nullptr)
        return;

    synthInput->stop();
    synthInput.reset();
}

void MainContentComponent::allNotesOff()
{
    keyboard->clearKeyMappings();
    for (int channel = 1; channel <= 16; ++channel)
        keyboardState.allNotesOff (channel);
    keyboardState.reset();
}

void MainContentComponent::sendSysEx (const uint8_t* bytes, int length)
{
    if (synthOutput == nullptr || bytes == nullptr || length <= 0)
        return;

    synthOutput->sendMessageNow (bytes, length);
    monitor->addSysEx (MONITOR_OUT, bytes, length);
}

void MainContentComponent::sendChannelMessage (int status, int data1, int data2)
{
    if (synthOutput == nullptr)
        return;

    const auto channel = juce::jmax (0, channelList->getSelectedItemIndex());
    const juce::MidiMessage message ((int) (uint8_t) (status + channel), (int) (uint8_t) data1, (int) (uint8_t) data2, 0.0);
    synthOutput->sendMessageNow (message.getRawData(), message.getRawDataSize());
    monitor->addEvent (MONITOR_OUT, message);
}

void MainContentComponent::addReport (const juce::String& text)
{
    monitor->addReport (text);
}

void MainContentComponent::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (midiChannel != keyboard->getMidiChannel())
        return;

    int velocityByte = (int) (velocity * 127.0f);
    if (velocityByte == 0)
        velocityByte = 1;
    sendChannelMessage (0x90, midiNoteNumber, velocityByte);
}

void MainContentComponent::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float)
{
    if (midiChannel != keyboard->getMidiChannel())
        return;

    sendChannelMessage (0x90, midiNoteNumber, 0);
}

void MainContentComponent::midiReceived (const uint8_t* bytes, int length)
{
    // MIDI input thread: filter and hand over by value, nothing else.
    if (auto record = filterIncomingMidi (bytes, length))
        postMessage (record.release());
}

void MainContentComponent::resetControllerSelection()
{
    rpnNumber.fill (127);
    nrpnNumber.fill (127);
    rpnSelected.fill (false);
}
