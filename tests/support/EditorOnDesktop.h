#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvek::test
{
/** Shows the editor in the window at the screen's top left, on the desktop
    as the window system has it, for tests that click and type through it. */
inline void showOnDesktop (juce::DocumentWindow& window, juce::Component& editor)
{
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (&editor, true);
    window.setTopLeftPosition (0, 0);
    window.addToDesktop();
    window.setVisible (true);
    drainMessages (2);
}
} // namespace tolvek::test
