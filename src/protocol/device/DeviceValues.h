#pragma once

#include "device/SysExMessages.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/** How the pages show the values the synthesizer reports: the plain rules
    behind the replies, so that the main component only applies what they
    give. Nothing here is stored or sent back. */
namespace devicevalues
{
/** A global value as the pages take it; each part only when it applies. */
struct GlobalValue
{
    std::optional<int> tempo;        // the tempo, 40..240 BPM
    std::optional<bool> clockRunning;
    std::optional<int> parameter;    // the global page's value at the same index
    std::optional<int> routingBits;
};

/** A single global change (index, 14-bit value). */
GlobalValue fromGlobalChange (int index, int value) noexcept;

/** Value k of a global dump, which lays some values out otherwise. */
GlobalValue fromGlobalDump (int k, int value) noexcept;

/** The controller number a MIDI CC slot shows: nothing above 119, and 1
    for the numbers the device keeps for itself (0, 6). */
std::optional<int> shownCcNumber (int controller) noexcept;

/** A hardware value as the expert page takes it: the two bytes of a value
    (indexes 0..15) or the two words of a key (16..40), which needs the key
    fields; nothing for any other index. */
struct HardwareValue
{
    int index = 0;
    int first = 0;
    int second = 0;
};
std::optional<HardwareValue> shownHardwareValue (const sysex::HardwareChange& change) noexcept;

bool isWhiteKey (int note) noexcept;

/** A key's level as shown, in units of 1/128 with one decimal. */
juce::String keyLevelText (int level);

/** A level report's seven-bit level in percent. */
int levelPercent (int level) noexcept;

/** The firmware version as the "GLOBAL" page shows it: the first word's
    high byte in hex, then its low byte and the low bytes of the second and
    third words in two hex digits each, joined by points ("1.02.03.04"). */
juce::String firmwareVersionText (int first, int second, int third);

/** "T", the first serial byte in hex, then the other five in two digits each. */
juce::String serialNumberText (const std::array<uint8_t, 6>& serial);
} // namespace devicevalues
