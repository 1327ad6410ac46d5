// The "GLOBAL" page without its controls: what a control shows for a value
// and what it gives back, the defaults, what the device gets, the MIDI CC
// map with its pages, and what the channel knobs and the action buttons post.

#include "pages/global/GlobalPageModel.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
using Holder = GlobalPageModel::Holder;

// Each case traces one raw value through controlValueFor. Index 1 shows value+1 up to 16 (16 shows
// 17, 17 is refused), and index 2 stops at 15. Index 9 centres on 64 and clamps to ±4 (0 shows -4,
// 64 shows 0, 1<<30 shows 4), and index 10 clamps to ±12. For index 20, 0x80 shows 0 and 0x101
// shows 1, so the bits from 0x80 up do not count. Indexes 11, 24, 25 and -1 are refused for the
// values tried.
TEST (GlobalPageModel, ControlValuesFollowTheIndexTable)
{
    struct Case
    {
        int index, value;
        // An empty optional means controlValueFor refused the index and value pair.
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
    // Every index from 0 to 23 that has a start value must round-trip: start value to control
    // value, then back through settingValueOf to the same start value.
    for (int index = 0; index < 24; ++index)
        if (const auto start = GlobalPageModel::atStartValue (index))
        {
            const auto shown = GlobalPageModel::controlValueFor (index, *start);
            ASSERT_TRUE (shown.has_value()) << "the start value of " << index << " is taken";
            EXPECT_EQ (GlobalPageModel::settingValueOf (index, *shown), *start) << index;
        }
    // This is the inverse of index 9's centring on 64: a control value of -3 gives -3 + 64 = 61.
    EXPECT_EQ (GlobalPageModel::settingValueOf (9, -3.0), 61);
    // A fractional control value is cut toward zero rather than rounded, so 600.9 gives 600, not
    // 601.
    EXPECT_EQ (GlobalPageModel::settingValueOf (0, 600.9), 600) << "truncated";
    // Index 11 has no control value of its own, so settingValueOf gives 0 whatever is shown.
    EXPECT_EQ (GlobalPageModel::settingValueOf (11, 5.0), 0);
    EXPECT_FALSE (GlobalPageModel::atStartValue (11).has_value());
    EXPECT_FALSE (GlobalPageModel::atStartValue (24).has_value());
}

TEST (GlobalPageModel, DefaultsSetEverySettingButTheAudioInterfaceOnceInTheirOrder)
{
    const auto& steps = GlobalPageModel::defaultSteps();
    // Index 22 is set right after 10, in the place where 11 would be. Index 11 is the one setting
    // left out.
    const int order[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 22, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21 };
    const int values[] = { 511, 16, 0, 1, 1, 1, 1, 1, 1, 64, 64, 1, 0, 0, 0, 2, 127, 0, 1, 1, 0, 1 };
    for (size_t k = 0; k < steps.size(); ++k)
    {
        EXPECT_EQ (steps[k].index, order[k]) << "step " << k + 1;
        EXPECT_EQ (steps[k].value, values[k]) << "step " << k + 1;
        // Each default must also be a value its control accepts, or that control would refuse its
        // own default.
        EXPECT_TRUE (GlobalPageModel::controlValueFor (steps[k].index, steps[k].value).has_value());
    }
}

TEST (GlobalPageModel, TheDumpTakesTempoClockAndRoutingFromTheAuxPage)
{
    std::set<int> asked;
    const auto values = GlobalPageModel::dumpValues (
        [&] (int index) {
            asked.insert (index);
            // Index 20 gets 1 from the page, so its low bits stay 1 once the clock is merged in.
            // Every other index gets 100 + index.
            return index == 20 ? 1 : 100 + index;
        },
        { 133, true, 0x97 });
    EXPECT_EQ (values[0], 100);
    EXPECT_EQ (values[23], 123);
    // Index 11 comes from the first field of the second argument (133), not from the page's 111.
    EXPECT_EQ (values[11], 133);
    // A true second field puts 2 above bit 7, over the page's 1: (2 << 7) | 1 = 257.
    EXPECT_EQ (values[20], (2 << 7) | 1);
    // 0x97 masked to its low seven bits is 0x17.
    EXPECT_EQ (values[24], 0x17) << "seven bits of routing";
    EXPECT_EQ (asked.count (11) + asked.count (24), 0u) << "never asks the page for the AUX page's values";

    // With the flag false and the page giving 0, index 20 is 0, so a false flag adds nothing above
    // bit 7.
    EXPECT_EQ (GlobalPageModel::dumpValues ([] (int) { return 0; }, { 40, false, 0 })[20], 0);
}

TEST (GlobalPageModel, SettingAndClockChangesCarryTheClockInTheHighByte)
{
    using Bytes = sysex::Bytes;
    // Every change message shares these leading bytes. After them come the index, the part above
    // bit 7, the low seven bits, 0x00 and 0xF7.
    const Bytes head { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x08, 0x00 };
    const auto message = [&] (std::initializer_list<uint8_t> rest) {
        Bytes bytes = head;
        bytes.insert (bytes.end(), rest);
        return bytes;
    };
    // 511 splits into 511 >> 7 = 3 and 511 & 0x7F = 0x7F. The true flag leaves index 0 alone.
    EXPECT_EQ (GlobalPageModel::settingChange (0, 511, true), message ({ 0x00, 0x03, 0x7F, 0x00, 0xF7 }));
    // For index 20 the true flag becomes 0x02 in the high byte, matching the 257 that the dump
    // builds.
    EXPECT_EQ (GlobalPageModel::settingChange (20, 1, true), message ({ 0x14, 0x02, 0x01, 0x00, 0xF7 }));
    // With the flag false, the high part of 0x1FF is dropped and only its low seven bits (0x7F) go
    // out.
    EXPECT_EQ (GlobalPageModel::settingChange (20, 0x1FF, false), message ({ 0x14, 0x00, 0x7F, 0x00, 0xF7 }));
    // clockRunChange gives the same bytes as settingChange with the flag set. Its second argument
    // is the high byte itself, and 0 clears it.
    EXPECT_EQ (GlobalPageModel::clockRunChange (20, 2, 1), message ({ 0x14, 0x02, 0x01, 0x00, 0xF7 }));
    EXPECT_EQ (GlobalPageModel::clockRunChange (20, 0, 1), message ({ 0x14, 0x00, 0x01, 0x00, 0xF7 }));
}

// Records the code and three parameters of each CCustomMessage in the order they arrive. Any other
// message type is ignored.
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
    // Draining first keeps messages left over from earlier tests out of this recorder.
    tolvek::test::drainMessages();
    PostRecorder recorder;
    GlobalPageModel model (&recorder);
    model.postSetting (9, 60);
    // This model has no listener, so the only entry recorded must come from the model above.
    GlobalPageModel (nullptr).postSetting (1, 1); // no listener: nothing happens
    // Posts reach the listener only when the pump delivers them, so the check comes after this
    // drain.
    tolvek::test::drainMessages();
    EXPECT_EQ (recorder.posted, (std::vector<std::array<int, 4>> { { MSG_GLOBAL_PARAM, 9, 60, 0 } }));
}

//==============================================================================
// The MIDI CC map, the channel knobs and the actions.

using tolvek::test::RecordingListener;
using Posted = RecordingListener::Posted;

// Each test starts with an empty message queue. take() delivers whatever is pending and clears the
// record, so each check sees only the posts since the previous take().
class GlobalPageModelPosts : public ::testing::Test
{
protected:
    RecordingListener recorder;
    GlobalPageModel model { &recorder };

    void SetUp() override { tolvek::test::drainMessages(); }

    std::vector<Posted> take()
    {
        tolvek::test::drainMessages();
        // std::exchange hands back the recorded posts and leaves the recorder empty in one step.
        return std::exchange (recorder.posted, {});
    }
};

TEST_F (GlobalPageModelPosts, TheDefaultMapGoesOutAsTheDeviceExpectsIt)
{
    std::array<int, sysex::kCcSlots> controllers {};
    for (int slot = 0; slot < sysex::kCcSlots; ++slot)
        controllers[(size_t) slot] = model.getCcNumber (slot);
    // The sixteen default controllers (45 to 97 in decimal, the same as in the reset test) appear
    // in slot order after the leading bytes.
    const sysex::Bytes expected { 0xF0, 0x00, 0x20, 0x54, 0x21, 0x00, 0x02, 0x00, 0x16, 0x00, 0x2D, 0x2E, 0x2F, 0x30,
                                  0x42, 0x43, 0x44, 0x45, 0x50, 0x51, 0x52, 0x5C, 0x5E, 0x5F, 0x60, 0x61, 0x2D, 0xF7 };
    EXPECT_EQ (sysex::buildMidiCcDump (controllers), expected);
    EXPECT_EQ (model.getCcPage(), 0);
    // Building the dump and reading the map post nothing.
    EXPECT_TRUE (take().empty());
}

TEST_F (GlobalPageModelPosts, AUsersChoicePostsItsControllerAndAnythingOutsideTheMapIsRefused)
{
    struct Case
    {
        int slot, item;
        std::optional<int> posted; // the controller; nothing: refused
    };
    // The cases show how items map to controllers. Items 1 to 5 map to themselves and items from 6
    // up add one (6 gives 7, 118 gives 119), so controller 6 is never offered. Items 0, -1, 119
    // and 256 are refused, and so are slots outside 0 to 15.
    const Case cases[] = {
        { 6, 6, 7 },     { 6, 5, 5 },     { 0, 1, 1 },     { 15, 118, 119 }, { 9, 44, 45 },
        { 16, 6, {} },   { -1, 6, {} },   { -2147483647 - 1, 6, {} },       { 3, 0, {} },
        { 3, -1, {} },   { 3, 119, {} },  { 3, 256, {} },
    };
    for (const auto& c : cases)
    {
        // The controller before the call lets a refused case prove that the slot was left
        // unchanged.
        const int before = model.getCcNumber (c.slot);
        EXPECT_EQ (model.setCcMapEntry (c.slot, c.item), c.posted.has_value()) << c.slot << ", " << c.item;
        if (c.posted)
        {
            // An accepted choice posts exactly one MSG_CC_MAP_ENTRY carrying the slot and the
            // controller, not the item.
            EXPECT_EQ (take(), (std::vector<Posted> { { MSG_CC_MAP_ENTRY, c.slot, *c.posted, 0 } })) << c.item;
            EXPECT_EQ (model.getCcNumber (c.slot), *c.posted);
            EXPECT_EQ (model.getCcItem (c.slot), c.item);
        }
        else
        {
            EXPECT_TRUE (take().empty()) << c.slot << ", " << c.item;
            EXPECT_EQ (model.getCcNumber (c.slot), before);
        }
    }
}

TEST_F (GlobalPageModelPosts, ADevicesControllersAreKeptQuietlyAndThoseNoItemOffersBecomeController1)
{
    struct Case
    {
        int controller, held;
    };
    // Controllers that some item offers are kept as they are. Those no item offers (0, 6, 120,
    // 127, -1) are held as 1.
    for (const auto& c : { Case { 7, 7 }, Case { 119, 119 }, Case { 0, 1 }, Case { 6, 1 }, Case { 120, 1 },
                           Case { 127, 1 }, Case { -1, 1 } })
    {
        model.setCcNumber (4, c.controller);
        EXPECT_EQ (model.getCcNumber (4), c.held) << c.controller;
    }
    EXPECT_FALSE (model.setCcNumber (16, 50));
    EXPECT_FALSE (model.setCcNumber (-1, 50));
    // For out-of-range slots, the getters return 0 rather than failing.
    EXPECT_EQ (model.getCcNumber (16), 0);
    EXPECT_EQ (model.getCcItem (-1), 0);
    // Values set from the device post nothing, unlike setCcMapEntry.
    EXPECT_TRUE (take().empty());
}

TEST_F (GlobalPageModelPosts, PagesShowFourSlotsEachAndOnlyARealChangeCounts)
{
    EXPECT_FALSE (model.selectCcPage (0, false)) << "page 1 is shown already";
    // A true second argument makes the call count as a change even when that page is already
    // shown.
    EXPECT_TRUE (model.selectCcPage (0, true));
    EXPECT_TRUE (model.selectCcPage (2, false));
    // Page 2 shows slots 8 to 11: slot = page × 4 + column.
    EXPECT_EQ (model.ccSlotOfColumn (0), 8);
    EXPECT_EQ (model.ccSlotOfColumn (3), 11);
    EXPECT_EQ (model.ccColumnOfSlot (10), 2);
    EXPECT_EQ (model.ccColumnOfSlot (2), std::nullopt) << "slot 3 is on page 1";
    EXPECT_EQ (model.ccColumnOfSlot (16), std::nullopt);
    // Only pages 0 to 3 exist. Pages 4 and -1 are refused even when forced, and the shown page
    // stays 2.
    for (int page : { 4, -1 })
    {
        EXPECT_FALSE (model.selectCcPage (page, true)) << page;
        EXPECT_EQ (model.getCcPage(), 2);
    }
    EXPECT_TRUE (take().empty()) << "turning pages sends nothing";
}

TEST_F (GlobalPageModelPosts, TheResetPostsEverySlotInOrderEvenUnchanged)
{
    model.setCcNumber (2, 7);
    // Neither the changed slot nor the page turn changes what the reset posts.
    model.selectCcPage (3, false);
    model.resetCcMap();

    std::vector<Posted> expected;
    const int defaults[] = { 45, 46, 47, 48, 66, 67, 68, 69, 80, 81, 82, 92, 94, 95, 96, 97 };
    for (int slot = 0; slot < 16; ++slot)
        expected.push_back ({ MSG_CC_MAP_ENTRY, slot, defaults[slot], 0 });
    EXPECT_EQ (take(), expected);
    EXPECT_EQ (model.getCcNumber (2), 47);

    // A map already at its defaults still posts all sixteen entries.
    model.resetCcMap();
    EXPECT_EQ (take(), expected) << "a map at its defaults is posted all the same";
}

TEST_F (GlobalPageModelPosts, ChannelKnobsActionsAndRealWaveSensiPostTheirMessages)
{
    // The parameter value is cut toward zero, so 12.9 goes out as 12.
    model.postPatchParameter (117, 100.0);
    model.postPatchParameter (130, 12.9);
    model.postRealWaveSense (40.0);
    EXPECT_EQ (take(), (std::vector<Posted> { { MSG_PATCH_PARAM, 117, 100, 0 }, { MSG_PATCH_PARAM, 130, 12, 0 },
                                              { MSG_REAL_WAVE_SENSE, 40, 0, 0 } }));

    using Action = GlobalPageModel::Action;
    struct Case
    {
        Action action;
        std::vector<int> codes;
    };
    const Case cases[] = {
        { Action::saveToDevice, { MSG_SEND_MIDI_CC_MAP, MSG_SEND_GLOBAL } },
        { Action::loadFromDevice, { MSG_LOAD_GLOBAL } },
        { Action::resetGlobal, { MSG_RESET_GLOBAL } },
        { Action::saveFile, { MSG_SAVE_GLOBAL_FILE } },
        { Action::loadFile, { MSG_OPEN_GLOBAL_FILE } },
        { Action::factoryReset, { MSG_FACTORY_RESET } },
        { Action::updateFirmware, { MSG_UPDATE_BUILT_IN } },
        { Action::manualUpdate, { MSG_UPDATE_FROM_FILE } },
    };
    for (const auto& c : cases)
    {
        model.postAction (c.action);
        std::vector<Posted> expected;
        for (int code : c.codes)
            expected.push_back ({ code, 0, 0, 0 });
        // Every action posts its codes with all three parameters at zero.
        EXPECT_EQ (take(), expected) << std::hex << c.codes.front();
    }
}

TEST (GlobalPageModel, TremoloWavesShowTheLfoPicturesOfTheirShapes)
{
    // Waves 0 to 4 map to these pictures. Any other wave, including 127, has none.
    const std::optional<int> pictures[] = { 0, 2, 3, 12, 4 };
    for (int wave = 0; wave < 5; ++wave)
        EXPECT_EQ (GlobalPageModel::tremoloWavePicture (wave), pictures[wave]) << wave;
    for (int wave : { -1, 5, 7, 127 })
        EXPECT_EQ (GlobalPageModel::tremoloWavePicture (wave), std::nullopt) << wave;
}
} // namespace
