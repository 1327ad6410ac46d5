#include "library/saveLoadFileDialog.h"

#include "common/CCustomMessage.h"
#include "common/MessageCodes.h"

namespace
{
const char* const modeTitles[] = { "Export Patch(es) to file", "Load Patch(es) from file", "Load Patch(es) from Tolvek",
                                   "Save Patch(es) to Tolvek", "Save Patch..." };
} // namespace

saveLoadFileDialog::saveLoadFileDialog (juce::MessageListener* listener) : mainListener (listener)
{
    titleLabel = std::make_unique<juce::Label> ("new label", TRANS (modeTitles[0]));
    addAndMakeVisible (*titleLabel);
    auto titleFont = juce::Font (30.0f, juce::Font::bold);
    titleFont.setExtraKerningFactor (0.035f);
    titleLabel->setFont (titleFont);
    titleLabel->setJustificationType (juce::Justification::centred);
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xff585858));
    titleLabel->setBounds (140, 55, 320, 30);

    cancelButton = std::make_unique<juce::TextButton> ("new button");
    addAndMakeVisible (*cancelButton);
    cancelButton->setButtonText (TRANS ("Cancel"));
    cancelButton->addListener (this);
    cancelButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    cancelButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9d9d9d));
    cancelButton->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff585858));
    cancelButton->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff151515));
    cancelButton->setBounds (200, 355, 90, 34);

    setSize (620, 430);
}

saveLoadFileDialog::~saveLoadFileDialog()
{
    titleLabel.reset();
    cancelButton.reset();
}

void saveLoadFileDialog::setMode (int newMode)
{
    if (newMode < 0 || newMode > 4)
        return;

    mode = newMode;
    titleLabel->setText (TRANS (modeTitles[mode]), juce::dontSendNotification);
}

void saveLoadFileDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));
    g.setColour (juce::Colour (0xc0898989));
    g.drawRoundedRectangle (29.0f, 29.0f, 562.0f, 372.0f, 5.0f, 2.0f);
}

void saveLoadFileDialog::buttonClicked (juce::Button* button)
{
    if (button != cancelButton.get())
        return;

    // Hidden first, then the main component enables its controls again.
    setVisible (false);
    if (mainListener != nullptr)
        mainListener->postMessage (new CCustomMessage (MSG_FILE_DIALOG_CANCEL));
}

// The dialog's options, patch lists and file handling arrive with the patch library.
void saveLoadFileDialog::fillPatchList (int) {}
void saveLoadFileDialog::setPatchName (int, int, const juce::String&) {}
void saveLoadFileDialog::openPatchFile() {}
