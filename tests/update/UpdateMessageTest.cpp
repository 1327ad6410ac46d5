/*
 * Tests the update panel's three states: progress shows the updating text with no button, finish
 * and failure each show their own text with an OK button, and OK hides the panel and notifies its
 * owner. Progress is given as a fraction and shown as a percentage with two decimals. The panel's
 * look is checked by reading its fonts and colours and by painting it into an image.
 */
#include "common/MessageCodes.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "update/UpdateMessage.h"
#include "update/UpdateTexts.h"

#include <gtest/gtest.h>

using namespace tolvek::test;

namespace
{
class UpdatePanel : public ::testing::Test
{
protected:
    // Declared before the panel, so it is constructed first and outlives it; the panel is given
    // its address.
    RecordingListener owner;
    UpdateMessage panel { &owner };

    // Every test starts hidden, so each EXPECT_TRUE on isVisible proves that the show call itself
    // made the panel visible.
    void SetUp() override { panel.setVisible (false); }
};

TEST_F (UpdatePanel, TheFirstProgressShowsTheUpdatingTextWithoutAButton)
{
    // The argument is a fraction: 0.4567 shows as "45.67%" and moves the slider to 45.67, so the
    // slider works in percent rather than in the fraction.
    panel.showProgress (0.0);

    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessageLabel().getText(), juce::String (update_texts::updating));
    // The message breaks its line with a single newline, never a blank line.
    EXPECT_EQ (panel.getMessageLabel().getText().indexOf ("\n\n"), -1);
    EXPECT_TRUE (panel.getMessageLabel().getText().contains ("!\nDo not"));
    EXPECT_EQ (panel.getPercentLabel().getText(), "0.00%");
    EXPECT_FALSE (panel.getButton().isVisible());

    panel.showProgress (0.4567);
    EXPECT_EQ (panel.getPercentLabel().getText(), "45.67%");
    EXPECT_DOUBLE_EQ (panel.getProgressSlider().getValue(), 45.67);
    EXPECT_FALSE (panel.getButton().isVisible());

    // A full bar is not the end: only an explicit finish shows the button.
    panel.showProgress (1.0);
    EXPECT_EQ (panel.getPercentLabel().getText(), "100.00%");
    EXPECT_EQ (panel.getMessageLabel().getText(), juce::String (update_texts::updating));
    EXPECT_FALSE (panel.getButton().isVisible());
}

TEST_F (UpdatePanel, TheEndShowsItsTextAndTheOkButtonAndLeavesTheBar)
{
    panel.showProgress (0.25);
    // The bar keeps the last progress it was given (25.00%) after the finish.
    panel.showFinished();
    EXPECT_EQ (panel.getMessageLabel().getText(), "Update finished, please restart device!\n\nClick [Ok] to restart Editor");
    EXPECT_TRUE (panel.getButton().isVisible());
    EXPECT_EQ (panel.getButton().getButtonText(), "OK");
    EXPECT_EQ (panel.getPercentLabel().getText(), "25.00%");

    panel.setVisible (false);
    // The percent reads 0.00% here, although the finished panel above showed 25.00%.
    panel.showFailure(); // before any progress of its update
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessageLabel().getText(), "Update failed! please try again!");
    EXPECT_TRUE (panel.getButton().isVisible());
    EXPECT_EQ (panel.getPercentLabel().getText(), "0.00%");
}

TEST_F (UpdatePanel, OkHidesThePanelAndTellsItsOwner)
{
    panel.showFailure();
    panel.getButton().triggerClick();
    // Only after the pending messages have run is the owner's list of posted messages checked.
    drainMessages();

    EXPECT_FALSE (panel.isVisible());
    ASSERT_EQ (owner.posted.size(), 1u);
    EXPECT_EQ (owner.posted[0].code, MSG_UPDATE_PANEL_CLOSED);
}

TEST_F (UpdatePanel, TheBarCannotBeEditedAndTheLabelsKeepTheirLook)
{
    EXPECT_FALSE (panel.getProgressSlider().isEnabled());
    EXPECT_TRUE (panel.getProgressSlider().isTextBoxEditable() == false);
    EXPECT_FALSE (panel.getMessageLabel().isEditable());
    EXPECT_EQ (panel.getMessageLabel().getFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (panel.getMessageLabel().getFont().getExtraKerningFactor(), 0.035f);
    EXPECT_EQ (panel.getMessageLabel().findColour (juce::Label::textColourId), juce::Colour (0xff151515));
    EXPECT_EQ (panel.getPercentLabel().getFont().getHeight(), 16.0f);
    EXPECT_EQ (panel.getPercentLabel().getJustificationType(), juce::Justification::centredLeft);

    // The image starts transparent, so the pixel near the left edge can only take its colour from
    // the panel's own paint.
    juce::Image image (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (image);
    panel.paint (g);
    EXPECT_EQ (image.getPixelAt (5, 100), juce::Colour (0xffee7a00));
}
} // namespace
