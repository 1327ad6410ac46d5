/*
 * A rate control that switches between a 0 to 127 rotary slider and a list of tempo divisions,
 * with a second switch for a global setting. A user change posts a patch-parameter message with
 * the parameter number and the value: the slider value, or the list item id minus 1. The two
 * switches post rate-mode messages with their state, plus 2 for tempo sync or 3 for global.
 * setValue and setTempoSync update the controls from outside, and setValue uses whichever control
 * the tempo-sync switch selects. Messages reach the listener only once one has been set.
 */
#include "widgets/sliderComboBox.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"
#include "lookandfeel/Palette.h"
#include "widgets/LaterNotification.h"
#include "widgets/TempoDivisionNames.h"

namespace
{
// The captions use fixed, grey, centred 15-point text that cannot be edited.
std::unique_ptr<juce::Label> makeCaption (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, palette::textGrey);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, palette::transparent);
    return label;
}
} // namespace

sliderComboBox::sliderComboBox()
{
    rateSlider = std::make_unique<CSliderSpecial> ("new slider");
    addAndMakeVisible (*rateSlider);
    rateSlider->clampMin = 0.0;
    rateSlider->clampMax = 127.0;
    rateSlider->setRange (0.0, 127.0, 1.0);
    rateSlider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    rateSlider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 16);
    rateSlider->setColour (juce::Slider::textBoxTextColourId, palette::textGrey);
    rateSlider->setColour (juce::Slider::textBoxOutlineColourId, palette::frameGrey);
    rateSlider->addListener (this);

    modeLabel = makeCaption (TRANS ("Rate"));
    addAndMakeVisible (*modeLabel);

    // Both switches report clicks to buttonClicked and draw with the member look-and-feel.
    auto makeSwitch = [this]
    {
        auto toggle = std::make_unique<juce::ToggleButton> ("new toggle button");
        addAndMakeVisible (*toggle);
        toggle->setButtonText ({});
        toggle->addListener (this);
        toggle->setColour (juce::ToggleButton::textColourId, palette::textGrey);
        toggle->setLookAndFeel (&toggleLookAndFeel);
        return toggle;
    };

    tempoSyncToggle = makeSwitch();

    syncCombo = std::make_unique<CustomComboBox> ("new combo box");
    addAndMakeVisible (*syncCombo);
    syncCombo->setEditableText (false);
    syncCombo->setJustificationType (juce::Justification::centredLeft);
    syncCombo->setTextWhenNothingSelected ({});
    syncCombo->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    syncCombo->addListener (this);
    // Item ids start at 1 so that id 0 stays free for no selection; division i is item i + 1 and
    // value i.
    for (size_t i = 0; i < kTempoDivisionNames.size(); ++i)
        syncCombo->addItem (TRANS (kTempoDivisionNames[i]), (int) i + 1);
    syncCombo->setColour (juce::ComboBox::backgroundColourId, palette::transparent);
    syncCombo->setColour (juce::ComboBox::textColourId, palette::textGrey);
    syncCombo->setColour (juce::ComboBox::focusedOutlineColourId, palette::brightOrange);
    // Tempo sync starts off, so only the slider shows until the switch or setTempoSync turns it
    // on.
    syncCombo->setVisible (false);

    tempoSyncLabel = makeCaption (TRANS ("TempoSync"));
    addAndMakeVisible (*tempoSyncLabel);

    globalToggle = makeSwitch();

    globalLabel = makeCaption (TRANS ("Global"));
    addAndMakeVisible (*globalLabel);

    modeLabel->setText (rateModeText, juce::dontSendNotification);
    setSize (120, 95);
}

sliderComboBox::~sliderComboBox()
{
    // Children in the order of their creation, all before the switches' look-and-feel.
    rateSlider.reset();
    modeLabel.reset();
    tempoSyncToggle.reset();
    syncCombo.reset();
    tempoSyncLabel.reset();
    globalToggle.reset();
    globalLabel.reset();
}

void sliderComboBox::setValue (int32_t value, bool notify)
{
    if (tempoSyncToggle->getToggleState())
    {
        // The unsigned compare also rejects negatives: -1 becomes 4294967295.
        if ((uint32_t) value > 127u)
            return;
        // The list names no division beyond its items: it shows none.
        if (shows (value) && notify)
            LaterNotification::setSelectedId (*syncCombo, value + 1);
        else if (shows (value))
            syncCombo->setSelectedId (value + 1, juce::dontSendNotification);
        else
            syncCombo->setSelectedId (0, juce::dontSendNotification);
        modeLabel->setText (syncModeText, juce::dontSendNotification);
    }
    else
    {
        if ((uint32_t) value > 127u)
            return;
        if (notify)
            LaterNotification::setValue (*rateSlider, (double) value);
        else
            rateSlider->setValue ((double) value, juce::dontSendNotification);
        modeLabel->setText (rateModeText, juce::dontSendNotification);
    }
}

bool sliderComboBox::shows (int32_t value) const
{
    // In tempo-sync mode the last value is the last item's index, 16 for the 17 divisions, so a
    // value of 20 clears the list; in rate mode any value up to 127 shows.
    const int32_t last = tempoSyncToggle->getToggleState() ? syncCombo->getNumItems() - 1 : 127;
    return value >= 0 && value <= last;
}

void sliderComboBox::setTempoSync (bool on)
{
    // Switching the mode from outside posts nothing and leaves the value and caption as they are,
    // unlike a click on the switch.
    if (tempoSyncToggle->getToggleState() == on)
        return;

    tempoSyncToggle->setToggleState (on, juce::dontSendNotification);
    syncCombo->setVisible (on);
    rateSlider->setVisible (! on);
}

void sliderComboBox::paint (juce::Graphics&)
{
}

void sliderComboBox::resized()
{
    const int half = getHeight() / 2;

    // Positions are fixed pixels. Only the switch, list and caption rows move with the height,
    // placed around its middle (47 at the default height of 95).
    rateSlider->setBounds (73, 4, 40, 64);
    modeLabel->setBounds (63, half + 25, 56, 16);
    tempoSyncToggle->setBounds (18, half - 5, 40, 52);
    syncCombo->setBounds (69, half + 1, 48, 20);
    tempoSyncLabel->setBounds (4, half + 25, 72, 16);
    globalToggle->setBounds (18, half - 52, 40, 52);
    globalLabel->setBounds (2, 26, 72, 16);
}

void sliderComboBox::sliderValueChanged (juce::Slider* slider)
{
    if (slider == rateSlider.get())
        post (MSG_PATCH_PARAM, parameterNumber, (int32_t) slider->getValue());
}

void sliderComboBox::comboBoxChanged (juce::ComboBox* comboBox)
{
    // Item id minus 1 gives the division's value; with nothing selected the value is -1.
    if (comboBox == syncCombo.get())
        post (MSG_PATCH_PARAM, parameterNumber, comboBox->getSelectedId() - 1);
}

void sliderComboBox::buttonClicked (juce::Button* button)
{
    if (button == tempoSyncToggle.get())
    {
        const bool on = tempoSyncToggle->getToggleState();

        // The silent first step makes the default post even when it is already shown.
        if (on)
        {
            syncCombo->setVisible (true);
            rateSlider->setVisible (false);
            // 127 is no item's id, so for a moment the list shows nothing.
            syncCombo->setSelectedId (127, juce::dontSendNotification);
            LaterNotification::setSelectedId (*syncCombo, defaultSyncId);
            modeLabel->setText (syncModeText, juce::dontSendNotification);
        }
        else
        {
            syncCombo->setVisible (false);
            rateSlider->setVisible (true);
            // The slider likewise moves silently to 50 first, and then the default is set with
            // notification.
            rateSlider->setValue (50.0, juce::dontSendNotification);
            LaterNotification::setValue (*rateSlider, (double) defaultRate);
            modeLabel->setText (rateModeText, juce::dontSendNotification);
        }

        // The second field tells the switches apart: 2 for tempo sync, 3 for global.
        post (MSG_RATE_MODES, on ? 1 : 0, 2);
    }
    else if (button == globalToggle.get())
    {
        post (MSG_RATE_MODES, globalToggle->getToggleState() ? 1 : 0, 3);
    }
}

// The message is queued to the listener and handled later on the message thread.
void sliderComboBox::post (int32_t code, int32_t p1, int32_t p2)
{
    // Nothing to post to until the owner has set the listener.
    if (listener != nullptr)
        listener->postMessage (new CCustomMessage (code, p1, p2, 0));
}
