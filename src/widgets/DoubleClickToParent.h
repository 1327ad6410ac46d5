#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A control whose double-clicks go to its parent unchanged: the page reverts
    the parameter and recognises the control by the event component. */
template <typename Base>
class DoubleClickToParent : public Base
{
public:
    using Base::Base;

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (auto* parent = this->getParentComponent())
            parent->mouseDoubleClick (e);
    }
};
