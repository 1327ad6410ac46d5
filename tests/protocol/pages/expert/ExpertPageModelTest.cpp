// The expert page's messages without its controls: packing, the valid
// ranges' posts and the order of a full send.

#include "pages/expert/ExpertPageModel.h"

#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

namespace
{
using namespace tolvek::test;
using Posted = RecordingListener::Posted;

class ExpertModel : public testing::Test
{
protected:
    ExpertModel() { drainMessages(); }
    ~ExpertModel() override { drainMessages(); }

    std::vector<Posted> take()
    {
        drainMessages();
        return std::exchange (listener.posted, {});
    }

    RecordingListener listener;
    ExpertPageModel model { &listener };
};

TEST_F (ExpertModel, AKeyGoesOutPackedAsCurveAndMinimumThenMaximumAndGain)
{
    model.keyRecord (3) = { 5, 20, 100, 99 };
    model.postKey (3);
    model.postKey (25);
    model.postKey (-1);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 19, 5 << 8 | 20, 100 << 8 | 99 } }))
        << "keys outside 0..24 post nothing";

    struct Gain
    {
        int slider, gain;
    };
    for (const auto& g : { Gain { 100, 0 }, Gain { 300, 100 }, Gain { 201, 50 }, Gain { 102, 1 } })
    {
        EXPECT_EQ (ExpertPageModel::sliderValueToGain (g.slider), g.gain) << g.slider;
        if (g.slider % 2 == 0)
        {
            EXPECT_EQ (ExpertPageModel::gainToSliderValue (g.gain), g.slider) << g.gain;
        }
    }
}

TEST_F (ExpertModel, ARangePostsTheEndsThatDifferFromTheirLastValuesLowerFirst)
{
    struct Case
    {
        int row, lower, upper;
        std::vector<Posted> posted;
    };
    const Case cases[] = {
        { 1, 2, 20, { { MSG_HARDWARE_VALUE, 12, 20, 0 } } },
        { 1, 2, 20, {} },
        { 1, 5, 6, { { MSG_HARDWARE_VALUE, 11, 5, 0 }, { MSG_HARDWARE_VALUE, 12, 6, 0 } } },
        { 0, 0, 14, { { MSG_HARDWARE_VALUE, 9, 0, 0 } } },
        { 2, 2, 32, { { MSG_HARDWARE_VALUE, 14, 32, 0 } } },
        { 3, 1, 1, {} },
        { -1, 1, 1, {} },
    };
    for (const auto& c : cases)
    {
        const auto moved = model.takeRange (c.row, c.lower, c.upper);
        const auto posted = take();
        EXPECT_EQ (posted, c.posted) << c.row << ": " << c.lower << ", " << c.upper;
        EXPECT_EQ ((int) moved.lower + (int) moved.upper, (int) posted.size());
    }
    const int kept[] = { 0, 14, 5, 6, 2, 32 };
    for (int index = 9; index <= 14; ++index)
        EXPECT_EQ (model.getRangeValue (index), kept[index - 9]) << index;

    model.keepRangeValue (12, 9);
    model.keepRangeValue (15, 9);
    EXPECT_EQ (model.getRangeValue (12), 9);
    EXPECT_EQ (model.getRangeValue (8), 0);
    EXPECT_EQ (model.getRangeValue (15), 0);
    EXPECT_TRUE (take().empty()) << "a kept value is not posted";
}

TEST_F (ExpertModel, AFullSendPostsTheBlockInTheDevicesOrderAndNothingWithoutAListener)
{
    std::array<int, ExpertPageModel::numSingleValues> values {};
    for (int i = 0; i < ExpertPageModel::numSingleValues; ++i)
        values[(size_t) i] = 100 + i;
    model.keepRangeValue (13, 7);
    model.keyRecord (24) = { 4, 10, 90, 3 };
    model.postAll (values);

    std::vector<Posted> expected;
    for (int index : { 2, 0, 1 })
        expected.push_back ({ MSG_HARDWARE_VALUE, index, 100 + index, 0 });
    for (int value : { 2, 14, 2, 13, 7, 16 })
        expected.push_back ({ MSG_HARDWARE_VALUE, 9 + (int) expected.size() - 3, value, 0 });
    for (int index : { 4, 6, 7, 8 })
        expected.push_back ({ MSG_HARDWARE_VALUE, index, 100 + index, 0 });
    for (int key = 0; key < 24; ++key)
        expected.push_back ({ MSG_HARDWARE_VALUE, 16 + key, 1 << 8 | 1, 127 << 8 });
    expected.push_back ({ MSG_HARDWARE_VALUE, 40, 4 << 8 | 10, 90 << 8 | 3 });
    for (int curve = 0; curve < 5; ++curve)
        expected.push_back ({ MSG_SEND_TOUCH_CURVE, curve, 0, 0 });
    expected.push_back ({ MSG_HARDWARE_COMMIT, 0, 0, 0 });
    EXPECT_EQ (take(), expected);

    ExpertPageModel alone (nullptr);
    alone.postAll (values);
    alone.takeRange (0, 5, 6);
    alone.post (MSG_LOAD_HARDWARE);
    EXPECT_EQ (alone.getRangeValue (9), 5) << "without a listener the values are kept all the same";
}
} // namespace
