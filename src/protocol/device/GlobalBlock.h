#pragma once

#include <array>
#include <optional>

/** The synthesizer's 25 global settings, by index: what each takes, what
    the "GLOBAL" page starts with and what "Reset Global" brings back. The
    page holds 0..23 but 11; the "AUX" page holds the tempo (11), the
    routing (24) and the clock's running state, the high part of 20. Plain
    data over ints: the pages, the device replies and the settings file all
    read this one table. */
namespace globalblock
{
enum GlobalIndex : int
{
    GB_MASTER_TUNE = 0,
    GB_MIDI_IN_CHANNEL = 1,
    GB_MIDI_OUT_CHANNEL = 2,
    GB_LOCAL = 3,
    GB_PATCH_CHANGE = 4,
    GB_WAVE_DISPLAY = 5,
    GB_DEFAULT_VIEW = 6,
    GB_DISPLAY_TIME = 7,
    GB_SUSTAIN_MODE = 8,
    GB_OCTAVE = 9,
    GB_TRANSPOSE = 10,
    GB_TEMPO = 11,
    GB_DIN_MIDI_OUT = 12,
    GB_POWER_OFF = 13,
    GB_GLOBAL_TOUCH_CURVE = 14,
    GB_TOUCH_CURVE = 15,
    GB_FIXED_VALUE = 16,
    GB_AT_CURVE = 17,
    GB_AT_TYPE = 18,
    GB_AT_FIRST_VALUE = 19,
    GB_CLOCK = 20,
    GB_MOD_MODE = 21,
    GB_DIN_MIDI_IN_TO_ENGINE = 22,
    GB_AUDIO_INTERFACE = 23,
    GB_AUDIO_ROUTING = 24
};

constexpr int kValues = 25;
/** The indexes the "GLOBAL" page's set and get take: 0..23. */
constexpr int kPageValues = 24;

/** How a setting takes a value that the device, a file or a caller gives. */
enum class Accepts
{
    range,   // minimum..maximum; anything else is dropped
    clamped, // brought into minimum..maximum (the two transposition knobs)
    onOff,   // any value, non-zero is on (held as 1)
    clock,   // on when the low seven bits are not 0; the high part is the "AUX" page's
    never    // not the "GLOBAL" page's setting
};

struct Setting
{
    Accepts accepts;
    int minimum, maximum;            // as the index carries the value
    int atStart;                     // what the page's constructor shows
    std::optional<int> defaultValue; // what "Reset Global" sets; none: left as it is
};

// clang-format off
constexpr std::array<Setting, kValues> settings { {
    { Accepts::range,   0, 1023, 511, 511 },        //  0 Master Tune (511 = 440.00 Hz)
    { Accepts::range,   0, 16,   0,   16 },         //  1 Midi in ch, 16 = "ALL"
    { Accepts::range,   0, 15,   0,   0 },          //  2 Midi out ch
    { Accepts::onOff,   0, 1,    1,   1 },          //  3 Local
    { Accepts::range,   0, 1,    1,   1 },          //  4 Patch Change: "Enter", "Instant"
    { Accepts::onOff,   0, 1,    1,   1 },          //  5 Wave Display
    { Accepts::range,   0, 2,    1,   1 },          //  6 Default View: "Waveform", "Module", "Patch"
    { Accepts::range,   0, 4,    3,   1 },          //  7 Display Time: 0.5, 1, 2, 3, 4 seconds
    { Accepts::range,   0, 1,    1,   1 },          //  8 Sustain Mode: "Momentary", "Latch"
    { Accepts::clamped, 60, 68,  64,  64 },         //  9 Global Octave, -4..+4 plus 64
    { Accepts::clamped, 52, 76,  64,  64 },         // 10 Global Transpose, -12..+12 plus 64
    { Accepts::never,   0, 0,    0,   std::nullopt }, // 11 the "AUX" page's tempo
    { Accepts::onOff,   0, 1,    0,   0 },          // 12 DIN MIDI Out
    { Accepts::range,   0, 127,  0,   0 },          // 13 Power Off: "OFF" or minutes
    { Accepts::onOff,   0, 1,    0,   0 },          // 14 Global touch curve
    { Accepts::range,   0, 5,    2,   2 },          // 15 Touch curve: "1 Soft".."6 Fixed"
    { Accepts::range,   1, 127,  127, 127 },        // 16 Fixed Value
    { Accepts::range,   0, 1,    1,   0 },          // 17 AT curve: "Linear", "User"
    { Accepts::range,   0, 2,    1,   1 },          // 18 AT type: "None", "Polyphonic", "Channel"
    { Accepts::range,   0, 1,    1,   1 },          // 19 AT First Value: "Zero", "Note Velocity"
    { Accepts::clock,   0, 1,    0,   0 },          // 20 Receive clock
    { Accepts::range,   0, 1,    1,   1 },          // 21 Mod mode: "Single", "Continuous"
    { Accepts::onOff,   0, 1,    0,   1 },          // 22 DIN MIDI In to Engine
    { Accepts::onOff,   0, 1,    1,   std::nullopt }, // 23 Audio Interface: a reset never changes it
    { Accepts::never,   0, 0,    0,   std::nullopt }, // 24 the "AUX" page's routing bits
} };

/** The order in which "Reset Global" sets the defaults, so that the device
    receives the changed values in this order. */
constexpr std::array<int, 22> defaultsOrder { GB_MASTER_TUNE, GB_MIDI_IN_CHANNEL, GB_MIDI_OUT_CHANNEL, GB_LOCAL,
                                              GB_PATCH_CHANGE, GB_WAVE_DISPLAY, GB_DEFAULT_VIEW, GB_DISPLAY_TIME,
                                              GB_SUSTAIN_MODE, GB_OCTAVE, GB_TRANSPOSE, GB_DIN_MIDI_IN_TO_ENGINE,
                                              GB_DIN_MIDI_OUT, GB_POWER_OFF, GB_GLOBAL_TOUCH_CURVE, GB_TOUCH_CURVE,
                                              GB_FIXED_VALUE, GB_AT_CURVE, GB_AT_TYPE, GB_AT_FIRST_VALUE, GB_CLOCK,
                                              GB_MOD_MODE };
// clang-format on

/** The value the "GLOBAL" page holds after a set of index to value, or
    nothing when the page drops it: an index outside 0..23, the tempo, or a
    value outside the setting's range. */
std::optional<int> takenValue (int index, int value) noexcept;

/** The tempo on the "AUX" page: what the device path and the file take,
    and what "Reset Global" sets. */
constexpr int kTempoMinimum = 40, kTempoMaximum = 240, kTempoDefault = 120;
std::optional<int> takenTempo (int bpm) noexcept;

/** Index 20 on the wire: the clock's running state in the high seven bits
    (this bit while it runs), the receive-clock switch in the low ones. */
constexpr int kClockRunningBit = 0x02;
} // namespace globalblock
