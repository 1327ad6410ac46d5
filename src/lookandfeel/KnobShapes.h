#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <utility>
#include <vector>

/** The outlines of a dot-ring knob: the ring, and the row of dots up to each
    step, kept for each knob geometry.

    A patch selection repaints every knob of a page; building the ring's arcs
    and the dots' ellipses again took a fifth of each knob's drawing. The
    outlines come from the same arithmetic whether kept or not, so they fill
    the same pixels. */
class KnobShapes
{
public:
    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
        float startAngle = 0.0f, endAngle = 0.0f, dotSize = 0.0f;
        int dotCount = 0;

        bool operator== (const Geometry& other) const noexcept;

        float radius() const noexcept { return (float) juce::jmin (width / 2, height / 2) - 2.0f; }
        float centreX() const noexcept { return (float) x + (float) width * 0.5f; }
        float centreY() const noexcept { return (float) y + (float) height * 0.5f; }
        float step() const noexcept { return (endAngle - startAngle) / (float) dotCount; }
        float dotDiameter() const noexcept { return dotSize * radius(); }
        float ringRadius() const noexcept { return (1.0f - dotSize / 2.0f) * radius(); }

        /** Whether the dots are more than a pixel's diagonal apart, so that no
            two share a pixel and one fill of them all blends each pixel once. */
        bool dotsApart() const noexcept;
        /** Dot i's bounds. */
        juce::Rectangle<float> dot (int i) const noexcept;
        /** Dots 0 to `last`, one ellipse each. */
        juce::Path dotsUpTo (int last) const;
        juce::Path ring() const;
    };

    /** The ring of a knob of this geometry. */
    const juce::Path& ring (const Geometry&);
    /** Dots 0 to `last` of a knob of this geometry, for a last dot from 0 to
        the geometry's dot count; nullptr for any other. */
    const juce::Path* dotsUpTo (const Geometry&, int last);

    /** Geometries kept now. */
    size_t size() const noexcept { return kept.size(); }

private:
    struct Shapes
    {
        juce::Path ring;
        std::vector<juce::Path> dotsUpTo; // built on first use
    };

    Shapes& shapesFor (const Geometry&);

    std::vector<std::pair<Geometry, std::unique_ptr<Shapes>>> kept;
};
