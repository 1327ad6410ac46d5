/*
 * Builds and reads the SysEx messages exchanged with the synth and its loader. classify is the
 * centre. frameOf tells a synth frame from a loader frame, kindOf names a synth message by its
 * command and item bytes, layoutOf or dumpLayout gives the allowed lengths and the checksum range,
 * and lengthAndEnd and the checksum test then set the flaw. Each parser reads fields only after
 * classify, usually through readable, confirms the expected kind. Each builder writes kFrame, a
 * body masked to seven bits and the F7, with a checksum where the layout has one; DumpForm picks
 * between the editor's layout of a dump and the device's.
 */
#include "device/SysExMessages.h"
#include "device/PatchRecord.h"

#include <algorithm>
#include <limits>

namespace sysex
{
namespace
{
constexpr uint8_t kEnd = 0xF7;

// seven keeps the low seven bits and high7 the next seven, so values up to 16383 travel as two
// data bytes: 300 gives high7 2 and seven 44.
uint8_t seven (int v) noexcept { return (uint8_t) (v & 0x7F); }
uint8_t high7 (int v) noexcept { return (uint8_t) ((v >> 7) & 0x7F); }

/** The frame followed by the given body bytes (command onwards, F7 included). */
Bytes framed (std::initializer_list<int> body)
{
    // Starts from a copy of kFrame and appends each body value cut to a byte; callers mask data
    // values with seven or high7 before passing them.
    Bytes out (kFrame, kFrame + kFrameSize);
    out.reserve (kFrameSize + body.size());
    for (int b : body)
        out.push_back ((uint8_t) b);
    return out;
}

Bytes frameOnly (size_t reserve)
{
    Bytes out (kFrame, kFrame + kFrameSize);
    out.reserve (reserve);
    return out;
}

/** Appends the checksum over everything from the command byte on, then F7. */
void closeWithChecksum (Bytes& out)
{
    // The sum runs from index kFrameSize to the current end, so it covers the command byte and
    // everything appended after it but never the frame. It must be called only once the whole body
    // is in place.
    out.push_back (checksum (out.data(), kFrameSize, (int) out.size(), 0));
    out.push_back (kEnd);
}

/** Latin-1 text of up to maxBytes bytes, ending at the first zero. */
juce::String latin1 (const uint8_t* bytes, int maxBytes)
{
    juce::String text;
    // Each byte becomes the code point of the same value, which is the Latin-1 mapping. A zero
    // ends the text early, and maxBytes bounds the read when there is no zero.
    for (int i = 0; i < maxBytes && bytes[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) bytes[i]);
    return text;
}

/** Masks a patch's bytes for the wire: seven bits each, the name printable. */
template <typename Value>
std::array<uint8_t, kPatchBytes> wirePatch (const Value* parameters)
{
    // From position 178 on, the bytes are the name: only the low byte of each value is taken, and
    // it passes nameByte so unprintable characters become spaces. Every other byte is masked to
    // seven bits.
    constexpr int nameFirst = 178;
    std::array<uint8_t, kPatchBytes> out {};
    for (int i = 0; i < kPatchBytes; ++i)
        out[(size_t) i] = i >= nameFirst ? nameByte ((juce::juce_wchar) (parameters[i] & 0xFF))
                                         : seven (parameters[i]);
    return out;
}

/** A 200-byte patch message whose checksum covers everything from the
    command byte on: the four bytes from the command, then the patch. */
Bytes patchMessage (std::initializer_list<uint8_t> head, const std::array<uint8_t, kPatchBytes>& body)
{
    // The four head bytes come first, then the masked patch body, then the checksum and F7.
    auto out = frameOnly (200);
    out.insert (out.end(), head);
    out.insert (out.end(), body.begin(), body.end());
    closeWithChecksum (out);
    return out;
}

} // namespace

//==============================================================================
uint8_t checksum (const uint8_t* bytes, int from, int to, int start) noexcept
{
    // Adds the bytes in [from, to) onto start and keeps the low seven bits, so the result is
    // always a valid data byte: start 2 with bytes 0x7F and 0x03 sums to 132, giving 4.
    int sum = start;
    for (int i = from; i < to; ++i)
        sum += bytes[i];
    return (uint8_t) (sum & 0x7F);
}

uint8_t nameByte (juce::juce_wchar c) noexcept
{
    // Printable ASCII passes unchanged and anything else becomes a space, so a name byte is always
    // below 0x80.
    return (c >= 0x20 && c <= 0x7E) ? (uint8_t) c : (uint8_t) 0x20;
}

namespace
{
// A maximum length large enough to mean no upper limit in a Layout.
constexpr int kNoLimit = 1 << 30;

/** What a message is by its command and item bytes (the frame already found). */
MessageKind kindOf (const uint8_t* bytes, int length) noexcept
{
    // Only called after frameOf found a synth frame, which requires at least 8 bytes, so bytes 6
    // and 7 can be read.
    const uint8_t cmd = bytes[6], item = bytes[7];
    switch (cmd)
    {
        case CMD_VERSION: // the 9-byte request is shorter than any reply
            // A version message with item 0 and at most 9 bytes is the request; every other
            // version message is a reply, and layoutOf checks its length.
            return (item == 0 && length <= 9) ? MessageKind::versionRequest : MessageKind::versionReply;
        // Only these three items make a block request; any other item under this command is
        // unknown.
        case CMD_REQUEST: return (item == 0x00 || item == 0x01 || item == 0x16) ? MessageKind::blockRequest : MessageKind::unknown;
        case CMD_REQUEST_CS:
            if (item == 0x12) return MessageKind::requestMacro;
            if (item == 0x15) return MessageKind::requestCategory;
            return MessageKind::unknown;
        case CMD_DATA:
            // Data messages share one command and differ only in the item byte; an item not listed
            // is unknown.
            switch (item)
            {
                case ITEM_DATA_DUMP: return MessageKind::dataDump;
                case ITEM_PATCH_STORE: return MessageKind::patchStore;
                case ITEM_PATCH_NAME: return MessageKind::patchName;
                case ITEM_GLOBAL_CHANGE: return MessageKind::globalChange;
                case ITEM_PARAM_CHANGE: return MessageKind::paramChange;
                case ITEM_MACRO_CHANGE: return MessageKind::macroChange;
                case ITEM_HARDWARE_CHANGE: return MessageKind::hardwareChange;
                case ITEM_KEY_LEVEL: return MessageKind::keyLevel;
                case ITEM_CC_MAP_CHANGE: return MessageKind::ccMapChange;
                default: return MessageKind::unknown;
            }
        // These kinds are recognised by command alone; their item byte is not checked here.
        case CMD_PATCH_SAVED: return MessageKind::patchSaved;
        case CMD_FACTORY_RESET: return item == 0 ? MessageKind::factoryReset : MessageKind::unknown;
        case CMD_SERIAL: return item == 0x01 ? MessageKind::serial : MessageKind::unknown;
        case CMD_KEY_STREAM: return item <= 1 ? MessageKind::keyStream : MessageKind::unknown;
        case CMD_KEEP_ALIVE: return MessageKind::keepAlive;
        case CMD_REAL_WAVE_SENSE: return MessageKind::realWaveSense;
        case CMD_ACK: return (item == 0x00 || item == 0x01 || item == 0x17) ? MessageKind::ack : MessageKind::unknown;
        case CMD_NAK: return item <= 1 ? MessageKind::nak : MessageKind::unknown;
        default: return MessageKind::unknown;
    }
}

/** How a kind is laid out: its length range, and where its checksum is
    summed from (the checksum sits right before the F7). */
struct Layout
{
    // Summing starts at sumFrom with sumStart as the initial value, and it always stops before
    // length - 2, where the checksum byte sits.
    int minLength = 0;
    int maxLength = kNoLimit;
    int sumFrom = -1; // -1: no checksum
    int sumStart = 0;
    bool betweenLengths = false; // the length lies between two of the kind's lengths
};

// exactly sets the minimum and maximum to the same length; atLeast sets only a minimum and never a
// checksum.
constexpr Layout exactly (int length, int sumFrom = -1, int sumStart = 0) { return { length, length, sumFrom, sumStart }; }
constexpr Layout atLeast (int length) { return { length, kNoLimit, -1, 0 }; }

/** The layout of a data dump of the given type; nothing for an unknown
    type. The global dump is found by its F7 and has none. */
std::optional<Layout> dumpLayout (int length, int type, DumpForm writer) noexcept
{
    // The editor writes one pad byte after the type in a macro dump and two extra bytes in a
    // touch-curve dump. That is why their editor lengths are one and two bytes longer.
    const bool editor = writer == DumpForm::editor;
    switch (type)
    {
        case DUMP_PATCH: return exactly (200, kFrameSize);
        case DUMP_MACRO: return exactly (editor ? 76 : 75, kFrameSize);
        case DUMP_HARDWARE: return exactly (75, kFrameSize);
        case DUMP_TOUCH_CURVE: return exactly (editor ? 270 : 268, kFrameSize);
        case DUMP_MIDI_CC: return exactly (28, kFrameSize);
        // Example: length 30 is the named form with one member and gets a checksum check. Length
        // 20 lies between 14 and 28, so betweenLengths makes it wrongLength. Length 10 is pinned
        // to 14, so lengthAndEnd reports tooShort.
        case DUMP_CATEGORY:
        {
            // Unnamed (14), named with m < 64 members (28 + 2m), or 64 members (154).
            if (length == 14 || (length >= 28 && length <= 154 && length % 2 == 0))
                return exactly (length, kFrameSize);
            if (length < 14 || length > 154)
                return exactly (length < 14 ? 14 : 154);
            return Layout { length, length, -1, 0, true };
        }
        default: return std::nullopt;
    }
}

Layout layoutOf (MessageKind kind, const uint8_t* bytes, int length, DumpForm writer) noexcept
{
    // Item byte 7 decides the layout of a block request and of an ack or nak.
    const int item = bytes[7];
    switch (kind)
    {
        case MessageKind::versionRequest: return exactly (9);
        case MessageKind::versionReply: return atLeast (15); // three words; anything after them is not read
        case MessageKind::blockRequest:
            // A block request is 11 bytes for item 0x01, or for item 0x00 followed by 0x01, and 14
            // bytes otherwise; length > 8 guards the read of byte 8.
            return (item == 0x01 || (item == 0x00 && length > 8 && bytes[8] == 0x01)) ? exactly (11) : exactly (14);
        case MessageKind::requestMacro: return exactly (10, kFrameSize);
        case MessageKind::requestCategory: return exactly (11, kFrameSize);
        case MessageKind::patchStore: return exactly (200, kFrameSize);
        case MessageKind::patchName: return exactly (21);
        case MessageKind::globalChange:
        case MessageKind::paramChange:
        case MessageKind::macroChange:
        case MessageKind::hardwareChange:
        case MessageKind::keyLevel:
        // Longer messages are accepted, so parseHardwareChange can find the two key fields of a
        // 15-byte message.
        case MessageKind::ccMapChange: return atLeast (13); // fields up to position 11, then F7
        case MessageKind::patchSaved: return exactly (200, 10, 7); // bytes 7..9 are not summed
        case MessageKind::factoryReset: return exactly (14);
        // The editor's serial request and the device's reply differ in length, so the writer
        // decides which length is expected.
        case MessageKind::serial: return exactly (writer == DumpForm::editor ? 10 : 16);
        case MessageKind::keyStream: return exactly (11);
        case MessageKind::keepAlive: return exactly (9);
        case MessageKind::realWaveSense: return exactly (14);
        case MessageKind::ack:
        case MessageKind::nak: return atLeast (item == 0x00 ? 10 : item == 0x01 ? 9 : 11); // 00 type, 01, 17 level
        case MessageKind::dataDump:
        case MessageKind::unknown: break;
    }
    // Data dumps take their layout from dumpLayout instead, and classify returns before asking for
    // an unknown kind; the default Layout has no upper bound and no checksum.
    return {};
}

Flaw lengthAndEnd (const uint8_t* bytes, int length, const Layout& layout) noexcept
{
    // Tested first, because such a length passes the minimum and maximum tests of its own exact
    // layout.
    if (layout.betweenLengths)
        return Flaw::wrongLength;
    if (length < layout.minLength)
        return Flaw::tooShort;
    if (length > layout.maxLength)
        return Flaw::tooLong;
    // The last byte is read only after the length is known to be in range, and it must be F7.
    return bytes[length - 1] == kEnd ? Flaw::none : Flaw::noEnd;
}

/** The global dump ends at its first F7 from position 57 on. */
Flaw globalDumpFlaw (const uint8_t* bytes, int length) noexcept
{
    int end = -1;
    // Searches positions 57 to 100 for the first F7. When none is found, a message of fewer than
    // 58 bytes is too short, and a longer one has no end.
    for (int p = 57; p <= 100 && p < length; ++p)
        if (bytes[p] == kEnd)
        {
            end = p;
            break;
        }
    if (end < 0)
        return length < 58 ? Flaw::tooShort : Flaw::noEnd;
    // An F7 found before the last byte means more bytes follow it.
    if (end != length - 1)
        return Flaw::tooLong;
    // The checksum sits right before the F7 and is summed from position 10 with a start of 2: an
    // F7 at 60 puts the checksum at 59, summed over bytes 10 to 58.
    return checksum (bytes, 10, end - 1, 2) == bytes[end - 1] ? Flaw::none : Flaw::badChecksum;
}
} // namespace

Frame frameOf (const uint8_t* bytes, int length) noexcept
{
    // The length < 8 test comes first, so bytes 0 to 7 can then be read; bytes 1 to 3 must match
    // kFrame for either kind of frame.
    if (bytes == nullptr || length < 8 || bytes[0] != 0xF0 || bytes[1] != kFrame[1] || bytes[2] != kFrame[2]
        || bytes[3] != kFrame[3])
        return Frame::none;
    // Either of these two values in byte 4 marks a loader frame, which has no more fixed bytes;
    // any other frame must also match kFrame's bytes 4 and 5.
    if (bytes[4] == 0x7B || bytes[4] == 0x7D)
        return Frame::loader;
    if (bytes[4] != kFrame[4] || bytes[5] != kFrame[5])
        return Frame::none;
    return Frame::synth;
}

bool isDeviceWork (const uint8_t* bytes, int length) noexcept
{
    if (frameOf (bytes, length) != Frame::synth)
        return false;
    // True only for a synth-framed message with one of these commands, or a data message whose
    // item is a dump, a patch store or a hardware change.
    switch (bytes[6])
    {
        case CMD_VERSION:
        case CMD_REQUEST:
        case CMD_REQUEST_CS:
        case CMD_SERIAL:
        case CMD_FACTORY_RESET: return true;
        case CMD_DATA:
            return bytes[7] == ITEM_DATA_DUMP || bytes[7] == ITEM_PATCH_STORE || bytes[7] == ITEM_HARDWARE_CHANGE;
        default: return false;
    }
}

namespace
{
/** A loader reply's kind and the fewest bytes it holds. */
struct LoaderLayout
{
    // The defaults describe no known reply: kind none, at least 8 bytes and no upper bound.
    LoaderKind kind = LoaderKind::none;
    int minLength = 8;
    int maxLength = std::numeric_limits<int>::max();
};

LoaderLayout loaderLayoutOf (const uint8_t* bytes) noexcept
{
    // A frame with 0x7B in byte 4 carries its kind in byte 6, with an index in byte 5; the other
    // loader frame carries its kind in byte 5.
    if (bytes[4] == 0x7B)
    {
        switch (bytes[6])
        {
            case 0x01: return { LoaderKind::partReady, 12 };
            case 0x03: return { LoaderKind::partNext, 8 };
            case 0x07: return { LoaderKind::partChunkAck, 9 };
            case 0x09: return { LoaderKind::partSum, 12 };
            default: return {};
        }
    }
    switch (bytes[5])
    {
        case 0x00: return { LoaderKind::flashStep, 8 };
        // Read-back data is the only loader reply with an upper length bound.
        case 0x01: return { LoaderKind::flashData, 8, kMaxReadBackMessage };
        case 0x09:
        case 0x0B: return { LoaderKind::flashReady, 8 };
        default: return {};
    }
}
} // namespace

Classification classify (const uint8_t* bytes, int length, DumpForm writer) noexcept
{
    Classification c;
    c.frame = frameOf (bytes, length);
    if (c.frame == Frame::loader)
    {
        // A loader reply gets only length and F7 checks, with no checksum; an unrecognised one
        // returns with kind none and no flaw.
        const auto layout = loaderLayoutOf (bytes);
        c.loaderKind = layout.kind;
        if (c.loaderKind == LoaderKind::none)
            return c;
        if (bytes[4] == 0x7B)
            c.index = bytes[5];
        // The checks run in order, so a reply that is too short and also lacks the F7 reports
        // tooShort.
        if (length < layout.minLength)
            c.flaw = Flaw::tooShort;
        else if (length > layout.maxLength)
            c.flaw = Flaw::tooLong;
        else if (bytes[length - 1] != kEnd)
            c.flaw = Flaw::noEnd;
        return c;
    }
    if (c.frame != Frame::synth)
        return c;

    // From here on the frame is a synth frame of at least 8 bytes.
    c.kind = kindOf (bytes, length);
    if (c.kind == MessageKind::unknown)
        return c;

    Layout layout;
    if (c.kind == MessageKind::dataDump)
    {
        if (length < 10) // the type and at least the F7
        {
            c.flaw = Flaw::tooShort;
            return c;
        }
        c.dumpType = bytes[8];
        // The index is the curve number in a touch-curve dump and the category number in a
        // category dump. The editor's touch curve puts a zero before it, which moves it from 9 to
        // 10. indexAt < length guards the read.
        const int indexAt = c.dumpType == DUMP_TOUCH_CURVE && writer == DumpForm::editor ? 10 : 9;
        if ((c.dumpType == DUMP_TOUCH_CURVE || c.dumpType == DUMP_CATEGORY) && indexAt < length)
            c.index = bytes[indexAt];

        if (c.dumpType == DUMP_GLOBAL)
        {
            // The global dump has its own end search and checksum rule, so it returns here without
            // the shared checks.
            c.flaw = globalDumpFlaw (bytes, length);
            return c;
        }
        const auto known = dumpLayout (length, c.dumpType, writer);
        if (! known)
        {
            // An unknown dump type is flagged outOfRange rather than treated as an unknown
            // message.
            c.flaw = Flaw::outOfRange;
            return c;
        }
        layout = *known;
    }
    else
    {
        layout = layoutOf (c.kind, bytes, length, writer);
    }

    c.flaw = lengthAndEnd (bytes, length, layout);
    if (c.flaw != Flaw::none)
        return c;

    // A device serial reply must have bit 6 of its flag byte set, as buildSerialReply always does.
    // Only a message that passed the length and end checks reaches the checksum test, which
    // compares the sum with the byte before the F7.
    if (c.kind == MessageKind::serial && writer == DumpForm::device && (bytes[8] & 0x40) == 0)
        c.flaw = Flaw::outOfRange;
    else if (layout.sumFrom >= 0 && checksum (bytes, layout.sumFrom, length - 2, layout.sumStart) != bytes[length - 2])
        c.flaw = Flaw::badChecksum;
    return c;
}

int globalClockValue (bool clockRunning, int receiveClock) noexcept
{
    // The running flag goes into the high data byte and the receive clock into the low seven bits:
    // running with clock 5 gives (2 << 7) | 5 = 261, which high7 and seven split back into 2 and
    // 5.
    return ((clockRunning ? 0x02 : 0x00) << 7) | (receiveClock & 0x7F);
}

//==============================================================================
Bytes buildVersionRequest()       { return framed ({ 0x00, 0x00, kEnd }); }
Bytes buildSerialRequest()        { return framed ({ 0x74, 0x01, 0x00, kEnd }); }
Bytes buildRequestGlobal()        { return framed ({ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, kEnd }); }
Bytes buildRequestMidiCc()        { return framed ({ 0x01, 0x00, 0x16, 0x00, 0x00, 0x00, 0x00, kEnd }); }
// The hardware request's number is masked to seven bits; the other requests above are fixed byte
// sequences.
Bytes buildRequestHardware (int n) { return framed ({ 0x01, 0x16, seven (n), 0x00, 0x00, 0x00, 0x00, kEnd }); }
Bytes buildRequestCurrentPatch()  { return framed ({ 0x01, 0x00, 0x01, 0x00, kEnd }); }

Bytes buildRequestPatch (int bank, int number)
{
    return framed ({ 0x01, 0x01, seven (bank), seven (number), kEnd });
}

Bytes buildRequestMacro()
{
    // Requests under CMD_REQUEST_CS end through closeWithChecksum, which sums from the command
    // byte on.
    auto out = framed ({ CMD_REQUEST_CS, 0x12 });
    closeWithChecksum (out);
    return out;
}

Bytes buildRequestCategory (int index)
{
    auto out = framed ({ CMD_REQUEST_CS, 0x15, seven (index) });
    closeWithChecksum (out);
    return out;
}

//==============================================================================
Bytes buildParamChange (int parameter, int value)
{
    // For parameters 224 to 226 the value's high byte is sent as zero, so only the low seven bits
    // reach the device. Parameter 300 with value 5 gives the bytes 2, 44, 0, 5.
    const bool pseudo = parameter >= 224 && parameter <= 226;
    return framed ({ CMD_DATA, ITEM_PARAM_CHANGE, high7 (parameter), seven (parameter),
                     pseudo ? 0 : high7 (value), seven (value), 0x00, kEnd });
}

Bytes buildGlobalChange (int index, int value)
{
    // The global index travels in one seven-bit byte after a zero, where the other changes send a
    // high byte.
    return framed ({ CMD_DATA, ITEM_GLOBAL_CHANGE, 0x00, seven (index), high7 (value), seven (value), 0x00, kEnd });
}

Bytes buildMacroChange (int index, int value)
{
    return framed ({ CMD_DATA, ITEM_MACRO_CHANGE, high7 (index), seven (index), high7 (value), seven (value), 0x00, kEnd });
}

Bytes buildHardwareChange (int index, int value)
{
    return framed ({ CMD_DATA, ITEM_HARDWARE_CHANGE, high7 (index), seven (index), high7 (value), seven (value), 0x00, kEnd });
}

Bytes buildHardwareCommit()
{
    // The commit is a hardware change whose four field bytes are 0x00, 0x7F, 0x00, 0x7F.
    // SettingsDumpsOut::partIn recognises it by comparing whole messages with this one.
    return framed ({ CMD_DATA, ITEM_HARDWARE_CHANGE, 0x00, 0x7F, 0x00, 0x7F, 0x00, kEnd });
}

Bytes buildHardwareKey (int index, int curve, int minVelocity, int maxVelocity, int gain)
{
    // The key form puts four seven-bit fields where a plain change has its value, which makes it
    // two bytes longer. parseHardwareChange reads them as b10 to b13 and sets keyFields from the
    // length.
    return framed ({ CMD_DATA, ITEM_HARDWARE_CHANGE, 0x00, seven (index),
                     seven (curve), seven (minVelocity), seven (maxVelocity), seven (gain), 0x00, kEnd });
}

Bytes buildCcMapChange (int slot, int controller)
{
    return framed ({ CMD_DATA, ITEM_CC_MAP_CHANGE, 0x00, seven (slot), high7 (controller), seven (controller), 0x00, kEnd });
}

//==============================================================================
Bytes buildPatchName (int bank, int number, const juce::String& name)
{
    // The name always takes exactly ten bytes: a short name is padded with spaces, a long one is
    // cut, and each character passes nameByte. No checksum is added.
    auto out = framed ({ CMD_DATA, ITEM_PATCH_NAME, seven (bank), seven (number) });
    auto p = name.getCharPointer();
    for (int i = 0; i < 10; ++i)
    {
        const juce::juce_wchar c = p.isEmpty() ? (juce::juce_wchar) ' ' : p.getAndAdvance();
        out.push_back (nameByte (c));
    }
    out.push_back (kEnd);
    return out;
}

/** A store's record names the slot the store writes, whatever the copy it
    came from named: the device answers a later request for that slot with
    it, and a record naming another slot would be refused then. */
template <typename Value>
static Bytes patchStoreFor (int bank, int number, const Value* parameters)
{
    // These two body bytes are written after masking, so they always equal the bank and number in
    // the head.
    auto body = wirePatch (parameters);
    body[(size_t) P_BANK] = seven (bank);
    body[(size_t) P_PATCH] = seven (number);
    return patchMessage ({ CMD_DATA, ITEM_PATCH_STORE, seven (bank), seven (number) }, body);
}

Bytes buildPatchStore (int bank, int number, const int32_t* parameters)
{
    return patchStoreFor (bank, number, parameters);
}

Bytes buildPatchStore (int bank, int number, const uint8_t* parameters)
{
    return patchStoreFor (bank, number, parameters);
}

//==============================================================================
Bytes buildGlobalDump (const std::array<int, kGlobalValues>& values)
{
    // Each global value travels as a high then a low seven-bit byte after a zero pad byte.
    auto out = frameOnly (62);
    out.insert (out.end(), { CMD_DATA, ITEM_DATA_DUMP, DUMP_GLOBAL, 0x00 });
    for (int v : values)
    {
        out.push_back (high7 (v));
        out.push_back (seven (v));
    }
    closeWithChecksum (out);
    return out;
}

static Bytes buildBlockDump (uint8_t type, const std::array<int, kMacroValues>& values, DumpForm form)
{
    // One seven-bit byte per value. The editor form adds a zero after the type, which moves the
    // values from position 9 to 10, where parseBlockDump looks for them.
    auto out = frameOnly (76);
    out.insert (out.end(), { CMD_DATA, ITEM_DATA_DUMP, type });
    if (form == DumpForm::editor)
        out.push_back (0x00);
    for (int v : values)
        out.push_back (seven (v));
    closeWithChecksum (out);
    return out;
}

Bytes buildMacroDump (const std::array<int, kMacroValues>& values, DumpForm form)
{
    return buildBlockDump (DUMP_MACRO, values, form);
}

Bytes buildHardwareDump (const std::array<int, kMacroValues>& values)
{
    // A hardware dump always uses the device form, with no pad byte.
    return buildBlockDump (DUMP_HARDWARE, values, DumpForm::device);
}

Bytes buildTouchCurveDump (int curve, const std::array<int, kTouchCurveValues>& values, DumpForm form)
{
    auto out = frameOnly (270);
    out.insert (out.end(), { CMD_DATA, ITEM_DATA_DUMP, DUMP_TOUCH_CURVE });
    // The editor form puts zeros on both sides of the curve number, and the device form sends the
    // number alone. That is why parseTouchCurveDump reads the values from 12 or from 10.
    if (form == DumpForm::editor)
        out.insert (out.end(), { (uint8_t) 0x00, seven (curve), (uint8_t) 0x00 });
    else
        out.push_back (seven (curve));

    // The device keeps its curves the other way round.
    for (int j = 0; j < kTouchCurveValues; ++j)
        out.push_back (seven (values[(size_t) (kTouchCurveValues - 1 - j)]));
    closeWithChecksum (out);
    return out;
}

Bytes buildCategoryDump (int index, const juce::String& name, const std::vector<int32_t>& members)
{
    auto out = frameOnly (154);
    out.insert (out.end(), { CMD_DATA, ITEM_DATA_DUMP, DUMP_CATEGORY, seven (index) });

    // An empty name is the unnamed form, which also ends a category list.
    if (name.isEmpty())
    {
        // The header followed by two zero bytes is the unnamed form, which dumpLayout knows as its
        // 14-byte length.
        out.insert (out.end(), { (uint8_t) 0x00, (uint8_t) 0x00 });
        closeWithChecksum (out);
        return out;
    }

    auto p = name.getCharPointer();
    // The name always fills kCategoryNameBytes bytes, padded with zeros, so the members start
    // where parseCategoryDump expects them, at position 24.
    for (int i = 0; i < kCategoryNameBytes; ++i)
        out.push_back (p.isEmpty() ? (uint8_t) 0x00 : nameByte (p.getAndAdvance()));

    // The list ends at the first code that names no patch: bank 0..3,
    // number 0..127 (a -1 included). Masked, any other code would travel as
    // another patch.
    int count = 0;
    for (auto code : members)
    {
        // A code is bank << 8 | number: 0x0205 is bank 2, patch 5, and travels as bytes 2 and 5.
        if (code < 0 || (code >> 8) > 3 || (code & 0xFF) > 127 || count == kCategoryMaxMembers)
            break;
        out.push_back (seven (code >> 8));
        out.push_back (seven (code));
        ++count;
    }
    // A 0x7F pair closes every list shorter than kCategoryMaxMembers, and parseCategoryDump stops
    // at it because 0x7F is above 3 as a bank. A full list ends with its last member.
    if (count < kCategoryMaxMembers)
        out.insert (out.end(), { (uint8_t) 0x7F, (uint8_t) 0x7F });

    closeWithChecksum (out);
    return out;
}

Bytes buildMidiCcDump (const std::array<int, kCcSlots>& controllers)
{
    // A zero pad byte follows the type, then one seven-bit byte per slot; parseMidiCcDump reads
    // them from position 10.
    auto out = frameOnly (28);
    out.insert (out.end(), { CMD_DATA, ITEM_DATA_DUMP, DUMP_MIDI_CC, 0x00 });
    for (int c : controllers)
        out.push_back (seven (c));
    closeWithChecksum (out);
    return out;
}

Bytes buildPatchDump (const uint8_t* parameters)
{
    // Where a store carries bank and number, the head holds the dump type and a zero.
    return patchMessage ({ CMD_DATA, ITEM_DATA_DUMP, DUMP_PATCH, 0x00 }, wirePatch (parameters));
}

//==============================================================================
Bytes buildFactoryReset()            { return framed ({ CMD_FACTORY_RESET, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, kEnd }); }
Bytes buildRealWaveSense (int value) { return framed ({ CMD_REAL_WAVE_SENSE, seven (value), 0x00, 0x00, 0x00, 0x00, 0x00, kEnd }); }
Bytes buildKeyStream (bool start)    { return framed ({ CMD_KEY_STREAM, start ? 0x01 : 0x00, 0x00, 0x00, kEnd }); }

Bytes buildVersionReply (int v1, int v2, int v3)
{
    // Each version word is split by shifting 8, not 7, and parseVersionReply joins the two bytes
    // as high * 256 + low.
    return framed ({ CMD_VERSION, 0x00, seven (v1 >> 8), seven (v1), seven (v2 >> 8), seven (v2),
                     seven (v3 >> 8), seven (v3), kEnd });
}

Bytes buildSerialReply (const std::array<uint8_t, 6>& serial)
{
    // A seven-bit byte cannot carry bit 7, so each serial byte's top bit moves into the flag byte:
    // byte 0 to bit 5, down to byte 5 at bit 0, with bit 6 always set. A serial starting with 0x80
    // gives flag 0x60 and a first data byte of 0.
    int flag = 0x40;
    for (int i = 0; i < 6; ++i)
        if ((serial[(size_t) i] & 0x80) != 0)
            flag |= 1 << (5 - i);

    auto out = framed ({ CMD_SERIAL, 0x01, flag });
    for (auto s : serial)
        out.push_back (seven (s));
    out.push_back (kEnd);
    return out;
}

Bytes buildPatchSaved (const uint8_t* parameters)
{
    // The three zero bytes after the command are skipped by starting the sum at 10, the first body
    // byte, with 7 as the initial value. This matches the exactly (200, 10, 7) layout that
    // classify checks.
    constexpr int first = 10;
    auto out = frameOnly (200);
    out.insert (out.end(), { CMD_PATCH_SAVED, 0x00, 0x00, 0x00 });
    const auto body = wirePatch (parameters);
    out.insert (out.end(), body.begin(), body.end());
    // Bytes 7..9 are not part of this message's checksum: it is 7 + the body.
    out.push_back (checksum (out.data(), first, (int) out.size(), 7));
    out.push_back (kEnd);
    return out;
}

Bytes buildKeyLevel (int note, int level)
{
    return framed ({ CMD_DATA, ITEM_KEY_LEVEL, 0x00, seven (note), high7 (level), seven (level), 0x00, kEnd });
}

Bytes buildKeepAlive() { return framed ({ CMD_KEEP_ALIVE, 0x00, kEnd }); }

Bytes buildAck (int item, int type)
{
    // Item 0x17 carries a zero and then the type, which parseAckOrNak reads as the level. Item
    // 0x01 carries only a zero, and any other item is written as item 0x00 followed by the type.
    if (item == 0x17)
        return framed ({ CMD_ACK, 0x17, 0x00, seven (type), kEnd });
    if (item == 0x01)
        return framed ({ CMD_ACK, 0x01, 0x00, kEnd });
    return framed ({ CMD_ACK, 0x00, seven (type), kEnd });
}

Bytes buildNak (int item, int type)
{
    if (item == 0x01)
        return framed ({ CMD_NAK, 0x01, 0x00, kEnd });
    return framed ({ CMD_NAK, 0x00, seven (type), kEnd });
}

//==============================================================================
namespace
{
/** The classification when the message is a readable one of the kind. */
std::optional<Classification> readable (const uint8_t* bytes, int length, MessageKind kind,
                                        DumpForm writer = DumpForm::device, int dumpType = -1) noexcept
{
    // Rejects a message of another kind, one classify does not mark readable, or, when dumpType is
    // given, a dump of another type; -1 accepts any type.
    const auto c = classify (bytes, length, writer);
    if (c.kind != kind || ! c.readable() || (dumpType >= 0 && c.dumpType != dumpType))
        return std::nullopt;
    return c;
}

std::optional<PatchData> readPatch (const uint8_t* bytes, const Classification& c)
{
    PatchData p;
    // Copies the patch from position 10. checksumOk is true only when classify found no flaw at
    // all.
    std::copy_n (bytes + 10, kPatchBytes, p.parameters.begin());
    p.checksumOk = c.flaw == Flaw::none;
    return p;
}

/** The N values of a fixed-layout dump that start at first. */
template <size_t N>
void readValues (const uint8_t* bytes, int first, std::array<int, N>& values)
{
    // Copies the raw bytes one per value without masking; the array's size N sets the count.
    for (size_t i = 0; i < N; ++i)
        values[i] = bytes[first + (int) i];
}
} // namespace

std::optional<VersionWords> parseVersionReply (const uint8_t* bytes, int length)
{
    if (! readable (bytes, length, MessageKind::versionReply))
        return std::nullopt;
    // Three words of two bytes each, at positions 8 to 13, each joined as high * 256 + low: bytes
    // 1 and 2 give 258.
    return VersionWords { bytes[8] * 256 + bytes[9], bytes[10] * 256 + bytes[11], bytes[12] * 256 + bytes[13] };
}

std::optional<std::array<uint8_t, 6>> parseSerialReply (const uint8_t* bytes, int length)
{
    const auto c = readable (bytes, length, MessageKind::serial);
    // Any flaw rejects the reply, not only the ones readable rejects.
    if (! c || c->flaw != Flaw::none)
        return std::nullopt;

    const uint8_t flag = bytes[8];
    std::array<uint8_t, 6> serial {};
    for (int i = 0; i < 6; ++i)
        serial[(size_t) i] = (uint8_t) (bytes[9 + i] | (((flag >> (5 - i)) & 1) << 7));
    return serial;
}

std::optional<IndexValue> parseIndexValue (const uint8_t* bytes, int length)
{
    const auto c = classify (bytes, length);
    // Accepts the five change kinds that carry an index and value pair. Each of the two is joined
    // as high * 128 + low: bytes 2 and 44 give 300.
    const bool indexValue = c.kind == MessageKind::globalChange || c.kind == MessageKind::paramChange
                            || c.kind == MessageKind::macroChange || c.kind == MessageKind::hardwareChange
                            || c.kind == MessageKind::ccMapChange;
    if (! indexValue || ! c.wellFormed())
        return std::nullopt;
    return IndexValue { bytes[8] * 128 + bytes[9], bytes[10] * 128 + bytes[11] };
}

std::optional<HardwareChange> parseHardwareChange (const uint8_t* bytes, int length)
{
    if (! readable (bytes, length, MessageKind::hardwareChange))
        return std::nullopt;
    HardwareChange h;
    h.index = bytes[8] * 128 + bytes[9];
    h.b10 = bytes[10];
    h.b11 = bytes[11];
    h.keyFields = length >= 15; // bytes 12 and 13 before the F7
    if (h.keyFields)
    {
        h.b12 = bytes[12];
        h.b13 = bytes[13];
    }
    return h;
}

std::optional<KeyLevel> parseKeyLevel (const uint8_t* bytes, int length)
{
    if (! readable (bytes, length, MessageKind::keyLevel))
        return std::nullopt;
    // The note is byte 9 alone, because buildKeyLevel puts a zero in byte 8; the level is high *
    // 128 + low.
    return KeyLevel { bytes[9], bytes[10] * 128 + bytes[11] };
}

std::optional<PatchData> parsePatchDump (const uint8_t* bytes, int length)
{
    const auto c = readable (bytes, length, MessageKind::dataDump, DumpForm::device, DUMP_PATCH);
    return c ? readPatch (bytes, *c) : std::nullopt;
}

std::optional<PatchData> parsePatchStore (const uint8_t* bytes, int length)
{
    const auto c = readable (bytes, length, MessageKind::patchStore, DumpForm::editor);
    if (! c)
        return std::nullopt;
    auto p = readPatch (bytes, *c);
    // Bank and number come from head bytes 8 and 9, not from the body.
    p->bank = bytes[8];
    p->number = bytes[9];
    return p;
}

std::optional<PatchData> parsePatchSaved (const uint8_t* bytes, int length)
{
    const auto c = readable (bytes, length, MessageKind::patchSaved);
    return c ? readPatch (bytes, *c) : std::nullopt;
}

std::optional<PatchName> parsePatchName (const uint8_t* bytes, int length)
{
    if (! readable (bytes, length, MessageKind::patchName, DumpForm::editor))
        return std::nullopt;
    PatchName n;
    n.bank = bytes[8];
    n.number = bytes[9];
    // The name is read from position 10, at most ten bytes, and stops early at a zero.
    n.name = latin1 (bytes + 10, 10);
    return n;
}

std::optional<GlobalDump> parseGlobalDump (const uint8_t* bytes, int length)
{
    const auto c = readable (bytes, length, MessageKind::dataDump, DumpForm::device, DUMP_GLOBAL);
    if (! c)
        return std::nullopt;

    // Values are read in pairs from position 10 up to the checksum at length - 2, and valueCount
    // says how many fitted. A 62-byte dump puts the checksum at 60, so the pairs start at 10, 12
    // and so on up to 58, giving 25 values unless kGlobalValues is smaller.
    const int checksumAt = length - 2;
    GlobalDump g;
    g.checksumOk = c->flaw == Flaw::none;
    for (int k = 0; k < kGlobalValues && 11 + 2 * k < checksumAt; ++k)
    {
        g.values[(size_t) k] = bytes[10 + 2 * k] * 128 + bytes[11 + 2 * k];
        g.valueCount = k + 1;
    }
    return g;
}

static std::optional<BlockDump> parseBlockDump (const uint8_t* bytes, int length, uint8_t type, DumpForm form)
{
    const auto c = readable (bytes, length, MessageKind::dataDump, form, type);
    if (! c)
        return std::nullopt;
    BlockDump b;
    // Values start at 10 in the editor form, after its pad byte, and at 9 in the device form.
    readValues (bytes, form == DumpForm::editor ? 10 : 9, b.values);
    b.checksumOk = c->flaw == Flaw::none;
    return b;
}

std::optional<BlockDump> parseMacroDump (const uint8_t* bytes, int length, DumpForm form)
{
    return parseBlockDump (bytes, length, DUMP_MACRO, form);
}

std::optional<BlockDump> parseHardwareDump (const uint8_t* bytes, int length)
{
    return parseBlockDump (bytes, length, DUMP_HARDWARE, DumpForm::device);
}

std::optional<TouchCurveDump> parseTouchCurveDump (const uint8_t* bytes, int length, DumpForm form)
{
    const auto c = readable (bytes, length, MessageKind::dataDump, form, DUMP_TOUCH_CURVE);
    if (! c)
        return std::nullopt;

    TouchCurveDump t;
    // The curve number is the index classify already read. Reversing the values restores the order
    // that buildTouchCurveDump inverted.
    t.curve = c->index;
    readValues (bytes, form == DumpForm::editor ? 12 : 10, t.values);
    std::reverse (t.values.begin(), t.values.end()); // the device keeps its curves the other way round
    t.checksumOk = c->flaw == Flaw::none;
    return t;
}

std::optional<CategoryDump> parseCategoryDump (const uint8_t* bytes, int length)
{
    const auto c = readable (bytes, length, MessageKind::dataDump, DumpForm::device, DUMP_CATEGORY);
    if (! c)
        return std::nullopt;

    CategoryDump d;
    d.index = c->index;
    // A zero as the first name byte marks the unnamed form, which is given no name and no members.
    d.unnamed = bytes[10] == 0;
    d.checksumOk = c->flaw == Flaw::none;
    if (! d.unnamed)
    {
        // jmin keeps the name inside the message when the message is shorter than a full name.
        d.name = latin1 (bytes + 10, juce::jmin (kCategoryNameBytes, length - 12)); // not the checksum and F7
        // Members run until a pair that names no patch (a bank byte above 3,
        // or a number byte with bit 7 set), the end of the message (its
        // checksum and F7 excluded) or 64 pairs.
        const int end = length - 2;
        // Pairs start at 24, after the name, and pos + 1 < end keeps both bytes of a pair ahead of
        // the checksum. The 0x7F pair that buildCategoryDump appends ends the loop.
        for (int pos = 24; pos + 1 < end && (int) d.members.size() < kCategoryMaxMembers; pos += 2)
        {
            if (bytes[pos] > 3 || bytes[pos + 1] > 0x7F)
                break;
            // Bytes 2 and 5 give the code 0x0205, that is 517.
            d.members.push_back ((int32_t) (bytes[pos] << 8 | bytes[pos + 1]));
        }
    }
    return d;
}

std::optional<MidiCcDump> parseMidiCcDump (const uint8_t* bytes, int length)
{
    const auto c = readable (bytes, length, MessageKind::dataDump, DumpForm::device, DUMP_MIDI_CC);
    if (! c)
        return std::nullopt;
    MidiCcDump m;
    // One controller per byte, read from position 10, after the pad byte.
    readValues (bytes, 10, m.controllers);
    m.checksumOk = c->flaw == Flaw::none;
    return m;
}

std::optional<Reply> parseAckOrNak (const uint8_t* bytes, int length)
{
    const auto c = classify (bytes, length);
    if ((c.kind != MessageKind::ack && c.kind != MessageKind::nak) || ! c.wellFormed())
        return std::nullopt;

    Reply r;
    r.accepted = c.kind == MessageKind::ack;
    r.item = bytes[7];
    // Item 0x00 carries the type in byte 8 and item 0x17 the level in byte 9. Item 0x01 carries
    // neither, so neither field is set here.
    if (r.item == 0x00)
        r.type = bytes[8];
    else if (r.item == 0x17)
        r.level = bytes[9] & 0x7F;
    return r;
}

//==============================================================================
// Loader replies

namespace
{
bool isWellFormedLoaderReply (const uint8_t* bytes, int length, LoaderKind kind) noexcept
{
    // The reply must be of the requested kind, and any flaw rejects it.
    const auto c = classify (bytes, length);
    return c.loaderKind == kind && c.flaw == Flaw::none;
}
} // namespace

std::optional<std::array<int, 4>> parsePartReady (const uint8_t* bytes, int length)
{
    if (! isWellFormedLoaderReply (bytes, length, LoaderKind::partReady))
        return std::nullopt;
    // The 12-byte minimum ensures that bytes 7 to 10 exist; each is masked to seven bits.
    return std::array<int, 4> { bytes[7] & 0x7F, bytes[8] & 0x7F, bytes[9] & 0x7F, bytes[10] & 0x7F };
}

std::optional<int> parsePartSum (const uint8_t* bytes, int length)
{
    if (! isWellFormedLoaderReply (bytes, length, LoaderKind::partSum))
        return std::nullopt;
    // Each half is seven bits plus bit 0 of the next byte as its bit 7. Bytes 0x7F, 1, 2, 0 give
    // low 255 and high 2, so the sum is 255 + 512 = 767.
    const int low = (bytes[7] & 0x7F) + 128 * (bytes[8] & 1);
    const int high = (bytes[9] & 0x7F) + 128 * (bytes[10] & 1);
    return low + 256 * high;
}

std::optional<int> parseLoaderStatus (const uint8_t* bytes, int length)
{
    // A chunk acknowledgement carries its status in byte 7 and a flash step in byte 6; any other
    // reply gives nothing.
    if (isWellFormedLoaderReply (bytes, length, LoaderKind::partChunkAck))
        return bytes[7] & 0x7F;
    if (isWellFormedLoaderReply (bytes, length, LoaderKind::flashStep))
        return bytes[6] & 0x7F;
    return std::nullopt;
}

std::optional<Bytes> parseReadBack (const uint8_t* bytes, int length)
{
    if (! isWellFormedLoaderReply (bytes, length, LoaderKind::flashData))
        return std::nullopt;

    constexpr int first = 7;
    // packed is the length less the seven bytes before position 7 and less the F7. Each full group
    // of eight is seven data bytes followed by a byte of their top bits, so a length of 24 gives
    // two groups and 14 bytes.
    const int packed = length - 8;
    Bytes data;
    data.reserve ((size_t) (packed / 8 * 7 + 7));

    // Each group: its data bytes, then their top bits, the first byte's highest.
    auto unpackGroup = [&] (int at, int count, int topBits) {
        // Byte k of a group takes bit 6 - k of topBits as its bit 7, so the first byte's top bit
        // is the highest.
        for (int k = 0; k < count; ++k)
            data.push_back ((uint8_t) ((bytes[at + k] & 0x7F) | (((topBits >> (6 - k)) & 1) << 7)));
    };

    int at = first;
    for (int g = 0; g < packed / 8; ++g, at += 8)
        unpackGroup (at, 7, bytes[at + 7]);

    // A tail of r bytes holds r - 1 data bytes and a top-bit byte. That byte is shifted up so the
    // first data byte still reads bit 6: a tail of 3 shifts it left by 5. A tail of one byte or
    // none adds nothing.
    const int rest = packed % 8;
    if (rest > 1)
    {
        const int count = rest - 1;
        unpackGroup (at, count, (bytes[at + count] << (7 - count)) & 0x7F);
    }
    return data;
}

} // namespace sysex
