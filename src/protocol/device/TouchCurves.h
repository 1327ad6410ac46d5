#pragma once

#include <array>
#include <cstdint>
#include <optional>

/** The synthesizer's five touch curves: 256 values of 0..127 each, by key
    force x. 0 "Soft", 1 "Normal", 2 "Hard 1", 3 "Hard 2" (the curves a key
    can name) and 4 "After Touch". The editor keeps a curve in x order; it
    travels to and from the device, and in the expert settings file,
    reversed. */
namespace touchcurves
{
constexpr int kCurves = 5;
constexpr int kLength = 256;
constexpr int kHighest = 127;
using Curve = std::array<uint8_t, kLength>;

/** Where the default curves are given; they run straight between these
    points, rounded half up. */
constexpr std::array<int, 13> sampleXs { 0, 16, 32, 48, 64, 96, 128, 160, 192, 224, 240, 254, 255 };

// clang-format off
constexpr std::array<std::array<int, sampleXs.size()>, kCurves> sampleValues { {
    { 36, 38, 41, 46, 51, 77, 98, 112, 119, 125, 126, 126, 127 }, // Soft
    { 18, 19, 22, 26, 33, 47, 66, 86,  104, 118, 125, 126, 127 }, // Normal
    { 1,  4,  8,  11, 15, 25, 37, 55,  75,  110, 122, 126, 127 }, // Hard 1
    { 1,  1,  3,  5,  7,  12, 20, 31,  49,  78,  99,  124, 127 }, // Hard 2
    { 0,  1,  3,  5,  7,  12, 20, 31,  49,  78,  99,  124, 127 }, // After Touch
} };
// clang-format on

/** The five built-in curves as the device keeps them: each reversed, the
    value for x = 255 first. */
const std::array<Curve, kCurves>& defaultTouchCurves();

/** Default curve 0..4 in x order; nothing for another number. */
std::optional<Curve> defaultCurve (int curve);

/** Evens out a curve: its deviation from the straight line x / 2 is
    smoothed over seven neighbours (a least-squares line through the first
    and the last seven), the running part moving by at most 3 per step;
    the result is limited to 0..127. A straight line x / 2 stays as it is. */
void smoothTouchCurve (Curve& curve) noexcept;
} // namespace touchcurves
