#pragma once

#include "widgets/DoubleClickToParent.h"
#include "widgets/WheelStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The editor's drop-down list: one item per wheel event, double-clicks
    handed to the page, and a popup menu in the editor's colours. A choice
    from the menu or an arrow key notifies one turn later, as the
    framework's list does, through LaterNotification, which a patch shown
    meanwhile takes back. */
class CustomComboBox : public DoubleClickToParent<juce::ComboBox>
{
public:
    explicit CustomComboBox (const juce::String& name = {});
    ~CustomComboBox() override = default;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void showPopup() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The same wheel event can arrive twice; this acts on it once. */
    WheelStep wheelStep;

    /** An owner that wants a fixed popup row height sets both. */
    bool hasPopupItemHeight = false;
    int32_t popupItemHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomComboBox)
};
