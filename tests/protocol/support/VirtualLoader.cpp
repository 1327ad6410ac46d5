/*
 * Plays the device side of an update for tests: partMessage answers the part loader's open, start,
 * chunk, finish and resume steps, flashMessage the flash loader's enter, erase, address, write,
 * read-back and flash-test commands. Each returns an Answer with the step, a number and the
 * replies to send, and records in violations any rule the host breaks instead of stopping. Flash
 * is a map of shared blocks reading 0xFF until written; writable holds blocks erased since their
 * last write. restart drops only session state; reset also clears stored data and records.
 */
#include "support/VirtualLoader.h"

#include <algorithm>
#include <cstring>

namespace tolvek::test
{
namespace
{
// Every reply starts with these four bytes.
constexpr uint8_t kFrame[] = { 0xF0, 0x00, 0x20, 0x54 };
// The most each part can hold on the device.
constexpr int64_t kPartLimit[] = { 0x1E000, 0x800000 };
// Appended after a block's data in read-back when extraBytesPerBlock is set.
constexpr uint8_t kExtra[] = { 0x5A, 0x25, 0x5A, 0x25 };

std::string hex (int64_t v)
{
    char text[24];
    std::snprintf (text, sizeof (text), "0x%llX", (unsigned long long) v);
    return text;
}

// Four 7-bit groups, the first the lowest: bytes 00 01 00 00 give 0x80, at most 28 bits.
int64_t fourGroupsLowFirst (const std::vector<uint8_t>& m, size_t at)
{
    int64_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 7) | (m[at + (size_t) k] & 0x7F);
    return v;
}

// Same groups with the first the highest: bytes 00 00 01 00 give 0x80.
int64_t fourGroupsHighFirst (const std::vector<uint8_t>& m, size_t at)
{
    int64_t v = 0;
    for (int k = 0; k < 4; ++k)
        v = (v << 7) | (m[at + (size_t) k] & 0x7F);
    return v;
}
} // namespace

// Reply layout: frame, 0x7B, part, step, data, F7.
VirtualLoader::Bytes VirtualLoader::partReply (int part, int step, std::initializer_list<int> data)
{
    Bytes m (std::begin (kFrame), std::end (kFrame));
    m.push_back (0x7B);
    m.push_back ((uint8_t) part);
    m.push_back ((uint8_t) step);
    for (int b : data)
        m.push_back ((uint8_t) b);
    m.push_back (0xF7);
    return m;
}

// Reply layout: frame, 0x7D, command, data, F7.
VirtualLoader::Bytes VirtualLoader::flashReply (int command, std::initializer_list<int> data)
{
    Bytes m (std::begin (kFrame), std::end (kFrame));
    m.push_back (0x7D);
    m.push_back ((uint8_t) command);
    for (int b : data)
        m.push_back ((uint8_t) b);
    m.push_back (0xF7);
    return m;
}

// Keeps what the device stores (parts, finished sizes, flash, writable blocks) and the records, so
// a loader entered again sees earlier writes.
void VirtualLoader::restart()
{
    positions = { 0, 0 };
    address = 0;
    mode = 0;
    readInBlock = 0;
    testPending = testPassed = false;
}

void VirtualLoader::reset()
{
    parts = {};
    positions = { 0, 0 };
    finished = { -1, -1 };
    flash.clear();
    writable.clear();
    erasedSectors.clear();
    testedChips.clear();
    violations.clear();
    blocksWritten = 0;
    address = 0;
    mode = 0;
    readInBlock = 0;
    testPending = testPassed = false;
    testsTried = 0;
}

//==============================================================================
// The part loader

VirtualLoader::Answer VirtualLoader::partMessage (const Bytes& m)
{
    // Checking the size first makes m[5] and m[6] safe to read; only parts 0 and 1 exist, and
    // anything else gets an empty answer with no reply.
    if (m.size() < 8 || m.back() != 0xF7 || m[5] > 1)
        return {};
    const int part = m[5];
    switch (m[6])
    {
        case 0x00: // open: the loader says it is ready, with its four values
            return { Step::partOpen, part,
                     { partReply (part, 0x01, { readyValues[0] & 0x7F, readyValues[1] & 0x7F, readyValues[2] & 0x7F,
                                                readyValues[3] & 0x7F }) } };

        case 0x02: // start: the part is taken from its beginning
            positions[(size_t) part] = 0;
            return { Step::partStart, part, { partReply (part, 0x03, {}) } };

        case 0x06: // a chunk: 32 bytes as low seven bits and bit 7, then their sum
        {
            // The chunk's index comes from the current position, before the chunk is checked.
            const int index = (int) (positions[(size_t) part] / 32);
            Answer answer { Step::partChunk, chunkArg (part, index), {} };
            // 73 bytes: seven header bytes, 32 pairs, the 7-bit sum at m[71], then F7.
            bool good = m.size() == 73;
            int sum = 0;
            uint8_t chunk[32] {};
            for (int i = 0; good && i < 32; ++i)
            {
                const uint8_t low = m[(size_t) (7 + 2 * i)], high = m[(size_t) (8 + 2 * i)];
                good = low < 0x80 && high <= 1;
                chunk[i] = (uint8_t) (low | (high << 7));
                sum += low + high;
            }
            // The sum covers all 64 sent values, not the rebuilt bytes, masked to seven bits.
            good = good && (sum & 0x7F) == m[71];
            if (! good)
            {
                // A refused chunk leaves the position where it was, so the host's resend lands at
                // the same place.
                answer.replies.push_back (partReply (part, 0x07, { 0x01 }));
                return answer;
            }
            auto& position = positions[(size_t) part];
            // kPartLimit is indexed by part, so a chunk reaching past the part's capacity is
            // refused and recorded.
            if (position + 32 > kPartLimit[part])
            {
                violations.push_back ("a chunk past the part at " + hex (position) + " of part " + std::to_string (part));
                answer.replies.push_back (partReply (part, 0x07, { 0x01 }));
                return answer;
            }
            auto& data = parts[(size_t) part];
            // Gaps left by a resume past the stored data are filled with zeros.
            if ((int64_t) data.size() < position + 32)
                data.resize ((size_t) (position + 32), 0);
            std::memcpy (data.data() + position, chunk, 32);
            position += 32;
            answer.replies.push_back (partReply (part, 0x07, { 0x00 }));
            return answer;
        }

        case 0x08: // finish: the part's size; the loader answers with its byte sum
        {
            if (m.size() != 12)
                return {};
            // The sum covers at most the bytes stored, even when the announced size is larger.
            const int64_t size = fourGroupsLowFirst (m, 7);
            finished[(size_t) part] = size;
            const auto& data = parts[(size_t) part];
            unsigned sum = 0;
            for (int64_t i = 0; i < std::min<int64_t> (size, (int64_t) data.size()); ++i)
                sum += data[(size_t) i];
            // sumOffsets lets a test shift the reported sum away from the true one.
            sum += (unsigned) sumOffsets[(size_t) part];
            sum &= 0xFFFF;
            // Each byte goes as its low seven bits and its top bit: a sum of 0x80FF is sent as 7F
            // 01 00 01.
            const int low = (int) (sum & 0xFF), high = (int) (sum >> 8);
            return { Step::partFinish, part,
                     { partReply (part, 0x09, { low & 0x7F, low >> 7, high & 0x7F, high >> 7 }) } };
        }

        case 0x0C: // resume: the resource data goes on from a position
            // Only part 1 may resume; the reply is empty and the answer's number carries the new
            // position.
            if (m.size() != 12 || part != 1)
                return {};
            positions[1] = fourGroupsLowFirst (m, 7);
            return { Step::partResume, (int) positions[1], {} };

        default: return {};
    }
}

//==============================================================================
// The flash loader

// Sized once and written through a pointer: a push_back per byte of every
// block was much of an update's time under the sanitizers.
VirtualLoader::Bytes VirtualLoader::unpack (const Bytes& m, size_t from, size_t to) const
{
    if (to <= from)
        return {};
    const size_t n = to - from;
    // Each 8-byte group holds 7 data bytes and then their top bits; a short final group of r bytes
    // holds r - 1, so 10 bytes unpack to 8.
    Bytes out (n / 8 * 7 + (n % 8 > 0 ? n % 8 - 1 : 0));
    auto* o = out.data();
    for (size_t start = from; start < to; start += 8)
    {
        // k is the group's data count; the top-bits byte sits right after, and the first data byte
        // takes its highest used bit.
        const size_t k = std::min<size_t> (8, to - start) - 1;
        const auto* in = m.data() + start;
        const uint8_t top = in[k];
        for (size_t i = 0; i < k; ++i)
            *o++ = (uint8_t) ((in[i] & 0x7F) | (((top >> (k - 1 - i)) & 1) << 7));
    }
    return out;
}

VirtualLoader::Bytes VirtualLoader::pack (const Bytes& data) const
{
    // The inverse of unpack: each group of up to 7 bytes gains one top-bits byte, so 8 bytes pack
    // to 10.
    Bytes out (data.size() + (data.size() + 6) / 7);
    auto* o = out.data();
    for (size_t start = 0; start < data.size(); start += 7)
    {
        const size_t k = std::min<size_t> (7, data.size() - start);
        const auto* in = data.data() + start;
        uint8_t top = 0;
        for (size_t i = 0; i < k; ++i)
        {
            *o++ = (uint8_t) (in[i] & 0x7F);
            if (in[i] & 0x80)
                top |= (uint8_t) (1 << (k - 1 - i));
        }
        *o++ = top;
    }
    return out;
}

uint8_t VirtualLoader::flashByte (int64_t offset) const
{
    // A block never written or erased reads as 0xFF, as erased flash does.
    const auto it = flash.find (offset / kBlockBytes);
    return it == flash.end() ? 0xFF : (*it->second)[(size_t) (offset % kBlockBytes)];
}

bool VirtualLoader::flashHolds (int64_t offset, const uint8_t* bytes, int64_t length) const
{
    for (int64_t i = 0; i < length;)
    {
        // Compares block by block so each map lookup serves a whole run inside one block.
        const int64_t at = offset + i, inBlock = at % kBlockBytes;
        const int64_t n = std::min (length - i, kBlockBytes - inBlock);
        const auto it = flash.find (at / kBlockBytes);
        for (int64_t k = 0; k < n; ++k)
            if ((it == flash.end() ? 0xFF : (*it->second)[(size_t) (inBlock + k)]) != bytes[i + k])
                return false;
        i += n;
    }
    return true;
}

VirtualLoader::Answer VirtualLoader::writeBlock (const Bytes& data)
{
    const int64_t block = address / kBlockBytes;
    Answer answer { Step::write, (int) block, {} };
    // Mode 1 means the address was set for read-back; a write then is refused with status 0x01 and
    // nothing changes.
    if (mode != 0)
    {
        violations.push_back ("a block written while reading back, at " + hex (address));
        answer.replies.push_back (flashReply (0x00, { 0x01 }));
        return answer;
    }

    // kSkippedSectorWord is a word address; doubling it gives the byte offset of the sector that
    // must stay untouched.
    const auto inSkippedSector = [] (int64_t offset) {
        return offset >= 2 * kSkippedSectorWord && offset < 2 * kSkippedSectorWord + kSectorBytes;
    };
    // These checks only record violations; the write below still happens. The empty check keeps
    // the last-block arithmetic from going below the address.
    for (int64_t b = address / kBlockBytes; b <= (address + (int64_t) data.size() - 1) / kBlockBytes && ! data.empty(); ++b)
    {
        if (inSkippedSector (b * kBlockBytes))
            violations.push_back ("a write into the skipped sector at " + hex (b * kBlockBytes));
        else if (writable.count (b) == 0)
            violations.push_back ("a write to an unerased block at " + hex (b * kBlockBytes));
    }
    for (size_t i = 0; i < data.size();)
    {
        const int64_t offset = address + (int64_t) i, inBlock = offset % kBlockBytes;
        const auto n = (size_t) std::min<int64_t> ((int64_t) (data.size() - i), kBlockBytes - inBlock);
        auto it = flash.find (offset / kBlockBytes);
        if (it == flash.end())
        {
            it = flash.emplace (offset / kBlockBytes, std::make_shared<Block>()).first;
            it->second->fill (0xFF);
        }
        else if (it->second.use_count() > 1)
        {
            it->second = std::make_shared<Block> (*it->second); // a copy of the loader holds it too
        }
        // Flash bits only go from 1 to 0 without an erase.
        auto* cells = it->second->data() + inBlock;
        const auto* in = data.data() + i;
        // ANDing keeps flash behaviour: writing over a written block without an erase can clear
        // bits but never set them.
        for (size_t k = 0; k < n; ++k)
            cells[k] &= in[k];
        i += n;
    }
    // Removing the written blocks from writable makes a second write to them without an erase show
    // up as a violation.
    for (int64_t b = address / kBlockBytes; b <= (address + (int64_t) data.size() - 1) / kBlockBytes && ! data.empty(); ++b)
        writable.erase (b);
    // The address advances by the data's length, so consecutive blocks follow each other without a
    // new address command.
    address += (int64_t) data.size();
    ++blocksWritten;
    answer.replies.push_back (flashReply (0x00, { 0x00 }));
    return answer;
}

VirtualLoader::Bytes VirtualLoader::readBackPieceReply()
{
    // Pieces of readBackPiece bytes; the one that ends the block's data
    // carries the 4 bytes more as well.
    const int64_t extra = extraBytesPerBlock ? 4 : 0;
    // A piece is readBackPiece bytes (at least 1) but never past the block's end.
    int64_t n = std::min<int64_t> (std::max (1, readBackPiece), std::max<int64_t> (0, kBlockBytes - readInBlock));
    // The piece that reaches the block's end is stretched to carry the extra bytes too, so a block
    // ends in one piece.
    if (readInBlock + n >= kBlockBytes)
        n = kBlockBytes + extra - readInBlock;
    Bytes data;
    data.reserve ((size_t) n);
    int64_t cachedBlock = -1;
    const Block* cached = nullptr;
    for (int64_t i = 0; i < n; ++i)
    {
        const int64_t inBlock = readInBlock + i;
        if (inBlock >= kBlockBytes)
        {
            data.push_back (kExtra[inBlock - kBlockBytes]);
            continue;
        }
        const int64_t offset = address + inBlock;
        if (offset / kBlockBytes != cachedBlock)
        {
            cachedBlock = offset / kBlockBytes;
            const auto it = flash.find (cachedBlock);
            cached = it == flash.end() ? nullptr : it->second.get();
        }
        data.push_back (cached == nullptr ? (uint8_t) 0xFF : (*cached)[(size_t) (offset % kBlockBytes)]);
    }
    // Misreads XOR chosen bytes of this piece to fake read errors; the extra bytes past the block
    // are never touched.
    for (auto it = misreads.lower_bound (address + readInBlock); it != misreads.end() && it->first < address + readInBlock + n; ++it)
        if (it->first - address < kBlockBytes)
            data[(size_t) (it->first - address - readInBlock)] ^= it->second;
    readInBlock += n;

    Bytes m (std::begin (kFrame), std::end (kFrame));
    m.push_back (0x7D);
    m.push_back (0x01);
    m.push_back (0x00);
    const auto packed = pack (data);
    m.insert (m.end(), packed.begin(), packed.end());
    m.push_back (0xF7);
    return m;
}

VirtualLoader::Answer VirtualLoader::flashMessage (const Bytes& m, bool onUpdatePort)
{
    if (m.size() < 7 || m.back() != 0xF7)
        return {};
    // Data for 0x01 runs from byte 6 up to but not including this F7.
    const size_t end = m.size() - 1; // the F7
    switch (m[5])
    {
        case 0x08:
        case 0x0A:
        {
            // Each port has its own enter command.
            if ((m[5] == 0x0A) != onUpdatePort)
            {
                // A wrong enter command gets no reply, leaving the host to time out.
                violations.push_back ("an enter command that does not fit the port");
                return { Step::enter, m[5], {} };
            }
            return { Step::enter, m[5], { flashReply (m[5] + 1, { 0x01 }) } };
        }

        case 0x03: // the next block is a flash-test block
            testPending = true;
            return {};

        case 0x01:
        {
            const auto data = unpack (m, 6, end);
            // The block after 0x03 is taken as a flash test and not written to flash.
            if (testPending)
            {
                testPending = false;
                std::string name;
                // The name ends at its zero byte or at byte 64, whichever comes first.
                for (size_t i = 40; i < std::min<size_t> (data.size(), 64) && data[i] != 0; ++i)
                    name.push_back ((char) data[i]);
                const bool marked = data.size() >= 30 && std::memcmp (data.data() + 24, "QEL828", 6) == 0;
                testedChips.push_back (name);
                // The test passes only with the mark at byte 24 and the name equal to flashChip;
                // the reply is success either way, and the verdict comes from 0x05.
                testPassed = marked && name == flashChip;
                const int tried = testsTried++;
                return { Step::flashTest, tried, { flashReply (0x00, { 0x00 }) } };
            }
            return writeBlock (data);
        }

        case 0x05: // the flash test's result
            // Answers for the latest test tried; before any test it reports a failure under number
            // 0.
            return { Step::testCheck, std::max (0, testsTried - 1), { flashReply (0x00, { testPassed ? 0x00 : 0x01 }) } };

        case 0x04:
        {
            if (m.size() != 11)
                return {};
            // 11 bytes: command, four word-address groups high first, F7. Each sector is 0x10000
            // words: word 0x20000 is sector 2, byte offset 0x40000.
            const int64_t word = fourGroupsHighFirst (m, 6);
            const int sector = (int) (word / 0x10000);
            if (word % 0x10000 != 0)
                violations.push_back ("an erase not at a sector's start: word " + hex (word));
            // The skipped sector gets a success reply but is neither erased nor made writable.
            if (word == kSkippedSectorWord)
            {
                violations.push_back ("an erase of the skipped sector");
                return { Step::erase, sector, { flashReply (0x00, { 0x00 }) } };
            }
            erasedSectors.push_back (word);
            // Erased blocks are dropped from the map, so they read as 0xFF, and become writable.
            const int64_t first = word * 2 / kBlockBytes;
            for (int64_t b = first; b < first + kSectorBytes / kBlockBytes; ++b)
            {
                flash.erase (b);
                writable.insert (b);
            }
            return { Step::erase, sector, { flashReply (0x00, { 0x00 }) } };
        }

        case 0x02:
        {
            if (m.size() != 12)
                return {};
            // The address comes in words and is kept in bytes; byte 10 chooses read-back (1) or
            // writing (anything else).
            address = fourGroupsHighFirst (m, 6) * 2;
            mode = m[10] == 1 ? 1 : 0;
            readInBlock = 0;
            if (mode == 0)
                return { Step::setAddress, 0, {} };
            // Read-back answers with its first piece at once; setting a write address gets no
            // reply.
            return { Step::readBack, (int) (address / kBlockBytes), { readBackPieceReply() } };
        }

        case 0x00: // the next piece of the block being read back
        {
            const int64_t blockLength = kBlockBytes + (extraBytesPerBlock ? 4 : 0);
            // Outside read-back, or once the block and its extra bytes are sent, a request for
            // more is ignored.
            if (mode != 1 || readInBlock >= blockLength)
                return {};
            return { Step::readBack, (int) (address / kBlockBytes), { readBackPieceReply() } };
        }

        default: return {};
    }
}
} // namespace tolvek::test
