/*
 * Keeps each page as a child from the moment it is added, and switches tabs by hiding the shown
 * page and showing the chosen one. The look-and-feel goes through a page only the first time it is
 * shown. addPage, resized and currentTabChanged share the pages and styled vectors, which stay
 * index-aligned with the tabs.
 */
#include "app/PageTabs.h"

PageTabs::PageTabs() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    setOutline (outlineThickness);
    setIndent (0);
}

PageTabs::~PageTabs() = default;

void PageTabs::addPage (const juce::String& name, juce::Colour tabColour, std::unique_ptr<juce::Component> page)
{
    // Added hidden, so the page stays invisible until its tab is chosen. The tab gets no content
    // component, so JUCE never takes the page off or puts it back.
    addChildComponent (*page);
    page->setBounds (getPageArea());
    pages.push_back (std::move (page));
    // Grows with pages, so one tab index reads both vectors.
    styled.push_back (false);
    addTab (name, tabColour, nullptr, false);
}

juce::Component* PageTabs::getPage (int index) const
{
    return juce::isPositiveAndBelow (index, (int) pages.size()) ? pages[(size_t) index].get() : nullptr;
}

juce::Rectangle<int> PageTabs::getPageArea() const
{
    // The tab bar lies along the top edge, where the outline is left out.
    auto area = getLocalBounds().withTrimmedTop (getTabBarDepth());
    return juce::BorderSize<int> (0, outlineThickness, outlineThickness, outlineThickness).subtractedFrom (area);
}

void PageTabs::resized()
{
    juce::TabbedComponent::resized();
    for (auto& page : pages)
        page->setBounds (getPageArea());
}

void PageTabs::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    auto* page = getPage (newCurrentTabIndex);
    // Choosing the tab already shown does nothing.
    if (page == shownPage)
        return;

    if (shownPage != nullptr)
        shownPage->setVisible (false);

    shownPage = page;
    // An index outside the pages leaves no page shown.
    if (page == nullptr)
        return;

    if (! styled[(size_t) newCurrentTabIndex])
    {
        page->sendLookAndFeelChange();
        styled[(size_t) newCurrentTabIndex] = true;
    }
    page->setVisible (true);
    page->toFront (true); // above the tab bar, and the keyboard focus goes to the page
}
