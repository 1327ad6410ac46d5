#pragma once

// Typing into a value label as the user does: on a window on the desktop,
// with the keyboard focus in the label's editor.

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvek::test
{
/** Gives a component of a window just put on the desktop the keyboard
    focus, and waits until it stays: the X server's focus event for the new
    window can come after the grab and hand the focus back to the window. */
inline bool holdKeyboardFocus (juce::Component& component)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        component.grabKeyboardFocus();
        if (component.hasKeyboardFocus (false)
            && ! pumpUntilWithin ([&] { return ! component.hasKeyboardFocus (false); }, 250))
            return true;
    }
    return false;
}

/** Clicks into the label, which opens its editor with the focus in it, and
    types the text over what it shows ("" types nothing). The editor, or
    nullptr when it did not open or did not keep the focus. */
inline juce::TextEditor* typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    if (editor == nullptr || ! editor->hasKeyboardFocus (false))
        return nullptr;

    if (text.isNotEmpty())
    {
        editor->selectAll();
        editor->insertTextAtCaret (text);
    }
    drainMessages (2); // the editor's change messages: a label with the focus lets them pass
    return label.getCurrentTextEditor();
}
} // namespace tolvek::test
