/*
 * Sorts raw incoming MIDI bytes into records for the message thread. System Exclusive is passed on
 * or dropped according to the sysex classifier's verdict. Channel messages are decoded into a
 * kind, a channel from 1 to 16 and data values, and anything else yields null. isSynthPortName
 * picks the synthesizer's port by its name alone.
 */
#include "device/MidiInputFilter.h"

#include "common/MessageCodes.h"
#include "device/SysExMessages.h"

bool isSynthPortName (const juce::String& name)
{
    return (name.startsWith ("Tolvek") || name.startsWith ("TolVek")) && name.endsWithIgnoreCase ("1");
}

std::unique_ptr<CCustomMessage> filterIncomingMidi (const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length < 1)
        return nullptr;

    const uint8_t status = bytes[0];

    if (status == 0xF0)
    {
        // The synthesizer's messages go on whether well formed or not, since
        // the replies answer a malformed one (a repeat, a row). A loader
        // reply goes on only when it is one and holds all its kind's bytes:
        // the updater reads it by position.
        if (length > kMessageDataSize)
            return nullptr;
        const auto message = sysex::classify (bytes, length);
        switch (message.frame)
        {
            case sysex::Frame::synth: return std::make_unique<CCustomMessage> (MSG_SYNTH_SYSEX, (uint16_t) length, bytes);
            case sysex::Frame::loader:
                if (message.loaderKind == sysex::LoaderKind::none || message.flaw != sysex::Flaw::none)
                    return nullptr;
                return std::make_unique<CCustomMessage> (MSG_LOADER_SYSEX, (uint16_t) length, bytes);
            case sysex::Frame::none: return nullptr;
        }
        return nullptr;
    }

    // A data byte in the status position, or any system message F1..FF, is dropped here, because
    // F0 was handled above.
    if (status < 0x80 || status >= 0xF0)
        return nullptr;

    const int kind = status & 0xF0;
    // Channels are reported 1-based: status 0x93 gives kind 0x90 and channel 4.
    const int channel = (status & 0x0F) + 1;
    const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    // A message that is short of its data bytes is dropped instead of being read past its end.
    if (length < 1 + dataBytes)
        return nullptr;

    // Masking keeps each data value in 0..127 even when a byte carries its high bit.
    const int d1 = bytes[1] & 0x7F;
    const int d2 = dataBytes > 1 ? (bytes[2] & 0x7F) : 0;

    switch (kind)
    {
        case 0x80: return std::make_unique<CCustomMessage> (MSG_IN_NOTE_OFF, channel, d1, d2);
        // A note on with velocity 0 is reported as a note off, as MIDI allows.
        case 0x90: return std::make_unique<CCustomMessage> (d2 == 0 ? MSG_IN_NOTE_OFF : MSG_IN_NOTE_ON, channel, d1, d2);
        case 0xA0: return std::make_unique<CCustomMessage> (MSG_IN_POLY_PRESSURE, channel, d1, d2);
        case 0xB0: return std::make_unique<CCustomMessage> (MSG_IN_CONTROLLER, channel, d1, d2);
        case 0xC0: return std::make_unique<CCustomMessage> (MSG_IN_PROGRAM_CHANGE, channel, d1, 0);
        case 0xD0: return std::make_unique<CCustomMessage> (MSG_IN_CHANNEL_PRESSURE, channel, d1, 0);
        // Pitch bend joins LSB d1 and MSB d2 into 0..16383: the centre bytes 0x00 0x40 give 64 *
        // 128 = 8192.
        case 0xE0: return std::make_unique<CCustomMessage> (MSG_IN_PITCH_BEND, channel, d2 * 128 + d1, 0);
        default: return nullptr;
    }
}
