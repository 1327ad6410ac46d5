// The "EXPERT MODE" page's hardware values and key records as the device
// link and the expert settings file reach them.

#include "pages/expert/tabGlobal.h"

#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

namespace
{
using namespace tolvek::test;
using Posted = RecordingListener::Posted;

class ExpertPageValues : public testing::Test
{
protected:
    ExpertPageValues() { drainMessages(); }
    ~ExpertPageValues() override { drainMessages(); }

    std::vector<Posted> take()
    {
        drainMessages();
        return std::exchange (listener.posted, {});
    }

    RecordingListener listener;
    tabGlobal page { &listener };
};

TEST_F (ExpertPageValues, SingleValuesAreTakenWithinTheirRanges)
{
    struct Case
    {
        int index, a, b, held;
    };
    const Case cases[] = {
        { 4, 1, 72, 200 },  // 200 ms
        { 4, 3, 16, 200 },  // 400: out of range
        { 4, 0, 9, 200 },   // below 10
        { 4, 3, 15, 399 },
        { 0, 0, 3, 3 },     { 0, 0, 4, 3 },
        { 2, 0, 63, 63 },   { 2, 0, 64, 63 },
        { 6, 1, 71, 199 },  { 6, 1, 72, 199 },
        { 9, 0, 32, 2 },    { 9, 0, 31, 31 },
        { 10, 0, 0, 14 },   { 10, 0, 33, 14 }, { 10, 0, 32, 32 },
        { 3, 0, 1, 60 },    { 5, 0, 1, 30 },   { 15, 0, 9, 0 }, // the device's own
    };
    for (const auto& c : cases)
    {
        page.setHardwareValue (c.index, c.a, c.b);
        EXPECT_EQ (page.getHardwareValue (c.index, 0), c.held) << c.index << ": " << c.a << ", " << c.b;
    }
    EXPECT_EQ (page.getHardwareValue (41, 0), 0);
    EXPECT_EQ (page.getHardwareValue (-1, 0), 0);
    EXPECT_TRUE (take().empty()) << "taking a value posts nothing";
}

TEST_F (ExpertPageValues, KeyRecordsKeepTheFieldsTheyCanHold)
{
    const auto record = [this] (int index) {
        return std::array<int, 4> { page.getHardwareValue (index, 0), page.getHardwareValue (index, 1),
                                    page.getHardwareValue (index, 2), page.getHardwareValue (index, 3) };
    };
    EXPECT_EQ (record (16), (std::array<int, 4> { 1, 1, 127, 0 }));

    page.setHardwareValue (18, 4 << 8 | 20, 100 << 8 | 50);
    EXPECT_EQ (record (18), (std::array<int, 4> { 4, 20, 100, 50 }));

    // Curve 6 and gain 100 are refused; a maximum below the minimum is 127.
    page.setHardwareValue (18, 6 << 8 | 100, 50 << 8 | 100);
    EXPECT_EQ (record (18), (std::array<int, 4> { 4, 100, 127, 50 }));

    page.setHardwareValue (40, 5 << 8 | 0, 0 << 8 | 99);
    EXPECT_EQ (record (40), (std::array<int, 4> { 5, 0, 0, 99 }));
    EXPECT_EQ (record (17), (std::array<int, 4> { 1, 1, 127, 0 })) << "other keys stay";
    EXPECT_TRUE (take().empty());
}

TEST_F (ExpertPageValues, SendingAllPostsValuesKeysCurvesAndTheCommitInOrder)
{
    page.setHardwareValue (4, 2, 44);
    page.setHardwareValue (20, 3 << 8 | 10, 90 << 8 | 7);
    page.sendAllToDevice();
    const auto posted = take();
    ASSERT_EQ (posted.size(), 13u + 25u + 5u + 1u);

    const int order[] = { 2, 0, 1, 9, 10, 11, 12, 13, 14, 4, 6, 7, 8 };
    for (size_t i = 0; i < 13; ++i)
    {
        EXPECT_EQ (posted[i].code, MSG_HARDWARE_VALUE) << i;
        EXPECT_EQ (posted[i].p1, order[i]) << i;
        EXPECT_EQ (posted[i].p2, page.getHardwareValue (order[i], 0)) << i;
    }
    EXPECT_EQ (posted[9].p2, 300);
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ (posted[(size_t) (13 + k)].p1, 16 + k);
    EXPECT_EQ (posted[13 + 4], (Posted { MSG_HARDWARE_VALUE, 20, 3 << 8 | 10, 90 << 8 | 7 }));
    EXPECT_EQ (posted[13], (Posted { MSG_HARDWARE_VALUE, 16, 1 << 8 | 1, 127 << 8 | 0 }));
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (posted[(size_t) (38 + c)], (Posted { MSG_SEND_TOUCH_CURVE, c, 0, 0 }));
    EXPECT_EQ (posted.back(), (Posted { MSG_HARDWARE_COMMIT, 0, 0, 0 }));
}

TEST_F (ExpertPageValues, APlayedNoteMarksItsVelocityWhereTheShownCurveFirstReachesIt)
{
    // Curve 1, a straight line 0..127 over x 0..254: value v is first reached at x = 2v.
    std::vector<uint8_t> deviceOrder (256);
    for (int x = 0; x < 256; ++x)
        deviceOrder[(size_t) (255 - x)] = (uint8_t) std::min (127, x / 2);
    page.setTouchCurve (1, deviceOrder.data());
    page.selectTouchCurve (1);

    const auto* points = page.getCurveEdit().getCurve();
    ASSERT_NE (points, nullptr);
    const int pointsBefore = points->size();

    const auto labelBefore = page.getVelocityLevelLabel().getText();
    page.markPlayedNote (60, 0);
    EXPECT_EQ (page.getVelocityLevelLabel().getText(), labelBefore) << "a note off marks nothing";
    EXPECT_EQ (points->size(), pointsBefore);

    // x 100 lies within reach of the points at 96 and 104: one is selected, none added.
    page.markPlayedNote (60, 50);
    EXPECT_EQ (points->size(), pointsBefore);
    EXPECT_LE (std::abs (points->points[(size_t) points->selected].x - 100), CurvePointList::pickDistance);
    EXPECT_EQ (page.getVelocityLevelLabel().getText(), "50");

    // 127 is first reached at x 254: the end point is selected.
    page.markPlayedNote (62, 127);
    EXPECT_EQ (points->size(), pointsBefore);
    EXPECT_EQ (points->selected, pointsBefore - 1);
    EXPECT_EQ (page.getVelocityLevelLabel().getText(), "127");
    EXPECT_TRUE (take().empty());
}

TEST_F (ExpertPageValues, ACurveGoesToTheDeviceInEditorOrderWithinSevenBits)
{
    std::vector<uint8_t> deviceOrder (256);
    for (int x = 0; x < 256; ++x)
        deviceOrder[(size_t) (255 - x)] = (uint8_t) (x / 2);
    page.setTouchCurve (3, deviceOrder.data());

    const auto values = page.getTouchCurveForDevice (3);
    for (int x = 0; x < 256; ++x)
    {
        EXPECT_EQ (values[(size_t) x], x / 2) << x;
        EXPECT_EQ (values[(size_t) x], page.getTouchCurve (3)[(size_t) x]) << x;
    }
    const auto soft = page.getTouchCurveForDevice (0);
    const std::pair<int, int> softSamples[] = { { 0, 36 },   { 16, 38 },   { 32, 41 },   { 48, 46 },  { 64, 51 },
                                                { 96, 77 },  { 128, 98 },  { 160, 112 }, { 192, 119 }, { 224, 125 },
                                                { 240, 126 }, { 254, 126 }, { 255, 127 } };
    for (const auto& [x, value] : softSamples)
        EXPECT_EQ (soft[(size_t) x], value) << "a curve never set holds its default, x = " << x;
}
} // namespace
