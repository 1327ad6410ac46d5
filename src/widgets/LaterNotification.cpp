#include "widgets/LaterNotification.h"

namespace
{
// The ticket of the notification on its way, and the last ticket given out,
// kept with the control itself.
const juce::Identifier pendingTicket ("laterNotificationPending");
const juce::Identifier lastTicket ("laterNotificationLast");

// Each notify passes the control through another value silently within this
// one callback, so that setting its own value again notifies at once.
void notifyKnob (juce::Component& control)
{
    auto& knob = static_cast<juce::Slider&> (control);
    const double value = knob.getValue();
    const double away = value != knob.getMinimum() ? knob.getMinimum() : knob.getMaximum();
    if (away == value)
        return; // a knob with one value has nothing to report
    knob.setValue (away, juce::dontSendNotification);
    knob.setValue (value, juce::sendNotificationSync);
}

void notifyList (juce::Component& control)
{
    auto& list = static_cast<juce::ComboBox&> (control);
    const int id = (int) list.getSelectedIdAsValue().getValue(); // an id without an item too
    list.setSelectedId (id != 0 ? 0 : -1, juce::dontSendNotification);
    list.setSelectedId (id, juce::sendNotificationSync);
}

void notifyButton (juce::Component& control)
{
    // A button notifies only a change.
    auto& button = static_cast<juce::Button&> (control);
    const bool state = button.getToggleState();
    button.setToggleState (! state, juce::dontSendNotification);
    button.setToggleState (state, juce::sendNotificationSync);
}
} // namespace

void LaterNotification::setValue (juce::Slider& knob, double value)
{
    const double before = knob.getValue();
    knob.setValue (value, juce::dontSendNotification);
    if (knob.getValue() == before)
        return;

    // What the framework does at once for a notified change (an editor knob
    // drops a value shown beyond its range).
    knob.valueChanged();
    notifyLater (knob, notifyKnob);
}

void LaterNotification::setSelectedId (juce::ComboBox& list, int itemId)
{
    const auto before = list.getSelectedIdAsValue().getValue();
    const auto textBefore = list.getText();
    list.setSelectedId (itemId, juce::dontSendNotification);
    if (list.getSelectedIdAsValue().getValue() != before || list.getText() != textBefore)
        notifyLater (list, notifyList);
}

void LaterNotification::setToggleState (juce::Button& button, bool on)
{
    jassert (button.getRadioGroupId() == 0); // the unseen flip at notification would reach the group
    button.setToggleState (on, juce::dontSendNotification);
    notifyLater (button, notifyButton);
}

void LaterNotification::cancel (juce::Component& control)
{
    control.getProperties().remove (pendingTicket);
}

void LaterNotification::cancelWithin (juce::Component& root)
{
    cancel (root);
    for (auto* child : root.getChildren())
        cancelWithin (*child);
}

bool LaterNotification::isPending (juce::Component& control)
{
    return control.getProperties().contains (pendingTicket);
}

void LaterNotification::notifyLater (juce::Component& control, void (*notify) (juce::Component&))
{
    auto& properties = control.getProperties();
    if (properties.contains (pendingTicket))
        return; // the one on its way reports the state it finds

    const int ticket = (int) properties.getWithDefault (lastTicket, 0) + 1;
    properties.set (lastTicket, ticket);
    properties.set (pendingTicket, ticket);

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (&control), ticket, notify] {
        if (safe == nullptr)
            return;
        auto& current = safe->getProperties();
        if (current[pendingTicket] != juce::var (ticket))
            return; // taken back
        current.remove (pendingTicket);
        notify (*safe);
    });
}
