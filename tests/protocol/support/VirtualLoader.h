#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tolvek::test
{
/** The synthesizer's two firmware loaders as the device runs them, over
    bytes and without a display: the part loader (model 0x7B), which takes
    the resource data and firmware 1 in acknowledged 32-byte chunks and
    reports their byte sums, and the flash loader (model 0x7D), which tests
    its chip with a flash-test block, erases sectors, writes 4096-byte
    blocks and reads them back in pieces.

    Written from the wire format alone; it shares no code with the editor's
    builders and readers, so a mistake on one side shows up on the other.
    It does not send: each message it reads gives the step it was, an
    argument (a chunk index, a sector, a block) and the replies, which the
    virtual synthesizer sends with whatever fault is planned for that step.

    The flash is sparse (a block never written reads as erased, 0xFF), so a
    firmware 2 of 0x8000000 bytes fits. A write to a block not erased since
    it was last written, a write or an erase in the sector at word 0x50000,
    a chunk past the largest part and an enter command that does not fit
    the port are violations: recorded, for the tests to check. */
class VirtualLoader
{
public:
    using Bytes = std::vector<uint8_t>;

    /** Which step a message was, by what it asked of the loader. */
    enum class Step
    {
        partOpen,   // arg: the part
        partStart,  // arg: the part
        partChunk,  // arg: chunkArg (part, index of the chunk in its part)
        partResume, // arg: the position
        partFinish, // arg: the part
        enter,      // arg: the command (0x08 or 0x0A)
        flashTest,  // a flash-test block written; arg: how many were tried before
        testCheck,  // arg: how many blocks were tried before
        erase,      // arg: the sector (word address / 0x10000)
        write,      // arg: the block (byte offset / 4096)
        setAddress, // arg: the mode (1: the first piece of a block is read back)
        readBack,   // a piece read back; arg: the block
        none,       // not for the loader, or not understood
    };

    struct Answer
    {
        Step step = Step::none;
        int arg = 0;
        std::vector<Bytes> replies;
    };

    static constexpr int kChunkArgPart = 1 << 20;
    static int chunkArg (int part, int index) { return part * kChunkArgPart + index; }

    static constexpr int64_t kBlockBytes = 4096;
    static constexpr int64_t kSectorBytes = 0x20000;
    static constexpr int64_t kSkippedSectorWord = 0x50000;

    //==============================================================================
    // What the test scripts

    /** Bytes 7 to 10 of the part loader's READY; all zero tells the editor
        to skip the resource data. */
    std::array<int, 4> readyValues { 1, 0, 0, 0 };
    /** Each part's sum is reported this much too high (index: the part);
        some devices report the resource data's 0x7F80 too high. */
    std::array<int, 2> sumOffsets { 0, 0 };
    /** Data bytes per read-back piece; the last piece of a block takes the rest. */
    int readBackPiece = 1024;
    /** The chip: a flash-test block passes when it names it at byte 40. */
    std::string flashChip = "S29GL01G_S";
    /** Whether each block read back carries 4 bytes more (on "QELHK-FMIDI"). */
    bool extraBytesPerBlock = true;
    /** Reads back this byte of the flash with these bits flipped. */
    void misreadAt (int64_t offset, uint8_t flip = 0x01) { misreads[offset] = flip; }

    //==============================================================================
    // Messages

    /** A part-loader message (the synthesizer's firmware runs it). */
    Answer partMessage (const Bytes& m);
    /** A flash-loader message; onUpdatePort: the loader's port is "QELHK S-Update". */
    Answer flashMessage (const Bytes& m, bool onUpdatePort);

    //==============================================================================
    // What it holds

    /** The bytes of a part received so far (0 firmware 1, 1 resource data). */
    const Bytes& partData (int part) const { return parts[(size_t) (part & 1)]; }
    /** The size the last FINISH of a part named, -1 before one. */
    int64_t finishedSize (int part) const { return finished[(size_t) (part & 1)]; }
    uint8_t flashByte (int64_t offset) const;
    /** Whether the flash holds these bytes from offset on. */
    bool flashHolds (int64_t offset, const uint8_t* bytes, int64_t length) const;
    /** The word addresses erased, in order. */
    std::vector<int64_t> erasedSectors;
    int blocksWritten = 0;
    /** The flash-test blocks received, by the chip each names. */
    std::vector<std::string> testedChips;
    std::vector<std::string> violations;

    /** Back to a freshly started device (the script stays). */
    void reset();
    /** The device restarts: what it was doing is forgotten; the parts it
        received and the flash stay. */
    void restart();

private:
    Answer writeBlock (const Bytes& data);
    Bytes readBackPieceReply();
    Bytes unpack (const Bytes& m, size_t from, size_t to) const;
    Bytes pack (const Bytes& data) const;
    static Bytes partReply (int part, int step, std::initializer_list<int> data);
    static Bytes flashReply (int command, std::initializer_list<int> data);

    std::array<Bytes, 2> parts;
    std::array<int64_t, 2> positions { 0, 0 };
    std::array<int64_t, 2> finished { -1, -1 };

    using Block = std::array<uint8_t, kBlockBytes>;
    // By block; absent: erased. A copy of the loader shares the blocks until
    // one side writes to them, so that a bench's state can be kept cheaply.
    std::map<int64_t, std::shared_ptr<Block>> flash;
    std::set<int64_t> writable;                                // blocks erased and not written since
    std::map<int64_t, uint8_t> misreads;
    int64_t address = 0; // byte offset the next write or read starts at
    int mode = 0;        // 0 write, 1 read back
    int64_t readInBlock = 0;
    bool testPending = false;
    bool testPassed = false;
    int testsTried = 0;
};
} // namespace tolvek::test
