/*
 * Builds the update progress panel and drives it through its phases. The first showProgress while
 * the panel is hidden shows it with the updating text and no button. showFinished and showFailure
 * bring the button back labelled "OK", and the button hides the panel and posts
 * MSG_UPDATE_PANEL_CLOSED to the listener. The panel's visibility is the only state that marks an
 * update's first progress call. The listener is not owned and may be null.
 */
#include "update/UpdateMessage.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "lookandfeel/Palette.h"
#include "update/UpdateTexts.h"

UpdateMessage::UpdateMessage (juce::MessageListener* listener) : mainListener (listener)
{
    progressSlider = std::make_unique<juce::Slider> ("new slider");
    addAndMakeVisible (*progressSlider);
    // 0 to 100 in steps of 0.01 matches the two-decimal percentage showProgress writes.
    progressSlider->setRange (0.0, 100.0, 0.01);
    progressSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    progressSlider->setTextBoxStyle (juce::Slider::TextBoxRight, true, 60, 20);
    progressSlider->setColour (juce::Slider::backgroundColourId, juce::Colour (0x5017f8ad));
    progressSlider->setColour (juce::Slider::thumbColourId, juce::Colour (0xe0585858));
    progressSlider->setColour (juce::Slider::trackColourId, palette::meterTrack);
    // The slider's own text box is fully transparent; percentLabel at x 327 sits over that box
    // (slider 10 to 380, box its right 60 pixels) and shows the number instead.
    progressSlider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0x00000000));
    progressSlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    progressSlider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff000000));
    progressSlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    progressSlider->setBounds (10, 121, 370, 36);
    // Disabled so the user cannot drag the bar; only showProgress and showEnd move it.
    progressSlider->setEnabled (false);

    // Placeholder text; the first showProgress replaces it with update_texts::updating.
    messageLabel = std::make_unique<juce::Label> ("new label",
        TRANS ("Updating... Please wait!\n\nDo not switch off or disconnect the device until the process is finished!"));
    addAndMakeVisible (*messageLabel);
    messageLabel->setFont (juce::Font (18.0f, juce::Font::plain).withExtraKerningFactor (0.035f));
    messageLabel->setJustificationType (juce::Justification::centredLeft);
    messageLabel->setEditable (false, false, false);
    messageLabel->setColour (juce::Label::textColourId, palette::textDarkest);
    messageLabel->setColour (juce::TextEditor::textColourId, palette::textDarkest);
    messageLabel->setColour (juce::TextEditor::backgroundColourId, palette::transparent);
    messageLabel->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff000000));
    messageLabel->setBounds (16, 8, 368, 88);

    exitButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*exitButton);
    exitButton->setButtonText (TRANS ("Exit"));
    exitButton->addListener (this);
    exitButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    exitButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffefefef));
    exitButton->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff585858));
    exitButton->setBounds (320, 168, 75, 24);

    percentLabel = std::make_unique<juce::Label> ("new label", "0.00%");
    addAndMakeVisible (*percentLabel);
    percentLabel->setFont (juce::Font (16.0f, juce::Font::plain));
    percentLabel->setJustificationType (juce::Justification::centredLeft);
    percentLabel->setEditable (false, false, false);
    percentLabel->setColour (juce::Label::textColourId, palette::textDarkest);
    percentLabel->setColour (juce::TextEditor::textColourId, palette::textDark);
    percentLabel->setColour (juce::TextEditor::backgroundColourId, palette::transparent);
    percentLabel->setBounds (327, 131, 60, 16);

    setSize (400, 200);
}

// Children are released in this order before the Component base destructor runs.
UpdateMessage::~UpdateMessage()
{
    progressSlider.reset();
    messageLabel.reset();
    exitButton.reset();
    percentLabel.reset();
}

void UpdateMessage::paint (juce::Graphics& g)
{
    g.fillAll (palette::headerOrange);
}

void UpdateMessage::buttonClicked (juce::Button* button)
{
    if (button != exitButton.get())
        return;
    // Hidden before posting, so the panel is already gone when the window handles the message,
    // which postMessage delivers asynchronously.
    setVisible (false);
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (MSG_UPDATE_PANEL_CLOSED));
}

void UpdateMessage::setMessage (const juce::String& text)
{
    messageLabel->setText (text, juce::dontSendNotification);
    // Relabels the button even while showProgress keeps it hidden, so it reads "OK" whenever it
    // appears.
    exitButton->setButtonText (TRANS ("OK"));
}

void UpdateMessage::showProgress (double fraction)
{
    // Hidden means a new update: a panel closed with the button earlier starts over with the
    // updating text, while calls on a visible panel only move the bar.
    if (! isVisible())
    {
        setMessage (TRANS (update_texts::updating));
        exitButton->setVisible (false);
        setVisible (true);
    }
    // Clamped, then scaled: 0.4567 gives 45.67 and "45.67%", 1.3 gives 100; the width 2 is a
    // minimum, so "100.00" prints whole.
    const auto percent = 100.0 * juce::jlimit (0.0, 1.0, fraction);
    progressSlider->setValue (percent, juce::sendNotificationAsync);
    percentLabel->setText (juce::String::formatted ("%2.2f", percent) + "%", juce::dontSendNotification);
}

void UpdateMessage::showEnd (const juce::String& text)
{
    // Only a panel not yet shown is reset to zero, so an end with no progress shows 0.00%, while a
    // running update's bar stays where it stopped.
    if (! isVisible())
    {
        progressSlider->setValue (0.0, juce::dontSendNotification);
        percentLabel->setText ("0.00%", juce::dontSendNotification);
        setVisible (true);
    }
    setMessage (text);
    exitButton->setVisible (true);
}

void UpdateMessage::showFinished()
{
    showEnd (TRANS (update_texts::finished));
}

void UpdateMessage::showFailure()
{
    showEnd (TRANS (update_texts::failed));
}
