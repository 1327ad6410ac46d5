// Every builder of the System Exclusive message set on any arguments: no
// byte between F0 and F7 may have bit 7 set (it would end the message on
// the wire), and every message must come back whole through its reader.

#include "device/SysExMessages.h"
#include "update/LoaderMessages.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using sysex::Bytes;

// Aborting on a broken rule is what libFuzzer records as a crash, so every check in this file goes
// through here.
void require (bool condition)
{
    if (! condition)
        std::abort();
}

// The masks show what the builders keep of an argument: seven(200) is 72, because 200 is 0xC8 and
// bit 7 is dropped, and fourteen(0x4001) is 1.
int seven (int v) { return v & 0x7F; }
int fourteen (int v) { return v & 0x3FFF; }

/** Frame, end and seven-bit body; the message's kind as classify() sees it. */
const uint8_t* checkFrame (const Bytes& m, sysex::MessageKind kind)
{
    // A message is at least nine bytes and at most 8192 bytes long.
    require (m.size() >= 9 && m.size() <= 8192);
    require (std::equal (sysex::kFrame, sysex::kFrame + sysex::kFrameSize, m.begin()));
    require (m.back() == 0xF7);
    // Indexes 1 to size-2 cover every byte after F0 and before the closing F7; a set bit 7 among
    // them would end the message early on the wire.
    for (size_t i = 1; i + 1 < m.size(); ++i)
        require ((m[i] & 0x80) == 0);
    // The reader must recognise the message as the kind its builder stands for.
    require (sysex::classify (m.data(), (int) m.size()).kind == kind);
    // The pointer is handed back so that callers can index body bytes straight after the frame
    // check.
    return m.data();
}

/** A patch's bytes as they travel: seven bits, the name printable. */
template <typename Value>
std::array<uint8_t, sysex::kPatchBytes> onTheWire (const Value* parameters)
{
    // Bytes from index 178 on are name characters, taken from the low byte of each value and made
    // printable; all earlier bytes keep only their low seven bits, so a parameter of 0x1FF travels
    // as 0x7F.
    std::array<uint8_t, sysex::kPatchBytes> out {};
    for (int i = 0; i < sysex::kPatchBytes; ++i)
        out[(size_t) i] = i >= 178 ? sysex::nameByte ((juce::juce_wchar) (parameters[i] & 0xFF)) : (uint8_t) seven (parameters[i]);
    return out;
}

/** A store's bytes as they travel: the record names the slot stored to. */
template <typename Value>
std::array<uint8_t, sysex::kPatchBytes> storedOnTheWire (const Value* parameters, int bank, int number)
{
    // A store message carries its target slot inside the record, so positions 2 and 3 hold the
    // masked bank and number in place of the parameters.
    auto out = onTheWire (parameters);
    out[2] = (uint8_t) seven (bank);
    out[3] = (uint8_t) seven (number);
    return out;
}

juce::String nameFrom (FuzzedDataProvider& in)
{
    // Up to 24 fuzzer bytes are read as UTF-8, so the builders also meet names that are not plain
    // ASCII.
    const auto text = in.ConsumeRandomLengthString (24);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

/** The name as the builders write it: printable ASCII, anything else a blank. */
juce::String wireName (const juce::String& name, int length, bool padWithBlanks)
{
    juce::String out;
    auto p = name.getCharPointer();
    for (int i = 0; i < length; ++i)
    {
        // Once the name runs out, the loop either pads with blanks or adds nothing, so "Pad" with
        // length 10 gives "Pad" and seven blanks, or just "Pad"; a longer name is cut at length.
        if (p.isEmpty())
        {
            if (padWithBlanks)
                out << ' ';
            continue;
        }
        out << (char) sysex::nameByte (p.getAndAdvance());
    }
    return out;
}

void requests (FuzzedDataProvider& in)
{
    using K = sysex::MessageKind;
    // The fixed requests take no arguments and only have to pass the frame check as their expected
    // kind.
    checkFrame (sysex::buildVersionRequest(), K::versionRequest);
    checkFrame (sysex::buildSerialRequest(), K::serial);
    checkFrame (sysex::buildRequestGlobal(), K::blockRequest);
    checkFrame (sysex::buildRequestMidiCc(), K::blockRequest);
    checkFrame (sysex::buildRequestCurrentPatch(), K::blockRequest);
    checkFrame (sysex::buildRequestMacro(), K::requestMacro);
    checkFrame (sysex::buildFactoryReset(), K::factoryReset);
    checkFrame (sysex::buildKeepAlive(), K::keepAlive);
    checkFrame (sysex::buildKeyStream (in.ConsumeBool()), K::keyStream);
    checkFrame (sysex::buildRealWaveSense (in.ConsumeIntegral<int>()), K::realWaveSense);

    // The register number sits at body byte 8, so a value of 130 must appear there as 2.
    const int n = in.ConsumeIntegral<int>();
    const auto hardware = sysex::buildRequestHardware (n);
    require (checkFrame (hardware, K::blockRequest)[8] == seven (n));

    const int bank = in.ConsumeIntegral<int>(), number = in.ConsumeIntegral<int>();
    // Out-of-range bank and number values are masked, not rejected, and appear at bytes 8 and 9.
    const auto patch = sysex::buildRequestPatch (bank, number);
    checkFrame (patch, K::blockRequest);
    require (patch[8] == seven (bank) && patch[9] == seven (number));

    const int category = in.ConsumeIntegral<int>();
    const auto request = sysex::buildRequestCategory (category);
    checkFrame (request, K::requestCategory);
    // The category sits at byte 8, and byte 9 must hold the checksum the reader itself computes
    // over that range.
    require (request[8] == seven (category) && request[9] == sysex::checksum (request.data(), 6, 9, 0));
}

void singleValues (FuzzedDataProvider& in)
{
    using K = sysex::MessageKind;
    // The same two arguments feed every builder below, so one input tests each of them on the same
    // values.
    const int a = in.ConsumeIntegral<int>(), b = in.ConsumeIntegral<int>();

    {
        const auto m = sysex::buildParamChange (a, b);
        checkFrame (m, K::paramChange);
        const auto v = sysex::parseIndexValue (m.data(), (int) m.size());
        // Indices 224 to 226 carry only a seven-bit value: with a=225 and b=300 the value reads
        // back as 44, while with a=10 it reads back as 300.
        const bool pseudo = a >= 224 && a <= 226;
        require (v && v->index == fourteen (a) && v->value == (pseudo ? seven (b) : fourteen (b)));
    }
    {
        const auto m = sysex::buildGlobalChange (a, b);
        checkFrame (m, K::globalChange);
        const auto v = sysex::parseIndexValue (m.data(), (int) m.size());
        // Global changes mask the index to seven bits but keep fourteen bits of the value.
        require (v && v->index == seven (a) && v->value == fourteen (b));
    }
    {
        const auto m = sysex::buildMacroChange (a, b);
        checkFrame (m, K::macroChange);
        const auto v = sysex::parseIndexValue (m.data(), (int) m.size());
        require (v && v->index == fourteen (a) && v->value == fourteen (b));
    }
    {
        const auto m = sysex::buildCcMapChange (a, b);
        checkFrame (m, K::ccMapChange);
        const auto v = sysex::parseIndexValue (m.data(), (int) m.size());
        require (v && v->index == seven (a) && v->value == fourteen (b));
    }
    {
        const auto m = sysex::buildHardwareChange (a, b);
        checkFrame (m, K::hardwareChange);
        const auto h = sysex::parseHardwareChange (m.data(), (int) m.size());
        // A hardware change splits the value into two seven-bit bytes: b=300 gives b10 = 2 (bits 7
        // to 13) and b11 = 44 (bits 0 to 6).
        require (h && h->index == fourteen (a) && h->b10 == seven (b >> 7) && h->b11 == seven (b));
    }
    {
        const auto m = sysex::buildHardwareCommit();
        checkFrame (m, K::hardwareChange);
        const auto h = sysex::parseHardwareChange (m.data(), (int) m.size());
        // The commit is a hardware change with fixed contents: index 0x7F, b10 = 0 and b11 = 0x7F.
        require (h && h->index == 0x7F && h->b10 == 0 && h->b11 == 0x7F);
    }
    {
        const int c = in.ConsumeIntegral<int>(), lo = in.ConsumeIntegral<int>(), hi = in.ConsumeIntegral<int>(),
                  gain = in.ConsumeIntegral<int>();
        // Every key argument is cut to seven bits on its own, so each must come back as exactly
        // its masked value.
        const auto m = sysex::buildHardwareKey (a, c, lo, hi, gain);
        checkFrame (m, K::hardwareChange);
        const auto h = sysex::parseHardwareChange (m.data(), (int) m.size());
        require (h && h->index == seven (a) && h->b10 == seven (c) && h->b11 == seven (lo) && h->b12 == seven (hi)
                 && h->b13 == seven (gain));
    }
    {
        const auto m = sysex::buildKeyLevel (a, b);
        checkFrame (m, K::keyLevel);
        const auto k = sysex::parseKeyLevel (m.data(), (int) m.size());
        require (k && k->note == seven (a) && k->level == fourteen (b));
    }
    // Ack and nak are built from the same item and argument, so both readings are checked on one
    // input.
    for (bool accepted : { true, false })
    {
        // Besides the three known items, the arbitrary value a checks how unknown items are
        // treated.
        const int item = in.PickValueInArray ({ 0x00, 0x01, 0x17, a });
        const auto m = accepted ? sysex::buildAck (item, b) : sysex::buildNak (item, b);
        checkFrame (m, accepted ? K::ack : K::nak);
        const auto r = sysex::parseAckOrNak (m.data(), (int) m.size());
        // Item 0x01 always survives, and 0x17 survives only in an ack; anything else, including
        // 0x17 in a nak, reads back as item 0x00.
        const int expectedItem = item == 0x01 ? 0x01 : (item == 0x17 && accepted) ? 0x17 : 0x00;
        require (r && r->accepted == accepted && r->item == expectedItem);
        // For item 0x00 the argument travels as the type, and for 0x17 as the level, each masked
        // to seven bits.
        if (expectedItem == 0x00)
            require (r->type == seven (b));
        if (expectedItem == 0x17)
            require (r->level == seven (b));
    }
    {
        const int v1 = in.ConsumeIntegral<int>(), v2 = in.ConsumeIntegral<int>(), v3 = in.ConsumeIntegral<int>();
        const auto m = sysex::buildVersionReply (v1, v2, v3);
        checkFrame (m, K::versionReply);
        const auto v = sysex::parseVersionReply (m.data(), (int) m.size());
        // Each version word keeps bits 0 to 6 and bits 8 to 14, read as high*256+low: 0x0180 comes
        // back as 256, because bit 7 is lost.
        const auto word = [] (int w) { return ((w >> 8) & 0x7F) * 256 + (w & 0x7F); };
        require (v && v->v1 == word (v1) && v->v2 == word (v2) && v->v3 == word (v3));
    }
    {
        std::array<uint8_t, 6> serial {};
        for (auto& s : serial)
            s = in.ConsumeIntegral<uint8_t>();
        const auto m = sysex::buildSerialReply (serial);
        checkFrame (m, K::serial);
        const auto s = sysex::parseSerialReply (m.data(), (int) m.size());
        // All eight bits of each of the six serial bytes must come back, even though every body
        // byte is seven-bit.
        require (s && *s == serial);
    }
}

void patches (FuzzedDataProvider& in)
{
    using K = sysex::MessageKind;
    std::array<int32_t, sysex::kPatchBytes> values {};
    std::array<uint8_t, sysex::kPatchBytes> bytes {};
    for (int i = 0; i < sysex::kPatchBytes; ++i)
    {
        // The same fuzzer values are given once as full int32 values and once as their low bytes,
        // so both element types of the template builders are tested.
        values[(size_t) i] = in.ConsumeIntegral<int32_t>();
        bytes[(size_t) i] = (uint8_t) values[(size_t) i];
    }
    const int bank = in.ConsumeIntegral<int>(), number = in.ConsumeIntegral<int>();

    {
        const auto m = sysex::buildPatchStore (bank, number, values.data());
        checkFrame (m, K::patchStore);
        const auto p = sysex::parsePatchStore (m.data(), (int) m.size());
        // A store message is 200 bytes long, with a valid checksum, and its parameters equal the
        // wire form that has the slot written in.
        require (m.size() == 200 && p && p->checksumOk && p->bank == seven (bank) && p->number == seven (number)
                 && p->parameters == storedOnTheWire (values.data(), bank, number));
    }
    {
        const auto m = sysex::buildPatchStore (bank, number, bytes.data());
        checkFrame (m, K::patchStore);
        const auto p = sysex::parsePatchStore (m.data(), (int) m.size());
        require (p && p->checksumOk && p->parameters == storedOnTheWire (bytes.data(), bank, number));
    }
    {
        // A dump and a saved message carry the parameters unchanged by any slot, so they match
        // plain onTheWire.
        const auto m = sysex::buildPatchDump (bytes.data());
        checkFrame (m, K::dataDump);
        const auto p = sysex::parsePatchDump (m.data(), (int) m.size());
        require (m.size() == 200 && p && p->checksumOk && p->parameters == onTheWire (bytes.data()));
    }
    {
        const auto m = sysex::buildPatchSaved (bytes.data());
        checkFrame (m, K::patchSaved);
        const auto p = sysex::parsePatchSaved (m.data(), (int) m.size());
        require (m.size() == 200 && p && p->checksumOk && p->parameters == onTheWire (bytes.data()));
    }
    {
        const auto name = nameFrom (in);
        const auto m = sysex::buildPatchName (bank, number, name);
        checkFrame (m, K::patchName);
        const auto n = sysex::parsePatchName (m.data(), (int) m.size());
        // A patch name always travels as ten characters, padded with blanks.
        require (n && n->bank == seven (bank) && n->number == seven (number) && n->name == wireName (name, 10, true));
    }
}

void dumps (FuzzedDataProvider& in)
{
    using K = sysex::MessageKind;
    {
        std::array<int, sysex::kGlobalValues> values {};
        for (auto& v : values)
            v = in.ConsumeIntegral<int>();
        const auto m = sysex::buildGlobalDump (values);
        checkFrame (m, K::dataDump);
        const auto g = sysex::parseGlobalDump (m.data(), (int) m.size());
        // A global dump is 62 bytes long and holds every value, each cut to fourteen bits.
        require (m.size() == 62 && g && g->checksumOk && g->valueCount == sysex::kGlobalValues);
        for (int k = 0; k < sysex::kGlobalValues; ++k)
            require (g->values[(size_t) k] == fourteen (values[(size_t) k]));
    }
    {
        std::array<int, sysex::kMacroValues> values {};
        for (auto& v : values)
            v = in.ConsumeIntegral<int>();
        // Each form must read back with the same form; the two forms are not read across.
        for (auto form : { sysex::DumpForm::editor, sysex::DumpForm::device })
        {
            const auto m = sysex::buildMacroDump (values, form);
            checkFrame (m, K::dataDump);
            const auto b = sysex::parseMacroDump (m.data(), (int) m.size(), form);
            require (b && b->checksumOk);
            for (int k = 0; k < sysex::kMacroValues; ++k)
                require (b->values[(size_t) k] == seven (values[(size_t) k]));
        }
        // The hardware dump reuses the macro values array, so it is checked against the same
        // seven-bit values.
        const auto m = sysex::buildHardwareDump (values);
        checkFrame (m, K::dataDump);
        const auto b = sysex::parseHardwareDump (m.data(), (int) m.size());
        require (b && b->checksumOk);
        for (int k = 0; k < sysex::kMacroValues; ++k)
            require (b->values[(size_t) k] == seven (values[(size_t) k]));
    }
    {
        std::array<int, sysex::kTouchCurveValues> values {};
        for (auto& v : values)
            v = in.ConsumeIntegral<int>();
        const int curve = in.ConsumeIntegral<int>();
        for (auto form : { sysex::DumpForm::editor, sysex::DumpForm::device })
        {
            const auto m = sysex::buildTouchCurveDump (curve, values, form);
            checkFrame (m, K::dataDump);
            const auto t = sysex::parseTouchCurveDump (m.data(), (int) m.size(), form);
            // The curve number and every point come back as seven-bit values in both forms.
            require (t && t->checksumOk && t->curve == seven (curve));
            for (int j = 0; j < sysex::kTouchCurveValues; ++j)
                require (t->values[(size_t) j] == seven (values[(size_t) j]));
        }
    }
    {
        std::array<int, sysex::kCcSlots> controllers {};
        for (auto& c : controllers)
            c = in.ConsumeIntegral<int>();
        const auto m = sysex::buildMidiCcDump (controllers);
        checkFrame (m, K::dataDump);
        const auto d = sysex::parseMidiCcDump (m.data(), (int) m.size());
        // A CC dump is 28 bytes long, and each slot keeps the seven-bit controller number.
        require (m.size() == 28 && d && d->checksumOk);
        for (int s = 0; s < sysex::kCcSlots; ++s)
            require (d->controllers[(size_t) s] == seven (controllers[(size_t) s]));
    }
    {
        const int index = in.ConsumeIntegral<int>();
        const auto name = nameFrom (in);
        // About half the codes are valid patch codes (bank 0 to 3 in bits 8 and up, number 0 to
        // 127 below); the rest are arbitrary, so the cut-off rule is tested.
        std::vector<int32_t> members (in.ConsumeIntegralInRange<size_t> (0, 80));
        for (auto& code : members)
            code = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>() : (in.ConsumeIntegralInRange (0, 3) << 8 | in.ConsumeIntegralInRange (0, 127));
        const auto m = sysex::buildCategoryDump (index, name, members);
        checkFrame (m, K::dataDump);
        const auto c = sysex::parseCategoryDump (m.data(), (int) m.size());
        // Members are checked only for a named category; an empty name must set the unnamed flag
        // instead.
        require (c && c->checksumOk && c->index == seven (index) && c->unnamed == name.isEmpty());
        if (! name.isEmpty())
        {
            // The category name is not padded, so it comes back no longer than the input name.
            require (c->name == wireName (name, sysex::kCategoryNameBytes, false));
            // The members up to the first code that is not a patch's.
            std::vector<int32_t> expected;
            for (auto code : members)
            {
                // The list stops at the first negative code, bank above 3 or number above 127, or
                // at the member limit: a code of 0x0480 has bank 4 and ends it.
                if (code < 0 || (code >> 8) > 3 || (code & 0xFF) > 127 || expected.size() == (size_t) sysex::kCategoryMaxMembers)
                    break;
                expected.push_back (code);
            }
            require (c->members == expected);
        }
    }
}
/** The loaders' messages: framed, seven-bit inside, and what they carry
    comes back through the loader's own reading (two bytes a chunk byte,
    7-in-8 for blocks, as the device reads them). */
void loaderMessages (FuzzedDataProvider& in)
{
    // Part -1 and part 2 lie outside the accepted parts 0 and 1, and step runs past the known step
    // codes.
    const int part = in.ConsumeIntegralInRange (-1, 2);
    const int step = in.ConsumeIntegralInRange (0, 130);
    const auto data = in.ConsumeBytes<uint8_t> (in.ConsumeIntegralInRange<size_t> (0, 5000));
    // Up to 5000 bytes are taken so that block commands can overflow a block, but a part chunk is
    // given at most 300 of them.
    const int count = (int) std::min<size_t> (data.size(), 300);

    // Loader messages share the three-byte prefix after F0 and differ in the model byte at index
    // 4.
    const auto checkLoaderFrame = [] (const Bytes& m, uint8_t model) {
        require (m.size() >= 7 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x54 && m[4] == model);
        require (m.back() == 0xF7);
        for (size_t i = 1; i + 1 < m.size(); ++i)
            require ((m[i] & 0x80) == 0);
    };

    const auto p = loader::buildPartCommand (part, step, data.data(), count);
    // Any part other than 0 or 1 must give an empty message.
    if (part != 0 && part != 1)
        require (p.empty());
    if (! p.empty())
    {
        checkLoaderFrame (p, loader::kPartModel);
        require (p.size() <= 300);
        if (step == loader::LDR_PART_CHUNK)
        {
            // A chunk sends each data byte as two body bytes: 0xC8 becomes 0x48 followed by 1, so
            // the message is 7 header bytes, 2*count data bytes, a sum and F7.
            require ((int) p.size() == 8 + 2 * count + 1);
            int sum = 0;
            for (int i = 0; i < count; ++i)
            {
                require ((p[(size_t) (7 + 2 * i)] | (p[(size_t) (8 + 2 * i)] << 7)) == data[(size_t) i]);
                sum += p[(size_t) (7 + 2 * i)] + p[(size_t) (8 + 2 * i)];
            }
            // The sum byte follows the data and is the total of all the seven-bit halves, masked
            // to seven bits.
            require (p[(size_t) (7 + 2 * count)] == (sum & 0x7F));
        }
    }

    const int command = in.ConsumeIntegralInRange (0, 12);
    // Every command gets the whole buffer, not the 300-byte cut used for chunks.
    const auto f = loader::buildLoaderCommand (command, data.data(), (int) data.size());
    checkLoaderFrame (f, loader::kFlashModel);
    // The size limit applies only to the two block-carrying commands; other commands may be any
    // size.
    require (f.size() <= 4689 || (command != loader::LDR_WRITE_BLOCK && command != loader::LDR_FLASH_TEST));
    if (command == loader::LDR_WRITE_BLOCK || command == loader::LDR_FLASH_TEST)
    {
        // The block as the device reads it back: a read-back reply of the same bytes.
        const auto n = std::min<size_t> (data.size(), (size_t) loader::kBlockBytes);
        // Only the first kBlockBytes bytes of the data go into a block, so the body must unpack to
        // exactly that prefix.
        const std::vector<uint8_t> sent (data.begin(), data.begin() + (long) n);
        // The packed body starts at index 6 and stops before the closing F7.
        require (loader::unpack7in8 (f.data() + 6, (int) f.size() - 7) == sent);
        // A read-back reply built around the same packed body may be refused by parseReadBack, but
        // if it is accepted it must give back the same bytes.
        Bytes reply { 0xF0, 0x00, 0x20, 0x54, 0x7D, 0x01, 0x00 };
        reply.insert (reply.end(), f.begin() + 6, f.end());
        const auto read = sysex::parseReadBack (reply.data(), (int) reply.size());
        require (! read || *read == sent);
    }

    // The address is masked to 28 bits so that it fits exactly into four seven-bit groups.
    const auto address = in.ConsumeIntegral<uint32_t>() & 0x0FFFFFFF;
    const auto word = loader::wordAddress (address);
    // wordAddress puts the highest group first and partNumber the lowest first: 0x81 gives
    // {0,0,1,1} and {1,1,0,0}.
    require ((((int64_t) word[0] << 21) | (word[1] << 14) | (word[2] << 7) | word[3]) == address);
    const auto number = loader::partNumber (address);
    require ((number[0] | (number[1] << 7) | (number[2] << 14) | ((int64_t) number[3] << 21)) == address);
    // The mask keeps only bits 16 to 25, so the address is a multiple of 0x10000 before the call.
    int64_t flashAddress = (int64_t) (address & 0x3FF0000);
    const auto erase = loader::eraseFlashSector (flashAddress);
    checkLoaderFrame (erase, loader::kFlashModel);
    // After the call the address must be positive and a multiple of 0x10000, and bytes 6 to 9 of
    // the erase message must not be the sequence 00 14 00 00.
    require (flashAddress > 0 && flashAddress % 0x10000 == 0 && (erase[6] != 0 || erase[7] != 0x14 || erase[8] != 0 || erase[9] != 0));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider in (data, size);
    // Each input tests one family of builders, and the rest of its bytes become that family's
    // arguments.
    switch (in.ConsumeIntegralInRange (0, 4))
    {
        case 0: requests (in); break;
        case 1: singleValues (in); break;
        case 2: patches (in); break;
        case 3: dumps (in); break;
        default: loaderMessages (in); break;
    }
    return 0;
}
