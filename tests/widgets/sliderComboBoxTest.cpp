/*
 * Checks sliderComboBox, a control that shows a rate knob or a tempo-division list depending on
 * its tempo-sync toggle, with a global toggle and a mode label. Value and mode changes reach the
 * listener only as posted messages, after drainMessages. A value goes out as MSG_PATCH_PARAM with
 * the parameter number; a toggle goes out as MSG_RATE_MODES with its state and 2 for tempo sync or
 * 3 for global. Calls made by the owner (setValue without notify, setTempoSync, setToggleState
 * without notification) post nothing.
 */
#include "widgets/sliderComboBox.h"

#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "widgets/TempoDivisionNames.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tolvek::test;
using Posted = RecordingListener::Posted;

namespace
{
class RateBox : public testing::Test
{
protected:
    RateBox()
    {
        box.rateModeText = "Rate";
        box.syncModeText = "Beat";
        box.parameterNumber = 38;
        box.listener = &recorder;
        // Starts from a known value without posting anything.
        box.setValue (0, false);
    }

    // Delivers anything still posted while the box and recorder still exist.
    ~RateBox() override { drainMessages(); }

    // triggerClick runs asynchronously, so both the click and what it posts need the message loop.
    void click (juce::Button& b)
    {
        b.triggerClick();
        drainMessages();
    }

    RecordingListener recorder;
    sliderComboBox box;
};

TEST_F (RateBox, StartsAsAFreeRateKnob)
{
    EXPECT_EQ (box.getWidth(), 120);
    EXPECT_EQ (box.getHeight(), 95);
    EXPECT_TRUE (box.rateSlider->isVisible());
    EXPECT_FALSE (box.syncCombo->isVisible());
    EXPECT_EQ (box.modeLabel->getText(), "Rate");
    // The list has 17 divisions, each with an id one above its index, e.g. index 7 "1/4" and index
    // 16 id 17.
    EXPECT_EQ (box.syncCombo->getNumItems(), 17);
    EXPECT_EQ (box.syncCombo->getItemText (7), "1/4");
    EXPECT_EQ (box.syncCombo->getItemId (16), 17);
    EXPECT_EQ (box.rateSlider->getBounds(), juce::Rectangle<int> (73, 4, 40, 64));
    EXPECT_EQ (box.syncCombo->getBounds(), juce::Rectangle<int> (69, 48, 48, 20));
    // The global toggle starts 5 pixels above the box's top edge.
    EXPECT_EQ (box.globalToggle->getBounds(), juce::Rectangle<int> (18, -5, 40, 52));

    drainMessages();
    EXPECT_TRUE (recorder.posted.empty());
}

TEST (RateBoxFresh, ShowsUnselBeforeTheOwnerSetsItsTexts)
{
    sliderComboBox box;
    EXPECT_EQ (box.modeLabel->getText(), "Unsel");
    EXPECT_EQ (box.defaultRate, 64);
    // Id 8 is index 7, "1/4".
    EXPECT_EQ (box.defaultSyncId, 8);
}

TEST (TempoDivisionNames, RunFromOneThirtySecondToFourWholes)
{
    EXPECT_STREQ (kTempoDivisionNames.front(), "1/32");
    EXPECT_STREQ (kTempoDivisionNames[7], "1/4");
    EXPECT_STREQ (kTempoDivisionNames[11], "3/4");
    EXPECT_STREQ (kTempoDivisionNames.back(), "4/1");
}

struct SetValueCase
{
    bool tempoSync;
    int value;
    bool accepted;
};

void PrintTo (const SetValueCase& c, std::ostream* os)
{
    *os << (c.tempoSync ? "sync " : "rate ") << c.value;
}

class RateBoxSetValue : public RateBox, public testing::WithParamInterface<SetValueCase>
{
};

TEST_P (RateBoxSetValue, ShowsValuesSilentlyADivisionBeyondTheListAsNoneAndIgnoresOthers)
{
    const auto& c = GetParam();
    box.setTempoSync (c.tempoSync);
    box.setValue (3, false);
    box.modeLabel->setText ("marker", juce::dontSendNotification);

    box.setValue (c.value, false);

    // The earlier setValue (3) left id 4 or rate 3 and the label "marker"; rejected values keep
    // them. In sync mode, values below 17 select id value + 1 (16 selects 17), while 17 to 127
    // clear the selection to id 0.
    if (c.tempoSync)
        EXPECT_EQ (box.syncCombo->getSelectedId(), c.accepted ? (c.value < 17 ? c.value + 1 : 0) : 4);
    else
        EXPECT_DOUBLE_EQ (box.rateSlider->getValue(), c.accepted ? c.value : 3);
    // Only an accepted value resets the label to the mode text.
    EXPECT_EQ (box.modeLabel->getText(), c.accepted ? (c.tempoSync ? "Beat" : "Rate") : "marker");

    drainMessages();
    EXPECT_TRUE (recorder.posted.empty());
}

INSTANTIATE_TEST_SUITE_P (Cases, RateBoxSetValue,
                          testing::Values (SetValueCase { true, 7, true }, SetValueCase { true, 16, true },
                                           SetValueCase { true, 17, true }, SetValueCase { true, 127, true },
                                           SetValueCase { true, 128, false }, SetValueCase { true, -1, false },
                                           SetValueCase { false, 127, true }, SetValueCase { false, 0, true },
                                           SetValueCase { false, 128, false }, SetValueCase { false, -5, false }));

TEST_F (RateBox, SetValueWithNotifyPostsTheChangeOnceTheLoopRuns)
{
    box.setValue (90, true);
    EXPECT_TRUE (recorder.posted.empty()) << "posted asynchronously";
    drainMessages();
    EXPECT_EQ (recorder.posted, (std::vector<Posted> { { MSG_PATCH_PARAM, 38, 90, 0 } }));

    recorder.posted.clear();
    box.setTempoSync (true);
    box.setValue (12, true);
    drainMessages();
    EXPECT_EQ (recorder.posted, (std::vector<Posted> { { MSG_PATCH_PARAM, 38, 12, 0 } }));
    // Value 12 selects id 13, whose text is "1/1".
    EXPECT_EQ (box.syncCombo->getText(), "1/1");
}

TEST_F (RateBox, SwitchingTempoSyncOnPostsTheModeFirstThenTheDefaultDivisionEvenWhenShown)
{
    box.syncCombo->setSelectedId (8, juce::dontSendNotification); // "1/4" already shown

    click (*box.tempoSyncToggle);

    // The mode goes first, then 7 (id 8 minus one), posted even though "1/4" was already shown.
    EXPECT_EQ (recorder.posted, (std::vector<Posted> { { MSG_RATE_MODES, 1, 2, 0 }, { MSG_PATCH_PARAM, 38, 7, 0 } }));
    EXPECT_TRUE (box.syncCombo->isVisible());
    EXPECT_FALSE (box.rateSlider->isVisible());
    EXPECT_EQ (box.modeLabel->getText(), "Beat");
    EXPECT_EQ (box.syncCombo->getText(), "1/4");
}

TEST_F (RateBox, SwitchingTempoSyncOffPostsTheDefaultRateEvenWhenShown)
{
    box.setValue (64, false);
    box.setTempoSync (true);

    click (*box.tempoSyncToggle);

    // After the mode, 64 is posted again although the knob already shows it.
    EXPECT_EQ (recorder.posted, (std::vector<Posted> { { MSG_RATE_MODES, 0, 2, 0 }, { MSG_PATCH_PARAM, 38, 64, 0 } }));
    EXPECT_TRUE (box.rateSlider->isVisible());
    EXPECT_FALSE (box.syncCombo->isVisible());
    EXPECT_EQ (box.modeLabel->getText(), "Rate");
}

TEST_F (RateBox, GlobalSwitchPostsItsStateAndChangesNothingElse)
{
    box.setValue (33, false);

    click (*box.globalToggle);
    click (*box.globalToggle);

    EXPECT_EQ (recorder.posted, (std::vector<Posted> { { MSG_RATE_MODES, 1, 3, 0 }, { MSG_RATE_MODES, 0, 3, 0 } }));
    EXPECT_DOUBLE_EQ (box.rateSlider->getValue(), 33.0);
    EXPECT_TRUE (box.rateSlider->isVisible());
    // The list was never used, so nothing in it is selected.
    EXPECT_EQ (box.syncCombo->getSelectedId(), 0);
}

TEST_F (RateBox, OwnerSetStatesPostNothing)
{
    box.setTempoSync (true);
    box.globalToggle->setToggleState (true, juce::dontSendNotification);
    drainMessages();
    EXPECT_TRUE (recorder.posted.empty());
}

TEST_F (RateBox, SetTempoSyncSwapsTheVisibleControlOnceAndKeepsTheLabel)
{
    box.setTempoSync (true);
    box.setTempoSync (true);
    EXPECT_TRUE (box.tempoSyncToggle->getToggleState());
    EXPECT_TRUE (box.syncCombo->isVisible());
    EXPECT_FALSE (box.rateSlider->isVisible());
    // setTempoSync swaps controls but leaves the label until a value arrives.
    EXPECT_EQ (box.modeLabel->getText(), "Rate") << "the next setValue sets it";

    box.setValue (7, false);
    EXPECT_EQ (box.modeLabel->getText(), "Beat");

    box.setTempoSync (false);
    EXPECT_TRUE (box.rateSlider->isVisible());
    EXPECT_FALSE (box.syncCombo->isVisible());
}

TEST_F (RateBox, UserChangesOfKnobAndListArePosted)
{
    // A wheel step up moves the knob from 0 to 1.
    box.rateSlider->mouseWheelMove (mouseEventOn (*box.rateSlider, 10), wheelDetails (0.0f, 1.0f));
    EXPECT_EQ (recorder.posted, (std::vector<Posted> {})) << "posted, not sent directly";
    drainMessages();
    EXPECT_EQ (recorder.posted, (std::vector<Posted> { { MSG_PATCH_PARAM, 38, 1, 0 } }));

    recorder.posted.clear();
    box.setTempoSync (true);
    box.setValue (16, false);
    // On the list the same step goes from value 16 (the last item) back to 15.
    box.syncCombo->mouseWheelMove (mouseEventOn (*box.syncCombo, 11), wheelDetails (0.0f, 1.0f));
    drainMessages();
    EXPECT_EQ (recorder.posted, (std::vector<Posted> { { MSG_PATCH_PARAM, 38, 15, 0 } }));
}

TEST (RateBoxWithoutListener, SwitchesAndValuesPostNothingAndStillWork)
{
    sliderComboBox box;
    box.globalToggle->triggerClick();
    box.tempoSyncToggle->triggerClick();
    drainMessages();

    EXPECT_TRUE (box.globalToggle->getToggleState());
    EXPECT_TRUE (box.syncCombo->isVisible());
    // Without a listener the toggles still switch, and the list gets its default id 8.
    EXPECT_EQ (box.syncCombo->getSelectedId(), 8);
}

TEST_F (RateBox, DoubleClickOnKnobOrListReachesThePageWithThatControl)
{
    RecordingParent page;
    page.addAndMakeVisible (box);

    box.rateSlider->mouseDoubleClick (mouseEventOn (*box.rateSlider, 1));
    box.syncCombo->mouseDoubleClick (mouseEventOn (*box.syncCombo, 2));
    box.mouseDoubleClick (mouseEventOn (box, 3));

    // Each event names the control it came from, including the box itself.
    EXPECT_EQ (page.doubleClicks, (std::vector<juce::Component*> { box.rateSlider.get(), box.syncCombo.get(), &box }));
    // The box outlives the local page, so it is taken out of the page first.
    page.removeChildComponent (&box);
}
} // namespace
