// The "GLOBAL" page's global settings and CC map as the device link and the
// settings files reach them.

#include "pages/global/allOther.h"

#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

namespace
{
using namespace tolvek::test;
using Posted = RecordingListener::Posted;

class GlobalPageValues : public testing::Test
{
protected:
    GlobalPageValues() { drainMessages(); }
    ~GlobalPageValues() override { drainMessages(); }

    std::vector<Posted> take()
    {
        drainMessages();
        return std::exchange (listener.posted, {});
    }

    RecordingListener listener;
    allOther page { &listener };
};

TEST_F (GlobalPageValues, EachSettingTakesOnlyWhatItsControlCanShow)
{
    struct Case
    {
        int index, value, held;
    };
    const Case cases[] = {
        { 1, 16, 16 },     // "ALL"
        { 1, 17, 16 },     // no such item: kept
        { 2, 16, 0 },      // out channel 1 kept
        { 16, 0, 127 },    { 16, 128, 127 }, { 16, 1, 1 },
        { 0, 1023, 1023 }, { 0, 1024, 1023 }, { 0, -1, 1023 },
        { 20, 0x101, 1 },  { 20, 0x80, 0 }, // only the low seven bits count
        { 3, 5, 1 },       { 3, 0, 0 },     // a switch: non-zero is on
        { 9, 0, 60 },      { 10, 200, 76 }, // clamped to -4 and +12
        { 13, 127, 127 },  { 13, 128, 127 },
    };
    for (const auto& c : cases)
    {
        page.setGlobalParameter (c.index, c.value, false);
        EXPECT_EQ (page.getGlobalParameter (c.index), c.held) << c.index << " = " << c.value;
    }

    for (int index : { 11, 24, 25, -1 })
    {
        page.setGlobalParameter (index, 1, true);
        EXPECT_EQ (page.getGlobalParameter (index), 0) << index;
    }
    EXPECT_TRUE (take().empty());
}

TEST_F (GlobalPageValues, WithNotificationOnlyAChangedValueIsPosted)
{
    EXPECT_EQ (page.getGlobalParameter (7), 3) << "Display Time starts at \"3 Seconds\"";
    page.setGlobalParameter (7, 3, true);
    page.setGlobalParameter (7, 9, true);
    EXPECT_TRUE (take().empty());

    page.setGlobalParameter (7, 1, true);
    page.setGlobalParameter (20, 0x7F, true);
    page.setGlobalParameter (10, 30, true);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_GLOBAL_PARAM, 7, 1, 0 }, { MSG_GLOBAL_PARAM, 20, 1, 0 },
                                               { MSG_GLOBAL_PARAM, 10, 52, 0 } }));

    page.setGlobalParameter (7, 4, false);
    EXPECT_TRUE (take().empty());
    EXPECT_EQ (page.getGlobalParameter (7), 4);
}

TEST_F (GlobalPageValues, CcSlotsHoldOnlyControllersTheListOffers)
{
    EXPECT_EQ (page.getCcNumber (0), 45) << "the map starts at its defaults";
    EXPECT_EQ (page.getCcNumber (15), 97);

    struct Case
    {
        int controller, held;
    };
    for (const auto& c : { Case { 7, 7 }, Case { 5, 5 }, Case { 119, 119 }, Case { 6, 1 }, Case { 0, 1 },
                           Case { 120, 1 }, Case { 127, 1 }, Case { -3, 1 } })
    {
        page.setCcNumber (3, c.controller);
        EXPECT_EQ (page.getCcNumber (3), c.held) << c.controller;
    }

    page.setCcNumber (16, 50);
    EXPECT_EQ (page.getCcNumber (16), 0);
    EXPECT_TRUE (take().empty());
}
} // namespace
