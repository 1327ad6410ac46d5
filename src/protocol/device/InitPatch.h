#pragma once

#include <array>
#include <cstdint>

constexpr int kPatchSize = 188;

/** The patch from which "INIT  SOUND" starts a new sound; bank 4 on the
    device. Parameters 178 to 187 spell "Init". */
extern const std::array<uint8_t, kPatchSize> kInitPatch;
