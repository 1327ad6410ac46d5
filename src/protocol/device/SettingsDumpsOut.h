#pragma once

#include "device/SysExMessages.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <optional>

/** The settings parts sent to the device that await its acknowledgement:
    each block dump (global, MIDI CC, macro, a touch curve) and the hardware
    values' commit. A save of the "GLOBAL" or "EXPERT MODE" page is several
    parts; each ends with its own row, the OK the device gave it or its
    failure with the reason, so that no save ends unsaid.

    The device acknowledges in order and names only the kind of what it
    took, so an answer ends the oldest part of its kind out. An answer no
    part awaits (a part that already ended as failed, its answer late)
    lists nothing: the row said of that part stands. */
class SettingsDumpsOut
{
public:
    /** The part a message the editor sent is, by its dump type (the commit
        as DUMP_HARDWARE, which its answer names); nothing for any other. */
    static std::optional<sysex::DumpType> partIn (const uint8_t* bytes, int length) noexcept;

    /** The row head of a part: "Dump Global", "Dump Touch curve" and the like. */
    static juce::String rowHead (sysex::DumpType type);

    void sent (sysex::DumpType type) { out.push_back (type); }

    /** The device answered a part of the type: the row for the oldest of
        them out ("Dump Global OK.", or "Dump Global fail." refused); empty
        when none of the kind is out. */
    juce::String answered (sysex::DumpType type, bool accepted);

    /** No answer can come any more (the device lost, a new connection):
        each part out ends with its failure and the reason, in the order
        sent. */
    juce::StringArray endAll (const juce::String& reason);

private:
    std::deque<sysex::DumpType> out;
};
