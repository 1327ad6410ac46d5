// The expert page's messages without its controls: packing, the valid
// ranges' posts, the order of a full send, the resets and the touch curves.

#include "pages/expert/ExpertPageModel.h"

#include "common/MessageCodes.h"
#include "device/TouchCurves.h"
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
    // Draining in both the constructor and the destructor keeps messages from other tests out of
    // take().
    ExpertModel() { drainMessages(); }
    ~ExpertModel() override { drainMessages(); }

    std::vector<Posted> take()
    {
        drainMessages();
        // Returns what was posted since the last call, leaving the list empty.
        return std::exchange (listener.posted, {});
    }

    RecordingListener listener;
    ExpertPageModel model { &listener };
};

TEST_F (ExpertModel, AKeyGoesOutPackedAsCurveAndMinimumThenMaximumAndGain)
{
    // A key record goes curve, minimum, maximum, gain, and key 3 posts as hardware index 16 + 3 =
    // 19.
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
    // The gain is (slider - 100) / 2, rounded down, so 201 gives 50. The way back is 2 * gain +
    // 100, which only even slider values reach.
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
    // Row r holds indices 9 + 2r and 10 + 2r, starting from the defaults (2, 14), (2, 13) and (2,
    // 16). Row 1 set to (2, 20) posts only its upper end, index 12, and the same call again posts
    // nothing. Rows outside 0 to 2 post nothing.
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
        // takeRange reports which ends moved, with one flag for each message posted.
        EXPECT_EQ ((int) moved.lower + (int) moved.upper, (int) posted.size());
    }
    // These are the kept values of indices 9 to 14 after the cases.
    const int kept[] = { 0, 14, 5, 6, 2, 32 };
    for (int index = 9; index <= 14; ++index)
        EXPECT_EQ (model.getRangeValue (index), kept[index - 9]) << index;

    // keepRangeValue stores only for indices 9 to 14, so 15 is ignored, and reading outside that
    // span gives 0.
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
    // postAll sends indices 2, 0 and 1, the six range ends with their kept values (13 as 7),
    // indices 4, 6, 7 and 8, all 25 keys, each curve by number, and then a commit. Single values
    // come from the array, range ends from what the model keeps.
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

    // A model with no listener still keeps what it is given.
    ExpertPageModel alone (nullptr);
    alone.postAll (values);
    alone.takeRange (0, 5, 6);
    alone.post (MSG_LOAD_HARDWARE);
    EXPECT_EQ (alone.getRangeValue (9), 5) << "without a listener the values are kept all the same";
}

TEST_F (ExpertModel, ARangeArrivingEndByEndIsKeptAsItComesAndShownAsASliderCanHoldIt)
{
    struct Case
    {
        int index, value;
        std::pair<int, int> shown;
    };
    const Case cases[] = {
        { 11, 4, { 4, 13 } },  { 12, 10, { 4, 10 } },  // (4, 10) over (2, 13)
        { 11, 20, { 20, 20 } }, { 12, 25, { 20, 25 } }, // (20, 25): the lower end first stands alone
        { 10, 1, { 1, 1 } },    { 9, 0, { 0, 1 } },     // (0, 1) over (2, 14), the upper end first
        { 15, 3, { 0, 0 } },    { 8, 3, { 0, 0 } },     // not a range
    };
    // The shown pair never has its lower end above its upper end. A lower end arriving above the
    // kept upper end shows for both, and an upper end arriving below the kept lower end does the
    // same. The kept values stay as they arrived.
    for (const auto& c : cases)
        EXPECT_EQ (model.takeArrivedRangeValue (c.index, c.value), c.shown) << c.index << " = " << c.value;
    // These are indices 9 to 14 after the cases, and 13 and 14 keep their defaults.
    const int kept[] = { 0, 1, 20, 25, 2, 16 };
    for (int index = 9; index <= 14; ++index)
        EXPECT_EQ (model.getRangeValue (index), kept[index - 9]) << index;
    EXPECT_TRUE (take().empty());
}

TEST_F (ExpertModel, TheScannerAndTimingResetsPostWhatDiffersAndGiveEveryDefault)
{
    ExpertPageModel::SingleValues atDefaults {};
    for (int i = 0; i < ExpertPageModel::numSingleValues; ++i)
        atDefaults[(size_t) i] = hardwareblock::singleValues[(size_t) i].atStart;

    // The scanner reset returns indices 0 to 2 and the range ends 9 to 14, and the timing reset
    // returns 4, 6, 7 and 8, each as (index, default) pairs.
    const auto scanner = model.resetScanner (atDefaults);
    const auto timing = model.resetTiming (atDefaults);
    EXPECT_TRUE (take().empty()) << "at the defaults nothing is posted";
    const std::vector<ExpertPageModel::Setting> scannerDefaults { { 0, 2 },  { 1, 1 },  { 2, 4 },  { 9, 2 }, { 10, 14 },
                                                                  { 11, 2 }, { 12, 13 }, { 13, 2 }, { 14, 16 } };
    EXPECT_EQ (scanner, scannerDefaults);
    EXPECT_EQ (timing, (std::vector<ExpertPageModel::Setting> { { 4, 120 }, { 6, 35 }, { 7, 16 }, { 8, 16 } }));

    auto held = atDefaults;
    held[1] = 3;
    held[6] = 200;
    held[10] = 99; // ranges are compared with their kept values, not with what is held
    model.keepRangeValue (11, 7);
    model.keepRangeValue (14, 32);
    model.resetScanner (held);
    model.resetTiming (held);
    // Only values that differ are posted, scanner first: index 1 held at 3, range ends 11 and 14
    // kept as 7 and 32, then index 6 held at 200. held[10] differs, but its kept value does not.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_HARDWARE_VALUE, 1, 1, 0 },
                                              { MSG_HARDWARE_VALUE, 11, 2, 0 },
                                              { MSG_HARDWARE_VALUE, 14, 16, 0 },
                                              { MSG_HARDWARE_VALUE, 6, 35, 0 } }));
    // The reset also stores the defaults as the kept range values.
    EXPECT_EQ (model.getRangeValue (11), 2);
    EXPECT_EQ (model.getRangeValue (14), 16);
}

TEST_F (ExpertModel, AKeyResetAlwaysPostsTheResetRecordAsTheUsersWhole)
{
    EXPECT_TRUE (model.resetKey (0));
    model.keyRecord (24) = { 5, 9, 10, 11 };
    EXPECT_TRUE (model.resetKey (24));
    EXPECT_FALSE (model.resetKey (25));
    EXPECT_FALSE (model.resetKey (-1));
    // A key reset posts MSG_KEY_RESET with index 16 + key and the reset record packed: 0x201 is
    // curve 2, minimum 1, and 0x7F00 is maximum 127, gain 0. Keys outside 0 to 24 give false and
    // post nothing.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_KEY_RESET, 16, 0x201, 0x7F00 }, { MSG_KEY_RESET, 40, 0x201, 0x7F00 } }));
    EXPECT_EQ (model.keyRecord (24), hardwareblock::keyReset);

    // A change refused goes back to the record kept: the reset one, or as it came.
    model.keyRecord (24) = { 5, 9, 10, 11 };
    // After a reset the kept record is the reset record, so restoring undoes the later edit.
    EXPECT_TRUE (model.restoreKeyRecord (24));
    EXPECT_EQ (model.keyRecord (24), hardwareblock::keyReset);
    model.keyRecord (3) = { 4, 2, 12, 102 };
    // keepKeyRecord makes the current record the one a later restore returns to.
    model.keepKeyRecord (3);
    model.keyRecord (3) = { 1, 1, 127, 0 };
    EXPECT_TRUE (model.restoreKeyRecord (3));
    EXPECT_EQ (model.keyRecord (3), (hardwareblock::KeyRecord { 4, 2, 12, 102 }));
    EXPECT_EQ (model.keyRecord (5), hardwareblock::keyAtStart) << "kept as the page started";
    model.keyRecord (5) = { 1, 1, 127, 0 };
    EXPECT_TRUE (model.restoreKeyRecord (5));
    EXPECT_EQ (model.keyRecord (5), hardwareblock::keyAtStart);
    EXPECT_FALSE (model.restoreKeyRecord (25));
    EXPECT_TRUE (take().empty()) << "a restore posts nothing";
    // Notes 48 to 72 map to keys 0 to 24, as note minus 48.
    EXPECT_EQ (ExpertPageModel::keyOfNote (47), -1);
    EXPECT_EQ (ExpertPageModel::keyOfNote (48), 0);
    EXPECT_EQ (ExpertPageModel::keyOfNote (72), 24);
    EXPECT_EQ (ExpertPageModel::keyOfNote (73), -1);
}

TEST_F (ExpertModel, TouchCurvesAreTakenReversedResetAndPostedByNumber)
{
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (model.curve (c), *touchcurves::defaultCurve (c)) << "starts with the defaults, " << c;
    EXPECT_EQ (model.getCurrentCurve(), 0);

    std::vector<uint8_t> wire (256);
    for (int j = 0; j < 256; ++j)
        wire[(size_t) j] = (uint8_t) (j == 0 ? 0xFF : j / 2);
    EXPECT_TRUE (model.takeDeviceCurve (3, wire.data()));
    EXPECT_EQ (model.curve (3)[255], 0x7F) << "b0 at x = 255, seven bits";
    EXPECT_EQ (model.curve (3)[0], 127);
    EXPECT_EQ (model.curveForDevice (3)[1], 127);
    // Curve numbers outside 0 to 4 and a null pointer are refused, and curve 0 stays at its
    // default.
    EXPECT_FALSE (model.takeDeviceCurve (5, wire.data()));
    EXPECT_FALSE (model.takeDeviceCurve (0, nullptr));
    EXPECT_FALSE (model.takeCurve (-1, {}));
    EXPECT_EQ (model.curve (0), *touchcurves::defaultCurve (0));

    EXPECT_FALSE (model.selectCurve (0)) << "already shown";
    EXPECT_FALSE (model.selectCurve (5));
    EXPECT_TRUE (model.selectCurve (3));
    EXPECT_EQ (model.getCurrentCurve(), 3);

    EXPECT_TRUE (model.resetCurve (3));
    EXPECT_FALSE (model.resetCurve (5));
    model.postCurve (4);
    model.postCurve (5);
    // A reset curve posts with 1 as its second value and an ordinary post with 0, while curve 5
    // posts nothing.
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_SEND_TOUCH_CURVE, 3, 1, 0 }, { MSG_SEND_TOUCH_CURVE, 4, 0, 0 } }))
        << "a reset curve is the user's whole";
    EXPECT_EQ (model.curve (3), *touchcurves::defaultCurve (3));

    // Smoothing changes the kept curve and posts nothing; the line x / 2 stays.
    std::array<int, 256> line {};
    for (int x = 0; x < 256; ++x)
        line[(size_t) x] = x / 2;
    model.takeCurve (1, line);
    model.smoothCurve (1);
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ (model.curve (1)[(size_t) x], x / 2) << x;
    // A spike at x = 100 must be smoothed exactly as smoothTouchCurve smooths it.
    model.editableCurve (1)[100] = 127;
    auto spike = model.curve (1);
    touchcurves::smoothTouchCurve (spike);
    model.smoothCurve (1);
    EXPECT_EQ (model.curve (1), spike);
    EXPECT_LT (model.curve (1)[100], 127);
    EXPECT_TRUE (take().empty());
}
} // namespace
