#pragma once

#include <array>
#include <cstdint>

/** The 512 patches the editor carries and shows while no synthesizer is
    connected: 4 banks x 128 patches x 188 parameter bytes, bank A patch 1
    first. Every byte is 0 to 127; every record holds its own bank and number
    in parameters 2 and 3 and its factory name, blank-padded, in parameters
    178 to 187. Banks A and B are the factory sounds; A128 and banks C and D
    are the init patch. The data is written by tools/factory-bank-generator. */
struct FactoryBank
{
    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 128;
    static constexpr int recordSize = 188;
    static constexpr int size = numBanks * patchesPerBank * recordSize; // 96256

    static const std::array<uint8_t, size>& data() noexcept;

    /** Parameter 0 of a slot's record; bank and number are masked to the banks. */
    static const uint8_t* record (int bank, int number) noexcept
    {
        return data().data() + ((bank & 3) * patchesPerBank + (number & 127)) * recordSize;
    }
};
