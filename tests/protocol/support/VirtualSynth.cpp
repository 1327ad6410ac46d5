/*
 * Plays the synthesizer's side of the editor protocol in tests: it builds the device's replies
 * with their checksums, reads each message the editor sends to its port, logs it as a Request with
 * an argument, and answers through respond, where faults planned by injectFault, staySilent,
 * corruptNext and the refusal counters drop, delay or change the answer. Every reply goes out
 * through sendUnasked, which holds it while holding is set, otherwise releases held messages
 * first, then hands it to deliver. deliver drops it while the device is absent or restarting,
 * defers it while deferring is set, or routes it to the synthesizer's ports or the loader's ports
 * by mode. Messages for the firmware loaders go to the VirtualLoader, whose Answer is mapped onto
 * a Request kind and answered the same way. receive numbers each answer, so that held replies can
 * later be released one answer at a time.
 */
#include "support/VirtualSynth.h"

#include <algorithm>

namespace tolvek::test
{
namespace
{
// The device's side of the protocol, written from the wire format alone.
constexpr uint8_t kHeader[] = { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00 };
// The command byte follows the six header bytes; handleRequest reads its arguments at positions 7,
// 8 and 9, and handleData reads the item at 7.
constexpr int kBody = 6; // position of the command byte

// Sums the bytes in [from, to), clipped to the message's end, so a short message sums fewer bytes
// instead of reading past its end.
int sum (const std::vector<uint8_t>& m, int from, int to)
{
    int s = 0;
    for (int i = from; i < to && i < (int) m.size(); ++i)
        s += m[(size_t) i];
    return s;
}

// Gives -1 past the end, so a comparison against an expected byte fails on a short message; at (m,
// 9) on an 8-byte message is -1.
int at (const std::vector<uint8_t>& m, int pos)
{
    return pos < (int) m.size() ? m[(size_t) pos] : -1;
}

// The checksum is (checksumBase + the sum of the bytes from sumFrom to the current end) & 0x7F;
// since sumFrom is past the type bytes, only the payload is summed, and the base stands in for the
// type.
void finish (std::vector<uint8_t>& m, int checksumBase, int sumFrom)
{
    m.push_back ((uint8_t) ((checksumBase + sum (m, sumFrom, (int) m.size())) & 0x7F));
    m.push_back (0xF7);
}

std::vector<uint8_t> header()
{
    // A fresh vector each call, so callers can append to it.
    return std::vector<uint8_t> (std::begin (kHeader), std::end (kHeader));
}

/** A loader's message: F0 00 20 54, the body (model first) and F7. */
std::vector<uint8_t> loaderFrame (std::initializer_list<int> body)
{
    // These are the first four header bytes; the model follows at position 4, where readMessage
    // and the fault code look for 0x7B or 0x7D. No checksum is added.
    std::vector<uint8_t> m { 0xF0, 0x00, 0x20, 0x54 };
    for (int b : body)
        m.push_back ((uint8_t) b);
    m.push_back (0xF7);
    return m;
}

/** The frame, the command byte, the body and F7. */
std::vector<uint8_t> framed (int command, std::initializer_list<int> body)
{
    // The command lands at kBody; nothing is summed, as for versionReply, ack and nak.
    auto m = header();
    m.push_back ((uint8_t) command);
    for (int b : body)
        m.push_back ((uint8_t) b);
    m.push_back (0xF7);
    return m;
}
} // namespace

//==============================================================================
VirtualSynth::VirtualSynth()
{
    // A new device starts with the test content, never with the factory content.
    fillWithTestContent();
}

VirtualSynth::~VirtualSynth() = default;

void VirtualSynth::fillWithTestContent (int namedCategories)
{
    for (int b = 0; b < numBanks; ++b)
        for (int n = 0; n < patchesPerBank; ++n)
        {
            auto& p = patches[(size_t) b][(size_t) n];
            for (int k = 0; k < patchBytes; ++k)
                p[(size_t) k] = (uint8_t) ((b * 37 + n * 5 + k) & 0x7F);
            // Bytes 2 and 3 name the patch's own bank and number, as savePatchOnDeviceInto also
            // stamps them.
            p[2] = (uint8_t) b;
            p[3] = (uint8_t) n;
            // Ten bytes from 178 hold the name, "B-003" for bank 1, number 2, with the five bytes
            // after it filled with spaces.
            const auto name = juce::String::charToString ((juce::juce_wchar) ('A' + b)) + "-"
                              + juce::String (n + 1).paddedLeft ('0', 3);
            for (int k = 0; k < 10; ++k)
                p[(size_t) (178 + k)] = (uint8_t) (k < name.length() ? name[k] : ' ');
        }

    for (int k = 0; k < patchBytes; ++k)
        initPatch[(size_t) k] = (uint8_t) ((k * 3 + 11) & 0x7F);
    // Bank 4, number 0 is the slot handleRequest and handleData use for initPatch.
    initPatch[2] = 4;
    initPatch[3] = 0;
    const char* initName = "Dev Init  ";
    for (int k = 0; k < 10; ++k)
        initPatch[(size_t) (178 + k)] = (uint8_t) initName[k];

    // The edit buffer starts as a copy of bank 0, patch 0, the current patch.
    editBuffer = patches[0][0];

    for (int k = 0; k < 25; ++k)
        global[(size_t) k] = (k * 3 + 1) & 0x7F;
    // 600 needs more than seven bits; globalDump sends it as (600 >> 7) & 0x7F = 4, then 600 &
    // 0x7F = 88.
    global[0] = 600;  // Master Tune, a 14-bit value
    global[11] = 133; // tempo
    // 257 goes out as the pair 2, 1.
    global[20] = 2 * 128 + 1;
    global[24] = 1 | 4 | 16;

    for (int s = 0; s < 16; ++s)
        ccMap[(size_t) s] = 20 + s;

    for (int k = 0; k < 64; ++k)
        macro[(size_t) k] = (k * 7 + 2) & 0x7F;

    for (int c = 0; c < 5; ++c)
        for (int j = 0; j < 256; ++j)
            curves[(size_t) c][(size_t) j] = ((255 - j) / 2 + c * 3) & 0x7F;

    for (int i = 0; i < 16; ++i)
        hardwareValues[(size_t) i] = { i & 0x7F, (i * 9 + 4) & 0x7F };
    for (int k = 0; k < 25; ++k)
        keyRecords[(size_t) k] = { k % 5, 10 + k, 100 + k, 64 - k };

    // Categories below namedCategories get a name and i + 1 members; the rest stay empty, which
    // categoryDump sends as two zero bytes.
    for (int i = 0; i < numCategories; ++i)
    {
        categories[(size_t) i] = {};
        if (i < namedCategories)
        {
            categories[(size_t) i].name = "Category " + std::to_string (i);
            for (int m = 0; m < i + 1; ++m)
                categories[(size_t) i].members.push_back ((m % 4) << 8 | (m * 3 + i));
        }
    }
}

//==============================================================================
// Encoding

VirtualSynth::Bytes VirtualSynth::frame (std::initializer_list<int> body)
{
    // Header, body and F7 with no checksum, as the single-value reports use.
    auto m = header();
    for (int b : body)
        m.push_back ((uint8_t) b);
    m.push_back (0xF7);
    return m;
}

VirtualSynth::Bytes VirtualSynth::versionReply (const std::array<int, 3>& words)
{
    // Each word goes out as two bytes, high then low; 0x0203 becomes 02 03.
    const auto high = [] (int w) { return (w >> 8) & 0x7F; };
    const auto low = [] (int w) { return w & 0x7F; };
    return framed (0x00, { 0x00, high (words[0]), low (words[0]), high (words[1]), low (words[1]),
                           high (words[2]), low (words[2]) });
}

VirtualSynth::Bytes VirtualSynth::serialReply (const std::array<uint8_t, 6>& bytes)
{
    // Bit 7 of each serial byte moves into a flag byte based on 0x40, byte 0 at bit 5 down to byte
    // 5 at bit 0; a serial whose only high byte is 0x85 at index 0 sends flag 0x60 and data byte
    // 0x05.
    int flag = 0x40;
    for (int i = 0; i < 6; ++i)
        if (bytes[(size_t) i] & 0x80)
            flag |= 1 << (5 - i);

    auto m = header();
    m.push_back (0x74);
    m.push_back (0x01);
    m.push_back ((uint8_t) flag);
    for (auto b : bytes)
        m.push_back ((uint8_t) (b & 0x7F));
    m.push_back (0xF7);
    return m;
}

VirtualSynth::Bytes VirtualSynth::globalDump (const std::array<int, 25>& values)
{
    auto m = header();
    // 25 values of two bytes each make the message 6 + 4 + 50 + 2 = 62 bytes, the size handleData
    // accepts for a global store.
    m.insert (m.end(), { 0x02, 0x00, 0x00, 0x00 });
    for (int v : values)
    {
        m.push_back ((uint8_t) ((v >> 7) & 0x7F));
        m.push_back ((uint8_t) (v & 0x7F));
    }
    finish (m, 2, 10);
    return m;
}

VirtualSynth::Bytes VirtualSynth::midiCcDump (const std::array<int, 16>& slots)
{
    auto m = header();
    // 6 + 4 + 16 + 2 = 28 bytes, the size handleData accepts for a MIDI CC store.
    m.insert (m.end(), { 0x02, 0x00, 0x16, 0x00 });
    for (int v : slots)
        m.push_back ((uint8_t) (v & 0x7F));
    finish (m, 0x18, 10);
    return m;
}

// The macro and hardware dumps share one layout: 64 seven-bit values after
// the type byte; the checksum base is the type + 2.
static VirtualSynth::Bytes sixtyFourValueDump (uint8_t type, const std::array<int, 64>& values)
{
    // 6 + 3 + 64 + 2 = 75 bytes; the checksum sums from position 9, the first value, so the macro
    // dump's base is 0x14 and the hardware dump's 0x15.
    auto m = header();
    m.insert (m.end(), { 0x02, 0x00, type });
    for (int v : values)
        m.push_back ((uint8_t) (v & 0x7F));
    finish (m, type + 2, 9);
    return m;
}

VirtualSynth::Bytes VirtualSynth::macroDump (const std::array<int, 64>& values)
{
    return sixtyFourValueDump (0x12, values);
}

VirtualSynth::Bytes VirtualSynth::hardwareDump (const std::array<int, 64>& values)
{
    return sixtyFourValueDump (0x13, values);
}

VirtualSynth::Bytes VirtualSynth::touchCurveDump (int curve, const std::array<int, 256>& wireValues)
{
    auto m = header();
    // The curve index follows the type but is left out of the sum; it enters through the base 0x16
    // + curve instead. The dump is 6 + 4 + 256 + 2 = 268 bytes.
    m.insert (m.end(), { 0x02, 0x00, 0x14, (uint8_t) curve });
    for (int v : wireValues)
        m.push_back ((uint8_t) (v & 0x7F));
    finish (m, 0x16 + curve, 10);
    return m;
}

VirtualSynth::Bytes VirtualSynth::categoryDump (int index, const Category& category)
{
    auto m = header();
    m.insert (m.end(), { 0x02, 0x00, 0x15, (uint8_t) index });
    // An empty category is two zero bytes: 14 bytes in all, the smallest size handleData accepts
    // for a category store.
    if (category.name.empty())
    {
        m.insert (m.end(), { 0x00, 0x00 });
        finish (m, 0x17 + index, 10);
        return m;
    }

    // The name takes 14 bytes, cut or padded with zeros, and bit 7 is cleared from each character.
    for (size_t k = 0; k < 14; ++k)
        m.push_back (k < category.name.size() ? (uint8_t) (category.name[k] & 0x7F) : 0);

    // At most 64 members, each sent as its bits 8 and 9, then its low seven bits.
    const size_t count = std::min<size_t> (category.members.size(), 64);
    for (size_t k = 0; k < count; ++k)
    {
        m.push_back ((uint8_t) ((category.members[k] >> 8) & 0x03));
        m.push_back ((uint8_t) (category.members[k] & 0x7F));
    }
    // Fewer than 64 members end with 7F 7F; three members give 10 + 14 + 6 + 2 + 2 = 34 bytes,
    // while 64 give 154 with no end mark.
    if (count < 64)
        m.insert (m.end(), { 0x7F, 0x7F });
    finish (m, 0x17 + index, 10);
    return m;
}

VirtualSynth::Bytes VirtualSynth::patchDump (const std::array<uint8_t, patchBytes>& parameters)
{
    auto m = header();
    // The parameters follow at position 10; the checksum base 3 covers them only, not the bank and
    // number.
    m.insert (m.end(), { 0x02, 0x00, 0x01, 0x00 });
    m.insert (m.end(), parameters.begin(), parameters.end());
    finish (m, 3, 10);
    return m;
}

VirtualSynth::Bytes VirtualSynth::patchSaved (const std::array<uint8_t, patchBytes>& parameters)
{
    auto m = header();
    // A save announced by the device uses command 0x06 and checksum base 7, so it is told apart
    // from a plain patch dump.
    m.insert (m.end(), { 0x06, 0x01, 0x00, 0x00 });
    m.insert (m.end(), parameters.begin(), parameters.end());
    finish (m, 7, 10);
    return m;
}

VirtualSynth::Bytes VirtualSynth::hardwareValue (int index, int b10, int b11)
{
    // The index goes out as two seven-bit halves, the two values after it, then a zero byte where
    // no checksum is computed.
    return frame ({ 0x02, 0x16, (index >> 7) & 0x7F, index & 0x7F, b10 & 0x7F, b11 & 0x7F, 0x00 });
}

VirtualSynth::Bytes VirtualSynth::hardwareKey (int index, const KeyRecord& r)
{
    return frame ({ 0x02, 0x16, (index >> 7) & 0x7F, index & 0x7F, r.curve & 0x7F, r.minVelocity & 0x7F,
                    r.maxVelocity & 0x7F, r.gain & 0x7F, 0x00 });
}

// An acceptance is command 0x7E and a refusal 0x7F, each followed by the bytes given.
VirtualSynth::Bytes VirtualSynth::ack (std::initializer_list<int> body) { return framed (0x7E, body); }
VirtualSynth::Bytes VirtualSynth::nak (std::initializer_list<int> body) { return framed (0x7F, body); }

void VirtualSynth::corrupt (Bytes& message)
{
    // The byte before F7 is the checksum in summed messages; adding one modulo 128 keeps it
    // seven-bit, so 0x7F becomes 0x00.
    if (message.size() >= 2)
        message[message.size() - 2] = (uint8_t) ((message[message.size() - 2] + 1) & 0x7F);
}

//==============================================================================
// Traffic

std::vector<std::string> VirtualSynth::requestLog() const
{
    // Only load requests make a line; a patch arg is bank * 128 + number, so 261 logs "patch 2 5",
    // and bank 4 logs "init".
    std::vector<std::string> log;
    for (const auto& r : received)
    {
        switch (r.kind)
        {
            case Request::version: log.push_back ("version"); break;
            case Request::serial: log.push_back ("serial"); break;
            case Request::macro: log.push_back ("macro"); break;
            case Request::global: log.push_back ("global"); break;
            case Request::midiCc: log.push_back ("midicc"); break;
            case Request::hardware: log.push_back ("hw " + std::to_string (r.arg)); break;
            case Request::category: log.push_back ("cat " + std::to_string (r.arg)); break;
            case Request::currentPatch: log.push_back ("current"); break;
            case Request::patch:
                if (r.arg / 128 == 4)
                    log.push_back ("init");
                else
                    log.push_back ("patch " + std::to_string (r.arg / 128) + " " + std::to_string (r.arg % 128));
                break;
            // Stores, single values and the key stream are no load requests.
            case Request::patchStore:
            case Request::categoryStore:
            case Request::globalStore:
            case Request::macroStore:
            case Request::midiCcStore:
            case Request::touchCurveStore:
            case Request::singleValue:
            case Request::patchName:
            case Request::keyStream:
            case Request::realWaveSense:
            case Request::factoryReset:
            case Request::partOpen:
            case Request::partStart:
            case Request::partChunk:
            case Request::partResume:
            case Request::partFinish:
            case Request::loaderEnter:
            case Request::flashTest:
            case Request::testCheck:
            case Request::erase:
            case Request::flashWrite:
            case Request::setAddress:
            case Request::readBack:
            case Request::other:
                break;
        }
    }
    return log;
}

std::vector<std::string> VirtualSynth::malformedSent() const
{
    // allSent holds every message the editor sent, including those to ports the device does not
    // show, so this checks them all.
    std::vector<std::string> problems;
    for (const auto& m : allSent)
    {
        if (m.empty() || m.front() != 0xF0)
            continue; // a channel message
        if (m.back() != 0xF7)
            problems.push_back ("a sent message does not end in F7");
        // Only the bytes between F0 and F7 must be seven-bit; one problem is noted per message, at
        // its first bad byte.
        for (size_t i = 1; i + 1 < m.size(); ++i)
            if (m[i] & 0x80)
            {
                problems.push_back ("a sent byte has bit 7 set at position " + std::to_string (i));
                break;
            }
    }
    return problems;
}

int VirtualSynth::countReceived (Request kind) const
{
    // Counts the log in received, so messages read as Request::other count under that kind.
    return (int) std::count_if (received.begin(), received.end(), [kind] (const Received& r) { return r.kind == kind; });
}

// consumeSilence stops answering while the count is above zero and lowers it by one each time; a
// negative count is never lowered, so it silences every later request of the kind.
void VirtualSynth::staySilent (Request kind, int count) { silence[kind] = count; }
// Only a count above zero corrupts; each corrupted reply of the kind lowers it by one.
void VirtualSynth::corruptNext (Request kind, int count) { corruption[kind] = count; }

void VirtualSynth::refuseStores (int count, Refusal form)
{
    // Counts patch stores that passed their checksum and are then refused; the form chooses
    // between the one-byte and the two-byte refusal.
    storeRefusals = count;
    storeRefusalForm = form;
}

void VirtualSynth::refuseCategories (int count) { categoryRefusals = count; }

// Checked before the silence for the whole kind, and only a count above zero silences.
void VirtualSynth::staySilentOn (Request kind, int arg, int count) { silenceOn[{ kind, arg }] = count; }

//==============================================================================
// Faults of single answers

const char* VirtualSynth::faultName (Fault fault)
{
    // Names for the tests' messages; "short" and "long" name truncated and lengthened.
    switch (fault)
    {
        case Fault::silent: return "silent";
        case Fault::late: return "late";
        case Fault::repeated: return "repeated";
        case Fault::corruptChecksum: return "corrupt checksum";
        case Fault::truncated: return "short";
        case Fault::lengthened: return "long";
        case Fault::misfit: return "misfit";
        case Fault::unasked: return "unasked";
        case Fault::vanish: return "vanish";
        case Fault::refused: return "refused";
        case Fault::wrongSum: return "wrong sum";
        case Fault::wrongByte: return "wrong read-back byte";
    }
    return "?";
}

// One fault per kind and argument, replacing an earlier one; arg -1 stands for any argument, as
// takeFault looks it up after the exact one.
void VirtualSynth::injectFault (Request kind, int arg, Fault fault) { faults[{ kind, arg }] = fault; }

void VirtualSynth::clearFaults()
{
    // Held and deferred messages, the loader's script and the store acknowledgement form stay as
    // they are.
    faults.clear();
    silence.clear();
    silenceOn.clear();
    losingNextRequest = false;
    corruption.clear();
    storeRefusals = 0;
    categoryRefusals = 0;
}

std::optional<VirtualSynth::Fault> VirtualSynth::takeFault (Request kind, int arg)
{
    // The exact argument is tried first, then -1; with faults on (patch, 5) and (patch, -1), a
    // request for slot 5 takes the first, the next takes the second.
    for (int key : { arg, -1 })
    {
        auto it = faults.find ({ kind, key });
        if (it != faults.end())
        {
            const auto fault = it->second;
            // A fault is erased when taken, so it falls on one answer only.
            faults.erase (it);
            return fault;
        }
    }
    return std::nullopt;
}

void VirtualSynth::respond (Request kind, int arg, std::vector<Bytes> replies)
{
    // The fault is taken whether or not the answer has replies.
    deliverWithFault (takeFault (kind, arg), kind, arg, std::move (replies));
}

void VirtualSynth::deliverWithFault (std::optional<Fault> fault, Request kind, int arg, std::vector<Bytes> replies)
{
    // Without a fault each reply passes through reply, where corruptNext can still spoil it; the
    // faulted paths below skip that counter.
    if (! fault)
    {
        for (auto& r : replies)
            reply (std::move (r), kind);
        return;
    }

    switch (*fault)
    {
        // Nothing is sent; refused acts like silent here, and only the store paths give it its own
        // meaning.
        case Fault::silent:
        case Fault::refused:
            return;
        case Fault::vanish:
            vanish();
            return;
        case Fault::late:
            // Held replies go out only when releaseHeld or releaseHeldAnswer is called, or ahead
            // of the next message sent.
            for (auto& r : replies)
                hold (std::move (r));
            return;
        case Fault::repeated:
            // Both copies go out after each other: every reply once, then every reply again.
            for (int copy = 0; copy < 2; ++copy)
                for (const auto& r : replies)
                    sendUnasked (r);
            return;
        case Fault::corruptChecksum:
            // Only the last reply is changed; for the hardware values that is the record with
            // index 40.
            if (! replies.empty())
                corrupt (replies.back());
            break;
        case Fault::truncated:
            // The byte before F7 is removed only from replies longer than 8 bytes; shorter ones go
            // out unchanged.
            if (! replies.empty() && replies.back().size() > 8)
                replies.back().erase (replies.back().end() - 2);
            break;
        case Fault::lengthened:
            // A zero byte goes in just before F7, lengthening the last reply by one.
            if (! replies.empty())
                replies.back().insert (replies.back().end() - 1, 0x00);
            break;
        case Fault::misfit:
            // The right reply is replaced by the answer misfitFor gives; where that is empty,
            // nothing is sent.
            replies = misfitFor (kind, arg);
            break;
        case Fault::unasked:
            // The stray messages go out first; the real replies follow after the switch.
            for (const auto& m : strayFor (kind, arg))
                sendUnasked (m);
            break;
        case Fault::wrongSum:
            // Positions 7 and 8 hold the sum's low byte: one more, carried.
            for (auto& r : replies)
                if (r.size() == 12 && r[4] == 0x7B && r[6] == 0x09)
                {
                    // Bit 0 of position 8 is the eighth bit of position 7; 0x7F with 0 gives 128,
                    // sent as 0x00 and 1, while 0x7F with 1 gives 256, which carries into
                    // positions 9 and 10 and leaves the low byte zero.
                    const int low = r[7] + 128 * (r[8] & 1) + 1;
                    r[7] = (uint8_t) (low & 0x7F);
                    r[8] = (uint8_t) ((low >> 7) & 1);
                    if (low > 0xFF)
                    {
                        const int high = (r[9] + 128 * (r[10] & 1) + 1) & 0xFF;
                        r[7] = 0;
                        r[8] = 0;
                        r[9] = (uint8_t) (high & 0x7F);
                        r[10] = (uint8_t) (high >> 7);
                    }
                }
            break;
        case Fault::wrongByte:
            // The first data byte of a read-back piece (position 7).
            for (auto& r : replies)
                if (r.size() > 9 && r[4] == 0x7D && r[5] == 0x01)
                    r[7] ^= 0x01;
            break;
    }

    for (const auto& r : replies)
        sendUnasked (r);
}

const std::array<uint8_t, VirtualSynth::patchBytes>& VirtualSynth::patchInSlot (int slot) const
{
    // The slot wraps modulo 512, negatives included: -1 gives 511, which is then split into bank
    // and number by patchesPerBank.
    const int s = ((slot % 512) + 512) % 512;
    return patches[(size_t) (s / patchesPerBank)][(size_t) (s % patchesPerBank)];
}

VirtualSynth::Bytes VirtualSynth::neighbourCategoryDump (int index) const
{
    // The next category, wrapping from the last back to 0.
    const int other = (index + 1) % numCategories;
    return categoryDump (other, categories[(size_t) other]);
}

std::vector<VirtualSynth::Bytes> VirtualSynth::misfitFor (Request kind, int arg) const
{
    switch (kind)
    {
        // A block asked for is answered by a valid dump of another block.
        case Request::version: return { macroDump (macro) };
        case Request::macro: return { hardwareDump (macro) };
        case Request::global: return { midiCcDump (ccMap) };
        case Request::midiCc: return { globalDump (global) };
        // An indexed one by its neighbour.
        case Request::hardware:
        {
            // A touch curve is answered with the next curve, 4 wrapping to 0; the single values
            // (arg 5) are answered with curve 4.
            const int other = arg < 5 ? (arg + 1) % 5 : 4;
            return { touchCurveDump (other, curves[(size_t) other]) };
        }
        case Request::category: return { neighbourCategoryDump (arg) };
        case Request::patch: return { patchDump (patchInSlot (arg + 1)) };
        case Request::currentPatch: return { patchDump (patchInSlot (currentBank * patchesPerBank + currentNumber + 1)) };
        // A store by the acknowledgement of another kind of store.
        case Request::patchStore: return { ack ({ 0x00, 0x15 }) };
        case Request::categoryStore: return { ack ({ 0x00, 0x01 }) };
        // A loader step by the answer to another step.
        case Request::partOpen: return { loaderFrame ({ 0x7B, 0x01, 0x03 }) };
        // The part comes from the argument's low bit; a part's FINISH gets the same reply.
        case Request::partStart: return { loaderFrame ({ 0x7B, arg & 1, 0x07, 0x00 }) };
        // A chunk argument of kChunkArgPart or more belongs to part 1, as chunkArg builds it.
        case Request::partChunk: return { loaderFrame ({ 0x7B, arg >= VirtualLoader::kChunkArgPart ? 1 : 0, 0x03 }) };
        case Request::partFinish: return { loaderFrame ({ 0x7B, arg & 1, 0x07, 0x00 }) };
        case Request::loaderEnter:
        case Request::readBack: return { loaderFrame ({ 0x7D, 0x00, 0x00 }) };
        case Request::flashTest:
        case Request::testCheck:
        case Request::erase:
        case Request::flashWrite: return { loaderFrame ({ 0x7D, 0x01, 0x00, 0x7F, 0x7F, 0x03 }) };
        // The rest have no other answer to be mistaken for.
        case Request::serial:
        case Request::globalStore:
        case Request::macroStore:
        case Request::midiCcStore:
        case Request::touchCurveStore:
        case Request::singleValue:
        case Request::patchName:
        case Request::keyStream:
        case Request::realWaveSense:
        case Request::factoryReset:
        case Request::partResume:
        case Request::setAddress:
        case Request::other:
            // An empty list sends nothing, so for these kinds the misfit fault silences the
            // answer.
            return {};
    }
    return {};
}

std::vector<VirtualSynth::Bytes> VirtualSynth::strayFor (Request kind, int arg) const
{
    switch (kind)
    {
        // The last key record, which closes the hardware values.
        case Request::hardware: return { hardwareKey (40, keyRecords[24]) };
        // Category requests get the next category before their own.
        case Request::category: return { neighbourCategoryDump (arg) };
        // An acceptance nobody asked for, before the store is refused.
        case Request::patchStore: return { ack ({ 0x00, 0x01 }) };
        case Request::categoryStore: return { ack ({ 0x00, 0x15 }) };
        // The part loader says again that it is ready, for firmware 1.
        case Request::partOpen:
        case Request::partStart:
        case Request::partChunk:
        case Request::partResume:
        case Request::partFinish: return { loaderFrame ({ 0x7B, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00 }) };
        // The flash loader: a step reply among the pieces read back, a
        // piece among the step replies.
        case Request::readBack:
        case Request::loaderEnter:
        case Request::setAddress: return { loaderFrame ({ 0x7D, 0x00, 0x00 }) };
        case Request::flashTest:
        case Request::testCheck:
        case Request::erase:
        case Request::flashWrite: return { loaderFrame ({ 0x7D, 0x01, 0x00, 0x7F, 0x7F, 0x03 }) };
        // Otherwise the user picks a patch on the device meanwhile.
        case Request::version:
        case Request::serial:
        case Request::macro:
        case Request::global:
        case Request::midiCc:
        case Request::patch:
        case Request::currentPatch:
        case Request::globalStore:
        case Request::macroStore:
        case Request::midiCcStore:
        case Request::touchCurveStore:
        case Request::singleValue:
        case Request::patchName:
        case Request::keyStream:
        case Request::realWaveSense:
        case Request::factoryReset:
        case Request::other:
            break;
    }
    // Kinds not answered above get the patch seven slots on, wrapped by patchInSlot.
    return { patchDump (patchInSlot (arg + 7)) };
}

bool VirtualSynth::consumeSilence (Request kind, int arg)
{
    // losingNextRequest swallows only the first load request that comes in, then clears itself;
    // stores and loader steps pass by.
    if (losingNextRequest)
        switch (kind)
        {
            case Request::version:
            case Request::serial:
            case Request::macro:
            case Request::global:
            case Request::midiCc:
            case Request::hardware:
            case Request::category:
            case Request::patch:
            case Request::currentPatch: losingNextRequest = false; return true;
            default: break;
        }

    // The silence for one argument is tried before the silence for the whole kind.
    auto on = silenceOn.find ({ kind, arg });
    if (on != silenceOn.end() && on->second > 0)
    {
        --on->second;
        return true;
    }

    auto it = silence.find (kind);
    if (it == silence.end() || it->second == 0)
        return false;
    if (it->second > 0)
        --it->second;
    return true;
}

bool VirtualSynth::consumeCorruption (Request kind)
{
    auto it = corruption.find (kind);
    // A negative count acts as zero here, unlike a negative silence count.
    if (it == corruption.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

void VirtualSynth::releaseHeld (int count)
{
    // A negative count releases every held message; each message still goes through deliver, so a
    // vanished device drops it.
    while (! held.empty() && count != 0)
    {
        auto m = std::move (held.front());
        held.pop_front();
        deliver (m.bytes);
        if (count > 0)
            --count;
    }
}

int VirtualSynth::releaseHeldAnswer()
{
    if (held.empty())
        return 0;
    // What the editor sends back while these go out is a later answer.
    const int answer = held.front().answer;
    int sent = 0;
    while (! held.empty() && held.front().answer == answer)
    {
        auto m = std::move (held.front());
        held.pop_front();
        deliver (m.bytes);
        ++sent;
    }
    return sent;
}

void VirtualSynth::hold (Bytes bytes)
{
    // Inside receive the message joins the current answer; outside it starts an answer of its own.
    held.push_back ({ std::move (bytes), answerNow != 0 ? answerNow : ++answersNumbered });
}

VirtualSynth::Bytes VirtualSynth::keepAlive() { return frame ({ 0x77, 0x00 }); }

void VirtualSynth::sendKeepAlive() { sendUnasked (keepAlive()); }

void VirtualSynth::sendUnasked (const Bytes& bytes)
{
    // While holding is set even unasked messages wait, in order, behind earlier held ones.
    if (holding)
    {
        hold (bytes);
        return;
    }
    // Nothing passes an answer given before it.
    releaseHeld();
    deliver (bytes);
}

void VirtualSynth::choosePatchOnDevice (int bank, int number)
{
    // Bank and number are masked to 0..3 and 0..127, and the device announces the new patch with a
    // dump.
    currentBank = bank & 3;
    currentNumber = number & 0x7F;
    editBuffer = patches[(size_t) currentBank][(size_t) currentNumber];
    sendUnasked (patchDump (editBuffer));
}

void VirtualSynth::setParameterOnDevice (int parameter, int nrpnNumber, int value)
{
    // The edit buffer takes the value, and the change goes out as three controller messages.
    changeOnDevice (parameter, value, nrpn (nrpnNumber, value));
}

bool VirtualSynth::pressKey (int note, int level)
{
    // Returns false and sends nothing while the key stream is off, the device is off or absent, or
    // a loader runs.
    if (! keyStreamOn || ! poweredOn || ! present || deviceMode != Mode::synthesizer)
        return false;
    // The note and a 14-bit level, split into two seven-bit bytes.
    sendUnasked (frame ({ 0x02, 0x18, 0x00, note & 0x7F, (level >> 7) & 0x7F, level & 0x7F, 0x00 }));
    return true;
}

void VirtualSynth::pickPatchByProgramChange (int bank, int number)
{
    // For bank 4, the init patch, currentBank is still bank & 3, so it becomes 0.
    currentBank = bank & 3;
    currentNumber = number & 0x7F;
    editBuffer = bank == 4 ? initPatch : patches[(size_t) currentBank][(size_t) currentNumber];
    // Bank select as controller 0, then a program change on the channel held in the low four bits
    // of global[2].
    sendUnasked (controller (0, bank));
    sendUnasked ({ (uint8_t) (0xC0 | (global[2] & 15)), (uint8_t) (number & 0x7F) });
}

void VirtualSynth::changeOnDevice (int parameter, int value, const std::vector<Bytes>& reports)
{
    // A parameter outside the patch changes nothing but still sends its reports.
    if (parameter >= 0 && parameter < patchBytes)
        editBuffer[(size_t) parameter] = (uint8_t) (value & 0x7F);
    for (const auto& m : reports)
        sendUnasked (m);
}

VirtualSynth::Bytes VirtualSynth::controller (int number, int value) const
{
    // Channel messages use the channel in global[2]; the number and the value are masked to seven
    // bits.
    return { (uint8_t) (0xB0 | (global[2] & 15)), (uint8_t) (number & 0x7F), (uint8_t) (value & 0x7F) };
}

std::vector<VirtualSynth::Bytes> VirtualSynth::nrpn (int number, int value) const
{
    // The parameter number goes out in controllers 99 and 98, the value in controller 6, each
    // masked by controller.
    return { controller (99, number >> 8), controller (98, number & 0xFF), controller (6, value) };
}

VirtualSynth::Bytes VirtualSynth::parameterReport (int parameter, int value)
{
    // The parameter and the value, each split into two seven-bit bytes, with a zero byte where no
    // checksum is computed.
    return frame ({ 0x02, 0x09, (parameter >> 7) & 0x7F, parameter & 0x7F, (value >> 7) & 0x7F, value & 0x7F, 0x00 });
}

void VirtualSynth::saveCurrentPatchOnDevice()
{
    savePatchOnDeviceInto (currentBank, currentNumber);
}

void VirtualSynth::savePatchOnDeviceInto (int bank, int number)
{
    // The slot's bank and number are stamped into bytes 2 and 3 before the edit buffer is copied
    // into the slot, so the announced patch names where it went.
    currentBank = bank & 3;
    currentNumber = number & 0x7F;
    editBuffer[2] = (uint8_t) currentBank;
    editBuffer[3] = (uint8_t) currentNumber;
    patches[(size_t) currentBank][(size_t) currentNumber] = editBuffer;
    sendUnasked (patchSaved (editBuffer));
}

void VirtualSynth::vanish()
{
    // While absent the device reads nothing and deliver drops what it sends; held and deferred
    // messages are lost too.
    present = false;
    held.clear();
    deferred.clear();
}

void VirtualSynth::reappear() { present = true; }

void VirtualSynth::switchOff()
{
    // readMessage ignores the editor while the device is off; held and deferred messages are
    // dropped.
    poweredOn = false;
    held.clear();
    deferred.clear();
}

void VirtualSynth::reply (Bytes bytes, Request answering)
{
    // Each reply of the kind uses up one corruption while the count lasts.
    if (consumeCorruption (answering))
        corrupt (bytes);
    sendUnasked (bytes);
}

void VirtualSynth::deliver (const Bytes& bytes)
{
    // While restarting no port exists, so anything sent then is lost, not queued.
    if (! present || deviceMode == Mode::restarting)
        return;
    if (deferring)
        deferred.push_back ({ deviceMode == Mode::flashLoader, bytes });
    else if (deviceMode == Mode::synthesizer)
        ports.deliver (bytes);
    else
        loaderPorts.deliver (bytes);
}

int VirtualSynth::deliverDeferred()
{
    // What the editor sends while these are handed over waits for the next call.
    const auto due = std::move (deferred);
    // A moved-from vector holds no promised contents, so it is emptied explicitly.
    deferred.clear();
    for (const auto& m : due)
    {
        // A device that vanishes meanwhile stops the rest; the count returned still includes them.
        if (! present)
            break;
        (m.fromLoader ? loaderPorts : ports).deliver (m.bytes);
    }
    return (int) due.size();
}

//==============================================================================
// Reading what the editor sends

void VirtualSynth::receive (const juce::String& port, const Bytes& m)
{
    // Whatever the device sends while it reads this message is one answer
    // (an editor that sends again from its input callback starts another).
    const int outer = answerNow;
    answerNow = ++answersNumbered;
    readMessage (port, m);
    answerNow = outer;
}

void VirtualSynth::readMessage (const juce::String& port, const Bytes& m)
{
    // Every message is logged here, even one the device then ignores, so malformedSent sees it.
    allSent.push_back (m);
    // A port the device no longer shows (it restarted) reaches nothing, nor
    // does anything reach a device that is switched off.
    if (! present || ! poweredOn || port != devicePortName())
        return;

    // Three-byte note-on and note-off on any channel; the channel is counted from 1, and a note-on
    // with velocity 0 ends the note.
    if (m.size() == 3 && (m[0] & 0xE0) == 0x80)
    {
        const std::pair<int, int> note { (m[0] & 0x0F) + 1, m[1] };
        if ((m[0] & 0xF0) == 0x90 && m[2] != 0)
            notesSounding.insert (note);
        else
            notesSounding.erase (note);
    }

    // Loader messages go to receiveLoaderMessage in every mode; it decides what each mode
    // understands.
    if (m.size() >= 7 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x54 && (m[4] == 0x7B || m[4] == 0x7D))
    {
        receiveLoaderMessage (m);
        return;
    }
    // The flash loader understands only its own messages.
    if (deviceMode != Mode::synthesizer)
    {
        received.push_back ({ Request::other, 0, m });
        return;
    }

    // Anything shorter than 8 bytes, with another header, or not ending in F7 is logged as
    // Request::other and not answered.
    if (m.size() < 8 || ! std::equal (std::begin (kHeader), std::end (kHeader), m.begin()) || m.back() != 0xF7)
    {
        received.push_back ({ Request::other, 0, m });
        return;
    }

    switch (m[kBody])
    {
        case 0x00:
        case 0x01:
        case 0x03:
        case 0x74:
            handleRequest (m);
            break;
        case 0x02:
            handleData (m);
            break;
        case 0x76:
            // The stream is on only for exactly 1; a missing byte gives -1, so off.
            keyStreamOn = at (m, 7) == 1;
            received.push_back ({ Request::keyStream, keyStreamOn ? 1 : 0, m });
            break;
        case 0x7C:
            realWaveSense = at (m, 7);
            received.push_back ({ Request::realWaveSense, realWaveSense, m });
            break;
        case 0x09:
            ++factoryResets;
            received.push_back ({ Request::factoryReset, 0, m });
            // The factory content replaces the banks, globals, CC map and categories, and may
            // switch the device off for a restart.
            takeFactoryContent();
            break;
        default:
            received.push_back ({ Request::other, 0, m });
            break;
    }
}

void VirtualSynth::handleRequest (const Bytes& m)
{
    const int cmd = m[kBody];
    // A missing byte reads as -1, so a short request falls through every test below and is logged
    // as Request::other.
    const int a = at (m, 7), b = at (m, 8), c = at (m, 9);

    auto log = [&] (Request kind, int arg) { received.push_back ({ kind, arg, m }); };

    if (cmd == 0x00 && a == 0x00)
    {
        log (Request::version, 0);
        if (! consumeSilence (Request::version))
            respond (Request::version, 0, { versionReply (version) });
        return;
    }

    if (cmd == 0x74 && a == 0x01)
    {
        log (Request::serial, 0);
        if (! consumeSilence (Request::serial))
            reply (serialReply (serial), Request::serial);
        return;
    }

    if (cmd == 0x03 && a == 0x12)
    {
        log (Request::macro, 0);
        if (! consumeSilence (Request::macro))
            respond (Request::macro, 0, { macroDump (macro) });
        return;
    }

    if (cmd == 0x03 && a == 0x15)
    {
        // The device checks the request's own checksum.
        if (m.size() != 11 || c != ((0x18 + b) & 0x7F) || b < 0 || b >= numCategories)
        {
            log (Request::other, 0);
            return;
        }
        log (Request::category, b);
        if (! consumeSilence (Request::category, b))
            respond (Request::category, b, { categoryDump (b, categories[(size_t) b]) });
        return;
    }

    if (cmd == 0x01 && a == 0x00 && b == 0x00)
    {
        log (Request::global, 0);
        if (! consumeSilence (Request::global))
            respond (Request::global, 0, { globalDump (global) });
        return;
    }

    if (cmd == 0x01 && a == 0x00 && b == 0x16)
    {
        log (Request::midiCc, 0);
        if (! consumeSilence (Request::midiCc))
            respond (Request::midiCc, 0, { midiCcDump (ccMap) });
        return;
    }

    if (cmd == 0x01 && a == 0x00 && b == 0x01)
    {
        log (Request::currentPatch, 0);
        if (! consumeSilence (Request::currentPatch))
            respond (Request::currentPatch, 0, { patchDump (editBuffer) });
        return;
    }

    if (cmd == 0x01 && a == 0x01 && m.size() == 11)
    {
        // The log argument is bank * 128 + number, the same key silences and faults use.
        const int bank = b, number = c;
        log (Request::patch, bank * 128 + number);
        if (consumeSilence (Request::patch, bank * 128 + number))
            return;
        // Bank 4, number 0 is the init patch; any other slot outside the banks is logged but not
        // answered.
        if (bank == 4 && number == 0)
            respond (Request::patch, bank * 128 + number, { patchDump (initPatch) });
        else if (bank >= 0 && bank < numBanks && number >= 0 && number < patchesPerBank)
            respond (Request::patch, bank * 128 + number, { patchDump (patches[(size_t) bank][(size_t) number]) });
        return;
    }

    if (cmd == 0x01 && a == 0x16)
    {
        const int n = b;
        log (Request::hardware, n);
        if (consumeSilence (Request::hardware, n))
            return;
        // Indices 0 to 4 are the touch curves, 5 the single values; other indices are logged and
        // not answered.
        if (n >= 0 && n < 5)
        {
            respond (Request::hardware, n, { touchCurveDump (n, curves[(size_t) n]) });
        }
        else if (n == 5)
        {
            // 41 single values; a fault of the answer falls on the last, index 40.
            std::vector<Bytes> values;
            for (int i = 0; i < 16; ++i)
                values.push_back (hardwareValue (i, hardwareValues[(size_t) i][0], hardwareValues[(size_t) i][1]));
            for (int k = 0; k < 25; ++k)
                values.push_back (hardwareKey (16 + k, keyRecords[(size_t) k]));
            respond (Request::hardware, n, std::move (values));
        }
        return;
    }

    log (Request::other, 0);
}

void VirtualSynth::handleData (const Bytes& m)
{
    const int item = at (m, 7);
    const int size = (int) m.size();
    auto log = [&] (Request kind, int arg) { received.push_back ({ kind, arg, m }); };
    // Two seven-bit bytes, high first: 04 58 gives 600; a missing byte reads as -1, so a short
    // message gives a negative word.
    auto word = [&] (int pos) { return at (m, pos) * 128 + at (m, pos + 1); };

    switch (item)
    {
        case 0x01: // patch store
        {
            // Silence and the silent and vanish faults come before the checksum check, so they
            // apply to a malformed store too.
            const int bank = at (m, 8), number = at (m, 9);
            const int slot = bank * 128 + number;
            log (Request::patchStore, slot);
            if (consumeSilence (Request::patchStore, slot))
                return;
            const auto fault = takeFault (Request::patchStore, slot);
            if (fault == Fault::silent)
                return;
            if (fault == Fault::vanish)
            {
                vanish();
                return;
            }
            // A store is 200 bytes; its checksum at 198 counts the bank and number as well: (3 +
            // bank + number + the sum of bytes 10 to 197) & 0x7F.
            if (size != 200 || m[198] != ((3 + bank + number + sum (m, 10, 198)) & 0x7F))
            {
                sendUnasked (nak ({ 0x01 }));
                return;
            }
            // The unasked fault sends its strays and the refused fault sends nothing extra; both
            // end in a refusal, and the patch is not stored.
            if (fault == Fault::unasked || fault == Fault::refused)
            {
                for (const auto& stray : fault == Fault::unasked ? strayFor (Request::patchStore, slot) : std::vector<Bytes> {})
                    sendUnasked (stray);
                sendUnasked (nak ({ 0x01 }));
                return;
            }
            if (storeRefusals > 0)
            {
                --storeRefusals;
                sendUnasked (storeRefusalForm == Refusal::shortForm ? nak ({ 0x01 }) : nak ({ 0x00, 0x01 }));
                return;
            }
            std::array<uint8_t, patchBytes> p {};
            std::copy (m.begin() + 10, m.begin() + 198, p.begin());
            // Bank 4, number 0 writes the init patch; a store to a slot outside the banks is still
            // acknowledged but kept nowhere.
            if (bank == 4 && number == 0)
                initPatch = p;
            else if (bank >= 0 && bank < numBanks && number >= 0 && number < patchesPerBank)
                patches[(size_t) bank][(size_t) number] = p;
            // storeAck chooses the acceptance form; a remaining fault such as late or
            // corruptChecksum falls on this acceptance.
            deliverWithFault (fault, Request::patchStore, slot,
                              { storeAck == StoreAck::longForm ? ack ({ 0x00, 0x01 }) : ack ({ 0x01 }) });
            return;
        }

        case 0x00: // a data dump from the editor
        {
            const int type = at (m, 8);
            // 62 bytes: 25 words from position 10 and the checksum at 60, with base 2.
            if (type == 0x00 && size == 62 && m[60] == ((2 + sum (m, 10, 60)) & 0x7F))
            {
                for (int k = 0; k < 25; ++k)
                    global[(size_t) k] = word (10 + 2 * k);
                log (Request::globalStore, 0);
                sendUnasked (ack ({ 0x00, 0x00 }));
            }
            else if (type == 0x12 && size == 76 && m[74] == ((0x14 + sum (m, 10, 74)) & 0x7F))
            {
                for (int k = 0; k < 64; ++k)
                    macro[(size_t) k] = m[(size_t) (10 + k)];
                log (Request::macroStore, 0);
                sendUnasked (ack ({ 0x00, 0x12 }));
            }
            else if (type == 0x14 && size == 270 && at (m, 10) < 5
                     && m[268] == ((0x16 + m[10] + sum (m, 12, 268)) & 0x7F))
            {
                const int k = m[10];
                for (int j = 0; j < 256; ++j)
                    curves[(size_t) k][(size_t) j] = m[(size_t) (12 + j)];
                log (Request::touchCurveStore, k);
                sendUnasked (ack ({ 0x00, 0x14 }));
            }
            else if (type == 0x16 && size == 28 && m[26] == ((0x18 + sum (m, 10, 26)) & 0x7F))
            {
                for (int s = 0; s < 16; ++s)
                    ccMap[(size_t) s] = m[(size_t) (10 + s)];
                log (Request::midiCcStore, 0);
                sendUnasked (ack ({ 0x00, 0x16 }));
            }
            else if (type == 0x15 && size >= 14)
            {
                const int index = at (m, 9);
                log (Request::categoryStore, index);
                if (consumeSilence (Request::categoryStore, index))
                    return;
                const auto fault = takeFault (Request::categoryStore, index);
                if (fault == Fault::silent)
                    return;
                if (fault == Fault::vanish)
                {
                    vanish();
                    return;
                }
                // Strays go out before the size and checksum checks, so they precede the refusal
                // even for a malformed store.
                if (fault == Fault::unasked)
                    for (const auto& stray : strayFor (Request::categoryStore, index))
                        sendUnasked (stray);
                // 14 bytes is an empty category and 154 a full one of 64 members with no end mark;
                // between them any even size from 28, like 34 for three members and 7F 7F.
                const bool sizeOk = size == 14 || size == 154 || (size >= 28 && size < 154 && size % 2 == 0);
                const bool checksumOk = m[(size_t) (size - 2)] == ((0x17 + index + sum (m, 10, size - 2)) & 0x7F);
                // The unasked and refused faults refuse a store that is otherwise well formed.
                const bool refuse = categoryRefusals > 0 || fault == Fault::unasked || fault == Fault::refused;
                if (! sizeOk || ! checksumOk || index >= numCategories || refuse)
                {
                    // One planned refusal is used up even when the store failed its size or
                    // checksum anyway.
                    if (categoryRefusals > 0)
                        --categoryRefusals;
                    sendUnasked (nak ({ 0x00, 0x15 }));
                    return;
                }
                Category cat;
                if (size > 14)
                {
                    // The name ends at the first zero or after 14 bytes.
                    for (int k = 10; k < 24 && m[(size_t) k] != 0; ++k)
                        cat.name.push_back ((char) m[(size_t) k]);
                    // Members are read in pairs up to the checksum while the high byte is 3 or
                    // less, so the 7F 7F end mark stops the list.
                    for (int pos = 24; pos + 1 < size - 2 && m[(size_t) pos] <= 3; pos += 2)
                        cat.members.push_back (m[(size_t) pos] << 8 | m[(size_t) (pos + 1)]);
                }
                categories[(size_t) index] = cat;
                deliverWithFault (fault, Request::categoryStore, index, { ack ({ 0x00, 0x15 }) });
            }
            else
            {
                log (Request::other, 0);
                // An unknown or malformed dump is refused with its type; a missing type byte (-1)
                // is sent as 0.
                sendUnasked (nak ({ 0x00, type < 0 ? 0 : type }));
            }
            return;
        }

        case 0x05: // patch name of the current patch
        {
            log (Request::patchName, 0);
            // Missing name bytes read as -1 and are stored as 0.
            for (int k = 0; k < 10; ++k)
                editBuffer[(size_t) (178 + k)] = (uint8_t) std::max (0, at (m, 10 + k));
            return;
        }

        case 0x08:
            log (Request::singleValue, 0);
            // The index is at 9 and the 14-bit value at 10; an index outside 0 to 24 is logged but
            // changes nothing.
            if (at (m, 9) >= 0 && at (m, 9) < 25)
                global[(size_t) at (m, 9)] = word (10);
            return;

        case 0x09:
        {
            log (Request::singleValue, 0);
            const int parameter = word (8);
            if (parameter >= 0 && parameter < patchBytes)
                editBuffer[(size_t) parameter] = (uint8_t) (word (10) & 0x7F);
            return;
        }

        case 0x15:
            log (Request::singleValue, 0);
            if (word (8) >= 0 && word (8) < 64)
                macro[(size_t) word (8)] = word (10);
            return;

        case 0x16:
        {
            log (Request::singleValue, 0);
            const int index = word (8);
            // Index 127 with value 127 commits: the current values are copied aside and the device
            // accepts with 0x13.
            if (index == 127 && word (10) == 127)
            {
                hardwareCommitted = true;
                hardwareValuesAtCommit = hardwareValues;
                sendUnasked (ack ({ 0x00, 0x13 }));
            }
            else if (index >= 0 && index < 16)
            {
                hardwareValues[(size_t) index] = { at (m, 10), at (m, 11) };
            }
            else if (index >= 16 && index <= 40 && size == 16)
            {
                keyRecords[(size_t) (index - 16)] = { at (m, 10), at (m, 11), at (m, 12), at (m, 13) };
            }
            return;
        }

        case 0x19:
            log (Request::singleValue, 0);
            if (at (m, 9) >= 0 && at (m, 9) < 16)
                ccMap[(size_t) at (m, 9)] = word (10);
            return;

        default:
            log (Request::other, 0);
            return;
    }
}

//==============================================================================
// The firmware loaders

void VirtualSynth::receiveLoaderMessage (const Bytes& m)
{
    using Step = VirtualLoader::Step;
    VirtualLoader::Answer answer;
    // The part loader runs inside the synthesizer, so its messages are read only in synthesizer
    // mode.
    if (deviceMode == Mode::synthesizer && m[4] == 0x7B)
    {
        answer = loader.partMessage (m);
    }
    else if (deviceMode == Mode::synthesizer && m[4] == 0x7D && (m[5] == 0x08 || m[5] == 0x0A))
    {
        // The synthesizer restarts into its flash loader and answers nothing.
        received.push_back ({ Request::loaderEnter, m[5], m });
        // The port disappears until getOutputNames has counted the listings set for the restart;
        // no reply is sent, and held replies are dropped.
        deviceMode = Mode::restarting;
        restartListings = 0;
        loader.restart();
        held.clear();
        return;
    }
    else if (deviceMode == Mode::flashLoader && m[4] == 0x7D)
    {
        // The loader port's name decides, for every message, whether read-back blocks carry 4 more
        // bytes and whether the loader runs on the update port.
        loader.extraBytesPerBlock = loaderName == "QELHK-FMIDI";
        answer = loader.flashMessage (m, loaderName == "QELHK S-Update");
    }

    // Messages no branch above takes leave the answer at Step::none, so they are logged as
    // Request::other and not answered.
    Request kind = Request::other;
    switch (answer.step)
    {
        case Step::partOpen: kind = Request::partOpen; break;
        case Step::partStart: kind = Request::partStart; break;
        case Step::partChunk: kind = Request::partChunk; break;
        case Step::partResume: kind = Request::partResume; break;
        case Step::partFinish: kind = Request::partFinish; break;
        case Step::enter: kind = Request::loaderEnter; break;
        case Step::flashTest: kind = Request::flashTest; break;
        case Step::testCheck: kind = Request::testCheck; break;
        case Step::erase: kind = Request::erase; break;
        case Step::write: kind = Request::flashWrite; break;
        case Step::setAddress: kind = Request::setAddress; break;
        case Step::readBack: kind = Request::readBack; break;
        case Step::none: kind = Request::other; break;
    }
    // Blocks are kept by the loader; the log keeps what each message was.
    received.push_back ({ kind, answer.arg, m.size() <= 80 ? m : Bytes() });
    // Silence is consumed only when the loader has replies to send.
    if (! answer.replies.empty() && ! consumeSilence (kind, answer.arg))
        respond (kind, answer.arg, std::move (answer.replies));
}

void VirtualSynth::setLoaderPortName (const char* name) { loaderName = name; }

void VirtualSynth::startInFlashLoader()
{
    // The device starts in its flash loader, with the loader forgetting what it was doing but
    // keeping its parts and its flash.
    deviceMode = Mode::flashLoader;
    loader.restart();
}

void VirtualSynth::restartAsSynthesizer()
{
    // Held replies are dropped; deferred ones stay and go out through the route chosen when they
    // were sent.
    deviceMode = Mode::synthesizer;
    held.clear();
}

juce::String VirtualSynth::devicePortName() const
{
    // While restarting the name is empty, so readMessage ignores every port.
    switch (deviceMode)
    {
        case Mode::synthesizer: return portName();
        case Mode::flashLoader: return loaderName;
        case Mode::restarting: break;
    }
    return {};
}

//==============================================================================
// Ports

juce::StringArray VirtualSynth::getOutputNames()
{
    // Restarting, the device shows no port for a number of listings.
    if (deviceMode == Mode::restarting && ++restartListings > listingsWhileRestarting)
        deviceMode = Mode::flashLoader;
    auto names = otherOutputs;
    if (present && deviceMode != Mode::restarting)
        names.add (devicePortName());
    return names;
}

juce::StringArray VirtualSynth::getInputNames()
{
    auto names = otherInputs;
    if (present && deviceMode != Mode::restarting)
        names.add (devicePortName());
    return names;
}

std::vector<std::string> VirtualSynth::workSentElsewhere() const
{
    std::vector<std::string> work;
    for (const auto& m : sentElsewhere)
    {
        // Only messages with the synthesizer's header, at least 9 bytes long, count as work sent
        // to another port.
        if (m.size() < 9 || ! std::equal (std::begin (kHeader), std::end (kHeader), m.begin()))
            continue;
        const char* what = nullptr;
        switch (m[kBody])
        {
            case 0x00:
            case 0x01:
            case 0x03:
            case 0x74: what = "request"; break;
            case 0x09: what = "factory reset"; break;
            case 0x02:
                if (m[kBody + 1] == 0x00 || m[kBody + 1] == 0x01)
                    what = "store";
                else if (m[kBody + 1] == 0x16)
                    what = "hardware value";
                break;
            default: break;
        }
        if (what == nullptr)
            continue;
        std::string line (what);
        // Each line names the work, then every byte in two-digit hex.
        for (auto b : m)
            line += " " + juce::String::toHexString ((int) b).paddedLeft ('0', 2).toStdString();
        work.push_back (line);
    }
    return work;
}

std::unique_ptr<MidiOutputPort> VirtualSynth::openOutput (int index)
{
    // The same list getOutputNames gives, built without advancing a restart, so indices match the
    // last listing unless the mode changed since.
    auto names = otherOutputs;
    if (present && deviceMode != Mode::restarting)
        names.add (devicePortName());
    if (! juce::isPositiveAndBelow (index, names.size()))
        return nullptr;
    // A port that is neither the synthesizer's nor the loader's keeps what is sent to it in
    // sentElsewhere; a device port passes each message to receive.
    if (names[index] != portName() && names[index] != loaderName)
        return ports.makeOutput (names[index], [this] (const juce::String&, const Bytes& bytes) { sentElsewhere.push_back (bytes); });
    return ports.makeOutput (names[index], [this] (const juce::String& port, const Bytes& bytes) { receive (port, bytes); });
}

std::unique_ptr<MidiInputPort> VirtualSynth::openInput (int index, MidiInputReceiver& callback)
{
    const auto names = getInputNames();
    if (! juce::isPositiveAndBelow (index, names.size()))
        return nullptr;
    // The loader's port reads from loaderPorts, which deliver uses for loader replies; the
    // synthesizer's port is also marked as the device's.
    if (names[index] == loaderName)
        return loaderPorts.makeInput (names[index], callback);
    return ports.makeInput (names[index], callback, names[index] == portName());
}
//==============================================================================
// Factory reset

std::array<uint8_t, VirtualSynth::patchBytes> VirtualSynth::factoryPatch (int bank, int number)
{
    std::array<uint8_t, patchBytes> p {};
    // A pattern unlike fillWithTestContent's, so a test can tell factory patches from test
    // patches.
    for (int k = 0; k < patchBytes; ++k)
        p[(size_t) k] = (uint8_t) ((bank * 19 + number * 3 + k * 7 + 9) & 0x7F);
    p[2] = (uint8_t) bank;
    p[3] = (uint8_t) number;
    // The name is "Fac " plus the bank letter and number, "Fac A-001", nine characters padded with
    // a space.
    const auto name = "Fac " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + "-"
                      + juce::String (number + 1).paddedLeft ('0', 3);
    for (int k = 0; k < 10; ++k)
        p[(size_t) (178 + k)] = (uint8_t) (k < name.length() ? name[k] : ' ');
    return p;
}

std::array<int, 25> VirtualSynth::factoryGlobal()
{
    // Each within the range its setting takes; the tempo 120, the routing bits 1.
    return { 511, 16, 0, 1, 1, 1, 1, 1, 1, 64, 64, 120, 0, 0, 0, 2, 127, 0, 1, 1, 0, 1, 1, 1, 1 };
}

std::array<int, 16> VirtualSynth::factoryCcMap()
{
    return { 45, 46, 47, 48, 66, 67, 68, 69, 80, 81, 82, 92, 94, 95, 96, 97 };
}

void VirtualSynth::takeFactoryContent()
{
    // Macro values, curves, hardware values and the init patch keep their content; the categories
    // are emptied and bank 0, patch 0 becomes current.
    for (int b = 0; b < numBanks; ++b)
        for (int n = 0; n < patchesPerBank; ++n)
            patches[(size_t) b][(size_t) n] = factoryPatch (b, n);
    global = factoryGlobal();
    ccMap = factoryCcMap();
    for (auto& category : categories)
        category = {};
    currentBank = 0;
    currentNumber = 0;
    editBuffer = patches[0][0];

    // A device that restarts on reset goes off here and waits for finishRestart to switch on
    // again.
    if (restartsOnReset)
    {
        switchOff();
        restartingAfterReset = true;
    }
}

void VirtualSynth::finishRestart()
{
    restartingAfterReset = false;
    // Once the device is on again, its keep-alive goes out through sendUnasked like any other
    // unasked message.
    switchOn();
    sendKeepAlive();
}
} // namespace tolvek::test
