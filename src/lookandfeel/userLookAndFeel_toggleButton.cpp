/*
 * Paints a toggle as one rounded face coloured by its state, with the button text when it is on,
 * or offText when it is off, drawn centred across it.
 */
#include "lookandfeel/userLookAndFeel_toggleButton.h"

namespace juce
{
void userLookAndFeel_toggleButton::drawToggleButton (Graphics& g, ToggleButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const bool on = button.getToggleState();

    g.setColour (on ? onColour : offColour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 3.0f);

    // The font follows the height up to 15: a 16-pixel button gets 12, and any button 20 or taller
    // gets 15.
    g.setFont (jmin (15.0f, (float) h * 0.75f));
    g.setColour (button.findColour (ToggleButton::textColourId));

    // Only the text dims when disabled; the face keeps its colour.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (on ? button.getButtonText() : offText, Rectangle<int> (2, 0, jmax (0, w - 3), h),
                      Justification::centred, 10);
}
} // namespace juce
