#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The holder around each tab page: a viewport that shows the page at its
    own fixed size and scrolls it when the tab is smaller. The viewport is
    given the page to delete but refers to it weakly, so a page deleted
    first by its owner is not deleted again. */
class SpeicalViewPort : public juce::Component
{
public:
    explicit SpeicalViewPort (juce::Component* page);
    ~SpeicalViewPort() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    juce::Viewport& getViewport() noexcept { return *viewport; }

private:
    std::unique_ptr<juce::Viewport> viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpeicalViewPort)
};
