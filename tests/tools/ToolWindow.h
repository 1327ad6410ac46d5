// The window the watching tools show the editor in: as the application's,
// fixed in size with minimise and close only; closing it quits the tool.

#pragma once

#include "editor/MainContentComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ToolWindow : public juce::DocumentWindow
{
public:
    ToolWindow (const juce::String& title, std::unique_ptr<MainContentComponent> content)
        : juce::DocumentWindow (title, juce::Colours::black,
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (content.release(), true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};
