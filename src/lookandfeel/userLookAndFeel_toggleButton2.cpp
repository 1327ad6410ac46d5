/*
 * Paints plain toggles in one of two shapes chosen by style: a switch face with ON or OFF above
 * the caption, or a circle with a dot when on and the caption beside it. Both shapes are sized
 * from the button's height, and t, two thirds of it, sets the face's or the circle's size.
 */
#include "lookandfeel/userLookAndFeel_toggleButton2.h"

namespace juce
{
void userLookAndFeel_toggleButton2::drawToggleButton (Graphics& g, ToggleButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const int t = (2 * h) / 3;
    const bool on = button.getToggleState();

    const auto captionColour = button.findColour (button.isEnabled() ? ToggleButton::textColourId
                                                                     : ToggleButton::tickDisabledColourId);
    // Hovering or dragging raises only the ON/OFF label from 0.8 to full opacity; the caption's
    // colour does not depend on it.
    const float hoverAlpha = button.isMouseOverOrDragging() ? 1.0f : 0.8f;

    if (style == 0)
    {
        const Rectangle<int> face (4, 6, w - 8, t - 8);

        if (on)
        {
            g.setColour (Colour (0xffef7a00));
            g.fillRoundedRectangle (face.toFloat(), 3.5f);
            // The colour's alpha byte is zero, so the label shows only through the alpha that
            // withAlpha puts in place, which is hoverAlpha.
            g.setColour (Colour (0x00efefef).withAlpha (hoverAlpha));
            g.drawFittedText (TRANS ("ON"), face, Justification::centred, 1);
        }
        else
        {
            g.setColour (Colour (0x00585858).withAlpha (hoverAlpha));
            g.drawRoundedRectangle (3.5f, 5.5f, (float) (w - 8), (float) (t - 8), 3.5f, 1.0f);
            g.drawFittedText (TRANS ("OFF"), face, Justification::centred, 1);
        }

        g.setColour (captionColour);
        // For h = 30 and t = 20, the face spans y 6 to 18 and the caption gets y 20 to 28, in a
        // box 10 pixels wider than the button on each side.
        g.drawFittedText (button.getButtonText(), Rectangle<int> (-10, t, w + 20, jmax (0, h - t - 2)),
                          Justification::centred, 2);
        return;
    }

    // For h = 30, top is 5 and the light circle spans y 5 to 25. The darker ellipse behind it is
    // one pixel larger all round.
    const int top = h / 2 - h / 3;
    g.setColour (Colour (0xc0303030));
    g.fillEllipse (2.0f, (float) (top - 1), (float) (t + 2), (float) (t + 2));
    g.setColour (Colour (0xffefefef));
    g.fillEllipse (3.0f, (float) top, (float) t, (float) t);

    if (on)
    {
        g.setColour (Colour (0xffef7a00));
        // For h = 30 the dot's centre is (13, 15), the same point as the circle's centre at 3 + t
        // / 2.
        g.fillEllipse ((float) (h / 3), (float) (h / 2 - 3), 6.0f, 6.0f);
    }

    g.setColour (captionColour);
    g.drawFittedText (button.getButtonText(), Rectangle<int> (t + 10, 0, w - t - 14, h),
                      Justification::centredLeft, 1);
}
} // namespace juce
