/*
 * Turns raw incoming MIDI bytes into custom messages, returning nullptr for anything it drops. A
 * SysEx message with the three-byte prefix 00 20 54 is passed on whole, under the synth or the
 * loader code. A channel voice message becomes a typed message with a 1-based channel and 7-bit
 * data. Running status and system messages other than SysEx are dropped.
 */
#include "device/MidiInputFilter.h"

#include "common/MessageCodes.h"

// True only when the name starts with either spelling and ends in "1", ignoring case for the
// ending.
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
        // The upper bound keeps the copy within the message's data buffer.
        if (length < 8 || length > kMessageDataSize)
            return nullptr;
        if (bytes[1] != 0x00 || bytes[2] != 0x20 || bytes[3] != 0x54)
            return nullptr;

        int32_t code = 0;
        // Byte 4 picks the code: 0x21 needs 0x00 next; 0x7B and 0x7D both mean the loader.
        if (bytes[4] == 0x21)
        {
            if (bytes[5] != 0x00)
                return nullptr;
            code = MSG_SYNTH_SYSEX;
        }
        else if (bytes[4] == 0x7B || bytes[4] == 0x7D)
        {
            code = MSG_LOADER_SYSEX;
        }
        else
        {
            return nullptr;
        }
        return std::make_unique<CCustomMessage> (code, (uint16_t) length, bytes);
    }

    if (status < 0x80 || status >= 0xF0)
        return nullptr;

    const int kind = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    // Program change and channel pressure carry one data byte, the rest two.
    const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    if (length < 1 + dataBytes)
        return nullptr;

    const int d1 = bytes[1] & 0x7F;
    const int d2 = dataBytes > 1 ? (bytes[2] & 0x7F) : 0;

    switch (kind)
    {
        case 0x80: return std::make_unique<CCustomMessage> (MSG_IN_NOTE_OFF, channel, d1, d2);
        // Velocity 0 counts as note off, as MIDI defines.
        case 0x90: return std::make_unique<CCustomMessage> (d2 == 0 ? MSG_IN_NOTE_OFF : MSG_IN_NOTE_ON, channel, d1, d2);
        case 0xA0: return std::make_unique<CCustomMessage> (MSG_IN_POLY_PRESSURE, channel, d1, d2);
        case 0xB0: return std::make_unique<CCustomMessage> (MSG_IN_CONTROLLER, channel, d1, d2);
        case 0xC0: return std::make_unique<CCustomMessage> (MSG_IN_PROGRAM_CHANGE, channel, d1, 0);
        case 0xD0: return std::make_unique<CCustomMessage> (MSG_IN_CHANNEL_PRESSURE, channel, d1, 0);
        // LSB first, then MSB: d1=0, d2=64 gives 8192, the centre.
        case 0xE0: return std::make_unique<CCustomMessage> (MSG_IN_PITCH_BEND, channel, d2 * 128 + d1, 0);
        default: return nullptr;
    }
}
