#pragma once

#include <cstdint>
#include <vector>

/** The points of a touch curve as the curve editor edits them: x from 0 to
    255 in strictly increasing order, y from 0 to 127, and one selected point.
    The operations are plain list edits, free of any component, so that the
    editor's mouse and slider handling reduce to them. */
class CurvePointList
{
public:
    struct Point
    {
        int32_t x = 0;
        int32_t y = 0;

        bool operator== (const Point& other) const noexcept { return x == other.x && y == other.y; }
    };

    static constexpr int tableSize = 256;
    static constexpr int32_t maxX = 255;
    static constexpr int32_t maxY = 127;
    /** A press up to this far from a point's x picks the point instead of adding one. */
    static constexpr int32_t pickDistance = 4;

    int32_t selected = 0;
    std::vector<Point> points;

    int size() const noexcept { return static_cast<int> (points.size()); }

    /** Selects the point near x or inserts (x, y) before the first point at
        or right of x; nothing when x lies beyond the last point. Returns
        true when a point was inserted. */
    bool selectOrInsert (int32_t x, int32_t y);

    /** Moves the selected point: the first and last points take only the new
        y; any other point takes x kept strictly between its neighbours. y is
        clamped to 0..127. */
    void moveSelected (int32_t x, int32_t y);

    /** Erases the selected point unless it is the first or the last; the
        selection then names the point that followed it. Returns whether a
        point was erased. */
    bool removeSelected();

    /** Renders the points into a 256-entry table: each point's y at its x,
        straight lines between consecutive points with the division
        truncating toward zero. Entries outside the points' x span and a
        table for an empty list stay as they were. */
    void buildCurveTable (uint8_t* table) const;
};
