#pragma once

#include "device/GlobalBlock.h"
#include "device/HardwareBlock.h"
#include "device/MidiCcMap.h"
#include "device/TouchCurves.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

/** The three settings files (".syx"): the System Exclusive messages with
    which the editor sends a settings block to the synthesizer, back to back,
    with no header. Builders and readers are plain functions over bytes; the
    two file functions at the end are the only ones that touch the disk.

    A reader checks everything it will hand on before it hands on anything:
    every byte that becomes a value must be seven-bit, as it would have to
    be on the wire. */
namespace settingsfile
{
using Bytes = std::vector<uint8_t>;

constexpr int kGlobalValues = globalblock::kValues;
constexpr int kShortGlobalValues = kGlobalValues - 1; // without the audio routing
constexpr int kCcSlots = ccmap::kSlots;
constexpr int kHardwareValues = hardwareblock::kSingleValues; // single values 0..15
constexpr int kKeyRecords = hardwareblock::kKeys;             // indexes 16..40
constexpr int kFirstKeyIndex = hardwareblock::kFirstKeyIndex;
constexpr int kCurves = touchcurves::kCurves;
constexpr int kCurveValues = touchcurves::kLength;
constexpr int kMacroValues = 64;

/** Global file: the 62-byte GLOBAL dump, then the 28-byte MIDI CC dump. An
    older 88-byte form carries 24 values (no audio routing). */
constexpr size_t kGlobalFileSize = 90;
constexpr size_t kShortGlobalFileSize = 88;

/** Expert file: 16 single-value messages of 14 bytes, 25 key messages of
    16 bytes and 5 touch-curve dumps of 270 bytes. */
constexpr size_t kValueMessageSize = 14;
constexpr size_t kKeyMessageSize = 16;
constexpr size_t kCurveDumpSize = 270;
constexpr size_t kKeyMessagesOffset = kHardwareValues * kValueMessageSize;                // 224
constexpr size_t kCurveDumpsOffset = kKeyMessagesOffset + kKeyRecords * kKeyMessageSize; // 624
constexpr size_t kExpertFileSize = kCurveDumpsOffset + kCurves * kCurveDumpSize;         // 1974
constexpr int kExpertMessages = kHardwareValues + kKeyRecords + kCurves;                 // 46
/** A file of another kind passes a message's test only by chance, a damaged
    expert file fails only where it is damaged: more than half its messages
    must pass for the file to be taken. */
constexpr int kLeastExpertMessages = kExpertMessages / 2 + 1;

/** Macro file: one 76-byte MACRO dump. */
constexpr size_t kMacroFileSize = 76;

//==============================================================================
// Global file

/** values: the 25 global values as the GLOBAL dump carries them (index 20
    with the clock state in its high seven bits); ccNumbers: the controller
    of each CC slot. */
Bytes buildGlobalFile (const std::array<int, kGlobalValues>& values, const std::array<int, kCcSlots>& ccNumbers);

struct GlobalFile
{
    int valueCount = kGlobalValues; // 24 in the short form
    std::array<uint8_t, kGlobalValues> high {}, low {};
    std::array<int, kCcSlots> ccNumbers {};

    int value (int index) const noexcept { return high[(size_t) index] * 128 + low[(size_t) index]; }
};

/** Exactly 90 or 88 bytes, bytes 6..8 02 00 00, both checksums right and
    every value and CC byte seven-bit; nothing otherwise. The F0 and F7
    bytes and the CC dump's header are not examined. */
std::optional<GlobalFile> readGlobalFile (const uint8_t* bytes, size_t size);

//==============================================================================
// Expert file

struct KeyRecord
{
    int curve = 0, minimum = 0, maximum = 0, gain = 0;
};

/** values: hardware values 0..15 (each written as two seven-bit bytes);
    keys: the records of indexes 16..40; curves: the five touch curves in
    the order the "EXPERT MODE" page keeps them (the file holds them
    reversed, as the device does). */
Bytes buildExpertFile (const std::array<int, kHardwareValues>& values, const std::array<KeyRecord, kKeyRecords>& keys,
                       const std::array<std::array<int, kCurveValues>, kCurves>& curves);

/** What an expert file holds, message by message: a message that fails
    its test is empty and the others still count. */
struct ExpertFile
{
    struct HighLow
    {
        int high = 0, low = 0;
    };
    /** Curve and minimum, maximum and gain as the page takes them:
        curve << 8 | minimum, maximum << 8 | gain. */
    struct KeyWords
    {
        int curveAndMinimum = 0, maximumAndGain = 0;
    };

    std::array<std::optional<HighLow>, kHardwareValues> values;
    std::array<std::optional<KeyWords>, kKeyRecords> keys;
    /** Each curve's 256 values in file (device) order. */
    std::array<std::optional<std::array<uint8_t, kCurveValues>>, kCurves> curves;
};

/** Exactly 1974 bytes of which at least kLeastExpertMessages messages
    pass their tests, else nothing. A single-value message counts when it
    starts F0, has 16 at 7, its own index at 9, F7 at 13 and seven-bit
    value bytes; a key message likewise (F7 at 15), with a curve of 0..5
    and seven-bit velocities and gain; a curve dump when it starts F0, has
    14 at 8, its own curve at 10, seven-bit values, a right checksum and F7
    at 269. */
std::optional<ExpertFile> readExpertFile (const uint8_t* bytes, size_t size);

//==============================================================================
// Macro file

Bytes buildMacroFile (const std::array<int, kMacroValues>& values);

/** Exactly 76 bytes of a MACRO dump (F0 first, 02 00 12 at 6..8) with a
    right checksum and seven-bit values; nothing otherwise. The F7 is not
    examined. */
std::optional<std::array<int, kMacroValues>> readMacroFile (const uint8_t* bytes, size_t size);

//==============================================================================
// Files

/** Writes the bytes to a temporary beside the file, which replaces the file
    only once it is complete and closed. False on any failure; the file is
    then as it was (or still absent). */
bool writeFile (const juce::String& path, const Bytes& bytes);
} // namespace settingsfile
