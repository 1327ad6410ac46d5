// Every reader of the System Exclusive message set on any bytes: it must
// never read past the message, and what it gives must lie in its range.

#include "device/SysExMessages.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

// Two message bytes read as high and low part; outside the set a byte may
// have bit 7 set, which the readers do not hide.
bool pairValue (int v) { return v >= 0 && v < 256 * 128 + 256; }
bool byteValue (int v) { return v >= 0 && v < 256; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;

    // An exact-size copy, so that a read past the message is caught.
    const std::vector<uint8_t> message (data, data + size);
    const uint8_t* bytes = message.empty() ? nullptr : message.data();
    const int length = (int) message.size();
    if (length < 8)
        return 0; // the readers are given whole messages: the filter drops anything shorter

    const auto classified = sysex::classify (bytes, length);
    require (classified.kind == sysex::MessageKind::unknown || classified.loaderKind == sysex::LoaderKind::none);

    // The loader replies: read only when whole, and within their ranges.
    if (auto ready = sysex::parsePartReady (bytes, length))
        require (length >= 12 && std::all_of (ready->begin(), ready->end(), [] (int v) { return v >= 0 && v < 128; }));
    if (auto sum = sysex::parsePartSum (bytes, length))
        require (length >= 12 && *sum >= 0 && *sum < 65536);
    if (auto status = sysex::parseLoaderStatus (bytes, length))
        require (*status >= 0 && *status < 128);
    if (auto data = sysex::parseReadBack (bytes, length))
        require (length <= sysex::kMaxReadBackMessage && (int) data->size() <= sysex::kReadBackBytes);

    if (auto v = sysex::parseVersionReply (bytes, length))
        require (v->v1 >= 0 && v->v1 < 65536 && v->v2 >= 0 && v->v2 < 65536 && v->v3 >= 0 && v->v3 < 65536);
    (void) sysex::parseSerialReply (bytes, length);
    if (auto iv = sysex::parseIndexValue (bytes, length))
        require (pairValue (iv->index) && pairValue (iv->value));
    (void) sysex::parseHardwareChange (bytes, length);
    (void) sysex::parseKeyLevel (bytes, length);

    // The 188 parameter bytes are the message's own, from position 10 on.
    for (auto parse : { &sysex::parsePatchDump, &sysex::parsePatchStore, &sysex::parsePatchSaved })
        if (auto p = parse (bytes, length))
            require (length >= 10 + (int) p->parameters.size()
                     && std::equal (p->parameters.begin(), p->parameters.end(), bytes + 10));

    if (auto n = sysex::parsePatchName (bytes, length))
        require (n->name.length() <= 10);

    if (auto g = sysex::parseGlobalDump (bytes, length))
    {
        require (g->valueCount >= 0 && g->valueCount <= sysex::kGlobalValues);
        for (int k = 0; k < g->valueCount; ++k)
            require (pairValue (g->values[(size_t) k]));
    }

    for (auto form : { sysex::DumpForm::editor, sysex::DumpForm::device })
    {
        (void) sysex::parseMacroDump (bytes, length, form);
        (void) sysex::parseTouchCurveDump (bytes, length, form);
    }
    (void) sysex::parseHardwareDump (bytes, length);

    if (auto c = sysex::parseCategoryDump (bytes, length))
    {
        require (c->name.length() <= sysex::kCategoryNameBytes);
        require ((int) c->members.size() <= sysex::kCategoryMaxMembers);
        for (auto code : c->members)
            require ((code >> 8) >= 0 && (code >> 8) <= 3 && (code & 0xFF) < 128); // patch codes only
        require (! c->unnamed || c->members.empty());
    }

    (void) sysex::parseMidiCcDump (bytes, length);

    if (auto r = sysex::parseAckOrNak (bytes, length))
        require ((r->item == 0x00 || r->item == 0x01 || r->item == 0x17) && byteValue (r->type) && byteValue (r->level));
    return 0;
}
