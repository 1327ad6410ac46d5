#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Keeps a window at the size it has when the keeper starts: its minimum
    and maximum size for the window manager both at that size, and no
    full-screen or maximised state.

    JUCE 7.0.5 sets the hints for a window that is not resizable, then
    replaces them with the window's position and size whenever it places the
    window, which it also does on the first paint after three idle seconds.
    Without them the window manager lets any resize request through. A window
    manager may also make any window full screen or maximised whatever its
    hints say. The keeper watches the window's size hints, its state and its
    size on an X connection of its own: it sets the fixed size in the hints
    again as soon as they lose it, asks the window manager to take a
    full-screen or maximised state back at once, and gives the window its
    size again should it have lost it. Where the window system is not X11 it
    does nothing. */
class WindowSizeHintsKeeper
{
public:
    /** Starts keeping the window, which must be on the desktop, at its
        current size. */
    explicit WindowSizeHintsKeeper (juce::Component& window);
    ~WindowSizeHintsKeeper();

private:
    struct Watch;
    std::unique_ptr<Watch> watch;

    JUCE_DECLARE_NON_COPYABLE (WindowSizeHintsKeeper)
};
