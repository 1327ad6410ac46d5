/*
 * Turns the numbers the synthesizer reports into what the pages show: global values become
 * optional tempo, clock state, page parameter or routing bits, and hardware, level, version and
 * serial values become fields or text. Nothing is kept between calls; callers apply only the parts
 * that come back set.
 */
#include "device/DeviceValues.h"

#include "device/GlobalBlock.h"
#include "device/MidiCcMap.h"

namespace devicevalues
{
using namespace globalblock;

namespace
{
// A single change reaches the page's values up to this one (23, the
// audio interface, has a form of its own), a dump every value the page holds.
constexpr int kLastSingleChange = GB_DIN_MIDI_IN_TO_ENGINE;
constexpr int kLastDumpValue = kPageValues - 1;
} // namespace

GlobalValue fromGlobalChange (int index, int value) noexcept
{
    // A change carries a 14-bit value as two seven-bit halves: 257 gives high 2 and low 1.
    const int high = value >> 7;
    const int low = value & 0x7F;

    GlobalValue v;
    // The tempo and the clock are tested before the range check because both indexes lie inside
    // 0..22; an index that matches no case leaves every part empty.
    if (index == GB_TEMPO)
        v.tempo = takenTempo (value);
    else if (index == GB_CLOCK)
    {
        // Clock-running state in the high bits, the receive-clock switch in the low ones.
        v.clockRunning = high != 0;
        v.parameter = low != 0 ? 1 : 0;
    }
    else if (index == GB_AUDIO_INTERFACE)
        v.parameter = value != 0 ? 1 : 0;
    else if (index == GB_AUDIO_ROUTING)
        v.routingBits = low;
    else if (index >= 0 && index <= kLastSingleChange)
        v.parameter = value;
    return v;
}

GlobalValue fromGlobalDump (int k, int value) noexcept
{
    const int low = value & 0x7F;

    GlobalValue v;
    if (k == GB_MASTER_TUNE)
    {
        // Master tune is the one dump value taken whole rather than masked; a value above its
        // maximum (1023) leaves the part empty.
        if (value <= settings[GB_MASTER_TUNE].maximum)
            v.parameter = value;
    }
    else if (k == GB_TEMPO)
        v.tempo = takenTempo (value);
    else if (k > 0 && k <= kLastDumpValue)
    {
        // In a dump only kClockRunningBit of the high half counts, so 0x0101 runs and 0x0081 does
        // not, whereas a single change would call both running.
        if (k == GB_CLOCK)
            v.clockRunning = ((value >> 7) & kClockRunningBit) != 0;
        v.parameter = low;
    }
    else if (k == GB_AUDIO_ROUTING)
        v.routingBits = low;
    return v;
}

std::optional<int> shownCcNumber (int controller) noexcept
{
    if (const auto item = ccmap::itemOfController (controller))
        return ccmap::controllerOfItem (*item);
    return std::nullopt;
}

std::optional<HardwareValue> shownHardwareValue (const sysex::HardwareChange& change) noexcept
{
    if (change.index < sysex::kHardwareKeyFirst)
        return HardwareValue { change.index, change.b10, change.b11 };
    if (change.index <= sysex::kHardwareKeyLast && change.keyFields)
        return HardwareValue { change.index, change.word1(), change.word2() };
    return std::nullopt;
}

bool isWhiteKey (int note) noexcept
{
    static constexpr bool white[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
    // The double modulo keeps negative notes in 0..11: -1 gives 11, a B, which is white.
    return white[((note % 12) + 12) % 12];
}

juce::String keyLevelText (int level)
{
    // One decimal of level/128: 192 shows as 1.5.
    return juce::String::formatted ("%2.1f", level / 128.0);
}

int levelPercent (int level) noexcept
{
    // Integer division over the low seven bits only: 127 gives 100, 64 gives 50.
    return (level & 0x7F) * 100 / 127;
}

juce::String firmwareVersionText (int first, int second, int third)
{
    // The high bytes of the second and third words do not show.
    const auto word = (unsigned) first;
    return juce::String::formatted ("%x.%02x.%02x.%02x", word >> 8, word & 0xFFu, (unsigned) second & 0xFFu,
                                    (unsigned) third & 0xFFu);
}

juce::String serialNumberText (const std::array<uint8_t, 6>& serial)
{
    juce::String text ("T");
    text << juce::String::formatted ("%x", serial[0]);
    for (size_t i = 1; i < serial.size(); ++i)
        text << juce::String::formatted ("%02x", serial[i]);
    return text;
}
} // namespace devicevalues
