// The global settings without their controls: what a control shows for a
// value and what it gives back, the defaults, and what the device gets.

#include "pages/global/GlobalPageModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Holder = GlobalPageModel::Holder;

TEST (GlobalPageModel, ControlValuesFollowTheIndexTable)
{
    struct Case
    {
        int index, value;
        std::optional<int> shown; // what the control is set to; nothing: refused
    };
    const Case cases[] = {
        { 1, 16, 17 },  { 1, 17, {} },   { 1, -1, {} },     { 2, 15, 16 },   { 2, 16, {} },
        { 13, 127, 128 }, { 13, 128, {} }, { 21, 0, 1 },    { 21, 2, {} },   { 0, 1023, 1023 },
        { 0, 1024, {} }, { 0, -1, {} },   { 16, 0, {} },    { 16, 1, 1 },    { 16, 128, {} },
        { 9, 0, -4 },   { 9, 64, 0 },    { 9, 1 << 30, 4 }, { 10, 200, 12 }, { 10, -2147483647 - 1, -12 },
        { 3, 5, 1 },    { 23, -1, 1 },   { 22, 0, 0 },      { 20, 0x80, 0 }, { 20, 0x101, 1 },
        { 11, 100, {} }, { 24, 1, {} },  { 25, 1, {} },     { -1, 1, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GlobalPageModel::controlValueFor (c.index, c.value), c.shown) << c.index << " = " << c.value;
}

TEST (GlobalPageModel, WhatAControlShowsReadsBackAsTheSettingsValue)
{
    for (int index = 0; index < 24; ++index)
        if (const auto start = GlobalPageModel::atStartValue (index))
        {
            const auto shown = GlobalPageModel::controlValueFor (index, *start);
            ASSERT_TRUE (shown.has_value()) << "the start value of " << index << " is taken";
            EXPECT_EQ (GlobalPageModel::settingValueOf (index, *shown), *start) << index;
        }
    EXPECT_EQ (GlobalPageModel::settingValueOf (9, -3.0), 61);
    EXPECT_EQ (GlobalPageModel::settingValueOf (0, 600.9), 600) << "truncated";
    EXPECT_EQ (GlobalPageModel::settingValueOf (11, 5.0), 0);
    EXPECT_FALSE (GlobalPageModel::atStartValue (11).has_value());
    EXPECT_FALSE (GlobalPageModel::atStartValue (24).has_value());
}

TEST (GlobalPageModel, DefaultsSetEverySettingButTheAudioInterfaceOnceInTheirOrder)
{
    const auto& steps = GlobalPageModel::defaultSteps();
    const int order[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 22, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21 };
    const int values[] = { 511, 16, 0, 1, 1, 1, 1, 1, 1, 64, 64, 1, 0, 0, 0, 2, 127, 0, 1, 1, 0, 1 };
    for (size_t k = 0; k < steps.size(); ++k)
    {
        EXPECT_EQ (steps[k].index, order[k]) << "step " << k + 1;
        EXPECT_EQ (steps[k].value, values[k]) << "step " << k + 1;
        EXPECT_TRUE (GlobalPageModel::controlValueFor (steps[k].index, steps[k].value).has_value());
    }
}

TEST (GlobalPageModel, TheDumpTakesTempoClockAndRoutingFromTheAuxPage)
{
    std::set<int> asked;
    const auto values = GlobalPageModel::dumpValues (
        [&] (int index) {
            asked.insert (index);
            return index == 20 ? 1 : 100 + index;
        },
        { 133, true, 0x97 });
    EXPECT_EQ (values[0], 100);
    EXPECT_EQ (values[23], 123);
    EXPECT_EQ (values[11], 133);
    EXPECT_EQ (values[20], (2 << 7) | 1);
    EXPECT_EQ (values[24], 0x17) << "seven bits of routing";
    EXPECT_EQ (asked.count (11) + asked.count (24), 0u) << "never asks the page for the AUX page's values";

    EXPECT_EQ (GlobalPageModel::dumpValues ([] (int) { return 0; }, { 40, false, 0 })[20], 0);
}

TEST (GlobalPageModel, SettingAndClockChangesCarryTheClockInTheHighByte)
{
    using Bytes = sysex::Bytes;
    const Bytes head { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x08, 0x00 };
    const auto message = [&] (std::initializer_list<uint8_t> rest) {
        Bytes bytes = head;
        bytes.insert (bytes.end(), rest);
        return bytes;
    };
    EXPECT_EQ (GlobalPageModel::settingChange (0, 511, true), message ({ 0x00, 0x03, 0x7F, 0x00, 0xF7 }));
    EXPECT_EQ (GlobalPageModel::settingChange (20, 1, true), message ({ 0x14, 0x02, 0x01, 0x00, 0xF7 }));
    EXPECT_EQ (GlobalPageModel::settingChange (20, 0x1FF, false), message ({ 0x14, 0x00, 0x7F, 0x00, 0xF7 }));
    EXPECT_EQ (GlobalPageModel::clockRunChange (20, 2, 1), message ({ 0x14, 0x02, 0x01, 0x00, 0xF7 }));
    EXPECT_EQ (GlobalPageModel::clockRunChange (20, 0, 1), message ({ 0x14, 0x00, 0x01, 0x00, 0xF7 }));
}

class PostRecorder : public juce::MessageListener
{
public:
    void handleMessage (const juce::Message& m) override
    {
        if (auto* c = dynamic_cast<const CCustomMessage*> (&m))
            posted.push_back ({ c->code, c->p1, c->p2, c->p3 });
    }
    std::vector<std::array<int, 4>> posted;
};

TEST (GlobalPageModel, PostsASettingAsMsgGlobalParam)
{
    tolvek::test::drainMessages();
    PostRecorder recorder;
    GlobalPageModel model (&recorder);
    model.postSetting (9, 60);
    GlobalPageModel (nullptr).postSetting (1, 1); // no listener: nothing happens
    tolvek::test::drainMessages();
    EXPECT_EQ (recorder.posted, (std::vector<std::array<int, 4>> { { MSG_GLOBAL_PARAM, 9, 60, 0 } }));
}
} // namespace
