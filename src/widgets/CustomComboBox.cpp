#include "widgets/CustomComboBox.h"

#include "widgets/LaterNotification.h"

CustomComboBox::CustomComboBox (const juce::String& name)
    : DoubleClickToParent (name)
{
}

void CustomComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int step = wheelStep.next (*this, e, wheel);
    if (step == 0)
        return;

    int index = getSelectedItemIndex();
    const int count = getNumItems();

    if (step > 0)
    {
        if (index != 0)
            --index;
    }
    else if (index < count - 1)
    {
        ++index;
    }

    // No item at a negative index: an upward step with nothing selected keeps it so.
    setSelectedId (getItemId (index), juce::sendNotificationSync);
}

bool CustomComboBox::keyPressed (const juce::KeyPress& key)
{
    // The arrow keys step as the framework's list does, to the next enabled
    // item; its own step notifies later in a way nothing can take back.
    int step = 0;
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
        step = -1;
    else if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
        step = 1;
    else
        return juce::ComboBox::keyPressed (key);

    for (int index = getSelectedItemIndex() + step; juce::isPositiveAndBelow (index, getNumItems()); index += step)
    {
        if (isItemEnabled (getItemId (index)))
        {
            LaterNotification::setSelectedId (*this, getItemId (index));
            break;
        }
    }
    return true;
}

void CustomComboBox::showPopup()
{
    const int selectedId = getSelectedId();

    for (juce::PopupMenu::MenuItemIterator it (*getRootMenu(), true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID != 0)
            item.isTicked = (item.itemID == selectedId);
    }

    // Set on the shared look-and-feel, so every popup drawn with it uses these.
    auto& lf = getLookAndFeel();
    lf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffefefef));
    lf.setColour (juce::PopupMenu::textColourId, juce::Colour (0xff303030));
    lf.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffefefef));
    lf.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff303030));
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffef7a00));

    // The framework opens no window for an empty list and never reports back;
    // close at once so that the box can open again once it has items.
    if (getRootMenu()->getNumItems() == 0)
    {
        hidePopup();
        return;
    }

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withItemThatMustBeVisible (0)
                             .withMinimumWidth (getWidth())
                             .withStandardItemHeight (hasPopupItemHeight ? popupItemHeight : getHeight());

    getRootMenu()->showMenuAsync (options, [safeThis = juce::Component::SafePointer<CustomComboBox> (this)] (int result)
    {
        auto* box = safeThis.getComponent();
        if (box == nullptr)
            return;

        // Clears the active mark, dismisses open menus and repaints.
        box->hidePopup();

        if (result != 0)
            LaterNotification::setSelectedId (*box, result);
    });
}
