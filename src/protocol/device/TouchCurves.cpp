#include "device/TouchCurves.h"

#include <algorithm>

namespace touchcurves
{
namespace
{
Curve throughSamples (const std::array<int, sampleXs.size()>& values)
{
    Curve curve {};
    for (size_t j = 0; j + 1 < sampleXs.size(); ++j)
    {
        const int x0 = sampleXs[j], x1 = sampleXs[j + 1];
        const int y0 = values[j], y1 = values[j + 1];
        const int run = x1 - x0;
        // y0 + (y1 - y0) (x - x0) / run, rounded half up: the samples never fall.
        for (int x = x0; x < x1; ++x)
            curve[(size_t) x] = (uint8_t) (y0 + (2 * (y1 - y0) * (x - x0) + run) / (2 * run));
    }
    curve[kLength - 1] = (uint8_t) values.back();
    return curve;
}

std::array<Curve, kCurves> makeDefaults()
{
    std::array<Curve, kCurves> curves {};
    for (size_t k = 0; k < curves.size(); ++k)
    {
        const auto inXOrder = throughSamples (sampleValues[k]);
        std::reverse_copy (inXOrder.begin(), inXOrder.end(), curves[k].begin());
    }
    return curves;
}
} // namespace

const std::array<Curve, kCurves>& defaultTouchCurves()
{
    static const auto curves = makeDefaults();
    return curves;
}

std::optional<Curve> defaultCurve (int curve)
{
    if (curve < 0 || curve >= kCurves)
        return std::nullopt;

    const auto& wireOrder = defaultTouchCurves()[(size_t) curve];
    Curve inXOrder {};
    std::reverse_copy (wireOrder.begin(), wireOrder.end(), inXOrder.begin());
    return inXOrder;
}

void smoothTouchCurve (Curve& curve) noexcept
{
    // Deviations from the line x / 2; every division truncates toward zero.
    std::array<int, kLength> d {}, o {};
    for (int i = 0; i < kLength; ++i)
        d[(size_t) i] = curve[(size_t) i] - i / 2;

    // The ends: the least-squares line through the first or last seven deviations.
    o[0] = (13 * d[0] + 10 * d[1] + 7 * d[2] + 4 * d[3] + d[4] - 2 * d[5] - 5 * d[6]) / 28;
    o[1] = (5 * d[0] + 4 * d[1] + 3 * d[2] + 2 * d[3] + d[4] - d[6]) / 14;
    o[2] = (7 * d[0] + 6 * d[1] + 5 * d[2] + 4 * d[3] + 3 * d[4] + 2 * d[5] + d[6]) / 28;

    // The running part mixes the three outputs made with the next four inputs.
    for (size_t k = 3; k <= 252; ++k)
    {
        const int t = (o[k - 3] + o[k - 2] + o[k - 1] + d[k] + d[k + 1] + d[k + 2] + d[k + 3]) / 7;
        o[k] = std::clamp (t, o[k - 1] - 3, o[k - 1] + 3);
    }

    o[253] = (7 * d[255] + 6 * d[254] + 5 * d[253] + 4 * d[252] + 3 * d[251] + 2 * d[250] + d[249]) / 28;
    o[254] = (5 * d[255] + 4 * d[254] + 3 * d[253] + 2 * d[252] + d[251] - d[249]) / 14;
    const int last = (13 * d[255] + 10 * d[254] + 7 * d[253] + 4 * d[252] + d[251] - 2 * d[250] - 5 * d[249]) / 28;
    // Half added and cut toward zero: a negative quotient rises by one.
    o[255] = last < 0 ? last + 1 : last;

    for (int i = 0; i < kLength; ++i)
        curve[(size_t) i] = (uint8_t) std::clamp (o[(size_t) i] + i / 2, 0, kHighest);
}
} // namespace touchcurves
