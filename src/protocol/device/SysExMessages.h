#pragma once

#include "device/InitPatch.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/** The synthesizer's System Exclusive message set: builders for every
    message the editor (or a stand-in synthesizer) sends, and readers for
    every message that comes back. Plain functions over bytes, no
    components, so they test fast and alone.

    Every message is F0 00 20 54 21 00, a command byte, seven-bit data and
    F7. Positions below count from the F0 at position 0. Every builder masks
    the data bytes it writes to seven bits: a byte with bit 7 set inside a
    System Exclusive message would end it on the wire. */
namespace sysex
{
using Bytes = std::vector<uint8_t>;

constexpr int kFrameSize = 6;
constexpr uint8_t kFrame[kFrameSize] = { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00 };

constexpr int kPatchBytes = kPatchSize;
constexpr int kGlobalValues = 25;
constexpr int kMacroValues = 64;
constexpr int kCcSlots = 16;
constexpr int kTouchCurveValues = 256;
constexpr int kCategoryNameBytes = 14;
constexpr int kCategoryMaxMembers = 64;
constexpr int kCategories = 32; // category indexes 0..31
constexpr int kHardwareKeyFirst = 16;
constexpr int kHardwareKeyLast = 40;

// Command bytes (position 6).
enum Command : uint8_t
{
    CMD_VERSION = 0x00,
    CMD_REQUEST = 0x01,
    CMD_DATA = 0x02,
    CMD_REQUEST_CS = 0x03,
    CMD_PATCH_SAVED = 0x06,
    CMD_FACTORY_RESET = 0x09,
    CMD_SERIAL = 0x74,
    CMD_KEY_STREAM = 0x76,
    CMD_KEEP_ALIVE = 0x77,
    CMD_REAL_WAVE_SENSE = 0x7C,
    CMD_ACK = 0x7E,
    CMD_NAK = 0x7F,
};

// Item bytes (position 7) of a CMD_DATA message.
enum DataItem : uint8_t
{
    ITEM_DATA_DUMP = 0x00,
    ITEM_PATCH_STORE = 0x01,
    ITEM_PATCH_NAME = 0x05,
    ITEM_GLOBAL_CHANGE = 0x08,
    ITEM_PARAM_CHANGE = 0x09,
    ITEM_MACRO_CHANGE = 0x15,
    ITEM_HARDWARE_CHANGE = 0x16,
    ITEM_KEY_LEVEL = 0x18,
    ITEM_CC_MAP_CHANGE = 0x19,
};

// Dump types (position 8 of a data dump; type byte of the ACK/NAK 00 forms).
enum DumpType : uint8_t
{
    DUMP_GLOBAL = 0x00,
    DUMP_PATCH = 0x01,
    DUMP_MACRO = 0x12,
    DUMP_HARDWARE = 0x13,
    DUMP_TOUCH_CURVE = 0x14,
    DUMP_CATEGORY = 0x15,
    DUMP_MIDI_CC = 0x16,
};

/** Which side wrote a dump: the macro, hardware and touch-curve dumps are
    laid out differently in the two directions. */
enum class DumpForm
{
    editor, // editor to device
    device  // device to editor
};

/** What a received message is, by its command and item bytes. */
enum class MessageKind
{
    unknown,
    versionRequest, // 00 00 F7 (9 bytes) sent by the editor; anything longer is versionReply
    versionReply,
    blockRequest,
    dataDump,
    patchStore,
    patchName,
    globalChange,
    paramChange,
    macroChange,
    hardwareChange,
    keyLevel,
    ccMapChange,
    requestMacro,
    requestCategory,
    patchSaved,
    factoryReset,
    serial,
    keyStream,
    keepAlive,
    realWaveSense,
    ack,
    nak,
};

/** A firmware loader's reply, by its model byte (position 4) and its step
    (part loader, position 6) or command (flash loader, position 5). Each
    kind holds at least the bytes given; a shorter one is tooShort. */
enum class LoaderKind
{
    none,         // a loader message only the editor sends, or none at all
    partReady,    // 7B part 01 v1..v4 F7, 12 bytes
    partNext,     // 7B part 03 F7, 8 bytes
    partChunkAck, // 7B part 07 status F7, 9 bytes
    partSum,      // 7B part 09 s1..s4 F7, 12 bytes
    flashStep,    // 7D 00 status F7, 8 bytes
    flashData,    // 7D 01 x, read-back data packed 7-in-8, F7: 8 bytes up to kMaxReadBackMessage
    flashReady,   // 7D 09 or 0B ... F7, 8 bytes
};

/** The most a read-back reply may carry, unpacked, and its length then:
    585 full groups and one byte, 4682 packed bytes after 7 header bytes. */
constexpr int kReadBackBytes = 4096;
constexpr int kMaxReadBackMessage = 4690;

//==============================================================================
// Helpers

/** Low seven bits of start + the sum of bytes [from, to). */
uint8_t checksum (const uint8_t* bytes, int from, int to, int start) noexcept;

/** A name character as it may travel: printable ASCII stays, anything else
    (control codes, bytes above 0x7E, non-ASCII letters) becomes a blank. */
uint8_t nameByte (juce::juce_wchar c) noexcept;

/** Whose message it is, by the bytes after F0: the synthesizer's
    (00 20 54 21 00), the firmware loader's (00 20 54 7B or 7D, any device
    byte), or neither. Shorter than eight bytes is neither. */
enum class Frame
{
    none,
    synth,
    loader,
};
Frame frameOf (const uint8_t* bytes, int length) noexcept;

/** Whether a message the editor sends is work on the device's content: a
    request (version, serial number, block, curve, category, patch), a store
    or dump (patch, block, curve, category), a hardware value or key record
    (the hardware block goes out as these) or the factory reset. A change
    of the moment (a patch parameter, a global, macro or controller-map
    value, a name, the key stream, the real-wave sense) is not, nor is
    anything outside the synthesizer's frame. */
bool isDeviceWork (const uint8_t* bytes, int length) noexcept;

/** Why a message of the set is not well formed; the first that applies, in
    this order. */
enum class Flaw
{
    none,
    tooShort,    // shorter than its kind's layout
    tooLong,     // longer than its kind's layout, or bytes after a global dump's F7
    wrongLength, // between the lengths of a kind that has several (a category dump)
    noEnd,       // the last byte is not F7 (a global dump: no F7 at 57..100)
    outOfRange,  // a field outside its values: a serial flag without bit 6, an unknown dump type
    badChecksum,
};

/** What a message is and whether it is well formed. */
struct Classification
{
    Frame frame = Frame::none;
    MessageKind kind = MessageKind::unknown; // unknown unless the frame is the synthesizer's
    LoaderKind loaderKind = LoaderKind::none; // none unless the frame is the loader's
    int dumpType = -1; // byte 8 of a data dump of at least ten bytes, -1 otherwise
    int index = -1;    // the curve of a touch-curve dump, the category of a category dump,
                       // the part (position 5) of a part-loader reply; -1 otherwise
    Flaw flaw = Flaw::none;

    bool wellFormed() const noexcept { return kind != MessageKind::unknown && flaw == Flaw::none; }
    /** Laid out as its kind says; only the checksum may be wrong. */
    bool readable() const noexcept { return kind != MessageKind::unknown && (flaw == Flaw::none || flaw == Flaw::badChecksum); }
};

/** The one decision on what a message is and whether it is well formed:
    its frame, its kind by command and item, and for a message of the set
    its length (exact where the layout is fixed, a minimum where the device
    may send more), the F7 that ends it, the ranges above and its checksum.
    The writer chooses between the two layouts of the macro, hardware and
    touch-curve dumps and of the serial message. The input filter asks only
    frameOf() (its first step) and for a loader reply whether it holds its
    kind's bytes, the replies ask for all of it, and every reader below
    reads only what it calls readable. A loader reply gets its loaderKind
    and a length flaw only (no checksum: the updater checks its sums). */
Classification classify (const uint8_t* bytes, int length, DumpForm writer = DumpForm::device) noexcept;

/** The global-index-20 value: clock-running state in the high seven bits
    (02 running, 00 stopped), the receive-clock switch in the low ones. */
int globalClockValue (bool clockRunning, int receiveClock) noexcept;

//==============================================================================
// Editor to device: requests

Bytes buildVersionRequest();              // 00 00 F7, 9 bytes
Bytes buildSerialRequest();               // 74 01 00 F7, 10 bytes
Bytes buildRequestGlobal();               // 01 00 00 00 00 00 00 F7
Bytes buildRequestMidiCc();               // 01 00 16 00 00 00 00 F7
Bytes buildRequestHardware (int n);       // 01 16 n 00 00 00 00 F7; n 0..4 curve, 5 hardware values
Bytes buildRequestCurrentPatch();         // 01 00 01 00 F7, 11 bytes
Bytes buildRequestPatch (int bank, int number); // 01 01 bank num F7 (bank low 3 bits: 4 = init patch)
Bytes buildRequestMacro();                // 03 12 15 F7
Bytes buildRequestCategory (int index);   // 03 15 i cs F7

//==============================================================================
// Single-value changes (both directions), 14 bytes unless stated

Bytes buildParamChange (int parameter, int value);   // 02 09 PH PL VH VL 00 F7; 224..226: VH 00
Bytes buildGlobalChange (int index, int value);      // 02 08 00 idx VH VL 00 F7
Bytes buildMacroChange (int index, int value);       // 02 15 IH IL VH VL 00 F7
Bytes buildHardwareChange (int index, int value);    // 02 16 IH IL VH VL 00 F7 (index 0..15)
Bytes buildHardwareCommit();                         // 02 16 00 7F 00 7F 00 F7
/** Key form, 16 bytes: 02 16 00 idx curve min max gain 00 F7 (index 16..40). */
Bytes buildHardwareKey (int index, int curve, int minVelocity, int maxVelocity, int gain);
Bytes buildCcMapChange (int slot, int controller);   // 02 19 00 slot VH VL 00 F7

//==============================================================================
// Patches

/** 02 05 bank num c0..c9 F7, 21 bytes: the first ten characters of the
    name, blank-padded; non-printable characters become blanks. */
Bytes buildPatchName (int bank, int number, const juce::String& name);

/** 02 01 bank num d0..d187 cs F7, 200 bytes. Parameter bytes are masked to
    seven bits; the name bytes (178..187) outside printable ASCII become
    blanks. */
Bytes buildPatchStore (int bank, int number, const int32_t* parameters);
Bytes buildPatchStore (int bank, int number, const uint8_t* parameters);

//==============================================================================
// Data dumps, editor's form unless a DumpForm says otherwise

/** 62 bytes; values 14-bit, the same in both directions. */
Bytes buildGlobalDump (const std::array<int, kGlobalValues>& values);

/** Editor form 76 bytes (00 at 9, values at 10..73); device form 75 bytes
    (values at 9..72). */
Bytes buildMacroDump (const std::array<int, kMacroValues>& values, DumpForm form = DumpForm::editor);

/** The device's hardware dump: the macro layout with type 13. */
Bytes buildHardwareDump (const std::array<int, kMacroValues>& values);

/** Curve k (0..4) in the editor's order; it travels reversed. Editor form
    270 bytes, device form 268 bytes. */
Bytes buildTouchCurveDump (int curve, const std::array<int, kTouchCurveValues>& values,
                           DumpForm form = DumpForm::editor);

/** Category i: an empty name gives the 14-byte unnamed form; otherwise
    name (14 bytes, zero-padded, non-printable characters as blanks) and up
    to 64 members (PatchCode bank << 8 | number; a -1, or any code that names
    no patch, ends the list early). */
Bytes buildCategoryDump (int index, const juce::String& name, const std::vector<int32_t>& members);

Bytes buildMidiCcDump (const std::array<int, kCcSlots>& controllers); // 28 bytes

/** The device's patch dump (200 bytes): 02 00 01 00 d0..d187 cs F7. */
Bytes buildPatchDump (const uint8_t* parameters);

//==============================================================================
// Other messages

Bytes buildFactoryReset();                 // 09 00 00 00 00 00 00 F7
Bytes buildRealWaveSense (int value);      // 7C v 00 00 00 00 00 F7
Bytes buildKeyStream (bool start);         // 76 01|00 00 00 F7

// Device to editor (for a stand-in synthesizer and for tests)
Bytes buildVersionReply (int v1, int v2, int v3);                 // 00 00 V1H V1L V2H V2L V3H V3L F7
Bytes buildSerialReply (const std::array<uint8_t, 6>& serial);    // 74 01 f s1..s6 F7, 16 bytes
Bytes buildPatchSaved (const uint8_t* parameters);                // 06 00 00 00 d0..d187 cs F7
Bytes buildKeyLevel (int note, int level);                        // 02 18 00 note LH LL 00 F7
Bytes buildKeepAlive();                                           // 77 00 F7
Bytes buildAck (int item, int type = 0);   // 7E 00 type / 7E 01 / 7E 17 00 level (type = level)
Bytes buildNak (int item, int type = 0);   // 7F 00 type / 7F 01

//==============================================================================
// Readers. Each reads only a message that classify() finds readable for
// its kind (length, F7, ranges) and never reads past it; anything else gives
// nothing. A wrong checksum is read and reported in checksumOk.

struct VersionWords { int v1 = 0, v2 = 0, v3 = 0; };
std::optional<VersionWords> parseVersionReply (const uint8_t* bytes, int length);

/** The six serial bytes, each with its bit 7 restored from the flag byte;
    nothing when byte 7 is not 01 or bit 6 of the flag is clear. */
std::optional<std::array<uint8_t, 6>> parseSerialReply (const uint8_t* bytes, int length);

/** A 14-bit index/value pair: global (IH IL at 8, 9), parameter, macro and
    CC-map changes. */
struct IndexValue { int index = 0; int value = 0; };
std::optional<IndexValue> parseIndexValue (const uint8_t* bytes, int length);

/** A hardware change: index and the four bytes b10..b13. b12 and b13, which
    matter for the keys (indexes 16..40), are there only when the message
    holds them before its F7 (keyFields); zero otherwise. */
struct HardwareChange
{
    int index = 0;
    uint8_t b10 = 0, b11 = 0, b12 = 0, b13 = 0;
    bool keyFields = false;
    int word1() const noexcept { return b10 * 256 + b11; } // curve, minimum
    int word2() const noexcept { return b12 * 256 + b13; } // maximum, gain
};
std::optional<HardwareChange> parseHardwareChange (const uint8_t* bytes, int length);

struct KeyLevel { int note = 0; int level = 0; };
std::optional<KeyLevel> parseKeyLevel (const uint8_t* bytes, int length);

/** A patch in the 200-byte layout (device patch dump, patch store, patch
    saved): the 188 bytes at 10..197 and whether the checksum at 198 holds. */
struct PatchData
{
    int bank = 0;    // bytes 8, 9 of a patch store; 0 otherwise
    int number = 0;
    std::array<uint8_t, kPatchBytes> parameters {};
    bool checksumOk = false;
};
std::optional<PatchData> parsePatchDump (const uint8_t* bytes, int length);  // 02 00 01
std::optional<PatchData> parsePatchStore (const uint8_t* bytes, int length); // 02 01
std::optional<PatchData> parsePatchSaved (const uint8_t* bytes, int length); // 06

/** A patch name message: bank, number and the ten characters. */
struct PatchName { int bank = 0; int number = 0; juce::String name; };
std::optional<PatchName> parsePatchName (const uint8_t* bytes, int length);

/** The global dump. It ends at its first F7 from position 57 on, which must
    lie at 57..100 and be the message's last byte; the checksum sits right
    before it. A value counts only when both its bytes precede the checksum,
    so a short reply gives fewer values. */
struct GlobalDump
{
    std::array<int, kGlobalValues> values {};
    int valueCount = 0;
    bool checksumOk = false;
};
std::optional<GlobalDump> parseGlobalDump (const uint8_t* bytes, int length);

/** Macro (type 12) or hardware (type 13) dump in the given form. */
struct BlockDump
{
    std::array<int, kMacroValues> values {};
    bool checksumOk = false;
};
std::optional<BlockDump> parseMacroDump (const uint8_t* bytes, int length, DumpForm form = DumpForm::device);
std::optional<BlockDump> parseHardwareDump (const uint8_t* bytes, int length);

/** A touch curve, values in the editor's order (un-reversed). */
struct TouchCurveDump
{
    int curve = 0;
    std::array<int, kTouchCurveValues> values {};
    bool checksumOk = false;
};
std::optional<TouchCurveDump> parseTouchCurveDump (const uint8_t* bytes, int length, DumpForm form = DumpForm::device);

/** A category: its index, name (bytes 10..23 up to the first zero) and
    members; the list ends at a pair that names no patch (a bank byte above
    3 or a number byte above 127), at the message's end or after 64 members.
    unnamed is true for the 14-byte form (00 00). */
struct CategoryDump
{
    int index = 0;
    bool unnamed = false;
    juce::String name;
    std::vector<int32_t> members; // PatchCode bank << 8 | number
    bool checksumOk = false;
};
std::optional<CategoryDump> parseCategoryDump (const uint8_t* bytes, int length);

struct MidiCcDump
{
    std::array<int, kCcSlots> controllers {};
    bool checksumOk = false;
};
std::optional<MidiCcDump> parseMidiCcDump (const uint8_t* bytes, int length);

/** An acknowledgement or refusal: item 00 (with its dump type), 01 (a
    patch store) or, for an ACK, 17 (a level report with its seven-bit level). */
struct Reply
{
    bool accepted = false;
    int item = 0;
    int type = 0;  // dump type of the 00 form
    int level = 0; // level of the 17 form
};
std::optional<Reply> parseAckOrNak (const uint8_t* bytes, int length);

//==============================================================================
// Loader replies. Each reads only a reply that classify() finds well formed
// for its kind.

/** Positions 7 to 10 of a part loader's READY. */
std::optional<std::array<int, 4>> parsePartReady (const uint8_t* bytes, int length);
/** The device's 16-bit byte sum of a part from a part loader's SUM:
    (v7 + 128 (v8 & 1)) + 256 (v9 + 128 (v10 & 1)). */
std::optional<int> parsePartSum (const uint8_t* bytes, int length);
/** The status of a chunk acknowledgement (position 7) or of a flash
    loader's step reply (position 6): 0 done, any other failed. */
std::optional<int> parseLoaderStatus (const uint8_t* bytes, int length);
/** The data of a flash loader's read-back reply, unpacked 7-in-8: a group
    of seven bytes is followed by their top bits (bit 6 the first's); a last
    group of k < 7 bytes by its top bits right-aligned. */
std::optional<Bytes> parseReadBack (const uint8_t* bytes, int length);

} // namespace sysex
