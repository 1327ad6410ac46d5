#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A control's change set at once and told to its listeners one
    message-loop turn later, as the framework's asynchronous notification
    does, but with a notification that can be taken back: a patch shown
    before it arrives replaces the value, and the page would otherwise post
    a report that belongs to the patch before. A control has at most one
    notification on its way; it reports the state the control has when it
    arrives, and one that arrives for a control gone does nothing. */
class LaterNotification
{
public:
    /** The knob takes the value; its listeners hear of it later if it changed. */
    static void setValue (juce::Slider& knob, double value);
    /** The list takes the item id; its listeners hear of it later if the selection changed. */
    static void setSelectedId (juce::ComboBox& list, int itemId);
    /** The button takes the state; its listeners hear a click later, changed or not. */
    static void setToggleState (juce::Button& button, bool on);

    /** Takes back the notification still on its way to the control, if any. */
    static void cancel (juce::Component& control);
    /** cancel for the component and everything inside it. */
    static void cancelWithin (juce::Component& root);
    static bool isPending (juce::Component& control);

private:
    static void notifyLater (juce::Component& control, void (*notify) (juce::Component&));
};
