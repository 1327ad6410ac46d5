#include "library/saveLoadFileDialog.h"

saveLoadFileDialog::saveLoadFileDialog (juce::MessageListener* listener) : mainListener (listener)
{
    setSize (620, 430);
}

saveLoadFileDialog::~saveLoadFileDialog() = default;

void saveLoadFileDialog::setMode (int newMode)
{
    mode = newMode;
}

// The dialog's controls, texts and file handling arrive with the patch library.
void saveLoadFileDialog::fillPatchList (int) {}
void saveLoadFileDialog::setPatchName (int, int, const juce::String&) {}
void saveLoadFileDialog::openPatchFile() {}
