#pragma once

#include "common/CCustomMessage.h"

#include <cstdint>
#include <memory>

/** True for a port of the synthesizer: the name starts with "Tolvek" or
    "TolVek" (exactly) and ends with "1". */
bool isSynthPortName (const juce::String& name);

/** Turns one incoming MIDI message into the record posted to the message
    thread, or nothing when the message is dropped: System Exclusive of the
    synthesizer (8 to 8192 bytes), a firmware loader's reply that holds all
    its kind's bytes (sysex::classify), and channel messages. System messages other than System Exclusive are dropped.
    Pure: touches nothing but the bytes it is given. */
std::unique_ptr<CCustomMessage> filterIncomingMidi (const uint8_t* bytes, int length);
