/*
 * Tests CurvePointList, a list of (x, y) curve points with a selected index, and the CurveEdit
 * widget that edits such a list through the mouse and two sliders. The list tests check the
 * 256-entry table that buildCurveTable fills by integer interpolation between points, selecting or
 * inserting near a press, and clamped moves. The fixture tests drive the editor with synthetic
 * mouse events, using CurveEdit::screenToCurve to map curve values to pixels, and then check the
 * list and the slider values.
 */
#include "widgets/CurveEdit.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using Point = CurvePointList::Point;

// Takes the points by value and moves them in, so each call builds an independent list; the first
// point is selected unless a different index is given.
CurvePointList makeList (std::vector<Point> points, int selected = 0)
{
    CurvePointList list;
    list.points = std::move (points);
    list.selected = selected;
    return list;
}

// Prefills every entry before buildCurveTable runs, so an entry the builder does not write still
// reads as the fill; 0xEE is above the 0 to 127 range the tests use, so it cannot be mistaken for
// a written value.
std::array<uint8_t, 256> render (const CurvePointList& list, uint8_t fill = 0xEE)
{
    std::array<uint8_t, 256> table;
    table.fill (fill);
    list.buildCurveTable (table.data());
    return table;
}

//==============================================================================
// Rendering

TEST (CurvePointListTable, InterpolatesBetweenPointsTruncatingTowardZero)
{
    // Between (0, 0) and (8, 5), entry 4 is 5 * 4 / 8 = 2.5, which truncates to 2; entry 9 starts
    // the next segment at 5 and adds 122 * 1 / 247, which is 0 in integer division.
    const auto three = render (makeList ({ { 0, 0 }, { 8, 5 }, { 255, 127 } }));
    EXPECT_EQ (three[0], 0);
    EXPECT_EQ (three[4], 2);
    EXPECT_EQ (three[8], 5);
    EXPECT_EQ (three[9], 5 + 122 * 1 / 247);
    EXPECT_EQ (three[255], 127);

    // With one segment rising 127 over 255 steps, entry 2 gives 254 / 255 = 0, entry 3 gives 381 /
    // 255 = 1 and entry 128 gives 16256 / 255 = 63.
    const auto two = render (makeList ({ { 0, 0 }, { 255, 127 } }));
    EXPECT_EQ (two[2], 0);
    EXPECT_EQ (two[3], 1);
    EXPECT_EQ (two[128], 63);
    EXPECT_EQ (two[255], 127);

    // Falling segments truncate toward zero too: 127 - 127 * 1 / 255 is 127.
    const auto falling = render (makeList ({ { 0, 127 }, { 255, 0 } }));
    EXPECT_EQ (falling[1], 127);
    // Entry 254 is 127 + (-32258 / 255); C++ truncates -126.5 to -126, which leaves 1.
    EXPECT_EQ (falling[254], 127 + (0 - 127) * 254 / 255);
}

TEST (CurvePointListTable, LeavesEntriesOutsideThePointsAndEmptyListsAlone)
{
    // Only entries 10 to 20 lie between the points, so entries 9 and 21 keep the fill; entry 15 is
    // 20 + 20 * 5 / 10 = 30.
    const auto partial = render (makeList ({ { 10, 20 }, { 20, 40 } }));
    EXPECT_EQ (partial[9], 0xEE);
    EXPECT_EQ (partial[10], 20);
    EXPECT_EQ (partial[15], 30);
    EXPECT_EQ (partial[20], 40);
    EXPECT_EQ (partial[21], 0xEE);

    // With no points the builder writes nothing, so all 256 entries keep the fill.
    const auto empty = render (CurvePointList {});
    EXPECT_TRUE (std::all_of (empty.begin(), empty.end(), [] (uint8_t v) { return v == 0xEE; }));
}

//==============================================================================
// Selecting and inserting

TEST (CurvePointListSelect, PicksANearPointOrInserts)
{
    // Each case gives a press x, whether selectOrInsert should report an insertion, and the
    // selected index and point count expected afterwards.
    struct Case
    {
        int32_t x;
        bool inserted;
        int selected;
        int count;
    };
    // Points at 0, 8 and 255.
    const Case cases[] = {
        { 8, false, 1, 3 },   // exactly on a point
        { 4, false, 1, 3 },   // up to 4 left of a point
        { 10, false, 1, 3 },  // up to 4 right of the previous point
        { 12, false, 1, 3 },
        { 13, true, 2, 4 },   // 5 right of 8 and far from 255
        { 251, false, 3, 4 }, // near the last point
        { 0, false, 0, 3 },
    };

    // x 4 is 4 away from both 0 and 8, and the test expects index 1; x 13 is 5 past 8 and far from
    // 255, so it inserts between them at index 2 with the given y of 77.
    for (const auto& c : cases)
    {
        // A fresh list for each case keeps one case's insertion from shifting the indexes of the
        // cases after it.
        auto list = makeList ({ { 0, 0 }, { 8, 5 }, { 255, 127 } }, 0);
        SCOPED_TRACE (c.x);
        // The 251 case first adds a point at 100, making the list 0, 8, 100, 255; the point at 255
        // then sits at index 3, and the count is 4 without any insertion.
        if (c.x == 251)
            list.points.insert (list.points.begin() + 2, Point { 100, 50 });

        EXPECT_EQ (list.selectOrInsert (c.x, 77), c.inserted);
        EXPECT_EQ (list.selected, c.selected);
        EXPECT_EQ (list.size(), c.count);
        if (c.inserted)
        {
            EXPECT_EQ (list.points[(size_t) c.selected], (Point { c.x, 77 }));
        }
    }
}

TEST (CurvePointListSelect, APressBeyondTheLastPointChangesNothing)
{
    // 230 is 30 past the last point's x of 200, and the test expects neither an insertion nor a
    // change of selection.
    auto list = makeList ({ { 0, 0 }, { 200, 100 } }, 1);
    EXPECT_FALSE (list.selectOrInsert (230, 10));
    EXPECT_EQ (list.selected, 1);
    EXPECT_EQ (list.size(), 2);
}

TEST (CurvePointListMove, MiddlePointsStopShortOfTheirNeighboursAndEndsMoveOnlyUpAndDown)
{
    auto list = makeList ({ { 0, 0 }, { 50, 10 }, { 100, 20 }, { 255, 127 } }, 1);

    // moveSelected takes absolute coordinates: x 200 stops one short of the next point at 100 and
    // y 300 is clamped to 127; x -20 then stops one past the previous point at 0 and y -5 is
    // clamped to 0.
    list.moveSelected (200, 300);
    EXPECT_EQ (list.points[1], (Point { 99, 127 }));
    list.moveSelected (-20, -5);
    EXPECT_EQ (list.points[1], (Point { 1, 0 }));

    // The first point keeps x 0 and only its y follows; the last point keeps x 255 and its y of
    // 500 is clamped to 127.
    list.selected = 0;
    list.moveSelected (40, 60);
    EXPECT_EQ (list.points[0], (Point { 0, 60 }));

    list.selected = 3;
    list.moveSelected (10, 500);
    EXPECT_EQ (list.points[3], (Point { 255, 127 }));

    // Neither end can be removed.
    list.selected = 0;
    EXPECT_FALSE (list.removeSelected());
    list.selected = 3;
    EXPECT_FALSE (list.removeSelected());
    EXPECT_EQ (list.size(), 4);
}

//==============================================================================
// The editor with the mouse and its sliders

class CurveEditMouse : public ::testing::Test
{
protected:
    static constexpr int width = 510;  // as the expert page places it
    static constexpr int height = 220;

    CurveEdit editor;
    CurvePointList list = makeList ({ { 0, 0 }, { 8, 5 }, { 255, 127 } }, 0);

    // The helpers below map pixels with the same width and height that the editor is given here,
    // so a pixel they choose lands on the intended curve value.
    void SetUp() override
    {
        editor.setBounds (0, 0, width, height);
        editor.setCurve (&list);
    }

    /** The leftmost pixel column whose press means curve x. */
    static int columnFor (int32_t x)
    {
        // Scans row 100 from the left; 510 columns share 256 x values, so the first column that
        // maps to x is the one returned.
        for (int mx = 0; mx < width; ++mx)
            if (CurveEdit::screenToCurve (mx, 100, width, height).x == x)
                return mx;
        // Records a failure and returns column 0 instead of aborting, so the calling test runs on.
        ADD_FAILURE() << "no column for x " << x;
        return 0;
    }

    /** The topmost pixel row whose press means curve y. */
    static int rowFor (int32_t y)
    {
        // The test turns screenToCurve's y into a curve value by subtracting it from 127, and rows
        // are scanned top down for the first one that gives y.
        for (int my = 0; my < height; ++my)
            if (127 - CurveEdit::screenToCurve (100, my, width, height).y == y)
                return my;
        ADD_FAILURE() << "no row for y " << y;
        return 0;
    }

    // Builds an event from the main mouse source at the given pixel, with the editor as both the
    // event component and the originator, a click count of one, and the left button unless other
    // modifiers are given.
    juce::MouseEvent event (int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &editor, &editor, now, { (float) x, (float) y }, now, 1, false);
    }

    void press (int x, int y) { editor.mouseDown (event (x, y)); }
    void drag (int x, int y) { editor.mouseDrag (event (x, y)); }
};

TEST_F (CurveEditMouse, PressesNearAPointSelectItFurtherOnesInsert)
{
    // Presses 2 and 4 to the right of the point at 8 select it without inserting and start a drag;
    // mouseUp ends the drag.
    for (const int32_t x : { 10, 12 })
    {
        press (columnFor (x), rowFor (60));
        EXPECT_EQ (list.size(), 3) << x;
        EXPECT_EQ (list.selected, 1) << x;
        EXPECT_TRUE (editor.isDragging());
        editor.mouseUp (event (0, 0));
        EXPECT_FALSE (editor.isDragging());
    }

    // 13 is 5 past 8, so the press inserts a point that also takes the press's y, and both sliders
    // show the new point.
    press (columnFor (13), rowFor (60));
    ASSERT_EQ (list.size(), 4);
    EXPECT_EQ (list.selected, 2);
    EXPECT_EQ (list.points[2], (Point { 13, 60 }));
    EXPECT_EQ (editor.getPosSlider().getValue(), 13.0);
    EXPECT_EQ (editor.getVelSlider().getValue(), 60.0);
}

TEST_F (CurveEditMouse, PressesOutsideThePlotOrWhileDisabledChangeNothing)
{
    press (columnFor (100), 2); // above the plot's top edge
    press (width - 20, rowFor (60)); // over the sliders, beyond x 255
    editor.mouseDown (event (columnFor (100), rowFor (60), juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (list.size(), 3);

    // A disabled parent makes the editor disabled as well, so the press neither edits the list nor
    // starts a drag.
    juce::Component parent;
    parent.addAndMakeVisible (editor);
    parent.setEnabled (false);
    press (columnFor (100), rowFor (60));
    EXPECT_EQ (list.size(), 3);
    EXPECT_FALSE (editor.isDragging());
}

TEST_F (CurveEditMouse, PosSliderClampFollowsTheSelectedPointsNeighbours)
{
    struct Case
    {
        int32_t x;
        double min, max;
    };
    // An end point's position slider is clamped to its own x; the middle point at 8 may range from
    // 1 to 254, one step inside each of its neighbours at 0 and 255.
    const Case cases[] = { { 0, 0, 0 }, { 255, 255, 255 }, { 8, 1, 254 } };
    for (const auto& c : cases)
    {
        editor.insertOrSelectPoint (c.x, 0);
        EXPECT_EQ (editor.getPosSlider().clampMin, c.min) << c.x;
        EXPECT_EQ (editor.getPosSlider().clampMax, c.max) << c.x;
    }
}

TEST_F (CurveEditMouse, DraggingMovesTheSelectedPointWithinItsNeighbours)
{
    // Dragging toward x 255 stops one short of the last point, and both sliders follow the drag.
    press (columnFor (8), rowFor (5));
    drag (columnFor (255), rowFor (40));
    EXPECT_EQ (list.points[1], (Point { 254, 40 }));
    EXPECT_EQ (editor.getPosSlider().getValue(), 254.0);
    EXPECT_EQ (editor.getVelSlider().getValue(), 40.0);

    editor.mouseUp (event (0, 0));
    drag (columnFor (100), rowFor (10)); // no drag after the release
    EXPECT_EQ (list.points[1], (Point { 254, 40 }));

    // An end point only moves up and down, clamped, however far it is dragged.
    press (columnFor (0), rowFor (30));
    // The press at x 0 selects the first point instead of inserting one; dragging it 400 pixels
    // below or above the editor only sets its y to 0 or 127.
    ASSERT_EQ (list.selected, 0);
    drag (columnFor (100), height + 400);
    EXPECT_EQ (list.points[0], (Point { 0, 0 }));
    drag (columnFor (100), -400);
    EXPECT_EQ (list.points[0], (Point { 0, 127 }));
}

TEST_F (CurveEditMouse, DraggingAMiddlePointFarBelowThePlotRemovesIt)
{
    press (columnFor (13), rowFor (60));
    ASSERT_EQ (list.size(), 4);
    ASSERT_EQ (list.selected, 2);

    // 100 units below the plot's bottom edge.
    const int below = height - 10 + (height - 20) * 100 / 127;
    // The formula takes the plot's bottom edge to be height - 10 and 127 units to span height - 20
    // pixels: 210 + 200 * 100 / 127 = 210 + 157 = 367.
    drag (columnFor (13), below);

    EXPECT_EQ (list.size(), 3);
    EXPECT_FALSE (editor.isDragging());
    EXPECT_EQ (list.selected, 2); // now names the point that followed
    // The sliders now show the point that moved into index 2, the last one at (255, 127).
    EXPECT_EQ (editor.getPosSlider().getValue(), 255.0);
    EXPECT_EQ (editor.getVelSlider().getValue(), 127.0);

    // The drag ended with the removal: further movement does nothing.
    drag (columnFor (100), rowFor (10));
    EXPECT_EQ (list.points[2], (Point { 255, 127 }));
}

TEST_F (CurveEditMouse, SlidersMoveTheSelectedPoint)
{
    editor.insertOrSelectPoint (8, 0);
    // With sendNotificationSync the slider listeners run inside setValue, so the point has already
    // moved when the check runs.
    editor.getPosSlider().setValue (30.0, juce::sendNotificationSync);
    editor.getVelSlider().setValue (90.0, juce::sendNotificationSync);
    EXPECT_EQ (list.points[1], (Point { 30, 90 }));

    editor.insertOrSelectPoint (255, 0);
    editor.getPosSlider().setValue (100.0, juce::sendNotificationSync);
    editor.getVelSlider().setValue (90.0, juce::sendNotificationSync);
    EXPECT_EQ (list.points[2], (Point { 255, 90 })); // the last point keeps its x
}

TEST (CurveEdit, AnEmptyListGetsTheTwoEndPoints)
{
    CurveEdit editor;
    CurvePointList list;
    list.selected = 7;
    // setCurve on an empty list adds the end points and resets the selection of 7 to 0; because
    // the selected point is the first end point, the position slider's upper clamp is 0.
    editor.setCurve (&list);

    EXPECT_EQ (list.points, (std::vector<Point> { { 0, 0 }, { 255, 127 } }));
    EXPECT_EQ (list.selected, 0);
    EXPECT_FALSE (editor.isDragging());
    EXPECT_EQ (editor.getPosSlider().clampMax, 0.0);
}
} // namespace
