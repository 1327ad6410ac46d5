/*
 * Edits the ordered curve points in place and renders them into a lookup table. Each edit keeps x
 * strictly increasing and moves the selection along with the inserted or picked point.
 */
#include "widgets/CurvePointList.h"

#include <algorithm>

bool CurvePointList::selectOrInsert (int32_t x, int32_t y)
{
    // This finds the first point at or right of x, so the press lies between that point and the
    // one before it. Example with points at x 0, 100 and 255: x = 98 finds index 1 and picks it (2
    // ≤ 4); x = 3 finds index 1 too, then picks point 0 (distance 3); x = 50 inserts at index 1.
    const auto found = std::find_if (points.begin(), points.end(), [x] (const Point& p) { return p.x >= x; });
    if (found == points.end())
        return false;

    const int index = static_cast<int> (found - points.begin());
    if (found->x - x <= pickDistance)
    {
        selected = index;
        return false;
    }

    const int32_t previousX = index > 0 ? points[(size_t) index - 1].x : 0;
    const int32_t distance = x - previousX;
    if (index > 0 && distance >= 1 && distance <= pickDistance)
    {
        selected = index - 1;
        return false;
    }

    // Inserting before the found point keeps the order, since the previous point's x is below x
    // and the found point's x is above it.
    points.insert (found, Point { x, y });
    selected = index;
    return true;
}

void CurvePointList::moveSelected (int32_t x, int32_t y)
{
    if (selected < 0 || selected >= size())
        return;

    auto& point = points[(size_t) selected];
    point.y = std::clamp (y, 0, maxY);

    // Endpoints keep their x, so the table's covered span never shrinks through a move.
    if (selected == 0 || selected == size() - 1)
        return;

    // Lower bound first, then upper: with neighbours two apart both give the same x.
    x = std::max (x, points[(size_t) selected - 1].x + 1);
    x = std::min (x, points[(size_t) selected + 1].x - 1);
    point.x = x;
}

bool CurvePointList::removeSelected()
{
    // The endpoints are never erased, so the list keeps at least its first and last point.
    if (selected <= 0 || selected >= size() - 1)
        return false;

    points.erase (points.begin() + selected);
    return true;
}

void CurvePointList::buildCurveTable (uint8_t* table) const
{
    if (points.empty())
        return;

    const auto store = [table] (int32_t index, int32_t value) {
        if (index >= 0 && index < tableSize)
            table[index] = static_cast<uint8_t> (value);
    };

    store (points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& a = points[i - 1];
        const auto& b = points[i];
        for (int32_t j = a.x + 1; j < b.x; ++j)
            store (j, a.y + (b.y - a.y) * (j - a.x) / (b.x - a.x));
        store (b.x, b.y);
    }
}
