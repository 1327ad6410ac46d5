// The port link as the window shows it: the device link finds, opens and
// closes the ports of a role, the port lists show them; sending, and
// handing incoming messages to the message thread.

#include "editor/MainContentComponent.h"

#include "common/MessageCodes.h"
#include "device/MidiInputFilter.h"
#include "device/MidiPortService.h"
#include "pages/global/allOther.h"
#include "widgets/CMidiEventTableList.h"
#include "widgets/CustomComboBox.h"

#include <utility>

void MainContentComponent::openDeviceOutput (PortRole role)
{
    stopKeyStream();

    const auto listing = deviceLink.openOutput (role);
    reportPortError();
    const auto& names = listing.names;
    outputList->clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        outputList->addItem (names[i], i + 1);

    if (names.isEmpty())
        return;

    for (int i = 0; i < names.size(); ++i)
        outputList->setItemEnabled (i + 1, i == listing.chosen);

    if (listing.chosen >= 0)
    {
        outputList->setSelectedItemIndex (listing.chosen, juce::dontSendNotification);
        return;
    }

    // Without the loader's port the output stays closed: its messages must
    // never reach some other device's port.
    if (role == PortRole::loader)
        return;

    // No port of the role: the computer's first output is opened through
    // the list's own change notification, as a stand-in that gets nothing
    // of the device's work.
    standInOutputDue = true;
    outputList->setSelectedItemIndex (0, juce::sendNotificationAsync);
}

void MainContentComponent::openDeviceInput (PortRole role)
{
    const auto listing = deviceLink.openInput (role, *this);
    reportPortError();
    const auto& names = listing.names;
    inputList->clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        inputList->addItem (names[i], i + 1);

    for (int i = 0; i < names.size(); ++i)
        inputList->setItemEnabled (i + 1, i == listing.chosen);

    if (listing.chosen >= 0)
    {
        inputList->setSelectedItemIndex (listing.chosen, juce::dontSendNotification);
        globalPage->getProductNameValue().setText (names[listing.chosen], juce::dontSendNotification);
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
    // The update owns the ports until it lets the link go.
    if (deviceLink.isHeld())
        return;
    stopKeyStream();
    // The stand-in opened for want of the synthesizer's output is no port
    // of the device's, unless the user chose another, or the synthesizer's.
    const int index = outputList->getSelectedItemIndex();
    const bool standIn = std::exchange (standInOutputDue, false) && index == 0
                         && ! DeviceLink::isPortOfRole (outputList->getText(), PortRole::synthesizer);
    deviceLink.openOutputAt (index, ! standIn);
}

void MainContentComponent::openChosenInput()
{
    if (deviceLink.isHeld())
        return;
    stopKeyStream();
    deviceLink.closeInput();
    allNotesOff();

    const int index = inputList->getSelectedItemIndex();
    if (deviceLink.openInputAt (index, *this))
        inputList->setSelectedItemIndex (index, juce::dontSendNotification);

    resetControllerSelection();
}

void MainContentComponent::closeBothPorts()
{
    stopKeyStream();
    deviceLink.closeBoth();
}

void MainContentComponent::closeInput()
{
    deviceLink.closeInput();
}

void MainContentComponent::allNotesOff()
{
    keyboard->clearKeyMappings();
    for (int channel = 1; channel <= 16; ++channel)
        keyboardState.allNotesOff (channel);
    keyboardState.reset();
}

bool MainContentComponent::sendSysEx (const uint8_t* bytes, int length)
{
    if (! deviceLink.hasOutput() || bytes == nullptr || length <= 0)
        return false;

    // Nothing goes out while an update holds the link, and the monitor
    // lists only what went out.
    if (! deviceLink.send (bytes, length))
        return false;
    monitor->addSysEx (MONITOR_OUT, bytes, length);
    // Whatever sent it (a page's save, a settings file, the commit), a
    // settings part ends with its row.
    transfers.messageSent (bytes, length);
    return true;
}

bool MainContentComponent::holdsWhatGoesOut (const OutgoingContent& content) const
{
    if (content.kind == OutgoingContent::Kind::initPatch)
        return pagesMayGoOutAsTheirSlot();
    return held.holds (content);
}

void MainContentComponent::sendChannelMessage (int status, int data1, int data2)
{
    sendChannelMessageOn (juce::jmax (0, channelList->getSelectedItemIndex()), status, data1, data2);
}

bool MainContentComponent::sendChannelMessageOn (int channel, int status, int data1, int data2)
{
    if (! deviceLink.hasOutput())
        return false;

    const juce::MidiMessage message ((int) (uint8_t) (status + channel), (int) (uint8_t) data1, (int) (uint8_t) data2, 0.0);
    if (! deviceLink.send (message.getRawData(), message.getRawDataSize()))
        return false;
    monitor->addEvent (MONITOR_OUT, message);
    return true;
}

void MainContentComponent::addReport (const juce::String& text)
{
    monitor->addReport (text);
}

bool MainContentComponent::listsNoRefusal (const juce::String& refusal)
{
    if (refusal.isEmpty())
        return true;
    addReport (refusal);
    return false;
}

void MainContentComponent::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (midiChannel != keyboard->getMidiChannel())
        return;

    // A disabled keyboard plays nothing: JUCE hands it clicks all the same,
    // and the update or the file dialog owns the device meanwhile. The note
    // is taken back at once, so no key stays drawn down either.
    if (! keyboard->isEnabled())
    {
        keyboardState.noteOff (midiChannel, midiNoteNumber, 0.0f);
        return;
    }

    int velocityByte = (int) (velocity * 127.0f);
    if (velocityByte == 0)
        velocityByte = 1;

    // The same key played again on another channel: the first note's own
    // note-off would not reach it any more.
    const int channel = juce::jmax (0, channelList->getSelectedItemIndex());
    auto& sounding = soundingNotes[(size_t) (midiNoteNumber & 127)];
    if (sounding && sounding->channel != channel)
        endSoundingNote (midiNoteNumber);

    if (sendChannelMessageOn (channel, 0x90, midiNoteNumber, velocityByte))
        sounding = SoundingNote { channel, deviceLink.outputNumber() };
}

void MainContentComponent::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float)
{
    // The keyboard's notes were ended before it was disabled.
    if (midiChannel != keyboard->getMidiChannel() || ! keyboard->isEnabled())
        return;

    endSoundingNote (midiNoteNumber);
}

void MainContentComponent::endSoundingNote (int note)
{
    // A note-off goes where its note-on went: on the channel chosen then,
    // and never on an output opened since, which reaches another port (or
    // the same one anew, after its note was ended before it closed).
    const auto sounding = std::exchange (soundingNotes[(size_t) (note & 127)], std::nullopt);
    if (sounding && sounding->output == deviceLink.outputNumber())
        sendChannelMessageOn (sounding->channel, 0x90, note, 0);
}

void MainContentComponent::releaseKeysBeforeOutputCloses()
{
    // The keys go up as if let go; what a disabled keyboard still sounds
    // ends too.
    keyboardState.allNotesOff (keyboard->getMidiChannel());
    for (int note = 0; note < (int) soundingNotes.size(); ++note)
        endSoundingNote (note);
}

void MainContentComponent::midiReceived (const uint8_t* bytes, int length)
{
    // MIDI input thread: filter, stamp the synthesizer's messages with
    // their place in the traffic, and hand over by value, nothing else.
    if (auto record = filterIncomingMidi (bytes, length))
    {
        if (record->code == MSG_SYNTH_SYSEX)
            record->p2 = (int32_t) deviceLink.stampArrival();
        else if (record->code == MSG_IN_PROGRAM_CHANGE) // a pick on the device, ordered as a picked dump is
            record->p3 = (int32_t) deviceLink.stampArrival();
        postMessage (record.release());
    }
}

void MainContentComponent::resetControllerSelection()
{
    rpnNumber.fill (127);
    nrpnNumber.fill (127);
    rpnSelected.fill (false);
}
