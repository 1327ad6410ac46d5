/*
 * Computes a dot-ring knob's paths from a Geometry and keeps them per geometry. shapesFor finds or
 * adds the entry and builds the ring at once; the dot paths for every possible last dot are all
 * built on the first dotsUpTo call for that geometry. Shapes sit behind unique_ptrs, so references
 * handed out stay valid as the list grows, until it is cleared at its bound.
 */
#include "lookandfeel/KnobShapes.h"

#include <cmath>
#include <functional>

namespace
{
// An editor has a handful of knob sizes; this only bounds a caller that
// draws knobs of ever new sizes.
constexpr size_t maxKeptGeometries = 64;
} // namespace

bool KnobShapes::Geometry::operator== (const Geometry& other) const noexcept
{
    // Floats are compared with ==, so geometries match only when their angles and dot size are
    // identical.
    const std::equal_to<float> same;
    return x == other.x && y == other.y && width == other.width && height == other.height
           && same (startAngle, other.startAngle) && same (endAngle, other.endAngle) && same (dotSize, other.dotSize)
           && dotCount == other.dotCount;
}

bool KnobShapes::Geometry::dotsApart() const noexcept
{
    // The chord between neighbouring dot centres minus one dot diameter is the gap; 1.5 lies just
    // above a pixel's diagonal of about 1.41.
    const float gap = 2.0f * ringRadius() * std::abs (std::sin (step() / 2.0f)) - dotDiameter();
    return gap >= 1.5f;
}

juce::Rectangle<float> KnobShapes::Geometry::dot (int i) const noexcept
{
    // Angle 0 points straight up and angles grow clockwise on screen, as x uses sin and y
    // subtracts cos.
    const float a = startAngle + (float) i * step();
    const float d = dotDiameter();
    const float dx = centreX() + ringRadius() * std::sin (a);
    const float dy = centreY() - ringRadius() * std::cos (a);
    return { dx - d / 2.0f, dy - d / 2.0f, d, d };
}

juce::Path KnobShapes::Geometry::dotsUpTo (int last) const
{
    juce::Path dots;
    for (int i = 0; i <= last; ++i)
        dots.addEllipse (dot (i));
    return dots;
}

juce::Path KnobShapes::Geometry::ring() const
{
    const float r = radius();
    juce::Path shape;
    // The pie segment is 1.5 radii across with an inner ring at 0.9 of that, swept from 0.1 to 6.6
    // radians, more than a full turn of about 6.28.
    shape.addPieSegment (centreX() - 0.75f * r, centreY() - 0.75f * r, 1.5f * r, 1.5f * r, 0.1f, 6.6f, 0.9f);
    return shape;
}

KnobShapes::Shapes& KnobShapes::shapesFor (const Geometry& geometry)
{
    for (auto& [g, shapes] : kept)
        if (g == geometry)
            return *shapes;

    // Past the bound every kept entry is dropped at once, so references from earlier calls stop
    // holding.
    if (kept.size() >= maxKeptGeometries)
        kept.clear();

    auto shapes = std::make_unique<Shapes>();
    shapes->ring = geometry.ring();
    kept.emplace_back (geometry, std::move (shapes));
    return *kept.back().second;
}

const juce::Path& KnobShapes::ring (const Geometry& geometry)
{
    return shapesFor (geometry).ring;
}

const juce::Path* KnobShapes::dotsUpTo (const Geometry& geometry, int last)
{
    // A last dot from 0 to dotCount inclusive means dotCount + 1 paths, one for each step.
    if (geometry.dotCount <= 0 || ! juce::isPositiveAndNotGreaterThan (last, geometry.dotCount))
        return nullptr;

    auto& shapes = shapesFor (geometry);
    if (shapes.dotsUpTo.empty())
    {
        shapes.dotsUpTo.reserve ((size_t) geometry.dotCount + 1);
        for (int m = 0; m <= geometry.dotCount; ++m)
            shapes.dotsUpTo.push_back (geometry.dotsUpTo (m));
    }
    return &shapes.dotsUpTo[(size_t) last];
}
