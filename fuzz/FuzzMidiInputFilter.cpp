// The edge of the MIDI input thread: any bytes, any length. What passes must
// be a record the message thread can take as it is.

#include "common/MessageCodes.h"
#include "device/MidiInputFilter.h"
#include "device/SysExMessages.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the message is caught.
    const std::vector<uint8_t> bytes (data, data + size);
    const auto record = filterIncomingMidi (bytes.empty() ? nullptr : bytes.data(), (int) bytes.size());
    if (record == nullptr)
        return 0;

    const int code = record->code;
    if (code == MSG_SYNTH_SYSEX || code == MSG_LOADER_SYSEX)
    {
        // Whole System Exclusive messages only, copied byte for byte.
        if (bytes.size() < 8 || bytes.size() > (size_t) kMessageDataSize || bytes[0] != 0xF0)
            std::abort();
        if (record->p1 != (int) bytes.size() || std::memcmp (record->data, bytes.data(), bytes.size()) != 0)
            std::abort();
        // A loader reply passes only as a known kind with all its bytes.
        const auto message = sysex::classify (bytes.data(), (int) bytes.size());
        if (code == MSG_LOADER_SYSEX
            && (message.loaderKind == sysex::LoaderKind::none || message.flaw != sysex::Flaw::none))
            std::abort();
        return 0;
    }

    // A channel message: channel 1..16 and seven-bit data (14 bits for a bend).
    if (code < MSG_IN_NOTE_OFF || code > MSG_IN_PITCH_BEND)
        std::abort();
    if (record->p1 < 1 || record->p1 > 16)
        std::abort();
    const int limit = code == MSG_IN_PITCH_BEND ? 16384 : 128;
    if (record->p2 < 0 || record->p2 >= limit || record->p3 < 0 || record->p3 >= 128)
        std::abort();
    if (bytes[0] < 0x80 || bytes[0] >= 0xF0)
        std::abort();
    return 0;
}
