/*
 * Wraps a page in a viewport that fills this component and shows either scroll bar when the page
 * overflows; the viewport is given the page to delete.
 */
#include "widgets/SpeicalViewPort.h"

SpeicalViewPort::SpeicalViewPort (juce::Component* page)
{
    viewport = std::make_unique<juce::Viewport>();
    addAndMakeVisible (*viewport);
    viewport->setName ("new component");
    viewport->setScrollBarsShown (true, true, true, true);
    viewport->setViewedComponent (page, true);
    setSize (600, 400);
}

SpeicalViewPort::~SpeicalViewPort()
{
    viewport.reset();
}

void SpeicalViewPort::resized()
{
    viewport->setBounds (getLocalBounds());
}
