#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Keeps a window's size fixed for the window manager: its minimum and
    maximum size both at the window's own size.

    JUCE 7.0.5 sets these for a window that is not resizable, then replaces
    them with the window's position and size whenever it places the window,
    which it also does on the first paint after three idle seconds. Without
    them the window manager lets any resize request through. The keeper
    watches the window's size hints on an X connection of its own and sets
    the fixed size again as soon as they lose it. Where the window system is
    not X11 it does nothing. */
class WindowSizeHintsKeeper
{
public:
    /** Starts keeping the hints of the window, which must be on the desktop. */
    explicit WindowSizeHintsKeeper (juce::Component& window);
    ~WindowSizeHintsKeeper();

private:
    struct Watch;
    std::unique_ptr<Watch> watch;

    JUCE_DECLARE_NON_COPYABLE (WindowSizeHintsKeeper)
};
