/*
 * Keeps the settings parts the editor has sent and the device has not yet answered, as a deque of
 * dump types in send order. partIn picks such parts out of outgoing messages, and sent appends
 * each one. answered removes the oldest entry of the named type and returns its row. endAll fails
 * every entry still waiting. rowHead gives the label used in every row.
 */
#include "device/SettingsDumpsOut.h"

#include <algorithm>

std::optional<sysex::DumpType> SettingsDumpsOut::partIn (const uint8_t* bytes, int length) noexcept
{
    // A data message needs at least 12 bytes before bytes 7 and 8 are read. Anything other than a
    // synth-framed data message is never a part.
    if (sysex::frameOf (bytes, length) != sysex::Frame::synth || length < 12 || bytes[6] != sysex::CMD_DATA)
        return std::nullopt;

    if (bytes[7] == sysex::ITEM_DATA_DUMP)
    {
        switch (bytes[8])
        {
            case sysex::DUMP_GLOBAL:
            case sysex::DUMP_MACRO:
            case sysex::DUMP_TOUCH_CURVE:
            case sysex::DUMP_MIDI_CC: return (sysex::DumpType) bytes[8];
            default: return std::nullopt;
        }
    }

    // The hardware values go out one by one; the commit after them is what
    // the device acknowledges.
    const auto commit = sysex::buildHardwareCommit();
    // A hardware message counts only when it matches the commit byte for byte; any other hardware
    // change is not a part.
    if (length == (int) commit.size() && std::equal (commit.begin(), commit.end(), bytes))
        return sysex::DUMP_HARDWARE;
    return std::nullopt;
}

juce::String SettingsDumpsOut::rowHead (sysex::DumpType type)
{
    switch (type)
    {
        case sysex::DUMP_GLOBAL: return "Dump Global";
        case sysex::DUMP_MACRO: return "Dump MACRO";
        case sysex::DUMP_HARDWARE: return "Dump Hardware";
        case sysex::DUMP_TOUCH_CURVE: return "Dump Touch curve";
        case sysex::DUMP_MIDI_CC: return "Dump MIDI CC";
        case sysex::DUMP_PATCH:
        case sysex::DUMP_CATEGORY: break; // the transfers' own rows
    }
    return "Dump";
}

juce::String SettingsDumpsOut::answered (sysex::DumpType type, bool accepted)
{
    // find returns the first match, which is the oldest, because sent appends at the back.
    const auto part = std::find (out.begin(), out.end(), type);
    if (part == out.end())
        return {};
    out.erase (part);
    return rowHead (type) + (accepted ? " OK." : " fail.");
}

juce::StringArray SettingsDumpsOut::endAll (const juce::String& reason)
{
    juce::StringArray rows;
    for (const auto type : out)
        rows.add (rowHead (type) + " fail. " + reason);
    out.clear();
    return rows;
}
