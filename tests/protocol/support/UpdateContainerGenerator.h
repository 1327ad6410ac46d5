#pragma once

#include "update/UpdateContainer.h"
#include "update/UpdateLayout.h"
#include "update/UpdateSequence.h"

#include <cstdint>
#include <map>
#include <vector>

/** Makes synthetic update containers for the tests: one per size-table row,
    each part filled with a reproducible pattern, identified ("TolVek",
    "APPV", "QEL828" with their versions) and made to meet its word-sum
    target by a compensation word. A part's sum or identification can be
    broken on demand.

    The content is procedural: a container of 0x8000000 bytes or more is
    read piece by piece and never held whole. */
class UpdateContainerGenerator
{
public:
    struct Options
    {
        int resourceDataVersion = 0x0135; // header "TolVek255" then 0x01, as the built-in image
        int firmware1Version = 0x0058;
        int firmware2Version = 0x0163;
        uint8_t brokenSums = 0; // part bits whose word sum misses its target
        uint8_t brokenIds = 0;  // part bits whose identification is spoiled
        update_container::SumTargets targets = testSumTargets();
        uint32_t seed = 1;
    };

    /** Word-sum targets the tests build with (the product carries none). */
    static update_container::SumTargets testSumTargets() noexcept { return { 0x5A3C, 0x1D2E }; }

    /** size must be a row of the size table. */
    UpdateContainerGenerator (int64_t size, Options options);
    explicit UpdateContainerGenerator (int64_t size) : UpdateContainerGenerator (size, Options{}) {}

    const UpdateLayout& layout() const noexcept { return *rowOfTable; }
    int64_t size() const noexcept { return rowOfTable->containerSize; }

    /** Copies length bytes from offset on; the range must lie inside. */
    void read (int64_t offset, uint8_t* destination, int64_t length) const;
    uint8_t byteAt (int64_t offset) const;

    /** The whole container (for the sizes that fit a test's memory). */
    std::vector<uint8_t> bytes() const;

    /** The byte sum of a part, as the part loader's device reports it. */
    uint16_t partByteSum (UpdatePart part) const;

    /** A 4096-byte flash-test block: "QEL828" at byte 24, the chip's name
        at byte 40, the rest a pattern. */
    static std::vector<uint8_t> flashTestBlock (const char* chipName, uint32_t seed = 7);

    /** What a build given update data carries, made up for the tests and
        tools: the test sum targets and a flash-test block per known chip. */
    static UpdateSequence::BuiltInData syntheticBuiltInData();

private:
    uint8_t patternAt (int64_t offset) const noexcept;
    void put (int64_t offset, const void* data, int length);
    void compensate (UpdatePart part, uint16_t target);

    const UpdateLayout* rowOfTable;
    Options options;
    std::map<int64_t, uint8_t> overrides;
};
